#pragma once

#include "PlaybackVideo.h"
#include "ScreenSaver.h"

#include <QStringList>

// The playback window's player as a test sees it: a position, a duration and a volume, and
// the files it was given.
class FakePlayback final : public PlaybackPort {
public:
    QString file;
    double position = 0.0;
    double length = 0.0;
    int vol = 0;
    bool controls = false;
    bool isPlaying = false;
    QStringList files; // every file given, in order; "" for a close

    QString fileName() const override { return file; }
    void setFileName(const QString& path) override {
        file = path;
        files << path;
        position = 0.0;
        isPlaying = !path.isEmpty();
    }
    double currentPosition() const override { return position; }
    void setCurrentPosition(double seconds) override { position = seconds; }
    double duration() const override { return length; }
    int volume() const override { return vol; }
    void setVolume(int v) override { vol = v; }
    void setControlsShown(bool shown) override { controls = shown; }
    bool playing() const override { return isPlaying; }
    void play() override { isPlaying = true; }
    void pause() override { isPlaying = false; }
};

// Counts the requests to keep the screen saver off.
struct FakeScreenSaverState {
    int held = 0;
    int requests = 0;
};

class FakeScreenSaver final : public ScreenSaverInhibitor {
public:
    explicit FakeScreenSaver(FakeScreenSaverState& state) : m_state(state) {}
    ~FakeScreenSaver() override { release(); }
    bool inhibit(const QString&) override {
        if (!m_on) {
            m_on = true;
            ++m_state.held;
            ++m_state.requests;
        }
        return true;
    }
    void release() override {
        if (m_on) {
            m_on = false;
            --m_state.held;
        }
    }
    bool inhibited() const override { return m_on; }

private:
    FakeScreenSaverState& m_state;
    bool m_on = false;
};
