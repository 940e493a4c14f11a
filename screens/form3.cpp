/*
 * Fills values with the numbers for the next figure and brings its colour index into range, then
 * shows form4, which hands these values to its drawing. They must therefore be stored before Show
 * is called.
 */
#include "form3.h"

#include <QLineEdit>

#include "captionbutton.h"
#include "form4.h"
#include "screens.h"

Form3::Form3(Screens& screens) : Screen(screens, QStringLiteral("Form3"), true) {
    Command1 = new CaptionButton(QStringLiteral("ESCI"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(TwipsRect(6120, 4560, 1935, 735));
    Command2 = new CaptionButton(QStringLiteral("         AVANTI           (attendere)"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setGeometry(TwipsRect(8880, 4560, 1935, 735));
    connect(Command1, &QPushButton::clicked, this, &Form3::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form3::Command2_Click);
}

void Form3::Form_Activate() {}

void Form3::Command2_Click() {
    values.PQ = NumberCell::Number(5);
    values.PM = NumberCell::Number(9);
    values.PP = NumberCell::Number(0);
    values.AA = NumberCell::Number(45);
    values.AB = NumberCell::Number(45);
    if (values.Miocolor < 0) {
        values.Miocolor = 0;
    }
    // An index past either end goes back to 0, not to the nearest limit: 7 becomes 0 rather than
    // 6, and -1 was already made 0 above.
    if (values.Miocolor > 6) {
        values.Miocolor = 0;
    }
    m_screens.Show(m_screens.form4());
}

void Form3::Command1_Click() { m_screens.End(); }
