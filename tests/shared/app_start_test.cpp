#include "AppStart.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

// The standard buttons of every confirmation speak Japanese as the rest of the programs do.
TEST(AppStart, QtsOwnButtonsSpeakJapanese) {
    ASSERT_TRUE(AppStart::loadQtTranslations(*QCoreApplication::instance()));
    QMessageBox box(QMessageBox::Question, QStringLiteral("確認"), QStringLiteral("?"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_TRUE(box.button(QMessageBox::Yes)->text().contains(QStringLiteral("はい")));
    EXPECT_TRUE(box.button(QMessageBox::No)->text().contains(QStringLiteral("いいえ")));
    EXPECT_TRUE(box.button(QMessageBox::Cancel)->text().contains(QStringLiteral("キャンセル")));
}

// OpenGL on X11 goes through EGL, unless the user has chosen.
TEST(AppStart, PrefersEglUnlessTheUserChose) {
    const QByteArray saved = qgetenv("QT_XCB_GL_INTEGRATION");
    qunsetenv("QT_XCB_GL_INTEGRATION");
    AppStart::preferEglOnX11();
    EXPECT_EQ(qgetenv("QT_XCB_GL_INTEGRATION"), QByteArray("xcb_egl"));
    qputenv("QT_XCB_GL_INTEGRATION", "xcb_glx");
    AppStart::preferEglOnX11();
    EXPECT_EQ(qgetenv("QT_XCB_GL_INTEGRATION"), QByteArray("xcb_glx"));
    if (saved.isNull())
        qunsetenv("QT_XCB_GL_INTEGRATION");
    else
        qputenv("QT_XCB_GL_INTEGRATION", saved);
}
