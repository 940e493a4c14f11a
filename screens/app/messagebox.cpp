#include "messagebox.h"

#include <QEvent>
#include <QGridLayout>
#include <QPushButton>
#include <QSpacerItem>
#include <QWindow>

#include "screenwindow.h"
#include "windowsystemorder.h"

namespace vortena {

namespace {

// Follows a window's place on screen while it is open.
class PlaceWatcher : public QObject {
  public:
    PlaceWatcher(QWidget* window, std::function<void()> moved)
        : QObject(window), m_moved(std::move(moved)) {
        window->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::Show:
            case QEvent::WindowActivate:
                ShowFocusCue(static_cast<QWidget*>(parent()));
                m_moved();
                break;
            case QEvent::Move:
            case QEvent::Resize:
                m_moved();
                break;
            default:
                break;
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    std::function<void()> m_moved;
};

// Calls back at the first event of one type that reaches the window, before the window handles
// it: its native window created (before it is shown), its closing through the manager.
class FirstEventWatcher : public QObject {
  public:
    FirstEventWatcher(QWidget* window, QEvent::Type type, std::function<void()> then)
        : QObject(window), m_type(type), m_then(std::move(then)) {
        window->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == m_type && m_then) {
            auto then = std::move(m_then);
            m_then = nullptr;
            then();
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    QEvent::Type m_type;
    std::function<void()> m_then;
};

}  // namespace

MessageBox::MessageBox(const QString& text, WindowEvents& events) {
    m_box.setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint);
    m_box.setWindowTitle(QStringLiteral("Vortena"));
    m_box.setTextFormat(Qt::PlainText);
    m_box.setText(text);
    m_box.setIcon(QMessageBox::NoIcon);
    // A button of the box's own, not the standard one, which the style gives an icon.
    QPushButton* ok = m_box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    m_box.setDefaultButton(ok);
    m_box.setEscapeButton(ok);
    // The text itself sizes the box beyond the caption's room.
    if (auto* grid = qobject_cast<QGridLayout*>(m_box.layout())) {
        const int captionRoom =
            m_box.fontMetrics().horizontalAdvance(m_box.windowTitle()) * 2 + 120;
        grid->addItem(new QSpacerItem(captionRoom, 0, QSizePolicy::Fixed, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
    // The window's kind is told once Qt has created it, before it is mapped. Not through winId():
    // a widget asked for its id becomes native, and Qt then gives every other widget of its
    // parent a native window of its own, which takes the exposures of its part away from the
    // screen's window (what a surface that keeps nothing learns the uncovered part from).
    new FirstEventWatcher(&m_box, QEvent::WinIdChange,
                          [this, &events] { events.FrameAsMessage(m_box.windowHandle()); });
}

// In the window's lower left, below the buttons. The drawing keeps right of the middle (its
// centre at 0.55 of the width, the preset figure's first meridian and reference segments right of
// a third of it), so the box leaves both in sight instead of standing in the middle of them as a
// centred box would.
void MessageBox::AsideOfTheDrawing(const QRect& window) {
    m_box.move(window.left() + window.width() / 20, window.top() + window.height() * 3 / 5);
}

void MessageBox::WhenPlaced(std::function<void(const QRect&)> placed) {
    new PlaceWatcher(&m_box, [this, placed = std::move(placed)] { placed(m_box.frameGeometry()); });
}

void MessageBox::WhenAnswered(std::function<void()> answered) {
    QObject::connect(&m_box, &QMessageBox::buttonClicked, &m_box, answered);
    new FirstEventWatcher(&m_box, QEvent::Close, std::move(answered));
}

}  // namespace vortena
