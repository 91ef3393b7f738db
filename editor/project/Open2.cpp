#include "Open2.h"

#include "Twips.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {

constexpr int kWidthTwips = 6660;
constexpr int kColumnWidths[3] = {2600, 900, 2500};
const char* const kHeadings[3] = {"タイトル", "ファイル数", "フォルダ"};

QPushButton* makeButton(const QString& caption, QWidget* parent, int x, int y, int w, int h) {
    auto* b = new QPushButton(caption, parent);
    b->setAccessibleName(caption);
    b->setGeometry(Twips::toPixels(x), Twips::toPixels(y), Twips::toPixels(w), Twips::toPixels(h));
    return b;
}

} // namespace

Open2::Open2(EditorContext& context, const QString& programFolder, QWidget* parent)
    : QDialog(parent), m_ctx(context), m_catalog(context) {
    setWindowTitle(QStringLiteral("プロジェクトを開く"));
    setAccessibleName(windowTitle());
    setModal(false);

    m_grid = new QTableWidget(this);
    m_grid->setAccessibleName(QStringLiteral("プロジェクト一覧"));
    m_grid->setGeometry(Twips::toPixels(120), Twips::toPixels(120), Twips::toPixels(6420),
                        Twips::toPixels(4350));
    m_grid->setColumnCount(3);
    m_grid->verticalHeader()->hide();
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->horizontalHeader()->setStretchLastSection(false);
    m_grid->horizontalHeader()->setHighlightSections(false);

    const int rowY = 4620;
    const int bw = 1500;
    const int bh = 420;
    m_new = makeButton(QStringLiteral("新規作成"), this, 120, rowY, bw, bh);
    m_delete = makeButton(QStringLiteral("削除"), this, 120 + (bw + 100), rowY, bw, bh);
    m_ok[0] = makeButton(QStringLiteral("O K"), this, 120 + 2 * (bw + 100), rowY, bw, bh);
    m_cancel[0] = makeButton(QStringLiteral("Cancel"), this, 120 + 3 * (bw + 100), rowY, bw, bh);

    m_frame = new QGroupBox(QStringLiteral("新規作成"), this);
    m_frame->setAccessibleName(m_frame->title());
    m_frame->setGeometry(Twips::toPixels(120), Twips::toPixels(5160), Twips::toPixels(4800),
                         Twips::toPixels(1380));
    auto* titleLabel = new QLabel(QStringLiteral("タイトル"), m_frame);
    titleLabel->setGeometry(Twips::toPixels(120), Twips::toPixels(300), Twips::toPixels(2200),
                            Twips::toPixels(300));
    m_titleBox = new QLineEdit(m_frame);
    m_titleBox->setAccessibleName(QStringLiteral("タイトル"));
    m_titleBox->setGeometry(Twips::toPixels(120), Twips::toPixels(660), Twips::toPixels(2200),
                            Twips::toPixels(360));
    titleLabel->setBuddy(m_titleBox);
    auto* folderLabel = new QLabel(QStringLiteral("フォルダ名"), m_frame);
    folderLabel->setGeometry(Twips::toPixels(2460), Twips::toPixels(300), Twips::toPixels(2200),
                             Twips::toPixels(300));
    m_folderBox = new QLineEdit(m_frame);
    m_folderBox->setAccessibleName(QStringLiteral("フォルダ名"));
    m_folderBox->setGeometry(Twips::toPixels(2460), Twips::toPixels(660), Twips::toPixels(2200),
                             Twips::toPixels(360));
    folderLabel->setBuddy(m_folderBox);
    m_ok[1] = makeButton(QStringLiteral("O K"), this, 5040, 5340, bw, bh);
    m_cancel[1] = makeButton(QStringLiteral("Cancel"), this, 5040, 5880, bw, bh);
    m_ok[1]->setAccessibleName(QStringLiteral("O K（作成）"));
    m_cancel[1]->setAccessibleName(QStringLiteral("Cancel（作成をやめる）"));

    connect(m_new, &QPushButton::clicked, this, [this] { setExpanded(true); });
    connect(m_cancel[1], &QPushButton::clicked, this, [this] { setExpanded(false); });
    connect(m_ok[1], &QPushButton::clicked, this, [this] {
        syncSelection();
        if (m_catalog.create(m_titleBox->text(), m_folderBox->text(), this))
            showRows();
    });
    connect(m_ok[0], &QPushButton::clicked, this,
            [this] { openSelected(ProjectCatalog::OpenTrigger::Button); });
    connect(m_grid, &QTableWidget::cellDoubleClicked, this,
            [this] { openSelected(ProjectCatalog::OpenTrigger::DoubleClick); });
    connect(m_delete, &QPushButton::clicked, this, [this] {
        syncSelection();
        const int before = m_catalog.rowCount();
        m_catalog.remove(this);
        showRows();
        if (before == 1)
            setform();
    });
    connect(m_cancel[0], &QPushButton::clicked, this, &QWidget::close);

    setFixedWidth(Twips::toPixels(kWidthTwips));
    m_programFolder = programFolder;
    loadForm();
}

void Open2::loadForm() {
    setform();
    m_catalog.load(m_programFolder);
    showRows();
    m_titleBox->clear();
    m_folderBox->clear();
    setExpanded(false);
}

void Open2::setform() {
    m_grid->setVisible(false);
    for (int c = 0; c < 3; ++c) {
        m_grid->setColumnWidth(c, Twips::toPixels(kColumnWidths[c]));
        m_grid->setHorizontalHeaderItem(c, new QTableWidgetItem(QString::fromUtf8(kHeadings[c])));
    }
    m_grid->setVisible(true);
}

void Open2::showRows() {
    m_grid->setUpdatesEnabled(false);
    m_grid->setVisible(false);
    m_grid->setRowCount(m_catalog.rowCount());
    for (int n = 1; n <= m_catalog.rowCount(); ++n) {
        const CatalogueRecord& r = m_catalog.row(n);
        const QString cells[3] = {r.title, r.count, r.folder};
        for (int c = 0; c < 3; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            item->setToolTip(cells[c]);
            m_grid->setItem(n - 1, c, item);
        }
    }
    m_grid->setCurrentCell(m_catalog.selectedRow() - 1, 0);
    m_grid->setVisible(true);
    m_grid->setUpdatesEnabled(true);
}

void Open2::syncSelection() {
    if (m_grid->currentRow() >= 0)
        m_catalog.setSelectedRow(m_grid->currentRow() + 1);
}

void Open2::setExpanded(bool on) {
    m_catalog.setExpanded(on);
    m_frame->setVisible(on);
    m_ok[1]->setVisible(on);
    m_cancel[1]->setVisible(on);
    setFixedHeight(Twips::toPixels(on ? ExpandedHeightTwips : CollapsedHeightTwips));
}

void Open2::openSelected(ProjectCatalog::OpenTrigger trigger) {
    syncSelection();
    const bool opened = m_catalog.open(trigger, this);
    if (m_catalog.expanded() != m_frame->isVisible())
        setExpanded(m_catalog.expanded());
    if (!opened)
        return;
    m_handingOver = true;
    close();
    m_handingOver = false;
    emit projectOpened();
}

void Open2::closeEvent(QCloseEvent* event) {
    event->accept();
    if (m_handingOver)
        return;
    if (!m_ctx.ProjectOpened)
        emit quitRequested();
    else
        emit returnToMainWindow();
}

void Open2::keyPressEvent(QKeyEvent* event) {
    // Escape closes the dialog like its Cancel button, never by rejecting it silently.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}
