// The screen saver and the shell on Windows, behind the player's interfaces.
#include "DesktopActions.h"
#include "DesktopScreenSaver.h"

#include <QDir>
#include <QFileInfo>

#include <windows.h>

#include <shellapi.h>

namespace {

class WinScreenSaverProbe final : public ScreenSaverProbe {
public:
    bool isActive() override {
        BOOL active = FALSE;
        return SystemParametersInfoW(SPI_GETSCREENSAVEACTIVE, 0, &active, 0) && active;
    }
};

// The execution state of the GUI thread keeps the display on and the screen saver off while
// the request is held; the user's settings are never written.
class WinScreenSaverInhibitor final : public ScreenSaverInhibitor {
public:
    ~WinScreenSaverInhibitor() override { release(); }
    bool inhibit(const QString&) override {
        m_held =
            SetThreadExecutionState(ES_CONTINUOUS | ES_DISPLAY_REQUIRED | ES_SYSTEM_REQUIRED) != 0;
        return m_held;
    }
    void release() override {
        if (m_held)
            SetThreadExecutionState(ES_CONTINUOUS);
        m_held = false;
    }
    bool inhibited() const override { return m_held; }

private:
    bool m_held = false;
};

bool shellOpen(const QString& target, const QString& folder) {
    const QString dir = QDir::toNativeSeparators(folder);
    const auto result = reinterpret_cast<INT_PTR>(ShellExecuteW(
        nullptr, L"open", reinterpret_cast<LPCWSTR>(target.utf16()), nullptr,
        dir.isEmpty() ? nullptr : reinterpret_cast<LPCWSTR>(dir.utf16()), SW_SHOWNORMAL));
    return result > 32; // ShellExecuteW's own convention for success
}

// The menu has checked what it hands over (an address with a host, or a file or folder on
// the disc); the shell opens it in the program the user chose for it.
class WinDesktopActions final : public DesktopActions {
public:
    bool openUrl(const QUrl& url) override {
        if (url.isLocalFile())
            return shellOpen(QDir::toNativeSeparators(url.toLocalFile()), QString());
        if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))
            return false;
        return shellOpen(QString::fromLatin1(url.toEncoded()), QString());
    }
    bool startProgram(const QString& program) override {
        const QFileInfo file(program);
        return shellOpen(QDir::toNativeSeparators(file.absoluteFilePath()), file.absolutePath());
    }
};

} // namespace

std::unique_ptr<ScreenSaverProbe> makeDesktopScreenSaverProbe() {
    return std::make_unique<WinScreenSaverProbe>();
}

std::unique_ptr<ScreenSaverInhibitor> makeDesktopScreenSaverInhibitor() {
    return std::make_unique<WinScreenSaverInhibitor>();
}

std::unique_ptr<DesktopActions> makeDesktopActions() {
    return std::make_unique<WinDesktopActions>();
}
