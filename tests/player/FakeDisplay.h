#pragma once

#include "DisplayBackend.h"

#include <QStringList>

#include <memory>
#include <vector>

// A display that lists the given modes and records what is asked of it. The screen starts in
// mode `current`; modes in `rejected` fail the test.
struct FakeDisplayState {
    std::vector<DisplayMode> modes;
    DisplayMode screen;
    std::vector<quint64> rejected;
    QStringList calls;
};

class FakeDisplay final : public DisplayBackend {
public:
    explicit FakeDisplay(FakeDisplayState& state) : m_state(state) {}

    static DisplayMode mode(int w, int h, int bits, quint64 id) {
        DisplayMode m;
        m.width = w;
        m.height = h;
        m.bits = bits;
        m.id = id;
        return m;
    }
    bool mode(int i, DisplayMode& mode) override {
        if (i < 0 || i >= static_cast<int>(m_state.modes.size()))
            return false;
        mode = m_state.modes[i];
        return true;
    }
    DisplayMode current() override { return m_state.screen; }
    int test(const DisplayMode& mode) override {
        m_state.calls << QStringLiteral("test %1").arg(mode.id);
        for (quint64 id : m_state.rejected)
            if (id == mode.id)
                return BadMode;
        return mode.empty() ? BadMode : Successful;
    }
    int change(const DisplayMode& mode) override {
        m_state.calls << QStringLiteral("change %1").arg(mode.id);
        m_state.screen = mode;
        return Successful;
    }

private:
    FakeDisplayState& m_state;
};

inline DisplayBackendFactory fakeDisplayFactory(FakeDisplayState& state) {
    return [&state] { return std::unique_ptr<DisplayBackend>(new FakeDisplay(state)); };
}
