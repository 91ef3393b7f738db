#include "TestReport.h"

#include "AtomicFile.h"
#include "ControlBar.h"
#include "MenuWindow.h"
#include "MovieGrid.h"
#include "PictureBox.h"
#include "PlaybackWindow.h"
#include "PreviewPort.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <QTimer>
#include <QToolButton>

namespace {

QString rectText(const QRect& r) {
    return QStringLiteral("%1,%2,%3,%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

QString globalRect(const QWidget* w) {
    if (!w || !w->isVisible())
        return {};
    return rectText(QRect(w->mapToGlobal(QPoint(0, 0)), w->size()));
}

} // namespace

TestReport* TestReport::install(MenuWindow* menu) {
    const QString path = qEnvironmentVariable("ORVO_TEST_REPORT");
    if (path.isEmpty() || !menu)
        return nullptr;
    return new TestReport(menu, path);
}

TestReport::TestReport(MenuWindow* menu, const QString& path)
    : QObject(menu), m_menu(menu), m_path(path), m_timer(new QTimer(this)) {
    m_timer->setInterval(200);
    connect(m_timer, &QTimer::timeout, this, &TestReport::write);
    m_timer->start();
}

void TestReport::write() {
    QStringList lines;
    const auto add = [&lines](const char* key, const QString& value) {
        lines << QString::fromLatin1(key) + QLatin1Char('=') + value;
    };
    add("title", m_menu->windowTitle());
    add("menu", globalRect(m_menu));
    add("menu_active", m_menu->isActiveWindow() ? QStringLiteral("1") : QStringLiteral("0"));
    if (const MovieGrid* grid = m_menu->grid()) {
        for (int row = 0; row < grid->rowCount(); ++row) {
            const QTableWidgetItem* item = grid->item(row, 1);
            add("row", item ? item->text() : QString());
        }
    }
    if (const PreviewPort* preview = m_menu->menu().preview()) {
        add("preview_file", preview->fileName());
        add("preview_open", QString::number(preview->openState()));
        add("preview_position", QString::number(preview->currentPosition(), 'f', 3));
    }
    add("preview", globalRect(m_menu->video()));
    const ControlBar* bar = m_menu->controlBar();
    add("play_button", bar ? globalRect(bar->playButton()) : QString());
    for (int k = 1; k <= 13; ++k)
        add("thumbnail", globalRect(m_menu->thumbnailBox(k)));
    for (int k = 0; k < 4; ++k)
        add("action", globalRect(m_menu->actionButton(k)));
    for (int k = 0; k < 5; ++k)
        add("part", globalRect(m_menu->partBox(k)));
    const PlaybackWindow* playback = m_menu->playbackWindow();
    add("playback", playback ? globalRect(playback) : QString());
    if (playback && playback->video()) {
        add("playback_file", playback->video()->fileName());
        add("playback_position", QString::number(playback->video()->currentPosition(), 'f', 3));
    }
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        add("screen", rectText(screen->geometry()));
    AtomicFile::write(m_path, (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
}
