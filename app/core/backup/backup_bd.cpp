#include "backup/backup_bd.h"

#include <qcoro/qcorofuture.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QTemporaryFile>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <exception>
#include <functional>
#include <optional>

#include "backup/arquivo_anterior.h"
#include "backup/copia_backup.h"
#include "local/arquivo_base.h"
#include "local/box.h"
#include "local/schema.h"
#include "local/sessao.h"
#include "local/settings_keys.h"
#include "local/sqlite_connection.h"
#include "local/sqlite_statement.h"
#include "util/diagnostic_log.h"
#include "util/install_settings.h"
#include "util/private_files.h"

namespace {

const QString kEnvio = QStringLiteral("Backup não enviado");
const QString kRestauro = QStringLiteral("Backup não restaurado");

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
  // Not read-only: closing it must play a write-ahead log into the file and remove it.
  SqliteConnection propria(caminho);
  fn(propria.handle());
}

// A private, empty temporary file (owner read/write only), closed so that SQLite and libcurl can
// open it by name on any platform.
bool criarPrivado(QTemporaryFile& arquivo) {
  if (!arquivo.open()) return false;
  const bool privado = PrivateFiles::restrict(arquivo);
  arquivo.close();
  return privado;
}

// What the FTP worker is told and tells about a transfer, fed from the GUI side: its progress
// reaches `contexto` on the GUI thread, and the screen's token stops it.
class ObservadorFtp {
 public:
  explicit ObservadorFtp(const AcompanhamentoBD& a) : observer(std::make_shared<FtpObserver>()) {
    if (a.progresso && a.contexto && QCoreApplication::instance()) {
      const QPointer<QObject> contexto = a.contexto;
      const std::function<void(qint64, qint64)> progresso = a.progresso;
      observer->progress = [contexto, progresso](qint64 feitos, qint64 total) {
        // The application object carries the call to the GUI thread; a screen gone meanwhile
        // is simply skipped there.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [contexto, progresso, feitos, total] {
              if (contexto) progresso(feitos, total);
            },
            Qt::QueuedConnection);
      };
    }
    if (CancelToken* token = a.cancelar.data()) {
      const std::shared_ptr<FtpObserver> alvo = observer;
      if (token->isCancelled()) alvo->stop = true;
      ligacoes.append(
          QObject::connect(token, &CancelToken::cancelled, [alvo] { alvo->stop = true; }));
      ligacoes.append(QObject::connect(token, &QObject::destroyed, [alvo] { alvo->stop = true; }));
    }
  }
  ~ObservadorFtp() {
    for (const QMetaObject::Connection& l : ligacoes) QObject::disconnect(l);
  }
  ObservadorFtp(const ObservadorFtp&) = delete;
  ObservadorFtp& operator=(const ObservadorFtp&) = delete;

  bool cancelado() const { return observer->stop; }

  std::shared_ptr<FtpObserver> observer;
  QList<QMetaObject::Connection> ligacoes;
};

QString nomeDe(const QString& caminho) {
  return QFileInfo(caminho).fileName();
}

// Database thread, no connection open: the swap of aplicarRestauracao.
void trocarArquivos(ResultadoRestauracao& r, const QString& destino, const QString& copia,
                    bool confirmadoDuasVezes, const QDateTime& agora) {
  r = ResultadoRestauracao{};
  const bool existe = QFileInfo(destino).isFile();
  QList<CopiaBackup::Pedido> atuais;
  bool legivel = true;
  if (existe) {
    try {
      // Read through a connection that may write: the file is in the write-ahead log, and
      // closing the last connection plays the log into it and removes the log and its index, so
      // that the file is whole and alone when it is kept aside (a read-only connection would
      // leave both behind).
      SqliteConnection atual(destino);
      atuais = CopiaBackup::lerPedidos(atual.handle());
    } catch (const std::exception& e) {
      DiagnosticLog::line(QStringLiteral("Pedidos do banco local não puderam ser lidos"),
                          QString::fromUtf8(e.what()));
      legivel = false;
    }
  }
  // Read now, with nothing else running: what the question was about may have changed since.
  const auto pendentes = std::count_if(atuais.cbegin(), atuais.cend(),
                                       [](const CopiaBackup::Pedido& p) { return p.pendente(); });
  if ((pendentes > 0 || !legivel) && !confirmadoDuasVezes) {
    DiagnosticLog::line(kRestauro,
                        legivel ? QStringLiteral("%1 pedido(s) não enviado(s)").arg(pendentes)
                                : QStringLiteral("pedidos locais não conferidos"));
    r.resultado = RestauracaoBD::pedidosNaoEnviados;
    return;
  }
  r.enviadosConferidos = legivel;

  // Only the copy is written here, beside the database: whatever fails leaves the local file as
  // it was. The copy was checked to hold exactly the program's schema, so a failure is the disk's
  // (full, unwritable) or, failing that, the copy's own.
  std::optional<SqliteConnection> c;
  try {
    c.emplace(copia);
    CopiaBackup::prepararCopia(*c);
    const CopiaBackup::Transporte t = CopiaBackup::levarEstadoDeEnvio(*c, atuais);
    r.enviadosMantidos = t.enviados;
    r.emEnvioMantidos = t.emEnvio;
  } catch (const std::exception& e) {
    const int codigo = c ? (sqlite3_extended_errcode(c->handle()) & 0xff) : SQLITE_CANTOPEN;
    const bool doDisco = codigo == SQLITE_FULL || codigo == SQLITE_IOERR ||
                         codigo == SQLITE_CANTOPEN || codigo == SQLITE_READONLY ||
                         codigo == SQLITE_PERM || codigo == SQLITE_NOMEM;
    DiagnosticLog::line(kRestauro,
                        QStringLiteral("cópia não preparada: ") + QString::fromUtf8(e.what()));
    r.resultado = doDisco ? RestauracaoBD::falhaLocal : RestauracaoBD::backupInvalido;
    return;
  }
  c.reset();  // closed before it is moved into place

  const QString pasta = QFileInfo(destino).absolutePath();
  const QString anterior = existe ? ArquivoAnterior::novo(destino, agora) : QString();
  QString erro;
  // Side files without their database would be replayed into the copy: they go too.
  if (existe ? !ArquivoBase::mover(destino, anterior, &erro)
             : !ArquivoBase::remover(destino, &erro)) {
    DiagnosticLog::line(kRestauro, erro);
    r.resultado = RestauracaoBD::falhaLocal;
    return;
  }
  if (!QFile::rename(copia, destino)) {
    erro = QStringLiteral("não foi possível colocar a cópia no lugar");
    QString desfazer;
    if (existe && !ArquivoBase::mover(anterior, destino, &desfazer))
      erro += QStringLiteral("; ") + desfazer + QStringLiteral(" (arquivo anterior em ") +
              nomeDe(anterior) + u')';
    DiagnosticLog::line(kRestauro, erro);
    r.resultado = RestauracaoBD::falhaLocal;
    return;
  }
  PrivateFiles::restrict(destino);
  if (!PrivateFiles::syncFolder(pasta, &erro))
    DiagnosticLog::line(QStringLiteral("Pasta do banco local não gravada no disco"), erro);

  // The restored file must open as the program opens it (its bookkeeping tables created).
  try {
    SqliteConnection aberto(destino);
    Schema::preparar(aberto);
  } catch (const std::exception& e) {
    erro = QString::fromUtf8(e.what());
    QString desfazer;
    if (!ArquivoBase::remover(destino, &desfazer) ||
        (existe && !ArquivoBase::mover(anterior, destino, &desfazer)))
      erro += QStringLiteral("; ") + desfazer + QStringLiteral(" (arquivo anterior em ") +
              nomeDe(anterior) + u')';
    PrivateFiles::syncFolder(pasta);
    DiagnosticLog::line(kRestauro, erro);
    r.resultado = RestauracaoBD::falhaLocal;
    return;
  }
  if (existe) PrivateFiles::restrict(anterior);
  for (const QString& falha : ArquivoAnterior::podar(destino))
    DiagnosticLog::line(QStringLiteral("Banco anterior não apagado"), falha);
  r.arquivoAnterior = anterior;
  r.resultado = RestauracaoBD::restaurado;
}

// What the checks of a downloaded copy found (worker thread).
struct Conferencia {
  QString motivo;  // why the copy is not a database of this program's schema
  bool outroRepresentante = false;
  CopiaBackup::Conteudo conteudo;
  QList<CopiaBackup::Pedido> pedidos;
};

Conferencia conferir(const QString& arquivo, const RepresentanteBase::Registro& sessao) {
  Conferencia c;
  c.motivo = CopiaBackup::motivoInvalido(arquivo);
  if (!c.motivo.isEmpty()) return c;
  try {
    ReadOnlyDatabase copia(arquivo);
    c.conteudo = CopiaBackup::lerConteudo(copia.handle());
    // Decided by the record this program wrote into the file; a copy without one (an earlier
    // version's) is described to the representative instead.
    if (RepresentanteBase::dono(c.conteudo.representante, sessao) ==
        RepresentanteBase::Dono::outro) {
      c.outroRepresentante = true;
      return c;
    }
    c.pedidos = CopiaBackup::lerPedidos(copia.handle());
  } catch (const std::exception& e) {
    c.motivo = QString::fromUtf8(e.what());
  }
  return c;
}

}  // namespace

CopiaRestauracao::CopiaRestauracao(QString arquivo, QString destino, ResumoBackup resumo)
    : arquivo_(std::move(arquivo)), destino_(std::move(destino)), resumo_(std::move(resumo)) {}

CopiaRestauracao::~CopiaRestauracao() {
  // Gone already when it took the database's place.
  ArquivoBase::remover(arquivo_);
}

BackupBD::BackupBD(DatabaseHelper& db, FtpSettings settings, FtpLimits limits, LimiteCopia limite)
    : db_(db), settings_(settings), ftp_(std::move(settings), limits), limite_(limite) {}

QString BackupBD::arquivoDaSessao(const QString& acao) const {
  try {
    // Nothing opens, sends or replaces a database for an empty e-mail (".db").
    const QString email = Util::AUTH().email.value_or(QString());
    if (email.trimmed().isEmpty()) {
      DiagnosticLog::line(acao, QStringLiteral("sem e-mail na sessão"));
      return {};
    }
    return ArquivoBase::doEmail(email);
  } catch (const std::exception& e) {
    DiagnosticLog::line(acao, QString::fromUtf8(e.what()));
    return {};
  }
}

QCoro::Task<EnvioBD> BackupBD::enviar(AcompanhamentoBD acompanhamento) {
  try {
    co_return co_await enviarCopia(std::move(acompanhamento));
  } catch (const std::exception& e) {
    DiagnosticLog::line(kEnvio, QString::fromUtf8(e.what()));
  }
  co_return EnvioBD::falhou;
}

QCoro::Task<EnvioBD> BackupBD::enviarCopia(AcompanhamentoBD acompanhamento) {
  const QString atual = arquivoDaSessao(kEnvio);
  if (atual.isEmpty()) co_return EnvioBD::falhou;
  if (!QFileInfo(atual).isFile()) {
    DiagnosticLog::line(kEnvio, QStringLiteral("banco local inexistente"));
    co_return EnvioBD::falhou;
  }
  if (!settings_.configured()) {
    DiagnosticLog::line(kEnvio, FtpResult{FtpFailure::notConfigured, {}, {}}.describe());
    co_return EnvioBD::falhou;
  }

  QTemporaryFile copia(QDir(QDir::tempPath()).filePath(QStringLiteral("vendrix-backup-XXXXXX")));
  if (!criarPrivado(copia)) {
    DiagnosticLog::line(kEnvio, QStringLiteral("arquivo temporário: ") + copia.errorString());
    co_return EnvioBD::falhou;
  }
  const QString destino = copia.fileName();

  // VACUUM INTO reads one consistent snapshot and writes a compact copy; it refuses to run
  // inside an open transaction, so half of an import is never sent.
  auto copiar = [atual, destino](SqliteConnection& c) {
    comArquivo(c, atual, [&destino](sqlite3* h) {
      SqliteStatement st(h, QStringLiteral("VACUUM INTO ?"));
      st.bind(1, destino);
      st.run();
    });
  };
  try {
    co_await db_.run(std::move(copiar));
  } catch (const std::exception& e) {
    DiagnosticLog::line(
        kEnvio, QStringLiteral("cópia do banco local falhou: ") + QString::fromUtf8(e.what()));
    co_return EnvioBD::falhou;
  }

  const ObservadorFtp observador(acompanhamento);
  if (observador.cancelado()) {
    DiagnosticLog::line(kEnvio, QStringLiteral("cancelado antes do envio"));
    co_return EnvioBD::cancelado;
  }
  const FtpResult enviado = co_await ftp_.upload(destino, nomeDe(atual), observador.observer);
  if (!enviado.ok()) {
    DiagnosticLog::line(kEnvio, enviado.describe());
    co_return enviado.failure == FtpFailure::cancelled&& observador.cancelado() ? EnvioBD::cancelado
                                                                                : EnvioBD::falhou;
  }
  DiagnosticLog::line(QStringLiteral("Backup enviado ao servidor FTP"));
  co_return EnvioBD::enviado;
}

QCoro::Task<QList<Row>> BackupBD::pedidosNaoEnviados() {
  const QString atual = arquivoDaSessao(QStringLiteral("Pedidos não enviados"));
  if (atual.isEmpty() || !QFileInfo(atual).isFile()) co_return QList<Row>{};

  // The customer's name by subquery: CLIENTES has no key, and a repeated CODCLI must not list
  // an order twice. An order without situacao is not a removed one.
  auto ler = [atual](SqliteConnection& c) {
    QList<Row> linhas;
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
    return linhas;
  };
  co_return co_await db_.run(std::move(ler));
}

QCoro::Task<PreparoRestauracao> BackupBD::prepararRestauracao(AcompanhamentoBD acompanhamento) {
  try {
    co_return co_await baixarCopia(std::move(acompanhamento));
  } catch (const std::exception& e) {
    DiagnosticLog::line(kRestauro, QString::fromUtf8(e.what()));
  }
  co_return PreparoRestauracao{};
}

QCoro::Task<PreparoRestauracao> BackupBD::baixarCopia(AcompanhamentoBD acompanhamento) {
  PreparoRestauracao preparo;
  const QString destino = arquivoDaSessao(kRestauro);
  if (destino.isEmpty()) co_return preparo;
  if (!settings_.configured()) {
    DiagnosticLog::line(kRestauro, FtpResult{FtpFailure::notConfigured, {}, {}}.describe());
    preparo.falha = RestauracaoBD::falhaServidor;
    co_return preparo;
  }
  RepresentanteBase::Registro sessao;
  try {
    const AuthModel& auth = Util::AUTH();
    sessao.codigo = auth.codigo.value_or(QString());
    sessao.empresa = auth.id_empresa.value_or(QString());
    sessao.email = auth.email.value_or(QString());
  } catch (const std::exception&) {
    // Unreadable: no code to compare the copy's with.
  }

  // Beside the database: the final rename stays on one file system. The name is reserved here;
  // the download replaces the empty file whole, and the object removes it unless it took the
  // database's place.
  const QFileInfo info(destino);
  if (!PrivateFiles::makeFolder(info.absolutePath())) {
    DiagnosticLog::line(kRestauro, QStringLiteral("pasta dos bancos indisponível"));
    co_return preparo;
  }
  QTemporaryFile reserva(
      QDir(info.absolutePath()).filePath(info.fileName() + QStringLiteral(".restaurando-XXXXXX")));
  if (!criarPrivado(reserva)) {
    DiagnosticLog::line(kRestauro, QStringLiteral("arquivo temporário: ") + reserva.errorString());
    co_return preparo;
  }
  reserva.setAutoRemove(false);  // from here on `copia` removes it
  auto copia = std::make_shared<CopiaRestauracao>(reserva.fileName(), destino, ResumoBackup{});
  const QString arquivo = copia->arquivo();

  // A copy many times larger than the file it replaces is no backup of it: refused before it
  // fills the disk beside the live database.
  const qint64 maximo = limite_.para(QFileInfo(destino).size());
  const ObservadorFtp observador(acompanhamento);
  FtpResult recebido =
      co_await ftp_.download(info.fileName(), arquivo, observador.observer, maximo);
  bool anterior = false;
  if (recebido.failure == FtpFailure::remoteMissing) {
    // A backup interrupted while the new copy took the old one's place leaves that one aside.
    const QString aside = FtpClient::asideName(info.fileName());
    recebido = co_await ftp_.download(aside, arquivo, observador.observer, maximo);
    anterior = recebido.ok();
    if (anterior)
      DiagnosticLog::line(QStringLiteral("Restauração usa a cópia anterior do servidor"));
  }
  if (!recebido.ok()) {
    DiagnosticLog::line(kRestauro, recebido.describe());
    switch (recebido.failure) {
      case FtpFailure::remoteMissing:
      case FtpFailure::remoteRefused:
        preparo.falha = RestauracaoBD::semBackupNoServidor;
        break;
      case FtpFailure::localFile:
        preparo.falha = RestauracaoBD::falhaLocal;
        break;
      case FtpFailure::tooLarge:
        preparo.falha = RestauracaoBD::backupGrandeDemais;
        break;
      case FtpFailure::cancelled:
        preparo.falha =
            observador.cancelado() ? RestauracaoBD::cancelado : RestauracaoBD::falhaServidor;
        break;
      default:
        preparo.falha = RestauracaoBD::falhaServidor;
    }
    co_return preparo;
  }

  auto tarefa = QtConcurrent::run([arquivo, sessao] { return conferir(arquivo, sessao); });
  const Conferencia conferencia = co_await tarefa;
  if (!conferencia.motivo.isEmpty()) {
    DiagnosticLog::line(kRestauro,
                        QStringLiteral("cópia do servidor inválida: ") + conferencia.motivo);
    preparo.falha = RestauracaoBD::backupInvalido;
    co_return preparo;
  }
  if (conferencia.outroRepresentante) {
    DiagnosticLog::line(kRestauro, QStringLiteral("a cópia do servidor é de outro representante"));
    preparo.falha = RestauracaoBD::backupDeOutroRepresentante;
    co_return preparo;
  }

  ResumoBackup resumo;
  resumo.dataServidor =
      recebido.remoteTime.isValid() ? recebido.remoteTime.toLocalTime() : QDateTime();
  resumo.copiaAnterior = anterior;
  resumo.representante = conferencia.conteudo.representante;
  resumo.clientesNoBackup = conferencia.conteudo.clientes;
  resumo.pedidoMaisRecente = conferencia.conteudo.pedidoMaisRecente;
  resumo.arquivoExiste = QFileInfo(destino).isFile();
  QList<CopiaBackup::Pedido> atuais;
  if (resumo.arquivoExiste) {
    try {
      auto ler = [destino](SqliteConnection& c) {
        QList<CopiaBackup::Pedido> lidos;
        comArquivo(c, destino, [&lidos](sqlite3* h) { lidos = CopiaBackup::lerPedidos(h); });
        return lidos;
      };
      atuais = co_await db_.run(std::move(ler));
      resumo.naoEnviados = co_await pedidosNaoEnviados();
    } catch (const std::exception& e) {
      DiagnosticLog::line(QStringLiteral("Pedidos do banco local não puderam ser lidos"),
                          QString::fromUtf8(e.what()));
      resumo.arquivoLegivel = false;
    }
  }
  const CopiaBackup::Comparacao comparacao = CopiaBackup::comparar(conferencia.pedidos, atuais);
  resumo.pedidosNoBackup = comparacao.noBackup;
  resumo.pedidosNoArquivo = comparacao.noArquivo;
  resumo.pedidosForaDoBackup = comparacao.foraDoBackup;
  if (observador.cancelado()) {
    preparo.falha = RestauracaoBD::cancelado;
    co_return preparo;
  }
  copia->descrever(std::move(resumo));
  preparo.copia = std::move(copia);
  co_return preparo;
}

QCoro::Task<ResultadoRestauracao> BackupBD::aplicarRestauracao(
    std::shared_ptr<CopiaRestauracao> copia, bool confirmadoDuasVezes) {
  try {
    co_return co_await trocarPelaCopia(std::move(copia), confirmadoDuasVezes);
  } catch (const std::exception& e) {
    DiagnosticLog::line(kRestauro, QString::fromUtf8(e.what()));
  }
  co_return ResultadoRestauracao{};
}

QCoro::Task<ResultadoRestauracao> BackupBD::trocarPelaCopia(std::shared_ptr<CopiaRestauracao> copia,
                                                            bool confirmadoDuasVezes) {
  if (!copia || !QFileInfo(copia->arquivo()).isFile()) {
    DiagnosticLog::line(kRestauro, QStringLiteral("cópia baixada ausente"));
    co_return ResultadoRestauracao{};
  }
  const QString destino = copia->destino();
  const QString arquivo = copia->arquivo();
  const QDateTime agora = QDateTime::currentDateTime();
  auto trocar = [destino, arquivo, confirmadoDuasVezes, agora] {
    ResultadoRestauracao r;
    trocarArquivos(r, destino, arquivo, confirmadoDuasVezes, agora);
    return r;
  };
  const ResultadoRestauracao resultado = co_await db_.runWithoutConnection(std::move(trocar));
  if (resultado.resultado != RestauracaoBD::restaurado) co_return resultado;

  // The company's data in the copy (prices, range, parameters) is as old as the backup: the
  // next start of the home screen imports it again.
  Settings::sync.set(QString());
  QString detalhe =
      resultado.arquivoAnterior.isEmpty()
          ? QStringLiteral("não havia banco local")
          : QStringLiteral("banco anterior guardado como ") + nomeDe(resultado.arquivoAnterior);
  detalhe += QStringLiteral("; %1 pedido(s) mantidos como enviados, %2 aguardando o servidor")
                 .arg(resultado.enviadosMantidos)
                 .arg(resultado.emEnvioMantidos);
  if (!resultado.enviadosConferidos)
    detalhe += QStringLiteral("; pedidos do banco anterior não conferidos");
  DiagnosticLog::line(QStringLiteral("Backup restaurado do servidor FTP"), detalhe);
  co_return resultado;
}

QCoro::Task<ResultadoRestauracao> BackupBD::restaurar(bool confirmadoDuasVezes) {
  ResultadoRestauracao r;
  if (arquivoDaSessao(kRestauro).isEmpty()) co_return r;
  if (!settings_.configured()) {
    DiagnosticLog::line(kRestauro, FtpResult{FtpFailure::notConfigured, {}, {}}.describe());
    r.resultado = RestauracaoBD::falhaServidor;
    co_return r;
  }
  // Orders written on this machine and not sent exist nowhere else: refused before the server
  // is asked for anything.
  if (!confirmadoDuasVezes) {
    qsizetype pendentes = 0;
    bool ilegivel = false;
    try {
      pendentes = (co_await pedidosNaoEnviados()).size();
    } catch (const std::exception& e) {
      DiagnosticLog::line(QStringLiteral("Pedidos não enviados não puderam ser lidos"),
                          QString::fromUtf8(e.what()));
      ilegivel = true;
    }
    if (pendentes > 0 || ilegivel) {
      DiagnosticLog::line(kRestauro,
                          ilegivel ? QStringLiteral("pedidos locais não conferidos")
                                   : QStringLiteral("%1 pedido(s) não enviado(s)").arg(pendentes));
      r.resultado = RestauracaoBD::pedidosNaoEnviados;
      co_return r;
    }
  }
  AcompanhamentoBD semAcompanhamento;
  auto preparando = prepararRestauracao(std::move(semAcompanhamento));
  const PreparoRestauracao preparo = co_await preparando;
  if (!preparo.copia) {
    r.resultado = preparo.falha;
    co_return r;
  }
  co_return co_await aplicarRestauracao(preparo.copia, confirmadoDuasVezes);
}

QString BackupBD::motivoInvalido(const QString& arquivo) {
  return CopiaBackup::motivoInvalido(arquivo);
}

// DatabaseHelper's backup operations, with the installation's FTP settings of this moment.

QCoro::Task<bool> DatabaseHelper::backupBD() {
  BackupBD backup(*this, FtpSettings::from(InstallSettings::current()));
  AcompanhamentoBD semAcompanhamento;
  auto envio = backup.enviar(std::move(semAcompanhamento));
  co_return (co_await envio) == EnvioBD::enviado;
}

QCoro::Task<QList<Row>> DatabaseHelper::pedidosNaoEnviados() {
  BackupBD backup(*this, FtpSettings::from(InstallSettings::current()));
  co_return co_await backup.pedidosNaoEnviados();
}

QCoro::Task<RestauracaoBD> DatabaseHelper::restaurarBackupBD(bool confirmadoDuasVezes) {
  BackupBD backup(*this, FtpSettings::from(InstallSettings::current()));
  auto restauracao = backup.restaurar(confirmadoDuasVezes);
  co_return (co_await restauracao).resultado;
}
