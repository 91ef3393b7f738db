#include <QApplication>
#include <QDir>

#include <gtest/gtest.h>

#include <clocale>

int main(int argc, char** argv) {
    // The suite's own home (set by the test set-up) must exist before Qt looks for the
    // desktop trash and settings in it.
    for (const char* var : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"}) {
        const QByteArray dir = qgetenv(var);
        if (!dir.isEmpty())
            QDir().mkpath(QString::fromLocal8Bit(dir));
    }
    QApplication app(argc, argv);
    // libmpv refuses to start under a numeric locale other than C.
    std::setlocale(LC_NUMERIC, "C");
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
