// A monkey on the four screens: thousands of random clicks, keys, typed and pasted texts, scroll
// changes and activations from one seed, with the program's rules checked after every step.
//
// Clicks and keys go in through the window system's entry points (as a person's would), so they
// reach whatever lies under the pointer, go to the focused control, and are held back while a
// message box is modal. "ESCI" ends the program; the monkey then starts it afresh and goes on.
//
// VORTENA_MONKEY_SEED picks another seed, VORTENA_MONKEY_STEPS another length; a failure prints
// the seed, the step and the steps that led to it, and VORTENA_MONKEY_TRACE=file keeps them all.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "captionbutton.h"
#include "form1.h"
#include "form2.h"
#include "form3.h"
#include "form4.h"
#include "guitest.h"
#include "numbertext.h"
#include "numeric.h"
#include "screendirector.h"
#include "screenrules.h"
#include "startup.h"
#include "stepscrollbar.h"
#include "surfacewidget.h"

using namespace vortena;

namespace {

constexpr std::uint64_t kDefaultSeed = 20240611;
constexpr int kDefaultSteps = 10000;
// Counts log lines, not steps: a step that mends several fields writes several lines.
constexpr int kRecentSteps = 25;

// The leading blank belongs to the text, which is compared exactly.
const QString kPause = QStringLiteral(" Figura di base");
const QString kNotCalibrated = QStringLiteral("Impostare la risoluzione SCHERMO");
const QColor kWhite(255, 255, 255);
const QColor kRed(255, 0, 0);

// An unset variable or one that does not parse as a number gives the fallback. A plain 0 is a
// valid number and is taken as it is.
std::uint64_t EnvNumber(const char* name, std::uint64_t fallback) {
    bool ok = false;
    const std::uint64_t value = qEnvironmentVariable(name).toULongLong(&ok);
    return ok ? value : fallback;
}

// VORTENA_MONKEY_TRACE names a file that receives every step, to compare two runs.
std::FILE* Trace() {
    // Opened at the first call and kept for the whole process. An unset variable and a file that
    // cannot be opened both give null, which Log takes as no trace.
    static std::FILE* const file = [] {
        const QByteArray path = qgetenv("VORTENA_MONKEY_TRACE");
        return path.isEmpty() ? nullptr : std::fopen(path.constData(), "w");
    }();
    return file;
}

// Searches the windows that exist instead of asking the director, so the answer may be null. It
// returns the first match, which is why a restart removes the old screens before it makes new
// ones.
template <typename Form>
Form* Existing() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* form = qobject_cast<Form*>(w)) {
            return form;
        }
    }
    return nullptr;
}

// The five checked fields in the order "AVANTI" reads them.
std::array<QLineEdit*, 5> FieldsOf(Form3& f) {
    // The index in this array is used for State::texts, State::colors and kParameterFields alike,
    // so the three must keep the same order.
    return {f.Text1, f.Text2, f.Text3, f.Text6, f.Text7};
}

// What the rules speak about, taken between steps.
struct State {
    // When false, the texts, colors and counter below hold their defaults and say nothing about
    // the program. hasForm2 does the same for incr and scroll.
    bool hasForm3 = false;
    QString texts[5];
    QColor colors[5];
    int miocolor = 0;
    bool hasForm2 = false;
    double incr = 0.0;
    int scroll = 0;
    ScreenWindow* remembered = nullptr;
    std::vector<QWidget*> visible;
    // The length of MessageBoxes::seen at that moment, and so the index of the first box that
    // opens afterwards.
    std::size_t boxes = 0;
};

class Monkey {
  public:
    // Every random choice draws from m_rng, so the same seed and step count repeat a run. The
    // standard leaves the distributions' algorithms open, so another standard library may give
    // another sequence from the same seed.
    Monkey(std::uint64_t seed, int steps) : m_seed(seed), m_steps(steps), m_rng(seed) {}

    void Run();

    // These totals are for the test to read after Run. This one is the number of steps done, which
    // a failure can leave below m_steps.
    int steps = 0;
    int ends = 0;
    int figures = 0;
    int avantiTried = 0;
    int avantiPassed = 0;
    int boxesPoked = 0;
    int eventsSent = 0;

  private:
    using Rng = std::mt19937_64;

    // Both ends are included, and lo must not be above hi.
    int Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_rng); }
    bool Chance(double p) { return std::bernoulli_distribution(p)(m_rng); }
    template <typename T>
    const T& PickFrom(const std::vector<T>& v) {
        // An empty vector would ask for a number between 0 and -1, so callers check first. The
        // result refers into the vector, which has to outlive its use.
        return v[static_cast<std::size_t>(Uniform(0, static_cast<int>(v.size()) - 1))];
    }

    void Start();
    void Hook();
    State Take() const;
    std::vector<ScreenWindow*> VisibleScreens() const;
    std::vector<QWidget*> Controls(ScreenWindow* screen) const;

    void Step();
    void ClickControl();
    void PressKey();
    void TypeText();
    void ChangeScroll();
    void BringForward();
    void ClickAvanti();

    void ClickAt(QWidget* widget, QPoint local);
    void ClickWidget(QWidget* widget);
    void Key(QWidget* window, Qt::Key key, const QString& text = QString(),
             Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    QString RandomText(bool& paste);

    void OnAvanti();
    void OnCalibrationOk();
    void OnScroll();
    void OnCleared();
    void PokeUnderBox(QMessageBox& box);
    void CheckAfterStep();

    void Log(const QString& what);
    void Fail(const QString& what);

    const std::uint64_t m_seed;
    const int m_steps;
    Rng m_rng;
    // Null before Start and for a moment during a restart; Take dereferences it, so the input
    // watch tests it first.
    std::unique_ptr<ScreenDirector> m_screens;
    MessageBoxes m_boxes;
    int m_step = 0;
    bool m_failed = false;
    std::deque<QString> m_recent;

    // Per step.
    State m_before;
    // Set by the hooks while a step runs and read by CheckAfterStep; Step clears these flags
    // before each action.
    bool m_avantiPassed = false;
    bool m_scrolled = false;
    bool m_calibrationRefused = false;
    // The screen that a button of this step asked for.
    QPointer<ScreenWindow> m_navigateTo;
    // After the AVANTI check of this step, the field colors it left.
    bool m_avantiChecked = false;
    QColor m_colorsAfterAvanti[5];
    // Makes m_atInput the state at the step's first press: later presses, such as the other
    // characters of a typed text, leave it alone.
    bool m_inputSeen = false;
    // The state when the step's click or key reached its control: after the activation that a
    // click on a screen that was not active runs first.
    State m_atInput;
    // Held as a QObject because the watch's class is defined further down. QObject's virtual
    // destructor makes that work, and destroying the watch also removes it as event filter.
    std::unique_ptr<QObject> m_inputWatch;
    int m_miocolorAfterAvanti = 0;
    // Hooks are connected once per screen object.
    QPointer<Form1> m_hookedForm1;
    // A QPointer turns null when its screen is deleted, so a restarted program's screens are seen
    // as new and get connected again.
    QPointer<Form2> m_hookedForm2;
    QPointer<Form3> m_hookedForm3;
    QPointer<Form4> m_hookedForm4;
};

void Monkey::Log(const QString& what) {
    if (std::FILE* trace = Trace()) {
        std::fprintf(trace, "step %d: %s\n", m_step, what.toUtf8().constData());
    }
    // Every line goes to the trace, but the queue keeps the last 25: the new line is added first,
    // then the oldest one dropped.
    m_recent.push_back(QStringLiteral("step %1: %2").arg(m_step).arg(what));
    if (m_recent.size() > kRecentSteps) {
        m_recent.pop_front();
    }
}

// Reports the first broken rule and ignores the rest, which would mostly follow from it. The flag
// also ends the loop in Run and keeps PokeUnderBox from acting.
void Monkey::Fail(const QString& what) {
    if (m_failed) {
        return;
    }
    m_failed = true;
    QStringList lines;
    // The first arg() fills both places marked %1, so the seed appears as a value and again in the
    // hint for repeating the run.
    lines << QStringLiteral("monkey seed %1 (VORTENA_MONKEY_SEED=%1 repeats it), step %2: %3")
                 .arg(m_seed)
                 .arg(m_step)
                 .arg(what);
    lines << QStringLiteral("the last steps:");
    for (const QString& line : m_recent) {
        lines << QStringLiteral("  ") + line;
    }
    ADD_FAILURE() << lines.join('\n').toStdString();
}

// Settling here lets the opening activation finish, so that the first step's starting state does
// not change by itself.
void Monkey::Start() {
    m_screens = std::make_unique<ScreenDirector>();
    StartVortena(*m_screens);
    Settle();
}

std::vector<ScreenWindow*> Monkey::VisibleScreens() const {
    std::vector<ScreenWindow*> screens;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* screen = qobject_cast<ScreenWindow*>(w);
        if (screen != nullptr && screen->isVisible()) {
            screens.push_back(screen);
        }
    }
    // The application lists its windows in hash order, which changes from run to run.
    std::sort(screens.begin(), screens.end(),
              [](ScreenWindow* a, ScreenWindow* b) { return a->objectName() < b->objectName(); });
    return screens;
}

// Gathers what a person could aim at, labels and frames included, since a click there must do no
// harm either. The screen itself comes last, so the list is not empty even when no child is
// visible.
std::vector<QWidget*> Monkey::Controls(ScreenWindow* screen) const {
    std::vector<QWidget*> controls;
    for (QWidget* w : screen->findChildren<QWidget*>()) {
        if (w->isVisible() && (qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) ||
                               qobject_cast<QScrollBar*>(w) || qobject_cast<QLabel*>(w) ||
                               qobject_cast<QGroupBox*>(w) || qobject_cast<SurfaceWidget*>(w) ||
                               w->objectName() == QLatin1String("OLE1"))) {
            controls.push_back(w);
        }
    }
    controls.push_back(screen);
    return controls;
}

// Reads without creating a screen: one that does not exist leaves its part of the state at the
// defaults. m_screens must not be null.
State Monkey::Take() const {
    State s;
    if (Form3* f = Existing<Form3>()) {
        s.hasForm3 = true;
        const std::array<QLineEdit*, 5> fields = FieldsOf(*f);
        for (int i = 0; i < 5; ++i) {
            s.texts[i] = fields[i]->text();
            s.colors[i] = Background(fields[i]);
        }
        s.miocolor = f->values.Miocolor;
    }
    if (Form2* f = Existing<Form2>()) {
        s.hasForm2 = true;
        s.incr = f->values.Incr;
        s.scroll = f->HScroll1->value();
    }
    s.remembered = m_screens->RememberedScreen();
    for (ScreenWindow* screen : VisibleScreens()) {
        s.visible.push_back(screen);
    }
    s.boxes = m_boxes.seen.size();
    return s;
}

// The checks that must hold at the moment a handler returns are tied to the controls' signals,
// connected after the screens' own handlers so that they run right after them.
void Monkey::Hook() {
    // Each connection is made once per screen object and has the screen as context, so it ends
    // with the screen. Step calls this before its action, for screens made by a restart, and again
    // after it, for screens the action created.
    if (Form1* f = Existing<Form1>(); f != nullptr && m_hookedForm1 != f) {
        m_hookedForm1 = f;
        QObject::connect(f->Command1, &QAbstractButton::clicked, f,
                         [this] { m_navigateTo = Existing<Form2>(); });
    }
    if (Form2* f = Existing<Form2>(); f != nullptr && m_hookedForm2 != f) {
        m_hookedForm2 = f;
        QObject::connect(f->Command1, &QAbstractButton::clicked, f, [this] { OnCalibrationOk(); });
        QObject::connect(f->HScroll1, &QScrollBar::valueChanged, f, [this] { OnScroll(); });
    }
    if (Form3* f = Existing<Form3>(); f != nullptr && m_hookedForm3 != f) {
        m_hookedForm3 = f;
        QObject::connect(f->Command2, &QAbstractButton::clicked, f, [this] { OnAvanti(); });
    }
    if (Form4* f = Existing<Form4>(); f != nullptr && m_hookedForm4 != f) {
        m_hookedForm4 = f;
        QObject::connect(f->Command1, &QAbstractButton::clicked, f,
                         [this] { m_navigateTo = Existing<Form3>(); });
        // OnCleared inspects the surface right at the click, before a later activation could draw
        // the next figure on it.
        QObject::connect(f->Command2, &QAbstractButton::clicked, f, [this] {
            m_navigateTo = Existing<Form3>();
            OnCleared();
        });
    }
}

// Works out from the texts at the moment of input what AVANTI should have done, then compares.
// With 5, 9, x, 45, 45 the failed field is 2: fields 0 and 1 must have their numbers stored, field
// 2 must be empty and red, fields 3 and 4 must look as before, and the one message is that of
// field 2.
void Monkey::OnAvanti() {
    ++avantiTried;
    Form3& f = *Existing<Form3>();
    const std::array<QLineEdit*, 5> fields = FieldsOf(f);
    const State& b = m_atInput;
    if (!b.hasForm3) {
        Fail(QStringLiteral("AVANTI clicked on a parameter screen that did not exist before"));
        return;
    }
    // 5 stands for no failed field. The search stops at the first bad text, because one AVANTI
    // reports one field.
    int failed = 5;
    for (int i = 0; i < 5 && failed == 5; ++i) {
        if (!NumberText::IsNumber(b.texts[i])) {
            failed = i;
        }
    }
    QStringList texts;
    // Boxes from b.boxes on were opened since the input. They are already closed here, as the
    // screen's own handler has returned.
    for (std::size_t i = b.boxes; i < m_boxes.seen.size(); ++i) {
        texts << m_boxes.seen[i].text;
    }
    for (int i = 0; i < 5; ++i) {
        const QString which = QStringLiteral("field %1 (failed field %2)").arg(i).arg(failed);
        if (i == failed) {
            if (!fields[i]->text().isEmpty() || Background(fields[i]) != kRed) {
                Fail(which + QStringLiteral(": the failed field is not empty and red"));
            }
            if (!(f.values.*kParameterFields[i].slot).IsEmptyText()) {
                Fail(which + QStringLiteral(": its slot does not hold the empty text"));
            }
            continue;
        }
        if (fields[i]->text() != b.texts[i] || Background(fields[i]) != b.colors[i]) {
            Fail(which + QStringLiteral(": a field other than the failed one changed"));
        }
        // Slots after the failed field are not compared. With all five good, failed is 5 and every
        // slot is checked.
        if (i < failed &&
            (f.values.*kParameterFields[i].slot).Value() != NumberText::ToNumber(b.texts[i])) {
            Fail(which + QStringLiteral(": a field read before the failed one lost its number"));
        }
    }
    if (failed < 5) {
        if (texts != QStringList{QString::fromUtf8(kParameterFields[failed].message)}) {
            Fail(QStringLiteral("AVANTI with field %1 bad showed [%2]")
                     .arg(failed)
                     .arg(texts.join('|')));
        }
        if (f.values.Miocolor != b.miocolor) {
            Fail(QStringLiteral("a failed AVANTI changed the color counter"));
        }
    } else {
        ++avantiPassed;
        m_avantiPassed = true;
        m_navigateTo = Existing<Form4>();
        if (!texts.isEmpty()) {
            Fail(QStringLiteral("AVANTI with five numbers showed [%1]").arg(texts.join('|')));
        }
        // The expected value starts from the counter before the click, so a change made by the
        // handler cannot hide in it.
        const int expected = ResetColorCounter(static_cast<std::int16_t>(b.miocolor));
        if (f.values.Miocolor != expected) {
            Fail(QStringLiteral("AVANTI left the counter at %1 from %2")
                     .arg(f.values.Miocolor)
                     .arg(b.miocolor));
        }
    }
    // Set for a passed and for a failed AVANTI, since CheckAfterStep starts from the colors and
    // the counter kept here in both cases.
    m_avantiChecked = true;
    for (int i = 0; i < 5; ++i) {
        m_colorsAfterAvanti[i] = Background(fields[i]);
    }
    m_miocolorAfterAvanti = f.values.Miocolor;
}

// Judges by the factor at the moment of input. A calibrated one must bring up Form3 without a box;
// otherwise the one message must appear and Incr must stay as it was.
void Monkey::OnCalibrationOk() {
    Form2& f = *Existing<Form2>();
    QStringList texts;
    for (std::size_t i = m_atInput.boxes; i < m_boxes.seen.size(); ++i) {
        texts << m_boxes.seen[i].text;
    }
    if (IsCalibrated(m_atInput.incr)) {
        Form3* f3 = Existing<Form3>();
        m_navigateTo = f3;
        if (!texts.isEmpty() || f3 == nullptr || !f3->isVisible()) {
            Fail(QStringLiteral("OK - continua with Incr %1 did not open Form3 silently [%2]")
                     .arg(m_atInput.incr)
                     .arg(texts.join('|')));
        }
    } else {
        // Lets CheckAfterStep accept the calibration message, which counts as a fault in a step
        // without a refusal.
        m_calibrationRefused = true;
        if (texts != QStringList{kNotCalibrated} || f.values.Incr != m_atInput.incr) {
            Fail(QStringLiteral("OK - continua with Incr %1 showed [%2]")
                     .arg(m_atInput.incr)
                     .arg(texts.join('|')));
        }
    }
}

void Monkey::OnScroll() {
    Form2& f = *Existing<Form2>();
    m_scrolled = true;
    // The doubles are compared exactly, so the program has to reach the same bits as
    // CalibrationFactor. The 17 digits in the message tell any two different doubles apart.
    const double expected = CalibrationFactor(f.HScroll1->value());
    if (f.values.Incr != expected) {
        Fail(QStringLiteral("after a scroll change to %1 Incr is %2")
                 .arg(f.HScroll1->value())
                 .arg(f.values.Incr, 0, 'g', 17));
    }
}

void Monkey::OnCleared() {
    Form4& f = *Existing<Form4>();
    const RasterSurface& raster = f.surface->raster();
    const QImage& image = raster.areaImage();
    // background() is combined with full alpha because the image's pixels carry it; without those
    // bits no pixel would match.
    const QRgb background = 0xFF000000u | raster.background();
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (line[x] != background) {
                Fail(QStringLiteral("Cancella e riprendi left pixel (%1, %2)").arg(x).arg(y));
                return;
            }
        }
    }
}

// A person clicking or typing into the windows under a modal box: nothing may happen.
void Monkey::PokeUnderBox(QMessageBox& box) {
    // Acts on about one box in five, so most pauses close undisturbed. After a failure it does
    // nothing more.
    if (m_failed || !Chance(0.2)) {
        return;
    }
    const std::vector<ScreenWindow*> screens = VisibleScreens();
    if (screens.empty()) {
        return;
    }
    ++boxesPoked;
    // The open box is already in seen when this callback runs, so a higher count afterwards means
    // that the click or key opened another one.
    const State before = Take();
    ScreenWindow* screen = PickFrom(screens);
    const std::vector<QWidget*> controls = Controls(screen);
    QWidget* target = PickFrom(controls);
    if (Chance(0.5)) {
        ClickWidget(target);
    } else {
        // The text is drawn apart from the key, so Space may come without its blank and Tab with
        // one.
        Key(screen, Chance(0.5) ? Qt::Key_Space : Qt::Key_Tab, Chance(0.5) ? " " : "");
    }
    const State after = Take();
    // These are the values a handler would change: the counter, the factor, the bar, the active
    // screen and the number of boxes. The five fields follow below.
    if (after.miocolor != before.miocolor || after.incr != before.incr ||
        after.boxes != before.boxes || after.remembered != before.remembered ||
        after.scroll != before.scroll) {
        Fail(QStringLiteral("a click or key under the box \"%1\" ran a handler (%2 on %3)")
                 .arg(box.text(), target->objectName(), screen->objectName()));
    }
    for (int i = 0; i < 5; ++i) {
        if (after.texts[i] != before.texts[i] || after.colors[i] != before.colors[i]) {
            Fail(QStringLiteral("a field changed under the box \"%1\"").arg(box.text()));
        }
    }
}

// Sends the click to the native window, not to the widget, so Qt decides which control lies there
// and whether a modal box blocks it. A window without a native handle gets nothing.
void Monkey::ClickAt(QWidget* widget, QPoint local) {
    QWidget* window = widget->window();
    QWindow* handle = window->windowHandle();
    if (handle == nullptr) {
        return;
    }
    QPoint at = widget->mapTo(window, local);
    if (at.isNull()) {
        at = QPoint(1, 1);  // a null point would mean the window's centre
    }
    ++eventsSent;
    QTest::mouseClick(handle, Qt::LeftButton, Qt::NoModifier, at);
}

void Monkey::ClickWidget(QWidget* widget) {
    // Only the part inside the window can be clicked: on a small screen some controls of the
    // maximised screens reach past its edge.
    QWidget* window = widget->window();
    const QRect inside =
        QRect(widget->mapTo(window, QPoint(0, 0)), widget->size()).intersected(window->rect());
    // A control wholly outside its window gets no click and uses no random number for a position.
    if (inside.isEmpty()) {
        return;
    }
    // The point is drawn in window coordinates, from the visible part. ClickAt expects the
    // widget's own, so it is mapped back first.
    const QPoint at(Uniform(inside.left(), inside.right()), Uniform(inside.top(), inside.bottom()));
    ClickAt(widget, widget->mapFrom(window, at));
}

// The key goes to the native window of whatever widget is given, and Qt hands it to the focused
// control. The text is the character the key types, empty for keys such as the arrows.
void Monkey::Key(QWidget* window, Qt::Key key, const QString& text,
                 Qt::KeyboardModifiers modifiers) {
    QWindow* handle = window->window()->windowHandle();
    if (handle == nullptr) {
        return;
    }
    ++eventsSent;
    QTest::sendKeyEvent(QTest::Click, handle, key, text, modifiers);
}

void Monkey::ClickControl() {
    const std::vector<ScreenWindow*> screens = VisibleScreens();
    if (screens.empty()) {
        return;
    }
    ScreenWindow* screen = PickFrom(screens);
    std::vector<QWidget*> controls = Controls(screen);
    std::vector<QWidget*> buttons;
    for (QWidget* w : controls) {
        auto* button = qobject_cast<QAbstractButton*>(w);
        // "ESCI" starts the program afresh: rarely, or the monkey would seldom get far.
        if (button != nullptr && (button->text() != QLatin1String("ESCI") || Chance(0.04))) {
            buttons.push_back(w);
        }
    }
    // About six picks in ten come from the buttons alone, because labels and frames would
    // otherwise take many of the clicks. With no button in the list the choice falls on all
    // controls.
    QWidget* target = !buttons.empty() && Chance(0.6) ? PickFrom(buttons) : PickFrom(controls);
    // An "ESCI" from the full list is caught here. One from the button list has passed a 0.04
    // chance already and needs a second: 0.04 * 0.04, or 16 in 10000. Otherwise the click goes to
    // a random point of the screen.
    if (auto* button = qobject_cast<QAbstractButton*>(target);
        button != nullptr && button->text() == QLatin1String("ESCI") && !Chance(0.04)) {
        target = screen;
    }
    Log(QStringLiteral("click %1/%2").arg(screen->objectName(), target->objectName()));
    ClickWidget(target);
}

void Monkey::PressKey() {
    const std::vector<ScreenWindow*> screens = VisibleScreens();
    if (screens.empty()) {
        return;
    }
    ScreenWindow* screen = PickFrom(screens);
    // Each key is paired with the text it types; the keys that move or delete have none.
    static const std::vector<std::pair<Qt::Key, const char*>> keys = {
        {Qt::Key_Tab, "\t"},   {Qt::Key_Backtab, ""},   {Qt::Key_Return, "\r"},
        {Qt::Key_Enter, "\r"}, {Qt::Key_Space, " "},    {Qt::Key_Left, ""},
        {Qt::Key_Right, ""},   {Qt::Key_Up, ""},        {Qt::Key_Down, ""},
        {Qt::Key_PageUp, ""},  {Qt::Key_PageDown, ""},  {Qt::Key_Home, ""},
        {Qt::Key_End, ""},     {Qt::Key_Backspace, ""}, {Qt::Key_Delete, ""},
        {Qt::Key_Escape, ""},  {Qt::Key_A, "a"},        {Qt::Key_E, "e"},
        {Qt::Key_X, "x"},      {Qt::Key_5, "5"},        {Qt::Key_Comma, ","},
        {Qt::Key_Period, "."}, {Qt::Key_Minus, "-"},
    };
    const auto& [key, text] = PickFrom(keys);
    // A window remembers its focused control even when it is not active, so this also works for a
    // screen in the background.
    QWidget* focus = screen->focusWidget();
    auto* button = qobject_cast<QAbstractButton*>(focus);
    const bool presses = key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
    // Only the keys that press a button are held back here; Tab or an arrow on "ESCI" goes
    // through. Nine times in ten the step then sends nothing.
    if (button != nullptr && button->text() == QLatin1String("ESCI") && presses && !Chance(0.1)) {
        return;  // as for clicks: "ESCI" only now and then
    }
    Log(QStringLiteral("key %1 on %2 (focus %3)")
            .arg(QKeySequence(key).toString(), screen->objectName(),
                 focus != nullptr ? focus->objectName() : QStringLiteral("none")));
    Key(screen, key, QString::fromLatin1(text));
}

// The ten values of the draw are the weights: three for numbers, one each for lone signs, words
// and control characters, two each for other scripts and very long texts. paste is set where
// typing could not deliver the text.
QString Monkey::RandomText(bool& paste) {
    paste = false;
    QString text;
    const auto digits = [&](int n) {
        for (int i = 0; i < n; ++i) {
            text += QChar(u'0' + Uniform(0, 9));
        }
    };
    switch (Uniform(0, 9)) {
        case 0:
        case 1:
        case 2: {  // a number as a person would write it, in either notation
            if (Chance(0.3)) {
                text += Chance(0.5) ? u'-' : u'+';
            }
            digits(Uniform(1, 4));
            if (Chance(0.5)) {
                text += Chance(0.7) ? u',' : u'.';
                digits(Uniform(1, 3));
            }
            if (Chance(0.1)) {
                text += u'e';
                // Up to three digits allow exponents such as e999, beyond what a double can hold.
                digits(Uniform(1, 3));
            }
            break;
        }
        case 3: {  // separators and signs alone or doubled
            static const QString pieces[] = {",",  ".",  " ",     "-",     "+",       "e",
                                             ",,", "..", "1,2,3", "1.2.3", "1,000.5", " 5 "};
            // The bound is the last index of the twelve pieces; a longer table needs a higher
            // bound here, as do the two tables below.
            text = pieces[Uniform(0, 11)];
            break;
        }
        case 4:  // letters, and words a locale might read as numbers
            if (Chance(0.5)) {
                static const QString words[] = {"inf", "nan", "-inf", "1e400", "abc", "q", "0x10"};
                text = words[Uniform(0, 6)];
            } else {
                for (int i = Uniform(1, 8); i > 0; --i) {
                    text += QChar(u'a' + Uniform(0, 25));
                }
            }
            break;
        case 5:
        case 6: {  // other scripts, marks, blanks that look like nothing, a character beyond 16
                   // bits
            static const char16_t units[] = {u'è',      u'’',      u'\u0663', u'\u05D0', u'\u202E',
                                             u'\u200F', u'\u200B', u'\u00A0', u'\u4E00', u'\u0301',
                                             u'\uFF15', u'\u2212', u'\u066B', u'5',      u','};
            for (int i = Uniform(1, 6); i > 0; --i) {
                text += QChar(units[Uniform(0, 14)]);
            }
            if (Chance(0.3)) {
                text += QString::fromUcs4(U"\U0001F600");
                paste = true;  // typed one unit at a time it would split the pair
            }
            break;
        }
        case 7:  // control characters, only pasted: a key press of them types nothing
            // The 5 in front makes this a number with a tail of control characters, unless the
            // field drops them.
            text = QStringLiteral("5\t\u0001\u007f");
            paste = true;
            break;
        case 8:
        case 9: {  // very long
            const int length = Uniform(1000, 20000);
            if (Chance(0.5)) {
                digits(length);
            } else {
                for (int i = 0; i < length; ++i) {
                    // The range runs from the blank through accented and extended Latin letters.
                    // It also holds the control characters from 0x7F to 0x9F, another reason to
                    // paste.
                    text += QChar(static_cast<char16_t>(Uniform(0x20, 0x2FF)));
                }
            }
            paste = true;
            break;
        }
    }
    // A text that could be typed is still pasted three times in ten, so both ways into a field get
    // tried.
    paste = paste || Chance(0.3);
    return text;
}

void Monkey::TypeText() {
    std::vector<QLineEdit*> fields;
    for (ScreenWindow* screen : VisibleScreens()) {
        for (QLineEdit* field : screen->findChildren<QLineEdit*>()) {
            if (field->isVisible()) {
                fields.push_back(field);
            }
        }
    }
    if (fields.empty()) {
        return;
    }
    QLineEdit* field = PickFrom(fields);
    QWidget* window = field->window();
    // The click may also activate the field's screen, and that activation runs before the text
    // arrives.
    ClickWidget(field);  // gives it the focus within its window
    // The click can miss, for instance when the field lies past the window's edge. Without this
    // return the text would go to some other control.
    if (window->focusWidget() != field) {
        Log(QStringLiteral("click on %1/%2 did not focus it")
                .arg(window->objectName(), field->objectName()));
        return;
    }
    // Half the time the old text is selected and so replaced; otherwise the new one goes in at the
    // cursor. A field above 40000 characters is replaced every time, so texts do not grow without
    // end.
    if (Chance(0.5) || field->text().size() > 40000) {
        Key(window, Qt::Key_A, QString(), Qt::ControlModifier);
        if (Chance(0.2)) {
            Key(window, Qt::Key_Backspace);
        }
    }
    bool paste = false;
    const QString text = RandomText(paste);
    Log(QStringLiteral("%1 %2 chars into %3/%4: %5")
            .arg(paste ? "paste" : "type")
            .arg(text.size())
            .arg(window->objectName(), field->objectName(), text.left(40)));
    if (paste) {
        QApplication::clipboard()->setText(text);
        Key(window, Qt::Key_V, QString(), Qt::ControlModifier);
    } else {
        // One key event for each UTF-16 unit, with the text alone carrying the character. A typed
        // text of eight letters adds eight to eventsSent.
        for (QChar c : text) {
            Key(window, Qt::Key_unknown, QString(c));
        }
    }
}

void Monkey::ChangeScroll() {
    Form2* f = Existing<Form2>();
    if (f == nullptr || !f->isVisible()) {
        return;
    }
    StepScrollBar* bar = f->HScroll1;
    // Three ways to the same bar: a value set directly, a slider action and a real click. The
    // first two send no press, so they do not activate the screen and m_atInput stays at the
    // step's start.
    switch (Uniform(0, 2)) {
        case 0: {
            const int value = Uniform(bar->minimum(), bar->maximum());
            Log(QStringLiteral("scroll to %1").arg(value));
            ++eventsSent;
            // If the drawn value is the one the bar already has, valueChanged is not emitted,
            // OnScroll does not run and the step counts as one without a scroll.
            bar->setValue(value);
            break;
        }
        case 1: {
            static const QAbstractSlider::SliderAction actions[] = {
                QAbstractSlider::SliderSingleStepAdd, QAbstractSlider::SliderSingleStepSub,
                QAbstractSlider::SliderPageStepAdd,   QAbstractSlider::SliderPageStepSub,
                QAbstractSlider::SliderToMinimum,     QAbstractSlider::SliderToMaximum};
            // The log shows the index in the table above: action 2 is a page step up.
            const int a = Uniform(0, 5);
            Log(QStringLiteral("scroll action %1").arg(a));
            ++eventsSent;
            bar->triggerAction(actions[a]);
            break;
        }
        default:
            Log(QStringLiteral("click on the scroll bar"));
            ClickWidget(bar);
            break;
    }
}

void Monkey::BringForward() {
    const std::vector<ScreenWindow*> screens = VisibleScreens();
    if (screens.empty()) {
        return;
    }
    // One time in ten no window of the program is active afterwards, so the next click or
    // activation has to bring a screen back.
    if (Chance(0.1)) {
        Log(QStringLiteral("another application takes the focus"));
        ++eventsSent;
        QApplication::setActiveWindow(nullptr);
        return;
    }
    ScreenWindow* screen = PickFrom(screens);
    Log(QStringLiteral("bring %1 forward").arg(screen->objectName()));
    ++eventsSent;
    // The screen may be the active one already. Then no activation follows, and CheckAfterStep
    // expects none, as the remembered screen stays the same.
    QApplication::setActiveWindow(screen);
}

void Monkey::ClickAvanti() {
    Form3* f = Existing<Form3>();
    if (f == nullptr || !f->isVisible()) {
        return;
    }
    if (Chance(0.5)) {
        // Mend the fields now and then, as a person would, so that the drawing screen is
        // reached often: every field that is not a number, or one field at random.
        static const char* const good[5] = {"5", "9", "0", "45", "45"};
        const std::array<QLineEdit*, 5> fields = FieldsOf(*f);
        // Six times in ten every bad field is mended, which makes AVANTI pass. Otherwise one field
        // is overwritten whether it was good or not, so a bad one elsewhere remains.
        const bool all = Chance(0.6);
        const int one = Uniform(0, 4);
        for (int i = 0; i < 5; ++i) {
            if (all ? !NumberText::IsNumber(fields[i]->text()) : i == one) {
                // The other half are quarters between -12.5 and 12.5 in the current locale's
                // notation: a draw of -7 gives -1.75, written -1,75 in Italian.
                fields[i]->setText(Chance(0.5) ? QString::fromLatin1(good[i])
                                               : QLocale().toString(Uniform(-50, 50) / 4.0));
                Log(QStringLiteral("field %1 set to %2").arg(i).arg(fields[i]->text()));
            }
        }
        // The fields were just changed by the test and not by the program, so the comparison has
        // to start again from here.
        m_before = Take();
    }
    Log(QStringLiteral("click AVANTI"));
    ClickWidget(f->Command2);
}

// One step is a snapshot, one random action, settling and the checks. The snapshot has to come
// before the action and the checks after Settle, because activations may run later than the click
// that caused them.
void Monkey::Step() {
    m_before = Take();
    // The fallback for steps in which no press reaches a control; InputWatch replaces it at the
    // first one that does.
    m_atInput = m_before;
    m_inputSeen = false;
    m_avantiPassed = false;
    m_scrolled = false;
    m_calibrationRefused = false;
    m_avantiChecked = false;
    m_navigateTo = nullptr;
    Hook();
    // Out of 100: 28 clicks, 18 keys, 20 texts, 12 scroll changes, 10 activations and 12 tries at
    // AVANTI.
    const int r = Uniform(0, 99);
    if (r < 28) {
        ClickControl();
    } else if (r < 46) {
        PressKey();
    } else if (r < 66) {
        TypeText();
    } else if (r < 78) {
        ChangeScroll();
    } else if (r < 88) {
        BringForward();
    } else {
        ClickAvanti();
    }
    Settle();
    Hook();
    CheckAfterStep();
}

void Monkey::CheckAfterStep() {
    const State after = Take();
    int pauses = 0;
    // Goes through the boxes of this step alone. Each must have the program's title and one
    // button, and its text must be the pause, the calibration message after a refusal, or a
    // message of one of the five fields.
    for (std::size_t i = m_before.boxes; i < m_boxes.seen.size(); ++i) {
        const MessageBoxes::Box& box = m_boxes.seen[i];
        if (box.title != QLatin1String("Vortena") || box.buttonCount != 1) {
            Fail(QStringLiteral("a box titled \"%1\" with %2 buttons")
                     .arg(box.title)
                     .arg(box.buttonCount));
        }
        if (box.text == kPause) {
            ++pauses;
        } else if (box.text == kNotCalibrated) {
            if (!m_calibrationRefused) {
                Fail(QStringLiteral("\"%1\" without a refused OK - continua").arg(box.text));
            }
        } else if (std::none_of(kParameterFields.begin(), kParameterFields.end(),
                                [&](const ParameterFieldRule& rule) {
                                    return box.text == QString::fromUtf8(rule.message);
                                })) {
            Fail(QStringLiteral("an unknown message \"%1\"").arg(box.text));
        }
    }
    // Each figure pauses once, so the number of pauses is the number of figures drawn.
    figures += pauses;
    // One click, one activation at most: never several figures.
    if (pauses > 1) {
        Fail(QStringLiteral("%1 figures drawn in one step").arg(pauses));
    }

    // After "ESCI" the rules below no longer apply, so this branch checks that every window is
    // gone, starts a new program and returns.
    if (m_screens->Ending()) {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->isVisible()) {
                Fail(QStringLiteral("%1 is still shown after ESCI").arg(w->objectName()));
            }
        }
        // Leaves the event loop's quit request behind: a fresh program starts from no request.
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        // The timer queued above guarantees that this loop ends even if no earlier quit request is
        // pending.
        QApplication::exec();
        ++ends;
        Log(QStringLiteral("ESCI: the program starts again"));
        // The old screens go before Start makes new ones; with two sets alive Existing could
        // return a screen of the ended program.
        m_screens.reset();
        Settle();
        Start();
        return;
    }

    // ScreenDirector are never hidden before the end.
    for (QWidget* w : m_before.visible) {
        if (std::find(after.visible.begin(), after.visible.end(), w) == after.visible.end()) {
            Fail(QStringLiteral("%1 was hidden").arg(w->objectName()));
        }
    }

    // m_navigateTo is null when no button led anywhere in this step, and then any active screen
    // will do.
    if (m_navigateTo != nullptr && after.remembered != m_navigateTo) {
        Fail(QStringLiteral("a button led to %1, and %2 is the active screen")
                 .arg(m_navigateTo->objectName(),
                      after.remembered != nullptr ? after.remembered->objectName() : "none"));
    }

    // A screen was activated if the user moved to it, or a button showed it: a click on another
    // screen's button makes that screen the active one first, so its Show activates.
    const bool activated =
        after.remembered != nullptr &&
        (after.remembered != m_before.remembered || after.remembered == m_navigateTo);
    Form2* form2 = Existing<Form2>();
    Form3* form3 = Existing<Form3>();

    // The counter: reset by a passed AVANTI, one more for each figure drawn.
    if (after.hasForm3) {
        // The starting value is what AVANTI left if it was clicked, else the counter before the
        // step, else 0 for a screen the step created. If AVANTI left 3 and one figure was drawn, 4
        // is expected.
        std::int16_t expected = static_cast<std::int16_t>(m_avantiChecked ? m_miocolorAfterAvanti
                                                          : m_before.hasForm3 ? m_before.miocolor
                                                                              : 0);
        for (int i = 0; i < pauses; ++i) {
            expected = Increment16(expected);
        }
        if (after.miocolor != expected) {
            Fail(QStringLiteral("the counter is %1, expected %2 (%3 figures)")
                     .arg(after.miocolor)
                     .arg(expected)
                     .arg(pauses));
        }
        // Applies only to a passed AVANTI with a figure after it. A drawing screen activated in
        // another way goes on from the old counter, so this range is not demanded there.
        if (m_avantiPassed && pauses > 0 && (after.miocolor < 1 || after.miocolor > 7)) {
            Fail(QStringLiteral("a figure after AVANTI has color %1").arg(after.miocolor));
        }
    }

    // The fields: white after an activation of the parameter screen, otherwise as AVANTI left
    // them (or as they were).
    if (form3 != nullptr) {
        const std::array<QLineEdit*, 5> fields = FieldsOf(*form3);
        for (int i = 0; i < 5; ++i) {
            // A click on AVANTI of a screen that was not active runs its activation first.
            QColor expected = m_avantiChecked ? m_colorsAfterAvanti[i]
                              : (activated && after.remembered == form3) || !m_before.hasForm3
                                  ? kWhite
                                  : m_before.colors[i];
            // Checked for all five fields, so a red field that stays red after the screen's
            // activation fails as well as one that loses its color too early.
            if (Background(fields[i]) != expected) {
                Fail(QStringLiteral("field %1 is %2, expected %3")
                         .arg(i)
                         .arg(Background(fields[i]).name(), expected.name()));
            }
        }
    }

    // Incr: 0.51 after an activation of the calibration screen, value * 0.02 + 0.51 after a
    // scroll change (checked as it happens), otherwise unchanged.
    if (form2 != nullptr) {
        // A scroll change on a screen that was not active comes after its activation.
        if (m_scrolled) {
            // Tested before the activation case because both can happen in one step: the
            // activation sets its factor first, and the scroll change then replaces it.
            if (after.incr != CalibrationFactor(after.scroll)) {
                Fail(QStringLiteral("Incr is %1 with the bar at %2")
                         .arg(after.incr, 0, 'g', 17)
                         .arg(after.scroll));
            }
        } else if (activated && after.remembered == form2) {
            if (after.incr != kActivationFactor) {
                Fail(QStringLiteral("Incr is %1 after the calibration screen's activation")
                         .arg(after.incr, 0, 'g', 17));
            }
        } else if (m_before.hasForm2 && after.incr != m_before.incr) {
            // Needs the screen to have existed before the step, as a new one has no earlier factor
            // to compare with.
            Fail(QStringLiteral("Incr moved from %1 to %2 without a scroll change")
                     .arg(m_before.incr, 0, 'g', 17)
                     .arg(after.incr, 0, 'g', 17));
        }
    }
}

// Calls back at each press of a mouse button or a key that reaches a control.
class InputWatch : public QObject {
  public:
    // A filter on the application sees the events of all objects before they are delivered, so one
    // watch covers every screen, including those created later.
    explicit InputWatch(std::function<void()> pressed) : m_pressed(std::move(pressed)) {
        qApp->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A press arrives at the native window first and then at the widget under it.
        // isWidgetType() leaves the window's copy out, so a press that a modal box stops there
        // does not count.
        if ((event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress) &&
            watched->isWidgetType()) {
            m_pressed();
        }
        // Returning false lets the event go on to its control; the callback has run by then, so it
        // saw the state before any handler did.
        return false;
    }

  private:
    std::function<void()> m_pressed;
};

// Sets up the two watchers, starts the program and steps until the count is reached or a rule
// breaks. The watchers come first, so that they are in place for the first activation.
void Monkey::Run() {
    m_boxes.onShown = [this](QMessageBox& box) { PokeUnderBox(box); };
    m_inputWatch = std::make_unique<InputWatch>([this] {
        // The watch outlives the screens, so the test for m_screens keeps Take from running
        // between a reset and the next Start.
        if (!m_inputSeen && m_screens) {
            m_inputSeen = true;
            m_atInput = Take();
        }
    });
    Start();
    for (m_step = 0; m_step < m_steps && !m_failed; ++m_step) {
        Step();
    }
    steps = m_step;
    // Removed before the teardown, so that a box opening while the screens go away is closed
    // without being poked.
    m_boxes.onShown = nullptr;
    m_screens.reset();
    Settle();
}

// The offscreen platform says so at every window shown and raised; thousands of times here.
QtMessageHandler g_standardHandler = nullptr;

// Drops that one notice by its beginning and passes everything else on, so real warnings still
// show. g_standardHandler has to be set before the first message arrives.
void QuietPlatform(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.startsWith(QLatin1String("This plugin does not support"))) {
        return;
    }
    g_standardHandler(type, context, message);
}

TEST(MonkeyTest, TenThousandRandomStepsKeepTheRules) {
    const std::uint64_t seed = EnvNumber("VORTENA_MONKEY_SEED", kDefaultSeed);
    const int steps = static_cast<int>(EnvNumber("VORTENA_MONKEY_STEPS", kDefaultSteps));
    // Keeps the default locale from before the test, to be put back after the run so that later
    // tests in the binary are not affected.
    const QLocale saved;
    // Set before the monkey makes any screen. It gives numbers a decimal comma, which the mended
    // fields and many of the random texts use.
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    // The call returns the handler in place until now. It serves as the target of QuietPlatform
    // and is installed again after the run.
    g_standardHandler = qInstallMessageHandler(QuietPlatform);
    QElapsedTimer clock;
    clock.start();
    Monkey monkey(seed, steps);
    // A broken rule does not leave the test here: Fail adds a non-fatal failure, so the handler
    // and the locale are restored and the totals printed all the same.
    monkey.Run();
    qInstallMessageHandler(g_standardHandler);
    QLocale::setDefault(saved);
    std::printf(
        "monkey seed %llu: %d steps, %d events in %.1f s; %d figures, AVANTI %d/%d passed, %d "
        "boxes poked, %d restarts after ESCI\n",
        static_cast<unsigned long long>(seed), monkey.steps, monkey.eventsSent,
        clock.elapsed() / 1000.0, monkey.figures, monkey.avantiPassed, monkey.avantiTried,
        monkey.boxesPoked, monkey.ends);
    // A monkey that never reached the drawing screen or never ended would have proved little.
    EXPECT_GT(monkey.figures, 0);
    EXPECT_GT(monkey.ends, 0);
    // A run shortened through the environment is let off this bound. Some steps send nothing, but
    // a typed text sends an event for each character, which makes up for them in a full run.
    if (steps >= kDefaultSteps) {
        EXPECT_GE(monkey.eventsSent, kDefaultSteps);
    }
}

}  // namespace
