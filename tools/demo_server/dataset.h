#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// How big the generated company is.
struct DatasetSize {
  int clientes = 300;
  int produtos = 3000;
  int precos = 9000;  // price rows, spread over the price tables

  // "small" (the default), "bench" (100,000 customers, 50,000 products, 200,000 price rows) or
  // three numbers "clientes,produtos,precos".
  static bool parse(const QString& text, DatasetSize* out);
};

// The stand-in company's commercial data, generated the same way every time: a small Brazilian
// distributor's customers, products, price tables, terms and receivables, written the way the
// company server sends them (one JSON object, each table's rows as SQL value tuples).
class Dataset {
 public:
  explicit Dataset(DatasetSize size);

  // The import answer for one representative.
  QByteArray payload(const QString& codigoVendedor) const;

  bool produtoExiste(qint64 codigo) const { return codigo >= 1 && codigo <= size_.produtos; }
  // Stock of a product as the server writes it ("12.000").
  QString saldo(qint64 codigo) const;
  // 0: photo as JPEG, 1: only as PNG, 2: an HTML page, 3: missing.
  static int tipoFoto(qint64 codigo);

  const DatasetSize& size() const { return size_; }

  // Postal codes the stand-in ViaCEP knows.
  static QByteArray cep(const QString& digits);

 private:
  DatasetSize size_;
};
