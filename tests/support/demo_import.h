#pragma once

#include <qcoro/qcorotask.h>

#include <memory>

#include "features/home/home_controller.h"
#include "features/home/home_repository_impl.h"
#include "model/auth_model.h"
#include "rest_cliente/api_client.h"
#include "support/demo_server.h"
#include "local/sessao.h"

// Fills the session's database with the stand-in company's data through the application's own
// data import (the home screen's), so that a test works on the rows a representative really has.
// Sets a representative and company on the in-memory session (keeping its e-mail); answers the
// import's last state.
inline HomeState importarDadosDemo(const DemoServer& server, const QString& codigo = "0042") {
  AuthModel auth = Util::AUTH();
  auth.codigo = codigo;
  auth.id_empresa = QStringLiteral("1");
  Util::setAUTH(auth);
  auto api = std::make_shared<ApiClient>(server.baseUrl());
  HomeController controller(std::make_shared<HomeRepositoryImpl>(api));
  QCoro::waitFor(controller.findAllData());
  return controller.state();
}
