#pragma once

// A watchdog for a GoogleTest binary: a test that hangs (a modal box nobody answers, an endless
// loop) ends the binary with the test's name instead of blocking the run. Call after
// testing::InitGoogleTest.
void InstallWatchdog();
