#pragma once

#include <QString>
#include <QStringList>

// Which disc the player shows. On a disc the player starts from the disc's root and its command
// line names a subfolder of the data folder (one disc may carry several menus). Installed on a
// computer it is started as "orvo DISC_FOLDER" instead: an argument that is a folder holding a
// data folder is the disc.
struct StartFolder {
    QString discFolder;   // the disc's root folder
    QString commandLine;  // names a subfolder of its data folder, or is empty
    bool hasData = false; // the disc folder holds a data folder
};

StartFolder findStartFolder(const QString& programFolder, const QStringList& arguments);
