#include "WinStart.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QStyleFactory>

namespace WinStart {

void useMenuStyle() {
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(fusion);
}

void useJapaneseUiFont(const QStringList& discFamilies) {
    const QStringList installed = QFontDatabase::families();
    QStringList families;
    for (const char* name : {"Yu Gothic UI", "Meiryo UI", "Meiryo", "MS UI Gothic"}) {
        const QString family = QString::fromLatin1(name);
        if (installed.contains(family, Qt::CaseInsensitive))
            families << family;
    }
    families << discFamilies;
    if (families.isEmpty())
        return;
    QFont font = QApplication::font();
    font.setFamilies(families);
    QApplication::setFont(font);
}

} // namespace WinStart
