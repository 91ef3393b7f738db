#include "TextBox.h"

#include "FileUtil.h"

#include <QPlainTextEdit>

namespace FileUtil {

void LoadTextFile(QPlainTextEdit* box, const QString& path) {
    if (box != nullptr)
        box->setPlainText(LoadTextFile(path));
}

} // namespace FileUtil
