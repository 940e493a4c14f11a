#include "spoken.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QScrollBar>
#include <cmath>

#include "accessibletext.h"
#include "announcer.h"
#include "documenttext.h"

namespace vortena {

namespace Spoken {

namespace {

// The focus of the active window, told to a screen reader.
void ReportFocus(QWidget& window) {
    QWidget* focused = window.focusWidget();
    if (window.isActiveWindow() && focused != nullptr) {
        QAccessibleEvent focus(focused, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }
}

// Set while an activation that already happened is delivered again for a screen reader.
bool g_retelling = false;

}  // namespace

}  // namespace Spoken

}  // namespace vortena

// Qt's bridge reports a window's activation to a screen reader from the window system's own
// activation event as it passes through the application (Qt marks it spontaneous), and from
// nothing else for windows such as these. QEvent lets this one class (QtTest's name for it)
// mark an event so.
class QSpontaneKeyEvent {
  public:
    static inline void setSpontaneous(QEvent* ev) { ev->setSpontaneous(); }

  private:
    QSpontaneKeyEvent();
    ~QSpontaneKeyEvent();
};

namespace vortena {

namespace Spoken {

namespace {

// The active window's activation, then its focus, told to a screen reader. The activation is
// delivered again as the window system delivered it, for the bridge to see; the window's own
// filter (FocusAfterActivation) keeps it from the window, which was activated already.
void ReportActiveWindow() {
    QWidget* window = QApplication::activeWindow();
    if (window == nullptr) {
        return;
    }
    QEvent activate(QEvent::WindowActivate);
    QSpontaneKeyEvent::setSpontaneous(&activate);
    g_retelling = true;
    // Straight to notify: sendEvent clears the mark again, and the bridge would skip the event.
    qApp->notify(window, &activate);
    g_retelling = false;
    ReportFocus(*window);
}

// Qt joins the accessibility bus while the program runs, once it has learnt where the bus is
// (from the session bus, when the root window does not say): what it reported before went
// nowhere, and a screen reader then never hears of the window that opened first, nor of its
// focus. Both are told again once Qt has joined.
class LateBridge : public QAccessible::ActivationObserver {
  public:
    void accessibilityActiveChanged(bool active) override {
        // A window that activates from now on reaches the bridge by itself.
        if (active && QApplication::activeWindow() != nullptr) {
            // Told as Qt turns active, before its bridge can send anything: the report waits
            // for the event loop.
            QMetaObject::invokeMethod(qApp, &ReportActiveWindow, Qt::QueuedConnection);
        }
    }
};

// Tells the focus again once a window's activation has been delivered. Qt reports the focus as
// the window activates; a screen reader that takes the activation after that report rests its
// own focus on the window, and the focused control goes unheard ("where am I" then gives only
// the window's name). A report of the focus that Orca follows already changes nothing for it.
class FocusAfterActivation : public QObject {
  public:
    explicit FocusAfterActivation(QWidget& window) : QObject(&window) {
        window.installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parent() && event->type() == QEvent::WindowActivate) {
            if (g_retelling) {
                return true;
            }
            QMetaObject::invokeMethod(
                this, [this] { ReportFocus(*static_cast<QWidget*>(parent())); },
                Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }
};

// For QAccessible::installFactory: a FieldAccessible for a QLineEdit, a DocumentAccessible for a
// document panel, a status bar and its notification for an Announcer, a tool bar for a
// CommandBar, nothing for anything else.
QAccessibleInterface* AccessibleFactory(const QString& className, QObject* object) {
    if (object == nullptr || !object->isWidgetType()) {
        return nullptr;
    }
    if (className == QLatin1String("QLineEdit")) {
        return new FieldAccessible(static_cast<QLineEdit*>(object));
    }
    if (qobject_cast<Announcer*>(object) != nullptr) {
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::StatusBar);
    }
    if (IsAnnouncement(*object)) {
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Notification);
    }
    if (qobject_cast<CommandBar*>(object) != nullptr) {
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::ToolBar);
    }
    if (IsDocumentPanel(*object)) {
        return new DocumentAccessible(static_cast<QWidget*>(object));
    }
    // Asked last of all the widget's classes: whatever Qt or this factory has an interface for
    // has had it by then. Dialogs (the message boxes) are windows of another type.
    auto* widget = static_cast<QWidget*>(object);
    if (className == QLatin1String("QWidget") && widget->isWindow() &&
        widget->windowType() == Qt::Window) {
        return new WindowAccessible(widget);
    }
    return nullptr;
}

}  // namespace

void InstallInterfaces() {
    // Qt keeps a factory once however often it is installed.
    QAccessible::installFactory(AccessibleFactory);
    static LateBridge lateBridge;
    static const bool observed = [] {
        QAccessible::installActivationObserver(&lateBridge);
        return true;
    }();
    Q_UNUSED(observed);
}

void PrepareWindow(QWidget& window, const QString& purpose) {
    InstallInterfaces();
    new FocusAfterActivation(window);
    window.setAccessibleName(window.windowTitle() + QStringLiteral(": ") + purpose);
}

QString CalibrationStatus(double factor, double aspect, bool closest) {
    const QLocale locale;
    QString status = QStringLiteral("fattore %1, ellisse alta %2 volte la larghezza")
                         .arg(locale.toString(factor, 'g', 15), locale.toString(aspect, 'f', 2));
    if (closest) {
        status += QStringLiteral(": la più vicina a una circonferenza");
    }
    return status;
}

void TellCalibration(QScrollBar& bar, double factor, double aspect,
                     const std::function<double(int)>& factorAt, bool announce) {
    // Round is an aspect of 1; twice as tall and half as tall are equally far from it.
    const auto distance = [&](double f) { return std::fabs(std::log(aspect * factor / f)); };
    const double here = distance(factor);
    bool closest = true;
    for (int position = bar.minimum(); position <= bar.maximum(); ++position) {
        if (distance(factorAt(position)) < here - 1e-9) {
            closest = false;
            break;
        }
    }
    // Orca speaks a description change of the focused object; the bar's value is only its
    // position, which it reads as it stands.
    const QString status = CalibrationStatus(factor, aspect, closest);
    bar.setAccessibleDescription(status);
    if (announce && bar.hasFocus()) {
        Announcer* announcer = bar.window()->findChild<Announcer*>();
        if (announcer == nullptr) {
            announcer = new Announcer(bar.window());
        }
        announcer->Announce(status);
    }
}

CommandBar::CommandBar(QWidget& window) : CommandBar(window, false) {
    m_inner = new CommandBar(*this, true);
    m_inner->setObjectName(QStringLiteral("buttons"));
}

CommandBar::CommandBar(QWidget& outer, bool) : QWidget(&outer) {
    setObjectName(QStringLiteral("commands"));
    setFocusPolicy(Qt::NoFocus);
    setGeometry(outer.rect());
    outer.installEventFilter(this);
}

void CommandBar::Hold(QWidget& button) {
    const QRect place = button.geometry();
    button.setParent(m_inner);
    button.setGeometry(place);
}

bool CommandBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
    }
    return QWidget::eventFilter(watched, event);
}

void TellDrawing(CommandBar& bar, const QString& heard, const QString& whole) {
    bar.setAccessibleName(heard);
    bar.Inner().setAccessibleDescription(whole);
}

namespace {

constexpr char kNotANumber[] = "non valido: ";
constexpr char kMarkName[] = "invalidMark";

// Keeps a marked field's description true to its text.
class InvalidMark : public QObject {
  public:
    InvalidMark(QLineEdit& field, QString reason) : QObject(&field), m_reason(std::move(reason)) {
        setObjectName(QLatin1String(kMarkName));
        connect(&field, &QLineEdit::textChanged, this, [this, &field] { Tell(field); });
        Tell(field);
    }

  private:
    void Tell(QLineEdit& field) {
        field.setAccessibleDescription(
            field.text().isEmpty() ? QLatin1String(kNotANumber) + m_reason
                                   : QStringLiteral("segnato in rosso dall'ultimo controllo"));
    }
    QString m_reason;
};

void NoReport(QAccessibleEvent*) {}

// Delivers a field's focus changes with the selection reports that they cause left out.
class FocusSelectionFilter : public QObject {
  public:
    explicit FocusSelectionFilter(QLineEdit& field) : QObject(&field) {
        field.installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != parent() ||
            (event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut)) {
            return QObject::eventFilter(watched, event);
        }
        // The report of the focus itself goes out after both events have been delivered.
        const QAccessible::UpdateHandler previous = QAccessible::installUpdateHandler(NoReport);
        watched->event(event);
        QAccessible::installUpdateHandler(previous);
        return true;
    }
};

// Gives the next message box's buttons a description while it is open.
class BoxTeller : public QObject {
  public:
    explicit BoxTeller(QString description) : m_description(std::move(description)) {
        qApp->installEventFilter(this);
    }
    ~BoxTeller() override { qApp->removeEventFilter(this); }
    BoxTeller(const BoxTeller&) = delete;
    BoxTeller& operator=(const BoxTeller&) = delete;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            if (auto* box = qobject_cast<QMessageBox*>(watched)) {
                for (QAbstractButton* button : box->findChildren<QAbstractButton*>()) {
                    button->setAccessibleDescription(m_description);
                }
            }
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    QString m_description;
};

}  // namespace

void MarkInvalid(QLineEdit& field, const QString& reason) {
    ClearInvalid(field);
    new InvalidMark(field, reason);
}

void ClearInvalid(QLineEdit& field) {
    delete field.findChild<QObject*>(QLatin1String(kMarkName), Qt::FindDirectChildrenOnly);
    field.setAccessibleDescription(QString());
}

void QuietFocusSelection(QLineEdit& field) {
    new FocusSelectionFilter(field);
}

void BeforeMessage::ShowMessage(const std::string& text) {
    const QString told = m_before ? m_before() : QString();
    if (told.isEmpty()) {
        m_next.ShowMessage(text);
        return;
    }
    const BoxTeller teller(told);
    m_next.ShowMessage(text);
}

}  // namespace Spoken

}  // namespace vortena
