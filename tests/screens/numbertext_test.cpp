// The fields' numeric test and conversion under an Italian and under a C or English locale.

#include "numbertext.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <optional>
#include <string>

#include "fieldtexts.h"

using namespace vortena;

namespace {

class NumberTextTest : public testing::TestWithParam<FieldText> {
  protected:
    // The default locale is shared by the whole process, so it is set before each row and put back
    // to C afterwards. Otherwise a later test would read its text by the decimal sign of the row
    // before it.
    void SetUp() override { QLocale::setDefault(MakeLocale(GetParam().locale)); }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

TEST_P(NumberTextTest, ReadsAsTheLocaleDoesExceptNonFinite) {
    const FieldText& row = GetParam();
    EXPECT_EQ(NumberText::IsNumber(row.text), row.number);
    const std::optional<double> read = NumberText::Read(row.text);
    EXPECT_EQ(read.has_value(), row.number);
    if (row.number) {
        EXPECT_DOUBLE_EQ(NumberText::ToNumber(row.text), row.value);
        EXPECT_DOUBLE_EQ(read.value_or(0.0), row.value);
    } else {
        // Refused text converts to 0.0, the same result as a written zero; IsNumber or an empty
        // Read tells the two apart.
        EXPECT_EQ(NumberText::ToNumber(row.text), 0.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, NumberTextTest, testing::ValuesIn(FieldTextRows()),
                         [](const testing::TestParamInfo<FieldText>& info) {
                             return std::string(info.param.name);
                         });

TEST(NumberTextLocale, FollowsTheDefaultLocaleWhenItChanges) {
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    EXPECT_TRUE(NumberText::IsNumber("2,5"));
    QLocale::setDefault(QLocale::c());
    // The text that was a number two lines earlier is refused now, so no locale is held over from
    // the first call.
    EXPECT_FALSE(NumberText::IsNumber("2,5"));
    EXPECT_TRUE(NumberText::IsNumber("2.5"));
}

}  // namespace
