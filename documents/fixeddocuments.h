#pragma once

#include "document.h"

// The documents that the screens show, each as it is drawn and as a screen reader tells it.

// The welcome screen's document: the problem, and the equations of the surface that the drawing
// screen evaluates, typeset as an inline picture.
Document WelcomeDocument();

// The parameter screen's note: what the viewing angles and the constants are for.
Document NoteDocument();
