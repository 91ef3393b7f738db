#pragma once

#include <QString>

#include <memory>

namespace DiscImage {
struct Node;
}
namespace ImageSource {
class Watch;
}
namespace burn {
struct burn_source; // what libisofs hands out, as libburn declares it
}

// libisofs behind one class: the ISO 9660 image (Joliet and Rock Ridge names, files of 4 GiB and
// more) of a tree of entries, read as a stream of bytes. The same layout gives the size before
// anything is read and the bytes of the write.
class IsoImageSource {
public:
    // Lays the image of `root`'s entries out; null, with `error` saying why, when it cannot.
    // `sizeOnly`: only its size is asked for, and it is cancelled after that. The files of this
    // computer are read through streams that report to `watch`, which must outlive the source.
    static std::unique_ptr<IsoImageSource> make(const DiscImage::Node& root,
                                                const QString& volumeId, bool sizeOnly,
                                                ImageSource::Watch* watch, QString& error);
    ~IsoImageSource();
    IsoImageSource(const IsoImageSource&) = delete;
    IsoImageSource& operator=(const IsoImageSource&) = delete;

    // Bytes of the whole image.
    qint64 size() const;
    // The next bytes of the image, up to `bytes`; 0 or less when they could not be read.
    int read(char* buffer, int bytes);
    // Stops libisofs' writer thread before the image was read to its end.
    void cancel();

private:
    explicit IsoImageSource(burn::burn_source* source) : m_source(source) {}
    burn::burn_source* m_source;
};
