#pragma once

#include "screenwindow.h"

namespace vortena {

class CaptionButton;

// The welcome screen: the explanatory document and "AVANTI". No activation handler.
class Form1 : public ScreenWindow {
    Q_OBJECT
  public:
    explicit Form1(Navigator& navigator);

    void Command1_Click();

    QWidget* OLE1 = nullptr;
    CaptionButton* Command1 = nullptr;
};

}  // namespace vortena
