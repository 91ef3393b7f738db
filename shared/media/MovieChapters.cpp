#include "MovieChapters.h"

#include "LibavFormat.h"

#include <QFileInfo>

#include <algorithm>
#include <memory>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
}

namespace MovieChapters {

QList<MovieChapter> read(const QString& path) {
    QList<MovieChapter> out;
    if (!QFileInfo(path).isFile())
        return out;
    const LibavFormat::Ptr format = LibavFormat::open(path);
    if (!format)
        return out;
    for (unsigned i = 0; i < format->nb_chapters; ++i) {
        const AVChapter* chapter = format->chapters[i];
        if (!chapter || chapter->start == AV_NOPTS_VALUE || chapter->time_base.den == 0)
            continue;
        MovieChapter mark;
        mark.start = std::max(0.0, double(chapter->start) * av_q2d(chapter->time_base));
        if (const AVDictionaryEntry* title = av_dict_get(chapter->metadata, "title", nullptr, 0))
            mark.title = QString::fromUtf8(title->value).trimmed();
        out.append(mark);
    }
    std::stable_sort(out.begin(), out.end(), [](const MovieChapter& a, const MovieChapter& b) {
        return a.start < b.start;
    });
    return out;
}

QList<MovieChapter> pick(const QList<MovieChapter>& chapters, int count) {
    const qsizetype n = chapters.size();
    if (count <= 0)
        return {};
    if (n <= count)
        return chapters;
    if (count == 1)
        return {chapters.first()};
    // Spread over the whole list: the first and the last mark are always among them.
    QList<MovieChapter> out;
    for (qsizetype i = 0; i < count; ++i)
        out.append(chapters[i * (n - 1) / (count - 1)]);
    return out;
}

} // namespace MovieChapters
