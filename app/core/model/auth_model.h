#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

// The logged-in representative's session record, as the login answer brings it.
struct AuthModel {
  std::optional<QString> id, codigo, nome, email, senha, id_empresa, cel, host, hostftp, porta,
      usuarioftp, senhaftp, ftpenviar, ftpreceber, ftpfotos, caminhohttp, apisite, logotipo,
      blq_credito_cliente, mostrarestoque, faixa_online, desp_fixas;

  static AuthModel fromJson(const QJsonObject& json);
  QJsonObject toJson() const;         // all 22 keys, in order
  QString toRawJson() const;          // compact JSON text of toJson()
  // The form kept in the store: the same record with senha and senhaftp emptied.
  AuthModel semSenhas() const;

  struct Changes {
    std::optional<QString> codigo, nome, email, host, ftpfotos;
  };
  AuthModel copyWith(const Changes& changes) const;

  bool operator==(const AuthModel&) const = default;
};
