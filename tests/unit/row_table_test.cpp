#include "local/row_table.h"

#include <gtest/gtest.h>

namespace {

// Rows large enough that values start, end and continue across the table's internal blocks
// (about a megabyte each), next to small, empty and null ones.
TEST(RowTable, ValuesOfEverySizeReadBackAsWritten) {
  QList<QVariantList> rows;
  for (int i = 0; i < 40; ++i) {
    rows.append({QString(i % 7 == 3 ? 700000 : 13, QChar(u'a' + i % 26)),  // long ones cross
                 QStringLiteral("ção %1 d'Ávila").arg(i), QVariant(), QString(""),
                 i == 20 ? QString(2500000, QChar(u'€')) : QString::number(i)});
  }
  RowTable::Builder builder({"a", "b", "c", "d", "e"});
  for (const QVariantList& r : rows) builder.append(r);
  const RowTable table = builder.finish();
  ASSERT_EQ(table.size(), rows.size());
  for (int i = 0; i < rows.size(); ++i) {
    for (int c = 0; c < 5; ++c) {
      const QVariant v = table.value(i, c);
      EXPECT_EQ(v.isNull(), rows[i][c].isNull()) << i << "," << c;
      EXPECT_EQ(v.toString(), rows[i][c].toString()) << i << "," << c;
    }
  }
  EXPECT_TRUE(table.value(5, 3).toString().isEmpty());
  EXPECT_FALSE(table.value(5, 3).isNull());

  // The same values are the same table; one value changed is not.
  RowTable::Builder again({"a", "b", "c", "d", "e"});
  for (const QVariantList& r : rows) again.append(r);
  EXPECT_EQ(table, again.finish());
  rows[39][1] = QStringLiteral("outro");
  RowTable::Builder other({"a", "b", "c", "d", "e"});
  for (const QVariantList& r : rows) other.append(r);
  EXPECT_FALSE(table == other.finish());
  EXPECT_TRUE(RowTable::Builder({"a"}).finish().isEmpty());
}

}  // namespace
