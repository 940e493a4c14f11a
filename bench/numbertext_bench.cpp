// The parameter fields' read under an Italian locale: the numeric test, then the conversion, as
// "AVANTI" does for each of its five fields.

#include <benchmark/benchmark.h>

#include <QLocale>
#include <QString>

#include "numbertext.h"

namespace {

void BM_FieldRead(benchmark::State& state, const char* text) {
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    const QString field = QString::fromUtf8(text);
    for (auto _ : state) {
        const bool isNumber = NumberText::IsNumber(field);
        const double value = isNumber ? NumberText::ToNumber(field) : 0.0;
        benchmark::DoNotOptimize(value);
    }
}

}  // namespace

BENCHMARK_CAPTURE(BM_FieldRead, italian_5_5, "5,5");
BENCHMARK_CAPTURE(BM_FieldRead, italian_5, "5");
BENCHMARK_CAPTURE(BM_FieldRead, italian_not_a_number, "5.5");

BENCHMARK_MAIN();
