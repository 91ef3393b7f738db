#pragma once

#include <QFile>
#include <QString>

#include <memory>

extern "C" {
#include <libavformat/avformat.h>
}

// A file's container opened with libavformat, closed with it.
namespace LibavFormat {

struct Closer {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
using Ptr = std::unique_ptr<AVFormatContext, Closer>;

// The container of `path` (its stream information not read yet); null when libavformat cannot
// open it.
inline Ptr open(const QString& path) {
    AVFormatContext* raw = nullptr;
    const QByteArray name = QFile::encodeName(path);
    if (avformat_open_input(&raw, name.constData(), nullptr, nullptr) < 0)
        return nullptr;
    return Ptr(raw);
}

} // namespace LibavFormat
