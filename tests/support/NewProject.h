#pragma once

#include "EditorApp.h"
#include "Form1.h"
#include "Open2.h"

#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QTableWidget>
#include <QTest>

namespace TestSupport {

// As a user would: creates a project in the editor's first dialog and opens it. The main
// window it opened into, or null. (For suites that link the editor.)
inline Form1* createAndOpenProject(EditorApp& app, const QString& title, const QString& folder) {
    Open2* dialog = app.dialog();
    if (dialog == nullptr)
        return nullptr;
    dialog->titleBox()->setText(title);
    dialog->folderBox()->setText(folder);
    QTest::mouseClick(dialog->Command1(1), Qt::LeftButton);
    dialog->MSFlexGrid1()->setCurrentCell(0, 0);
    QTest::mouseClick(dialog->Command1(0), Qt::LeftButton);
    return app.mainWindow();
}

} // namespace TestSupport
