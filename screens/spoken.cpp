#include "spoken.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QLineEdit>
#include <QLocale>
#include <QScrollBar>
#include <cmath>

#include "accessibletext.h"
#include "announcer.h"

namespace Spoken {

void PrepareWindow(QWidget& window, const QString& purpose) {
    // Qt keeps a factory once however often it is installed.
    QAccessible::installFactory(AccessibleTextFactory);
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
                     const std::function<double(int)>& factorAt) {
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
    if (bar.hasFocus()) {
        Announcer* announcer = bar.window()->findChild<Announcer*>();
        if (announcer == nullptr) {
            announcer = new Announcer(bar.window());
        }
        announcer->Announce(status);
    }
}

void TellDrawing(QWidget& window, const QString& description) {
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        button->setAccessibleDescription(description);
    }
}

void MarkInvalid(QLineEdit& field, const QString& reason) {
    field.setAccessibleDescription(QStringLiteral("non valido: ") + reason);
}

void ClearInvalid(QLineEdit& field) {
    field.setAccessibleDescription(QString());
}

void BeforeMessage::ShowMessage(const std::string& text) {
    if (m_before) {
        m_before();
    }
    m_next.ShowMessage(text);
}

}  // namespace Spoken
