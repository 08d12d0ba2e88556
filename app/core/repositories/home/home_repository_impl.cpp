#include "repositories/home/home_repository_impl.h"

#include <qcoro/qcorofuture.h>

#include <QtConcurrent/QtConcurrentRun>

#include "exceptions/repository_exception.h"
#include "rest_cliente/api_errors.h"
#include "util/diagnostic_log.h"
#include "util/util.h"

namespace {

struct Leitura {
  std::optional<ImportPayload> payload;
  QString erro;
};

QFuture<Leitura> lerAsync(QByteArray body) {
  return QtConcurrent::run([body = std::move(body)] {
    Leitura l;
    l.payload = ImportPayload::ler(body, &l.erro);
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
  // The one answer of hundreds of thousands of rows: held to the large limits.
  const QByteArray semCorpo;
  ApiResponse response = co_await api->post(QStringLiteral("get_json_dados.php"), query, semCorpo,
                                            semCorpo, ApiClient::AnswerSize::large);
  ApiErrors::verificar(ApiEndpoint::dados, response);
  // The client hands this answer on decoded, so the server has to declare it as JSON.
  if (!response.declaredJson())
    ApiErrors::falhaResposta(ApiEndpoint::dados,
                             QStringLiteral("resposta não declarada como JSON"));

  // Tens of megabytes at benchmark sizes: read them away from the window's thread.
  QFuture<Leitura> future = lerAsync(std::move(response.body));
  Leitura lido = co_await future;
  if (!lido.payload) ApiErrors::falhaResposta(ApiEndpoint::dados, lido.erro);
  co_return std::move(*lido.payload);
}
