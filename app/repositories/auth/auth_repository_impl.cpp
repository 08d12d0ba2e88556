/*
 * Sends user and password as parameters of get_login_v3.php. ApiErrors turns a failed response
 * into an exception. The first object of the JSON "result" array then becomes the AuthModel.
 */
#include "repositories/auth/auth_repository_impl.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <stdexcept>

#include "rest_cliente/api_client.h"
#include "rest_cliente/api_errors.h"

AuthRepositoryImpl::AuthRepositoryImpl(std::shared_ptr<ApiClient> client)
    : client_(std::move(client)) {}

QCoro::Task<AuthModel> AuthRepositoryImpl::login(QString usuario, QString senha) {
  // The copy keeps the client alive across the co_await.
  auto client = client_;
  const ApiResponse response =
      co_await client->getOneOff("get_login_v3.php", {{"u", usuario}, {"s", senha}});
  // 403 -> UnauthorizedException, other failures -> "Erro ao realizar login".
  ApiErrors::verificar(ApiEndpoint::login, response);
  // The body is read as text and decoded here, whatever type the server declares.
  QJsonParseError parseError;
  const QJsonDocument doc = QJsonDocument::fromJson(response.body, &parseError);
  // A body that fails to parse gives a non-object document and fails here as well.
  if (!doc.isObject()) throw std::runtime_error("resposta do login não é um objeto JSON");
  const QJsonValue result = doc.object().value("result");
  if (!result.isArray() || result.toArray().isEmpty() || !result.toArray().first().isObject())
    throw std::runtime_error("resposta do login sem result");
  co_return AuthModel::fromJson(result.toArray().first().toObject());
}
