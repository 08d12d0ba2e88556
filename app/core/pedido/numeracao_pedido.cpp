/*
 * Computes and applies order numbers from the range in FAIXAS, the PARAMETR counter and the orders
 * already stored, all on one SqliteConnection passed in by the caller. proximo picks a candidate,
 * either from the override text or along the range path; calcular runs it inside a savepoint,
 * moves past numbers already held via primeiroLivre and checks the range and the field width.
 * aplicar and renumerarOnline then move the order's rows through renumerar, refusing when another
 * order holds the number. Ids are compared by integer value, so "0042" and "42" name the same
 * order.
 */
#include "pedido/numeracao_pedido.h"

#include <QRegularExpression>

#include "exceptions/database_exception.h"
#include "local/box.h"
#include "local/settings_keys.h"
#include "local/sqlite_connection.h"
#include "local/sqlite_savepoint.h"
#include "pedido/pedido_outbox.h"

const QString NumeracaoPedido::kErroFaixa =
    QStringLiteral("ERRO: Pedido fora da faixa e/ou não existe, verifique!");
const QString NumeracaoPedido::kErroForaDaFaixa =
    QStringLiteral("ERRO: Pedido fora da faixa, valide com seu gestor.");

namespace {

struct Faixa {
  qint64 inicio;
  qint64 fim;
};

// Only the first FAIXAS row is read; an empty table or a bound that is not an integer throws, so
// every range-path caller can fail with DatabaseException.
Faixa lerFaixa(SqliteConnection& c) {
  SqliteStatement st = c.prepare(QStringLiteral("select inicio,fim from FAIXAS"));
  if (st.step()) {
    const auto inicio = NumeracaoPedido::inteiro(st.value(0).toString());
    const auto fim = NumeracaoPedido::inteiro(st.value(1).toString());
    if (inicio && fim) return {*inicio, *fim};
  }
  throw DatabaseException("Faixa de pedidos ausente ou inválida");
}

// Absent when PARAMETR has no row or its value is not an integer; most callers turn that into 0
// with value_or.
std::optional<qint64> proxped(SqliteConnection& c) {
  SqliteStatement st = c.prepare(QStringLiteral("SELECT proxped FROM PARAMETR"));
  if (!st.step()) return std::nullopt;
  return NumeracaoPedido::inteiro(st.value(0).toString());
}

// Highest order number in [inicio, fim], compared as integers (text max() would put 999 above
// 1000); only sent orders when `soEnviados`.
std::optional<qint64> maiorNaFaixa(SqliteConnection& c, const Faixa& f, bool soEnviados) {
  QString sql = QStringLiteral(
      "SELECT max(cast(id as integer)) id FROM pedidos WHERE cast(id as integer) "
      "between cast(? as integer) and cast(? as integer)");
  if (soEnviados) sql += QStringLiteral(" and envio = 'E'");
  SqliteStatement st = c.prepare(sql);
  st.bindAll({f.inicio, f.fim});
  if (!st.step()) return std::nullopt;
  const QVariant v = st.value(0);
  // max() over no matching rows still yields one row holding NULL, so this check is what makes an
  // empty range absent.
  if (v.isNull()) return std::nullopt;
  return NumeracaoPedido::inteiro(v.toString());
}

// Matches by integer value: a stored "042" counts as order 42. True on the first row found.
bool existePedido(SqliteConnection& c, const QVariant& numero) {
  SqliteStatement st = c.prepare(
      QStringLiteral("SELECT id FROM pedidos WHERE  cast(id as integer) = cast(? as integer)"));
  st.bindAll({numero});
  return st.step();
}

// Range 100..200: valor 150 gives "151", valor 200 gives kErroFaixa (200 < 200 fails) and valor 99
// also gives kErroFaixa.
QString dentroDaFaixa(const Faixa& f, qint64 valor) {
  // inicio itself is never given: the range yields inicio + 1 .. fim.
  return f.inicio <= valor && valor < f.fim ? QString::number(valor + 1)
                                            : NumeracaoPedido::kErroFaixa;
}

}  // namespace

std::optional<qint64> NumeracaoPedido::inteiro(const QString& texto) {
  bool ok = false;
  // Empty text, a fraction or a value beyond qint64 all fail toLongLong and give absent.
  const qint64 v = texto.trimmed().toLongLong(&ok);
  return ok ? std::optional<qint64>(v) : std::nullopt;
}

NumeracaoPedido::Saida NumeracaoPedido::proximo(SqliteConnection& c, const Entrada& e) {
  // A missing key throws; an empty value chooses the range path below.
  if (!e.mudarfaixa) throw DatabaseException("Próximo pedido não configurado (mudarfaixa)");
  const qint64 ultimo = inteiro(e.ultimopedido).value_or(0);

  if (!e.mudarfaixa->isEmpty()) {
    // The representative's override: no range check on this path.
    const auto alvo = inteiro(*e.mudarfaixa);
    if (!alvo) throw DatabaseException("Próximo pedido informado não é um número");
    // Override "500" with ultimopedido "520": if 500 is taken the answer is "521", or "501" when
    // ultimopedido is 0; calcular moves on further if that is taken too.
    if (existePedido(c, *alvo)) return {QString::number((ultimo == 0 ? *alvo : ultimo) + 1), {}};
    return {QString::number(*alvo), {}};
  }

  const Faixa f = lerFaixa(c);
  qint64 last = ultimo;
  // A last number outside the current range is ignored; the highest sent order in the range takes
  // its place.
  if (last < f.inicio || last > f.fim) last = 0;
  if (last == 0) last = maiorNaFaixa(c, f, true).value_or(0);
  const qint64 counter = proxped(c).value_or(0);

  // Range 100..200, last 120, counter 130: the counter is ahead, so the answer is "131". With
  // nothing stored anywhere and no orders in the range, the base is inicio, giving "101".
  if (last <= 0 || last < counter) {
    if (counter == 0) {
      // Nothing known anywhere: go on after the highest number in the range, sent or not.
      return {dentroDaFaixa(f, maiorNaFaixa(c, f, false).value_or(f.inicio)), {}};
    }
    return {dentroDaFaixa(f, counter), {}};
  }

  const Faixa atual = lerFaixa(c);
  const QString chave = QString::number(atual.inicio) + '-' + QString::number(atual.fim);
  const QString vista = e.ultimafaixa.value_or(QString());
  Saida saida;
  if (!e.ultimafaixa) saida.ultimafaixa = QString();
  qint64 base;
  // Same range as last seen: continue after the last number used.
  if (chave == vista) {
    base = last;
  } else {
    // A new range: restart from the highest number in it or the back office's counter.
    saida.ultimafaixa = chave;
    const auto contador = proxped(c);
    const auto maior = maiorNaFaixa(c, atual, false);
    // Both values must be readable, otherwise the range restarts at inicio. Counter 130 with
    // highest order 150 gives base 150, hence "151".
    base = contador && maior ? std::max(*contador, *maior) : atual.inicio;
  }
  saida.numero = dentroDaFaixa(atual, base);
  return saida;
}

// One query per number tried, with no upper bound, so the result can lie past the range's end;
// calcular checks that afterwards.
QString NumeracaoPedido::primeiroLivre(SqliteConnection& c, qint64 inicio) {
  qint64 n = inicio;
  while (existePedido(c, n)) ++n;
  return QString::number(n);
}

// The id match here is exact text, unlike existePedido. With no matching pedidos row it returns
// before commit and the other three tables are never touched.
int NumeracaoPedido::renumerar(SqliteConnection& c, const QString& antigo, const QString& novo) {
  SqliteSavepoint sp(c, QStringLiteral("renumerar_pedido"));
  SqliteStatement pedido = c.prepare(QStringLiteral("UPDATE pedidos SET id = ? WHERE id = ?"));
  pedido.bindAll({novo, antigo});
  pedido.run();
  const int alterados = c.changes();
  if (alterados == 0) return 0;
  for (const char* sql : {"UPDATE pedidos_itens SET id_pedido = ? WHERE id_pedido = ?",
                          "UPDATE OBSPEDIDO SET id_pedido = ? WHERE id_pedido = ?",
                          "UPDATE EPPPEDIDO SET id_pedido = ? WHERE id_pedido = ?"}) {
    SqliteStatement st = c.prepare(QString::fromLatin1(sql));
    st.bindAll({novo, antigo});
    st.run();
  }
  sp.commit();
  return alterados;
}

NumeracaoPedido::Calculo NumeracaoPedido::calcular(SqliteConnection& c, const Entrada& e,
                                                   int largura) {
  // Read in one transaction: the counters, the range and the orders seen together.
  SqliteSavepoint sp(c, QStringLiteral("calcular_numero"));
  const Saida proxima = proximo(c, e);
  Calculo n;
  n.ultimafaixa = proxima.ultimafaixa;
  // An error from proximo is recognised by its "ERRO:" text and returned as is, with no further
  // lookups.
  if (proxima.numero.contains(QStringLiteral("ERRO:"))) {
    n.resultado = Calculo::Resultado::erroFaixa;
    n.numero = proxima.numero;
    sp.commit();
    return n;
  }
  const Faixa f = lerFaixa(c);
  QString numero = proxima.numero;
  const auto valor = inteiro(numero);
  if (!valor) throw DatabaseException("Próximo número de pedido não é um número");
  if (existePedido(c, *valor)) numero = primeiroLivre(c, *valor);
  const qint64 final = *inteiro(numero);
  sp.commit();
  // The range is checked only when the override is empty. Range 100..200: proximo gives "200", 200
  // is taken, primeiroLivre yields 201, and the answer is kErroForaDaFaixa.
  if (e.mudarfaixa.value_or(QString()).isEmpty() && (final < f.inicio || final > f.fim)) {
    n.resultado = Calculo::Resultado::erroFaixa;
    n.numero = kErroForaDaFaixa;
    return n;
  }
  // A number wider than the field would have to be cut, naming another order at the back
  // office: found here, before the order holds it, so that it never gets stuck under it.
  n.numero = numero;
  if (!cabe(numero, largura)) n.resultado = Calculo::Resultado::naoCabe;
  return n;
}

NumeracaoPedido::Aplicacao NumeracaoPedido::aplicar(SqliteConnection& c, const QString& antigo,
                                                    const QString& numero, bool reservarEnvio) {
  SqliteSavepoint sp(c, QStringLiteral("aplicar_numero"));
  // Compared by integer value but excluding antigo itself, so renumbering "0042" to "42" is not
  // blocked by its own row.
  SqliteStatement outro = c.prepare(QStringLiteral(
      "SELECT id FROM pedidos WHERE cast(id as integer) = cast(? as integer) and id <> ?"));
  outro.bindAll({numero, antigo});
  if (outro.step()) return Aplicacao::numeroTomado;
  if (renumerar(c, antigo, numero) == 0) return Aplicacao::pedidoAusente;
  // The outbox entry is written only after the rows have moved, inside the same savepoint.
  if (reservarEnvio) PedidoOutbox::registrar(c, numero);
  sp.commit();
  return Aplicacao::renumerado;
}

int NumeracaoPedido::renumerarOnline(SqliteConnection& c, const QString& antigo,
                                     const QString& novo, bool reservarEnvio) {
  SqliteSavepoint sp(c, QStringLiteral("renumerar_online"));
  SqliteStatement st = c.prepare(QStringLiteral(
      "SELECT id FROM pedidos WHERE cast(id as integer) = cast(? as integer) and id <> ?"));
  st.bindAll({novo, antigo});
  if (st.step()) return -1;
  const int alterados = renumerar(c, antigo, novo);
  if (alterados > 0 && reservarEnvio) PedidoOutbox::registrar(c, novo);
  sp.commit();
  return alterados;
}

std::optional<QString> NumeracaoPedido::canonico(const QString& texto) {
  // At most 18 digits, so toLongLong below cannot overflow.
  static const QRegularExpression re(QStringLiteral("^[0-9]{1,18}$"));
  const QString t = texto.trimmed();
  if (!re.match(t).hasMatch()) return std::nullopt;
  return QString::number(t.toLongLong());
}

bool NumeracaoPedido::cabe(const QString& numero, int largura) {
  const std::optional<QString> n = canonico(numero);
  // "0120051" with largura 6 becomes "120051": six places, so it fits. Text that is not a number
  // is measured trimmed as it is.
  return (n ? *n : numero.trimmed()).size() <= largura;
}

int NumeracaoPedido::larguraAtual() {
  return largura(Settings::novopedido.get());
}

NumeracaoPedido::Entrada NumeracaoPedido::entradaDoStore() {
  Entrada entrada;
  // isSet keeps a missing key apart from an empty one; proximo throws on the first and takes the
  // range path on the second.
  if (Settings::mudarfaixa.isSet()) {
    entrada.mudarfaixa = Settings::mudarfaixa.get();
  }
  entrada.ultimopedido = Settings::ultimopedido.raw().toString();
  if (Settings::ultimafaixa.isSet()) {
    entrada.ultimafaixa = Settings::ultimafaixa.get();
  }
  return entrada;
}
