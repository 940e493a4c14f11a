#include "figuredescription.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "palette.h"
#include "recordingsurface.h"
#include "rotationfigure.h"

using namespace vortena;

namespace {

constexpr double kNotSaid = std::numeric_limits<double>::quiet_NaN();
constexpr double kIncr = 0.51;

struct Parameters {
    double q, m, p, alfa, beta;
};

// Figures drawn one after another as the drawing screen draws them: the parameter screen's values
// and color counter carry over, each figure goes through a recorder onto a recording surface.
class Drawing {
  public:
    explicit Drawing(double incr = kIncr) { form2.Incr = incr; }

    const FigureSummary& Draw(const Parameters& k) {
        form3.PQ = NumberCell::Number(k.q);
        form3.PM = NumberCell::Number(k.m);
        form3.PP = NumberCell::Number(k.p);
        form3.AA = NumberCell::Number(k.alfa);
        form3.AB = NumberCell::Number(k.beta);
        RecordingSurface& surface = surfaces.emplace_back();
        RecordingMessages messages(surface);
        FigureRecorder recorder(surface, form4);
        RotationFigure figure(form4, form3, form2, recorder, messages);
        EXPECT_TRUE(figure.Draw());
        records.push_back(recorder.Record(form2.Incr, form3.Miocolor));
        summaries.push_back(Summarize(records.back()));
        return summaries.back();
    }
    std::string NewestSentence() const {
        const std::size_t n = summaries.size();
        return FigureSentence(static_cast<int>(n), summaries.back(),
                              n > 1 ? &summaries[n - 2] : nullptr);
    }

    Form2Values form2;
    Form3Values form3;
    Form4Values form4;
    std::deque<RecordingSurface> surfaces;
    std::vector<FigureRecord> records;
    std::vector<FigureSummary> summaries;
};

// ---------------------------------------------------------------------------------------------
// Reading a figure back from its dots alone, without the formulas that made it or its sentence.

struct ReadDot {
    double X, Y, Z, r;
    float x, y;  // where it lies in the figure's own view
    bool shown;
};

struct ReadFigure {
    float width = 0, height = 0, CX = 0, CY = 0;
    Color color = 0;
    std::vector<ReadDot> dots;
};

RecordingSurface DrawnAlone(const Parameters& k, double incr) {
    Form2Values form2;
    form2.Incr = incr;
    Form3Values form3;
    form3.PQ = NumberCell::Number(k.q);
    form3.PM = NumberCell::Number(k.m);
    form3.PP = NumberCell::Number(k.p);
    form3.AA = NumberCell::Number(k.alfa);
    form3.AB = NumberCell::Number(k.beta);
    Form4Values form4;
    RecordingSurface surface;
    RecordingMessages messages(surface);
    RotationFigure figure(form4, form3, form2, surface, messages);
    EXPECT_TRUE(figure.Draw());
    return surface;
}

// The figure drawn in its own view and twice more, seen from alfa 0, beta 90 (a point goes across
// by -x and down by y + z) and from alfa 90, beta 0 (across by y, down by x + z). The view takes
// no part in which points are kept, so the n-th dot of each drawing is the same point, and the
// two extra views give x, y and z of each dot. The centre is where the first reference segment,
// upward from it to the top edge, starts.
ReadFigure ReadBack(const Parameters& k, double incr = kIncr) {
    const RecordingSurface own = DrawnAlone(k, incr);
    const RecordingSurface side = DrawnAlone({k.q, k.m, k.p, 0, 90}, incr);
    const RecordingSurface front = DrawnAlone({k.q, k.m, k.p, 90, 0}, incr);
    const std::vector<SurfaceEvent> dots = own.Dots();
    const std::vector<SurfaceEvent> a = side.Dots();
    const std::vector<SurfaceEvent> b = front.Dots();
    EXPECT_EQ(a.size(), dots.size());
    EXPECT_EQ(b.size(), dots.size());

    ReadFigure read;
    read.width = own.ScaleWidthUser();
    read.height = own.ScaleHeightUser();
    const SurfaceEvent axis = own.Segments().front();
    EXPECT_EQ(axis.y1, 0.0f);
    read.CX = axis.x1;
    read.CY = axis.y2;
    if (!dots.empty()) {
        read.color = dots.front().color;
    }
    for (std::size_t i = 0; i < std::min({dots.size(), a.size(), b.size()}); ++i) {
        const double X = -(a[i].x1 - read.CX);
        const double Y = b[i].x1 - read.CX;
        const double Z = (a[i].y1 - read.CY) / incr - Y;
        const bool shown = dots[i].x1 >= 0 && dots[i].x1 <= read.width && dots[i].y1 >= 0 &&
                           dots[i].y1 <= read.height;
        read.dots.push_back({X, Y, Z, std::hypot(X, Y), dots[i].x1, dots[i].y1, shown});
    }
    return read;
}

std::vector<ReadDot> Shown(const ReadFigure& f) {
    std::vector<ReadDot> shown;
    std::copy_if(f.dots.begin(), f.dots.end(), std::back_inserter(shown),
                 [](const ReadDot& d) { return d.shown; });
    return shown;
}

// What surface the dots lie on: flat, on the axis, at one distance from it, on a quadric of
// revolution r^2 = a + b z^2 (fitted to the dots), or on none of these.
FigureKind KindOfDots(const ReadFigure& f) {
    const std::vector<ReadDot> dots = Shown(f);
    double rMin = std::numeric_limits<double>::infinity(), rMax = 0, zMax = 0;
    for (const ReadDot& d : dots) {
        rMin = std::min(rMin, d.r);
        rMax = std::max(rMax, d.r);
        zMax = std::max(zMax, std::fabs(d.Z));
    }
    // The dots come back through single precision: about 1e-5 at these sizes.
    constexpr double kRead = 1e-3;
    if (zMax < kRead) {
        return rMax < kRead                 ? FigureKind::Origin
               : rMax - rMin < kRead * rMax ? FigureKind::Circle
                                            : FigureKind::Annulus;
    }
    if (rMax < kRead) {
        return FigureKind::AxisSegment;
    }
    if (rMax - rMin < kRead * rMax) {
        return FigureKind::Cylinder;
    }
    // Least squares for r^2 = a + b z^2, then the largest miss.
    double n = 0, sw = 0, sww = 0, sv = 0, swv = 0;
    for (const ReadDot& d : dots) {
        const double w = d.Z * d.Z;
        const double v = d.r * d.r;
        n += 1;
        sw += w;
        sww += w * w;
        sv += v;
        swv += w * v;
    }
    const double b = (n * swv - sw * sv) / (n * sww - sw * sw);
    const double a = (sv - b * sw) / n;
    double miss = 0;
    for (const ReadDot& d : dots) {
        miss = std::max(miss, std::fabs(d.r * d.r - (a + b * d.Z * d.Z)));
    }
    const bool quadric = miss < kRead * rMax * rMax;
    return quadric && a > 0 && b > 0 ? FigureKind::Hyperboloid : FigureKind::Branch;
}

int PaletteIndexOf(Color color) {
    for (int i = 0; i < kPaletteSize; ++i) {
        if (PaletteColor(i) == color) {
            return i;
        }
    }
    return -1;
}

int Percent(double part) {
    return static_cast<int>(std::lround(part * 100));
}

// Half a unit of the last digit that the sentence gives, and a little for single precision.
double Said(double value) {
    const double size = std::fabs(value);
    const double unit = size >= 100 ? 1 : size >= 10 ? 0.1 : 0.01;
    return unit / 2 + 1e-4 * (1 + size);
}

// ---------------------------------------------------------------------------------------------
// The table: each drawing, the sentence its newest figure must give, and what that sentence says
// of it, checked against the dots read back.

enum class Against { None, Inside, BothSides };

struct Row {
    const char* name;
    std::vector<Parameters> figures;
    const char* sentence;
    FigureKind kind;
    // As the sentence gives them (kNotSaid where it says nothing of it).
    double waist, reach, zLow, zHigh;
    std::vector<double> waistAt;
    // The window's parts, in per cento, and the edges the dots pass: T, B, L, R.
    int left, right, top, bottom;
    const char* edges;
    Against against = Against::None;
};

const Row kRows[] = {
    {"Seed_5_9_0",
     {{5, 9, 0, 45, 45}},
     "Figura 1 in blu (q 5, m 9, p 0): iperboloide a una falda. Circonferenza di gola: raggio 5, "
     "a z = 0. Nella finestra va da z = -103 a z = 103 e si allontana dall'asse fino a 57,4. Nel "
     "disegno occupa in larghezza dal 26 all'84 per cento e in altezza tutta la finestra; esce dai "
     "bordi superiore e inferiore. Il calcolo la taglia a x tra -110 e 110, y tra -51 e 51.",
     FigureKind::Hyperboloid,
     5,
     57.4,
     -103,
     103,
     {0},
     26,
     84,
     1,
     99,
     "TB"},
    {"Seed_5_9_5",
     {{5, 9, 5, 45, 45}},
     "Figura 1 in blu (q 5, m 9, p 5): superficie di rotazione di un ramo d'iperbole, con il "
     "centro dell'iperbole a 5 dall'asse (non è una quadrica). Circonferenza di gola: raggio 10, a "
     "z = 0. Nella finestra va da z = -103 a z = 103 e si allontana dall'asse fino a 62,4. Nel "
     "disegno occupa in larghezza dal 24 all'86 per cento e in altezza tutta la finestra; esce dai "
     "bordi superiore e inferiore. Il calcolo la taglia a x tra -110 e 110, y tra -51 e 51.",
     FigureKind::Branch,
     10,
     62.4,
     -103,
     103,
     {0},
     24,
     86,
     1,
     99,
     "TB"},
    // q = 0: every point of the hyperbola at distance p, at every height.
    {"Cylinder_q0",
     {{0, 9, 5, 45, 45}},
     "Figura 1 in blu (q 0, m 9, p 5): cilindro di raggio 5. Nella finestra va da z = -103 a z = "
     "103. Nel disegno occupa in larghezza la parte centrale (dal 53 al 57 per cento) e in altezza "
     "tutta la finestra; esce dai bordi superiore e inferiore.",
     FigureKind::Cylinder,
     5,
     5,
     -103,
     103,
     {},
     53,
     57,
     0,
     100,
     "TB"},
    {"AxisSegment_q0_p0",
     {{0, 9, 0, 45, 45}},
     "Figura 1 in blu (q 0, m 9, p 0): segmento dell'asse z. Nella finestra va da z = -51 a z = "
     "51. Nel disegno occupa in larghezza la parte centrale (al 55 per cento) e in altezza dal 24 "
     "al 76 per cento; esce dai bordi superiore e inferiore.",
     FigureKind::AxisSegment,
     0,
     0,
     -51,
     51,
     {},
     55,
     55,
     24,
     76,
     "TB"},
    // m = 0: the whole branch lies in the plane z = 0.
    {"Annulus_m0",
     {{5, 0, 0, 45, 45}},
     "Figura 1 in blu (q 5, m 0, p 0): corona circolare nel piano z = 0. Raggio interno 5, raggio "
     "esterno 57,4. Nel disegno occupa in larghezza dal 26 all'84 per cento e in altezza dal 21 "
     "al 79 per cento. Il calcolo la taglia a x tra -110 e 110, y tra -51 e 51.",
     FigureKind::Annulus,
     5,
     57.4,
     kNotSaid,
     kNotSaid,
     {},
     26,
     84,
     21,
     79,
     ""},
    // A negative q puts each dot on the other side of the axis: the same hyperboloid.
    {"NegativeQ_p0",
     {{-5, 9, 0, 45, 45}},
     "Figura 1 in blu (q -5, m 9, p 0): iperboloide a una falda. Circonferenza di gola: raggio 5, "
     "a z = 0. Nella finestra va da z = -103 a z = 103 e si allontana dall'asse fino a 57,4. Nel "
     "disegno occupa in larghezza dal 26 all'84 per cento e in altezza tutta la finestra; esce dai "
     "bordi superiore e inferiore. Il calcolo la taglia a x tra -110 e 110, y tra -51 e 51.",
     FigureKind::Hyperboloid,
     5,
     57.4,
     -103,
     103,
     {0},
     26,
     84,
     1,
     99,
     "TB"},
    // r = 10 - 5 / cos v: 5 at z = 0, through the axis where cos v = 1/2 (v = 60, sampled).
    {"NegativeQ_ThroughTheAxis",
     {{-5, 9, 10, 45, 45}},
     "Figura 1 in blu (q -5, m 9, p 10): superficie di rotazione di un ramo d'iperbole, con il "
     "centro dell'iperbole a 10 dall'asse (non è una quadrica); il ramo attraversa l'asse alle "
     "altezze z = 15,6 e z = -15,6. A z = 0 ha raggio 5; i suoi punti toccano l'asse a z = 15,6 e "
     "z = -15,6. Nella finestra va da z = -103 a z = 103 e si allontana dall'asse fino a 47,4. Nel "
     "disegno occupa in larghezza dal 31 al 79 per cento e in altezza tutta la finestra; esce dai "
     "bordi superiore e inferiore.",
     FigureKind::Branch,
     0,
     47.4,
     -103,
     103,
     {15.6, -15.6},
     31,
     79,
     1,
     99,
     "TB"},
    // Through the axis where cos v = 0.3, between two sampled angles: the dots stop short of it.
    {"NegativeQ_AxisBetweenSamples",
     {{-3, 9, 10, 45, 45}},
     "Figura 1 in blu (q -3, m 9, p 10): superficie di rotazione di un ramo d'iperbole, con il "
     "centro dell'iperbole a 10 dall'asse (non è una quadrica); il ramo attraversa l'asse alle "
     "altezze z = 28,6 e z = -28,6. A z = 0 ha raggio 7; i punti più vicini all'asse ne distano "
     "1,23, a z = 24,7 e z = -24,7. Nella finestra va da z = -103 a z = 103 e si allontana "
     "dall'asse fino a 24,4. Nel disegno occupa in larghezza la parte centrale (dal 43 al 67 per "
     "cento) e in altezza tutta la finestra; esce dai bordi superiore e inferiore.",
     FigureKind::Branch,
     1.23,
     24.4,
     -103,
     103,
     {24.7, -24.7},
     43,
     67,
     1,
     99,
     "TB"},
    {"LargeP_LeavesTheWindow",
     {{5, 9, 100, 45, 45}},
     "Figura 1 in blu (q 5, m 9, p 100): superficie di rotazione di un ramo d'iperbole, con il "
     "centro dell'iperbole a 100 dall'asse (non è una quadrica). Circonferenza di gola: raggio "
     "105, a z = 0. Nella finestra va da z = -33,6 a z = 33,6 e si allontana dall'asse fino a 119. "
     "Nel disegno occupa tutta la finestra; esce dai bordi superiore, inferiore, sinistro e "
     "destro. Il calcolo la taglia a x tra -110 e 110, y tra -51 e 51.",
     FigureKind::Branch,
     105,
     119,
     -33.6,
     33.6,
     {0},
     1,
     100,
     0,
     100,
     "TBLR"},
    // Every ring is wider than the computation's box lets through: no dot at all.
    {"HugeP_NoDot",
     {{5, 9, 150, 45, 45}},
     "Figura 1 in blu (q 5, m 9, p 150): superficie di rotazione di un ramo d'iperbole, con il "
     "centro dell'iperbole a 150 dall'asse (non è una quadrica). Nessun punto nel disegno: il "
     "calcolo tiene solo i punti con x tra -110 e 110 e y tra -51 e 51, e nessuno della figura vi "
     "cade.",
     FigureKind::Branch,
     kNotSaid,
     kNotSaid,
     kNotSaid,
     kNotSaid,
     {},
     -1,
     -1,
     -1,
     -1,
     ""},
    {"Nested",
     {{5, 9, 0, 45, 45}, {3, 9, 0, 45, 45}},
     "Figura 2 in verde (q 3, m 9, p 0): iperboloide a una falda. Circonferenza di gola: raggio "
     "3, a z = 0. Nella finestra va da z = -103 a z = 103 e si allontana dall'asse fino a 34,4. "
     "Nel disegno occupa in larghezza la parte centrale (dal 38 al 72 per cento) e in altezza "
     "tutta la finestra; esce dai bordi superiore e inferiore. Rispetto alla figura 1: gola più "
     "stretta (3 contro 5); sta dentro la figura 1; nel disegno più stretta, della stessa altezza.",
     FigureKind::Hyperboloid,
     3,
     34.4,
     -103,
     103,
     {0},
     38,
     72,
     0,
     100,
     "TB",
     Against::Inside},
    // Seen edge-on, the far hyperbola's two pieces stand left and right of the small one.
    {"SideBySide",
     {{2, 2, 0, 0, 0}, {5, 2, 90, 0, 0}},
     "Figura 2 in verde (q 5, m 2, p 90): superficie di rotazione di un ramo d'iperbole, con il "
     "centro dell'iperbole a 90 dall'asse (non è una quadrica). Circonferenza di gola: raggio 95, "
     "a z = 0. Nella finestra va da z = -11,3 a z = 11,3 e si allontana dall'asse fino a 119. Nel "
     "disegno occupa in larghezza tutta la finestra e in altezza la parte centrale (dal 44 al 56 "
     "per cento); esce dai bordi sinistro e destro. Il calcolo la taglia a x tra -110 e 110, y tra "
     "-51 e 51. Rispetto alla figura 1: gola più larga (95 contro 2); racchiude la figura 1; nel "
     "disegno più larga e più bassa, e non si sovrappongono: sta ai due lati della figura 1.",
     FigureKind::Branch,
     95,
     119,
     -11.3,
     11.3,
     {0},
     0,
     100,
     44,
     56,
     "LR",
     Against::BothSides},
};

void PrintTo(const Row& row, std::ostream* out) {
    *out << row.name;
}

class FigureTable : public ::testing::TestWithParam<Row> {};

TEST_P(FigureTable, TheSentenceSaysWhatTheDotsShow) {
    const Row& row = GetParam();
    Drawing drawing;
    for (const Parameters& k : row.figures) {
        drawing.Draw(k);
    }
    const std::string sentence = drawing.NewestSentence();
    EXPECT_EQ(sentence, row.sentence);

    const ReadFigure read = ReadBack(row.figures.back());
    const std::vector<ReadDot> shown = Shown(read);
    EXPECT_EQ(read.dots.size(), drawing.records.back().dots.size());

    // The name, and the color as the dots have it.
    const std::vector<SurfaceEvent> plotted = drawing.surfaces.back().Dots();
    if (!read.dots.empty()) {
        EXPECT_EQ(KindOfDots(read), row.kind);
        const std::string color = PaletteColorName(PaletteIndexOf(plotted.front().color));
        EXPECT_EQ(sentence.rfind(
                      "Figura " + std::to_string(row.figures.size()) + " in " + color + " (", 0),
                  0u);
    }

    // The waist, the farthest reach and the heights, over the dots in the window.
    const auto said = [&](double value, double fromDots, const char* what) {
        if (std::isnan(value)) {
            return;
        }
        EXPECT_NE(sentence.find(ItalianNumber(value)), std::string::npos) << what;
        EXPECT_NEAR(fromDots, value, Said(value)) << what;
    };
    if (!shown.empty()) {
        double waist = std::numeric_limits<double>::infinity(), reach = 0;
        double zLow = waist, zHigh = -waist;
        for (const ReadDot& d : shown) {
            waist = std::min(waist, d.r);
            reach = std::max(reach, d.r);
            zLow = std::min(zLow, d.Z);
            zHigh = std::max(zHigh, d.Z);
        }
        said(row.waist, waist, "waist");
        said(row.reach, reach, "reach");
        said(row.zLow, zLow, "lowest z");
        said(row.zHigh, zHigh, "highest z");
        for (double h : row.waistAt) {
            SCOPED_TRACE(h);
            EXPECT_NE(sentence.find("z = " + ItalianNumber(h)), std::string::npos);
            EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [&](const ReadDot& d) {
                return std::fabs(d.r - waist) <= Said(waist) && std::fabs(d.Z - h) <= Said(h);
            }));
        }
    }

    // The window's parts, and the edges passed.
    std::string edges;
    if (!shown.empty()) {
        double left = read.width, right = 0, top = read.height, bottom = 0;
        for (const ReadDot& d : shown) {
            left = std::min<double>(left, d.x);
            right = std::max<double>(right, d.x);
            top = std::min<double>(top, d.y);
            bottom = std::max<double>(bottom, d.y);
        }
        EXPECT_EQ(Percent(left / read.width), row.left);
        EXPECT_EQ(Percent(right / read.width), row.right);
        EXPECT_EQ(Percent(top / read.height), row.top);
        EXPECT_EQ(Percent(bottom / read.height), row.bottom);
    }
    const auto passes = [&](auto beyond) {
        return std::any_of(read.dots.begin(), read.dots.end(), beyond);
    };
    edges += passes([](const ReadDot& d) { return d.y < 0; }) ? "T" : "";
    edges += passes([&](const ReadDot& d) { return d.y > read.height; }) ? "B" : "";
    edges += passes([](const ReadDot& d) { return d.x < 0; }) ? "L" : "";
    edges += passes([&](const ReadDot& d) { return d.x > read.width; }) ? "R" : "";
    EXPECT_EQ(edges, row.edges);

    if (row.against == Against::None) {
        return;
    }
    const ReadFigure first = ReadBack(row.figures.front());
    const std::vector<ReadDot> firstShown = Shown(first);
    if (row.against == Against::Inside) {
        // Wherever both have a ring at the same height, the newer one is the narrower.
        int compared = 0;
        for (const ReadDot& d : shown) {
            for (const ReadDot& e : firstShown) {
                if (std::fabs(d.Z - e.Z) < 1e-3) {
                    EXPECT_LT(d.r, e.r) << "z " << d.Z;
                    ++compared;
                    break;
                }
            }
        }
        EXPECT_GT(compared, 100);
    } else {
        // Every dot of the newer figure left or right of all of the first's, on both sides.
        float from = read.width, to = 0;
        for (const ReadDot& e : firstShown) {
            from = std::min(from, e.x);
            to = std::max(to, e.x);
        }
        int leftOf = 0, rightOf = 0;
        for (const ReadDot& d : shown) {
            EXPECT_TRUE(d.x < from || d.x > to) << d.x << " within " << from << ".." << to;
            leftOf += d.x < from;
            rightOf += d.x > to;
        }
        EXPECT_GT(leftOf, 0);
        EXPECT_GT(rightOf, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Figures, FigureTable, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// What the angles do, checked on a circle of radius 20 in the plane z = 0 (q = 0, m = 0) and on a
// segment of the z axis (q = 0, p = 0), both drawn in the view.

struct ViewRow {
    const char* name;
    double alfa, beta, incr;
    const char* sentence;
    bool flat, tilted;
    // For a diameter of 1: the circle's width and height on the drawing, and seen edge-on, its
    // length.
    double width, height, length;
};

const ViewRow kViews[] = {
    {"Seed", 45, 45, 0.51,
     "Vista da alfa 45, beta 45: l'asse z resta verticale, z positivo in basso; un cerchio "
     "orizzontale di diametro 1 appare come un'ellisse larga 1 e alta 0,51.",
     false, false, 1, 0.51, 0},
    {"Round", 45, 45, 1.0,
     "Vista da alfa 45, beta 45: l'asse z resta verticale, z positivo in basso; un cerchio "
     "orizzontale di diametro 1 appare come un cerchio di diametro 1.",
     false, false, 1, 1, 0},
    {"Tilted", -30, 45, 0.51,
     "Vista da alfa -30, beta 45: l'asse z resta verticale, z positivo in basso; un cerchio "
     "orizzontale di diametro 1 appare come un'ellisse inclinata larga 1,12 e alta 0,44.",
     false, true, 1.12, 0.44, 0},
    // cos 90 through P1 is -4.4e-8, not 0: still no tilt to tell.
    {"RightAngle", 90, 0, 0.51,
     "Vista da alfa 90, beta 0: l'asse z resta verticale, z positivo in basso; un cerchio "
     "orizzontale di diametro 1 appare come un'ellisse larga 1 e alta 0,51.",
     false, false, 1, 0.51, 0},
    {"EdgeOn", 0, 0, 0.51,
     "Vista da alfa 0, beta 0: l'asse z resta verticale, z positivo in basso; il piano z = 0 è "
     "visto di taglio: un cerchio orizzontale di diametro 1 appare come un segmento orizzontale "
     "lungo 1,41.",
     true, false, 1.41, 0, 1.41},
    {"EdgeOnTilted", 45, -45, 0.51,
     "Vista da alfa 45, beta -45: l'asse z resta verticale, z positivo in basso; il piano z = 0 è "
     "visto di taglio: un cerchio orizzontale di diametro 1 appare come un segmento inclinato "
     "lungo 1,12.",
     true, true, 1, 0.51, 1.12},
};

void PrintTo(const ViewRow& row, std::ostream* out) {
    *out << row.name;
}

class ViewTable : public ::testing::TestWithParam<ViewRow> {};

TEST_P(ViewTable, TheViewSaysWhatTheCircleAndTheAxisShow) {
    const ViewRow& row = GetParam();
    Drawing drawing(row.incr);
    const FigureSummary& circle = drawing.Draw({0, 0, 20, row.alfa, row.beta});
    EXPECT_EQ(ViewSentence(circle), row.sentence);

    const std::vector<SurfaceEvent> dots = drawing.surfaces.back().Dots();
    ASSERT_FALSE(dots.empty());
    const SurfaceEvent axis = drawing.surfaces.back().Segments().front();
    const float cx = axis.x1, cy = axis.y2;
    float left = dots[0].x1, right = left, top = dots[0].y1, bottom = top;
    SurfaceEvent rightmost = dots[0];
    for (const SurfaceEvent& d : dots) {
        left = std::min(left, d.x1);
        top = std::min(top, d.y1);
        bottom = std::max(bottom, d.y1);
        if (d.x1 > right) {
            right = d.x1;
            rightmost = d;
        }
    }
    // Sampled every 5 degrees, the circle's extremes may fall between two dots: 1 - cos 2.5.
    constexpr double kSampled = 0.01;
    EXPECT_NEAR((right - left) / 40.0, row.width, kSampled + Said(row.width)) << "width";
    EXPECT_NEAR((bottom - top) / 40.0, row.height, kSampled + Said(row.height)) << "height";
    if (!row.flat) {
        // An ellipse square to the window has its rightmost point level with its centre.
        EXPECT_EQ(std::fabs(rightmost.y1 - cy) > 0.05f, row.tilted) << rightmost.y1 << " " << cy;
    } else {
        // Every dot on one line through the centre, as long as the sentence says.
        double length = 0;
        for (const SurfaceEvent& d : dots) {
            const double cross =
                (d.x1 - cx) * (rightmost.y1 - cy) - (d.y1 - cy) * (rightmost.x1 - cx);
            EXPECT_NEAR(cross, 0, 1e-2);
            length = std::max(length, std::hypot(d.x1 - cx, d.y1 - cy) * 2 / 40.0);
        }
        EXPECT_NEAR(length, row.length, kSampled + Said(row.length));
        EXPECT_EQ(bottom - top > 0.05f, row.tilted);
    }

    // The z axis: every dot of the segment straight above or below the centre, positive z below.
    drawing.Draw({0, 9, 0, row.alfa, row.beta});
    int below = 0;
    for (const PlottedDot& d : drawing.records.back().dots) {
        if (!std::isfinite(d.y) || std::fabs(d.y) > 1e6f) {
            continue;
        }
        EXPECT_NEAR(d.x, cx, 1e-3);
        if (d.Z > 1e-3) {
            EXPECT_GT(d.y, cy);
            ++below;
        }
    }
    EXPECT_GT(below, 0);
}

INSTANTIATE_TEST_SUITE_P(Views, ViewTable, ::testing::ValuesIn(kViews),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------

// The recorder hands on every call unchanged, so that what is shown is what would be shown
// without it, and each dot it keeps is the point that the values held as it was plotted.
TEST(FigureRecorderTest, PassesEveryCallOnAndKeepsEachDotWithItsPoint) {
    const Parameters k{5, 9, 2, 30, 60};
    const RecordingSurface direct = DrawnAlone(k, kIncr);
    Drawing drawing;
    drawing.Draw(k);
    const RecordingSurface& through = drawing.surfaces.back();
    ASSERT_EQ(through.events.size(), direct.events.size());
    for (std::size_t i = 0; i < direct.events.size(); ++i) {
        const SurfaceEvent& a = direct.events[i];
        const SurfaceEvent& b = through.events[i];
        ASSERT_TRUE(a.kind == b.kind && a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 &&
                    a.y2 == b.y2 && a.color == b.color && a.pen == b.pen && a.text == b.text)
            << "call " << i;
    }
    const FigureRecord& record = drawing.records.back();
    const std::vector<SurfaceEvent> dots = direct.Dots();
    ASSERT_EQ(record.dots.size(), dots.size());
    EXPECT_EQ(record.q, 5);
    EXPECT_EQ(record.p, 2);
    EXPECT_EQ(record.colorIndex, 1);
    EXPECT_EQ(record.height, direct.ScaleHeightUser());
    for (std::size_t i = 0; i < dots.size(); ++i) {
        const PlottedDot& d = record.dots[i];
        EXPECT_EQ(d.x, dots[i].x1);
        EXPECT_EQ(d.y, dots[i].y1);
        // Its point, seen through the view, lands on the dot.
        const double across = -d.X * record.CA + d.Y * record.CB;
        const double down = (d.X * record.SA + d.Y * record.SB + d.Z) * record.Incr;
        ASSERT_TRUE(Near(d.x, record.CX + across, 1e-6, 1e-4) &&
                    Near(d.y, record.CY + down, 1e-6, 1e-4))
            << "dot " << i;
    }
}

// The whole drawing: the newest figure heard as the focus comes back, every figure on "where am
// I", the newest first, each view said once after the figures seen so.
TEST(DrawingTextTest, HeardTellsTheNewestAndWholeTellsEveryFigureNewestFirst) {
    EXPECT_EQ(DrawingHeard({}), "Superficie di disegno vuota.");
    EXPECT_EQ(DrawingWhole({}), "Superficie di disegno vuota.");

    Drawing drawing;
    drawing.Draw({5, 9, 0, 45, 45});
    const std::string first = drawing.NewestSentence();
    const std::string view45 = ViewSentence(drawing.summaries[0]);
    EXPECT_EQ(DrawingHeard(drawing.summaries),
              "Superficie di disegno: 1 figura di rotazione. " + first);
    EXPECT_EQ(DrawingWhole(drawing.summaries),
              "Superficie di disegno: 1 figura di rotazione. " + first + " " + view45);

    drawing.Draw({3, 9, 0, 45, 45});
    const std::string second = drawing.NewestSentence();
    EXPECT_EQ(DrawingHeard(drawing.summaries),
              "Superficie di disegno: 2 figure di rotazione. " + second);

    drawing.Draw({3, 9, 0, -30, 45});
    const std::string third = drawing.NewestSentence();
    const std::string view30 = ViewSentence(drawing.summaries[2]);
    EXPECT_EQ(DrawingHeard(drawing.summaries),
              "Superficie di disegno: 3 figure di rotazione. " + third);
    EXPECT_EQ(DrawingWhole(drawing.summaries),
              "Superficie di disegno: 3 figure di rotazione, dalla più recente. " + third + " " +
                  view30 + " " + second + " " + first + " " + view45);
    EXPECT_NE(third.find("Rispetto alla figura 2: stessa superficie;"), std::string::npos);
    EXPECT_NE(third.find("vista da altri angoli"), std::string::npos);
}

// The measures are rounded; the parameters and angles are told with every digit typed.
TEST(DrawingTextTest, ParametersAreToldAsTyped) {
    Drawing drawing;
    drawing.Draw({5.125, 9, 0.0625, 45.5, 45});
    EXPECT_EQ(drawing.NewestSentence().rfind("Figura 1 in blu (q 5,125, m 9, p 0,0625): ", 0), 0u)
        << drawing.NewestSentence();
    EXPECT_EQ(ViewSentence(drawing.summaries[0]).rfind("Vista da alfa 45,5, beta 45: ", 0), 0u);
    EXPECT_NE(drawing.NewestSentence().find("Circonferenza di gola: raggio 5,19, "),
              std::string::npos)
        << drawing.NewestSentence();
}

// The drawing screen reached before the calibration: its scale is 0 high, and the figure's dots
// all lie on its one line. None is shown, and none is placed in a cell of a window without area
// (that was a division by zero turned into an integer; the sanitizer build catches it).
TEST(DrawingTextTest, AWindowWithoutAreaShowsNoDot) {
    Drawing drawing(0.0);
    const FigureSummary& summary = drawing.Draw({5, 9, 0, 45, 45});
    ASSERT_FALSE(drawing.records.back().dots.empty());
    EXPECT_EQ(summary.shown, 0u);
    EXPECT_TRUE(summary.cells.none());
}

TEST(ItalianNumberTest, DecimalCommaAndThreeDigitsAtMost) {
    const struct {
        double value;
        const char* said;
    } rows[] = {
        {5, "5"},
        {57.37, "57,4"},
        {102.87, "103"},
        {0.51, "0,51"},
        {-15.588, "-15,6"},
        {1.23456, "1,23"},
        {-0.0001, "0"},
        {1e-7, "0"},
        {9.999, "10"},
        {99.96, "100"},
        {36000045, "36000045"},
        {2.5, "2,5"},
        {std::numeric_limits<double>::infinity(), "infinito"},
        {std::numeric_limits<double>::quiet_NaN(), "indefinito"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(ItalianNumber(row.value), row.said) << row.value;
    }
}

}  // namespace
