#include "windowsystemorder.h"

#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>
#include <cstdlib>
#include <cstring>

namespace {

xcb_connection_t* Connection(void* connection) {
    return static_cast<xcb_connection_t*>(connection);
}

std::uint32_t InternAtom(xcb_connection_t* connection, const char* name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (reply == nullptr) {
        return XCB_ATOM_NONE;
    }
    const std::uint32_t atom = reply->atom;
    std::free(reply);
    return atom;
}

// The window that a property of type WINDOW names, or XCB_WINDOW_NONE.
xcb_window_t WindowProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t atom) {
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(connection, 0, window, atom, XCB_ATOM_WINDOW, 0, 1);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr);
    xcb_window_t named = XCB_WINDOW_NONE;
    if (reply != nullptr && reply->type == XCB_ATOM_WINDOW && reply->format == 32 &&
        xcb_get_property_value_length(reply) >= 4) {
        named = *static_cast<xcb_window_t*>(xcb_get_property_value(reply));
    }
    std::free(reply);
    return named;
}

}  // namespace

WindowSystemOrder::WindowSystemOrder() {
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                                   : nullptr;
    if (x11 == nullptr || x11->connection() == nullptr) {
        return;
    }
    m_connection = x11->connection();
    m_markerAtom = InternAtom(Connection(m_connection), "_VORTENA_EVENT_ORDER");
    m_netSupportingWmCheck = InternAtom(Connection(m_connection), "_NET_SUPPORTING_WM_CHECK");
    QCoreApplication::instance()->installNativeEventFilter(this);
}

WindowSystemOrder::~WindowSystemOrder() {
    if (m_connection != nullptr && QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->removeNativeEventFilter(this);
    }
}

bool WindowSystemOrder::HasWindowManager() const {
    if (m_connection == nullptr) {
        return false;
    }
    // A manager that follows the window-manager hints names a window of its own on the root
    // window, and names it again on that window; a name left behind by a manager that has gone
    // points at a window that no longer exists or no longer carries it.
    xcb_connection_t* connection = Connection(m_connection);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (screen == nullptr) {
        return false;
    }
    const xcb_window_t check = WindowProperty(connection, screen->root, m_netSupportingWmCheck);
    return check != XCB_WINDOW_NONE &&
           WindowProperty(connection, check, m_netSupportingWmCheck) == check;
}

void WindowSystemOrder::OfferNoMinimise(QWindow* window) {
    if (m_connection == nullptr || window == nullptr) {
        return;
    }
    xcb_connection_t* connection = Connection(m_connection);
    const xcb_atom_t type = InternAtom(connection, "_NET_WM_WINDOW_TYPE");
    // Of the types the window-manager hints define, the toolbar is the one that managers give a
    // close button and neither a minimise nor a maximise one (the hints for the buttons
    // themselves are ignored by some, openbox among them). The dialog type follows, for managers
    // that do not know the first.
    const xcb_atom_t types[] = {InternAtom(connection, "_NET_WM_WINDOW_TYPE_TOOLBAR"),
                                InternAtom(connection, "_NET_WM_WINDOW_TYPE_DIALOG")};
    if (type == XCB_ATOM_NONE || types[0] == XCB_ATOM_NONE || types[1] == XCB_ATOM_NONE) {
        return;
    }
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE,
                        static_cast<xcb_window_t>(window->winId()), type, XCB_ATOM_ATOM, 32, 2,
                        types);
}

void WindowSystemOrder::RoundTrip(QWindow* through, std::function<void()> then) {
    if (m_connection == nullptr || through == nullptr || m_markerAtom == XCB_ATOM_NONE) {
        QTimer::singleShot(0, this, std::move(then));
        return;
    }
    const std::uint32_t serial = m_nextSerial++;
    m_pending.push_back(Pending{serial, std::move(then)});
    xcb_connection_t* connection = Connection(m_connection);
    const auto window = static_cast<xcb_window_t>(through->winId());
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, m_markerAtom, XCB_ATOM_CARDINAL,
                        32, 1, &serial);
    xcb_flush(connection);
}

bool WindowSystemOrder::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t" || m_pending.empty()) {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7F) != XCB_PROPERTY_NOTIFY) {
        return false;
    }
    const auto* notice = reinterpret_cast<const xcb_property_notify_event_t*>(event);
    if (notice->atom != m_markerAtom || notice->state != XCB_PROPERTY_NEW_VALUE) {
        return false;
    }
    // The server answers the markers in the order they were set. The events before this notice
    // have been read and handed to Qt, which delivers them when this batch of X events is done;
    // the continuation is posted behind them.
    Pending done = std::move(m_pending.front());
    m_pending.erase(m_pending.begin());
    QTimer::singleShot(0, this, std::move(done.then));
    return true;
}
