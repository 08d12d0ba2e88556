#include "features/home/home_repository_impl.h"

#include <qcoro/qcorofuture.h>

#include <QFileInfo>
#include <QScopeGuard>
#include <QtConcurrent/QtConcurrentRun>

#include "backup/copia_backup.h"
#include "exceptions/repository_exception.h"
#include "local/arquivo_base.h"
#include "local/bancos_locais.h"
#include "local/database_helper.h"
#include "local/sessao.h"
#include "local/sqlite_statement.h"
#include "rest_cliente/answer_file.h"
#include "rest_cliente/api_errors.h"
#include "util/diagnostic_log.h"

namespace {

struct Leitura {
  std::optional<ImportPayload> payload;
  QString erro;
};

// Checks the whole answer and notes where each table lies, reading the file a block at a time.
QFuture<Leitura> lerAsync(std::shared_ptr<QFile> arquivo) {
  return QtConcurrent::run([arquivo = std::move(arquivo)]() mutable {
    Leitura l;
    l.payload = ImportPayload::ler(std::move(arquivo), &l.erro);
    return l;
  });
}

}  // namespace

QCoro::Task<ImportPayload> HomeRepositoryImpl::findAllData() {
  const QString ie = Util::idEmpresa();
  const QString cv = Util::codigoVendedor();
  if (ie.isEmpty() || cv.isEmpty()) {
    DiagnosticLog::line(QStringLiteral("Sessão sem empresa ou vendedor: importação não enviada"));
    throw RepositoryException(QString());
  }
  if (!api_) throw RepositoryException(ApiErrors::mensagemTransporte(ApiEndpoint::dados));

  // (built apart: g++ 12 rejects a braced list inside a co_await expression)
  QueryItems query;
  query.append({QStringLiteral("ie"), ie});
  query.append({QStringLiteral("cv"), cv});
  auto api = api_;  // the request may outlive the screen
  // The one answer of hundreds of thousands of rows, held to the large limits: it goes to a
  // private file as it arrives (never whole in memory), and the tables are read from there. The
  // file goes with the last copy of the payload, whatever way the import ends.
  QString erroArquivo;
  std::shared_ptr<QFile> arquivo = AnswerFile::create(&erroArquivo);
  if (!arquivo) {
    DiagnosticLog::line(QStringLiteral("Erro ao criar o arquivo da importação"), erroArquivo);
    throw RepositoryException(ApiErrors::mensagemTransporte(ApiEndpoint::dados));
  }
  // An answer that fails here is removed at once; a good one goes on with the payload.
  auto descartar = qScopeGuard([arquivo] {
    arquivo->close();
    arquivo->remove();
  });
  ApiResponse response = co_await api->postToFile(QStringLiteral("get_json_dados.php"), query,
                                                  arquivo, ApiClient::AnswerSize::large);
  ApiErrors::verificar(ApiEndpoint::dados, response);
  // The client hands this answer on decoded, so the server has to declare it as JSON.
  if (!response.declaredJson())
    ApiErrors::falhaResposta(ApiEndpoint::dados,
                             QStringLiteral("resposta não declarada como JSON"));

  // Hundreds of megabytes at most: checked away from the window's thread.
  QFuture<Leitura> future = lerAsync(std::move(arquivo));
  Leitura lido = co_await future;
  if (!lido.payload) ApiErrors::falhaResposta(ApiEndpoint::dados, lido.erro);
  descartar.dismiss();
  co_return std::move(*lido.payload);
}

QCoro::Task<QString> HomeRepositoryImpl::faixaImportada() {
  const QString sql = QStringLiteral("select inicio,fim from FAIXAS");
  const Row row = co_await DatabaseHelper::instance().queryFirstSelect(sql);
  co_return row.value(QStringLiteral("inicio")).toString() + QStringLiteral(" - ") +
      row.value(QStringLiteral("fim")).toString();
}

namespace {

// Worker thread: the unsent orders of each file, read without writing to it; a file that cannot
// be read is left out.
QList<PedidosEmOutroBanco> contarPendentes(QList<PedidosEmOutroBanco> bancos) {
  QList<PedidosEmOutroBanco> comPendentes;
  for (PedidosEmOutroBanco& b : bancos) {
    try {
      ReadOnlyDatabase base(b.arquivo);
      SqliteStatement st(base.handle(),
                         QStringLiteral("SELECT count(*) FROM pedidos WHERE envio = 'A' AND "
                                        "coalesce(situacao, '') <> 'X'"));
      b.pendentes = st.step() ? st.value(0).toInt() : 0;
      if (b.pendentes > 0) comPendentes.append(b);
    } catch (const std::exception& e) {
      DiagnosticLog::line(QStringLiteral("Banco local de outro usuário não pôde ser lido"),
                          QString::fromUtf8(e.what()));
    }
  }
  return comPendentes;
}

}  // namespace

QCoro::Task<QList<PedidosEmOutroBanco>> HomeRepositoryImpl::pedidosEmOutrosBancos() {
  QList<PedidosEmOutroBanco> bancos;
  try {
    const AuthModel& auth = Util::AUTH();
    const QString email = auth.email.value_or(QString());
    for (const BancosLocais::Banco& b : BancosLocais::outrosDoRepresentante(
             email, auth.codigo.value_or(QString()), auth.id_empresa.value_or(QString()))) {
      const QString arquivo = ArquivoBase::doEmail(b.email);
      if (QFileInfo(arquivo).isFile()) bancos.append({b.email, arquivo, 0});
    }
  } catch (const std::exception& e) {
    DiagnosticLog::line(QStringLiteral("Outros bancos locais não conferidos"),
                        QString::fromUtf8(e.what()));
    co_return QList<PedidosEmOutroBanco>{};
  }
  if (bancos.isEmpty()) co_return bancos;
  auto futuro = QtConcurrent::run(contarPendentes, std::move(bancos));
  co_return co_await futuro;
}
