#pragma once

#include <QFont>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class QPaintDevice;
class QPainter;

namespace vortena {

// One piece of a formula. Pieces nest: a subscript, an overbar and the two halves of a fraction
// hold rows of pieces of their own.
struct FormulaItem {
    enum class Kind { Text, Space, Subscript, Overbar, Fraction };
    enum class Face { Italic, Upright, Greek };

    Kind kind = Kind::Text;
    Face face = Face::Upright;
    QString text;
    double em = 0;                    // Space: its width, in ems of the main size
    std::vector<FormulaItem> first;   // Subscript, Overbar: the group; Fraction: the numerator
    std::vector<FormulaItem> second;  // Fraction: the denominator

    // Letters of a variable.
    static FormulaItem Italic(const QString& text);
    // Function names, digits, parentheses and operators.
    static FormulaItem Upright(const QString& text);
    // Greek letters, italic, from a serif face that has them.
    static FormulaItem Greek(const QString& text);
    static FormulaItem Space(double em);
    static FormulaItem Subscript(std::vector<FormulaItem> group);
    // One bar over the whole group.
    static FormulaItem Overbar(std::vector<FormulaItem> group);
    // Stacked: numerator, bar, denominator.
    static FormulaItem Fraction(std::vector<FormulaItem> numerator,
                                std::vector<FormulaItem> denominator);
};

using FormulaRow = std::vector<FormulaItem>;

struct FormulaStyle {
    // Latin letters, digits and operators, in the face's stand-in (faces.h).
    QString serifFamily = QStringLiteral("Times New Roman");
    // Greek letters. A symbol-encoded face draws nothing for Unicode Greek, so this must be a
    // serif face with a Greek block; Times New Roman's stand-in has one.
    QString greekFamily = QStringLiteral("Times New Roman");
    double mainPoints = 12;
    double scriptPoints = 7;
};

// The formula laid out for one paint device: what to draw, relative to the formula's box.
struct FormulaLayout {
    struct Text {
        QPointF baseline;  // left end of the baseline
        QFont font;
        QString text;
    };
    std::vector<Text> texts;
    std::vector<QRectF> rules;  // bars: over groups and of fractions
    QPolygonF brace;            // empty without a brace
    std::vector<QRectF> rows;   // each row's ink box, top to bottom
};

// A small typesetter for a system of equations: rows of pieces, left-aligned, grouped by one
// left curly brace spanning all of them, placed inside a box of fixed size. The main size and
// the script size stay as given whatever the text around the formula.
class Formula {
  public:
    Formula(std::vector<FormulaRow> rows, FormulaStyle style, bool brace);

    // Sizes follow the device's logical DPI; bars are snapped to its device pixels.
    FormulaLayout Layout(const QPaintDevice& device, double devicePixelRatio,
                         const QRectF& box) const;
    // The same, kept for the paints that follow as long as the device's DPI, its pixel ratio and
    // the box stay as they were: the formula never changes, so neither does its layout.
    const FormulaLayout& CachedLayout(const QPaintDevice& device, double devicePixelRatio,
                                      const QRectF& box) const;
    void Paint(QPainter& painter, const QRectF& box) const;
    // The formula read aloud in Italian, from the same pieces that are drawn: "segmento OA per
    // coseno di alfa uno, uguale a x, ...", the rows introduced one by one.
    QString SpokenText() const;
    // The same, one sentence a line: what the rows make, then each row.
    QStringList SpokenLines() const;

    const FormulaStyle& Style() const { return m_style; }

  private:
    struct Cache {
        int dpiX = 0;
        int dpiY = 0;
        double devicePixelRatio = 0;
        QRectF box;
        FormulaLayout layout;
    };

    std::vector<FormulaRow> m_rows;
    FormulaStyle m_style;
    bool m_brace;
    mutable std::optional<Cache> m_cache;
};

}  // namespace vortena
