#include "form1.h"

#include "captionbutton.h"
#include "documentpanel.h"
#include "navigator.h"
#include "spoken.h"

namespace vortena {

Form1::Form1(Navigator& navigator) : ScreenWindow(navigator, QStringLiteral("Form1"), false) {
    Spoken::PrepareWindow(*this, QStringLiteral("presentazione del problema"));
    resize(TwipsX(11670), TwipsY(8565));

    Command1 = AddButton("Command1", QStringLiteral("AVANTI"), 4320, 6720, 2895, 855);
    connect(Command1, &QPushButton::clicked, this, &Form1::Command1_Click);

    // The document lies over the top of the button, so it is stacked above it.
    OLE1 = CreateWelcomePanel(this);
    OLE1->setObjectName(QStringLiteral("OLE1"));
    OLE1->setGeometry(TwipsRect(810, 570, 10335, 6255));
    OLE1->raise();

    // Tab goes document, then "AVANTI"; the focus starts on the document, first in that order.
    setTabOrder(OLE1, Command1);
    OLE1->setFocus();
}

void Form1::Command1_Click() {
    m_navigator.Show(ScreenName::Form2);
}

}  // namespace vortena
