#include "Form1.h"

#include "CommandStrip.h"
#include "FileUtil.h"
#include "clsIniFile.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

Form1::Form1(EditorContext& context, QWidget* parent) : QMainWindow(parent), m_ctx(context) {
    auto* central = new QWidget(this);
    auto* row = new QHBoxLayout(central);
    row->setContentsMargins(4, 4, 4, 4);

    m_strip = new CommandStrip(central);
    auto* stripColumn = new QVBoxLayout;
    stripColumn->addWidget(m_strip);
    stripColumn->addStretch(1);
    row->addLayout(stripColumn);

    m_tabs = new QTabWidget(central);
    m_tabs->setAccessibleName(QStringLiteral("タブ"));
    m_tabs->addTab(makeFileTab(), QStringLiteral("ファイル構成"));
    m_tabs->addTab(makeChapterTab(), QStringLiteral("詳細設定"));
    m_tabs->addTab(makeSettingsTab(), QStringLiteral("動作設定"));
    m_tabs->addTab(makeSkinTab(), QStringLiteral("スキン"));
    m_tabs->addTab(makeAutorunTab(), QStringLiteral("AUTORUN"));
    row->addWidget(m_tabs, 1);
    setCentralWidget(central);
    resize(920, 680);

    connect(m_strip, &CommandStrip::itemActivated, this, &Form1::onCommand);
}

Form1::~Form1() = default;

QWidget* Form1::makeFileTab() {
    auto* tab = new QWidget;
    tab->setAccessibleName(QStringLiteral("ファイル構成"));
    return tab;
}

QWidget* Form1::makeChapterTab() {
    auto* tab = new QWidget;
    tab->setAccessibleName(QStringLiteral("詳細設定"));
    auto* layout = new QVBoxLayout(tab);
    m_combo1 = new QComboBox(tab);
    m_combo1->setAccessibleName(QStringLiteral("動画ファイル"));
    layout->addWidget(m_combo1);
    layout->addStretch(1);
    return tab;
}

QWidget* Form1::makeSettingsTab() {
    auto* tab = new QWidget;
    tab->setAccessibleName(QStringLiteral("動作設定"));
    return tab;
}

QWidget* Form1::makeSkinTab() {
    auto* tab = new QWidget;
    tab->setAccessibleName(QStringLiteral("スキン"));
    return tab;
}

QWidget* Form1::makeAutorunTab() {
    auto* tab = new QWidget;
    tab->setAccessibleName(QStringLiteral("AUTORUN"));
    return tab;
}

void Form1::DATAload() {
    m_combo1->clear();
    clsIniFile ini;
    const QString settings =
        FileUtil::findNoCase(m_ctx.ProjectPath, QStringLiteral("data/Movie.ini"));
    const QString title =
        ini.GetStrValue(settings, QStringLiteral("Title"), QStringLiteral("Title"), QString());
    setWindowTitle(title);
}

void Form1::onCommand(int item) {
    switch (item) {
    case 0:
        setEnabled(false);
        m_ctx.ProjectOpened = true;
        emit projectDialogRequested();
        break;
    default:
        break;
    }
}

void Form1::closeEvent(QCloseEvent* event) {
    if (!m_ctx.TempDir.isEmpty() && FileUtil::PathExists(m_ctx.TempDir + QStringLiteral("skin")))
        FileUtil::DeleteTree(m_ctx.TempDir + QStringLiteral("skin"), false);
    event->accept();
}
