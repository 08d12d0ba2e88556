#include "local/row_table.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

// Value k of the table (row-major) spans the bytes [start(k), start(k + 1)) of the values' bytes
// laid end to end; a null value is marked in `nulls`.
//
// The bytes and the offsets are kept in fixed-size blocks instead of one growing buffer: a
// hundred thousand rows are read on the database thread, where growing one buffer of tens of
// megabytes means copying it again and again (and touching fresh pages each time). A block is
// filled once and never moves. A value may continue in the next block; such a value is joined
// when it is read (one in every megabyte or so).
struct RowTableData {
  static constexpr qsizetype kBlockBytes = qsizetype(1) << 20;
  static constexpr qsizetype kFirstBlockBytes = qsizetype(1) << 14;
  static constexpr size_t kOffsetsPerBlock = size_t(1) << 16;

  QStringList columns;
  QList<QByteArray> blocks;                   // kBlockBytes each (the last one may hold less)
  std::vector<std::vector<quint32>> offsets;  // start(0), start(1), ... in blocks
  size_t offsetCount = 0;
  quint64 total = 0;  // bytes written
  std::vector<bool> nulls;

  RowTableData() { pushOffset(0); }

  qsizetype rows() const {
    return columns.isEmpty() ? 0 : qsizetype(nulls.size()) / columns.size();
  }
  quint32 start(size_t k) const { return offsets[k / kOffsetsPerBlock][k % kOffsetsPerBlock]; }

  void pushOffset(quint32 offset) {
    if (offsetCount % kOffsetsPerBlock == 0) {
      offsets.emplace_back();
      // The first block grows as needed: most tables are small.
      offsets.back().reserve(offsets.size() == 1 ? 256 : kOffsetsPerBlock);
    }
    offsets.back().push_back(offset);
    ++offsetCount;
  }
  // While rows are appended the last block is allocated to its full size ahead: `cursor` is where
  // its next byte goes and `room` how many still fit (a plain copy per value, no append and its
  // checks); finished() cuts it to what it holds.
  char* cursor = nullptr;
  qsizetype room = 0;

  void add(const char* data, qsizetype size, bool null) {
    if (total + quint64(size) > 0xFFFFFFFFull)
      throw std::length_error("resultado grande demais para a lista");
    total += quint64(size);
    while (size > 0) {
      if (room == 0) nextBlock();
      const qsizetype part = std::min(size, room);
      std::memcpy(cursor, data, size_t(part));
      cursor += part;
      room -= part;
      data += part;
      size -= part;
    }
    pushOffset(quint32(total));
    nulls.push_back(null);
  }
  // Room for more bytes: the first block grows (most tables are small) up to kBlockBytes, and
  // then each full block is followed by a new one.
  void nextBlock() {
    if (!blocks.isEmpty() && blocks.last().size() < kBlockBytes) {
      QByteArray& block = blocks.last();
      const qsizetype used = block.size();
      block.resize(std::min(used * 4, kBlockBytes));  // the new bytes are left as they are
      cursor = block.data() + used;
      room = block.size() - used;
      return;
    }
    blocks.append(QByteArray(blocks.isEmpty() ? kFirstBlockBytes : kBlockBytes, Qt::Uninitialized));
    cursor = blocks.last().data();
    room = blocks.last().size();
  }
  // The last block cut to the bytes it holds.
  void finished() {
    if (!blocks.isEmpty()) {
      blocks.last().resize(blocks.last().size() - room);
      blocks.last().squeeze();
    }
    cursor = nullptr;
    room = 0;
  }
  // The UTF-8 bytes of [from, to) decoded.
  QString text(quint32 from, quint32 to) const {
    const qsizetype first = qsizetype(from / kBlockBytes);
    const qsizetype inner = qsizetype(from % kBlockBytes);
    const qsizetype size = qsizetype(to - from);
    if (size == 0) return QString::fromUtf8("", 0);
    if (inner + size <= kBlockBytes)
      return QString::fromUtf8(blocks[first].constData() + inner, size);
    QByteArray joined;
    joined.reserve(size);
    qsizetype b = first;
    qsizetype at = inner;
    qsizetype left = size;
    while (left > 0) {
      const qsizetype part = std::min(left, kBlockBytes - at);
      joined.append(blocks[b].constData() + at, part);
      left -= part;
      ++b;
      at = 0;
    }
    return QString::fromUtf8(joined);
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
  return d_->text(d_->start(k), d_->start(k + 1));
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
  // Same values appended in the same order fill the blocks the same way.
  return d_->nulls == other.d_->nulls && d_->offsets == other.d_->offsets &&
         d_->blocks == other.d_->blocks;
}

RowTable::Builder::Builder(const QStringList& columns) : d_(std::make_shared<RowTableData>()) {
  d_->columns = columns;
}

void RowTable::Builder::appendFrom(sqlite3_stmt* statement) {
  for (int c = 0; c < d_->columns.size(); ++c) {
    // NULL gives no text (the rows' values are never blobs).
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
    if (!text) {
      d_->add(nullptr, 0, true);
      continue;
    }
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

void RowTable::Builder::appendValue(const char* utf8, qsizetype size) {
  d_->add(utf8, utf8 ? size : 0, utf8 == nullptr);
}

RowTable RowTable::Builder::finish() {
  d_->finished();
  if (!d_->offsets.empty()) d_->offsets.back().shrink_to_fit();
  std::shared_ptr<const RowTableData> done = std::move(d_);
  d_ = std::make_shared<RowTableData>();
  d_->columns = done->columns;
  return RowTable(std::move(done));
}
