#pragma once

#include <QWidget>
#include <vector>

#include "document.h"

namespace vortena {

// Shows a fixed document at its natural size from the top-left corner; whatever extends beyond
// the panel is cut off. The program never edits it and handles none of its events; it takes the
// keyboard focus in the tab order and gives screen readers the document's text. A caret that is
// never drawn follows the arrow keys, Home and End through the text a screen reader reads, so
// that it can read the document line by line and character by character; the panel shows the
// same whatever the caret does.
class DocumentPanel : public QWidget {
    Q_OBJECT
  public:
    DocumentPanel(Document document, QWidget* parent);

    const Document& Content() const { return m_document; }
    // The lines as this panel shows them at its current DPI.
    const std::vector<DocumentLine>& Lines() const;
    // What a screen reader reads of them, placed in the panel's pixels.
    const std::vector<ReadingLine>& Reading() const;

    // Where the reading caret stands, as an offset of ReadingText(Reading()).
    int Caret() const { return m_caret; }
    // Moves it (kept within the text) and tells a screen reader.
    void SetCaret(int offset);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    Document m_document;
    mutable std::vector<DocumentLine> m_lines;
    mutable std::vector<ReadingLine> m_reading;
    int m_caret = 0;
    mutable int m_linesDpiX = 0;
    mutable int m_linesDpiY = 0;
};

// The fixed documents of the screens' document panels. Each panel shows its document at natural
// size from its top-left corner, cuts off what extends beyond it, is never edited by the program
// and exposes its text to screen readers.

// The welcome screen's explanatory document with the typeset equation (Form1's OLE1).
QWidget* CreateWelcomePanel(QWidget* parent);

// The parameter screen's note (Form3's OLE1).
QWidget* CreateNotePanel(QWidget* parent);

}  // namespace vortena
