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

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

  private:
    bool IsActivationRequest(const xcb_client_message_event_t* message) const;
    std::uint32_t ServerTime();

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
    // A connection of its own for reading the server's time: the toolkit's connection delivers
    // its events to the toolkit, and the answer must be waited for here.
    void* m_clock = nullptr;  // xcb_connection_t
    std::uint32_t m_clockWindow = 0;
    std::uint32_t m_root = 0;
    std::uint32_t m_nextSerial = 1;
    std::vector<Pending> m_pending;
};

}  // namespace vortena
