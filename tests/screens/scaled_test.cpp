// The four screens on a scaled screen. Run once plain and again under QT_SCALE_FACTOR (1.25, the
// ratio of Xft.dpi 120, and 2): controls stay at their twips places in logical pixels, so
// on the device everything grows in proportion; captions and document lines are whole and break
// where they break at 1:1; the drawings are shown sharp, one logical pixel a whole block of
// device pixels; and the calibration still finds a round circle.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>
#include <QStyleOptionButton>
#include <cmath>
#include <set>
#include <vector>

#include "captionbutton.h"
#include "documentpanel.h"
#include "form1.h"
#include "form2.h"
#include "form3.h"
#include "form4.h"
#include "guitest.h"
#include "rastersurface.h"
#include "screendirector.h"
#include "screenrules.h"
#include "stepscrollbar.h"
#include "surfacewidget.h"

using namespace vortena;

namespace {

constexpr QRgb kBlack = qRgb(0, 0, 0);
constexpr QRgb kRed = qRgb(128, 0, 0);   // palette 4, the calibration circle
constexpr QRgb kBlue = qRgb(0, 0, 128);  // palette 1, the first figure

// The density this run is meant to have.
double WantedRatio() {
    return qEnvironmentVariableIsSet("QT_SCALE_FACTOR")
               ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble()
               : 1.0;
}

QImage Rgb(const QImage& image) {
    return image.convertToFormat(QImage::Format_RGB32);
}

// What the widget shows, at its device pixel ratio.
QImage Shown(QWidget* widget) {
    return Rgb(widget->grab().toImage());
}

// Device pixel where logical coordinate l begins, as the surface lays logical pixels out.
int DeviceStart(int l, double ratio) {
    return static_cast<int>(std::lround(l * ratio));
}

class ScaledTest : public testing::Test {
  protected:
    void SetUp() override {
        screens.Show(screens.form1());
        Settle();
    }
    void TearDown() override { Settle(); }

    void ToForm2() {
        screens.form1().Command1->click();
        Settle();
        ASSERT_EQ(screens.RememberedScreen(), &screens.form2());
    }
    void ToForm3() {
        ToForm2();
        screens.form2().HScroll1->setValue(2);
        screens.form2().Command1->click();
        Settle();
        ASSERT_EQ(screens.RememberedScreen(), &screens.form3());
    }
    void ToForm4() {
        ToForm3();
        screens.form3().Command2->click();
        Settle();
        ASSERT_EQ(screens.RememberedScreen(), &screens.form4());
    }

    ScreenWindow* ScreenNamed(const QString& name) { return ::ScreenNamed(screens, name); }

    ScreenDirector screens;
    MessageBoxes boxes;
};

TEST_F(ScaledTest, EveryScreenHasTheRunsRatioAndKeepsTheLogicalDpi) {
    ToForm4();
    for (ScreenWindow* screen : {static_cast<ScreenWindow*>(&screens.form1()),
                                 static_cast<ScreenWindow*>(&screens.form2()),
                                 static_cast<ScreenWindow*>(&screens.form3()),
                                 static_cast<ScreenWindow*>(&screens.form4())}) {
        SCOPED_TRACE(screen->windowTitle().toStdString());
        EXPECT_DOUBLE_EQ(screen->devicePixelRatioF(), WantedRatio());
        // Twips turn into logical pixels at 96 dpi whatever the density; the density only
        // makes every logical pixel finer.
        EXPECT_EQ(screen->logicalDpiX(), 96);
        EXPECT_EQ(screen->logicalDpiY(), 96);
    }
}

struct Place {
    const char* screen;
    const char* control;
    int left, top, width, height;  // twips, in the parent (Frame1 for the angle fields)
    bool grows;                    // a label may grow downwards to keep its text whole
};

const Place kPlaces[] = {
    {"Form1", "OLE1", 810, 570, 10335, 6255, false},
    {"Form1", "Command1", 4320, 6720, 2895, 855, false},
    {"Form2", "Label1", 360, 240, 9135, 495, true},
    {"Form2", "HScroll1", 480, 1080, 5895, 255, false},
    {"Form2", "Command2", 360, 1560, 6255, 735, false},
    {"Form2", "Text1", 360, 2880, 735, 375, false},
    {"Form2", "Command1", 3120, 2880, 1575, 615, false},
    {"Form2", "Command3", 360, 4080, 1695, 615, false},
    {"Form3", "Label1", 6720, 360, 6135, 375, true},
    {"Form3", "Label2", 8160, 1320, 1455, 375, true},
    {"Form3", "Text1", 10320, 1320, 735, 495, false},
    {"Form3", "Label3", 8160, 2280, 1695, 375, true},
    {"Form3", "Text2", 10320, 2160, 735, 495, false},
    {"Form3", "Label4", 7440, 3120, 2655, 375, true},
    {"Form3", "Text3", 10320, 3000, 735, 495, false},
    {"Form3", "Frame1", 360, 1440, 4455, 2655, false},
    {"Form3", "Label8", 480, 600, 2055, 495, true},
    {"Form3", "Text6", 3240, 600, 615, 495, false},
    {"Form3", "Label9", 480, 1440, 2055, 495, true},
    {"Form3", "Text7", 3240, 1440, 615, 495, false},
    {"Form3", "Command1", 6120, 4560, 1935, 735, false},
    {"Form3", "Command2", 8880, 4560, 1935, 735, false},
    {"Form3", "OLE1", 330, 5850, 10815, 2175, false},
    {"Form4", "Command1", 960, 720, 1695, 615, false},
    {"Form4", "Command2", 3000, 720, 1695, 615, false},
    {"Form4", "Command3", 960, 1800, 1695, 615, false},
};

int Px(int twips) {
    return static_cast<int>(std::lround(twips / 15.0));
}

// In logical pixels at every density, so that on the device each place is its twips place
// times the ratio.
TEST_F(ScaledTest, ControlsStandAtTheirTwipsPlaces) {
    ToForm4();
    for (const Place& p : kPlaces) {
        SCOPED_TRACE(testing::Message() << p.screen << "." << p.control);
        ScreenWindow* screen = ScreenNamed(QString::fromLatin1(p.screen));
        auto* control = screen->findChild<QWidget*>(QString::fromLatin1(p.control));
        ASSERT_NE(control, nullptr);
        const QRect g = control->geometry();
        EXPECT_EQ(g.left(), Px(p.left));
        EXPECT_EQ(g.top(), Px(p.top));
        EXPECT_EQ(g.width(), Px(p.left + p.width) - Px(p.left));
        if (p.grows) {
            EXPECT_GE(g.height(), Px(p.top + p.height) - Px(p.top));
        } else {
            EXPECT_EQ(g.height(), Px(p.top + p.height) - Px(p.top));
        }
    }
}

// Lines a text takes in a rectangle, by the toolkit's own wrapping.
int LinesIn(const QFontMetrics& metrics, const QRect& rect, int flags, const QString& text) {
    const QRect needed = metrics.boundingRect(rect, flags | Qt::TextWordWrap, text);
    return static_cast<int>(std::lround(needed.height() / double(metrics.lineSpacing())));
}

// Device rows, within the columns [x0, x1), that hold ink: pixels far from the background.
std::vector<bool> InkRows(const QImage& image, int x0, int x1, QRgb background) {
    std::vector<bool> rows(static_cast<std::size_t>(image.height()), false);
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = std::max(0, x0); x < std::min(image.width(), x1); ++x) {
            const int d = std::abs(qRed(line[x]) - qRed(background)) +
                          std::abs(qGreen(line[x]) - qGreen(background)) +
                          std::abs(qBlue(line[x]) - qBlue(background));
            if (d > 200) {
                rows[static_cast<std::size_t>(y)] = true;
                break;
            }
        }
    }
    return rows;
}

struct TextControl {
    const char* screen;
    const char* control;
    int lines;  // as the text breaks in its twips place with the fonts that stand in
};

// Captions and label texts, and the lines they take at 1:1 in Liberation Sans, whatever other
// faces the machine has: "Parametro (q)" alone is wider than its place.
const TextControl kTexts[] = {
    {"Form1", "Command1", 1}, {"Form2", "Label1", 1},   {"Form2", "Command2", 2},
    {"Form2", "Command1", 1}, {"Form2", "Command3", 1}, {"Form3", "Label1", 1},
    {"Form3", "Label2", 2},   {"Form3", "Label3", 1},   {"Form3", "Label4", 1},
    {"Form3", "Label8", 2},   {"Form3", "Label9", 2},   {"Form3", "Command1", 1},
    {"Form3", "Command2", 2}, {"Form4", "Command1", 1}, {"Form4", "Command2", 1},
    {"Form4", "Command3", 1},
};

// The toolkit's wrapping gives the same lines as at 1:1, the text fits its place, and what is
// drawn on the device shows those lines and nothing beyond them: ink in each line's band, none
// outside, none against the edge where it would have been cut.
TEST_F(ScaledTest, CaptionsAndLabelsAreWholeAndBreakAsAtOneToOne) {
    ToForm4();
    const double ratio = WantedRatio();
    for (const TextControl& t : kTexts) {
        SCOPED_TRACE(testing::Message() << t.screen << "." << t.control);
        ScreenWindow* screen = ScreenNamed(QString::fromLatin1(t.screen));
        auto* control = screen->findChild<QWidget*>(QString::fromLatin1(t.control));
        ASSERT_NE(control, nullptr);
        QString text;
        QRect area;
        int flags = 0;
        QRgb background = control->palette().color(QPalette::Window).rgb();
        if (auto* button = qobject_cast<CaptionButton*>(control)) {
            QStyleOptionButton option;
            option.initFrom(button);
            option.text = button->text();
            area = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
            text = button->text();
            flags = Qt::AlignCenter;
            background = button->palette().color(QPalette::Button).rgb();
        } else if (auto* label = qobject_cast<QLabel*>(control)) {
            area = label->contentsRect();
            text = label->text();
            flags = Qt::AlignLeft | Qt::AlignTop;
        } else {
            FAIL() << "not a text control";
        }
        const QFontMetrics metrics(control->font());
        const int lines = LinesIn(metrics, area, flags, text);
        EXPECT_EQ(lines, t.lines);
        const QRect needed = metrics.boundingRect(area, flags | Qt::TextWordWrap, text);
        EXPECT_TRUE(area.contains(needed)) << needed.width() << "x" << needed.height() << " in "
                                           << area.width() << "x" << area.height();

        // The lines' bands on the device, from the toolkit's layout of them.
        const QImage shown = Shown(control);
        const std::vector<bool> ink = InkRows(shown, DeviceStart(area.left(), ratio) + 1,
                                              DeviceStart(area.right(), ratio), background);
        const double spacing = metrics.lineSpacing() * ratio;
        const double first = needed.top() * ratio;
        // The layout's metrics are whole logical pixels, the glyphs are drawn at the device's own
        // size: each line may sit up to a device pixel off the band that the metrics give. Half a
        // line beyond the bands is still a line too many, or one drawn where it would be cut.
        const double slack = std::max(1.0, std::min(lines * ratio, spacing / 2));
        int outside = 0;
        std::vector<int> perLine(static_cast<std::size_t>(lines), 0);
        // Within the caption's own area: the bevel around it is drawn in dark lines too.
        const int top = DeviceStart(area.top(), ratio);
        const int bottom = std::min(shown.height(), DeviceStart(area.bottom() + 1, ratio));
        for (int y = top; y < bottom; ++y) {
            if (!ink[static_cast<std::size_t>(y)]) {
                continue;
            }
            const int line = static_cast<int>(std::floor((y - first) / spacing));
            if (line >= 0 && line < lines) {
                ++perLine[static_cast<std::size_t>(line)];
            } else if (y < first - slack || y > first + lines * spacing + slack) {
                ++outside;
            }
        }
        for (int i = 0; i < lines; ++i) {
            EXPECT_GT(perLine[static_cast<std::size_t>(i)], 0) << "nothing drawn on line " << i;
        }
        EXPECT_EQ(outside, 0) << "ink outside the caption's lines";
    }
}

TEST_F(ScaledTest, TheFramesTitleFitsOnOneLine) {
    ToForm3();
    QGroupBox* frame = screens.form3().Frame1;
    const QFontMetrics metrics(frame->font());
    EXPECT_LT(metrics.horizontalAdvance(frame->title()), frame->width());
}

struct PanelLines {
    const char* screen;
    std::vector<QString> lines;  // every laid-out line that holds text, in order
};

// The documents' lines lie inside their panels and break into exactly the lines listed here.
TEST_F(ScaledTest, DocumentLinesBreakAsListedAndStayInsideThePanels) {
    ToForm3();
    const PanelLines panels[] = {
        {"Form1",
         {QStringLiteral("ROTAZIONE DI UNA FIGURA POSTA SU UN PIANO"),
          QStringLiteral("Sia una iperbole su un piano contenete"),
          QStringLiteral("l’asse z e il cui centro coincide con"),
          QStringLiteral("l’origine cartesiano. Vedi testo, cap. 3."),
          QStringLiteral("L’equazione è:"), QString(QChar(0xFFFC)),
          QStringLiteral("Dove OC è la distanza del centro"),
          QStringLiteral("dell’Iperbole dall’ Origine cartesiano.")}},
        {"Form3",
         {QStringLiteral("I valori PROSPETTICI ASSONOMETRICI sono quelli che danno movimento alla"),
          QStringLiteral("figura:sono fissi e normalmente non si variano."),
          QStringLiteral("Essi sono nell’ordine dall’alto: 45-45. Tuttavia possono essere "
                         "variati."),
          QStringLiteral("Provare con VALORI DELLE COSTANTI 5-9-0 e 5-9-5 e oltre."),
          QStringLiteral("La longitudine è la larghezza.  La latitudine è l’ altezza")}},
    };
    for (const PanelLines& p : panels) {
        SCOPED_TRACE(p.screen);
        auto* panel = ScreenNamed(QString::fromLatin1(p.screen))
                          ->findChild<DocumentPanel*>(QStringLiteral("OLE1"));
        ASSERT_NE(panel, nullptr);
        std::vector<QString> seen;
        for (const DocumentLine& line : panel->Lines()) {
            const QString text = line.Text().trimmed();
            if (text.isEmpty()) {
                continue;
            }
            seen.push_back(text);
            EXPECT_LE(line.Bottom(), panel->height()) << text.toStdString();
            // The line's last piece ends inside the panel, hanging blanks aside.
            const DocumentLine::Piece& last = line.pieces.back();
            QFont font(panel->Content().family);
            font.setPointSizeF(line.points);
            QString ink = last.text;
            while (ink.endsWith(QLatin1Char(' '))) {
                ink.chop(1);
            }
            const double right = last.object != nullptr
                                     ? last.objectRect.right()
                                     : last.x + QFontMetricsF(font, panel).horizontalAdvance(ink);
            EXPECT_LE(right, panel->width()) << text.toStdString();
        }
        EXPECT_EQ(seen, p.lines);
    }
}

// Every logical pixel of a one-pixel-pen drawing is one whole block of device pixels.
void ExpectLogicalBlocks(const QImage& image, QSize logical, double ratio) {
    int broken = 0;
    for (int ly = 0; ly < logical.height() && broken < 5; ++ly) {
        const int y0 = DeviceStart(ly, ratio);
        const int y1 = std::min(image.height(), DeviceStart(ly + 1, ratio));
        for (int lx = 0; lx < logical.width() && broken < 5; ++lx) {
            const int x0 = DeviceStart(lx, ratio);
            const int x1 = std::min(image.width(), DeviceStart(lx + 1, ratio));
            const QRgb first = image.pixel(x0, y0);
            for (int y = y0; y < y1; ++y) {
                for (int x = x0; x < x1; ++x) {
                    if (image.pixel(x, y) != first) {
                        ADD_FAILURE() << "logical pixel " << lx << "," << ly << " is not one color";
                        ++broken;
                        y = y1;
                        break;
                    }
                }
            }
        }
    }
}

std::set<QRgb> Colors(const QImage& image) {
    std::set<QRgb> colors;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        colors.insert(line, line + image.width());
    }
    return colors;
}

TEST_F(ScaledTest, TheCalibrationFigureIsSharpAndShownPixelForPixel) {
    ToForm2();
    Form2& form = screens.form2();
    const RasterSurface& raster = form.surface->raster();
    const double ratio = WantedRatio();
    EXPECT_DOUBLE_EQ(raster.devicePixelRatio(), ratio);
    EXPECT_EQ(raster.logicalSize(), form.size());
    const QImage image = Rgb(raster.areaImage());
    EXPECT_EQ(image.width(), DeviceStart(form.width(), ratio));
    EXPECT_EQ(image.height(), DeviceStart(form.height(), ratio));

    // Only the background, the black axes and the red dots: nothing blurred in between.
    const QRgb face = form.palette().color(QPalette::Window).rgb();
    EXPECT_EQ(Colors(image), (std::set<QRgb>{face, kBlack, kRed}));
    ExpectLogicalBlocks(image, raster.logicalSize(), ratio);

    // The window shows the image as it is, device pixel for device pixel.
    const QImage shown = Shown(form.surface);
    ASSERT_EQ(shown.size(), image.size());
    EXPECT_TRUE(shown == image);

    // One dot of a one-pixel pen covers exactly the device pixels of its logical pixel.
    DrawingSurface& drawing = form.surface->surface();
    drawing.ClearSurface();
    drawing.SetScaleWidth(static_cast<float>(form.width()));
    drawing.SetScaleHeight(static_cast<float>(form.height()));
    drawing.SetPenWidth(1);
    drawing.PlotPoint(41.5f, 17.5f, MakeColor(128, 0, 0));
    const QImage dot = Rgb(raster.areaImage());
    const int x0 = DeviceStart(41, ratio), x1 = DeviceStart(42, ratio);
    const int y0 = DeviceStart(17, ratio), y1 = DeviceStart(18, ratio);
    int inside = 0;
    int all = 0;
    for (int y = 0; y < dot.height(); ++y) {
        for (int x = 0; x < dot.width(); ++x) {
            if (dot.pixel(x, y) == kRed) {
                ++all;
                inside += (x >= x0 && x < x1 && y >= y0 && y < y1) ? 1 : 0;
            }
        }
    }
    EXPECT_EQ(inside, (x1 - x0) * (y1 - y0));
    EXPECT_EQ(all, inside);
    if (ratio == 2.0) {
        EXPECT_EQ(all, 4);
    }
}

TEST_F(ScaledTest, TheFigureIsSharpAndShownPixelForPixel) {
    ToForm4();
    Form4& form = screens.form4();
    const RasterSurface& raster = form.surface->raster();
    EXPECT_DOUBLE_EQ(raster.devicePixelRatio(), WantedRatio());
    const QImage image = Rgb(raster.areaImage());
    const QRgb face = form.palette().color(QPalette::Window).rgb();
    EXPECT_EQ(Colors(image), (std::set<QRgb>{face, kBlack, kBlue}));
    const QImage shown = Shown(form.surface);
    ASSERT_EQ(shown.size(), image.size());
    EXPECT_TRUE(shown == image);
}

// At the scroll value whose factor is nearest the area's height over width, and only that
// ellipse on the surface, the circle is as round as the bar's steps allow, on the device.
TEST_F(ScaledTest, CalibrationStillFindsARoundCircle) {
    ToForm2();
    Form2& form = screens.form2();
    const QSize area = form.surface->raster().logicalSize();
    ASSERT_EQ(area, form.size());
    const double shape = area.height() / double(area.width());
    int best = 1;
    for (int v = 1; v <= 30; ++v) {
        if (std::abs(CalibrationFactor(v) - shape) < std::abs(CalibrationFactor(best) - shape)) {
            best = v;
        }
    }
    ASSERT_LE(std::abs(CalibrationFactor(best) - shape), 0.01 + 1e-9) << "the bar cannot reach it";
    // From above, so that the surface is cleared and the ellipse stands alone.
    form.HScroll1->setValue(best == 30 ? 29 : best + 1);
    form.HScroll1->setValue(best);
    Settle();

    const QImage image = Rgb(form.surface->raster().areaImage());
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (line[x] == kRed) {
                box |= QRect(x, y, 1, 1);
            }
        }
    }
    ASSERT_FALSE(box.isEmpty());
    const double incr = form.values.Incr;
    // Across: 2R of 146367.36 units; down: 2R of 146367.36 * Incr units.
    const double across = 2 * 36367.36 / 146367.36 * area.width() * WantedRatio();
    const double down = across * shape / incr;
    const double slack = 1.5 * WantedRatio();
    EXPECT_NEAR(box.width(), across, slack + 1);
    EXPECT_NEAR(box.height(), down, slack + 1);
    EXPECT_NEAR(box.height() / double(box.width()), 1.0, 0.01 / 0.55 + 3.0 / box.width());
}

}  // namespace
