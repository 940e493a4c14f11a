#pragma once

namespace vortena {

class ScreenDirector;

// The application's settings that every window depends on: its name, its default face and the
// toolkit's own texts (context menus, standard buttons) in Italian, whatever the locale; numbers
// keep the locale's conventions. Needs the QApplication; the window tests set up theirs with it.
void PrepareApplication();

// Everything the program does at start, between creating its QApplication and entering the event
// loop: PrepareApplication, then the welcome screen shown. main runs exactly this, and so does
// the start-up benchmark, which then stops at the welcome screen's first paint.
void StartVortena(ScreenDirector& screens);

}  // namespace vortena
