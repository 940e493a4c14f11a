/*
 * Answers accessibility queries by reading the live widget each time: nothing is cached here, so
 * the answers follow the field or panel as it changes. For a line edit, reads go through the
 * displayed form of the text while edits go to the real text, and deleting and inserting both
 * reduce to one replace operation. For a document panel, text, lengths and positions all derive
 * from the same list of reading lines, joined with one separator character between lines. Ranges
 * for reading, selecting and replacing are first brought within the text, and screen coordinates
 * are mapped to and from the widget's own.
 */
#include "accessibletext.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QVariant>
#include <QtMath>

#include "documenttext.h"

namespace vortena {

namespace {

// Offsets from a screen reader may be anything; -1 as an end means the end of the text.
void Clamp(int length, int& start, int& end) {
    // The end is settled first because it is the upper bound for the start. With length 5, (2, -1)
    // becomes (2, 5), and (9, 3) becomes (3, 3), an empty range, so end minus start is never
    // negative.
    if (end < 0 || end > length) {
        end = length;
    }
    start = qBound(0, start, end);
}

// How a document is read with the panel's own keys (see DocumentPanel::keyPressEvent).
QString ReadingHint(int lines) {
    return (lines == 1 ? QStringLiteral("1 riga") : QStringLiteral("%1 righe").arg(lines)) +
           QStringLiteral(
               "; frecce su e giù per leggere riga per riga, destra e sinistra "
               "carattere per carattere.");
}

}  // namespace

// --- WindowAccessible

QAccessible::Role WindowAccessible::role() const {
    // Worked out at each call, so a widget later placed inside another becomes a client area.
    // Dialogs, popups and tool windows have another window type and do not count as frames here.
    return widget()->isWindow() && widget()->windowType() == Qt::Window ? QAccessible::Window
                                                                        : QAccessible::Client;
}

// --- FieldAccessible

FieldAccessible::FieldAccessible(QLineEdit* field)
    : QAccessibleWidget(field, QAccessible::EditableText) {
    // Objects connected to these signals are reported to assistive tools as controlled by this
    // field.
    addControllingSignal(QStringLiteral("textChanged(const QString&)"));
    addControllingSignal(QStringLiteral("returnPressed()"));
}

QLineEdit* FieldAccessible::Field() const {
    // The cast holds because the constructor accepts nothing but a QLineEdit.
    return static_cast<QLineEdit*>(widget());
}

QString FieldAccessible::Shown() const {
    // Outside normal echo the displayed text is used, so a password is read as mask characters, or
    // as nothing when echo is off.
    return Field()->echoMode() == QLineEdit::Normal ? Field()->text() : Field()->displayText();
}

QString FieldAccessible::text(QAccessible::Text t) const {
    if (t == QAccessible::Value) {
        return Shown();
    }
    // The name is the accessible name or else the buddy label's text, as for any widget.
    return QAccessibleWidget::text(t);
}

void FieldAccessible::setText(QAccessible::Text t, const QString& text) {
    if (t != QAccessible::Value) {
        QAccessibleWidget::setText(t, text);
        return;
    }
    // QLineEdit::setText also works on a read-only field, so the refusal has to be made here.
    if (!Field()->isReadOnly()) {
        Field()->setText(text);
    }
}

QAccessible::State FieldAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    if (Field()->isReadOnly()) {
        state.readOnly = true;
    } else {
        state.editable = true;
    }
    state.selectableText = true;
    if (Field()->echoMode() != QLineEdit::Normal) {
        state.passwordEdit = true;
    }
    return state;
}

void* FieldAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TextInterface) {
        // The cast matters: each interface is a separate base with its own address, and a void
        // pointer made from plain this would not point to it.
        return static_cast<QAccessibleTextInterface*>(this);
    }
    if (type == QAccessible::EditableTextInterface) {
        return static_cast<QAccessibleEditableTextInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
}

QString FieldAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
    // One font, one color: the whole text is one run of no particular attributes.
    Q_UNUSED(offset);
    *startOffset = 0;
    *endOffset = characterCount();
    // For "45" the run is 0 to 2, whichever offset was asked.
    return QString();
}

void FieldAccessible::addSelection(int startOffset, int endOffset) {
    // A line edit holds one selection at most, so adding one replaces the one there.
    setSelection(0, startOffset, endOffset);
}

int FieldAccessible::cursorPosition() const {
    return Field()->cursorPosition();
}

QRect FieldAccessible::characterRect(int offset) const {
    // Measured from the cursor, which the field keeps in view: where the text scrolls to does
    // not matter then.
    const QString shown = Shown();
    if (offset < 0 || offset >= shown.size()) {
        return QRect();
    }
    const QRect cursor = Field()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const QFontMetrics metrics(Field()->font());
    const int here = Field()->cursorPosition();
    // With the cursor at 3, offset 5 lies to the right by the width of characters 3 and 4, and
    // offset 1 to the left by the width of characters 1 and 2.
    const int x = offset >= here
                      ? cursor.x() + metrics.horizontalAdvance(shown.mid(here, offset - here))
                      : cursor.x() - metrics.horizontalAdvance(shown.mid(offset, here - offset));
    const QRect local(x, cursor.y(), metrics.horizontalAdvance(shown.at(offset)), cursor.height());
    return QRect(Field()->mapToGlobal(local.topLeft()), local.size());
}

int FieldAccessible::selectionCount() const {
    return Field()->hasSelectedText() ? 1 : 0;
}

int FieldAccessible::offsetAtPoint(const QPoint& point) const {
    return Field()->cursorPositionAt(Field()->mapFromGlobal(point));
}

void FieldAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = 0;
    // The outputs are already zero here, so an unknown index or no selection gives an empty range.
    if (selectionIndex != 0 || !Field()->hasSelectedText()) {
        return;
    }
    *startOffset = Field()->selectionStart();
    *endOffset = *startOffset + Field()->selectedText().size();
}

QString FieldAccessible::text(int startOffset, int endOffset) const {
    const QString shown = Shown();
    Clamp(shown.size(), startOffset, endOffset);
    return shown.mid(startOffset, endOffset - startOffset);
}

void FieldAccessible::removeSelection(int selectionIndex) {
    if (selectionIndex == 0) {
        Field()->deselect();
    }
}

void FieldAccessible::setCursorPosition(int position) {
    Field()->setCursorPosition(position);
}

void FieldAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
    if (selectionIndex != 0) {
        return;
    }
    // Clamping comes first because QLineEdit takes a negative length as a selection running
    // backwards. In a text of 6, (4, -1) selects from 4 with length 2.
    Clamp(characterCount(), startOffset, endOffset);
    Field()->setSelection(startOffset, endOffset - startOffset);
}

int FieldAccessible::characterCount() const {
    return static_cast<int>(Shown().size());
}

void FieldAccessible::scrollToSubstring(int startIndex, int endIndex) {
    Q_UNUSED(endIndex);
    // Moving the cursor is what brings the place into view, so this also changes the cursor
    // position and drops the selection.
    Field()->setCursorPosition(startIndex);
}

void FieldAccessible::deleteText(int startOffset, int endOffset) {
    replaceText(startOffset, endOffset, QString());
}

void FieldAccessible::insertText(int offset, const QString& text) {
    // Offset 2 in "abcd" replaces the empty range 2 to 2, so no character is lost.
    replaceText(offset, offset, text);
}

void FieldAccessible::replaceText(int startOffset, int endOffset, const QString& text) {
    if (Field()->isReadOnly()) {
        return;
    }
    // The edit starts from the real text, not from Shown(), or mask characters would be written
    // back into a password.
    QString now = Field()->text();
    Clamp(now.size(), startOffset, endOffset);
    // Replacing 1 to 3 of "abcd" with "X" gives "aXd". Setting the whole text puts the cursor at
    // the end, clears the undo history and emits textChanged but not textEdited.
    Field()->setText(now.replace(startOffset, endOffset - startOffset, text));
}

// --- DocumentAccessible

DocumentAccessible::DocumentAccessible(QWidget* panel)
    : QAccessibleWidget(panel, QAccessible::EditableText) {}

QString DocumentAccessible::Whole() const {
    return ReadingText(DocumentReading(*widget()));
}

QString DocumentAccessible::text(QAccessible::Text t) const {
    if (t == QAccessible::Description) {
        return ReadingHint(static_cast<int>(DocumentReading(*widget()).size()));
    }
    return QAccessibleWidget::text(t);
}

QAccessible::State DocumentAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    state.multiLine = true;
    state.selectableText = true;
    return state;
}

void* DocumentAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TextInterface) {
        return static_cast<QAccessibleTextInterface*>(this);
    }
    // The editable-text interface is not offered, in keeping with the read-only state.
    return QAccessibleWidget::interface_cast(type);
}

QString DocumentAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
    Q_UNUSED(offset);
    *startOffset = 0;
    *endOffset = characterCount();
    return QString();
}

int DocumentAccessible::cursorPosition() const {
    return DocumentCaret(*widget());
}

void DocumentAccessible::setCursorPosition(int position) {
    // The caret is kept outside this object, and cursorPosition() reads it back through the
    // matching function.
    SetDocumentCaret(*widget(), position);
}

QRectF DocumentAccessible::Place(int offset) const {
    const std::vector<ReadingLine>& reading = DocumentReading(*widget());
    // Without any line there is nothing to index below.
    if (reading.empty()) {
        return QRectF();
    }
    const ReadingPlace place = PlaceOf(reading, offset);
    const ReadingLine& line = reading[place.line];
    const int column = offset - place.lineStart;
    if (column < static_cast<int>(line.places.size())) {
        return line.places[column];
    }
    // Past the last place the result has no width. In a line starting at 10 with 5 places, offset
    // 15 is column 5 and stands at the fifth place's right edge; a line without places uses its
    // band's left edge.
    const double x = line.places.empty() ? line.band.left() : line.places.back().right();
    return QRectF(x, line.band.top(), 0, line.band.height());
}

QRect DocumentAccessible::characterRect(int offset) const {
    if (offset < 0 || offset >= characterCount()) {
        return QRect();
    }
    const QRectF local = Place(offset);
    // Whole pixels that cover the character, on the screen.
    const QPoint topLeft(qFloor(local.left()), qFloor(local.top()));
    // Rounding outwards keeps the edges covered: 10.4 to 17.2 becomes 10 to 18, a width of 8.
    const QPoint bottomRight(qCeil(local.right()), qCeil(local.bottom()));
    return QRect(widget()->mapToGlobal(topLeft),
                 QSize(bottomRight.x() - topLeft.x(), bottomRight.y() - topLeft.y()));
}

int DocumentAccessible::offsetAtPoint(const QPoint& point) const {
    const QPointF local = widget()->mapFromGlobal(QPointF(point));
    const std::vector<ReadingLine>& reading = DocumentReading(*widget());
    int lineStart = 0;
    for (const ReadingLine& line : reading) {
        // Top counts and bottom does not, so a point on the border of two touching lines belongs
        // to the lower one.
        if (local.y() >= line.band.top() && local.y() < line.band.bottom()) {
            for (size_t c = 0; c < line.places.size(); ++c) {
                const QRectF& place = line.places[c];
                if (local.x() >= place.left() && local.x() < place.right()) {
                    // Where several characters share one place, the first of them is returned.
                    return lineStart + static_cast<int>(c);
                }
            }
        }
        // The extra one is the separator between lines: after lines of 4 and 6 characters the
        // third starts at 12. It must advance for lines that were not hit too, or later offsets
        // would be short.
        lineStart += static_cast<int>(line.text.size()) + 1;
    }
    // The point is on no character, for instance beside a short line or below the last.
    return -1;
}

void DocumentAccessible::selection(int, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = 0;
}

QString DocumentAccessible::text(int startOffset, int endOffset) const {
    const QString whole = Whole();
    Clamp(whole.size(), startOffset, endOffset);
    return whole.mid(startOffset, endOffset - startOffset);
}

int DocumentAccessible::characterCount() const {
    // The count includes the separators, so it agrees with the offsets used by text() and
    // offsetAtPoint(). The whole text is built anew for it.
    return static_cast<int>(Whole().size());
}

}  // namespace vortena
