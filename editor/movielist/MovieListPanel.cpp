#include "MovieListPanel.h"

#include "MovieChecks.h"
#include "MovieGridView.h"
#include "MovieListModel.h"
#include "Twips.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Layout of the tab in twips.
constexpr int SidePanelOpenWidth = 10395;
constexpr int SidePanelFoldedWidth = 435;
constexpr int GridHeightOpen = 4275;
constexpr int GridHeightFolded = 7575;
constexpr int NumberStripColumnWidth = 250;
constexpr int DiskTab = 1; // the side panel's "Disk" tab

constexpr int KeyRole = Qt::UserRole;
constexpr int ImageRole = Qt::UserRole + 1;
const char* const HintProperty = "bexelHint";
const QString kSizeCaption = QStringLiteral("使用済残量");
// The meter of a project without movies shows what every disc holds: the player and, when
// asked for, its runtime.
const QString kEmptySizeCaption = QStringLiteral("使用済残量（動画なし）");
const QString kEmptySizeNote =
    QStringLiteral("動画のほかにディスクに入るもの（プレーヤーなど）の大きさです");

struct RowBarItem {
    int index;
    const char* caption;
    const char* hint;
    const char* accessibleName;
};

const RowBarItem RowBarItems[] = {
    {MovieListModel::MoveUp, "↑", "上へ", "上へ"},
    {MovieListModel::MoveDown, "↓", "下へ", "下へ"},
    {MovieListModel::Delete, "Ｘ", "削除", "削除"},
    {MovieListModel::Insert, "！", "挿入", "挿入"},
    {MovieListModel::Sort, "Ｓ", "ソート", "ソート"},
    {MovieListModel::SidePanel, "▽", "下へ", "パネルの開閉"},
    {MovieListModel::MarkAll, "ALL", "ソート", "すべて選択"},
};

QString boxText(const QString& crlfText) {
    // The start hint's line break falls inside a word ("くださ" / "い。"): it is shown broken
    // where the sentence allows it, with the same characters.
    if (crlfText == MovieListModel::startMessage())
        return QStringLiteral("上のグリッドにファイルを\nD&Dしてください。\n");
    QString t = crlfText;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return t;
}

int px(int twips) {
    return Twips::toPixels(twips);
}

} // namespace

MovieListPanel::MovieListPanel(QWidget* parent) : QWidget(parent) {
    m_model = new MovieListModel(this);
    m_model->setDialogParent(this);
    setAcceptDrops(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(2);

    m_label8 = new QLabel(this);
    m_label8->setAccessibleDescription(QStringLiteral("ヒント"));
    layout->addWidget(m_label8);
    layout->addWidget(buildRowBar());

    m_grid = new MovieGridView(this);
    m_grid->setAccessibleName(QStringLiteral("ファイル一覧"));
    m_grid->setModel(m_model);
    m_grid->setSelectionMode(QAbstractItemView::NoSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setSectionsClickable(false);
    m_grid->horizontalHeader()->setHighlightSections(false);
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_grid->setWordWrap(false);
    m_grid->setTabKeyNavigation(false); // Tab leaves the grid for the next control
    m_grid->horizontalHeader()->setMinimumSectionSize(0);
    m_grid->setFixedHeight(px(GridHeightOpen));
    layout->addWidget(m_grid);

    // The in-cell controls are the panel's children placed over the cell, not the grid's: a
    // screen reader sees a grid's cells only, never other children of it.
    m_writer1 = new QLineEdit(this);
    m_writer1->setAccessibleName(QStringLiteral("セルの編集"));
    QPalette pal = m_writer1->palette();
    pal.setColor(QPalette::Base, QColor(0xFF, 0xFF, 0x80));
    m_writer1->setPalette(pal);
    m_writer1->setFrame(false);
    m_writer1->hide();
    m_writer1->installEventFilter(this);

    m_writer3 = new QComboBox(this);
    m_writer3->setEditable(true);
    m_writer3->setInsertPolicy(QComboBox::NoInsert);
    m_writer3->setAccessibleName(QStringLiteral("フォルダーの選択"));
    m_writer3->hide();
    m_writer3->installEventFilter(this);

    auto* bottom = new QHBoxLayout;
    m_sstab3 = new QTabWidget(this);
    m_sstab3->setAccessibleName(QStringLiteral("サイドパネル"));
    m_sstab3->addTab(buildTitleTab(), QStringLiteral("タイトル"));
    m_sstab3->addTab(buildDiskTab(), QStringLiteral("Disk"));
    m_sstab3->setFixedWidth(px(SidePanelOpenWidth));
    bottom->addWidget(m_sstab3);

    m_numberStrip = new QTableWidget(0, 2, this);
    m_numberStrip->setAccessibleName(QStringLiteral("動画番号"));
    m_numberStrip->horizontalHeader()->hide();
    m_numberStrip->verticalHeader()->hide();
    m_numberStrip->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_numberStrip->horizontalHeader()->setMinimumSectionSize(0);
    m_numberStrip->setColumnWidth(0, px(NumberStripColumnWidth));
    m_numberStrip->setColumnWidth(1, px(NumberStripColumnWidth));
    m_numberStrip->setFixedWidth(2 * px(NumberStripColumnWidth) + 2 * m_numberStrip->frameWidth() +
                                 m_numberStrip->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    m_numberStrip->hide(); // the load fills it hidden; nothing shows it
    bottom->addWidget(m_numberStrip);
    bottom->addStretch();
    layout->addLayout(bottom, 1);

    m_progress = new QProgressBar(this);
    m_progress->setAccessibleName(QStringLiteral("ファイルの読み込み"));
    // Its place is kept while hidden, so the window never grows when a drop shows it.
    QSizePolicy keep = m_progress->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_progress->setSizePolicy(keep);
    m_progress->hide();
    layout->addWidget(m_progress);

    // Files dropped anywhere on the tab go to the list, never into a text box.
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        edit->setAcceptDrops(false);
    m_text14->setAcceptDrops(false);

    connectModel();
    SetupMovieGrid();
    resetDiskTab();
}

MovieListPanel::~MovieListPanel() {
    if (m_probing) {
        m_watcher.disconnect(this);
        m_watcher.cancel();
        m_watcher.waitForFinished();
        QApplication::restoreOverrideCursor();
    }
}

QWidget* MovieListPanel::buildRowBar() {
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    m_rowBar = QList<QPushButton*>(MovieListModel::MarkAll + 1, nullptr);
    for (const RowBarItem& item : RowBarItems) {
        auto* button = new QPushButton(QString::fromUtf8(item.caption), bar);
        button->setAccessibleName(QString::fromUtf8(item.accessibleName));
        button->setProperty(HintProperty, QString::fromUtf8(item.hint));
        button->setFocusPolicy(Qt::NoFocus); // the grid keeps its cell while a button runs
        button->setFixedSize(item.index == MovieListModel::MarkAll ? 36 : 24, 20);
        button->installEventFilter(this);
        const int index = item.index;
        connect(button, &QPushButton::clicked, this, [this, index] { m_model->rowBar(index); });
        m_rowBar[item.index] = button;
        row->addWidget(button);
    }
    m_check4 = new QCheckBox(bar);
    m_check4->setToolTip(QStringLiteral("複数選択可"));
    m_check4->setAccessibleName(QStringLiteral("複数選択可"));
    m_check4->setProperty(HintProperty, QStringLiteral("複数"));
    m_check4->installEventFilter(this);
    connect(m_check4, &QCheckBox::toggled, m_model, &MovieListModel::setMultiSelect);
    row->addWidget(m_check4);
    row->addStretch();
    return bar;
}

QWidget* MovieListPanel::buildTitleTab() {
    auto* tab = new QWidget;
    auto* layout = new QVBoxLayout(tab);
    m_text10 = new QLineEdit(tab);
    m_text10->setAccessibleName(QStringLiteral("タイトル"));
    connect(m_text10, &QLineEdit::textEdited, m_model, &MovieListModel::setTitleBoxText);
    layout->addWidget(m_text10);
    m_titleWarning = new StoredFormWarning(tab);
    layout->addWidget(m_titleWarning);

    auto* frame = new QGroupBox(QStringLiteral("タイトル編集"), tab);
    frame->setAccessibleName(frame->title());
    auto* grid = new QGridLayout(frame);
    auto* labelA = new QLabel(QStringLiteral("A："), frame);
    auto* labelB = new QLabel(QStringLiteral("B："), frame);
    m_textA = new QLineEdit(frame);
    m_textB = new QLineEdit(frame);
    m_textA->setAccessibleName(QStringLiteral("A"));
    m_textB->setAccessibleName(QStringLiteral("B"));
    labelA->setBuddy(m_textA);
    labelB->setBuddy(m_textB);
    grid->addWidget(labelA, 0, 0);
    grid->addWidget(m_textA, 0, 1);
    grid->addWidget(labelB, 1, 0);
    grid->addWidget(m_textB, 1, 1);
    m_option3 = new QButtonGroup(frame);
    const QStringList captions = MovieChecks::operationCaptions();
    for (int i = 0; i < captions.size(); ++i) {
        auto* option = new QRadioButton(captions[i], frame);
        option->setAccessibleName(captions[i]);
        m_option3->addButton(option, i);
        grid->addWidget(option, 2 + i / 2, i % 2 * 2, 1, 2);
    }
    m_command8 = new QPushButton(QStringLiteral("実行"), frame);
    m_command8->setAccessibleName(m_command8->text());
    connect(m_command8, &QPushButton::clicked, this, &MovieListPanel::EditMarkedTitles);
    grid->addWidget(m_command8, 5, 2, 1, 2);
    auto* note = new QLabel(QStringLiteral("＊選択されたのタイトルに適用されます。"), frame);
    grid->addWidget(note, 6, 0, 1, 4);
    layout->addWidget(frame);
    layout->addStretch();
    return tab;
}

QWidget* MovieListPanel::buildDiskTab() {
    auto* tab = new QWidget;
    auto* layout = new QGridLayout(tab);

    auto* countLabel = new QLabel(QStringLiteral("ファイル数"), tab);
    m_fileCount = new QLineEdit(tab);
    m_fileCount->setReadOnly(true); // follows the list
    m_fileCount->setAccessibleDescription(countLabel->text());
    m_fileCount->setMaximumWidth(60);
    countLabel->setBuddy(m_fileCount);
    layout->addWidget(countLabel, 0, 0);
    layout->addWidget(m_fileCount, 0, 1);

    m_text14 = new QPlainTextEdit(tab);
    m_text14->setReadOnly(true);
    m_text14->setAccessibleName(QStringLiteral("メッセージ"));
    layout->addWidget(m_text14, 1, 0, 4, 2);

    m_tree = new QTreeWidget(tab);
    m_tree->setHeaderHidden(true);
    m_tree->setAccessibleName(QStringLiteral("フォルダー"));
    connect(m_tree, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem* item) { setTreeImage(item, 3); });
    connect(m_tree, &QTreeWidget::itemCollapsed, this,
            [this](QTreeWidgetItem* item) { setTreeImage(item, 2); });
    layout->addWidget(m_tree, 0, 2, 5, 1);

    m_combo4 = new QComboBox(tab);
    m_combo4->addItems(MovieChecks::mediumNames());
    m_combo4->setCurrentIndex(-1);
    m_combo4->setAccessibleName(QStringLiteral("メディア"));
    layout->addWidget(m_combo4, 0, 3, 1, 2);

    m_check3 = new QCheckBox(QStringLiteral("ファイル名の長さ（64文字以内）"), tab);
    m_check3->setChecked(true);
    m_check3->setAccessibleName(m_check3->text());
    layout->addWidget(m_check3, 1, 3, 1, 2);

    m_meter = new CapacityMeter(tab);
    m_meter->setMinimumWidth(120);
    m_meter->setFixedHeight(16);
    layout->addWidget(m_meter, 2, 3);
    m_percent = new QLabel(tab);
    m_percent->setAccessibleDescription(QStringLiteral("使用率"));
    layout->addWidget(m_percent, 2, 4);

    m_sizeCaption = new QLabel(kSizeCaption, tab);
    layout->addWidget(m_sizeCaption, 3, 3);
    m_sizeLabel = new QLabel(tab);
    m_sizeLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_sizeLabel->setAccessibleDescription(kSizeCaption);
    layout->addWidget(m_sizeLabel, 3, 4);

    layout->setRowStretch(4, 1);
    m_command4 = new QPushButton(QStringLiteral("Check！"), tab);
    m_command4->setAccessibleName(m_command4->text());
    connect(m_command4, &QPushButton::clicked, this, &MovieListPanel::CheckMovieFiles);
    layout->addWidget(m_command4, 4, 3, 1, 2);

    m_imageSize = new QLabel(tab);
    m_imageSize->setWordWrap(true);
    m_imageSize->setAccessibleDescription(QStringLiteral("ディスクイメージの大きさ"));
    layout->addWidget(m_imageSize, 5, 0, 1, 5);
    connect(m_combo4, &QComboBox::currentIndexChanged, this,
            [this] { showImageSize(m_imageSectors); });
    layout->setColumnStretch(2, 1);
    return tab;
}

void MovieListPanel::connectModel() {
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (m_syncing || !current.isValid())
                    return;
                m_model->enterCell(current.row() + 1, current.column());
                syncCurrentCell(); // the list may refuse the move
            });
    connect(m_grid, &QAbstractItemView::clicked, this, [this] { m_model->click(); });
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this] { m_model->doubleClick(); });
    connect(m_grid, &MovieGridView::keyTyped, m_model, &MovieListModel::startEditing);
    connect(m_model, &MovieListModel::currentCellChanged, this, &MovieListPanel::syncCurrentCell);
    connect(m_model, &QAbstractItemModel::modelReset, this, &MovieListPanel::syncCurrentCell);
    connect(m_model, &MovieListModel::editorChanged, this, &MovieListPanel::showEditor);
    connect(m_model, &MovieListModel::chooserChanged, this, &MovieListPanel::showChooser);
    connect(m_model, &MovieListModel::titleBoxChanged, m_text10, &QLineEdit::setText);
    connect(m_model, &MovieListModel::messageChanged, this,
            [this](const QString& text) { m_text14->setPlainText(boxText(text)); });
    connect(m_model, &MovieListModel::movieCountChanged, this, [this] { showMovieCount(); });
    // What goes on the disc: the image's size is measured again.
    connect(m_model, &QAbstractItemModel::modelReset, this, &MovieListPanel::discContentsChanged);
    connect(m_model, &QAbstractItemModel::layoutChanged, this,
            &MovieListPanel::discContentsChanged);
    connect(m_model, &QAbstractItemModel::dataChanged, this, &MovieListPanel::discContentsChanged);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &MovieListPanel::discContentsChanged);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &MovieListPanel::discContentsChanged);
    connect(m_model, &MovieListModel::movieCountChanged, this,
            &MovieListPanel::discContentsChanged);
    connect(m_model, &MovieListModel::titleWarningChanged, m_titleWarning,
            &StoredFormWarning::setWarning);
    connect(m_model, &MovieListModel::dropReported, this, &MovieListPanel::showDropReport);
    connect(m_model, &MovieListModel::sidePanelChanged, this, &MovieListPanel::applySidePanel);
    connect(m_model, &MovieListModel::scrollToTop, m_grid, &QAbstractItemView::scrollToTop);
    connect(m_grid->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &MovieListPanel::placeInCellControls);
    connect(m_grid->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            &MovieListPanel::placeInCellControls);
    connect(m_writer1, &QLineEdit::textEdited, m_model, &MovieListModel::setEditorText);
    connect(m_writer3, &QComboBox::editTextChanged, this, [this](const QString& text) {
        if (!m_syncing)
            m_model->setChooserText(text);
    });
    connect(&m_watcher, &QFutureWatcherBase::resultsReadyAt, this,
            [this] { m_progress->setValue(m_watcher.future().resultCount()); });
    connect(&m_watcher, &QFutureWatcherBase::finished, this, &MovieListPanel::probeFinished);

    m_text10->setText(m_model->titleBoxText());
    m_text14->setPlainText(boxText(m_model->messageText()));
    showMovieCount();
}

void MovieListPanel::showMovieCount() {
    const QString count = QString::number(m_model->MovieCount());
    m_fileCount->setText(count);
    m_fileCount->setAccessibleName(count);
}

void MovieListPanel::showValue(QLabel* label, const QString& text) {
    label->setText(text);
    QString spoken = text;
    spoken.replace(QLatin1Char('\n'), QStringLiteral(" / "));
    label->setAccessibleName(spoken);
}

// What a drop said goes where the user looks: the "Disk" tab with the message box, opened.
void MovieListPanel::showDropReport() {
    if (!m_model->sidePanelOpen())
        m_model->rowBar(MovieListModel::SidePanel);
    m_sstab3->setCurrentIndex(DiskTab);
}

void MovieListPanel::SetupMovieGrid() {
    m_grid->setUpdatesEnabled(false);
    for (int c = 0; c < MovieListModel::ColumnCount; ++c) {
        const int width = MovieListModel::columnWidthTwips(c);
        m_grid->setColumnHidden(c, width == 0);
        if (width > 0)
            m_grid->setColumnWidth(c, px(width));
    }
    // The size column takes the widest size a movie commonly has in the grid's font.
    const int margin = 2 * (m_grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1) + 1;
    const int sizeWidth =
        m_grid->fontMetrics().horizontalAdvance(MovieRow::sizeText(QSize(1920, 1080))) + margin;
    m_grid->setColumnWidth(
        MovieListModel::ColSize,
        std::max(px(MovieListModel::columnWidthTwips(MovieListModel::ColSize)), sizeWidth));
    // Rows are as tall as the folder chooser, so that it covers a cell exactly.
    const int rowHeight = m_writer3->sizeHint().height();
    m_grid->verticalHeader()->setMinimumSectionSize(rowHeight);
    m_grid->verticalHeader()->setDefaultSectionSize(rowHeight);
    m_grid->horizontalHeader()->setFixedHeight(rowHeight);
    m_numberStrip->verticalHeader()->setMinimumSectionSize(rowHeight);
    m_numberStrip->verticalHeader()->setDefaultSectionSize(rowHeight);
    m_model->SetupMovieGrid();
    m_grid->setUpdatesEnabled(true);
    syncCurrentCell();
}

QStringList MovieListPanel::loadRecords(const QList<MovieRecord>& records, int movieCount,
                                        const QString& projectName) {
    const QStringList sources = m_model->loadRecords(records, movieCount);
    showMovieCount();
    resetDiskTab();
    fillTree(sources, projectName);
    fillNumberStrip(m_model->MovieCount());
    emit sourceFilesLoaded(sources);
    return sources;
}

QList<MovieRecord> MovieListPanel::records() {
    m_model->commitPendingEdits();
    return m_model->records();
}

int MovieListPanel::movieCount() const {
    return m_model->MovieCount();
}

QStringList MovieListPanel::sourceFiles() const {
    return m_model->sourceFiles();
}

void MovieListPanel::clear() {
    m_model->clear();
    showMovieCount();
    resetDiskTab();
    fillTree({}, {});
    fillNumberStrip(0);
    m_textA->clear();
    m_textB->clear();
}

QPushButton* MovieListPanel::rowBarButton(int index) const {
    return index >= 0 && index < m_rowBar.size() ? m_rowBar[index] : nullptr;
}

QAbstractButton* MovieListPanel::operationButton(int index) const {
    return m_option3->button(index);
}

// --- model to widgets ---

void MovieListPanel::syncCurrentCell() {
    const int row = m_model->Row();
    const QModelIndex target = row >= 1 ? m_model->index(row - 1, m_model->Col()) : QModelIndex();
    if (m_grid->currentIndex() == target)
        return;
    m_syncing = true;
    m_grid->selectionModel()->setCurrentIndex(target, QItemSelectionModel::NoUpdate);
    m_syncing = false;
}

// Focus goes back to the grid before an in-cell control hides, or Qt would hand it on to the
// grid as a Tab key and move the current cell.
void MovieListPanel::hideInCell(QWidget* control) {
    if (control->hasFocus())
        m_grid->setFocus();
    control->hide();
}

QRect MovieListPanel::cellRect(const QModelIndex& cell) const {
    QRect r = m_grid->visualRect(cell);
    r.moveTopLeft(m_grid->viewport()->mapTo(this, r.topLeft()));
    return r;
}

void MovieListPanel::showEditor() {
    if (!m_model->editorVisible()) {
        hideInCell(m_writer1);
        return;
    }
    const QModelIndex cell = m_model->index(m_model->editorRow() - 1, m_model->editorCol());
    m_grid->scrollTo(cell);
    m_writer1->setText(m_model->editorText());
    m_writer1->setCursorPosition(int(m_writer1->text().size()));
    m_writer1->show();
    placeInCellControls();
    m_writer1->raise();
    m_writer1->setFocus();
}

void MovieListPanel::showChooser() {
    if (!m_model->chooserVisible()) {
        hideInCell(m_writer3);
        return;
    }
    const QModelIndex cell = m_model->index(m_model->Row() - 1, m_model->Col());
    m_grid->scrollTo(cell);
    m_chooserCell = cell;
    m_syncing = true;
    m_writer3->clear();
    m_writer3->addItems(m_model->chooserItems());
    m_writer3->setEditText(m_model->chooserText());
    m_syncing = false;
    m_writer3->show();
    placeInCellControls();
    m_writer3->raise();
    m_writer3->setFocus();
}

// The in-cell controls cover their cell, also after the grid scrolled under them.
void MovieListPanel::placeInCellControls() {
    if (m_writer1->isVisible())
        m_writer1->setGeometry(
            cellRect(m_model->index(m_model->editorRow() - 1, m_model->editorCol())));
    if (m_writer3->isVisible() && m_chooserCell.isValid()) {
        const QRect r = cellRect(m_chooserCell);
        m_writer3->setGeometry(r.left(), r.top(), r.width(), m_writer3->sizeHint().height());
    }
}

void MovieListPanel::applySidePanel(bool open) {
    m_rowBar[MovieListModel::SidePanel]->setText(m_model->sidePanelCaption());
    m_sstab3->setFixedWidth(px(open ? SidePanelOpenWidth : SidePanelFoldedWidth));
    m_grid->setFixedHeight(px(open ? GridHeightOpen : GridHeightFolded));
}

void MovieListPanel::resetDiskTab() {
    m_meter->setUsed(0, false);
    showValue(m_percent, QStringLiteral("0%"));
    showValue(m_sizeLabel, QStringLiteral("MB"));
    m_imageSectors = -1;
    // The chooser shows the medium the meter and the line under it measure against.
    if (m_combo4->currentIndex() < 0)
        m_combo4->setCurrentIndex(0);
}

void MovieListPanel::showMeter(const MovieChecks::Meter& meter) {
    showValue(m_sizeLabel, boxText(meter.sizeText));
    m_meter->setUsed(meter.barFraction, meter.overflow);
    showValue(m_percent, meter.percentText);
}

void MovieListPanel::setTreeImage(QTreeWidgetItem* item, int image) {
    static const QStyle::StandardPixmap Images[] = {QStyle::SP_DriveCDIcon, QStyle::SP_DriveCDIcon,
                                                    QStyle::SP_DirClosedIcon,
                                                    QStyle::SP_DirOpenIcon, QStyle::SP_FileIcon};
    if (item->data(0, KeyRole).toString() == QLatin1String("project") && image != 1)
        return; // the root keeps its own image
    item->setData(0, ImageRole, image);
    item->setIcon(0, style()->standardIcon(Images[std::clamp(image, 1, 4)]));
}

void MovieListPanel::fillTree(const QStringList& sources, const QString& projectName) {
    m_tree->clear();
    auto* root = new QTreeWidgetItem(m_tree);
    root->setText(0, projectName.isEmpty() ? QStringLiteral("project") : projectName);
    root->setData(0, KeyRole, QStringLiteral("project"));
    setTreeImage(root, 1);
    QHash<QString, QTreeWidgetItem*> byKey{{QStringLiteral("project"), root}};
    for (const MovieListModel::FolderNode& node : MovieListModel::folderTreeNodes(sources)) {
        QTreeWidgetItem* parent = byKey.value(node.parentKey, root);
        auto* item = new QTreeWidgetItem(parent);
        item->setText(0, node.text);
        item->setData(0, KeyRole, node.key);
        setTreeImage(item, node.image);
        byKey.insert(node.key, item);
    }
    root->setExpanded(true);
}

QTreeWidgetItem* MovieListPanel::treeNode(const QString& key) const {
    QTreeWidgetItemIterator it(m_tree);
    for (; *it; ++it)
        if ((*it)->data(0, KeyRole).toString() == key)
            return *it;
    return nullptr;
}

int MovieListPanel::treeImage(const QTreeWidgetItem* item) {
    return item ? item->data(0, ImageRole).toInt() : 0;
}

void MovieListPanel::fillNumberStrip(int count) {
    m_numberStrip->setUpdatesEnabled(false);
    m_numberStrip->setRowCount(count);
    for (int i = 0; i < count; ++i) {
        auto* item = new QTableWidgetItem(QString::number(i + 1));
        item->setFlags(Qt::ItemIsEnabled);
        m_numberStrip->setItem(i, 0, item);
    }
    m_numberStrip->setUpdatesEnabled(true);
}

// --- checks and batch edit ---

void MovieListPanel::CheckMovieFiles() {
    m_meter->setUsed(m_meter->fraction(), false);
    const MovieChecks::CheckResult r = MovieChecks::CheckMovieFiles(
        *m_model, m_combo4->currentIndex(), m_check3->isChecked(), m_discFiles ? m_discFiles() : 0);
    if (m_combo4->currentIndex() < 0)
        m_combo4->setCurrentIndex(r.medium);
    // Once the image has been measured the meter shows that size, as the line under it does;
    // the files may have changed, so it is measured again.
    if (m_imageSectors >= 0)
        showMeter(MovieChecks::imageMeter(m_imageSectors, m_combo4->currentIndex()));
    else
        showMeter(r);
    emit discContentsChanged();
}

void MovieListPanel::showImageSize(qint64 sectors) {
    m_imageSectors = sectors;
    const MovieChecks::ImageFit fit = MovieChecks::imageFit(sectors, m_combo4->currentIndex());
    m_imageSize->setStyleSheet(sectors >= 0 && !fit.fits ? QStringLiteral("color: #c00000;")
                                                         : QString());
    showValue(m_imageSize, fit.text);
    if (sectors < 0)
        return; // the meter keeps its reading until the new size is known
    showMeter(MovieChecks::imageMeter(sectors, m_combo4->currentIndex()));
    bool movies = false;
    for (int r = 1; r <= m_model->MovieCount() && !movies; ++r)
        movies = !m_model->text(r, MovieListModel::ColSource).isEmpty();
    m_sizeCaption->setText(movies ? kSizeCaption : kEmptySizeCaption);
    m_sizeCaption->setToolTip(movies ? QString() : kEmptySizeNote);
    m_sizeCaption->setAccessibleName(m_sizeCaption->text());
    m_sizeCaption->setAccessibleDescription(m_sizeCaption->toolTip());
    m_sizeLabel->setAccessibleDescription(m_sizeCaption->text());
}

void MovieListPanel::EditMarkedTitles() {
    MovieChecks::EditMarkedTitles(*m_model, m_textA->text(), m_textB->text(),
                                  m_option3->checkedId());
}

// --- dropping files ---

QStringList MovieListPanel::localFiles(const QMimeData* data) {
    QStringList out;
    if (!data || !data->hasUrls())
        return out;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile())
            continue;
        QString path = url.toLocalFile();
        while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
            path.chop(1);
        if (!path.isEmpty())
            out.append(path);
    }
    return out;
}

void MovieListPanel::dragEnterEvent(QDragEnterEvent* event) {
    if (!m_probing && !localFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void MovieListPanel::dragMoveEvent(QDragMoveEvent* event) {
    if (m_probing || localFiles(event->mimeData()).isEmpty()) {
        event->ignore();
        return;
    }
    const QPoint pos = m_grid->mapFrom(this, event->position().toPoint());
    if (m_grid->rect().contains(pos)) {
        const int y = pos.y() - m_grid->frameWidth();
        const int top = m_grid->rowAt(0);
        QList<int> heights;
        if (top >= 0)
            for (int r = top; r < m_model->rowCount(); ++r)
                heights.append(m_grid->rowHeight(r));
        const int row =
            MovieListModel::dragRowAt(y, m_grid->horizontalHeader()->height(), top + 1, heights);
        if (row > 0)
            m_model->dragOver(row);
    }
    event->acceptProposedAction();
}

void MovieListPanel::dropEvent(QDropEvent* event) {
    const QStringList paths = localFiles(event->mimeData());
    if (m_probing || paths.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    dropPaths(paths);
}

void MovieListPanel::dropPaths(const QStringList& dropped) {
    if (m_probing || dropped.isEmpty())
        return;
    const QStringList paths = MovieListModel::expandDrop(dropped);
    m_probing = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_progress->setRange(0, int(paths.size()));
    m_progress->setValue(0);
    m_progress->show();
    // The list stays painted but cannot change under the drop while the files are read.
    m_grid->setEnabled(false);
    for (QPushButton* button : m_rowBar)
        if (button)
            button->setEnabled(false);
    m_watcher.setFuture(MediaProbe::probeAsync(paths));
}

void MovieListPanel::probeFinished() {
    if (!m_probing)
        return;
    const QList<MediaInfo> results = m_watcher.future().results();
    m_grid->setEnabled(true);
    for (QPushButton* button : m_rowBar)
        if (button)
            button->setEnabled(true);
    const int added = m_model->dropFiles(results);
    m_progress->hide();
    m_probing = false;
    QApplication::restoreOverrideCursor();
    m_grid->setFocus();
    emit dropFinished(added);
}

// --- events of the child controls ---

bool MovieListPanel::editorKey(QKeyEvent* key) {
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
        m_grid->setFocus();
        m_model->editorNext();
        return true;
    case Qt::Key_Escape:
        m_grid->setFocus();
        m_model->cancelEditing();
        return true;
    case Qt::Key_Up:
        m_grid->setFocus();
        m_model->editorUp();
        return true;
    case Qt::Key_Down:
        m_grid->setFocus();
        m_model->editorDown();
        return true;
    default:
        return false;
    }
}

bool MovieListPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_writer1) {
        if (event->type() == QEvent::KeyPress)
            return editorKey(static_cast<QKeyEvent*>(event));
        if (event->type() == QEvent::ShortcutOverride) {
            // Keep Enter, Tab, Escape and the arrows for the editor, not for window shortcuts.
            const int k = static_cast<QKeyEvent*>(event)->key();
            if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Tab ||
                k == Qt::Key_Escape || k == Qt::Key_Up || k == Qt::Key_Down) {
                event->accept();
                return true;
            }
        }
    } else if (watched == m_writer3) {
        if (event->type() == QEvent::FocusOut &&
            static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason &&
            m_model->chooserVisible())
            m_model->commitChooser(m_writer3->currentText());
    } else if (event->type() == QEvent::Enter) {
        const QVariant hint = watched->property(HintProperty);
        if (hint.isValid())
            showValue(m_label8, hint.toString());
    }
    return QWidget::eventFilter(watched, event);
}
