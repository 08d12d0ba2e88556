#include "pedido/registros_pedido.h"

#include <QDate>
#include <QRegularExpression>
#include <QTime>
#include <cmath>

#include "exceptions/registro_pedido_exception.h"
#include "pedido/numeracao_pedido.h"
#include "util/decimal_reader.h"
#include "util/diagnostic_log.h"
#include "util/util.h"

namespace {

const QString kZero = QStringLiteral("0");
const QString kEspaco = QStringLiteral(" ");
constexpr int kEsquerda = 0;
constexpr int kDireita = 1;

// A text column as it goes into a record. "|" separates the fields and the records have no line
// structure, so neither may come from the data; composed form, so that an accented letter is one
// character however it was typed.
QString texto(const QVariant& valor) {
  if (valor.isNull()) return {};
  QString t = valor.toString().normalized(QString::NormalizationForm_C);
  for (QChar& c : t)
    if (c == u'|' || c == u'\r' || c == u'\n' || c == u'\t') c = u' ';
  return t;
}

// Pads or cuts a text field: texts are cut to their width by design (a note, a street).
QString campoTexto(const QString& valor, int largura) {
  return Util::completarDados(valor, largura, kEspaco, kDireita);
}

// A code or a number of digits keeps its value without its leading zeros: "000123" and "123" are
// the same product at the back office.
QString semZerosAEsquerda(const QString& valor) {
  if (valor.isEmpty()) return valor;
  for (const QChar c : valor)
    if (c < u'0' || c > u'9') return valor;
  qsizetype i = 0;
  while (i < valor.size() - 1 && valor.at(i) == u'0') ++i;
  return valor.mid(i);
}

// A number or a code, zeros on the left. One that does not fit is refused: its first characters
// would reach the back office as another value (a price of 12345,67 as 12345,6, a product code of
// nine digits as another product). `oQue` names the value and where it is ("o preço do produto
// 123"), `pedido` the order as the representative knows it.
QString campoNumerico(const QString& bruto, int largura, const QString& oQue,
                      const QString& pedido) {
  const QString valor = semZerosAEsquerda(bruto);
  if (valor.toUcs4().size() > largura) {
    throw RegistroPedidoException(
        QStringLiteral("Pedido %1: %2 (%3) não cabe nas %4 posições do registro. Pedido não "
                       "enviado.")
            .arg(pedido, oQue, bruto)
            .arg(largura));
  }
  return Util::completarDados(valor, largura, kZero, kEsquerda);
}

QString obrigatorio(const QVariantMap& row, const QString& coluna, const QString& numero,
                    const QString& oQue) {
  const QVariant v = row.value(coluna);
  if (v.isNull()) {
    throw RegistroPedidoException(
        QStringLiteral("Pedido %1 sem %2: não foi possível montar o pedido.").arg(numero, oQue));
  }
  return texto(v);
}

struct DataHora {
  QDate data;
  QTime hora;
};

// "2024-01-31 23:59:59.123456" (also with "T", without seconds or fraction).
std::optional<DataHora> lerData(const QString& valor) {
  static const QRegularExpression re(QStringLiteral(
      "^\\s*(\\d{4})-(\\d{2})-(\\d{2})(?:[ T](\\d{2}):(\\d{2})(?::(\\d{2})(?:[.,]\\d+)?)?)?\\s*$"));
  const auto m = re.match(valor);
  if (!m.hasMatch()) return std::nullopt;
  const QDate data(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
  const QTime hora = m.captured(4).isEmpty()
                         ? QTime(0, 0)
                         : QTime(m.captured(4).toInt(), m.captured(5).toInt(),
                                 m.captured(6).isEmpty() ? 0 : m.captured(6).toInt());
  if (!data.isValid() || !hora.isValid()) return std::nullopt;
  return DataHora{data, hora};
}

QString numeroItem(const QVariantMap& item, const QString& coluna, int casas, const QString& numero,
                   const QString& oQue) {
  const QVariant v = item.value(coluna);
  const QString produto = texto(item.value(QStringLiteral("cod_produto")));
  const std::optional<Decimal> d = DecimalReader::decimal(v);
  if (!d) {
    throw RegistroPedidoException(
        QStringLiteral("Pedido %1: %2 do produto %3 não é um número (\"%4\").")
            .arg(numero, oQue, produto, texto(v)));
  }
  // The back office reads "0-12,50" as garbage or as another amount: a negative is refused.
  if (d->rounded(casas).isNegative()) {
    throw RegistroPedidoException(
        QStringLiteral("Pedido %1: %2 do produto %3 tem valor negativo (%4). Pedido não enviado.")
            .arg(numero, oQue, produto, texto(v)));
  }
  return d->fixed(casas, u',');
}

QByteArray base64(const QString& bloco, OpcoesRegistros::Alfabeto alfabeto) {
  if (bloco.isEmpty()) return {};
  return bloco.toUtf8().toBase64(alfabeto == OpcoesRegistros::Alfabeto::urlSeguro
                                     ? QByteArray::Base64UrlEncoding
                                     : QByteArray::Base64Encoding);
}

}  // namespace

std::optional<QString> RegistrosPedido::decimalFixo(const QString& entrada, int casas) {
  // Rounding on the decimal digits as written (half away from zero), not on the nearest double:
  // "0.125" gives "0,13", as a person reading the stored price expects.
  const std::optional<Decimal> d = DecimalReader::decimal(entrada);
  if (!d) return std::nullopt;
  return d->fixed(casas, u',');
}

QString RegistrosPedido::campoNumero(const QString& numero, bool novoFormato) {
  const int largura = NumeracaoPedido::largura(novoFormato);
  // "0120051" is order 120051: written by its value, so leading zeros never make it too wide.
  const QString n = NumeracaoPedido::canonico(numero).value_or(numero.trimmed());
  if (n.toUcs4().size() > largura) {
    throw RegistroPedidoException(
        QStringLiteral("O número do pedido %1 não cabe em %2 posições: verifique o \"Novo "
                       "Formato de Pedido\" nas configurações.")
            .arg(n)
            .arg(largura));
  }
  return Util::completarDados(n, largura, kZero, kEsquerda);
}

// Each block is written with the order number field given (`campo`); messages name the order as
// `d.numero`, which before numbering is the identifier the representative sees.
namespace {

QString montarCabecalho(const DadosPedido& d, const OpcoesRegistros& o, const QString& campo) {
  const QString cpf = obrigatorio(d.pedido, QStringLiteral("cpf_cnpj"), d.numero,
                                  QStringLiteral("CPF/CNPJ do cliente"));
  const QVariant dataPedido = d.pedido.value(QStringLiteral("datapedido"));
  const auto dataHora = dataPedido.isNull() ? std::nullopt : lerData(dataPedido.toString());
  if (!dataHora) {
    throw RegistroPedidoException(QStringLiteral("Pedido %1: data do pedido inválida (\"%2\").")
                                      .arg(d.numero, texto(dataPedido)));
  }
  QString prazo;
  if (o.fontePrazo == OpcoesRegistros::FontePrazo::selecionado) {
    if (!d.prazoSelecionado) {
      throw RegistroPedidoException(
          QStringLiteral("Pedido %1 sem forma de pagamento: não foi possível montar o pedido.")
              .arg(d.numero));
    }
    prazo = texto(*d.prazoSelecionado);
  } else {
    prazo = obrigatorio(d.pedido, QStringLiteral("forma_pagamento"), d.numero,
                        QStringLiteral("forma de pagamento"));
  }
  const QVariant codtabela = d.pedido.value(QStringLiteral("codtabela"));
  const QString data = dataHora->data.toString(QStringLiteral("ddMMyyyy"));

  const QStringList campos = {
      campo,
      campoNumerico(cpf, 14, QStringLiteral("o CPF/CNPJ do cliente"), d.numero),
      data,
      data,
      dataHora->hora.toString(QStringLiteral("HHmm")),
      kZero,
      QStringLiteral("0         "),
      campoTexto(prazo, 10),
      QString(10, u' '),
      QStringLiteral("N"),
      QStringLiteral("N"),
      codtabela.isNull() ? QStringLiteral("null") : texto(codtabela),
      QStringLiteral("000"),
      QStringLiteral("000"),
      texto(d.codigoVendedor),
  };
  return campos.join(u'|');
}

QString montarItens(const DadosPedido& d, const QString& campo) {
  QString out;
  for (const QVariantMap& item : d.itens) {
    const QString produto = texto(item.value(QStringLiteral("cod_produto")));
    const QString qtde =
        numeroItem(item, QStringLiteral("qtde"), 0, d.numero, QStringLiteral("a quantidade"));
    const QString valor =
        numeroItem(item, QStringLiteral("valor"), 2, d.numero, QStringLiteral("o preço"));
    const QString custo =
        numeroItem(item, QStringLiteral("custo"), 5, d.numero, QStringLiteral("o custo"));
    const QString doProduto = QStringLiteral(" do produto ") + produto;
    const QStringList campos = {
        campo,
        campoNumerico(produto, 8, QStringLiteral("o código") + doProduto, d.numero),
        campoNumerico(qtde, 6, QStringLiteral("a quantidade") + doProduto, d.numero),
        campoNumerico(valor, 7, QStringLiteral("o preço") + doProduto, d.numero),
        campoTexto(texto(item.value(QStringLiteral("nome_negoc"))), 10),
        texto(d.codigoVendedor),
        campoNumerico(custo, 11, QStringLiteral("o custo") + doProduto, d.numero),
    };
    out += campos.join(u'|');
  }
  return out;
}

QString montarObservacoes(const DadosPedido& d, const OpcoesRegistros& o, const QString& campo) {
  const auto temNota = [](const QVariantMap& depto) {
    return !texto(depto.value(QStringLiteral("obs"))).isEmpty();
  };
  bool algumaNota = false;
  for (const QVariantMap& depto : d.departamentos) algumaNota = algumaNota || temNota(depto);
  if (!algumaNota) return {};

  QString out;
  for (const QVariantMap& depto : d.departamentos) {
    if (o.observacoes == OpcoesRegistros::Observacoes::soComNota && !temNota(depto)) continue;
    const QStringList campos = {
        campo,
        campoTexto(texto(depto.value(QStringLiteral("nome"))), 10),
        campoTexto(texto(depto.value(QStringLiteral("obs"))), 140),
        texto(d.codigoVendedor),
    };
    out += campos.join(u'|');
  }
  return out;
}

QString montarEndereco(const DadosPedido& d, const QString& campo) {
  if (!d.endereco) return {};
  const QVariantMap& e = *d.endereco;
  const auto col = [&e](const char* nome) { return texto(e.value(QLatin1String(nome))); };
  const QStringList campos = {
      campo,
      campoNumerico(texto(d.pedido.value(QStringLiteral("cliente"))), 5,
                    QStringLiteral("o código do cliente"), d.numero),
      campoTexto(col("endereco"), 40),
      campoTexto(col("numero"), 15),
      campoTexto(col("complemento"), 20),
      campoTexto(col("bairro"), 15),
      campoTexto(col("cidade"), 15),
      campoTexto(col("uf"), 2),
      campoTexto(col("cep"), 8),
  };
  return campos.join(u'|');
}

}  // namespace

QString RegistrosPedido::cabecalho(const DadosPedido& d, const OpcoesRegistros& o) {
  return montarCabecalho(d, o, campoNumero(d.numero, o.novoFormato));
}

QString RegistrosPedido::itens(const DadosPedido& d, const OpcoesRegistros& o) {
  return montarItens(d, campoNumero(d.numero, o.novoFormato));
}

QString RegistrosPedido::observacoes(const DadosPedido& d, const OpcoesRegistros& o) {
  return montarObservacoes(d, o, campoNumero(d.numero, o.novoFormato));
}

QString RegistrosPedido::endereco(const DadosPedido& d, const OpcoesRegistros& o) {
  return montarEndereco(d, campoNumero(d.numero, o.novoFormato));
}

void RegistrosPedido::verificar(const DadosPedido& d, const OpcoesRegistros& o) {
  // The number is not known yet: a field of zeros stands in for it.
  const QString campo(NumeracaoPedido::largura(o.novoFormato), u'0');
  montarCabecalho(d, o, campo);
  montarItens(d, campo);
  montarObservacoes(d, o, campo);
  montarEndereco(d, campo);
}

void RegistrosPedido::verificarItem(const QVariantMap& item, const QString& pedido) {
  DadosPedido d;
  d.numero = pedido;
  d.itens = {item};
  // The order's number does not matter to an item's fields: a field of zeros stands in for it.
  montarItens(d, QString(NumeracaoPedido::largura(false), u'0'));
}

CorpoPedido RegistrosPedido::montar(const DadosPedido& d, const OpcoesRegistros& o) {
  const QString numero = campoNumero(d.numero, o.novoFormato);
  const QString recpedid = montarCabecalho(d, o, numero);
  const QString recitens = montarItens(d, numero);
  const QString recobs = montarObservacoes(d, o, numero);
  const QString receep = montarEndereco(d, numero);
  DiagnosticLog::line(QStringLiteral("recpedid"), recpedid);
  DiagnosticLog::line(QStringLiteral("recitens"), recitens);
  DiagnosticLog::line(QStringLiteral("recobs"), recobs);
  DiagnosticLog::line(QStringLiteral("receep"), receep);

  CorpoPedido corpo;
  corpo.append(QStringLiteral("idempresa"), d.idEmpresa);
  corpo.append(QStringLiteral("codvendedor"), d.codigoVendedor);
  corpo.append(QStringLiteral("pedido"), numero);
  corpo.append(QStringLiteral("recpedid"), QString::fromLatin1(base64(recpedid, o.alfabeto)));
  corpo.append(QStringLiteral("recclien"), QString());
  corpo.append(QStringLiteral("recitens"), QString::fromLatin1(base64(recitens, o.alfabeto)));
  corpo.append(QStringLiteral("recobs"), QString::fromLatin1(base64(recobs, o.alfabeto)));
  corpo.append(QStringLiteral("receep"), QString::fromLatin1(base64(receep, o.alfabeto)));
  DiagnosticLog::line(QStringLiteral("Pedido montado"), QString::fromUtf8(corpo.toJson()));
  return corpo;
}
