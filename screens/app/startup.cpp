#include "startup.h"

#include <fontconfig/fontconfig.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <QApplication>
#include <QByteArray>
#include <QByteArrayList>
#include <QFile>
#include <QFontDatabase>
#include <QHash>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QPointer>
#include <QRawFont>
#include <QTranslator>
#include <cstring>
#include <optional>
#include <vector>

#include "documentpanel.h"
#include "faces.h"
#include "form1.h"
#include "screendirector.h"

namespace vortena {

namespace {

// Where fonts-liberation puts the stand-in faces.
constexpr char kStandInFolder[] = "/usr/share/fonts/truetype/liberation";

// The faces the program's texts name (faces.h gives their stand-ins).
constexpr const char* kNamedFaces[] = {"MS Sans Serif", "Courier New", "Times New Roman"};

// The faces a character that the stand-ins lack is drawn from, first one first: DejaVu Sans
// (fonts-dejavu-core, which the program depends on) has Greek, Cyrillic, Hebrew and Arabic,
// the Arabic-Indic and Persian digits and separators among them; FreeSans and FreeSerif
// (fonts-freefont-ttf, when installed) add the digits and letters of the Indian scripts, Thai
// and more. Sans faces first, as the stand-in of the controls' face is one.
struct FallbackFace {
    const char* family;
    const char* file;
};
constexpr FallbackFace kFallbackFaces[] = {
    {"DejaVu Sans", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
    {"FreeSans", "/usr/share/fonts/truetype/freefont/FreeSans.ttf"},
    {"FreeSerif", "/usr/share/fonts/truetype/freefont/FreeSerif.ttf"},
};

// Whether fontconfig was shown the stand-ins alone (and so knows no fallback face yet).
bool g_standInsAlone = false;

// The toolkit lists every font file fontconfig knows before it draws its first text, and on a
// desktop with a few thousand of them that alone takes longer than the rest of the start. The
// program shows no face but its stand-ins, so fontconfig is shown those alone, with the rules
// for drawing them written here rather than read from the system's configuration (some forty
// files, parsed at every start): of those, only these touch the stand-ins' pixels on Debian,
// slight hinting, grey antialiasing and the default LCD filter (used only with a subpixel order,
// which Debian leaves unset); fontconfig itself adds the rest (hinting on, no autohinter,
// embedded bitmaps). The names the program's texts give resolve to their stand-ins, as the
// system's metric aliases make them, for a caller that asks fontconfig for a name rather than
// for a stand-in. The look and the start then do not depend on what else is installed or
// configured. Without the stand-ins' folder the machine's own configuration stays.
void ShowOnlyTheStandIns() {
    g_standInsAlone = false;
    QByteArray configuration = QByteArrayLiteral(
        "<?xml version=\"1.0\"?><fontconfig>"
        "<cachedir>/var/cache/fontconfig</cachedir>"
        "<cachedir prefix=\"xdg\">fontconfig</cachedir>"
        "<match target=\"pattern\">"
        "<edit name=\"hintstyle\" mode=\"append\"><const>hintslight</const></edit>"
        "<edit name=\"antialias\" mode=\"append\"><bool>true</bool></edit>"
        "<edit name=\"lcdfilter\" mode=\"append\"><const>lcddefault</const></edit>"
        "</match>");
    for (const char* named : kNamedFaces) {
        configuration +=
            "<alias binding=\"same\"><family>" + QByteArray(named) + "</family><accept><family>" +
            StandInFamily(QLatin1String(named)).toUtf8() + "</family></accept></alias>";
    }
    configuration +=
        QByteArrayLiteral("<dir>") + kStandInFolder + QByteArrayLiteral("</dir></fontconfig>");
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
        g_standInsAlone = true;
    }
    if (config != nullptr) {
        FcConfigDestroy(config);
    }
}

// The value of one of the toolkit's own options in the command line ("-name value", or with two
// dashes), or nothing.
QByteArray ToolkitOption(int argc, char** argv, const char* name) {
    const QByteArray one = QByteArray("-") + name;
    const QByteArray two = QByteArray("--") + name;
    for (int i = 1; i + 1 < argc; ++i) {
        if (one == argv[i] || two == argv[i]) {
            return argv[i + 1];
        }
    }
    return {};
}

// Whether the X server that the name (or DISPLAY) names accepts a connection.
bool XDisplayAnswers(const QByteArray& name) {
    xcb_connection_t* connection =
        xcb_connect(name.isEmpty() ? nullptr : name.constData(), nullptr);
    const bool answers = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return answers;
}

// Whether a Wayland compositor listens where libwayland looks: WAYLAND_SOCKET, an inherited
// connection, or the socket WAYLAND_DISPLAY (wayland-0 by default) names, in XDG_RUNTIME_DIR
// unless it is a path.
bool WaylandDisplayAnswers() {
    if (!qEnvironmentVariableIsEmpty("WAYLAND_SOCKET")) {
        return true;
    }
    QByteArray path = qgetenv("WAYLAND_DISPLAY");
    if (path.isEmpty()) {
        path = "wayland-0";
    }
    if (!path.startsWith('/')) {
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        if (runtime.isEmpty()) {
            return false;
        }
        path = runtime + '/' + path;
    }
    sockaddr_un address{};
    if (path.size() >= static_cast<qsizetype>(sizeof(address.sun_path))) {
        return false;
    }
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0) {
        return false;
    }
    // A socket left behind by a compositor that has gone refuses the connection.
    const bool answers =
        ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    ::close(socket);
    return answers;
}

// Whether the stand-in of the text's face lacks a character of it. Latin-1 is in every
// stand-in; beyond it each character is looked up once per face.
bool StandInLacks(const QFont& font, const QString& text) {
    static QHash<QPair<QString, char32_t>, bool> lacked;
    std::optional<QRawFont> face;
    for (const char32_t c : text.toUcs4()) {
        if (c < 0x100 || QChar::category(c) == QChar::Other_Format) {
            continue;  // Latin-1, and the marks that draw nothing (direction, joiners)
        }
        const QPair<QString, char32_t> key(font.family(), c);
        auto known = lacked.constFind(key);
        if (known == lacked.constEnd()) {
            if (!face) {
                QFont alone = font;
                alone.setStyleStrategy(QFont::NoFontMerging);
                face = QRawFont::fromFont(alone);
            }
            known = lacked.insert(key, !face->supportsCharacter(c));
        }
        if (*known) {
            return true;
        }
    }
    return false;
}

// Shows fontconfig the fallback faces that the machine has, each once, and makes them the
// stand-ins' substitutes in this order; the toolkit then draws from them what a text's own face
// lacks. Says whether any was added.
bool ShowTheFallbackFaces() {
    QStringList families;
    for (const FallbackFace& face : kFallbackFaces) {
        if (QFile::exists(QLatin1String(face.file)) &&
            QFontDatabase::addApplicationFont(QLatin1String(face.file)) >= 0) {
            families << QLatin1String(face.family);
        }
    }
    if (families.isEmpty()) {
        return false;
    }
    for (const char* named : kNamedFaces) {
        QFont::insertSubstitutions(StandInFamily(QLatin1String(named)), families);
    }
    return true;
}

// Until a field shows a character that the stand-ins lack, fontconfig knows the stand-ins
// alone; the first field about to paint one makes the fallback faces known, and every field
// lays out its text again with them (a field shapes its text when the text is set, not when it
// is painted), this one before it paints. Then it watches no more. A field is the one place
// where such a character can be shown: the user types it, or the locale's digits show a number
// (the calibration factor under an Arabic locale); every text fixed in the program is in the
// stand-ins.
class FallbackWatch : public QObject {
  public:
    explicit FallbackWatch(QObject* application) : QObject(application) {
        application->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            auto* field = qobject_cast<QLineEdit*>(watched);
            if (field != nullptr && StandInLacks(field->font(), field->displayText())) {
                qApp->removeEventFilter(this);
                if (ShowTheFallbackFaces()) {
                    QEvent fontChanged(QEvent::FontChange);
                    for (QLineEdit* each : FieldsOf(QApplication::allWidgets())) {
                        QCoreApplication::sendEvent(each, &fontChanged);
                    }
                }
                deleteLater();
            }
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    static std::vector<QLineEdit*> FieldsOf(const QWidgetList& widgets) {
        std::vector<QLineEdit*> fields;
        for (QWidget* widget : widgets) {
            if (auto* field = qobject_cast<QLineEdit*>(widget)) {
                fields.push_back(field);
            }
        }
        return fields;
    }
};

}  // namespace

bool PrepareWindowSystem(int argc, char** argv) {
    // An address that libdbus cannot use: no bus is reached, and none is launched.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    }
    const QByteArray xDisplay = ToolkitOption(argc, argv, "display");
    QByteArray chosen = ToolkitOption(argc, argv, "platform");
    if (chosen.isEmpty()) {
        chosen = qgetenv("QT_QPA_PLATFORM");
    }
    if (chosen.isEmpty()) {
        // Raising, activating and exposing windows work as the screens rely on only on X.
        if (XDisplayAnswers(xDisplay)) {
            qputenv("QT_QPA_PLATFORM", "xcb");
            return true;
        }
        return WaylandDisplayAnswers();
    }
    // A list of platforms, each tried in turn, each perhaps with arguments after a colon.
    for (const QByteArray& entry : chosen.split(';')) {
        const qsizetype colon = entry.indexOf(':');
        const QByteArray platform = (colon < 0 ? entry : entry.left(colon)).trimmed();
        if (platform == "xcb") {
            if (XDisplayAnswers(xDisplay)) {
                return true;
            }
        } else if (platform.startsWith("wayland")) {
            if (WaylandDisplayAnswers()) {
                return true;
            }
        } else if (!platform.isEmpty()) {
            return true;
        }
    }
    return false;
}

void PrepareApplication() {
    // Once per application: the faces it has drawn from stay known to fontconfig.
    static QPointer<QCoreApplication> prepared;
    if (prepared != QCoreApplication::instance()) {
        prepared = QCoreApplication::instance();
        ShowOnlyTheStandIns();
        if (g_standInsAlone) {
            new FallbackWatch(qApp);
        }
    }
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
    const std::unique_ptr<WelcomeDrawing> firstFrame = Form1::DrawDocumentAhead();
    screens.Show(screens.form1());
}

}  // namespace vortena
