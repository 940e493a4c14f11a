#pragma once

#include <QString>
#include <QWidget>
#include <functional>

#include "messages.h"

class QLineEdit;
class QScrollBar;

// What a screen reader says beyond the controls' own names: texts and marks that change with
// what the screens do, set where a screen reader reads them. Nothing here changes what is shown
// or what a key or a click does.
namespace Spoken {

// What a window needs before its controls are made: the accessible interfaces of
// accessibletext.h for the program's line edits and document panels (installed once), and the
// window's accessible name, its caption then what it is for ("Form3: valori delle costanti").
// The title bar keeps the caption alone.
void PrepareWindow(QWidget& window, const QString& purpose);

// The calibration as the focused bar tells it on every change: the factor in the default
// locale, how many times taller than wide the traced ellipse is on screen (aspect), and, at the
// setting that comes closest to a circle, that it does. The ellipse's height goes as 1 / factor;
// factorAt gives the factor of each of the bar's positions.
QString CalibrationStatus(double factor, double aspect, bool closest);
// Both go into the bar's description, read with the bar when it takes the focus, and each change
// is announced (see announcer.h) while the bar has the focus.
void TellCalibration(QScrollBar& bar, double factor, double aspect,
                     const std::function<double(int)>& factorAt);

// What the drawing holds, told by every button of the window: the focus is on one of them
// whenever it comes back to the window.
void TellDrawing(QWidget& window, const QString& description);

// A field emptied by its check says why, after its label, until the mark is cleared: "non
// valido: non è un numero" as its description. (Orca reads a field's label in place of its
// name, so the name could not carry it.)
void MarkInvalid(QLineEdit& field, const QString& reason);
void ClearInvalid(QLineEdit& field);

// Forwards each message to another sink, running a step before it: a figure's pause tells what
// is on the drawing so far before the box takes the focus.
class BeforeMessage : public MessageSink {
  public:
    BeforeMessage(MessageSink& next, std::function<void()> before)
        : m_next(next), m_before(std::move(before)) {}
    void ShowMessage(const std::string& text) override;

  private:
    MessageSink& m_next;
    std::function<void()> m_before;
};

}  // namespace Spoken
