#include "form2.h"

#include <QColor>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPalette>
#include <QTimer>

#include "calibrationfigure.h"
#include "captionbutton.h"
#include "faces.h"
#include "navigator.h"
#include "numeric.h"
#include "screenrules.h"
#include "spoken.h"
#include "stepscrollbar.h"
#include "surfacewidget.h"

namespace vortena {

Form2::Form2(Navigator& navigator) : ScreenWindow(navigator, QStringLiteral("Form2"), true) {
    Spoken::PrepareWindow(*this, QStringLiteral("calibrazione dello schermo"));
    surface = new SurfaceWidget(this, false);
    surface->setAccessibleName(QStringLiteral("Figura di calibrazione"));
    navigator.RegisterSurface(surface);

    Label1 = new QLabel(
        QStringLiteral("Per calibrare l' impostazione corretta della risoluzione dello SCHERMO"),
        this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(StandInFont(QStringLiteral("MS Sans Serif"), 13.5));
    QPalette red = Label1->palette();
    red.setColor(QPalette::WindowText, QColor(255, 0, 0));
    Label1->setPalette(red);
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label1->setAccessibleName(Label1->text());
    // Heard with the window's name on arrival: the focus goes to the bar, past the heading.
    setAccessibleDescription(Label1->text());
    // The face standing in for MS Sans Serif may be wider than it: a title that needs a
    // second line grows downwards into the free band above the scroll bar instead of being cut.
    QRect titlePlace = TwipsRect(360, 240, 9135, 495);
    titlePlace.setHeight(qMax(titlePlace.height(), Label1->heightForWidth(titlePlace.width())));
    Label1->setGeometry(titlePlace);

    HScroll1 = new StepScrollBar(1, 30, this);
    HScroll1->setObjectName(QStringLiteral("HScroll1"));
    HScroll1->setAccessibleName(QStringLiteral("Barra di calibrazione"));
    HScroll1->setAccessibleDescription(
        QStringLiteral("Spostare fino a che la figura risulti una circonferenza"));
    HScroll1->setGeometry(TwipsRect(480, 1080, 5895, 255));

    Command2 = AddButton(
        "Command2",
        QStringLiteral("KLICCARE  sulla barra di scorrimento fino a che la figura  risulti una "
                       "CIRCONFERENZA"),
        360, 1560, 6255, 735);

    Text1 = new QLineEdit(QStringLiteral("Text1"), this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setAccessibleName(QStringLiteral("Fattore di calibrazione"));
    Text1->setGeometry(TwipsRect(360, 2880, 735, 375));
    Spoken::QuietFocusSelection(*Text1);

    Command1 = AddButton("Command1", QStringLiteral("OK - continua"), 3120, 2880, 1575, 615);
    Command3 = AddButton("Command3", QStringLiteral("ESCI"), 360, 4080, 1695, 615);

    // Scroll bar, factor, "OK - continua", the instructions, "ESCI"; the title takes no focus.
    setTabOrder(HScroll1, Text1);
    setTabOrder(Text1, Command1);
    setTabOrder(Command1, Command2);
    setTabOrder(Command2, Command3);
    HScroll1->setFocus();

    connect(HScroll1, &QScrollBar::valueChanged, this, &Form2::HScroll1_Change);
    connect(Command1, &QPushButton::clicked, this, &Form2::Command1_Click);
    connect(Command3, &QPushButton::clicked, this, &Form2::Command3_Click);
    // Command2 is only the instructions: its click has no handler.
}

void Form2::Form_Activate() {
    values.P1 = ComputeP1();
    values.Incr = kActivationFactor;
    ShowIncr();
    Draw(false);
}

void Form2::HScroll1_Change() {
    const double next = CalibrationFactor(HScroll1->value());
    if (values.Incr > next) {
        surface->surface().ClearSurface();
    }
    values.Incr = CalibrationFactor(HScroll1->value());
    ShowIncr();
    Draw(true);
}

void Form2::ShowIncr() {
    // The user's locale: a comma under an Italian one. At most 15 digits, so that 0.57 computed
    // as 3 * 0.02 + 0.51 (one bit off the nearest double) still reads 0.57.
    Text1->setText(QLocale().toString(values.Incr, 'g', 15));
}

void Form2::Draw(bool moved) {
    DrawingSurface& drawing = surface->surface();
    CalibrationFigure(values, drawing).COORDINATE();
    surface->Flush();

    // What a sighted user judges by eye: how much taller than wide the ellipse is on this screen
    // (a pixel of the area holds area / extent user units on each axis).
    const QSize area = surface->raster().logicalSize();
    const double aspect = (area.height() / static_cast<double>(drawing.ScaleHeightUser())) /
                          (area.width() / static_cast<double>(drawing.ScaleWidthUser()));
    const QLocale locale;
    surface->setAccessibleDescription(
        QStringLiteral("Due assi neri e un'ellisse rossa tracciati con il fattore %1; sullo "
                       "schermo l'ellisse è alta %2 volte la sua larghezza, e risulta una "
                       "circonferenza quando questo valore è 1")
            .arg(locale.toString(values.Incr, 'g', 15), locale.toString(aspect, 'f', 2)));
    Spoken::TellCalibration(*HScroll1, values.Incr, aspect, CalibrationFactor, moved);
}

void Form2::Command1_Click() {
    if (IsCalibrated(values.Incr)) {
        m_navigator.Show(ScreenName::Form3);
    } else {
        // The box's text stays as it is; a screen reader also hears, with its button, the screen
        // it covers and what to do there.
        Spoken::BeforeMessage told(m_navigator, [this] {
            return QStringLiteral("%1. Spostare la barra di scorrimento, poi OK - continua.")
                .arg(accessibleName());
        });
        told.ShowMessage("Impostare la risoluzione SCHERMO");
    }
}

void Form2::Command3_Click() {
    m_navigator.End();
}

}  // namespace vortena
