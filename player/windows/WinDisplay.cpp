// Display modes of the primary display device through Windows' display settings.
#include "DesktopDisplay.h"

#include <windows.h>

namespace {

DisplayMode toMode(const DEVMODEW& dm, quint64 id) {
    DisplayMode m;
    m.width = int(dm.dmPelsWidth);
    m.height = int(dm.dmPelsHeight);
    m.bits = int(dm.dmBitsPerPel);
    m.refresh = dm.dmDisplayFrequency > 1 ? double(dm.dmDisplayFrequency) : 0.0;
    m.id = id;
    return m;
}

DEVMODEW toDevMode(const DisplayMode& mode) {
    DEVMODEW dm{};
    dm.dmSize = sizeof dm;
    dm.dmPelsWidth = DWORD(mode.width);
    dm.dmPelsHeight = DWORD(mode.height);
    dm.dmBitsPerPel = DWORD(mode.bits);
    dm.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT | DM_BITSPERPEL;
    if (mode.refresh > 0) {
        dm.dmDisplayFrequency = DWORD(mode.refresh + 0.5);
        dm.dmFields |= DM_DISPLAYFREQUENCY;
    }
    return dm;
}

int status(LONG result) {
    switch (result) {
    case DISP_CHANGE_SUCCESSFUL:
        return DisplayBackend::Successful;
    case DISP_CHANGE_BADMODE:
        return DisplayBackend::BadMode;
    default:
        return DisplayBackend::Failed;
    }
}

// Modes are listed as EnumDisplaySettingsW numbers them (id = number + 1). A change is for
// this session only (CDS_FULLSCREEN): it is not stored in the user's settings, and Windows
// gives the desktop its own mode back when the program ends, however it ends.
class WinDisplay final : public DisplayBackend {
public:
    bool mode(int i, DisplayMode& mode) override {
        DEVMODEW dm{};
        dm.dmSize = sizeof dm;
        if (i < 0 || !EnumDisplaySettingsW(nullptr, DWORD(i), &dm))
            return false;
        mode = toMode(dm, quint64(i) + 1);
        return true;
    }
    DisplayMode current() override {
        DEVMODEW dm{};
        dm.dmSize = sizeof dm;
        if (!EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &dm))
            return {};
        return toMode(dm, 0);
    }
    int test(const DisplayMode& mode) override {
        DEVMODEW dm = toDevMode(mode);
        return status(ChangeDisplaySettingsExW(nullptr, &dm, nullptr, CDS_TEST, nullptr));
    }
    int change(const DisplayMode& mode) override {
        DEVMODEW dm = toDevMode(mode);
        return status(ChangeDisplaySettingsExW(nullptr, &dm, nullptr, CDS_FULLSCREEN, nullptr));
    }
};

} // namespace

std::unique_ptr<DisplayBackend> makeDesktopDisplayBackend() {
    return std::make_unique<WinDisplay>();
}
