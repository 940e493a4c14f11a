#include "form1.h"

#include <QGuiApplication>
#include <QImage>
#include <QScreen>

#include "captionbutton.h"
#include "documentpanel.h"
#include "navigator.h"
#include "spoken.h"
#include "twips.h"

namespace vortena {

namespace {

// Where the document lies, in twips.
constexpr int kDocumentLeft = 810;
constexpr int kDocumentTop = 570;
constexpr int kDocumentWidth = 10335;
constexpr int kDocumentHeight = 6255;

}  // namespace

std::unique_ptr<WelcomeDrawing> Form1::DrawDocumentAhead() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return nullptr;
    }
    // As a widget on that screen has them, and its twips come out (TwipsRect).
    const QSize dpi(qRound(screen->logicalDotsPerInchX()), qRound(screen->logicalDotsPerInchY()));
    const auto pixels = [](int twips, int dotsPerInch) {
        return qRound(TwipsToPixels(twips, dotsPerInch));
    };
    const QSize size(
        pixels(kDocumentLeft + kDocumentWidth, dpi.width()) - pixels(kDocumentLeft, dpi.width()),
        pixels(kDocumentTop + kDocumentHeight, dpi.height()) - pixels(kDocumentTop, dpi.height()));
    return std::make_unique<WelcomeDrawing>(size, dpi, screen->devicePixelRatio());
}

Form1::Form1(Navigator& navigator) : ScreenWindow(navigator, QStringLiteral("Form1"), false) {
    Spoken::PrepareWindow(*this, QStringLiteral("presentazione del problema"));
    resize(TwipsX(11670), TwipsY(8565));

    Command1 = AddButton("Command1", QStringLiteral("AVANTI"), 4320, 6720, 2895, 855);
    connect(Command1, &QPushButton::clicked, this, &Form1::Command1_Click);

    // The document lies over the top of the button, so it is stacked above it.
    OLE1 = CreateWelcomePanel(this);
    OLE1->setObjectName(QStringLiteral("OLE1"));
    OLE1->setGeometry(TwipsRect(kDocumentLeft, kDocumentTop, kDocumentWidth, kDocumentHeight));
    OLE1->raise();
    // Drawn while the window is mapped, unless it is being drawn already (DrawDocumentAhead).
    if (auto* panel = qobject_cast<DocumentPanel*>(OLE1)) {
        panel->DrawAhead();
    }

    // Tab goes document, then "AVANTI"; the focus starts on the document, first in that order.
    setTabOrder(OLE1, Command1);
    OLE1->setFocus();
}

void Form1::showEvent(QShowEvent* event) {
    ScreenWindow::showEvent(event);
    if (m_shown) {
        return;
    }
    m_shown = true;
    // Until the window system reports the window exposed there is nothing to paint; meanwhile
    // the button is drawn once aside, so that its face and the style's bevel are ready for the
    // first frame. Queued, so that the request to map goes out first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            const double ratio = devicePixelRatioF();
            QImage aside((QSizeF(Command1->size()) * ratio).toSize(), QImage::Format_RGB32);
            aside.setDevicePixelRatio(ratio);
            Command1->render(&aside);
        },
        Qt::QueuedConnection);
}

void Form1::Command1_Click() {
    m_navigator.Show(ScreenName::Form2);
}

}  // namespace vortena
