#include "MediaProbe.h"

#include "LibavFormat.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QtConcurrent/QtConcurrentMap>

#include <atomic>
#include <memory>
#include <mutex>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/log.h>
}

namespace {

void quietLibav() {
    // libavformat's own messages would only repeat what the verdict says.
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

QString tag(const AVDictionary* metadata, const char* key) {
    const AVDictionaryEntry* entry = av_dict_get(metadata, key, nullptr, 0);
    return entry ? QString::fromUtf8(entry->value).trimmed() : QString();
}

// Demuxers that read single pictures, whatever the file is called.
bool isStillReader(const char* name) {
    const QByteArray demuxer(name ? name : "");
    return demuxer == "image2" || demuxer.endsWith("_pipe");
}

double streamSeconds(const AVStream* stream) {
    if (stream->duration == AV_NOPTS_VALUE || stream->duration <= 0)
        return 0.0;
    return double(stream->duration) * av_q2d(stream->time_base);
}

} // namespace

namespace {

// What was probed, per file: a file probed when it was dropped is not read again when the
// player or the grabber opens it. An entry counts only while the file keeps its size and time.
struct CacheEntry {
    qint64 size = -1;
    QDateTime modified;
    MediaInfo info;
};

QMutex cacheMutex;
QHash<QString, CacheEntry>& cache() {
    static QHash<QString, CacheEntry> entries;
    return entries;
}

MediaInfo probeFile(const QString& path);

} // namespace

namespace MediaProbe {

std::optional<MediaInfo> cached(const QString& path) {
    const QFileInfo file(path);
    const QMutexLocker lock(&cacheMutex);
    const auto it = cache().constFind(file.absoluteFilePath());
    if (it == cache().constEnd() || !file.isFile() || it->size != file.size() ||
        it->modified != file.lastModified())
        return std::nullopt;
    MediaInfo info = it->info;
    info.path = path;
    return info;
}

MediaInfo probe(const QString& path) {
    if (std::optional<MediaInfo> known = cached(path))
        return *known;
    MediaInfo info = probeFile(path);
    const QFileInfo file(path);
    if (file.isFile()) {
        const QMutexLocker lock(&cacheMutex);
        // Dozens of files per project: a bound keeps a long session's memory flat.
        if (cache().size() > 4096)
            cache().clear();
        cache().insert(file.absoluteFilePath(), {file.size(), file.lastModified(), info});
    }
    return info;
}

} // namespace MediaProbe

namespace {

MediaInfo probeFile(const QString& path) {
    quietLibav();
    MediaInfo info;
    info.path = path;
    const QFileInfo file(path);
    if (!file.exists()) {
        info.verdict = MediaInfo::Verdict::Missing;
        return info;
    }
    if (file.isDir()) {
        info.verdict = MediaInfo::Verdict::Folder;
        return info;
    }
    info.verdict = MediaInfo::Verdict::Unreadable;
    if (file.size() == 0)
        return info;

    const LibavFormat::Ptr format = LibavFormat::open(path);
    if (!format)
        return info;
    if (avformat_find_stream_info(format.get(), nullptr) < 0)
        return info;

    info.formatName = QString::fromLatin1(format->iformat->name);
    info.title = tag(format->metadata, "title");
    info.author = tag(format->metadata, "artist");
    if (info.author.isEmpty())
        info.author = tag(format->metadata, "author");
    info.copyright = tag(format->metadata, "copyright");
    info.description = tag(format->metadata, "comment");
    if (info.description.isEmpty())
        info.description = tag(format->metadata, "description");

    const AVStream* video = nullptr;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVStream* stream = format->streams[i];
        if (stream->codecpar->codec_type != AVMEDIA_TYPE_VIDEO)
            continue;
        // A cover picture of a sound file is a still, not a movie.
        if (stream->disposition & AV_DISPOSITION_ATTACHED_PIC)
            continue;
        if (!video || (stream->disposition & AV_DISPOSITION_DEFAULT))
            video = stream;
        if (stream->disposition & AV_DISPOSITION_DEFAULT)
            break;
    }

    if (format->duration != AV_NOPTS_VALUE && format->duration > 0)
        info.duration = double(format->duration) / AV_TIME_BASE;
    else if (video)
        info.duration = streamSeconds(video);

    if (video) {
        info.width = video->codecpar->width;
        info.height = video->codecpar->height;
        const AVRational rate =
            video->avg_frame_rate.num > 0 ? video->avg_frame_rate : video->r_frame_rate;
        if (rate.num > 0 && rate.den > 0)
            info.frameRate = av_q2d(rate);
    }

    if (isStillReader(format->iformat->name))
        info.verdict = MediaInfo::Verdict::Still;
    else if (!video || info.width <= 0 || info.height <= 0)
        info.verdict = MediaInfo::Verdict::NoVideo;
    else if (info.duration <= 0.0)
        info.verdict = MediaInfo::Verdict::NoDuration;
    else
        info.verdict = MediaInfo::Verdict::Movie;
    return info;
}

} // namespace

namespace MediaProbe {

bool isPlayableMovie(const QString& path) {
    return probe(path).isPlayableMovie();
}

QFuture<MediaInfo> probeAsync(const QStringList& paths) {
    return QtConcurrent::mapped(paths, [](const QString& path) { return probe(path); });
}

QList<MediaInfo> probeAll(const QStringList& paths,
                          const std::function<void(int done, int total)>& progress) {
    const int total = int(paths.size());
    std::atomic<int> done{0};
    return QtConcurrent::blockingMapped<QList<MediaInfo>>(paths, [&](const QString& path) {
        MediaInfo info = probe(path);
        const int count = ++done;
        if (progress)
            progress(count, total);
        return info;
    });
}

} // namespace MediaProbe
