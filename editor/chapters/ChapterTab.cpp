#include "ChapterTab.h"

#include "MessageBox.h"
#include "MovieChapters.h"
#include "Picture.h"
#include "VideoWidget.h"
#include "clsFile.h"

#include "FrameStripPanel.h"

#include <QAction>
#include <QActionGroup>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>

namespace {

const QString kChapterCaption = QStringLiteral("チャプター読込");
const QString kCarriedNote = QStringLiteral("前の動画から引き継いだ値です（編集すると解除）");
const QString kTimeKeys = QStringLiteral("-0123456789.");
const QStringList kSuggestedTitles = {
    QStringLiteral("プロローグ"), QStringLiteral("オープニング"), QStringLiteral("本編"),
    QStringLiteral("次回予告"),   QStringLiteral("アイキャッチ"), QStringLiteral("エンディング"),
    QStringLiteral("エピローグ")};
// The picture inside a part's box: half the 121 × 91 picture.
constexpr QSize kBoxSize(61, 46);
// The enlarged picture: 1960 twips wide, placed 360 twips from the top.
constexpr QSize kPopupSize(131, 98);
constexpr int kPopupTop = 24;
constexpr int kMainPopupLeft = 208; // 3120 twips
constexpr int kMainPopupTop = 16;   // 240 twips
constexpr int kPositionIntervalMs = 100;

QString targetName(int target) {
    return target == ChapterEditor::MainTarget ? QStringLiteral("メイン")
                                               : QStringLiteral("パート%1").arg(target);
}

QLineEdit* makeField(QWidget* parent, const QString& name) {
    auto* field = new QLineEdit(parent);
    field->setAccessibleName(name);
    return field;
}

QPushButton* makeButton(QWidget* parent, const QString& caption, const QString& name = {}) {
    auto* button = new QPushButton(caption, parent);
    button->setAccessibleName(name.isEmpty() ? caption : name);
    return button;
}

// A time field takes the characters of "-0123456789." and backspace; other characters are
// dropped (keys without a character, as the arrows, still move the caret).
bool refusedTimeKey(const QKeyEvent* key) {
    const QString text = key->text();
    if (text.isEmpty() || key->key() == Qt::Key_Backspace)
        return false;
    for (QChar c : text)
        if (!c.isPrint() || !kTimeKeys.contains(c))
            return c.isPrint();
    return false;
}

bool readableTime(const QString& text) {
    for (QChar c : text.trimmed()) {
        if (c.isDigit())
            return true;
        if (c != QLatin1Char('-') && c != QLatin1Char('+') && c != QLatin1Char('.'))
            return false;
    }
    return false;
}

} // namespace

SeekBar::SeekBar(QWidget* parent) : QWidget(parent) {
    setMinimumHeight(12);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(QStringLiteral("再生位置"));
    setToolTip(QStringLiteral("クリックした位置へ移動（右クリックは停止してから移動）"));
}

void SeekBar::setProgress(double fraction) {
    const double f = std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0.0;
    if (f == m_progress)
        return;
    m_progress = f;
    setAccessibleDescription(QStringLiteral("%1%").arg(int(std::lround(f * 100))));
    update();
}

void SeekBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Mid));
    p.fillRect(QRect(0, 0, int(std::lround(width() * m_progress)), height()),
               palette().color(QPalette::Highlight));
}

void SeekBar::mousePressEvent(QMouseEvent* event) {
    emit pressed(event->button(), event->position().x(), width());
}

ChapterTab::ChapterTab(QWidget* parent, const MediaPlayer::Options& preview) : QWidget(parent) {
    m_editor = new ChapterEditor(this);
    buildUi(preview);

    connect(m_editor, &ChapterEditor::fieldsChanged, this, &ChapterTab::showFields);
    connect(m_editor, &ChapterEditor::pictureChanged, this, &ChapterTab::showPicture);
    connect(m_editor, &ChapterEditor::movieChosen, this, &ChapterTab::onMovieChosen);
    connect(m_editor, &ChapterEditor::movieProbed, this, [this](int movie) {
        if (movie == m_editor->currentMovie() && !m_editor->movieFile().isEmpty())
            m_strip->setMovie(m_editor->movieFile(), m_editor->duration());
    });
    connect(m_editor, &ChapterEditor::autoEnabledChanged, this, [this](int target, bool on) {
        if (m_enable[target]->isChecked() != on)
            m_enable[target]->setChecked(on);
    });
    connect(m_editor, &ChapterEditor::partFileSaved, this, [this](int movie) {
        if (movie >= 1 && movie <= m_table->rowCount())
            m_table->item(movie - 1, 1)->setText(QStringLiteral("○"));
    });
    connect(m_editor, &ChapterEditor::captureProgress, this, [this](int done, int total) {
        m_captureBar->setMaximum(std::max(1, total));
        m_captureBar->setValue(done);
        m_captureBar->setVisible(true);
        m_cancel->setVisible(true);
        setCursor(Qt::BusyCursor);
    });
    connect(m_editor, &ChapterEditor::captureFinished, this, [this] {
        m_captureBar->setVisible(false);
        m_cancel->setVisible(false);
        unsetCursor();
    });
    connect(&m_chapterWatcher, &QFutureWatcher<QList<MovieChapter>>::finished, this,
            &ChapterTab::onChaptersRead);

    m_positionTimer = new QTimer(this);
    m_positionTimer->setInterval(kPositionIntervalMs);
    connect(m_positionTimer, &QTimer::timeout, this, &ChapterTab::updatePosition);
    m_positionTimer->start();
}

ChapterTab::~ChapterTab() {
    m_chapterWatcher.disconnect(this);
    m_chapterWatcher.waitForFinished();
}

void ChapterTab::buildUi(const MediaPlayer::Options& previewOptions) {
    setAccessibleName(QStringLiteral("詳細設定"));
    auto* outer = new QVBoxLayout(this);

    // The chooser and the movie's title.
    auto* top = new QHBoxLayout;
    m_chooser = new QComboBox(this);
    m_chooser->setAccessibleName(QStringLiteral("動画ファイル"));
    m_chooser->setToolTip(m_chooser->accessibleName());
    m_chooser->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_chooser->setMinimumContentsLength(30);
    connect(m_chooser, &QComboBox::activated, this, &ChapterTab::onChooserActivated);
    top->addWidget(m_chooser, 1);
    outer->addLayout(top);

    auto* body = new QHBoxLayout;
    outer->addLayout(body, 1);

    // Left: the movie table and the movie number.
    auto* left = new QVBoxLayout;
    m_table = new QTableWidget(0, 2, this);
    m_table->setAccessibleName(QStringLiteral("動画の一覧"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("No."), QStringLiteral("保存")});
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_table->setFixedWidth(110);
    connect(m_table, &QTableWidget::cellClicked, this,
            [this](int row, int) { chooseMovie(row + 1); });
    left->addWidget(m_table, 1);
    auto* nav = new QHBoxLayout;
    m_previous = makeButton(this, QStringLiteral("<"), QStringLiteral("前の動画"));
    m_next = makeButton(this, QStringLiteral(">"), QStringLiteral("次の動画"));
    m_previous->setFixedWidth(28);
    m_next->setFixedWidth(28);
    m_number = new QLabel(QStringLiteral("0"), this);
    m_number->setAlignment(Qt::AlignCenter);
    m_number->setFrameShape(QFrame::Panel);
    m_number->setFrameShadow(QFrame::Sunken);
    connect(m_previous, &QPushButton::clicked, this, [this] { stepMovie(-1); });
    connect(m_next, &QPushButton::clicked, this, [this] { stepMovie(+1); });
    nav->addWidget(m_previous);
    nav->addWidget(m_number, 1);
    nav->addWidget(m_next);
    left->addLayout(nav);
    body->addLayout(left);

    // Middle: the inner tabs.
    m_inner = new QTabWidget(this);
    m_inner->setAccessibleName(QStringLiteral("パーツとフレーム"));
    m_inner->addTab(buildPartsPage(), QStringLiteral("パーツ"));
    m_strip = new FrameStripPanel(m_inner);
    m_stripPage = m_strip;
    connect(m_strip, &FrameStripPanel::timePicked, this, &ChapterTab::onTimePicked);
    connect(m_strip, &FrameStripPanel::pictureRequested, m_editor, &ChapterEditor::pickFrame);
    connect(m_strip, &FrameStripPanel::seekRequested, this,
            [this](double s) { m_preview->setCurrentPosition(s); });
    connect(m_strip, &FrameStripPanel::scenesFound, this, &ChapterTab::onScenesFound);
    // A click on a scene mark sets the time of the part selected here.
    connect(m_rows, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on)
            m_strip->setSelectedPart(id);
    });
    m_stripPage->setAccessibleName(QStringLiteral("フレーム"));
    m_inner->addTab(m_stripPage, QStringLiteral("フレーム"));
    connect(m_inner, &QTabWidget::currentChanged, this, &ChapterTab::onInnerTab);
    body->addWidget(m_inner, 1);

    // Right: the preview.
    auto* right = new QVBoxLayout;
    m_preview = new MediaPlayer(previewOptions, this);
    m_video = new VideoWidget(this);
    m_video->setFixedSize(240, 180);
    m_video->setAccessibleName(QStringLiteral("プレビュー"));
    m_video->setPlayer(m_preview);
    right->addWidget(m_video);
    auto* controls = new QHBoxLayout;
    m_play = makeButton(this, QStringLiteral("再生"));
    m_pause = makeButton(this, QStringLiteral("一時停止"));
    connect(m_play, &QPushButton::clicked, m_preview, &MediaPlayer::play);
    connect(m_pause, &QPushButton::clicked, m_preview, &MediaPlayer::pause);
    // The preview paused: the frame index shows the frames from there.
    connect(m_preview, &MediaPlayer::playStateChanged, this, [this](int, int state) {
        if (state == MediaPlayer::Paused)
            m_strip->showFrameIndex(m_preview->currentPosition());
    });
    controls->addWidget(m_play);
    controls->addWidget(m_pause);
    m_positionCaption = new QLabel(QStringLiteral("0"), this);
    // As wide as the longest position from the start: the window never grows while it plays.
    m_positionCaption->setFixedWidth(
        m_positionCaption->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 4);
    m_positionCaption->setToolTip(QStringLiteral("クリックで選択中のパートの時間にします"));
    m_positionCaption->installEventFilter(this);
    m_position = makeField(this, QStringLiteral("再生位置（秒）"));
    m_position->setReadOnly(true);
    m_position->setText(QStringLiteral("0"));
    m_position->setToolTip(QStringLiteral("ダブルクリックで選択中のパートの時間にします"));
    m_position->installEventFilter(this);
    {
        // Wide enough for "0000.00" in the field's font, with the line edit's inner margins of
        // 2 pixels a side and its cursor, inside its frame.
        QStyleOptionFrame frame;
        frame.initFrom(m_position);
        frame.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, m_position);
        const QMargins margins = m_position->textMargins();
        const int text = m_position->fontMetrics().horizontalAdvance(QStringLiteral("0000.00")) +
                         margins.left() + margins.right() + 2 * 2 + 1;
        m_position->setMinimumWidth(
            style()
                ->sizeFromContents(QStyle::CT_LineEdit, &frame,
                                   QSize(text, m_position->sizeHint().height()), m_position)
                .width());
    }
    controls->addWidget(new QLabel(QStringLiteral("位置"), this));
    controls->addWidget(m_position, 1);
    controls->addWidget(m_positionCaption);
    right->addLayout(controls);
    m_seek = new SeekBar(this);
    connect(m_seek, &SeekBar::pressed, this, [this](Qt::MouseButton button, double x, double w) {
        if (w <= 0)
            return;
        if (button == Qt::RightButton)
            m_preview->stop();
        m_preview->setCurrentPosition(m_preview->duration() * x / w);
    });
    right->addWidget(m_seek);
    right->addStretch(1);
    body->addLayout(right);

    // The enlarged picture over everything.
    m_popup = new QLabel(this);
    m_popup->setFixedSize(kPopupSize);
    m_popup->setFrameShape(QFrame::Box);
    m_popup->setScaledContents(true);
    m_popup->setAccessibleName(QStringLiteral("拡大画像"));
    m_popup->hide();

    // The suggested titles, placed over a title field while it is edited.
    m_titleChooser = new QComboBox(this);
    m_titleChooser->setEditable(true);
    m_titleChooser->addItems(kSuggestedTitles);
    m_titleChooser->setInsertPolicy(QComboBox::NoInsert);
    m_titleChooser->setAccessibleName(QStringLiteral("タイトルの候補"));
    m_titleChooser->installEventFilter(this);
    m_titleChooser->hide();
}

QWidget* ChapterTab::buildPartsPage() {
    auto* page = new QWidget;
    page->setAccessibleName(QStringLiteral("パーツ"));
    auto* layout = new QVBoxLayout(page);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("タイトル"), page), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("時間（秒）"), page), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("画像ファイル"), page), 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("画像"), page), 0, 5);
    m_rows = new QButtonGroup(this);

    auto makeBox = [&](int target) {
        auto* box = new QLabel(page);
        // The frame goes around the picture, so neither cuts into the other.
        box->setFrameShape(QFrame::Box);
        box->setFrameShadow(QFrame::Plain);
        box->setLineWidth(1);
        box->setFixedSize(kBoxSize + QSize(2, 2) * box->frameWidth());
        box->setAlignment(Qt::AlignCenter);
        box->setToolTip(QStringLiteral("%1の画像").arg(targetName(target)));
        box->setAccessibleName(box->toolTip());
        box->installEventFilter(this);
        return box;
    };
    auto makeEnable = [&](int target) {
        auto* check = new QCheckBox(QStringLiteral("自動設定を有効にする"), page);
        check->setAccessibleName(
            QStringLiteral("%1: 自動設定を有効にする").arg(targetName(target)));
        check->setChecked(m_editor->autoEnabled(target));
        connect(check, &QCheckBox::toggled, this,
                [this, target](bool on) { m_editor->setAutoEnabled(target, on); });
        return check;
    };
    auto makeBrowse = [&](int target) {
        auto* button = makeButton(page, QStringLiteral("...."),
                                  QStringLiteral("%1の画像ファイルを選ぶ").arg(targetName(target)));
        button->setFixedWidth(36);
        connect(button, &QPushButton::clicked, this, [this, target] { browse(target); });
        return button;
    };

    for (int k = 1; k <= ChapterEditor::PartCount; ++k) {
        const int row = k;
        auto* sel = new QRadioButton(QString::number(k), page);
        sel->setAccessibleName(QStringLiteral("パート%1を選ぶ").arg(k));
        m_rows->addButton(sel, k);
        m_selector[k] = sel;
        m_title[k - 1] = makeField(page, QStringLiteral("パート%1のタイトル").arg(k));
        m_time[k - 1] = makeField(page, QStringLiteral("パート%1の時間").arg(k));
        m_time[k - 1]->setMaximumWidth(80);
        m_picture[k - 1] = makeField(page, QStringLiteral("パート%1の画像ファイル名").arg(k));
        m_browse[k] = makeBrowse(k);
        m_box[k] = makeBox(k);
        m_enable[k] = makeEnable(k);
        for (QLineEdit* f : {m_title[k - 1], m_time[k - 1], m_picture[k - 1]})
            f->installEventFilter(this);
        connect(m_title[k - 1], &QLineEdit::textEdited, this, [this, k](const QString& t) {
            m_editor->setTitle(k, t);
            showCarried(k);
        });
        connect(m_time[k - 1], &QLineEdit::textEdited, this, [this, k](const QString& t) {
            m_editor->setTime(k, t);
            showCarried(k);
        });
        connect(m_picture[k - 1], &QLineEdit::textEdited, this, [this, k](const QString& t) {
            m_editor->setPicture(k, t);
            showCarried(k);
        });
        grid->addWidget(sel, row, 0);
        grid->addWidget(m_title[k - 1], row, 1);
        grid->addWidget(m_time[k - 1], row, 2);
        grid->addWidget(m_picture[k - 1], row, 3);
        grid->addWidget(m_browse[k], row, 4);
        grid->addWidget(m_box[k], row, 5);
        grid->addWidget(m_enable[k], row, 6);
    }

    const int mainRow = ChapterEditor::PartCount + 1;
    auto* mainSel = new QRadioButton(QStringLiteral("メイン"), page);
    mainSel->setAccessibleName(QStringLiteral("メインを選ぶ"));
    m_rows->addButton(mainSel, ChapterEditor::MainTarget);
    m_selector[ChapterEditor::MainTarget] = mainSel;
    m_movieTitle = makeField(page, QStringLiteral("動画のタイトル"));
    m_movieTitle->setReadOnly(true);
    m_movieTitle->installEventFilter(this);
    m_mainCaption = new QLabel(page);
    m_browse[0] = makeBrowse(0);
    m_box[0] = makeBox(0);
    m_enable[0] = makeEnable(0);
    grid->addWidget(mainSel, mainRow, 0);
    grid->addWidget(m_movieTitle, mainRow, 1);
    grid->addWidget(m_mainCaption, mainRow, 2, 1, 2);
    grid->addWidget(m_browse[0], mainRow, 4);
    grid->addWidget(m_box[0], mainRow, 5);
    grid->addWidget(m_enable[0], mainRow, 6);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(3, 1);
    m_selector[1]->setChecked(true);
    layout->addLayout(grid);

    auto* infoLabel = new QLabel(QStringLiteral("動画の説明"), page);
    m_info = new QPlainTextEdit(page);
    m_info->setAccessibleName(infoLabel->text());
    m_info->setTabChangesFocus(true);
    infoLabel->setBuddy(m_info);
    connect(m_info, &QPlainTextEdit::textChanged, this,
            [this] { m_editor->setInfoText(m_info->toPlainText()); });
    layout->addWidget(infoLabel);
    layout->addWidget(m_info, 1);

    auto* buttons = new QHBoxLayout;
    m_save = makeButton(page, QStringLiteral("保存"));
    connect(m_save, &QPushButton::clicked, this, [this] { m_editor->save(this); });
    m_autoSet = makeButton(page, QStringLiteral("自動設定"));
    m_autoSet->setToolTip(QStringLiteral("右クリックで方法を選べます"));
    m_autoSet->setContextMenuPolicy(Qt::CustomContextMenu);
    m_modeMenu = new QMenu(m_autoSet);
    auto* modes = new QActionGroup(m_modeMenu);
    modes->setExclusive(true);
    const QString modeNames[2] = {QStringLiteral("指定した時間"), QStringLiteral("チャプター間")};
    for (int mode = 0; mode < 2; ++mode) {
        m_modeAction[mode] = m_modeMenu->addAction(modeNames[mode]);
        m_modeAction[mode]->setCheckable(true);
        m_modeAction[mode]->setChecked(mode == m_editor->captureMode());
        modes->addAction(m_modeAction[mode]);
        connect(m_modeAction[mode], &QAction::triggered, this,
                [this, mode] { m_editor->setCaptureMode(mode); });
    }
    connect(m_autoSet, &QPushButton::customContextMenuRequested, this,
            [this](const QPoint& pos) { m_modeMenu->popup(m_autoSet->mapToGlobal(pos)); });
    connect(m_autoSet, &QPushButton::clicked, this, [this] { m_editor->autoSet(); });
    m_chapters = makeButton(page, kChapterCaption);
    m_chapters->setToolTip(
        QStringLiteral("動画のチャプターからパーツのタイトルと時間を読み込みます"));
    connect(m_chapters, &QPushButton::clicked, this, &ChapterTab::readChapters);
    m_captureBar = new QProgressBar(page);
    m_captureBar->setAccessibleName(QStringLiteral("画像の作成"));
    m_captureBar->setVisible(false);
    m_cancel = makeButton(page, QStringLiteral("中止"));
    m_cancel->setVisible(false);
    connect(m_cancel, &QPushButton::clicked, m_editor, &ChapterEditor::cancelCapture);
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        m_captureBar->setVisible(false);
        m_cancel->setVisible(false);
        unsetCursor();
    });
    buttons->addWidget(m_save);
    buttons->addWidget(m_autoSet);
    buttons->addWidget(m_chapters);
    buttons->addWidget(m_captureBar, 1);
    buttons->addWidget(m_cancel);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    return page;
}

int ChapterTab::selectedRow() const {
    return m_rows->checkedId();
}

void ChapterTab::tabOpened() {
    if (!m_source)
        return;
    const Project p = m_source();
    const bool otherProject = p.projectPath != m_projectPath;
    m_projectPath = p.projectPath;
    m_editor->setProject(p.projectPath, p.tempDir, p.defDir);
    m_editor->setMovies(p.movies);
    m_strip->setWorkFolder(p.tempDir);
    // Another project, or a movie that is no longer in the list: no movie is chosen.
    if (otherProject || m_editor->currentMovie() > m_editor->movieCount()) {
        m_editor->reset();
        m_number->setText(QStringLiteral("0"));
        m_movieTitle->clear();
        m_preview->setFileName({});
        showPreviewNote();
        m_strip->clearMovie();
    }
    refreshTable();
    m_chooser->hide();
    m_chooser->clear();
    for (const ChapterMovie& m : p.movies)
        m_chooser->addItem(m.source);
    m_chooser->show();
    // The movie shown in the number label stays the current one.
    const int n = m_number->text().toInt();
    m_chooser->setCurrentIndex(n >= 1 && n <= m_chooser->count() ? n - 1 : -1);
    m_table->show();
}

void ChapterTab::tabClosed() {
    m_table->hide();
}

void ChapterTab::refreshTable() {
    const int count = m_editor->movieCount();
    m_table->setRowCount(count);
    for (int i = 1; i <= count; ++i) {
        auto* number = new QTableWidgetItem(QString::number(i));
        number->setTextAlignment(Qt::AlignCenter);
        auto* mark =
            new QTableWidgetItem(m_editor->hasPartFile(i) ? QStringLiteral("○") : QString());
        mark->setTextAlignment(Qt::AlignCenter);
        m_table->setItem(i - 1, 0, number);
        m_table->setItem(i - 1, 1, mark);
    }
}

void ChapterTab::onChooserActivated(int index) {
    chooseMovie(index + 1);
}

void ChapterTab::chooseMovie(int movie) {
    if (movie < 1 || movie > m_editor->movieCount())
        return;
    closeTitleChooser();
    m_chooser->setCurrentIndex(movie - 1);
    m_editor->chooseMovie(movie);
}

void ChapterTab::stepMovie(int step) {
    // The number stays within 1 .. the number of movies: there is no movie 0 to show.
    const int n = m_number->text().toInt() + step;
    if (n < 1 || n > m_editor->movieCount())
        return;
    chooseMovie(n);
}

void ChapterTab::onMovieChosen() {
    const int n = m_editor->currentMovie();
    m_number->setText(QString::number(n));
    m_movieTitle->setText(m_editor->movieTitle());
    m_popup->hide();
    const QString file = m_editor->movieFile();
    m_preview->setFileName(file);
    showPreviewNote();
    // The strip shows the movie once its length is known (movieProbed).
    m_strip->clearMovie();
    if (n >= 1 && n <= m_table->rowCount())
        m_table->selectRow(n - 1);
}

void ChapterTab::showPreviewNote() {
    // A movie whose file is gone says so where its picture would be.
    const QString note =
        m_editor->movieMissing() ? QStringLiteral("動画ファイルが見つかりません") : QString();
    m_video->setAccessibleDescription(note);
    m_video->setToolTip(note);
    if (note.isEmpty()) {
        m_video->setOverlayPainter({});
        return;
    }
    m_video->setOverlayPainter([note](QPainter& painter, const QRect& area) {
        painter.fillRect(area, Qt::black);
        painter.setPen(Qt::white);
        painter.drawText(area.adjusted(6, 6, -6, -6), Qt::AlignCenter | Qt::TextWordWrap, note);
    });
}

void ChapterTab::showFields() {
    auto put = [](QLineEdit* field, const QString& text) {
        if (field->text() != text)
            field->setText(text);
    };
    for (int k = 1; k <= ChapterEditor::PartCount; ++k) {
        put(m_title[k - 1], m_editor->title(k));
        put(m_time[k - 1], m_editor->time(k));
        put(m_picture[k - 1], m_editor->picture(k));
        m_strip->setPartTime(k, m_editor->time(k));
        showCarried(k);
    }
    m_mainCaption->setText(m_editor->mainCaption());
    if (m_info->toPlainText() != m_editor->infoText()) {
        const QSignalBlocker block(m_info);
        m_info->setPlainText(m_editor->infoText());
    }
}

// Fields kept from the movie chosen before stand out until they are edited.
void ChapterTab::showCarried(int k) {
    const bool carried = m_editor->carriedOver(k);
    const QString note = carried ? kCarriedNote : QString();
    for (QLineEdit* field : {m_title[k - 1], m_time[k - 1], m_picture[k - 1]}) {
        if (field->property("carried").toBool() == carried)
            continue;
        field->setProperty("carried", carried);
        field->setStyleSheet(carried ? QStringLiteral("QLineEdit { background: #ffe8b0; }")
                                     : QString());
        field->setToolTip(note);
        field->setAccessibleDescription(note);
    }
}

void ChapterTab::showPicture(int target) {
    QLabel* box = m_box[target];
    const QImage picture = Picture::load(m_editor->picturePath(target));
    if (picture.isNull()) {
        box->clear();
        box->setProperty("picture", QVariant());
        return;
    }
    box->setPixmap(QPixmap::fromImage(
        picture.scaled(box->contentsRect().size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    box->setProperty("picture", picture);
}

void ChapterTab::browse(int target) {
    selectRow(target);
    const QString file =
        clsFile(this).File_select(QStringLiteral("ファイルを開く"), QStringLiteral("画像ファイル"),
                                  QStringLiteral("*.jpg;*.bmp;*.gif"), QDir::currentPath());
    if (!file.isEmpty())
        m_editor->chooseFile(target, file, this);
}

void ChapterTab::selectRow(int target) {
    m_selector[target]->setChecked(true);
}

void ChapterTab::openTitleChooser(int k) {
    QLineEdit* field = m_title[k - 1];
    m_titleChooserPart = k;
    m_titleChooser->setGeometry(
        QRect(field->mapTo(this, QPoint(0, 0)), QSize(field->width(), field->height())));
    m_titleChooser->setCurrentText(field->text());
    m_titleChooser->show();
    m_titleChooser->raise();
    m_titleChooser->setFocus(Qt::OtherFocusReason);
}

void ChapterTab::closeTitleChooser() {
    if (m_titleChooserPart == 0)
        return;
    const int k = m_titleChooserPart;
    m_titleChooserPart = 0;
    const QString text = m_titleChooser->currentText();
    m_title[k - 1]->setText(text);
    m_editor->setTitle(k, text);
    showCarried(k);
    m_titleChooser->hide();
}

void ChapterTab::copyPositionToPart(const QString& text) {
    const int k = selectedRow();
    if (k < 1)
        return; // nothing for the main row
    setTimeText(k, text);
}

void ChapterTab::setTimeText(int k, const QString& text) {
    m_time[k - 1]->setText(text);
    m_editor->setTime(k, text);
    m_strip->setPartTime(k, text);
    showCarried(k);
}

void ChapterTab::seekToPart(int k) {
    const QString text = m_editor->time(k);
    if (readableTime(text))
        m_preview->setCurrentPosition(ChapterEditor::parseTime(text));
}

void ChapterTab::onInnerTab(int index) {
    if (index == 1) {
        for (int k = 1; k <= ChapterEditor::PartCount; ++k)
            m_strip->setPartTime(k, m_editor->time(k));
        m_strip->showMinutes();
    } else {
        for (int k = 1; k <= ChapterEditor::PartCount; ++k) {
            const QString text = m_strip->partTime(k);
            m_time[k - 1]->setText(text);
            m_editor->setTime(k, text);
        }
    }
}

void ChapterTab::onTimePicked(int part, double seconds) {
    if (part < 1 || part > ChapterEditor::PartCount)
        return;
    setTimeText(part, QString::number(std::llround(seconds)));
}

void ChapterTab::onScenesFound(const QList<double>& seconds) {
    // Empty part times take the scene changes found, in order.
    qsizetype next = 0;
    for (int k = 1; k <= ChapterEditor::PartCount && next < seconds.size(); ++k)
        if (m_editor->time(k).isEmpty())
            setTimeText(k, QString::number(std::llround(seconds[next++])));
}

void ChapterTab::updatePosition() {
    const double position = m_preview->currentPosition();
    const double duration = m_preview->duration();
    const QString text = QString::number(position, 'f', 2);
    if (m_position->text() != text)
        m_position->setText(text);
    const QString whole = QString::number(std::llround(std::floor(position)));
    if (m_positionCaption->text() != whole)
        m_positionCaption->setText(whole);
    if (duration != 0)
        m_seek->setProgress(position / duration);
    m_strip->setPosition(position);
}

void ChapterTab::readChapters() {
    const QString file = m_editor->movieFile();
    if (file.isEmpty()) {
        Messages::show(this, QStringLiteral("動画ファイルが見つかりません。"), kChapterCaption,
                       MsgIcon::Exclamation);
        return;
    }
    if (m_chapterWatcher.isRunning())
        return;
    m_chapters->setEnabled(false);
    m_chapterWatcher.setProperty("movie", m_editor->currentMovie());
    m_chapterWatcher.setFuture(QtConcurrent::run(&MovieChapters::read, file));
}

void ChapterTab::onChaptersRead() {
    m_chapters->setEnabled(true);
    // A mark list of a movie that is no longer chosen is not offered.
    if (m_chapterWatcher.property("movie").toInt() != m_editor->currentMovie() ||
        m_chapterWatcher.isCanceled())
        return;
    const QList<ChapterEditor::Proposal> proposal =
        ChapterEditor::proposeParts(m_chapterWatcher.result());
    if (proposal.isEmpty()) {
        Messages::show(this, QStringLiteral("この動画にはチャプターがありません。"),
                       kChapterCaption, MsgIcon::Information);
        return;
    }
    QStringList lines;
    for (const ChapterEditor::Proposal& p : proposal)
        lines << QStringLiteral("%1: %2 秒  %3").arg(p.part).arg(p.time, p.title);
    const ChapterEditor::ProposalEffects effects = m_editor->proposalEffects(proposal);
    auto partList = [](const QList<int>& parts) {
        QStringList names;
        for (int k : parts)
            names << QString::number(k);
        return QStringLiteral("パート") + names.join(QStringLiteral("・"));
    };
    if (!effects.emptied.isEmpty())
        lines << QString() << partList(effects.emptied) + QStringLiteral("は空にします。");
    if (!effects.remade.isEmpty())
        lines << (effects.emptied.isEmpty() ? QStringList{QString()} : QStringList{})
              << partList(effects.remade) + QStringLiteral("の画像は新しい時間で作り直します。");
    const MsgAnswer answer =
        Messages::show(this,
                       QStringLiteral("動画のチャプターからパーツを設定しますか？\n") +
                           lines.join(QLatin1Char('\n')),
                       kChapterCaption, MsgIcon::Question, MsgButtons::YesNo);
    if (answer == MsgAnswer::Yes)
        m_editor->applyProposal(proposal);
}

bool ChapterTab::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // The title chooser gives its text back when it loses the focus (not to its own list).
    if (watched == m_titleChooser) {
        if (type == QEvent::FocusOut &&
            static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
            closeTitleChooser();
        return false;
    }
    if (watched == m_position && type == QEvent::MouseButtonDblClick) {
        copyPositionToPart(m_position->text());
        return true;
    }
    if (watched == m_positionCaption && type == QEvent::MouseButtonPress) {
        copyPositionToPart(m_positionCaption->text());
        return true;
    }
    if (watched == m_movieTitle && type == QEvent::FocusIn) {
        selectRow(ChapterEditor::MainTarget);
        return false;
    }
    for (int k = 1; k <= ChapterEditor::PartCount; ++k) {
        if (watched == m_title[k - 1] && type == QEvent::FocusIn) {
            selectRow(k);
            openTitleChooser(k);
            return false;
        }
        if (watched == m_time[k - 1] || watched == m_picture[k - 1]) {
            if (type == QEvent::FocusIn)
                selectRow(k);
            if (watched == m_time[k - 1] && type == QEvent::KeyPress &&
                refusedTimeKey(static_cast<QKeyEvent*>(event)))
                return true;
            if (watched == m_time[k - 1] && type == QEvent::MouseButtonDblClick) {
                seekToPart(k);
                return true;
            }
            return false;
        }
    }
    for (int t = 0; t <= ChapterEditor::PartCount; ++t) {
        if (watched != m_box[t])
            continue;
        if (type == QEvent::MouseButtonPress) {
            selectRow(t);
            if (t != ChapterEditor::MainTarget)
                seekToPart(t);
        } else if (type == QEvent::Enter) {
            const QImage picture = m_box[t]->property("picture").value<QImage>();
            if (!picture.isNull()) {
                m_popup->setPixmap(QPixmap::fromImage(picture));
                const QPoint at = t == ChapterEditor::MainTarget
                                      ? QPoint(kMainPopupLeft, kMainPopupTop)
                                      : QPoint(m_box[t]->mapTo(this, QPoint(0, 0)).x(), kPopupTop);
                m_popup->move(at);
                m_popup->show();
                m_popup->raise();
            }
        } else if (type == QEvent::Leave) {
            m_popup->hide();
        }
        return false;
    }
    return QWidget::eventFilter(watched, event);
}
