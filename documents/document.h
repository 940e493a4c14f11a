#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QPaintDevice;
class QPainter;

namespace vortena {

// Fixed documents: paragraphs of text in one family with inline pictures, laid out and drawn
// onto any paint device. Units: the column and the indents in twips (1/1440 inch), font sizes
// and a picture's drop in points, everything laid out in the device's logical pixels, with y
// growing downwards from the document's top-left corner.

// A picture that stands in a line of text like a character.
struct DocumentObject {
    int widthTwips = 0;
    int heightTwips = 0;
    double dropPoints = 0;  // how far its bottom lies below the baseline of its line
    std::function<void(QPainter&, const QRectF&)> paint;
    // Optional: does beforehand what the first paint on a device of this DPI and pixel ratio
    // would do first (laying out, loading fonts), for a picture that keeps it for its paints.
    std::function<void(const QPaintDevice&, double devicePixelRatio, const QRectF&)> prepare;
    // What a screen reader says in its place, whole and line by line (the lines, when not
    // given, are the whole as one line). Worked out when asked: a screen reader may never ask.
    std::function<QString()> spokenText;
    std::function<QStringList()> spokenLines;
};

// A stretch of one paragraph: text in one color, or an inline picture.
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
// paragraphs; lines wrap within the column where Qt's text layout allows a break (at blanks,
// either side of a picture, after a hyphen between letters), and blanks at the end of a line
// hang past it as they do in a word processor (a paragraph of blanks shows as one empty line).
struct Document {
    QString family;
    int columnTwips = 0;
    std::vector<DocumentParagraph> paragraphs;
    QString accessibleName;
};

// One laid-out line, in the device's logical pixels from the document's top-left corner.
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

// The documents' face at a size, in its stand-in (faces.h).
QFont DocumentFont(const QString& family, double points);

// Lays out a document in the paint device's logical DPI: fonts in points, the column and the
// indents in twips, widths measured with the font's real metrics.
std::vector<DocumentLine> LayOutDocument(const Document& document, const QPaintDevice& device);

// Draws the lines that meet `area` (logical pixels) in their colors, the pictures in black. The
// background is left as it is.
void PaintDocument(QPainter& painter, const Document& document,
                   const std::vector<DocumentLine>& lines, const QRectF& area);

// What a screen reader gives for the document, from the same paragraphs that are drawn: one
// paragraph a line, without the blanks around it, each picture by its spoken text; paragraphs
// with nothing to read are left out.
QString DocumentText(const Document& document);

// What a screen reader reads of a laid-out document, line by line: each line shown with its
// blanks at either end left out, a picture's spoken lines each as a line of its own, and where
// each character stands, in the device's logical pixels from the document's top-left corner
// (a picture's lines share its place between them: one band each, the characters side by side).
// The empty lines before the first text and after the last are left out.
struct ReadingLine {
    QString text;
    std::vector<QRectF> places;  // one for each character of text
    QRectF band;                 // the line's whole place: its height, from its left edge on
};
std::vector<ReadingLine> ReadDocument(const Document& document,
                                      const std::vector<DocumentLine>& lines,
                                      const QPaintDevice& device);

// The reading's text as one string, lines joined by '\n'.
QString ReadingText(const std::vector<ReadingLine>& reading);

// The line that holds an offset of ReadingText (a '\n' belongs to the line it ends), and the
// offset at which that line starts; the last line for an offset past the end.
struct ReadingPlace {
    int line = 0;
    int lineStart = 0;
};
ReadingPlace PlaceOf(const std::vector<ReadingLine>& reading, int offset);

// Where a caret that reads the document goes for a key: a character back or forward, a line up
// or down (at the same column, or the line's end when it is shorter), the start or end of the
// line, the start or end of the document. It stays within 0 and the text's length.
enum class CaretMove { Back, Forward, Up, Down, LineStart, LineEnd, Start, End };
int MoveCaret(const std::vector<ReadingLine>& reading, int caret, CaretMove move);

// Does beforehand for each picture what its first paint on this device would do first.
void PrepareDocument(const std::vector<DocumentLine>& lines, const QPaintDevice& device,
                     double devicePixelRatio);

}  // namespace vortena
