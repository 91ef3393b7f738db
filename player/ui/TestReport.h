#pragma once

#include <QObject>
#include <QString>

class MenuWindow;
class QTimer;

// For tests that run the player as a program (the Windows player under Wine): while the
// environment names a file in ORVO_TEST_REPORT, the menu's state is written there five times
// a second as "key=value" lines: the window's title and place, the movie rows, the preview's
// file, open state and position, the playback window, and the screen places of the action
// buttons, the preview's play button and the parts, so that a test can click them.
class TestReport : public QObject {
    Q_OBJECT
public:
    // Null when the environment names no file.
    static TestReport* install(MenuWindow* menu);

private:
    TestReport(MenuWindow* menu, const QString& path);
    void write();

    MenuWindow* m_menu;
    QString m_path;
    QTimer* m_timer;
};
