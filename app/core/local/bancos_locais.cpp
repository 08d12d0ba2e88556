#include "local/bancos_locais.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "local/arquivo_base.h"
#include "local/representante_base.h"
#include "local/settings_keys.h"

namespace BancosLocais {

namespace {

// Replaces the whole stored list; each record becomes an object with its four fields under fixed
// keys.
void gravar(const QList<Banco>& bancos) {
  QJsonArray lista;
  for (const Banco& b : bancos) {
    lista.append(QJsonObject{{QStringLiteral("email"), b.email},
                             {QStringLiteral("codigo"), b.codigo},
                             {QStringLiteral("empresa"), b.empresa},
                             {QStringLiteral("usuario"), b.usuario}});
  }
  Settings::bancosLocais.set(
      QString::fromUtf8(QJsonDocument(lista).toJson(QJsonDocument::Compact)));
}

}  // namespace

QList<Banco> todos() {
  QList<Banco> bancos;
  // A missing or unparseable text gives a document with no array, so the loop sees nothing and the
  // answer is an empty list.
  const QJsonDocument doc = QJsonDocument::fromJson(Settings::bancosLocais.get().toUtf8());
  for (const QJsonValue& v : doc.array()) {
    const QJsonObject o = v.toObject();
    Banco b{o.value(QStringLiteral("email")).toString(),
            o.value(QStringLiteral("codigo")).toString(),
            o.value(QStringLiteral("empresa")).toString(),
            o.value(QStringLiteral("usuario")).toString()};
    if (!b.email.isEmpty()) bancos.append(b);
  }
  return bancos;
}

void registrar(const Banco& banco) {
  if (!ArquivoBase::emailNomeiaArquivo(banco.email)) return;
  QList<Banco> bancos = todos();
  Banco* atual = nullptr;
  // With duplicate e-mails the loop keeps the last match, and only that one is updated.
  for (Banco& b : bancos)
    if (b.email == banco.email) atual = &b;
  const bool novoRegistro = atual == nullptr;
  if (novoRegistro) {
    bancos.append({banco.email, {}, {}, {}});
    // The pointer is taken after append, so it points into the list as it now stands.
    atual = &bancos.last();
  }
  Banco novo = *atual;
  if (!banco.codigo.trimmed().isEmpty()) novo.codigo = banco.codigo.trimmed();
  if (!banco.empresa.trimmed().isEmpty()) novo.empresa = banco.empresa.trimmed();
  if (!banco.usuario.trimmed().isEmpty()) novo.usuario = banco.usuario.trimmed();
  // A new record is always written, even with all fields empty; an existing one only when merging
  // changed it. Example: stored codigo "12", given " 12 " trims to "12", equal, so nothing is
  // written.
  if (!novoRegistro && novo == *atual) return;
  *atual = novo;
  gravar(bancos);
}

void esquecer(const QString& email) {
  QList<Banco> bancos = todos();
  const qsizetype antes = bancos.size();
  bancos.removeIf([&](const Banco& b) { return b.email == email; });
  // Writes only when the exact, case-sensitive e-mail matched some record.
  if (bancos.size() != antes) gravar(bancos);
}

QStringList doUsuario(const QString& usuario) {
  const QString u = usuario.trimmed();
  QStringList emails;
  if (u.isEmpty()) return emails;
  for (const Banco& b : todos()) {
    if (b.usuario.compare(u, Qt::CaseInsensitive) == 0 ||
        b.email.compare(u, Qt::CaseInsensitive) == 0)
      emails.append(b.email);
  }
  return emails;
}

QList<Banco> outrosDoRepresentante(const QString& email, const QString& codigo,
                                   const QString& empresa) {
  QList<Banco> outros;
  if (codigo.trimmed().isEmpty()) return outros;
  for (const Banco& b : todos()) {
    // Records without a code can never match, and the caller's own file is left out.
    if (b.email == email || b.codigo.isEmpty()) continue;
    if (!RepresentanteBase::mesmoCodigo(b.codigo, codigo)) continue;
    // The company is compared only when both sides know it; an unknown company on either side
    // counts as the same.
    if (!b.empresa.isEmpty() && !empresa.trimmed().isEmpty() &&
        !RepresentanteBase::mesmoCodigo(b.empresa, empresa))
      continue;
    outros.append(b);
  }
  return outros;
}

}  // namespace BancosLocais
