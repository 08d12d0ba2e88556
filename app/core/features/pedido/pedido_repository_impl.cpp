#include "features/pedido/pedido_repository_impl.h"

#include <algorithm>

#include "exceptions/repository_exception.h"
#include "extensions/formatter_extension.h"
#include "local/database_helper.h"
#include "local/sql_like.h"
#include "rest_cliente/api_errors.h"
#include "util/diagnostic_log.h"
#include "util/install_settings.h"
#include "local/sessao.h"

PedidoRepositoryImpl::PedidoRepositoryImpl(std::shared_ptr<ApiClient> api, QString cepUrl,
                                           int cepTimeoutMs)
    : api_(std::move(api)), cepUrl_(std::move(cepUrl)), cepTimeoutMs_(cepTimeoutMs) {}

QCoro::Task<QJsonObject> PedidoRepositoryImpl::sendPedido(CorpoPedido corpo) {
  if (!api_) throw RepositoryException(ApiErrors::mensagemTransporte(ApiEndpoint::enviarPedido));
  const QByteArray body = corpo.toJson();
  // An order that arrives after the client gave up comes back as an error, and its retry reaches
  // the back office a second time: the upload's deadline is never shorter than the time the
  // client waits for it in silence (no deadline when it waits without limit).
  ApiLimits limites = api_->limits(ApiClient::AnswerSize::small);
  if (api_->receiveTimeoutMs() == 0) {
    limites.deadlineMs = 0;
  } else if (limites.deadlineMs > 0) {
    limites.deadlineMs =
        std::max(limites.deadlineMs, api_->connectTimeoutMs() + api_->receiveTimeoutMs());
  }
  const QueryItems semConsulta;
  ApiResponse response = co_await api_->post(QStringLiteral("post_json_pedidos.php"), semConsulta,
                                             body, QByteArrayLiteral("application/json"), limites);
  co_return co_await ApiErrors::objetoAsync(ApiEndpoint::enviarPedido, std::move(response));
}

QCoro::Task<QJsonObject> PedidoRepositoryImpl::buscarFaixaOnline() {
  if (!api_) throw RepositoryException(ApiErrors::mensagemTransporte(ApiEndpoint::pedidoOnline));
  // (built apart: g++ 12 rejects a braced list inside a co_await expression)
  QueryItems query;
  query.append({QStringLiteral("codigo_vendedor"), Util::codigoVendedor()});
  query.append({QStringLiteral("id_empresa"), Util::idEmpresa()});
  ApiResponse response = co_await api_->get(QStringLiteral("get_pedido_online.php"), query);
  co_return co_await ApiErrors::objetoAsync(ApiEndpoint::pedidoOnline, std::move(response));
}

ApiLimits PedidoRepositoryImpl::limitesCep() const {
  // The representative waits on the address dialog: the time-outs bound the whole lookup, not
  // only its silences (a server sending a byte every few seconds would hold it for a minute).
  ApiLimits limites = ApiLimits::small();
  if (cepTimeoutMs_ > 0) limites.deadlineMs = cepTimeoutMs_;
  return limites;
}

QCoro::Task<QJsonObject> PedidoRepositoryImpl::buscarCep(QString cep,
                                                         QPointer<CancelToken> cancelar) {
  // Only digits reach the address: the text is typed by the representative.
  const QString digitos = removeText(cep);
  const QString base = cepUrl_.isEmpty() ? InstallSettings::current().cepUrl() : cepUrl_;
  const QUrl url =
      ApiClient::buildUrl(base, QStringLiteral("ws/") + digitos + QStringLiteral("/json/"), {});
  ApiResponse response =
      co_await ApiClient::getUrlOneOff(url, cepTimeoutMs_, limitesCep(), cancelar);
  co_return co_await ApiErrors::objetoAsync(ApiEndpoint::cep, std::move(response));
}

QCoro::Task<QList<QVariantMap>> PedidoRepositoryImpl::findAllPedidos(QString search) {
  // An order whose customer a later import removed is still the representative's: it stays
  // listed, with no customer columns (nome is NULL), so that it can be opened and deleted.
  QString sql = QStringLiteral(
      "select distinct p.*,c.nome, c.cpf_cnpj,  c.DESC01 AS ST from pedidos p left join clientes "
      "c on c.codcli = p.cliente WHERE situacao <> 'X' ");
  QVariantList args;
  if (!search.isEmpty()) {
    // Such an order is found by the customer code it keeps, the one thing it still shows.
    sql += QStringLiteral(
        " and (c.nome like ? escape '\\' or c.cpf_cnpj like ? escape '\\' or (c.codcli is null "
        "and p.cliente like ? escape '\\')) ");
    const QString padrao = SqlLike::contains(search);
    args << padrao << padrao << padrao;
  }
  sql += QStringLiteral(" order by p.datapedido desc");
  co_return co_await DatabaseHelper::instance().queryRows(sql, args);
}
