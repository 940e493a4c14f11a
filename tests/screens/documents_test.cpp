// The two fixed documents: their lines as laid out and as drawn, the note's colours, and the
// welcome document's formula, checked on rendered images at the panel's own density and at
// twice it. The whole binary also runs once under QT_SCALE_FACTOR=2.

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "documentpanel.h"
#include "documents.h"
#include "formula.h"
#include "guitest.h"

namespace {

double TwipsToPxX(const QWidget& w, double twips) {
    return twips * w.logicalDpiX() / 1440.0;
}
double TwipsToPxY(const QWidget& w, double twips) {
    return twips * w.logicalDpiY() / 1440.0;
}
double PointsToPxY(const QWidget& w, double points) {
    return points * w.logicalDpiY() / 72.0;
}

// Advance of one character of the documents' monospaced face at a size.
double CharAdvance(const QWidget& w, double points) {
    QFont font(QStringLiteral("Courier New"));
    font.setPointSizeF(points);
    return QFontMetricsF(font, &w).horizontalAdvance(QLatin1Char('x'));
}

QString RightTrimmed(QString s) {
    while (!s.isEmpty() && s.back().isSpace()) {
        s.chop(1);
    }
    return s;
}

// A rendered panel, addressed in logical pixels.
class Picture {
  public:
    Picture(QWidget& widget, double dpr) : m_dpr(dpr) {
        m_image = QImage((QSizeF(widget.size()) * dpr).toSize(), QImage::Format_RGB32);
        m_image.setDevicePixelRatio(dpr);
        m_image.fill(Qt::gray);  // anything the panel leaves unpainted would show as ink
        widget.render(&m_image);
    }

    int Width() const { return m_image.width(); }
    int Height() const { return m_image.height(); }
    double Dpr() const { return m_dpr; }
    QRgb At(int x, int y) const { return m_image.pixel(x, y); }
    const QImage& Image() const { return m_image; }

    static bool Ink(QRgb c) { return 765 - qRed(c) - qGreen(c) - qBlue(c) > 150; }
    static bool Red(QRgb c) {
        return Ink(c) && qRed(c) > 200 && qGreen(c) < 180 && std::abs(qGreen(c) - qBlue(c)) < 40;
    }
    static bool Grey(QRgb c) {
        return Ink(c) && std::abs(qRed(c) - qGreen(c)) < 30 && std::abs(qGreen(c) - qBlue(c)) < 30;
    }

    // Bounding box, in device pixels, of the ink inside a logical rectangle.
    std::optional<QRect> InkBox(const QRectF& logical) const {
        const QRect area = Device(logical);
        int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                if (Ink(At(x, y))) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        }
        if (right < 0) {
            return std::nullopt;
        }
        return QRect(QPoint(left, top), QPoint(right, bottom));
    }

    QRect Device(const QRectF& logical) const {
        const int left = std::max(0, static_cast<int>(std::floor(logical.left() * m_dpr)));
        const int top = std::max(0, static_cast<int>(std::floor(logical.top() * m_dpr)));
        const int right = std::min(Width(), static_cast<int>(std::ceil(logical.right() * m_dpr)));
        const int bottom =
            std::min(Height(), static_cast<int>(std::ceil(logical.bottom() * m_dpr)));
        return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
    }

  private:
    QImage m_image;
    double m_dpr;
};

// A panel in a host window, sized as on its screen.
struct PanelHost {
    PanelHost(QWidget* (*factory)(QWidget*), int widthTwips, int heightTwips) {
        host.resize(1200, 900);
        widget = factory(&host);
        panel = qobject_cast<DocumentPanel*>(widget);
        widget->setGeometry(0, 0, qRound(TwipsToPxX(host, widthTwips)),
                            qRound(TwipsToPxY(host, heightTwips)));
    }
    QWidget host;
    QWidget* widget = nullptr;
    DocumentPanel* panel = nullptr;
};

// Densities to render at: the panel's own, and twice it.
struct Density {
    const char* name;
    double factor;
};
const Density kDensities[] = {{"own", 1}, {"twice", 2}};

class RenderedTest : public testing::TestWithParam<Density> {
  protected:
    double Dpr(const QWidget& w) const {
        // Under QT_SCALE_FACTOR the panel itself must be at that density, or the run proves
        // nothing more than the plain one.
        const double scale = qEnvironmentVariableIsSet("QT_SCALE_FACTOR")
                                 ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble()
                                 : 1.0;
        EXPECT_EQ(w.devicePixelRatioF(), scale);
        return w.devicePixelRatioF() * GetParam().factor;
    }
};

std::string DensityName(const testing::TestParamInfo<Density>& info) {
    return info.param.name;
}
void PrintTo(const Density& density, std::ostream* os) {
    *os << density.name;
}

// ---------------------------------------------------------------------------------------------
// The welcome document

struct ExpectedLine {
    QString text;  // exactly as laid out, hanging blanks included
    double points;
    int indentTwips;
};

const QString kObject(QChar(0xFFFC));

std::vector<ExpectedLine> WelcomeLines() {
    return {
        {QString(131, QLatin1Char(' ')), 12, 601},
        {QStringLiteral("ROTAZIONE DI UNA FIGURA POSTA SU UN PIANO"), 18, 601},
        {QString(), 18, 601},
        {QStringLiteral("Sia una iperbole su un piano contenete "), 18, 601},
        {QStringLiteral("l’asse z e il cui centro coincide con "), 18, 601},
        {QStringLiteral("l’origine cartesiano. Vedi testo, cap. 3."), 18, 601},
        {QStringLiteral("L’equazione è:"), 18, 601},
        {QString(10, QLatin1Char(' ')) + kObject, 18, 601},
        {QStringLiteral("Dove OC è la distanza del centro "), 18, 601},
        {QStringLiteral("dell’Iperbole dall’ Origine cartesiano."), 18, 601},
        {QString(), 12, 0},
        {QString(), 12, 0},
        {QString(), 12, 0},
        {QString(), 12, 0},
        {QStringLiteral("\t"), 12, 0},
    };
}

constexpr int kFormulaLine = 7;

class WelcomeDocument : public testing::Test {
  protected:
    PanelHost welcome{&CreateWelcomePanel, 10335, 6255};
};

TEST_F(WelcomeDocument, BreaksItsLinesAtBlanksAsDesigned) {
    ASSERT_NE(welcome.panel, nullptr);
    const std::vector<ExpectedLine> expected = WelcomeLines();
    const std::vector<DocumentLine>& lines = welcome.panel->Lines();
    ASSERT_EQ(lines.size(), expected.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "line " << i);
        EXPECT_EQ(lines[i].Text(), expected[i].text);
        EXPECT_EQ(lines[i].points, expected[i].points);
        if (!expected[i].text.isEmpty()) {
            ASSERT_FALSE(lines[i].pieces.empty());
            EXPECT_DOUBLE_EQ(lines[i].pieces.front().x,
                             TwipsToPxX(*welcome.panel, expected[i].indentTwips));
        }
        if (i > 0) {
            EXPECT_DOUBLE_EQ(lines[i].top, lines[i - 1].Bottom());
        }
    }
    EXPECT_EQ(lines.front().top, 0);
}

TEST_F(WelcomeDocument, EveryTextLineLiesInsideThePanelAndTheLastEmptyOnesBelowIt) {
    const std::vector<DocumentLine>& lines = welcome.panel->Lines();
    const double height = welcome.panel->height();
    for (const DocumentLine& line : lines) {
        if (!line.Text().trimmed().isEmpty()) {
            EXPECT_LE(line.Bottom(), height) << line.Text().toStdString();
        }
    }
    EXPECT_GT(lines.back().top, height);
}

TEST_F(WelcomeDocument, TellsScreenReadersTheTextAndTheFormulaInWords) {
    EXPECT_FALSE(welcome.widget->accessibleName().isEmpty());
    const QString description = welcome.widget->accessibleDescription();
    for (const QString& part :
         {QStringLiteral("ROTAZIONE DI UNA FIGURA POSTA SU UN PIANO"),
          QStringLiteral("Sia una iperbole su un piano contenete l’asse z e il cui centro "
                         "coincide con l’origine cartesiano. Vedi testo, cap. 3."),
          QStringLiteral("L’equazione"), QStringLiteral("parentesi graffa"),
          QStringLiteral("segmento OA per coseno di alfa uno, uguale a x"),
          QStringLiteral("per seno di epsilon"), QStringLiteral("y con indice E"),
          QStringLiteral("m per tangente di alfa"),
          QStringLiteral("Dove OC è la distanza del centro dell’Iperbole dall’ Origine "
                         "cartesiano.")}) {
        EXPECT_TRUE(description.contains(part)) << part.toStdString();
    }
}

TEST_F(WelcomeDocument, FormulaStandsAfterTenBlanksWithItsBottom47PointsBelowTheBaseline) {
    const DocumentLine& line = welcome.panel->Lines().at(kFormulaLine);
    ASSERT_EQ(line.pieces.size(), 2u);
    const DocumentLine::Piece& picture = line.pieces[1];
    ASSERT_NE(picture.object, nullptr);
    const QWidget& w = *welcome.panel;
    EXPECT_NEAR(picture.objectRect.width(), TwipsToPxX(w, 3500), 1e-9);
    EXPECT_NEAR(picture.objectRect.height(), TwipsToPxY(w, 1992), 1e-9);
    EXPECT_NEAR(picture.objectRect.left(), TwipsToPxX(w, 601) + 10 * CharAdvance(w, 18), 1e-6);
    EXPECT_NEAR(picture.objectRect.bottom() - line.baseline, PointsToPxY(w, 47), 1e-9);
    // The line is exactly as tall as the picture.
    EXPECT_NEAR(line.top, picture.objectRect.top(), 1e-9);
    EXPECT_NEAR(line.height, picture.objectRect.height(), 1e-9);
}

class WelcomeRendered : public RenderedTest {
  protected:
    PanelHost welcome{&CreateWelcomePanel, 10335, 6255};
};

// Each text line's ink starts at its indent and ends within its last character: the breaks as
// drawn are the breaks as laid out. Nothing is drawn between or below the lines.
TEST_P(WelcomeRendered, DrawsEachLineWithItsCharactersAndNothingElse) {
    const DocumentPanel& panel = *welcome.panel;
    const Picture picture(*welcome.widget, Dpr(panel));
    const double dpr = picture.Dpr();
    const std::vector<ExpectedLine> expected = WelcomeLines();
    const std::vector<DocumentLine>& lines = panel.Lines();
    ASSERT_EQ(lines.size(), expected.size());

    std::vector<bool> rowCovered(picture.Height(), false);
    for (size_t i = 0; i < lines.size(); ++i) {
        const QString text = RightTrimmed(expected[i].text);
        if (text.isEmpty() || i == kFormulaLine) {
            continue;
        }
        SCOPED_TRACE(testing::Message() << "line " << i << ": " << text.toStdString());
        const QRectF band(0, lines[i].top, panel.width(), lines[i].height);
        const std::optional<QRect> ink = picture.InkBox(band);
        ASSERT_TRUE(ink.has_value());
        const double advance = CharAdvance(panel, expected[i].points);
        const double indent = TwipsToPxX(panel, expected[i].indentTwips);
        EXPECT_GE(ink->left() / dpr, indent - 1);
        EXPECT_LT(ink->left() / dpr, indent + advance);
        EXPECT_GT((ink->right() + 1) / dpr, indent + (text.size() - 1) * advance);
        EXPECT_LE((ink->right() + 1) / dpr, indent + text.size() * advance + 1);
        const QRect rows = picture.Device(band);
        for (int y = rows.top(); y <= rows.bottom(); ++y) {
            rowCovered[y] = true;
        }
    }
    const QRectF formula = lines[kFormulaLine].pieces.back().objectRect;
    const QRect formulaRows = picture.Device(formula);
    for (int y = formulaRows.top(); y <= formulaRows.bottom(); ++y) {
        rowCovered[y] = true;
    }

    int strayRows = 0;
    int lowestInk = -1;
    for (int y = 0; y < picture.Height(); ++y) {
        for (int x = 0; x < picture.Width(); ++x) {
            if (Picture::Ink(picture.At(x, y))) {
                lowestInk = y;
                if (!rowCovered[y]) {
                    ++strayRows;
                }
                break;
            }
        }
    }
    EXPECT_EQ(strayRows, 0);
    // The last text line ends above the panel's edge, with the empty lines under it.
    EXPECT_LE(lowestInk, (lines[9].Bottom() * dpr));
    EXPECT_LT(lines[9].Bottom(), panel.height());
    // Nothing reaches past the text column.
    EXPECT_FALSE(picture.InkBox(QRectF(TwipsToPxX(panel, 10208), 0, panel.width(), panel.height()))
                     .has_value());
}

// Dark pixels of one formula, in device pixels: the brace found as the component that holds the
// leftmost ink, and the rest grouped into rows by the blank bands between them.
struct FormulaInk {
    QRect all;
    QRect brace;
    std::vector<QRect> rows;
};

FormulaInk AnalyseFormula(const Picture& picture, const QRect& area, int rowGap) {
    const int w = area.width();
    const int h = area.height();
    std::vector<char> ink(static_cast<size_t>(w) * h, 0);
    FormulaInk result;
    std::optional<QPoint> leftmost;
    for (int x = 0; x < w && !leftmost; ++x) {
        for (int y = 0; y < h; ++y) {
            if (Picture::Ink(picture.At(area.left() + x, area.top() + y))) {
                leftmost = QPoint(x, y);
                break;
            }
        }
    }
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            ink[static_cast<size_t>(y) * w + x] =
                Picture::Ink(picture.At(area.left() + x, area.top() + y)) ? 1 : 0;
        }
    }
    if (!leftmost) {
        return result;
    }

    // Flood fill (8-connected) from the leftmost ink: the brace, drawn as one piece.
    std::vector<QPoint> stack{*leftmost};
    ink[static_cast<size_t>(leftmost->y()) * w + leftmost->x()] = 2;
    QRect brace(*leftmost, *leftmost);
    while (!stack.empty()) {
        const QPoint p = stack.back();
        stack.pop_back();
        brace |= QRect(p, p);
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const int x = p.x() + dx;
                const int y = p.y() + dy;
                if (x >= 0 && y >= 0 && x < w && y < h &&
                    ink[static_cast<size_t>(y) * w + x] == 1) {
                    ink[static_cast<size_t>(y) * w + x] = 2;
                    stack.emplace_back(x, y);
                }
            }
        }
    }
    result.brace = brace.translated(area.topLeft());

    std::optional<QRect> current;
    int blankRun = 0;
    for (int y = 0; y < h; ++y) {
        int left = -1;
        int right = -1;
        for (int x = 0; x < w; ++x) {
            const char v = ink[static_cast<size_t>(y) * w + x];
            if (v != 0) {
                result.all |= QRect(area.left() + x, area.top() + y, 1, 1);
            }
            if (v == 1) {
                if (left < 0) {
                    left = x;
                }
                right = x;
            }
        }
        if (left < 0) {
            ++blankRun;
            if (current && blankRun >= rowGap) {
                result.rows.push_back(*current);
                current.reset();
            }
            continue;
        }
        blankRun = 0;
        const QRect span(QPoint(area.left() + left, area.top() + y),
                         QPoint(area.left() + right, area.top() + y));
        current = current ? (*current | span) : span;
    }
    if (current) {
        result.rows.push_back(*current);
    }
    return result;
}

TEST_P(WelcomeRendered, FormulaFillsItsBoxWithThreeLeftAlignedRowsUnderOneBrace) {
    const DocumentPanel& panel = *welcome.panel;
    const Picture picture(*welcome.widget, Dpr(panel));
    const double dpr = picture.Dpr();
    const DocumentLine& line = panel.Lines().at(kFormulaLine);
    const QRectF box = line.pieces.back().objectRect;

    // Nothing of the formula's line is drawn outside the picture's box (the blanks are blank).
    const std::optional<QRect> lineInk =
        picture.InkBox(QRectF(0, line.top, panel.width(), line.height));
    ASSERT_TRUE(lineInk.has_value());
    const QRect device = picture.Device(box);
    EXPECT_TRUE(device.contains(*lineInk)) << "ink spills out of the formula's box";

    const FormulaInk ink = AnalyseFormula(picture, device, static_cast<int>(std::ceil(5 * dpr)));
    // The formula uses its box: most of its width and height carry ink.
    EXPECT_GT(ink.all.width(), 0.85 * device.width());
    EXPECT_GT(ink.all.height(), 0.6 * device.height());

    ASSERT_EQ(ink.rows.size(), 3u);
    // The brace stands left of every row and reaches above the first and below the last.
    EXPECT_LT(ink.brace.right(), ink.rows[0].left());
    EXPECT_LE(ink.brace.top(), ink.rows[0].top());
    EXPECT_GE(ink.brace.bottom(), ink.rows[2].bottom());
    EXPECT_LT(ink.brace.width(), 0.1 * device.width());
    // The three left ends line up.
    EXPECT_LE(std::abs(ink.rows[1].left() - ink.rows[0].left()), 1);
    EXPECT_LE(std::abs(ink.rows[2].left() - ink.rows[0].left()), 1);
    // The first two rows (with their fractions) are taller than the third, which is shortest
    // in width too.
    EXPECT_GT(ink.rows[0].height(), ink.rows[2].height());
    EXPECT_GT(ink.rows[1].height(), ink.rows[2].height());
    EXPECT_LT(ink.rows[2].width(), ink.rows[0].width());
    // A main-size row without a fraction is about one line of 12-point text high.
    EXPECT_LT(ink.rows[2].height() / dpr, PointsToPxY(panel, 12) * 1.6);
    EXPECT_GT(ink.rows[2].height() / dpr, PointsToPxY(panel, 12) * 0.6);
}

INSTANTIATE_TEST_SUITE_P(Densities, WelcomeRendered, testing::ValuesIn(kDensities), DensityName);

// Every character of the formula comes from a face that really has it: a symbol-encoded face
// would silently draw nothing for the Greek letters.
TEST(FormulaFaces, HaveEveryCharacterTheFormulaDraws) {
    const FormulaStyle style;
    struct Face {
        const char* name;
        QString family;
        bool italic;
        QString characters;
    };
    const Face faces[] = {
        {"latin_italic", style.serifFamily, true, QStringLiteral("OACxyzqmE")},
        {"upright", style.serifFamily, false, QStringLiteral("cosintan0123456789()=+")},
        {"greek_italic", style.greekFamily, true, QStringLiteral("αε")},
    };
    for (const Face& face : faces) {
        SCOPED_TRACE(face.name);
        QFont font(face.family);
        font.setPointSizeF(style.mainPoints);
        font.setItalic(face.italic);
        const QRawFont raw = QRawFont::fromFont(font);
        ASSERT_TRUE(raw.isValid());
        for (QChar c : face.characters) {
            EXPECT_TRUE(raw.supportsCharacter(c)) << QString(c).toStdString();
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The parameter screen's note

struct NoteLine {
    QString text;
    QString red;  // the part shown in red, if any
};

std::vector<NoteLine> NoteLines() {
    return {
        {QStringLiteral("I valori PROSPETTICI ASSONOMETRICI sono quelli che danno movimento alla "),
         {}},
        {QStringLiteral("figura:sono fissi e normalmente non si variano."), {}},
        {QStringLiteral("Essi sono nell’ordine dall’alto: 45-45. Tuttavia possono essere variati."),
         {}},
        {QStringLiteral("Provare con VALORI DELLE COSTANTI 5-9-0 e 5-9-5 e oltre."),
         QStringLiteral("VALORI DELLE COSTANTI")},
        {QStringLiteral("La longitudine è la larghezza.  La latitudine è l’ altezza "), {}},
    };
}

class NoteDocument : public testing::Test {
  protected:
    PanelHost note{&CreateNotePanel, 10815, 2175};
};

TEST_F(NoteDocument, ShowsFiveLinesFromTheTopLeftWithTheirColours) {
    ASSERT_NE(note.panel, nullptr);
    const std::vector<NoteLine> expected = NoteLines();
    const std::vector<DocumentLine>& lines = note.panel->Lines();
    ASSERT_EQ(lines.size(), expected.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "line " << i);
        EXPECT_EQ(lines[i].Text(), expected[i].text);
        EXPECT_EQ(lines[i].points, 12);
        EXPECT_EQ(lines[i].pieces.front().x, 0);
        EXPECT_LE(lines[i].Bottom(), note.panel->height());
        QString red;
        for (const DocumentLine::Piece& piece : lines[i].pieces) {
            if (piece.color == QColor(255, 0, 0)) {
                red += piece.text;
            } else {
                EXPECT_EQ(piece.color, QColor(0, 0, 0)) << piece.text.toStdString();
            }
        }
        EXPECT_EQ(red, expected[i].red);
    }
    EXPECT_EQ(lines.front().top, 0);
    // The text column holds 74 characters: the first line is exactly that long without its
    // hanging blank, and one more word would not have fitted.
    EXPECT_EQ(RightTrimmed(lines[0].Text()).size(), 71);
    EXPECT_GT(CharAdvance(*note.panel, 12) * (71 + 1 + 7), TwipsToPxX(*note.panel, 10778));
}

TEST_F(NoteDocument, TellsScreenReadersItsWholeText) {
    EXPECT_FALSE(note.widget->accessibleName().isEmpty());
    const QString description = note.widget->accessibleDescription();
    EXPECT_TRUE(description.contains(QStringLiteral(
        "I valori PROSPETTICI ASSONOMETRICI sono quelli che danno movimento alla figura:sono "
        "fissi e normalmente non si variano.")));
    const std::vector<NoteLine> lines = NoteLines();
    for (size_t i = 2; i < lines.size(); ++i) {
        EXPECT_TRUE(description.contains(RightTrimmed(lines[i].text)))
            << lines[i].text.toStdString();
    }
}

class NoteRendered : public RenderedTest {
  protected:
    PanelHost note{&CreateNotePanel, 10815, 2175};
};

// Red ink exactly where "VALORI DELLE COSTANTI" stands (placed by its characters, the face being
// monospaced), grey-black ink everywhere else.
TEST_P(NoteRendered, DrawsRedOnlyWhereTheConstantsAreNamed) {
    const DocumentPanel& panel = *note.panel;
    const Picture picture(*note.widget, Dpr(panel));
    const double dpr = picture.Dpr();
    const double advance = CharAdvance(panel, 12);
    const std::vector<NoteLine> expected = NoteLines();
    const std::vector<DocumentLine>& lines = panel.Lines();
    ASSERT_EQ(lines.size(), expected.size());

    int redOutside = 0;
    int otherInside = 0;
    int redInside = 0;
    int blackOutside = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "line " << i);
        const QRectF band(0, lines[i].top, panel.width(), lines[i].height);
        const std::optional<QRect> ink = picture.InkBox(band);
        ASSERT_TRUE(ink.has_value());
        const QString text = RightTrimmed(expected[i].text);
        EXPECT_LT(ink->left() / dpr, advance);
        EXPECT_GT((ink->right() + 1) / dpr, (text.size() - 1) * advance);
        EXPECT_LE((ink->right() + 1) / dpr, text.size() * advance + 1);

        QRectF redArea;
        if (!expected[i].red.isEmpty()) {
            const int at = expected[i].text.indexOf(expected[i].red);
            redArea = QRectF(at * advance, lines[i].top, expected[i].red.size() * advance,
                             lines[i].height);
        }
        const QRect rows = picture.Device(band);
        for (int y = rows.top(); y <= rows.bottom(); ++y) {
            for (int x = 0; x < picture.Width(); ++x) {
                const QRgb c = picture.At(x, y);
                if (!Picture::Ink(c)) {
                    continue;
                }
                const bool inside = redArea.contains(QPointF((x + 0.5) / dpr, (y + 0.5) / dpr));
                if (inside) {
                    Picture::Red(c) ? ++redInside : ++otherInside;
                } else {
                    Picture::Red(c) ? ++redOutside : (Picture::Grey(c) ? ++blackOutside : 0);
                }
            }
        }
    }
    EXPECT_GT(redInside, 100 * dpr * dpr);
    EXPECT_EQ(otherInside, 0);
    EXPECT_EQ(redOutside, 0);
    EXPECT_GT(blackOutside, 1000 * dpr * dpr);
    // Below the fifth line the panel is blank.
    EXPECT_FALSE(picture.InkBox(QRectF(0, lines.back().Bottom(), panel.width(), panel.height()))
                     .has_value());
}

TEST_P(NoteRendered, KeepsItsNaturalSizeAndCutsOffWhatExtendsBeyondThePanel) {
    // Half as wide and two and a half lines high: the lines stay as they were, and the third one
    // is cut through at the bottom edge and the long ones at the right edge.
    std::vector<QString> before;
    for (const DocumentLine& line : note.panel->Lines()) {
        before.push_back(line.Text());
    }
    const double lineHeight = note.panel->Lines().front().height;
    note.widget->resize(note.widget->width() / 2, qRound(lineHeight * 2.5));
    std::vector<QString> after;
    for (const DocumentLine& line : note.panel->Lines()) {
        after.push_back(line.Text());
    }
    EXPECT_EQ(after, before);
    const Picture picture(*note.widget, Dpr(*note.panel));
    EXPECT_EQ(picture.Width(), qRound(note.widget->width() * picture.Dpr()));
    const std::optional<QRect> ink = picture.InkBox(QRectF(QPointF(0, 0), note.widget->size()));
    ASSERT_TRUE(ink.has_value());
    EXPECT_GT(ink->bottom(), picture.Height() - 0.5 * lineHeight * picture.Dpr());
    EXPECT_GT(ink->right(), picture.Width() - CharAdvance(*note.panel, 12) * picture.Dpr());
}

INSTANTIATE_TEST_SUITE_P(Densities, NoteRendered, testing::ValuesIn(kDensities), DensityName);

}  // namespace
