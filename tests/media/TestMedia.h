#pragma once

#include <QByteArray>
#include <QDir>
#include <QList>
#include <QString>

// The clips scripts/make-test-media.sh makes into the folder named by BEXEL_TEST_MEDIA.
namespace TestMedia {

inline QString dir() {
    return QString::fromLocal8Bit(qgetenv("BEXEL_TEST_MEDIA"));
}
inline QString path(const QString& name) {
    return QDir(dir()).filePath(name);
}

// Movies: 25 frames a second.
inline const QString Mp4_4x3 = QStringLiteral("clip_4x3.mp4");      // 320x240, 3 s, tagged
inline const QString Mp4_16x9 = QStringLiteral("clip_16x9.mp4");    // 320x180, 3 s
inline const QString AviMpeg4 = QStringLiteral("clip_mpeg4.avi");   // 320x240, 3 s, tagged
inline const QString AviMjpeg = QStringLiteral("clip_mjpeg.avi");   // 320x180, 2 s, yuvj420p
inline const QString Japanese = QStringLiteral("日本語の動画.mp4"); // 320x240, 2 s
inline const QString HdBt709 = QStringLiteral("clip_hd.mp4");       // 1280x720, 2 s, no sound
// 1280x720, 30 s, with sound: a picture that takes mpv time to draw.
inline const QString HdLong = QStringLiteral("clip_hd_long.mp4");
// 160x120, 200 s at 10 fps, a keyframe every 7 s, scenes changing at 70 s and 140 s.
inline const QString Scenes = QStringLiteral("scenes.mp4");

// The movies with what a probe or a player must report for them.
struct Clip {
    QString name;
    double duration; // seconds
    int width;
    int height;
};
inline QList<Clip> movies() {
    return {{Mp4_4x3, 3.0, 320, 240},  {Mp4_16x9, 3.0, 320, 180}, {AviMpeg4, 3.0, 320, 240},
            {AviMjpeg, 2.0, 320, 180}, {Japanese, 2.0, 320, 240}, {HdBt709, 2.0, 1280, 720}};
}

// Tags of clip_4x3.mp4 and clip_mpeg4.avi.
inline const QString Mp4Title = QStringLiteral("テスト動画");
inline const QString Mp4Author = QStringLiteral("Bexel Author");
inline const QString Mp4Copyright = QStringLiteral("(c) Bexel Test");
inline const QString Mp4Comment = QStringLiteral("MP4 comment");
inline const QString AviTitle = QStringLiteral("AVI Title");
inline const QString AviAuthor = QStringLiteral("AVI Author");
inline const QString AviCopyright = QStringLiteral("AVI Copyright");
inline const QString AviComment = QStringLiteral("AVI comment");

// Not movies.
inline const QString TextFile = QStringLiteral("notes.txt");
inline const QString TextAsMovie = QStringLiteral("text_as_movie.avi");
inline const QString EmptyFile = QStringLiteral("empty.mp4");
inline const QString StillJpeg = QStringLiteral("still.jpg");
inline const QString StillPng = QStringLiteral("still.png");
inline const QString AudioOnly = QStringLiteral("audio_only.m4a");
inline const QString Folder = QStringLiteral("folder");
inline const QString Missing = QStringLiteral("no_such_movie.mp4");

} // namespace TestMedia
