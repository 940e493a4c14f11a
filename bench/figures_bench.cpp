// The figures' own cost (on a surface that only counts) and the cost of a figure drawn onto the
// raster surface of a maximised 1920 x 1080 window. Each case reports the median of its
// repetitions.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>

#include "calibrationfigure.h"
#include "messages.h"
#include "numeric.h"
#include "rastersurface.h"
#include "rotationfigure.h"
#include "screenvalues.h"

using namespace vortena;

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr Color kBackground = 0xF0F0F0;
// The scroll bar's nearest factor to 1080 / 1920.
constexpr double kCalibratedIncr = 0.57;

// Keeps the extents and counts the drawing, so that only the figure's arithmetic is timed.
class CountingSurface : public DrawingSurface {
  public:
    void SetScaleWidth(float width) override { m_width = width; }
    void SetScaleHeight(float height) override { m_height = height; }
    float ScaleWidthUser() const override { return m_width; }
    float ScaleHeightUser() const override { return m_height; }
    void SetPenWidth(int width) override { m_pen = width < 1 ? 1 : width; }
    int PenWidth() const override { return m_pen; }
    void PlotPoint(float x, float y, Color color) override {
        ++dots;
        sum += x + y + static_cast<float>(color);
    }
    void DrawSegment(float x1, float y1, float x2, float y2, Color) override {
        ++segments;
        sum += x1 + y1 + x2 + y2;
    }
    void ClearSurface() override {}

    std::size_t dots = 0;
    std::size_t segments = 0;
    float sum = 0;  // keeps the coordinates alive

  private:
    float m_width = 0, m_height = 0;
    int m_pen = 1;
};

class SilentMessages : public MessageSink {
  public:
    void ShowMessage(const std::string&) override {}
};

void SetDefaults(Form2Values& form2, Form3Values& form3, double incr) {
    form2.Incr = incr;
    form3.PQ = NumberCell::Number(5);
    form3.PM = NumberCell::Number(9);
    form3.PP = NumberCell::Number(0);
    form3.AA = NumberCell::Number(45);
    form3.AB = NumberCell::Number(45);
}

void BM_RotationCompute(benchmark::State& state) {
    Form2Values form2;
    Form3Values form3;
    Form4Values form4;
    SetDefaults(form2, form3, kCalibratedIncr);
    CountingSurface surface;
    SilentMessages messages;
    RotationFigure figure(form4, form3, form2, surface, messages);
    for (auto _ : state) {
        benchmark::DoNotOptimize(figure.Draw());
        benchmark::DoNotOptimize(surface.sum);
    }
    state.counters["dots/figure"] =
        static_cast<double>(surface.dots) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RotationCompute)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

void BM_CalibrationCompute(benchmark::State& state) {
    Form2Values form2;
    form2.P1 = ComputeP1();
    form2.Incr = kCalibratedIncr;
    CountingSurface surface;
    CalibrationFigure figure(form2, surface);
    for (auto _ : state) {
        figure.COORDINATE();
        benchmark::DoNotOptimize(surface.sum);
    }
    state.counters["dots/figure"] =
        static_cast<double>(surface.dots) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CalibrationCompute)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

// A whole activation of the drawing window: the figure drawn over the earlier ones, as the
// retained surface does. Argument: the device pixel ratio.
void BM_RotationRaster(benchmark::State& state) {
    Form2Values form2;
    Form3Values form3;
    Form4Values form4;
    SetDefaults(form2, form3, kCalibratedIncr);
    RasterSurface surface(QSize(kWidth, kHeight), static_cast<qreal>(state.range(0)), kBackground);
    SilentMessages messages;
    RotationFigure figure(form4, form3, form2, surface, messages);
    for (auto _ : state) {
        benchmark::DoNotOptimize(figure.Draw());
        benchmark::DoNotOptimize(surface.TakeDirtyRect());
    }
}
BENCHMARK(BM_RotationRaster)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

// One step of the calibration scroll bar towards a smaller factor: clear, then scale, axes and
// circle. Argument: the device pixel ratio.
void BM_CalibrationScrollStep(benchmark::State& state) {
    Form2Values form2;
    form2.P1 = ComputeP1();
    form2.Incr = kCalibratedIncr;
    RasterSurface surface(QSize(kWidth, kHeight), static_cast<qreal>(state.range(0)), kBackground);
    CalibrationFigure figure(form2, surface);
    for (auto _ : state) {
        surface.ClearSurface();
        figure.COORDINATE();
        benchmark::DoNotOptimize(surface.TakeDirtyRect());
    }
}
BENCHMARK(BM_CalibrationScrollStep)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
