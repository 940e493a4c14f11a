/*
 * Guards the way to form3 with values.Incr, tested when Command1 is clicked, and offers an exit
 * through Command3. Form_Activate puts Incr at 0.51, under the 0.52 limit, so an Incr set before
 * activation does not count.
 */
#include "form2.h"

#include "captionbutton.h"
#include "form3.h"
#include "numeric.h"
#include "screens.h"
#include "surfacewidget.h"

Form2::Form2(Screens& screens) : Screen(screens, QStringLiteral("Form2"), true) {
    surface = new SurfaceWidget(this, false);
    screens.RegisterSurface(surface);
    Command1 = new CaptionButton(QStringLiteral("OK - continua"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(TwipsRect(3120, 2880, 1575, 615));
    Command3 = new CaptionButton(QStringLiteral("ESCI"), this);
    Command3->setObjectName(QStringLiteral("Command3"));
    Command3->setGeometry(TwipsRect(360, 4080, 1695, 615));
    connect(Command1, &QPushButton::clicked, this, &Form2::Command1_Click);
    connect(Command3, &QPushButton::clicked, this, &Form2::Command3_Click);
}

void Form2::Form_Activate() {
    values.P1 = ComputeP1();
    values.Incr = 0.51;
}

void Form2::Command1_Click() {
    // The comparison is strict: 0.51 and 0.52 itself both end in the message, and 0.53 opens
    // form3.
    if (values.Incr > 0.52) {
        m_screens.Show(m_screens.form3());
    } else {
        m_screens.ShowMessage(QStringLiteral("Impostare la risoluzione SCHERMO"));
    }
}

void Form2::Command3_Click() { m_screens.End(); }
