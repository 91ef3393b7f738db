#pragma once

#include "ChapterEditor.h"
#include "MediaPlayer.h"

#include <QFutureWatcher>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>

class FrameStripPanel;
class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class QTimer;
class SeekBar;
class VideoWidget;

// The whole chapter tab "詳細設定": the movie chooser and the movie table with its "○" marks,
// the movie number with "<" and ">", the five part rows and the main-picture row, the info
// field, "保存", "自動設定" (its right-click menu chooses the mode), "チャプター読込", the preview
// with its position field and seek bar, and the inner tabs (parts, frame strip). The behaviour
// lives in ChapterEditor; this window shows it and forwards the user's actions.
class ChapterTab : public QWidget {
    Q_OBJECT
public:
    // What the tab reads from the main window when it is opened.
    struct Project {
        QString projectPath; // ends with a separator
        QString tempDir;     // ends with a separator
        QString defDir;
        QList<ChapterMovie> movies;
    };
    using ProjectSource = std::function<Project()>;

    explicit ChapterTab(QWidget* parent = nullptr, const MediaPlayer::Options& preview = {});
    ~ChapterTab() override;

    void setProjectSource(ProjectSource source) { m_source = std::move(source); }
    // The tab was selected: the movie table and the chooser are filled again.
    void tabOpened();
    // Another tab was selected: the movie table is hidden.
    void tabClosed();
    // Chooses movie `movie` (1-based) as the drop-down does.
    void chooseMovie(int movie);

    ChapterEditor* editor() const { return m_editor; }
    MediaPlayer* preview() const { return m_preview; }
    VideoWidget* previewWidget() const { return m_video; }

    // The controls, for the main window and for tests.
    QComboBox* movieChooser() const { return m_chooser; }
    QTableWidget* movieTable() const { return m_table; }
    QLabel* movieNumberLabel() const { return m_number; }
    QPushButton* previousButton() const { return m_previous; }
    QPushButton* nextButton() const { return m_next; }
    QLineEdit* movieTitleField() const { return m_movieTitle; }
    QRadioButton* selector(int target) const { return m_selector[target]; }
    QLineEdit* titleField(int k) const { return m_title[k - 1]; }
    QComboBox* titleChooser() const { return m_titleChooser; }
    QLineEdit* timeField(int k) const { return m_time[k - 1]; }
    QLineEdit* pictureField(int k) const { return m_picture[k - 1]; }
    QPushButton* browseButton(int target) const { return m_browse[target]; }
    QLabel* pictureBox(int target) const { return m_box[target]; }
    QLabel* picturePopup() const { return m_popup; }
    QCheckBox* enableBox(int target) const { return m_enable[target]; }
    QLabel* mainCaption() const { return m_mainCaption; }
    QPlainTextEdit* infoField() const { return m_info; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* autoSetButton() const { return m_autoSet; }
    QMenu* modeMenu() const { return m_modeMenu; }
    QAction* modeAction(int mode) const { return m_modeAction[mode]; }
    QPushButton* chapterButton() const { return m_chapters; }
    QProgressBar* captureBar() const { return m_captureBar; }
    QPushButton* cancelButton() const { return m_cancel; }
    QLineEdit* positionField() const { return m_position; }
    QLabel* positionCaption() const { return m_positionCaption; }
    SeekBar* seekBar() const { return m_seek; }
    QTabWidget* innerTabs() const { return m_inner; }
    QWidget* stripPage() const { return m_stripPage; }
    int selectedRow() const;

    // The position timer's work (every 100 ms).
    void updatePosition();
    // "チャプター読込": reads the movie's marks in the background and offers them.
    void readChapters();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUi(const MediaPlayer::Options& preview);
    QWidget* buildPartsPage();
    void refreshTable();
    void showFields();
    void showPicture(int target);
    void showCarried(int k);
    void showPreviewNote();
    void onMovieChosen();
    void onChooserActivated(int index);
    void stepMovie(int step);
    void browse(int target);
    void selectRow(int target);
    void openTitleChooser(int k);
    void closeTitleChooser();
    void copyPositionToPart(const QString& text);
    void seekToPart(int k);
    void onInnerTab(int index);
    void onTimePicked(int part, double seconds);
    void onChaptersRead();
    void onScenesFound(const QList<double>& seconds);
    void setTimeText(int k, const QString& text);

    ChapterEditor* m_editor = nullptr;
    MediaPlayer* m_preview = nullptr;
    ProjectSource m_source;
    QString m_projectPath;

    QComboBox* m_chooser = nullptr;
    QTableWidget* m_table = nullptr;
    QLabel* m_number = nullptr;
    QPushButton* m_previous = nullptr;
    QPushButton* m_next = nullptr;
    QLineEdit* m_movieTitle = nullptr;
    QButtonGroup* m_rows = nullptr;
    std::array<QRadioButton*, 6> m_selector{};
    std::array<QLineEdit*, 5> m_title{};
    std::array<QLineEdit*, 5> m_time{};
    std::array<QLineEdit*, 5> m_picture{};
    std::array<QPushButton*, 6> m_browse{};
    std::array<QLabel*, 6> m_box{};
    std::array<QCheckBox*, 6> m_enable{};
    QComboBox* m_titleChooser = nullptr;
    int m_titleChooserPart = 0;
    QLabel* m_popup = nullptr;
    QLabel* m_mainCaption = nullptr;
    QPlainTextEdit* m_info = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_autoSet = nullptr;
    QMenu* m_modeMenu = nullptr;
    std::array<QAction*, 2> m_modeAction{};
    QPushButton* m_chapters = nullptr;
    QProgressBar* m_captureBar = nullptr;
    QPushButton* m_cancel = nullptr;
    VideoWidget* m_video = nullptr;
    QPushButton* m_play = nullptr;
    QPushButton* m_pause = nullptr;
    QLineEdit* m_position = nullptr;
    QLabel* m_positionCaption = nullptr;
    SeekBar* m_seek = nullptr;
    QTimer* m_positionTimer = nullptr;
    QTabWidget* m_inner = nullptr;
    QWidget* m_stripPage = nullptr;
    FrameStripPanel* m_strip = nullptr;
    QFutureWatcher<QList<MovieChapter>> m_chapterWatcher;
};

// The progress bar under the preview: the played part drawn over the full bar; a press seeks.
class SeekBar : public QWidget {
    Q_OBJECT
public:
    explicit SeekBar(QWidget* parent = nullptr);
    // 0..1 of the bar.
    void setProgress(double fraction);
    double progress() const { return m_progress; }
    QSize sizeHint() const override { return {200, 12}; }

signals:
    void pressed(Qt::MouseButton button, double x, double width);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    double m_progress = 0.0;
};
