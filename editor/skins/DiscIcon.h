#pragma once

#include <QImage>
#include <QObject>
#include <QString>

#include <functional>

class QLabel;

// The disc icon of the "AUTORUN" tab: the icon file is copied into the project folder and
// named by the "icon" key of the project's autorun.inf, which the disc shows as its icon.
namespace DiscIcon {

// The file holds a readable icon (ICO data, whatever its name says).
bool isIcon(const QString& path);

struct Choice {
    bool ok = false;
    QString name;   // the icon's file name in the project folder, as autorun.inf gives it
    QImage picture; // the icon as loaded from the project folder
    QString error;  // why nothing changed
};

// Copies `chosen` into the project folder and writes its name into autorun.inf (the other keys
// stay as they are). A file that is not an icon, or whose name a disc cannot carry, changes
// nothing; choosing the project's own icon file again keeps it.
Choice choose(const QString& projectPath, const QString& chosen);

// Shows the icon in the tab's icon picture, scaled into its frame.
void show(QLabel* picture, const QImage& icon);

} // namespace DiscIcon

// Clicking the icon picture chooses the disc icon.
class DiscIconChooser : public QObject {
    Q_OBJECT
public:
    DiscIconChooser(QLabel* picture, QLabel* label, std::function<QString()> projectPath,
                    QObject* parent = nullptr);

    // Asks for the icon file and takes it into the project; a refusal is said in a message.
    void ChooseDiscIcon();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* m_picture;
    QLabel* m_label;
    std::function<QString()> m_projectPath;
};
