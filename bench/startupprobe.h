#pragma once

// Shared by the floor and by the program's start-up benchmark, so that both are timed and weighed
// by the same code: the moment a window's first paint has reached the window system, the peak
// resident memory, and the lines the comparison driver reads from them.

#include <unistd.h>
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace vortena {

namespace startupprobe {

inline long long MonotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

// Milliseconds since this process started, from the kernel's start time (clock ticks since boot,
// so only as fine as a tick, usually 10 ms). The driver uses the monotonic stamp instead.
inline double SinceProcessStartMs() {
    std::ifstream stat("/proc/self/stat");
    std::string line;
    std::getline(stat, line);
    // The command name may hold blanks; the fields after it are plain numbers.
    std::istringstream rest(line.substr(line.rfind(')') + 2));
    std::string field;
    unsigned long long startTicks = 0;
    // Field 22 is the start time; the text after ')' begins with field 3.
    for (int index = 3; index <= 22 && rest >> field; ++index) {
        if (index == 22) {
            startTicks = std::stoull(field);
        }
    }
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double nowMs = now.tv_sec * 1e3 + now.tv_nsec / 1e6;
    return nowMs -
           1e3 * static_cast<double>(startTicks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// A "Name:  value kB" field of /proc/self/status, in kB.
inline long StatusKb(const std::string& name) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = name + ":";
    while (std::getline(status, line)) {
        if (line.rfind(key, 0) == 0) {
            return std::stol(line.substr(key.size()));
        }
    }
    return -1;
}

// The peak resident set of this process so far, in kB.
inline long PeakResidentKb() {
    return StatusKb("VmHWM");
}

// What the resident set is made of now: private memory, mapped files (the libraries, fonts) and
// shared memory (the window system's images of the windows).
inline void ReportResidentParts() {
    std::printf("rss-anon-kb %ld\nrss-file-kb %ld\nrss-shmem-kb %ld\n", StatusKb("RssAnon"),
                StatusKb("RssFile"), StatusKb("RssShmem"));
    std::fflush(stdout);
}

inline void Report(const char* key, long long value) {
    std::printf("%s %lld\n", key, value);
    std::fflush(stdout);
}

inline void Report(const char* key, double value) {
    std::printf("%s %.3f\n", key, value);
    std::fflush(stdout);
}

// Calls back once the first paint of a top-level window with the given object name is done,
// with the moment it was: when the paint cycle that began with that window's paint event (its
// children's paints and the flush to the window system included, all sent before it returns) has
// ended, which the first event of another kind to reach the application marks. Watches the whole
// application, because the window may not exist yet when the probe is armed: arming it must not
// change the order in which the code under test creates things. The callback itself runs from a
// zero-delay timer, outside that event's delivery; what the event loop handles before it (the
// window's activation, say) is not counted.
class FirstPaint : public QObject {
  public:
    FirstPaint(QString windowName, std::function<void(long long paintedNs)> then)
        : m_windowName(std::move(windowName)), m_then(std::move(then)) {
        QCoreApplication::instance()->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!m_painting) {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (event->type() == QEvent::Paint && widget != nullptr && widget->isWindow() &&
                widget->objectName() == m_windowName) {
                m_painting = true;
                QTimer::singleShot(0, this, [this] {
                    if (m_paintedNs == 0) {
                        m_paintedNs = MonotonicNs();
                    }
                    m_then(m_paintedNs);
                });
            }
        } else if (m_paintedNs == 0 && event->type() != QEvent::Paint) {
            m_paintedNs = MonotonicNs();
            QCoreApplication::instance()->removeEventFilter(this);
        }
        return false;
    }

  private:
    QString m_windowName;
    std::function<void(long long)> m_then;
    bool m_painting = false;
    long long m_paintedNs = 0;
};

// The start-up comparisons pass "--first-paint": the probe then ends at the window's first paint,
// after reporting it, and the peak so far stands for the run's.
inline bool FirstPaintOnly(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--first-paint") {
            return true;
        }
    }
    return false;
}

// What every probe reports at its window's first paint.
inline void ReportFirstPaint(long long paintedNs) {
    Report("first-paint-ns", paintedNs);
    Report("since-start-ms", SinceProcessStartMs());
    Report("first-paint-rss-kb", static_cast<long long>(PeakResidentKb()));
}

// The end of a run stopped at its first paint.
inline void EndAtFirstPaint() {
    Report("peak-rss-kb", static_cast<long long>(PeakResidentKb()));
    ReportResidentParts();
    QCoreApplication::quit();
}

// A stuck window system or a modal box nobody answers ends the run instead of hanging it.
inline void ArmWatchdog(int seconds) {
    auto* watchdog = new QTimer(QCoreApplication::instance());
    watchdog->setSingleShot(true);
    QObject::connect(watchdog, &QTimer::timeout, [seconds] {
        std::fprintf(stderr, "watchdog: no result after %d s\n", seconds);
        std::_Exit(3);
    });
    watchdog->start(seconds * 1000);
}

}  // namespace startupprobe

}  // namespace vortena
