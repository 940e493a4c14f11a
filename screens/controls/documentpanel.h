#pragma once

#include <QImage>
#include <QSize>
#include <QWidget>
#include <future>
#include <memory>
#include <optional>
#include <vector>

#include "document.h"

namespace vortena {

// Shows a fixed document at its natural size from the top-left corner; whatever extends beyond
// the panel is cut off. The program never edits it and handles none of its events; it takes the
// keyboard focus in the tab order and gives screen readers the document's text. A caret that is
// never drawn follows the arrow keys, Home and End through the text a screen reader reads, so
// that it can read the document line by line and character by character; the panel shows the
// same whatever the caret does.
//
// What only a screen reader reads is not worked out before the first frame: the reading lines
// when first asked for, the description (the document's text, the panel's accessible
// description) as soon as a screen reader listens, or else once the panel has first been
// painted.
//
// The panel of a program's first frame may have its document laid out and drawn on another
// thread (DrawAhead) while its window is made and mapped: loading the faces and drawing their
// glyphs is most of that frame's work, and the window system's own work leaves a core free.
class DocumentPanel : public QWidget {
    Q_OBJECT
  public:
    DocumentPanel(Document document, QWidget* parent);
    ~DocumentPanel() override;

    const Document& Content() const { return m_document; }
    // The lines as this panel shows them at its current DPI.
    const std::vector<DocumentLine>& Lines() const;
    // What a screen reader reads of them, placed in the panel's pixels.
    const std::vector<ReadingLine>& Reading() const;
    // What a screen reader gives for the whole document (DocumentText).
    const QString& Description() const;

    // Lays out and draws the document on another thread now, at the panel's size, DPI and pixel
    // ratio as they are: while its window is first active, a paint at those shows that picture,
    // pixel for pixel what the panel draws itself. Any other use of the document waits for the
    // drawing first; a paint at another size, DPI, ratio or offset within a pixel draws itself.
    void DrawAhead();
    // Whether a picture drawn ahead is there for the paints at its size, DPI and ratio.
    bool HasPictureDrawnAhead() const;

    // Where the reading caret stands, as an offset of ReadingText(Reading()).
    int Caret() const { return m_caret; }
    // Moves it (kept within the text) and tells a screen reader.
    void SetCaret(int offset);

  protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    friend class WelcomeDrawing;
    friend QWidget* CreateWelcomePanel(QWidget* parent);
    class ReaderWatch;
    // What DrawAhead's thread gives: the lines, and the document drawn on white.
    struct Picture {
        QSize dpi;
        std::vector<DocumentLine> lines;
        QImage image;
    };
    static Picture Draw(const Document& document, QSize size, QSize dpi, double ratio);
    // Takes over what the thread drew, once it is done: waits for it if it is not.
    void Collect() const;
    // Whether a painter set up for this panel shows the picture drawn ahead as it is.
    bool ShowsPicture(const QPainter& painter) const;
    // The description becomes the panel's own (once).
    void TellDescription();

    Document m_document;
    mutable std::vector<DocumentLine> m_lines;
    mutable std::vector<ReadingLine> m_reading;
    mutable std::optional<QString> m_description;
    int m_caret = 0;
    // The DPI the lines and the reading were worked out at; none yet.
    mutable QSize m_linesDpi;
    mutable QSize m_readingDpi;
    bool m_told = false;
    bool m_painted = false;
    bool m_wasActive = false;
    std::unique_ptr<ReaderWatch> m_readerWatch;
    mutable std::future<Picture> m_drawing;
    mutable QImage m_picture;  // the document drawn ahead, kept while the window is first active
    mutable QSize m_pictureDpi;
};

// The fixed documents of the screens' document panels. Each panel shows its document at natural
// size from its top-left corner, cuts off what extends beyond it, is never edited by the program
// and exposes its text to screen readers.

// The welcome screen's explanatory document with the typeset equation (Form1's OLE1).
QWidget* CreateWelcomePanel(QWidget* parent);

// The welcome document laid out and drawn on another thread from now on (as DrawAhead does),
// at a panel's size, DPI and pixel ratio, before the panel exists: the welcome panel made while
// this lives takes the drawing over, and shows it if it is made at those. Whatever no panel took
// over is waited for and dropped with this. The program starts its first frame so, before the
// welcome screen's window is made.
class WelcomeDrawing {
  public:
    WelcomeDrawing(QSize size, QSize dpi, double ratio);
    ~WelcomeDrawing();
    WelcomeDrawing(const WelcomeDrawing&) = delete;
    WelcomeDrawing& operator=(const WelcomeDrawing&) = delete;

  private:
    friend QWidget* CreateWelcomePanel(QWidget* parent);
    static WelcomeDrawing* s_current;
    std::shared_ptr<const Document> m_document;  // held by the thread, too, while it runs
    std::future<DocumentPanel::Picture> m_drawing;
};

// The parameter screen's note (Form3's OLE1).
QWidget* CreateNotePanel(QWidget* parent);

}  // namespace vortena
