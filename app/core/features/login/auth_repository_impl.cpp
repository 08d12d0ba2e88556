#include "features/login/auth_repository_impl.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <stdexcept>

#include "rest_cliente/api_client.h"
#include "rest_cliente/api_errors.h"

AuthRepositoryImpl::AuthRepositoryImpl(std::shared_ptr<ApiClient> client)
    : client_(std::move(client)) {}

QCoro::Task<AuthModel> AuthRepositoryImpl::login(QString usuario, QString senha) {
  auto client = client_;
  // Built outside the co_await expression: g++ 12 cannot keep string-literal temporaries
  // alive across a suspension point.
  const QueryItems query{{QStringLiteral("u"), usuario}, {QStringLiteral("s"), senha}};
  ApiResponse response = co_await client->getOneOff(QStringLiteral("get_login_v3.php"), query);
  // 403 -> UnauthorizedException, other failures -> "Erro ao realizar login"; a body that is not
  // a JSON object (read as text, whatever type the server declares; away from the window's
  // thread when large) -> a plain failure.
  const QJsonObject body = co_await ApiErrors::objetoAsync(ApiEndpoint::login, std::move(response));
  const QJsonValue result = body.value("result");
  if (!result.isArray() || result.toArray().isEmpty() || !result.toArray().first().isObject())
    throw std::runtime_error("resposta do login sem result");
  co_return AuthModel::fromJson(result.toArray().first().toObject());
}
