#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class QWindow;
struct xcb_client_message_event_t;

namespace vortena {

// What the screens ask of the window system about the order of its events (see ScreenDirector).
class WindowEvents {
  public:
    virtual ~WindowEvents() = default;
    // Whether a window manager runs: it then decides when a window gets the focus, and a window
    // that the program activates reports its activation only once the manager has granted it.
    virtual bool HasWindowManager() const = 0;
    // Runs `then` from the event loop once every event caused so far has been delivered.
    // `through` names a native window of the program that may carry a marker.
    virtual void RoundTrip(QWindow* through, std::function<void()> then) = 0;
    // Tells the window manager that the window is a message: a dialog, which every manager frames
    // with a title and a close button. Call once the native window exists, before it is shown.
    virtual void FrameAsMessage(QWindow* window) = 0;
    // Whether the X server's own stacking puts the window above the others that are mapped (true
    // off X). The server's order, not the one a window manager may publish or not.
    virtual bool IsAbove(QWindow* window, const std::vector<QWindow*>& others) const = 0;
    // Asks again for the window to be mapped: a manager that kept it minimised through an earlier
    // request restores it now. Nothing happens to a window that is mapped already.
    virtual void MapAgain(QWindow* window) = 0;
    // Asks the manager to activate the window, stamped with the server's time now rather than
    // with the time of the last event the toolkit read.
    virtual void ActivateNow(QWindow* window) = 0;
    // Whether a window shown maximised is given the work area by the window system: not without
    // a manager, nor by one that has no maximised state (none among its supported hints, or a
    // manager that tiles).
    virtual bool Maximises() const = 0;
    // Under a manager that tiles, asks it to let the window float at the size the program gives
    // it rather than fit it into a tile. Call before the window is first mapped; elsewhere
    // nothing changes.
    virtual void FloatIfTiled(QWindow* window) = 0;
    // `pressed` is given each window of the program that a mouse button is pressed on, as the
    // window system delivers the press and before the toolkit, which drops a press on a window
    // that a modal box blocks.
    virtual void WatchPresses(std::function<void(QWindow*)> pressed) = 0;
};

// The window system's own order, from the X connection.
//
// Bringing a window forward is carried out by the X server and the window manager on their own
// time: the stacking, the exposure of what was uncovered and the focus change reach the program
// as events, after the request that caused them. RoundTrip() tells when every event that the
// server had generated at the time of the call has been delivered as a Qt event: it changes a
// property of one of the program's own windows and waits for the server's notice of that change,
// which the server sends after everything it had sent before. The continuation runs from the
// event loop after Qt has delivered the window-system events it queued before the notice.
//
// A window manager may come, go or be replaced at any time, the program's start included. The
// server hands a window's map request to the manager that runs, which carries it out on its own
// time, or never: openbox 3.6, started at the same moment as the program, reads a request that
// comes while it sets itself up into a queue of its own and, once set up, looks at that queue
// only when something new reaches it, which with no other client may be never; a manager that
// ends takes with it the requests it had not carried out. So a window that Qt shows, that is not
// minimised and that the server still has unmapped with no manager holding it (no WM_STATE, no
// frame) is asked for again at every sign of a manager: one taking the screen over (MANAGER),
// any change of the root window's properties (every manager makes some as it sets up and as it
// works), a manager's window destroyed (it has gone; with none left the server maps the window
// itself). While the window is still neither mapped nor held it is asked for again each time
// the server has answered, at the server's pace: a request that reaches openbox once it is set
// up wakes it to the ones before. Nothing waits for a manager to answer.
//
// On a platform other than X (offscreen) there is nothing in flight: the continuation runs from
// the event loop at once, and there is no window manager.
class WindowSystemOrder : public QObject, public QAbstractNativeEventFilter, public WindowEvents {
    Q_OBJECT
  public:
    WindowSystemOrder();
    ~WindowSystemOrder() override;
    WindowSystemOrder(const WindowSystemOrder&) = delete;
    WindowSystemOrder& operator=(const WindowSystemOrder&) = delete;

    bool HasWindowManager() const override;
    void RoundTrip(QWindow* through, std::function<void()> then) override;
    void FrameAsMessage(QWindow* window) override;
    bool IsAbove(QWindow* window, const std::vector<QWindow*>& others) const override;
    void MapAgain(QWindow* window) override;
    void ActivateNow(QWindow* window) override;
    bool Maximises() const override;
    void FloatIfTiled(QWindow* window) override;
    void WatchPresses(std::function<void(QWindow*)> pressed) override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

  private:
    bool IsActivationRequest(const xcb_client_message_event_t* message) const;
    // The window that a manager following the hints names as its own, or none.
    std::uint32_t ManagerCheckWindow() const;
    // Whether the manager running is one known to tile its windows.
    bool Tiles() const;
    std::uint32_t ServerTime();
    // The window that owns the manager's selection, watched so that its end is seen.
    void WatchManager(std::uint32_t owner);
    // Once the events read so far have been delivered: every window shown and not minimised that
    // the server has unmapped and no manager holds is asked for again.
    void AskForShownWindows();
    void MapShownWindows();

    struct Pending {
        std::uint32_t serial;
        std::function<void()> then;
    };

    void* m_connection = nullptr;  // xcb_connection_t, when on X
    std::uint32_t m_markerAtom = 0;
    std::uint32_t m_netSupportingWmCheck = 0;
    std::uint32_t m_windowType = 0;                       // _NET_WM_WINDOW_TYPE
    std::array<std::uint32_t, 2> m_messageWindowTypes{};  // what a message box asks to be
    std::uint32_t m_netActiveWindow = 0;
    std::uint32_t m_netSupported = 0;
    std::uint32_t m_netWmName = 0;
    std::uint32_t m_utf8String = 0;
    std::array<std::uint32_t, 2> m_maximisedStates{};  // _NET_WM_STATE_MAXIMIZED_VERT, _HORZ
    std::function<void(QWindow*)> m_pressed;
    // A connection of its own for reading the server's time: the toolkit's connection delivers
    // its events to the toolkit, and the answer must be waited for here.
    void* m_clock = nullptr;  // xcb_connection_t
    std::uint32_t m_clockWindow = 0;
    std::uint32_t m_root = 0;
    std::uint32_t m_managerSelection = 0;  // WM_S<screen>, which a manager owns
    std::uint32_t m_managerAnnounce = 0;   // MANAGER, how a manager tells it has taken over
    std::uint32_t m_wmState = 0;           // WM_STATE, on a window that a manager holds
    bool m_mapsAsked = false;
    std::uint32_t m_nextSerial = 1;
    std::vector<Pending> m_pending;
};

}  // namespace vortena
