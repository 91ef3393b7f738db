#pragma once

#include "PreviewPort.h"

#include <QStringList>

// Records what the menu asks of its preview player.
class FakePreview final : public PreviewPort {
public:
    int state = NoFile;
    QString file;
    QStringList calls;

    int openState() const override { return state; }
    QString fileName() const override { return file; }
    void load(const QString& path) override {
        file = path;
        state = Open;
        calls << QStringLiteral("load");
    }
    void close() override {
        file.clear();
        state = NoFile;
        calls << QStringLiteral("close");
    }
    void play() override {
        isPlaying = true;
        calls << QStringLiteral("play");
    }
    void pause() override {
        isPlaying = false;
        calls << QStringLiteral("pause");
    }
    void setCurrentPosition(double seconds) override {
        position = seconds;
        calls << QStringLiteral("seek %1").arg(seconds);
    }
    double currentPosition() const override { return position; }
    double duration() const override { return length; }
    bool playing() const override { return isPlaying; }
    int volume() const override { return vol; }
    void setVolume(int v) override { vol = v; }
    void setRate(double r) override {
        rate = r;
        calls << QStringLiteral("rate %1").arg(r);
    }
    bool showControls() const override { return controls; }
    void setShowControls(bool show) override { controls = show; }
    MovieInfo::Tags tags() const override { return clipTags; }

    // The player's notifications, as the media player would send them.
    void reportNewStream() const { notifyNewStream(); }
    void reportEndOfStream() const { notifyEndOfStream(); }

    double position = 0;
    double length = 0;
    bool isPlaying = false;
    int vol = 0;
    double rate = 1;
    bool controls = false;
    MovieInfo::Tags clipTags;
};
