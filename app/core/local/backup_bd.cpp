#include "local/backup_bd.h"

#include <qcoro/qcorofuture.h>
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryFile>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <exception>
#include <functional>

#include "local/schema.h"
#include "local/sqlite_connection.h"
#include "local/sqlite_statement.h"
#include "util/diagnostic_log.h"
#include "util/install_settings.h"
#include "util/util.h"

namespace {

const QString kEnvio = QStringLiteral("Backup não enviado");
const QString kRestauro = QStringLiteral("Backup não restaurado");

// A database file opened only for reading: the copy's source when it is not the cached
// connection's file, and the downloaded copy while it is checked.
class LeituraSqlite {
 public:
  explicit LeituraSqlite(const QString& caminho) {
    const QByteArray arquivo = QFile::encodeName(caminho);
    const int rc = sqlite3_open_v2(arquivo.constData(), &db_,
                                   SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
      const QString motivo =
          db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QString::fromUtf8(sqlite3_errstr(rc));
      sqlite3_close_v2(db_);
      db_ = nullptr;
      throw DatabaseException(QStringLiteral("Não foi possível abrir %1: %2")
                                  .arg(QFileInfo(caminho).fileName(), motivo)
                                  .toStdString());
    }
    sqlite3_busy_timeout(db_, 5000);
  }
  ~LeituraSqlite() {
    if (db_) sqlite3_close_v2(db_);
  }
  LeituraSqlite(const LeituraSqlite&) = delete;
  LeituraSqlite& operator=(const LeituraSqlite&) = delete;
  sqlite3* handle() const { return db_; }

 private:
  sqlite3* db_ = nullptr;
};

// Database thread: runs `fn` on the file `caminho`. The cached connection serves when it is that
// file; after the session's e-mail changed (settings screen) it still holds the previous
// representative's file until logout, and then `caminho` is read through its own connection.
void comArquivo(SqliteConnection& c, const QString& caminho,
                const std::function<void(sqlite3*)>& fn) {
  const QString aberto = QFileInfo(c.path()).canonicalFilePath();
  if (!aberto.isEmpty() && aberto == QFileInfo(caminho).canonicalFilePath()) {
    fn(c.handle());
    return;
  }
  LeituraSqlite propria(caminho);
  fn(propria.handle());
}

// The database file and the files SQLite keeps beside it; a hot journal must travel with its
// database, or it would be replayed into the wrong file.
const QStringList& sufixos() {
  static const QStringList s = {QString(), QStringLiteral("-journal"), QStringLiteral("-wal"),
                                QStringLiteral("-shm")};
  return s;
}

bool removerBase(const QString& caminho, QString* erro) {
  for (const QString& sufixo : sufixos()) {
    QFile arquivo(caminho + sufixo);
    if (arquivo.exists() && !arquivo.remove()) {
      *erro = QStringLiteral("não foi possível apagar %1: %2")
                  .arg(QFileInfo(arquivo.fileName()).fileName(), arquivo.errorString());
      return false;
    }
  }
  return true;
}

// Moves a database and its side files from `de` to `para` (where nothing may exist); on failure
// puts back what it had moved.
bool moverBase(const QString& de, const QString& para, QString* erro) {
  QStringList movidos;
  for (const QString& sufixo : sufixos()) {
    QFile arquivo(de + sufixo);
    if (!arquivo.exists()) continue;
    if (!arquivo.rename(para + sufixo)) {
      *erro = QStringLiteral("não foi possível renomear %1: %2")
                  .arg(QFileInfo(de + sufixo).fileName(), arquivo.errorString());
      for (const QString& feito : movidos) QFile::rename(para + feito, de + feito);
      return false;
    }
    movidos.append(sufixo);
  }
  return true;
}

// A private, empty temporary file (owner read/write only), closed so that SQLite and libcurl can
// open it by name on any platform. Removed when the object goes.
bool criarPrivado(QTemporaryFile& arquivo) {
  if (!arquivo.open()) return false;
  const bool privado = arquivo.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  arquivo.close();
  return privado;
}

}  // namespace

BackupBD::BackupBD(DatabaseHelper& db, FtpSettings settings, FtpLimits limits)
    : db_(db), settings_(settings), ftp_(std::move(settings), limits) {}

QString BackupBD::arquivoDaSessao(const QString& acao) const {
  try {
    // Nothing opens, sends or replaces a database for an empty e-mail (".db").
    if (Util::AUTH().email.value_or(QString()).trimmed().isEmpty()) {
      DiagnosticLog::line(acao, QStringLiteral("sem e-mail na sessão"));
      return {};
    }
    const QString caminho = db_.caminhoBase();
    if (caminho.isEmpty())
      DiagnosticLog::line(acao, QStringLiteral("nome do banco local inválido"));
    return caminho;
  } catch (const std::exception& e) {
    DiagnosticLog::line(acao, QString::fromUtf8(e.what()));
    return {};
  }
}

QCoro::Task<bool> BackupBD::enviar() {
  try {
    co_return co_await enviarCopia();
  } catch (const std::exception& e) {
    DiagnosticLog::line(kEnvio, QString::fromUtf8(e.what()));
  }
  co_return false;
}

QCoro::Task<bool> BackupBD::enviarCopia() {
  const QString atual = arquivoDaSessao(kEnvio);
  if (atual.isEmpty()) co_return false;
  if (!QFileInfo(atual).isFile()) {
    DiagnosticLog::line(kEnvio, QStringLiteral("banco local inexistente"));
    co_return false;
  }
  if (!settings_.configured()) {
    DiagnosticLog::line(kEnvio, FtpResult{FtpFailure::notConfigured, {}}.describe());
    co_return false;
  }

  QTemporaryFile copia(QDir(QDir::tempPath()).filePath(QStringLiteral("vendrix-backup-XXXXXX")));
  if (!criarPrivado(copia)) {
    DiagnosticLog::line(kEnvio, QStringLiteral("arquivo temporário: ") + copia.errorString());
    co_return false;
  }
  const QString destino = copia.fileName();

  // VACUUM INTO reads one consistent snapshot and writes a compact copy; it refuses to run
  // inside an open transaction, so half of an import is never sent.
  std::function<QVariant(SqliteConnection&)> copiar = [atual, destino](SqliteConnection& c) {
    comArquivo(c, atual, [&destino](sqlite3* h) {
      SqliteStatement st(h, QStringLiteral("VACUUM INTO ?"));
      st.bind(1, destino);
      st.run();
    });
    return QVariant();
  };
  try {
    auto tarefa = db_.run(std::move(copiar));
    co_await tarefa;
  } catch (const std::exception& e) {
    DiagnosticLog::line(
        kEnvio, QStringLiteral("cópia do banco local falhou: ") + QString::fromUtf8(e.what()));
    co_return false;
  }

  const FtpResult enviado = co_await ftp_.upload(destino, QFileInfo(atual).fileName());
  if (!enviado.ok()) {
    DiagnosticLog::line(kEnvio, enviado.describe());
    co_return false;
  }
  DiagnosticLog::line(QStringLiteral("Backup enviado ao servidor FTP"));
  co_return true;
}

QCoro::Task<QList<Row>> BackupBD::pedidosNaoEnviados() {
  const QString atual = arquivoDaSessao(QStringLiteral("Pedidos não enviados"));
  if (atual.isEmpty() || !QFileInfo(atual).isFile()) co_return QList<Row>{};

  // The customer's name by subquery: CLIENTES has no key, and a repeated CODCLI must not list
  // an order twice. An order without situacao is not a removed one.
  std::function<QVariant(SqliteConnection&)> ler = [atual](SqliteConnection& c) {
    QVariantList linhas;
    comArquivo(c, atual, [&linhas](sqlite3* h) {
      SqliteStatement st(
          h, QStringLiteral(
                 "SELECT p.id, p.cliente, p.datapedido, p.situacao, "
                 "(SELECT c.nome FROM CLIENTES c WHERE c.CODCLI = p.cliente LIMIT 1) AS nome "
                 "FROM pedidos p WHERE p.envio = ? AND coalesce(p.situacao, '') <> ? "
                 "ORDER BY cast(p.id as integer), p.id"));
      st.bindAll({QStringLiteral("A"), QStringLiteral("X")});
      while (st.step()) linhas.append(st.row());
    });
    return QVariant(linhas);
  };
  auto tarefa = db_.run(std::move(ler));
  const QVariant lidas = co_await tarefa;
  QList<Row> pedidos;
  for (const QVariant& linha : lidas.toList()) pedidos.append(linha.toMap());
  co_return pedidos;
}

QCoro::Task<RestauracaoBD> BackupBD::restaurar(bool confirmadoDuasVezes) {
  try {
    co_return co_await trocarPelaCopia(confirmadoDuasVezes);
  } catch (const std::exception& e) {
    DiagnosticLog::line(kRestauro, QString::fromUtf8(e.what()));
  }
  co_return RestauracaoBD::falhaLocal;
}

QCoro::Task<RestauracaoBD> BackupBD::trocarPelaCopia(bool confirmadoDuasVezes) {
  const QString atual = arquivoDaSessao(kRestauro);
  if (atual.isEmpty()) co_return RestauracaoBD::falhaLocal;
  if (!settings_.configured()) {
    DiagnosticLog::line(kRestauro, FtpResult{FtpFailure::notConfigured, {}}.describe());
    co_return RestauracaoBD::falhaServidor;
  }

  // Orders written on this machine and not sent exist nowhere else.
  qsizetype pendentes = 0;
  bool ilegivel = false;
  try {
    pendentes = (co_await pedidosNaoEnviados()).size();
  } catch (const std::exception& e) {
    DiagnosticLog::line(QStringLiteral("Pedidos não enviados não puderam ser lidos"),
                        QString::fromUtf8(e.what()));
    ilegivel = true;
  }
  if ((pendentes > 0 || ilegivel) && !confirmadoDuasVezes) {
    DiagnosticLog::line(kRestauro,
                        ilegivel ? QStringLiteral("pedidos locais não conferidos")
                                 : QStringLiteral("%1 pedido(s) não enviado(s)").arg(pendentes));
    co_return RestauracaoBD::pedidosNaoEnviados;
  }

  // Beside the database: the final rename stays on one file system.
  const QFileInfo info(atual);
  QTemporaryFile baixado(
      QDir(info.absolutePath()).filePath(info.fileName() + QStringLiteral(".baixando-XXXXXX")));
  if (!criarPrivado(baixado)) {
    DiagnosticLog::line(kRestauro, QStringLiteral("arquivo temporário: ") + baixado.errorString());
    co_return RestauracaoBD::falhaLocal;
  }
  const QString copia = baixado.fileName();

  const FtpResult recebido = co_await ftp_.download(info.fileName(), copia);
  if (!recebido.ok()) {
    DiagnosticLog::line(kRestauro, recebido.describe());
    switch (recebido.failure) {
      case FtpFailure::remoteMissing:
      case FtpFailure::remoteRefused:
        co_return RestauracaoBD::semBackupNoServidor;
      case FtpFailure::localFile:
        co_return RestauracaoBD::falhaLocal;
      default:
        co_return RestauracaoBD::falhaServidor;
    }
  }

  auto conferencia = QtConcurrent::run([copia] { return motivoInvalido(copia); });
  const QString motivo = co_await conferencia;
  if (!motivo.isEmpty()) {
    DiagnosticLog::line(kRestauro, QStringLiteral("cópia do servidor inválida: ") + motivo);
    co_return RestauracaoBD::backupInvalido;
  }

  // The swap. The connection is closed first (and again after the renames, should anything
  // have reopened it meanwhile), so that the next operation opens the restored file.
  const QString anterior = atual + QStringLiteral(".anterior");
  QString erro;
  bool trocado = false;  // the downloaded copy stands where the database was
  bool abriu = false;
  try {
    co_await db_.fecharConexao();
    if (!removerBase(anterior, &erro) || !moverBase(atual, anterior, &erro)) {
      DiagnosticLog::line(kRestauro, erro);
      co_return RestauracaoBD::falhaLocal;
    }
    if (!QFile::rename(copia, atual)) {
      QString desfazer;
      erro = QStringLiteral("não foi possível colocar a cópia no lugar");
      if (!moverBase(anterior, atual, &desfazer)) erro += QStringLiteral("; ") + desfazer;
      DiagnosticLog::line(kRestauro, erro);
      co_return RestauracaoBD::falhaLocal;
    }
    trocado = true;
    co_await db_.fecharConexao();
    co_await db_.database();
    abriu = true;
  } catch (const std::exception& e) {
    erro = QString::fromUtf8(e.what());
  }
  if (!abriu) {
    // Back to the file as it was (none, on a machine that had none). Closing only drops the
    // connection.
    try {
      co_await db_.fecharConexao();
    } catch (const std::exception&) {
    }
    QString desfazer;
    if (trocado && (!removerBase(atual, &desfazer) || !moverBase(anterior, atual, &desfazer))) {
      erro += QStringLiteral("; ") + desfazer + QStringLiteral(" (arquivo anterior em ") +
              QFileInfo(anterior).fileName() + u')';
    }
    DiagnosticLog::line(kRestauro, erro);
    co_return RestauracaoBD::falhaLocal;
  }

  if (!removerBase(anterior, &erro)) DiagnosticLog::line(QStringLiteral("Backup restaurado"), erro);
  DiagnosticLog::line(QStringLiteral("Backup restaurado do servidor FTP"));
  co_return RestauracaoBD::restaurado;
}

QString BackupBD::motivoInvalido(const QString& arquivo) {
  try {
    LeituraSqlite base(arquivo);
    SqliteStatement integridade(base.handle(), QStringLiteral("PRAGMA integrity_check"));
    if (!integridade.step()) return QStringLiteral("verificação de integridade sem resposta");
    const QString resultado = integridade.value(0).toString();
    if (resultado != u"ok") return QStringLiteral("integridade: ") + resultado.left(200);

    SqliteStatement versao(base.handle(), QStringLiteral("PRAGMA user_version"));
    const int numero = versao.step() ? versao.value(0).toInt() : 0;
    if (numero != Schema::kVersion) return QStringLiteral("versão %1 do esquema").arg(numero);

    for (const Schema::Tabela& tabela : Schema::tabelas()) {
      SqliteStatement st(base.handle(), QStringLiteral("SELECT name FROM pragma_table_info(?)"));
      st.bind(1, tabela.nome);
      QSet<QString> colunas;
      while (st.step()) colunas.insert(st.value(0).toString().toLower());
      if (colunas.isEmpty()) return QStringLiteral("tabela %1 ausente").arg(tabela.nome);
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

// DatabaseHelper's backup operations, with the installation's FTP settings of this moment.

QCoro::Task<bool> DatabaseHelper::backupBD() {
  BackupBD backup(*this, FtpSettings::from(InstallSettings::current()));
  co_return co_await backup.enviar();
}

QCoro::Task<QList<Row>> DatabaseHelper::pedidosNaoEnviados() {
  BackupBD backup(*this, FtpSettings::from(InstallSettings::current()));
  co_return co_await backup.pedidosNaoEnviados();
}

QCoro::Task<RestauracaoBD> DatabaseHelper::restaurarBackupBD(bool confirmadoDuasVezes) {
  BackupBD backup(*this, FtpSettings::from(InstallSettings::current()));
  co_return co_await backup.restaurar(confirmadoDuasVezes);
}
