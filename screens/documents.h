#pragma once

class QWidget;

namespace vortena {

// The fixed documents of the screens' document panels. Each panel shows its document at natural
// size from its top-left corner, cuts off what extends beyond it, is never edited by the program
// and exposes its text to screen readers.

// The welcome screen's explanatory document with the typeset equation (Form1's OLE1).
QWidget* CreateWelcomePanel(QWidget* parent);

// The parameter screen's note (Form3's OLE1).
QWidget* CreateNotePanel(QWidget* parent);

}  // namespace vortena
