// The calibration screen: its controls, the factor its scroll bar sets, what it draws, and when
// "OK - continua" goes on.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QSignalSpy>
#include <QStyleOptionSlider>
#include <QTest>
#include <cmath>
#include <functional>
#include <vector>

#include "calibrationfigure.h"
#include "captionbutton.h"
#include "form1.h"
#include "form2.h"
#include "form3.h"
#include "guitest.h"
#include "rastersurface.h"
#include "screendirector.h"
#include "stepscrollbar.h"
#include "surfacewidget.h"

using namespace vortena;

namespace {

// qRgb sets the alpha byte to 255. The comparisons below mask that byte out, so only red, green
// and blue count.
constexpr QRgb kRed = qRgb(128, 0, 0);  // palette 4, the circle
constexpr QRgb kBlack = qRgb(0, 0, 0);  // the axes

// The message expected when "OK - continua" is pressed while the factor is still the 0.51 that an
// activation sets.
const QString kRefusal = QStringLiteral("Impostare la risoluzione SCHERMO");

// Each test gets its own director with the calibration screen already shown and activated once, so
// the bar is at 1 and the factor at 0.51 when the body starts.
class Form2Test : public testing::Test {
  protected:
    // The locale is set before the screen is shown because the activation writes the factor as
    // text: "0,51" here, "0.51" under an English default. If the last assertion fails, googletest
    // skips the test body but still runs TearDown.
    void SetUp() override {
        QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
        screens.Show(form());
        Settle();
        ASSERT_EQ(screens.RememberedScreen(), &form());
    }
    void TearDown() override {
        Settle();
        QLocale::setDefault(m_savedLocale);
    }

    Form2& form() { return screens.form2(); }
    StepScrollBar* bar() { return form().HScroll1; }
    // RGB32 stores each pixel as one QRgb, which PixelsOf relies on when it reads whole rows
    // through a cast.
    QImage Image() {
        return form().surface->raster().areaImage().convertToFormat(QImage::Format_RGB32);
    }

    // Activation once more, the way the user gets it: from the welcome screen's "AVANTI".
    void ActivateFromForm1() {
        // The screen is left first, so that coming back is a real activation and not a repeat on a
        // window that is already active.
        screens.Show(screens.form1());
        Settle();
        screens.form1().Command1->click();
        Settle();
    }

    ScreenDirector screens;
    MessageBoxes boxes;

  private:
    // A default-constructed QLocale takes the current default. This member is initialised with the
    // fixture, before SetUp changes that default, so it holds the one to restore.
    QLocale m_savedLocale;
};

// Lists the matching pixels row by row from the top, in image coordinates. The image must have 32
// bits per pixel, as Image() delivers it.
std::vector<QPoint> PixelsOf(const QImage& image, QRgb color) {
    std::vector<QPoint> found;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if ((row[x] & 0xFFFFFF) == (color & 0xFFFFFF)) {
                found.push_back({x, y});
            }
        }
    }
    return found;
}

// The point must lie inside the image, since QImage::pixel has no valid answer outside it.
bool Is(const QImage& image, QPoint p, QRgb color) {
    return (image.pixel(p) & 0xFFFFFF) == (color & 0xFFFFFF);
}

// The column and row that are black (or covered by a red dot) from edge to edge.
int AxisColumn(const QImage& image) {
    for (int x = 0; x < image.width(); ++x) {
        int black = 0;
        for (int y = 0; y < image.height(); ++y) {
            black += Is(image, {x, y}, kBlack) ? 1 : 0;
        }
        // Nine tenths leaves room for the few pixels where the circle covers the axis. With a
        // height of 750 a column needs more than 675 black pixels; a column that only crosses the
        // other axis has a handful.
        if (black > image.height() * 9 / 10) {
            return x;
        }
    }
    return -1;
}

// Same search as AxisColumn with the directions exchanged: the first row from the top that is more
// than nine tenths black, or -1.
int AxisRow(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        int black = 0;
        for (int x = 0; x < image.width(); ++x) {
            black += Is(image, {x, y}, kBlack) ? 1 : 0;
        }
        if (black > image.width() * 9 / 10) {
            return y;
        }
    }
    return -1;
}

// Uniting a null rectangle with another gives the other, so the first point sets the start. An
// empty list yields a null rectangle, which isEmpty() reports.
QRect Bounds(const std::vector<QPoint>& points) {
    QRect r;
    for (const QPoint& p : points) {
        // A point counts as a 1x1 rectangle, so the width is a count of pixels: columns 10 to 12
        // give 3, although their distance is 2.
        r |= QRect(p, QSize(1, 1));
    }
    return r;
}

// Asks the style where a part of the scroll bar lies, in the bar's own coordinates, so that the
// centre can go straight to a QTest mouse call. The option is filled by hand because
// QScrollBar::initStyleOption is protected.
QRect SubControlRect(QScrollBar* bar, QStyle::SubControl which) {
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = bar->orientation();
    // initFrom knows nothing of orientation, so the state flag is added here. It is set
    // unconditionally, which fits the horizontal bar these tests use.
    option.state |= QStyle::State_Horizontal;
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    // With tracking off, position and value differ during a drag; the thumb is laid out from the
    // position.
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    option.upsideDown = bar->invertedAppearance();
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, which, bar);
}

// --- The controls -------------------------------------------------------------------------

TEST_F(Form2Test, ControlsStartWithTheirTextsFontsAndTwipsPlaces) {
    EXPECT_TRUE(form().isMaximized());
    EXPECT_FALSE(form().surface->Retained());

    EXPECT_EQ(
        form().Label1->text(),
        QStringLiteral("Per calibrare l' impostazione corretta della risoluzione dello SCHERMO"));
    EXPECT_EQ(form().Label1->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    // QFontInfo reports the font actually found, so this fails if the family is missing and
    // another one is substituted.
    EXPECT_EQ(QFontInfo(form().Label1->font()).family(), "Liberation Sans");
    EXPECT_DOUBLE_EQ(form().Label1->font().pointSizeF(), 13.5);
    EXPECT_FALSE(form().Label1->font().bold());
    EXPECT_FALSE(form().Label1->font().italic());

    EXPECT_EQ(bar()->orientation(), Qt::Horizontal);
    EXPECT_EQ(bar()->minimum(), 1);
    EXPECT_EQ(bar()->maximum(), 30);
    EXPECT_EQ(bar()->value(), 1);
    // Without tracking, a drag reports its value only on release;
    // DraggingTheThumbChangesOnceOnRelease depends on this.
    EXPECT_FALSE(bar()->hasTracking());

    EXPECT_EQ(form().Command2->text(),
              QStringLiteral("KLICCARE  sulla barra di scorrimento fino a che la figura  risulti "
                             "una CIRCONFERENZA"));
    EXPECT_TRUE(form().Command2->isEnabled());
    EXPECT_EQ(form().Command1->text(), "OK - continua");
    EXPECT_EQ(form().Command3->text(), "ESCI");
    EXPECT_TRUE(form().Text1->isEnabled());
    EXPECT_FALSE(form().Text1->isReadOnly());
    // "Text1" until the activation replaces it with the factor.
    ScreenDirector fresh;
    // The fixture's own screen has already been activated, so the initial text can be seen only on
    // a second director whose screen is never shown.
    EXPECT_EQ(fresh.form2().Text1->text(), "Text1");
}

TEST_F(Form2Test, TheLongInstructionWrapsInsideItsButtonWhole) {
    CaptionButton* button = form().Command2;
    const QFontMetrics metrics(button->font());
    // Too long for one line, so it must wrap to be whole.
    ASSERT_GT(metrics.horizontalAdvance(button->text()), button->width());
    QStyleOptionButton option;
    option.initFrom(button);
    // The area left for the caption inside the button's frame and margins, as the current style
    // computes it.
    const QRect inside =
        button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    // Word wrap keeps the lines within the given width, but the result grows past the rectangle
    // when the text does not fit. The containment check below therefore catches a caption that
    // would be cut off.
    const QRect needed =
        metrics.boundingRect(inside, Qt::AlignCenter | Qt::TextWordWrap, button->text());
    EXPECT_TRUE(inside.contains(needed)) << "needs " << needed.width() << "x" << needed.height()
                                         << ", has " << inside.width() << "x" << inside.height();
}

// The bar stands last in the list although the focus starts there: five Tabs must lead back to it,
// which shows that the cycle is closed and holds no other stop.
TEST_F(Form2Test, FocusStartsOnTheBarAndTabGoesFactorOkInstructionsEsci) {
    EXPECT_EQ(QApplication::focusWidget(), bar());
    const std::vector<QWidget*> order = {form().Text1, form().Command1, form().Command2,
                                         form().Command3, bar()};
    for (QWidget* expected : order) {
        // The key goes to whichever widget has the focus now, so each step continues from where
        // the previous one really ended.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), expected)
            << "expected " << expected->objectName().toStdString();
    }
    EXPECT_EQ(form().Label1->focusPolicy(), Qt::NoFocus);
}

TEST_F(Form2Test, NoButtonIsDefaultAndTheFocusedOneTakesEnterAndSpace) {
    for (QPushButton* b : {form().Command1, form().Command2, form().Command3}) {
        EXPECT_FALSE(b->isDefault()) << b->text().toStdString();
    }
    // Return in the text box presses nothing: there is no default button.
    form().Text1->setFocus();
    QTest::keyClick(form().Text1, Qt::Key_Return);
    Settle();
    EXPECT_TRUE(boxes.seen.empty());

    // Key_Return is the main key and Key_Enter the one on the keypad. The bar is not moved, so
    // every press meets the factor 0.51 and the refusal keeps the screen in place for the next
    // key.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        // Emptied for each key, so that the comparison below proves exactly one box per press.
        boxes.seen.clear();
        form().Command1->setFocus();
        QTest::keyClick(form().Command1, key);
        Settle();
        EXPECT_EQ(boxes.Texts(), QStringList{kRefusal}) << "key " << key;
    }
}

TEST_F(Form2Test, EveryControlHasAnAccessibleName) {
    // The element type is spelled out because these pointers have different types, from which a
    // bare braced list could not deduce one.
    for (QWidget* w : std::vector<QWidget*>{form().surface, form().Label1, bar(), form().Command2,
                                            form().Text1, form().Command1, form().Command3}) {
        EXPECT_FALSE(w->accessibleName().isEmpty()) << w->objectName().toStdString();
    }
}

// --- "OK - continua" ----------------------------------------------------------------------

TEST_F(Form2Test, OkRightAfterOpeningRefusesAndStaysWithoutAnotherActivation) {
    // The activation would write the factor over this; it must still be here afterwards.
    form().Text1->setText(QStringLiteral("marker"));
    bool formShownUnderBox = false;
    // The hook looks at the form while the box is up; a check after the click could not tell
    // whether the form had been hidden in the meantime.
    boxes.onShown = [&](QMessageBox&) { formShownUnderBox = form().isVisible(); };
    form().Command1->click();
    Settle();
    // The window system gives the activation back when the box closes.
    QApplication::setActiveWindow(&form());
    Settle();

    // Fatal, because the lines below index the first entry.
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(boxes.seen[0].title, "Vortena");
    EXPECT_EQ(boxes.seen[0].text, kRefusal);
    EXPECT_EQ(boxes.seen[0].icon, QMessageBox::NoIcon);
    EXPECT_EQ(boxes.seen[0].buttonCount, 1);
    EXPECT_TRUE(formShownUnderBox);
    EXPECT_EQ(screens.RememberedScreen(), &form());
    EXPECT_TRUE(form().isVisible());
    EXPECT_FALSE(screens.form3().isVisible());
    EXPECT_EQ(form().values.Incr, 0.51);
    // An activation would have replaced the marker with "0,51", so its survival shows that closing
    // the box ran none.
    EXPECT_EQ(form().Text1->text(), "marker");
}

// One way of moving the bar away from its untouched state, after which OK must lead on to the
// third screen.
struct MoveCase {
    // Also used as the test's name suffix, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    std::function<void(Form2Test&, StepScrollBar*)> move;
    // The factor after the last move, value * 0.02 + 0.51; for 30 that is 0.60 + 0.51 = 1.11.
    double incr;
};

void PrintTo(const MoveCase& c, std::ostream* os) {
    *os << c.name;
}

class OkAfterMovingTest : public Form2Test, public testing::WithParamInterface<MoveCase> {};

// What counts is the factor, not the bar's position. To2AndBackTo1 ends where the bar began, yet
// the factor is 1 * 0.02 + 0.51 = 0.53 instead of 0.51, and OK goes on.
TEST_P(OkAfterMovingTest, Proceeds) {
    GetParam().move(*this, bar());
    Settle();
    EXPECT_DOUBLE_EQ(form().values.Incr, GetParam().incr);
    form().Command1->click();
    Settle();
    EXPECT_TRUE(boxes.seen.empty()) << boxes.Texts().join('|').toStdString();
    EXPECT_EQ(screens.RememberedScreen(), &screens.form3());
    EXPECT_TRUE(screens.form3().isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Moves, OkAfterMovingTest,
    testing::Values(MoveCase{"RightArrowTo2",
                             [](Form2Test&, StepScrollBar* bar) {
                                 QTest::mouseClick(
                                     bar, Qt::LeftButton, {},
                                     SubControlRect(bar, QStyle::SC_ScrollBarAddLine).center());
                             },
                             0.55},
                    MoveCase{"To2AndBackTo1",
                             [](Form2Test&, StepScrollBar* bar) {
                                 // The detour over 2 is needed: the bar already stands on 1, and
                                 // setting the value it has emits no change.
                                 bar->setValue(2);
                                 bar->setValue(1);
                             },
                             0.53},
                    MoveCase{"To30", [](Form2Test&, StepScrollBar* bar) { bar->setValue(30); },
                             1.11}),
    [](const testing::TestParamInfo<MoveCase>& info) { return std::string(info.param.name); });

TEST_F(Form2Test, TypingIntoText1ChangesNothing) {
    const QImage before = Image();
    form().Text1->setFocus();
    // Selecting first makes the typed keys replace "0,51" instead of adding to it.
    form().Text1->selectAll();
    QTest::keyClicks(form().Text1, QStringLiteral("0,99"));
    QTest::keyClick(form().Text1, Qt::Key_Return);
    Settle();
    // Makes sure the keys arrived; otherwise the checks that nothing changed would hold for the
    // wrong reason.
    ASSERT_EQ(form().Text1->text(), "0,99");
    EXPECT_EQ(form().values.Incr, 0.51);
    EXPECT_EQ(bar()->value(), 1);
    EXPECT_EQ(Image(), before);
    // What was typed is not read: the factor is still the uncalibrated one.
    form().Command1->click();
    Settle();
    EXPECT_EQ(boxes.Texts(), QStringList{kRefusal});
    EXPECT_EQ(screens.RememberedScreen(), &form());
}

TEST_F(Form2Test, ClickingTheInstructionButtonChangesNothing) {
    // Moves to 5, factor 0.61, so that a click that reset the screen to its activation state would
    // show up as 0.51.
    bar()->setValue(5);
    Settle();
    const QImage before = Image();
    const double incr = form().values.Incr;
    const QString text = form().Text1->text();
    QTest::mouseClick(form().Command2, Qt::LeftButton);
    Settle();
    EXPECT_EQ(form().values.Incr, incr);
    EXPECT_EQ(form().Text1->text(), text);
    EXPECT_EQ(bar()->value(), 5);
    EXPECT_EQ(Image(), before);
    EXPECT_TRUE(boxes.seen.empty());
    EXPECT_EQ(screens.RememberedScreen(), &form());
}

// After the return the bar says 7, which as a move would mean 0.65, while the factor is 0.51. OK
// goes by the factor and refuses.
TEST_F(Form2Test, ActivationAgainFromForm1ResetsTheFactorButKeepsTheBar) {
    bar()->setValue(7);
    Settle();
    ASSERT_DOUBLE_EQ(form().values.Incr, 0.65);
    ActivateFromForm1();
    EXPECT_EQ(screens.RememberedScreen(), &form());
    EXPECT_EQ(form().values.Incr, 0.51);
    EXPECT_EQ(form().Text1->text(), "0,51");
    EXPECT_EQ(bar()->value(), 7);
    form().Command1->click();
    Settle();
    EXPECT_EQ(boxes.Texts(), QStringList{kRefusal});
}

// --- The factor as text -------------------------------------------------------------------

TEST_F(Form2Test, Text1ShowsTheFactorForEveryScrollValueInTheUsersLocale) {
    EXPECT_EQ(form().Text1->text(), "0,51");
    EXPECT_TRUE(form().surface->accessibleDescription().contains("0,51"));
    // Entry value - 1 belongs to scroll value value: the first is 0.02 + 0.51, the last 0.60 +
    // 0.51.
    const char* const expected[] = {"0,53", "0,55", "0,57", "0,59", "0,61", "0,63", "0,65", "0,67",
                                    "0,69", "0,71", "0,73", "0,75", "0,77", "0,79", "0,81", "0,83",
                                    "0,85", "0,87", "0,89", "0,91", "0,93", "0,95", "0,97", "0,99",
                                    "1,01", "1,03", "1,05", "1,07", "1,09", "1,11"};
    // Going down from 30 first, so that every value is a change.
    bar()->setValue(30);
    for (int value = 1; value <= 30; ++value) {
        bar()->setValue(value);
        SCOPED_TRACE(value);
        EXPECT_EQ(form().Text1->text(), QString::fromLatin1(expected[value - 1]));
        EXPECT_TRUE(form().surface->accessibleDescription().contains(expected[value - 1]))
            << form().surface->accessibleDescription().toStdString();
    }
    // 3 * 0.02 + 0.51 is one bit above the double nearest 0.57, yet reads 0.57.
    bar()->setValue(3);
    // Deliberately an exact comparison: it proves that the text below is rounded and not the
    // double's full digits.
    EXPECT_NE(form().values.Incr, 0.57);
    EXPECT_EQ(form().Text1->text(), "0,57");
}

TEST_F(Form2Test, Text1FollowsAnotherLocale) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The text already in the box was written under the Italian default, so another activation is
    // needed to write it anew.
    ActivateFromForm1();
    EXPECT_EQ(form().Text1->text(), "0.51");
    bar()->setValue(3);
    EXPECT_EQ(form().Text1->text(), "0.57");
}

// --- Keys and mouse on the bar ------------------------------------------------------------

struct StepCase {
    const char* name;
    // Set before the changes are counted.
    int start;
    std::function<void(StepScrollBar*)> act;
    int expected;  // the value afterwards; a change is expected exactly when it differs
};

void PrintTo(const StepCase& c, std::ostream* os) {
    *os << c.name;
}

class BarStepTest : public Form2Test, public testing::WithParamInterface<StepCase> {};

// The focus is set first, as it would be for a user whose keys reach the bar.
void Key(StepScrollBar* bar, Qt::Key key) {
    bar->setFocus();
    QTest::keyClick(bar, key);
}

// The rectangle is worked out at the moment of the click, because the track on either side of the
// thumb depends on the current value.
void Click(StepScrollBar* bar, QStyle::SubControl where) {
    QTest::mouseClick(bar, Qt::LeftButton, {}, SubControlRect(bar, where).center());
}

TEST_P(BarStepTest, MovesByExactlyOneWithOneChange) {
    const StepCase& c = GetParam();
    // The starts in the table differ from the bar's initial 1, so this is a real change that sets
    // the factor. A case that began and ended on 1 would keep 0.51 and fail the last check.
    bar()->setValue(c.start);
    Settle();
    // The spy is created after the start value is set, so it counts only what the action causes.
    QSignalSpy changes(bar(), &QScrollBar::valueChanged);
    c.act(bar());
    Settle();
    EXPECT_EQ(bar()->value(), c.expected);
    // Two key presses can still mean one change: LeftAtTheStart goes from 2 to 1, and the second
    // press finds the bar at its minimum.
    EXPECT_EQ(changes.count(), c.expected == c.start ? 0 : 1);
    EXPECT_DOUBLE_EQ(form().values.Incr,
                     c.expected == c.start ? c.start * 0.02 + 0.51 : c.expected * 0.02 + 0.51);
}

// Page keys and clicks on the track are listed with the arrows because they too move by one, from
// 15 to 16 or 14.
INSTANTIATE_TEST_SUITE_P(
    Steps, BarStepTest,
    testing::Values(
        StepCase{"Right", 15, [](StepScrollBar* b) { Key(b, Qt::Key_Right); }, 16},
        StepCase{"PageDown", 15, [](StepScrollBar* b) { Key(b, Qt::Key_PageDown); }, 16},
        StepCase{"Down", 15, [](StepScrollBar* b) { Key(b, Qt::Key_Down); }, 16},
        StepCase{"Left", 15, [](StepScrollBar* b) { Key(b, Qt::Key_Left); }, 14},
        StepCase{"PageUp", 15, [](StepScrollBar* b) { Key(b, Qt::Key_PageUp); }, 14},
        StepCase{"Up", 15, [](StepScrollBar* b) { Key(b, Qt::Key_Up); }, 14},
        StepCase{"RightAtTheEnd", 30, [](StepScrollBar* b) { Key(b, Qt::Key_Right); }, 30},
        StepCase{"LeftAtTheStart", 2,
                 [](StepScrollBar* b) {
                     Key(b, Qt::Key_Left);
                     Key(b, Qt::Key_Left);
                 },
                 1},
        StepCase{"RightArrow", 15, [](StepScrollBar* b) { Click(b, QStyle::SC_ScrollBarAddLine); },
                 16},
        StepCase{"LeftArrow", 15, [](StepScrollBar* b) { Click(b, QStyle::SC_ScrollBarSubLine); },
                 14},
        StepCase{"TrackRightOfTheThumb", 15,
                 [](StepScrollBar* b) { Click(b, QStyle::SC_ScrollBarAddPage); }, 16},
        StepCase{"TrackLeftOfTheThumb", 15,
                 [](StepScrollBar* b) { Click(b, QStyle::SC_ScrollBarSubPage); }, 14}),
    [](const testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });

// While the button is held only the slider position follows the mouse; value, signal and factor
// wait for the release.
TEST_F(Form2Test, DraggingTheThumbChangesOnceOnRelease) {
    bar()->setValue(5);
    Settle();
    QSignalSpy changes(bar(), &QScrollBar::valueChanged);
    // Both points are taken before the press, since the track's rectangle shifts once the thumb
    // moves.
    const QPoint from = SubControlRect(bar(), QStyle::SC_ScrollBarSlider).center();
    const QPoint to = SubControlRect(bar(), QStyle::SC_ScrollBarAddPage).center();
    QTest::mousePress(bar(), Qt::LeftButton, {}, from);
    for (int step = 1; step <= 4; ++step) {
        // Goes in quarters of the way, and the fourth lands exactly on the release point.
        QTest::mouseMove(bar(), from + (to - from) * step / 4);
        Settle();
    }
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(bar()->value(), 5);
    // Above 6 means more than one step from 5: a drag, unlike keys and clicks, is not held to
    // single steps.
    EXPECT_GT(bar()->sliderPosition(), 6);
    QTest::mouseRelease(bar(), Qt::LeftButton, {}, to);
    Settle();
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(bar()->value(), bar()->sliderPosition());
    EXPECT_DOUBLE_EQ(form().values.Incr, bar()->value() * 0.02 + 0.51);
}

// --- What is drawn ------------------------------------------------------------------------

TEST_F(Form2Test, TheFigureFillsTheWholeWindowWithAxesThroughItsCentre) {
    const QImage image = Image();
    EXPECT_EQ(form().surface->raster().logicalSize(), form().size());
    EXPECT_EQ(form().surface->geometry(), form().rect());
    const int column = AxisColumn(image);
    const int row = AxisRow(image);
    // CX is in user units, so it is scaled by image pixels per user unit to give a column in the
    // image.
    const double expectedColumn =
        form().values.CX * image.width() / form().surface->surface().ScaleWidthUser();
    EXPECT_NEAR(column, expectedColumn, 1.0);
    EXPECT_NEAR(row, image.height() / 2.0, 1.0);
    // Edge to edge: every pixel of the axes is black, or red where the circle crosses them.
    for (int y = 0; y < image.height(); ++y) {
        EXPECT_TRUE(Is(image, {column, y}, kBlack) || Is(image, {column, y}, kRed)) << y;
    }
    for (int x = 0; x < image.width(); ++x) {
        EXPECT_TRUE(Is(image, {x, row}, kBlack) || Is(image, {x, row}, kRed)) << x;
    }
    // The loops above accept red as well as black, so the circle itself needs this separate proof
    // that it was drawn.
    EXPECT_GT(PixelsOf(image, kRed).size(), 500u);
}

// Takes three pictures: 0.71 alone, 0.73 drawn over it, then 0.71 again. The second must still
// contain the first ellipse, and the third must have lost all that the second added.
TEST_F(Form2Test, GrowingKeepsTheOldEllipseAndShrinkingClearsFirst) {
    bar()->setValue(11);
    // Arriving from 11 makes this a shrinking step, which clears the surface. Coming from 1 would
    // leave the figure for 0.51 underneath.
    bar()->setValue(10);  // shrinking: only the figure for 0.71
    const QImage only10 = Image();
    bar()->setValue(11);  // growing: 0.73 over it
    const QImage both = Image();
    bar()->setValue(10);  // shrinking again: only 0.71
    const QImage again10 = Image();

    const int column = AxisColumn(both);
    const int row = AxisRow(both);
    const std::vector<QPoint> old = PixelsOf(only10, kRed);
    // Guards the loop below, which would pass without checking anything if no red were found.
    ASSERT_GT(old.size(), 500u);
    for (const QPoint& p : old) {
        // Where the new axes cross the old ellipse they are drawn over it.
        if (p.x() != column && p.y() != row) {
            EXPECT_TRUE(Is(both, p, kRed)) << p.x() << "," << p.y();
        }
    }
    std::vector<QPoint> added;
    for (const QPoint& p : PixelsOf(both, kRed)) {
        // Keeps only the dots new at 0.73, as the two ellipses may share some pixels.
        if (!Is(only10, p, kRed)) {
            added.push_back(p);
        }
    }
    EXPECT_GT(added.size(), 200u);
    for (const QPoint& p : added) {
        EXPECT_FALSE(Is(again10, p, kRed)) << p.x() << "," << p.y();
    }
    // Compares the whole image, so axes and background must also come back pixel for pixel.
    EXPECT_EQ(again10, only10);
}

// The sizes are chosen so that the ratio is a factor the bar can reach: 750 / 1000 = 0.75 = 12 *
// 0.02 + 0.51.
struct AreaCase {
    const char* name;
    QSize area;      // the window's inside, logical pixels
    int roundValue;  // the scroll value whose factor is the area's height over width
};

void PrintTo(const AreaCase& c, std::ostream* os) {
    *os << c.name;
}

class EllipseAspectTest : public Form2Test, public testing::WithParamInterface<AreaCase> {};

// On the real surface the ellipse's height over width is (areaH / H) / (areaW / W), and the
// circle is round when the factor is the area's own height over width.
TEST_P(EllipseAspectTest, FollowsTheAreaAndIsRoundAtItsRatio) {
    const AreaCase& c = GetParam();
    // A maximised window takes its size from the window system, so that state has to go before the
    // resize can hold.
    form().setWindowState(Qt::WindowNoState);
    form().resize(c.area);
    Settle();
    ASSERT_EQ(form().size(), c.area);
    ASSERT_EQ(form().surface->raster().logicalSize(), c.area);
    const double areaW = c.area.width();
    const double areaH = c.area.height();
    // Checks the table itself, so that a new area with a wrong round value fails here and not in
    // the measurements.
    ASSERT_NEAR(c.roundValue * 0.02 + 0.51, areaH / areaW, 1e-12);

    // Tries both ends of the bar and the round value between them; for the Wide and Tall areas the
    // round value is itself one of the ends.
    for (int value : {1, c.roundValue, 30}) {
        SCOPED_TRACE(value);
        // One ellipse alone on a cleared surface.
        bar()->setValue(value == 30 ? 29 : 30);
        // Needed for 30, which is reached by growing from 29 and would otherwise be drawn over
        // that ellipse. Stepping away first guarantees that the next setValue is a change and
        // draws.
        form().surface->surface().ClearSurface();
        bar()->setValue(value);
        const QRect box = Bounds(PixelsOf(Image(), kRed));
        ASSERT_FALSE(box.isEmpty());
        // Read after the move: the area is fixed here, so the ellipse's shape can change only
        // through these two scales.
        const double W = form().surface->surface().ScaleWidthUser();
        const double H = form().surface->surface().ScaleHeightUser();
        // The dots are whole pixels: a pixel either way on each diameter.
        const double across = box.width() - 1;
        // Bounds counts pixels, while the distance between the outermost dots is one less.
        const double down = box.height() - 1;
        // The diameter in user units times pixels per user unit.
        EXPECT_NEAR(across, 2 * CalibrationFigure::kRadius * areaW / W, 1.5);
        EXPECT_NEAR(down, 2 * CalibrationFigure::kRadius * areaH / H, 1.5);
        // An error of about a pixel on each diameter shifts the ratio by up to roughly two parts
        // in the width.
        EXPECT_NEAR(down / across, (areaH / H) / (areaW / W), 2.0 / across);
        // The description tells what the eye sees.
        const QString aspect = QLocale().toString((areaH / H) / (areaW / W), 'f', 2);
        EXPECT_TRUE(form().surface->accessibleDescription().contains(
            QStringLiteral("alta %1 volte").arg(aspect)))
            << form().surface->accessibleDescription().toStdString();
        if (value == c.roundValue) {
            EXPECT_LE(std::abs(box.height() - box.width()), 1);
            EXPECT_EQ(aspect, "1,00");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Areas, EllipseAspectTest,
                         testing::Values(AreaCase{"Wide1000x530", {1000, 530}, 1},
                                         AreaCase{"Usual1000x750", {1000, 750}, 12},
                                         AreaCase{"Tall900x999", {900, 999}, 30}),
                         [](const testing::TestParamInfo<AreaCase>& info) {
                             return std::string(info.param.name);
                         });

// Stands outside the fixture, whose SetUp would already have shown and activated the screen.
TEST(Form2WindowTest, AnActivationBeforeTheWindowIsOnScreenWaitsForItsFinalSize) {
    ScreenDirector screens;
    Form2& form = screens.form2();
    ASSERT_FALSE(form.IsExposed());
    // An activation reported before the window is on screen must not draw for the size the
    // window has before the window system maximises it.
    screens.OnWindowActivated(&form);
    Settle();
    // The text and the zero factor are the state before any activation, so the early report had no
    // effect on the values either.
    EXPECT_EQ(form.Text1->text(), "Text1");
    EXPECT_EQ(form.values.Incr, 0.0);
    EXPECT_TRUE(
        PixelsOf(form.surface->raster().areaImage().convertToFormat(QImage::Format_RGB32), kRed)
            .empty());

    screens.Show(form);
    Settle();
    EXPECT_EQ(form.values.Incr, 0.51);
    // Compares only with the initial text, because no locale is set in this test and the decimal
    // separator depends on the default in force.
    EXPECT_NE(form.Text1->text(), "Text1");
    const QImage image = form.surface->raster().areaImage().convertToFormat(QImage::Format_RGB32);
    // The figure must have been drawn for the size the window ended up with; the axis in the
    // middle row confirms it.
    EXPECT_EQ(image.size(), form.size());
    EXPECT_NEAR(AxisRow(image), image.height() / 2.0, 1.0);
}

}  // namespace
