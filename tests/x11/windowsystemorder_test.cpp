// The window system's order of events on a real X server with no window manager (xcb_unit.sh
// starts one): what the program reads and sends there, against a second client of the test's own
// that stands for a manager, a pager or a watcher of the root window.

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QtGui/qguiapplication_platform.h>
#include <QApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

#include "watchdog.h"
#include "windowsystemorder.h"

using namespace vortena;

namespace {

// Long enough for any server; what is waited for is a condition, and this only ends a test
// that would otherwise hang.
constexpr int kPatience = 20000;

// Another client of the same server.
class Client {
  public:
    Client() : m_connection(xcb_connect(nullptr, nullptr)) {
        EXPECT_EQ(xcb_connection_has_error(m_connection), 0);
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    }
    ~Client() { xcb_disconnect(m_connection); }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    xcb_atom_t Atom(const char* name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            m_connection,
            xcb_intern_atom(m_connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
            nullptr);
        const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(reply);
        return atom;
    }

    // A window of this client's, never mapped, that notices changes of its properties.
    xcb_window_t MakeWindow() {
        const xcb_window_t window = xcb_generate_id(m_connection);
        const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, m_root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                          &events);
        return window;
    }

    void SetWindowProperty(xcb_window_t on, xcb_atom_t property, xcb_window_t value) {
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, on, property, XCB_ATOM_WINDOW, 32,
                            1, &value);
    }

    // Every request so far has been carried out by the server.
    void Sync() {
        std::free(
            xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    }

    // The server's time now, from the notice of a change on a window of this client's.
    std::uint32_t ServerTime(xcb_window_t own) {
        xcb_change_property(m_connection, XCB_PROP_MODE_APPEND, own, XCB_ATOM_WM_NAME,
                            XCB_ATOM_STRING, 8, 0, nullptr);
        xcb_flush(m_connection);
        while (xcb_generic_event_t* event = xcb_wait_for_event(m_connection)) {
            const bool notice = (event->response_type & 0x7F) == XCB_PROPERTY_NOTIFY;
            const std::uint32_t time =
                notice ? reinterpret_cast<xcb_property_notify_event_t*>(event)->time : 0;
            std::free(event);
            if (notice) {
                return time;
            }
        }
        ADD_FAILURE() << "the connection closed";
        return 0;
    }

    // Watches the root window's children as a pager does: activation requests sent to the root
    // come here too.
    void WatchRoot() {
        const std::uint32_t events = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &events);
        Sync();
    }

    // The next client message of that type that came, if any has.
    std::optional<xcb_client_message_event_t> ClientMessage(xcb_atom_t type) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
            std::optional<xcb_client_message_event_t> found;
            if ((event->response_type & 0x7F) == XCB_CLIENT_MESSAGE &&
                reinterpret_cast<xcb_client_message_event_t*>(event)->type == type) {
                found = *reinterpret_cast<xcb_client_message_event_t*>(event);
            }
            std::free(event);
            if (found) {
                return found;
            }
        }
        return std::nullopt;
    }

    // Asks for the window to be activated as the toolkit asks for its own: to the root window,
    // for the manager and for every client that watches the root's own structure, which the
    // toolkit does, so that it gets a copy of its own requests and of any sent the same way.
    void RequestActivation(xcb_window_t window) {
        xcb_client_message_event_t request{};
        request.response_type = XCB_CLIENT_MESSAGE;
        request.format = 32;
        request.window = window;
        request.type = Atom("_NET_ACTIVE_WINDOW");
        request.data.data32[0] = 1;  // from an application
        request.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(m_connection, 0, m_root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&request));
        Sync();
    }

    void SetFocus(xcb_window_t window) {
        xcb_set_input_focus(m_connection, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
        Sync();
    }

    bool Viewable(xcb_window_t window) {
        xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
            m_connection, xcb_get_window_attributes(m_connection, window), nullptr);
        const bool viewable =
            attributes != nullptr && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(attributes);
        return viewable;
    }

    xcb_connection_t* connection() const { return m_connection; }
    xcb_window_t root() const { return m_root; }

  private:
    xcb_connection_t* m_connection;
    xcb_window_t m_root;
};

xcb_window_t Id(QWidget& widget) {
    return static_cast<xcb_window_t>(widget.winId());
}

// A window of the program on screen, with its own native window.
std::unique_ptr<QWidget> ShownWindow(const char* title) {
    auto window = std::make_unique<QWidget>();
    window->setWindowTitle(QString::fromLatin1(title));
    window->resize(200, 150);
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get(), kPatience));
    return window;
}

// Every request that the program has sent on its own connection has been carried out.
void SyncProgram() {
    auto* connection = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

// Runs the event loop until the round trip asked through the window has come back.
void RoundTrip(WindowEvents& order, QWidget& through) {
    bool back = false;
    order.RoundTrip(through.windowHandle(), [&back] { back = true; });
    ASSERT_TRUE(QTest::qWaitFor([&back] { return back; }, kPatience));
}

class WindowSystemOrderTest : public testing::Test {
  protected:
    WindowSystemOrder order;
    Client other;
};

// A manager that follows the hints names a window of its own on the root window, and names it
// again on that window. One that has gone (killed, crashed, replaced by none) leaves the root's
// name behind, pointing at a window that no longer exists; a stray name points at a window that
// does not name itself.
TEST_F(WindowSystemOrderTest, AManagerIsThereOnlyWhileItsCheckWindowNamesItself) {
    const xcb_atom_t check = other.Atom("_NET_SUPPORTING_WM_CHECK");
    EXPECT_FALSE(order.HasWindowManager()) << "a bare server";

    const xcb_window_t manager = other.MakeWindow();
    other.SetWindowProperty(manager, check, manager);
    other.SetWindowProperty(other.root(), check, manager);
    other.Sync();
    EXPECT_TRUE(order.HasWindowManager());

    xcb_destroy_window(other.connection(), manager);
    other.Sync();
    EXPECT_FALSE(order.HasWindowManager()) << "the manager has gone, its name left on the root";

    const xcb_window_t stray = other.MakeWindow();
    other.SetWindowProperty(other.root(), check, stray);
    other.Sync();
    EXPECT_FALSE(order.HasWindowManager()) << "the root names a window that does not name itself";
    xcb_delete_property(other.connection(), other.root(), check);
    other.Sync();
}

// The toolkit gets a copy of an activation request sent as it sends its own (under a manager,
// its own requests), and would take the copy for the activation itself, before any manager has
// decided. Only the server's own focus changes reach the program.
TEST_F(WindowSystemOrderTest, TheCopyOfAnActivationRequestIsNotTakenForTheFocus) {
    auto asked = ShownWindow("asked");
    auto focused = ShownWindow("focused");
    other.SetFocus(Id(*focused));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return QGuiApplication::focusWindow() == focused->windowHandle(); }, kPatience));

    other.RequestActivation(Id(*asked));
    RoundTrip(order, *focused);
    EXPECT_EQ(QGuiApplication::focusWindow(), focused->windowHandle());
}

// A round trip's continuation runs once Qt has delivered every event that the server had sent
// before the request: here the focus change that the program's own request, sent in the same
// flush, caused, as Show's requests do. The events of one flush come back together, and Qt
// delivers them only once it has read them all; the switch is made several times.
TEST_F(WindowSystemOrderTest, ARoundTripComesBackAfterTheEventsSentBeforeIt) {
    auto first = ShownWindow("first");
    auto second = ShownWindow("second");
    other.SetFocus(Id(*first));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return QGuiApplication::focusWindow() == first->windowHandle(); }, kPatience));

    auto* connection = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    for (int time = 0; time < 10; ++time) {
        QWidget& to = time % 2 == 0 ? *second : *first;
        xcb_set_input_focus(connection, XCB_INPUT_FOCUS_POINTER_ROOT, Id(to), XCB_CURRENT_TIME);
        QWindow* focusAtTheAnswer = nullptr;
        bool back = false;
        order.RoundTrip(first->windowHandle(), [&] {
            focusAtTheAnswer = QGuiApplication::focusWindow();
            back = true;
        });
        ASSERT_TRUE(QTest::qWaitFor([&back] { return back; }, kPatience));
        EXPECT_EQ(focusAtTheAnswer, to.windowHandle()) << "switch " << time;
    }
}

// An activation asked by the program after a box carries the server's time at the moment it is
// asked, not the time of the last event the toolkit read (mutter refuses a request older than
// its own latest focus change), and says it comes from an application.
TEST_F(WindowSystemOrderTest, AnActivationAskedNowCarriesTheServersTimeNow) {
    auto window = ShownWindow("restored");
    other.WatchRoot();
    const xcb_window_t own = other.MakeWindow();
    const std::uint32_t before = other.ServerTime(own);
    ASSERT_NE(before, 0u);

    order.ActivateNow(window->windowHandle());
    std::optional<xcb_client_message_event_t> request;
    const xcb_atom_t active = other.Atom("_NET_ACTIVE_WINDOW");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            request = other.ClientMessage(active);
            return request.has_value();
        },
        kPatience));
    EXPECT_EQ(request->window, Id(*window));
    EXPECT_EQ(request->data.data32[0], 1u) << "not from an application";
    EXPECT_GE(request->data.data32[1], before) << "stamped with an older time, or none";
}

// Asked again once the box is gone, the map request brings back a window that a manager kept
// unmapped through the first request; a window that is mapped stays as it is.
TEST_F(WindowSystemOrderTest, MappingAgainMapsAWindowThatIsNotMapped) {
    auto window = ShownWindow("kept");
    xcb_unmap_window(other.connection(), Id(*window));
    other.Sync();
    ASSERT_FALSE(other.Viewable(Id(*window)));
    order.MapAgain(window->windowHandle());
    SyncProgram();
    EXPECT_TRUE(other.Viewable(Id(*window)));
    order.MapAgain(window->windowHandle());
    SyncProgram();
    EXPECT_TRUE(other.Viewable(Id(*window)));
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (app.nativeInterface<QNativeInterface::QX11Application>() == nullptr) {
        std::fprintf(stderr, "these tests need the X platform (QT_QPA_PLATFORM=xcb)\n");
        return 1;
    }
    testing::InitGoogleTest(&argc, argv);
    InstallWatchdog();
    return RUN_ALL_TESTS();
}
