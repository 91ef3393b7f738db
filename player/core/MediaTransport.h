#pragma once

// What a control bar over the video needs of a player: where it is, how long the movie is,
// play and pause, and the volume. The preview and the playback window's player both offer it,
// so one bar serves both, whatever media engine stands behind them.
class MediaTransport {
public:
    // Hundredths of a decibel: 0 loudest, -10000 silent.
    static constexpr int LoudestVolume = 0;
    static constexpr int SilentVolume = -10000;

    virtual ~MediaTransport() = default;
    // Seconds from the start; setting it seeks.
    virtual double currentPosition() const = 0;
    virtual void setCurrentPosition(double seconds) = 0;
    // Seconds; 0 while no file is open.
    virtual double duration() const = 0;
    virtual bool playing() const = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual int volume() const = 0;
    virtual void setVolume(int volume) = 0;
};
