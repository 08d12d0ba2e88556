#include "features/home/home_controller.h"

#include <QPointer>
#include <exception>
#include <functional>

#include "exceptions/repository_exception.h"
#include "local/box.h"
#include "local/database_helper.h"
#include "local/sqlite_connection.h"
#include "local/sqlite_statement.h"
#include "repositories/home/import_writer.h"
#include "repositories/home/tuple_reader.h"
#include "util/diagnostic_log.h"

namespace {

// The schema's name for a payload key, letter case ignored as SQLite does; empty when none.
QString tabelaDoEsquema(const QString& chave) {
  for (const QString& t : DatabaseHelper::tabelas())
    if (t.compare(chave, Qt::CaseInsensitive) == 0) return t;
  return {};
}

// Work handed to the database thread. Always given to DatabaseHelper::run as a named object:
// g++ 12 destroys a lambda temporary written inside a co_await expression twice.
using Trabalho = std::function<QVariant(SqliteConnection&)>;

class ChaveDesconhecida : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace

HomeController::HomeController(std::shared_ptr<HomeRepository> repository, QObject* parent)
    : Controller<HomeState>(HomeState{}, parent), repository_(std::move(repository)) {}

void HomeController::voltarHomeSync() {
  emitState(state().copyWith({.status = HomeStatus::loaded}));
}

void HomeController::publicar(HomeStatus status) {
  emitState(state().copyWith({.status = status, .listImport = lista_}));
}

QCoro::Task<void> HomeController::findAllData() {
  QPointer<HomeController> self(this);
  DatabaseHelper& db = DatabaseHelper::instance();
  lista_.clear();
  emitState(
      state().copyWith({.status = HomeStatus::loading, .listImport = lista_, .finalizou = false}));
  bool transacao = false;
  try {
    BOX.writeIfNull(QStringLiteral("mudarfaixa"), QString());

    lista_.append({QStringLiteral("DADOS"), false});
    publicar(HomeStatus::loading);
    ImportPayload payload = co_await repository_->findAllData();
    if (!self) co_return;
    lista_.last().status = true;

    // Every key must name a table before anything is touched.
    QStringList tabelas;
    for (const ImportPayload::Tabela& t : payload.tabelas) {
      const QString nome = tabelaDoEsquema(t.nome);
      if (nome.isEmpty())
        throw ChaveDesconhecida("a chave " + t.nome.toStdString() + " não é uma tabela");
      tabelas.append(nome);
    }

    // Emptying and refilling is one unit: a failure at any point leaves every table as it was,
    // so a representative never works offline with half the company's data.
    co_await db.beginTransaction();
    transacao = true;
    for (const ImportPayload::Tabela& t : payload.tabelas) lista_.append({t.nome, false});
    {
      Trabalho esvaziar = [tabelas](SqliteConnection& c) {
        for (const QString& t : tabelas) c.exec(QStringLiteral("DELETE FROM \"") + t + u'"');
        return QVariant();
      };
      co_await db.run(std::move(esvaziar));
    }
    if (!self) throw std::runtime_error("tela encerrada durante a importação");
    publicar(HomeStatus::loading);

    for (qsizetype i = 0; i < tabelas.size(); ++i) {
      const QString tabela = tabelas.at(i);
      const QByteArray valor = std::move(payload.tabelas[i].valor);
      if (!TupleReader::vazio(valor)) {
        const QStringList colunas =
            tabela == u"PRODUTOS" ? ImportWriter::colunasProdutos(valor) : QStringList();
        if (!colunas.isEmpty()) {
          // The two known product layouts: a failure is logged and the import goes on, with
          // the products left empty (the savepoint of the insert undid its rows).
          Trabalho inserir = [tabela, valor, colunas](SqliteConnection& c) {
            try {
              ImportWriter::inserir(c, tabela, valor, colunas);
              return QVariant();
            } catch (const std::exception& e) {
              return QVariant(QString::fromUtf8(e.what()));
            }
          };
          const QString falha = (co_await db.run(std::move(inserir))).toString();
          if (!falha.isEmpty())
            DiagnosticLog::line(QStringLiteral("Erro ao inserir PRODUTOS"), falha);
        } else {
          Trabalho inserir = [tabela, valor](SqliteConnection& c) {
            try {
              return QVariant(ImportWriter::inserir(c, tabela, valor));
            } catch (const TupleFormatException& e) {
              throw TupleFormatException(tabela.toStdString() + ": " + e.what());
            }
          };
          co_await db.run(std::move(inserir));
        }
      }
      if (!self) throw std::runtime_error("tela encerrada durante a importação");
      lista_[i + 1].status = true;
      publicar(i % 2 == 0 ? HomeStatus::loading : HomeStatus::sync);
    }
    co_await db.commit();
    transacao = false;

    if (!BOX.read(QStringLiteral("mudarfaixa")).toString().isEmpty()) {
      const QString faixa = BOX.read(QStringLiteral("faixa")).toString();
      Trabalho ler = [](SqliteConnection& c) {
        SqliteStatement st = c.prepare(QStringLiteral("select inicio,fim from FAIXAS"));
        return st.step() ? QVariant(st.row()) : QVariant(Row());
      };
      const Row row = (co_await db.run(std::move(ler))).toMap();
      const QString importada = row.value(QStringLiteral("inicio")).toString() +
                                QStringLiteral(" - ") + row.value(QStringLiteral("fim")).toString();
      if (faixa == importada) {
        BOX.write(QStringLiteral("mudarfaixa"), QString());
      } else {
        BOX.write(QStringLiteral("faixa"), QString());
        BOX.write(QStringLiteral("mudarfaixa"), QString());
      }
    }
    BOX.write(QStringLiteral("ultimopedido"), 0);
  } catch (const RepositoryException& e) {
    DiagnosticLog::line(e.message());
    if (self)
      emitState(state().copyWith(
          {.status = HomeStatus::error, .errorMessage = e.message(), .listImport = lista_}));
  } catch (const std::exception& e) {
    DiagnosticLog::line(QStringLiteral("Erro ao buscar Dados"), QString::fromUtf8(e.what()));
    if (self)
      emitState(state().copyWith({.status = HomeStatus::error,
                                  .errorMessage = QStringLiteral("Erro ao buscar os Dados"),
                                  .listImport = lista_}));
  } catch (...) {
    DiagnosticLog::line(QStringLiteral("Erro ao buscar Dados"));
    if (self)
      emitState(state().copyWith({.status = HomeStatus::error,
                                  .errorMessage = QStringLiteral("Erro ao buscar os Dados"),
                                  .listImport = lista_}));
  }
  if (transacao) {
    try {
      co_await db.rollback();
    } catch (const std::exception& e) {
      DiagnosticLog::line(QStringLiteral("Erro ao desfazer a importação"),
                          QString::fromUtf8(e.what()));
    }
  }
  if (self) emitState(state().copyWith({.finalizou = true}));
}
