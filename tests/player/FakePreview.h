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
    void play() override { calls << QStringLiteral("play"); }
    void pause() override { calls << QStringLiteral("pause"); }
    void setCurrentPosition(double seconds) override {
        calls << QStringLiteral("seek %1").arg(seconds);
    }
};
