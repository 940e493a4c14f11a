// What the accessible text of a document panel needs of the panel: its lines as shown.

#include "accessibletext.h"
#include "documentpanel.h"

bool IsDocumentPanel(const QObject& object) {
    return qobject_cast<const DocumentPanel*>(&object) != nullptr;
}

QStringList DocumentTextLines(const QObject& object) {
    const auto* panel = qobject_cast<const DocumentPanel*>(&object);
    if (panel == nullptr) {
        return {};
    }
    QStringList lines;
    for (const DocumentLine& line : panel->Lines()) {
        QString text;
        for (const DocumentLine::Piece& piece : line.pieces) {
            text += piece.object != nullptr ? piece.object->spokenText : piece.text;
        }
        // The blanks that hang past the column, and the ones that only indent, are not heard.
        lines << text.trimmed();
    }
    // Empty lines that only make room above and below the text are not lines to move through.
    while (!lines.isEmpty() && lines.first().isEmpty()) {
        lines.removeFirst();
    }
    while (!lines.isEmpty() && lines.last().isEmpty()) {
        lines.removeLast();
    }
    return lines;
}
