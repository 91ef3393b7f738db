#include "Display.h"

#include <algorithm>
#include <cmath>

namespace DisplayModes {

namespace {
// The objects alive now; the player runs on one thread. Never destroyed, so that it is still
// there for the handlers that run while the program ends.
std::vector<Display*>& living() {
    static auto* displays = new std::vector<Display*>;
    return *displays;
}
} // namespace

Display::Display(std::unique_ptr<DisplayBackend> backend) : m_backend(std::move(backend)) {
    GetDisplayMode();
    living().push_back(this);
}

Display::~Display() {
    std::erase(living(), this);
    release();
}

void Display::releaseAll() {
    for (Display* d : living())
        d->release();
}

qint16 Display::GetDisplayMode() {
    m_modes.clear();
    m_initial = DisplayMode{};
    qint16 i = 0;
    if (m_backend) {
        // Where the platform names the screen's mode, that mode is the initial one; else the
        // last enumerated record of the screen's size and depth wins. The screen is asked
        // once: the platform may answer each question with a round trip.
        const DisplayMode screen = m_backend->current();
        bool exact = false;
        DisplayMode mode;
        for (int k = 0; i < MaxModes && m_backend->mode(k, mode); ++k, mode = DisplayMode{}) {
            if (!exact && sameSize(mode, screen)) {
                m_initial = mode;
                exact = screen.id != 0 && mode.id == screen.id;
            }
            // The platform may list one mode several times over (timings a user cannot tell
            // apart): the list shows each once.
            if (std::any_of(m_modes.begin(), m_modes.end(),
                            [&](const DisplayMode& m) { return sameLook(m, mode); }))
                continue;
            m_modes.push_back(mode);
            ++i;
        }
        // A screen that matches none of the listed modes (several monitors side by side, a
        // size set by hand) is still given back as it was: the platform knows its state.
        if (m_initial.empty())
            m_initial = screen;
    }
    m_count = i;
    return m_count;
}

qint16 Display::field(qint16 i, int DisplayMode::*member) const {
    if (i >= 0 && i < m_count)
        return static_cast<qint16>(m_modes[i].*member);
    if (i == -1 && m_backend)
        return static_cast<qint16>(m_backend->current().*member);
    return 0;
}

qint16 Display::GetWidth(qint16 i) const {
    return field(i, &DisplayMode::width);
}

qint16 Display::GetHeight(qint16 i) const {
    return field(i, &DisplayMode::height);
}

qint16 Display::GetBit(qint16 i) const {
    return field(i, &DisplayMode::bits);
}

int Display::GetRefresh(qint16 i) const {
    double hz = 0.0;
    if (i >= 0 && i < m_count)
        hz = m_modes[i].refresh;
    else if (i == -1 && m_backend)
        hz = m_backend->current().refresh;
    return hz > 0 && hz < 10000 ? static_cast<int>(std::lround(hz)) : 0;
}

bool Display::sameLook(const DisplayMode& a, const DisplayMode& b) {
    // Without a known rate two records may differ in one the platform does not tell.
    return a.refresh > 0 && sameSize(a, b) && std::lround(a.refresh) == std::lround(b.refresh);
}

bool Display::sameMode(const DisplayMode& a, const DisplayMode& b) {
    return sameSize(a, b) && a.id == b.id;
}

bool Display::sameSize(const DisplayMode& a, const DisplayMode& b) {
    return a.width == b.width && a.height == b.height && a.bits == b.bits;
}

bool Display::matchesScreen(const DisplayMode& mode) const {
    return m_backend && sameSize(mode, m_backend->current());
}

int Display::changeTo(const DisplayMode& mode) {
    // A mode the platform's test rejects is not applied.
    if (m_backend->test(mode) != DisplayBackend::Successful)
        return DisplayBackend::Successful;
    const int status = m_backend->change(mode);
    if (status == DisplayBackend::Successful)
        m_changed = !sameMode(mode, m_initial);
    return status;
}

int Display::ChangeDisplayMode(qint16 i, qint16 width, qint16 height, qint16 bits) {
    if (!m_backend)
        return DisplayBackend::Successful;
    if (i >= 0 && i < m_count)
        return changeTo(m_modes[i]);
    if (width != 0 || height != 0 || bits != 0) {
        for (qint16 j = 0; j < m_count; ++j) {
            const DisplayMode& m = m_modes[j];
            if (m.width == width && m.height == height && m.bits == bits)
                return ChangeDisplayMode(j);
        }
        return DisplayBackend::Successful;
    }
    // Restore. A switch to another mode of the screen's size (another refresh rate) is
    // undone too.
    if ((matchesScreen(m_initial) && !m_changed) || m_initial.empty())
        return DisplayBackend::Successful;
    return changeTo(m_initial);
}

void Display::release() {
    ChangeDisplayMode(-1);
}

} // namespace DisplayModes
