#pragma once

#include <memory>

#include "document.h"

namespace vortena {

class Formula;

// The documents that the screens show, each as it is drawn and as a screen reader tells it.

// The welcome screen's document: the problem, and the equations of the surface that the drawing
// screen evaluates, typeset as an inline picture.
Document WelcomeDocument();

// The parameter screen's note: what the viewing angles and the constants are for.
Document NoteDocument();

// The parametric equations of the surface that the welcome document shows, as a formula of its
// own: what its picture lays out and draws.
std::shared_ptr<const Formula> SurfaceEquations();

}  // namespace vortena
