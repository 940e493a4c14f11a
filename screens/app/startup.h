#pragma once

namespace vortena {

class ScreenDirector;

// What the program settles before it creates its QApplication, from the environment and the
// toolkit's own options (-platform, -display) in the command line.
//  - With no session bus set, none is started: the toolkit's accessibility bridge would have
//    libdbus launch one for the display, which writes its address under ~/.dbus and outlives
//    the program. The bridge then stays off; with a bus set, or AT_SPI_BUS_ADDRESS, it works.
//  - The window system: the user's choice of platform if any; otherwise X whenever its display
//    answers (also under a Wayland session, through Xwayland), else the toolkit's own choice
//    if a Wayland display answers.
// Returns false when no platform that the choice names can reach its display (the X server, the
// Wayland compositor): creating the QApplication would end the process through qFatal. Other
// platforms (offscreen, vnc...) are not judged.
bool PrepareWindowSystem(int argc, char** argv);

// The words for that case, on standard error, before the program ends with status 1.
inline constexpr char kNoDisplayMessage[] = "Vortena: nessuno schermo grafico disponibile.\n";

// The application's settings that every window depends on: its name, its default face and the
// toolkit's own texts (context menus, standard buttons) in Italian, whatever the locale; numbers
// keep the locale's conventions. Needs the QApplication; the window tests set up theirs with it.
void PrepareApplication();

// Everything the program does at start, between creating its QApplication and entering the event
// loop: PrepareApplication, then the welcome screen shown. main runs exactly this, and so does
// the start-up benchmark, which then stops at the welcome screen's first paint.
void StartVortena(ScreenDirector& screens);

}  // namespace vortena
