#include "pages/clientes/cliente_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>
#include <exception>

#include "framework/navigator.h"
#include "pages/clientes/widgets/cliente_tile.h"
#include "state/row_table_model.h"
#include "theme/colors_app.h"
#include "theme/painted_icons.h"
#include "theme/text_styles.h"
#include "util/diagnostic_log.h"
#include "widgets/row_list_view.h"
#include "widgets/top_bar.h"

namespace {
constexpr int kLimitePesquisa = 60;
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
  layout->addWidget(buildPesquisa());

  modelo_ = new RowTableModel(this);
  lista_ = new RowListView(this);
  lista_->setObjectName("lista_clientes");
  lista_->setAccessibleName(QStringLiteral("Lista de clientes"));
  modelo_->setAccessibleText(&ClienteTile::textoAcessivel);
  lista_->setModel(modelo_);
  lista_->setItemDelegate(new ClienteTile(lista_));
  connect(lista_, &RowListView::rowActivated, this, [this](int linha) { abrirDetalhe(linha); });
  layout->addWidget(lista_, 1);

  consume([this](const ClienteState& s) { listener(s); },
          [](const ClienteState& s) {
            return matchAny<bool>(s.status, {.any = [] { return false; },
                                             .initial = [] { return true; },
                                             .loaded = [] { return true; },
                                             .error = [] { return true; }});
          },
          [this](const ClienteState& s) { modelo_->setRows(s.clientes); });
}

QWidget* ClientePage::buildPesquisa() {
  auto* row = new QWidget(this);
  row->setObjectName("linha_pesquisa");
  row->setFixedHeight(84);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(12, 4, 12, 8);
  layout->setSpacing(8);

  auto* campo = new QWidget(row);
  auto* campoLayout = new QVBoxLayout(campo);
  campoLayout->setContentsMargins(0, 0, 0, 0);
  campoLayout->setSpacing(2);
  auto* rotulo = new QLabel(QStringLiteral("Dados Cliente"), campo);
  rotulo->setObjectName("rotulo_pesquisa");
  rotulo->setFont(TextStyles::textRegular(12));
  campoLayout->addWidget(rotulo);

  pesquisa_ = new QLineEdit(campo);
  pesquisa_->setObjectName("pesquisa_cliente");
  rotulo->setBuddy(pesquisa_);
  pesquisa_->setMaxLength(kLimitePesquisa);
  pesquisa_->setAlignment(Qt::AlignCenter);
  pesquisa_->setPlaceholderText(QStringLiteral("Pesquise pelo nome, CNPJ/CPF ou código"));
  pesquisa_->setStyleSheet(QStringLiteral("QLineEdit{padding:8px 13px;}"));
  QPalette pal = pesquisa_->palette();
  pal.setColor(QPalette::PlaceholderText, ColorsApp::instance().grey600);
  pesquisa_->setPalette(pal);

  limpar_ = new QToolButton(pesquisa_);
  limpar_->setObjectName("limpar_pesquisa");
  limpar_->setToolTip(QStringLiteral("Limpar"));
  limpar_->setAccessibleName(QStringLiteral("Limpar"));
  limpar_->setIcon(PaintedIcons::icon(PaintedIcons::Glyph::Close, QColor(0xF4, 0x43, 0x36)));
  limpar_->setIconSize(QSize(18, 18));
  limpar_->setCursor(Qt::PointingHandCursor);
  limpar_->setAutoRaise(true);
  limpar_->setStyleSheet(QStringLiteral("QToolButton{border:none;background:transparent;}"));
  auto* acao = new QWidgetAction(pesquisa_);
  acao->setDefaultWidget(limpar_);
  pesquisa_->addAction(acao, QLineEdit::LeadingPosition);
  connect(limpar_, &QToolButton::clicked, this, [this] {
    pesquisa_->clear();
    controller().pesquisar(QString());
  });
  // Typing alone searches nothing: only Enter, the magnifier or the clear button do.
  connect(pesquisa_, &QLineEdit::returnPressed, this,
          [this] { controller().pesquisar(pesquisa_->text()); });
  campoLayout->addWidget(pesquisa_);
  layout->addWidget(campo, 1);

  buscar_ = new QToolButton(row);
  buscar_->setObjectName("buscar_cliente");
  buscar_->setToolTip(QStringLiteral("Pesquisar"));
  buscar_->setAccessibleName(QStringLiteral("Pesquisar"));
  buscar_->setIcon(PaintedIcons::icon(PaintedIcons::Glyph::Search, ColorsApp::instance().primary));
  buscar_->setIconSize(QSize(28, 28));
  buscar_->setFixedSize(52, 52);
  buscar_->setCursor(Qt::PointingHandCursor);
  buscar_->setStyleSheet(QStringLiteral(
      "QToolButton{background:white;border:1px solid #E0E0E0;border-radius:6px;}"
      "QToolButton:hover{background:#FAFAFA;}QToolButton:pressed{background:#EEEEEE;}"));
  connect(buscar_, &QToolButton::clicked, this,
          [this] { controller().pesquisar(pesquisa_->text()); });
  layout->addWidget(buscar_, 0, Qt::AlignBottom);
  return row;
}

Navigator* ClientePage::navegador() const {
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
  if (nav && nav->currentPage() == this) {
    nav->pop();
    return;
  }
  emit fechar();
}

void ClientePage::abrirDetalhe(int linha) {
  if (linha < 0 || linha >= modelo_->rowCount()) return;
  detalhe(modelo_->rows().row(linha));
}

QCoro::Task<void> ClientePage::detalhe(QVariantMap cliente) {
  QPointer<ClientePage> self(this);
  QPointer<Navigator> nav = navegador();
  if (!nav) {
    DiagnosticLog::line(QStringLiteral("Lista de clientes sem navegação: detalhe não aberto"));
    co_return;
  }
  const QVariant argumentos =
      QVariantMap{{QStringLiteral("cliente"), cliente}, {QStringLiteral("isPedido"), isPedido_}};
  const QString rota = QStringLiteral("/cliente/detail");
  QVariant resultado;
  try {
    resultado = co_await nav->push(rota, argumentos);
  } catch (const std::exception& e) {
    DiagnosticLog::line(QStringLiteral("Erro ao abrir o detalhe do cliente"),
                        QString::fromUtf8(e.what()));
    co_return;
  }
  if (!self) co_return;
  if (resultado.typeId() == QMetaType::QVariantMap) emit pedidoIniciado(resultado.toMap());
}
