#pragma once

#include "PlaybackVideo.h"

#include <functional>
#include <memory>

class MediaPlayer;
class PreviewPort;
class QImage;
class QWidget;

// The menu's preview player with its video widget. The media engine is large; the program
// loads it from a module next to it once the menu is on screen, so the menu appears as fast
// as a plain window, and works without a preview when the module cannot be loaded.
class PreviewEngine {
public:
    virtual ~PreviewEngine() = default;
    virtual PreviewPort* port() = 0;
    // The widget showing the video, a child of the parent given when the engine was made.
    virtual QWidget* videoWidget() = 0;
    virtual MediaPlayer* mediaPlayer() = 0;
    // A player of its own for the full-screen playback window, its video widget a child of
    // `parent`; null when the engine cannot make one. Made by the module, so that the program
    // itself does not link the media engine.
    virtual std::unique_ptr<PlaybackVideo> createPlaybackVideo(QWidget* parent) = 0;
};

struct PreviewOptions {
    bool nullAudio = false;
};

// Makes the engine: the video widget goes into `parent`; `idle` is drawn while no movie is
// loaded. Null when the media engine cannot start.
using PreviewFactory = std::function<std::unique_ptr<PreviewEngine>(
    QWidget* parent, const QImage& idle, const PreviewOptions& options)>;

// The factory of the module "orvo_preview" in the program's folder; it makes null when the
// module is missing or does not load.
PreviewFactory previewModuleFactory();

// What the module exports.
extern "C" {
using CreatePreviewEngine = PreviewEngine* (*)(QWidget* parent, const QImage* idle,
                                               const PreviewOptions* options);
}
inline constexpr char CreatePreviewEngineSymbol[] = "orvoCreatePreviewEngine";
