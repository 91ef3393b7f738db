#pragma once

#include "EditorContext.h"

#include <QWidget>

class QComboBox;
class QListWidget;
class QPushButton;
class SkinEditor;

// The "スキン" tab: the skin set chooser, the variation chooser (its text is also the name a
// variation is saved under), the item list, the preview of the menu page and "保存". The
// behaviour is SkinEditor's; the tab shows what it holds.
class SkinTab : public QWidget {
    Q_OBJECT
public:
    explicit SkinTab(const EditorContext& context, QWidget* parent = nullptr);

    SkinEditor* editor() const { return m_editor; }
    // 1: the skin set chooser, 2: the variation chooser.
    QComboBox* Combo3(int index) const { return index == 1 ? m_sets : m_variations; }
    QListWidget* List1() const { return m_list; }
    QWidget* Picture5() const { return m_preview; }
    QPushButton* Command7() const { return m_save; }

    // Offers the skin sets found now (the program's "Skin" folder may have changed).
    void refreshSets();

private:
    void showLists();

    SkinEditor* m_editor;
    QComboBox* m_sets = nullptr;
    QComboBox* m_variations = nullptr;
    QListWidget* m_list = nullptr;
    QWidget* m_preview = nullptr;
    QPushButton* m_save = nullptr;
};
