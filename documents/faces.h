#pragma once

#include <QFont>
#include <QString>

namespace vortena {

// The program's texts name faces of another desktop: "MS Sans Serif" for the controls, Courier
// New for the documents, Times New Roman for the formula (its Greek letters too). None is a
// family on a Linux desktop, and fontconfig's nearest match for a missing one depends on what
// else the machine has (DejaVu Sans, or Noto Sans once that is installed), so each named face
// is set here in one face of fonts-liberation instead, the same on every machine:
// - Liberation Mono and Liberation Serif share Courier New's and Times New Roman's advances, so
//   the documents' 44- and 74-character lines and the formula's widths come out as measured;
// - Liberation Sans, a sans of regular width with Arial's advances, keeps every label but one
//   ("Parametro (q)", which takes a second line) within its twips height, where DejaVu Sans
//   overflows five of seven; the condensed Liberation Sans Narrow would keep that one too, but
//   narrows every caption and message out of the look of a regular face.
// Each has every character the program shows (accented Latin, ’, α, ε).
QString StandInFamily(const QString& named);

// The named face at a size, in its stand-in. Texts fixed in the program never merge in another
// face: every character they hold is in the stand-in, and a face missing one would only let the
// look depend on the machine. Texts the user types keep the toolkit's merging (mergeable).
QFont StandInFont(const QString& named, double points, bool mergeable = false);

}  // namespace vortena
