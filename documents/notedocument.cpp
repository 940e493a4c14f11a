/*
 * Builds a fixed text of four 12-point paragraphs in black Courier New, with one phrase in red. A
 * small lambda turns a list of coloured runs into a paragraph, so a colour change inside a
 * sentence means splitting it into consecutive runs.
 */
#include "document.h"
#include "fixeddocuments.h"

namespace vortena {

Document NoteDocument() {
    const QColor black(0, 0, 0);
    const QColor red(255, 0, 0);
    const auto paragraph = [](std::vector<DocumentRun> runs) {
        DocumentParagraph p;
        p.points = 12;
        p.runs = std::move(runs);
        return p;
    };

    Document note;
    note.family = QStringLiteral("Courier New");
    // Twips are twentieths of a point: 10778 / 20 = 538.9 points.
    note.columnTwips = 10778;
    // The spaces around the red phrase sit in the black runs beside it; dropping them would join
    // the words.
    note.paragraphs = {
        paragraph(
            {{QStringLiteral("I valori PROSPETTICI ASSONOMETRICI sono quelli che danno "
                             "movimento alla figura:sono fissi e normalmente non si variano."),
              black}}),
        paragraph({{QStringLiteral("Essi sono nell’ordine dall’alto: 45-45. Tuttavia possono "
                                   "essere variati."),
                    black}}),
        paragraph({{QStringLiteral("Provare con "), black},
                   {QStringLiteral("VALORI DELLE COSTANTI"), red},
                   {QStringLiteral(" 5-9-0 e 5-9-5 e oltre."), black}}),
        paragraph({{QStringLiteral("La longitudine è la larghezza.  La latitudine è l’ altezza "),
                    black}}),
    };
    note.accessibleName = QStringLiteral("Nota sui valori prospettici assonometrici");
    return note;
}

}  // namespace vortena
