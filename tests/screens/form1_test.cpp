// The welcome screen: its window, its two controls in place, the document over the button, the
// tab order, and "AVANTI" leading to the calibration screen, again and again.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <QTest>
#include <functional>
#include <memory>

#include "captionbutton.h"
#include "documentpanel.h"
#include "form1.h"
#include "form2.h"
#include "guitest.h"
#include "screendirector.h"

using namespace vortena;

namespace {

class Form1Test : public testing::Test {
  protected:
    void SetUp() override {
        screens.Show(screens.form1());
        Settle();
    }
    void TearDown() override { Settle(); }

    Form1& form() { return screens.form1(); }

    ScreenDirector screens;
    MessageBoxes boxes;
};

TEST_F(Form1Test, IsANormalWindowWithItsCaptionAndClientArea) {
    EXPECT_TRUE(form().isVisible());
    EXPECT_FALSE(form().isMaximized());
    EXPECT_EQ(form().windowTitle(), QStringLiteral("Form1"));
    EXPECT_EQ(form().size(), QSize(form().TwipsX(11670), form().TwipsY(8565)));
    EXPECT_EQ(screens.RememberedScreen(), &form());
    EXPECT_TRUE(boxes.seen.empty());
}

TEST_F(Form1Test, PlacesItsControlsInTwips) {
    struct Place {
        const char* name;
        std::function<QWidget*(Form1&)> control;
        int left, top, width, height;
    };
    const Place places[] = {
        {"OLE1", [](Form1& f) { return f.OLE1; }, 810, 570, 10335, 6255},
        {"Command1", [](Form1& f) -> QWidget* { return f.Command1; }, 4320, 6720, 2895, 855},
    };
    for (const Place& place : places) {
        SCOPED_TRACE(place.name);
        QWidget* control = place.control(form());
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->parentWidget(), &form());
        EXPECT_EQ(control->objectName(), QString::fromLatin1(place.name));
        EXPECT_EQ(control->geometry(),
                  form().TwipsRect(place.left, place.top, place.width, place.height));
        EXPECT_TRUE(control->isVisible());
    }
    EXPECT_EQ(form().Command1->text(), QStringLiteral("AVANTI"));
    auto* panel = qobject_cast<DocumentPanel*>(form().OLE1);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->Lines().at(1).Text(),
              QStringLiteral("ROTAZIONE DI UNA FIGURA POSTA SU UN PIANO"));
}

TEST_F(Form1Test, DocumentLiesOverTheTopOfTheButton) {
    const QRect panel = form().OLE1->geometry();
    const QRect button = form().Command1->geometry();
    // The top 105 twips of the button are under the panel.
    EXPECT_EQ(panel.intersected(button).height(), form().TwipsY(6825) - form().TwipsY(6720));
    EXPECT_GT(panel.intersected(button).height(), 0);

    const QPoint shared = panel.intersected(button).center();
    EXPECT_EQ(form().childAt(shared), form().OLE1);
    const QPoint buttonOnly(button.center().x(), button.bottom() - 2);
    EXPECT_EQ(form().childAt(buttonOnly), form().Command1);

    // The picture of the window shows the document's white over the button's top, not the
    // button's frame (with the focus on the button, so that no focus cue lies on the panel).
    form().Command1->setFocus();
    const QImage image = form().grab().toImage();
    const double dpr = image.devicePixelRatio();
    const QPoint pixel((shared * dpr).x(), (shared * dpr).y());
    EXPECT_EQ(QColor(image.pixel(pixel)), QColor(Qt::white));
}

TEST_F(Form1Test, TabGoesFromTheDocumentToAvantiAndBack) {
    QApplication::setActiveWindow(&form());
    form().OLE1->setFocus(Qt::OtherFocusReason);
    Settle();
    ASSERT_TRUE(form().OLE1->hasFocus());
    QTest::keyClick(form().OLE1, Qt::Key_Tab);
    EXPECT_TRUE(form().Command1->hasFocus());
    QTest::keyClick(form().Command1, Qt::Key_Tab);
    EXPECT_TRUE(form().OLE1->hasFocus());
    // Keys on the document change nothing and lead nowhere.
    QTest::keyClick(form().OLE1, Qt::Key_Space);
    QTest::keyClick(form().OLE1, Qt::Key_Return);
    Settle();
    EXPECT_EQ(screens.RememberedScreen(), &form());
}

// The program's first frame: the document laid out and drawn on another thread from before the
// window exists, as the program starts, shows pixel for pixel what the panel draws itself, with
// the panel's own lines; once the window has been left, the panel draws itself.
TEST(Form1FirstFrame, TheDocumentDrawnAheadShowsWhatThePanelDrawsItself) {
    ScreenDirector screens;
    {
        const std::unique_ptr<WelcomeDrawing> ahead = Form1::DrawDocumentAhead();
        ASSERT_NE(ahead, nullptr);
        screens.Show(screens.form1());
    }
    Settle();
    Form1& form = screens.form1();
    auto* panel = qobject_cast<DocumentPanel*>(form.OLE1);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->HasPictureDrawnAhead());
    form.Command1->setFocus();  // no focus frame on the panel
    const QImage shown = panel->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const double ratio = shown.devicePixelRatio();

    const std::vector<DocumentLine> lines = LayOutDocument(panel->Content(), *panel);
    QImage direct(shown.size(), QImage::Format_RGB32);
    direct.setDevicePixelRatio(ratio);
    direct.fill(Qt::white);
    {
        QPainter painter(&direct);
        PaintDocument(painter, panel->Content(), lines, QRectF(panel->rect()));
    }
    int differing = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            differing += shown.pixel(x, y) != direct.pixel(x, y);
        }
    }
    EXPECT_EQ(differing, 0);
    ASSERT_EQ(panel->Lines().size(), lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(panel->Lines()[i].Text(), lines[i].Text());
        EXPECT_EQ(panel->Lines()[i].baseline, lines[i].baseline);
    }

    // Left for the calibration screen: the picture goes.
    QApplication::setActiveWindow(&form);
    Settle();
    form.Command1->click();
    Settle();
    QApplication::setActiveWindow(&screens.form2());
    Settle();
    EXPECT_FALSE(panel->HasPictureDrawnAhead());
}

struct Press {
    const char* name;
    std::function<void(Form1&)> press;
};

void PrintTo(const Press& press, std::ostream* os) {
    *os << press.name;
}

class Form1AvantiTest : public Form1Test, public testing::WithParamInterface<Press> {};

TEST_P(Form1AvantiTest, ShowsTheCalibrationScreenEveryTime) {
    GetParam().press(form());
    Settle();
    Form2& form2 = screens.form2();
    EXPECT_TRUE(form2.isVisible());
    EXPECT_EQ(screens.RememberedScreen(), &form2);
    EXPECT_EQ(form2.values.Incr, 0.51);
    // The welcome window stays open behind it.
    EXPECT_TRUE(form().isVisible());

    // Later, back on the welcome screen, "AVANTI" shows it again and its activation runs again.
    form2.values.Incr = 0.75;
    screens.Show(form());
    Settle();
    ASSERT_EQ(screens.RememberedScreen(), &form());
    GetParam().press(form());
    Settle();
    EXPECT_EQ(screens.RememberedScreen(), &form2);
    EXPECT_TRUE(form2.isVisible());
    EXPECT_EQ(form2.values.Incr, 0.51);
    EXPECT_TRUE(boxes.seen.empty());
}

const Press kPresses[] = {
    {"Click", [](Form1& f) { QTest::mouseClick(f.Command1, Qt::LeftButton); }},
    {"Space",
     [](Form1& f) {
         QApplication::setActiveWindow(&f);
         f.Command1->setFocus(Qt::OtherFocusReason);
         QTest::keyClick(f.Command1, Qt::Key_Space);
     }},
    {"Return",
     [](Form1& f) {
         QApplication::setActiveWindow(&f);
         f.Command1->setFocus(Qt::OtherFocusReason);
         QTest::keyClick(f.Command1, Qt::Key_Return);
     }},
};

INSTANTIATE_TEST_SUITE_P(Presses, Form1AvantiTest, testing::ValuesIn(kPresses),
                         [](const testing::TestParamInfo<Press>& info) { return info.param.name; });

}  // namespace
