/*
 * Builds a screen of fixed size whose single button leads on to form2; its measures are given in
 * twips and converted before use.
 */
#include "form1.h"

#include "captionbutton.h"
#include "form2.h"
#include "screens.h"

Form1::Form1(Screens& screens) : Screen(screens, QStringLiteral("Form1"), false) {
    resize(TwipsX(11670), TwipsY(8565));
    Command1 = new CaptionButton(QStringLiteral("AVANTI"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(TwipsRect(4320, 6720, 2895, 855));
    connect(Command1, &QPushButton::clicked, this, &Form1::Command1_Click);
}

void Form1::Command1_Click() { m_screens.Show(m_screens.form2()); }
