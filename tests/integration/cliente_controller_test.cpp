#include "features/clientes/cliente_controller.h"

#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>
#include <qcoro/qcorotimer.h>

#include <QSignalSpy>
#include <QTest>
#include <chrono>
#include <memory>

#include "exceptions/repository_exception.h"
#include "extensions/formatter_extension.h"
#include "features/clientes/clientes_repository_impl.h"
#include "support/database_fixture.h"
#include "support/demo_import.h"
#include "support/demo_server.h"
#include "support/with_demo_server.h"
#include "util/clock.h"

namespace {

// The real repository, noting every search it is asked for; a search for `lento` answers only
// after `atrasoMs` (the database read itself is done first, so the answer is complete but late).
class RepositorioObservado : public ClientesRepositoryImpl {
 public:
  QStringList buscas;
  int respondidas = 0;
  QString lento;
  int atrasoMs = 0;

  QCoro::Task<RowTable> findAllClientes(QString search) override {
    buscas.append(search);
    RowTable rows = co_await ClientesRepositoryImpl::findAllClientes(search);
    if (!lento.isNull() && search == lento)
      co_await QCoro::sleepFor(std::chrono::milliseconds(atrasoMs));
    ++respondidas;
    co_return rows;
  }
};

// The list's match: the typed text anywhere in the value, as typed ("%" and "_" are characters),
// ASCII letters in any case, every other character exactly.
bool contem(const QString& value, const QString& texto) {
  auto asciiLower = [](QString s) {
    for (QChar& c : s)
      if (c >= u'A' && c <= u'Z') c = QChar(c.unicode() + 32);
    return s;
  };
  return asciiLower(value).contains(asciiLower(texto));
}

QStringList codigos(const RowTable& rows) {
  QStringList out;
  for (qsizetype r = 0; r < rows.size(); ++r) out.append(rows.text(r, "CODCLI"));
  return out;
}

class ClienteControllerTest : public WithDemoServer<DatabaseFixture> {
 protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    ASSERT_TRUE(server_->started()) << server_->startError().toStdString();
    const HomeState importado = importarDadosDemo(*server_);
    ASSERT_NE(importado.status, HomeStatus::error)
        << importado.errorMessage.value_or("").toStdString();
    repositorio_ = std::make_shared<RepositorioObservado>();
    controller_ = std::make_unique<ClienteController>(repositorio_);
    QObject::connect(controller_.get(), &ControllerBase::stateChanged,
                     [this] { publicados_.append(controller_->state()); });
  }
  void TearDown() override {
    controller_.reset();
    Clock::setSourceForTests(nullptr);
    DatabaseFixture::TearDown();
  }

  static void exec(const QString& sql, const QVariantList& args = {}) {
    await(db().updateQuery(sql, args));
  }
  static QList<Row> rows(const QString& sql, const QVariantList& args = {}) {
    return await(db().queryTable(sql, args)).toRows();
  }
  // Every customer as the table keeps them, for the reference filter.
  static RowTable todos() { return await(db().queryTable("select * from CLIENTES")); }

  // The customers whose code, name or document holds the text, in table order.
  static QStringList esperados(const QString& texto) {
    const RowTable t = todos();
    QStringList out;
    for (qsizetype r = 0; r < t.size(); ++r) {
      if (contem(t.text(r, "CODCLI"), texto) || contem(t.text(r, "nome"), texto) ||
          contem(t.text(r, "cpf_cnpj"), texto))
        out.append(t.text(r, "CODCLI"));
    }
    return out;
  }

  QStringList buscar(const QString& texto) {
    await(controller_->findAllClientes(texto));
    EXPECT_EQ(controller_->state().status, ClienteStateStatus::loaded) << texto.toStdString();
    return codigos(controller_->state().clientes);
  }

  const ClienteState& estado() const { return controller_->state(); }

  std::shared_ptr<RepositorioObservado> repositorio_;
  std::unique_ptr<ClienteController> controller_;
  QList<ClienteState> publicados_;
};

TEST_F(ClienteControllerTest, SearchesCodeNameAndDocumentAsStored) {
  const RowTable tabela = todos();
  ASSERT_EQ(tabela.size(), 300);

  // Empty text: every customer, in the order the table keeps them; loading first, loaded last.
  EXPECT_EQ(buscar(QString()), codigos(tabela));
  ASSERT_GE(publicados_.size(), 2);
  EXPECT_EQ(publicados_.first().status, ClienteStateStatus::loading);
  EXPECT_EQ(publicados_.last().status, ClienteStateStatus::loaded);
  // Every column of the row comes along (the detail needs them).
  EXPECT_EQ(estado().clientes.columns(), DatabaseHelper::colunas("CLIENTES"));

  const QString nome = tabela.text(5, "nome");  // "Mercado D'Ávila (Filial 6), Ltda"
  const QString documento = tabela.text(41, "cpf_cnpj");
  ASSERT_TRUE(nome.contains('\'')) << nome.toStdString();
  struct Case {
    QString texto;
    int minimo;  // at least this many rows
  };
  const Case cases[] = {
      {"12", 3},                         // part of a code (and whatever else holds it)
      {"mercado", 5},                    // a name in lower case
      {"MERCADO D'", 5},                 // upper case, with an apostrophe
      {"bar \"BOTECO\" DO", 1},          // double quotes, mixed case
      {documento, 1},                    // a whole document as stored
      {documento.mid(3, 6), 1},          // part of a document
      {"Mercado%Ltda", 0},               // "%" is a character, not a wildcard
      {"%", 0},                          // ... so alone it matches only what holds one
      {"Mercado_D", 0},                  // ... and so is "_"
      {"Zé", 1},                         // accented letters match exactly
      {"'; DROP TABLE CLIENTES; --", 0}  // only ever a value
  };
  for (const Case& c : cases) {
    const QStringList achados = buscar(c.texto);
    EXPECT_EQ(achados, esperados(c.texto)) << c.texto.toStdString();
    EXPECT_GE(achados.size(), c.minimo) << c.texto.toStdString();
  }
  EXPECT_TRUE(buscar(documento).contains(tabela.text(41, "CODCLI")));
  // The document is compared as stored: its display form finds nothing.
  EXPECT_TRUE(buscar(formatCPFOrCNPJ(documento)).isEmpty());
  // Letter case of accented letters is not folded.
  EXPECT_EQ(buscar(QStringLiteral("d'ávila")), QStringList());
  EXPECT_EQ(todos().size(), 300);
}

TEST_F(ClienteControllerTest, SearchPipelineDropsRepeatsAndWaitsForAQuietPeriod) {
  // Three submissions within 700 ms run one query, with the last text.
  controller_->pesquisar("a");
  controller_->pesquisar("ab");
  controller_->pesquisar("mercado");
  QTRY_COMPARE_WITH_TIMEOUT(repositorio_->buscas.size(), 1, 3000);
  EXPECT_EQ(repositorio_->buscas, QStringList{"mercado"});
  QTRY_COMPARE(estado().status, ClienteStateStatus::loaded);
  EXPECT_EQ(codigos(estado().clientes), esperados("mercado"));

  // The same text again, well after the first: dropped.
  controller_->pesquisar("mercado");
  QSignalSpy nada(controller_.get(), &ControllerBase::stateChanged);
  EXPECT_FALSE(nada.wait(1200));
  EXPECT_EQ(repositorio_->buscas.size(), 1);

  // Alternating texts, each after the quiet period: every one runs.
  for (const QString& texto : {QStringLiteral("silva"), QStringLiteral("mercado")}) {
    const qsizetype antes = repositorio_->buscas.size();
    controller_->pesquisar(texto);
    QTRY_COMPARE_WITH_TIMEOUT(repositorio_->buscas.size(), antes + 1, 3000);
    EXPECT_EQ(repositorio_->buscas.last(), texto);
    QTRY_COMPARE(estado().status, ClienteStateStatus::loaded);
  }
}

TEST_F(ClienteControllerTest, AnOlderSlowSearchNeverOverwritesANewerOne) {
  repositorio_->lento = "mercado";
  repositorio_->atrasoMs = 900;
  // Both started without waiting: the older answers last.
  controller_->findAllClientes("mercado");
  controller_->findAllClientes("silva");
  QTRY_COMPARE_WITH_TIMEOUT(estado().status, ClienteStateStatus::loaded, 3000);
  EXPECT_EQ(codigos(estado().clientes), esperados("silva"));
  // Once the slow one has answered (and the controller has seen it), nothing of it is shown.
  QTRY_COMPARE_WITH_TIMEOUT(repositorio_->respondidas, 2, 3000);
  EXPECT_EQ(codigos(estado().clientes), esperados("silva"));
  for (const ClienteState& s : publicados_) EXPECT_NE(codigos(s.clientes), esperados("mercado"));
  EXPECT_EQ(publicados_.last().status, ClienteStateStatus::loaded);
}

TEST_F(ClienteControllerTest, AListThatCannotBeReadIsAnErrorAndKeepsTheRowsShown) {
  const QStringList antes = buscar("mercado");
  ASSERT_FALSE(antes.isEmpty());
  exec("DROP TABLE CLIENTES");
  await(controller_->findAllClientes("silva"));
  EXPECT_EQ(estado().status, ClienteStateStatus::error);
  EXPECT_EQ(estado().errorMessage, "Erro ao buscar os Clientes");
  EXPECT_EQ(codigos(estado().clientes), antes);
}

// The customer data cases of the pre-order check, on customers and receivables written next to
// the imported ones, with the clock at 14/12/2026 10:00.
class ClienteCheckTest : public ClienteControllerTest {
 protected:
  void SetUp() override {
    ClienteControllerTest::SetUp();
    Clock::setSourceForTests([] { return QDateTime(QDate(2026, 12, 14), QTime(10, 0)); });
  }

  static Row cliente(const QString& documento, const QVariant& saldo, const QString& status) {
    Row c{{"CODCLI", "9" + documento.right(4)},
          {"cpf_cnpj", documento},
          {"nome", "CLIENTE DE TESTE"},
          {"valor", "1000.00"},
          {"VLRPENDENTE", saldo},
          {"STATUS", status},
          {"DESC01", "1"}};
    await(db().insert("CLIENTES", c));
    return c;
  }
  static void titulo(const QString& documento, const QString& pedido, const QString& parcela,
                     const QString& vencimento, const QString& total) {
    const Row t{{"CNPJ", documento},  {"PEDIDO", pedido},         {"MODVENDA", "BOLETO"},
                {"PARCELA", parcela}, {"VENCIMENTO", vencimento}, {"EMISSAO", "01112026"},
                {"TOTAL", total},     {"VENDEDOR", "0042"},       {"DESC", ""}};
    await(db().insert("TITULOS", t));
  }
  void checar(const Row& c) { await(controller_->findTitulosClienteByCnpj(c)); }
};

TEST_F(ClienteCheckTest, BalanceBlockedAndOverdueReasonsInThatOrder) {
  struct Case {
    const char* name;
    QVariant saldo;
    QString status;
    bool saldoIndisponivel;
  };
  const Case cases[] = {
      {"zero", "0", "A", true},
      {"zero with comma", "0,00", "A", true},
      {"empty", "", "A", true},
      {"absent", QVariant(), "A", true},
      {"negative", "-150,00", "A", true},
      {"not a number", "abc", "A", true},
      {"positive with comma", "150,5", "A", false},
      {"positive, blocked", "150.50", "B", false},
  };
  int n = 0;
  for (const Case& k : cases) {
    publicados_.clear();
    const Row c =
        cliente(QStringLiteral("1111111100%1").arg(++n, 2, 10, QChar('0')), k.saldo, k.status);
    checar(c);
    QStringList esperado;
    if (k.saldoIndisponivel) esperado << QStringLiteral("Saldo indisponível: R$\u00a00,00");
    if (k.status == "B") esperado << "Cliente com Situação B = Bloqueado";
    const ClienteState& s = estado();
    ASSERT_TRUE(s.errors.has_value()) << k.name;
    EXPECT_EQ(*s.errors, esperado) << k.name;
    EXPECT_EQ(s.status, esperado.isEmpty() ? ClienteStateStatus::loaded : ClienteStateStatus::error)
        << k.name;
    if (!esperado.isEmpty()) {
      EXPECT_EQ(s.errorMessage, "Existem pendências") << k.name;
    }
    // loading first, a non-loading status last
    EXPECT_EQ(publicados_.first().status, ClienteStateStatus::loading) << k.name;
  }

  // Receivables due yesterday, today, tomorrow and on unreadable dates: yesterday and today are
  // overdue (due at 00:00), in table order after the balance and the blocked status.
  const QString doc = "22222222000191";
  const Row c = cliente(doc, "-1", "B");
  titulo(doc, "700", "1/4", "15122026", "100.00");  // tomorrow
  titulo(doc, "700", "2/4", "13122026", "1234,5");  // yesterday
  titulo(doc, "701", "1/1", "31022026", "10.00");   // no such day: shown as it came, not overdue
  titulo(doc, "702", "3/4", "14122026", "abc");     // today, amount shown as it came
  titulo("99999999000199", "800", "1/1", "01012020", "5.00");  // someone else's
  checar(c);
  EXPECT_EQ(estado().titulos->size(), 4);
  EXPECT_EQ(
      *estado().errors,
      (QStringList{QStringLiteral("Saldo indisponível: R$\u00a00,00"),
                   "Cliente com Situação B = Bloqueado",
                   QStringLiteral("Boleto Vencido: 700 | 2/4 | 13/12/2026 | R$\u00a01.234,50"),
                   "Boleto Vencido: 702 | 3/4 | 14/12/2026 | abc"}));
}

TEST_F(ClienteCheckTest, NoReasonsIsLoadedWithAnEmptyListAndNoDocumentMeansNoReceivables) {
  // Other customers' receivables exist (the import's, plus one with an empty document); a
  // customer without a document has none.
  titulo("", "900", "1/1", "01012020", "10.00");
  const Row c = cliente("", "500", "A");
  checar(c);
  EXPECT_EQ(estado().status, ClienteStateStatus::loaded);
  ASSERT_TRUE(estado().titulos.has_value());
  EXPECT_TRUE(estado().titulos->isEmpty());
  ASSERT_TRUE(estado().errors.has_value());
  EXPECT_TRUE(estado().errors->isEmpty());
}

TEST_F(ClienteCheckTest, ReceivablesThatCannotBeReadAreAnError) {
  const Row c = cliente("33333333000100", "500", "A");
  exec("DROP TABLE TITULOS");
  checar(c);
  EXPECT_EQ(estado().status, ClienteStateStatus::error);
  EXPECT_EQ(estado().errorMessage, "Erro ao buscar os titulos");
  EXPECT_FALSE(estado().errors.has_value());  // the card stays red
  EXPECT_FALSE(estado().titulos.has_value());
}

TEST_F(ClienteCheckTest, AnOrderStartIsANewProposalReadBackWithTheCustomer) {
  const Row c = rows("select * from CLIENTES where CODCLI = '7'").value(0);
  ASSERT_FALSE(c.isEmpty());
  await(controller_->criarPedido(c));
  ASSERT_EQ(estado().status, ClienteStateStatus::isPedido)
      << estado().errorMessage.value_or("").toStdString();
  const Row primeiro = estado().pedido;
  await(controller_->criarPedido(c));
  ASSERT_EQ(estado().status, ClienteStateStatus::isPedido);
  const Row segundo = estado().pedido;

  EXPECT_NE(primeiro.value("id"), segundo.value("id"));
  EXPECT_EQ(primeiro.value("id").toString().size(), 17);
  const QList<Row> gravados = rows("select * from pedidos where cliente = '7' order by id");
  ASSERT_EQ(gravados.size(), 2);
  for (const Row& p : {primeiro, segundo}) {
    EXPECT_EQ(p.value("cliente"), "7");
    EXPECT_EQ(p.value("envio"), "A");
    EXPECT_EQ(p.value("situacao"), "P");
    EXPECT_EQ(p.value("forma_pagamento"), "");
    EXPECT_EQ(p.value("codtabela"), "TAB01");
    EXPECT_TRUE(p.value("obs").isNull());
    EXPECT_EQ(p.value("datapedido"), "2026-12-14 10:00:00.000");
    EXPECT_EQ(p.value("nome"), c.value("nome"));
    EXPECT_EQ(p.value("cpf_cnpj"), c.value("cpf_cnpj"));
    EXPECT_EQ(p.value("ST"), c.value("DESC01"));
  }
  EXPECT_EQ(gravados[0].value("id"), primeiro.value("id"));
}

TEST_F(ClienteCheckTest, AnOrderThatCannotBeMadeFailsAndLeavesNothingBehind) {
  const Row c = rows("select * from CLIENTES where CODCLI = '8'").value(0);
  // A customer row the table does not hold: nothing to read back with, nothing left behind.
  Row estranho = c;
  estranho["CODCLI"] = "no-such-code";
  await(controller_->criarPedido(estranho));
  EXPECT_EQ(estado().status, ClienteStateStatus::error);
  EXPECT_EQ(estado().errorMessage, "Falha ao criar o pedido");
  EXPECT_TRUE(rows("select * from pedidos").isEmpty());

  // No PARAMETR row: no default price table, no order.
  exec("DELETE FROM PARAMETR");
  await(controller_->criarPedido(c));
  EXPECT_EQ(estado().status, ClienteStateStatus::error);
  EXPECT_EQ(estado().errorMessage, "Falha ao criar o pedido");
  EXPECT_TRUE(rows("select * from pedidos").isEmpty());

  // A PARAMETR row without codtab: the same.
  exec("INSERT INTO PARAMETR (codigo) VALUES ('0042')");
  publicados_.clear();
  await(controller_->criarPedido(c));
  EXPECT_EQ(estado().status, ClienteStateStatus::error);
  EXPECT_EQ(publicados_.first().status, ClienteStateStatus::loading);
  EXPECT_TRUE(rows("select * from pedidos").isEmpty());
}

}  // namespace
