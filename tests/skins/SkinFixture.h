#pragma once

#include "EditorContext.h"
#include "SkinFile.h"
#include "TestSupport.h"
#include "clsFile.h"

#include <QColor>
#include <QDir>
#include <QImage>

// A program folder in a temporary directory with the skin set "ORVO": a blue page, the
// picture item "Logo" at 10, 20, 100 × 50 and the sprite "Main"; the user's data folder
// "data/" beside it; the file dialog answers with `chosen`.
struct SkinFixture {
    TestSupport::TempFolder tmp;
    TestSupport::ScriptedMessages messages;
    EditorContext ctx;
    QString chosen;
    int asked = 0;
    FileDialogRequest lastRequest;

    SkinFixture() {
        ctx.AppDir = tmp.path() + QLatin1Char('/');
        ctx.DataDir = ctx.AppDir + QStringLiteral("data/");
        ctx.TempDir = ctx.DataDir + QStringLiteral("$Temp/");
        QDir().mkpath(ctx.TempDir);
        writeSet(QStringLiteral("ORVO"), standardRecords());
        picture(skinFile(QStringLiteral("Back")), Qt::blue, QSize(64, 48));
        clsFile::setChooser([this](QWidget*, const FileDialogRequest& r) {
            ++asked;
            lastRequest = r;
            return chosen;
        });
    }
    ~SkinFixture() { clsFile::setChooser(nullptr); }

    static QList<SkinRecord> standardRecords() {
        return {
            {QStringLiteral("背景"), 0, 0, 512, 384, QStringLiteral("Back"),
             QStringLiteral("Page")},
            {QStringLiteral("ロゴ"), 10, 20, 100, 50, QStringLiteral("Logo"),
             QStringLiteral("GRA")},
            {QStringLiteral("スプラッシュ"), 0, 0, 0, 0, QStringLiteral("Main"),
             QStringLiteral("SPR")},
        };
    }
    void writeSet(const QString& set, const QList<SkinRecord>& records) {
        QDir().mkpath(ctx.AppDir + QStringLiteral("Skin/") + set);
        SkinFile::writeTable(
            ctx.AppDir + QStringLiteral("Skin/") + set + QStringLiteral("/Skin.dat"), records);
    }
    QString skinFile(const QString& relative, const QString& set = QStringLiteral("ORVO")) const {
        return ctx.AppDir + QStringLiteral("Skin/") + set + QLatin1Char('/') + relative;
    }
    // The user's copy of a set, where the variations the user saves go.
    QString userFile(const QString& relative, const QString& set = QStringLiteral("ORVO")) const {
        return ctx.DataDir + QStringLiteral("Skin/") + set + QLatin1Char('/') + relative;
    }
    QString workFile(const QString& name) const {
        return ctx.TempDir + QStringLiteral("Skin/") + name;
    }
    // A picture of one colour, written by content as BMP whatever its name.
    static QString picture(const QString& path, const QColor& colour, QSize size = {40, 30}) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        image.save(path, "BMP");
        return path;
    }
    QStringList workFiles() const {
        return QDir(ctx.TempDir + QStringLiteral("Skin")).entryList(QDir::Files, QDir::Name);
    }
};
