#include "FrameGrabber.h"

#include "LibavFormat.h"
#include "MediaProbe.h"

#include <sched.h>

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace {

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
    enum class Outcome { Stopped, Ended, Cancelled };

    QString path;
    LibavFormat::Ptr format;
    std::unique_ptr<AVCodecContext, CodecFreer> codec;
    std::unique_ptr<AVFrame, FrameFreer> frame{av_frame_alloc()};
    std::unique_ptr<AVFrame, FrameFreer> kept{av_frame_alloc()};
    std::unique_ptr<AVPacket, PacketFreer> packet{av_packet_alloc()};
    std::unique_ptr<SwsContext, ScalerFreer> scaler;
    std::unique_ptr<SwsContext, ScalerFreer> greyScaler;
    std::function<bool()> cancelled;
    int stream = -1;
    int nativeWidth = 0;
    int nativeHeight = 0;
    double duration = 0.0;
    double frameRate = 0.0;
    AVDiscard skipFrame = AVDISCARD_DEFAULT; // what the decoder skips outside keyframe grabs

    bool usable() const { return codec && frame && kept && packet; }
    const AVStream* video() const { return format->streams[stream]; }
    int64_t startPts() const {
        const AVStream* s = video();
        return s->start_time == AV_NOPTS_VALUE ? 0 : s->start_time;
    }

    int64_t toPts(double seconds) const {
        if (!std::isfinite(seconds) || seconds < 0)
            seconds = 0;
        // Far past any movie's end, and still inside the 64-bit range.
        seconds = std::min(seconds, 1e9);
        return startPts() + int64_t(std::floor(seconds / av_q2d(video()->time_base) + 0.5));
    }
    double toSeconds(int64_t pts) const {
        if (pts == AV_NOPTS_VALUE)
            return 0.0;
        return double(pts - startPts()) * av_q2d(video()->time_base);
    }

    bool seekTo(int64_t pts) {
        avcodec_flush_buffers(codec.get());
        return av_seek_frame(format.get(), stream, pts, AVSEEK_FLAG_BACKWARD) >= 0;
    }
    void rewind() {
        avformat_seek_file(format.get(), stream, INT64_MIN, startPts(), startPts(), 0);
        avcodec_flush_buffers(codec.get());
    }

    // Frames nothing refers to are not decoded while they lie well before the next frame
    // wanted (`skipBelow`): they could not be shown, and no other frame needs them. (Frame
    // threads take the setting with each packet.)
    int64_t skipBelow = AV_NOPTS_VALUE;
    int64_t margin() const { return int64_t(0.25 / av_q2d(video()->time_base)); }
    void chooseSkipping() {
        if (skipBelow == AV_NOPTS_VALUE || skipFrame != AVDISCARD_DEFAULT)
            return;
        const bool early = packet->pts != AV_NOPTS_VALUE && packet->pts < skipBelow - margin();
        codec->skip_frame = early ? AVDISCARD_NONREF : AVDISCARD_DEFAULT;
    }

    // Decodes from the current place and hands every picture to `take`, which returns false
    // to stop. A damaged packet is skipped, not the end.
    template <class Take> Outcome decode(Take&& take) {
        bool draining = false;
        while (true) {
            if (!draining) {
                if (cancelled && cancelled())
                    return Outcome::Cancelled;
                const int read = av_read_frame(format.get(), packet.get());
                if (read < 0) {
                    draining = true;
                    avcodec_send_packet(codec.get(), nullptr);
                } else {
                    const bool ours = packet->stream_index == stream;
                    if (ours) {
                        chooseSkipping();
                        avcodec_send_packet(codec.get(), packet.get());
                    }
                    av_packet_unref(packet.get());
                    if (!ours)
                        continue;
                }
            }
            while (true) {
                const int got = avcodec_receive_frame(codec.get(), frame.get());
                if (got == AVERROR(EAGAIN))
                    break;
                if (got < 0) {
                    if (draining || got == AVERROR_EOF)
                        return Outcome::Ended;
                    break;
                }
                if (frame->width <= 0 || frame->height <= 0 || !frame->data[0]) {
                    av_frame_unref(frame.get());
                    continue;
                }
                const bool more = take(frame.get());
                av_frame_unref(frame.get());
                if (!more)
                    return Outcome::Stopped;
            }
        }
    }

    // Keeps in `kept` the last frame that starts at or before `target` (or the first frame at
    // all when every frame starts later). True when a frame was kept.
    bool decodeTo(int64_t target, bool& wasCancelled) {
        av_frame_unref(kept.get());
        bool have = false;
        skipBelow = target;
        const Outcome outcome = decode([&](AVFrame* f) {
            const int64_t pts = f->best_effort_timestamp;
            if (have && pts != AV_NOPTS_VALUE && pts > target)
                return false;
            av_frame_unref(kept.get());
            av_frame_move_ref(kept.get(), f);
            have = true;
            return true;
        });
        skipBelow = AV_NOPTS_VALUE;
        codec->skip_frame = skipFrame;
        wasCancelled = outcome == Outcome::Cancelled;
        return have && !wasCancelled;
    }

    QImage toImage(const AVFrame* f, const QSize& wanted) {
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

    // Block means of the luma plane, read at every other pixel of every other row: enough to
    // tell one scene from the next, and far cheaper than scaling the picture.
    QImage toGrey(const AVFrame* f, const QSize& grid) {
        QImage grey(grid, QImage::Format_Grayscale8);
        if (grey.isNull())
            return {};
        const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(AVPixelFormat(f->format));
        const bool planarLuma = desc && !(desc->flags & AV_PIX_FMT_FLAG_RGB) &&
                                !(desc->flags & AV_PIX_FMT_FLAG_PAL) && desc->comp[0].plane == 0 &&
                                desc->comp[0].depth == 8 && desc->comp[0].step == 1 &&
                                f->width >= grid.width() && f->height >= grid.height();
        if (!planarLuma) {
            bool fullRange = false;
            const AVPixelFormat source = withoutJpegRange(AVPixelFormat(f->format), fullRange);
            greyScaler.reset(sws_getCachedContext(greyScaler.release(), f->width, f->height, source,
                                                  grid.width(), grid.height(), AV_PIX_FMT_GRAY8,
                                                  SWS_AREA, nullptr, nullptr, nullptr));
            if (!greyScaler)
                return {};
            uint8_t* planes[4] = {grey.bits(), nullptr, nullptr, nullptr};
            int strides[4] = {int(grey.bytesPerLine()), 0, 0, 0};
            sws_scale(greyScaler.get(), f->data, f->linesize, 0, f->height, planes, strides);
            return grey;
        }
        for (int gy = 0; gy < grid.height(); ++gy) {
            const int y0 = gy * f->height / grid.height();
            const int y1 = std::max(y0 + 1, (gy + 1) * f->height / grid.height());
            uchar* out = grey.scanLine(gy);
            for (int gx = 0; gx < grid.width(); ++gx) {
                const int x0 = gx * f->width / grid.width();
                const int x1 = std::max(x0 + 1, (gx + 1) * f->width / grid.width());
                unsigned sum = 0, count = 0;
                for (int y = y0; y < y1; y += 2) {
                    const uint8_t* row = f->data[0] + ptrdiff_t(y) * f->linesize[0];
                    for (int x = x0; x < x1; x += 2) {
                        sum += row[x];
                        ++count;
                    }
                }
                out[gx] = uchar(count ? sum / count : 0);
            }
        }
        return grey;
    }
};

FrameGrabber::FrameGrabber() : d(std::make_unique<Impl>()) {}
FrameGrabber::~FrameGrabber() = default;

bool FrameGrabber::open(const QString& path) {
    return open(path, Options());
}

bool FrameGrabber::open(const QString& path, const Options& options) {
    close();
    MediaInfo info;
    if (!options.probed) {
        info = MediaProbe::probe(path);
        if (!info.isPlayableMovie())
            return false;
    }
    d->format = LibavFormat::open(path);
    if (!d->format)
        return false;
    AVFormatContext* raw = d->format.get();
    // Stream information on one decoder thread each: a page opens sixteen grabbers at once.
    std::vector<AVDictionary*> streamOptions(raw->nb_streams, nullptr);
    for (AVDictionary*& o : streamOptions)
        av_dict_set(&o, "threads", "1", 0);
    const int found = avformat_find_stream_info(raw, streamOptions.data());
    for (AVDictionary*& o : streamOptions)
        av_dict_free(&o);
    if (found < 0) {
        close();
        return false;
    }
    const AVCodec* decoder = nullptr;
    d->stream = av_find_best_stream(raw, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (d->stream < 0 || !decoder) {
        close();
        return false;
    }
    const AVCodecParameters* parameters = raw->streams[d->stream]->codecpar;
    d->codec.reset(avcodec_alloc_context3(decoder));
    if (!d->codec || avcodec_parameters_to_context(d->codec.get(), parameters) < 0) {
        close();
        return false;
    }
    int threads = options.threads;
    // Measured: frame threads make a grab of SD MPEG-4 Part 2 slower, whatever their number.
    if (parameters->codec_id == AV_CODEC_ID_MPEG4 && parameters->height <= 576)
        threads = 1;
    d->codec->thread_count = std::max(0, threads);
    if (options.fast) {
        d->codec->skip_loop_filter = AVDISCARD_ALL;
        d->codec->flags2 |= AV_CODEC_FLAG2_FAST;
        // B-frames are never referred to by the frames that tell scenes apart (I and P):
        // a scan sees every third or fourth frame of a usual encoding, and every cut.
        d->skipFrame = AVDISCARD_BIDIR;
        d->codec->skip_frame = d->skipFrame;
    }
    if (avcodec_open2(d->codec.get(), decoder, nullptr) < 0) {
        close();
        return false;
    }
    if (options.probed) {
        const AVStream* video = raw->streams[d->stream];
        if (raw->duration != AV_NOPTS_VALUE && raw->duration > 0)
            info.duration = double(raw->duration) / AV_TIME_BASE;
        else if (video->duration != AV_NOPTS_VALUE && video->duration > 0)
            info.duration = double(video->duration) * av_q2d(video->time_base);
        const AVRational rate =
            video->avg_frame_rate.num > 0 ? video->avg_frame_rate : video->r_frame_rate;
        if (rate.num > 0 && rate.den > 0)
            info.frameRate = av_q2d(rate);
    }
    d->path = path;
    d->duration = info.duration;
    d->frameRate = info.frameRate;
    d->nativeWidth = parameters->width;
    d->nativeHeight = parameters->height;
    return true;
}

void FrameGrabber::close() {
    d->scaler.reset();
    d->greyScaler.reset();
    d->codec.reset();
    d->format.reset();
    d->stream = -1;
    d->duration = 0.0;
    d->frameRate = 0.0;
    d->nativeWidth = d->nativeHeight = 0;
    d->skipFrame = AVDISCARD_DEFAULT;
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
    return isOpen() ? d->nativeWidth : 0;
}
int FrameGrabber::height() const {
    return isOpen() ? d->nativeHeight : 0;
}
double FrameGrabber::frameRate() const {
    return d->frameRate;
}
QString FrameGrabber::codecName() const {
    return isOpen() ? QString::fromLatin1(d->codec->codec->name) : QString();
}
int FrameGrabber::threads() const {
    return isOpen() ? d->codec->thread_count : 0;
}

int FrameGrabber::usableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return std::max(1, CPU_COUNT(&set));
    return std::max(1, int(std::thread::hardware_concurrency()));
}

void FrameGrabber::setCancelCheck(std::function<bool()> cancelled) {
    d->cancelled = std::move(cancelled);
}

QImage FrameGrabber::grab(double seconds, const QSize& size) {
    if (!isOpen() || !d->usable())
        return {};
    const int64_t target = d->toPts(seconds);
    bool cancelled = false;
    bool have = d->seekTo(target) && d->decodeTo(target, cancelled);
    if (!have && !cancelled) {
        // Past the last keyframe's reach, or a seek the file does not allow: read from the
        // start and keep the last frame before the target (the very last one at the end).
        d->rewind();
        have = d->decodeTo(target, cancelled);
    }
    if (!have)
        return {};
    return d->toImage(d->kept.get(), size);
}

QImage FrameGrabber::grabKeyframe(double seconds, const QSize& size, double* shownAt) {
    if (!isOpen() || !d->usable())
        return {};
    const int64_t target = d->toPts(seconds);
    // The first keyframe from the seek point, decoded alone: sent, then the decoder drained,
    // so it comes out at once instead of after the frames that follow it.
    auto first = [&] {
        av_frame_unref(d->kept.get());
        AVPacket* packet = d->packet.get();
        AVCodecContext* codec = d->codec.get();
        while (!(d->cancelled && d->cancelled())) {
            if (av_read_frame(d->format.get(), packet) < 0)
                return false;
            const bool key = packet->stream_index == d->stream && (packet->flags & AV_PKT_FLAG_KEY);
            const int sent = key ? avcodec_send_packet(codec, packet) : -1;
            av_packet_unref(packet);
            if (sent < 0)
                continue;
            avcodec_send_packet(codec, nullptr);
            bool have = false;
            while (avcodec_receive_frame(codec, d->frame.get()) == 0) {
                if (!have && d->frame->width > 0 && d->frame->height > 0 && d->frame->data[0]) {
                    av_frame_move_ref(d->kept.get(), d->frame.get());
                    have = true;
                }
                av_frame_unref(d->frame.get());
            }
            avcodec_flush_buffers(codec);
            if (have)
                return true;
        }
        return false;
    };
    bool have = d->seekTo(target) && first();
    if (!have && !(d->cancelled && d->cancelled())) {
        d->rewind();
        have = first();
    }
    if (!have)
        return {};
    if (shownAt)
        *shownAt = d->toSeconds(d->kept->best_effort_timestamp);
    return d->toImage(d->kept.get(), size);
}

double FrameGrabber::keyframeTime(double seconds) const {
    if (!isOpen())
        return -1;
    AVStream* video = d->format->streams[d->stream];
    const int entry = av_index_search_timestamp(video, d->toPts(seconds), AVSEEK_FLAG_BACKWARD);
    const AVIndexEntry* found = entry >= 0 ? avformat_index_get_entry(video, entry) : nullptr;
    return found ? d->toSeconds(found->timestamp) : -1;
}

bool FrameGrabber::grabRange(const QList<double>& times, const QSize& size,
                             const std::function<void(int, const QImage&)>& found) {
    if (!isOpen() || !d->usable())
        return false;
    if (times.isEmpty())
        return true;
    QList<int64_t> targets;
    for (double t : times)
        targets << d->toPts(t);
    auto run = [&](bool& cancelled) {
        av_frame_unref(d->kept.get());
        qsizetype next = 0;
        bool have = false;
        d->skipBelow = targets.first();
        const Impl::Outcome outcome = d->decode([&](AVFrame* f) {
            const int64_t pts = f->best_effort_timestamp;
            while (have && next < targets.size() && pts != AV_NOPTS_VALUE && pts > targets[next])
                found(int(next++), d->toImage(d->kept.get(), size));
            if (next >= targets.size())
                return false;
            d->skipBelow = targets[next];
            av_frame_unref(d->kept.get());
            av_frame_move_ref(d->kept.get(), f);
            have = true;
            return true;
        });
        d->skipBelow = AV_NOPTS_VALUE;
        d->codec->skip_frame = d->skipFrame;
        cancelled = outcome == Impl::Outcome::Cancelled;
        if (cancelled || !have)
            return next;
        while (next < targets.size())
            found(int(next++), d->toImage(d->kept.get(), size));
        return next;
    };
    bool cancelled = false;
    qsizetype done = d->seekTo(targets.first()) ? run(cancelled) : 0;
    if (done == 0 && !cancelled) {
        d->rewind();
        done = run(cancelled);
    }
    return !cancelled && done == targets.size();
}

bool FrameGrabber::scanLuma(const QSize& grid,
                            const std::function<bool(double, const QImage&)>& frame, double from) {
    if (!isOpen() || !d->usable() || grid.isEmpty())
        return false;
    if (from <= 0 || !d->seekTo(d->toPts(from)))
        d->rewind();
    const Impl::Outcome outcome = d->decode([&](AVFrame* f) {
        const QImage grey = d->toGrey(f, grid);
        return grey.isNull() || frame(d->toSeconds(f->best_effort_timestamp), grey);
    });
    return outcome == Impl::Outcome::Ended;
}
