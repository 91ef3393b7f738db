#pragma once

class QCoreApplication;

namespace AppStart {

// Both programs speak Japanese whatever the user's locale, so Qt's own texts (the standard
// buttons "はい" / "いいえ", the file dialog) are loaded in Japanese too. False when Qt's
// translations are not installed; the programs then still work, with Qt's English texts.
bool loadQtTranslations(QCoreApplication& app);

// Before the application object exists: where the session sets no XDG_RUNTIME_DIR (a plain
// terminal, su, a container), a private one is made (mode 0700, owned by the user) and set, so
// Qt neither warns at every start nor uses a folder others could reach. Nothing on Windows.
void ensureRuntimeDir();

// Before the application object exists: on X11, OpenGL goes through EGL unless the user chose
// otherwise. Qt's GLX path ends the program where no GL driver is installed (a bare system
// running a disc), while EGL then merely fails and video is drawn by the software renderer.
// Nothing on Windows.
void preferEglOnX11();

} // namespace AppStart
