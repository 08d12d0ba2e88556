#include "pedido/registros_pedido.h"

#include <QDate>
#include <QRegularExpression>
#include <QTime>
#include <cmath>

#include "exceptions/registro_pedido_exception.h"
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

// Pads or cuts a field. Texts are cut to their width by design. A number or code that does not
// fit is written as the format has always written it (its first characters), and the log says
// so, since the back office then reads another value.
QString campo(const QString& valor, int largura, const QString& fill, int lado, const char* nome,
              const QString& numero) {
  if (lado == kEsquerda && valor.toUcs4().size() > largura) {
    DiagnosticLog::line(QStringLiteral("Valor maior que o campo do registro"),
                        QStringLiteral("pedido %1, %2 \"%3\" em %4 posições")
                            .arg(numero, QString::fromUtf8(nome), valor)
                            .arg(largura));
  }
  return Util::completarDados(valor, largura, fill, lado);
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
  const auto fixo = v.isNull() ? std::nullopt : RegistrosPedido::decimalFixo(v.toString(), casas);
  if (!fixo) {
    throw RegistroPedidoException(
        QStringLiteral("Pedido %1: %2 do produto %3 não é um número (\"%4\").")
            .arg(numero, oQue, texto(item.value(QStringLiteral("cod_produto"))), texto(v)));
  }
  return *fixo;
}

QByteArray base64(const QString& bloco, OpcoesRegistros::Alfabeto alfabeto) {
  if (bloco.isEmpty()) return {};
  return bloco.toUtf8().toBase64(alfabeto == OpcoesRegistros::Alfabeto::urlSeguro
                                     ? QByteArray::Base64UrlEncoding
                                     : QByteArray::Base64Encoding);
}

}  // namespace

std::optional<QString> RegistrosPedido::decimalFixo(const QString& entrada, int casas) {
  QString t = entrada.trimmed();
  t.replace(u',', u'.');
  static const QRegularExpression plano(QStringLiteral("^([+-]?)(\\d*)(?:\\.(\\d*))?$"));
  auto m = plano.match(t);
  if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty())) {
    // Exponent forms and the like: through a double, written out in full first.
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    t = QString::number(v, 'f', 20);
    m = plano.match(t);
    if (!m.hasMatch()) return std::nullopt;
  }
  const bool negativo = m.captured(1) == u"-";
  QString inteiro = m.captured(2);
  QString fracao = m.captured(3);
  if (inteiro.isEmpty()) inteiro = kZero;

  // Rounding on the decimal digits as written (half away from zero), not on the nearest double:
  // "0.125" gives "0.13", as a person reading the stored price expects.
  QString digitos = inteiro + fracao.leftJustified(casas, u'0', true);
  const bool sobe = fracao.size() > casas && fracao.at(casas) >= u'5';
  if (sobe) {
    int i = int(digitos.size()) - 1;
    while (i >= 0) {
      if (digitos.at(i) == u'9') {
        digitos[i] = u'0';
        --i;
      } else {
        digitos[i] = QChar(digitos.at(i).unicode() + 1);
        break;
      }
    }
    if (i < 0) digitos.prepend(u'1');
  }
  QString parteInteira = digitos.left(digitos.size() - casas);
  const QString parteDecimal = digitos.right(casas);
  while (parteInteira.size() > 1 && parteInteira.startsWith(u'0')) parteInteira.remove(0, 1);
  if (parteInteira.isEmpty()) parteInteira = kZero;
  const bool zero = !parteInteira.contains(QRegularExpression(QStringLiteral("[1-9]"))) &&
                    !parteDecimal.contains(QRegularExpression(QStringLiteral("[1-9]")));
  QString out = (negativo && !zero ? QStringLiteral("-") : QString()) + parteInteira;
  if (casas > 0) out += u',' + parteDecimal;
  return out;
}

QString RegistrosPedido::campoNumero(const QString& numero, bool novoFormato) {
  const int largura = novoFormato ? 11 : 6;
  const QString n = numero.trimmed();
  if (n.toUcs4().size() > largura) {
    throw RegistroPedidoException(
        QStringLiteral("O número do pedido %1 não cabe em %2 posições: verifique o \"Novo "
                       "Formato de Pedido\" nas configurações.")
            .arg(n)
            .arg(largura));
  }
  return Util::completarDados(n, largura, kZero, kEsquerda);
}

QString RegistrosPedido::cabecalho(const DadosPedido& d, const OpcoesRegistros& o) {
  const QString numero = campoNumero(d.numero, o.novoFormato);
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
      numero,
      campo(cpf, 14, kZero, kEsquerda, "CPF/CNPJ", d.numero),
      data,
      data,
      dataHora->hora.toString(QStringLiteral("HHmm")),
      kZero,
      QStringLiteral("0         "),
      campo(prazo, 10, kEspaco, kDireita, "forma de pagamento", d.numero),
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

QString RegistrosPedido::itens(const DadosPedido& d, const OpcoesRegistros& o) {
  const QString numero = campoNumero(d.numero, o.novoFormato);
  QString out;
  for (const QVariantMap& item : d.itens) {
    const QString qtde =
        numeroItem(item, QStringLiteral("qtde"), 0, d.numero, QStringLiteral("a quantidade"));
    const QString valor =
        numeroItem(item, QStringLiteral("valor"), 2, d.numero, QStringLiteral("o preço"));
    const QString custo =
        numeroItem(item, QStringLiteral("custo"), 5, d.numero, QStringLiteral("o custo"));
    const QStringList campos = {
        numero,
        campo(texto(item.value(QStringLiteral("cod_produto"))), 8, kZero, kEsquerda,
              "código do produto", d.numero),
        campo(qtde, 6, kZero, kEsquerda, "quantidade", d.numero),
        campo(valor, 7, kZero, kEsquerda, "preço", d.numero),
        campo(texto(item.value(QStringLiteral("nome_negoc"))), 10, kEspaco, kDireita, "negociação",
              d.numero),
        texto(d.codigoVendedor),
        campo(custo, 11, kZero, kEsquerda, "custo", d.numero),
    };
    out += campos.join(u'|');
  }
  return out;
}

QString RegistrosPedido::observacoes(const DadosPedido& d, const OpcoesRegistros& o) {
  const auto temNota = [](const QVariantMap& depto) {
    return !texto(depto.value(QStringLiteral("obs"))).isEmpty();
  };
  bool algumaNota = false;
  for (const QVariantMap& depto : d.departamentos) algumaNota = algumaNota || temNota(depto);
  if (!algumaNota) return {};

  const QString numero = campoNumero(d.numero, o.novoFormato);
  QString out;
  for (const QVariantMap& depto : d.departamentos) {
    if (o.observacoes == OpcoesRegistros::Observacoes::soComNota && !temNota(depto)) continue;
    const QStringList campos = {
        numero,
        campo(texto(depto.value(QStringLiteral("nome"))), 10, kEspaco, kDireita, "setor", d.numero),
        campo(texto(depto.value(QStringLiteral("obs"))), 140, kEspaco, kDireita, "observação",
              d.numero),
        texto(d.codigoVendedor),
    };
    out += campos.join(u'|');
  }
  return out;
}

QString RegistrosPedido::endereco(const DadosPedido& d, const OpcoesRegistros& o) {
  if (!d.endereco) return {};
  const QVariantMap& e = *d.endereco;
  const auto col = [&e](const char* nome) { return texto(e.value(QLatin1String(nome))); };
  const QStringList campos = {
      campoNumero(d.numero, o.novoFormato),
      campo(texto(d.pedido.value(QStringLiteral("cliente"))), 5, kZero, kEsquerda,
            "código do cliente", d.numero),
      campo(col("endereco"), 40, kEspaco, kDireita, "endereço", d.numero),
      campo(col("numero"), 15, kEspaco, kDireita, "número", d.numero),
      campo(col("complemento"), 20, kEspaco, kDireita, "complemento", d.numero),
      campo(col("bairro"), 15, kEspaco, kDireita, "bairro", d.numero),
      campo(col("cidade"), 15, kEspaco, kDireita, "cidade", d.numero),
      campo(col("uf"), 2, kEspaco, kDireita, "UF", d.numero),
      campo(col("cep"), 8, kEspaco, kDireita, "CEP", d.numero),
  };
  return campos.join(u'|');
}

CorpoPedido RegistrosPedido::montar(const DadosPedido& d, const OpcoesRegistros& o) {
  const QString numero = campoNumero(d.numero, o.novoFormato);
  const QString recpedid = cabecalho(d, o);
  const QString recitens = itens(d, o);
  const QString recobs = observacoes(d, o);
  const QString receep = endereco(d, o);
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
