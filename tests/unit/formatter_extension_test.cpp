#include "extensions/formatter_extension.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Tables written with a plain space; the function puts U+00A0 after the symbol.
QString nbsp(QString text) {
  return text.replace(' ', QChar(0x00A0));
}

TEST(Formatter, Real) {
  const struct {
    double value;
    const char* expected;
  } cases[] = {
      {1234.5, "R$ 1.234,50"},
      {0, "R$ 0,00"},
      {-1234.5, "-R$ 1.234,50"},
      {0.005, "R$ 0,01"},  // halves go away from zero
      {-0.005, "-R$ 0,01"},
      {2.675, "R$ 2,68"},  // as written, not as the nearest double (2.67499...)
      {1.004, "R$ 1,00"},
      {-0.004, "R$ 0,00"},  // no "-R$ 0,00"
      {-0.0, "R$ 0,00"},
      {999.995, "R$ 1.000,00"},
      {999999.999, "R$ 1.000.000,00"},
      {12.3, "R$ 12,30"},
      {1234567.891, "R$ 1.234.567,89"},
      {100, "R$ 100,00"},
      {1e15, "R$ 1.000.000.000.000.000,00"},
      {std::numeric_limits<double>::quiet_NaN(), "R$ --"},
      {std::numeric_limits<double>::infinity(), "R$ --"},
      {-std::numeric_limits<double>::infinity(), "R$ --"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(real(c.value), nbsp(c.expected));
  }
  EXPECT_TRUE(real(1e300).startsWith(nbsp("R$ 1.000.")));
  EXPECT_TRUE(real(1e300).endsWith(",00"));
}

TEST(Formatter, FormatCPFOrCNPJ) {
  const struct {
    const char* input;
    const char* expected;
  } cases[] = {
      {"12345678901", "123.456.789-01"},
      {"123.456.789-01", "123.456.789-01"},
      {"12345678000195", "12.345.678/0001-95"},
      {"12.345.678/0001-95", "12.345.678/0001-95"},
      {"1234567800019599", "12.345.678/0001-95"},  // extra digits dropped
      {"123.456", "123.456"},                      // too short: as typed
      {"", ""},
      {"abc", "abc"},
      {"123456789012", "123456789012"},  // 12 and 13 digits have no form: as typed
      {"1234567890123", "1234567890123"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(formatCPFOrCNPJ(c.input), c.expected);
  }
}

TEST(Formatter, DescriptionTail) {
  const struct {
    const char* description;
    const char* valor;
    const char* estoque;
  } cases[] = {
      {"PARAFUSO 10MM 0012,50E000030", "0012,50", "30 Qtde"},
      {"PARAFUSO 10MM 0012,50D000007", "0012,50", "7 Dias"},
      {"PARAFUSO 10MM 0012,50D000000", "0012,50", "0 Dias"},
      {"PARAFUSO 10MM 0012,50X000030", "0012,50", "PARAFUSO 10MM 0012,50X000030"},
      {"PARAFUSO 10MM 0012,50E00A030", "0012,50", "PARAFUSO 10MM 0012,50E00A030"},
      {"0012,50E000030", "0012,50", "30 Qtde"},  // exactly the tail
      {"12,5E000030", "", "30 Qtde"},            // short: no price, stock still readable
      {"E000030", "", "30 Qtde"},
      {"000030", "", "000030"},
      {"", "", ""},
      {"Ção ãé", "", "Ção ãé"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.description);
    EXPECT_EQ(tratarValorApi(QString::fromUtf8(c.description)), QString::fromUtf8(c.valor));
    EXPECT_EQ(tratarEstoqueApi(QString::fromUtf8(c.description)), QString::fromUtf8(c.estoque));
  }
}

TEST(Formatter, TextCleaners) {
  const struct {
    const char* input;
    const char* sanitized;
    const char* digits;
  } cases[] = {
      {"São João D'Ávila, 12-B", "Sao Joao DAvila 12B", "12"},
      {"01310-100", "01310100", "01310100"},
      {"ÇÃÉÍÕÜ çãéíõü àèñ", "CAEIOU caeiou aen", ""},
      {"a  b   c", "a  b   c", ""},  // runs of spaces stay
      {"12/05\t€ ß ٣", "12/05 ss ", "1205"},
      // Letters without a decomposition are written as their plain letters, not dropped.
      {"Ærø Łódź ß", "AEro Lodz ss", ""},
      {"æ Ø œ Œ ẞ", "ae O oe OE SS", ""},
      {"Đorđe Ðð Þór þ", "Dorde Dd THor th", ""},
      {"ıstanbul Ħ ħ Ŧŧ Ŋŋ", "istanbul H h Tt Nn", ""},
      {"Ŀŀ Ĳĳ ſ ƒ Ɨɨ Ƶƶ Ǥǥ", "Ll IJij s f Ii Zz Gg", ""},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(sanitizeText(QString::fromUtf8(c.input)), QString::fromUtf8(c.sanitized));
    EXPECT_EQ(removeText(QString::fromUtf8(c.input)), QString::fromUtf8(c.digits));
  }
}

TEST(Formatter, TitleCase) {
  const struct {
    const char* input;
    const char* expected;
  } cases[] = {
      {"MERCADO D'ÁVILA (FILIAL 2), LTDA", "Mercado D'ávila (filial 2), Ltda"},
      {"joão  da silva", "João  Da Silva"},  // runs of blanks stay
      {" ana\tMARIA ", " Ana\tmaria "},      // only blanks separate words
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(toTitleCase(QString::fromUtf8(c.input)), QString::fromUtf8(c.expected));
  }
}

}  // namespace
