#pragma once

#include <QColor>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QPainter;

// A picture that stands in a line of text like a character.
struct DocumentObject {
    int widthTwips = 0;
    int heightTwips = 0;
    double dropPoints = 0;  // how far its bottom lies below the baseline of its line
    std::function<void(QPainter&, const QRectF&)> paint;
    // Optional: does beforehand what the first paint on a device of this DPI and pixel ratio
    // would do first (laying out, loading fonts), for a picture that keeps it for its paints.
    std::function<void(const QPaintDevice&, double devicePixelRatio, const QRectF&)> prepare;
    // What a screen reader reads in its place.
    QString spokenText;
};

// A stretch of one paragraph: text in one colour, or an inline picture.
struct DocumentRun {
    DocumentRun(QString text, QColor color = Qt::black)
        : text(std::move(text)), color(std::move(color)) {}
    explicit DocumentRun(std::shared_ptr<const DocumentObject> picture)
        : object(std::move(picture)) {}

    QString text;
    QColor color = Qt::black;
    std::shared_ptr<const DocumentObject> object;  // when set, the run is this picture
};

struct DocumentParagraph {
    double points = 12;
    int indentTwips = 0;
    std::vector<DocumentRun> runs;
};

// A fixed document: one font family, left aligned, single line spacing, no space around
// paragraphs; lines wrap at blanks within the column, and blanks at the end of a line hang past
// it as they do in a word processor (a paragraph of blanks shows as one empty line).
struct Document {
    QString family;
    int columnTwips = 0;
    std::vector<DocumentParagraph> paragraphs;
    QString accessibleName;
    QString accessibleDescription;
};

// One laid-out line, in the panel's logical pixels from its top-left corner.
struct DocumentLine {
    struct Piece {
        double x = 0;
        QString text;
        QColor color;
        const DocumentObject* object = nullptr;
        QRectF objectRect;  // where the picture stands, when object is set
    };
    int paragraph = 0;
    double points = 0;
    double top = 0;
    double height = 0;
    double baseline = 0;
    std::vector<Piece> pieces;

    // The line's characters as laid out, hanging blanks included; a picture is U+FFFC.
    QString Text() const;
    double Bottom() const { return top + height; }
};

// Lays out a document in the paint device's logical DPI: fonts in points, the column and the
// indents in twips, widths measured with the font's real metrics.
std::vector<DocumentLine> LayOutDocument(const Document& document, const QPaintDevice& device);

// Shows a fixed document at its natural size from the top-left corner; whatever extends beyond
// the panel is cut off. The program never edits it and handles none of its events; it takes the
// keyboard focus in the tab order and gives screen readers its text.
class DocumentPanel : public QWidget {
    Q_OBJECT
  public:
    DocumentPanel(Document document, QWidget* parent);

    const Document& Content() const { return m_document; }
    // The lines as this panel shows them at its current DPI.
    const std::vector<DocumentLine>& Lines() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    // Lays out the lines and the pictures for the panel's screen, so that its first paint only
    // draws.
    void Prepare();

    Document m_document;
    mutable std::vector<DocumentLine> m_lines;
    mutable int m_linesDpiX = 0;
    mutable int m_linesDpiY = 0;
};
