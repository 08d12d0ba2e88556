#include "util/decimal_reader.h"

#include <gtest/gtest.h>

#include <limits>

#include "extensions/formatter_extension.h"

namespace {

QString nbsp(QString text) {
  return text.replace(' ', QChar(0x00A0));
}

std::optional<QString> lido(const QVariant& v) {
  const auto d = DecimalReader::decimal(v);
  return d ? std::optional<QString>(d->shortest()) : std::nullopt;
}

TEST(DecimalReader, ReadsEveryFormAmountsComeIn) {
  const struct {
    QVariant entrada;
    std::optional<QString> esperado;
  } casos[] = {
      {"12.5", "12.5"},
      {"12,5", "12.5"},
      {"1.500,00", "1500.0"},  // thousands and a decimal comma
      {"1,500.25", "1500.25"},
      {"1.500.000", "1500000.0"},  // a separator that repeats groups thousands
      {"1,500", "1.5"},            // once: the decimal separator
      {"1.500", "1.5"},
      {"-3", "-3.0"},
      {"+7", "7.0"},
      {" 0042 ", "42.0"},
      {".5", "0.5"},
      {"5.", "5.0"},
      {"1e2", "100.0"},
      {"1.5E-3", "0.0015"},
      {"0.1", "0.1"},
      {"2.675", "2.675"},
      {"123456789012345678901234567890.5", "123456789012345678901234567890.5"},
      {QVariant(10.1), "10.1"},  // a double by its shortest text, not 10.0999...
      {QVariant(qint64(-42)), "-42.0"},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {QVariant(), std::nullopt},
      {"abc", std::nullopt},
      {"1.2.3", std::nullopt},       // groups of three or nothing
      {"1.500,00,0", std::nullopt},  // two decimal commas
      {"1,500.000,00", std::nullopt},
      {"12,34.5", std::nullopt},  // a group of two
      {"1.5e3,0", std::nullopt},
      {"1e400", std::nullopt},  // beyond any amount
      {"nan", std::nullopt},
      {"inf", std::nullopt},
      {"R$ 10", std::nullopt},
      {"-", std::nullopt},
      {".", std::nullopt},
      {QVariant(std::numeric_limits<double>::quiet_NaN()), std::nullopt},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.entrada.toString().toStdString());
    EXPECT_EQ(lido(c.entrada), c.esperado);
    EXPECT_EQ(DecimalReader::read(c.entrada).has_value(), c.esperado.has_value());
  }
  EXPECT_EQ(DecimalReader::read("1.500,00"), 1500.0);
  EXPECT_EQ(DecimalReader::read("12,5"), 12.5);
}

TEST(DecimalReader, FieldsTellBlankFromUnreadable) {
  EXPECT_FALSE(DecimalReader::readField("").value().present);
  EXPECT_FALSE(DecimalReader::readField(QVariant()).value().present);
  EXPECT_FALSE(DecimalReader::readField("x").has_value());
  const auto f = DecimalReader::readField("1.500,50");
  ASSERT_TRUE(f);
  EXPECT_TRUE(f->present);
  EXPECT_EQ(f->value, 1500.5);
  EXPECT_EQ(f->exact.fixed(2, u','), "1500,50");
}

TEST(Decimal, ArithmeticIsExactAndRoundsTheWrittenDigits) {
  const auto d = [](const char* t) { return *DecimalReader::decimal(QString::fromLatin1(t)); };
  // Added as doubles these make 499.99999999999994, which hides a minimum of 500.00.
  Decimal soma;
  for (const char* v : {"100.10", "200.20", "99.70", "100.00"}) soma += d(v);
  EXPECT_EQ(soma.cents(), 50000);
  EXPECT_TRUE(soma >= d("500,00"));
  EXPECT_EQ(d("0.1") + d("0.2"), d("0.3"));
  EXPECT_EQ((d("2.675") * d("3")).fixed(2, u','), "8,03");  // a double gives 8,02
  EXPECT_EQ(d("2.675").fixed(2, u','), "2,68");
  EXPECT_EQ(d("-2.675").fixed(2, u','), "-2,68");
  EXPECT_EQ(d("-0.004").fixed(2, u','), "0,00");
  EXPECT_EQ(d("9.995").fixed(2), "10.00");
  EXPECT_EQ(d("12.345678").fixed(5, u','), "12,34568");
  EXPECT_EQ(d("0.0004").fixed(2), "0.00");
  EXPECT_EQ(d("0.005").cents(), 1);
  EXPECT_EQ(d("-0.005").cents(), -1);
  EXPECT_EQ(d("10").shortest(), "10.0");
  EXPECT_EQ(d("10.50").shortest(), "10.5");
  EXPECT_EQ(d("3") - d("5"), d("-2"));
  EXPECT_EQ(d("1.5") * d("-2"), d("-3"));
  EXPECT_TRUE(d("-1") < d("0.5"));
  EXPECT_TRUE(d("10") > d("9.99"));
  EXPECT_EQ(d("0120051").integerDigits(), 6);
  EXPECT_EQ(d("0.5").integerDigits(), 1);
  EXPECT_EQ(d("42").toInteger(), 42);
  EXPECT_FALSE(d("42.5").toInteger());
  EXPECT_FALSE(d("123456789012345678901234").cents());
}

TEST(Decimal, MoneyFromTheDecimalText) {
  const auto real_ = [](const char* t) {
    return real(*DecimalReader::decimal(QString::fromLatin1(t)));
  };
  EXPECT_EQ(real_("2.675"), nbsp("R$ 2,68"));
  EXPECT_EQ(real_("1.500,00"), nbsp("R$ 1.500,00"));
  EXPECT_EQ(real_("-1234.5"), nbsp("-R$ 1.234,50"));
  EXPECT_EQ(real_("999999.995"), nbsp("R$ 1.000.000,00"));
  EXPECT_EQ(real_("0"), nbsp("R$ 0,00"));
  EXPECT_EQ(real(Decimal()), nbsp("R$ 0,00"));
}

}  // namespace
