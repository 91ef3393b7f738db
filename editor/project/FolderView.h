#pragma once

#include <QString>

// Shows a folder in the desktop's file manager. A desktop without one has no program for
// folders: handing the folder to the desktop's opener then starts nothing, or a web browser,
// and says it worked, so the file manager is looked for first.
namespace FolderView {

// The desktop entry of the program this desktop opens folders with, as xdg-mime names it
// ("org.gnome.Nautilus.desktop"); empty when there is none.
QString fileManager();

// Opens `folder` in the file manager: false when there is none or it could not be started.
bool show(const QString& folder);

} // namespace FolderView
