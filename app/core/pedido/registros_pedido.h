#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

#include "model/corpo_pedido.h"

// What differs between the two senders of an order: the bulk send and the editor's send of one
// order write the same records, with these choices.
struct OpcoesRegistros {
  enum class Alfabeto {
    padrao,     // RFC 4648 "+", "/" (bulk send)
    urlSeguro,  // RFC 4648 "-", "_", with "=" padding (editor's send)
  };
  enum class FontePrazo {
    pedido,       // the order's stored forma_pagamento (bulk send)
    selecionado,  // the term chosen on screen, DadosPedido::prazoSelecionado (editor's send)
  };
  enum class Observacoes {
    todosOsDepartamentos,  // every department once any has a note (bulk send)
    soComNota,             // only the departments that have a note (editor's send)
  };

  Alfabeto alfabeto = Alfabeto::padrao;
  FontePrazo fontePrazo = FontePrazo::pedido;
  Observacoes observacoes = Observacoes::todosOsDepartamentos;
  bool novoFormato = false;  // store key "novopedido": order number 11 wide instead of 6
};

// One order as its records are written from it. Rows are as the database gives them: column
// name -> text, or a null value for NULL.
struct DadosPedido {
  QString numero;                           // the order number after numbering
  QVariantMap pedido;                       // the pedidos row plus the customer's cpf_cnpj
  std::optional<QString> prazoSelecionado;  // FontePrazo::selecionado: the term's nome
  QList<QVariantMap> itens;                 // pedidos_itens rows, in record order
  QList<QVariantMap> departamentos;         // DEPTO rows with the order's note as "obs"
  std::optional<QVariantMap> endereco;      // the EPPPEDIDO row, when the order has one
  QString codigoVendedor;
  QString idEmpresa;
};

// The fixed-width text records of an order upload and the body that carries them. Every
// function throws RegistroPedidoException with a message for the representative when the order's
// data cannot be written: a value that is not a number, a negative amount, or a number or code
// wider than its field (cut, it would reach the back office as another value). Texts (payment
// term, negotiation, note, address) are cut to their width by design.
namespace RegistrosPedido {

// The order number, zeros on the left, 6 or 11 wide. A number wider than the field is refused:
// cut, it would name another order at the back office.
QString campoNumero(const QString& numero, bool novoFormato);

QString cabecalho(const DadosPedido& dados, const OpcoesRegistros& opcoes);
QString itens(const DadosPedido& dados, const OpcoesRegistros& opcoes);
QString observacoes(const DadosPedido& dados, const OpcoesRegistros& opcoes);
QString endereco(const DadosPedido& dados, const OpcoesRegistros& opcoes);

// Every record of the order can be written, whatever number it gets: checked before the
// order is numbered, so that an order that cannot be sent holds no number. Throws as above.
void verificar(const DadosPedido& dados, const OpcoesRegistros& opcoes);

// One item row (cod_produto, qtde, valor, custo) as its record would be written for order
// `pedido` (the identifier the representative sees): throws as above, with the send's message,
// when it cannot be. The product screen checks an item with it before the item is written.
void verificarItem(const QVariantMap& item, const QString& pedido);

// The eight members: idempresa, codvendedor, pedido, recpedid, recclien, recitens, recobs,
// receep; each record block as UTF-8 in Base64 of the chosen alphabet ("" for an empty block).
// Writes each block and the body to the diagnostic log.
CorpoPedido montar(const DadosPedido& dados, const OpcoesRegistros& opcoes);

// `texto` (a decimal with "." or ",") rounded half away from zero to exactly `casas` decimals,
// with "," as separator: "12.5", 2 -> "12,50"; "3.0", 0 -> "3". Absent when not a number.
std::optional<QString> decimalFixo(const QString& texto, int casas);

}  // namespace RegistrosPedido
