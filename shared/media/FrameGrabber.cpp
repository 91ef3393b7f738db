#include "FrameGrabber.h"

#include "MediaProbe.h"

#include <QFile>

#include <algorithm>
#include <cmath>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace {

struct FormatCloser {
    void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
};
struct CodecFreer {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameFreer {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketFreer {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct ScalerFreer {
    void operator()(SwsContext* s) const { sws_freeContext(s); }
};

// The full-range JPEG formats MJPEG decodes to, and their ordinary twins.
AVPixelFormat withoutJpegRange(AVPixelFormat format, bool& fullRange) {
    switch (format) {
    case AV_PIX_FMT_YUVJ420P:
        fullRange = true;
        return AV_PIX_FMT_YUV420P;
    case AV_PIX_FMT_YUVJ422P:
        fullRange = true;
        return AV_PIX_FMT_YUV422P;
    case AV_PIX_FMT_YUVJ444P:
        fullRange = true;
        return AV_PIX_FMT_YUV444P;
    case AV_PIX_FMT_YUVJ440P:
        fullRange = true;
        return AV_PIX_FMT_YUV440P;
    case AV_PIX_FMT_YUVJ411P:
        fullRange = true;
        return AV_PIX_FMT_YUV411P;
    default:
        return format;
    }
}

} // namespace

struct FrameGrabber::Impl {
    QString path;
    std::unique_ptr<AVFormatContext, FormatCloser> format;
    std::unique_ptr<AVCodecContext, CodecFreer> codec;
    std::unique_ptr<AVFrame, FrameFreer> frame{av_frame_alloc()};
    std::unique_ptr<AVFrame, FrameFreer> kept{av_frame_alloc()};
    std::unique_ptr<AVPacket, PacketFreer> packet{av_packet_alloc()};
    std::unique_ptr<SwsContext, ScalerFreer> scaler;
    int stream = -1;
    double duration = 0.0;

    const AVStream* video() const { return format->streams[stream]; }

    int64_t toPts(double seconds) const {
        const AVStream* s = video();
        const int64_t start = s->start_time == AV_NOPTS_VALUE ? 0 : s->start_time;
        return start + int64_t(std::floor(seconds / av_q2d(s->time_base) + 0.5));
    }

    bool seekTo(int64_t pts) {
        avcodec_flush_buffers(codec.get());
        return av_seek_frame(format.get(), stream, pts, AVSEEK_FLAG_BACKWARD) >= 0;
    }

    // Decodes from the current place and keeps in `kept` the last frame that starts at or
    // before `target` (or the first frame at all when every frame starts later). True when a
    // frame was kept.
    bool decodeTo(int64_t target) {
        av_frame_unref(kept.get());
        bool have = false;
        bool draining = false;
        while (true) {
            if (!draining) {
                const int read = av_read_frame(format.get(), packet.get());
                if (read < 0) {
                    draining = true;
                    avcodec_send_packet(codec.get(), nullptr);
                } else {
                    const bool ours = packet->stream_index == stream;
                    if (ours)
                        avcodec_send_packet(codec.get(), packet.get());
                    av_packet_unref(packet.get());
                    if (!ours)
                        continue;
                }
            }
            while (true) {
                const int got = avcodec_receive_frame(codec.get(), frame.get());
                if (got == AVERROR(EAGAIN))
                    break;
                if (got < 0)
                    return have; // the end of the stream, or a broken one
                if (frame->width <= 0 || frame->height <= 0) {
                    av_frame_unref(frame.get());
                    continue;
                }
                const int64_t pts = frame->best_effort_timestamp;
                if (have && pts != AV_NOPTS_VALUE && pts > target) {
                    av_frame_unref(frame.get());
                    return true;
                }
                av_frame_unref(kept.get());
                av_frame_move_ref(kept.get(), frame.get());
                have = true;
            }
        }
    }

    QImage toImage(const QSize& wanted) {
        const AVFrame* f = kept.get();
        QSize size = wanted.isEmpty() ? QSize(f->width, f->height) : wanted;
        size = size.expandedTo({1, 1});
        bool fullRange = f->color_range == AVCOL_RANGE_JPEG;
        const AVPixelFormat source = withoutJpegRange(AVPixelFormat(f->format), fullRange);
        scaler.reset(sws_getCachedContext(scaler.release(), f->width, f->height, source,
                                          size.width(), size.height(), AV_PIX_FMT_BGRA, SWS_BICUBIC,
                                          nullptr, nullptr, nullptr));
        if (!scaler)
            return {};
        const int space = f->colorspace == AVCOL_SPC_BT709 ? SWS_CS_ITU709 : SWS_CS_ITU601;
        const int* coefficients = sws_getCoefficients(space);
        sws_setColorspaceDetails(scaler.get(), coefficients, fullRange ? 1 : 0, coefficients, 1, 0,
                                 1 << 16, 1 << 16);
        QImage image(size, QImage::Format_RGB32);
        if (image.isNull())
            return {};
        uint8_t* planes[4] = {image.bits(), nullptr, nullptr, nullptr};
        int strides[4] = {int(image.bytesPerLine()), 0, 0, 0};
        sws_scale(scaler.get(), f->data, f->linesize, 0, f->height, planes, strides);
        return image;
    }
};

FrameGrabber::FrameGrabber() : d(std::make_unique<Impl>()) {}
FrameGrabber::~FrameGrabber() = default;

bool FrameGrabber::open(const QString& path) {
    close();
    const MediaInfo info = MediaProbe::probe(path);
    if (!info.isPlayableMovie())
        return false;
    AVFormatContext* raw = nullptr;
    const QByteArray name = QFile::encodeName(path);
    if (avformat_open_input(&raw, name.constData(), nullptr, nullptr) < 0)
        return false;
    d->format.reset(raw);
    if (avformat_find_stream_info(raw, nullptr) < 0) {
        close();
        return false;
    }
    const AVCodec* decoder = nullptr;
    d->stream = av_find_best_stream(raw, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (d->stream < 0 || !decoder) {
        close();
        return false;
    }
    d->codec.reset(avcodec_alloc_context3(decoder));
    if (!d->codec ||
        avcodec_parameters_to_context(d->codec.get(), raw->streams[d->stream]->codecpar) < 0 ||
        avcodec_open2(d->codec.get(), decoder, nullptr) < 0) {
        close();
        return false;
    }
    d->path = path;
    d->duration = info.duration;
    return true;
}

void FrameGrabber::close() {
    d->scaler.reset();
    d->codec.reset();
    d->format.reset();
    d->stream = -1;
    d->duration = 0.0;
    d->path.clear();
}

bool FrameGrabber::isOpen() const {
    return d->codec != nullptr;
}
QString FrameGrabber::fileName() const {
    return d->path;
}
double FrameGrabber::duration() const {
    return d->duration;
}
int FrameGrabber::width() const {
    return isOpen() ? d->codec->width : 0;
}
int FrameGrabber::height() const {
    return isOpen() ? d->codec->height : 0;
}

QImage FrameGrabber::grab(double seconds, const QSize& size) {
    if (!isOpen() || !d->frame || !d->kept || !d->packet)
        return {};
    if (!std::isfinite(seconds) || seconds < 0)
        seconds = 0;
    const int64_t target = d->toPts(seconds);
    bool have = d->seekTo(target) && d->decodeTo(target);
    if (!have) {
        // Past the last keyframe's reach, or a seek the file does not allow: read from the
        // start and keep the last frame before the target (the very last one at the end).
        avformat_seek_file(d->format.get(), d->stream, INT64_MIN, 0, 0, 0);
        avcodec_flush_buffers(d->codec.get());
        have = d->decodeTo(target);
    }
    if (!have)
        return {};
    return d->toImage(size);
}
