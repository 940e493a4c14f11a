/*
 * Keeps window tests moving without a user. A timer watches for modal message boxes, records each
 * one, offers it to the test's callback and then answers it, so that code waiting on the box can
 * go on. Settle drains the event loop between a test's action and its checks, and the remaining
 * functions look up windows and colors.
 */
#include "guitest.h"

#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEventLoop>
#include <QLineEdit>

#include "form1.h"
#include "form2.h"
#include "form3.h"
#include "form4.h"
#include "screendirector.h"

namespace vortena {

MessageBoxes::MessageBoxes() {
    // The timer also fires inside a box's own event loop, which is how a box gets answered while
    // the code that opened it is blocked.
    m_timer.setInterval(5);
    connect(&m_timer, &QTimer::timeout, this, &MessageBoxes::Poll);
    m_timer.start();
}

MessageBoxes::~MessageBoxes() {
    m_timer.stop();
}

void MessageBoxes::Poll() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) {
        return;
    }
    // Recorded before the callback, which can therefore already find this box at the end of the
    // list.
    seen.push_back(
        {box->windowTitle(), box->text(), box->icon(), static_cast<int>(box->buttons().size())});
    if (onShown) {
        onShown(*box);
    }
    if (!box->isVisible()) {
        return;  // answered by onShown itself
    }
    if (!box->buttons().isEmpty()) {
        box->buttons().first()->click();
    } else {
        box->reject();
    }
}

QStringList MessageBoxes::Texts() const {
    QStringList texts;
    for (const Box& b : seen) {
        texts << b.text;
    }
    return texts;
}

void Settle() {
    // Until a pass finds nothing to do: deferred activations, round trips, repaints. A program
    // that keeps posting work would never be idle; that is a fault of its own.
    constexpr int kMostPasses = 100000;
    for (int pass = 0; pass < kMostPasses; ++pass) {
        QCoreApplication::sendPostedEvents();
        // False means that the pass handled no event, which is taken as idle.
        if (!QCoreApplication::eventDispatcher()->processEvents(QEventLoop::AllEvents)) {
            return;
        }
    }
    ADD_FAILURE() << "the event loop never became idle";
}

bool IsShown(const QString& caption) {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        // Matches the object name, not the window title.
        if (window->objectName() == caption && window->isVisible()) {
            return true;
        }
    }
    return false;
}

QColor Background(const QLineEdit* field) {
    return field->palette().color(QPalette::Base);
}

ScreenWindow* ScreenNamed(ScreenDirector& screens, const QString& caption) {
    if (caption == "Form1") {
        return &screens.form1();
    }
    if (caption == "Form2") {
        return &screens.form2();
    }
    if (caption == "Form3") {
        return &screens.form3();
    }
    // Any other caption ends here too, so a misspelt one gives form4.
    return &screens.form4();
}

}  // namespace vortena
