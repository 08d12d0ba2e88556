#include "features/home/home_repository_impl.h"

#include <qcoro/qcorofuture.h>

#include <QScopeGuard>
#include <QtConcurrent/QtConcurrentRun>

#include "exceptions/repository_exception.h"
#include "local/database_helper.h"
#include "local/sessao.h"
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
