#pragma once

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>

// Pictures of single frames of one movie, through FFmpeg's libraries: open the file once, then
// ask for the frame at any time. One grabber decodes on one thread at a time; make one per
// worker to grab in parallel. Opening probes the file: do it on a worker thread, not the GUI's.
class FrameGrabber {
public:
    struct Options {
        // Decoder threads: 0 lets FFmpeg choose, 1 decodes on the caller's thread only.
        // Standard-definition MPEG-4 Part 2 always decodes on one thread: its frame threads
        // make a grab slower.
        int threads = 0;
        // For scanning, not for pictures: skip the loop filter and the B-frames.
        bool fast = false;
        // The file was already taken as a movie by MediaProbe (another grabber of the same
        // file opened): open it without probing it a second time.
        bool probed = false;
    };

    FrameGrabber();
    ~FrameGrabber();
    FrameGrabber(const FrameGrabber&) = delete;
    FrameGrabber& operator=(const FrameGrabber&) = delete;

    // False, and closed, when the file is not a movie by MediaProbe's rule or cannot be decoded.
    bool open(const QString& path);
    bool open(const QString& path, const Options& options);
    void close();
    bool isOpen() const;
    QString fileName() const;

    double duration() const; // seconds
    int width() const;       // native picture size
    int height() const;
    double frameRate() const;  // frames per second; 0 when unknown
    QString codecName() const; // FFmpeg's decoder name, e.g. "h264"
    int threads() const;       // the decoder threads in use

    // Asked between packets while decoding; when it says true the grab in progress stops and
    // gives a null image (any thread may set what it reads).
    void setCancelCheck(std::function<bool()> cancelled);

    // The frame shown at `seconds` (the last one starting at or before it), scaled to `size`
    // (the native size when empty). At or past the end: the last frame. A null image only when
    // nothing is open, the grab was cancelled or the file cannot be decoded at all.
    QImage grab(double seconds, const QSize& size = {});

    // The keyframe at or before `seconds`: cheap to decode, a stand-in until the exact frame is
    // there. `shownAt` receives its time.
    QImage grabKeyframe(double seconds, const QSize& size = {}, double* shownAt = nullptr);

    // The time of the keyframe at or before `seconds` by the file's index, without decoding;
    // -1 when the file has no index to tell.
    double keyframeTime(double seconds) const;

    // One forward decode for times in ascending order: `found(i, picture)` is called with the
    // frame shown at times[i], in order, as the decode passes it (past the end: the last
    // frame). False when cancelled or nothing could be decoded.
    bool grabRange(const QList<double>& times, const QSize& size,
                   const std::function<void(int index, const QImage& picture)>& found);

    // Decodes the movie from the keyframe at or before `from` to its end and hands each frame's
    // time and its brightness as a small grey picture of `grid` pixels (block means of the luma
    // plane). `frame` returns false to stop. False when cancelled or stopped before the end.
    bool scanLuma(const QSize& grid,
                  const std::function<bool(double seconds, const QImage& grey)>& frame,
                  double from = 0.0);

    // The cores this process may run on (taskset and cgroups narrow them): how many grabbers
    // are worth running side by side.
    static int usableCores();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
