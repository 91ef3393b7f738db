#pragma once

#include <QFuture>
#include <QList>
#include <QMetaType>
#include <QString>

#include <functional>
#include <optional>

// What libavformat says about one file, without a player. Fast enough for a drop of dozens
// of files, and safe to call from several worker threads at once.
struct MediaInfo {
    // Why a file is or is not taken as a movie.
    enum class Verdict {
        Movie,      // opens, has a video stream and a known duration, not a still picture
        Missing,    // no such file
        Folder,     // a folder, not a file
        Unreadable, // cannot be read or is no media file at all (empty, text, damaged)
        NoVideo,    // media without a picture (audio only; a cover picture does not count)
        Still,      // a still picture (JPEG, PNG, BMP, ...)
        NoDuration, // the length cannot be known
    };

    QString path;
    Verdict verdict = Verdict::Unreadable;
    double duration = 0.0; // seconds; 0 when unknown
    int width = 0;         // native picture size in pixels; 0 without video
    int height = 0;
    double frameRate = 0.0; // frames per second of the video stream; 0 when unknown
    QString formatName;     // libavformat's demuxer name, e.g. "mov,mp4,m4a,3gp,3g2,mj2"
    QString title;          // tags of the container: title, artist, copyright, comment
    QString author;
    QString copyright;
    QString description;

    bool isPlayableMovie() const { return verdict == Verdict::Movie; }
    friend bool operator==(const MediaInfo&, const MediaInfo&) = default;
};
Q_DECLARE_METATYPE(MediaInfo)

namespace MediaProbe {

// Probes one file. Never throws; a file that cannot be read gives a verdict, not a crash. A file
// probed before and unchanged since (size and modification time) is not read again.
MediaInfo probe(const QString& path);

// The result of an earlier probe of the unchanged file, without reading it.
std::optional<MediaInfo> cached(const QString& path);

// The acceptance rule for a movie: libavformat opens it, finds its stream information, it has
// a video stream that is not an attached picture, a known duration, and its demuxer is not a
// still-picture reader (image2, *_pipe).
bool isPlayableMovie(const QString& path);

// Probes `paths` in parallel on the global thread pool; results keep the order of `paths`.
// Watch the future with a QFutureWatcher for progress (progressValueChanged) and for each
// result as it is ready (resultReadyAt), so the GUI thread never waits.
QFuture<MediaInfo> probeAsync(const QStringList& paths);

// Probes `paths` in parallel and waits for all of them. `progress(done, total)` is called
// after each file from the worker that finished it (any thread), never twice with the same
// `done`.
QList<MediaInfo> probeAll(const QStringList& paths,
                          const std::function<void(int done, int total)>& progress = {});

} // namespace MediaProbe
