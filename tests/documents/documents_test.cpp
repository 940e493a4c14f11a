// The two fixed documents without any widget: their lines as laid out and as drawn onto images
// at the screen's density and at twice it, the note's colors, the welcome document's formula
// and its pieces at three pixel ratios, a band of each repainted alone, what a screen reader is
// told; and the line breaking and the formula's reading on small documents of their own.

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "document.h"
#include "faces.h"
#include "fixeddocuments.h"
#include "formula.h"

using namespace vortena;

namespace {

// The documents are laid out for an image, at the screen's logical DPI as a panel would be.
const QImage& Device() {
    static const QImage device(1, 1, QImage::Format_RGB32);
    return device;
}

double TwipsToPxX(const QPaintDevice& w, double twips) {
    return twips * w.logicalDpiX() / 1440.0;
}
double TwipsToPxY(const QPaintDevice& w, double twips) {
    return twips * w.logicalDpiY() / 1440.0;
}
double PointsToPxY(const QPaintDevice& w, double points) {
    return points * w.logicalDpiY() / 72.0;
}

// Advance of one character of the documents' face, Courier New's stand-in, at a size.
double CharAdvance(const QPaintDevice& w, double points) {
    QFont font(QStringLiteral("Liberation Mono"));
    font.setPointSizeF(points);
    return QFontMetricsF(font, &w).horizontalAdvance(QLatin1Char('x'));
}

QString RightTrimmed(QString s) {
    while (!s.isEmpty() && s.back().isSpace()) {
        s.chop(1);
    }
    return s;
}

// A document laid out for the screen, with the size of the panel that shows it.
struct Laid {
    Laid(Document (*make)(), int widthTwips, int heightTwips)
        : document(make()),
          lines(LayOutDocument(document, Device())),
          size(qRound(TwipsToPxX(Device(), widthTwips)),
               qRound(TwipsToPxY(Device(), heightTwips))) {}
    double width() const { return size.width(); }
    double height() const { return size.height(); }

    Document document;
    std::vector<DocumentLine> lines;
    QSize size;
};

// A document drawn on white at a density, as big as its panel and addressed in logical pixels.
class Picture {
  public:
    Picture(const Laid& laid, double dpr)
        : Picture(laid.size, dpr, [&](QPainter& painter) {
              PaintDocument(painter, laid.document, laid.lines, QRectF(QPointF(0, 0), laid.size));
          }) {}
    // Whatever `paint` draws, on white.
    Picture(QSize size, double dpr, const std::function<void(QPainter&)>& paint) : m_dpr(dpr) {
        m_image = QImage((QSizeF(size) * dpr).toSize(), QImage::Format_RGB32);
        m_image.setDevicePixelRatio(dpr);
        m_image.fill(Qt::white);
        QPainter painter(&m_image);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        paint(painter);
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
    std::optional<QRect> InkBox(const QRectF& logical) const { return InkIn(Device(logical)); }
    // The same inside a rectangle of device pixels, cut to the image.
    std::optional<QRect> InkIn(const QRect& device) const {
        const QRect area = device.intersected(m_image.rect());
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

// Densities to render at: the screen's own, and twice it.
struct Density {
    const char* name;
    double factor;
};
const Density kDensities[] = {{"own", 1}, {"twice", 2}};

class RenderedTest : public testing::TestWithParam<Density> {
  protected:
    double Dpr() const { return GetParam().factor; }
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

class WelcomeDocumentTest : public testing::Test {
  protected:
    Laid welcome{&WelcomeDocument, 10335, 6255};
};

TEST_F(WelcomeDocumentTest, BreaksItsLinesAtBlanksAt44CharactersAnIndentedLine) {
    const std::vector<ExpectedLine> expected = WelcomeLines();
    const std::vector<DocumentLine>& lines = welcome.lines;
    ASSERT_EQ(lines.size(), expected.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "line " << i);
        EXPECT_EQ(lines[i].Text(), expected[i].text);
        EXPECT_EQ(lines[i].points, expected[i].points);
        if (!expected[i].text.isEmpty()) {
            ASSERT_FALSE(lines[i].pieces.empty());
            EXPECT_DOUBLE_EQ(lines[i].pieces.front().x,
                             TwipsToPxX(Device(), expected[i].indentTwips));
        }
        if (i > 0) {
            EXPECT_DOUBLE_EQ(lines[i].top, lines[i - 1].Bottom());
        }
    }
    EXPECT_EQ(lines.front().top, 0);
}

TEST_F(WelcomeDocumentTest, EveryTextLineLiesInsideThePanelAndTheLastEmptyOnesBelowIt) {
    const std::vector<DocumentLine>& lines = welcome.lines;
    const double height = welcome.height();
    for (const DocumentLine& line : lines) {
        if (!line.Text().trimmed().isEmpty()) {
            EXPECT_LE(line.Bottom(), height) << line.Text().toStdString();
        }
    }
    EXPECT_GT(lines.back().top, height);
}

TEST_F(WelcomeDocumentTest, TellsScreenReadersTheTextAndTheFormulaInWords) {
    EXPECT_FALSE(welcome.document.accessibleName.isEmpty());
    const QString description = DocumentText(welcome.document);
    for (const QString& part :
         {QStringLiteral("ROTAZIONE DI UNA FIGURA POSTA SU UN PIANO"),
          QStringLiteral("Sia una iperbole su un piano contenete l’asse z e il cui centro "
                         "coincide con l’origine cartesiano. Vedi testo, cap. 3."),
          QStringLiteral("L’equazione è:\nUn sistema di tre equazioni, riunite da una "
                         "parentesi graffa. Prima: segmento OA per coseno di alfa uno, uguale a "
                         "x, uguale a parentesi aperta, q fratto coseno di alfa più segmento OC, "
                         "parentesi chiusa, per coseno di epsilon. Seconda:"),
          QStringLiteral("per seno di epsilon. Terza:"),
          QStringLiteral("uguale a z, uguale a y con indice E, uguale a m per tangente di alfa."),
          QStringLiteral("Dove OC è la distanza del centro dell’Iperbole dall’ Origine "
                         "cartesiano.")}) {
        EXPECT_TRUE(description.contains(part)) << part.toStdString();
    }
    // The paragraph of blanks and the empty ones say nothing, not even an empty line.
    EXPECT_TRUE(description.startsWith(QStringLiteral("ROTAZIONE")));
    EXPECT_FALSE(description.contains(QStringLiteral("\n\n")));
    EXPECT_FALSE(description.contains(QStringLiteral("  ")));
}

TEST_F(WelcomeDocumentTest, FormulaStandsAfterTenBlanksWithItsBottom47PointsBelowTheBaseline) {
    const DocumentLine& line = welcome.lines.at(kFormulaLine);
    ASSERT_EQ(line.pieces.size(), 2u);
    const DocumentLine::Piece& picture = line.pieces[1];
    ASSERT_NE(picture.object, nullptr);
    const QPaintDevice& w = Device();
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
    Laid welcome{&WelcomeDocument, 10335, 6255};
};

// Each text line's ink starts at its indent and ends within its last character: the breaks as
// drawn are the breaks as laid out. Nothing is drawn between or below the lines.
TEST_P(WelcomeRendered, DrawsEachLineWithItsCharactersAndNothingElse) {
    const Laid& panel = welcome;
    const Picture picture(welcome, Dpr());
    const double dpr = picture.Dpr();
    const std::vector<ExpectedLine> expected = WelcomeLines();
    const std::vector<DocumentLine>& lines = panel.lines;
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
        const double advance = CharAdvance(Device(), expected[i].points);
        const double indent = TwipsToPxX(Device(), expected[i].indentTwips);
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
    EXPECT_FALSE(
        picture.InkBox(QRectF(TwipsToPxX(Device(), 10208), 0, panel.width(), panel.height()))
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
    const Laid& panel = welcome;
    const Picture picture(welcome, Dpr());
    const double dpr = picture.Dpr();
    const DocumentLine& line = panel.lines.at(kFormulaLine);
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
    EXPECT_LT(ink.rows[2].height() / dpr, PointsToPxY(Device(), 12) * 1.6);
    EXPECT_GT(ink.rows[2].height() / dpr, PointsToPxY(Device(), 12) * 0.6);
}

INSTANTIATE_TEST_SUITE_P(Densities, WelcomeRendered, testing::ValuesIn(kDensities), DensityName);

// ---------------------------------------------------------------------------------------------
// The formula's pieces, laid out and drawn where the welcome document puts them, at the ratios
// of common screens: the bars are snapped to device pixels, so each ratio places them anew.

struct FormulaRatio {
    const char* name;
    double ratio;
};
const FormulaRatio kFormulaRatios[] = {{"ratio_1", 1}, {"ratio_1_25", 1.25}, {"ratio_2", 2}};

class FormulaPieces : public testing::TestWithParam<FormulaRatio> {
  protected:
    FormulaPieces()
        : box(welcome.lines.at(kFormulaLine).pieces.back().objectRect),
          layout(formula->Layout(Device(), Ratio(), box)) {}

    double Ratio() const { return GetParam().ratio; }

    // A text's ink, from its face's outlines, where the layout puts it.
    static QRectF InkOf(const FormulaLayout::Text& text) {
        return QFontMetricsF(text.font, &Device())
            .tightBoundingRect(text.text)
            .translated(text.baseline);
    }
    bool Script(const FormulaLayout::Text& text) const {
        return text.font.pointSizeF() == formula->Style().scriptPoints;
    }

    // The formula alone, painted where the document paints it, on an image as big as the panel.
    Picture Drawn() const {
        return Picture(welcome.size, Ratio(),
                       [&](QPainter& painter) { formula->Paint(painter, box); });
    }

    Laid welcome{&WelcomeDocument, 10335, 6255};
    std::shared_ptr<const Formula> formula = SurfaceEquations();
    QRectF box;
    FormulaLayout layout;
};

std::string FormulaRatioName(const testing::TestParamInfo<FormulaRatio>& info) {
    return info.param.name;
}
void PrintTo(const FormulaRatio& ratio, std::ostream* os) {
    *os << ratio.name;
}

// α₁, α₂, α₃ and y_E: each index stands after its letter, lower than it, its baseline below the
// letter's; raised, α₁ would read α¹.
TEST_P(FormulaPieces, SubscriptsHangBelowTheBaselineOfTheirLetter) {
    QString indices;
    for (size_t i = 0; i < layout.texts.size(); ++i) {
        const FormulaLayout::Text& index = layout.texts[i];
        if (!Script(index)) {
            continue;
        }
        indices += index.text;
        SCOPED_TRACE(index.text.toStdString());
        ASSERT_GT(i, 0u);
        const FormulaLayout::Text& letter = layout.texts[i - 1];
        ASSERT_FALSE(Script(letter));
        EXPECT_GT(index.baseline.y(), letter.baseline.y());
        EXPECT_GT(index.baseline.x(), letter.baseline.x());
        EXPECT_GT(InkOf(index).top(), InkOf(letter).top());
        EXPECT_GT(InkOf(index).bottom(), letter.baseline.y());
    }
    EXPECT_EQ(indices, QStringLiteral("123E"));
}

// q over cos α, twice: the numerator's ink above the bar and the denominator's below it, with a
// blank device row between each and the bar, as laid out and as drawn.
TEST_P(FormulaPieces, FractionHalvesLieEitherSideOfTheirBarWithoutTouchingIt) {
    const double r = Ratio();
    const Picture picture = Drawn();
    const double em = PointsToPxY(Device(), formula->Style().mainPoints);
    int fractions = 0;
    for (const QRectF& bar : layout.rules) {
        // The texts over the bar's length and within an em of it.
        std::vector<const FormulaLayout::Text*> above;
        std::vector<const FormulaLayout::Text*> below;
        for (const FormulaLayout::Text& text : layout.texts) {
            const QRectF ink = InkOf(text);
            if (ink.left() >= bar.left() && ink.right() <= bar.right() &&
                ink.bottom() > bar.top() - em && ink.top() < bar.bottom() + em) {
                (text.baseline.y() < bar.top() ? above : below).push_back(&text);
            }
        }
        if (above.empty()) {
            continue;  // a bar over a segment's letters, which stand below it
        }
        ++fractions;
        SCOPED_TRACE(testing::Message() << "fraction bar at " << bar.top());
        ASSERT_FALSE(below.empty());
        // Snapped: the bar covers whole device rows.
        const int barTop = qRound(bar.top() * r);
        const int barBottom = qRound(bar.bottom() * r);
        EXPECT_NEAR(bar.top() * r, barTop, 1e-6);
        EXPECT_NEAR(bar.bottom() * r, barBottom, 1e-6);
        for (const FormulaLayout::Text* text : above) {
            EXPECT_LE(std::ceil(InkOf(*text).bottom() * r), barTop - 1) << text->text.toStdString();
        }
        for (const FormulaLayout::Text* text : below) {
            EXPECT_GE(std::floor(InkOf(*text).top() * r), barBottom + 1)
                << text->text.toStdString();
        }
        // As drawn, over the bar's length: the bar is ink, the rows next to it are blank, and
        // the halves are ink beyond them.
        const int left = static_cast<int>(std::ceil(bar.left() * r));
        const int width = static_cast<int>(std::floor(bar.right() * r)) - left;
        const int reach = static_cast<int>(std::ceil(em * r));
        const std::optional<QRect> drawnBar =
            picture.InkIn(QRect(left, barTop, width, barBottom - barTop));
        ASSERT_TRUE(drawnBar.has_value());
        EXPECT_EQ(drawnBar->width(), width);
        const std::optional<QRect> numerator =
            picture.InkIn(QRect(left, barTop - reach, width, reach));
        const std::optional<QRect> denominator =
            picture.InkIn(QRect(left, barBottom, width, reach));
        ASSERT_TRUE(numerator.has_value());
        ASSERT_TRUE(denominator.has_value());
        EXPECT_LE(numerator->bottom(), barTop - 2) << "the numerator touches the bar";
        EXPECT_GE(denominator->top(), barBottom + 1) << "the denominator touches the bar";
    }
    EXPECT_EQ(fractions, 2);
}

// Three rows apart from one another, the brace from the first one's top to the last one's
// bottom, and everything, as laid out and as drawn, inside the picture's 3500 x 1992 twips.
TEST_P(FormulaPieces, RowsStandApartInsideTheBoxWithTheBraceSpanningThem) {
    const double r = Ratio();
    const std::vector<QRectF>& rows = layout.rows;
    ASSERT_EQ(rows.size(), 3u);
    // The rows are their pieces' ink: each text lies inside one of them.
    for (const FormulaLayout::Text& text : layout.texts) {
        const QRectF ink = InkOf(text).adjusted(1e-6, 1e-6, -1e-6, -1e-6);
        EXPECT_EQ(std::count_if(rows.begin(), rows.end(),
                                [&](const QRectF& row) { return row.contains(ink); }),
                  1)
            << text.text.toStdString();
    }
    for (size_t i = 0; i + 1 < rows.size(); ++i) {
        EXPECT_GT(rows[i + 1].top() - rows[i].bottom(), 1 / r) << "rows " << i << " and " << i + 1;
    }
    const QRectF brace = layout.brace.boundingRect();
    EXPECT_LE(brace.top(), rows.front().top());
    EXPECT_GE(brace.bottom(), rows.back().bottom());
    for (const QRectF& row : rows) {
        EXPECT_LT(brace.right(), row.left());
    }

    EXPECT_NEAR(box.width(), TwipsToPxX(Device(), 3500), 1e-9);
    EXPECT_NEAR(box.height(), TwipsToPxY(Device(), 1992), 1e-9);
    EXPECT_TRUE(box.contains(brace));
    for (const FormulaLayout::Text& text : layout.texts) {
        EXPECT_TRUE(box.contains(InkOf(text))) << text.text.toStdString();
    }
    for (const QRectF& rule : layout.rules) {
        EXPECT_TRUE(box.contains(rule));
    }
    const Picture picture = Drawn();
    const std::optional<QRect> ink = picture.InkIn(QRect(0, 0, picture.Width(), picture.Height()));
    ASSERT_TRUE(ink.has_value());
    EXPECT_TRUE(picture.Device(box).contains(*ink)) << "ink outside the formula's box";
}

INSTANTIATE_TEST_SUITE_P(Ratios, FormulaPieces, testing::ValuesIn(kFormulaRatios),
                         FormulaRatioName);

// Every character drawn comes from the stand-in of its face, which is the face really loaded: a
// missing one would send the toolkit searching every installed face for it, and a symbol-encoded
// face would silently draw nothing for the Greek letters.
TEST(StandInFaces, HaveEveryCharacterTheDocumentsAndTheFormulaDraw) {
    const FormulaStyle style;
    struct Face {
        const char* name;
        QString family;
        QString stand_in;
        bool italic;
        QString characters;
    };
    QString documentCharacters;
    for (const Document& document : {WelcomeDocument(), NoteDocument()}) {
        EXPECT_EQ(document.family, QStringLiteral("Courier New"));
        for (const DocumentParagraph& paragraph : document.paragraphs) {
            for (const DocumentRun& run : paragraph.runs) {
                documentCharacters += run.text;
            }
        }
    }
    documentCharacters.remove(QLatin1Char('\t'));
    ASSERT_TRUE(documentCharacters.contains(QChar(0x2019)));
    ASSERT_TRUE(documentCharacters.contains(QChar(0xE8)));
    const Face faces[] = {
        {"documents", QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"), false,
         documentCharacters},
        {"latin_italic", style.serifFamily, QStringLiteral("Liberation Serif"), true,
         QStringLiteral("OACxyzqmE")},
        {"upright", style.serifFamily, QStringLiteral("Liberation Serif"), false,
         QStringLiteral("cosintan0123456789()=+")},
        {"greek_italic", style.greekFamily, QStringLiteral("Liberation Serif"), true,
         QStringLiteral("αε")},
    };
    for (const Face& face : faces) {
        SCOPED_TRACE(face.name);
        QFont font = StandInFont(face.family, style.mainPoints);
        font.setItalic(face.italic);
        EXPECT_EQ(QFontInfo(font).family(), face.stand_in);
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

class NoteDocumentTest : public testing::Test {
  protected:
    Laid note{&NoteDocument, 10815, 2175};
};

TEST_F(NoteDocumentTest, ShowsFiveLinesFromTheTopLeftWithTheirColors) {
    const std::vector<NoteLine> expected = NoteLines();
    const std::vector<DocumentLine>& lines = note.lines;
    ASSERT_EQ(lines.size(), expected.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "line " << i);
        EXPECT_EQ(lines[i].Text(), expected[i].text);
        EXPECT_EQ(lines[i].points, 12);
        EXPECT_EQ(lines[i].pieces.front().x, 0);
        EXPECT_LE(lines[i].Bottom(), note.height());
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
    EXPECT_GT(CharAdvance(Device(), 12) * (71 + 1 + 7), TwipsToPxX(Device(), 10778));
}

TEST_F(NoteDocumentTest, TellsScreenReadersItsWholeText) {
    EXPECT_FALSE(note.document.accessibleName.isEmpty());
    const QString description = DocumentText(note.document);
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
    Laid note{&NoteDocument, 10815, 2175};
};

// Red ink exactly where "VALORI DELLE COSTANTI" stands (placed by its characters, the face being
// monospaced), grey-black ink everywhere else.
TEST_P(NoteRendered, DrawsRedOnlyWhereTheConstantsAreNamed) {
    const Laid& panel = note;
    const Picture picture(note, Dpr());
    const double dpr = picture.Dpr();
    const double advance = CharAdvance(Device(), 12);
    const std::vector<NoteLine> expected = NoteLines();
    const std::vector<DocumentLine>& lines = panel.lines;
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

INSTANTIATE_TEST_SUITE_P(Densities, NoteRendered, testing::ValuesIn(kDensities), DensityName);

// ---------------------------------------------------------------------------------------------
// A part of a document repainted, as when a window moved off the panel uncovers a band of it

// A height inside a line: its top, plus a fraction of its height.
struct Cut {
    int line;
    double fraction;
};

struct BandCase {
    const char* name;
    Document (*make)();
    int widthTwips;
    int heightTwips;
    Cut from;  // through the middle of a text line
    Cut to;
    double ratio;
};

const BandCase kBands[] = {
    {"welcome_title_lower_half_to_the_first_sentence",
     &WelcomeDocument,
     10335,
     6255,
     {1, 0.5},
     {3, 0.5},
     1},
    {"welcome_formula_lower_half_to_the_next_line",
     &WelcomeDocument,
     10335,
     6255,
     {kFormulaLine, 0.5},
     {kFormulaLine + 1, 0.5},
     2},
    {"welcome_inside_one_line", &WelcomeDocument, 10335, 6255, {5, 0.4}, {5, 0.7}, 1.25},
    {"note_first_line_lower_half_to_the_second",
     &NoteDocument,
     10815,
     2175,
     {0, 0.5},
     {1, 0.5},
     1.25},
    {"note_red_line_lower_half_to_the_last_line_end",
     &NoteDocument,
     10815,
     2175,
     {3, 0.5},
     {4, 1},
     2},
};

void PrintTo(const BandCase& band, std::ostream* os) {
    *os << band.name;
}

class PartialRepaint : public testing::TestWithParam<BandCase> {};

TEST_P(PartialRepaint, ABandThroughALineIsDrawnAsInTheWholePicture) {
    const BandCase& c = GetParam();
    const Laid laid(c.make, c.widthTwips, c.heightTwips);
    const auto at = [&](Cut cut) {
        const DocumentLine& line = laid.lines.at(cut.line);
        return line.top + cut.fraction * line.height;
    };
    // Whole logical pixels, as a window asks for a repaint.
    const int top = static_cast<int>(std::floor(at(c.from)));
    const int bottom = static_cast<int>(std::ceil(at(c.to)));
    const QRect band(0, top, laid.size.width(), bottom - top);
    const Picture whole(laid, c.ratio);
    // Clipped to the band, as the window system clips a repaint, and asked for no more.
    const Picture part(laid.size, c.ratio, [&](QPainter& painter) {
        painter.setClipRect(band);
        PaintDocument(painter, laid.document, laid.lines, band);
    });

    // The device rows wholly inside the band; at 1.25 its edges may split a device row.
    const int y0 = static_cast<int>(std::ceil(band.top() * c.ratio));
    const int y1 = static_cast<int>(std::floor((band.top() + band.height()) * c.ratio));
    ASSERT_LT(y0, y1);
    // The band really cuts the line's ink: some of it above the band, some inside.
    const DocumentLine& cut = laid.lines.at(c.from.line);
    const QRect lineRows = whole.Device(QRectF(0, cut.top, laid.width(), cut.height));
    ASSERT_TRUE(
        whole.InkIn(QRect(0, lineRows.top(), whole.Width(), y0 - lineRows.top())).has_value());
    ASSERT_TRUE(whole.InkIn(QRect(0, y0, whole.Width(), std::min(y1, lineRows.bottom() + 1) - y0))
                    .has_value());

    int differing = 0;
    std::optional<QPoint> first;
    for (int y = y0; y < y1; ++y) {
        for (int x = 0; x < whole.Width(); ++x) {
            if (whole.At(x, y) != part.At(x, y)) {
                ++differing;
                first = first.value_or(QPoint(x, y));
            }
        }
    }
    EXPECT_EQ(differing, 0) << "first at device " << first.value_or(QPoint()).x() << ","
                            << first.value_or(QPoint()).y();
}

INSTANTIATE_TEST_SUITE_P(Bands, PartialRepaint, testing::ValuesIn(kBands),
                         [](const testing::TestParamInfo<BandCase>& info) {
                             return std::string(info.param.name);
                         });

// ---------------------------------------------------------------------------------------------
// Line breaking, on small documents in the monospaced face: every width is a count of characters

struct BreakCase {
    const char* name;
    std::vector<DocumentRun> runs;
    std::vector<QString> lines;  // as laid out, hanging blanks included
};

// A room of ten and a half characters, so that ten fit and eleven do not.
constexpr double kRoomChars = 10.5;
constexpr int kIndentTwips = 144;

std::shared_ptr<const DocumentObject> PictureOfChars(double chars) {
    auto picture = std::make_shared<DocumentObject>();
    picture->widthTwips = qRound(chars * CharAdvance(Device(), 12) * 1440 / Device().logicalDpiX());
    picture->heightTwips = 200;
    picture->paint = [](QPainter&, const QRectF&) {};
    return picture;
}

std::vector<BreakCase> BreakCases() {
    const QColor red(255, 0, 0);
    return {
        {"word_that_would_end_past_the_room_goes_down",
         {DocumentRun(QStringLiteral("aaaa bbbb cccc"))},
         {QStringLiteral("aaaa bbbb "), QStringLiteral("cccc")}},
        {"ten_characters_fit",
         {DocumentRun(QStringLiteral("aaaa bbbbb"))},
         {QStringLiteral("aaaa bbbbb")}},
        {"blanks_hang_past_the_room",
         {DocumentRun(QStringLiteral("aaaa bbbbb        cc"))},
         {QStringLiteral("aaaa bbbbb        "), QStringLiteral("cc")}},
        {"a_word_wider_than_the_room_keeps_a_line_of_its_own",
         {DocumentRun(QStringLiteral("ab abcdefghijklmno pq"))},
         {QStringLiteral("ab "), QStringLiteral("abcdefghijklmno "), QStringLiteral("pq")}},
        {"a_line_breaks_after_a_hyphen_between_letters",
         {DocumentRun(QStringLiteral("aaaa-bbbb-cccc"))},
         {QStringLiteral("aaaa-bbbb-"), QStringLiteral("cccc")}},
        {"a_picture_that_does_not_fit_goes_down",
         {DocumentRun(QStringLiteral("aaaa ")), DocumentRun(PictureOfChars(8))},
         {QStringLiteral("aaaa "), kObject}},
        {"a_picture_that_fits_stands_between_words",
         {DocumentRun(QStringLiteral("aa")), DocumentRun(PictureOfChars(4)),
          DocumentRun(QStringLiteral("bb cc"))},
         {QStringLiteral("aa") + kObject + QStringLiteral("bb "), QStringLiteral("cc")}},
        {"colors_carry_across_a_break",
         {DocumentRun(QStringLiteral("aaaa bb")), DocumentRun(QStringLiteral("bb cccc"), red)},
         {QStringLiteral("aaaa bbbb "), QStringLiteral("cccc")}},
        {"a_tab_alone_is_one_empty_line",
         {DocumentRun(QStringLiteral("\t"))},
         {QStringLiteral("\t")}},
        {"no_text_is_one_empty_line", {}, {QString()}},
    };
}

class LineBreaking : public testing::TestWithParam<BreakCase> {};

TEST_P(LineBreaking, FillsLinesGreedilyAndPlacesEachPieceByTheCharactersBeforeIt) {
    const BreakCase& c = GetParam();
    const double advance = CharAdvance(Device(), 12);
    const double indent = TwipsToPxX(Device(), kIndentTwips);
    Document document;
    document.family = QStringLiteral("Courier New");
    document.columnTwips =
        kIndentTwips + qRound(kRoomChars * advance * 1440 / Device().logicalDpiX());
    DocumentParagraph paragraph;
    paragraph.indentTwips = kIndentTwips;
    paragraph.runs = c.runs;
    document.paragraphs = {paragraph, paragraph};

    const std::vector<DocumentLine> lines = LayOutDocument(document, Device());
    ASSERT_EQ(lines.size(), 2 * c.lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "line " << i);
        const DocumentLine& line = lines[i];
        EXPECT_EQ(line.Text(), c.lines[i % c.lines.size()]);
        EXPECT_EQ(line.paragraph, i < c.lines.size() ? 0 : 1);
        EXPECT_DOUBLE_EQ(line.top, i == 0 ? 0 : lines[i - 1].Bottom());
        double x = indent;
        for (const DocumentLine::Piece& piece : line.pieces) {
            EXPECT_NEAR(piece.x, x, 1.0 / 32) << piece.text.toStdString();
            if (piece.object != nullptr) {
                EXPECT_DOUBLE_EQ(piece.objectRect.left(), piece.x);
                EXPECT_DOUBLE_EQ(piece.objectRect.bottom(), line.baseline);
                x += piece.objectRect.width();
            } else {
                x += piece.text.size() * advance;
            }
        }
    }
    // Each piece keeps the color of the run it comes from.
    for (const DocumentLine& line : lines) {
        for (const DocumentLine::Piece& piece : line.pieces) {
            if (piece.object == nullptr) {
                const bool fromRed = c.runs.size() > 1 && c.runs[1].color == QColor(255, 0, 0) &&
                                     (piece.text.startsWith(QStringLiteral("bb ")) ||
                                      piece.text == QStringLiteral("cccc"));
                EXPECT_EQ(piece.color, fromRed ? QColor(255, 0, 0) : QColor(0, 0, 0))
                    << piece.text.toStdString();
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LineBreaking, testing::ValuesIn(BreakCases()),
                         [](const testing::TestParamInfo<BreakCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(LineHeights, APictureReachingBelowTheBaselineMakesItsLineTallerAndLowersTheNext) {
    auto picture = std::make_shared<DocumentObject>();
    picture->widthTwips = 300;
    picture->heightTwips = 1440;  // one inch
    picture->dropPoints = 36;     // half an inch below the baseline
    picture->paint = [](QPainter&, const QRectF&) {};
    Document document;
    document.family = QStringLiteral("Courier New");
    document.columnTwips = 5000;
    DocumentParagraph text;
    text.runs = {DocumentRun(QStringLiteral("x"))};
    DocumentParagraph withPicture;
    withPicture.runs = {DocumentRun(QStringLiteral("x ")), DocumentRun(picture)};
    document.paragraphs = {text, withPicture, text};

    const std::vector<DocumentLine> lines = LayOutDocument(document, Device());
    ASSERT_EQ(lines.size(), 3u);
    const double inch = Device().logicalDpiY();
    const QFontMetricsF metrics(DocumentFont(document.family, 12), &Device());
    EXPECT_DOUBLE_EQ(lines[0].height,
                     metrics.ascent() + metrics.descent() + std::max(0.0, metrics.leading()));
    EXPECT_DOUBLE_EQ(lines[1].height, inch);
    EXPECT_DOUBLE_EQ(lines[1].baseline - lines[1].top, inch / 2);
    EXPECT_DOUBLE_EQ(lines[1].pieces.back().objectRect.bottom() - lines[1].baseline, inch / 2);
    EXPECT_DOUBLE_EQ(lines[2].top, lines[1].Bottom());
    EXPECT_DOUBLE_EQ(lines[2].height, lines[0].height);
}

// ---------------------------------------------------------------------------------------------
// The formula read aloud, from its pieces

struct ReadingCase {
    const char* name;
    std::vector<FormulaRow> rows;
    bool brace;
    QString spoken;
};

std::vector<ReadingCase> ReadingCases() {
    using F = FormulaItem;
    const QString alpha = QStringLiteral("α");
    return {
        {"fraction",
         {{F::Fraction({F::Italic("q")}, {F::Upright("cos"), F::Space(0.1), F::Greek(alpha)})}},
         false,
         QStringLiteral("q fratto coseno di alfa.")},
        {"product_left_unwritten",
         {{F::Italic("m"), F::Space(0.1), F::Upright("tan"), F::Greek(alpha)}},
         false,
         QStringLiteral("m per tangente di alfa.")},
        {"digit_and_letter_indices",
         {{F::Greek(alpha), F::Subscript({F::Upright("2")}), F::Upright("="), F::Italic("y"),
           F::Subscript({F::Italic("E")})}},
         false,
         QStringLiteral("alfa due, uguale a y con indice E.")},
        {"segment_in_parentheses",
         {{F::Upright("("), F::Overbar({F::Italic("OC")}), F::Upright(")"), F::Upright("sin"),
           F::Greek(QStringLiteral("ε"))}},
         false,
         QStringLiteral("parentesi aperta, segmento OC, parentesi chiusa, per seno di epsilon.")},
        {"system_under_a_brace",
         {{F::Italic("x"), F::Upright("+"), F::Italic("y")}, {F::Italic("z")}},
         true,
         QStringLiteral(
             "Un sistema di due equazioni, riunite da una parentesi graffa. Prima: x più "
             "y. Seconda: z.")},
    };
}

class FormulaReading : public testing::TestWithParam<ReadingCase> {};

TEST_P(FormulaReading, SaysThePiecesThatAreDrawn) {
    const ReadingCase& c = GetParam();
    EXPECT_EQ(Formula(c.rows, FormulaStyle{}, c.brace).SpokenText(), c.spoken);
}

INSTANTIATE_TEST_SUITE_P(Cases, FormulaReading, testing::ValuesIn(ReadingCases()),
                         [](const testing::TestParamInfo<ReadingCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
