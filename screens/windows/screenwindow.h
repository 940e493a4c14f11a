#pragma once

#include <QRect>
#include <QWidget>

namespace vortena {

class CaptionButton;
class Navigator;

// Makes the styles draw the focus cue in the window from now on.
void ShowFocusCue(QWidget* window);

// One window of the program: its controls, its public values and its handlers. Screens are
// created on first use and never hidden or destroyed before the end.
//
// Places and sizes of controls are given in twips (1/1440 inch) inside the window and converted
// with the screen's logical DPI, so the layout keeps its proportions on any screen.
class ScreenWindow : public QWidget {
    Q_OBJECT
  public:
    ScreenWindow(Navigator& navigator, const QString& caption, bool maximised);

    // Runs whenever this window becomes the program's active window (see ScreenDirector).
    virtual void Form_Activate() {}

    bool OpensMaximised() const { return m_maximised; }

    int TwipsX(int twips) const;
    int TwipsY(int twips) const;
    QRect TwipsRect(int left, int top, int width, int height) const;

  protected:
    // A push button of this screen, named and placed in twips.
    CaptionButton* AddButton(const char* name, const QString& caption, int left, int top, int width,
                             int height);

  public:
    // Whether the window system shows the window now, at its final size.
    bool IsExposed() const;

  protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

    Navigator& m_navigator;

  private:
    bool m_maximised;
};

}  // namespace vortena
