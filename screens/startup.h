#pragma once

class Screens;

// Everything the program does at start, between creating its QApplication and entering the event
// loop: the application's name and default font, then the welcome screen shown. main runs exactly
// this, and so does the start-up benchmark, which then stops at the welcome screen's first paint.
void StartVortena(Screens& screens);
