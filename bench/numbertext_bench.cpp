// The parameter fields' read under an Italian locale, as "AVANTI" does it for each of its five
// fields: the locale's numeric test and value, then the slot (or the message and the marker).

#include <benchmark/benchmark.h>

#include <QLocale>
#include <QString>

#include "numbertext.h"
#include "screenrules.h"

using namespace vortena;

namespace {

class SilentMessages : public MessageSink {
  public:
    void ShowMessage(const std::string&) override {}
};

void BM_FieldRead(benchmark::State& state, const char* text) {
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    const QString field = QString::fromUtf8(text);
    Form3Values values;
    SilentMessages messages;
    for (auto _ : state) {
        const bool isNumber =
            ReadParameterField(RuleOf(ParameterField::Text1), field, NumberText::Read, values,
                               messages, [](ParameterField) {});
        benchmark::DoNotOptimize(isNumber);
        benchmark::DoNotOptimize(values.PQ);
    }
}

}  // namespace

BENCHMARK_CAPTURE(BM_FieldRead, italian_5_5, "5,5");
BENCHMARK_CAPTURE(BM_FieldRead, italian_5, "5");
BENCHMARK_CAPTURE(BM_FieldRead, italian_not_a_number, "5.5");

BENCHMARK_MAIN();
