// What a screen reader gets from the four screens, read the way it reads them: through Qt's
// accessibility interfaces, walking each window's accessible tree. Every control is reachable
// and named after its caption (a field after its label); the documents and both drawing surfaces
// say what they show, and the drawing's description follows the figures as they come and go.
// (Offscreen there is no accessibility bridge, so the change notifications themselves, which Qt
// sends only to an active one, cannot be watched here.)

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QTest>
#include <cmath>
#include <limits>
#include <vector>

#include "announcer.h"
#include "captionbutton.h"
#include "documentpanel.h"
#include "form1.h"
#include "form2.h"
#include "form3.h"
#include "form4.h"
#include "guitest.h"
#include "screendirector.h"
#include "spoken.h"
#include "stepscrollbar.h"
#include "surfacewidget.h"

using namespace vortena;

namespace {

// Every accessible object below the window's, depth first, as a screen reader walks them.
void Walk(QAccessibleInterface* node, std::vector<QAccessibleInterface*>& into) {
    for (int i = 0; i < node->childCount(); ++i) {
        QAccessibleInterface* child = node->child(i);
        if (child != nullptr) {
            into.push_back(child);
            Walk(child, into);
        }
    }
}

std::vector<QAccessibleInterface*> Tree(QWidget* window) {
    std::vector<QAccessibleInterface*> all;
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(window);
    if (root != nullptr) {
        Walk(root, all);
    }
    return all;
}

// The interface of this widget as found in its window's tree, or null.
QAccessibleInterface* InTree(QWidget* window, QWidget* control) {
    for (QAccessibleInterface* node : Tree(window)) {
        if (node->object() == control) {
            return node;
        }
    }
    return nullptr;
}

// A screen reader collapses runs of blanks; captions keep theirs on screen.
QString Spoken(const QString& text) {
    return text.simplified();
}

class ScreenReaderTest : public testing::Test {
  protected:
    void SetUp() override {
        m_savedLocale = QLocale();
        QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
        screens.Show(screens.form1());
        Settle();
    }
    void TearDown() override {
        Settle();
        QLocale::setDefault(m_savedLocale);
    }

    ScreenWindow* ScreenNamed(const QString& name) { return ::ScreenNamed(screens, name); }

    // The walk a person takes up to the parameter screen, with a calibrated factor.
    void ToForm3() {
        screens.form1().Command1->click();
        Settle();
        screens.form2().HScroll1->setValue(2);
        screens.form2().Command1->click();
        Settle();
        ASSERT_EQ(screens.RememberedScreen(), &screens.form3());
    }

    void Avanti() {
        screens.form3().Command2->click();
        Settle();
    }

    ScreenDirector screens;
    MessageBoxes boxes;

  private:
    QLocale m_savedLocale;
};

struct NamedControl {
    const char* screen;
    const char* control;  // object name
    QAccessible::Role role;
    const char* name;  // what is heard, blanks collapsed
};

// Captions for the buttons, the labels' own texts, the label's text for each field.
const NamedControl kNamedControls[] = {
    {"Form1", "Command1", QAccessible::Button, "AVANTI"},
    {"Form2", "Label1", QAccessible::StaticText,
     "Per calibrare l' impostazione corretta della risoluzione dello SCHERMO"},
    {"Form2", "Command2", QAccessible::Button,
     "KLICCARE sulla barra di scorrimento fino a che la figura risulti una CIRCONFERENZA"},
    {"Form2", "Command1", QAccessible::Button, "OK - continua"},
    {"Form2", "Command3", QAccessible::Button, "ESCI"},
    {"Form3", "Label1", QAccessible::StaticText, "IMPOSTARE I VALORI DELLE COSTANTI"},
    {"Form3", "Label2", QAccessible::StaticText, "Parametro (q)"},
    {"Form3", "Text1", QAccessible::EditableText, "Parametro (q)"},
    {"Form3", "Label3", QAccessible::StaticText, "Parametro (m)"},
    {"Form3", "Text2", QAccessible::EditableText, "Parametro (m)"},
    {"Form3", "Label4", QAccessible::StaticText, "Distanza dall'origine O"},
    {"Form3", "Text3", QAccessible::EditableText, "Distanza dall'origine O"},
    {"Form3", "Frame1", QAccessible::Grouping, "Valori PROSPETTICI solo ASSONOMETRICI"},
    {"Form3", "Label8", QAccessible::StaticText,
     "Angolo (alfa) in gradi- longitudine dell'osservatore"},
    {"Form3", "Text6", QAccessible::EditableText,
     "Angolo (alfa) in gradi- longitudine dell'osservatore"},
    {"Form3", "Label9", QAccessible::StaticText,
     "Angolo (beta) in gradi- latitudine dell'osservatore"},
    {"Form3", "Text7", QAccessible::EditableText,
     "Angolo (beta) in gradi- latitudine dell'osservatore"},
    {"Form3", "Command1", QAccessible::Button, "ESCI"},
    {"Form3", "Command2", QAccessible::Button, "AVANTI (attendere)"},
    {"Form4", "Command1", QAccessible::Button, "RIPRENDI"},
    {"Form4", "Command2", QAccessible::Button, "Cancella e riprendi"},
    {"Form4", "Command3", QAccessible::Button, "ESCI"},
};

TEST_F(ScreenReaderTest, EveryControlIsInItsWindowsTreeNamedAsOnScreen) {
    ToForm3();
    Avanti();
    for (const NamedControl& row : kNamedControls) {
        SCOPED_TRACE(testing::Message() << row.screen << "." << row.control);
        ScreenWindow* screen = ScreenNamed(QString::fromLatin1(row.screen));
        auto* control = screen->findChild<QWidget*>(QString::fromLatin1(row.control));
        ASSERT_NE(control, nullptr);
        QAccessibleInterface* node = InTree(screen, control);
        ASSERT_NE(node, nullptr) << "not reachable from the window";
        EXPECT_EQ(node->role(), row.role);
        EXPECT_EQ(Spoken(node->text(QAccessible::Name)), QString::fromUtf8(row.name));
        EXPECT_FALSE(node->state().invisible);
    }
}

// Controls without a caption of their own still tell what they are; nothing that takes the
// focus or shows text is left silent.
TEST_F(ScreenReaderTest, NothingInAnyWindowIsNameless) {
    ToForm3();
    Avanti();
    for (ScreenWindow* screen : {static_cast<ScreenWindow*>(&screens.form1()),
                                 static_cast<ScreenWindow*>(&screens.form2()),
                                 static_cast<ScreenWindow*>(&screens.form3()),
                                 static_cast<ScreenWindow*>(&screens.form4())}) {
        SCOPED_TRACE(screen->windowTitle().toStdString());
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(screen);
        ASSERT_NE(window, nullptr);
        // The caption, then what the window is for; the title bar keeps the caption alone.
        EXPECT_TRUE(window->text(QAccessible::Name).startsWith(screen->windowTitle() + ": "))
            << window->text(QAccessible::Name).toStdString();
        EXPECT_GT(window->text(QAccessible::Name).size(), screen->windowTitle().size() + 2);
        EXPECT_TRUE(screen->windowTitle().startsWith("Form"));
        const std::vector<QAccessibleInterface*> tree = Tree(screen);
        EXPECT_GE(tree.size(), 2u);
        for (QAccessibleInterface* node : tree) {
            SCOPED_TRACE(node->object()->objectName().toStdString());
            // The drawing's inner bar is nameless on purpose (a screen reader then reads its
            // description for "where am I"); it takes no focus and shows nothing.
            if (screen == &screens.form4() &&
                node->object() == &screens.form4().commands->Inner()) {
                EXPECT_FALSE(node->text(QAccessible::Description).trimmed().isEmpty());
                continue;
            }
            EXPECT_FALSE(node->text(QAccessible::Name).trimmed().isEmpty());
        }
    }
}

// Each screen is a frame to a screen reader, whose name its read-title command says; what lies
// inside a screen stays a filler, and a message box stays what Qt makes of it.
TEST_F(ScreenReaderTest, TheScreensAreWindowsAndNothingInsideThemIs) {
    ToForm3();
    Avanti();
    const std::pair<ScreenWindow*, const char*> windows[] = {
        {&screens.form1(), "Form1: presentazione del problema"},
        {&screens.form2(), "Form2: calibrazione dello schermo"},
        {&screens.form3(), "Form3: valori delle costanti"},
        {&screens.form4(), "Form4: disegno della superficie di rotazione"}};
    for (const auto& [screen, name] : windows) {
        SCOPED_TRACE(name);
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(screen);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->role(), QAccessible::Window);
        EXPECT_EQ(window->text(QAccessible::Name), QString::fromUtf8(name));
        for (QAccessibleInterface* node : Tree(screen)) {
            SCOPED_TRACE(node->object()->objectName().toStdString());
            EXPECT_NE(node->role(), QAccessible::Window);
        }
    }
    // Plain widgets inside a window: the drawing surfaces.
    EXPECT_EQ(InTree(&screens.form4(), screens.form4().surface)->role(), QAccessible::Client);
    EXPECT_EQ(InTree(&screens.form2(), screens.form2().surface)->role(), QAccessible::Client);

    // A box: the same role as a box that no screen opened.
    QMessageBox alone(QMessageBox::Warning, QStringLiteral("Vortena"), QStringLiteral("prova"));
    const QAccessible::Role boxRole = QAccessible::queryAccessibleInterface(&alone)->role();
    EXPECT_NE(boxRole, QAccessible::Window);
    std::vector<QAccessible::Role> seen;
    boxes.onShown = [&](QMessageBox& box) {
        seen.push_back(QAccessible::queryAccessibleInterface(&box)->role());
    };
    screens.form4().Command1->click();  // RIPRENDI
    Settle();
    screens.form3().Text1->setText(QStringLiteral("abc"));
    Avanti();
    EXPECT_EQ(seen, std::vector<QAccessible::Role>{boxRole});
}

TEST_F(ScreenReaderTest, FieldsSpeakTheirContentsAndTheBarItsValue) {
    ToForm3();
    Form2& form2 = screens.form2();
    QAccessibleInterface* bar = InTree(&form2, form2.HScroll1);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->role(), QAccessible::ScrollBar);
    ASSERT_NE(bar->valueInterface(), nullptr);
    EXPECT_EQ(bar->valueInterface()->currentValue().toInt(), 2);
    EXPECT_EQ(bar->valueInterface()->minimumValue().toInt(), 1);
    EXPECT_EQ(bar->valueInterface()->maximumValue().toInt(), 30);
    QAccessibleInterface* factor = InTree(&form2, form2.Text1);
    ASSERT_NE(factor, nullptr);
    EXPECT_EQ(factor->role(), QAccessible::EditableText);
    EXPECT_EQ(factor->text(QAccessible::Value), "0,55");

    Form3& form3 = screens.form3();
    const std::pair<QLineEdit*, const char*> fields[] = {{form3.Text1, "5"},
                                                         {form3.Text2, "9"},
                                                         {form3.Text3, "0"},
                                                         {form3.Text6, "45"},
                                                         {form3.Text7, "45"}};
    for (const auto& [field, text] : fields) {
        SCOPED_TRACE(field->objectName().toStdString());
        QAccessibleInterface* node = InTree(&form3, field);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->text(QAccessible::Value), QString::fromLatin1(text));
    }
    // A rejected field is heard empty, as it is shown.
    form3.Text1->setText(QStringLiteral("abc"));
    Avanti();
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Parametro q non è un numero")});
    EXPECT_EQ(InTree(&form3, form3.Text1)->text(QAccessible::Value), QString());
}

// Each field's text is one attribute run over the whole of it: a screen reader that builds the
// value from the runs hears all of it ("45", not "4").
TEST_F(ScreenReaderTest, AFieldsTextIsOneAttributeRun) {
    ToForm3();
    Form3& form3 = screens.form3();
    const std::pair<QString, int> cases[] = {{"", 0}, {"5", 1}, {"45", 2}, {"0,51", 4}};
    for (const auto& [text, length] : cases) {
        SCOPED_TRACE(text.toStdString());
        form3.Text6->setText(text);
        QAccessibleTextInterface* field = InTree(&form3, form3.Text6)->textInterface();
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->characterCount(), length);
        EXPECT_EQ(field->text(0, -1), text);
        for (int offset = 0; offset < std::max(length, 1); ++offset) {
            int start = -1;
            int end = -1;
            field->attributes(offset, &start, &end);
            EXPECT_EQ(start, 0);
            EXPECT_EQ(end, length);
        }
    }
}

// A field emptied by its check says why while it is empty; once the user has typed into it, only
// that the last check marked it (it stays red until Form3 is activated again, and so does that).
TEST_F(ScreenReaderTest, ARejectedFieldSaysItIsNotValidOnlyWhileItIsEmpty) {
    ToForm3();
    Form3& form3 = screens.form3();
    const auto told = [&](QLineEdit* field) {
        return InTree(&form3, field)->text(QAccessible::Description);
    };
    form3.Text7->setText(QStringLiteral("x"));
    Avanti();
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Angolo beta non è un numero")});
    EXPECT_EQ(told(form3.Text7), "non valido: non è un numero");
    EXPECT_EQ(told(form3.Text1), QString());
    // Corrected: true of what it holds, and still of the red.
    form3.Text7->setText(QStringLiteral("30"));
    EXPECT_FALSE(told(form3.Text7).contains("non valido")) << told(form3.Text7).toStdString();
    EXPECT_EQ(told(form3.Text7), "segnato in rosso dall'ultimo controllo");
    // Emptied by the user: not a number again.
    form3.Text7->setText(QString());
    EXPECT_EQ(told(form3.Text7), "non valido: non è un numero");
    form3.Text7->setText(QStringLiteral("30"));
    // A second refusal, of another field, while nothing activates Form3.
    form3.Text1->setText(QStringLiteral("y"));
    Avanti();
    EXPECT_EQ(told(form3.Text1), "non valido: non è un numero");
    EXPECT_EQ(told(form3.Text7), "segnato in rosso dall'ultimo controllo");
    screens.Show(screens.form2());
    Settle();
    screens.Show(form3);
    Settle();
    EXPECT_EQ(told(form3.Text7), QString());
    EXPECT_EQ(told(form3.Text1), QString());
    // Whitened, the field no longer follows its text.
    form3.Text1->setText(QString());
    EXPECT_EQ(told(form3.Text1), QString());
}

// The keyboard reaching a field still selects its text, and leaving it drops the selection, as
// a sighted user sees; only the reports of both to a screen reader are left out.
TEST_F(ScreenReaderTest, TabStillSelectsAFieldsTextAndLeavingDropsIt) {
    ToForm3();
    Form3& form3 = screens.form3();
    QApplication::setActiveWindow(&form3);
    form3.Text1->setFocus(Qt::OtherFocusReason);
    Settle();
    QTest::keyClick(form3.Text1, Qt::Key_Tab);
    Settle();
    ASSERT_TRUE(form3.Text2->hasFocus());
    EXPECT_EQ(form3.Text2->selectedText(), "9");
    QTest::keyClick(form3.Text2, Qt::Key_Tab);
    Settle();
    EXPECT_TRUE(form3.Text3->hasFocus());
    EXPECT_FALSE(form3.Text2->hasSelectedText());
    EXPECT_EQ(form3.Text3->selectedText(), "0");
}

// The bar tells the factor and the ellipse's shape, and at the setting closest to a circle that
// it is; the aspect is what the surface shows.
TEST_F(ScreenReaderTest, TheBarTellsTheFactorAndTheShapeAndWhichSettingIsRoundest) {
    screens.form1().Command1->click();
    Settle();
    Form2& form2 = screens.form2();
    const QSize area = form2.surface->raster().logicalSize();
    const double base = area.height() / static_cast<double>(area.width());
    int roundest = 1;
    for (int v = 1; v <= 30; ++v) {
        const auto off = [&](int p) { return std::fabs(std::log(base / (p * 0.02 + 0.51))); };
        if (off(v) < off(roundest)) {
            roundest = v;
        }
    }
    const QLocale locale;
    for (int v : {roundest, roundest == 30 ? 29 : roundest + 1}) {
        SCOPED_TRACE(v);
        form2.HScroll1->setValue(v);
        const double factor = v * 0.02 + 0.51;
        const QString told = InTree(&form2, form2.HScroll1)->text(QAccessible::Description);
        const QString expected =
            QStringLiteral("fattore %1, ellisse alta %2 volte la larghezza")
                .arg(locale.toString(factor, 'g', 15), locale.toString(base / factor, 'f', 2));
        EXPECT_TRUE(told.startsWith(expected)) << told.toStdString();
        EXPECT_EQ(told.contains("la più vicina a una circonferenza"), v == roundest)
            << told.toStdString();
    }
}

// Offsets as a screen reader may send them, to a field and to a document: a reversed range is
// empty, an end of -1 or past the text is the text's end. A field selects the same range (Qt's
// own setSelection would select a reversed one backwards).
TEST_F(ScreenReaderTest, TextRangesReversedOrPastTheEndAreCutToTheText) {
    ToForm3();
    Form3& form3 = screens.form3();
    form3.Text1->setText(QStringLiteral("123456,75"));
    QAccessibleTextInterface* field = InTree(&form3, form3.Text1)->textInterface();
    QAccessibleTextInterface* note = InTree(&form3, form3.OLE1)->textInterface();
    ASSERT_NE(field, nullptr);
    ASSERT_NE(note, nullptr);
    struct Range {
        const char* name;
        int start;
        int end;   // kEnd: the text's length plus this many
        int from;  // what is meant, kEnd: the text's length
        int to;
    };
    constexpr int kEnd = 1000;
    const Range ranges[] = {
        {"reversed", 5, 3, 0, 0},
        {"end_minus_one", 2, -1, 2, kEnd},
        {"end_past_the_length", 2, kEnd + 7, 2, kEnd},
        {"start_before_the_text", -4, 3, 0, 3},
        {"start_past_the_length", kEnd + 3, -1, kEnd, kEnd},
    };
    for (QAccessibleTextInterface* text : {field, note}) {
        const QString whole = text->text(0, text->characterCount());
        ASSERT_GT(whole.size(), 5);
        const int length = static_cast<int>(whole.size());
        const auto offset = [&](int at) { return at >= kEnd ? length + (at - kEnd) : at; };
        for (const Range& range : ranges) {
            SCOPED_TRACE(testing::Message() << (text == field ? "field " : "note ") << range.name);
            const int from = offset(range.from);
            const int to = offset(range.to);
            EXPECT_EQ(text->text(offset(range.start), offset(range.end)),
                      whole.mid(from, to - from));
            if (text != field) {
                continue;
            }
            text->setSelection(0, offset(range.start), offset(range.end));
            int start = -1;
            int end = -1;
            text->selection(0, &start, &end);
            EXPECT_EQ(text->selectionCount(), from < to ? 1 : 0);
            if (from < to) {
                EXPECT_EQ(start, from);
                EXPECT_EQ(end, to);
            }
            text->removeSelection(0);
        }
    }
}

// On a tall area (a portrait screen's, 900 x 999) the bar's last setting, 30 (factor 1,11), is the
// roundest: the area's height over its width is 1,11 too. The setting before it is not. The
// surface is given that size itself, the tests' screen being a landscape one.
TEST_F(ScreenReaderTest, OnATallAreaTheBarsLastSettingIsTheRoundest) {
    screens.form1().Command1->click();
    Settle();
    Form2& form2 = screens.form2();
    form2.surface->setGeometry(0, 0, 900, 999);
    ASSERT_EQ(form2.surface->raster().logicalSize(), QSize(900, 999));
    const struct {
        int value;
        const char* aspect;
        bool roundest;
    } settings[] = {{30, "1,00", true}, {29, "1,02", false}};
    for (const auto& setting : settings) {
        SCOPED_TRACE(setting.value);
        form2.HScroll1->setValue(setting.value);
        const QString told = InTree(&form2, form2.HScroll1)->text(QAccessible::Description);
        EXPECT_TRUE(told.contains(QStringLiteral("ellisse alta %1 volte").arg(setting.aspect)))
            << told.toStdString();
        EXPECT_EQ(told.endsWith(": la più vicina a una circonferenza"), setting.roundest)
            << told.toStdString();
    }
}

// Form4's buttons stand in a tool bar named after what the drawing holds, also during the pause
// inside a figure: a screen reader says it when the focus comes into the bar. The buttons stand in
// a second bar inside it, nameless, whose description is the whole drawing, which a screen reader
// reads for "where am I". Neither is said on a move between the buttons, which say nothing of the
// drawing themselves.
TEST_F(ScreenReaderTest, TheDrawingIsToldByTheBarOfTheButtonsNotByEachButton) {
    ToForm3();
    Form4& form4 = screens.form4();
    const auto bar = [&] { return InTree(&form4, form4.commands); };
    const auto inner = [&] { return InTree(&form4, &form4.commands->Inner()); };
    QString duringPause;
    QString wholeDuringPause;
    boxes.onShown = [&](QMessageBox&) {
        duringPause = bar()->text(QAccessible::Name);
        wholeDuringPause = inner()->text(QAccessible::Description);
    };
    Avanti();
    ASSERT_NE(bar(), nullptr);
    ASSERT_NE(inner(), nullptr);
    EXPECT_EQ(bar()->role(), QAccessible::ToolBar);
    EXPECT_EQ(inner()->role(), QAccessible::ToolBar);
    const QString firstMeridian =
        "Superficie di disegno: il primo meridiano della figura 1. Figura 1 in blu, finora il "
        "primo meridiano: q 5, m 9, p 0, alfa 45, beta 45.";
    EXPECT_EQ(duringPause, firstMeridian);
    EXPECT_EQ(wholeDuringPause, firstMeridian);

    // One figure: its shape, not the input alone; the whole adds what the angles do.
    const QString one = bar()->text(QAccessible::Name);
    EXPECT_TRUE(
        one.startsWith("Superficie di disegno: 1 figura di rotazione. Figura 1 in blu (q 5, "
                       "m 9, p 0): iperboloide a una falda. Circonferenza di gola: raggio "
                       "5, a z = 0."))
        << one.toStdString();
    EXPECT_FALSE(one.contains("Vista da")) << one.toStdString();
    EXPECT_EQ(inner()->text(QAccessible::Name), QString());
    EXPECT_TRUE(inner()
                    ->text(QAccessible::Description)
                    .startsWith(one + " Vista da alfa 45, beta 45: l'asse z resta verticale, z "
                                      "positivo in basso; un cerchio orizzontale"))
        << inner()->text(QAccessible::Description).toStdString();
    EXPECT_EQ(inner()->text(QAccessible::Description), form4.FiguresDescription());
    for (QWidget* b : {static_cast<QWidget*>(form4.Command1), static_cast<QWidget*>(form4.Command2),
                       static_cast<QWidget*>(form4.Command3)}) {
        SCOPED_TRACE(b->objectName().toStdString());
        QAccessibleInterface* button = InTree(&form4, b);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->parent()->object(), &form4.commands->Inner());
        EXPECT_EQ(button->parent()->parent()->object(), form4.commands);
        EXPECT_EQ(button->text(QAccessible::Description), QString());
    }

    // Two: the bar says how many and the newest; the inner bar every figure, the newest first.
    form4.Command1->click();  // RIPRENDI
    Settle();
    screens.form3().Text1->setText(QStringLiteral("3"));
    Avanti();
    const QString heard = bar()->text(QAccessible::Name);
    const QString whole = inner()->text(QAccessible::Description);
    EXPECT_TRUE(
        heard.startsWith("Superficie di disegno: 2 figure di rotazione. Figura 2 in verde "
                         "(q 3, m 9, p 0): iperboloide a una falda."))
        << heard.toStdString();
    EXPECT_TRUE(
        heard.contains("Rispetto alla figura 1: gola più stretta (3 contro 5); sta dentro "
                       "la figura 1"))
        << heard.toStdString();
    EXPECT_FALSE(heard.contains("Figura 1 in blu")) << heard.toStdString();
    EXPECT_FALSE(heard.contains("Vista da")) << heard.toStdString();
    EXPECT_TRUE(
        whole.startsWith("Superficie di disegno: 2 figure di rotazione, dalla più recente. "
                         "Figura 2 in verde"))
        << whole.toStdString();
    const auto newest = whole.indexOf("Figura 2 in verde");
    const auto oldest = whole.indexOf("Figura 1 in blu (q 5, m 9, p 0)");
    EXPECT_GE(newest, 0);
    EXPECT_GT(oldest, newest) << whole.toStdString();
    EXPECT_EQ(whole.count("Vista da alfa 45, beta 45"), 1) << whole.toStdString();
    EXPECT_EQ(form4.surface->accessibleDescription(), whole);
    EXPECT_EQ(form4.FiguresHeard(), heard);

    // The bars cover the window and paint nothing: the figure shows under them.
    for (QWidget* cover : {static_cast<QWidget*>(form4.commands), &form4.commands->Inner()}) {
        EXPECT_EQ(cover->geometry(), form4.rect());
        EXPECT_FALSE(cover->autoFillBackground());
    }
}

// The pause box covers the drawing window: it says which screen that is and what is drawn so
// far, on its button, which a screen reader reads on the box's arrival and on "where am I". The
// figures count from the last clearing; the color is the figure's own. Its text stays as it is.
TEST_F(ScreenReaderTest, ThePauseBoxTellsTheScreenItCoversAndTheFirstMeridian) {
    ToForm3();
    Form4& form4 = screens.form4();
    QStringList told;
    QStringList shown;
    boxes.onShown = [&](QMessageBox& box) {
        shown << box.text();
        QString buttons;
        for (QAbstractButton* button : box.buttons()) {
            buttons += InTree(&box, button)->text(QAccessible::Description);
        }
        told << buttons;
    };
    Avanti();
    form4.Command1->click();  // RIPRENDI: the drawing stays
    Settle();
    Avanti();
    form4.Command2->click();  // Cancella e riprendi
    Settle();
    Avanti();
    const QString where = QStringLiteral("Form4: disegno della superficie di rotazione. ");
    EXPECT_EQ(told,
              (QStringList{where + "Disegnato il primo meridiano della figura 1, in blu, con i "
                                   "segmenti di riferimento.",
                           where + "Disegnato il primo meridiano della figura 2, in verde, con i "
                                   "segmenti di riferimento.",
                           where + "Disegnato il primo meridiano della figura 1, in ciano, con i "
                                   "segmenti di riferimento."}));
    EXPECT_EQ(shown, QStringList(3, QStringLiteral(" Figura di base")));
    // Other messages tell nothing more.
    boxes.seen.clear();
    told.clear();
    form4.Command1->click();
    Settle();
    screens.form3().Text1->setText(QStringLiteral("q"));
    Avanti();
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Parametro q non è un numero")});
    EXPECT_EQ(told, QStringList{QString()});
}

// The refusal on the calibration screen says only what is wrong, as it is shown; its button also
// tells a screen reader the screen it covers and what to do there. The next box tells nothing more.
TEST_F(ScreenReaderTest, TheRefusalBoxSaysToMoveTheBarFirst) {
    screens.form1().Command1->click();
    Settle();
    Form2& form2 = screens.form2();
    QStringList told;
    boxes.onShown = [&](QMessageBox& box) {
        QString buttons;
        for (QAbstractButton* button : box.buttons()) {
            buttons += InTree(&box, button)->text(QAccessible::Description);
        }
        told << buttons;
    };
    form2.Command1->click();  // OK - continua, the bar not moved
    Settle();
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Impostare la risoluzione SCHERMO")});
    EXPECT_EQ(told, QStringList{QStringLiteral("Form2: calibrazione dello schermo. Spostare la "
                                               "barra di scorrimento, poi OK - continua.")});
    ASSERT_EQ(screens.RememberedScreen(), &form2);

    boxes.seen.clear();
    told.clear();
    form2.HScroll1->setValue(2);
    form2.Command1->click();
    Settle();
    ASSERT_EQ(screens.RememberedScreen(), &screens.form3());
    screens.form3().Text2->setText(QStringLiteral("m"));
    Avanti();
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Parametro m non è un numero")});
    EXPECT_EQ(told, QStringList{QString()});
}

// The calibration screen's red heading is heard on arrival, with the window's name; the factor
// is told by the bar, and announced only when the user moves it, from a status bar, where Orca
// says no role word before it.
TEST_F(ScreenReaderTest, TheCalibrationHeadingComesWithTheWindowAndTheFactorOnlyOnAMove) {
    screens.form1().Command1->click();
    Settle();
    Form2& form2 = screens.form2();
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&form2)->text(QAccessible::Description),
              "Per calibrare l' impostazione corretta della risoluzione dello SCHERMO");
    ASSERT_TRUE(form2.HScroll1->hasFocus());
    const auto announced = [&] {
        auto* announcer = form2.findChild<Spoken::Announcer*>();
        return announcer == nullptr
                   ? QString()
                   : InTree(&form2, announcer->Notification())->text(QAccessible::Name);
    };
    EXPECT_EQ(announced(), QString());
    QTest::keyClick(form2.HScroll1, Qt::Key_Right);
    Settle();
    const QString status = InTree(&form2, form2.HScroll1)->text(QAccessible::Description);
    EXPECT_TRUE(status.startsWith("fattore 0,55, ")) << status.toStdString();
    EXPECT_EQ(announced(), status);
    auto* announcer = form2.findChild<Spoken::Announcer*>();
    QAccessibleInterface* notification = InTree(&form2, announcer->Notification());
    EXPECT_EQ(notification->role(), QAccessible::Notification);
    EXPECT_EQ(notification->parent()->role(), QAccessible::StatusBar);
    // Back from Form3: the arrival draws at 0,51 again and announces nothing new.
    form2.Command1->click();
    Settle();
    screens.Show(form2);
    Settle();
    EXPECT_EQ(announced(), status);
    EXPECT_TRUE(InTree(&form2, form2.HScroll1)
                    ->text(QAccessible::Description)
                    .startsWith("fattore 0,51, "));
}

struct DocumentCase {
    const char* screen;
    std::vector<const char*> passages;  // texts the reader must hear, as written
};

TEST_F(ScreenReaderTest, TheDocumentsTellTheirText) {
    ToForm3();
    const DocumentCase cases[] = {
        {"Form1",
         {"ROTAZIONE DI UNA FIGURA POSTA SU UN PIANO",
          "Sia una iperbole su un piano contenete l’asse z e il cui centro coincide con "
          "l’origine cartesiano.",
          "Dove OC è la distanza del centro dell’Iperbole dall’ Origine cartesiano."}},
        {"Form3",
         {"I valori PROSPETTICI ASSONOMETRICI sono quelli che danno movimento alla "
          "figura:sono fissi e normalmente non si variano.",
          "Essi sono nell’ordine dall’alto: 45-45. Tuttavia possono essere variati.",
          "5-9-0 e 5-9-5 e oltre.", "La longitudine è la larghezza.  La latitudine è l’ altezza"}},
    };
    for (const DocumentCase& c : cases) {
        SCOPED_TRACE(c.screen);
        ScreenWindow* screen = ScreenNamed(QString::fromLatin1(c.screen));
        QWidget* panel = screen->findChild<QWidget*>(QStringLiteral("OLE1"));
        ASSERT_NE(panel, nullptr);
        QAccessibleInterface* node = InTree(screen, panel);
        ASSERT_NE(node, nullptr);
        EXPECT_FALSE(node->text(QAccessible::Name).trimmed().isEmpty());
        // The text, which a continuous reading reads; its lines joined, as a reader joins them.
        ASSERT_NE(node->textInterface(), nullptr);
        const QString heard = node->textInterface()->text(0, -1).split('\n').join(' ');
        for (const char* passage : c.passages) {
            EXPECT_TRUE(heard.contains(QString::fromUtf8(passage)))
                << passage << "\nheard: " << heard.toStdString();
        }
    }
    // Both documents are read-only text, one line per line shown; the formula is a line in words.
    for (const char* name : {"Form1", "Form3"}) {
        SCOPED_TRACE(name);
        ScreenWindow* screen = ScreenNamed(QString::fromLatin1(name));
        QAccessibleInterface* node =
            InTree(screen, screen->findChild<QWidget*>(QStringLiteral("OLE1")));
        ASSERT_NE(node->textInterface(), nullptr);
        EXPECT_TRUE(node->state().readOnly);
        EXPECT_FALSE(node->state().editable);
        const QStringList lines = node->textInterface()->text(0, -1).split('\n');
        EXPECT_GE(lines.size(), 3);
        EXPECT_FALSE(lines.first().isEmpty());
        int start = -1;
        int end = -1;
        EXPECT_EQ(node->textInterface()
                      ->textAtOffset(0, QAccessible::LineBoundary, &start, &end)
                      .trimmed(),
                  lines.first());
    }
    const QString welcomeText =
        InTree(&screens.form1(), screens.form1().OLE1)->textInterface()->text(0, -1);
    EXPECT_TRUE(welcomeText.startsWith("ROTAZIONE DI UNA FIGURA POSTA SU UN PIANO\n"))
        << welcomeText.toStdString();
    EXPECT_TRUE(welcomeText.contains("\nUn sistema di tre equazioni"));
    EXPECT_TRUE(welcomeText.contains("per tangente di alfa.\n"));
    // The formula is told in words, with both angles named.
    for (const char* word : {"alfa", "epsilon", "coseno", "tangente"}) {
        EXPECT_TRUE(welcomeText.contains(QString::fromLatin1(word))) << word;
    }
}

// A document that takes the focus gives the line at its caret, the first when it is first
// reached, and then how long it is and which keys read it: not its whole text, which a screen
// reader would otherwise read out at every return of the focus.
TEST_F(ScreenReaderTest, ADocumentOnFocusGivesItsLineAndHowToReadOnNotItsText) {
    ToForm3();
    for (const char* name : {"Form1", "Form3"}) {
        SCOPED_TRACE(name);
        ScreenWindow* screen = ScreenNamed(QString::fromLatin1(name));
        QAccessibleInterface* node =
            InTree(screen, screen->findChild<QWidget*>(QStringLiteral("OLE1")));
        ASSERT_NE(node->textInterface(), nullptr);
        QAccessibleTextInterface* text = node->textInterface();
        const QString whole = text->text(0, -1);
        const QStringList lines = whole.split('\n');
        ASSERT_GE(lines.size(), 3);
        int start = -1;
        int end = -1;
        EXPECT_EQ(text->cursorPosition(), 0);
        EXPECT_EQ(
            text->textAtOffset(text->cursorPosition(), QAccessible::LineBoundary, &start, &end)
                .remove('\n'),
            lines.first());

        const QString told = node->text(QAccessible::Description);
        EXPECT_TRUE(told.startsWith(QStringLiteral("%1 righe; ").arg(lines.size())))
            << told.toStdString();
        for (const char* key : {"frecce su e giù", "destra e sinistra"}) {
            EXPECT_TRUE(told.contains(QString::fromUtf8(key))) << key;
        }
        // Nothing of the text itself: the line at the caret is said once, by the reader.
        for (const QString& line : lines) {
            if (line.size() > 12) {
                EXPECT_FALSE(told.contains(line.left(12))) << line.toStdString();
            }
        }
        const QString onFocus = node->text(QAccessible::Name) + lines.first() + told;
        EXPECT_LT(onFocus.size(), whole.size());
    }
}

// Both documents read line by line and character by character, as shown: each character has a
// place of its own inside the panel, where it is found again; the lines go down the panel in
// order; the formula's words are lines of their own over its picture.
TEST_F(ScreenReaderTest, EveryCharacterOfTheDocumentsStandsWhereItIsShown) {
    ToForm3();
    for (const char* name : {"Form1", "Form3"}) {
        SCOPED_TRACE(name);
        ScreenWindow* screen = ScreenNamed(QString::fromLatin1(name));
        QWidget* panel = screen->findChild<QWidget*>(QStringLiteral("OLE1"));
        QAccessibleTextInterface* text = InTree(screen, panel)->textInterface();
        ASSERT_NE(text, nullptr);
        const QRect inside(panel->mapToGlobal(QPoint(0, 0)), panel->size());
        const QString whole = text->text(0, -1);
        int lineTop = std::numeric_limits<int>::min();
        int lines = 0;
        for (int offset = 0; offset < whole.size(); ++offset) {
            SCOPED_TRACE(offset);
            const QRect place = text->characterRect(offset);
            if (whole[offset] == '\n') {
                continue;
            }
            ASSERT_FALSE(place.isEmpty());
            EXPECT_TRUE(inside.contains(place)) << whole.mid(offset, 10).toStdString();
            // The pixel in the middle of the box (a picture's words may be narrower than one).
            EXPECT_EQ(text->offsetAtPoint(place.topLeft() +
                                          QPoint(place.width() / 2, place.height() / 2)),
                      offset);
            if (offset == 0 || whole[offset - 1] == '\n') {
                EXPECT_GT(place.top(), lineTop) << "line " << lines;
                lineTop = place.top();
                ++lines;
            }
        }
        EXPECT_EQ(lines, whole.count('\n') + 1 - whole.count("\n\n"));
        EXPECT_EQ(text->offsetAtPoint(inside.bottomRight() + QPoint(10, 10)), -1);
    }
    const QStringList welcome =
        InTree(&screens.form1(), screens.form1().OLE1)->textInterface()->text(0, -1).split('\n');
    const QStringList expected = {"ROTAZIONE DI UNA FIGURA POSTA SU UN PIANO",
                                  "",
                                  "Sia una iperbole su un piano contenete",
                                  "l’asse z e il cui centro coincide con",
                                  "l’origine cartesiano. Vedi testo, cap. 3.",
                                  "L’equazione è:",
                                  "Un sistema di tre equazioni, riunite da una parentesi graffa."};
    EXPECT_EQ(welcome.mid(0, expected.size()), expected);
    ASSERT_EQ(welcome.size(), expected.size() + 5);
    EXPECT_TRUE(welcome[7].startsWith("Prima: segmento OA per coseno di alfa uno, uguale a x"));
    EXPECT_TRUE(welcome[9].endsWith("uguale a m per tangente di alfa."));
    EXPECT_EQ(welcome.mid(10), (QStringList{"Dove OC è la distanza del centro",
                                            "dell’Iperbole dall’ Origine cartesiano."}));
}

// The arrow keys, Home and End move a caret that a screen reader follows through the document;
// it is never drawn, and the panel looks the same wherever it stands.
TEST_F(ScreenReaderTest, TheKeysMoveAReadingCaretThatIsNeverShown) {
    Form1& form1 = screens.form1();
    auto* panel = static_cast<DocumentPanel*>(form1.OLE1);
    QAccessibleTextInterface* text = InTree(&form1, panel)->textInterface();
    ASSERT_NE(text, nullptr);
    const QImage before = panel->grab().toImage();
    const auto line = [&] {
        int start = -1;
        int end = -1;
        return text->textAtOffset(text->cursorPosition(), QAccessible::LineBoundary, &start, &end)
            .remove('\n');
    };
    EXPECT_EQ(text->cursorPosition(), 0);
    EXPECT_EQ(line(), "ROTAZIONE DI UNA FIGURA POSTA SU UN PIANO");
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* line;
        int column;
    } steps[] = {
        {Qt::Key_Right, Qt::NoModifier, "ROTAZIONE DI UNA FIGURA POSTA SU UN PIANO", 1},
        {Qt::Key_Down, Qt::NoModifier, "", 0},
        {Qt::Key_Down, Qt::NoModifier, "Sia una iperbole su un piano contenete", 0},
        {Qt::Key_End, Qt::NoModifier, "Sia una iperbole su un piano contenete", 38},
        {Qt::Key_Down, Qt::NoModifier, "l’asse z e il cui centro coincide con", 37},
        {Qt::Key_Left, Qt::NoModifier, "l’asse z e il cui centro coincide con", 36},
        {Qt::Key_Home, Qt::NoModifier, "l’asse z e il cui centro coincide con", 0},
        {Qt::Key_Up, Qt::NoModifier, "Sia una iperbole su un piano contenete", 0},
        {Qt::Key_End, Qt::ControlModifier, "dell’Iperbole dall’ Origine cartesiano.", 39},
        {Qt::Key_Down, Qt::NoModifier, "dell’Iperbole dall’ Origine cartesiano.", 39},
        {Qt::Key_Right, Qt::NoModifier, "dell’Iperbole dall’ Origine cartesiano.", 39},
        {Qt::Key_Home, Qt::ControlModifier, "ROTAZIONE DI UNA FIGURA POSTA SU UN PIANO", 0},
        {Qt::Key_Left, Qt::NoModifier, "ROTAZIONE DI UNA FIGURA POSTA SU UN PIANO", 0},
        {Qt::Key_Up, Qt::NoModifier, "ROTAZIONE DI UNA FIGURA POSTA SU UN PIANO", 0},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.line);
        QTest::keyClick(panel, step.key, step.modifiers);
        EXPECT_EQ(line(), QString::fromUtf8(step.line));
        int start = -1;
        int end = -1;
        text->textAtOffset(text->cursorPosition(), QAccessible::LineBoundary, &start, &end);
        EXPECT_EQ(text->cursorPosition() - start, step.column);
    }
    // A screen reader may put the caret anywhere within the text.
    text->setCursorPosition(5);
    EXPECT_EQ(text->cursorPosition(), 5);
    text->setCursorPosition(100000);
    EXPECT_EQ(text->cursorPosition(), text->characterCount());
    EXPECT_EQ(panel->grab().toImage(), before);
}

TEST_F(ScreenReaderTest, TheCalibrationSurfaceTellsItsFigureAndTheCurrentFactor) {
    screens.form1().Command1->click();
    Settle();
    Form2& form2 = screens.form2();
    QAccessibleInterface* surface = InTree(&form2, form2.surface);
    ASSERT_NE(surface, nullptr);
    EXPECT_FALSE(surface->text(QAccessible::Name).trimmed().isEmpty());
    const struct {
        int value;
        const char* factor;
    } steps[] = {{0, "0,51"}, {2, "0,55"}, {3, "0,57"}, {1, "0,53"}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.factor);
        if (step.value > 0) {
            form2.HScroll1->setValue(step.value);
        }
        const QString told = surface->text(QAccessible::Description);
        EXPECT_TRUE(told.contains(QString::fromLatin1(step.factor))) << told.toStdString();
        EXPECT_TRUE(told.contains(QStringLiteral("circonferenza"), Qt::CaseInsensitive))
            << told.toStdString();
        EXPECT_TRUE(told.contains(QStringLiteral("assi"), Qt::CaseInsensitive))
            << told.toStdString();
        // The field shows the same factor that is told.
        EXPECT_EQ(form2.Text1->text(), QString::fromLatin1(step.factor));
    }
}

TEST_F(ScreenReaderTest, TheDrawingSurfaceListsItsFigures) {
    ToForm3();
    Form3& form3 = screens.form3();
    Form4& form4 = screens.form4();
    QAccessibleInterface* surface = QAccessible::queryAccessibleInterface(form4.surface);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->text(QAccessible::Description), "Superficie di disegno vuota.");

    form3.Text3->setText(QStringLiteral("2,5"));
    Avanti();
    ASSERT_EQ(screens.RememberedScreen(), &form4);
    ASSERT_NE(InTree(&form4, form4.surface), nullptr);
    const QString one = InTree(&form4, form4.surface)->text(QAccessible::Description);
    EXPECT_TRUE(
        one.startsWith("Superficie di disegno: 1 figura di rotazione. Figura 1 in blu (q 5, "
                       "m 9, p 2,5): superficie di rotazione di un ramo d'iperbole, con il "
                       "centro dell'iperbole a 2,5 dall'asse"))
        << one.toStdString();
    EXPECT_TRUE(one.contains("Circonferenza di gola: raggio 7,5, a z = 0.")) << one.toStdString();
    EXPECT_TRUE(one.contains(" Vista da alfa 45, beta 45: ")) << one.toStdString();

    form4.Command1->click();  // RIPRENDI
    Settle();
    form3.Text1->setText(QStringLiteral("3"));
    form3.Text6->setText(QStringLiteral("-30"));
    Avanti();
    const QString two = surface->text(QAccessible::Description);
    EXPECT_TRUE(two.contains("Figura 1 in blu (q 5, m 9, p 2,5): ")) << two.toStdString();
    EXPECT_TRUE(two.contains("Figura 2 in verde (q 3, m 9, p 2,5): ")) << two.toStdString();
    // Each view once, after the figures seen so.
    EXPECT_EQ(two.count("Vista da alfa -30, beta 45: "), 1) << two.toStdString();
    EXPECT_EQ(two.count("Vista da alfa 45, beta 45: "), 1) << two.toStdString();
    EXPECT_LT(two.indexOf("Vista da alfa -30"), two.indexOf("Figura 1 in blu"))
        << two.toStdString();

    form4.Command2->click();  // Cancella e riprendi
    Settle();
    EXPECT_EQ(surface->text(QAccessible::Description), "Superficie di disegno vuota.");
    EXPECT_EQ(form4.commands->accessibleName(), "Superficie di disegno vuota.");

    // The color counter goes on across clearing, and so does the color that is told.
    Avanti();
    const QString again = surface->text(QAccessible::Description);
    EXPECT_TRUE(
        again.startsWith("Superficie di disegno: 1 figura di rotazione. Figura 1 in ciano "
                         "(q 3, m 9, p 2,5): "))
        << again.toStdString();
    EXPECT_FALSE(again.contains("Figura 2")) << again.toStdString();
    EXPECT_FALSE(again.contains("Rispetto")) << again.toStdString();
}

}  // namespace
