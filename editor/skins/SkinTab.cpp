#include "SkinTab.h"

#include "SkinEditor.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The menu page as the skin makes it: the preview with the sprite laid over it.
class SkinPreview : public QWidget {
public:
    SkinPreview(const SkinEditor& editor, QWidget* parent) : QWidget(parent), m_editor(editor) {
        setFixedSize(SkinEditor::PreviewWidth, SkinEditor::PreviewHeight);
        setToolTip(QStringLiteral("メニュー画面のプレビュー（項目をダブルクリックすると画像を"
                                  "入れ替えます）"));
        setAccessibleName(QStringLiteral("メニュー画面のプレビュー"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(0, 0, m_editor.preview());
        if (m_editor.skinDir().isEmpty()) {
            p.setPen(palette().color(QPalette::WindowText));
            p.drawText(rect(), Qt::AlignCenter,
                       QStringLiteral("スキンを選ぶと、メニュー画面がここに表示されます"));
        }
        if (m_editor.spriteVisible())
            p.drawImage(m_editor.spriteRect(), m_editor.sprite());
    }

private:
    const SkinEditor& m_editor;
};

} // namespace

SkinTab::SkinTab(const EditorContext& context, QWidget* parent)
    : QWidget(parent), m_editor(new SkinEditor(context, this)) {
    m_editor->setOwner(this);
    setAccessibleName(QStringLiteral("スキン"));

    m_sets = new QComboBox(this);
    m_sets->setAccessibleName(QStringLiteral("スキン"));
    m_sets->setToolTip(QStringLiteral("メニューの見た目を選びます"));
    m_sets->setPlaceholderText(QStringLiteral("スキンを選んでください"));
    m_variations = new QComboBox(this);
    m_variations->setEditable(true);
    m_variations->setInsertPolicy(QComboBox::NoInsert);
    m_variations->setAccessibleName(QStringLiteral("バリエーション"));
    m_variations->lineEdit()->setAccessibleName(QStringLiteral("バリエーション"));
    m_variations->setToolTip(
        QStringLiteral("保存したバリエーションを呼び出します。入力した名前で保存もできます"));
    m_list = new QListWidget(this);
    m_list->setAccessibleName(QStringLiteral("スキンの項目"));
    m_list->setToolTip(QStringLiteral("ダブルクリックで画像を入れ替えます"));
    m_save = new QPushButton(QStringLiteral("保存"), this);
    m_save->setAccessibleName(m_save->text());
    m_save->setToolTip(QStringLiteral("いまの画像をバリエーションとして保存します"));
    m_preview = new SkinPreview(*m_editor, this);

    auto* side = new QVBoxLayout;
    auto* setLabel = new QLabel(QStringLiteral("スキン"), this);
    setLabel->setBuddy(m_sets);
    auto* variationLabel = new QLabel(QStringLiteral("バリエーション"), this);
    variationLabel->setBuddy(m_variations);
    auto* listLabel = new QLabel(QStringLiteral("項目"), this);
    listLabel->setBuddy(m_list);
    side->addWidget(setLabel);
    side->addWidget(m_sets);
    side->addWidget(variationLabel);
    side->addWidget(m_variations);
    side->addWidget(listLabel);
    side->addWidget(m_list, 1);
    side->addWidget(m_save, 0, Qt::AlignRight);

    m_list->setSpacing(2);
    auto* layout = new QGridLayout(this);
    layout->addLayout(side, 0, 0);
    layout->addWidget(m_preview, 0, 1, Qt::AlignTop);
    layout->setColumnMinimumWidth(0, 220);
    layout->setColumnStretch(2, 1);
    layout->setRowStretch(1, 1);

    refreshSets();
    connect(m_sets, &QComboBox::activated, this,
            [this](int index) { m_editor->Load(m_sets->itemText(index)); });
    connect(m_variations, &QComboBox::activated, this,
            [this](int index) { m_editor->Recall(m_variations->itemText(index)); });
    connect(m_list, &QListWidget::currentRowChanged, m_editor, &SkinEditor::selectItem);
    connect(m_list, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { m_editor->Replace(m_list->row(item)); });
    connect(m_save, &QPushButton::clicked, this,
            [this] { m_editor->Save(m_variations->currentText()); });
    connect(m_editor, &SkinEditor::listsChanged, this, &SkinTab::showLists);
    connect(m_editor, &SkinEditor::previewChanged, m_preview, qOverload<>(&QWidget::update));
}

void SkinTab::refreshSets() {
    const QString current = m_sets->currentText();
    m_sets->clear();
    m_sets->addItems(m_editor->skinSets());
    m_sets->setCurrentIndex(current.isEmpty() ? -1 : m_sets->findText(current));
}

void SkinTab::showLists() {
    // The chooser names the set the editor holds, also when the project chose it.
    if (m_sets->currentText() != m_editor->setName()) {
        const QSignalBlocker block(m_sets);
        m_sets->setCurrentIndex(m_sets->findText(m_editor->setName()));
    }
    {
        const QSignalBlocker block(m_list);
        const int row = m_list->currentRow();
        m_list->clear();
        m_list->addItems(m_editor->itemNames());
        if (row < m_list->count())
            m_list->setCurrentRow(row);
    }
    m_editor->selectItem(m_list->currentRow());
    // The text typed in the variation box stays: it is the name being saved.
    const QString text = m_variations->currentText();
    {
        const QSignalBlocker block(m_variations);
        m_variations->clear();
        m_variations->addItems(m_editor->variations());
        m_variations->setCurrentIndex(-1);
        m_variations->setEditText(text);
    }
}
