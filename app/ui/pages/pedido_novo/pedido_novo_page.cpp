#include "pages/pedido_novo/pedido_novo_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "extensions/formatter_extension.h"
#include "framework/confirm_dialog.h"
#include "framework/content_dialog.h"
#include "framework/navigator.h"
#include "framework/progress_dialog.h"
#include "pages/pedido_novo/widgets/barra_ordenacao.h"
#include "pages/pedido_novo/widgets/botao_pedido.h"
#include "pages/pedido_novo/widgets/cartao_total.h"
#include "pages/pedido_novo/widgets/entrega_pedido.h"
#include "pages/pedido_novo/widgets/item_pedido_delegate.h"
#include "pages/pedido_novo/widgets/item_pedido_model.h"
#include "pages/pedido_novo/widgets/obs_pedido.h"
#include "pages/pedido_novo/widgets/opcoes_pedido.h"
#include "pages/pedido_novo/widgets/painel_filtro.h"
#include "pages/pedido_novo/widgets/troca_negociacao.h"
#include "pedido/credito_cliente.h"
#include "theme/colors_app.h"
#include "theme/painted_icons.h"
#include "theme/text_styles.h"
#include "widgets/row_list_view.h"
#include "widgets/spinner.h"
#include "widgets/top_bar.h"

const QString PedidoNovoPage::kBloqueado = PedidoNovoController::kBloqueado;

namespace {

const QColor kVermelho(0xF4, 0x43, 0x36);

QString texto(const QVariant& v) {
  return v.isNull() ? QString() : v.toString();
}

}  // namespace

QString PedidoNovoPage::titulo(const QVariantMap& pedido) {
  return QStringLiteral("Pedidos - TABELA: ") + texto(pedido.value(QStringLiteral("codtabela"))) +
         QStringLiteral(" - Nº: ") + texto(pedido.value(QStringLiteral("id")));
}

PedidoNovoPage::PedidoNovoPage(PedidoNovoController* controller, const QVariant& arguments,
                               QWidget* parent)
    : BaseState<PedidoNovoController>(controller, parent) {
  setObjectName(QStringLiteral("pedido_novo_page"));
  const ColorsApp& cores = ColorsApp::instance();
  pedido_ = arguments.toMap();
  despesasFixas_ = PedidoNovoController::despesasFixas();

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  topBar_ = new TopBar(titulo(pedido_), this, ColorsApp::instance().primary);
  connect(topBar_, &TopBar::backClicked, this, &PedidoNovoPage::voltar);
  pesquisar_ = new QToolButton(topBar_);
  pesquisar_->setObjectName(QStringLiteral("pesquisar_itens"));
  pesquisar_->setToolTip(QStringLiteral("Filtrar Produto"));
  pesquisar_->setAccessibleName(QStringLiteral("Filtrar Produto"));
  pesquisar_->setIcon(PaintedIcons::icon(PaintedIcons::Glyph::Search, Qt::black));
  pesquisar_->setIconSize(QSize(24, 24));
  pesquisar_->setFixedSize(48, 48);
  pesquisar_->setAutoRaise(true);
  pesquisar_->setCursor(Qt::PointingHandCursor);
  connect(pesquisar_, &QToolButton::clicked, this, &PedidoNovoPage::filtering);
  topBar_->addActionWidget(pesquisar_);
  layout->addWidget(topBar_);

  corpo_ = new QWidget(this);
  corpo_->setObjectName(QStringLiteral("pedido_novo_corpo"));
  auto* corpo = new QVBoxLayout(corpo_);
  corpo->setContentsMargins(12, 8, 12, 8);
  corpo->setSpacing(8);
  layout->addWidget(corpo_, 1);

  transmitir_ =
      BotaoPedido::criar(QStringLiteral("Transmitir Pedido"), "transmitir_pedido", corpo_);
  connect(transmitir_, &QPushButton::clicked, this, [this] { iniciar(transmitir()); });
  corpo->addWidget(transmitir_);

  auto* linha = new QHBoxLayout;
  excluir_ = BotaoPedido::criar(QStringLiteral("Excluir"), "excluir_pedido", corpo_, kVermelho);
  connect(excluir_, &QPushButton::clicked, this, [this] { iniciar(excluir()); });
  nome_ = new QLabel(texto(pedido_.value(QStringLiteral("nome"))), corpo_);
  nome_->setObjectName(QStringLiteral("cliente_nome"));
  nome_->setAlignment(Qt::AlignCenter);
  nome_->setWordWrap(true);
  nome_->setFont(TextStyles::textBold(15));
  opcoes_ = BotaoPedido::criar(QStringLiteral("Opções"), "opcoes", corpo_);
  connect(opcoes_, &QPushButton::clicked, this, &PedidoNovoPage::abrirOpcoes);
  linha->addWidget(excluir_);
  linha->addWidget(nome_, 1);
  linha->addWidget(opcoes_);
  corpo->addLayout(linha);

  adicionar_ = BotaoPedido::criar(QStringLiteral("Adicionar Produto"), "adicionar_produto", corpo_);
  connect(adicionar_, &QPushButton::clicked, this, [this] { iniciar(adicionarProduto()); });
  corpo->addWidget(adicionar_);

  carregando_ = new Spinner(Spinner::Kind::Circular, cores.primary, 32, corpo_);
  carregando_->setObjectName(QStringLiteral("itens_carregando"));
  corpo->addWidget(carregando_, 0, Qt::AlignHCenter);

  ordenacao_ = new BarraOrdenacao(corpo_);
  connect(ordenacao_, &BarraOrdenacao::ordemEscolhida, this,
          [this](const QString& opcao) { this->controller().buscarItemsPedido(id(), opcao); });
  corpo->addWidget(ordenacao_);

  listaOuVazio_ = new QStackedWidget(corpo_);
  listaOuVazio_->addWidget(new QWidget(listaOuVazio_));
  modelo_ = new ItemPedidoModel(this);
  delegate_ = new ItemPedidoDelegate(this);
  lista_ = new RowListView(listaOuVazio_);
  lista_->setObjectName(QStringLiteral("itens_pedido"));
  lista_->setAccessibleName(QStringLiteral("Itens do pedido"));
  lista_->setModel(modelo_);
  lista_->setItemDelegate(delegate_);
  listaOuVazio_->addWidget(lista_);
  corpo->addWidget(listaOuVazio_, 1);
  connect(delegate_, &ItemPedidoDelegate::editar, this, [this](int row) {
    const QVariantMap item = modelo_->items().value(row);
    iniciar(editarItem(item, false));
  });
  connect(delegate_, &ItemPedidoDelegate::deletar, this, [this](int row) {
    const QVariantMap item = modelo_->items().value(row);
    iniciar(deletarItem(item, false));
  });

  // The bottom card: payment term, item count, total, address and notes.
  cartao_ = new CartaoTotal(corpo_);
  connect(cartao_, &CartaoTotal::prazoEscolhido, this, &PedidoNovoPage::escolherPrazo);
  connect(cartao_, &CartaoTotal::entregaPedida, this, [this] { iniciar(abrirEntrega()); });
  connect(cartao_, &CartaoTotal::obsPedida, this, [this] { iniciar(abrirObs()); });
  corpo->addWidget(cartao_);

  painel_ = new PainelFiltro(corpo_);
  // The panel opens under the button that opens it: its controls come next with Tab.
  setTabOrder(pesquisar_, painel_);
  connect(painel_, &PainelFiltro::animacaoConcluida, this,
          [this] { animation_ = painel_->completo(); });
  connect(painel_, &PainelFiltro::limpar, this, &PedidoNovoPage::limparFiltro);
  connect(painel_, &PainelFiltro::buscar, this,
          [this](const QString& t) { this->controller().filtrarListaProdutos(t); });
  connect(painel_->delegate(), &ItemPedidoDelegate::editar, this, [this](int row) {
    const QVariantMap item = painel_->modelo()->items().value(row);
    iniciar(editarItem(item, true));
  });
  connect(painel_->delegate(), &ItemPedidoDelegate::deletar, this, [this](int row) {
    const QVariantMap item = painel_->modelo()->items().value(row);
    iniciar(deletarItem(item, true));
  });

  // The progress dialog of a send.
  connect(&this->controller(), &PedidoNovoController::progresso, this,
          [this](const QString& t) { ProgressDialog::show(window(), t); });
  connect(&this->controller(), &PedidoNovoController::progressoFechado, this,
          [] { ProgressDialog::dismiss(); });

  const auto redesenhar = [](const PedidoNovoState& s) {
    return matchAny<bool>(s.status, {.any = [] { return false; },
                                     .initial = [] { return true; },
                                     .loaded = [] { return true; },
                                     .error = [] { return true; }});
  };
  consume([this](const PedidoNovoState& s) { listener(s); }, redesenhar,
          [this](const PedidoNovoState& s) { build(s); });
}

void PedidoNovoPage::onReady() {
  // Started without an awaiter: the controller catches what these can throw.
  controller().buscarItemsPedido(id(), QStringLiteral("Original"),
                                 texto(pedido_.value(QStringLiteral("forma_pagamento"))));
  iniciar(carregarEndereco());
  // A total made up from a wrong fixed expense would mislead: said at once.
  if (!despesasFixas_) showError(PedidoNovoController::mensagemDespesasIlegiveis());
}

void PedidoNovoPage::onTopAgain() {
  // Back from the product screens (or any screen opened over the editor): the items as they
  // are in the database now.
  controller().buscarItemsPedido(id(), controller().state().orderSelecionado);
}

QCoro::Task<void> PedidoNovoPage::carregarEndereco() {
  QPointer<PedidoNovoPage> self(this);
  const auto epp =
      co_await controller().buscarEPP(id(), texto(pedido_.value(QStringLiteral("cpf_cnpj"))));
  if (!self || !epp) co_return;
  for (const QString& chave : EntregaPedido::campos()) {
    const QString valor = texto(epp->value(chave));
    if (!valor.isEmpty()) endereco_.insert(chave, valor);
  }
}

void PedidoNovoPage::listener(const PedidoNovoState& s) {
  followStatus(s);
}

void PedidoNovoPage::build(const PedidoNovoState& s) {
  const QList<QVariantMap> itens = s.items.value_or(QList<QVariantMap>());
  carregando_->setVisible(!s.items);
  ordenacao_->setOrdem(s.orderSelecionado);
  modelo_->setItems(itens);
  listaOuVazio_->setCurrentIndex(itens.isEmpty() ? 0 : 1);
  cartao_->setPrazos(s.prazos.value_or(QList<QVariantMap>()),
                     s.prazoSelecionado.value_or(QVariantMap()));
  cartao_->setTotais(int(itens.size()), PedidoNovoController::textoTotal(itens, despesasFixas_));
  transmitir_->setEnabled(PedidoNovoController::impedimentoTransmissao(pedido_, s).isEmpty());
  painel_->modelo()->setItems(s.itemsFilter.value_or(QList<QVariantMap>()));
}

void PedidoNovoPage::escolherPrazo(const QVariantMap& prazo) {
  // A sent order went with its term: choosing another one here would resend it changed.
  if (enviado()) {
    showError(kBloqueado);
    return;
  }
  controller().selecionarForma(prazo, id());
}

QString PedidoNovoPage::id() const {
  return texto(pedido_.value(QStringLiteral("id")));
}

QString PedidoNovoPage::st() const {
  const QString v = texto(pedido_.value(QStringLiteral("ST")));
  return v.isEmpty() ? QStringLiteral("1") : v;
}

bool PedidoNovoPage::enviado() const {
  return PedidoNovoController::enviado(pedido_);
}

QMenu* PedidoNovoPage::menuOrdenacao() const {
  return ordenacao_->menuOrdenacao();
}

QMenu* PedidoNovoPage::menuPrazos() const {
  return cartao_->menuPrazos();
}

void PedidoNovoPage::iniciar(QCoro::Task<void> trabalho) {
  guarded(std::move(trabalho), QStringLiteral("Falha no editor de pedidos"));
}

void PedidoNovoPage::setPedido(const QVariantMap& pedido) {
  pedido_ = pedido;
  topBar_->titleLabel()->setText(titulo(pedido_));
  nome_->setText(texto(pedido_.value(QStringLiteral("nome"))));
  build(controller().state());
}

void PedidoNovoPage::filtering() {
  limparFiltro();
  animation_ = !animation_;
  isFilter_ = !isFilter_;
  painel_->abrir(isFilter_);
}

void PedidoNovoPage::limparFiltro() {
  painel_->campo()->clear();
  controller().filtrarListaProdutos(QString());
}

QCoro::Task<void> PedidoNovoPage::adicionarProduto() {
  if (enviado()) {
    showError(kBloqueado);
    co_return;
  }
  QPointer<Navigator> nav = navigator();
  if (!nav) co_return;
  // The id as it is stored: "0120051" read as a number would send the items elsewhere.
  const QVariantMap args{{QStringLiteral("id"), id()}, {QStringLiteral("ST"), st()}};
  // The items load again when the product screens leave (onTopAgain).
  co_await nav->push(QStringLiteral("/produto"), args, false);
}

QCoro::Task<void> PedidoNovoPage::editarItem(QVariantMap item, bool doPainel) {
  if (enviado()) {
    showError(kBloqueado);
    co_return;
  }
  QPointer<PedidoNovoPage> self(this);
  const std::optional<QVariantMap> produto = co_await controller().buscarProdutoPedido(
      texto(item.value(QStringLiteral("cod_produto"))), texto(item.value(QStringLiteral("qtde"))));
  if (!self) co_return;
  if (!produto || !produto->contains(QStringLiteral("desc2"))) {
    showError(QStringLiteral("Falha ao localizar produto, tente novamente."));
    co_return;
  }
  QPointer<Navigator> nav = navigator();
  if (!nav) co_return;
  const QVariantMap args{{QStringLiteral("produto"), *produto},
                         {QStringLiteral("idPedido"), id()},
                         {QStringLiteral("st"), st()},
                         {QStringLiteral("edit"), true}};
  co_await nav->push(QStringLiteral("/produto/detail"), args);
  if (!self) co_return;
  // The items load again right after this (onTopAgain).
  if (doPainel && isFilter_) filtering();
}

QCoro::Task<void> PedidoNovoPage::deletarItem(QVariantMap item, bool doPainel) {
  if (enviado()) {
    showError(kBloqueado);
    co_return;
  }
  QPointer<PedidoNovoPage> self(this);
  ConfirmDialog::Options pergunta;
  pergunta.title = QStringLiteral("Pedido ") + id();
  pergunta.text = QStringLiteral("Tem certeza que quer excluir o produto ") +
                  texto(item.value(QStringLiteral("nome"))) + QStringLiteral(" ?");
  const bool sim = co_await ConfirmDialog::ask(this, pergunta);
  if (!self || !sim) co_return;
  const std::optional<int> removidos = co_await controller().deletarProdutoPedido(
      id(), texto(item.value(QStringLiteral("cod_produto"))),
      controller().state().orderSelecionado);
  if (!self) co_return;
  if (removidos.value_or(0) > 0) {
    if (doPainel && isFilter_) filtering();
    showSuccess(QStringLiteral("Produto removido!"));
  } else {
    showError(QStringLiteral("Falha ao remover o Produto, tente novamente!"));
  }
}

QCoro::Task<void> PedidoNovoPage::excluir() {
  if (enviado()) {
    showError(
        QStringLiteral("Pedido já foi enviado para o Quorvo, solicite o cancelamento "
                       "através do Quorvo... Não será Excluído!"));
    co_return;
  }
  QPointer<PedidoNovoPage> self(this);
  ConfirmDialog::Options pergunta;
  pergunta.title = QStringLiteral("Pedido ") + id();
  pergunta.text =
      QStringLiteral("Tem certeza que quer excluir o pedido ?\n\nNÃO SERÁ POSSÍVEL DESFAZER");
  const bool sim = co_await ConfirmDialog::ask(this, pergunta);
  if (!self || !sim) co_return;
  const std::optional<int> alterados = co_await controller().removerPedido(id());
  if (!self) co_return;
  if (alterados.value_or(0) > 0) emit voltar();
}

void PedidoNovoPage::fecharOpcoes() {
  if (opcoesDialogo_) opcoesDialogo_->dismiss();
}

void PedidoNovoPage::abrirOpcoes() {
  if (opcoesDialogo_) return;
  auto* opcoes = new OpcoesPedido(texto(pedido_.value(QStringLiteral("envio"))),
                                  texto(pedido_.value(QStringLiteral("situacao"))));
  ContentDialog::Options o;
  o.title = QStringLiteral("Opções");
  o.dismissible = false;
  o.maxWidth = 420;
  opcoesDialogo_ = ContentDialog::open(this, opcoes, o);
  if (!opcoesDialogo_) return;
  opcoesDialogo_->setObjectName(QStringLiteral("opcoes_dialog"));
  connect(opcoes, &OpcoesPedido::fechar, this, &PedidoNovoPage::fecharOpcoes);
  connect(opcoes, &OpcoesPedido::gerarPdf, this, [this] { iniciar(gerarPdf(false)); });
  connect(opcoes, &OpcoesPedido::downloadPedido, this, [this] { iniciar(gerarPdf(true)); });
  connect(opcoes, &OpcoesPedido::trocarNegociacao, this, [this] { iniciar(trocarNegociacao()); });
  connect(opcoes, &OpcoesPedido::transformar, this, [this] { iniciar(alternarVenda()); });
}

QCoro::Task<void> PedidoNovoPage::gerarPdf(bool download) {
  if (controller().state().items.value_or(QList<QVariantMap>()).isEmpty()) co_return;
  QPointer<PedidoNovoPage> self(this);
  const std::optional<bool> r =
      co_await controller().gerarPdfPedido(pedido_, despesasFixas_, download);
  if (!self) co_return;
  if (download && r.value_or(false)) showSuccess(QStringLiteral("Download do Pedido com sucesso!"));
}

QCoro::Task<void> PedidoNovoPage::trocarNegociacao() {
  // A sent order went with its prices: re-priced here, it would be resent changed.
  if (enviado()) {
    fecharOpcoes();
    showError(kBloqueado);
    co_return;
  }
  if (controller().state().items.value_or(QList<QVariantMap>()).isEmpty()) {
    showInfo(QStringLiteral("Nenhum item no pedido, verifique!"));
    co_return;
  }
  fecharOpcoes();
  QPointer<PedidoNovoPage> self(this);
  const auto negociacoes = co_await controller().buscarNegociacao();
  if (!self) co_return;
  if (!negociacoes || negociacoes->isEmpty()) {
    showInfo(QStringLiteral("Nenhuma negociação encontrada, verifique novamente"));
    co_return;
  }
  const std::optional<QVariantMap> escolha = co_await TrocaNegociacao::abrir(this, *negociacoes);
  if (!self || !escolha) co_return;
  const QString de = texto(escolha->value(QStringLiteral("de")));
  const QString para = texto(escolha->value(QStringLiteral("para")));
  const PedidoNovoController::TrocaNegociacao r =
      co_await controller().alterarNegociacao(de, id(), para);
  if (!self) co_return;
  if (!r.semPreco.isEmpty()) {
    showInfo(QStringLiteral("Sem preço na negociação %1 para: %2. Mantidos o preço e a "
                            "negociação anteriores.")
                 .arg(para, r.semPreco.join(QStringLiteral(", "))));
  }
}

QCoro::Task<void> PedidoNovoPage::alternarVenda() {
  const QString impedimento =
      PedidoNovoController::impedimentoTransmissao(pedido_, controller().state());
  if (!impedimento.isEmpty()) {
    showError(impedimento);
    co_return;
  }
  fecharOpcoes();
  QPointer<PedidoNovoPage> self(this);
  const QString situacao = texto(pedido_.value(QStringLiteral("situacao")));
  if (PedidoNovoController::bloqueioCredito() && situacao == u"P") {
    const bool saldo = co_await controller().validarSaldoCompra(id());
    if (!self) co_return;
    if (!saldo) {
      showError(CreditoCliente::kSemLimite);
      co_return;
    }
  }
  const std::optional<QVariantMap> novo = co_await controller().transformarPedido(id(), situacao);
  if (!self || !novo) co_return;
  setPedido(*novo);
  showSuccess(texto(novo->value(QStringLiteral("situacao"))) == u"P"
                  ? QStringLiteral("Retornado o pedido para PROPOSTA")
                  : QStringLiteral("Alterado o pedido para VENDA"));
}

QCoro::Task<void> PedidoNovoPage::abrirEntrega() {
  QPointer<PedidoNovoPage> self(this);
  const QString cpfCnpj = texto(pedido_.value(QStringLiteral("cpf_cnpj")));
  const std::optional<QVariantMap> digitado =
      co_await EntregaPedido::abrir(this, &controller(), id(), cpfCnpj, endereco_);
  if (!self) co_return;
  // What was typed stays with the editor for the next opening.
  if (digitado) endereco_ = *digitado;
}

QCoro::Task<void> PedidoNovoPage::abrirObs() {
  co_await ObsPedido::abrir(this, &controller(), id(), enviado());
}

QCoro::Task<void> PedidoNovoPage::transmitir() {
  QPointer<PedidoNovoPage> self(this);
  ConfirmDialog::Options pergunta;
  pergunta.title = QStringLiteral("Pedido ") + id();
  pergunta.text = QStringLiteral("Tem certeza que quer transmitir o Pedido ?");
  pergunta.dismissible = false;
  const bool sim = co_await ConfirmDialog::ask(this, pergunta);
  if (!self) co_return;
  if (!sim) {
    showInfo(QStringLiteral("Operação cancelada pelo usuário."));
    co_return;
  }
  using Tipo = PedidoNovoController::Transmissao::Tipo;
  const PedidoNovoController::Transmissao r = co_await controller().transmitirPedido(pedido_);
  if (!self) co_return;
  // Numbered, or turned into a sale, before it stopped: the editor goes on with the order as it
  // now stands.
  if (r.pedido) setPedido(*r.pedido);
  switch (r.tipo) {
    case Tipo::enviado: {
      hideLoader();
      showSuccess(r.mensagem);
      // Back past the editor and the screen beneath it.
      QPointer<Navigator> nav = navigator();
      if (nav) {
        nav->pop(true);
        nav->pop(true);
      }
      break;
    }
    case Tipo::informacao:
      showInfo(r.mensagem);
      break;
    case Tipo::erro:
      showError(r.mensagem);
      break;
    case Tipo::jaInformado:
    case Tipo::emAndamento:
      break;
  }
}
