// libFuzzer target: from the parameter screen's field texts to pixels on the raster surface.
//
// One input is one visit of the calibration and drawing screens without their windows: the five
// field texts go through the numeric test and conversion of a locale and into the parameter
// slots as "AVANTI" stores them (stopping at the first text that is not a number); then the
// calibration figure and one to four figures of rotation are drawn with a fuzzed calibration
// factor, colour counter, surface size and device pixel ratio, the pause answered at once.
//
// Input layout, little endian; a shorter input reads as if padded with zero bytes:
//   0  u16  width, mapped onto 1..4000 by a cube so that small surfaces come up often
//   2  u16  height, the same
//   4  u8   device pixel ratio: 0..8 give 1, 1.25, ... 3 exactly; 9..255 spread over 1..3
//   5  i16  Miocolor before the first figure
//   7  u8   flags, see Flag
//   8  u8   Incr: bit 0 clear gives the calibration screen's own values 0.51 + 0.02 * (k % 31)
//           with k the next byte; set, the next eight bytes are the double's bits as they are
//   9  u64  (see the previous byte)
//  17  u16, u16, u8: width, height and ratio after a resize, as above
//  22  the five field texts q, m, p, alfa, beta, each ended by a line feed (a single-line text
//      box holds none); missing ones are empty
//
// What must hold, whatever the input (a failure aborts, and libFuzzer keeps the input):
//   - the image keeps its size, format and ratio; ASan catches any write outside its buffer;
//   - every pixel is the background or a colour that the phase draws with, and every pixel
//     that differs from the background lies inside the rectangle the surface reported dirty;
//   - clearing leaves nothing but the background;
//   - a figure is drawn exactly when all five texts are numbers; then the counter moves by
//     exactly one (16-bit wrap-around) and the pause comes exactly once, at pen width 4; else
//     the counter, the surface and the messages stay as they were;
//   - a figure reached through "AVANTI" is drawn in palette colour 1..7;
//   - a text that is a number converts to a finite double.

#include <QLocale>
#include <QRect>
#include <QString>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "calibrationfigure.h"
#include "messages.h"
#include "numbertext.h"
#include "numeric.h"
#include "palette.h"
#include "rastersurface.h"
#include "rotationfigure.h"
#include "screenvalues.h"

namespace {

constexpr Color kBackground = MakeColor(0xEF, 0xEF, 0xEF);  // a window face, in no palette entry
constexpr int kMaxExtent = 4000;

enum Flag : unsigned {
    kThroughAvanti = 1u << 0,  // the counter's reset of "AVANTI" before each figure
    kLocaleShift = 1,          // 2 bits: C, Italian, French, Arabic
    kFiguresShift = 3,         // 2 bits: one to four figures
    kClearBetween = 1u << 5,   // "Cancella e riprendi" before every figure after the first
    kResize = 1u << 6,         // the area changes size before the last figure
    kNoCalibration = 1u << 7,  // skip the calibration figure
};

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "fieldstopixels: invariant broken: %s\n", what);
    std::abort();
}

void Require(bool condition, const char* what) {
    if (!condition) {
        Fail(what);
    }
}

class Reader {
  public:
    Reader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    std::uint8_t U8() { return m_pos < m_size ? m_data[m_pos++] : (m_pos++, 0); }
    std::uint16_t U16() {
        const unsigned lo = U8();
        return static_cast<std::uint16_t>(lo | (unsigned{U8()} << 8));
    }
    std::uint64_t U64() {
        std::uint64_t v = 0;
        for (int i = 0; i < 8; ++i) {
            v |= std::uint64_t{U8()} << (8 * i);
        }
        return v;
    }
    // Up to the next line feed, or to the end.
    std::string Line() {
        std::string text;
        while (m_pos < m_size && m_data[m_pos] != '\n') {
            text.push_back(static_cast<char>(m_data[m_pos++]));
        }
        ++m_pos;
        return text;
    }

  private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

int Extent(std::uint16_t raw) {
    const double t = raw / 65535.0;
    return 1 + static_cast<int>(t * t * t * (kMaxExtent - 1) + 0.5);
}

double Ratio(std::uint8_t raw) {
    return raw <= 8 ? 1.0 + 0.25 * raw : 1.0 + (raw - 9) * 2.0 / 246;
}

QSize DeviceSize(QSize logical, double ratio) {
    return QSize(static_cast<int>(std::round(logical.width() * ratio)),
                 static_cast<int>(std::round(logical.height() * ratio)));
}

QLocale LocaleOf(unsigned index) {
    switch (index & 3u) {
        case 1:
            return QLocale(QLocale::Italian, QLocale::Italy);
        case 2:
            return QLocale(QLocale::French, QLocale::France);  // blanks as group separators
        case 3:
            return QLocale(QLocale::Arabic, QLocale::Egypt);  // its own digits and signs
        default:
            return QLocale::c();
    }
}

// The pause, answered at once; notes when it came and what the pen was.
class Pause : public MessageSink {
  public:
    explicit Pause(const DrawingSurface& surface) : m_surface(surface) {}
    void ShowMessage(const std::string& text) override {
        Require(text == RotationFigure::kPauseMessage, "the only message is the pause");
        Require(m_surface.PenWidth() == RotationFigure::kFirstMeridianPen,
                "the first meridian is drawn with the thick pen");
        ++count;
    }
    int count = 0;

  private:
    const DrawingSurface& m_surface;
};

// What the harness knows of the surface between checks.
class Watched {
  public:
    Watched(QSize logical, double ratio)
        : surface(logical, ratio, kBackground), m_logical(logical), m_ratio(ratio) {
        CheckShape();
    }

    void Resize(QSize logical, double ratio) {
        surface.Resize(logical, ratio);
        m_logical = logical;
        m_ratio = ratio;
        CheckShape();
        // What was drawn is copied across at its logical place: anywhere, as far as we know.
        surface.TakeDirtyRect();
        m_inked = QRect(QPoint(0, 0), logical);
    }

    void Clear() {
        surface.ClearSurface();
        m_allowed.clear();
        Check("clearing leaves only the background");
        surface.TakeDirtyRect();
        m_inked = QRect();
    }

    void Allow(Color c) { m_allowed.push_back(0xFF000000u | c); }

    // Takes the dirty rectangle and checks every pixel against it and the colours allowed. The
    // scan reads only inside the image and would teach the fuzzer nothing: uninstrumented it
    // runs many times faster.
    __attribute__((no_sanitize("coverage", "address", "undefined"))) void Check(const char* what) {
        CheckShape();
        const QRect dirty = surface.TakeDirtyRect();
        Require(dirty.isEmpty() || QRect(QPoint(0, 0), m_logical).contains(dirty),
                "the dirty rectangle lies inside the area");
        m_inked = m_inked.united(dirty);
        // The device pixels of the logical rectangle, rounded as the surface rounds.
        const auto edge = [this](int l) { return static_cast<int>(std::round(l * m_ratio)); };
        const int x0 = m_inked.isEmpty() ? 0 : edge(m_inked.left());
        const int x1 = m_inked.isEmpty() ? 0 : edge(m_inked.right() + 1);
        const int y0 = m_inked.isEmpty() ? 0 : edge(m_inked.top());
        const int y1 = m_inked.isEmpty() ? 0 : edge(m_inked.bottom() + 1);
        const std::uint32_t background = 0xFF000000u | kBackground;
        const QImage& image = surface.image();
        const int width = image.width();
        const int height = image.height();
        const std::uint32_t* allowed = m_allowed.data();
        const std::size_t allowedCount = m_allowed.size();
        for (int y = 0; y < height; ++y) {
            const auto* line = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
            const bool rowInked = y >= y0 && y < y1;
            for (int x = 0; x < width; ++x) {
                const std::uint32_t pixel = line[x];
                if (pixel == background) {
                    continue;
                }
                if (!rowInked || x < x0 || x >= x1) {
                    std::fprintf(stderr, "pixel (%d, %d) = %08x outside dirty [%d,%d)x[%d,%d)\n", x,
                                 y, pixel, x0, x1, y0, y1);
                    Fail(what);
                }
                bool known = false;
                for (std::size_t k = 0; k < allowedCount; ++k) {
                    known = known || pixel == allowed[k];
                }
                if (!known) {
                    std::fprintf(stderr, "pixel (%d, %d) = %08x in no colour drawn\n", x, y, pixel);
                    Fail(what);
                }
            }
        }
    }

    // Nothing changed since the last check.
    void CheckUntouched(const char* what) { Require(surface.TakeDirtyRect().isEmpty(), what); }

    RasterSurface surface;

  private:
    void CheckShape() {
        const QImage& image = surface.image();
        Require(image.size() == DeviceSize(m_logical, m_ratio), "the image keeps its size");
        Require(image.format() == QImage::Format_RGB32, "the image keeps its format");
        Require(image.devicePixelRatio() == m_ratio, "the image keeps its ratio");
        Require(surface.logicalSize() == m_logical, "the area keeps its size");
    }

    QSize m_logical;
    double m_ratio;
    QRect m_inked;  // logical pixels that may differ from the background
    std::vector<std::uint32_t> m_allowed;
};

// Reads one field as LeggiText does; false when it was not a number.
bool Read(const std::string& text, NumberCell& slot) {
    const QString field = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    if (!NumberText::IsNumber(field)) {
        Require(NumberText::ToNumber(field) == 0.0, "a text that is no number converts to 0");
        slot = NumberCell::EmptyText();
        return false;
    }
    const double value = NumberText::ToNumber(field);
    Require(std::isfinite(value), "a number is finite");
    slot = NumberCell::Number(value);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Reader in(data, size);
    const QSize logical(Extent(in.U16()), Extent(in.U16()));
    const double ratio = Ratio(in.U8());
    const auto counter = static_cast<std::int16_t>(in.U16());
    const unsigned flags = in.U8();
    const std::uint8_t incrMode = in.U8();
    const std::uint64_t incrBits = in.U64();
    const QSize resized(Extent(in.U16()), Extent(in.U16()));
    const double resizedRatio = Ratio(in.U8());
    std::string texts[5];
    for (std::string& text : texts) {
        text = in.Line();
    }

    QLocale::setDefault(LocaleOf(flags >> kLocaleShift));

    Form2Values form2;
    form2.P1 = ComputeP1();
    if ((incrMode & 1u) == 0) {
        form2.Incr = 0.51 + 0.02 * ((incrBits & 0xFFu) % 31);
    } else {
        std::memcpy(&form2.Incr, &incrBits, sizeof form2.Incr);
    }

    // "AVANTI" reads the fields in order and stops at the first that is not a number; the slots
    // after it keep no value.
    Form3Values form3;
    form3.Miocolor = counter;
    NumberCell* cells[5] = {&form3.PQ, &form3.PM, &form3.PP, &form3.AA, &form3.AB};
    bool numbers = true;
    for (int i = 0; i < 5 && numbers; ++i) {
        numbers = Read(texts[i], *cells[i]);
    }

    Watched watched(logical, ratio);
    if ((flags & kNoCalibration) == 0) {
        watched.Allow(0);
        watched.Allow(PaletteColor(CalibrationFigure::kCircleColor));
        CalibrationFigure(form2, watched.surface).COORDINATE();
        watched.Check("the calibration figure stays in its colours and its dirty rectangle");
        // The drawing screen has a surface of its own.
        watched.Clear();
    }

    Form4Values form4;
    const int figures = 1 + static_cast<int>((flags >> kFiguresShift) & 3u);
    for (int i = 0; i < figures; ++i) {
        if (i > 0 && (flags & kClearBetween) != 0) {
            watched.Clear();
        }
        if (i == figures - 1 && (flags & kResize) != 0) {
            watched.Resize(resized, resizedRatio);
        }
        const bool avanti = numbers && (flags & kThroughAvanti) != 0;
        if (avanti && (form3.Miocolor < 0 || form3.Miocolor > 6)) {
            form3.Miocolor = 0;
        }
        const std::int16_t before = form3.Miocolor;
        Pause pause(watched.surface);
        watched.Allow(0);
        watched.Allow(PaletteColor(Increment16(before)));
        const bool drawn = RotationFigure(form4, form3, form2, watched.surface, pause).Draw();
        Require(drawn == numbers, "a figure is drawn exactly when all five fields are numbers");
        if (drawn) {
            Require(form3.Miocolor == Increment16(before), "the counter moves by one per figure");
            Require(pause.count == 1, "one pause per figure");
            Require(watched.surface.PenWidth() == RotationFigure::kMeridianPen,
                    "the later meridians are drawn with the thin pen");
            if (avanti) {
                Require(form3.Miocolor >= 1 && form3.Miocolor <= 7,
                        "a figure reached through AVANTI has colour 1 to 7");
            }
            watched.Check("the figure stays in its colours and its dirty rectangle");
        } else {
            Require(form3.Miocolor == before, "no figure, no count");
            Require(pause.count == 0, "no figure, no pause");
            watched.CheckUntouched("no figure, nothing drawn");
        }
    }
    return 0;
}
