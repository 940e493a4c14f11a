// One whole run of the program, as main() runs it, walked by timers: the welcome screen, the
// calibration with the scroll bar, the parameters (one of them bad first), three figures (kept,
// then cleared) and "ESCI". Every message box is answered. scripts/leaks.sh runs it under
// valgrind; the test suite runs it plainly and, in the sanitizer build, under LeakSanitizer.
//
// Usage: leakwalk [seconds]  (the watchdog, 120 by default; valgrind needs far longer)
// Exit status 0 when the walk went as planned and the event loop ended with status 0.

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QScrollBar>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "captionbutton.h"
#include "form1.h"
#include "form2.h"
#include "form3.h"
#include "form4.h"
#include "screendirector.h"
#include "startup.h"
#include "stepscrollbar.h"

using namespace vortena;

namespace {

struct Step {
    const char* name;
    std::function<bool()> ready;  // the previous step's effects have all happened
    std::function<void()> act;
};

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 120;
    QApplication app(argc, argv);
    ScreenDirector screens;
    StartVortena(screens);

    int boxes = 0;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&boxes] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            ++boxes;
            box->buttons().first()->click();
        }
    });
    answer.start(5);

    const auto shows = [&screens](ScreenWindow& screen) {
        return screens.RememberedScreen() == &screen &&
               QApplication::activeModalWidget() == nullptr;
    };
    const auto drawn = [&screens, &shows](int figures) {
        return shows(screens.form4()) && screens.form3().values.Miocolor == figures;
    };
    const std::vector<Step> steps = {
        {"Form1 AVANTI", [&] { return shows(screens.form1()); },
         [&] { screens.form1().Command1->click(); }},
        {"scroll to 3", [&] { return shows(screens.form2()) && screens.form2().values.P1 != 0; },
         [&] { screens.form2().HScroll1->setValue(3); }},
        {"scroll one more", [] { return true; },
         [&] { screens.form2().HScroll1->triggerAction(QAbstractSlider::SliderSingleStepAdd); }},
        {"OK - continua", [] { return true; }, [&] { screens.form2().Command1->click(); }},
        {"AVANTI with a bad q", [&] { return shows(screens.form3()); },
         [&] {
             screens.form3().Text1->setText(QStringLiteral("abc"));
             screens.form3().Command2->click();
         }},
        {"AVANTI: figure 1", [&] { return shows(screens.form3()); },
         [&] {
             screens.form3().Text1->setText(QStringLiteral("5"));
             screens.form3().Command2->click();
         }},
        {"RIPRENDI", [&] { return drawn(1); }, [&] { screens.form4().Command1->click(); }},
        {"AVANTI: figure 2", [&] { return shows(screens.form3()); },
         [&] {
             screens.form3().Text3->setText(QStringLiteral("5"));
             screens.form3().Command2->click();
         }},
        {"Cancella e riprendi", [&] { return drawn(2); },
         [&] { screens.form4().Command2->click(); }},
        {"AVANTI: figure 3", [&] { return shows(screens.form3()); },
         [&] { screens.form3().Command2->click(); }},
        {"ESCI", [&] { return drawn(3); }, [&] { screens.form4().Command3->click(); }},
    };

    std::size_t next = 0;
    QTimer walk;
    QObject::connect(&walk, &QTimer::timeout, [&] {
        // Not from inside a message box's loop: the handler that opened it has not finished.
        if (QThread::currentThread()->loopLevel() == 1 && next < steps.size() &&
            steps[next].ready()) {
            std::printf("leakwalk: %s\n", steps[next].name);
            std::fflush(stdout);
            steps[next++].act();
        }
    });
    walk.start(10);

    QTimer::singleShot(seconds * 1000, [&] {
        ScreenWindow* remembered = screens.RememberedScreen();
        std::fprintf(stderr,
                     "leakwalk: stuck before step %zu after %d s: %d boxes, %s remembered\n", next,
                     seconds, boxes, remembered ? qPrintable(remembered->objectName()) : "none");
        std::_Exit(3);
    });

    const int status = QApplication::exec();
    // The message for the bad q and the pauses of the three figures.
    const bool complete = next == steps.size() && screens.Ending() && boxes == 4;
    if (status != 0 || !complete) {
        std::fprintf(stderr, "leakwalk: status %d, %zu of %zu steps, %d message boxes\n", status,
                     next, steps.size(), boxes);
        return 1;
    }
    std::printf("leakwalk: done, %d message boxes answered\n", boxes);
    return 0;
}
