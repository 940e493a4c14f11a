#include "startup.h"

#include <fontconfig/fontconfig.h>
#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "faces.h"
#include "form1.h"
#include "screendirector.h"

namespace vortena {

namespace {

// Where fonts-liberation puts the stand-in faces.
constexpr char kStandInFolder[] = "/usr/share/fonts/truetype/liberation";

// The toolkit lists every font file fontconfig knows before it draws its first text, and on a
// desktop with a few thousand of them that alone takes longer than the rest of the start. The
// program shows no face but its stand-ins, so fontconfig is shown those alone, with the system's
// rules for drawing them (hinting, smoothing; conf.d beside the system's fonts.conf): the look
// and the start then do not depend on what else is installed. Without the stand-ins' folder the
// machine's own configuration stays.
void ShowOnlyTheStandIns() {
    const QByteArray configuration = QByteArrayLiteral(
                                         "<?xml version=\"1.0\"?><fontconfig>"
                                         "<include ignore_missing=\"yes\">conf.d</include>"
                                         "<cachedir>/var/cache/fontconfig</cachedir>"
                                         "<cachedir prefix=\"xdg\">fontconfig</cachedir><dir>") +
                                     kStandInFolder + QByteArrayLiteral("</dir></fontconfig>");
    FcConfig* config = FcConfigCreate();
    FcFontSet* fonts = nullptr;
    if (config != nullptr &&
        FcConfigParseAndLoadFromMemory(
            config, reinterpret_cast<const FcChar8*>(configuration.constData()), FcFalse) &&
        FcConfigBuildFonts(config)) {
        fonts = FcConfigGetFonts(config, FcSetSystem);
    }
    if (fonts != nullptr && fonts->nfont > 0) {
        FcConfigSetCurrent(config);  // which keeps a reference of its own
    }
    if (config != nullptr) {
        FcConfigDestroy(config);
    }
}

}  // namespace

void PrepareApplication() {
    ShowOnlyTheStandIns();
    QApplication::setApplicationName(QStringLiteral("Vortena"));
    // The controls' default face. What the user types into a field may hold any character, so
    // this one alone may borrow a glyph from another face that fontconfig knows.
    QApplication::setFont(StandInFont(QStringLiteral("MS Sans Serif"), 8, true));

    // Named outright rather than chosen by the locale: the program speaks Italian everywhere.
    auto* translator = new QTranslator(qApp);
    if (translator->load(QStringLiteral("qtbase_it"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(translator);
    }
}

void StartVortena(ScreenDirector& screens) {
    PrepareApplication();
    screens.Show(screens.form1());
}

}  // namespace vortena
