/*
 * Typesets rows of mathematics and puts the same rows into spoken Italian. The factory functions
 * build a tree of items; Formula::Layout has a Typesetter turn each row into a box measured from
 * its baseline, then spreads the rows over a rectangle and adds the brace. Paint draws that layout
 * through CachedLayout, which keeps the latest one until the DPI, pixel ratio or box changes.
 * SpokenLines walks the same tree without any layout, so a new kind of item needs a case in both
 * Typesetter::Item and SpokenRow.
 */
#include "formula.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>

#include "faces.h"

namespace vortena {

FormulaItem FormulaItem::Italic(const QString& text) {
    FormulaItem item;
    item.face = Face::Italic;
    item.text = text;
    return item;
}

FormulaItem FormulaItem::Upright(const QString& text) {
    FormulaItem item;
    item.text = text;
    return item;
}

FormulaItem FormulaItem::Greek(const QString& text) {
    FormulaItem item;
    item.face = Face::Greek;
    item.text = text;
    return item;
}

FormulaItem FormulaItem::Space(double em) {
    FormulaItem item;
    item.kind = Kind::Space;
    item.em = em;
    return item;
}

FormulaItem FormulaItem::Subscript(std::vector<FormulaItem> group) {
    FormulaItem item;
    item.kind = Kind::Subscript;
    item.first = std::move(group);
    return item;
}

FormulaItem FormulaItem::Overbar(std::vector<FormulaItem> group) {
    FormulaItem item;
    item.kind = Kind::Overbar;
    item.first = std::move(group);
    return item;
}

// The numerator goes into first and the denominator into second; the kinds with a single group use
// first alone.
FormulaItem FormulaItem::Fraction(std::vector<FormulaItem> numerator,
                                  std::vector<FormulaItem> denominator) {
    FormulaItem item;
    item.kind = Kind::Fraction;
    item.first = std::move(numerator);
    item.second = std::move(denominator);
    return item;
}

namespace {

// Proportions in ems of the size in use, close to those of printed mathematics.
constexpr double kRuleEm = 0.06;          // bars
constexpr double kBarGapEm = 0.08;        // between a group's ink and its overbar
constexpr double kFractionGapEm = 0.1;    // between the fraction bar and either half
constexpr double kFractionPadEm = 0.1;    // the fraction bar's overhang on either side
constexpr double kSubscriptDropEm = 0.2;  // of the main size: how far a subscript sits lower
constexpr double kBraceWidthEm = 0.45;
constexpr double kBraceStemEm = 0.13;  // thickest part of the brace
constexpr double kBraceTipEm = 0.03;
constexpr double kBraceOvershootEm = 0.08;  // beyond the first and the last row
constexpr double kBraceGapEm = 0.18;        // between the brace and the rows
constexpr double kLeftMarginEm = 0.06;

// A null rectangle stands for no ink, as a Space has, and must not pull the union towards the
// origin.
QRectF Unite(const QRectF& a, const QRectF& b) {
    if (a.isNull()) {
        return b;
    }
    if (b.isNull()) {
        return a;
    }
    return a.united(b);
}

// A laid-out piece: its advance, its ink and what it draws, relative to the left end of its
// baseline.
struct Box {
    double width = 0;
    QRectF ink;
    std::vector<FormulaLayout::Text> texts;
    std::vector<QRectF> rules;

    // Adds copies of the other box's contents with its baseline's left end at the given point. It
    // leaves the width alone: Row advances it after each call, Fraction sets it beforehand.
    void Append(const Box& other, QPointF at) {
        for (FormulaLayout::Text text : other.texts) {
            text.baseline += at;
            texts.push_back(std::move(text));
        }
        for (const QRectF& rule : other.rules) {
            rules.push_back(rule.translated(at));
        }
        if (!other.ink.isNull()) {
            ink = Unite(ink, other.ink.translated(at));
        }
    }
};

// Keeps references to the device and the style, so it must not outlive either; Layout uses one for
// the length of a single call.
class Typesetter {
  public:
    Typesetter(const QPaintDevice& device, const FormulaStyle& style)
        : m_device(device), m_style(style) {
        // The size in the device's pixels: 12 points at 96 DPI make an em of 16.
        m_mainEm = style.mainPoints * device.logicalDpiY() / 72.0;
        m_scriptEm = style.scriptPoints * device.logicalDpiY() / 72.0;
        const QFontMetricsF metrics(Font(FormulaItem::Face::Upright, false), &m_device);
        // Fraction bars sit on the maths axis, which runs through the middle of a plus sign.
        const QRectF plus = metrics.tightBoundingRect(QStringLiteral("+"));
        // y grows downwards, so ink above the baseline is negative and the sign is turned to make
        // the axis a height. A plus sign whose ink runs from -9 to -1 has its centre at -5 and
        // gives an axis of 5.
        m_axis = -plus.center().y();
    }

    double MainEm() const { return m_mainEm; }

    Box Row(const std::vector<FormulaItem>& items, bool script) const {
        Box row;
        for (const FormulaItem& item : items) {
            // Only here is a subscript lowered, since the drop belongs to its place in the row:
            // 0.2 of a main em of 16 is 3.2 pixels. A subscript within a subscript drops by the
            // same amount again but gets no smaller, as there are just two sizes.
            if (item.kind == FormulaItem::Kind::Subscript) {
                const Box sub = Row(item.first, true);
                row.Append(sub, QPointF(row.width, kSubscriptDropEm * m_mainEm));
                row.width += sub.width;
                continue;
            }
            const Box box = Item(item, script);
            row.Append(box, QPointF(row.width, 0));
            row.width += box.width;
        }
        return row;
    }

  private:
    // Each face at each size is made once per layout.
    const QFont& Font(FormulaItem::Face face, bool script) const {
        // The face's value is the index, so m_fonts needs a row for each face. The array is
        // mutable because const methods fill it on first use.
        std::optional<QFont>& font = m_fonts[static_cast<int>(face)][script ? 1 : 0];
        if (!font) {
            font = MakeFont(face, script);
        }
        return *font;
    }

    QFont MakeFont(FormulaItem::Face face, bool script) const {
        QFont font = StandInFont(
            face == FormulaItem::Face::Greek ? m_style.greekFamily : m_style.serifFamily,
            script ? m_style.scriptPoints : m_style.mainPoints);
        // Greek letters lean like the italic ones; only the upright face stands straight.
        font.setItalic(face != FormulaItem::Face::Upright);
        return font;
    }

    Box Item(const FormulaItem& item, bool script) const {
        const double em = script ? m_scriptEm : m_mainEm;
        switch (item.kind) {
            case FormulaItem::Kind::Text:
                return Text(item, script);
            case FormulaItem::Kind::Space: {
                Box box;
                box.width = item.em * em;
                return box;
            }
            case FormulaItem::Kind::Subscript:
                return Row(item.first, true);
            case FormulaItem::Kind::Overbar:
                return Overbar(Row(item.first, script), em);
            case FormulaItem::Kind::Fraction:
                return Fraction(Row(item.first, script), Row(item.second, script), em);
        }
        return {};
    }

    Box Text(const FormulaItem& item, bool script) const {
        return Text(Font(item.face, script), item.text);
    }

    Box Text(const QFont& font, const QString& text) const {
        Box box;
        const QFontMetricsF metrics(font, &m_device);
        box.ink = metrics.tightBoundingRect(text);
        // An italic letter leans out of its advance; keep what follows clear of it.
        box.width = std::max(metrics.horizontalAdvance(text), box.ink.right());
        box.texts.push_back({QPointF(0, 0), font, text});
        return box;
    }

    // The bar spans the ink rather than the advance and goes above it. At an em of 16 the gap is
    // 1.28 and the rule 0.96, so over ink that starts at -10 the bar runs from -12.24 to -11.28.
    // Adding the bar to the ink makes Layout count its height.
    Box Overbar(const Box& group, double em) const {
        Box box = group;
        const double rule = kRuleEm * m_mainEm;
        const QRectF bar(group.ink.left(), group.ink.top() - kBarGapEm * em - rule,
                         group.ink.width(), rule);
        box.rules.push_back(bar);
        box.ink = Unite(box.ink, bar);
        return box;
    }

    Box Fraction(const Box& numerator, const Box& denominator, double em) const {
        Box box;
        // Taken from the main size even in a subscript, as in Overbar, so that bars are equally
        // thick everywhere; the gap and the overhang shrink with the size in use.
        const double rule = kRuleEm * m_mainEm;
        const double pad = kFractionPadEm * em;
        const double gap = kFractionGapEm * em;
        // At an em of 16, halves 30 and 20 wide give 30 + 2 * 1.6 = 33.2, and start at 1.6 and 6.6
        // to stand centred.
        box.width = std::max(numerator.width, denominator.width) + 2 * pad;
        const QRectF bar(0, -m_axis - rule / 2, box.width, rule);
        box.rules.push_back(bar);
        box.ink = bar;
        // Each half is placed by its ink, not its baseline, so the gap to the bar is the same
        // whether or not its letters have descenders.
        box.Append(numerator, QPointF((box.width - numerator.width) / 2,
                                      bar.top() - gap - numerator.ink.bottom()));
        box.Append(denominator, QPointF((box.width - denominator.width) / 2,
                                        bar.bottom() + gap - denominator.ink.top()));
        return box;
    }

    const QPaintDevice& m_device;
    const FormulaStyle& m_style;
    double m_mainEm = 0;
    double m_scriptEm = 0;
    double m_axis = 0;
    mutable std::optional<QFont> m_fonts[3][2];  // by face, then main size and script size
};

// A path of cubic pieces (a straight piece is one too) that finds the point a fraction of the
// way along it just as QPainterPath::pointAtPercent does: the piece by the pieces' lengths, and
// within the piece the fraction taken linearly as the curve's parameter. QPainterPath measures
// the whole path again on every call; here each piece is measured once, as it measures it.
class PiecePath {
  public:
    explicit PiecePath(QPointF start) : m_end(start) {}

    void CubicTo(QPointF c1, QPointF c2, QPointF end) {
        QPainterPath piece(m_end);
        piece.cubicTo(c1, c2, end);
        Add({m_end, c1, c2, end}, piece.length());
    }

    void LineTo(QPointF end) {
        const QPointF delta = end - m_end;
        // With the control points at thirds of the way, the curve's parameter runs evenly along
        // the line: 0.5 is its middle.
        Add({m_end, m_end + delta / 3, m_end + 2 * delta / 3, end}, QLineF(m_end, end).length());
    }

    // For pieces of length 10, 80 and 10 and t = 0.5, the first ends at 0.1 and the second at 0.9,
    // so the second is taken with u = (50 - 10) / 80 = 0.5.
    QPointF PointAtPercent(double t) const {
        double start = 0;
        double end = 0;
        for (size_t i = 0; i < m_pieces.size(); ++i) {
            const Piece& piece = m_pieces[i];
            end += piece.length;
            // The last piece is taken whatever the sum says, so that rounding can't let t = 1 slip
            // past the end.
            if (i + 1 == m_pieces.size() || end / m_length >= t) {
                const double u = std::clamp((m_length * t - start) / piece.length, 0.0, 1.0);
                return PointAt(piece.points, u);
            }
            start = end;
        }
        return m_end;
    }

  private:
    struct Piece {
        std::array<QPointF, 4> points;
        double length;
    };

    void Add(const std::array<QPointF, 4>& points, double length) {
        m_pieces.push_back({points, length});
        m_length += length;
        m_end = points[3];
    }

    // De Casteljau's construction, in the order of operations QPainterPath uses.
    static QPointF PointAt(const std::array<QPointF, 4>& p, double t) {
        const double m = 1 - t;
        const auto along = [m, t](double p1, double p2, double p3, double p4) {
            double a = p1 * m + p2 * t;
            double b = p2 * m + p3 * t;
            const double c = p3 * m + p4 * t;
            a = a * m + b * t;
            b = b * m + c * t;
            return a * m + b * t;
        };
        return QPointF(along(p[0].x(), p[1].x(), p[2].x(), p[3].x()),
                       along(p[0].y(), p[1].y(), p[2].y(), p[3].y()));
    }

    QPointF m_end;
    std::vector<Piece> m_pieces;
    double m_length = 0;
};

// A left curly brace from top to bottom, its stem at mid-width and its point at the left, as a
// filled outline that is thin at the three tips and thickest along the stems.
QPolygonF Brace(const QRectF& area, double stem, double tip) {
    const double w = area.width();
    const double h = area.height();
    const double mid = w / 2;
    // The limit by height keeps the curls apart in a low brace: with r at most 0.08 h, the
    // straight stem between them keeps at least h/2 - 2r = 0.34 h.
    const double r = std::min(w * 0.8, h * 0.08);  // how far down the curls reach

    // Traces the centre line of the upper half: from the top right corner, curling into the stem
    // at mid-width, then out to the point at the left, halfway down.
    PiecePath half(QPointF(w, 0));
    half.CubicTo(QPointF(mid + 0.45 * (w - mid), 0), QPointF(mid, 0.45 * r), QPointF(mid, r));
    half.LineTo(QPointF(mid, h / 2 - r));
    half.CubicTo(QPointF(mid, h / 2 - 0.45 * r), QPointF(0.45 * mid, h / 2), QPointF(0, h / 2));

    constexpr int kSteps = 64;
    std::vector<QPointF> outer;
    std::vector<QPointF> inner;
    for (int i = 0; i <= kSteps; ++i) {
        const double s = static_cast<double>(i) / kSteps;
        const QPointF p = half.PointAtPercent(s);
        // The direction comes from two points 0.01 to either side. At the ends one of them is held
        // at 0 or 1, which leaves a one-sided difference.
        const QPointF before = half.PointAtPercent(std::max(0.0, s - 0.01));
        const QPointF after = half.PointAtPercent(std::min(1.0, s + 0.01));
        QPointF tangent = after - before;
        const double length = std::hypot(tangent.x(), tangent.y());
        // If both points coincide, dividing by 1 keeps the tangent at zero instead of producing
        // NaN.
        tangent /= length > 0 ? length : 1;
        const QPointF normal(-tangent.y(), tangent.x());
        // The sine is 0 at both ends and 1 halfway. At an em of 16 the half is 0.48 pixels thick
        // at its tips and 2.08 in the middle.
        const double thickness = tip + (stem - tip) * std::sin(std::numbers::pi * s);
        outer.push_back(p + normal * (thickness / 2));
        inner.push_back(p - normal * (thickness / 2));
    }

    // Upper half down to the point, then the mirror image back up, then the other edges.
    QPolygonF polygon;
    const auto mirror = [h](QPointF p) { return QPointF(p.x(), h - p.y()); };
    // The four loops form one closed outline of 4 * 65 = 260 points: the outer edge from the top
    // to the point, its mirror image on to the bottom, the inner edge's mirror image back to the
    // point, and the inner edge up to the top. The order matters, because the outline would
    // otherwise cross itself.
    for (const QPointF& p : outer) {
        polygon << p;
    }
    for (auto it = outer.rbegin(); it != outer.rend(); ++it) {
        polygon << mirror(*it);
    }
    for (const QPointF& p : inner) {
        polygon << mirror(p);
    }
    for (auto it = inner.rbegin(); it != inner.rend(); ++it) {
        polygon << *it;
    }
    return polygon.translated(area.topLeft());
}

double Snap(double v, double devicePixelRatio) {
    return std::round(v * devicePixelRatio) / devicePixelRatio;
}

}  // namespace

Formula::Formula(std::vector<FormulaRow> rows, FormulaStyle style, bool brace)
    : m_rows(std::move(rows)), m_style(std::move(style)), m_brace(brace) {}

FormulaLayout Formula::Layout(const QPaintDevice& device, double devicePixelRatio,
                              const QRectF& box) const {
    const Typesetter typesetter(device, m_style);
    const double em = typesetter.MainEm();

    std::vector<Box> rows;
    double inkHeight = 0;
    for (const FormulaRow& row : m_rows) {
        rows.push_back(typesetter.Row(row, false));
        // Adds up the height of the ink, bars included, not the font's line height, so that the
        // white between the rows is what comes out even.
        inkHeight += rows.back().ink.height();
    }

    // The rows share the height left over evenly, above, between and below them.
    const double spacing = (box.height() - inkHeight) / (static_cast<double>(rows.size()) + 1);
    const double left = box.left() + kLeftMarginEm * em;
    const double rowsLeft = m_brace ? left + (kBraceWidthEm + kBraceGapEm) * em : left;

    FormulaLayout layout;
    // Rows of 40 and 60 in a box 190 high leave 90 for three gaps of 30, so their ink starts at 30
    // and 100. Rows that are higher together than the box make the gap negative and move into each
    // other.
    double top = box.top() + spacing;
    for (const Box& row : rows) {
        // Every row starts from the same left end, so the first pieces line up.
        const QPointF origin(rowsLeft, top - row.ink.top());
        for (FormulaLayout::Text text : row.texts) {
            text.baseline += origin;
            layout.texts.push_back(std::move(text));
        }
        for (const QRectF& rule : row.rules) {
            // Whole device pixels keep a thin bar crisp instead of two grey lines.
            QRectF r = rule.translated(origin);
            // The snapping is done in the box's coordinates, so the bar is crisp only if the
            // painter's own offset is a whole number of device pixels.
            const double y = Snap(r.top(), devicePixelRatio);
            // At a ratio of 1 a rule of 0.4 pixels would round to 0 and vanish; the max keeps one
            // device pixel.
            const double height =
                std::max(1.0 / devicePixelRatio, Snap(r.height(), devicePixelRatio));
            layout.rules.emplace_back(r.left(), y, r.width(), height);
        }
        layout.rows.push_back(row.ink.translated(origin));
        top += row.ink.height() + spacing;
    }

    // The brace follows the ink of the first and last rows, not the box, and so needs at least one
    // row.
    if (m_brace && !layout.rows.empty()) {
        const double overshoot = kBraceOvershootEm * em;
        const QRectF area(left, layout.rows.front().top() - overshoot, kBraceWidthEm * em,
                          layout.rows.back().bottom() - layout.rows.front().top() + 2 * overshoot);
        layout.brace = Brace(area, kBraceStemEm * em, kBraceTipEm * em);
    }
    return layout;
}

// Keeps a single layout, so painting in turn on two devices of different DPI lays out anew each
// time. The reference holds until a call with other values replaces the cache. Although const, the
// method writes to the cache, so one formula must not be painted from two threads at once.
const FormulaLayout& Formula::CachedLayout(const QPaintDevice& device, double devicePixelRatio,
                                           const QRectF& box) const {
    if (!m_cache || m_cache->dpiX != device.logicalDpiX() ||
        m_cache->dpiY != device.logicalDpiY() || m_cache->devicePixelRatio != devicePixelRatio ||
        m_cache->box != box) {
        m_cache = Cache{device.logicalDpiX(), device.logicalDpiY(), devicePixelRatio, box,
                        Layout(device, devicePixelRatio, box)};
    }
    return m_cache->layout;
}

// The painter must be active, since its device gives the DPI and the pixel ratio. The layout is
// already in the box's coordinates and is drawn without any further shift.
void Formula::Paint(QPainter& painter, const QRectF& box) const {
    const FormulaLayout& layout =
        CachedLayout(*painter.device(), painter.device()->devicePixelRatioF(), box);
    // Read before the pen is switched off for the brace; the rules and the brace are filled with
    // this color to match the text.
    const QColor ink = painter.pen().color();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    for (const FormulaLayout::Text& text : layout.texts) {
        painter.setFont(text.font);
        painter.drawText(text.baseline, text.text);
    }
    for (const QRectF& rule : layout.rules) {
        painter.fillRect(rule, ink);
    }
    if (!layout.brace.isEmpty()) {
        // A stroke would thicken the brace beyond its outline, so it is filled only.
        painter.setPen(Qt::NoPen);
        painter.setBrush(ink);
        painter.drawPolygon(layout.brace);
    }
    painter.restore();
}

namespace {

// How a piece of a row reads, for where "per" (the multiplication that the formula leaves
// unwritten) goes: between the end of one factor and the start of the next.
enum class Reading { Factor, Function, Relation, Operator, Open, Close, Nothing };

struct SpokenPiece {
    QString words;
    Reading reading;
};

// Takes decimal digits only: digitValue gives -1 for anything else, which is no index into the
// table. SpokenSymbol checks this first.
QString DigitWord(QChar digit) {
    static const char* const kWords[] = {"zero",   "uno", "due",   "tre",  "quattro",
                                         "cinque", "sei", "sette", "otto", "nove"};
    return QString::fromLatin1(kWords[digit.digitValue()]);
}

SpokenPiece SpokenSymbol(const QString& text) {
    struct Symbol {
        const char16_t* text;
        const char* words;
        Reading reading;
    };
    static const Symbol kSymbols[] = {
        {u"cos", "coseno di", Reading::Function},
        {u"sin", "seno di", Reading::Function},
        {u"tan", "tangente di", Reading::Function},
        {u"α", "alfa", Reading::Factor},
        {u"ε", "epsilon", Reading::Factor},
        {u"=", ", uguale a", Reading::Relation},
        {u"+", "più", Reading::Operator},
        {u"(", "parentesi aperta,", Reading::Open},
        {u")", ", parentesi chiusa,", Reading::Close},
    };
    for (const Symbol& symbol : kSymbols) {
        // Compares the item's whole text, so a function name must be an item of its own. Other
        // text is spoken as it is written and counts as a factor.
        if (text == QStringView(symbol.text)) {
            return {QString::fromUtf8(symbol.words), symbol.reading};
        }
    }
    if (text.size() == 1 && text.front().isDigit()) {
        return {DigitWord(text.front()), Reading::Factor};
    }
    return {text, Reading::Factor};
}

// The items 2, (, a, +, b, ), cos and α give "due per parentesi aperta, a più b, parentesi chiusa,
// per coseno di alfa": "per" comes after a factor or a closing bracket when a factor, a function
// or an opening bracket follows.
QString SpokenRow(const std::vector<FormulaItem>& items) {
    QString spoken;
    Reading last = Reading::Nothing;
    const auto add = [&](const SpokenPiece& piece) {
        const bool factorEnds = last == Reading::Factor || last == Reading::Close;
        const bool factorStarts = piece.reading == Reading::Factor ||
                                  piece.reading == Reading::Function ||
                                  piece.reading == Reading::Open;
        if (factorEnds && factorStarts) {
            spoken += QStringLiteral(" per");
        }
        // Words that begin with a comma attach straight to the word before them.
        if (!spoken.isEmpty() && !piece.words.startsWith(QLatin1Char(','))) {
            spoken += QLatin1Char(' ');
        }
        spoken += piece.words;
        last = piece.reading;
    };
    for (const FormulaItem& item : items) {
        switch (item.kind) {
            case FormulaItem::Kind::Text:
                add(SpokenSymbol(item.text));
                break;
            case FormulaItem::Kind::Space:
                // A space leaves the last reading as it was, so two factors with a gap between
                // them still get their "per".
                break;
            case FormulaItem::Kind::Subscript: {
                // An index of digits reads as a number after its letter, any other as an index.
                const QString index = SpokenRow(item.first);
                // Holds for a single digit only: an index 1 after x reads "x uno", an index i "x
                // con indice i", and 12 also takes the longer form. The index bypasses add, so the
                // letter before it still counts as the last factor and the next factor gets its
                // "per".
                const bool digits = item.first.size() == 1 && item.first.front().text.size() == 1 &&
                                    item.first.front().text.front().isDigit();
                spoken += (digits ? QStringLiteral(" ") : QStringLiteral(" con indice ")) + index;
                break;
            }
            case FormulaItem::Kind::Overbar:
                // The group is read by a call of its own that starts afresh, then added as a
                // single factor, so "per" can go before and after it; a fraction works the same
                // way.
                add({QStringLiteral("segmento ") + SpokenRow(item.first), Reading::Factor});
                break;
            case FormulaItem::Kind::Fraction:
                add({SpokenRow(item.first) + QStringLiteral(" fratto ") + SpokenRow(item.second),
                     Reading::Factor});
                break;
        }
    }
    return spoken;
}

}  // namespace

QString Formula::SpokenText() const {
    return SpokenLines().join(QLatin1Char(' '));
}

QStringList Formula::SpokenLines() const {
    static const char* const kCounts[] = {"zero", "una", "due", "tre", "quattro", "cinque"};
    static const char* const kOrdinals[] = {"Prima", "Seconda", "Terza", "Quarta", "Quinta"};
    // A single row needs no introduction and no number, so it is one sentence.
    if (m_rows.size() == 1) {
        return {SpokenRow(m_rows.front()) + QLatin1Char('.')};
    }
    const size_t count = m_rows.size();
    // Counts up to five and the first five ordinals are words; beyond the tables digits are used,
    // so a sixth row starts with "6: ". Three rows give four strings, the introduction first.
    const QString number =
        count < std::size(kCounts) ? QString::fromLatin1(kCounts[count]) : QString::number(count);
    QStringList spoken{m_brace ? QStringLiteral("Un sistema di %1 equazioni, riunite da una "
                                                "parentesi graffa.")
                                     .arg(number)
                               : QStringLiteral("Equazioni: %1.").arg(number)};
    for (size_t i = 0; i < count; ++i) {
        const QString ordinal =
            i < std::size(kOrdinals) ? QString::fromLatin1(kOrdinals[i]) : QString::number(i + 1);
        spoken << ordinal + QStringLiteral(": ") + SpokenRow(m_rows[i]) + QLatin1Char('.');
    }
    return spoken;
}

}  // namespace vortena
