/*
 * Draws a rotation figure at each activation and keeps a spoken description in step with what the
 * surface holds. The dots go through a recorder to the retained surface, and a finished figure's
 * summary joins m_figures, from which the descriptions are built. While a figure pauses,
 * DescribePause fills m_partial, and the descriptions put that unfinished figure ahead of the
 * finished ones. The three buttons do nothing while m_drawing is set.
 */
#include "form4.h"

#include <QLocale>

#include "captionbutton.h"
#include "figurerecorder.h"
#include "navigator.h"
#include "palette.h"
#include "rotationfigure.h"
#include "screenrules.h"
#include "spoken.h"
#include "surfacewidget.h"

namespace vortena {

// Both value structs are held by reference: each activation reads what they contain at that
// moment, so they must outlive this window.
Form4::Form4(Navigator& navigator, const Form2Values& calibration, Form3Values& parameters)
    : ScreenWindow(navigator, QStringLiteral("Form4"), true),
      m_pause(navigator, [this] { return DescribePause(); }),
      m_calibration(calibration),
      m_parameters(parameters) {
    Spoken::PrepareWindow(*this, QStringLiteral("disegno della superficie di rotazione"));
    surface = new SurfaceWidget(this, true);
    navigator.RegisterSurface(surface);
    surface->setAccessibleName(QStringLiteral("Disegno"));

    Command1 = AddButton("Command1", QStringLiteral("RIPRENDI"), 960, 720, 1695, 615);
    Command2 = AddButton("Command2", QStringLiteral("Cancella e riprendi"), 3000, 720, 1695, 615);
    Command3 = AddButton("Command3", QStringLiteral("ESCI"), 960, 1800, 1695, 615);
    // Where the focus is whenever it comes back to the window.
    commands = new Spoken::CommandBar(*this);
    for (QWidget* button : {Command1, Command2, Command3}) {
        commands->Hold(*button);
    }
    // Needs surface and commands to exist already, since it writes to both; m_figures is still
    // empty here.
    DescribeSurface();

    // Tab order: "ESCI", "Cancella e riprendi", "RIPRENDI"; the focus starts on "ESCI".
    setTabOrder(Command3, Command2);
    setTabOrder(Command2, Command1);
    Command3->setFocus();

    connect(Command1, &QPushButton::clicked, this, &Form4::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form4::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &Form4::Command3_Click);
}

void Form4::Form_Activate() {
    // The dots pass through the recorder on their way to the surface: the description is
    // measured on what was drawn.
    FigureRecorder recorder(surface->surface(), values);
    RotationFigure figure(values, m_parameters, m_calibration, recorder, m_pause);
    // Covers the whole of Draw(), pause included, so that a click handled meanwhile can neither
    // change screen nor clear the surface under a half-drawn figure.
    m_drawing = true;
    const bool drawn = figure.Draw();
    m_drawing = false;
    // Must precede DescribeSurface(), which would otherwise still report the figure as unfinished.
    m_partial.reset();
    if (drawn) {
        m_figures.push_back(Summarize(recorder.Record(m_calibration.Incr, m_parameters.Miocolor)));
        DescribeSurface();
    }
    surface->Flush();
}

// Call only while m_partial holds a value. The unfinished figure is not in m_figures yet, so its
// number is one more than the size: with two finished figures it is figure 3, and with none the
// leading count is left out.
QString Form4::PartialHeard() const {
    const QLocale locale;
    const DrawnFigure& f = *m_partial;
    const std::size_t done = m_figures.size();
    return QStringLiteral(
               "Superficie di disegno: %1il primo meridiano della figura %2. Figura %2 in %3, "
               "finora il primo meridiano: q %4, m %5, p %6, alfa %7, beta %8.")
        .arg(done == 0 ? QString() : QString::fromStdString(FigureCount(done) + " e "))
        .arg(done + 1)
        .arg(QString::fromUtf8(PaletteColorName(f.color)))
        .arg(locale.toString(f.q, 'g', 15), locale.toString(f.m, 'g', 15),
             locale.toString(f.p, 'g', 15), locale.toString(f.alfa, 'g', 15),
             locale.toString(f.beta, 'g', 15));
}

QString Form4::FiguresHeard() const {
    if (m_partial) {
        return PartialHeard();
    }
    return QString::fromStdString(DrawingHeard(m_figures));
}

QString Form4::FiguresDescription() const {
    if (m_partial) {
        const QString earlier = QString::fromStdString(FiguresNewestFirst(m_figures));
        return earlier.isEmpty() ? PartialHeard() : PartialHeard() + QLatin1Char(' ') + earlier;
    }
    return QString::fromStdString(DrawingWhole(m_figures));
}

void Form4::DescribeSurface() {
    const QString whole = FiguresDescription();
    surface->setAccessibleDescription(whole);
    Spoken::TellDrawing(*commands, FiguresHeard(), whole);
}

// Sets m_partial before describing, because its presence is what makes the descriptions include
// the unfinished figure.
QString Form4::DescribePause() {
    // The figure has taken its color and its own copies of the constants before it pauses.
    m_partial = DrawnFigure{values.PQ.Value(), values.PM.Value(), values.PP.Value(),
                            values.AA.Value(), values.AB.Value(), m_parameters.Miocolor};
    DescribeSurface();
    // The box covers the window it pauses: it says where it stands and what is drawn so far.
    return QStringLiteral(
               "%1. Disegnato il primo meridiano della figura %2, in %3, con i "
               "segmenti di riferimento.")
        .arg(accessibleName())
        .arg(m_figures.size() + 1)
        .arg(QString::fromUtf8(PaletteColorName(m_partial->color)));
}

// Leaves the surface and m_figures alone, so the next figure is drawn over the earlier ones.
void Form4::Command1_Click() {
    if (m_drawing) {
        return;
    }
    m_navigator.Show(ScreenName::Form3);
}

void Form4::Command2_Click() {
    if (m_drawing) {
        return;
    }
    surface->surface().ClearSurface();
    surface->Flush();
    // Emptied together with the surface and before DescribeSurface(), so that no erased figure is
    // still described; numbering restarts at 1, while the color counter is left as it is.
    m_figures.clear();
    DescribeSurface();
    m_navigator.Show(ScreenName::Form3);
}

void Form4::Command3_Click() {
    if (m_drawing) {
        return;
    }
    m_navigator.End();
}

}  // namespace vortena
