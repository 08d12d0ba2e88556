/*
 * Generates a deterministic demo dataset for a demo server. Random is a seeded generator, Tuples
 * writes rows as SQL value tuples, and Dataset::payload builds one tuple text per table in a fixed
 * order and joins them into one JSON object keyed by table name. DatasetSize::parse chooses the
 * customer, product and price row counts. payload reseeds its generator on each call, so the same
 * size and seller code always give the same bytes. saldo, tipoFoto and cep answer per-item
 * requests from their argument alone.
 */
#include "dataset.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <array>
#include <cstdint>

namespace {

// splitmix64: small, fast and the same on every platform.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  // Each call advances the state by a fixed step and mixes it, so the output depends only on the
  // seed and on how many draws came before.
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // n must be at least 1, since the remainder by zero is undefined.
  int upTo(int n) { return int(next() % std::uint64_t(n)); }  // 0 .. n-1
  template <class T, size_t N>
  const T& pick(const std::array<T, N>& a) {
    // Draws an index from 0 to N-1, so every element can be picked.
    return a[size_t(upTo(int(N)))];
  }

 private:
  std::uint64_t state_;
};

// Each character is an independent digit, so the text may start with zeros. For example, n = 3 can
// give "042".
QString digits(Random& r, int n) {
  QString s;
  s.reserve(n);
  for (int i = 0; i < n; ++i) s += QChar(u'0' + r.upTo(10));
  return s;
}

// Always two decimals with a point, e.g. 1234.5 gives "1234.50".
QString money(double v) {
  return QString::number(v, 'f', 2);
}
// Day and month are zero-padded to two digits and the year is written as is, so day 5 and month 3
// give "0503" followed by the year.
QString date8(int day, int month, int year) {
  return QStringLiteral("%1%2%3")
      .arg(day, 2, 10, QChar(u'0'))
      .arg(month, 2, 10, QChar(u'0'))
      .arg(year);
}

// Writes a table's rows as SQL tuples: ('text','text',NULL),(...).
class Tuples {
 public:
  // Adds a comma before every tuple except the first, and resets first_ so the tuple's first value
  // gets no leading comma. Every begin must be paired with an end before str() is read.
  void begin() {
    if (!text_.isEmpty()) text_ += u',';
    text_ += u'(';
    first_ = true;
  }
  void end() { text_ += u')'; }
  void text(const QString& v) {
    sep();
    text_ += u'\'';
    QString q = v;
    // Doubles single quotes as SQL requires, so D'Ávila becomes 'D''Ávila'.
    text_ += q.replace(u'\'', QStringLiteral("''"));
    text_ += u'\'';
  }
  // Written without quotes, so the caller must pass text that is already numeric.
  void number(const QString& v) {
    sep();
    text_ += v;
  }
  void null() {
    sep();
    text_ += QStringLiteral("NULL");
  }
  // Writes every value as quoted text, so an empty QString becomes '' and never NULL.
  void row(const QStringList& values) {
    begin();
    for (const QString& v : values) text(v);
    end();
  }
  const QString& str() const { return text_; }

 private:
  void sep() {
    if (!first_) text_ += u',';
    first_ = false;
  }
  QString text_;
  bool first_ = true;
};

constexpr std::array<const char16_t*, 12> kTipos = {
    u"Mercado",       u"Supermercado", u"Padaria", u"Farmácia",    u"Empório",      u"Mercearia",
    u"Distribuidora", u"Atacadão",     u"Armazém", u"Restaurante", u"Conveniência", u"Açougue"};
constexpr std::array<const char16_t*, 14> kNomes = {
    u"São João",        u"Bom Preço",   u"Central",     u"Nova Esperança", u"Santa Luzia",
    u"do Vale",         u"Estrela",     u"Primavera",   u"Boa Vista",      u"Real",
    u"Irmãos Oliveira", u"Pão Dourado", u"Três Marias", u"Ipê Amarelo"};
constexpr std::array<const char16_t*, 5> kSufixos = {u" Ltda", u" ME", u" EIRELI", u" S/A", u""};
constexpr std::array<const char16_t*, 10> kRuas = {
    u"Rua das Flores",       u"Avenida Brasil",         u"Rua XV de Novembro",
    u"Rua Sete de Setembro", u"Avenida Getúlio Vargas", u"Rua Tiradentes",
    u"Rua Marechal Deodoro", u"Avenida Paulista",       u"Rua Dom Pedro II",
    u"Travessa São Bento"};
constexpr std::array<const char16_t*, 8> kBairros = {
    u"Centro",        u"Jardim América", u"Vila Nova",  u"Boa Vista",
    u"Santa Cecília", u"Cristo Rei",     u"Industrial", u"São Francisco"};
struct Cidade {
  const char16_t* nome;
  const char16_t* uf;
  const char* cep;
};
constexpr std::array<Cidade, 10> kCidades = {{{u"São Paulo", u"SP", "01"},
                                              {u"Campinas", u"SP", "13"},
                                              {u"Ribeirão Preto", u"SP", "14"},
                                              {u"Belo Horizonte", u"MG", "30"},
                                              {u"Curitiba", u"PR", "80"},
                                              {u"Londrina", u"PR", "86"},
                                              {u"Porto Alegre", u"RS", "90"},
                                              {u"Goiânia", u"GO", "74"},
                                              {u"Salvador", u"BA", "40"},
                                              {u"Recife", u"PE", "50"}}};
constexpr std::array<const char16_t*, 16> kProdutos = {
    u"CAFÉ TORRADO E MOÍDO", u"ARROZ TIPO 1",       u"FEIJÃO CARIOCA",     u"AÇÚCAR CRISTAL",
    u"ÓLEO DE SOJA",         u"MACARRÃO ESPAGUETE", u"FARINHA DE TRIGO",   u"LEITE EM PÓ",
    u"BISCOITO RECHEADO",    u"SABÃO EM PÓ",        u"DETERGENTE LÍQUIDO", u"PAPEL HIGIÊNICO",
    u"ACHOCOLATADO",         u"MOLHO DE TOMATE",    u"SARDINHA EM LATA",   u"ÁGUA SANITÁRIA"};
constexpr std::array<const char16_t*, 8> kMarcas = {u"BOM DIA", u"SABOR REAL", u"DONA ANA",
                                                    u"VITÓRIA", u"PRIMOR",     u"TROPICAL",
                                                    u"SERRANA", u"OURO FINO"};
constexpr std::array<const char16_t*, 6> kEmbalagens = {u"500G",  u"1KG",  u"5KG",
                                                        u"900ML", u"140G", u"12X1L"};
constexpr std::array<const char16_t*, 5> kGrupos = {u"MERCEARIA", u"LIMPEZA", u"HIGIENE",
                                                    u"BEBIDAS", u"MATINAIS"};
// Price tables; the first three are also negotiations.
constexpr std::array<const char16_t*, 5> kTabelas = {u"TAB01", u"ATACADO", u"PROMO", u"TAB02",
                                                     u"ESPECIAL"};

QString cnpjOuCpf(Random& r, bool pessoa) {
  return digits(r, pessoa ? 11 : 14);
}

// Seeds its own generator from the product code, so a product's base price is identical in the
// product description and in every price row, whatever the shared generator's position.
double precoBase(qint64 codigo) {
  Random r(std::uint64_t(codigo) * 7919u);
  return 2.0 + double(r.upTo(30000)) / 100.0;  // R$ 2,00 .. R$ 301,99
}

}  // namespace

// Besides the two named sizes, accepts "clientes,produtos,precos" as three integers, e.g.
// "10,5,20". produtos must be at least 1 because payload takes remainders and quotients by it. On
// failure, *out is left untouched.
bool DatasetSize::parse(const QString& text, DatasetSize* out) {
  if (text == u"small") {
    *out = DatasetSize{};
    return true;
  }
  if (text == u"bench") {
    *out = DatasetSize{100000, 50000, 200000};
    return true;
  }
  const QStringList parts = text.split(u',');
  if (parts.size() != 3) return false;
  DatasetSize s;
  bool a = false, b = false, c = false;
  s.clientes = parts[0].toInt(&a);
  s.produtos = parts[1].toInt(&b);
  s.precos = parts[2].toInt(&c);
  if (!a || !b || !c || s.clientes < 0 || s.produtos < 1 || s.precos < 0) return false;
  *out = s;
  return true;
}

Dataset::Dataset(DatasetSize size) : size_(size) {}

QString Dataset::saldo(qint64 codigo) const {
  // Codes divisible by 7 have no stock, like the products given a zero quantity in payload. For
  // example, code 3 gives 111 % 480 = 111, i.e. "111.000".
  if (codigo % 7 == 0) return QStringLiteral("0.000");
  return QString::number(double((codigo * 37) % 480), 'f', 3);
}

int Dataset::tipoFoto(qint64 codigo) {
  // Only the last digit matters: 3, 5 and 7 map to 1, 2 and 3, and every other code maps to 0.
  if (codigo % 10 == 3) return 1;
  if (codigo % 10 == 5) return 2;
  if (codigo % 10 == 7) return 3;
  return 0;
}

QByteArray Dataset::cep(const QString& digits) {
  struct Entry {
    const char* cep;
    const char16_t* logradouro;
    const char16_t* bairro;
    const char16_t* localidade;
    const char16_t* uf;
    const char* ibge;
    const char* ddd;
  };
  static const Entry kCeps[] = {
      {"01310100", u"Avenida Paulista", u"Bela Vista", u"São Paulo", u"SP", "3550308", "11"},
      {"80010000", u"Praça Tiradentes", u"Centro", u"Curitiba", u"PR", "4106902", "41"},
      {"30130000", u"Avenida Afonso Pena", u"Centro", u"Belo Horizonte", u"MG", "3106200", "31"},
      {"90010150", u"Rua dos Andradas", u"Centro Histórico", u"Porto Alegre", u"RS", "4314902",
       "51"},
  };
  for (const Entry& e : kCeps) {
    // Only an exact match of the eight digits is answered. The reply puts a hyphen after the fifth
    // digit, and any other text gets the error object.
    if (digits != QLatin1String(e.cep)) continue;
    QJsonObject o{{"cep", digits.left(5) + u'-' + digits.mid(5)},
                  {"logradouro", QString::fromUtf16(e.logradouro)},
                  {"complemento", ""},
                  {"bairro", QString::fromUtf16(e.bairro)},
                  {"localidade", QString::fromUtf16(e.localidade)},
                  {"uf", QString::fromUtf16(e.uf)},
                  {"ibge", e.ibge},
                  {"gia", ""},
                  {"ddd", e.ddd},
                  {"siafi", "7107"}};
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
  }
  return QByteArrayLiteral("{\n  \"erro\": true\n}");
}

QByteArray Dataset::payload(const QString& codigoVendedor) const {
  // A fixed seed on every call. Each value depends on the order of the r draws, so adding,
  // removing or reordering a draw changes all the data generated after it.
  Random r(20261214);
  QList<QPair<QString, QString>> tables;
  QStringList documentos;  // customers' tax numbers, for their receivables

  // Customers: about 6% blocked, a fifth without available credit, some with texts that carry
  // commas, parentheses and quotes as real names do.
  {
    Tuples t;
    for (int i = 0; i < size_.clientes; ++i) {
      // One customer in five is a person, which means 11 digits, no suffix, VAREJO and ISENTO.
      const bool pessoa = r.upTo(5) == 0;
      QString nome = QString::fromUtf16(r.pick(kTipos)) + u' ' +
                     QString::fromUtf16(r.pick(kNomes)) +
                     QString::fromUtf16(pessoa ? u"" : r.pick(kSufixos));
      // Every 37th and 53rd customer gets a name with an apostrophe, a comma, parentheses or
      // double quotes, which exercises the SQL and JSON escaping. If both rules match, the second
      // one wins.
      if (i % 37 == 5) nome = QStringLiteral("Mercado D'Ávila (Filial %1), Ltda").arg(i % 9 + 1);
      if (i % 53 == 7) nome = QStringLiteral("Bar \"Boteco\" do Zé %1").arg(i);
      const Cidade& c = r.pick(kCidades);
      // The limit runs from 500 to 20000 in steps of 500. The draw reaches up to 1.3 times the
      // limit, so the available credit can be negative: a limit of 1000 gives 1000 down to -299.
      const double limite = double(1 + r.upTo(40)) * 500.0;
      double disponivel = limite - double(r.upTo(int(limite * 1.3)));
      if (i % 5 == 2) disponivel = 0;
      // Appended before the row, so documentos[i] is customer i's number, which the receivables
      // look up later.
      documentos.append(cnpjOuCpf(r, pessoa));
      // The CEP is the city's two-digit prefix plus six random digits. Every 17th customer (i % 17
      // == 3) is blocked with "B", and the last column numbers the customers from 1.
      t.row({documentos.last(), nome,
             QString::fromUtf16(r.pick(kRuas)) + QStringLiteral(", %1").arg(10 + r.upTo(3000)),
             money(limite), QString(), QString::fromUtf16(r.pick(kBairros)),
             QString::fromUtf16(c.nome), QString::fromUtf16(c.uf),
             QLatin1String(c.cep) + digits(r, 6), QString(),
             date8(1 + r.upTo(28), 1 + r.upTo(11), 2026), money(disponivel),
             i % 17 == 3 ? QStringLiteral("B") : QStringLiteral("A"),
             pessoa ? QStringLiteral("VAREJO") : QStringLiteral("ATACADO"),
             r.upTo(10) < 3 ? QStringLiteral("1") : QStringLiteral("0"),
             pessoa ? QStringLiteral("ISENTO") : digits(r, 12), QString::number(i + 1)});
    }
    tables.append({QStringLiteral("CLIENTES"), t.str()});
  }
  {
    Tuples t;
    // A single seller row, carrying the seller code passed in.
    t.row({codigoVendedor, QStringLiteral("Representante Demonstração"), QString(), QString(),
           QStringLiteral("demo@vendrix.com.br"), QString(), QString(), QString(), QString(),
           QStringLiteral("120050"), QStringLiteral("TAB01"), QStringLiteral("TAB01"), QString(),
           QString(), QString()});
    tables.append({QStringLiteral("PARAMETR"), t.str()});
  }
  // Products: the description ends with the price (7), the kind ("E" stock, "D" days) and 6
  // digits; classes P (promotion), Q (clearance), N (new); multiples and package sizes.
  {
    Tuples t;
    for (int i = 0; i < size_.produtos; ++i) {
      const qint64 codigo = i + 1;
      QString nome = QString::fromUtf16(r.pick(kProdutos)) + u' ' +
                     QString::fromUtf16(r.pick(kMarcas)) + u' ' +
                     QString::fromUtf16(r.pick(kEmbalagens));
      if (i % 41 == 17) nome += QStringLiteral(" (CX, 12 UN)");
      const double preco = precoBase(codigo);
      const bool dias = r.upTo(12) == 0;
      // Codes divisible by 7 get quantity 0, which agrees with saldo. Products counted in days get
      // 3 to 42, and the others get 0 to 899.
      const int quantidade = codigo % 7 == 0 ? 0 : (dias ? 3 + r.upTo(40) : r.upTo(900));
      // The price with a comma is left-padded with zeros to 7 characters, then the kind is added,
      // then the quantity padded to 6 digits. For example, 12.5, stock kind and 345 give
      // "0012,50E000345".
      const QString cauda = QStringLiteral("%1%2%3")
                                .arg(QString::number(preco, 'f', 2).replace(u'.', u','), 7, u'0')
                                .arg(QString(QChar(dias ? u'D' : u'E')))
                                .arg(quantidade, 6, 10, QChar(u'0'));
      // Values 0, 1 and 2 out of 20 give P, Q and N, about one product in twenty each. The rest
      // get no class.
      const int classe = r.upTo(20);
      // The multiple is 1 on three draws out of five, and otherwise 6 or 12.
      const QString multiplo = QString::number(std::array{1, 1, 1, 6, 12}[size_t(r.upTo(5))]);
      t.row({QString::number(codigo), nome, nome + u' ' + cauda,
             QString::fromUtf16(r.pick(kGrupos)), multiplo,
             classe == 0   ? QStringLiteral("P")
             : classe == 1 ? QStringLiteral("Q")
             : classe == 2 ? QStringLiteral("N")
                           : QString(),
             QString::number(std::array{1, 6, 12, 24}[size_t(r.upTo(4))]),
             i % 3 == 0 ? QString()
                        : QStringLiteral("REF%1").arg(codigo * 13 % 100000, 5, 10, QChar(u'0'))});
    }
    tables.append({QStringLiteral("PRODUTOS"), t.str()});
  }
  {
    Tuples t;
    t.row({QStringLiteral("PROMO"), QStringLiteral("30/60/90 DIAS")});
    t.row({QStringLiteral("PROMO"), QStringLiteral("30/60 DIAS")});
    t.row({QStringLiteral("ATACADO"), QStringLiteral("BOLETO 14 DIAS")});
    tables.append({QStringLiteral("NEGPRAZO"), t.str()});
  }
  {
    Tuples t;
    t.row({QStringLiteral("COM"), QStringLiteral("COMERCIAL")});
    t.row({QStringLiteral("FIN"), QStringLiteral("FINANCEIRO")});
    t.row({QStringLiteral("LOG"), QStringLiteral("LOGISTICA")});
    t.row({QStringLiteral("CMP"), QStringLiteral("COMPRAS")});
    t.row({QStringLiteral("FIS"), QStringLiteral("FISCAL")});
    tables.append({QStringLiteral("DEPTO"), t.str()});
  }
  {
    Tuples t;
    t.row({QStringLiteral("A VISTA"), QStringLiteral("0"), QStringLiteral("0.00")});
    t.row({QStringLiteral("BOLETO 14 DIAS"), QStringLiteral("14"), QStringLiteral("0.00")});
    t.row({QStringLiteral("28 DIAS"), QStringLiteral("28"), QStringLiteral("300.00")});
    t.row({QStringLiteral("30/60 DIAS"), QStringLiteral("30/60"), QStringLiteral("800.00")});
    t.row({QStringLiteral("30/60/90 DIAS"), QStringLiteral("30/60/90"), QStringLiteral("1500.00")});
    tables.append({QStringLiteral("PRAZOS"), t.str()});
  }
  // Price rows: product by product, table by table; minimums on some rows, tax substitution on
  // others. Prices are decimal texts with a point.
  {
    Tuples t;
    for (int j = 0; j < size_.precos; ++j) {
      // The rows walk through all products for one table, then move to the next table and wrap
      // after five. With 3 products, j = 4 gives product 2 in ATACADO at 0.93 of the base price.
      const qint64 codigo = j % size_.produtos + 1;
      const int tabela = (j / size_.produtos) % int(kTabelas.size());
      const double fator = std::array{1.0, 0.93, 0.85, 1.08, 0.97}[size_t(tabela)];
      const double preco = precoBase(codigo) * fator;
      t.row({QString::number(codigo), QString::fromUtf16(kTabelas[size_t(tabela)]),
             QString::number(preco, 'f', 2),
             r.upTo(8) == 0 ? QString::number(std::array{5, 10, 24}[size_t(r.upTo(3))])
                            : QStringLiteral("0"),
             QString::number(preco * 0.62, 'f', 5),
             r.upTo(4) == 0 ? QString::number(preco * 0.12, 'f', 2) : QStringLiteral("0.00"),
             QString(), QString()});
    }
    tables.append({QStringLiteral("TABPRECO"), t.str()});
  }
  {
    Tuples t;
    t.row({QStringLiteral("120001"), QStringLiteral("129999")});
    tables.append({QStringLiteral("FAIXAS"), t.str()});
  }
  {
    Tuples t;
    // Names padded as the back office writes them; the application compares them trimmed.
    t.row({QStringLiteral("TAB01"), QStringLiteral("01012026"), QStringLiteral("31122027"),
           QStringLiteral("Tabela padrão"), QString()});
    t.row({QStringLiteral("ATACADO   "), QStringLiteral("01012026"), QStringLiteral("31122027"),
           QStringLiteral("Atacado acima de 10 caixas"), QString()});
    t.row({QStringLiteral("PROMO"), QStringLiteral("01122026"), QStringLiteral("31012027"),
           QStringLiteral("Promoção de verão"), QString()});
    tables.append({QStringLiteral("NEGOCIA"), t.str()});
  }
  {
    Tuples t;
    t.row({QStringLiteral("Vendas do mês: R$ 152.340,00")});
    t.row({QStringLiteral("Meta do mês: R$ 200.000,00")});
    t.row({QStringLiteral("Atingido: 76,2%")});
    t.row({QStringLiteral("Clientes atendidos no mês: 84")});
    t.row({QStringLiteral("Pedidos no mês: 131 (ticket médio R$ 1.162,90)")});
    tables.append({QStringLiteral("RESUMO"), t.str()});
  }
  // Receivables: one to three instalments for about a third of the customers, some overdue.
  {
    Tuples t;
    int pedido = 90000;
    // Every third customer (0, 3, 6, …) gets one order, numbered from 90001, with 1, 2 or 3
    // instalments in turn.
    for (int i = 0; i < size_.clientes; i += 3) {
      const int parcelas = 1 + (i / 3) % 3;
      ++pedido;
      for (int p = 1; p <= parcelas; ++p) {
        const int mes = 10 + p;  // November 2026 .. January 2027
        t.row({documentos.value(i), QString::number(pedido), QStringLiteral("BOLETO"),
               QStringLiteral("%1/%2").arg(p).arg(parcelas),
               mes <= 12 ? date8(5 + (i % 20), mes, 2026) : date8(5 + (i % 20), mes - 12, 2027),
               date8(5 + (i % 20), 10, 2026), money(150.0 + double((i * 73) % 4000) / parcelas),
               codigoVendedor, QString()});
      }
    }
    tables.append({QStringLiteral("TITULOS"), t.str()});
  }
  {
    Tuples t;
    t.row({QStringLiteral("001"), QStringLiteral("BANCO DO BRASIL"), QStringLiteral("1234-5"),
           QStringLiteral("Conta movimento")});
    t.row({QStringLiteral("341"), QStringLiteral("ITAU"), QStringLiteral("0457"),
           QStringLiteral("Cobrança")});
    t.row({QStringLiteral("237"), QStringLiteral("BRADESCO"), QStringLiteral("3321-0"),
           QStringLiteral("Cobrança")});
    tables.append({QStringLiteral("BANCOS"), t.str()});
  }
  // Purchasing alerts for about one product in twenty.
  {
    Tuples t;
    // Products 1, 21, 41 and so on get an alert letter that cycles A, B, C, D.
    for (int i = 0; i < size_.produtos; i += 20) {
      t.row({QString::number(i + 1), QString(QChar(u'A' + (i / 20) % 4)), QString(), QString(),
             QString()});
    }
    tables.append({QStringLiteral("PRODUTO2"), t.str()});
  }
  {
    Tuples t;
    t.row({QStringLiteral("PROMO")});
    tables.append({QStringLiteral("NEGOCIACAOESP"), t.str()});
  }

  // One JSON object, keys in table order. QJsonObject would sort the keys, so it is written
  // by hand with each value escaped by QJsonDocument.
  QByteArray out = "{";
  bool first = true;
  for (const auto& [key, value] : tables) {
    if (!first) out += ",\n";
    first = false;
    // The tuple text is wrapped in a one-element array so that QJsonDocument escapes it, including
    // the double quotes in some names. mid then strips the brackets and keeps the quoted, escaped
    // string.
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    out += '"' + key.toUtf8() + "\":" + wrapped.mid(1, wrapped.size() - 2);
  }
  out += "}";
  return out;
}
