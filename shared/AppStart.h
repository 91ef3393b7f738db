#pragma once

class QCoreApplication;

namespace AppStart {

// Both programs speak Japanese whatever the user's locale, so Qt's own texts (the standard
// buttons "はい" / "いいえ", the file dialog) are loaded in Japanese too. False when Qt's
// translations are not installed; the programs then still work, with Qt's English texts.
bool loadQtTranslations(QCoreApplication& app);

} // namespace AppStart
