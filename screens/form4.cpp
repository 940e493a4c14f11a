/*
 * Draws a rotation figure on each activation, from the values of form3 and form2, onto a surface
 * that keeps its image, so figures pile up until they are cleared. Each figure that was drawn is
 * also recorded in m_figures, from which the surface's accessible description is rebuilt. Picture,
 * list and description have to change together. While m_drawing is set, the button handlers return
 * without doing anything.
 */
#include "form4.h"

#include <QLocale>

#include "captionbutton.h"
#include "form2.h"
#include "form3.h"
#include "palette.h"
#include "rotationfigure.h"
#include "screenrules.h"
#include "screens.h"
#include "surfacewidget.h"

Form4::Form4(Screens& screens) : Screen(screens, QStringLiteral("Form4"), true) {
    surface = new SurfaceWidget(this, true);
    screens.RegisterSurface(surface);
    surface->setAccessibleName(QStringLiteral("Disegno"));
    // With m_figures still empty, this describes the surface as blank before anything has been
    // drawn.
    DescribeSurface();

    Command1 = AddButton("Command1", QStringLiteral("RIPRENDI"), 960, 720, 1695, 615);
    Command2 = AddButton("Command2", QStringLiteral("Cancella e riprendi"), 3000, 720, 1695, 615);
    Command3 = AddButton("Command3", QStringLiteral("ESCI"), 960, 1800, 1695, 615);

    // Tab order: "ESCI", "Cancella e riprendi", "RIPRENDI"; the focus starts on "ESCI".
    setTabOrder(Command3, Command2);
    setTabOrder(Command2, Command1);
    Command3->setFocus();

    connect(Command1, &QPushButton::clicked, this, &Form4::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form4::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &Form4::Command3_Click);
}

void Form4::Form_Activate() {
    RotationFigure figure(values, m_screens.form3().values, m_screens.form2().values,
                          surface->surface(), m_screens);
    m_drawing = true;
    const bool drawn = figure.Draw();
    m_drawing = false;
    // A figure for which Draw returns false is not listed, but the Flush below still shows
    // whatever reached the surface.
    if (drawn) {
        m_figures.append({values.PQ.Value(), values.PM.Value(), values.PP.Value(),
                          values.AA.Value(), values.AB.Value(), m_screens.form3().values.Miocolor});
        DescribeSurface();
    }
    surface->Flush();
}

QString Form4::FiguresDescription() const {
    // Looked up with the result of PaletteIndex, so the names must stay in palette order.
    static const char* const kNames[kPaletteSize] = {
        "nero",         "blu",          "verde",         "ciano",          "rosso",
        "magenta",      "oliva",        "grigio chiaro", "grigio",         "blu chiaro",
        "verde chiaro", "ciano chiaro", "rosso chiaro",  "magenta chiaro", "giallo chiaro",
        "bianco"};
    const QLocale locale;
    QStringList parts;
    if (m_figures.isEmpty()) {
        parts << QStringLiteral("Superficie di disegno vuota.");
    } else if (m_figures.size() == 1) {
        parts << QStringLiteral("Superficie di disegno: 1 figura di rotazione.");
    } else {
        parts << QStringLiteral("Superficie di disegno: %1 figure di rotazione.")
                     .arg(m_figures.size());
    }
    int n = 0;
    for (const DrawnFigure& f : m_figures) {
        const int index = PaletteIndex(f.colour);
        // Figures are numbered from 1 in the order they were drawn. The 'g' format with 15 digits
        // drops trailing zeros, so 45 reads "45" and not "45.0000".
        parts << QStringLiteral("Figura %1 in %2: q %3, m %4, p %5, alfa %6, beta %7.")
                     .arg(++n)
                     .arg(QString::fromLatin1(kNames[index]))
                     .arg(locale.toString(f.q, 'g', 15), locale.toString(f.m, 'g', 15),
                          locale.toString(f.p, 'g', 15), locale.toString(f.alfa, 'g', 15),
                          locale.toString(f.beta, 'g', 15));
    }
    return parts.join(QLatin1Char(' '));
}

void Form4::DescribeSurface() {
    surface->setAccessibleDescription(FiguresDescription());
}

// Leaves the surface and m_figures as they are, so the next figure is drawn over the earlier ones.
void Form4::Command1_Click() {
    if (m_drawing) {
        return;
    }
    m_screens.Show(m_screens.form3());
}

void Form4::Command2_Click() {
    // Clearing during Draw would wipe part of a figure that Form_Activate could then still list as
    // drawn.
    if (m_drawing) {
        return;
    }
    surface->surface().ClearSurface();
    surface->Flush();
    m_figures.clear();
    DescribeSurface();
    m_screens.Show(m_screens.form3());
}

void Form4::Command3_Click() {
    if (m_drawing) {
        return;
    }
    m_screens.End();
}
