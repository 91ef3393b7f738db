#pragma once

#include <QWidget>
#include <QWindow>

// Puts a widget on top of its siblings. Over the picture of Windows' media APIs the widgets are
// native windows, and Qt leaves a native window where it is when its own order of the siblings
// does not change, though a sibling's window made later (as the picture's) lies over it; the
// native window is raised as well.
inline void raiseOverVideo(QWidget* widget) {
    widget->raise();
    if (QWindow* window = widget->windowHandle())
        window->raise();
}
