#pragma once

// Shared by the offscreen window tests: every test binary that makes windows uses guimain.cpp,
// which creates the QApplication and arms a watchdog per test, so that a stray modal box fails
// the test instead of hanging it.

#include <QApplication>
#include <QMessageBox>
#include <QString>
#include <QTimer>
#include <functional>
#include <vector>

class QLineEdit;

namespace vortena {

// Answers every modal message box while alive: records it, lets the test look at the windows at
// that moment, then presses its only button.
class MessageBoxes : public QObject {
  public:
    struct Box {
        QString title;
        QString text;
        QMessageBox::Icon icon;
        int buttonCount;
    };

    MessageBoxes();
    ~MessageBoxes() override;

    std::vector<Box> seen;
    // Called with the box open, before it is dismissed; it may answer the box itself.
    std::function<void(QMessageBox&)> onShown;

    QStringList Texts() const;

  private:
    void Poll();
    QTimer m_timer;
};

// Runs the event loop until nothing is left to do (deferred activations, repaints).
void Settle();

class ScreenWindow;
class ScreenDirector;

// Whether the top-level window with that caption is visible.
bool IsShown(const QString& caption);
// A text box's background, as the program set it.
QColor Background(const QLineEdit* field);
// The screen with that caption ("Form1" to "Form4").
ScreenWindow* ScreenNamed(ScreenDirector& screens, const QString& caption);

}  // namespace vortena
