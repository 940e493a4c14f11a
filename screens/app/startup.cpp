#include "startup.h"

#include <fontconfig/fontconfig.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <QApplication>
#include <QByteArray>
#include <QByteArrayList>
#include <QLibraryInfo>
#include <QTranslator>
#include <cstring>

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
