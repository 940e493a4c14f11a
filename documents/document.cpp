#include "document.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>

namespace {

constexpr QChar kObjectMark(0xFFFC);

bool IsBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// One character of a paragraph, or its inline picture, with the run it comes from.
struct Atom {
    QChar c;
    int run;
};

class ParagraphLayout {
  public:
    ParagraphLayout(const DocumentParagraph& paragraph, const QFontMetricsF& metrics, double dpiX)
        : m_paragraph(paragraph), m_metrics(metrics), m_dpiX(dpiX) {
        for (int r = 0; r < static_cast<int>(paragraph.runs.size()); ++r) {
            const DocumentRun& run = paragraph.runs[r];
            if (run.object) {
                m_atoms.push_back({kObjectMark, r});
                continue;
            }
            for (QChar c : run.text) {
                m_atoms.push_back({c, r});
            }
        }
    }

    int Size() const { return static_cast<int>(m_atoms.size()); }
    bool Blank(int i) const { return !Object(i) && IsBlank(m_atoms[i].c); }
    bool Object(int i) const { return Run(i).object != nullptr; }
    const DocumentRun& Run(int i) const { return m_paragraph.runs[m_atoms[i].run]; }

    // Width of the atoms [from, to), measured a run's text at a time.
    double Width(int from, int to) const {
        double width = 0;
        for (int i = from; i < to;) {
            if (Object(i)) {
                width += Run(i).object->widthTwips * m_dpiX / 1440.0;
                ++i;
                continue;
            }
            const int j = SameRunEnd(i, to);
            width += m_metrics.horizontalAdvance(Text(i, j));
            i = j;
        }
        return width;
    }

    // End of the stretch of text from i that belongs to one run and holds no picture.
    int SameRunEnd(int i, int to) const {
        int j = i;
        while (j < to && !Object(j) && m_atoms[j].run == m_atoms[i].run) {
            ++j;
        }
        return j;
    }

    QString Text(int from, int to) const {
        QString text;
        for (int i = from; i < to; ++i) {
            text += m_atoms[i].c;
        }
        return text;
    }

    // Greedy filling: a word goes to the next line when the line up to its end would be wider
    // than the room; the blanks after a word stay where they are, hanging past the column. A
    // single word wider than the room keeps a line of its own and is cut off by the panel.
    std::vector<std::pair<int, int>> Break(double room) const {
        std::vector<std::pair<int, int>> lines;
        int start = 0;
        bool hasWord = false;
        for (int i = 0; i < Size();) {
            if (Blank(i)) {
                ++i;
                continue;
            }
            int end = i + 1;
            if (!Object(i)) {
                while (end < Size() && !Blank(end) && !Object(end)) {
                    ++end;
                }
            }
            if (hasWord && Width(start, end) > room) {
                lines.emplace_back(start, i);
                start = i;
            }
            hasWord = true;
            i = end;
        }
        lines.emplace_back(start, Size());
        return lines;
    }

  private:
    const DocumentParagraph& m_paragraph;
    const QFontMetricsF& m_metrics;
    double m_dpiX;
    std::vector<Atom> m_atoms;
};

}  // namespace

QFont DocumentFont(const QString& family, double points) {
    QFont font(family);
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSizeF(points);
    return font;
}

QString DocumentLine::Text() const {
    QString text;
    for (const Piece& piece : pieces) {
        text += piece.object != nullptr ? QString(kObjectMark) : piece.text;
    }
    return text;
}

std::vector<DocumentLine> LayOutDocument(const Document& document, const QPaintDevice& device) {
    const double dpiX = device.logicalDpiX();
    const double dpiY = device.logicalDpiY();
    std::vector<DocumentLine> lines;
    double top = 0;
    for (int p = 0; p < static_cast<int>(document.paragraphs.size()); ++p) {
        const DocumentParagraph& paragraph = document.paragraphs[p];
        const QFontMetricsF metrics(DocumentFont(document.family, paragraph.points), &device);
        const ParagraphLayout layout(paragraph, metrics, dpiX);
        const double indent = paragraph.indentTwips * dpiX / 1440.0;
        const double room = (document.columnTwips - paragraph.indentTwips) * dpiX / 1440.0;

        for (const auto& [from, to] : layout.Break(room)) {
            DocumentLine line;
            line.paragraph = p;
            line.points = paragraph.points;
            line.top = top;
            // Single spacing: the font's own height, unless a picture makes the line taller.
            double ascent = metrics.ascent();
            double descent = metrics.descent() + std::max(0.0, metrics.leading());
            for (int i = from; i < to;) {
                DocumentLine::Piece piece;
                piece.x = indent + layout.Width(from, i);
                piece.color = layout.Run(i).color;
                if (layout.Object(i)) {
                    const DocumentObject& object = *layout.Run(i).object;
                    const double drop = object.dropPoints * dpiY / 72.0;
                    const double height = object.heightTwips * dpiY / 1440.0;
                    ascent = std::max(ascent, height - drop);
                    descent = std::max(descent, drop);
                    piece.object = &object;
                    piece.objectRect =
                        QRectF(piece.x, drop - height, object.widthTwips * dpiX / 1440.0, height);
                    ++i;
                } else {
                    const int j = layout.SameRunEnd(i, to);
                    piece.text = layout.Text(i, j);
                    i = j;
                }
                line.pieces.push_back(std::move(piece));
            }
            line.baseline = top + ascent;
            line.height = ascent + descent;
            for (DocumentLine::Piece& piece : line.pieces) {
                if (piece.object != nullptr) {
                    piece.objectRect.translate(0, line.baseline);
                }
            }
            top += line.height;
            lines.push_back(std::move(line));
        }
    }
    return lines;
}

void PaintDocument(QPainter& painter, const Document& document,
                   const std::vector<DocumentLine>& lines, const QRectF& area) {
    for (const DocumentLine& line : lines) {
        if (line.top >= area.bottom() + 1) {
            break;
        }
        if (line.Bottom() < area.top()) {
            continue;
        }
        const QFont font = DocumentFont(document.family, line.points);
        for (const DocumentLine::Piece& piece : line.pieces) {
            if (piece.object != nullptr) {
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
            text += run.object ? run.object->spokenText : run.text;
        }
        text = text.trimmed();
        if (!text.isEmpty()) {
            paragraphs << text;
        }
    }
    return paragraphs.join(QLatin1Char('\n'));
}
