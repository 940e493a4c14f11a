#pragma once

#include "screenvalues.h"
#include "screenwindow.h"

class QGroupBox;
class QLabel;
class QLineEdit;

namespace vortena {

class CaptionButton;
enum class ParameterField;

// The parameter screen: q, m, p and the two viewing angles, checked one after another. The first
// field that is not a number is reported, emptied and turned red, and the check stops there; a
// red field turns white again only at the next activation. Owns the color counter Miocolor.
class Form3 : public ScreenWindow {
    Q_OBJECT
  public:
    explicit Form3(Navigator& navigator);

    // Whitens the five fields; their texts and the values stay as they are.
    void Form_Activate() override;
    void Command1_Click();
    void Command2_Click();

    // Each reads its field into its slot: the number, or else the message, an emptied red field
    // and NumberCell::EmptyText().
    void LeggiText1();
    void LeggiText2();
    void LeggiText3();
    void LeggiText6();
    void LeggiText7();

    Form3Values values;

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* Text1 = nullptr;
    QLineEdit* Text2 = nullptr;
    QLineEdit* Text3 = nullptr;
    QGroupBox* Frame1 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label9 = nullptr;
    QLineEdit* Text6 = nullptr;
    QLineEdit* Text7 = nullptr;
    CaptionButton* Command1 = nullptr;
    CaptionButton* Command2 = nullptr;
    QWidget* OLE1 = nullptr;

  private:
    void LeggiText(ParameterField field);
    QLineEdit* FieldOf(ParameterField field) const;
    // What a field that is not a number looks like after its message: empty and red.
    void EmptyAndRedden(ParameterField field);
};

}  // namespace vortena
