#include "Form1.h"

#include "ChapterTab.h"
#include "CommandStrip.h"
#include "DiscContract.h"
#include "DiscIcon.h"
#include "FileUtil.h"
#include "MessageBox.h"
#include "MovieGridView.h"
#include "MovieListModel.h"
#include "MovieListPanel.h"
#include "Picture.h"
#include "SkinEditor.h"
#include "SkinTab.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMetaMethod>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString kSaveCaption = QStringLiteral("保存");

QLineEdit* makeBox(QWidget* parent, const QString& name) {
    auto* box = new QLineEdit(parent);
    box->setAccessibleName(name);
    return box;
}

} // namespace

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

    setMenuSettings(MenuData::startValues());
    connect(m_strip, &CommandStrip::itemActivated, this, &Form1::onCommand);
    // The disc build and image are offered once something makes them (see connectNotify).
    setBuildEnabled(isSignalConnected(QMetaMethod::fromSignal(&Form1::buildRequested)));
    setImageEnabled(isSignalConnected(QMetaMethod::fromSignal(&Form1::imageRequested)));
    connect(m_command17, &QPushButton::clicked, this, &Form1::SaveCodecSettings);
    connect(m_command2, &QPushButton::clicked, this, &Form1::SaveSourceNames);

    // The capacity check counts what the build adds beside the videos.
    m_movies->setDiscFilesSize([this] {
        return DiscBuild::playerBytes(m_ctx.AppDir, runtimeOnDisc(), windowsPlayerOnDisc());
    });
    connect(m_movies, &MovieListPanel::discContentsChanged, this, &Form1::discContentsChanged);
    connect(m_check2, &QCheckBox::toggled, this, &Form1::discContentsChanged);
    connect(m_windowsBox, &QCheckBox::toggled, this, &Form1::discContentsChanged);
    connect(m_tabs, &QTabWidget::currentChanged, this, &Form1::discContentsChanged);
    connect(this, &Form1::projectSaved, this, &Form1::discContentsChanged);
}

DiscBuildInput Form1::discInput() const {
    DiscBuildInput in;
    in.projectPath = m_ctx.ProjectPath;
    in.appDir = m_ctx.AppDir;
    in.tempDir = m_ctx.TempDir;
    in.settings = menuSettings();
    in.runtime = runtimeOnDisc();
    in.windowsPlayer = windowsPlayerOnDisc();
    const MovieListModel* list = m_movies->model();
    for (int r = 1; r <= list->MovieCount(); ++r)
        in.movies.append(
            {list->text(r, MovieListModel::ColDisc), list->text(r, MovieListModel::ColSource)});
    return in;
}

bool Form1::runtimeOnDisc() const {
    return m_check2->isChecked();
}

bool Form1::windowsPlayerOnDisc() const {
    return m_windowsBox->isChecked();
}

void Form1::showImageSize(qint64 sectors) {
    m_movies->showImageSize(sectors);
}

Form1::~Form1() = default;

QWidget* Form1::makeFileTab() {
    auto* tab = new QWidget;
    tab->setAccessibleName(QStringLiteral("ファイル構成"));
    auto* layout = new QVBoxLayout(tab);
    layout->setContentsMargins(0, 0, 0, 0);
    m_movies = new MovieListPanel(tab);
    layout->addWidget(m_movies);
    return tab;
}

QWidget* Form1::makeChapterTab() {
    auto* tab = new QWidget;
    tab->setAccessibleName(QStringLiteral("詳細設定"));
    auto* layout = new QVBoxLayout(tab);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* chapters = new ChapterTab(tab);
    m_combo1 = chapters->movieChooser();
    layout->addWidget(chapters);
    chapters->setProjectSource([this] {
        ChapterTab::Project p{m_ctx.ProjectPath, m_ctx.TempDir, m_text8[2]->text(), {}};
        const MovieListModel* list = m_movies->model();
        for (int r = 1; r <= list->MovieCount(); ++r)
            p.movies.append(
                {list->text(r, MovieListModel::ColTitle), list->text(r, MovieListModel::ColTime),
                 list->text(r, MovieListModel::ColDisc), list->text(r, MovieListModel::ColSource)});
        return p;
    });
    connect(m_tabs, &QTabWidget::currentChanged, chapters, [chapters](int index) {
        if (index == 1)
            chapters->tabOpened();
        else
            chapters->tabClosed();
    });
    // A project loaded while the tab is shown is shown at once.
    connect(m_movies, &MovieListPanel::sourceFilesLoaded, chapters, [this, chapters] {
        if (m_tabs->currentIndex() == 1)
            chapters->tabOpened();
    });
    return tab;
}

QWidget* Form1::makeSettingsTab() {
    auto* tab = new QWidget;
    tab->setAccessibleName(QStringLiteral("動作設定"));
    auto* layout = new QVBoxLayout(tab);

    auto* menu = new QFormLayout;
    m_text15[0] = makeBox(tab, QStringLiteral("メニューのタイトル"));
    m_text15[0]->setToolTip(QStringLiteral("メニューのタイトルに表示されます。"));
    menu->addRow(QStringLiteral("メニューのタイトル"), m_text15[0]);
    m_menuTitleWarning = new StoredFormWarning(tab);
    menu->addRow(m_menuTitleWarning);
    connect(m_text15[0], &QLineEdit::textChanged, m_menuTitleWarning, [this](const QString& t) {
        m_menuTitleWarning->setWarning(
            MovieListModel::storedFormWarning(QStringLiteral("メニューのタイトル"), t));
    });
    auto* urlLabel =
        new QLabel(QStringLiteral("UrlもしくはDisk上の相対パスを指定してください"), tab);
    m_text15[1] = makeBox(tab, urlLabel->text());
    urlLabel->setBuddy(m_text15[1]);
    menu->addRow(urlLabel);
    menu->addRow(m_text15[1]);
    layout->addLayout(menu);

    auto* codec = new QGroupBox(QStringLiteral("Codec"), tab);
    codec->setAccessibleName(codec->title());
    auto* codecGrid = new QGridLayout(codec);
    codecGrid->addWidget(new QLabel(QStringLiteral("名前"), codec), 0, 0);
    codecGrid->addWidget(new QLabel(QStringLiteral("インストーラ（ディスク上の相対パス）"), codec),
                         0, 1);
    for (int k = 0; k < Disc::Rows; ++k) {
        m_text12[k] = makeBox(codec, QStringLiteral("Codec %1 の名前").arg(k + 1));
        m_text13[k] = makeBox(codec, QStringLiteral("Codec %1 のパス").arg(k + 1));
        codecGrid->addWidget(m_text12[k], k + 1, 0);
        codecGrid->addWidget(m_text13[k], k + 1, 1);
    }
    m_command17 = new QPushButton(QStringLiteral("Codecを保存"), codec);
    m_command17->setAccessibleName(m_command17->text());
    codecGrid->addWidget(m_command17, Disc::Rows + 1, 1, Qt::AlignRight);
    layout->addWidget(codec);

    auto* shell = new QGroupBox(QStringLiteral("右クリックに追加するメニュー"), tab);
    shell->setAccessibleName(shell->title());
    auto* shellGrid = new QGridLayout(shell);
    shellGrid->addWidget(new QLabel(QStringLiteral("表示する名前"), shell), 0, 0);
    shellGrid->addWidget(
        new QLabel(QStringLiteral("実行するファイル（ディスク上の相対パス）"), shell), 0, 1);
    for (int k = 0; k < Disc::Rows; ++k) {
        m_text7[k] = makeBox(shell, QStringLiteral("右クリックメニュー %1 の名前").arg(k + 1));
        m_text11[k] = makeBox(shell, QStringLiteral("右クリックメニュー %1 のコマンド").arg(k + 1));
        shellGrid->addWidget(m_text7[k], k + 1, 0);
        shellGrid->addWidget(m_text11[k], k + 1, 1);
    }
    layout->addWidget(shell);

    m_check2 = new QCheckBox(QStringLiteral("必要なランタイムファイルをディスクに入れる"), tab);
    m_check2->setToolTip(QStringLiteral("ランタイムがインストールされていないパソコンでも、ディスク"
                                        "のメニューが動くようになります。\n"
                                        "glibc 2.36 以降のシステム（Debian 12 以降）で動きます。"));
    m_check2->setAccessibleName(m_check2->text());
    layout->addWidget(m_check2);

    m_windowsBox = new QCheckBox(
        QStringLiteral("Windows 用プレーヤー（%1）をディスクに入れる").arg(Disc::autorunProgram()),
        tab);
    m_windowsBox->setToolTip(QStringLiteral("Windows のパソコンでも、ディスクを入れるとメニューが"
                                            "始まるようになります。"));
    m_windowsBox->setAccessibleName(m_windowsBox->text());
    layout->addWidget(m_windowsBox);

    auto* info = new QGroupBox(QStringLiteral("プロジェクト"), tab);
    info->setAccessibleName(info->title());
    auto* infoForm = new QFormLayout(info);
    // The movie count (the second of the three) sits on the movie list's "Disk" tab.
    const char* const infoNames[3] = {"タイトル", nullptr, "フォルダ"};
    for (int i : {0, 2}) {
        m_text8[i] = makeBox(info, QString::fromUtf8(infoNames[i]));
        m_text8[i]->setReadOnly(true);
        infoForm->addRow(QString::fromUtf8(infoNames[i]), m_text8[i]);
    }
    m_command2 = new QPushButton(QStringLiteral("元のファイル名の保存"), info);
    m_command2->setAccessibleName(m_command2->text());
    infoForm->addRow(m_command2);
    layout->addWidget(info);
    layout->addStretch(1);
    return tab;
}

QWidget* Form1::makeSkinTab() {
    m_skins = new SkinTab(m_ctx);
    return m_skins;
}

QWidget* Form1::makeAutorunTab() {
    auto* tab = new QWidget;
    tab->setAccessibleName(QStringLiteral("AUTORUN"));
    auto* layout = new QVBoxLayout(tab);
    auto* frame = new QGroupBox(QStringLiteral("アイコン"), tab);
    frame->setAccessibleName(frame->title());
    auto* frameLayout = new QHBoxLayout(frame);
    m_image2 = new QLabel(frame);
    m_image2->setFixedSize(64, 64);
    m_image2->setFrameShape(QFrame::Panel);
    m_image2->setFrameShadow(QFrame::Sunken);
    m_image2->setAlignment(Qt::AlignCenter);
    m_image2->setToolTip(QStringLiteral("ディスクのアイコン"));
    m_image2->setAccessibleName(m_image2->toolTip());
    m_iconLabel = new QLabel(frame);
    // The label is read as the file name it shows.
    m_iconLabel->setToolTip(QStringLiteral("アイコンのファイル名"));
    frameLayout->addWidget(m_image2);
    frameLayout->addWidget(m_iconLabel, 1);
    m_discIcon = new DiscIconChooser(
        m_image2, m_iconLabel, [this] { return projectPath(); }, this);
    layout->addWidget(frame);
    layout->addStretch(1);
    return tab;
}

QLineEdit* Form1::Text8(int index) const {
    return index == 1 ? m_movies->fileCountField() : m_text8[index];
}

MenuSettings Form1::menuSettings() const {
    MenuSettings s;
    s.menuTitle = m_text15[0]->text();
    s.url = m_text15[1]->text();
    for (int k = 0; k < Disc::Rows; ++k) {
        s.codecName[k] = m_text12[k]->text();
        s.codecPath[k] = m_text13[k]->text();
        s.shellCaption[k] = m_text7[k]->text();
        s.shellCommand[k] = m_text11[k]->text();
    }
    s.icon = m_iconLabel->text();
    s.windowsPlayer = m_windowsBox->isChecked();
    return s;
}

void Form1::setMenuSettings(const MenuSettings& s) {
    m_text15[0]->setText(s.menuTitle);
    m_text15[1]->setText(s.url);
    for (int k = 0; k < Disc::Rows; ++k) {
        m_text12[k]->setText(s.codecName[k]);
        m_text13[k]->setText(s.codecPath[k]);
        m_text7[k]->setText(s.shellCaption[k]);
        m_text11[k]->setText(s.shellCommand[k]);
    }
    m_iconLabel->setText(s.icon);
    m_windowsBox->setChecked(s.windowsPlayer);
}

void Form1::DATAload() {
    m_combo1->clear();
    m_ctx.TempDir = m_ctx.DataDir + QStringLiteral("$Temp/");
    if (!FileUtil::PathExists(m_ctx.TempDir))
        QDir().mkpath(m_ctx.TempDir);

    // A second project starts from what a new window shows, so that nothing of the project
    // loaded before can be saved into it.
    setMenuSettings(MenuData::startValues());
    m_image2->clear();

    const LoadedProject p = MenuData::load(projectPath());
    const MenuSettings& ps = p.settings;
    if (m_text15[0]->text().isEmpty())
        m_text15[0]->setText(ps.menuTitle);
    for (int k = 0; k < Disc::Rows; ++k) {
        if (ps.codecRow(k)) {
            m_text12[k]->setText(ps.codecName[k]);
            m_text13[k]->setText(ps.codecPath[k]);
        }
    }
    m_text15[1]->setText(ps.url);
    m_windowsBox->setChecked(ps.windowsPlayer);
    m_skins->editor()->takeProjectSkin(projectPath());
    m_iconLabel->setText(ps.icon);
    if (!ps.icon.isEmpty())
        DiscIcon::show(m_image2, Picture::load(FileUtil::findNoCase(
                                     projectPath(), FileUtil::fromDataPath(ps.icon))));
    for (int k = 0; k < Disc::Rows; ++k) {
        if (ps.shellRow(k)) {
            m_text7[k]->setText(ps.shellCaption[k]);
            m_text11[k]->setText(ps.shellCommand[k]);
        }
    }
    m_text8[0]->setText(ps.menuTitle);
    m_text8[2]->setText(ps.defDir);
    setWindowTitle(ps.menuTitle);

    m_movies->clear();
    const QStringList sources = m_movies->loadRecords(
        p.hasMovieTable ? p.records : QList<MovieRecord>{}, p.movieCount, ps.defDir);
    if (p.hasMovieTable)
        m_combo1->addItems(sources);
    m_savedState = projectState();
    // Movies past the table's 70 are not in the list; saving would lose them unsaid.
    if (const QString left = MenuData::leftOut(p); !left.isEmpty())
        Messages::show(this, left, QStringLiteral("注意"), MsgIcon::Exclamation);
}

bool Form1::SaveProject() {
    QList<MovieRecord> movies = m_movies->records();
    if (!movies.isEmpty())
        movies.removeFirst(); // record 0 is never a movie
    MenuData::SaveResult result = MenuData::SaveProject(projectPath(), menuSettings(), movies);
    // The list shows the disc paths as they were saved.
    for (qsizetype i = 0; i < movies.size(); ++i)
        m_movies->model()->setText(static_cast<int>(i) + 1, MovieListModel::ColDisc,
                                   movies[i].discPath);
    if (!reportSaved(result))
        return false;
    m_savedState = projectState();
    emit projectSaved();
    Messages::show(this, QStringLiteral("保存しました。"), kSaveCaption, MsgIcon::Exclamation);
    return true;
}

QStringList Form1::projectState() {
    const MenuSettings s = menuSettings();
    QStringList state{s.menuTitle, s.url, s.icon, QString::number(int(m_check2->isChecked())),
                      QString::number(int(s.windowsPlayer))};
    for (int k = 0; k < Disc::Rows; ++k)
        state << s.codecName[k] << s.codecPath[k] << s.shellCaption[k] << s.shellCommand[k];
    state << QString::fromLatin1(MovieTable::encode(m_movies->records()).toBase64());
    return state;
}

bool Form1::hasUnsavedChanges() {
    return !m_savedState.isEmpty() && projectState() != m_savedState;
}

void Form1::setBuildEnabled(bool on) {
    if (m_strip)
        m_strip->setItemEnabled(CommandStrip::BuildItem, on);
}

void Form1::setImageEnabled(bool on) {
    if (m_strip)
        m_strip->setItemEnabled(CommandStrip::ImageItem, on);
}

// Whoever connects to buildRequested builds the disc, to imageRequested makes its image: from
// then on the item is offered.
void Form1::connectNotify(const QMetaMethod& signal) {
    if (signal == QMetaMethod::fromSignal(&Form1::buildRequested))
        setBuildEnabled(true);
    if (signal == QMetaMethod::fromSignal(&Form1::imageRequested))
        setImageEnabled(true);
    QMainWindow::connectNotify(signal);
}

bool Form1::SaveCodecSettings() {
    return reportSaved(MenuData::SaveCodecSettings(projectPath(), menuSettings()));
}

bool Form1::SaveSourceNames() {
    return reportSaved(MenuData::SaveSourceNames(projectPath(), m_movies->sourceFiles()));
}

bool Form1::reportSaved(const MenuData::SaveResult& result) {
    if (!result.ok)
        Messages::show(this, result.error, kSaveCaption, MsgIcon::Critical);
    return result.ok;
}

void Form1::onCommand(int item) {
    switch (item) {
    case 0:
        setEnabled(false);
        m_ctx.ProjectOpened = true;
        emit projectDialogRequested();
        break;
    case 1:
        SaveProject();
        break;
    case 2:
        emit buildRequested();
        break;
    case CommandStrip::ImageItem:
        emit imageRequested();
        break;
    default:
        break;
    }
}

void Form1::closeEvent(QCloseEvent* event) {
    if (hasUnsavedChanges()) {
        switch (Messages::show(this, QStringLiteral("保存しますか？"), kSaveCaption,
                               MsgIcon::Question, MsgButtons::YesNoCancel)) {
        case MsgAnswer::Yes:
            if (!SaveProject()) {
                event->ignore(); // the user was told why; the changes stay open
                return;
            }
            break;
        case MsgAnswer::No:
            break;
        default:
            event->ignore();
            return;
        }
    }
    // The work copy of the skin goes with the window; nothing else of the work folder.
    if (!m_ctx.TempDir.isEmpty()) {
        const QString skin = FileUtil::findNoCase(m_ctx.TempDir, Disc::skinFolder());
        if (FileUtil::PathExists(skin))
            FileUtil::DeleteTree(skin, false);
    }
    event->accept();
    emit windowClosed();
}
