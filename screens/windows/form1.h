#pragma once

#include <memory>

#include "screenwindow.h"

namespace vortena {

class CaptionButton;
class WelcomeDrawing;

// The welcome screen: the explanatory document and "AVANTI". No activation handler.
class Form1 : public ScreenWindow {
    Q_OBJECT
  public:
    explicit Form1(Navigator& navigator);

    // The program's first frame is this window's. Its document, most of that frame's work, is
    // laid out and drawn on another thread from the call on, at the place it will have on the
    // primary screen: a Form1 made while the drawing lives shows it.
    static std::unique_ptr<WelcomeDrawing> DrawDocumentAhead();

    void Command1_Click();

    QWidget* OLE1 = nullptr;
    CaptionButton* Command1 = nullptr;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    bool m_shown = false;
};

}  // namespace vortena
