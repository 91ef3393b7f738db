#include "IsoImage.h"

#include "DiscImage.h"
#include "ImageSource.h"

#include <QFile>

#include <cstdint>
// libburn declares the burn source libisofs hands out (in its namespace, for C++).
#include <libburn/libburn.h>
#include <libisofs/libisofs.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>

using DiscImage::Node;

namespace {

// libisofs is set up once for the process; names are handed to it in UTF-8.
bool initIsofs() {
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] {
        ok = iso_init() >= 0;
        if (ok)
            iso_set_local_charset(const_cast<char*>("UTF-8"), 0);
    });
    return ok;
}

QString isofsError(int code) {
    const char* text = iso_error_to_msg(code);
    return QString::fromUtf8(text ? text : "");
}

struct ImageDeleter {
    void operator()(IsoImage* image) const { iso_image_unref(image); }
};
struct OptsDeleter {
    void operator()(IsoWriteOpts* opts) const { iso_write_opts_free(opts); }
};
// libisofs hands out the burn source libburn defines.
using BurnSource = burn::burn_source;
struct SourceDeleter {
    void operator()(BurnSource* source) const {
        source->free_data(source);
        std::free(source);
    }
};
using ImagePtr = std::unique_ptr<IsoImage, ImageDeleter>;
using SourcePtr = std::unique_ptr<BurnSource, SourceDeleter>;

// Adds the file `name` reading `stream`; the file takes the stream, which goes when it cannot.
int addFile(IsoDir* parent, const QByteArray& name, IsoStream* stream, IsoNode*& added) {
    IsoFile* file = nullptr;
    const int r = iso_tree_add_new_file(parent, name.constData(), stream, &file);
    if (r < 0)
        iso_stream_unref(stream);
    added = reinterpret_cast<IsoNode*>(file);
    return r;
}

int addNode(IsoImage* image, IsoDir* parent, const Node& node, ImageSource::Watch* watch,
            QString& error) {
    const QByteArray name = node.name.toUtf8();
    int r = 0;
    IsoNode* added = nullptr;
    switch (node.kind) {
    case Node::Folder: {
        IsoDir* dir = nullptr;
        r = iso_tree_add_new_dir(parent, name.constData(), &dir);
        if (r < 0)
            break;
        iso_node_set_permissions(reinterpret_cast<IsoNode*>(dir), 0555);
        for (const Node& child : node.children) {
            r = addNode(image, dir, child, watch, error);
            if (r < 0)
                return r;
        }
        return 1;
    }
    case Node::File: {
        // Read through a stream of our own, which fails the image when the file is not what
        // the layout saw.
        IsoStream* stream = nullptr;
        r = ImageSource::newStream(node.source, node.size, node.modified, watch, &stream);
        if (r < 0)
            break;
        r = addFile(parent, name, stream, added);
        break;
    }
    case Node::Bytes: {
        // The stream owns the copy and frees it with free().
        auto* copy = static_cast<unsigned char*>(std::malloc(size_t(node.bytes.size()) + 1));
        if (!copy)
            return ISO_OUT_OF_MEM;
        std::memcpy(copy, node.bytes.constData(), size_t(node.bytes.size()));
        IsoStream* stream = nullptr;
        r = iso_memory_stream_new(copy, size_t(node.bytes.size()), &stream);
        if (r < 0) {
            std::free(copy);
            break;
        }
        r = addFile(parent, name, stream, added);
        break;
    }
    }
    if (r < 0) {
        error = QStringLiteral("「%1」をイメージに入れられませんでした（%2）。")
                    .arg(node.name, isofsError(r));
        return r;
    }
    if (added) {
        iso_node_set_permissions(added, node.program ? 0555 : 0444);
        const time_t when =
            node.kind == Node::File ? time_t(node.modified / 1000) : std::time(nullptr);
        iso_node_set_mtime(added, when);
        iso_node_set_atime(added, when);
        iso_node_set_ctime(added, when);
    }
    return 1;
}

// The image and its burn source: the same for the size and for the write.
SourcePtr makeSource(const Node& root, const QString& volumeId, bool sizeOnly,
                     ImageSource::Watch* watch, QString& error) {
    if (!initIsofs()) {
        error = QStringLiteral("ISO 9660 のライブラリを初期化できませんでした。");
        return nullptr;
    }
    IsoImage* raw = nullptr;
    const QByteArray joliet = volumeId.toUtf8();
    int r = iso_image_new(joliet.constData(), &raw);
    if (r < 0) {
        error = isofsError(r);
        return nullptr;
    }
    ImagePtr image(raw);
    iso_image_set_ignore_aclea(image.get(), 3); // no ACLs or extended attributes
    iso_image_set_application_id(image.get(), "BEXEL");
    for (const Node& child : root.children) {
        r = addNode(image.get(), iso_image_get_root(image.get()), child, watch, error);
        if (r < 0)
            return nullptr;
    }
    IsoWriteOpts* rawOpts = nullptr;
    r = iso_write_opts_new(&rawOpts, 0);
    if (r < 0) {
        error = isofsError(r);
        return nullptr;
    }
    std::unique_ptr<IsoWriteOpts, OptsDeleter> opts(rawOpts);
    iso_write_opts_set_iso_level(opts.get(), 3); // files of 4 GiB and more
    iso_write_opts_set_rockridge(opts.get(), 1);
    iso_write_opts_set_joliet(opts.get(), 1);
    iso_write_opts_set_joliet_long_names(opts.get(), 1);
    iso_write_opts_set_joliet_longer_paths(opts.get(), 1);
    iso_write_opts_set_always_gmt(opts.get(), 1);
    // Owned by nobody in particular: user and group 0, the permissions set above.
    iso_write_opts_set_replace_mode(opts.get(), 0, 0, 1, 1);
    iso_write_opts_set_will_cancel(opts.get(), sizeOnly ? 1 : 0);
    iso_write_opts_set_fifo_size(opts.get(), 4096); // 8 MiB between the writer and the file
    struct burn_source* source = nullptr;
    r = iso_image_create_burn_source(image.get(), opts.get(), &source);
    if (r < 0) {
        error = isofsError(r);
        return nullptr;
    }
    return SourcePtr(reinterpret_cast<BurnSource*>(source));
}

} // namespace

std::unique_ptr<IsoImageSource> IsoImageSource::make(const Node& root, const QString& volumeId,
                                                     bool sizeOnly, ImageSource::Watch* watch,
                                                     QString& error) {
    SourcePtr source = makeSource(root, volumeId, sizeOnly, watch, error);
    if (!source)
        return nullptr;
    return std::unique_ptr<IsoImageSource>(new IsoImageSource(source.release()));
}

IsoImageSource::~IsoImageSource() {
    SourceDeleter()(m_source);
}

qint64 IsoImageSource::size() const {
    return qint64(m_source->get_size(m_source));
}

int IsoImageSource::read(char* buffer, int bytes) {
    return m_source->read_xt(m_source, reinterpret_cast<unsigned char*>(buffer), bytes);
}

void IsoImageSource::cancel() {
    m_source->cancel(m_source);
}
