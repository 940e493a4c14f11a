#include "surfacewidget.h"

#include <QExposeEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

namespace vortena {

SurfaceWidget::SurfaceWidget(QWidget* screen, bool retained)
    : QWidget(screen), m_retained(retained) {
    setObjectName(QStringLiteral("surface"));
    // The image covers every pixel: no background erase before painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_StaticContents);
    setFocusPolicy(Qt::NoFocus);
    const QColor face = screen->palette().color(QPalette::Window);
    const QSize size = screen->size().isEmpty() ? QSize(1, 1) : screen->size();
    // The image is allocated once for the largest the window can be: the screen.
    const QSize capacity = screen->screen() != nullptr ? screen->screen()->size() : QSize();
    m_surface = std::make_unique<RasterSurface>(size, screen->devicePixelRatioF(), FromQColor(face),
                                                capacity);
    setGeometry(QRect(QPoint(0, 0), size));
    lower();
    // Follow the window's inside: a child widget is not resized with its parent.
    screen->installEventFilter(this);
    WatchWindow();
}

void SurfaceWidget::Flush() {
    const QRect dirty = m_surface->TakeDirtyRect();
    if (!dirty.isEmpty()) {
        update(dirty);
    }
}

void SurfaceWidget::SyncSize() {
    const QSize wanted = size().isEmpty() ? QSize(1, 1) : size();
    if (wanted != m_surface->logicalSize() ||
        devicePixelRatioF() != m_surface->devicePixelRatio()) {
        m_surface->Resize(wanted, devicePixelRatioF());
        m_surface->TakeDirtyRect();
        update();
    }
}

void SurfaceWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    SyncSize();
}

void SurfaceWidget::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    WatchWindow();
    SyncSize();
}

void SurfaceWidget::WatchWindow() {
    if (m_watching || m_retained) {
        return;
    }
    // The screens create their native window up front, so it exists here.
    if (QWindow* handle = parentWidget()->windowHandle()) {
        handle->installEventFilter(this);
        m_watching = true;
    }
}

bool SurfaceWidget::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget()) {
        if (event->type() == QEvent::Resize) {
            setGeometry(parentWidget()->rect());
        }
        return QWidget::eventFilter(watched, event);
    }
    if (event->type() == QEvent::Expose) {
        auto* handle = static_cast<QWindow*>(watched);
        // Only an expose of a window that was already on screen means something had covered it;
        // the exposes of showing it reveal nothing that was drawn. The screens run a handler only
        // once the exposures that bringing its window forward causes have arrived, so what the
        // handler draws is not erased by them.
        const bool reexposed = m_wasExposed && handle->isExposed();
        m_wasExposed = handle->isExposed();
        if (reexposed && !(m_raising && m_raising())) {
            // The only report of which part was uncovered; Qt 6 marks it deprecated in favour of
            // paint events, which an uncovered window does not get.
            QT_WARNING_PUSH
            QT_WARNING_DISABLE_DEPRECATED
            QRegion region = static_cast<QExposeEvent*>(event)->region();
            QT_WARNING_POP
            if (!m_spared.isEmpty()) {
                region -= m_spared.translated(-mapToGlobal(QPoint(0, 0)));
            }
            // The surface lies at the window's origin, so window and surface coordinates agree.
            for (const QRect& r : region) {
                m_surface->EraseRegion(r);
            }
            m_surface->TakeDirtyRect();
            update(region);
        }
    } else if (event->type() == QEvent::Hide) {
        m_wasExposed = false;
    }
    return QWidget::eventFilter(watched, event);
}

void SurfaceWidget::ReleaseIfCoveredBy(const QRect& coverFrame) {
    QWidget* screen = window();
    if (m_retained || !screen->isVisible() || !coverFrame.contains(screen->frameGeometry())) {
        return;
    }
    m_surface->Release();
}

void SurfaceWidget::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QImage& image = m_surface->image();
    const QRect r = event->rect();
    if (image.isNull()) {
        painter.fillRect(r, QColor(ToQRgb(m_surface->background())));  // given back: blank
        return;
    }
    const qreal ratio = m_surface->devicePixelRatio();
    // The painter reads the indexed image span by span; turning the part into 32-bit color
    // first would write all of it once more.
    const QRectF source(r.x() * ratio, r.y() * ratio, r.width() * ratio, r.height() * ratio);
    painter.drawImage(QRectF(r), image, source);
}

}  // namespace vortena
