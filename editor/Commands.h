#pragma once

#include <QString>
#include <QStringList>

// The editor's command line for scripts: the disc jobs without windows or a display.
//   bexel --build-disc PROJECT_FOLDER [--runtime]
//   bexel --build-image PROJECT_FOLDER OUT.iso [--runtime]
//   bexel --burn IMAGE DRIVE_ADDRESS [--speed KBPS] [--no-verify]
// One parser serves them all from a table of their arguments and options, and one printer
// writes what was done to the standard output and what failed to the error output.
namespace Commands {

// `first` (the first argument) names one of the commands.
bool isCommand(const QString& first);

// `args`: the command and its arguments. `programFolder` holds the player (Menu/) the builds
// copy. 0 when all was done, 1 when something failed, 2 for a wrong command line (the usage
// goes to the error output).
int run(const QStringList& args, const QString& programFolder);

} // namespace Commands
