// Display modes over a backend that plays the platform: listing, the initial mode, changes
// and the restore on release.
#include "Display.h"
#include "FakeDisplay.h"

#include <gtest/gtest.h>

using DisplayModes::Display;

namespace {

FakeDisplayState standard() {
    FakeDisplayState s;
    s.modes = {FakeDisplay::mode(640, 480, 16, 1),  FakeDisplay::mode(800, 600, 16, 2),
               FakeDisplay::mode(800, 600, 32, 3),  FakeDisplay::mode(1024, 768, 32, 4),
               FakeDisplay::mode(1024, 768, 32, 5), FakeDisplay::mode(800, 600, 16, 6)};
    s.screen = FakeDisplay::mode(1024, 768, 32, 0); // the platform does not name the mode
    return s;
}

} // namespace

TEST(Display, ListsModesAndTheScreen) {
    FakeDisplayState s = standard();
    Display d(std::make_unique<FakeDisplay>(s));
    EXPECT_EQ(d.GetDisplayModeNumber(), 6);
    struct Case {
        qint16 i;
        int w, h, bits;
    };
    for (const Case& c : {Case{0, 640, 480, 16}, Case{2, 800, 600, 32}, Case{-1, 1024, 768, 32},
                          Case{6, 0, 0, 0}, Case{-2, 0, 0, 0}, Case{1000, 0, 0, 0}}) {
        EXPECT_EQ(d.GetWidth(c.i), c.w) << c.i;
        EXPECT_EQ(d.GetHeight(c.i), c.h) << c.i;
        EXPECT_EQ(d.GetBit(c.i), c.bits) << c.i;
    }
    // The last of the two records matching the screen is the initial mode.
    EXPECT_EQ(d.initialMode().id, 5u);
}

TEST(Display, ScreenIsKnownWithoutModes) {
    FakeDisplayState s;
    s.screen = FakeDisplay::mode(1280, 1024, 32, 9);
    Display d(std::make_unique<FakeDisplay>(s));
    EXPECT_EQ(d.GetDisplayModeNumber(), 0);
    EXPECT_EQ(d.GetWidth(-1), 1280);
    EXPECT_EQ(d.GetHeight(-1), 1024);
    EXPECT_EQ(d.GetBit(5), 0);
}

TEST(Display, StopsListingAtTheTableSize) {
    FakeDisplayState s;
    for (int i = 0; i < 1500; ++i)
        s.modes.push_back(FakeDisplay::mode(640 + i, 480, 32, quint64(i) + 1));
    s.screen = s.modes[0];
    Display d(std::make_unique<FakeDisplay>(s));
    EXPECT_EQ(d.GetDisplayModeNumber(), Display::MaxModes);
    EXPECT_EQ(d.GetWidth(1000), 1640);
    EXPECT_EQ(d.GetWidth(1001), 0);
}

TEST(Display, ChangesAfterTheTestAndRestoresOnRelease) {
    FakeDisplayState s = standard();
    {
        Display d(std::make_unique<FakeDisplay>(s));
        EXPECT_EQ(d.ChangeDisplayMode(1), 0);
        EXPECT_EQ(s.screen.id, 2u);
        EXPECT_EQ(d.GetWidth(-1), 800);
        EXPECT_EQ(d.GetHeight(-1), 600);
    }
    EXPECT_EQ(s.calls, (QStringList{"test 2", "change 2", "test 5", "change 5"}));
    EXPECT_EQ(s.screen.width, 1024);
}

TEST(Display, ARejectedModeIsNotApplied) {
    FakeDisplayState s = standard();
    s.rejected = {3};
    Display d(std::make_unique<FakeDisplay>(s));
    EXPECT_EQ(d.ChangeDisplayMode(2), 0);
    EXPECT_EQ(s.calls, QStringList{"test 3"});
    d.release();
    EXPECT_EQ(s.calls, QStringList{"test 3"});
    EXPECT_EQ(s.screen.width, 1024);
}

TEST(Display, TheCurrentModeChangesNothingOnRelease) {
    FakeDisplayState s = standard();
    Display d(std::make_unique<FakeDisplay>(s));
    EXPECT_EQ(d.ChangeDisplayMode(4), 0); // the initial mode
    s.calls.clear();
    d.release();
    EXPECT_TRUE(s.calls.isEmpty());
}

TEST(Display, FindsTheFirstModeOfASizeAndDepth) {
    FakeDisplayState s = standard();
    Display d(std::make_unique<FakeDisplay>(s));
    EXPECT_EQ(d.ChangeDisplayMode(-1, 800, 600, 16), 0);
    EXPECT_EQ(s.screen.id, 2u);
    s.calls.clear();
    // No such mode: nothing happens.
    EXPECT_EQ(d.ChangeDisplayMode(-1, 1920, 1080, 32), 0);
    EXPECT_TRUE(s.calls.isEmpty());
    EXPECT_EQ(s.screen.id, 2u);
}

TEST(Display, TheModeThePlatformNamesIsTheInitialOne) {
    // Two records of 1024 × 768 × 32 (two refresh rates): the platform says the screen is in
    // the first, so that is the one given back, and a switch to the other is undone.
    FakeDisplayState s = standard();
    s.screen = FakeDisplay::mode(1024, 768, 32, 4);
    Display d(std::make_unique<FakeDisplay>(s));
    EXPECT_EQ(d.initialMode().id, 4u);
    EXPECT_EQ(d.ChangeDisplayMode(4), 0);
    EXPECT_EQ(s.screen.id, 5u);
    s.calls.clear();
    d.release();
    EXPECT_EQ(s.calls, (QStringList{"test 4", "change 4"}));
}

TEST(Display, AScreenMatchingNoModeIsStillRestored) {
    // Two monitors side by side: the screen's size is none of the primary output's modes.
    FakeDisplayState s = standard();
    s.screen = FakeDisplay::mode(2048, 768, 32, 7);
    {
        Display d(std::make_unique<FakeDisplay>(s));
        EXPECT_EQ(d.initialMode().id, 7u);
        d.ChangeDisplayMode(0);
        EXPECT_EQ(s.screen.id, 1u);
    }
    EXPECT_EQ(s.screen.id, 7u);
}

TEST(Display, WithoutABackendNothingIsListedOrChanged) {
    Display d(nullptr);
    EXPECT_EQ(d.GetDisplayModeNumber(), 0);
    EXPECT_EQ(d.GetWidth(-1), 0);
    EXPECT_EQ(d.ChangeDisplayMode(0), 0);
}
