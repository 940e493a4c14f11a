/*
 * Turns recorded figures into Italian sentences for someone who can't see the drawing. Summarize
 * reduces a figure's dots to its kind, its rings by height, its place in the window and a grid of
 * occupied cells; the sentences are then built from these summaries without going back to the
 * dots. Helpers with nothing to say return an empty string, which Append drops. Lists of figures
 * run from oldest to newest, since a figure's number and the one it is compared with both come
 * from its index.
 */
#include "figuredescription.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

#include "palette.h"

namespace vortena {

namespace {

// Besides wording numbers, this decides equality for the listener: several tests below compare the
// printed texts, so values that would be read alike count as the same.
std::string N(double value) {
    return ItalianNumber(value);
}

// A value as the user typed it: every digit it has, with a decimal comma.
std::string Typed(double value) {
    // Without a format or precision, to_chars writes the shortest text that reads back as the same
    // double, so 0.1 stays "0,1"; 64 characters are ample for that. It adds no terminator, hence
    // the end taken from result.ptr.
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    std::string text(buffer.data(), result.ptr);
    std::replace(text.begin(), text.end(), '.', ',');
    return text;
}

// A part of the window, 0 to 1, as a whole percentage.
int Percent(double part) {
    // Clamping comes first, so the result stays within 0 to 100 even for a part slightly outside
    // the window. Halves round up: 0.125 gives 13.
    return static_cast<int>(std::lround(std::clamp(part, 0.0, 1.0) * 100.0));
}

// "dal 27", "dall'83", "dallo 0": the article follows the sound of the number.
bool SaidWithVowel(int n) {
    // The numbers whose Italian names begin with a vowel: uno, otto, undici and ottanta to
    // ottantanove. Percentages stop at 100, so larger ones need no case.
    return n == 1 || n == 8 || n == 11 || (n >= 80 && n <= 89);
}
std::string From(int n) {
    if (n == 0) {
        return "dallo 0";
    }
    return (SaidWithVowel(n) ? "dall'" : "dal ") + std::to_string(n);
}
std::string To(int n) {
    if (n == 0) {
        return "allo 0";
    }
    return (SaidWithVowel(n) ? "all'" : "al ") + std::to_string(n);
}

// Where a span of the window lies, across or down.
std::string Span(double from, double to, bool across) {
    // The percentages serve the full-window test and the wording, while the named parts are chosen
    // on the unrounded values. From 0.30 to 0.65 the middle is 0.475, giving "la parte centrale
    // (dal 30 al 65 per cento)".
    const int a = Percent(from);
    const int b = Percent(to);
    if (a <= 2 && b >= 98) {
        return "tutta la finestra";
    }
    std::string part;
    const double middle = (from + to) / 2;
    // Tested before the halves, because a span such as 0.4 to 0.5 fits both the centre and the
    // first half and is to be called central.
    if (from >= 0.25 && to <= 0.75 && middle >= 0.4 && middle <= 0.6) {
        part = "la parte centrale";
    } else if (to <= 0.5) {
        part = across ? "la metà sinistra" : "la metà superiore";
    } else if (from >= 0.5) {
        part = across ? "la metà destra" : "la metà inferiore";
    }
    // Ends that round to the same percentage are said once, as "al 30 per cento". A span that fits
    // no named part, such as 0.2 to 0.9, is given by its range alone.
    const std::string range = (a == b ? To(a) : From(a) + " " + To(b)) + " per cento";
    return part.empty() ? range : part + " (" + range + ")";
}

// "a", "a e b", "a, b e c".
std::string Listed(const std::vector<std::string>& items) {
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) {
            out += i + 1 == items.size() ? " e " : ", ";
        }
        out += items[i];
    }
    return out;
}

// An edge is listed as soon as one dot lies beyond it, even when other dots are inside the window.
std::vector<std::string> EdgesPassed(const FigureSummary& s) {
    std::vector<std::string> edges;
    if (s.pastTop) {
        edges.emplace_back("superiore");
    }
    if (s.pastBottom) {
        edges.emplace_back("inferiore");
    }
    if (s.pastLeft) {
        edges.emplace_back("sinistro");
    }
    if (s.pastRight) {
        edges.emplace_back("destro");
    }
    return edges;
}

std::string Edges(const std::vector<std::string>& edges) {
    return (edges.size() == 1 ? "dal bordo " : "dai bordi ") + Listed(edges);
}

// The heights arrive in ascending order, so a pair is read from the back: -2 and 2 become "a z = 2
// e z = -2".
std::string Heights(const std::vector<double>& heights) {
    if (heights.size() == 1) {
        return "a z = " + N(heights.front());
    }
    if (heights.size() == 2) {
        return "a z = " + N(heights[1]) + " e z = " + N(heights[0]);
    }
    return "a più altezze";
}

// The kinds with both q and m nonzero, whose distance from the axis changes with height. A
// cylinder keeps one radius, and an annulus lies in a single plane.
bool HasWaist(FigureKind kind) {
    return kind == FigureKind::Hyperboloid || kind == FigureKind::Branch;
}

std::string Name(const FigureSummary& s) {
    const FigureNumbers& k = s.numbers;
    switch (s.kind) {
        case FigureKind::Hyperboloid:
            return "iperboloide a una falda";
        case FigureKind::Branch: {
            std::string name =
                "superficie di rotazione di un ramo d'iperbole, con il centro dell'iperbole a " +
                N(std::fabs(k.p)) + " dall'asse (non è una quadrica)";
            // With q and p of opposite signs the branch r = p + q / cos v runs towards the axis.
            if (k.q * k.p < 0) {
                const double q = std::fabs(k.q);
                const double p = std::fabs(k.p);
                if (q < p) {
                    // Setting r = p + q / cos v to 0 gives cos v = -q / p, hence |tan v| = sqrt(p²
                    // - q²) / |q|, and the height is m tan v. With q = 3, p = -5 and m = 2 this is
                    // 2 × 4 / 3, said as "2,67".
                    const double h = std::fabs(k.m) * std::sqrt(p * p - q * q) / q;
                    name +=
                        "; il ramo attraversa l'asse alle altezze z = " + N(h) + " e z = " + N(-h);
                } else if (q == p) {
                    // Here cos v must be 1, so v = 0 and the crossing shrinks to the vertex.
                    name += "; il vertice del ramo sta sull'asse, a z = 0";
                } else {
                    // q / cos v is at least |q| in size, which p can't cancel, so the radius never
                    // reaches 0.
                    name += "; il centro sta dall'altra parte dell'asse rispetto al ramo";
                }
            }
            return name;
        }
        case FigureKind::Cylinder:
            return "cilindro di raggio " + N(std::fabs(k.p));
        case FigureKind::AxisSegment:
            return "segmento dell'asse z";
        case FigureKind::Annulus:
            return "corona circolare nel piano z = 0";
        case FigureKind::Circle:
            return "circonferenza di raggio " + N(std::fabs(k.p)) + " nel piano z = 0";
        case FigureKind::Origin:
            return "un solo punto, l'origine O";
    }
    // None of the kinds that KindOf returns gets here; it gives the function a value on every
    // path.
    return {};
}

// The rings of a figure at height z: its own ring there, or between two of its rings the
// distances taken in proportion.
std::optional<FigureRing> RingAt(const std::vector<FigureRing>& rings, double z) {
    // Needs the rings sorted by z, as Summarize leaves them. Heights beyond the first or last ring
    // give nullopt instead of an extrapolated ring.
    if (rings.empty()) {
        return std::nullopt;
    }
    // The added 1 keeps the tolerance above zero at z = 0, where a purely relative one would
    // vanish.
    const double slack = 1e-9 * (1 + std::fabs(z));
    if (z < rings.front().z - slack || z > rings.back().z + slack) {
        return std::nullopt;
    }
    // The search starts from z - slack so that a ring lying a rounding error below z is still
    // found as a match.
    const auto above =
        std::lower_bound(rings.begin(), rings.end(), z - slack,
                         [](const FigureRing& ring, double height) { return ring.z < height; });
    if (above == rings.end() || std::fabs(above->z - z) <= slack) {
        return above == rings.end() ? rings.back() : *above;
    }
    // There is a ring before this one: had the first ring been found, z would lie within the slack
    // of it and the match above would have returned. With near distances 2 at z = 0 and 6 at z =
    // 4, a height of 1 gives t = 0.25 and a near distance of 3.
    const FigureRing& below = *(above - 1);
    const double t = (z - below.z) / (above->z - below.z);
    return FigureRing{z, below.near + t * (above->near - below.near),
                      below.far + t * (above->far - below.far)};
}

// How narrow the figure gets, and where; empty where the kind has no such thing.
std::string Waist(const FigureSummary& s) {
    // Summarize returns before it works out the waist when no dot is shown, so there is nothing to
    // tell from it.
    if (s.shown == 0) {
        return {};
    }
    if (s.kind == FigureKind::Annulus) {
        return "Raggio interno " + N(s.waist) + ", raggio esterno " + N(s.reach);
    }
    if (!HasWaist(s.kind)) {
        return {};
    }
    const FigureNumbers& k = s.numbers;
    if (k.q * k.p < 0 && std::fabs(k.q) < std::fabs(k.p)) {
        // The branch goes through the axis between z = 0 and its ends: how its dots show it.
        std::string told;
        // The radius at z = 0 is told separately because it isn't the smallest here: with q = 3
        // and p = -5 it is 2, while the branch meets the axis higher and lower. It is left out
        // when the shown rings don't span z = 0.
        if (const std::optional<FigureRing> middle = RingAt(s.rings, 0)) {
            told = "A z = 0 ha raggio " + N(middle->near) + "; ";
        }
        // Dots rarely land exactly on the axis, so the printed text decides: a waist of 0.004
        // reads as "0" and counts as touching.
        if (N(s.waist) == "0") {
            return told + "i suoi punti toccano l'asse " + Heights(s.waistHeights);
        }
        return told + "i punti più vicini all'asse ne distano " + N(s.waist) + ", " +
               Heights(s.waistHeights);
    }
    if (N(s.waist) == "0") {
        return "Si stringe fino all'asse " + Heights(s.waistHeights);
    }
    return "Circonferenza di gola: raggio " + N(s.waist) + ", " + Heights(s.waistHeights);
}

std::string Extent(const FigureSummary& s) {
    // Flat kinds lie in z = 0 and have no range of heights to tell.
    if (s.shown == 0 || s.kind == FigureKind::Annulus || s.kind == FigureKind::Circle ||
        s.kind == FigureKind::Origin) {
        return {};
    }
    std::string extent = "Nella finestra va da z = " + N(s.zLow) + " a z = " + N(s.zHigh);
    // A cylinder and an axis segment are excluded, since their distance from the axis is constant
    // and already clear from the name.
    if (HasWaist(s.kind)) {
        extent += " e si allontana dall'asse fino a " + N(s.reach);
    }
    return extent;
}

std::string OnDrawing(const FigureSummary& s) {
    const FigureNumbers& k = s.numbers;
    const std::vector<std::string> edges = EdgesPassed(s);
    // Two ways to see nothing are kept apart: no dot was recorded at all, or dots were recorded
    // but all fell outside the window.
    if (s.plotted == 0) {
        return "Nessun punto nel disegno: il calcolo tiene solo i punti con x tra " + N(-k.CX) +
               " e " + N(k.CX) + " e y tra " + N(-k.CY) + " e " + N(k.CY) +
               ", e nessuno della figura vi cade";
    }
    if (s.shown == 0) {
        return "Nessuno dei suoi punti cade nella finestra: escono " + Edges(edges);
    }
    const std::string across = Span(s.left, s.right, true);
    const std::string down = Span(s.top, s.bottom, false);
    // When both directions fill the window, one phrase replaces two identical ones.
    std::string text = across == down && across == "tutta la finestra"
                           ? "Nel disegno occupa tutta la finestra"
                           : "Nel disegno occupa in larghezza " + across + " e in altezza " + down;
    if (!edges.empty()) {
        text += "; esce " + Edges(edges);
    }
    return text;
}

std::string Cut(const FigureSummary& s) {
    const FigureNumbers& k = s.numbers;
    // A ring with a radius up to the smaller half-side fits the box whole, while a larger one
    // loses dots at the sides. With CX = CY = 10 and radius 12.5, the dot at (7.5, 10) stays and
    // the one at (12.5, 0) goes, so a kept dot farther out than 10 shows the cut. The small factor
    // absorbs rounding.
    const double box = std::min<double>(k.CX, k.CY);
    if (s.plotted == 0 || !(s.farthest > box * (1 + 1e-9))) {
        return {};
    }
    return "Il calcolo la taglia a x tra " + N(-k.CX) + " e " + N(k.CX) + ", y tra " + N(-k.CY) +
           " e " + N(k.CY);
}

// Where the figure stands against the one before it, at the heights they share.
std::string Relation(const FigureSummary& s, const FigureSummary& before, int beforeNumber) {
    // Each ring is a range of distances from near to far, and every height the two figures share
    // casts one vote.
    int inside = 0, outside = 0, same = 0, crossing = 0;
    for (const FigureRing& ring : s.rings) {
        // A height the other figure doesn't reach says nothing about which one is inside, so it is
        // skipped.
        const std::optional<FigureRing> other = RingAt(before.rings, ring.z);
        if (!other) {
            continue;
        }
        // The tolerance grows with the larger radius, so that rounding in big figures isn't taken
        // for a gap.
        const double eps = 1e-6 * (1 + std::max(ring.far, other->far));
        if (std::fabs(ring.near - other->near) <= eps && std::fabs(ring.far - other->far) <= eps) {
            ++same;
        } else if (ring.far < other->near - eps) {
            ++inside;
        } else if (ring.near > other->far + eps) {
            ++outside;
        } else {
            // The ranges overlap without being equal, so the surfaces meet or mix at this height.
            ++crossing;
        }
    }
    const std::string other = "la figura " + std::to_string(beforeNumber);
    if (inside + outside + same + crossing == 0) {
        return {};
    }
    // Inside at one height and outside at another also means crossing: radii 3 against 5 at z = 0
    // and 8 against 6 at z = 4 must pass each other in between.
    if (crossing > 0 || (inside > 0 && outside > 0)) {
        return "interseca " + other;
    }
    if (inside > 0) {
        return "sta dentro " + other + (same > 0 ? " e la tocca" : "");
    }
    if (outside > 0) {
        return "racchiude " + other + (same > 0 ? " e la tocca" : "");
    }
    // Only equal rings are left at this point, since the other three counts have been ruled out.
    return "coincide con " + other;
}

// Where a figure that shares no part of the window with the one before stands, by the places of
// its dots around the other's: left, within or right, and above, level or below.
std::string Apart(const FigureSummary& s, const FigureSummary& before, int beforeNumber) {
    // Needs a figure before with at least one occupied cell, which Compared ensures by checking
    // that both have shown dots; otherwise the bounds would keep their starting values.
    constexpr int n = FigureSummary::kCells;
    int firstCol = n, lastCol = -1, firstRow = n, lastRow = -1;
    for (int row = 0; row < n; ++row) {
        for (int col = 0; col < n; ++col) {
            if (before.cells[static_cast<std::size_t>(row * n + col)]) {
                firstCol = std::min(firstCol, col);
                lastCol = std::max(lastCol, col);
                firstRow = std::min(firstRow, row);
                lastRow = std::max(lastRow, row);
            }
        }
    }
    // [across][down], each 0 before, 1 within, 2 after.
    std::array<std::array<bool, 3>, 3> at{};
    for (int row = 0; row < n; ++row) {
        for (int col = 0; col < n; ++col) {
            if (s.cells[static_cast<std::size_t>(row * n + col)]) {
                // Each cell is placed against the bounding box of the other figure's cells. With
                // the box in columns 4 to 7, a cell in column 2 on one of the box's rows lands in
                // [0][1], "a sinistra".
                const int across = col < firstCol ? 0 : col > lastCol ? 2 : 1;
                const int down = row < firstRow ? 0 : row > lastRow ? 2 : 1;
                at[static_cast<std::size_t>(across)][static_cast<std::size_t>(down)] = true;
            }
        }
    }
    // Indexed like at, across first. The middle entry is empty because that case is recorded in
    // within instead.
    static constexpr std::array<std::array<const char*, 3>, 3> kNames = {{
        {"in alto a sinistra", "a sinistra", "in basso a sinistra"},
        {"sopra", "", "sotto"},
        {"in alto a destra", "a destra", "in basso a destra"},
    }};
    std::vector<std::string> places;
    bool within = false;
    for (std::size_t across = 0; across < 3; ++across) {
        for (std::size_t down = 0; down < 3; ++down) {
            if (at[across][down]) {
                if (across == 1 && down == 1) {
                    within = true;
                } else {
                    places.emplace_back(kNames[across][down]);
                }
            }
        }
    }
    const std::string other = " della figura " + std::to_string(beforeNumber);
    // The comparison depends on order: the loops above go across first, so left comes before
    // right, and above before below.
    if (places == std::vector<std::string>{"a sinistra", "a destra"}) {
        return "sta ai due lati" + other;
    }
    if (places == std::vector<std::string>{"sopra", "sotto"}) {
        return "sta sopra e sotto" + other;
    }
    // A cell can lie within the other's bounding box although the two share no cell, for instance
    // inside a hollow outline. That, or three or more places, is told as standing around it.
    if (within || places.size() > 2) {
        return "sta intorno" + std::string(" alla figura ") + std::to_string(beforeNumber);
    }
    return "sta " + Listed(places) + other;
}

std::string Compared(const FigureSummary& s, const FigureSummary& before, int beforeNumber) {
    const FigureNumbers& k = s.numbers;
    const FigureNumbers& b = before.numbers;
    // Exact equality is meant here, so the slightest change in q, m or p makes another surface.
    const bool sameSurface = k.q == b.q && k.m == b.m && k.p == b.p;
    std::vector<std::string> parts;
    if (sameSurface) {
        parts.emplace_back("stessa superficie");
    } else if (k.q == b.q && k.m == b.m) {
        // Only the distance of the centre counts, not its side: going from p = 2 to p = -5 reads
        // as farther by 3, while 5 to -5 adds no phrase.
        const double shift = std::fabs(k.p) - std::fabs(b.p);
        if (shift != 0) {
            parts.push_back(
                "stessa iperbole, con il centro " +
                std::string(shift > 0 ? "più lontano dall'asse" : "più vicino all'asse") + " di " +
                N(std::fabs(shift)));
        }
    }
    // Waist, place and cells carry meaning only when dots are shown, so both figures must have
    // some.
    if (s.shown > 0 && before.shown > 0) {
        if (!sameSurface) {
            const std::string now = N(s.waist);
            const std::string then = N(before.waist);
            const bool waists = HasWaist(s.kind) && HasWaist(before.kind);
            // Compared as printed, so 2.001 and 2.004, both read as "2", aren't announced as
            // different.
            if (now == then) {
                parts.push_back(waists ? "stessa gola (" + now + ")"
                                       : "stessa distanza minima dall'asse (" + now + ")");
            } else {
                const bool wider = s.waist > before.waist;
                parts.push_back((waists ? std::string(wider ? "gola più larga" : "gola più stretta")
                                        : std::string(wider ? "più lontana dall'asse"
                                                            : "più vicina all'asse")) +
                                " (" + now + " contro " + then + ")");
            }
            const std::string relation = Relation(s, before, beforeNumber);
            if (!relation.empty()) {
                parts.push_back(relation);
            }
        }
        // A point of a part of the window either way is rounding, not a difference; two figures
        // that both fill the window along a side are as wide or as tall as the window lets them.
        const auto difference = [](double a0, double a1, double b0, double b1) {
            const bool bothFull =
                Percent(a0) <= 2 && Percent(a1) >= 98 && Percent(b0) <= 2 && Percent(b1) >= 98;
            return bothFull ? 0 : Percent(a1 - a0) - Percent(b1 - b0);
        };
        const int width = difference(s.left, s.right, before.left, before.right);
        const int height = difference(s.top, s.bottom, before.top, before.bottom);
        const std::string wide = width > 1 ? "più larga" : width < -1 ? "più stretta" : "";
        const std::string tall = height > 1 ? "più alta" : height < -1 ? "più bassa" : "";
        std::string drawn;
        if (wide.empty() && tall.empty()) {
            drawn = "nel disegno delle stesse dimensioni";
        } else if (tall.empty()) {
            drawn = "nel disegno " + wide + ", della stessa altezza";
        } else if (wide.empty()) {
            drawn = "nel disegno " + tall + ", della stessa larghezza";
        } else {
            drawn = "nel disegno " + wide + " e " + tall;
        }
        // No cell in common is what allows Apart to speak of sides.
        if ((s.cells & before.cells).none()) {
            drawn += ", e non si sovrappongono: " + Apart(s, before, beforeNumber);
        }
        parts.push_back(drawn);
    }
    // Kept outside the test on shown dots, so a change of angles is told even when a figure is out
    // of sight.
    if (!SameView(s, before)) {
        parts.emplace_back("vista da altri angoli");
    }
    if (parts.empty()) {
        return {};
    }
    std::string text = "Rispetto alla figura " + std::to_string(beforeNumber) + ": ";
    for (std::size_t i = 0; i < parts.size(); ++i) {
        text += (i > 0 ? "; " : "") + parts[i];
    }
    return text;
}

// Adds the leading space and the final period itself, so the sentences passed in must come without
// one.
void Append(std::string& text, const std::string& sentence) {
    if (!sentence.empty()) {
        text += " " + sentence + ".";
    }
}

}  // namespace

// The sizes choose the precision: 150.4 gives "150", 12.34 gives "12,3" and 1.234 gives "1,23".
// Values that aren't finite get words, before any formatting.
std::string ItalianNumber(double value) {
    if (std::isnan(value)) {
        return "indefinito";
    }
    if (std::isinf(value)) {
        return value > 0 ? "infinito" : "meno infinito";
    }
    const double size = std::fabs(value);
    const int decimals = size >= 100 ? 0 : size >= 10 ? 1 : 2;
    // Fixed notation of the largest double takes 309 digits.
    std::array<char, 400> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::fixed, decimals);
    std::string text(buffer.data(), result.ptr);
    // Zeros are stripped only behind a decimal point; otherwise 100 would shrink to 1.
    if (text.find('.') != std::string::npos) {
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.') {
            text.pop_back();
        }
    }
    // A small negative such as -0.001 is formatted as "-0.00" and stripped to "-0". The tests for
    // a waist of "0" rely on there being a single spelling of zero.
    if (text == "-0") {
        text = "0";
    }
    std::replace(text.begin(), text.end(), '.', ',');
    return text;
}

// Follows from r = p + q / cos v and z = m tan v: m = 0 flattens the figure into the plane z = 0,
// q = 0 leaves the constant radius |p|, and p = 0 puts the hyperbola's centre on the axis. The
// tests for zero are exact.
FigureKind KindOf(double q, double m, double p) {
    if (m == 0) {
        return q != 0 ? FigureKind::Annulus : p != 0 ? FigureKind::Circle : FigureKind::Origin;
    }
    if (q == 0) {
        return p != 0 ? FigureKind::Cylinder : FigureKind::AxisSegment;
    }
    return p == 0 ? FigureKind::Hyperboloid : FigureKind::Branch;
}

FigureSummary Summarize(const FigureRecord& record) {
    FigureSummary s;
    s.numbers = record;
    s.kind = KindOf(record.q, record.m, record.p);
    s.colorIndex = PaletteIndex(record.colorIndex);
    s.plotted = record.dots.size();
    // The colour actually drawn wins over the recorded index: the first palette entry equal to the
    // first dot's colour is taken, and the index stays if none matches.
    if (!record.dots.empty() && PaletteColor(s.colorIndex) != record.dots.front().color) {
        for (int i = 0; i < kPaletteSize; ++i) {
            if (PaletteColor(i) == record.dots.front().color) {
                s.colorIndex = i;
                break;
            }
        }
    }

    const double width = record.width;
    const double height = record.height;
    // Starting from opposite infinities lets the first shown dot set all four bounds.
    double minX = std::numeric_limits<double>::infinity(), maxX = -minX;
    double minY = minX, maxY = -minX;
    constexpr int n = FigureSummary::kCells;
    // Every dot of a ring has the same z, computed once for its point of the hyperbola; a
    // meridian's dots come ring after ring.
    std::size_t ring = 0;
    for (const PlottedDot& d : record.dots) {
        // The squares can overflow although the distance itself fits: X = 1e200 gives infinity
        // here, and hypot then recovers 1e200.
        double r = std::sqrt(d.X * d.X + d.Y * d.Y);
        if (!std::isfinite(r)) {
            r = std::hypot(d.X, d.Y);
        }
        if (std::isfinite(r)) {
            s.farthest = std::max(s.farthest, r);
        }
        // The edge flags and the farthest distance cover all recorded dots; the count, bounds,
        // cells and rings that follow cover only those inside the window.
        s.pastLeft = s.pastLeft || d.x < 0;
        s.pastRight = s.pastRight || d.x > width;
        s.pastTop = s.pastTop || d.y < 0;
        s.pastBottom = s.pastBottom || d.y > height;
        // A scale without area (the aspect factor still 0 when the drawing screen is reached
        // first) shows no dot: a cell of it would be a division by nothing.
        if (!(width > 0 && height > 0 && d.x >= 0 && d.x <= width && d.y >= 0 && d.y <= height)) {
            continue;
        }
        ++s.shown;
        minX = std::min<double>(minX, d.x);
        maxX = std::max<double>(maxX, d.x);
        minY = std::min<double>(minY, d.y);
        maxY = std::max<double>(maxY, d.y);
        // A dot exactly on the right or bottom edge would compute index n, one past the grid, so
        // it is held in the last cell.
        const int col = std::min(n - 1, static_cast<int>(d.x / width * n));
        const int row = std::min(n - 1, static_cast<int>(d.y / height * n));
        s.cells.set(static_cast<std::size_t>(row * n + col));
        // Tries the next ring, then the current one, and only then searches from the start, which
        // makes dots that arrive in ring order cheap. Exact comparison works because the dots of a
        // ring carry the identical z.
        if (ring + 1 < s.rings.size() && s.rings[ring + 1].z == d.Z) {
            ++ring;
        } else if (ring >= s.rings.size() || s.rings[ring].z != d.Z) {
            ring = 0;
            while (ring < s.rings.size() && s.rings[ring].z != d.Z) {
                ++ring;
            }
            if (ring == s.rings.size()) {
                // The index already equals the old size, so it points at the new ring once that is
                // pushed.
                s.rings.push_back({d.Z, r, r});
            }
        }
        s.rings[ring].near = std::min(s.rings[ring].near, r);
        s.rings[ring].far = std::max(s.rings[ring].far, r);
    }
    if (s.shown == 0) {
        return s;
    }
    s.left = minX / width;
    s.right = maxX / width;
    s.top = minY / height;
    s.bottom = maxY / height;

    // Sorting has to wait until the dots are done, since ring is an index into the unsorted list.
    // RingAt, zLow and zHigh, and the merging of heights below all depend on this order.
    std::sort(s.rings.begin(), s.rings.end(),
              [](const FigureRing& a, const FigureRing& b) { return a.z < b.z; });
    s.zLow = s.rings.front().z;
    s.zHigh = s.rings.back().z;
    s.waist = std::numeric_limits<double>::infinity();
    for (const FigureRing& ring : s.rings) {
        s.waist = std::min(s.waist, ring.near);
        s.reach = std::max(s.reach, ring.far);
    }
    // The ring at -z is the one at z computed from another angle, and v = 360 comes back to
    // v = 0: equal to rounding, so heights that are said alike are one.
    const double slack = 1e-6 * (1 + s.reach);
    // Comparing with the last height kept is enough because the rings are sorted. Rings at z = -2
    // and z = 2 with the same smallest distance both stay.
    for (const FigureRing& ring : s.rings) {
        if (ring.near <= s.waist + slack &&
            (s.waistHeights.empty() || N(ring.z) != N(s.waistHeights.back()))) {
            s.waistHeights.push_back(ring.z);
        }
    }
    return s;
}

// The figure before may be null, as for the first one; when given, it is taken to be figure number
// - 1. The inputs are told with all their digits, the derived values rounded.
std::string FigureSentence(int number, const FigureSummary& figure, const FigureSummary* before) {
    const FigureNumbers& k = figure.numbers;
    std::string text = "Figura " + std::to_string(number) + " in " +
                       PaletteColorName(figure.colorIndex) + " (q " + Typed(k.q) + ", m " +
                       Typed(k.m) + ", p " + Typed(k.p) + "): " + Name(figure) + ".";
    Append(text, Waist(figure));
    Append(text, Extent(figure));
    Append(text, OnDrawing(figure));
    Append(text, Cut(figure));
    if (before != nullptr) {
        Append(text, Compared(figure, *before, number - 1));
    }
    return text;
}

bool SameView(const FigureSummary& a, const FigureSummary& b) {
    return a.numbers.alfa == b.numbers.alfa && a.numbers.beta == b.numbers.beta &&
           a.numbers.Incr == b.numbers.Incr;
}

std::string ViewSentence(const FigureSummary& figure) {
    const FigureNumbers& k = figure.numbers;
    // The projection takes (x, y, z) across to -x cos alfa + y cos beta and down to
    // Incr (x sin alfa + y sin beta + z): z only moves a point down, so the axis stays upright,
    // and a circle of the plane z = 0 goes through the two rows below.
    const double across = std::hypot(k.CA, k.CB);
    const double down = k.Incr * std::hypot(k.SA, k.SB);
    // Determinant of the projection of the plane z = 0, without Incr: at zero the plane collapses
    // to a line.
    const double determinant = -(k.CA * k.SB + k.CB * k.SA);
    // Product of the two rows: at zero the ellipse's axes lie level and upright. With alfa and
    // beta both 30 and Incr 1, skew is 0, across about 1.22 and down about 0.71, so the ellipse is
    // not called inclined.
    const double skew = -k.CA * k.SA + k.CB * k.SB;
    std::string text = "Vista da alfa " + Typed(k.alfa) + ", beta " + Typed(k.beta) +
                       ": l'asse z resta verticale, z positivo in basso; ";
    // P1's rounding leaves the cosine of a right angle at about 4e-8, not 0.
    constexpr double kNone = 1e-6;
    if (std::fabs(determinant) < kNone) {
        const std::string way = down < kNone     ? "orizzontale"
                                : across < kNone ? "verticale"
                                                 : "inclinato";
        // On a slanted segment, the extents across and down are the legs of a right triangle, so
        // its length is their hypot.
        text +=
            "il piano z = 0 è visto di taglio: un cerchio orizzontale di diametro 1 appare come "
            "un segmento " +
            way + " lungo " + N(std::hypot(across, down)) + ".";
        return text;
    }
    text += "un cerchio orizzontale di diametro 1 appare come ";
    // A circle needs both an untilted shape and extents that read alike, so the listener isn't
    // told of an ellipse with two equal numbers.
    if (std::fabs(skew) < kNone && N(across) == N(down)) {
        text += "un cerchio di diametro " + N(across) + ".";
    } else {
        text += std::string(std::fabs(skew) < kNone ? "un'ellisse" : "un'ellisse inclinata") +
                " larga " + N(across) + " e alta " + N(down) + ".";
    }
    return text;
}

std::string FigureCount(std::size_t n) {
    return n == 1 ? std::string("1 figura di rotazione")
                  : std::to_string(n) + " figure di rotazione";
}

std::string FiguresNewestFirst(const std::vector<FigureSummary>& figures) {
    std::string text;
    // Counts down with the test before the decrement, which suits an unsigned index and an empty
    // list.
    for (std::size_t i = figures.size(); i-- > 0;) {
        const FigureSummary* before = i > 0 ? &figures[i - 1] : nullptr;
        text +=
            (text.empty() ? "" : " ") + FigureSentence(static_cast<int>(i) + 1, figures[i], before);
        // A run of figures seen alike is followed by its view once.
        if (before == nullptr || !SameView(figures[i], *before)) {
            text += " " + ViewSentence(figures[i]);
        }
    }
    return text;
}

// The short form: the count and the newest figure only, compared with the one before it when there
// is one.
std::string DrawingHeard(const std::vector<FigureSummary>& figures) {
    if (figures.empty()) {
        return "Superficie di disegno vuota.";
    }
    const std::size_t n = figures.size();
    return "Superficie di disegno: " + FigureCount(n) + ". " +
           FigureSentence(static_cast<int>(n), figures.back(), n > 1 ? &figures[n - 2] : nullptr);
}

// The full form, with every figure and the views. An empty drawing is left to DrawingHeard, so
// both say the same words for it.
std::string DrawingWhole(const std::vector<FigureSummary>& figures) {
    if (figures.empty()) {
        return DrawingHeard(figures);
    }
    return "Superficie di disegno: " + FigureCount(figures.size()) +
           (figures.size() > 1 ? ", dalla più recente. " : ". ") + FiguresNewestFirst(figures);
}

}  // namespace vortena
