/*
 * Each test's start stores its name and arms an alarm that its end cancels; if the alarm fires
 * first, the handler prints the name and exits with status 3.
 */
#include "watchdog.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace {

constexpr unsigned kWatchdogSeconds = 120;
char g_current[512] = "";

void OnAlarm(int) {
    const char prefix[] = "\nWATCHDOG: test hung: ";
    (void)!write(STDERR_FILENO, prefix, sizeof prefix - 1);
    (void)!write(STDERR_FILENO, g_current, strlen(g_current));
    (void)!write(STDERR_FILENO, "\n", 1);
    // Unlike exit, this runs no atexit handlers or stdio flushing, which are unsafe inside a
    // signal handler.
    _exit(3);
}

class Watchdog : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo& info) override {
        std::snprintf(g_current, sizeof g_current, "%s.%s", info.test_suite_name(), info.name());
        alarm(kWatchdogSeconds);
    }
    void OnTestEnd(const testing::TestInfo&) override { alarm(0); }
};

}  // namespace

void InstallWatchdog() {
    std::signal(SIGALRM, OnAlarm);
    // The listener list takes ownership and deletes it.
    testing::UnitTest::GetInstance()->listeners().Append(new Watchdog);
}
