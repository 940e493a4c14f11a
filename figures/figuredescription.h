#pragma once

#include <bitset>
#include <cstddef>
#include <string>
#include <vector>

#include "figurerecorder.h"

namespace vortena {

// The drawing told as geometry, in Italian (UTF-8): what surface each figure of rotation is, how
// narrow it gets and where, how far it reaches, where it lies in the window, how it stands
// against the figure before it, and what the two viewing angles do. Everything measured is read
// from the figure's own dots; the parameters only name the case.

// What surface a figure is, by the case of its parameters.
enum class FigureKind {
    Hyperboloid,  // p = 0: a hyperboloid of one sheet
    Branch,       // p != 0: a branch of a hyperbola whose centre is off the axis, turned
    Cylinder,     // q = 0
    AxisSegment,  // q = 0, p = 0
    Annulus,      // m = 0: the branch lies in the plane z = 0
    Circle,       // m = 0, q = 0
    Origin,       // m = 0, q = 0, p = 0
};
FigureKind KindOf(double q, double m, double p);

// At one height, the distances from the axis of the figure's dots shown there (one ring, or for
// a flat figure every ring at once).
struct FigureRing {
    double z = 0, near = 0, far = 0;
};

// The measures of one figure, from its dots; kept in place of the dots.
struct FigureSummary {
    FigureNumbers numbers;
    FigureKind kind = FigureKind::Hyperboloid;
    int colorIndex = 0;  // the palette entry of its dots
    std::size_t plotted = 0;
    std::size_t shown = 0;  // dots that fall inside the window

    // On the drawing, over the dots shown, as parts of the window: 0 left or top, 1 right or
    // bottom.
    double left = 0, right = 0, top = 0, bottom = 0;
    // Some of its dots fall beyond that edge of the window.
    bool pastLeft = false, pastRight = false, pastTop = false, pastBottom = false;

    // In the surface's units, over the dots shown.
    double waist = 0;                  // the smallest distance from the axis
    std::vector<double> waistHeights;  // where (one height, or two mirrored)
    double reach = 0;                  // the largest distance from the axis
    double zLow = 0, zHigh = 0;
    // The largest distance from the axis among all its dots: past the centre's coordinates, the
    // computation's box has cut rings of the figure.
    double farthest = 0;
    std::vector<FigureRing> rings;  // by height

    // The window in a grid of kCells x kCells; set where a dot is shown.
    static constexpr int kCells = 20;
    std::bitset<kCells * kCells> cells;
};

FigureSummary Summarize(const FigureRecord& record);

// "Figura 2 in verde: ..." with what it is, its waist, its extent, its place on the drawing and,
// given the figure before it, how it stands against that one.
std::string FigureSentence(int number, const FigureSummary& figure, const FigureSummary* before);
// What the two angles and the aspect factor do to the view: "Vista da alfa 45, beta 45: ...".
std::string ViewSentence(const FigureSummary& figure);
bool SameView(const FigureSummary& a, const FigureSummary& b);

// "1 figura di rotazione", "3 figure di rotazione".
std::string FigureCount(std::size_t n);
// Every figure, the newest first, each with the one before it, and each view said once where it
// first applies (figures are oldest first).
std::string FiguresNewestFirst(const std::vector<FigureSummary>& figures);
// What a screen reader says as the focus comes back: how many figures and the newest.
std::string DrawingHeard(const std::vector<FigureSummary>& figures);
// The whole drawing, for "where am I": how many and then every figure, newest first, with the
// views.
std::string DrawingWhole(const std::vector<FigureSummary>& figures);

// A number as said in Italian: a decimal comma, three significant digits at most and never more
// than two decimals, no trailing zeros ("5", "57,4", "0,51", "103", "-15,6").
std::string ItalianNumber(double value);

}  // namespace vortena
