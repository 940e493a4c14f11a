#pragma once

// The screens with the window system scripted: the test says when a screen's activation is
// reported and when the round trip to the server comes back, as X and a window manager would,
// and reads what the program asked of the window system.

#include <gtest/gtest.h>

#include <QApplication>
#include <QStringList>
#include <QWindow>
#include <functional>
#include <memory>
#include <vector>

#include "form3.h"
#include "guitest.h"
#include "screendirector.h"
#include "screenwindow.h"

namespace vortena {

class ScriptedWindowSystem : public WindowEvents {
  public:
    bool windowManager = true;
    // A manager that maximises a window shown maximised (not twm, nor one that tiles).
    bool maximises = true;
    // What the program asked to float under a manager that tiles.
    QStringList floated;
    std::function<void(QWindow*)> pressed;
    std::vector<std::function<void()>> roundTrips;
    // What the program asked beyond round trips, in order: "map Form4", "activate Form4".
    QStringList asked;

    bool HasWindowManager() const override { return windowManager; }
    void RoundTrip(QWindow*, std::function<void()> then) override {
        roundTrips.push_back(std::move(then));
    }
    void FrameAsMessage(QWindow*) override {}
    void MapAgain(QWindow* window) override { asked << QStringLiteral("map ") + window->title(); }
    void ActivateNow(QWindow* window) override {
        asked << QStringLiteral("activate ") + window->title();
        window->requestActivate();
    }
    bool IsAbove(QWindow*, const std::vector<QWindow*>&) const override { return true; }
    bool Maximises() const override { return maximises; }
    void FloatIfTiled(QWindow* window) override { floated << window->title(); }
    void WatchPresses(std::function<void(QWindow*)> then) override { pressed = std::move(then); }

    // The server's answer to every round trip asked for so far.
    void Answer() {
        std::vector<std::function<void()>> due;
        due.swap(roundTrips);
        for (auto& then : due) {
            then();
        }
    }
};

// Only the test reports activations: the offscreen platform's own reports would race with it.
class NoPlatformActivation : public QObject {
  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        return event->type() == QEvent::WindowActivate &&
               qobject_cast<ScreenWindow*>(watched) != nullptr;
    }
};

class ScriptedScreensTest : public testing::Test {
  protected:
    ScriptedScreensTest() : screens(MakeEvents()) {
        qApp->installEventFilter(&filter);
        screens.form3().values.PQ = NumberCell::Number(5);
        screens.form3().values.PM = NumberCell::Number(9);
        screens.form3().values.PP = NumberCell::Number(0);
        screens.form3().values.AA = NumberCell::Number(45);
        screens.form3().values.AB = NumberCell::Number(45);
    }
    ~ScriptedScreensTest() override {
        qApp->removeEventFilter(&filter);
        Settle();
    }

    std::unique_ptr<WindowEvents> MakeEvents() {
        auto scripted = std::make_unique<ScriptedWindowSystem>();
        events = scripted.get();
        return scripted;
    }

    // Shows the screen and lets its activation settle: the window manager reports it, the server
    // answers every round trip (the drawing screen's pause box and its raising ask more).
    void ShowAndSettle(ScreenWindow& screen) {
        screens.Show(screen);
        screens.OnWindowActivated(&screen);
        AnswerAll();
        ASSERT_FALSE(screens.Settling());
    }

    void AnswerAll() {
        Settle();
        for (int pass = 0; pass < 10 && !events->roundTrips.empty(); ++pass) {
            events->Answer();
            Settle();
        }
    }

    // The figures drawn so far: each advances the colour counter.
    int Figures() { return screens.form3().values.Miocolor; }

    NoPlatformActivation filter;
    ScriptedWindowSystem* events = nullptr;
    ScreenDirector screens;
    MessageBoxes boxes;
};

}  // namespace vortena
