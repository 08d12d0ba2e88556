#include "backup/copia_backup.h"

#include <sqlite3.h>

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <exception>

#include "exceptions/database_exception.h"
#include "local/schema.h"
#include "local/sqlite_connection.h"
#include "local/sqlite_savepoint.h"
#include "local/sqlite_statement.h"

ReadOnlyDatabase::ReadOnlyDatabase(const QString& path) {
  const QByteArray arquivo = SqliteConnection::fileName(path);
  const int rc = sqlite3_open_v2(arquivo.constData(), &db_,
                                 SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    const QString motivo =
        db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QString::fromUtf8(sqlite3_errstr(rc));
    sqlite3_close_v2(db_);
    db_ = nullptr;
    throw DatabaseException(QStringLiteral("Não foi possível abrir %1: %2")
                                .arg(QFileInfo(path).fileName(), motivo)
                                .toStdString());
  }
  sqlite3_busy_timeout(db_, 5000);
}

ReadOnlyDatabase::~ReadOnlyDatabase() {
  if (db_) sqlite3_close_v2(db_);
}

namespace CopiaBackup {

namespace {

const QString kOutbox = QStringLiteral("app_envio_em_curso");

bool temTabela(sqlite3* db, const QString& nome) {
  SqliteStatement st(db, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND "
                                        "name = ? COLLATE NOCASE"));
  st.bind(1, nome);
  return st.step();
}

// The same order in both files: by id first, else by creation time and customer.
QString chave(const Pedido& p) {
  if (p.datapedido.trimmed().isEmpty()) return {};
  return p.datapedido + QChar(0x1F) + p.cliente;
}

}  // namespace

QString motivoInvalido(const QString& arquivo) {
  try {
    ReadOnlyDatabase base(arquivo);
    SqliteStatement integridade(base.handle(), QStringLiteral("PRAGMA integrity_check"));
    if (!integridade.step()) return QStringLiteral("verificação de integridade sem resposta");
    const QString resultado = integridade.value(0).toString();
    if (resultado != u"ok") return QStringLiteral("integridade: ") + resultado.left(200);

    SqliteStatement versao(base.handle(), QStringLiteral("PRAGMA user_version"));
    const int numero = versao.step() ? versao.value(0).toInt() : 0;
    if (numero != Schema::kVersion) return QStringLiteral("versão %1 do esquema").arg(numero);

    SqliteStatement estranhos(base.handle(),
                              QStringLiteral("SELECT type, name FROM sqlite_master WHERE type IN "
                                             "('trigger', 'view') ORDER BY type, name LIMIT 1"));
    if (estranhos.step()) {
      const QString tipo = estranhos.value(0).toString() == u"view" ? QStringLiteral("visão")
                                                                    : QStringLiteral("gatilho");
      return tipo + u' ' + estranhos.value(1).toString().left(80);
    }

    for (const Schema::Tabela& tabela : Schema::tabelas()) {
      SqliteStatement tipo(base.handle(),
                           QStringLiteral("SELECT type, sql FROM sqlite_master WHERE name = ? "
                                          "COLLATE NOCASE"));
      tipo.bind(1, tabela.nome);
      if (!tipo.step()) return QStringLiteral("tabela %1 ausente").arg(tabela.nome);
      if (tipo.value(0).toString() != u"table" ||
          tipo.value(1).toString().trimmed().startsWith(QStringLiteral("CREATE VIRTUAL"),
                                                        Qt::CaseInsensitive)) {
        return QStringLiteral("%1 não é uma tabela comum").arg(tabela.nome);
      }
      SqliteStatement st(base.handle(), QStringLiteral("SELECT name FROM pragma_table_info(?)"));
      st.bind(1, tabela.nome);
      QSet<QString> colunas;
      while (st.step()) colunas.insert(st.value(0).toString().toLower());
      for (const QString& coluna : tabela.colunas) {
        if (!colunas.contains(coluna.toLower())) {
          return QStringLiteral("coluna %1.%2 ausente").arg(tabela.nome, coluna);
        }
      }
    }
    return {};
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  }
}

std::optional<QString> codigoRepresentante(sqlite3* db) {
  SqliteStatement st(db, QStringLiteral("SELECT codigo FROM PARAMETR LIMIT 1"));
  if (!st.step()) return std::nullopt;
  const QString codigo = st.value(0).toString().trimmed();
  if (codigo.isEmpty()) return std::nullopt;
  return codigo;
}

bool mesmoRepresentante(const QString& a, const QString& b) {
  const QString x = a.trimmed();
  const QString y = b.trimmed();
  if (x == y) return true;
  bool numeroX = false;
  bool numeroY = false;
  const qlonglong nx = x.toLongLong(&numeroX);
  const qlonglong ny = y.toLongLong(&numeroY);
  return numeroX && numeroY && nx == ny;
}

QList<Pedido> lerPedidos(sqlite3* db) {
  QHash<QString, QString> outbox;
  if (temTabela(db, kOutbox)) {
    SqliteStatement st(db, QStringLiteral("SELECT id_pedido, enviado_em FROM app_envio_em_curso"));
    while (st.step()) outbox.insert(st.value(0).toString(), st.value(1).toString());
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
    if (p.emEnvio) p.enviadoEm = *registro;
    pedidos.append(p);
  }
  return pedidos;
}

QList<qsizetype> parear(const QList<Pedido>& copia, const QList<Pedido>& atual) {
  QList<qsizetype> par(copia.size(), -1);
  QSet<qsizetype> usados;
  QHash<QString, qsizetype> porId;
  for (qsizetype i = atual.size() - 1; i >= 0; --i) porId.insert(atual.at(i).id, i);
  for (qsizetype c = 0; c < copia.size(); ++c) {
    const auto it = porId.constFind(copia.at(c).id);
    if (it == porId.cend() || usados.contains(*it)) continue;
    par[c] = *it;
    usados.insert(*it);
  }
  QMultiHash<QString, qsizetype> porChave;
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
  if (!algum) return t;

  // A copy taken before the outbox existed gets its table, as the program's opening would.
  Schema::preparar(copia);
  const QList<Pedido> pedidosCopia = lerPedidos(copia.handle());
  const QList<qsizetype> par = parear(pedidosCopia, atual);

  SqliteSavepoint sp(copia, QStringLiteral("levar_envio"));
  for (qsizetype i = 0; i < pedidosCopia.size(); ++i) {
    const Pedido& c = pedidosCopia.at(i);
    if (c.enviado() || par.at(i) < 0) continue;
    const Pedido& a = atual.at(par.at(i));
    if (!a.enviado() && !a.emEnvio) continue;

    QString id = c.id;
    if (a.id != c.id) {
      SqliteStatement ocupado = copia.prepare(
          QStringLiteral("SELECT 1 FROM pedidos WHERE (id = ?1 OR (cast(?1 as integer) <> 0 AND "
                         "cast(id as integer) = cast(?1 as integer))) AND id <> ?2 LIMIT 1"));
      ocupado.bindAll({a.id, c.id});
      if (!ocupado.step()) {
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
      copia.exec(QStringLiteral("DELETE FROM app_envio_em_curso WHERE id_pedido = ?"), {id});
      ++t.enviados;
    } else {
      SqliteStatement registrado =
          copia.prepare(QStringLiteral("SELECT 1 FROM app_envio_em_curso WHERE id_pedido = ?"));
      registrado.bindAll({id});
      if (!registrado.step()) {
        const QString quando = a.enviadoEm.isEmpty()
                                   ? QDateTime::currentDateTime().toString(Qt::ISODateWithMs)
                                   : a.enviadoEm;
        copia.exec(
            QStringLiteral("INSERT INTO app_envio_em_curso (id_pedido, enviado_em) VALUES (?, ?)"),
            {id, quando});
        ++t.emEnvio;
      }
    }
  }
  sp.commit();
  return t;
}

}  // namespace CopiaBackup
