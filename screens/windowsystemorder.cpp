#include "windowsystemorder.h"

#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>
#include <array>
#include <cstdlib>
#include <cstring>

namespace {

xcb_connection_t* Connection(void* connection) {
    return static_cast<xcb_connection_t*>(connection);
}

// The atoms of the names, asked for together: one round trip for all of them.
template <std::size_t N>
std::array<xcb_atom_t, N> InternAtoms(xcb_connection_t* connection,
                                      const std::array<const char*, N>& names) {
    std::array<xcb_intern_atom_cookie_t, N> cookies{};
    for (std::size_t i = 0; i < N; ++i) {
        cookies[i] = xcb_intern_atom(connection, 0,
                                     static_cast<std::uint16_t>(std::strlen(names[i])), names[i]);
    }
    std::array<xcb_atom_t, N> atoms{};
    for (std::size_t i = 0; i < N; ++i) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookies[i], nullptr);
        atoms[i] = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(reply);
    }
    return atoms;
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
    // Of the window types the window-manager hints define, the toolbar is the one that managers
    // give a close button and neither a minimise nor a maximise one (the hints for the buttons
    // themselves are ignored by some, openbox among them); the dialog type follows, for managers
    // that do not know the first.
    const auto atoms = InternAtoms<6>(
        Connection(m_connection),
        {"_VORTENA_EVENT_ORDER", "_NET_SUPPORTING_WM_CHECK", "_NET_WM_WINDOW_TYPE",
         "_NET_WM_WINDOW_TYPE_TOOLBAR", "_NET_WM_WINDOW_TYPE_DIALOG", "_NET_CLIENT_LIST_STACKING"});
    m_markerAtom = atoms[0];
    m_netSupportingWmCheck = atoms[1];
    m_windowType = atoms[2];
    m_messageWindowTypes = {atoms[3], atoms[4]};
    m_stackingList = atoms[5];
    // The window manager publishes its stacking order on the root window; its changes are
    // watched, added to whatever the program already hears of the root window.
    xcb_connection_t* connection = Connection(m_connection);
    m_root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, m_root), nullptr);
    const std::uint32_t mask =
        (attributes != nullptr ? attributes->your_event_mask : 0u) | XCB_EVENT_MASK_PROPERTY_CHANGE;
    std::free(attributes);
    xcb_change_window_attributes(connection, m_root, XCB_CW_EVENT_MASK, &mask);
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
    if (m_connection == nullptr || window == nullptr || m_windowType == XCB_ATOM_NONE ||
        m_messageWindowTypes[0] == XCB_ATOM_NONE || m_messageWindowTypes[1] == XCB_ATOM_NONE) {
        return;
    }
    xcb_change_property(Connection(m_connection), XCB_PROP_MODE_REPLACE,
                        static_cast<xcb_window_t>(window->winId()), m_windowType, XCB_ATOM_ATOM, 32,
                        2, m_messageWindowTypes.data());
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

bool WindowSystemOrder::IsAbove(QWindow* window, const std::vector<QWindow*>& others) const {
    if (m_connection == nullptr || window == nullptr || m_stackingList == XCB_ATOM_NONE) {
        return true;
    }
    xcb_connection_t* connection = Connection(m_connection);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, m_root, m_stackingList, XCB_ATOM_WINDOW, 0, 4096), nullptr);
    if (reply == nullptr || reply->type != XCB_ATOM_WINDOW || reply->format != 32) {
        std::free(reply);
        return true;  // no stacking order published: nothing to wait for
    }
    // Bottom to top.
    const auto* list = static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
    const int count = xcb_get_property_value_length(reply) / 4;
    auto position = [&](QWindow* w) {
        const auto id = static_cast<xcb_window_t>(w->winId());
        for (int i = 0; i < count; ++i) {
            if (list[i] == id) {
                return i;
            }
        }
        return -1;
    };
    const int mine = position(window);
    bool above = mine >= 0;
    for (QWindow* other : others) {
        above = above && position(other) < mine;
    }
    std::free(reply);
    return above;
}

bool WindowSystemOrder::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7F) != XCB_PROPERTY_NOTIFY) {
        return false;
    }
    const auto* notice = reinterpret_cast<const xcb_property_notify_event_t*>(event);
    if (notice->window == m_root && notice->atom == m_stackingList) {
        // The manager restacked: the exposures of that restacking came before this notice.
        if (m_stackingChanged) {
            QTimer::singleShot(0, this, m_stackingChanged);
        }
        return false;
    }
    if (m_pending.empty() || notice->atom != m_markerAtom ||
        notice->state != XCB_PROPERTY_NEW_VALUE) {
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
