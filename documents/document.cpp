/*
 * Turns paragraphs of text and inline pictures into placed lines, then draws those lines or reads
 * them out. LayOutDocument lets Qt choose the line breaks and works out heights and baselines
 * itself. Its lines feed PaintDocument, PrepareDocument and ReadDocument, which expect the same
 * document, and for reading also the device it was laid out for. Each piece points at a picture
 * that the document owns, so the document must outlive its lines. The reading is in turn what
 * ReadingText, PlaceOf and MoveCaret count their offsets in, while DocumentText works from the
 * paragraphs and needs no layout.
 */
#include "document.h"

#include <algorithm>

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextObjectInterface>

#include "faces.h"
#include "twips.h"

namespace vortena {

namespace {

// Unicode's object replacement character. A picture takes exactly one character in the paragraph's
// text, which the run offsets in LayOutDocument rely on.
constexpr QChar kObjectMark(0xFFFC);
// Qt leaves the values from UserObject and UserProperty upwards to applications, so these two
// don't clash with its own types and properties.
constexpr int kPictureType = QTextFormat::UserObject + 1;
constexpr int kPictureIndex = QTextFormat::UserProperty + 1;  // into the document's pictures

// Qt's text layout breaks a paragraph into lines at its line-break opportunities (blanks, and
// either side of a picture), lets blanks at the end of a line hang past it and measures the
// text with the font's real metrics; it sizes an inline picture only through the layout of the
// document that the paragraph belongs to. This one does no more than that: it gives each
// picture its width. The document is never laid out as a whole; its paragraphs are broken into
// lines one by one in LayOutDocument.
class PictureSizer : public QAbstractTextDocumentLayout, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
  public:
    // The pictures are borrowed, not owned, and their order matters: the index stored in a
    // picture's format is its position in this vector.
    PictureSizer(QTextDocument* text, std::vector<const DocumentObject*> pictures, double dpiX)
        : QAbstractTextDocumentLayout(text), m_pictures(std::move(pictures)), m_dpiX(dpiX) {
        // Only with a handler for the type does the layout treat U+FFFC as a picture.
        registerHandler(kPictureType, this);
    }

    // Called by Qt while it breaks a line that holds a picture. The width comes from the same
    // conversion as the picture's rectangle in LayOutDocument, so the gap left in the text fits
    // what is drawn there. Heights are left out on purpose, as LayOutDocument adds them.
    void resizeInlineObject(QTextInlineObject item, int, const QTextFormat& format) override {
        item.setWidth(
            TwipsToPixels(m_pictures.at(format.intProperty(kPictureIndex))->widthTwips, m_dpiX));
    }
    // Can stay empty because resizeInlineObject above sets the width itself, where Qt's own
    // version would ask here.
    QSizeF intrinsicSize(QTextDocument*, int, const QTextFormat&) override { return {}; }
    void drawObject(QPainter*, const QRectF&, QTextDocument*, int, const QTextFormat&) override {}

    void draw(QPainter*, const PaintContext&) override {}
    int hitTest(const QPointF&, Qt::HitTestAccuracy) const override { return -1; }
    int pageCount() const override { return 1; }
    QSizeF documentSize() const override { return {}; }
    QRectF frameBoundingRect(QTextFrame*) const override { return {}; }
    QRectF blockBoundingRect(const QTextBlock&) const override { return {}; }

  protected:
    // Called on every edit of the text. Doing nothing keeps the inserts in LayOutDocument from
    // setting off a layout.
    void documentChanged(int, int, int) override {}

  private:
    std::vector<const DocumentObject*> m_pictures;
    double m_dpiX;
};

}  // namespace

// Layout, painting and reading all take their font from here, so that the widths measured are
// those of the text drawn.
QFont DocumentFont(const QString& family, double points) {
    return StandInFont(family, points);
}

QString DocumentLine::Text() const {
    QString text;
    for (const Piece& piece : pieces) {
        text += piece.object != nullptr ? QString(kObjectMark) : piece.text;
    }
    return text;
}

// Works in three passes: collect the pictures, fill a temporary text document with one block per
// paragraph, then break each block into lines and place their pieces. A document without
// paragraphs gives no lines.
std::vector<DocumentLine> LayOutDocument(const Document& document, const QPaintDevice& device) {
    const double dpiX = device.logicalDpiX();
    const double dpiY = device.logicalDpiY();

    // The paragraphs as text blocks, a picture as U+FFFC in a format that names it.
    std::vector<const DocumentObject*> pictures;
    QTextDocument text;
    // The pictures are gathered before the sizer is made, since it takes its own copy of the list
    // and would miss later additions.
    for (const DocumentParagraph& paragraph : document.paragraphs) {
        for (const DocumentRun& run : paragraph.runs) {
            if (run.object) {
                pictures.push_back(run.object.get());
            }
        }
    }
    // Declared after the text, which is its parent object: it is destroyed first and leaves the
    // parent's children, so the text does not delete it a second time.
    PictureSizer sizer(&text, pictures, dpiX);
    // Makes Qt measure the text at this device's resolution. The cast is there only because the
    // setter takes a non-const pointer.
    sizer.setPaintDevice(const_cast<QPaintDevice*>(&device));
    text.setDocumentLayout(&sizer);
    {
        QTextCursor cursor(&text);
        // Counts pictures in the same order as the gathering loop above, so each index finds its
        // own picture.
        int picture = 0;
        for (size_t p = 0; p < document.paragraphs.size(); ++p) {
            const DocumentParagraph& paragraph = document.paragraphs[p];
            // A new text document already holds one empty block, which serves the first paragraph.
            // Blocks and paragraphs must match one to one for the loop below, so a run's text must
            // not contain a line feed: insertText would start another block there.
            if (p > 0) {
                cursor.insertBlock();
            }
            QTextCharFormat format;
            format.setFont(DocumentFont(document.family, paragraph.points));
            for (const DocumentRun& run : paragraph.runs) {
                if (run.object) {
                    QTextCharFormat object = format;
                    object.setObjectType(kPictureType);
                    object.setProperty(kPictureIndex, picture++);
                    cursor.insertText(QString(kObjectMark), object);
                } else {
                    cursor.insertText(run.text, format);
                }
            }
        }
    }

    std::vector<DocumentLine> lines;
    double top = 0;
    QTextBlock block = text.begin();
    for (int p = 0; p < static_cast<int>(document.paragraphs.size()); ++p, block = block.next()) {
        const DocumentParagraph& paragraph = document.paragraphs[p];
        const QFontMetricsF metrics(DocumentFont(document.family, paragraph.points), &device);
        const double indent = TwipsToPixels(paragraph.indentTwips, dpiX);
        // The indent narrows every line of the paragraph, not just the first, and is added back to
        // each piece's x below.
        const double room = TwipsToPixels(document.columnTwips - paragraph.indentTwips, dpiX);

        // Where each run starts in the paragraph's text.
        std::vector<int> runStarts;
        int length = 0;
        for (const DocumentRun& run : paragraph.runs) {
            runStarts.push_back(length);
            length += run.object ? 1 : static_cast<int>(run.text.size());
        }

        QTextLayout& layout = *block.layout();
        QTextOption option = layout.textOption();
        // Breaks only between words: a word wider than the room is not split but runs past the
        // column.
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        // An empty paragraph still gets one line, of length zero. It has no pieces but keeps the
        // font's height, so it shows as an empty line.
        for (QTextLine breaks = layout.createLine(); breaks.isValid();
             breaks = layout.createLine()) {
            // The line has no text until its width is set, so the start and length must be read
            // after this. The length includes the blanks that hang past the column.
            breaks.setLineWidth(room);
            const int from = breaks.textStart();
            const int to = from + breaks.textLength();

            DocumentLine line;
            line.paragraph = p;
            line.points = paragraph.points;
            line.top = top;
            // Single spacing: the font's own height, unless a picture makes the line taller.
            // Measured here rather than taken from the line, which rounds the heights to 1/64
            // of a pixel and would move every line below a picture.
            double ascent = metrics.ascent();
            // A negative leading is ignored, so that it cannot pull the lines closer than ascent
            // plus descent.
            double descent = metrics.descent() + std::max(0.0, metrics.leading());
            for (size_t r = 0; r < paragraph.runs.size(); ++r) {
                const DocumentRun& run = paragraph.runs[r];
                // The part of the run that falls on this line. For a run over characters 10 to 30
                // and a line over 14 to 20, start is 14 and end is 20, and the piece takes 6
                // characters from the run's fourth on. Runs that are empty or lie on other lines
                // give start >= end.
                const int start = std::max(from, runStarts[r]);
                const int end = std::min(to, r + 1 < runStarts.size() ? runStarts[r + 1] : length);
                if (start >= end) {
                    continue;
                }
                DocumentLine::Piece piece;
                piece.x = indent + breaks.cursorToX(start);
                piece.color = run.color;
                if (run.object) {
                    // What Qt's layout does not do: a picture that reaches below the baseline
                    // by a depth of its own, and lowers the lines that follow.
                    const DocumentObject& object = *run.object;
                    const double drop = object.dropPoints * dpiY / 72.0;
                    const double height = TwipsToPixels(object.heightTwips, dpiY);
                    // With a height of 40 pixels and a drop of 3 points at 96 DPI, the drop is 4
                    // pixels: the line needs an ascent of at least 36 and a descent of at least 4.
                    ascent = std::max(ascent, height - drop);
                    descent = std::max(descent, drop);
                    piece.object = &object;
                    // Relative to the baseline for now, from -36 to 4 in that example. The
                    // baseline is not known until every run has had its say in the ascent.
                    piece.objectRect = QRectF(piece.x, drop - height,
                                              TwipsToPixels(object.widthTwips, dpiX), height);
                } else {
                    piece.text = run.text.mid(start - runStarts[r], end - start);
                }
                line.pieces.push_back(std::move(piece));
            }
            line.baseline = top + ascent;
            line.height = ascent + descent;
            // With the line's top at 100 and the picture setting the ascent, the baseline is 136
            // and the rectangle moves to 100 to 140.
            for (DocumentLine::Piece& piece : line.pieces) {
                if (piece.object != nullptr) {
                    piece.objectRect.translate(0, line.baseline);
                }
            }
            top += line.height;
            lines.push_back(std::move(line));
        }
        layout.endLayout();
    }
    return lines;
}

void PaintDocument(QPainter& painter, const Document& document,
                   const std::vector<DocumentLine>& lines, const QRectF& area) {
    for (const DocumentLine& line : lines) {
        // Stopping here is right only because the lines come in order of their tops, as
        // LayOutDocument makes them.
        if (line.top >= area.bottom() + 1) {
            break;
        }
        if (line.Bottom() < area.top()) {
            continue;
        }
        const QFont font = DocumentFont(document.family, line.points);
        for (const DocumentLine::Piece& piece : line.pieces) {
            if (piece.object != nullptr) {
                // The picture's own code may change the painter's state, which must not carry over
                // to the pieces after it.
                painter.save();
                painter.setPen(Qt::black);
                piece.object->paint(painter, piece.objectRect);
                painter.restore();
                continue;
            }
            if (piece.text.trimmed().isEmpty()) {
                continue;
            }
            painter.setFont(font);
            painter.setPen(piece.color);
            painter.drawText(QPointF(piece.x, line.baseline), piece.text);
        }
    }
}

// Needs finished lines, since each picture is given the rectangle it will be painted in. Pictures
// without a prepare function are passed over.
void PrepareDocument(const std::vector<DocumentLine>& lines, const QPaintDevice& device,
                     double devicePixelRatio) {
    for (const DocumentLine& line : lines) {
        for (const DocumentLine::Piece& piece : line.pieces) {
            if (piece.object != nullptr && piece.object->prepare) {
                piece.object->prepare(device, devicePixelRatio, piece.objectRect);
            }
        }
    }
}

QString DocumentText(const Document& document) {
    QStringList paragraphs;
    for (const DocumentParagraph& paragraph : document.paragraphs) {
        QString text;
        for (const DocumentRun& run : paragraph.runs) {
            if (!run.object) {
                // A picture without spoken text adds nothing, so a paragraph holding only such a
                // picture is left out.
                text += run.text;
            } else if (run.object->spokenText) {
                text += run.object->spokenText();
            }
        }
        text = text.trimmed();
        if (!text.isEmpty()) {
            paragraphs << text;
        }
    }
    return paragraphs.join(QLatin1Char('\n'));
}

// Builds for each line its text with one rectangle per character, and sets the pictures' words
// aside to follow as lines of their own, wherever in the line the pictures stand.
std::vector<ReadingLine> ReadDocument(const Document& document,
                                      const std::vector<DocumentLine>& lines,
                                      const QPaintDevice& device) {
    std::vector<ReadingLine> reading;
    for (const DocumentLine& line : lines) {
        const QFontMetricsF metrics(DocumentFont(document.family, line.points), &device);
        ReadingLine shown;
        shown.band = QRectF(0, line.top, 0, line.height);
        std::vector<ReadingLine> pictures;
        for (const DocumentLine::Piece& piece : line.pieces) {
            if (piece.object != nullptr) {
                const DocumentObject& picture = *piece.object;
                QStringList spoken = picture.spokenLines ? picture.spokenLines() : QStringList();
                // Leaves at least one entry, if only an empty one, so the height below is never
                // divided by zero.
                if (spoken.isEmpty()) {
                    spoken << (picture.spokenText ? picture.spokenText() : QString());
                }
                const QRectF box = piece.objectRect;
                const double height = box.height() / spoken.size();
                for (int i = 0; i < spoken.size(); ++i) {
                    ReadingLine words;
                    words.text = spoken[i];
                    // A box 60 pixels high with three spoken lines gives bands of 20 each; a line
                    // of five characters in a box 100 wide gives each character 20.
                    words.band = QRectF(box.left(), box.top() + i * height, box.width(), height);
                    const double width = box.width() / std::max<qsizetype>(1, words.text.size());
                    for (int c = 0; c < words.text.size(); ++c) {
                        words.places.emplace_back(box.left() + c * width, words.band.top(), width,
                                                  height);
                    }
                    pictures.push_back(std::move(words));
                }
                continue;
            }
            for (int c = 0; c < piece.text.size(); ++c) {
                // Measures the whole text before the character instead of adding up single widths,
                // so that kerning between letters is counted.
                const double x = piece.x + metrics.horizontalAdvance(piece.text.left(c));
                shown.text += piece.text[c];
                shown.places.emplace_back(x, line.top, metrics.horizontalAdvance(piece.text[c]),
                                          line.height);
            }
        }
        // The blanks that indent and the ones that hang past the column are not read.
        int from = 0;
        int to = static_cast<int>(shown.text.size());
        while (from < to && shown.text[from].isSpace()) {
            ++from;
        }
        while (to > from && shown.text[to - 1].isSpace()) {
            --to;
        }
        // Text and places are cut by the same bounds to keep one place per character. In a line of
        // blanks, from meets to and both end up empty.
        shown.text = shown.text.mid(from, to - from);
        shown.places = std::vector<QRectF>(shown.places.begin() + from, shown.places.begin() + to);
        if (!shown.places.empty()) {
            shown.band.setLeft(shown.places.front().left());
        }
        // A line that holds only a picture is read as the picture's lines.
        if (!shown.text.isEmpty() || pictures.empty()) {
            reading.push_back(std::move(shown));
        }
        for (ReadingLine& words : pictures) {
            reading.push_back(std::move(words));
        }
    }
    // Empty lines that only make room above and below the text are not lines to move through.
    while (!reading.empty() && reading.front().text.isEmpty()) {
        reading.erase(reading.begin());
    }
    while (!reading.empty() && reading.back().text.isEmpty()) {
        reading.pop_back();
    }
    return reading;
}

QString ReadingText(const std::vector<ReadingLine>& reading) {
    QStringList lines;
    for (const ReadingLine& line : reading) {
        lines << line.text;
    }
    return lines.join(QLatin1Char('\n'));
}

ReadingPlace PlaceOf(const std::vector<ReadingLine>& reading, int offset) {
    ReadingPlace place;
    for (size_t i = 0; i < reading.size(); ++i) {
        place.line = static_cast<int>(i);
        const int end = place.lineStart + static_cast<int>(reading[i].text.size());
        if (offset <= end || i + 1 == reading.size()) {
            break;
        }
        place.lineStart = end + 1;
    }
    return place;
}

int MoveCaret(const std::vector<ReadingLine>& reading, int caret, CaretMove move) {
    const int length = static_cast<int>(ReadingText(reading).size());
    if (reading.empty()) {
        return 0;
    }
    // The caret may come from a longer text, so it is brought into range before its line and
    // column are looked up.
    caret = std::clamp(caret, 0, length);
    const ReadingPlace here = PlaceOf(reading, caret);
    const int column = caret - here.lineStart;
    const auto lineLength = [&](int line) { return static_cast<int>(reading[line].text.size()); };
    // The start of a line, counted from the start of the text.
    const auto startOf = [&](int line) {
        int start = 0;
        for (int i = 0; i < line; ++i) {
            start += lineLength(i) + 1;
        }
        return start;
    };
    const int last = static_cast<int>(reading.size()) - 1;
    switch (move) {
        case CaretMove::Back:
            // Since the '\n' counts as a character, stepping back from the start of a line lands
            // at the end of the one before.
            return std::max(0, caret - 1);
        case CaretMove::Forward:
            return std::min(length, caret + 1);
        case CaretMove::Up:
            if (here.line == 0) {
                return caret;
            }
            return startOf(here.line - 1) + std::min(column, lineLength(here.line - 1));
        case CaretMove::Down:
            if (here.line == last) {
                return caret;
            }
            // In "abcd" and "x", going down from offset 3 gives 5 + min(3, 1) = 6. The column is
            // not remembered: going up again from 6 leads to offset 1, not 3.
            return startOf(here.line + 1) + std::min(column, lineLength(here.line + 1));
        case CaretMove::LineStart:
            return here.lineStart;
        case CaretMove::LineEnd:
            return here.lineStart + lineLength(here.line);
        case CaretMove::Start:
            return 0;
        case CaretMove::End:
            return length;
    }
    // Reached only with a value outside the enum, and leaves the caret where it was, within range.
    return caret;
}

}  // namespace vortena

#include "document.moc"
