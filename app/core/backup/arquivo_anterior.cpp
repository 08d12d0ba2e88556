#include "backup/arquivo_anterior.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

#include "local/arquivo_base.h"

namespace ArquivoAnterior {

namespace {

QString prefixo(const QString& base) {
  return QFileInfo(base).fileName() + QStringLiteral(".anterior-");
}

}  // namespace

QString novo(const QString& base, const QDateTime& quando) {
  const QString nome =
      base + QStringLiteral(".anterior-") + quando.toString(QStringLiteral("yyyyMMdd-HHmmss"));
  // Counted on from the highest of that second still there, so that the newest is always the
  // one with the highest counter, also after older ones were pruned.
  int maior = 0;
  for (const QString& existente : existentes(base)) {
    if (existente == nome) {
      maior = qMax(maior, 1);
    } else if (existente.startsWith(nome + u'-')) {
      maior = qMax(maior, existente.mid(nome.size() + 1).toInt());
    }
  }
  QString livre = maior == 0 ? nome : nome + QStringLiteral("-%1").arg(maior + 1);
  const auto ocupado = [](const QString& caminho) {
    if (QFileInfo::exists(caminho)) return true;
    for (const QString& sufixo : ArquivoBase::laterais())
      if (QFileInfo::exists(caminho + sufixo)) return true;
    return false;
  };
  for (int n = maior + 2; ocupado(livre); ++n) livre = nome + QStringLiteral("-%1").arg(n);
  return livre;
}

QStringList existentes(const QString& base) {
  const QDir pasta = QFileInfo(base).absoluteDir();
  // Only the names novo() makes: the side files (-journal, -wal, -shm) go with their file.
  static const QRegularExpression data(QStringLiteral("^(\\d{8}-\\d{6})(?:-(\\d+))?$"));
  const QString inicio = prefixo(base);
  struct Achado {
    QString nome;
    QString quando;
    int contador;
  };
  QList<Achado> achados;
  for (const QString& nome : pasta.entryList(QDir::Files | QDir::Hidden)) {
    if (!nome.startsWith(inicio)) continue;
    const QRegularExpressionMatch m = data.match(nome.mid(inicio.size()));
    if (!m.hasMatch()) continue;
    achados.append({nome, m.captured(1), m.captured(2).isEmpty() ? 1 : m.captured(2).toInt()});
  }
  // Newest first: by date, then by the counter of a second restore in the same second.
  std::sort(achados.begin(), achados.end(), [](const Achado& a, const Achado& b) {
    return a.quando != b.quando ? a.quando > b.quando : a.contador > b.contador;
  });
  QStringList caminhos;
  for (const Achado& a : achados) caminhos.append(pasta.filePath(a.nome));
  return caminhos;
}

QStringList podar(const QString& base, int manter) {
  QStringList falhas;
  const QStringList todos = existentes(base);
  for (qsizetype i = qMax(0, manter); i < todos.size(); ++i) {
    QString erro;
    if (!ArquivoBase::remover(todos.at(i), &erro)) falhas.append(erro);
  }
  return falhas;
}

}  // namespace ArquivoAnterior
