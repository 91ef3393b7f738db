#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <memory>

// Pictures of single frames of one movie, through FFmpeg's libraries: open the file once, then
// ask for the frame at any time. One grabber decodes on one thread at a time; make one per
// worker to grab in parallel.
class FrameGrabber {
public:
    FrameGrabber();
    ~FrameGrabber();
    FrameGrabber(const FrameGrabber&) = delete;
    FrameGrabber& operator=(const FrameGrabber&) = delete;

    // False, and closed, when the file is not a movie by MediaProbe's rule or cannot be decoded.
    bool open(const QString& path);
    void close();
    bool isOpen() const;
    QString fileName() const;

    double duration() const; // seconds
    int width() const;       // native picture size
    int height() const;

    // The frame shown at `seconds` (the last one starting at or before it), scaled to `size`
    // (the native size when empty). At or past the end: the last frame. A null image only when
    // nothing is open or the file cannot be decoded at all.
    QImage grab(double seconds, const QSize& size = {});

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
