// The Windows player's tests run as a Windows program (under Wine here) with a real
// QApplication on the Windows platform plugin.
#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
