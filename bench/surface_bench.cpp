// The raster surface on a maximised 1920 x 1080 window: a meridian's worth of dots, the dots of
// the calibration circle, and a clear. Each case reports the median of its repetitions.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "palette.h"
#include "rastersurface.h"

using namespace vortena;

namespace {

// The user scale of every case follows from these two: 200 units across make 200 * 1080 / 1920 =
// 112.5 units down, so a unit is equally long both ways.
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr Color kBackground = 0xF0F0F0;

struct UserPoint {
    float x;
    float y;
};

// A cloud like a figure of rotation's: rings of dots about a centre, in the figures' user scale
// of 200 units across.
std::vector<UserPoint> Cloud(int count, float userHeight) {
    std::vector<UserPoint> points;
    points.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const double u = 2.0 * M_PI * (i % 72) / 72.0;
        // Each ring holds 72 dots and lies 0.05 further on in v, from -0.9. A count of 2600 ends
        // at v = 0.9 with 8 dots in the 37th ring. A count of 3600 fills 50 rings up to v = 1.55,
        // just short of π/2, where the cosine nears 0 and the tangent grows large: those dots fall
        // far outside the scale.
        const double v = (i / 72) * 0.05 - 0.9;
        const double r = 30.0 + 20.0 / std::cos(v);
        points.push_back(
            {static_cast<float>(120.0 + r * std::cos(u) * 0.8),
             static_cast<float>(userHeight / 2.0 + r * std::sin(u) * 0.3 - 40.0 * std::tan(v))});
    }
    return points;
}

void Dots(benchmark::State& state, double ratio, int pen, int count) {
    RasterSurface surface(QSize(kWidth, kHeight), ratio, kBackground);
    const float userHeight = 200.0f * kHeight / kWidth;
    surface.SetUserScale(200.0f, userHeight);
    surface.SetPenWidth(pen);
    // Built before the timed loop, like the surface, so that only the plotting and the taking of
    // the dirty rectangle are timed.
    const std::vector<UserPoint> points = Cloud(count, userHeight);
    int color = 1;
    for (auto _ : state) {
        const Color c = PaletteColor(color++);
        for (const UserPoint& p : points) {
            surface.PlotPoint(p.x, p.y, c);
        }
        // DoNotOptimize counts the result as used and ClobberMemory counts memory as read, so the
        // compiler can't drop the work.
        benchmark::DoNotOptimize(surface.TakeDirtyRect());
        benchmark::ClobberMemory();
    }
    // Adds a rate in dots per second to the time per pass.
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_TwoPixelDots_Ratio1(benchmark::State& state) {
    Dots(state, 1.0, 2, 2600);
}
void BM_TwoPixelDots_Ratio2(benchmark::State& state) {
    Dots(state, 2.0, 2, 2600);
}
void BM_OnePixelDots_Ratio1(benchmark::State& state) {
    Dots(state, 1.0, 1, 3600);
}
void BM_FourPixelDots_Ratio1(benchmark::State& state) {
    Dots(state, 1.0, 4, 2600);
}

void BM_ReferenceSegments(benchmark::State& state) {
    RasterSurface surface(QSize(kWidth, kHeight), 1.0, kBackground);
    surface.SetUserScale(200.0f, 112.5f);
    surface.SetPenWidth(2);
    for (auto _ : state) {
        surface.DrawSegment(120.0f, 60.0f, 120.0f, 0.0f, 0);
        surface.DrawSegment(120.0f, 60.0f, 20.0f, 100.0f, 0);
        // This end lies far outside the scale, beyond what an int pixel coordinate can hold.
        surface.DrawSegment(120.0f, 60.0f, 1e30f, 112.5f, 0);
        benchmark::ClobberMemory();
    }
}

void BM_Clear(benchmark::State& state) {
    RasterSurface surface(QSize(kWidth, kHeight), 1.0, kBackground);
    for (auto _ : state) {
        surface.ClearSurface();
        benchmark::DoNotOptimize(surface.TakeDirtyRect());
        benchmark::ClobberMemory();
    }
}

#define SURFACE_BENCH(fn) \
    BENCHMARK(fn)->Unit(benchmark::kMicrosecond)->Repetitions(15)->ReportAggregatesOnly(true)

SURFACE_BENCH(BM_TwoPixelDots_Ratio1);
SURFACE_BENCH(BM_TwoPixelDots_Ratio2);
SURFACE_BENCH(BM_OnePixelDots_Ratio1);
SURFACE_BENCH(BM_FourPixelDots_Ratio1);
SURFACE_BENCH(BM_ReferenceSegments);
SURFACE_BENCH(BM_Clear);

}  // namespace

BENCHMARK_MAIN();
