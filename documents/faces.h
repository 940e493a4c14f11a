#pragma once

#include <QFont>
#include <QString>

// The program's texts name faces of another desktop: "MS Sans Serif" for the controls, Courier
// New for the documents, Times New Roman for the formula (its Greek letters too). None is a
// family on a Linux desktop, and fontconfig's nearest match for a missing one is whatever sans
// the machine has most lately gained, so each named face is set here in one face of
// fonts-liberation instead, the same on every machine:
// - Liberation Mono and Liberation Serif share Courier New's and Times New Roman's advances, so
//   the documents' 44- and 74-character lines and the formula's widths come out as measured;
// - Liberation Sans has Arial's advances, the narrowest of the packaged sans faces and the
//   closest to MS Sans Serif's 8-point cells, so the most captions keep to their twips places.
// Each has every character the program shows (accented Latin, ’, α, ε).
QString StandInFamily(const QString& named);

// The named face at a size, in its stand-in. Texts fixed in the program never merge in another
// face: every character they hold is in the stand-in, and a face missing one would only let the
// look depend on the machine. Texts the user types keep the toolkit's merging (mergeable).
QFont StandInFont(const QString& named, double points, bool mergeable = false);
