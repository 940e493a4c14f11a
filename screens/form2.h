#pragma once

#include "screen.h"
#include "screenvalues.h"

class CaptionButton;
class SurfaceWidget;

// The calibration screen: a scroll bar until the traced circle looks round on this screen.
class Form2 : public Screen {
    Q_OBJECT
public:
    explicit Form2(Screens& screens);

    void Form_Activate() override;
    void Command1_Click();
    void Command3_Click();

    Form2Values values;

    SurfaceWidget* surface = nullptr;
    CaptionButton* Command1 = nullptr;
    CaptionButton* Command3 = nullptr;
};
