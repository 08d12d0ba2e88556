/*
 * Builds the customer list screen: a top bar, a search row, and a list drawn by ClienteTile over a
 * RowTableModel. Searches go straight to the controller's pesquisar. onReady calls findAllClientes
 * with an empty string, and the build callback replaces the model's rows with each accepted
 * state's clientes. A tap runs detalhe under guarded; detalhe pushes the detail in this page's
 * mode and emits pedidoIniciado when the detail comes back with a map. navegador() lets a page
 * hosted in a dialog still use the navigator its router gave it.
 */
#include "pages/clientes/cliente_page.h"

#include <QPointer>
#include <QVBoxLayout>

#include "framework/navigator.h"
#include "pages/clientes/widgets/cliente_tile.h"
#include "state/row_table_model.h"
#include "theme/colors_app.h"
#include "util/diagnostic_log.h"
#include "widgets/row_list_view.h"
#include "widgets/search_row.h"
#include "widgets/top_bar.h"

namespace {
constexpr SearchRow::Setup kPesquisa{"Dados Cliente", "Pesquise pelo nome, CNPJ/CPF ou código",
                                     "pesquisa_cliente", "limpar_pesquisa", "buscar_cliente"};
}  // namespace

ClientePage::ClientePage(ClienteController* controller, const QVariant& arguments, QWidget* parent)
    : BaseState<ClienteController>(controller, parent),
      isPedido_(arguments.typeId() == QMetaType::Bool ? arguments.toBool() : true) {
  setObjectName("cliente_page");
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  topBar_ = new TopBar(QStringLiteral("Lista Cliente"), this, ColorsApp::instance().primary);
  connect(topBar_, &TopBar::backClicked, this, [this] { voltar(); });
  layout->addWidget(topBar_);
  // Enter, the magnifier and "Limpar" go through the controller's quiet period.
  pesquisa_ = new SearchRow(kPesquisa, this);
  // Connected straight to the controller, so the page itself takes no part in a search.
  connect(pesquisa_, &SearchRow::submitted, controller, &ClienteController::pesquisar);
  layout->addWidget(pesquisa_);

  modelo_ = new RowTableModel(this);
  lista_ = new RowListView(this);
  lista_->setObjectName("lista_clientes");
  lista_->setAccessibleName(QStringLiteral("Lista de clientes"));
  // The accessible text of a row reuses the same formatting the tile draws.
  modelo_->setAccessibleText(&ClienteTile::textoAcessivel);
  lista_->setModel(modelo_);
  lista_->setItemDelegate(new ClienteTile(lista_));
  connect(lista_, &RowListView::rowActivated, this, [this](int linha) { abrirDetalhe(linha); });
  layout->addWidget(lista_, 1);

  consume([this](const ClienteState& s) { listener(s); },
          [](const ClienteState& s) {
            // Rows are replaced only on the initial, loaded and error statuses; loading and any
            // other status leave the current list in place.
            return matchAny<bool>(s.status, {.any = [] { return false; },
                                             .initial = [] { return true; },
                                             .loaded = [] { return true; },
                                             .error = [] { return true; }});
          },
          [this](const ClienteState& s) { modelo_->setRows(s.clientes); });
}

QLineEdit* ClientePage::campoPesquisa() const {
  return pesquisa_->field();
}

Navigator* ClientePage::navegador() const {
  // A navigator among the parents wins; otherwise the router's one is used, which is null if it
  // was destroyed.
  if (Navigator* nav = navigator()) return nav;
  return navegador_;
}

void ClientePage::listener(const ClienteState& s) {
  followStatus(s);
}

void ClientePage::onReady() {
  controller().findAllClientes(QString());
}

void ClientePage::voltar() {
  Navigator* nav = navegador();
  // Pops only when this page is the navigator's current screen; in a dialog it emits fechar so the
  // host closes it instead.
  if (nav && nav->currentPage() == this) {
    nav->pop();
    return;
  }
  emit fechar();
}

void ClientePage::abrirDetalhe(int linha) {
  // Indexes outside the model's rows are ignored.
  if (linha < 0 || linha >= modelo_->rowCount()) return;
  // detalhe takes the row by value, so its copy survives a model reset during the await.
  guarded(detalhe(modelo_->rows().row(linha)), QStringLiteral("Erro ao abrir o detalhe do cliente"),
          QStringLiteral("Não foi possível abrir o cliente, tente novamente."));
}

QCoro::Task<void> ClientePage::detalhe(QVariantMap cliente) {
  // Both pointers are guarded because push is awaited and either object may be gone when it
  // resumes.
  QPointer<ClientePage> self(this);
  QPointer<Navigator> nav = navegador();
  if (!nav) {
    DiagnosticLog::line(QStringLiteral("Lista de clientes sem navegação: detalhe não aberto"));
    co_return;
  }
  const QVariant argumentos =
      QVariantMap{{QStringLiteral("cliente"), cliente}, {QStringLiteral("isPedido"), isPedido_}};
  const QString rota = QStringLiteral("/cliente/detail");
  const QVariant resultado = co_await nav->push(rota, argumentos);
  if (!self) co_return;
  // A map result means the detail started an order (abrirPedido pops with it); any other result,
  // such as a plain back, emits nothing.
  if (resultado.typeId() == QMetaType::QVariantMap) emit pedidoIniciado(resultado.toMap());
}
