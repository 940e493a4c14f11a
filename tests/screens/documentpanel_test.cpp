// The document panels as widgets: each draws exactly its document as the documents layer draws
// it, keeps its lines when resized and cuts off what extends beyond it, at the panel's own
// density and at twice it, and hands screen readers the document's text. The whole binary also
// runs once under QT_SCALE_FACTOR=2. The documents themselves are tested in tests/documents.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <optional>
#include <vector>

#include "documentpanel.h"
#include "guitest.h"

using namespace vortena;

namespace {

struct PanelCase {
    const char* name;
    QWidget* (*factory)(QWidget*);
    int widthTwips;
    int heightTwips;
};

const PanelCase kPanels[] = {
    {"welcome", &CreateWelcomePanel, 10335, 6255},
    {"note", &CreateNotePanel, 10815, 2175},
};

// A panel in a host window, sized as on its screen.
struct PanelHost {
    explicit PanelHost(const PanelCase& c) {
        host.resize(1200, 900);
        widget = c.factory(&host);
        panel = qobject_cast<DocumentPanel*>(widget);
        widget->setGeometry(0, 0, qRound(c.widthTwips * host.logicalDpiX() / 1440.0),
                            qRound(c.heightTwips * host.logicalDpiY() / 1440.0));
    }
    QWidget host;
    QWidget* widget = nullptr;
    DocumentPanel* panel = nullptr;
};

// The panel rendered at a density; anything it leaves unpainted shows grey.
QImage Rendered(QWidget& widget, double dpr) {
    QImage image((QSizeF(widget.size()) * dpr).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::gray);
    widget.render(&image);
    return image;
}

// The panel's document drawn by the documents layer alone, on white, at the same size.
QImage DrawnDirectly(const DocumentPanel& panel, double dpr) {
    QImage image((QSizeF(panel.size()) * dpr).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    PaintDocument(painter, panel.Content(), LayOutDocument(panel.Content(), panel),
                  QRectF(QPointF(0, 0), panel.size()));
    return image;
}

bool Ink(QRgb c) {
    return 765 - qRed(c) - qGreen(c) - qBlue(c) > 150;
}

std::optional<QRect> InkBox(const QImage& image) {
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (Ink(image.pixel(x, y))) {
                box |= QRect(x, y, 1, 1);
            }
        }
    }
    return box.isNull() ? std::nullopt : std::optional<QRect>(box);
}

struct Density {
    const char* name;
    double factor;
};

void PrintTo(const PanelCase& c, std::ostream* os) {
    *os << c.name;
}
void PrintTo(const Density& density, std::ostream* os) {
    *os << density.name;
}

class DocumentPanelTest : public testing::TestWithParam<std::tuple<PanelCase, Density>> {
  protected:
    const PanelCase& Panel() const { return std::get<0>(GetParam()); }
    double Dpr(const QWidget& w) const {
        // Under QT_SCALE_FACTOR the panel itself must be at that density, or the run proves
        // nothing more than the plain one.
        const double scale = qEnvironmentVariableIsSet("QT_SCALE_FACTOR")
                                 ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble()
                                 : 1.0;
        EXPECT_EQ(w.devicePixelRatioF(), scale);
        return w.devicePixelRatioF() * std::get<1>(GetParam()).factor;
    }
};

TEST_P(DocumentPanelTest, KeepsItsLinesWhenResizedAndCutsOffWhatExtendsBeyondIt) {
    // Half as wide and two and a half lines high: the lines stay as they were, the third one is
    // cut through at the bottom edge and the long ones at the right edge.
    PanelHost host(Panel());
    std::vector<QString> before;
    for (const DocumentLine& line : host.panel->Lines()) {
        before.push_back(line.Text());
    }
    std::vector<DocumentLine> textLines;
    for (const DocumentLine& line : host.panel->Lines()) {
        if (!line.Text().trimmed().isEmpty()) {
            textLines.push_back(line);
        }
    }
    ASSERT_GE(textLines.size(), 3u);
    const double cut = (textLines[2].top + textLines[2].Bottom()) / 2;
    host.widget->resize(host.widget->width() / 2, qRound(cut));
    std::vector<QString> after;
    for (const DocumentLine& line : host.panel->Lines()) {
        after.push_back(line.Text());
    }
    EXPECT_EQ(after, before);
    const double dpr = Dpr(*host.panel);
    const QImage image = Rendered(*host.widget, dpr);
    EXPECT_EQ(image.width(), qRound(host.widget->width() * dpr));
    const std::optional<QRect> ink = InkBox(image);
    ASSERT_TRUE(ink.has_value());
    EXPECT_GE(ink->bottom(), image.height() - 2 * dpr);
    EXPECT_GE(ink->right(), image.width() - 16 * dpr);
}

std::string CaseName(const testing::TestParamInfo<std::tuple<PanelCase, Density>>& info) {
    return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(Panels, DocumentPanelTest,
                         testing::Combine(testing::ValuesIn(kPanels),
                                          testing::Values(Density{"own", 1}, Density{"twice", 2})),
                         CaseName);

// At the panel's own density, plain and (in the second run) at twice it. Rendered into an image
// of another density the panel still paints for its own screen (the formula snaps its bars to
// the widget's ratio), so that would compare nothing the program shows.
TEST(DocumentPanel, DrawsItsDocumentPixelForPixelOnWhite) {
    for (const PanelCase& c : kPanels) {
        SCOPED_TRACE(c.name);
        PanelHost host(c);
        ASSERT_NE(host.panel, nullptr);
        const double dpr = host.panel->devicePixelRatioF();
        const QImage shown = Rendered(*host.widget, dpr);
        const QImage direct = DrawnDirectly(*host.panel, dpr);
        ASSERT_EQ(shown.size(), direct.size());
        int differing = 0;
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                differing += shown.pixel(x, y) != direct.pixel(x, y);
            }
        }
        EXPECT_EQ(differing, 0);
        EXPECT_TRUE(InkBox(shown).has_value());
    }
}

// The name is the panel's from the start; the description, the document's text, is worked out
// only once a screen reader listens (the toolkit's bridge then tells the observers, as
// QAccessible::setActive does here) or, for a reader that asks without that, once the panel's
// first frame is out.
TEST(DocumentPanelReader, HearsTheDocumentsNameAndTextOnceAReaderListens) {
    for (const PanelCase& c : kPanels) {
        SCOPED_TRACE(c.name);
        PanelHost host(c);
        EXPECT_EQ(host.widget->accessibleName(), host.panel->Content().accessibleName);
        EXPECT_EQ(host.widget->focusPolicy(), Qt::StrongFocus);
        EXPECT_EQ(host.widget->accessibleDescription(), QString());
        QAccessible::setActive(true);
        Settle();
        EXPECT_EQ(host.widget->accessibleDescription(), DocumentText(host.panel->Content()));
        EXPECT_FALSE(host.widget->accessibleDescription().isEmpty());
        QAccessible::setActive(false);
        EXPECT_EQ(host.widget->accessibleDescription(), DocumentText(host.panel->Content()));
    }
}

TEST(DocumentPanelReader, HasItsDescriptionOnceItsFirstFrameIsOut) {
    for (const PanelCase& c : kPanels) {
        SCOPED_TRACE(c.name);
        PanelHost host(c);
        host.host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host.host));
        Settle();
        EXPECT_EQ(host.widget->accessibleDescription(), DocumentText(host.panel->Content()));
        EXPECT_FALSE(host.widget->accessibleDescription().isEmpty());
    }
}

}  // namespace
