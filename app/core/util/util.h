#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

#include "model/auth_model.h"

class Util {
 public:
  // The in-memory session record. Its first use decodes the text stored under "auth" (an empty
  // record when there is none); a stored text that cannot be decoded throws RepositoryException.
  static AuthModel& AUTH();
  static void setAUTH(const AuthModel& auth);
  // Forgets the in-memory record so that the next AUTH() reads the store again (tests, restart).
  static void resetAUTH();
  // After a login or an edit of the session: keeps `auth` in memory and writes it under "auth"
  // with senha and senhaftp emptied (the stored record never holds a password).
  static void salvarSessao(const AuthModel& auth);
  // Logout: "auth" becomes absent and the in-memory record empty; every other key stays.
  static void encerrarSessao();

  // The session's company id and representative code, falling back to the stored "auth" text
  // when the in-memory record lacks them. Empty when neither has them.
  static QString idEmpresa();
  static QString codigoVendedor();

  // Pads or cuts `value` to `width` characters; side 0 fills on the left, anything else right.
  static QString completarDados(const QString& value, int width, const QString& fill, int side);

  // Totals of the order document, over item rows holding `qtde` and `valor` as text. An item
  // without a quantity (or price) adds nothing; one whose quantity or price is there but is not
  // a number makes the total absent, since a made-up total must never reach a customer.
  // The sum of the quantities, truncated to a whole number, without separators ("6").
  static std::optional<QString> pegarTotalItens(const QList<QVariantMap>& items);
  // `despesasFixas` plus the sum of price x quantity, in money form ("R$ 110,00").
  static std::optional<QString> pegarTotalVenda(const QList<QVariantMap>& items,
                                                double despesasFixas);
};
