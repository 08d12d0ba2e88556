/*
 * Checks a database copy brought back for a restore, summarises it, and carries the current file's
 * sending state into it. motivoInvalido opens the file read-only through ReadOnlyDatabase and
 * tests integrity, user_version and schema in that order, stopping at the first problem.
 * prepararCopia then brings a writable copy up to the program's schema. lerPedidos reads each
 * file's orders together with their outbox rows. parear pairs the copy's orders with the current
 * file's, and both comparar and levarEstadoDeEnvio build on that pairing. levarEstadoDeEnvio makes
 * all its writes under one savepoint, which it commits only after every statement has run.
 */
#include "backup/copia_backup.h"

#include <sqlite3.h>

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <exception>

#include "exceptions/database_exception.h"
#include "local/lista_titulos.h"
#include "local/schema.h"
#include "local/sql_texto.h"
#include "local/sqlite_connection.h"
#include "local/sqlite_savepoint.h"
#include "local/sqlite_statement.h"

ReadOnlyDatabase::ReadOnlyDatabase(const QString& path) {
  const QByteArray arquivo = SqliteConnection::fileName(path);
  // NOMUTEX puts the connection in multi-thread mode, so one handle must never be used from two
  // threads at the same time.
  const int rc = sqlite3_open_v2(arquivo.constData(), &db_,
                                 SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    // sqlite3_open_v2 can return a handle even when it fails, and that handle carries the specific
    // message. Without a handle, only the generic text for the code is available.
    const QString motivo =
        db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QString::fromUtf8(sqlite3_errstr(rc));
    // The handle has to be closed even after a failed open. sqlite3_close_v2 accepts a null
    // handle.
    sqlite3_close_v2(db_);
    db_ = nullptr;
    throw DatabaseException(QStringLiteral("Não foi possível abrir %1: %2")
                                .arg(QFileInfo(path).fileName(), motivo)
                                .toStdString());
  }
  // Waits up to 5 seconds for another connection's lock instead of failing at once with
  // SQLITE_BUSY.
  sqlite3_busy_timeout(db_, 5000);
  // Stops the file's own schema objects from calling SQL functions that are not marked innocuous.
  // The result is not checked.
  sqlite3_exec(db_, "PRAGMA trusted_schema = OFF", nullptr, nullptr, nullptr);
}

ReadOnlyDatabase::~ReadOnlyDatabase() {
  if (db_) sqlite3_close_v2(db_);
}

namespace CopiaBackup {

namespace {

const QString kOutbox = QStringLiteral("app_envio_em_curso");

// Matches without regard to case, as SQLite does for table names. The result is true when at least
// one row comes back.
bool temTabela(sqlite3* db, const QString& nome) {
  SqliteStatement st(db, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND "
                                        "name = ? COLLATE NOCASE"));
  st.bind(1, nome);
  return st.step();
}

// The same order in both files: by id first, else by creation time and customer.
QString chave(const Pedido& p) {
  // An undated order gets an empty key, and parear never pairs by an empty key.
  if (p.datapedido.trimmed().isEmpty()) return {};
  // The control character 0x1F keeps the boundary between the two fields distinct in the joined
  // key.
  return p.datapedido + QChar(0x1F) + p.cliente;
}

}  // namespace

QString motivoInvalido(const QString& arquivo) {
  try {
    ReadOnlyDatabase base(arquivo);
    SqliteStatement integridade(base.handle(), QStringLiteral("PRAGMA integrity_check"));
    if (!integridade.step()) return QStringLiteral("verificação de integridade sem resposta");
    const QString resultado = integridade.value(0).toString();
    // The check can report many problems, so only the first 200 characters are kept.
    if (resultado != u"ok") return QStringLiteral("integridade: ") + resultado.left(200);

    SqliteStatement versao(base.handle(), QStringLiteral("PRAGMA user_version"));
    // A missing row counts as version 0.
    const int numero = versao.step() ? versao.value(0).toInt() : 0;
    if (numero != Schema::kVersion) return QStringLiteral("versão %1 do esquema").arg(numero);

    return Schema::diferenca(base.handle());
  } catch (const std::exception& e) {
    // An open failure or a statement error becomes the returned reason instead of an exception.
    return QString::fromUtf8(e.what());
  }
}

Conteudo lerConteudo(sqlite3* db) {
  Conteudo c;
  c.representante = RepresentanteBase::ler(db);
  SqliteStatement clientes(db, QStringLiteral("SELECT count(*) FROM CLIENTES"));
  if (clientes.step()) c.clientes = clientes.value(0).toInt();
  SqliteStatement pedidos(db, QStringLiteral("SELECT count(*), max(datapedido) FROM pedidos "
                                             "WHERE coalesce(situacao, '') <> 'X'"));
  if (pedidos.step()) {
    c.pedidos = pedidos.value(0).toInt();
    c.pedidoMaisRecente = pedidos.value(1).toString();
  }
  return c;
}

void prepararCopia(SqliteConnection& copia) {
  // The order matters: objects are made first, the kept list is discarded next, and only then is
  // the result compared.
  Schema::preparar(copia);
  ListaTitulos::descartar(copia);
  const QString diferenca = Schema::diferenca(copia.handle(), true);
  if (!diferenca.isEmpty()) throw DatabaseException("esquema da cópia: " + diferenca.toStdString());
}

QList<Pedido> lerPedidos(sqlite3* db) {
  QHash<QString, QVariantMap> outbox;
  if (temTabela(db, kOutbox)) {
    // Every column: the states the send records travel with the order, whatever they are.
    SqliteStatement st(db, QStringLiteral("SELECT * FROM app_envio_em_curso ORDER BY rowid"));
    while (st.step()) {
      const QVariantMap linha = st.row();
      // Keyed by id_pedido as text. When two rows share an id, the later rowid replaces the
      // earlier.
      outbox.insert(linha.value(QStringLiteral("id_pedido")).toString(), linha);
    }
  }
  QList<Pedido> pedidos;
  SqliteStatement st(db, QStringLiteral("SELECT id, cliente, datapedido, envio, situacao FROM "
                                        "pedidos ORDER BY rowid"));
  while (st.step()) {
    Pedido p;
    p.id = st.value(0).toString();
    p.cliente = st.value(1).toString();
    p.datapedido = st.value(2).toString();
    p.envio = st.value(3).toString();
    p.situacao = st.value(4).toString();
    const auto registro = outbox.constFind(p.id);
    p.emEnvio = registro != outbox.cend();
    if (p.emEnvio) {
      p.registro = *registro;
      p.enviadoEm = registro->value(QStringLiteral("enviado_em")).toString();
    }
    pedidos.append(p);
  }
  return pedidos;
}

QList<qsizetype> parear(const QList<Pedido>& copia, const QList<Pedido>& atual) {
  QList<qsizetype> par(copia.size(), -1);
  QSet<qsizetype> usados;
  QHash<QString, qsizetype> porId;
  // Walking backwards means the lowest index wins among duplicate ids. With ids [7, 7], porId[7]
  // is 0.
  for (qsizetype i = atual.size() - 1; i >= 0; --i) porId.insert(atual.at(i).id, i);
  for (qsizetype c = 0; c < copia.size(); ++c) {
    const auto it = porId.constFind(copia.at(c).id);
    // A copy order whose id points at a current order already taken stays -1 here, and may still
    // pair by key below.
    if (it == porId.cend() || usados.contains(*it)) continue;
    par[c] = *it;
    usados.insert(*it);
  }
  QMultiHash<QString, qsizetype> porChave;
  // QMultiHash returns the values of one key most recently inserted first, so inserting backwards
  // makes the lookup start at the lowest index.
  for (qsizetype i = atual.size() - 1; i >= 0; --i) {
    if (usados.contains(i)) continue;
    if (const QString k = chave(atual.at(i)); !k.isEmpty()) porChave.insert(k, i);
  }
  for (qsizetype c = 0; c < copia.size(); ++c) {
    if (par.at(c) >= 0) continue;
    const QString k = chave(copia.at(c));
    if (k.isEmpty()) continue;
    for (auto it = porChave.constFind(k); it != porChave.cend() && it.key() == k; ++it) {
      if (usados.contains(*it)) continue;
      par[c] = *it;
      usados.insert(*it);
      break;
    }
  }
  return par;
}

Comparacao comparar(const QList<Pedido>& copia, const QList<Pedido>& atual) {
  Comparacao c;
  const QList<qsizetype> par = parear(copia, atual);
  QSet<qsizetype> mantidos;
  for (qsizetype i = 0; i < copia.size(); ++i) {
    // A removed copy order's pairing is not kept. Example: copy with 3 orders, 1 removed, and
    // current with 4 live orders, 2 of them paired to live copy orders, gives noBackup 2,
    // noArquivo 4, foraDoBackup 2.
    if (copia.at(i).removido()) continue;
    ++c.noBackup;
    if (par.at(i) >= 0) mantidos.insert(par.at(i));
  }
  for (qsizetype i = 0; i < atual.size(); ++i) {
    if (atual.at(i).removido()) continue;
    ++c.noArquivo;
    if (!mantidos.contains(i)) ++c.foraDoBackup;
  }
  return c;
}

Transporte levarEstadoDeEnvio(SqliteConnection& copia, const QList<Pedido>& atual) {
  Transporte t;
  // Only what the current file knows to be at the server, or possibly there, is carried.
  const bool algum = std::any_of(atual.cbegin(), atual.cend(),
                                 [](const Pedido& p) { return p.enviado() || p.emEnvio; });
  // Returns before the savepoint is opened, so nothing is read from or written to the copy.
  if (!algum) return t;

  const QList<Pedido> pedidosCopia = lerPedidos(copia.handle());
  const QList<qsizetype> par = parear(pedidosCopia, atual);

  SqliteSavepoint sp(copia, QStringLiteral("levar_envio"));
  for (qsizetype i = 0; i < pedidosCopia.size(); ++i) {
    const Pedido& c = pedidosCopia.at(i);
    // Orders already sent in the copy, and orders with no counterpart, are left as they are.
    if (c.enviado() || par.at(i) < 0) continue;
    const Pedido& a = atual.at(par.at(i));
    if (!a.enviado() && !a.emEnvio) continue;

    QString id = c.id;
    if (a.id != c.id) {
      // Looks for another copy order already holding a.id, either as the same text or as the same
      // nonzero integer value. Example: a.id "15" is refused when another order has "015".
      SqliteStatement ocupado = copia.prepare(
          QStringLiteral("SELECT 1 FROM pedidos WHERE (id = ?1 OR (cast(?1 as integer) <> 0 AND "
                         "cast(id as integer) = cast(?1 as integer))) AND id <> ?2 LIMIT 1"));
      ocupado.bindAll({a.id, c.id});
      if (!ocupado.step()) {
        // The order and its items and notes are renumbered together, so they stay linked by
        // id_pedido.
        for (const QString& sql :
             {QStringLiteral("UPDATE pedidos SET id = ? WHERE id = ?"),
              QStringLiteral("UPDATE pedidos_itens SET id_pedido = ? WHERE id_pedido = ?"),
              QStringLiteral("UPDATE OBSPEDIDO SET id_pedido = ? WHERE id_pedido = ?"),
              QStringLiteral("UPDATE EPPPEDIDO SET id_pedido = ? WHERE id_pedido = ?")}) {
          copia.exec(sql, {a.id, c.id});
        }
        id = a.id;
        ++t.renumerados;
      }
    }
    if (a.enviado()) {
      copia.exec(QStringLiteral("UPDATE pedidos SET envio = ? WHERE id = ?"),
                 {QStringLiteral("E"), id});
      // An order marked sent keeps no outbox row.
      copia.exec(QStringLiteral("DELETE FROM app_envio_em_curso WHERE id_pedido = ?"), {id});
      ++t.enviados;
    } else {
      // The current file's row replaces whatever the copy recorded for the order: a copy taken
      // while the order was in course would otherwise hold an older state than the file's.
      copia.exec(QStringLiteral("DELETE FROM app_envio_em_curso WHERE id_pedido = ?"), {id});
      QVariantMap linha = a.registro;
      linha.insert(QStringLiteral("id_pedido"), id);
      // When the current row has no send time, the current local time is recorded.
      if (linha.value(QStringLiteral("enviado_em")).toString().isEmpty())
        linha.insert(QStringLiteral("enviado_em"),
                     QDateTime::currentDateTime().toString(Qt::ISODateWithMs));
      QStringList colunas;
      QStringList marcas;
      QVariantList valores;
      for (auto it = linha.cbegin(); it != linha.cend(); ++it) {
        // The column names come from the other file's row, so each one is quoted as an identifier.
        colunas.append(SqlTexto::identificador(it.key()));
        marcas.append(QStringLiteral("?"));
        valores.append(it.value());
      }
      copia.exec(QStringLiteral("INSERT INTO app_envio_em_curso (") + colunas.join(u',') +
                     QStringLiteral(") VALUES (") + marcas.join(u',') + u')',
                 valores);
      ++t.emEnvio;
    }
  }
  // Every renumbering and state change becomes visible together.
  sp.commit();
  return t;
}

}  // namespace CopiaBackup
