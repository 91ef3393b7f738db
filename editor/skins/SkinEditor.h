#pragma once

#include "EditorContext.h"
#include "SkinFile.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QRect>
#include <QString>
#include <QStringList>

class QWidget;

// The state of the "スキン" tab without its widgets: the chosen skin set and its item table,
// the saved variations, the 512 × 384 preview with the pictures painted into it, and the
// sprite laid over it. Pictures chosen for the menu collect in the work copy TempDir + "Skin/",
// which the disc build copies to data/Skin. The sets beside the program are read, never
// written: the variations the user saves go into the user's copy of the set in the data folder
// where the projects live, DataDir + "Skin/" + set + "/", with its own Save.dat.
class SkinEditor : public QObject {
    Q_OBJECT
public:
    static constexpr int PreviewWidth = 512, PreviewHeight = 384;

    explicit SkinEditor(const EditorContext& context, QObject* parent = nullptr);

    // Message boxes and the file dialog open over this window.
    void setOwner(QWidget* owner) { m_owner = owner; }

    // The sets the chooser offers: "ORVO" first, then every other sub-folder of AppDir + "Skin".
    QStringList skinSets() const;

    // Chooser click: the set's items and saved variations (the set's own names, then the user's
    // that are not among them); the page background is painted.
    void Load(const QString& skinSet);
    // Variation chooser click: the work copy becomes the variation, and is shown. The user's
    // copy of a variation wins over the set's own.
    void Recall(const QString& name);
    // Opening a project: a project with a skin of its own (data/Skin holding pictures) gets it
    // back as the work copy, so that a skin chosen for another project in this run never
    // replaces it on its disc; a project without one keeps the work copy as it is.
    void takeProjectSkin(const QString& projectPath);
    // Item list click (index in the list): the sprite shows while a sprite item is selected.
    void selectItem(int listIndex);
    // Double click: the user picks a picture for the item; it goes into the work copy.
    void Replace(int listIndex);
    // "保存": the work copy is kept as the variation `name` in saveDir(). False when refused or
    // failed.
    bool Save(const QString& name);

    // SkinDir: AppDir + "Skin/" + set + "/", empty before any set was chosen.
    const QString& skinDir() const { return m_skinDir; }
    // The skin set loaded last; empty before any.
    const QString& setName() const { return m_setName; }
    // The user's copy of the set's variations, DataDir + "Skin/" + set + "/"; empty where the
    // data folder is the program folder (a portable folder the user made theirs), whose set
    // folder then takes the saves.
    const QString& userDir() const { return m_userDir; }
    // Where "保存" puts a variation and its Save.dat line.
    const QString& saveDir() const { return m_userDir.isEmpty() ? m_skinDir : m_userDir; }
    QString workDir() const { return workFolder(m_ctx.TempDir); }
    // The work copy of the editor whose work folder is `tempDir`: tempDir + "Skin/" (empty
    // while there is no work folder). The disc build copies it to data/Skin.
    static QString workFolder(const QString& tempDir);
    const QList<SkinRecord>& records() const { return m_records; }
    // The item list: names of the records that are not the page, and their record indexes.
    QStringList itemNames() const;
    int recordOf(int listIndex) const;
    const QStringList& variations() const { return m_variations; }

    const QImage& preview() const { return m_preview; }
    const QImage& sprite() const { return m_sprite; }
    QRect spriteRect() const { return m_spriteRect; }
    bool spriteVisible() const { return m_spriteVisible; }

    // Where the sprite of a w × h picture goes on the preview: centred on the page as if it
    // kept its size, then shrunk to four fifths (640 × 480 gives -64, -48, 512 × 384).
    static QRect spriteBox(QSize pictureSize);

signals:
    // The item list or the variation list changed.
    void listsChanged();
    // The preview or the sprite changed.
    void previewChanged();

private:
    void renderFromWorkCopy();
    void placeSprite(const QString& path);
    void clearSprite();
    void paintRecords(const QString& file, const QImage& picture);
    bool makeWorkDir();
    // The work copy emptied, then every file of `from` copied into it.
    void fillWorkCopy(const QString& from);
    // The record's picture in `folder`, or empty when its name would leave the folder.
    static QString pictureIn(const QString& folder, const SkinRecord& record);
    bool checkVariationName(const QString& name) const;
    QString userSetFolder(const QString& skinSet) const;
    // The folder of the variation `name`: the user's copy first, then the set's own.
    QString variationFolder(const QString& name) const;
    void warn(const QString& text) const;

    const EditorContext& m_ctx;
    QWidget* m_owner = nullptr;
    QString m_skinDir;
    QString m_setName;
    QList<SkinRecord> m_records;
    QList<int> m_listRecords; // record index of each item list entry
    QString m_userDir;
    QStringList m_variations;     // the chooser's list
    QStringList m_userVariations; // the lines of the user's Save.dat
    int m_selected = -1;          // record index of the selected item
    QImage m_preview;
    QImage m_sprite;
    QRect m_spriteRect;
    bool m_spriteVisible = false;
};
