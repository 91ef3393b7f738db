// The module the player loads for its preview.
#include "MediaPreviewEngine.h"

extern "C" __attribute__((visibility("default"))) PreviewEngine*
orvoCreatePreviewEngine(QWidget* parent, const QImage* idle, const PreviewOptions* options) {
    return MediaPreviewEngine::create(parent, idle ? *idle : QImage(),
                                      options ? *options : PreviewOptions{})
        .release();
}
