#include "documentpanel.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPen>
#include <QStylePainter>

#include "documents.h"
#include "fixeddocuments.h"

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
        m_linesDpiX = logicalDpiX();
        m_linesDpiY = logicalDpiY();
    }
    return m_lines;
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
        // A frame in the highlight colour along the panel's edge: the style's own focus mark
        // tints whatever it surrounds, which on a whole page would tint the document.
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
}
