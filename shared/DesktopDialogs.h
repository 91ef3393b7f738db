#pragma once

// The desktop's own message boxes (QMessageBox) and file dialogs (QFileDialog) behind Messages and
// clsFile. A program with a screen installs them once its QApplication exists; without them a
// message goes to the error output with its default answer and a file chooser answers Cancel,
// as on the command line.
namespace DesktopDialogs {

void install();

} // namespace DesktopDialogs
