/*
 * Builds the welcome document and the formula it embeds. SurfaceEquations assembles three rows of
 * pieces, one per coordinate, and WelcomeDocument hangs that formula on an inline object through
 * callbacks that paint it, lay it out ahead of painting and read it aloud. The callbacks share one
 * formula, so the drawn and the spoken equations come from the same pieces.
 */
#include <QPainter>

#include "document.h"
#include "fixeddocuments.h"
#include "formula.h"

namespace vortena {

// The point of the hyperbola at angle alpha, turned by epsilon about the z axis.
std::shared_ptr<const Formula> SurfaceEquations() {
    using F = FormulaItem;
    // The three gaps are in ems of the main size: at 12 points, kRelation leaves 0.22 × 12 = 2.64
    // points on either side of the sign.
    constexpr double kThin = 0.13;      // after a function name, between factors
    constexpr double kRelation = 0.22;  // on either side of =
    constexpr double kBinary = 0.18;    // on either side of +

    const auto segment = [](const QString& letters) { return F::Overbar({F::Italic(letters)}); };
    const auto equals = [=] {
        return std::vector<F>{F::Space(kRelation), F::Upright(QStringLiteral("=")),
                              F::Space(kRelation)};
    };
    const auto append = [](FormulaRow& row, const std::vector<F>& items) {
        row.insert(row.end(), items.begin(), items.end());
    };
    // The part the three rows have in common; only the subscript of α changes from row to row.
    const auto leftSide = [=](const QString& index) {
        return FormulaRow{segment(QStringLiteral("OA")),     F::Space(kThin),
                          F::Upright(QStringLiteral("cos")), F::Space(kThin),
                          F::Greek(QStringLiteral("α")),     F::Subscript({F::Upright(index)})};
    };
    // (q / cos α + OC) followed by the function of ε.
    const auto radius = [=](const QString& function) {
        // The argument is just the name set after the parenthesis: "cos" gives the x row and "sin"
        // the y row.
        FormulaRow row{F::Upright(QStringLiteral("(")),
                       F::Fraction({F::Italic(QStringLiteral("q"))},
                                   {F::Upright(QStringLiteral("cos")), F::Space(kThin),
                                    F::Greek(QStringLiteral("α"))}),
                       F::Space(kBinary),
                       F::Upright(QStringLiteral("+")),
                       F::Space(kBinary),
                       segment(QStringLiteral("OC")),
                       F::Upright(QStringLiteral(")")),
                       F::Space(kThin),
                       F::Upright(function),
                       F::Space(kThin),
                       F::Greek(QStringLiteral("ε"))};
        return row;
    };

    // Reads OA cos α₁ = x = (q / cos α + OC) cos ε; the second row follows the same chain with y
    // and sin.
    FormulaRow first = leftSide(QStringLiteral("1"));
    append(first, equals());
    first.push_back(F::Italic(QStringLiteral("x")));
    append(first, equals());
    append(first, radius(QStringLiteral("cos")));

    FormulaRow second = leftSide(QStringLiteral("2"));
    append(second, equals());
    second.push_back(F::Italic(QStringLiteral("y")));
    append(second, equals());
    append(second, radius(QStringLiteral("sin")));

    // No radius and no ε here: a turn about the z axis leaves the height alone, so z is just m tan
    // α.
    FormulaRow third = leftSide(QStringLiteral("3"));
    append(third, equals());
    third.push_back(F::Italic(QStringLiteral("z")));
    append(third, equals());
    third.push_back(F::Italic(QStringLiteral("y")));
    third.push_back(F::Subscript({F::Italic(QStringLiteral("E"))}));
    append(third, equals());
    append(third,
           {F::Italic(QStringLiteral("m")), F::Space(kThin), F::Upright(QStringLiteral("tan")),
            F::Space(kThin), F::Greek(QStringLiteral("α"))});

    // The last argument asks for the brace that groups the three rows.
    return std::make_shared<const Formula>(
        std::vector<FormulaRow>{std::move(first), std::move(second), std::move(third)},
        FormulaStyle{}, true);
}

namespace {

// Fields not set here keep the defaults of DocumentParagraph.
DocumentParagraph Paragraph(double points, int indentTwips, std::vector<DocumentRun> runs) {
    DocumentParagraph p;
    p.points = points;
    p.indentTwips = indentTwips;
    p.runs = std::move(runs);
    return p;
}

// Even an empty text becomes one run, so a blank paragraph still holds a run.
DocumentParagraph Paragraph(double points, int indentTwips, const QString& text) {
    return Paragraph(points, indentTwips, std::vector<DocumentRun>{DocumentRun(text)});
}

}  // namespace

Document WelcomeDocument() {
    constexpr int kIndent = 601;
    auto picture = std::make_shared<DocumentObject>();
    // At 20 twips to the point, the box is 175 points wide and 99.6 high.
    picture->widthTwips = 3500;
    picture->heightTwips = 1992;
    picture->dropPoints = 47;
    const std::shared_ptr<const Formula> formula = SurfaceEquations();
    // Each callback holds its own shared pointer, so the formula outlives this function for as
    // long as the picture keeps its callbacks.
    picture->paint = [formula](QPainter& painter, const QRectF& box) {
        formula->Paint(painter, box);
    };
    // The returned layout is dropped on purpose: the call is made to fill the formula's cache for
    // a later paint with the same DPI, pixel ratio and box.
    picture->prepare = [formula](const QPaintDevice& device, double devicePixelRatio,
                                 const QRectF& box) {
        formula->CachedLayout(device, devicePixelRatio, box);
    };
    picture->spokenText = [formula] { return formula->SpokenText(); };
    picture->spokenLines = [formula] { return formula->SpokenLines(); };

    Document welcome;
    welcome.family = QStringLiteral("Courier New");
    welcome.columnTwips = 10208;
    // Blank paragraphs serve as vertical space. In the equation's paragraph, ten blanks ahead of
    // the picture push it to the right on the same line, because the picture flows inline like a
    // character.
    welcome.paragraphs = {
        Paragraph(12, kIndent, QString(131, QLatin1Char(' '))),
        Paragraph(18, kIndent, QStringLiteral("ROTAZIONE DI UNA FIGURA POSTA SU UN PIANO")),
        Paragraph(18, kIndent, QString()),
        Paragraph(18, kIndent,
                  QStringLiteral("Sia una iperbole su un piano contenete l’asse z e il cui centro "
                                 "coincide con l’origine cartesiano. Vedi testo, cap. 3.")),
        Paragraph(18, kIndent, QStringLiteral("L’equazione è:")),
        Paragraph(18, kIndent, {DocumentRun(QString(10, QLatin1Char(' '))), DocumentRun(picture)}),
        Paragraph(18, kIndent,
                  QStringLiteral("Dove OC è la distanza del centro dell’Iperbole dall’ Origine "
                                 "cartesiano.")),
        Paragraph(12, 0, QString()),
        Paragraph(12, 0, QString()),
        Paragraph(12, 0, QString()),
        Paragraph(12, 0, QString()),
        Paragraph(12, 0, QStringLiteral("\t")),
    };
    welcome.accessibleName = QStringLiteral("Rotazione di una figura posta su un piano");
    return welcome;
}

}  // namespace vortena
