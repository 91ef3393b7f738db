// Loads the preview module beside the program once the menu is on screen.
#include "PreviewEngine.h"

#include <QCoreApplication>
#include <QImage>
#include <QLibrary>

PreviewFactory previewModuleFactory() {
    return [](QWidget* parent, const QImage& idle,
              const PreviewOptions& options) -> std::unique_ptr<PreviewEngine> {
        // Stays loaded for the rest of the run.
        static QLibrary module(QCoreApplication::applicationDirPath() +
                               QStringLiteral("/orvo_preview"));
        if (!module.isLoaded() && !module.load())
            return nullptr;
        const auto create =
            reinterpret_cast<CreatePreviewEngine>(module.resolve(CreatePreviewEngineSymbol));
        return std::unique_ptr<PreviewEngine>(create ? create(parent, &idle, &options) : nullptr);
    };
}
