#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "features/produto/produto_state.h"
#include "features/produto/produtos_repository.h"
#include "state/controller.h"
#include "state/latest_request.h"

// What the product list searches with.
struct BuscaProdutos {
  QString idPedido;  // as stored; empty for none
  bool isAlfa = true;
  bool isInit = false;
  QString search;
  QString subFilter;  // "", "P", "Q", "N" or "M"
};

// The controller of the product list ("/produto") and of the product detail
// ("/produto/detail"); each screen has its own.
class ProdutoController : public Controller<ProdutoState> {
  Q_OBJECT
 public:
  explicit ProdutoController(std::shared_ptr<ProdutosRepository> repository,
                             QObject* parent = nullptr);

  // ---- The list ----

  using Busca = BuscaProdutos;
  // Loads the list: `loading`, then `loaded` with the rows, or `error` with "Erro ao buscar os
  // Produtos" (the rows shown stay). When searches overlap, only the newest one publishes.
  QCoro::Task<void> loadProdutos(Busca busca = {});

  // Whether order `idPedido` already holds an item of product `codigo`. Publishes `loading`,
  // then `error` with "Produto já existe na Lista, verifique!" (answering true) or `loaded`
  // (answering false), so that the loader is gone before the detail opens over the list.
  QCoro::Task<bool> existeProdutoPedido(QString codigo, QString idPedido);

  // The search keyboard's mode, stored under "tipoteclado": true = by name (ALF).
  bool tipoTeclado() const;
  void salvarTipoTeclado(bool alfa);
  // The highlight setting "mostrardestaque": off only when it holds "0".
  bool mostrarDestaque() const;

  // ---- The detail ----

  // The option "Preço Produto Tabela" (stored under "produtoTabela", on by default).
  bool produtoTabela() const;
  void salvarProdutoTabela(bool tabela);
  // Whether the session asks the server for the stock balance (mostrarestoque "1").
  bool mostrarEstoque() const;

  // What the detail does once it is on screen, each step after the previous one: the price
  // rows (and, beside the rest, the pending-issues check), the preselected table, the online
  // stock when the session asks for it, and the photo.
  QCoro::Task<void> carregarDetalhe(Row produto, QString idPedido, bool edit);

  QCoro::Task<void> findNegociasByProduto(Row produto);
  // The reasons not to sell the product as it is (no stock, no price, no negotiation, a
  // purchasing alert): `error` with the reasons and "Existem pendências", or `loaded`.
  QCoro::Task<void> validarPopUp(Row produto);
  // `errors` with the product's purchasing alert (PRODUTO2.valor2) added, if it has one.
  QCoro::Task<QStringList> buscarAlertasProduto(QStringList errors, Row produto);
  // Publishes the preselected table as `precoSelecionado` (the table of the item itself when
  // `edit`, of the order's latest item otherwise, or the company's default).
  QCoro::Task<void> buscarNegociacaoPadrao(QString idPedido, bool edit, QString codigo);
  // Publishes `saldoEstoque` ("<n> Un.") from the server; any failure, or an answer about
  // another product, leaves it as it was.
  QCoro::Task<void> atualizarSaldoProduto(QString codigo);
  // Fetches the photo `nomeArquivo` into the photo folder and publishes `img` when a file is
  // there afterwards.
  QCoro::Task<void> requestPermission(QString nomeArquivo);
  void selecionarPreco(const QString& nome);
  // The minimum quantity of the product in table `tabela` (TABPRECO.desc1), 0 for none; the
  // price row is found as the prices are (codes compared as integers).
  QCoro::Task<int> buscarValidacaoMininoPedido(Row produto, QString tabela);

  struct ItemPedido {
    QString codigo;
    QString custo;  // decimal text with a point
    bool edit = false;
    QString idPedido;
    QString qtde;  // whole number
    QString tabela;
    QString valor;  // unit price with ST, decimal text with a point
  };
  // Writes the item (a new pedidos_itens row, or the edited item's quantity and prices) and
  // publishes `added`; a product already in the order (not editing) publishes `error` with
  // "Produto já existe na Lista, verifique!" and writes nothing.
  QCoro::Task<void> adicionarProduto(ItemPedido item);

  // The detail's "Adicionar" / "Atualizar" (button, or Enter in the quantity box).
  struct Adicao {
    Row produto;
    QString idPedido;                  // as stored
    QString st = QStringLiteral("1");  // "1": the table's ST is added to the price
    bool edit = false;
    QString quantidade;  // the box's text
    bool porEnter = false;
  };
  struct ResultadoAdicao {
    enum class Tipo {
      nada,     // nothing to do, nothing to show
      erro,     // error banner `mensagem`
      aviso,    // information banner `mensagem`; the quantity box takes the focus
      enviado,  // the item went to adicionarProduto: the state says how it ended
    };
    Tipo tipo = Tipo::nada;
    QString mensagem;
    std::optional<QString> quantidade;  // the quantity box's new text, selected
  };
  QCoro::Task<ResultadoAdicao> confirmarAdicao(Adicao adicao);

  // The price row of the chosen table (`precoSelecionado`), if the product has it.
  std::optional<Row> precoEscolhido() const;

 private:
  QCoro::Task<int> contarItens(QString codigo, QString idPedido);
  void publishErrorWithoutReasons(const QString& message);

  std::shared_ptr<ProdutosRepository> repository_;
  LatestRequest buscas_;
};
