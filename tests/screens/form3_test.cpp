// The parameter screen: its controls in their twips places, the five checked fields, the stop
// at the first bad one, the red fields, the color counter and the way to the drawing screen.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QStyleOptionButton>
#include <QTimer>
#include <limits>
#include <string>
#include <vector>

#include "captionbutton.h"
#include "fieldtexts.h"
#include "form2.h"
#include "form3.h"
#include "form4.h"
#include "guitest.h"
#include "palette.h"
#include "screendirector.h"
#include "surfacewidget.h"

using namespace vortena;

namespace {

// The leading space belongs to the text. Tests compare the whole list of boxes with this one
// entry, so an extra message before or after the pause fails them too.
const QString kPause = QStringLiteral(" Figura di base");
const QColor kRed(255, 0, 0);
const QColor kWhite(255, 255, 255);

// Sends the press and the release straight to the target, whatever holds the focus, and returns
// once both are handled. The release matters: a Qt button pressed with Space only clicks when the
// key comes up.
void PressKey(QWidget* target, int key, const QString& text = QString()) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &release);
}

// Pointers to members let one constant table describe the fields before any form exists; the
// fixture's Edit and Slot apply them to the live form.
struct Field {
    QLineEdit* Form3::*edit;
    NumberCell Form3Values::*slot;
    const char* initial;
    const char* message;
};

// The rows stand in the order in which the form checks its fields. The tests rely on it:
// kFields[0] is q, kFields[1] is m, and the arrays of expected values run parallel to this table.
const Field kFields[] = {
    {&Form3::Text1, &Form3Values::PQ, "5", "Parametro q non è un numero"},
    {&Form3::Text2, &Form3Values::PM, "9", "Parametro m non è un numero"},
    {&Form3::Text3, &Form3Values::PP, "0", "Parametro p non è un numero"},
    {&Form3::Text6, &Form3Values::AA, "45", "Angolo alfa non è un numero"},
    {&Form3::Text7, &Form3Values::AB, "45", "Angolo beta non è un numero"},
};

class Form3Fixture : public testing::Test {
  protected:
    // The Italian default makes the comma the decimal sign, which the "-0,5" of a later test
    // needs. The screens member is already constructed when this runs, but the parameter screen is
    // shown only after the locale is set.
    void SetUp() override {
        QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
        // What a calibration leaves behind; the drawing screen scales by it.
        screens.form2().values.Incr = 0.51;
        screens.Show(screens.form3());
        Settle();
    }
    // The default locale belongs to the whole process, so it is put back to C for the tests that
    // follow. This also undoes the locale that a FieldTexts row sets over the Italian one.
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    Form3& form() { return screens.form3(); }
    // Yields the pointer the form holds for this row, while Slot below yields a reference, so a
    // test reads the live value and not a copy taken before "AVANTI".
    QLineEdit* Edit(const Field& f) { return form().*f.edit; }
    NumberCell& Slot(const Field& f) { return form().values.*f.slot; }
    // Leaves boxes.seen as it is, so a test that presses more than once and compares messages
    // clears the list between presses.
    void Avanti() {
        form().Command2->click();
        Settle();
    }
    // From the drawing screen back to this one with "RIPRENDI".
    void Riprendi() {
        screens.form4().Command1->click();
        Settle();
    }

    ScreenDirector screens;
    // Collects the message boxes a test causes. Its onShown hook runs while a box is still up,
    // which lets a test look at the form before the box is dismissed.
    MessageBoxes boxes;
};

// ---- Controls: names, texts, fonts and twips places ----

struct ControlRow {
    const char* name;
    const char* kind;
    QString text;
    // In twips, measured from the parent's corner. Label8 at 480, 600 lies in Frame1 at 360, 1440,
    // so on the form it starts at 840, 2040.
    int left, top, width, height;
    bool inFrame;
};

// OLE1 has a null text, not an empty one, which tells the test below to skip the text comparison
// for it.
const ControlRow kControls[] = {
    {"Label1", "QLabel", "IMPOSTARE I VALORI DELLE COSTANTI", 6720, 360, 6135, 375, false},
    {"Label2", "QLabel", "Parametro (q)", 8160, 1320, 1455, 375, false},
    {"Text1", "QLineEdit", "5", 10320, 1320, 735, 495, false},
    {"Label3", "QLabel", "Parametro (m)", 8160, 2280, 1695, 375, false},
    {"Text2", "QLineEdit", "9", 10320, 2160, 735, 495, false},
    {"Label4", "QLabel", "Distanza dall'origine O", 7440, 3120, 2655, 375, false},
    {"Text3", "QLineEdit", "0", 10320, 3000, 735, 495, false},
    {"Frame1", "QGroupBox", "Valori PROSPETTICI solo ASSONOMETRICI", 360, 1440, 4455, 2655, false},
    {"Label8", "QLabel", "Angolo (alfa) in gradi- longitudine dell'osservatore ", 480, 600, 2055,
     495, true},
    {"Text6", "QLineEdit", "45", 3240, 600, 615, 495, true},
    {"Label9", "QLabel", "Angolo (beta) in gradi- latitudine dell'osservatore", 480, 1440, 2055,
     495, true},
    {"Text7", "QLineEdit", "45", 3240, 1440, 615, 495, true},
    {"Command1", "vortena::CaptionButton", "ESCI", 6120, 4560, 1935, 735, false},
    {"Command2", "vortena::CaptionButton", "         AVANTI           (attendere)", 8880, 4560,
     1935, 735, false},
    {"OLE1", "QWidget", QString(), 330, 5850, 10815, 2175, false},
};

// Each kind of widget keeps its text under a different accessor, so the casts are tried in turn. A
// widget of none of these kinds gives a null string.
QString TextOf(QWidget* w) {
    if (auto* label = qobject_cast<QLabel*>(w)) {
        return label->text();
    }
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        return edit->text();
    }
    if (auto* box = qobject_cast<QGroupBox*>(w)) {
        return box->title();
    }
    if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        return button->text();
    }
    return QString();
}

TEST_F(Form3Fixture, ControlsHaveTheirKindsTextsAndPlaces) {
    for (const ControlRow& row : kControls) {
        SCOPED_TRACE(row.name);
        // The search goes through all descendants by object name, so it finds a control wherever
        // it sits; the parent is therefore checked separately below.
        auto* w = form().findChild<QWidget*>(row.name);
        // Fatal on purpose, as the lines below dereference the pointer. A missing control ends the
        // test, and the rows after it go unchecked.
        ASSERT_NE(w, nullptr);
        // Compares class names from the meta-object, which include the namespace, and accepts
        // derived classes. The row for OLE1 thus only asks for some QWidget.
        EXPECT_TRUE(w->inherits(row.kind));
        EXPECT_EQ(w->parentWidget(), row.inFrame ? static_cast<QWidget*>(form().Frame1)
                                                 : static_cast<QWidget*>(&form()));
        if (!row.text.isNull()) {
            EXPECT_EQ(TextOf(w).toStdString(), row.text.toStdString());
        }
        const QRect place = form().TwipsRect(row.left, row.top, row.width, row.height);
        // Growth has little room: Label8 ends at 600 + 495 = 1095 twips and Label9 starts at 1440,
        // so 345 twips are left before they meet. TextsFitTheirControls checks that labels stay
        // apart.
        if (qobject_cast<QLabel*>(w) != nullptr) {
            // A label may only grow downwards, when its text needs more lines than it holds.
            EXPECT_EQ(w->pos(), place.topLeft());
            EXPECT_EQ(w->width(), place.width());
            EXPECT_GE(w->height(), place.height());
        } else {
            EXPECT_EQ(w->geometry(), place);
        }
    }
    EXPECT_TRUE(form().isMaximized());
    EXPECT_EQ(form().windowTitle(), "Form3");
}

TEST_F(Form3Fixture, LabelsHaveTheirFontsAndColors) {
    struct FontRow {
        QLabel* label;
        qreal points;
        bool bold;
    };
    const FontRow rows[] = {
        {form().Label1, 13.5, true},
        {form().Label2, 12, false},
        {form().Label3, 12, false},
        {form().Label4, 12, false},
    };
    for (const FontRow& row : rows) {
        SCOPED_TRACE(row.label->objectName().toStdString());
        // QFontInfo reports the font really used after matching, while QFont would only repeat the
        // family asked for. The check therefore needs this face installed where the test runs.
        EXPECT_EQ(QFontInfo(row.label->font()).family(), "Liberation Sans");
        EXPECT_EQ(row.label->font().pointSizeF(), row.points);
        EXPECT_EQ(row.label->font().bold(), row.bold);
    }
    EXPECT_EQ(form().Label1->palette().color(QPalette::WindowText), kRed);
    EXPECT_NE(form().Label2->palette().color(QPalette::WindowText), kRed);
    // Everything else keeps the default face.
    for (QWidget* w : {static_cast<QWidget*>(form().Label8), static_cast<QWidget*>(form().Label9),
                       static_cast<QWidget*>(form().Text1), static_cast<QWidget*>(form().Frame1),
                       static_cast<QWidget*>(form().Command2)}) {
        EXPECT_EQ(w->font(), QApplication::font()) << w->objectName().toStdString();
    }
}

// Nothing is cut off: a label's wrapped text fits in it with no word wider than the label, the
// buttons' wrapped captions fit inside their bevels, the frame's title fits its width, and no
// label reaches into a neighbour.
TEST_F(Form3Fixture, TextsFitTheirControls) {
    const QList<QLabel*> labels = form().findChildren<QLabel*>();
    // The six labels of the control table are the minimum; without this check an empty list would
    // let the loop pass with nothing tested. Labels inside OLE1 are found too and skipped below.
    ASSERT_GE(labels.size(), 6);
    for (QLabel* label : labels) {
        if (form().OLE1->isAncestorOf(label)) {
            continue;
        }
        SCOPED_TRACE(label->objectName().toStdString());
        EXPECT_TRUE(label->wordWrap());
        // The height the text needs once wrapped at the label's real width. This is what a label
        // that grew downwards has to satisfy.
        EXPECT_LE(label->heightForWidth(label->width()), label->height());
        const QFontMetrics metrics(label->font());
        // Wrapping at spaces cannot help a single word that is too wide, and the height check
        // alone would not show it, so each word is measured by itself.
        for (const QString& word : label->text().split(' ', Qt::SkipEmptyParts)) {
            EXPECT_LE(metrics.horizontalAdvance(word), label->contentsRect().width())
                << word.toStdString();
        }
        // Only siblings are compared, because geometry() is relative to the parent and rectangles
        // under different parents cannot be intersected directly.
        for (QWidget* other :
             label->parentWidget()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (other != label && other->isVisible()) {
                EXPECT_FALSE(label->geometry().intersects(other->geometry()))
                    << other->objectName().toStdString();
            }
        }
    }
    for (CaptionButton* button : {form().Command1, form().Command2}) {
        SCOPED_TRACE(button->objectName().toStdString());
        QStyleOptionButton option;
        option.initFrom(button);
        // The style is asked for the area inside the bevel, so the check follows whatever style is
        // active instead of assuming a border width.
        const QRect area =
            button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        // The bounding rectangle may come out larger than the area given. A caption that does not
        // fit spills past the edges, and the contains() check below catches it.
        const QRect needed = button->fontMetrics().boundingRect(
            area, Qt::AlignCenter | Qt::TextWordWrap, button->text());
        EXPECT_TRUE(area.contains(needed)) << needed.width() << "x" << needed.height();
    }
    const QFontMetrics frameMetrics(form().Frame1->font());
    EXPECT_LT(frameMetrics.horizontalAdvance(form().Frame1->title()), form().Frame1->width() - 16);
    for (QWidget* inside :
         {static_cast<QWidget*>(form().Label8), static_cast<QWidget*>(form().Label9),
          static_cast<QWidget*>(form().Text6), static_cast<QWidget*>(form().Text7)}) {
        // Both rectangles are in the frame's own coordinates, since these four controls are its
        // children.
        EXPECT_TRUE(form().Frame1->contentsRect().contains(inside->geometry()))
            << inside->objectName().toStdString();
    }
}

TEST_F(Form3Fixture, FieldsAreSingleLineLeftAlignedUnlimitedAndNamedByTheirLabels) {
    const std::pair<QLineEdit*, QLabel*> pairs[] = {
        {form().Text1, form().Label2}, {form().Text2, form().Label3}, {form().Text3, form().Label4},
        {form().Text6, form().Label8}, {form().Text7, form().Label9},
    };
    // Longer than QLineEdit's default limit of 32767 characters. A field left at that default
    // would cut the text, and the size comparison below would fail.
    const QString huge(40000, QLatin1Char('7'));
    for (auto [field, label] : pairs) {
        SCOPED_TRACE(field->objectName().toStdString());
        EXPECT_EQ(field->accessibleName(), label->text());
        EXPECT_TRUE(field->alignment() & Qt::AlignLeft);
        EXPECT_FALSE(field->isReadOnly());
        field->setText(huge);
        EXPECT_EQ(field->text().size(), huge.size());
    }
}

// ---- Keyboard ----

TEST_F(Form3Fixture, FocusStartsInQAndTabGoesMPAvantiEsciAlfaBeta) {
    // The form's own focusWidget() is used because it names the child that holds the focus within
    // the form even when the window is not the active one.
    EXPECT_EQ(form().focusWidget(), form().Text1);
    const std::vector<QWidget*> expected = {form().Text2,    form().Text3, form().Command2,
                                            form().Command1, form().Text6, form().Text7};
    for (QWidget* next : expected) {
        // Tab goes to whichever control has the focus now, so each step depends on the one before
        // it; the fatal check below stops at the first wrong turn.
        PressKey(form().focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(form().focusWidget(), next) << next->objectName().toStdString();
    }
    // After beta comes the note, if it takes the keyboard at all; then round to q.
    bool noteTakesFocus = (form().OLE1->focusPolicy() & Qt::TabFocus) != 0;
    // The focus may be taken by a child of OLE1 rather than by OLE1 itself, so the children's
    // policies count as well. The result decides which control must follow beta.
    for (QWidget* w : form().OLE1->findChildren<QWidget*>()) {
        noteTakesFocus = noteTakesFocus || (w->focusPolicy() & Qt::TabFocus) != 0;
    }
    PressKey(form().focusWidget(), Qt::Key_Tab);
    QWidget* afterBeta = form().focusWidget();
    if (noteTakesFocus) {
        EXPECT_TRUE(afterBeta == form().OLE1 || form().OLE1->isAncestorOf(afterBeta));
    } else {
        EXPECT_EQ(afterBeta, form().Text1);
    }
}

TEST_F(Form3Fixture, NoButtonIsDefaultAndReturnInAFieldPressesNothing) {
    for (QPushButton* button : form().findChildren<QPushButton*>()) {
        EXPECT_FALSE(button->isDefault()) << button->objectName().toStdString();
    }
    // A text that is no number makes an unwanted press of "AVANTI" visible twice over: a message
    // would appear and the field would be emptied.
    form().Text1->setText("x");
    form().Text1->setFocus();
    PressKey(form().Text1, Qt::Key_Return, "\r");
    PressKey(form().Text1, Qt::Key_Enter, "\r");
    Settle();
    EXPECT_TRUE(boxes.seen.empty());
    EXPECT_EQ(form().Text1->text(), "x");
}

TEST_F(Form3Fixture, ReturnEnterAndSpacePressTheFocusedButton) {
    const std::pair<int, const char*> keys[] = {
        {Qt::Key_Return, "\r"}, {Qt::Key_Enter, "\r"}, {Qt::Key_Space, " "}};
    for (auto [key, text] : keys) {
        SCOPED_TRACE(key);
        boxes.seen.clear();
        // Set again in each round, because the rejection in the round before emptied the field.
        form().Text1->setText("x");
        form().Command2->setFocus();
        // Exactly one message is expected from q, which shows that the key reached the button and
        // the checks ran.
        PressKey(form().Command2, key, text);
        Settle();
        EXPECT_EQ(boxes.Texts(), QStringList{kFields[0].message});
    }
}

// ---- Field texts under two locales ----

class FieldTexts : public Form3Fixture, public testing::WithParamInterface<FieldText> {};

// Accepted: the same text in all five fields draws, and every slot holds its value. Rejected:
// in each field in turn, that field's message, emptied and red.
TEST_P(FieldTexts, AcceptedWithTheirValuesOrRejectedWithTheFieldsMessage) {
    const FieldText& row = GetParam();
    // Replaces the Italian default after the form has been shown, so the row passes only if the
    // fields are read with the locale in force when "AVANTI" is pressed.
    QLocale::setDefault(MakeLocale(row.locale));
    if (row.number) {
        // All five fields get the same text, so a single press shows that each of them accepts it
        // and stores the same value.
        for (const Field& f : kFields) {
            Edit(f)->setText(row.text);
        }
        Avanti();
        EXPECT_EQ(boxes.Texts(), QStringList{kPause});
        EXPECT_TRUE(IsShown("Form4"));
        EXPECT_EQ(form().values.Miocolor, 1);
        for (const Field& f : kFields) {
            SCOPED_TRACE(f.message);
            // Fatal, so that Value() is only asked of a slot that holds a number.
            ASSERT_TRUE(Slot(f).HoldsNumber());
            EXPECT_DOUBLE_EQ(Slot(f).Value(), row.value);
        }
        return;
    }
    for (const Field& f : kFields) {
        SCOPED_TRACE(f.message);
        // The form stays in front between rounds, so the activation is called by hand. It whitens
        // the field the last round turned red, and the red checked below then belongs to this
        // round.
        form().Form_Activate();
        // The activation does not refill texts, so this loop does. The fields before the tested
        // one must be valid for the check to reach it: for p, the texts "5" and "9" pass first.
        for (const Field& other : kFields) {
            Edit(other)->setText(other.initial);
        }
        Edit(f)->setText(row.text);
        boxes.seen.clear();
        Avanti();
        EXPECT_EQ(boxes.Texts(), QStringList{f.message});
        EXPECT_TRUE(Edit(f)->text().isEmpty());
        EXPECT_EQ(Background(Edit(f)), kRed);
        EXPECT_TRUE(Slot(f).IsEmptyText());
        EXPECT_FALSE(IsShown("Form4"));
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, FieldTexts, testing::ValuesIn(FieldTextRows()),
                         [](const testing::TestParamInfo<FieldText>& info) {
                             // The name becomes part of the test's name, so it must be unique
                             // among the rows and made of letters, digits or underscores.
                             return std::string(info.param.name);
                         });

// ---- The stop at the first bad field, and red until the next activation ----

TEST_F(Form3Fixture, StopsAtTheFirstBadFieldAndRedStaysUntilTheNextActivation) {
    form().Text1->setText("abc");
    form().Text2->setText("xyz");
    // The message comes first; the field is emptied and colored once it is dismissed.
    QString textWhileShown;
    QColor colorWhileShown;
    boxes.onShown = [&](QMessageBox&) {
        textWhileShown = form().Text1->text();
        colorWhileShown = Background(form().Text1);
    };
    Avanti();
    // The hook is removed before the later presses; their boxes would otherwise overwrite the text
    // and color recorded for the first one.
    boxes.onShown = nullptr;
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(boxes.seen[0].title, "Vortena");
    EXPECT_EQ(boxes.seen[0].text, kFields[0].message);
    EXPECT_EQ(textWhileShown, "abc");
    EXPECT_EQ(colorWhileShown, kWhite);
    EXPECT_EQ(form().Text1->text(), "");
    EXPECT_EQ(Background(form().Text1), kRed);
    // m was never read: its text, color and slot are as they were.
    EXPECT_EQ(form().Text2->text(), "xyz");
    EXPECT_EQ(Background(form().Text2), kWhite);
    // Neither a number nor the empty text: a slot that has not been written yet is in a third
    // state, and that is how the test knows m was not read.
    EXPECT_FALSE(form().values.PM.HoldsNumber());
    EXPECT_FALSE(form().values.PM.IsEmptyText());
    EXPECT_FALSE(IsShown("Form4"));
    // A rejected press does not advance the color counter.
    EXPECT_EQ(form().values.Miocolor, 0);

    // Fixing q reaches m.
    boxes.seen.clear();
    form().Text1->setText("5");
    Avanti();
    EXPECT_EQ(boxes.Texts(), QStringList{kFields[1].message});
    // Slots are filled as the fields are read, so q keeps its new number although m is rejected
    // after it.
    EXPECT_EQ(form().values.PQ.Value(), 5);
    // Typing a valid text and having it accepted does not clear the red; only an activation does.
    EXPECT_EQ(Background(form().Text1), kRed);
    EXPECT_EQ(Background(form().Text2), kRed);
    EXPECT_FALSE(IsShown("Form4"));

    // Fixing m draws; both stay red while the drawing screen is in front.
    boxes.seen.clear();
    form().Text2->setText("9");
    Avanti();
    EXPECT_EQ(boxes.Texts(), QStringList{kPause});
    EXPECT_TRUE(IsShown("Form4"));
    EXPECT_EQ(Background(form().Text1), kRed);
    EXPECT_EQ(Background(form().Text2), kRed);

    // Returning activates the form, which whitens the fields. The texts match the initial ones
    // because q and m were typed back above, not because the return restores them.
    Riprendi();
    for (const Field& f : kFields) {
        EXPECT_EQ(Background(Edit(f)), kWhite) << f.message;
        EXPECT_EQ(Edit(f)->text(), f.initial) << f.message;
    }
}

TEST_F(Form3Fixture, TheRedIsPaintedAndTheActivationPaintsWhite) {
    form().Text3->setText("?");
    Avanti();
    // Reads the rendered pixels rather than the palette, which a style sheet or style could
    // override. The rejected field is empty, so its center shows plain background.
    const QImage red = form().Text3->grab().toImage();
    EXPECT_EQ(QColor(red.pixel(red.width() / 2, red.height() / 2)), kRed);

    // Going to the other screen and back produces a real activation, unlike the direct call to
    // Form_Activate in the field text test.
    screens.Show(screens.form4());
    Settle();
    screens.Show(screens.form3());
    Settle();
    const QImage white = form().Text3->grab().toImage();
    EXPECT_EQ(QColor(white.pixel(white.width() / 2, white.height() / 2)), kWhite);
}

// The activation whitens the fields and touches nothing else: an emptied field stays empty and
// its slot keeps the empty-text marker.
TEST_F(Form3Fixture, ActivationOnlyWhitensTheFields) {
    form().Text1->setText("");
    // Different from the initial "45", so an activation that refilled the fields would be noticed.
    // The 4 put in the counter below serves the same purpose.
    form().Text6->setText("30");
    Avanti();
    ASSERT_TRUE(form().values.PQ.IsEmptyText());
    form().values.Miocolor = 4;
    // The drawing screen brought forward draws nothing without numbers.
    screens.Show(screens.form4());
    Settle();
    screens.Show(screens.form3());
    Settle();
    EXPECT_EQ(Background(form().Text1), kWhite);
    EXPECT_EQ(form().Text1->text(), "");
    EXPECT_EQ(form().Text6->text(), "30");
    EXPECT_TRUE(form().values.PQ.IsEmptyText());
    EXPECT_EQ(form().values.Miocolor, 4);
}

// ---- To the drawing screen, and the color counter ----

TEST_F(Form3Fixture, InitialTextsOpenTheDrawingAtOnce) {
    Avanti();
    EXPECT_EQ(boxes.Texts(), QStringList{kPause});
    EXPECT_TRUE(IsShown("Form4"));
    EXPECT_EQ(screens.RememberedScreen(), &screens.form4());
    const double expected[] = {5, 9, 0, 45, 45};
    for (std::size_t i = 0; i < std::size(kFields); ++i) {
        ASSERT_TRUE(Slot(kFields[i]).HoldsNumber());
        EXPECT_EQ(Slot(kFields[i]).Value(), expected[i]);
    }
    EXPECT_EQ(form().values.Miocolor, 1);
}

TEST_F(Form3Fixture, NegativesAndZeroAreAcceptedInEveryField) {
    // In the order of kFields. The comma in "-0,5" is the decimal sign under the fixture's Italian
    // locale, giving -0.5.
    const char* texts[] = {"-5", "0", "-0,5", "-45", "0"};
    for (std::size_t i = 0; i < std::size(kFields); ++i) {
        Edit(kFields[i])->setText(texts[i]);
    }
    Avanti();
    EXPECT_EQ(boxes.Texts(), QStringList{kPause});
    const double expected[] = {-5, 0, -0.5, -45, 0};
    for (std::size_t i = 0; i < std::size(kFields); ++i) {
        EXPECT_EQ(Slot(kFields[i]).Value(), expected[i]);
    }
}

// The mask drops the alpha byte, so an opaque pixel 0xFF0000FF compares as 0x0000FF with a color
// that has no alpha part.
int CountColor(const QImage& image, Color color) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if ((image.pixel(x, y) & 0xFFFFFFu) == color) {
                ++count;
            }
        }
    }
    return count;
}

// Seven figures in colors 1 to 7; the eighth "AVANTI" starts again from 1. Before it the
// drawing is cleared, so the eighth figure's dots are the only colored ones.
TEST_F(Form3Fixture, TheEighthFigureIsBlueAgain) {
    std::vector<int> colors;
    for (int figure = 1; figure <= 8; ++figure) {
        boxes.seen.clear();
        Avanti();
        EXPECT_EQ(boxes.Texts(), QStringList{kPause}) << figure;
        colors.push_back(form().values.Miocolor);
        // The drawing has to be cleared here: dots left from the first figure would satisfy the
        // count for color 1, and those of the seventh would break the zero count for color 7. The
        // eighth pass does not return, so its figure is still there to be counted.
        if (figure == 7) {
            screens.form4().Command2->click();  // "Cancella e riprendi"
            Settle();
        } else if (figure < 8) {
            Riprendi();
        }
    }
    EXPECT_EQ(colors, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 1}));
    const QImage& image = screens.form4().surface->raster().areaImage();
    EXPECT_GT(CountColor(image, PaletteColor(1)), 100);
    EXPECT_EQ(CountColor(image, PaletteColor(7)), 0);
}

struct CounterRow {
    const char* name;
    int before;
    int after;  // after "AVANTI" and the figure it draws
};

// GoogleTest finds this function through the namespace of CounterRow and prints the row's name in
// messages instead of its raw bytes.
void PrintTo(const CounterRow& row, std::ostream* os) {
    *os << row.name;
}

class CounterRule : public Form3Fixture, public testing::WithParamInterface<CounterRow> {};

TEST_P(CounterRule, AvantiBringsTheCounterBackBeforeTheFigure) {
    // The counter is a 16-bit integer, and the rows include both ends of its range so that the
    // cast loses nothing.
    form().values.Miocolor = static_cast<std::int16_t>(GetParam().before);
    Avanti();
    EXPECT_EQ(form().values.Miocolor, GetParam().after);
}

// From 0 to 6 the counter goes up by one, so 5 gives 6 and 6 gives 7; the other rows give 1. For
// -1 plain addition would give 0, and for 32767 it would leave the 16-bit range, so the value must
// be brought back before it is counted up.
const CounterRow kCounterRows[] = {
    {"Lowest", -32768, 1}, {"MinusOne", -1, 1}, {"Zero", 0, 1},        {"Five", 5, 6},
    {"Six", 6, 7},         {"Seven", 7, 1},     {"Highest", 32767, 1},
};

INSTANTIATE_TEST_SUITE_P(Rows, CounterRule, testing::ValuesIn(kCounterRows),
                         [](const testing::TestParamInfo<CounterRow>& info) {
                             return std::string(info.param.name);
                         });

// ---- "ESCI" ----

TEST_F(Form3Fixture, EsciEndsTheProgram) {
    // If "ESCI" failed to end the event loop, exec() would never return. After ten seconds this
    // timer ends it with code 7, and the test fails instead of hanging.
    QTimer fallback;
    fallback.setSingleShot(true);
    QObject::connect(&fallback, &QTimer::timeout, [] { QCoreApplication::exit(7); });
    fallback.start(10000);
    // Queued so that the key arrives once exec() is running; a request to quit made before the
    // loop starts would have no effect on it.
    QTimer::singleShot(0, form().Command1, [this] {
        form().Command1->setFocus();
        PressKey(form().Command1, Qt::Key_Space, " ");
    });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_TRUE(screens.Ending());
    EXPECT_FALSE(form().isVisible());
    EXPECT_TRUE(boxes.seen.empty());
}

}  // namespace
