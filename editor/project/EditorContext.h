#pragma once

#include <QString>

// Editor-wide values shared by the project dialog and the main window. Folder paths carry
// their trailing separator and are extended by plain concatenation.
struct EditorContext {
    QString AppDir;      // the editor's program folder
    QString ProjectPath; // AppDir + "Title/" + folder + "/"
    QString TempDir;     // AppDir + "$Temp/"
    bool ProjectOpened = false;
    int MovieCount = 0;
};
