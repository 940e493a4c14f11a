#include "startup.h"

#include <QApplication>
#include <QFont>

#include "form1.h"
#include "screens.h"

void StartVortena(Screens& screens) {
    QApplication::setApplicationName(QStringLiteral("Vortena"));
    // The controls' default face; fontconfig picks its nearest match on Linux.
    QApplication::setFont(QFont(QStringLiteral("MS Sans Serif"), 8));

    screens.Show(screens.form1());
}
