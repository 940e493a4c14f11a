#pragma once

#include "screen.h"
#include "screenvalues.h"

class CaptionButton;
class QLineEdit;

// The parameter screen: q, m, p and the two viewing angles, checked one after another.
class Form3 : public Screen {
    Q_OBJECT
public:
    explicit Form3(Screens& screens);

    void Form_Activate() override;
    void Command1_Click();
    void Command2_Click();

    Form3Values values;

    QLineEdit* Text1 = nullptr;
    CaptionButton* Command1 = nullptr;
    CaptionButton* Command2 = nullptr;
};
