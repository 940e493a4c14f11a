/*
 * Builds the parameter window and turns the texts of its five fields into the numbers from which
 * the rotation figure is drawn. Typing stores nothing by itself: the fields are read when "AVANTI"
 * is clicked, or one at a time through the LeggiText methods. Both paths parse with
 * NumberText::Read, store into values and hand a refused text to EmptyAndRedden. Form4 is shown
 * only when no field was refused, and the next activation removes the red left by an earlier
 * refusal.
 */
#include "form3.h"

#include <QColor>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <limits>
#include <optional>

#include "captionbutton.h"
#include "documentpanel.h"
#include "faces.h"
#include "navigator.h"
#include "numbertext.h"
#include "screenrules.h"
#include "spoken.h"

namespace vortena {

namespace {

QFont LabelFont(qreal points, bool bold) {
    QFont font = StandInFont(QStringLiteral("MS Sans Serif"), points);
    font.setBold(bold);
    return font;
}

// A label wraps at blanks inside its width, text from the top-left corner. The face that
// stands in for MS Sans Serif can be wider than it, so a label that then needs more lines
// than its height holds grows downwards rather than cutting its text; the layout leaves room
// below every label.
QLabel* MakeLabel(const QString& name, const QString& text, QWidget* parent, const QRect& place,
                  const std::optional<QFont>& font = std::nullopt) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    if (font) {
        label->setFont(*font);
    }
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QRect rect = place;
    // heightForWidth measures with the font and word wrap set above, so it must come after them.
    // qMax makes the given height a minimum: a label 25 pixels high whose text needs 40 becomes
    // 40, one whose text needs 16 stays at 25.
    rect.setHeight(qMax(place.height(), label->heightForWidth(place.width())));
    label->setGeometry(rect);
    return label;
}

// The label must exist first: its text is copied as the field's accessible name, so a later change
// of the label would not reach that name.
QLineEdit* MakeField(const QString& name, const QString& text, QLabel* label, QWidget* parent,
                     const QRect& place) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    // No length limit: QLineEdit's own default stops at 32767 characters.
    field->setMaxLength(std::numeric_limits<int>::max());
    field->setText(text);
    field->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    field->setGeometry(place);
    field->setAccessibleName(label->text());
    label->setBuddy(field);
    Spoken::QuietFocusSelection(*field);
    return field;
}

// Changes only the Base role on a copy of the field's palette, so the text and selection colors
// stay as they are.
void SetBackground(QLineEdit* field, const QColor& color) {
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, color);
    field->setPalette(palette);
}

}  // namespace

// The labels, the fields and the frame belong to their Qt parent and are deleted with it. The
// texts given to the fields here (5, 9, 0, 45, 45) are not copied into values; that takes a read.
Form3::Form3(Navigator& navigator) : ScreenWindow(navigator, QStringLiteral("Form3"), true) {
    Spoken::PrepareWindow(*this, QStringLiteral("valori delle costanti"));
    Label1 =
        MakeLabel(QStringLiteral("Label1"), QStringLiteral("IMPOSTARE I VALORI DELLE COSTANTI"),
                  this, TwipsRect(6720, 360, 6135, 375), LabelFont(13.5, true));
    QPalette red = Label1->palette();
    red.setColor(QPalette::WindowText, QColor(255, 0, 0));
    Label1->setPalette(red);

    Label2 = MakeLabel(QStringLiteral("Label2"), QStringLiteral("Parametro (q)"), this,
                       TwipsRect(8160, 1320, 1455, 375), LabelFont(12, false));
    Label3 = MakeLabel(QStringLiteral("Label3"), QStringLiteral("Parametro (m)"), this,
                       TwipsRect(8160, 2280, 1695, 375), LabelFont(12, false));
    Label4 = MakeLabel(QStringLiteral("Label4"), QStringLiteral("Distanza dall'origine O"), this,
                       TwipsRect(7440, 3120, 2655, 375), LabelFont(12, false));
    // At 96 DPI a pixel is 15 twips, so this field lies at x 688, y 88 and measures 49 by 33
    // pixels.
    Text1 = MakeField(QStringLiteral("Text1"), QStringLiteral("5"), Label2, this,
                      TwipsRect(10320, 1320, 735, 495));
    Text2 = MakeField(QStringLiteral("Text2"), QStringLiteral("9"), Label3, this,
                      TwipsRect(10320, 2160, 735, 495));
    Text3 = MakeField(QStringLiteral("Text3"), QStringLiteral("0"), Label4, this,
                      TwipsRect(10320, 3000, 735, 495));

    Frame1 = new QGroupBox(QStringLiteral("Valori PROSPETTICI solo ASSONOMETRICI"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(TwipsRect(360, 1440, 4455, 2655));
    // Inside the frame, places count from the frame's own top-left corner.
    Label8 = MakeLabel(QStringLiteral("Label8"),
                       QStringLiteral("Angolo (alfa) in gradi- longitudine dell'osservatore "),
                       Frame1, TwipsRect(480, 600, 2055, 495));
    // In the window this is 3600, 2040 twips: the frame's 360, 1440 plus the field's own 3240,
    // 600.
    Text6 = MakeField(QStringLiteral("Text6"), QStringLiteral("45"), Label8, Frame1,
                      TwipsRect(3240, 600, 615, 495));
    Label9 = MakeLabel(QStringLiteral("Label9"),
                       QStringLiteral("Angolo (beta) in gradi- latitudine dell'osservatore"),
                       Frame1, TwipsRect(480, 1440, 2055, 495));
    Text7 = MakeField(QStringLiteral("Text7"), QStringLiteral("45"), Label9, Frame1,
                      TwipsRect(3240, 1440, 615, 495));

    Command1 = AddButton("Command1", QStringLiteral("ESCI"), 6120, 4560, 1935, 735);
    Command2 = AddButton("Command2", QStringLiteral("         AVANTI           (attendere)"), 8880,
                         4560, 1935, 735);

    OLE1 = CreateNotePanel(this);
    OLE1->setObjectName(QStringLiteral("OLE1"));
    OLE1->setGeometry(TwipsRect(330, 5850, 10815, 2175));

    // q, m, p, "AVANTI", "ESCI", alfa, beta, the note.
    setTabOrder(Text1, Text2);
    // Each call puts its second widget right after its first, so the pairs must run from the front
    // of the chain to its end.
    setTabOrder(Text2, Text3);
    setTabOrder(Text3, Command2);
    setTabOrder(Command2, Command1);
    setTabOrder(Command1, Text6);
    setTabOrder(Text6, Text7);
    setTabOrder(Text7, OLE1);
    Text1->setFocus();

    connect(Command1, &QPushButton::clicked, this, &Form3::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form3::Command2_Click);
}

// White is set outright, not taken from the theme. A field loses its mark here even if nobody has
// corrected its text; the next read judges it afresh.
void Form3::Form_Activate() {
    const QColor white(255, 255, 255);
    for (QLineEdit* field : {Text1, Text2, Text3, Text6, Text7}) {
        SetBackground(field, white);
        Spoken::ClearInvalid(*field);
    }
}

// The default locale decides what counts as a number: under an Italian one "2,5" is read as 2.5.
void Form3::LeggiText(ParameterField field) {
    ReadParameterField(RuleOf(field), FieldOf(field)->text(), NumberText::Read, values, m_navigator,
                       [this](ParameterField failed) { EmptyAndRedden(failed); });
}

// There is no default case, so a compiler can warn when a new enumerator is not handled. Text7
// leaves the switch and is returned below it, which gives every path a return value.
QLineEdit* Form3::FieldOf(ParameterField field) const {
    switch (field) {
        case ParameterField::Text1:
            return Text1;
        case ParameterField::Text2:
            return Text2;
        case ParameterField::Text3:
            return Text3;
        case ParameterField::Text6:
            return Text6;
        case ParameterField::Text7:
            break;
    }
    return Text7;
}

// The refused text is lost, and since an empty text is not a number either, clicking "AVANTI"
// again without typing is refused too.
void Form3::EmptyAndRedden(ParameterField field) {
    QLineEdit* edit = FieldOf(field);
    edit->setText(QString());
    SetBackground(edit, QColor(255, 0, 0));
    Spoken::MarkInvalid(*edit, QStringLiteral("non è un numero"));
}

void Form3::LeggiText1() {
    LeggiText(ParameterField::Text1);
}

void Form3::LeggiText2() {
    LeggiText(ParameterField::Text2);
}

void Form3::LeggiText3() {
    LeggiText(ParameterField::Text3);
}

void Form3::LeggiText6() {
    LeggiText(ParameterField::Text6);
}

void Form3::LeggiText7() {
    LeggiText(ParameterField::Text7);
}

// Checks the fields in turn and stays on this screen at the first refusal, with the color counter
// untouched.
void Form3::Command2_Click() {
    const std::optional<ParameterField> failed = ReadParameterFields(
        [this](ParameterField field) { return FieldOf(field)->text(); }, NumberText::Read, values,
        m_navigator, [this](ParameterField field) { EmptyAndRedden(field); });
    if (failed) {
        return;
    }
    // Must precede Show: Form4 draws with this same counter when it is activated.
    values.Miocolor = ResetColorCounter(values.Miocolor);
    m_navigator.Show(ScreenName::Form4);
}

// Reads no field, so a text that is not a number cannot hold up the exit.
void Form3::Command1_Click() {
    m_navigator.End();
}

}  // namespace vortena
