#pragma once

#include "DiscBuild.h"
#include "DiscContract.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>

namespace TestSupport {

// A program folder with a stand-in player and its module, a project folder "Title/Trip/" and a
// folder "videos/" beside them, for the disc builds.
struct DiscFolders {
    DiscFolders() {
        QDir().mkpath(root.file(QStringLiteral("Title/Trip/data")));
        QDir().mkpath(root.file(QStringLiteral("videos")));
        writeBytes(menu(Disc::playerProgram()), "player");
        QFile::setPermissions(menu(Disc::playerProgram()),
                              QFile::permissions(menu(Disc::playerProgram())) | QFile::ExeOwner);
        writeBytes(menu(Disc::playerModule()), "module");
    }
    QString appDir() const { return root.path() + QLatin1Char('/'); }
    QString project() const { return root.file(QStringLiteral("Title/Trip/")); }
    QString menu(const QString& name) const {
        return root.file(Disc::playerFolder() + QLatin1Char('/') + name);
    }
    // The build's input for the project with these movies.
    DiscBuildInput input(QList<DiscMovie> movies = {}) const {
        DiscBuildInput in;
        in.projectPath = project();
        in.appDir = appDir();
        in.tempDir = root.file(QStringLiteral("$Temp/"));
        in.movies = std::move(movies);
        return in;
    }
    TempFolder root;
};

} // namespace TestSupport
