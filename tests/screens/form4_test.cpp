// The drawing screen on its real raster surface: figures pile up in the next color, clearing
// empties the surface but keeps the counter, and the drawing survives the window system.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QTest>

#include "captionbutton.h"
#include "form2.h"
#include "form3.h"
#include "form4.h"
#include "guitest.h"
#include "palette.h"
#include "screendirector.h"
#include "surfacewidget.h"

using namespace vortena;

namespace {

// Takes a 0xRRGGBB value apart: red is in bits 16 to 23, green in 8 to 15 and blue in 0 to 7, so
// 0x0000FF gives QColor(0, 0, 255).
QColor Palette(int i) {
    const Color c = PaletteColor(i);
    return QColor((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
}

// Counts exact matches only, so a blended pixel at an edge is not counted. The conversion to
// Format_RGB32 makes each scan line readable as QRgb with alpha 0xFF, which is also what
// QColor::rgb() returns.
int CountColor(const QImage& image, const QColor& color, QRect area = QRect()) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    // A null area stands for the whole image. Any other is cut to the image so that no scan line
    // outside it is read; without overlap the rectangle is empty, the loops do not run and the
    // result is 0. The loops use <= because QRect's right and bottom are the last pixels inside.
    const QRect r = area.isNull() ? rgb.rect() : area.intersected(rgb.rect());
    const QRgb want = color.rgb();
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = r.left(); x <= r.right(); ++x) {
            n += line[x] == want ? 1 : 0;
        }
    }
    return n;
}

// Grows a null rectangle by one pixel rectangle per match; uniting with a null QRect gives the
// other one, so the first match starts the box. Without a match the result stays null, which
// callers can test with isEmpty().
QRect BoundingBox(const QImage& image, const QColor& color) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    QRect box;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            if (line[x] == color.rgb()) {
                box |= QRect(x, y, 1, 1);
            }
        }
    }
    return box;
}

class Form4Test : public testing::Test {
  protected:
    // Writes the factor straight into form2's values without showing that screen, because its
    // activation would put 0.51 back.
    void SetUp() override {
        screens.form2().values.Incr = 0.55;
        SetParameters(5, 9, 0, 45, 45);
    }
    void TearDown() override { Settle(); }

    // Fills form3's cells directly instead of typing into its text boxes. It draws nothing itself:
    // the values count from form4's next activation.
    void SetParameters(double q, double m, double p, double alfa, double beta) {
        Form3Values& v = screens.form3().values;
        v.PQ = NumberCell::Number(q);
        v.PM = NumberCell::Number(m);
        v.PP = NumberCell::Number(p);
        v.AA = NumberCell::Number(alfa);
        v.AB = NumberCell::Number(beta);
    }
    // One figure, as "AVANTI" on the parameter screen brings it. Every figure pauses once, and
    // the pause is answered inside the drawing's activation: once it has been seen here, outside
    // that activation, the figure is finished; then the closed box gives the activation back.
    void DrawFigure() {
        // Leaving form4 for form3 first makes the next show a new activation even when form4 is
        // already active, as when a test draws two figures in a row.
        screens.Show(screens.form3());
        Settle();
        // The list of boxes grows over the whole test, so the wait compares with its size before
        // the show: the second figure is awaited as a second box, not satisfied by the first.
        const std::size_t boxesBefore = boxes.seen.size();
        screens.Show(screens.form4());
        // Poll records the box while it is still open, so the count alone would come too early;
        // the active window and the focus show that the box has gone. A failed ASSERT leaves only
        // this helper, and the calling test goes on.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return boxes.seen.size() > boxesBefore &&
                   QApplication::activeWindow() == &screens.form4() &&
                   QApplication::focusWidget() != nullptr;
        })) << "the drawing screen's activation drew no figure or never got the focus back";
        EXPECT_EQ(boxes.seen.back().text, " Figura di base");
    }
    QImage Image() { return screens.form4().surface->raster().areaImage(); }

    // Declared before the box answerer, so destroyed after it: no poll can run while the windows
    // are being torn down.
    ScreenDirector screens;
    MessageBoxes boxes;
};

TEST_F(Form4Test, ButtonsStandWhereTheirTwipsSayWithTabOrderFromEsci) {
    Form4& f = screens.form4();
    const struct {
        QPushButton* button;
        const char* caption;
        QRect twips;
    } rows[] = {
        {f.Command1, "RIPRENDI", {960, 720, 1695, 615}},
        {f.Command2, "Cancella e riprendi", {3000, 720, 1695, 615}},
        {f.Command3, "ESCI", {960, 1800, 1695, 615}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.caption);
        EXPECT_EQ(row.button->text(), row.caption);
        // At 96 dpi "RIPRENDI", 1695 by 615 twips at (960, 720), comes to 113 by 41 pixels at (64,
        // 48).
        EXPECT_EQ(row.button->geometry(),
                  f.TwipsRect(row.twips.x(), row.twips.y(), row.twips.width(), row.twips.height()));
        EXPECT_FALSE(row.button->isDefault());
    }
    // At 96 dpi a twip is 1/15 pixel.
    EXPECT_EQ(f.Command1->geometry(), QRect(64, 48, 113, 41));
    // The Tab checks need form4 active with a focused control, which DrawFigure waits for. The
    // focus then runs through the rows above from last to first and wraps to "ESCI".
    DrawFigure();
    EXPECT_EQ(QApplication::focusWidget(), f.Command3);
    QTest::keyClick(&f, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), f.Command2);
    QTest::keyClick(&f, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), f.Command1);
    QTest::keyClick(&f, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), f.Command3);
}

TEST_F(Form4Test, FirstFigureIsBlueAndCentredTenUnitsRightOfTheMiddle) {
    DrawFigure();
    const QImage& image = Image();
    const QRect box = BoundingBox(image, Palette(1));
    ASSERT_FALSE(box.isEmpty());
    // The hyperboloid with q 5, m 9, p 0 and alfa = beta = 45 is symmetric about the vertical
    // through the centre (110 of 200 user units across).
    const double unit = image.width() / 200.0;
    // QRect::center() names a pixel, whose middle lies half a pixel further on, hence the 0.5. On
    // an image 1000 pixels wide a unit is 5 pixels and the figure's middle is expected at 550,
    // give or take 3.
    EXPECT_NEAR(box.center().x() + 0.5, 110 * unit, 3.0);
    EXPECT_GT(CountColor(image, Palette(1)), 500);
    // The reference segments are black.
    EXPECT_GT(CountColor(image, Qt::black), 100);
}

TEST_F(Form4Test, RiprendiKeepsTheFigureAndTheNextOneComesInTheNextColor) {
    DrawFigure();
    const int blue = CountColor(Image(), Palette(1));
    screens.form4().Command1->click();
    Settle();
    EXPECT_EQ(screens.RememberedScreen(), &screens.form3());
    SetParameters(3, 9, 0, 45, 45);
    DrawFigure();
    EXPECT_GT(CountColor(Image(), Palette(2)), 300);
    // The green figure lies inside the blue one's waist, so most blue dots survive it.
    EXPECT_GT(CountColor(Image(), Palette(1)), blue / 2);
    // The counter holds the palette index of the last figure drawn: 1 after the first, 2 after
    // this one.
    EXPECT_EQ(screens.form3().values.Miocolor, 2);
}

TEST_F(Form4Test, CancellaClearsAndTheCounterGoesOn) {
    DrawFigure();
    screens.form4().Command2->click();
    Settle();
    // Both the figure's color and the black of the reference segments must go.
    EXPECT_EQ(CountColor(Image(), Palette(1)), 0);
    EXPECT_EQ(CountColor(Image(), Qt::black), 0);
    EXPECT_EQ(screens.RememberedScreen(), &screens.form3());
    // The parameters are unchanged, so the same figure comes again, and only the counter can turn
    // it from color 1 to color 2.
    DrawFigure();
    EXPECT_EQ(CountColor(Image(), Palette(1)), 0);
    EXPECT_GT(CountColor(Image(), Palette(2)), 300);
}

TEST_F(Form4Test, DrawingSurvivesMinimisingAndRestoring) {
    DrawFigure();
    Form4& f = screens.form4();
    const QImage before = Image().copy();
    const QImage shownBefore = f.grab().toImage();
    f.showMinimized();
    Settle();
    f.showMaximized();
    Settle();
    // The raster checks the stored pixels, the grab what the window paints from them. Another
    // figure drawn on restoring would fail both.
    EXPECT_EQ(Image(), before);
    EXPECT_EQ(f.grab().toImage(), shownBefore);
}

TEST_F(Form4Test, AParameterLeftEmptyDrawsNothingAndKeepsTheCounter) {
    DrawFigure();
    const QImage before = Image().copy();
    screens.form3().values.PM = NumberCell::EmptyText();
    // The windows are activated by hand because DrawFigure would wait for a pause box that must
    // not come here.
    QApplication::setActiveWindow(&screens.form3());
    Settle();
    QApplication::setActiveWindow(&screens.form4());
    Settle();
    EXPECT_EQ(screens.form3().values.Miocolor, 1);
    EXPECT_EQ(Image(), before);
    // The one box is the first figure's pause: the empty parameter brings neither a pause nor a
    // message.
    EXPECT_EQ(boxes.seen.size(), 1u);
}

TEST_F(Form4Test, ButtonsDoNothingWhileTheFigureIsBeingDrawn) {
    // Clicked with the pause box open, as if the click were handled while the box closes.
    boxes.onShown = [this](QMessageBox&) {
        screens.form4().Command1->click();
        screens.form4().Command2->click();
        screens.form4().Command3->click();
    };
    // The callback runs during this call. Each button would leave its mark: "ESCI" would end the
    // program, "RIPRENDI" would go back to form3, and "Cancella e riprendi" would also wipe the
    // blue dots.
    DrawFigure();
    EXPECT_FALSE(screens.Ending());
    EXPECT_EQ(screens.RememberedScreen(), &screens.form4());
    EXPECT_GT(CountColor(Image(), Palette(1)), 500);
    EXPECT_EQ(screens.form3().values.Miocolor, 1);
}

TEST_F(Form4Test, EnterOnTheFocusedEsciEndsTheProgram) {
    DrawFigure();
    ASSERT_EQ(QApplication::focusWidget(), screens.form4().Command3);
    // Queued before exec() so that the key arrives once the loop runs. The loop returns only if
    // the key reaches "ESCI" and ends the program.
    QTimer::singleShot(0, [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_TRUE(screens.Ending());
}

TEST_F(Form4Test, ScreenReadersHearTheFiguresOnTheSurface) {
    DrawFigure();
    EXPECT_TRUE(screens.form4().FiguresDescription().startsWith(
        "Superficie di disegno: 1 figura di rotazione. Figura 1 in blu"))
        << screens.form4().FiguresDescription().toStdString();
    SetParameters(3, 9, 2.5, 30, 60);
    QApplication::setActiveWindow(&screens.form3());
    Settle();
    QApplication::setActiveWindow(&screens.form4());
    Settle();
    // Asks through the accessibility interface, as a screen reader does. The same interface is
    // read again after clearing, so its text must follow the surface.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(screens.form4().surface);
    ASSERT_NE(iface, nullptr);
    const QString text = iface->text(QAccessible::Description);
    EXPECT_TRUE(text.contains("2 figure")) << text.toStdString();
    EXPECT_TRUE(text.contains("Figura 1 in blu (q 5, m 9, p 0): iperboloide a una falda"))
        << text.toStdString();
    EXPECT_TRUE(text.contains("Figura 2 in verde (q 3")) << text.toStdString();
    screens.form4().Command2->click();
    Settle();
    EXPECT_EQ(iface->text(QAccessible::Description), "Superficie di disegno vuota.");
}

}  // namespace

namespace {

TEST_F(Form4Test, TheDrawingSurvivesItsWindowShrinkingAndGrowingBack) {
    SetParameters(5, 9, 0, 45, 45);
    DrawFigure();
    SetParameters(3, 9, 0, 45, 45);
    DrawFigure();
    Form4& f = screens.form4();
    const QSize full = f.size();
    const QImage before = Image();
    ASSERT_GT(CountColor(before, Palette(2)), 500);
    // Smaller in both directions, wider and lower, then the size it had: the window shows the
    // part that fits, cut, and afterwards all of it, pixel for pixel.
    for (const QSize& size : {QSize(640, 480), QSize(full.width() / 2, full.height() - 50), full}) {
        SCOPED_TRACE(::testing::Message() << size.width() << "x" << size.height());
        f.resize(size);
        // The raster may take its new size later than the window does, so the comparison waits for
        // it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return f.surface->raster().logicalSize() == size; }));
        const QImage shown = Image();
        // The expected image is the top left part of the full one, so a drawing that was scaled or
        // moved to fit would fail.
        EXPECT_EQ(shown, before.copy(QRect(QPoint(0, 0), shown.size())));
    }
    EXPECT_EQ(Image(), before);
}

}  // namespace
