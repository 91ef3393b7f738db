#pragma once

#include "MediaTransport.h"
#include "MovieInfo.h"

#include <QString>

#include <functional>

// What the menu asks of its preview player. The window hands the menu an adapter over the
// shared media player; without one the menu works and shows no video.
class PreviewPort : public MediaTransport {
public:
    // Open states as the menu sees them: no file, or a file open; anything between is a file
    // still being opened.
    static constexpr int NoFile = 0;
    static constexpr int Open = 6;

    virtual int openState() const = 0;
    virtual QString fileName() const = 0;
    // Gives the player a file; it does not start by itself.
    virtual void load(const QString& path) = 0;
    // Closes the file; the file name becomes empty.
    virtual void close() = 0;
    // Speed factor, 1 = normal.
    virtual void setRate(double rate) = 0;
    // The player's own controls: the window shows its control bar while this is on.
    virtual bool showControls() const = 0;
    virtual void setShowControls(bool show) = 0;
    // The open file's tags; empty texts when unknown.
    virtual MovieInfo::Tags tags() const = 0;

    // What the player reports: a file opened (a new stream), and the end of the one playing.
    struct Notifications {
        std::function<void()> newStream;
        std::function<void()> endOfStream;
    };
    void setNotifications(Notifications notifications) {
        m_notifications = std::move(notifications);
    }

    bool idle() const {
        const int s = openState();
        return s == NoFile || s == Open;
    }

protected:
    void notifyNewStream() const {
        if (m_notifications.newStream)
            m_notifications.newStream();
    }
    void notifyEndOfStream() const {
        if (m_notifications.endOfStream)
            m_notifications.endOfStream();
    }

private:
    Notifications m_notifications;
};
