/*
 * Builds, as plain values, the settings screen's texts about the local database: banners for a
 * backup upload or a restore, the two questions and the notice around a restore, a transfer's
 * progress line, and the question shown before Usuário changes. Private helpers format sizes,
 * order types and one line per order. The wrappers that package text into a Pergunta or an Aviso
 * reuse textoConfirmacao, pedeSegundaConfirmacao and detalhesRestauracao, so the wording and the
 * decision to ask twice come from the same summary.
 */
#include "features/configuracao/textos_backup.h"

#include <QDate>
#include <QFileInfo>
#include <QLocale>

namespace TextosBackup {

namespace {

Mensagem erro(const QString& texto) {
  return {Mensagem::Tipo::erro, texto};
}

// "1,5 MB", "820 KB".
QString tamanho(qint64 bytes) {
  // Decimal comma and digit grouping follow Brazilian Portuguese, whatever the system locale is.
  const QLocale br(QLocale::Portuguese, QLocale::Brazil);
  // From 1048576 bytes up, the size is shown in MB with one decimal: 1572864 bytes gives "1,5 MB".
  if (bytes >= 1024 * 1024) return br.toString(double(bytes) / (1024 * 1024), 'f', 1) + " MB";
  // Below that, KB are rounded up and never shown as less than 1: 1536 bytes gives (1536 + 1023) /
  // 1024 = 2, so "2 KB", and 0 bytes gives "1 KB".
  return br.toString(qMax<qint64>(1, (bytes + 1023) / 1024)) + " KB";
}

QString situacao(const QString& s) {
  // Codes other than V and P come back unchanged; an empty code stays empty and so adds no detail
  // in descreverPedido.
  if (s == u"V") return QStringLiteral("venda");
  if (s == u"P") return QStringLiteral("proposta");
  return s;
}

// "Nº 20240201090000000, Cliente 2 (venda, 01/02/2024)".
QString descreverPedido(const Row& pedido) {
  const QString nome = pedido.value("nome").toString().trimmed();
  // A blank or spaces-only name falls back to the word cliente followed by the client code.
  const QString cliente =
      nome.isEmpty() ? QStringLiteral("cliente ") + pedido.value("cliente").toString() : nome;
  QStringList detalhes;
  const QString tipo = situacao(pedido.value("situacao").toString());
  if (!tipo.isEmpty()) detalhes << tipo;
  // Only the first ten characters are parsed, so a value with a time after the day still yields
  // the day; text that does not parse adds no date.
  const QDate data = QDate::fromString(pedido.value("datapedido").toString().left(10),
                                       QStringLiteral("yyyy-MM-dd"));
  if (data.isValid()) detalhes << data.toString(QStringLiteral("dd/MM/yyyy"));
  QString texto =
      QStringLiteral("Nº ") + pedido.value("id").toString() + QStringLiteral(", ") + cliente;
  // With neither a type nor a date, the parentheses are left out.
  if (!detalhes.isEmpty())
    texto += QStringLiteral(" (") + detalhes.join(QStringLiteral(", ")) + u')';
  return texto;
}

// How many unsent orders the restore's question names before it only counts the rest.
constexpr int kPedidosListados = 6;

}  // namespace

Mensagem mensagemEnvio(EnvioBD resultado) {
  switch (resultado) {
    case EnvioBD::enviado:
      return {Mensagem::Tipo::sucesso, QStringLiteral("Sucesso ao enviar o BACKUP!")};
    case EnvioBD::cancelado:
      return {Mensagem::Tipo::informacao,
              QStringLiteral("Envio do backup cancelado. O backup anterior continua no servidor.")};
    // falhal, and any value the switch does not name, ends at the error message after the switch.
    case EnvioBD::falhou:
      break;
  }
  return erro(QStringLiteral("Falha ao enviar o BACKUP, tente novamente!"));
}

Mensagem mensagemRestauracao(const ResultadoRestauracao& r) {
  switch (r.resultado) {
    case RestauracaoBD::restaurado: {
      // The banner holds a few lines: the file kept aside is what must not be missed; the rest
      // is in detalhesRestauracao().
      QString texto = QStringLiteral("Backup restaurado!");
      // An empty path gives a banner of just the first sentence; otherwise only the file name is
      // shown, not its folder.
      if (!r.arquivoAnterior.isEmpty())
        texto += QStringLiteral(" Banco anterior guardado como ") +
                 QFileInfo(r.arquivoAnterior).fileName() + u'.';
      return {Mensagem::Tipo::sucesso, texto};
    }
    case RestauracaoBD::pedidosNaoEnviados:
      return erro(
          QStringLiteral("Restauração recusada: há pedidos não enviados neste "
                         "computador. Nada foi alterado."));
    case RestauracaoBD::semBackupNoServidor:
      return erro(QStringLiteral("Não há backup deste usuário no servidor. Nada foi alterado."));
    case RestauracaoBD::backupInvalido:
      return erro(
          QStringLiteral("O backup do servidor está incompleto ou inválido e não foi "
                         "restaurado. Nada foi alterado."));
    case RestauracaoBD::backupDeOutroRepresentante:
      return erro(
          QStringLiteral("O backup do servidor é de outro representante e não foi "
                         "restaurado. Nada foi alterado."));
    case RestauracaoBD::backupGrandeDemais:
      return erro(
          QStringLiteral("O backup do servidor é grande demais para ser o banco deste "
                         "computador e não foi restaurado. Nada foi alterado."));
    case RestauracaoBD::falhaServidor:
      return erro(
          QStringLiteral("Falha ao acessar o servidor de backup. Nada foi alterado; "
                         "tente novamente."));
    case RestauracaoBD::cancelado:
      return {Mensagem::Tipo::informacao,
              QStringLiteral("Restauração cancelada. Nada foi alterado.")};
    // falhaLocal, like any value not named above, reaches the local-write error below.
    case RestauracaoBD::falhaLocal:
      break;
  }
  return erro(
      QStringLiteral("Falha ao gravar o banco local neste computador: o backup não "
                     "foi restaurado."));
}

QStringList detalhesRestauracao(const ResultadoRestauracao& r) {
  QStringList linhas;
  // Every other result gives no lines, and that is what makes avisoRestauracao return nothing for
  // them.
  if (r.resultado != RestauracaoBD::restaurado) return linhas;
  if (!r.arquivoAnterior.isEmpty())
    linhas << QStringLiteral(
                  "O banco anterior foi guardado como %1, na pasta dos bancos (veja "
                  "em Sobre).")
                  .arg(QFileInfo(r.arquivoAnterior).fileName());
  if (r.enviadosMantidos > 0)
    linhas << QStringLiteral(
                  "%1 pedido(s) enviado(s) depois do backup seguem como enviados, com "
                  "o mesmo número: não serão enviados de novo.")
                  .arg(r.enviadosMantidos);
  if (r.emEnvioMantidos > 0)
    linhas << QStringLiteral(
                  "%1 pedido(s) que aguardavam a resposta do servidor mantêm o número "
                  "e serão reenviados com ele.")
                  .arg(r.emEnvioMantidos);
  if (!r.enviadosConferidos)
    linhas << QStringLiteral(
        "O banco anterior não pôde ser lido: confira a lista de pedidos antes "
        "de enviar.");
  // This line is added for every restored result, so a restore that succeeds always has at least
  // one line and avisoRestauracao always returns a notice for it.
  linhas << QStringLiteral(
      "Preços, faixa e parâmetros são os do backup: eles serão importados de "
      "novo na próxima entrada no sistema, ou agora em \"Importar Dados\" "
      "na tela inicial.");
  return linhas;
}

QString textoConfirmacao(const ResumoBackup& r) {
  // Sections are joined by blank lines, and the facts inside the second section by single line
  // breaks.
  QStringList partes;
  partes << QStringLiteral(
      "O banco local deste computador será substituído pelo backup do "
      "servidor.");
  QStringList fatos;
  // A date the server did not give is stated as missing rather than left out.
  fatos << QStringLiteral("Backup no servidor: ") +
               (r.dataServidor.isValid()
                    ? r.dataServidor.toString(QStringLiteral("dd/MM/yyyy HH:mm"))
                    : QStringLiteral("data não informada pelo servidor"));
  if (r.copiaAnterior)
    fatos << QStringLiteral(
        "(o último envio de backup não terminou: esta é a cópia anterior a ele)");
  if (r.representante) {
    QString de = QStringLiteral("Representante do backup: código ") + r.representante->codigo;
    if (!r.representante->empresa.isEmpty())
      de += QStringLiteral(", empresa ") + r.representante->empresa;
    if (!r.representante->email.isEmpty())
      de += QStringLiteral(" (") + r.representante->email + u')';
    fatos << de;
  }
  // Comparing counts needs a local file that exists and can be read. With no file, or an
  // unreadable one, only the backup's count is given and pedidosForaDoBackup is not mentioned.
  if (!r.arquivoExiste) {
    fatos << QStringLiteral("Pedidos no backup: %1 (não há banco local neste computador)")
                 .arg(r.pedidosNoBackup);
  } else if (!r.arquivoLegivel) {
    fatos << QStringLiteral("Pedidos no backup: %1 (o banco deste computador não pôde ser lido)")
                 .arg(r.pedidosNoBackup);
  } else {
    // Each .arg call fills the lowest remaining marker, so the backup's count takes %1 and the
    // local count takes %2.
    fatos << QStringLiteral("Pedidos no backup: %1; neste computador: %2")
                 .arg(r.pedidosNoBackup)
                 .arg(r.pedidosNoArquivo);
    if (r.pedidosForaDoBackup > 0)
      fatos << QStringLiteral(
                   "%1 pedido(s) deste computador são mais novos que o backup e "
                   "sairão do banco em uso.")
                   .arg(r.pedidosForaDoBackup);
  }
  partes << fatos.join(u'\n');
  if (!r.representante) {
    // An earlier version wrote no record of whose file it is: what the copy holds is what the
    // representative can recognise it by.
    QString conteudo = QStringLiteral(
                           "ATENÇÃO: este backup foi feito por uma versão anterior do "
                           "programa e não informa de qual representante é. Confira se é o "
                           "seu: ele tem %1 cliente(s) e %2 pedido(s)")
                           .arg(r.clientesNoBackup)
                           .arg(r.pedidosNoBackup);
    // Only the day part of pedidoMaisRecente is parsed; if it does not parse, the sentence ends
    // after the counts.
    const QDate ultimo =
        QDate::fromString(r.pedidoMaisRecente.left(10), QStringLiteral("yyyy-MM-dd"));
    if (ultimo.isValid())
      conteudo +=
          QStringLiteral(", o mais recente de ") + ultimo.toString(QStringLiteral("dd/MM/yyyy"));
    partes << conteudo + u'.';
  }
  if (r.arquivoExiste)
    partes << QStringLiteral(
        "O banco atual fica guardado nesta pasta, com a data de hoje no nome "
        "(veja em Sobre). Pedidos já enviados continuam como enviados.");
  // An unreadable file is checked first and gets the general warning with no list. The list
  // follows only for a readable file that has unsent orders.
  if (!r.arquivoLegivel) {
    partes << QStringLiteral(
        "ATENÇÃO: não foi possível conferir se há pedidos não enviados neste "
        "computador.");
  } else if (!r.naoEnviados.isEmpty()) {
    QString lista = QStringLiteral(
                        "ATENÇÃO: %1 pedido(s) NÃO ENVIADO(S) deste computador voltam "
                        "ao estado do backup ou saem do banco em uso:")
                        .arg(r.naoEnviados.size());
    // Nine unsent orders give six order lines and then "e mais 3"; six or fewer are all listed
    // with no tail line.
    for (int i = 0; i < r.naoEnviados.size() && i < kPedidosListados; ++i)
      lista += QStringLiteral("\n• ") + descreverPedido(r.naoEnviados.at(i));
    if (r.naoEnviados.size() > kPedidosListados)
      lista += QStringLiteral("\n• e mais %1").arg(r.naoEnviados.size() - kPedidosListados);
    partes << lista;
  }
  return partes.join(QStringLiteral("\n\n"));
}

bool pedeSegundaConfirmacao(const ResumoBackup& r) {
  // This is the same condition that chooses between the warning and the list in textoConfirmacao,
  // so a second question is asked exactly when the first one ended with an ATENÇÃO about unsent
  // orders.
  return !r.arquivoLegivel || !r.naoEnviados.isEmpty();
}

QString textoSegundaConfirmacao(const ResumoBackup& r) {
  // An unreadable file is checked first, so its text never states a number.
  if (!r.arquivoLegivel)
    return QStringLiteral(
        "Tem certeza? Pedidos ainda não enviados, se houver, ficam só no banco "
        "guardado.");
  return QStringLiteral(
             "Tem certeza? Os %1 pedido(s) não enviado(s) ficam, como estão agora, só "
             "no banco guardado: no banco em uso voltam ao estado do backup ou deixam "
             "de existir.")
      .arg(r.naoEnviados.size());
}

Pergunta perguntaRestauracao(const ResumoBackup& resumo) {
  // Pergunta's fields are titulo, texto, nao, sim in that order: Cancelar is the no and Restaurar
  // the yes.
  return {QStringLiteral("Restaurar Backup Local"), textoConfirmacao(resumo),
          QStringLiteral("Cancelar"), QStringLiteral("Restaurar")};
}

std::optional<Pergunta> segundaPerguntaRestauracao(const ResumoBackup& resumo) {
  // Orders written here and not sent are in no backup: a second, explicit yes.
  if (!pedeSegundaConfirmacao(resumo)) return std::nullopt;
  return Pergunta{QStringLiteral("Pedidos não enviados"), textoSegundaConfirmacao(resumo),
                  QStringLiteral("Cancelar"), QStringLiteral("Restaurar mesmo assim")};
}

QString textoRestauracaoCancelada(bool naSegunda) {
  // Only the second question's no mentions the unsent orders, because only that question is about
  // them.
  return naSegunda ? QStringLiteral(
                         "Restauração cancelada: os pedidos não enviados continuam neste "
                         "computador.")
                   : QStringLiteral("Restauração cancelada. Nada foi alterado.");
}

std::optional<Aviso> avisoRestauracao(const ResultadoRestauracao& resultado) {
  // detalhesRestauracao is empty exactly when the result is not restaurado, so the notice follows
  // every completed restore and no other result.
  const QStringList linhas = detalhesRestauracao(resultado);
  // More than a banner holds, and worth reading before the next send.
  if (linhas.isEmpty()) return std::nullopt;
  return Aviso{QStringLiteral("Backup restaurado"), linhas, QStringLiteral("Entendi")};
}

QString textoFalhaRestauracao() {
  return QStringLiteral("Falha ao restaurar o backup.");
}

QString textoTransferencia(const TransferenciaBackup& t) {
  const bool envio = t.sentido == TransferenciaBackup::Sentido::envio;
  const QString acao =
      envio ? QStringLiteral("Enviando backup") : QStringLiteral("Baixando backup");
  // All the bytes are out: the server still has to take the copy and give it its name.
  if (envio && t.total > 0 && t.feitos >= t.total)
    return acao + QStringLiteral(": 100%\nAguardando o servidor…");
  // With a known total, 92160 of 204800 bytes is 92160 * 100 / 204800 = 45, which gives "Enviando
  // backup: 45%" and then "90 KB de 200 KB" on the next line.
  if (t.total > 0) {
    // qBound keeps the figure between 0 and 100, for example when feitos passes total on a
    // download.
    const qint64 pct = qBound(qint64(0), t.feitos * 100 / t.total, qint64(100));
    return acao + QStringLiteral(": %1%").arg(pct) + u'\n' + tamanho(t.feitos) +
           QStringLiteral(" de ") + tamanho(t.total);
  }
  // With an unknown total, the text shows only the bytes so far, or just the ellipsis before the
  // first byte arrives.
  if (t.feitos > 0) return acao + QStringLiteral(": ") + tamanho(t.feitos);
  return acao + QStringLiteral("…");
}

Pergunta perguntaMudancaUsuario(const QString& atual, const QString& novo, int pendentes) {
  QStringList partes;
  // .arg(atual, novo) puts the current e-mail in %1 and the new one in %2.
  partes << QStringLiteral(
                "O Usuário dá nome ao banco local deste computador. Esta sessão continua no "
                "banco de \"%1\" até o programa ser fechado. Quando o programa for aberto de "
                "novo, o banco passa a ser o de \"%2\": se ainda não existir, um banco novo e "
                "vazio, que recebe os dados da empresa na importação; o backup passa a ser o "
                "desse banco.")
                .arg(atual, novo);
  // A pendentes above zero is a count, below zero means the orders could not be counted, and zero
  // adds no paragraph.
  if (pendentes > 0) {
    // The count fills %1 first, then atual and novo fill the remaining %2 and %3.
    partes << QStringLiteral(
                  "ATENÇÃO: os %1 pedido(s) não enviado(s) deste computador ficam no banco de "
                  "\"%2\" e não aparecem nas listas nem no envio enquanto o Usuário for "
                  "\"%3\" (a tela inicial avisa onde estão).")
                  .arg(pendentes)
                  .arg(atual, novo);
  } else if (pendentes < 0) {
    partes << QStringLiteral(
                  "ATENÇÃO: não foi possível conferir se há pedidos não enviados no banco de "
                  "\"%1\"; os que houver ficam nele.")
                  .arg(atual);
  }
  // The closing sentence and the Salvar answer are always present, whatever pendentes is.
  partes << QStringLiteral(
      "Ao Sair e entrar de novo, o Usuário volta a ser o que o servidor informar no login. "
      "Deseja salvar?");
  return {QStringLiteral("Alterar Usuário"), partes.join(QStringLiteral("\n\n")),
          QStringLiteral("Cancelar"), QStringLiteral("Salvar")};
}

}  // namespace TextosBackup
