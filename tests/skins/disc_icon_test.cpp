#include "DiscIcon.h"
#include "TestSupport.h"
#include "clsFile.h"
#include "clsIniFile.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using TestSupport::readBytes;

// A project folder with an autorun.inf, the icon frame's two labels, and the file dialog
// answering with `chosen`.
struct IconFixture {
    TestSupport::TempFolder tmp;
    TestSupport::ScriptedMessages messages;
    QString project;
    QString chosen;
    QLabel picture;
    QLabel label;
    DiscIconChooser chooser{&picture, &label, [this] { return project; }};
    FileDialogRequest request;

    IconFixture() {
        project = tmp.file(QStringLiteral("Title/Trip/"));
        QDir().mkpath(project);
        picture.setFixedSize(64, 64);
        TestSupport::writeBytes(autorun(), "[autorun]\r\nopen=Orvo.exe\r\nshell\\0=Help\r\n"
                                           "shell\\0\\command=help.exe\r\n");
        clsFile::setChooser([this](QWidget*, const FileDialogRequest& r) {
            request = r;
            return chosen;
        });
    }
    ~IconFixture() { clsFile::setChooser(nullptr); }

    QString autorun() const { return project + QStringLiteral("autorun.inf"); }
    QString iconKey() const {
        return clsIniFile().GetStrValue(autorun(), QStringLiteral("autorun"),
                                        QStringLiteral("icon"));
    }
    static QString icon(const QString& path, const QColor& colour) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QImage image(32, 32, QImage::Format_ARGB32);
        image.fill(colour);
        image.save(path, "ICO");
        return path;
    }
};

TEST(DiscIcon, AnIconIsCopiedShownNamedAndWrittenAtOnce) {
    IconFixture f;
    f.chosen = IconFixture::icon(f.tmp.file(QStringLiteral("elsewhere/disc.ico")), Qt::red);
    QTest::mouseClick(&f.picture, Qt::LeftButton);
    EXPECT_EQ(f.request.title, QStringLiteral("ファイルを開く"));
    EXPECT_TRUE(f.request.filters.value(0).startsWith(QStringLiteral("アイコン")));
    EXPECT_TRUE(f.request.filters.value(0).contains(QStringLiteral("*.ico")));
    EXPECT_EQ(f.label.text(), QStringLiteral("disc.ico"));
    EXPECT_EQ(readBytes(f.project + QStringLiteral("disc.ico")), readBytes(f.chosen));
    EXPECT_FALSE(f.picture.pixmap().isNull());
    EXPECT_EQ(readBytes(f.autorun()), "[autorun]\r\nopen=Orvo.exe\r\nshell\\0=Help\r\n"
                                      "shell\\0\\command=help.exe\r\nicon=disc.ico\r\n");

    // A second icon replaces the key; the first file stays.
    f.chosen = IconFixture::icon(f.tmp.file(QStringLiteral("elsewhere/other.ico")), Qt::blue);
    f.chooser.ChooseDiscIcon();
    EXPECT_EQ(f.label.text(), QStringLiteral("other.ico"));
    EXPECT_EQ(f.iconKey(), QStringLiteral("other.ico"));
    EXPECT_TRUE(QFileInfo::exists(f.project + QStringLiteral("disc.ico")));
    EXPECT_TRUE(f.messages.shown().isEmpty());
}

TEST(DiscIcon, AFileThatIsNotAnIconChangesNothing) {
    QImage png(16, 16, QImage::Format_RGB32);
    png.fill(Qt::green);
    struct Case {
        const char* name;
        QByteArray content;
    };
    QByteArray pngBytes;
    {
        QBuffer buffer(&pngBytes);
        buffer.open(QIODevice::WriteOnly);
        png.save(&buffer, "PNG");
    }
    const Case cases[] = {
        {"picture.ico", pngBytes},
        {"text.ico", "[autorun]\r\n"},
        {"empty.ico", ""},
        {"cut.ico", QByteArray("\0\0\1\0\1\0", 6)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IconFixture f;
        f.label.setText(QStringLiteral("old.ico"));
        const QByteArray before = readBytes(f.autorun());
        f.chosen = f.tmp.file(QStringLiteral("elsewhere/") + QLatin1String(c.name));
        TestSupport::writeBytes(f.chosen, c.content);
        f.chooser.ChooseDiscIcon();
        ASSERT_EQ(f.messages.shown().size(), 1);
        EXPECT_EQ(f.messages.shown()[0].icon, MsgIcon::Exclamation);
        EXPECT_EQ(f.label.text(), QStringLiteral("old.ico"));
        EXPECT_EQ(readBytes(f.autorun()), before);
        EXPECT_FALSE(QFileInfo::exists(f.project + QLatin1String(c.name)));
    }
}

TEST(DiscIcon, ChoosingTheProjectsOwnIconKeepsIt) {
    IconFixture f;
    f.chosen = IconFixture::icon(f.project + QStringLiteral("disc.ico"), Qt::red);
    const QByteArray icon = readBytes(f.chosen);
    ASSERT_FALSE(icon.isEmpty());
    f.chooser.ChooseDiscIcon();
    EXPECT_EQ(readBytes(f.project + QStringLiteral("disc.ico")), icon);
    EXPECT_EQ(f.label.text(), QStringLiteral("disc.ico"));
    EXPECT_EQ(f.iconKey(), QStringLiteral("disc.ico"));
    EXPECT_FALSE(f.picture.pixmap().isNull());
    EXPECT_TRUE(f.messages.shown().isEmpty());
}

TEST(DiscIcon, CancellingChangesNothing) {
    IconFixture f;
    const QByteArray before = readBytes(f.autorun());
    f.chooser.ChooseDiscIcon();
    EXPECT_TRUE(f.label.text().isEmpty());
    EXPECT_EQ(readBytes(f.autorun()), before);
    EXPECT_TRUE(f.messages.shown().isEmpty());
}

} // namespace
