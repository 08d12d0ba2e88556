#pragma once

#include <QString>
#include <optional>

class SqliteConnection;

// Order numbers from the representative's range, computed on the database thread. The store
// keys are read and written by the caller on the GUI thread and passed in and out here.
class NumeracaoPedido {
 public:
  static const QString kErroFaixa;  // "ERRO: Pedido fora da faixa e/ou não existe, verifique!"

  struct Entrada {
    std::optional<QString> mudarfaixa;   // absent when the key is missing
    QString ultimopedido;                // the store's value as text
    std::optional<QString> ultimafaixa;  // absent when the key is missing
  };
  struct Saida {
    QString numero;                      // decimal number or kErroFaixa
    std::optional<QString> ultimafaixa;  // new value for the store key, when it changes
  };

  // Next order number (override path or range path). Throws DatabaseException when the range or
  // the override cannot be read as numbers, or the override key is missing.
  static Saida proximo(SqliteConnection& connection, const Entrada& entrada);
  // First number at or above `inicio` that no order uses as id.
  static QString primeiroLivre(SqliteConnection& connection, qint64 inicio);
  // Moves an order to `novo` in its four tables, all or nothing; answers the pedidos rows
  // changed (0: no such order, and nothing else is touched).
  static int renumerar(SqliteConnection& connection, const QString& antigo, const QString& novo);

  static const QString kErroForaDaFaixa;  // "ERRO: Pedido fora da faixa, valide com seu gestor."

  // Gives the order `antigo` its definitive number, all in one transaction: the next number,
  // moved on to the first free one when an order already holds it, checked against the range
  // (unless the override is set), then the order moved to it in its four tables and, with
  // `reservarEnvio`, recorded as numbered for sending (PedidoOutbox).
  struct Numeracao {
    enum class Resultado { numerado, erroFaixa, pedidoAusente };
    Resultado resultado = Resultado::numerado;
    QString numero;                      // numerado: the new number; erroFaixa: the "ERRO:" text
    std::optional<QString> ultimafaixa;  // new value for the store key, when it changes
  };
  static Numeracao numerar(SqliteConnection& connection, const Entrada& entrada,
                           const QString& antigo, bool reservarEnvio);

  // Moves the order `antigo` to the number the server gave, in one transaction. Answers the
  // pedidos rows changed; -1 when another order already holds `novo` (nothing is changed: two
  // orders must never share a number).
  static int renumerarOnline(SqliteConnection& connection, const QString& antigo,
                             const QString& novo);

  // Integer value of a stored number text ("0042" -> 42); absent when empty or not an integer.
  static std::optional<qint64> inteiro(const QString& texto);
};
