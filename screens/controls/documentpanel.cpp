#include "documentpanel.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPen>
#include <QStylePainter>

#include <algorithm>
#include <optional>

#include "fixeddocuments.h"

namespace vortena {

QWidget* CreateWelcomePanel(QWidget* parent) {
    return new DocumentPanel(WelcomeDocument(), parent);
}

QWidget* CreateNotePanel(QWidget* parent) {
    return new DocumentPanel(NoteDocument(), parent);
}

DocumentPanel::DocumentPanel(Document document, QWidget* parent)
    : QWidget(parent), m_document(std::move(document)) {
    setAccessibleName(m_document.accessibleName);
    setAccessibleDescription(DocumentText(m_document));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

const std::vector<DocumentLine>& DocumentPanel::Lines() const {
    // Laid out again only when the panel has moved to a screen of another DPI.
    if (m_linesDpiX != logicalDpiX() || m_linesDpiY != logicalDpiY()) {
        m_lines = LayOutDocument(m_document, *this);
        m_reading = ReadDocument(m_document, m_lines, *this);
        m_linesDpiX = logicalDpiX();
        m_linesDpiY = logicalDpiY();
    }
    return m_lines;
}

const std::vector<ReadingLine>& DocumentPanel::Reading() const {
    Lines();
    return m_reading;
}

void DocumentPanel::SetCaret(int offset) {
    const int caret = std::clamp(offset, 0, static_cast<int>(ReadingText(Reading()).size()));
    if (caret == m_caret) {
        return;
    }
    m_caret = caret;
    QAccessibleTextCursorEvent moved(this, m_caret);
    QAccessible::updateAccessibility(&moved);
}

void DocumentPanel::keyPressEvent(QKeyEvent* event) {
    const bool control = event->modifiers() & Qt::ControlModifier;
    std::optional<CaretMove> move;
    switch (event->key()) {
        case Qt::Key_Left:
            move = CaretMove::Back;
            break;
        case Qt::Key_Right:
            move = CaretMove::Forward;
            break;
        case Qt::Key_Up:
            move = CaretMove::Up;
            break;
        case Qt::Key_Down:
            move = CaretMove::Down;
            break;
        case Qt::Key_Home:
            move = control ? CaretMove::Start : CaretMove::LineStart;
            break;
        case Qt::Key_End:
            move = control ? CaretMove::End : CaretMove::LineEnd;
            break;
        default:
            QWidget::keyPressEvent(event);
            return;
    }
    SetCaret(MoveCaret(Reading(), m_caret, *move));
    event->accept();
}

void DocumentPanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The show has only asked the window system to map the window; until it reports the window
    // exposed there is nothing to paint, and that wait is spent laying out (the fonts load then,
    // not during the paint). Queued, so that the request to map goes out first.
    QMetaObject::invokeMethod(
        this, [this] { PrepareDocument(Lines(), *this, devicePixelRatioF()); },
        Qt::QueuedConnection);
}

void DocumentPanel::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    PaintDocument(painter, m_document, Lines(), event->rect());
    if (hasFocus()) {
        // A frame in the highlight color along the panel's edge: the style's own focus mark
        // tints whatever it surrounds, which on a whole page would tint the document.
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
}

}  // namespace vortena
