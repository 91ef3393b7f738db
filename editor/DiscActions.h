#pragma once

class Form1;

// Command strip items 2 and 3 as the main window asks for them: the disc jobs started from what
// the window shows (Form1::discInput).
namespace DiscActions {

// The disc folder: the rename questions, the layout with progress, the folder shown.
void buildFolder(Form1& window);

// The disc image: asks to save first when something changed (the image then holds what the
// window shows and the project saved, as the disc's player reads it), asks where (outside the
// project), writes it with progress; after a good image, where this computer has an optical
// drive, offers to burn it.
void makeImage(Form1& window);

} // namespace DiscActions
