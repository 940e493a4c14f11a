#include "startup.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "faces.h"
#include "form1.h"
#include "screens.h"

void PrepareApplication() {
    QApplication::setApplicationName(QStringLiteral("Vortena"));
    // The controls' default face. What the user types into a field may hold any character, so
    // this one alone may borrow a glyph from another face.
    QApplication::setFont(StandInFont(QStringLiteral("MS Sans Serif"), 8, true));

    // Named outright rather than chosen by the locale: the program speaks Italian everywhere.
    auto* translator = new QTranslator(qApp);
    if (translator->load(QStringLiteral("qtbase_it"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(translator);
    }
}

void StartVortena(Screens& screens) {
    PrepareApplication();
    screens.Show(screens.form1());
}
