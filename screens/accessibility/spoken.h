#pragma once

#include <QString>
#include <QWidget>
#include <functional>

#include "messages.h"

class QLineEdit;
class QScrollBar;

namespace vortena {

// What a screen reader says beyond the controls' own names: texts and marks that change with
// what the screens do, set where a screen reader reads them. Nothing here changes what is shown
// or what a key or a click does.
namespace Spoken {

// The accessible interfaces of accessibletext.h, for the program's windows, line edits and
// document panels, installed once. Qt keeps the first interface it makes for a widget, which it
// may make as soon as the widget has a title or a name: a window installs them before either.
void InstallInterfaces();

// What a window needs before its controls are made: the interfaces above, and the window's
// accessible name, its caption then what it is for ("Form3: valori delle costanti"). The title
// bar keeps the caption alone.
void PrepareWindow(QWidget& window, const QString& purpose);

// The calibration as the focused bar tells it: the factor in the default locale, how many times
// taller than wide the traced ellipse is on screen (aspect), and, at the setting that comes
// closest to a circle, that it does. The ellipse's height goes as 1 / factor; factorAt gives the
// factor of each of the bar's positions.
QString CalibrationStatus(double factor, double aspect, bool closest);
// Both go into the bar's description, read with the bar when it takes the focus. A change that
// the user made (`announce`) is also announced (see announcer.h) while the bar has the focus;
// the figure of an arrival is heard with the bar's description alone.
void TellCalibration(QScrollBar& bar, double factor, double aspect,
                     const std::function<double(int)>& factorAt, bool announce);

// The drawing screen's buttons stand in one of these: a tool bar to a screen reader, named after
// what the drawing holds. It covers the whole window, so that the buttons keep their places in the
// window's own coordinates, and it paints nothing: what lies beneath shows through.
//
// The buttons themselves stand in a second tool bar inside it, with no name and the whole drawing
// as its description. Orca says the names of the containers around the focus when the focus comes
// in from elsewhere, passing over one that has no name, and nothing of them when the focus moves
// between the buttons; on "where am I" it says the nearest tool bar around the focus by its name
// or, lacking one, by its description. So the focus coming back hears the bar's short name, and
// "where am I" the inner bar's whole description.
class CommandBar : public QWidget {
    Q_OBJECT
  public:
    explicit CommandBar(QWidget& window);
    // Moves the button into the inner bar, at the same place.
    void Hold(QWidget& button);
    // Holds the buttons; nameless, described by the whole drawing.
    QWidget& Inner() const { return *m_inner; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    CommandBar(QWidget& outer, bool);
    CommandBar* m_inner = nullptr;
};

// What the drawing holds, told by the bars that hold the window's buttons: heard as the focus comes
// back to them, whole on "where am I".
void TellDrawing(CommandBar& bar, const QString& heard, const QString& whole);

// A field emptied by its check says why, after its label, as its description: "non valido: non
// è un numero" while it is empty, and once the user has typed into it that the last check marked
// it, which stays true while it is red. (Orca reads a field's label in place of its name, so the
// name could not carry it.) Cleared when the field is whitened.
void MarkInvalid(QLineEdit& field, const QString& reason);
void ClearInvalid(QLineEdit& field);

// A line edit selects its whole text when the keyboard's focus reaches it, and drops the
// selection when the focus leaves; Qt 6.4 reports both before the focus itself, and Orca then
// says the value and "selezionato" before the field and again with it, and "Testo non
// selezionato" on leaving. The field still selects and deselects as always; only those two
// reports are left out, and Orca reads the selection with the field.
void QuietFocusSelection(QLineEdit& field);

// Forwards each message to another sink, running a step before it: a figure's pause tells what
// is on the drawing so far before the box takes the focus. The step's text, if any, is the box's
// description as its button tells it: on the box's arrival after its own text and on "where am
// I", which reads the focused button.
class BeforeMessage : public MessageSink {
  public:
    BeforeMessage(MessageSink& next, std::function<QString()> before)
        : m_next(next), m_before(std::move(before)) {}
    void ShowMessage(const std::string& text) override;

  private:
    MessageSink& m_next;
    std::function<QString()> m_before;
};

}  // namespace Spoken

}  // namespace vortena
