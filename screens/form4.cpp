#include "form4.h"

#include "captionbutton.h"
#include "form2.h"
#include "form3.h"
#include "rotationfigure.h"
#include "screens.h"
#include "surfacewidget.h"

Form4::Form4(Screens& screens) : Screen(screens, QStringLiteral("Form4"), true) {
    surface = new SurfaceWidget(this, true);
    screens.RegisterSurface(surface);

    Command1 = new CaptionButton(QStringLiteral("RIPRENDI"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(TwipsRect(960, 720, 1695, 615));
    Command2 = new CaptionButton(QStringLiteral("Cancella e riprendi"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setGeometry(TwipsRect(3000, 720, 1695, 615));
    Command3 = new CaptionButton(QStringLiteral("ESCI"), this);
    Command3->setObjectName(QStringLiteral("Command3"));
    Command3->setGeometry(TwipsRect(960, 1800, 1695, 615));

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
    figure.Draw();
    surface->Flush();
}

void Form4::Command1_Click() { m_screens.Show(m_screens.form3()); }

void Form4::Command2_Click() {
    surface->surface().ClearSurface();
    surface->Flush();
    m_screens.Show(m_screens.form3());
}

void Form4::Command3_Click() { m_screens.End(); }
