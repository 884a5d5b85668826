#pragma once

class QWidget;

namespace framework {

// The system menu's Move, as Windows does it from the keyboard: the arrow keys move the window (8 pixels a
// press, 1 with Ctrl), Enter or a mouse click keeps the place, Escape puts the window back. Every key
// goes to the move meanwhile, so the Enter that ends it never reaches the dialog's default button.
// Returns when the move has ended.
void RunKeyboardMove(QWidget* window);

// False on native Wayland, where a window cannot place itself (only the compositor moves it), so the
// system menu does not offer Move there.
bool KeyboardMoveWorks();

}  // namespace framework
