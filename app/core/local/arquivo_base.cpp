/*
 * Names local database files inside the documents folder and removes or moves a database together
 * with its SQLite side files. caminho and doEmail validate the name with nomeSeguro before
 * building a path. remover and mover walk the side-file suffixes first and the bare name last.
 */
#include "local/arquivo_base.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "exceptions/invalid_database_name_exception.h"
#include "util/paths.h"

namespace ArquivoBase {

namespace {

QString nomeDe(const QString& caminho) {
  return QFileInfo(caminho).fileName();
}

}  // namespace

bool nomeSeguro(const QString& nome) {
  if (nome.isEmpty() || nome == u"." || nome == u"..") return false;
  for (const QChar c : nome) {
    // Code points below 0x20 and 0x7F are refused, which covers line breaks and tabs.
    if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 0x20 || c.unicode() == 0x7F)
      return false;
  }
  return true;
}

bool emailNomeiaArquivo(const QString& email) {
  // "a/b@c" fails because of "/"; "" fails even though ".db" alone would pass.
  return !email.isEmpty() && nomeSeguro(email + QStringLiteral(".db"));
}

QString caminho(const QString& nome) {
  if (!nomeSeguro(nome)) {
    // (the name itself stays out of the message: it may hold line breaks meant for the log)
    throw InvalidDatabaseNameException("Nome de banco local inválido");
  }
  const QString pasta = Paths::documents();
  // This is checked after the name, so a bad name is reported first.
  if (pasta.isEmpty()) throw DatabaseException("Pasta de documentos indisponível");
  return QDir(pasta).filePath(nome);
}

QString doEmail(const QString& email) {
  return caminho(email + QStringLiteral(".db"));
}

const QStringList& laterais() {
  static const QStringList s = {QStringLiteral("-journal"), QStringLiteral("-wal"),
                                QStringLiteral("-shm")};
  return s;
}

bool remover(const QString& caminho, QString* erro) {
  QStringList ordem = laterais();
  // The empty suffix, meaning the database file itself, is handled after every side file.
  ordem.append(QString());
  for (const QString& sufixo : ordem) {
    QFile arquivo(caminho + sufixo);
    // This stops at the first failure, so files after it in the order, including the database, are
    // left in place.
    if (arquivo.exists() && !arquivo.remove()) {
      if (erro)
        *erro = QStringLiteral("não foi possível apagar %1: %2")
                    .arg(nomeDe(arquivo.fileName()), arquivo.errorString());
      return false;
    }
  }
  return true;
}

bool mover(const QString& de, const QString& para, QString* erro) {
  QStringList ordem = laterais();
  ordem.append(QString());
  QStringList movidos;
  for (const QString& sufixo : ordem) {
    QFile arquivo(de + sufixo);
    if (!arquivo.exists()) continue;
    // QFile::rename fails when the target already exists, so nothing at `para` is overwritten.
    if (!arquivo.rename(para + sufixo)) {
      if (erro)
        *erro = QStringLiteral("não foi possível renomear %1: %2")
                    .arg(nomeDe(de + sufixo), arquivo.errorString());
      // Failures in this rollback are ignored, so a partial move may remain alongside the error
      // that was returned.
      for (const QString& feito : movidos) QFile::rename(para + feito, de + feito);
      return false;
    }
    movidos.append(sufixo);
  }
  return true;
}

}  // namespace ArquivoBase
