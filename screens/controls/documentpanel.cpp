#include "documentpanel.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPen>
#include <QStylePainter>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <optional>

#include "fixeddocuments.h"

namespace vortena {

WelcomeDrawing* WelcomeDrawing::s_current = nullptr;

WelcomeDrawing::WelcomeDrawing(QSize size, QSize dpi, double ratio)
    : m_document(std::make_shared<const Document>(WelcomeDocument())) {
    if (s_current == nullptr) {
        s_current = this;
        m_drawing = std::async(std::launch::async, [document = m_document, size, dpi, ratio] {
            return DocumentPanel::Draw(*document, size, dpi, ratio);
        });
    }
}

WelcomeDrawing::~WelcomeDrawing() {
    if (s_current == this) {
        s_current = nullptr;
    }
    if (m_drawing.valid()) {
        m_drawing.wait();
    }
}

QWidget* CreateWelcomePanel(QWidget* parent) {
    WelcomeDrawing* ahead = WelcomeDrawing::s_current;
    if (ahead == nullptr || !ahead->m_drawing.valid()) {
        return new DocumentPanel(WelcomeDocument(), parent);
    }
    // The thread reads the drawing's own copy of the document; the panel's copy shares its
    // pictures, which the lines point at, and waits for the thread before touching them.
    auto* panel = new DocumentPanel(*ahead->m_document, parent);
    panel->m_drawing = std::move(ahead->m_drawing);
    return panel;
}

QWidget* CreateNotePanel(QWidget* parent) {
    return new DocumentPanel(NoteDocument(), parent);
}

// Tells the panel when a screen reader starts listening.
class DocumentPanel::ReaderWatch : public QAccessible::ActivationObserver {
  public:
    explicit ReaderWatch(DocumentPanel& panel) : m_panel(panel) {
        QAccessible::installActivationObserver(this);
    }
    ~ReaderWatch() override { QAccessible::removeActivationObserver(this); }
    ReaderWatch(const ReaderWatch&) = delete;
    ReaderWatch& operator=(const ReaderWatch&) = delete;

    void accessibilityActiveChanged(bool active) override {
        // Told once the toolkit has finished turning active, after the window and its focus it
        // tells a screen reader of then (spoken.h): a change reported in the middle of that
        // would reach the reader before it knows the window.
        if (active) {
            QMetaObject::invokeMethod(
                &m_panel, [panel = &m_panel] { panel->TellDescription(); }, Qt::QueuedConnection);
        }
    }

  private:
    DocumentPanel& m_panel;
};

DocumentPanel::DocumentPanel(Document document, QWidget* parent)
    : QWidget(parent), m_document(std::move(document)) {
    setAccessibleName(m_document.accessibleName);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (QAccessible::isActive()) {
        TellDescription();
    } else {
        m_readerWatch = std::make_unique<ReaderWatch>(*this);
    }
}

DocumentPanel::~DocumentPanel() {
    if (m_drawing.valid()) {
        m_drawing.wait();  // the thread reads the document
    }
}

void DocumentPanel::DrawAhead() {
    if (m_drawing.valid() || !m_picture.isNull()) {
        return;
    }
    m_drawing = std::async(std::launch::async, &DocumentPanel::Draw, std::cref(m_document), size(),
                           QSize(logicalDpiX(), logicalDpiY()), devicePixelRatioF());
}

DocumentPanel::Picture DocumentPanel::Draw(const Document& document, QSize size, QSize dpi,
                                           double ratio) {
    // An image of the panel's pixels, with the panel's DPI for laying out.
    Picture picture;
    QImage image((QSizeF(size) * ratio).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.setDotsPerMeterX(qRound(dpi.width() / 0.0254));
    image.setDotsPerMeterY(qRound(dpi.height() / 0.0254));
    if (image.isNull() || QSize(image.logicalDpiX(), image.logicalDpiY()) != dpi) {
        return picture;
    }
    picture.dpi = dpi;
    picture.lines = LayOutDocument(document, image);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        PaintDocument(painter, document, picture.lines, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    picture.image = std::move(image);
    return picture;
}

void DocumentPanel::Collect() const {
    if (!m_drawing.valid()) {
        return;
    }
    Picture picture = m_drawing.get();
    if (!picture.dpi.isEmpty()) {
        m_lines = std::move(picture.lines);
        m_linesDpi = picture.dpi;
        m_picture = std::move(picture.image);
        m_pictureDpi = picture.dpi;
    }
}

bool DocumentPanel::HasPictureDrawnAhead() const {
    Collect();
    return !m_picture.isNull();
}

bool DocumentPanel::ShowsPicture(const QPainter& painter) const {
    if (m_picture.isNull() || m_pictureDpi != QSize(logicalDpiX(), logicalDpiY()) ||
        m_picture.deviceIndependentSize() != QSizeF(size())) {
        return false;
    }
    // Copied one to one: the same pixel ratio, no turn, and the panel's corner on a whole pixel,
    // so that every glyph falls on the same fraction of a pixel as when drawn here.
    const QTransform device = painter.deviceTransform();
    const double ratio = m_picture.devicePixelRatio();
    return device.type() <= QTransform::TxScale && device.m11() == ratio && device.m22() == ratio &&
           device.dx() == std::round(device.dx()) && device.dy() == std::round(device.dy());
}

const std::vector<DocumentLine>& DocumentPanel::Lines() const {
    Collect();
    // Laid out again only when the panel has moved to a screen of another DPI.
    const QSize dpi(logicalDpiX(), logicalDpiY());
    if (m_linesDpi != dpi) {
        m_lines = LayOutDocument(m_document, *this);
        m_linesDpi = dpi;
    }
    return m_lines;
}

const std::vector<ReadingLine>& DocumentPanel::Reading() const {
    const std::vector<DocumentLine>& lines = Lines();
    if (m_readingDpi != m_linesDpi) {
        m_reading = ReadDocument(m_document, lines, *this);
        m_readingDpi = m_linesDpi;
    }
    return m_reading;
}

const QString& DocumentPanel::Description() const {
    if (!m_description) {
        m_description = DocumentText(m_document);
    }
    return *m_description;
}

void DocumentPanel::TellDescription() {
    if (!m_told) {
        m_told = true;
        setAccessibleDescription(Description());
    }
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
    if (m_drawing.valid()) {
        return;  // the thread is at it
    }
    // The show has only asked the window system to map the window; until it reports the window
    // exposed there is nothing to paint, and that wait is spent laying out what the first frame
    // shows (the fonts load then, not during the paint). Queued, so that the request to map goes
    // out first.
    QMetaObject::invokeMethod(
        this, [this] { PrepareDocument(Lines(), *this, devicePixelRatioF()); },
        Qt::QueuedConnection);
}

bool DocumentPanel::event(QEvent* event) {
    // The first frames are out once the window has been active and is left: from then on the
    // panel draws itself, and the picture's memory goes.
    if (event->type() == QEvent::WindowActivate) {
        m_wasActive = true;
    } else if (event->type() == QEvent::WindowDeactivate && m_wasActive) {
        Collect();
        m_picture = QImage();
    }
    return QWidget::event(event);
}

void DocumentPanel::paintEvent(QPaintEvent* event) {
    Collect();
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (ShowsPicture(painter)) {
        painter.drawImage(QPointF(0, 0), m_picture);
    } else {
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        PaintDocument(painter, m_document, Lines(), event->rect());
    }
    if (hasFocus()) {
        // A frame in the highlight color along the panel's edge: the style's own focus mark
        // tints whatever it surrounds, which on a whole page would tint the document.
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
    if (!m_painted) {
        // Once the first frame is out, for whoever reads the description without listening.
        m_painted = true;
        QTimer::singleShot(0, this, [this] { TellDescription(); });
    }
}

}  // namespace vortena
