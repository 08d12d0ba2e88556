#pragma once

#include <QString>
#include <optional>

class SqliteConnection;

// Order numbers from the representative's range, computed on the database thread. The store
// keys are read and written by the caller on the GUI thread and passed in and out here
// (entradaDoStore).
//
// Giving an order its number is two steps, so that "ultimopedido" can be made durable between
// them: calcular() finds the number without changing anything; the caller records it as the last
// number used; aplicar() moves the order to it in one transaction. A program killed in between
// has used a number on no order, which costs a gap and never a number given twice.
namespace NumeracaoPedido {

extern const QString kErroFaixa;        // "ERRO: Pedido fora da faixa e/ou não existe, verifique!"
extern const QString kErroForaDaFaixa;  // "ERRO: Pedido fora da faixa, valide com seu gestor."

struct Entrada {
  std::optional<QString> mudarfaixa;   // absent when the key is missing
  QString ultimopedido;                // the store's value as text
  std::optional<QString> ultimafaixa;  // absent when the key is missing
};
// The store keys the numbering reads ("mudarfaixa", "ultimopedido", "ultimafaixa"), taken on the
// GUI thread.
Entrada entradaDoStore();

struct Saida {
  QString numero;                      // decimal number or kErroFaixa
  std::optional<QString> ultimafaixa;  // new value for the store key, when it changes
};

// Next order number (override path or range path). Throws DatabaseException when the range or
// the override cannot be read as numbers, or the override key is missing.
Saida proximo(SqliteConnection& connection, const Entrada& entrada);
// First number at or above `inicio` that no order uses as id.
QString primeiroLivre(SqliteConnection& connection, qint64 inicio);
// Moves an order to `novo` in its four tables, all or nothing; answers the pedidos rows
// changed (0: no such order, and nothing else is touched).
int renumerar(SqliteConnection& connection, const QString& antigo, const QString& novo);

// The number the order would get: the next number, moved on to the first free one when an
// order already holds it, checked against the range (unless the override is set) and against
// the width of the records' order number field (`largura`: 6, or 11 with the new format).
// Changes nothing.
struct Calculo {
  enum class Resultado {
    numero,     // `numero`: the number to give
    erroFaixa,  // `numero`: the "ERRO:" text
    naoCabe,    // `numero`: the number that does not fit `largura` places
  };
  Resultado resultado = Resultado::numero;
  QString numero;
  std::optional<QString> ultimafaixa;  // new value for the store key, when it changes
};
Calculo calcular(SqliteConnection& connection, const Entrada& entrada, int largura);

// Moves the order `antigo` to `numero` in its four tables and, with `reservarEnvio`, records it
// in the outbox as numbered for sending (PedidoOutbox): one transaction.
enum class Aplicacao {
  renumerado,
  pedidoAusente,  // no order `antigo`: nothing changed
  numeroTomado,   // another order holds `numero` by now: nothing changed
};
Aplicacao aplicar(SqliteConnection& connection, const QString& antigo, const QString& numero,
                  bool reservarEnvio);

// Moves the order `antigo` to the number the server gave, in one transaction, recorded in the
// outbox with `reservarEnvio`. Answers the pedidos rows changed; -1 when another order already
// holds `novo` (nothing is changed: two orders must never share a number).
int renumerarOnline(SqliteConnection& connection, const QString& antigo, const QString& novo,
                    bool reservarEnvio = false);

// Integer value of a stored number text ("0042" -> 42); absent when empty or not an integer.
std::optional<qint64> inteiro(const QString& texto);
// The canonical decimal text of a number's integer ("0120051" -> "120051"); absent when the text
// is not a decimal integer of at most 18 digits.
std::optional<QString> canonico(const QString& texto);
// The field width of the order number in the records: 6, or 11 with "Novo Formato de Pedido".
inline int largura(bool novoFormato) {
  return novoFormato ? 11 : 6;
}
// The stored "novopedido" choice's width.
int larguraAtual();
// Whether the number's integer value is written in `largura` places (zeros on the left).
bool cabe(const QString& numero, int largura);

}  // namespace NumeracaoPedido
