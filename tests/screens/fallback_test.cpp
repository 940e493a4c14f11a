// Characters that the stand-in faces lack, shown in a field: drawn from a fallback face of the
// machine, not as the stand-in's empty box, and that face shown to fontconfig only once a field
// needs it. The fields are the program's own (its application set-up, its calibration screen).

#include <gtest/gtest.h>

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGlyphRun>
#include <QImage>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QRawFont>
#include <QTest>
#include <optional>

#include "form2.h"
#include "guitest.h"
#include "screendirector.h"

using namespace vortena;

namespace {

// fonts-dejavu-core, which the program depends on.
const QString kFallback = QStringLiteral("DejaVu Sans");

bool Ink(QRgb c) {
    return 765 - qRed(c) - qGreen(c) - qBlue(c) > 150;
}

// What the text looks like whatever its place: the pixels of the smallest box holding its ink.
std::optional<QImage> InkOf(const QImage& shown) {
    const QImage image = shown.convertToFormat(QImage::Format_RGB32);
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (Ink(image.pixel(x, y))) {
                box |= QRect(x, y, 1, 1);
            }
        }
    }
    if (box.isNull()) {
        return std::nullopt;
    }
    return image.copy(box);
}

// A field's inside as shown, its frame and the caret left out.
QImage Inside(QLineEdit& field) {
    const QImage image = field.grab().toImage();
    const double ratio = image.devicePixelRatio();
    const QRect inside(QPoint(3, 3) * ratio, (QSizeF(field.size() - QSize(6, 6)) * ratio).toSize());
    return image.copy(inside);
}

// The stand-in's own glyph for a character it lacks (glyph 0, the empty box), drawn alone.
std::optional<QImage> MissingGlyphOf(const QFont& font, double ratio) {
    QFont alone = font;
    alone.setStyleStrategy(QFont::NoFontMerging);
    QGlyphRun run;
    run.setRawFont(QRawFont::fromFont(alone));
    run.setGlyphIndexes({0});
    run.setPositions({QPointF(8, 24)});
    QImage image(QSize(40, 40) * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    painter.drawGlyphRun(QPointF(0, 0), run);
    painter.end();
    return InkOf(image);
}

// A field as the parameter screen has them (the application's face), in a window of its own.
struct FieldHost {
    FieldHost() {
        window.resize(300, 120);
        field = new QLineEdit(&window);
        field->setGeometry(20, 20, 120, 33);
        other = new QLineEdit(&window);
        other->setGeometry(20, 70, 120, 33);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        QApplication::setActiveWindow(&window);
        field->setFocus();
        Settle();
    }
    // Typed as a keyboard gives it: one key, with the character as its text.
    void Type(const QString& text) {
        for (const QChar c : text) {
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
        // The caret would be ink of its own.
        other->setFocus();
        Settle();
    }
    QWidget window;
    QLineEdit* field = nullptr;
    QLineEdit* other = nullptr;
};

// The same text in one fallback face alone, at the field's size.
std::optional<QImage> InFallbackFace(const QString& text, const QFont& fieldFont,
                                     const QString& family = kFallback) {
    QWidget window;
    window.resize(300, 80);
    QLineEdit field(text, &window);
    QFont face(family);
    face.setPointSizeF(fieldFont.pointSizeF());
    face.setStyleStrategy(QFont::NoFontMerging);
    field.setFont(face);
    field.setGeometry(20, 20, 120, 33);
    // Unless the face is known, this would be drawn in another, or as empty boxes.
    if (QFontInfo(face).family() != family) {
        ADD_FAILURE() << family.toStdString() << " is not a face the program knows";
        return std::nullopt;
    }
    return InkOf(Inside(field));
}

// One test binary of its own: the first of these tests runs in a process that has shown no such
// character yet.
TEST(Fallback, AnArabicIndicDigitTypedInAFieldIsDrawnFromTheFallbackFaceShownOnlyThen) {
    FieldHost host;
    host.Type(QStringLiteral("5"));
    EXPECT_TRUE(InkOf(Inside(*host.field)).has_value());
    // Nothing has needed the fallback yet: fontconfig still knows the stand-ins alone.
    EXPECT_FALSE(QFontDatabase::families().contains(kFallback));

    host.field->clear();
    host.field->setFocus();
    host.Type(QString(QChar(0x0665)));  // ARABIC-INDIC DIGIT FIVE
    ASSERT_EQ(host.field->text(), QString(QChar(0x0665)));
    const std::optional<QImage> shown = InkOf(Inside(*host.field));
    ASSERT_TRUE(shown.has_value()) << "the digit left no ink";
    const std::optional<QImage> box = MissingGlyphOf(host.field->font(), shown->devicePixelRatio());
    ASSERT_TRUE(box.has_value());
    EXPECT_NE(*shown, *box) << "the digit is drawn as the stand-in's empty box";
    EXPECT_TRUE(QFontDatabase::families().contains(kFallback));
    EXPECT_EQ(shown, InFallbackFace(host.field->text(), host.field->font()));
}

struct Typed {
    const char* name;
    char32_t character;
    const char* face;  // the first fallback face that has it
    const char* package;
};

void PrintTo(const Typed& typed, std::ostream* os) {
    *os << typed.name;
}

class FallbackCharacters : public testing::TestWithParam<Typed> {};

// What a user may type into a field that the stand-ins lack: another script's digits, a
// separator or a letter of it, a currency sign.
TEST_P(FallbackCharacters, AreDrawnFromTheFallbackFaceNotAsTheEmptyBox) {
    const Typed& typed = GetParam();
    const QString face = QString::fromLatin1(typed.face);
    if (face != kFallback && !QFile::exists(QStringLiteral("/usr/share/fonts/truetype/freefont"))) {
        GTEST_SKIP() << typed.package << " is not installed: no face of the machine has "
                     << typed.name;
    }
    FieldHost host;
    const QString text = QString::fromUcs4(&typed.character, 1);
    host.Type(text);
    ASSERT_EQ(host.field->text(), text);
    const std::optional<QImage> shown = InkOf(Inside(*host.field));
    ASSERT_TRUE(shown.has_value());
    EXPECT_NE(shown, MissingGlyphOf(host.field->font(), shown->devicePixelRatio()));
    EXPECT_EQ(shown, InFallbackFace(text, host.field->font(), face));
}

INSTANTIATE_TEST_SUITE_P(
    Typed, FallbackCharacters,
    testing::Values(Typed{"arabic_indic_nine", 0x0669, "DejaVu Sans", "fonts-dejavu-core"},
                    Typed{"persian_four", 0x06F4, "DejaVu Sans", "fonts-dejavu-core"},
                    Typed{"arabic_decimal_separator", 0x066B, "DejaVu Sans", "fonts-dejavu-core"},
                    Typed{"hebrew_alef", 0x05D0, "DejaVu Sans", "fonts-dejavu-core"},
                    Typed{"rupee_sign", 0x20B9, "DejaVu Sans", "fonts-dejavu-core"},
                    Typed{"devanagari_seven", 0x096D, "FreeSans", "fonts-freefont-ttf"}),
    [](const testing::TestParamInfo<Typed>& info) { return std::string(info.param.name); });

// Under an Arabic locale the calibration screen shows its factor in Arabic-Indic digits, with
// the Arabic decimal separator: every character of it from the fallback face.
TEST(Fallback, TheCalibrationFactorUnderAnArabicLocaleIsDrawnWhole) {
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
    {
        ScreenDirector screens;
        MessageBoxes boxes;
        screens.Show(screens.form2());
        Settle();
        QLineEdit& factor = *screens.form2().Text1;
        ASSERT_EQ(factor.text(), QLocale().toString(0.51, 'g', 15));
        ASSERT_TRUE(factor.text().contains(QChar(0x0665))) << factor.text().toStdString();
        factor.clearFocus();
        Settle();
        const std::optional<QImage> shown = InkOf(Inside(factor));
        ASSERT_TRUE(shown.has_value());
        EXPECT_EQ(shown, InFallbackFace(factor.text(), factor.font()));
    }
    QLocale::setDefault(saved);
}

}  // namespace
