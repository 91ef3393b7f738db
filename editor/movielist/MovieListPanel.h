#pragma once

#include "MediaProbe.h"
#include "MovieChecks.h"
#include "MovieTable.h"

#include <QFutureWatcher>
#include <QList>
#include <QPersistentModelIndex>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class CapacityMeter;
class MovieGridView;
class MovieListModel;
class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMimeData;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;
class StoredFormWarning;

// The whole content of the "ファイル構成" tab: the movie grid with its row bar, cell editor and
// folder chooser, the movie number strip, and the side panel with the "タイトル" tab (title box,
// title batch edit) and the "Disk" tab (file count field, message box, folder tree, medium
// choice, capacity meter, "Check！"). Files dropped on it are probed off the GUI thread and
// added to the list. The behaviour lives in MovieListModel and MovieChecks; this window shows
// them and forwards the user's actions.
//
// For the main window:
//   model()             the list itself (cells, MovieCount, marks, commands)
//   SetupMovieGrid()    lays the grid out (widths, headings, row height); runs at construction
//   loadRecords()       fills the list, the folder tree and the number strip from a project
//   records()           the movie table to save (record 0 empty, then one per row)
//   movieCount()        MovieCount
//   sourceFiles()       column 5 of every movie, for the chapter tab's video list
//   fileCountField()    the project information box that shows MovieCount
//   clear()             back to an empty list before another project is loaded
class MovieListPanel : public QWidget {
    Q_OBJECT

public:
    explicit MovieListPanel(QWidget* parent = nullptr);
    ~MovieListPanel() override;

    MovieListModel* model() const { return m_model; }

    void SetupMovieGrid();
    // `records` is the movie table as read (MovieTable::readFile), empty when the project has
    // none; `movieCount` is "FileNum" (clamped to 0..70). `projectName` labels the tree's root.
    // Returns column 5 of rows 1..movieCount (the chapter tab's video list, one per movie).
    QStringList loadRecords(const QList<MovieRecord>& records, int movieCount,
                            const QString& projectName = {});
    // Stores what is still being typed in the cell editor, folder chooser or title box first.
    QList<MovieRecord> records();
    int movieCount() const;
    QStringList sourceFiles() const;
    QLineEdit* fileCountField() const { return m_fileCount; }
    void clear();

    // Probes the files and adds the movies at the current row, as a drop does.
    // A folder brings the files directly in it, by name.
    void dropPaths(const QStringList& paths);
    bool isProbing() const { return m_probing; }

    // The controls, for the main window's layout and for tests.
    MovieGridView* grid() const { return m_grid; }
    QLineEdit* cellEditor() const { return m_writer1; }
    QComboBox* folderChooser() const { return m_writer3; }
    QPushButton* rowBarButton(int index) const;
    QCheckBox* multiSelectBox() const { return m_check4; }
    QLabel* hintLabel() const { return m_label8; }
    QTabWidget* sidePanel() const { return m_sstab3; }
    QLineEdit* titleBox() const { return m_text10; }
    // Says how a typed title will be stored when CP932 cannot hold it; hidden otherwise.
    StoredFormWarning* titleWarningLabel() const { return m_titleWarning; }
    QPlainTextEdit* messageBox() const { return m_text14; }
    QTreeWidget* folderTree() const { return m_tree; }
    QTableWidget* numberStrip() const { return m_numberStrip; }
    QComboBox* mediumChooser() const { return m_combo4; }
    QCheckBox* nameLengthBox() const { return m_check3; }
    CapacityMeter* meter() const { return m_meter; }
    QLabel* percentLabel() const { return m_percent; }
    QLabel* sizeLabel() const { return m_sizeLabel; }
    QLabel* sizeCaption() const { return m_sizeCaption; }
    QPushButton* checkButton() const { return m_command4; }
    // The disc image's size against the medium chosen, kept up to date while the list changes.
    QLabel* imageSizeLabel() const { return m_imageSize; }
    QLineEdit* textA() const { return m_textA; }
    QLineEdit* textB() const { return m_textB; }
    QAbstractButton* operationButton(int index) const;
    QPushButton* executeButton() const { return m_command8; }
    QProgressBar* progressBar() const { return m_progress; }

    // Node of the folder tree by key ("project" is the root), null when there is none.
    QTreeWidgetItem* treeNode(const QString& key) const;
    // The tree image a node shows: 1 root, 2 closed folder, 3 open folder, 4 file.
    static int treeImage(const QTreeWidgetItem* item);

    // "Check！" and "実行".
    void CheckMovieFiles();
    // What the disc build adds beside the videos, counted by the capacity check.
    void setDiscFilesSize(std::function<qint64()> bytes) { m_discFiles = std::move(bytes); }
    // The size the disc image will have, in sectors (-1: being measured); shown under the meter.
    void showImageSize(qint64 sectors);
    void EditMarkedTitles();

signals:
    void sourceFilesLoaded(const QStringList& sources);
    // A drop has been probed and added; `added` movies went into the list.
    void dropFinished(int added);
    // Something the disc holds changed: a movie, its disc path or source, the movie count.
    void discContentsChanged();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildRowBar();
    QWidget* buildTitleTab();
    QWidget* buildDiskTab();
    void connectModel();
    void syncCurrentCell();
    void showEditor();
    void showChooser();
    void hideInCell(QWidget* control);
    void applySidePanel(bool open);
    void showDropReport();
    void showMovieCount();
    // A cell's place in the panel's coordinates, where the in-cell controls go.
    QRect cellRect(const QModelIndex& cell) const;
    void placeInCellControls();
    // A label that shows a value: its text is what a screen reader reads.
    static void showValue(QLabel* label, const QString& text);
    void resetDiskTab();
    void showMeter(const MovieChecks::Meter& meter);
    void fillTree(const QStringList& sources, const QString& projectName);
    void fillNumberStrip(int count);
    void setTreeImage(QTreeWidgetItem* item, int image);
    void probeFinished();
    bool editorKey(QKeyEvent* key);
    static QStringList localFiles(const QMimeData* data);

    MovieListModel* m_model = nullptr;
    MovieGridView* m_grid = nullptr;
    QLineEdit* m_writer1 = nullptr;
    QComboBox* m_writer3 = nullptr;
    QList<QPushButton*> m_rowBar; // by index; index 4 is null
    QCheckBox* m_check4 = nullptr;
    QLabel* m_label8 = nullptr;
    QTabWidget* m_sstab3 = nullptr;
    QLineEdit* m_text10 = nullptr;
    StoredFormWarning* m_titleWarning = nullptr;
    QLineEdit* m_textA = nullptr;
    QLineEdit* m_textB = nullptr;
    QButtonGroup* m_option3 = nullptr;
    QPushButton* m_command8 = nullptr;
    QLineEdit* m_fileCount = nullptr;
    QPlainTextEdit* m_text14 = nullptr;
    QTreeWidget* m_tree = nullptr;
    QComboBox* m_combo4 = nullptr;
    std::function<qint64()> m_discFiles;
    QCheckBox* m_check3 = nullptr;
    CapacityMeter* m_meter = nullptr;
    QLabel* m_percent = nullptr;
    QLabel* m_sizeLabel = nullptr;
    QLabel* m_sizeCaption = nullptr;
    QPushButton* m_command4 = nullptr;
    QLabel* m_imageSize = nullptr;
    qint64 m_imageSectors = -1;
    QTableWidget* m_numberStrip = nullptr;
    QProgressBar* m_progress = nullptr;

    QPersistentModelIndex m_chooserCell; // the cell the folder chooser covers
    QFutureWatcher<MediaInfo> m_watcher;
    bool m_probing = false;
    bool m_syncing = false;
};
