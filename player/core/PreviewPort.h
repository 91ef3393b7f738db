#pragma once

#include <QString>

// What the menu asks of its preview player. The window hands the menu an adapter over the
// shared media player; without one the menu works and shows no video.
class PreviewPort {
public:
    // Open states as the menu sees them: no file, or a file open; anything between is a file
    // still being opened.
    static constexpr int NoFile = 0;
    static constexpr int Open = 6;

    virtual ~PreviewPort() = default;
    virtual int openState() const = 0;
    virtual QString fileName() const = 0;
    // Gives the player a file; it does not start by itself.
    virtual void load(const QString& path) = 0;
    // Closes the file; the file name becomes empty.
    virtual void close() = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void setCurrentPosition(double seconds) = 0;

    bool idle() const {
        const int s = openState();
        return s == NoFile || s == Open;
    }
};
