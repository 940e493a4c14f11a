// libFuzzer target: the calibration figure and the figure of rotation on a recording surface.
//
// One input is one calibration and one to four activations of the drawing screen, the pause
// answered at once, with fuzzed parameter slots, calibration factor and color counter. Nothing
// is rasterised: every call to the surface is recorded and checked against the rules of the
// figures, so an input runs in about a millisecond.
//
// Input layout, little endian; a shorter input reads as if padded with zero bytes:
//   0  u8   flags, see Flag (bit 2 unused)
//   1  u8   one bit per activation: set, it comes through "AVANTI" (the counter's reset first);
//           clear, the drawing screen is brought forward again
//   2  i16  Miocolor before the first activation
//   4  u8   Incr: bit 0 clear gives the calibration screen's own values (see CalibrationIncr) with
//           k the next byte; set, the next eight bytes are the double's bits as they are
//   5  u64  (see the previous byte)
//  13  five slots q, m, p, alfa, beta, nine bytes each: a state byte (0 a number from the eight
//      bytes that follow as a double's bits, 1 the empty-text marker, 2 never assigned, 3 the
//      whole number in the first two bytes as an i16) and the eight bytes
//
// What must hold, whatever the input (a failure aborts, and libFuzzer keeps the input):
//   - the calibration figure: pen 1, the user width, the height as the double product of the
//     stored width and Incr rounded to single precision, the centre from them; two black axes
//     through the centre from edge to edge, then 3,600 red dots of pen 1, each finite one at
//     the circle's radius from the centre;
//   - the figure of rotation is drawn exactly when all five slots hold numbers; else nothing
//     reaches the surface and the counter stays;
//   - when drawn: pen 2, width 200, the height as above, three black reference segments from the
//     centre, then pen 4, the first meridian, exactly one pause showing the segments and that
//     meridian, pen 2 and the rest; every dot in the color of the counter moved by one (16-bit
//     wrap-around); one dot for every point of the turned hyperbola that lies within the
//     centre's coordinates (or is not a number), none for the others; a finite dot lies no
//     farther across from the centre than the centre's two coordinates together;
//   - a figure reached through "AVANTI" is drawn in palette color 1..7.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "calibrationfigure.h"
#include "fuzzinput.h"
#include "numeric.h"
#include "palette.h"
#include "recordingsurface.h"
#include "rotationfigure.h"
#include "screenrules.h"
#include "screenvalues.h"

using namespace vortena;

const char kFuzzTarget[] = "figures";

namespace {

// The factor of one of the calibration bar's 31 places: the activation's, or a position's.
double BarFactor(unsigned place) {
    const int value = static_cast<int>(place % 31);
    return value == 0 ? kActivationFactor : CalibrationFactor(value);
}

enum Flag : unsigned {
    kFiguresMask = 3u,         // bits 0-1: one to four activations
    kNoCalibration = 1u << 3,  // skip the calibration figure
};

double FromBits(std::uint64_t bits) {
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

bool SameFloat(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

NumberCell Slot(Reader& in) {
    const std::uint8_t state = in.U8();
    const std::uint64_t bits = in.U64();
    switch (state & 3u) {
        case 1:
            return NumberCell::EmptyText();
        case 2:
            return NumberCell();
        case 3:
            return NumberCell::Number(static_cast<std::int16_t>(bits & 0xFFFFu));
        default:
            return NumberCell::Number(FromBits(bits));
    }
}

using Kind = SurfaceEvent::Kind;

void CheckEvent(const SurfaceEvent& e, Kind kind, int pen, const char* what) {
    Require(e.kind == kind && e.pen == pen, what);
}

// The user height both figures derive from the stored width.
float UserHeight(float width, double incr) {
    return static_cast<float>(static_cast<double>(width) * incr);
}

// The checks and the expected points are the harness's own loops: they would teach the fuzzer
// nothing, and uninstrumented for coverage they run faster.
__attribute__((no_sanitize("coverage"))) void CheckCalibration(const Form2Values& form2,
                                                               const RecordingSurface& surface) {
    const std::vector<SurfaceEvent>& ev = surface.events;
    Require(ev.size() == 6 + 3600, "the calibration figure makes 3,606 calls");
    const float width = CalibrationFigure::kUserWidth;
    const float height = UserHeight(width, form2.Incr);
    CheckEvent(ev[0], Kind::PenWidth, 1, "calibration: pen 1 first");
    Require(ev[1].kind == Kind::ScaleWidth && SameFloat(ev[1].x1, width),
            "calibration: the user width");
    Require(ev[2].kind == Kind::ScaleHeight && SameFloat(ev[2].x1, height),
            "calibration: the user height is the double product rounded to single");
    const float cx = width / 2.0f + CalibrationFigure::kCentreShift;
    const float cy = height / 2.0f;
    Require(SameFloat(form2.CX, cx) && SameFloat(form2.CY, cy), "calibration: the centre");
    const SurfaceEvent& vertical = ev[3];
    const SurfaceEvent& horizontal = ev[4];
    CheckEvent(vertical, Kind::Segment, 1, "calibration: the vertical axis");
    CheckEvent(horizontal, Kind::Segment, 1, "calibration: the horizontal axis");
    Require(vertical.color == 0 && horizontal.color == 0, "calibration: black axes");
    Require(SameFloat(vertical.x1, cx) && vertical.y1 == 0.0f && SameFloat(vertical.x2, cx) &&
                SameFloat(vertical.y2, height),
            "calibration: the vertical axis spans the area through the centre");
    Require(horizontal.x1 == 0.0f && SameFloat(horizontal.y1, cy) &&
                SameFloat(horizontal.x2, width) && SameFloat(horizontal.y2, cy),
            "calibration: the horizontal axis spans the area through the centre");
    CheckEvent(ev[5], Kind::PenWidth, 1, "calibration: pen 1 for the circle");
    const Color red = PaletteColor(CalibrationFigure::kCircleColor);
    for (std::size_t i = 6; i < ev.size(); ++i) {
        const SurfaceEvent& dot = ev[i];
        Require(dot.kind == Kind::Dot && dot.pen == 1 && dot.color == red,
                "calibration: the circle is red dots of pen 1");
        if (std::isfinite(dot.x1) && std::isfinite(dot.y1) && std::isfinite(cy)) {
            // Single-precision dots near 1e5 are 1/128 apart; far from it, an ulp of the centre.
            const double slack = 0.02 + 1e-6 * std::fabs(cy);
            const double distance = std::hypot(dot.x1 - double{cx}, dot.y1 - double{cy});
            Require(std::fabs(distance - CalibrationFigure::kRadius) <= slack,
                    "calibration: every finite dot lies on the circle");
        }
    }
}

// The points of the turned hyperbola the figure keeps, worked out from its geometry: radius
// p + q / cos v and height m tan v, turned by u, on the branch where cos v >= 0, kept unless
// the point lies farther out than the centre's coordinates. Returns how many, and how many of
// them are on the first meridian.
struct Expected {
    int dots = 0;
    int firstMeridian = 0;
};

__attribute__((no_sanitize("coverage"))) Expected ExpectedDots(double q, double p, float cx,
                                                               float cy) {
    const float p1 = ComputeP1();
    Expected expected;
    for (int u = 0; u <= 360; u += RotationFigure::kStep) {
        const double cu = std::cos(WholeAngle(u, p1));
        const double su = std::sin(WholeAngle(u, p1));
        for (int v = 0; v <= 360; v += RotationFigure::kStep) {
            const double c = std::cos(WholeAngle(v, p1));
            if (c < 0) {
                continue;
            }
            const double r = p + q / c;
            const double x = r * cu;
            const double y = r * su;
            if (std::fabs(x) > cx || std::fabs(y) > cy) {
                continue;
            }
            ++expected.dots;
            expected.firstMeridian += u == 0 ? 1 : 0;
        }
    }
    return expected;
}

__attribute__((no_sanitize("coverage"))) void CheckRotation(const Expected& expected,
                                                            const Form2Values& form2,
                                                            std::int16_t before,
                                                            const RecordingSurface& surface) {
    const std::vector<SurfaceEvent>& ev = surface.events;
    const float width = RotationFigure::kUserWidth;
    const float height = UserHeight(width, form2.Incr);
    const float cx = width / 2.0f + RotationFigure::kCentreShift;
    const float cy = height / 2.0f;
    Require(ev.size() == static_cast<std::size_t>(3 + 3 + 1 + 1 + 1 + expected.dots),
            "rotation: one dot per kept point of the hyperbola, besides the set-up and the pause");

    CheckEvent(ev[0], Kind::PenWidth, RotationFigure::kReferencePen, "rotation: pen 2 first");
    Require(ev[1].kind == Kind::ScaleWidth && SameFloat(ev[1].x1, width),
            "rotation: the user width");
    Require(ev[2].kind == Kind::ScaleHeight && SameFloat(ev[2].x1, height),
            "rotation: the user height is the double product rounded to single");
    for (std::size_t s = 3; s < 6; ++s) {
        CheckEvent(ev[s], Kind::Segment, RotationFigure::kReferencePen,
                   "rotation: three reference segments of pen 2");
        Require(ev[s].color == 0 && ev[s].counter == before,
                "rotation: the reference segments are black, drawn before the counter moves");
        Require(SameFloat(ev[s].x1, cx) && SameFloat(ev[s].y1, s == 3 ? 0.0f : cy),
                "rotation: the reference segments start on the centre's vertical");
    }
    Require(SameFloat(ev[3].x2, cx) && SameFloat(ev[3].y2, cy),
            "rotation: the first reference segment ends at the centre");
    CheckEvent(ev[6], Kind::PenWidth, RotationFigure::kFirstMeridianPen,
               "rotation: pen 4 for the first meridian");

    const std::int16_t after = Increment16(before);
    const Color color = PaletteColor(PaletteIndex(Increment16(before)));
    const std::size_t pause = 7 + static_cast<std::size_t>(expected.firstMeridian);
    const double across = std::fabs(double{cx}) + std::fabs(double{cy});
    for (std::size_t i = 7; i < ev.size(); ++i) {
        if (i == pause || i == pause + 1) {
            continue;
        }
        const SurfaceEvent& dot = ev[i];
        Require(dot.kind == Kind::Dot, "rotation: only dots after the set-up");
        Require(dot.pen ==
                    (i < pause ? RotationFigure::kFirstMeridianPen : RotationFigure::kMeridianPen),
                "rotation: the first meridian 4 wide, the rest 2 wide");
        Require(dot.color == color && dot.counter == after,
                "rotation: every dot in the color of the counter moved by one");
        // With a centre that is not a number the test on Y keeps every point: no bound then.
        if (std::isfinite(dot.x1) && std::isfinite(dot.y1) && !std::isnan(across)) {
            Require(std::fabs(dot.x1 - double{cx}) <= across * (1 + 1e-6),
                    "rotation: a kept point lands no farther across than the centre's sum");
        }
    }
    const SurfaceEvent& message = ev[pause];
    Require(message.kind == Kind::Message && message.text == RotationFigure::kPauseMessage,
            "rotation: the pause after the first meridian");
    Require(message.onSurface.size() == 3 + static_cast<std::size_t>(expected.firstMeridian),
            "rotation: the pause shows the reference segments and the first meridian alone");
    CheckEvent(ev[pause + 1], Kind::PenWidth, RotationFigure::kMeridianPen,
               "rotation: pen 2 after the pause");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Reader in(data, size);
    const unsigned flags = in.U8();
    const unsigned throughAvanti = in.U8();
    const auto counter = static_cast<std::int16_t>(in.U16());
    const std::uint8_t incrMode = in.U8();
    const std::uint64_t incrBits = in.U64();

    Form2Values form2;
    form2.P1 = ComputeP1();
    form2.Incr = (incrMode & 1u) == 0 ? BarFactor(incrBits & 0xFFu) : FromBits(incrBits);
    Form3Values form3;
    form3.Miocolor = counter;
    form3.PQ = Slot(in);
    form3.PM = Slot(in);
    form3.PP = Slot(in);
    form3.AA = Slot(in);
    form3.AB = Slot(in);
    const bool numbers = form3.PQ.HoldsNumber() && form3.PM.HoldsNumber() &&
                         form3.PP.HoldsNumber() && form3.AA.HoldsNumber() && form3.AB.HoldsNumber();

    if ((flags & kNoCalibration) == 0) {
        RecordingSurface surface;
        surface.events.reserve(6 + 3600);
        CalibrationFigure(form2, surface).COORDINATE();
        CheckCalibration(form2, surface);
    }

    // Every activation draws the same points: the parameters and Incr do not change between them.
    const float cy = UserHeight(RotationFigure::kUserWidth, form2.Incr) / 2.0f;
    const float cx = RotationFigure::kUserWidth / 2.0f + RotationFigure::kCentreShift;
    const Expected expected =
        numbers ? ExpectedDots(form3.PQ.Value(), form3.PP.Value(), cx, cy) : Expected{};

    Form4Values form4;
    const int activations = 1 + static_cast<int>(flags & kFiguresMask);
    for (int i = 0; i < activations; ++i) {
        const bool avanti = numbers && (throughAvanti >> i & 1u) != 0;
        if (avanti) {
            form3.Miocolor = ResetColorCounter(form3.Miocolor);
        }
        const std::int16_t before = form3.Miocolor;
        RecordingSurface surface;
        surface.events.reserve(static_cast<std::size_t>(16 + expected.dots));
        surface.watchedCounter = &form3.Miocolor;
        RecordingMessages messages(surface);
        const bool drawn = RotationFigure(form4, form3, form2, surface, messages).Draw();
        Require(drawn == numbers, "a figure is drawn exactly when all five slots hold numbers");
        if (!drawn) {
            Require(surface.events.empty(), "no figure, nothing reaches the surface");
            Require(form3.Miocolor == before, "no figure, no count");
            continue;
        }
        Require(form3.Miocolor == Increment16(before), "the counter moves by one per figure");
        if (avanti) {
            Require(form3.Miocolor >= 1 && form3.Miocolor <= 7,
                    "a figure reached through AVANTI has color 1 to 7");
        }
        CheckRotation(expected, form2, before, surface);
    }
    return 0;
}
