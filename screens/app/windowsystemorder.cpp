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
#include <string>

namespace vortena {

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
    xcb_connection_t* connection = Connection(m_connection);
    // The screen that the display's name picks, as the toolkit's connection does.
    char* host = nullptr;
    int display = 0;
    int screenNumber = 0;
    if (xcb_parse_display(nullptr, &host, &display, &screenNumber) == 0) {
        screenNumber = 0;
    }
    std::free(host);
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem > 1; ++i) {
        xcb_screen_next(&screens);
    }
    m_root = screens.data->root;
    const std::string selection = "WM_S" + std::to_string(screenNumber);
    // A message is a dialog; managers that do not know the type take it as a normal window.
    // Either is framed with a title and a close button by every manager (the toolbar type is not).
    const auto atoms = InternAtoms<14>(
        connection,
        {"_VORTENA_EVENT_ORDER", "_NET_SUPPORTING_WM_CHECK", "_NET_WM_WINDOW_TYPE",
         "_NET_WM_WINDOW_TYPE_DIALOG", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_ACTIVE_WINDOW",
         selection.c_str(), "MANAGER", "WM_STATE", "_NET_SUPPORTED", "_NET_WM_NAME", "UTF8_STRING",
         "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"});
    m_markerAtom = atoms[0];
    m_netSupportingWmCheck = atoms[1];
    m_windowType = atoms[2];
    m_messageWindowTypes = {atoms[3], atoms[4]};
    m_netActiveWindow = atoms[5];
    m_managerSelection = atoms[6];
    m_managerAnnounce = atoms[7];
    m_wmState = atoms[8];
    m_netSupported = atoms[9];
    m_netWmName = atoms[10];
    m_utf8String = atoms[11];
    m_maximisedStates = {atoms[12], atoms[13]};
    QCoreApplication::instance()->installNativeEventFilter(this);
    // A manager that runs already; one that comes later announces itself (MANAGER).
    if (m_managerSelection != XCB_ATOM_NONE) {
        xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(
            connection, xcb_get_selection_owner(connection, m_managerSelection), nullptr);
        if (owner != nullptr) {
            WatchManager(owner->owner);
        }
        std::free(owner);
    }
}

WindowSystemOrder::~WindowSystemOrder() {
    if (m_clock != nullptr) {
        xcb_disconnect(Connection(m_clock));
    }
    if (m_connection != nullptr && QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->removeNativeEventFilter(this);
    }
}

std::uint32_t WindowSystemOrder::ManagerCheckWindow() const {
    if (m_connection == nullptr) {
        return XCB_WINDOW_NONE;
    }
    // A manager that follows the window-manager hints names a window of its own on the root
    // window, and names it again on that window; a name left behind by a manager that has gone
    // points at a window that no longer exists or no longer carries it.
    xcb_connection_t* connection = Connection(m_connection);
    const xcb_window_t check = WindowProperty(connection, m_root, m_netSupportingWmCheck);
    return check != XCB_WINDOW_NONE &&
                   WindowProperty(connection, check, m_netSupportingWmCheck) == check
               ? check
               : xcb_window_t{XCB_WINDOW_NONE};
}

bool WindowSystemOrder::HasWindowManager() const {
    return ManagerCheckWindow() != XCB_WINDOW_NONE;
}

bool WindowSystemOrder::Tiles() const {
    const xcb_window_t check = ManagerCheckWindow();
    if (check == XCB_WINDOW_NONE || m_netWmName == XCB_ATOM_NONE) {
        return false;
    }
    // The manager's name, on its own window. Only managers known by name: a manager's hints do
    // not tell whether it tiles (i3 publishes no maximised state, as twm publishes nothing).
    xcb_connection_t* connection = Connection(m_connection);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, check, m_netWmName, m_utf8String, 0, 64),
        nullptr);
    std::string name;
    if (reply != nullptr && reply->format == 8) {
        name.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                    static_cast<std::size_t>(xcb_get_property_value_length(reply)));
    }
    std::free(reply);
    return name == "i3";
}

bool WindowSystemOrder::Maximises() const {
    if (m_connection == nullptr) {
        return true;  // the platform itself gives the window the screen
    }
    if (!HasWindowManager() || Tiles() || m_netSupported == XCB_ATOM_NONE) {
        return false;
    }
    xcb_connection_t* connection = Connection(m_connection);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, m_root, m_netSupported, XCB_ATOM_ATOM, 0, 4096),
        nullptr);
    bool vertical = false;
    bool horizontal = false;
    if (reply != nullptr && reply->format == 32) {
        const auto* supported = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
        const int count = xcb_get_property_value_length(reply) / 4;
        for (int i = 0; i < count; ++i) {
            vertical = vertical || supported[i] == m_maximisedStates[0];
            horizontal = horizontal || supported[i] == m_maximisedStates[1];
        }
    }
    std::free(reply);
    return vertical && horizontal;
}

void WindowSystemOrder::FloatIfTiled(QWindow* window) {
    // A dialog floats under i3. Not a fixed size, which would keep the user from resizing the
    // screen, nor a transient or modal window, which would tie the screens to one another.
    if (window == nullptr || m_messageWindowTypes[0] == XCB_ATOM_NONE || !Tiles()) {
        return;
    }
    xcb_change_property(Connection(m_connection), XCB_PROP_MODE_REPLACE,
                        static_cast<xcb_window_t>(window->winId()), m_windowType, XCB_ATOM_ATOM, 32,
                        1, m_messageWindowTypes.data());
}

void WindowSystemOrder::WatchPresses(std::function<void(QWindow*)> pressed) {
    m_pressed = std::move(pressed);
}

void WindowSystemOrder::FrameAsMessage(QWindow* window) {
    if (m_connection == nullptr || window == nullptr || m_windowType == XCB_ATOM_NONE ||
        m_messageWindowTypes[0] == XCB_ATOM_NONE || m_messageWindowTypes[1] == XCB_ATOM_NONE) {
        return;
    }
    xcb_change_property(Connection(m_connection), XCB_PROP_MODE_REPLACE,
                        static_cast<xcb_window_t>(window->winId()), m_windowType, XCB_ATOM_ATOM, 32,
                        2, m_messageWindowTypes.data());
}

void WindowSystemOrder::MapAgain(QWindow* window) {
    if (m_connection == nullptr || window == nullptr) {
        return;
    }
    xcb_connection_t* connection = Connection(m_connection);
    xcb_map_window(connection, static_cast<xcb_window_t>(window->winId()));
    xcb_flush(connection);
}

std::uint32_t WindowSystemOrder::ServerTime() {
    if (m_clock == nullptr) {
        xcb_connection_t* clock = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(clock) != 0) {
            xcb_disconnect(clock);
            return XCB_CURRENT_TIME;
        }
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(clock)).data;
        m_clockWindow = xcb_generate_id(clock);
        const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(clock, XCB_COPY_FROM_PARENT, m_clockWindow, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                          &events);
        m_clock = clock;
    }
    xcb_connection_t* clock = Connection(m_clock);
    // Appending nothing to a property changes nothing but is still noticed, with the time.
    xcb_change_property(clock, XCB_PROP_MODE_APPEND, m_clockWindow, XCB_ATOM_WM_NAME,
                        XCB_ATOM_STRING, 8, 0, nullptr);
    xcb_flush(clock);
    while (xcb_generic_event_t* event = xcb_wait_for_event(clock)) {
        const bool notice = (event->response_type & 0x7F) == XCB_PROPERTY_NOTIFY;
        const std::uint32_t time =
            notice ? reinterpret_cast<xcb_property_notify_event_t*>(event)->time : 0;
        std::free(event);
        if (notice) {
            return time;
        }
    }
    return XCB_CURRENT_TIME;
}

void WindowSystemOrder::ActivateNow(QWindow* window) {
    if (m_connection == nullptr || window == nullptr || m_netActiveWindow == XCB_ATOM_NONE) {
        if (window != nullptr) {
            window->requestActivate();
        }
        return;
    }
    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = static_cast<xcb_window_t>(window->winId());
    request.type = m_netActiveWindow;
    request.data.data32[0] = 1;  // from an application
    request.data.data32[1] = ServerTime();
    xcb_connection_t* connection = Connection(m_connection);
    xcb_send_event(connection, 0, m_root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&request));
    xcb_flush(connection);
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

namespace {

// The child of the root window that holds the window: the frame a manager put it in, or itself.
xcb_window_t TopLevel(xcb_connection_t* connection, xcb_window_t window, xcb_window_t root) {
    for (int depth = 0; depth < 16 && window != XCB_WINDOW_NONE; ++depth) {
        xcb_query_tree_reply_t* tree =
            xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr);
        if (tree == nullptr) {
            return XCB_WINDOW_NONE;
        }
        const xcb_window_t parent = tree->parent;
        std::free(tree);
        if (parent == root) {
            return window;
        }
        window = parent;
    }
    return XCB_WINDOW_NONE;
}

bool Viewable(xcb_connection_t* connection, xcb_window_t window) {
    xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, window), nullptr);
    const bool viewable = attributes != nullptr && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(attributes);
    return viewable;
}

}  // namespace

bool WindowSystemOrder::IsAbove(QWindow* window, const std::vector<QWindow*>& others) const {
    if (m_connection == nullptr || window == nullptr) {
        return true;
    }
    xcb_connection_t* connection = Connection(m_connection);
    const xcb_window_t mine =
        TopLevel(connection, static_cast<xcb_window_t>(window->winId()), m_root);
    std::vector<xcb_window_t> theirs;
    for (QWindow* other : others) {
        const xcb_window_t top =
            TopLevel(connection, static_cast<xcb_window_t>(other->winId()), m_root);
        if (top != XCB_WINDOW_NONE && top != mine && Viewable(connection, top)) {
            theirs.push_back(top);
        }
    }
    xcb_query_tree_reply_t* tree =
        xcb_query_tree_reply(connection, xcb_query_tree(connection, m_root), nullptr);
    if (tree == nullptr || mine == XCB_WINDOW_NONE) {
        std::free(tree);
        return true;
    }
    // The root's children, bottom to top.
    const xcb_window_t* children = xcb_query_tree_children(tree);
    const int count = xcb_query_tree_children_length(tree);
    int position = -1;
    for (int i = 0; i < count; ++i) {
        if (children[i] == mine) {
            position = i;
        }
    }
    bool above = position >= 0;
    for (int i = position + 1; above && i < count; ++i) {
        for (xcb_window_t other : theirs) {
            above = above && children[i] != other;
        }
    }
    std::free(tree);
    return above;
}

void WindowSystemOrder::WatchManager(std::uint32_t owner) {
    if (owner == XCB_WINDOW_NONE) {
        return;
    }
    // Its destruction is the manager's end. The window may be gone already: the error that
    // would bring is of no interest.
    xcb_connection_t* connection = Connection(m_connection);
    const std::uint32_t events = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_discard_reply(connection, xcb_change_window_attributes_checked(connection, owner,
                                                                       XCB_CW_EVENT_MASK, &events)
                                      .sequence);
    xcb_flush(connection);
}

void WindowSystemOrder::AskForShownWindows() {
    if (m_mapsAsked) {
        return;  // asked already, or asking again once the server has answered
    }
    m_mapsAsked = true;
    // After the toolkit has delivered what it has read, a map that has happened meanwhile
    // included.
    QTimer::singleShot(0, this, [this] { MapShownWindows(); });
}

void WindowSystemOrder::MapShownWindows() {
    m_mapsAsked = false;
    xcb_connection_t* connection = Connection(m_connection);
    QWindow* asked = nullptr;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        // A window the server shows is exposed for the toolkit (covered or not); a popup or a
        // tooltip bypasses the manager and is mapped by the server itself.
        if (!window->isVisible() || window->handle() == nullptr || window->isExposed() ||
            (window->windowStates() & Qt::WindowMinimized) != 0 ||
            (window->flags() & Qt::X11BypassWindowManagerHint) != 0 ||
            window->type() == Qt::Popup || window->type() == Qt::ToolTip) {
            continue;
        }
        const auto id = static_cast<xcb_window_t>(window->winId());
        const xcb_get_window_attributes_cookie_t attributesAsked =
            xcb_get_window_attributes(connection, id);
        const xcb_get_property_cookie_t stateAsked =
            xcb_get_property(connection, 0, id, m_wmState, XCB_ATOM_ANY, 0, 1);
        const xcb_query_tree_cookie_t treeAsked = xcb_query_tree(connection, id);
        xcb_get_window_attributes_reply_t* attributes =
            xcb_get_window_attributes_reply(connection, attributesAsked, nullptr);
        xcb_get_property_reply_t* state = xcb_get_property_reply(connection, stateAsked, nullptr);
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, treeAsked, nullptr);
        const bool unmapped =
            attributes != nullptr && attributes->map_state == XCB_MAP_STATE_UNMAPPED;
        // WM_STATE names the state a manager keeps the window in (normal or minimised); none,
        // or withdrawn, means that no manager holds it, unless one has already put it in a
        // frame of its own and is at work on it.
        const bool held =
            (state != nullptr && state->format == 32 && xcb_get_property_value_length(state) >= 4 &&
             *static_cast<const std::uint32_t*>(xcb_get_property_value(state)) != 0) ||
            (tree != nullptr && tree->parent != tree->root);
        std::free(attributes);
        std::free(state);
        std::free(tree);
        if (unmapped && !held) {
            xcb_map_window(connection, id);
            asked = window;
        }
    }
    if (asked == nullptr) {
        return;
    }
    xcb_flush(connection);
    // Once more when the server has answered, until the window is mapped or held: a manager
    // that read the request while setting itself up may not look at it until another reaches
    // it once it is set up (see the class). The asking ends when a manager takes the window, or
    // when none is left to take the request and the server maps the window itself.
    m_mapsAsked = true;
    RoundTrip(asked, [this] { MapShownWindows(); });
}

bool WindowSystemOrder::IsActivationRequest(const xcb_client_message_event_t* message) const {
    // A request to activate a window goes to the root window, and every client that watches the
    // root's structure gets a copy: the program's own requests, a pager's, xdotool's. Qt takes
    // such a copy for the activation itself, before the manager has decided; the manager may
    // hand the focus elsewhere first (to the window below a box that closes) or refuse. Only the
    // server's focus change tells what the manager did, so the copy goes no further.
    return m_netActiveWindow != XCB_ATOM_NONE && message->type == m_netActiveWindow;
}

bool WindowSystemOrder::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const auto type = event->response_type & 0x7F;
    if (type == XCB_BUTTON_PRESS && m_pressed) {
        const auto* press = reinterpret_cast<const xcb_button_press_event_t*>(event);
        for (QWindow* window : QGuiApplication::allWindows()) {
            if (window->handle() != nullptr &&
                static_cast<xcb_window_t>(window->winId()) == press->event) {
                // A widget's own native window stands for its screen's.
                while (window->parent() != nullptr) {
                    window = window->parent();
                }
                m_pressed(window);
                break;
            }
        }
        return false;
    }
    if (type == XCB_CLIENT_MESSAGE) {
        const auto* client = reinterpret_cast<const xcb_client_message_event_t*>(event);
        if (client->type == m_managerAnnounce && client->format == 32 &&
            client->data.data32[1] == m_managerSelection) {
            // A manager has taken the screen over, in place of another or of none.
            WatchManager(client->data.data32[2]);
            AskForShownWindows();
            return false;
        }
        return IsActivationRequest(client);
    }
    if (type == XCB_DESTROY_NOTIFY) {
        // A manager's window (it has gone, taking with it any request it had not carried out),
        // or one of the program's own.
        AskForShownWindows();
        return false;
    }
    if (type != XCB_PROPERTY_NOTIFY) {
        return false;
    }
    const auto* notice = reinterpret_cast<const xcb_property_notify_event_t*>(event);
    if (notice->window == m_root) {
        AskForShownWindows();  // a manager at work, or at least another client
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

}  // namespace vortena
