#pragma once

#include <QString>

// Editor-wide values shared by the project dialog and the main window. Folder paths carry
// their trailing separator and are extended by plain concatenation.
struct EditorContext {
    QString AppDir;      // the editor's program folder: the player program and the skin sets
    QString DataDir;     // where the projects live: edit.dat, Title/ and $Temp/
    QString ProjectPath; // DataDir + "Title/" + folder + "/"
    QString TempDir;     // DataDir + "$Temp/"
    bool ProjectOpened = false;
};
