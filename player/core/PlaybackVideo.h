#pragma once

#include "MediaTransport.h"

#include <QPoint>
#include <QString>

#include <functional>

class QWidget;

// What the playback window asks of its own media player. Tests give the controller a fake;
// the program gives it the media engine of the preview module.
class PlaybackPort : public MediaTransport {
public:
    virtual QString fileName() const = 0;
    // Opens the file and starts playing it; empty closes.
    virtual void setFileName(const QString& path) = 0;
    // The player's own controls over the picture (its display switches).
    virtual void setControlsShown(bool shown) = 0;
};

// The playback player with its video widget, made by the media engine's module so that the
// program itself does not link the engine. The callbacks run on the GUI thread.
class PlaybackVideo : public PlaybackPort {
public:
    // The widget showing the video, a child of the parent it was made for.
    virtual QWidget* widget() = 0;

    std::function<void()> onEndOfStream;
    std::function<void()> onNewStream;
    std::function<void(QPoint)> onPointerMoved; // widget pixels
    std::function<void()> onFrameDrawn;
};
