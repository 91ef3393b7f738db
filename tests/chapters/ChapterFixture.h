#pragma once

#include "ChapterEditor.h"
#include "MediaPlayer.h"
#include "TestSupport.h"

#include <QDir>
#include <QPair>
#include <QProcess>
#include <QString>

// Players that neither show nor sound anything.
inline MediaPlayer::Options nullOutputs() {
    MediaPlayer::Options o;
    o.nullVideo = true;
    o.nullAudio = true;
    return o;
}

// A project folder with its data folder and a work folder, in a temporary folder.
struct ChapterProject {
    TestSupport::TempFolder tmp;
    QString project() const { return tmp.path() + QStringLiteral("/Title/Trip/"); }
    QString data() const { return project() + QStringLiteral("data/"); }
    QString temp() const { return tmp.path() + QStringLiteral("/$Temp/"); }
    QString defDir() const { return QStringLiteral("Trip"); }

    ChapterProject() {
        QDir().mkpath(data());
        QDir().mkpath(temp());
    }
    void attach(ChapterEditor& editor) const { editor.setProject(project(), temp(), defDir()); }
};

// A small movie made with the ffmpeg command: `seconds` long at one frame a second, 64 × 48,
// carrying the chapter marks given (start seconds, title).
inline bool makeMovie(const QString& path, int seconds,
                      const QList<QPair<int, QString>>& marks = {}) {
    QStringList args{QStringLiteral("-hide_banner"),
                     QStringLiteral("-loglevel"),
                     QStringLiteral("error"),
                     QStringLiteral("-nostdin"),
                     QStringLiteral("-y"),
                     QStringLiteral("-f"),
                     QStringLiteral("lavfi"),
                     QStringLiteral("-i"),
                     QStringLiteral("testsrc2=size=64x48:rate=1:duration=%1").arg(seconds)};
    if (!marks.isEmpty()) {
        QString meta = QStringLiteral(";FFMETADATA1\n");
        for (qsizetype i = 0; i < marks.size(); ++i) {
            const int end = i + 1 < marks.size() ? marks[i + 1].first : seconds;
            meta += QStringLiteral("[CHAPTER]\nTIMEBASE=1/1000\nSTART=%1\nEND=%2\ntitle=%3\n")
                        .arg(marks[i].first * 1000)
                        .arg(end * 1000)
                        .arg(marks[i].second);
        }
        const QString metaFile = path + QStringLiteral(".meta.txt");
        if (!TestSupport::writeBytes(metaFile, meta.toUtf8()))
            return false;
        args << QStringLiteral("-f") << QStringLiteral("ffmetadata") << QStringLiteral("-i")
             << metaFile << QStringLiteral("-map_metadata") << QStringLiteral("1")
             << QStringLiteral("-map") << QStringLiteral("0:v");
    }
    args << QStringLiteral("-c:v") << QStringLiteral("libx264") << QStringLiteral("-preset")
         << QStringLiteral("ultrafast") << QStringLiteral("-pix_fmt") << QStringLiteral("yuv420p")
         << path;
    return QProcess::execute(QStringLiteral("ffmpeg"), args) == 0;
}
