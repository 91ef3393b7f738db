#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>

#include <windows.h>

// One of Windows' media APIs as the player's media engine drives it. Units are those of the
// media player control: seconds, a rate factor, volume in hundredths of a decibel (-10000
// silent ... 0 full), balance -10000 (left only) ... 10000 (right only). Every call on a
// backend whose file did not open does nothing and reads as 0.
class MediaBackend {
public:
    enum class Kind { DirectShow, MediaFoundation };
    // What the backend reports, on the GUI thread.
    struct Events {
        std::function<void()> opened;      // the file is ready to play
        std::function<void()> failed;      // it will not play after all
        std::function<void()> endOfStream; // played to its end
        // A new picture of the video, for a backend that does not draw into the window.
        std::function<void(const QImage&)> picture;
    };

    virtual ~MediaBackend() = default;
    virtual Kind kind() const = 0;
    // Opens the file; the pictures come through Events::picture, and `window` takes the API's
    // notifications where it posts them to a window. False when this API cannot play it; true
    // when it plays it or is still opening it (then `opened` or `failed` follows).
    virtual bool open(const QString& path, HWND window) = 0;
    virtual void run() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual double duration() const = 0;
    virtual double position() const = 0;
    virtual void setPosition(double seconds) = 0;
    virtual double rate() const = 0;
    virtual void setRate(double rate) = 0;
    virtual int volume() const = 0;
    virtual void setVolume(int volume) = 0;
    virtual int balance() const = 0;
    virtual void setBalance(int balance) = 0;
    virtual QSize nativeSize() const = 0;
    // A message sent to that window that may be the backend's (DirectShow's graph events).
    virtual bool handleWindowMessage(UINT message) = 0;

    void setEvents(Events events) { m_events = std::move(events); }

protected:
    void notifyOpened() const {
        if (m_events.opened)
            m_events.opened();
    }
    void notifyFailed() const {
        if (m_events.failed)
            m_events.failed();
    }
    void notifyEndOfStream() const {
        if (m_events.endOfStream)
            m_events.endOfStream();
    }
    void notifyPicture(const QImage& picture) const {
        if (m_events.picture)
            m_events.picture(picture);
    }

private:
    Events m_events;
};

// DirectShow: the filter graph manager builds the graph with RenderFile, and the pictures
// come through a sample grabber in place of its video renderer; IMediaControl, IMediaSeeking,
// IBasicAudio, events through IMediaEventEx to the given window.
std::unique_ptr<MediaBackend> makeDirectShowBackend();
// Media Foundation, for what DirectShow of a stock system cannot play: a media session plays
// the source's picture into a sample grabber and its sound into the audio renderer; volume
// and balance through the renderer, the rate through the session's rate control.
std::unique_ptr<MediaBackend> makeMediaFoundationBackend();
