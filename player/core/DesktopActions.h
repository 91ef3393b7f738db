#pragma once

#include <QString>
#include <QUrl>

#include <memory>

// What the menu asks of the desktop: open an address or a file in the program the user chose
// for it, and start a program. Tests put a recorder in its place.
class DesktopActions {
public:
    virtual ~DesktopActions() = default;
    // A web address, a file or a folder (as a file URL).
    virtual bool openUrl(const QUrl& url) = 0;
    // Starts the program itself, with no arguments and no shell, in its own folder.
    virtual bool startProgram(const QString& program) = 0;
};

// QDesktopServices and QProcess.
std::unique_ptr<DesktopActions> makeDesktopActions();
