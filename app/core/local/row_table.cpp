#include "local/row_table.h"

#include <sqlite3.h>

#include <stdexcept>

// Value k of the table (row-major) spans bytes [start[k], start[k + 1]); a null value is marked
// in `nulls`.
struct RowTableData {
  QStringList columns;
  QByteArray bytes;
  std::vector<quint32> start{0};
  std::vector<bool> nulls;

  qsizetype rows() const {
    return columns.isEmpty() ? 0 : qsizetype(nulls.size()) / columns.size();
  }
  void add(const char* data, qsizetype size, bool null) {
    if (size > 0) bytes.append(data, size);
    if (quint64(bytes.size()) > 0xFFFFFFFFull)
      throw std::length_error("resultado grande demais para a lista");
    start.push_back(quint32(bytes.size()));
    nulls.push_back(null);
  }
};

namespace {
const QStringList& noColumns() {
  static const QStringList none;
  return none;
}
}  // namespace

RowTable::RowTable() = default;
RowTable::RowTable(std::shared_ptr<const RowTableData> d) : d_(std::move(d)) {}

qsizetype RowTable::size() const {
  return d_ ? d_->rows() : 0;
}

const QStringList& RowTable::columns() const {
  return d_ ? d_->columns : noColumns();
}

int RowTable::columnIndex(const QString& name) const {
  if (!d_) return -1;
  const int exact = int(d_->columns.indexOf(name));
  if (exact >= 0) return exact;
  for (int i = 0; i < d_->columns.size(); ++i)
    if (d_->columns.at(i).compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

QVariant RowTable::value(qsizetype row, int column) const {
  if (!d_ || row < 0 || row >= size() || column < 0 || column >= d_->columns.size()) return {};
  const size_t k = size_t(row) * size_t(d_->columns.size()) + size_t(column);
  if (d_->nulls[k]) return {};
  const quint32 from = d_->start[k];
  return QString::fromUtf8(d_->bytes.constData() + from, qsizetype(d_->start[k + 1] - from));
}

QString RowTable::text(qsizetype row, const QString& column) const {
  return value(row, columnIndex(column)).toString();
}

QVariantMap RowTable::row(qsizetype row) const {
  QVariantMap out;
  if (!d_ || row < 0 || row >= size()) return out;
  for (int c = 0; c < d_->columns.size(); ++c) out.insert(d_->columns.at(c), value(row, c));
  return out;
}

QList<QVariantMap> RowTable::toRows() const {
  QList<QVariantMap> out;
  out.reserve(size());
  for (qsizetype r = 0; r < size(); ++r) out.append(row(r));
  return out;
}

bool RowTable::operator==(const RowTable& other) const {
  if (d_ == other.d_) return true;
  if (size() != other.size() || columns() != other.columns()) return false;
  if (size() == 0) return true;
  return d_->bytes == other.d_->bytes && d_->start == other.d_->start &&
         d_->nulls == other.d_->nulls;
}

RowTable::Builder::Builder(const QStringList& columns) : d_(std::make_shared<RowTableData>()) {
  d_->columns = columns;
}

void RowTable::Builder::appendFrom(sqlite3_stmt* statement) {
  for (int c = 0; c < d_->columns.size(); ++c) {
    if (sqlite3_column_type(statement, c) == SQLITE_NULL) {
      d_->add(nullptr, 0, true);
      continue;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
    d_->add(text, sqlite3_column_bytes(statement, c), false);
  }
}

void RowTable::Builder::append(const QVariantList& values) {
  for (int c = 0; c < d_->columns.size(); ++c) {
    const QVariant v = values.value(c);
    if (v.isNull()) {
      d_->add(nullptr, 0, true);
    } else {
      const QByteArray utf8 = v.toString().toUtf8();
      d_->add(utf8.constData(), utf8.size(), false);
    }
  }
}

RowTable RowTable::Builder::finish() {
  d_->bytes.squeeze();
  d_->start.shrink_to_fit();
  std::shared_ptr<const RowTableData> done = std::move(d_);
  d_ = std::make_shared<RowTableData>();
  d_->columns = done->columns;
  return RowTable(std::move(done));
}
