#include "DesktopActions.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>

namespace {

class SystemDesktopActions final : public DesktopActions {
public:
    bool openUrl(const QUrl& url) override { return QDesktopServices::openUrl(url); }
    bool startProgram(const QString& program) override {
        return QProcess::startDetached(program, {}, QFileInfo(program).absolutePath());
    }
};

} // namespace

std::unique_ptr<DesktopActions> makeDesktopActions() {
    return std::make_unique<SystemDesktopActions>();
}
