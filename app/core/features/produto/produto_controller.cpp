/*
 * Backs the product list and the product detail of an order. A search loads the product rows;
 * opening a product fetches its negotiations, the default price table, the stock balance and the
 * photo, and runs a check whose pending reasons the screen shows as a dialog. confirmarAdicao
 * checks the chosen table, the quantity, the minimum and the sales multiple before
 * adicionarProduto writes or updates the item. Every step publishes `loading` and then `loaded` or
 * `error`, and after each await it checks through a QPointer that the controller still exists
 * before touching state. Keyboard and table-view preferences are read from and stored in Settings.
 */
#include "features/produto/produto_controller.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <cmath>
#include <exception>

#include "exceptions/registro_pedido_exception.h"
#include "exceptions/repository_exception.h"
#include "extensions/formatter_extension.h"
#include "features/produto/produto_regras.h"
#include "fotos/fotos_produto.h"
#include "local/box.h"
#include "local/sessao.h"
#include "local/settings_keys.h"
#include "pedido/registros_pedido.h"
#include "util/clock.h"
#include "util/decimal_reader.h"
#include "util/diagnostic_log.h"

namespace {

// Used both as the single reason in `errors` and as the banner text when the product is already in
// the order.
const QString kJaExiste = QStringLiteral("Produto já existe na Lista, verifique!");

// The column's value as text; the column name is given as Latin-1.
QString texto(const Row& row, const char* coluna) {
  return row.value(QString::fromLatin1(coluna)).toString();
}

// Builds the text from ProdutoRegras::kQuantidadeMaxima. Both quantity checks in confirmarAdicao
// use it: the typed one and the one after the multiple adjustment.
QString mensagemQuantidadeMaxima() {
  return QStringLiteral("Quantidade máxima (%1) ultrapassada, verifique!")
      .arg(ProdutoRegras::kQuantidadeMaxima);
}

// The item as the order's records read it.
QVariantMap registroDoItem(const ProdutoController::ItemPedido& item) {
  // These four fields are what RegistrosPedido::verificarItem reads in confirmarAdicao before
  // anything is written.
  QVariantMap registro;
  registro.insert(QStringLiteral("cod_produto"), item.codigo);
  registro.insert(QStringLiteral("qtde"), item.qtde);
  registro.insert(QStringLiteral("valor"), item.valor);
  registro.insert(QStringLiteral("custo"), item.custo);
  return registro;
}

}  // namespace

ProdutoController::ProdutoController(std::shared_ptr<ProdutosRepository> repository,
                                     QObject* parent)
    : Controller<ProdutoState>(ProdutoState{}, parent), repository_(std::move(repository)) {}

// The quiet copy must come first. publishError then starts from a record whose reasons are empty,
// so reasons left from an earlier check do not come back with this error.
void ProdutoController::publishErrorWithoutReasons(const QString& message) {
  // An empty list of reasons: the screen shows the banner, not the dialog of earlier reasons.
  setStateQuietly(state().copyWith({.errors = QStringList{}}));
  publishError(message);
}

// ---- The list ----

QCoro::Task<void> ProdutoController::loadProdutos(Busca busca) {
  QPointer<ProdutoController> self(this);
  // The ticket is taken before the await and compared after it. When searches overlap, only the
  // newest one publishes its rows or its error.
  const quint64 ticket = buscas_.next();
  emitState(state().copyWith({.status = ProdutoStatus::loading}));
  // A local copy of the shared pointer keeps the repository alive across the await, even if the
  // controller is destroyed meanwhile.
  auto repository = repository_;
  try {
    RowTable rows = co_await repository->findAllProdutos(busca.idPedido, busca.isAlfa, busca.isInit,
                                                         busca.search, busca.subFilter);
    // A newer search is on its way: its rows, not these, are the answer.
    if (!self || !buscas_.isNewest(ticket)) co_return;
    emitState(state().copyWith({.status = ProdutoStatus::loaded, .produtos = rows}));
  } catch (...) {
    logCaught(QStringLiteral("Erro ao buscar os Produtos"));
    // An older search that failed stays silent, so its error cannot cover the newer search's
    // result.
    if (self && buscas_.isNewest(ticket)) publishErrorWithoutReasons(QStringLiteral("Erro ao buscar os Produtos"));
  }
}

// Counts the order's rows for the product. An absent count is read as 0.
QCoro::Task<int> ProdutoController::contarItens(QString codigo, QString idPedido) {
  const QVariantList args{codigo, idPedido};
  const std::optional<int> n = co_await DatabaseHelper::instance().queryRowCount(args);
  co_return n.value_or(0);
}

// Answers true when the product must not be opened: it is already in the order, or the check
// failed.
QCoro::Task<bool> ProdutoController::existeProdutoPedido(QString codigo, QString idPedido) {
  QPointer<ProdutoController> self(this);
  emitState(state().copyWith({.status = ProdutoStatus::loading}));
  try {
    const int n = co_await contarItens(codigo, idPedido);
    // A destroyed controller still answers, but publishes nothing.
    if (!self) co_return n > 0;
    if (n > 0) {
      emitState(state().copyWith({.status = ProdutoStatus::error,
                                  .errors = QStringList{kJaExiste},
                                  .errorMessage = kJaExiste}));
      co_return true;
    }
    emitState(state().copyWith({.status = ProdutoStatus::loaded}));
    co_return false;
  } catch (...) {
    logCaught(QStringLiteral("Erro ao verificar o produto no pedido"));
  }
  // Without the answer the product is not opened: an order must not get the same product twice.
  if (self) publishErrorWithoutReasons(QStringLiteral("Erro ao verificar o produto no pedido"));
  co_return true;
}

bool ProdutoController::tipoTeclado() const {
  return Settings::tipoteclado.get();
}

void ProdutoController::salvarTipoTeclado(bool alfa) {
  Settings::tipoteclado.set(alfa);
}

// A stored bool is used as is. Any other stored value is compared as text, so "0" is false and,
// for example, "1" is true.
bool ProdutoController::mostrarDestaque() const {
  const QVariant v = Settings::mostrardestaque.raw();
  if (v.typeId() == QMetaType::Bool) return v.toBool();
  return v.toString() != u"0";
}

// ---- The detail ----

bool ProdutoController::produtoTabela() const {
  return Settings::produtoTabela.get();
}

void ProdutoController::salvarProdutoTabela(bool tabela) {
  Settings::produtoTabela.set(tabela);
}

// Reads the session's mostrarestoque. Only "1" shows stock, and a session that cannot be read
// counts as false.
bool ProdutoController::mostrarEstoque() const {
  try {
    return Util::AUTH().mostrarestoque.value_or(QString()) == u"1";
  } catch (...) {
    logCaught(QStringLiteral("Erro ao ler a sessão"));
    return false;
  }
}

// Negotiations come first, because the validation they start reads `prazos`. Then the default
// table, the stock balance only when stock is shown, and the photo last. The sequence stops as
// soon as the controller is gone.
QCoro::Task<void> ProdutoController::carregarDetalhe(Row produto, QString idPedido, bool edit) {
  QPointer<ProdutoController> self(this);
  const QString codigo = texto(produto, "codigo");
  co_await findNegociasByProduto(produto);
  if (!self) co_return;
  co_await buscarNegociacaoPadrao(idPedido, edit, codigo);
  if (!self) co_return;
  if (mostrarEstoque()) {
    co_await atualizarSaldoProduto(codigo);
    if (!self) co_return;
  }
  // A code that is not a whole number has no photo.
  if (const std::optional<QString> nome = FotosProduto::nomeArquivoFoto(codigo))
    co_await requestPermission(*nome);
}

QCoro::Task<void> ProdutoController::findNegociasByProduto(Row produto) {
  QPointer<ProdutoController> self(this);
  emitState(state().copyWith({.status = ProdutoStatus::loading}));
  auto repository = repository_;
  try {
    const QString codigo = texto(produto, "codigo");
    QList<Row> prazos = co_await repository->findNegociasByProduto(codigo);
    if (!self) co_return;
    // Published with this step's own status: the check running beside it may have published
    // `error` meanwhile, and that dialog must not come again with every later record.
    emitState(state().copyWith({.status = ProdutoStatus::loading, .prazos = prazos}));
    // Beside the rest of the opening: its dialog may come after the table or the stock.
    validarPopUp(produto);
  } catch (...) {
    logCaught(QStringLiteral("Erro ao buscar negociação"));
    if (self) publishErrorWithoutReasons(QStringLiteral("Erro ao buscar os negociação"));
  }
  // Every path that gets here ends with `loaded`, including the one after a published error.
  if (self) emitState(state().copyWith({.status = ProdutoStatus::loaded}));
}

// Collects the pending reasons for the product. For example, a description whose stock figure is 0
// adds "- Estoque está zerado", and a price of 0 adds "- Valor está zerado".
QCoro::Task<void> ProdutoController::validarPopUp(Row produto) {
  QPointer<ProdutoController> self(this);
  try {
    emitState(state().copyWith({.status = ProdutoStatus::loading}));
    const QString descricao = texto(produto, "descricao");
    QStringList errors;
    // A figure that cannot be read fails its check like a zero would.
    const std::optional<qint64> estoque = ProdutoRegras::estoqueDaDescricao(descricao);
    if (!estoque || *estoque < 1) errors.append(QStringLiteral("- Estoque está zerado"));
    const std::optional<double> preco = ProdutoRegras::precoDaDescricao(descricao);
    if (!preco || *preco <= 0) errors.append(QStringLiteral("- Valor está zerado"));
    // `prazos` is the list that findNegociasByProduto published just before starting this check.
    if (state().prazos.isEmpty())
      errors.append(
          QStringLiteral("- Não existe negociação para o produto selecionado, escolha outro"));
    // The stock-alert lookup may add one more reason to the list it receives and returns.
    errors = co_await buscarAlertasProduto(errors, produto);
    if (!self) co_return;
    if (errors.isEmpty()) {
      // An empty reason list is published explicitly, so that a dialog from an earlier product is
      // cleared.
      emitState(state().copyWith({.status = ProdutoStatus::loaded, .errors = QStringList{}}));
    } else {
      emitState(state().copyWith({.status = ProdutoStatus::error,
                                  .errors = errors,
                                  .errorMessage = QStringLiteral("Existem pendências")}));
    }
  } catch (...) {
    // Started without an awaiter: nothing may escape.
    logCaught(QStringLiteral("Erro ao validar o produto"));
    if (self) emitState(state().copyWith({.status = ProdutoStatus::loaded}));
  }
}

// Maps the server's alert code to a reason: "A" to "D" each add one line, and any other code adds
// nothing. On a failure, the list received is returned unchanged.
QCoro::Task<QStringList> ProdutoController::buscarAlertasProduto(QStringList errors, Row produto) {
  QPointer<ProdutoController> self(this);
  emitState(state().copyWith({.status = ProdutoStatus::loading}));
  try {
    // Calls repository_ directly rather than through a local copy of the pointer.
    const QString valor2 = co_await repository_->buscarAlertaEstoque(texto(produto, "codigo"));
    if (valor2 == u"A") {
      errors.append(
          QStringLiteral("- Estoque está zerado e não existe pedido de compra deste produto!"));
    } else if (valor2 == u"B") {
      errors.append(
          QStringLiteral("- Estoque está zerado e existe pedido de compra deste produto!"));
    } else if (valor2 == u"C") {
      errors.append(QStringLiteral(
          "- Estoque com risco (Abaixo de 1 semana) e não existe pedido de compra!"));
    } else if (valor2 == u"D") {
      errors.append(
          QStringLiteral("- Estoque com risco (Abaixo de 1 Semana) e existe pedido de compra!"));
    }
  } catch (...) {
    logCaught(QStringLiteral("Erro ao buscar alertas do produto"));
  }
  if (self) emitState(state().copyWith({.status = ProdutoStatus::loaded}));
  co_return errors;
}

QCoro::Task<void> ProdutoController::buscarNegociacaoPadrao(QString idPedido, bool edit,
                                                            QString codigo) {
  QPointer<ProdutoController> self(this);
  emitState(state().copyWith({.status = ProdutoStatus::loading}));
  auto repository = repository_;
  try {
    // An edited item keeps the table of its own row; a new one takes the order's latest.
    const QString produto = edit ? codigo : QString();
    const Row row = co_await repository->buscarNegociacaoPadrao(idPedido, produto);
    if (!self) co_return;
    const QVariant nome = row.value(QStringLiteral("nometabpadrao"));
    // A null nometabpadrao leaves precoSelecionado as it was.
    if (!nome.isNull())
      emitState(state().copyWith(
          {.status = ProdutoStatus::loading, .precoSelecionado = nome.toString()}));
  } catch (...) {
    logCaught(QStringLiteral("Erro ao buscar negociação"));
    if (self) publishErrorWithoutReasons(QStringLiteral("Erro ao buscar os negociação"));
  }
  if (self) emitState(state().copyWith({.status = ProdutoStatus::loaded}));
}

QCoro::Task<void> ProdutoController::atualizarSaldoProduto(QString codigo) {
  QPointer<ProdutoController> self(this);
  emitState(state().copyWith({.status = ProdutoStatus::loading}));
  auto repository = repository_;
  try {
    const QJsonObject resposta = co_await repository->buscarSaldoProduto(codigo);
    if (!self) co_return;
    const QJsonArray result = resposta.value(QStringLiteral("result")).toArray();
    // An empty `result` gives an empty object. Its code then fails to parse, so the description's
    // figure stays.
    const QJsonObject primeiro = result.isEmpty() ? QJsonObject() : result.at(0).toObject();
    bool okServidor = false, okProduto = false;
    // Both codes are compared as numbers, so a server answer of "0012" matches the product code
    // "12".
    const qlonglong doServidor = primeiro.value(QStringLiteral("codigo_produto"))
                                     .toVariant()
                                     .toString()
                                     .trimmed()
                                     .toLongLong(&okServidor);
    const qlonglong doProduto = codigo.trimmed().toLongLong(&okProduto);
    const std::optional<double> saldo =
        ProdutoRegras::lerDecimal(primeiro.value(QStringLiteral("saldo")).toVariant());
    // An answer about another product (or none at all) leaves the figure of the description.
    if (okServidor && okProduto && doServidor == doProduto && saldo) {
      emitState(state().copyWith(
          {.status = ProdutoStatus::loading,
           .saldoEstoque = ProdutoRegras::semDecimais(*saldo) + QStringLiteral(" Un.")}));
    }
  } catch (...) {
    logCaught(QStringLiteral("Saldo do produto não atualizado"));
  }
  if (self) emitState(state().copyWith({.status = ProdutoStatus::loaded}));
}

// Ensures the photo folder, then looks up the file. Only a path that names an existing file is
// published as `img`; otherwise `loaded` is published without changing it.
QCoro::Task<void> ProdutoController::requestPermission(QString nomeArquivo) {
  QPointer<ProdutoController> self(this);
  emitState(state().copyWith({.status = ProdutoStatus::loading}));
  std::optional<QString> foto;
  try {
    co_await FotosProduto::verificarExistenciaEPasta();
    const QString relativo = FotosProduto::caminhoRelativo(nomeArquivo);
    const QString caminho = co_await FotosProduto::checkIfPhotoExists(relativo);
    DiagnosticLog::line(QDir::toNativeSeparators(caminho));
    if (!caminho.isEmpty() && QFileInfo(caminho).isFile()) foto = caminho;
  } catch (...) {
    logCaught(QStringLiteral("Foto do produto indisponível"));
  }
  if (!self) co_return;
  if (foto)
    emitState(state().copyWith({.status = ProdutoStatus::loaded, .img = *foto}));
  else
    emitState(state().copyWith({.status = ProdutoStatus::loaded}));
}

void ProdutoController::selecionarPreco(const QString& nome) {
  // An empty name is ignored. Otherwise `loading` and then `loaded` are published, the second
  // carrying the chosen table.
  if (nome.isEmpty()) return;
  emitState(state().copyWith({.status = ProdutoStatus::loading}));
  emitState(state().copyWith({.status = ProdutoStatus::loaded, .precoSelecionado = nome}));
}

// The minimum quantity for the product in the table, taken from desc1 and rounded up. For example,
// 2.3 gives 3, and values are capped at 2e9 so they fit an int. A missing, unreadable or
// non-positive desc1 gives 0.
QCoro::Task<int> ProdutoController::buscarValidacaoMininoPedido(Row produto, QString tabela) {
  QPointer<ProdutoController> self(this);
  emitState(state().copyWith({.status = ProdutoStatus::loading}));
  std::exception_ptr falha;
  int minimo = 0;
  auto repository = repository_;
  try {
    const Row row = co_await repository->buscarPrecoProduto(texto(produto, "codigo"), tabela);
    // A minimum with decimals asks for the next whole quantity.
    const std::optional<double> desc1 =
        ProdutoRegras::lerDecimal(row.value(QStringLiteral("desc1")));
    if (desc1 && *desc1 > 0) minimo = int(std::min(std::ceil(*desc1), 2.0e9));
  } catch (...) {
    // The failure is held until `loaded` has been published, then rethrown to confirmarAdicao,
    // which turns it into an error result.
    falha = std::current_exception();
  }
  if (self) emitState(state().copyWith({.status = ProdutoStatus::loaded}));
  if (falha) std::rethrow_exception(falha);
  co_return minimo;
}

// Editing updates the existing row, and 0 rows changed is reported as an error. Adding counts the
// rows again right before inserting, so the same product cannot be written twice. Success is
// published as `added`.
QCoro::Task<void> ProdutoController::adicionarProduto(ItemPedido item) {
  QPointer<ProdutoController> self(this);
  emitState(state().copyWith({.status = ProdutoStatus::loading}));
  try {
    if (item.edit) {
      const int alterados = co_await repository_->alterarItemPedido(
          item.idPedido, item.codigo, item.qtde, item.valor, item.custo, item.tabela);
      if (!self) co_return;
      if (alterados == 0) {
        // The item left the order meanwhile: saying "done" would hide that nothing was saved.
        publishErrorWithoutReasons(QStringLiteral("Produto não encontrado no pedido, verifique!"));
        co_return;
      }
    } else {
      const int n = co_await contarItens(item.codigo, item.idPedido);
      if (!self) co_return;
      if (n > 0) {
        emitState(state().copyWith({.status = ProdutoStatus::error,
                                    .errors = QStringList{kJaExiste},
                                    .errorMessage = kJaExiste}));
        co_return;
      }
      // The entry time is recorded to the minute in local clock time.
      const QString dtLan = Clock::now().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
      co_await repository_->inserirItemPedido(item.idPedido, dtLan, item.codigo, item.qtde,
                                              item.valor, item.custo, item.tabela);
      if (!self) co_return;
    }
    emitState(state().copyWith({.status = ProdutoStatus::added}));
  } catch (...) {
    logCaught(QStringLiteral("Erro ao adicionar produto ao pedido"));
    if (self) publishErrorWithoutReasons(QStringLiteral("Erro ao adicionar o produto ao pedido"));
  }
}

// The first negotiation row whose tbpreco equals the selected table name. It is absent when no
// table is selected or none matches.
std::optional<Row> ProdutoController::precoEscolhido() const {
  if (!state().precoSelecionado) return std::nullopt;
  for (const Row& row : state().prazos)
    if (row.value(QStringLiteral("tbpreco")).toString() == *state().precoSelecionado) return row;
  return std::nullopt;
}

// Checks run in a fixed order: chosen table, quantity, maximum, order id, minimum, multiple,
// readable amounts, maximum again, record check. The first check that fails answers with its
// message, and nothing is written.
QCoro::Task<ProdutoController::ResultadoAdicao> ProdutoController::confirmarAdicao(Adicao adicao) {
  using Tipo = ResultadoAdicao::Tipo;
  QPointer<ProdutoController> self(this);
  ResultadoAdicao r;
  const std::optional<Row> preco = precoEscolhido();
  if (!preco) {
    r.tipo = Tipo::erro;
    r.mensagem = QStringLiteral("Favor selecionar uma negociação");
    co_return r;
  }
  // Pressing Enter with an empty quantity answers the untouched result, without any message.
  if (adicao.porEnter && adicao.quantidade.isEmpty()) co_return r;
  const std::optional<qint64> quantidade = ProdutoRegras::quantidadeValida(adicao.quantidade);
  if (!quantidade) {
    r.tipo = Tipo::erro;
    r.mensagem = QStringLiteral("Favor informar uma quantidade válida");
    co_return r;
  }
  if (*quantidade > ProdutoRegras::kQuantidadeMaxima) {
    r.tipo = Tipo::erro;
    r.mensagem = mensagemQuantidadeMaxima();
    co_return r;
  }
  if (adicao.idPedido.isEmpty()) {
    // Only an order's detail adds; without one there is nowhere to write the item.
    DiagnosticLog::line(QStringLiteral("Produto sem pedido; item não gravado"));
    r.tipo = Tipo::erro;
    r.mensagem = QStringLiteral("Erro ao adicionar o produto ao pedido");
    co_return r;
  }

  const QString tabela = *state().precoSelecionado;
  int minimo = 0;
  try {
    // Read before the multiple adjustment, so the minimum is compared with the quantity as typed.
    minimo = co_await buscarValidacaoMininoPedido(adicao.produto, tabela);
  } catch (...) {
    logCaught(QStringLiteral("Erro ao buscar a quantidade mínima"));
    r.tipo = Tipo::erro;
    r.mensagem = QStringLiteral("Erro ao adicionar o produto ao pedido");
    co_return r;
  }
  if (!self) co_return r;
  // For example, a minimum of 3 and a typed quantity of 2 give a warning, and nothing is added.
  if (minimo > *quantidade) {
    r.tipo = Tipo::aviso;
    r.mensagem = QStringLiteral("Quantidade mínima (%1) não atingida, verifique!").arg(minimo);
    co_return r;
  }

  const ProdutoRegras::AjusteMultiplo ajuste =
      ProdutoRegras::ajustarMultiplo(int(*quantidade), ProdutoRegras::multiplo(adicao.produto));
  // The adjusted quantity is returned even when the adjustment only warns, so the screen can show
  // it.
  r.quantidade = ajuste.quantidade;
  if (!ajuste.adicionar) {
    r.tipo = Tipo::aviso;
    r.mensagem = *ajuste.aviso;
    co_return r;
  }

  // Values that cannot be read write nothing, and the representative is told so: a tap that
  // silently does nothing would look like an item added.
  // Amounts added on their decimal digits: 10.1 + 1.2 is written 11.3, not 11.299999999999999.
  const std::optional<Decimal> valor =
      DecimalReader::decimal(preco->value(QStringLiteral("valor")));
  // A blank amount counts as zero. A non-blank amount that cannot be read is absent, which stops
  // the addition below.
  const auto opcional = [](const QVariant& bruto) {
    return DecimalReader::isBlank(bruto) ? std::optional<Decimal>(Decimal())
                                         : DecimalReader::decimal(bruto);
  };
  const std::optional<Decimal> st =
      adicao.st == u"1" ? opcional(preco->value(QStringLiteral("st"))) : Decimal();
  const std::optional<Decimal> custo = opcional(preco->value(QStringLiteral("custo")));
  const std::optional<double> qtde = ProdutoRegras::lerDecimal(ajuste.quantidade);
  if (!valor || !st || !custo || !qtde) {
    DiagnosticLog::line(QStringLiteral("Preço do produto ilegível; item não gravado"));
    r.tipo = Tipo::erro;
    r.mensagem = QStringLiteral("Erro ao adicionar o produto ao pedido");
    co_return r;
  }
  // A multiple larger than the field lifts a small quantity past it.
  if (*qtde > double(ProdutoRegras::kQuantidadeMaxima)) {
    r.tipo = Tipo::erro;
    r.mensagem = mensagemQuantidadeMaxima();
    co_return r;
  }

  ItemPedido item;
  item.codigo = texto(adicao.produto, "codigo");
  item.custo = custo->shortest();
  item.edit = adicao.edit;
  item.idPedido = adicao.idPedido;
  item.qtde = ProdutoRegras::semDecimais(*qtde);
  item.tabela = tabela;
  // The written unit value includes the tax, summed exactly on its decimal digits.
  item.valor = (*valor + *st).shortest();
  // A price (or cost, or code) its record cannot carry is refused now, with the send's own
  // message, rather than accepted here and refused only when the order goes.
  try {
    RegistrosPedido::verificarItem(registroDoItem(item), item.idPedido);
  } catch (const RegistroPedidoException& e) {
    r.tipo = Tipo::erro;
    r.mensagem = e.message();
    co_return r;
  }
  // The write's outcome reaches the screen through the state adicionarProduto publishes (`added`
  // or `error`). This result only says the write was attempted.
  co_await adicionarProduto(item);
  r.tipo = Tipo::enviado;
  co_return r;
}
