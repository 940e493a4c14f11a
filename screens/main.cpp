#include <QApplication>
#include <QFont>

#include "form1.h"
#include "screens.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vortena"));
    // The controls' default face; fontconfig picks its nearest match on Linux.
    QApplication::setFont(QFont(QStringLiteral("MS Sans Serif"), 8));

    Screens screens;
    screens.Show(screens.form1());
    return QApplication::exec();
}
