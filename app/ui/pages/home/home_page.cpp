/*
 * Builds the home screen: an app bar over a stacked body that shows either the tile menu with the
 * import button or a black import-progress panel. The same tile list feeds both the app bar and
 * the menu cards. Each controller state runs listener, which hides the loader or shows the error.
 * It also runs build, which switches to the panel while the status is loading or sync and updates
 * its progress rows in place. onReady starts the controller, and importarDados asks for
 * confirmation before fetching all data.
 */
#include "pages/home/home_page.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QSysInfo>
#include <QVBoxLayout>

#include "framework/confirm_dialog.h"
#include "framework/navigator.h"
#include "pages/home/widgets/loading_carregamento.h"
#include "pages/home/widgets/sobre_dialog.h"
#include "theme/colors_app.h"
#include "theme/painted_icons.h"
#include "theme/text_styles.h"
#include "util/diagnostic_log.h"
#include "widgets/custom_appbar.h"
#include "widgets/spinner.h"

namespace {

// The operating system's build number on Windows ("10.0.19045" gives 19045), its version
// elsewhere.
QString versaoSistema() {
#ifdef Q_OS_WIN
  // With fewer than three dot-separated parts, the whole kernel version is returned instead.
  const QStringList parts = QSysInfo::kernelVersion().split('.');
  return parts.size() >= 3 ? parts.at(2) : QSysInfo::kernelVersion();
#else
  return QSysInfo::productVersion();
#endif
}

// Both loading and sync keep the import panel on screen.
bool emImportacao(HomeStatus s) {
  return s == HomeStatus::loading || s == HomeStatus::sync;
}

}  // namespace

HomePage::HomePage(HomeController* controller, QWidget* parent)
    : BaseState<HomeController>(controller, parent) {
  setObjectName("home_page");
  const QColor primary = ColorsApp::instance().primary;
  const QColor grey = ColorsApp::instance().grey400;
  using Glyph = PaintedIcons::Glyph;
  // Returns a click handler that pushes the route with args when the page has a navigator. The
  // inner lambda copies route and args, so each tile keeps its own.
  auto open = [this](const QString& route, QVariant args = {}) {
    return [this, route, args] {
      auto* nav = navigator();
      if (nav) nav->push(route, args);
    };
  };
  // Each entry holds the handler, icon, label and a flag that is true only for the last three
  // rows: settings, privacy and logout.
  tiles_ = {
      {open("/pedido"), PaintedIcons::icon(Glyph::CartPlus, primary), "Pedidos", false},
      {open("/cliente", false), PaintedIcons::icon(Glyph::PersonClock, primary), "Clientes", false},
      {open("/produto", QVariantMap{{"id", 0}}), PaintedIcons::icon(Glyph::Inbox, primary),
       "Produtos", false},
      {open("/titulo"), PaintedIcons::icon(Glyph::List, primary), "Titulos", false},
      {open("/pedido/enviar"), PaintedIcons::icon(Glyph::PhoneArrow, primary), "Enviar Pedidos",
       false},
      {open("/venda"), PaintedIcons::icon(Glyph::Cart, primary), "Vendas", false},
      // The menu closes by itself once a row is chosen, before the route opens.
      {open("/configuracao"), PaintedIcons::icon(Glyph::Settings, grey), "Configurações", true},
      {open("/politica-privacidade"), PaintedIcons::icon(Glyph::Info, grey), "Política Privacidade",
       true},
      {[this] { sair(); }, PaintedIcons::icon(Glyph::Logout, grey), "Sair", true},
  };

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  appbar_ = new CustomAppbar(tiles_, this);
  layout->addWidget(appbar_);
  body_ = new QStackedWidget(this);
  layout->addWidget(body_, 1);
  menu_ = buildMenu();
  painel_ = buildPainel();
  body_->addWidget(menu_);
  body_->addWidget(painel_);

  versao_ = versaoSistema();
  // versaoLabel_ exists only after buildMenu, so this has to follow it.
  versaoLabel_->setText("Sistema Atualizado v.: " + versao_);

  consume([this](const HomeState& s) { listener(s); }, [](const HomeState&) { return true; },
          [this](const HomeState& s) { build(s); });
}

QWidget* HomePage::buildMenu() {
  auto* menu = new QWidget(this);
  menu->setObjectName("home_menu");
  auto* layout = new QVBoxLayout(menu);
  layout->setContentsMargins(16, 16, 16, 16);
  aviso_ = new QLabel(menu);
  aviso_->setObjectName("aviso_home");
  aviso_->setWordWrap(true);
  aviso_->setAlignment(Qt::AlignCenter);
  aviso_->setFont(TextStyles::textBold(15));
  aviso_->setStyleSheet("color:" + ColorsApp::css(ColorsApp::instance().red) + ";");
  aviso_->hide();
  layout->addWidget(aviso_);
  // Unsent orders kept in another file of this representative: said as long as they are there.
  avisoBancos_ = new QLabel(menu);
  avisoBancos_->setObjectName("aviso_outros_bancos");
  avisoBancos_->setWordWrap(true);
  avisoBancos_->setAlignment(Qt::AlignCenter);
  avisoBancos_->setFont(TextStyles::textBold(13));
  avisoBancos_->setStyleSheet("color:" + ColorsApp::css(ColorsApp::instance().red) + ";");
  avisoBancos_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  avisoBancos_->hide();
  layout->addWidget(avisoBancos_);
  layout->addWidget(ConfigMenuTile::cards(tiles_, menu), 1);
  auto* importar = new QPushButton("Importar Dados", menu);
  importar->setObjectName("importar_dados");
  importar->setCursor(Qt::PointingHandCursor);
  importar->setMinimumSize(200, 40);
  connect(importar, &QPushButton::clicked, this, [this] { importarDados(); });
  layout->addWidget(importar, 0, Qt::AlignHCenter);
  versaoLabel_ = new QLabel(menu);
  versaoLabel_->setObjectName("versao");
  versaoLabel_->setAlignment(Qt::AlignCenter);
  versaoLabel_->setFont(TextStyles::textRegular(12));
  SobreDialog::attach(versaoLabel_);
  layout->addWidget(versaoLabel_, 0, Qt::AlignHCenter);
  return menu;
}

QWidget* HomePage::buildPainel() {
  auto* painel = new QWidget(this);
  painel->setObjectName("painel_importacao");
  painel->setAutoFillBackground(true);
  QPalette pal = painel->palette();
  pal.setColor(QPalette::Window, Qt::black);
  painel->setPalette(pal);
  painelLayout_ = new QVBoxLayout(painel);
  painelLayout_->setContentsMargins(24, 24, 24, 24);
  painelLayout_->setSpacing(16);
  auto* aviso =
      new QLabel("NÃO SAIA DESTA TELA ATÉ CONCLUIR A IMPORTAÇÃO, PODE CAUSAR ERRO!", painel);
  aviso->setObjectName("aviso_importacao");
  aviso->setWordWrap(true);
  aviso->setAlignment(Qt::AlignCenter);
  aviso->setFont(TextStyles::textBold(16));
  aviso->setStyleSheet("color:white;");
  painelLayout_->addWidget(aviso);
  // The bar goes at index 1, made anew each time the panel appears.
  linhas_ = new QListWidget(painel);
  linhas_->setObjectName("linhas_importacao");
  linhas_->setSelectionMode(QAbstractItemView::NoSelection);
  linhas_->setFocusPolicy(Qt::NoFocus);
  linhas_->setStyleSheet(
      "QListWidget{background:black;border:none;color:white;}"
      "QListWidget::item{border-bottom:1px solid " +
      ColorsApp::css(ColorsApp::instance().grey800) + ";padding:6px 4px;}");
  painelLayout_->addWidget(linhas_, 1);
  fechar_ = new QPushButton("Clique para Fechar", painel);
  fechar_->setObjectName("clique_para_fechar");
  fechar_->setMinimumSize(220, 44);
  fechar_->setStyleSheet("QPushButton{background:" + ColorsApp::css(ColorsApp::instance().red) +
                         ";color:white;border:none;border-radius:7px;"
                         "font-weight:bold;}QPushButton:disabled{background:" +
                         ColorsApp::css(ColorsApp::instance().dangerDisabled) +
                         ";color:" + ColorsApp::css(ColorsApp::instance().grey500) + ";}");
  // The button is enabled only once every progress row is done; clicking it hands control back to
  // the controller through voltarHomeSync.
  connect(fechar_, &QPushButton::clicked, this, [this] { controller().voltarHomeSync(); });
  painelLayout_->addWidget(fechar_, 0, Qt::AlignHCenter);
  return painel;
}

void HomePage::build(const HomeState& s) {
  aviso_->setText(s.aviso.value_or(QString()));
  aviso_->setAccessibleName(aviso_->text());
  aviso_->setVisible(s.aviso.has_value());
  // An empty text from avisoOutrosBancos hides the label.
  const QString aviso = HomeController::avisoOutrosBancos(s.outrosBancos);
  avisoBancos_->setText(aviso);
  avisoBancos_->setAccessibleName(aviso);
  avisoBancos_->setVisible(!aviso.isEmpty());
  // Leaving the import schedules the progress bar for deletion, so a fresh one is made the next
  // time the panel appears.
  if (!emImportacao(s.status)) {
    body_->setCurrentWidget(menu_);
    if (barra_) {
      barra_->deleteLater();
      barra_ = nullptr;
    }
    return;
  }
  // The bar is inserted at index 1, between the warning label and the list.
  if (!barra_) {
    barra_ = new LoadingCarregamento(painel_);
    painelLayout_->insertWidget(1, barra_);
  }
  barra_->setFinalizou(s.finalizou);
  body_->setCurrentWidget(painel_);

  // An empty list never counts as finished, so the close button stays disabled until at least one
  // row exists and all rows are done.
  bool todas = !s.listImport.isEmpty();
  // One row per progress line: its name and a check when done, a spinner while running.
  while (linhas_->count() > s.listImport.size()) delete linhas_->takeItem(linhas_->count() - 1);
  for (int i = 0; i < s.listImport.size(); ++i) {
    const BaseStatusModel& linha = s.listImport.at(i);
    todas = todas && linha.status;
    QListWidgetItem* item = linhas_->item(i);
    if (!item) {
      item = new QListWidgetItem(linhas_);
      item->setSizeHint(QSize(0, 40));
    }
    item->setText(linha.nome);
    item->setData(Qt::UserRole, linha.status);
    QWidget* marca = linhas_->itemWidget(item);
    // The side widget records in its feita property whether it shows a check. It is rebuilt only
    // when missing or when that status flipped, so running spinners are not recreated on every
    // state. setItemWidget deletes the widget it replaces.
    const bool eraFeita = marca && marca->property("feita").toBool();
    if (!marca || eraFeita != linha.status) {
      auto* holder = new QWidget;
      holder->setProperty("feita", linha.status);
      auto* hl = new QHBoxLayout(holder);
      hl->setContentsMargins(0, 0, 8, 0);
      hl->addStretch();
      if (linha.status) {
        auto* check = new QLabel(holder);
        check->setObjectName("check");
        check->setPixmap(
            PaintedIcons::icon(PaintedIcons::Glyph::CheckCircle, ColorsApp::instance().green)
                .pixmap(QSize(24, 24), devicePixelRatioF()));
        hl->addWidget(check);
      } else {
        auto* spin = new Spinner(Spinner::Kind::Circular, Qt::white, 22, holder);
        spin->setObjectName("spinner");
        spin->setFixedSize(22, 22);
        hl->addWidget(spin);
      }
      linhas_->setItemWidget(item, holder);
    }
  }
  fechar_->setEnabled(todas);
  // The view scrolls to follow the newest row.
  if (linhas_->count() > 0) linhas_->scrollToItem(linhas_->item(linhas_->count() - 1));
}

void HomePage::listener(const HomeState& s) {
  // Logs once for each change of finalizou from false to true, skipping it when the status is
  // error; finalizouAntes_ keeps the previous value.
  if (s.finalizou && !finalizouAntes_ && s.status != HomeStatus::error)
    DiagnosticLog::line("Importação de dados concluída");
  finalizouAntes_ = s.finalizou;
  // The progress panel stands in for the loader on this screen.
  matchAny<void>(s.status, {
                               .any = [this] { hideLoader(); },
                               .error =
                                   [this, s] {
                                     hideLoader();
                                     showError(s.errorMessage.value_or(QString()));
                                   },
                           });
}

void HomePage::onReady() {
  iniciar();
}

QCoro::Task<void> HomePage::iniciar() {
  QPointer<HomePage> self(this);
  co_await controller().iniciar();
  // iniciada_ is set only after the controller has finished starting and the page still exists.
  if (self) iniciada_ = true;
}

QCoro::Task<void> HomePage::importarDados() {
  QPointer<HomePage> self(this);
  // Built before the co_await: g++ 12 mishandles temporaries inside a co_await expression.
  ConfirmDialog::Options pergunta;
  pergunta.title = QStringLiteral("Dados");
  pergunta.text = QStringLiteral("Gostaria de efetuar a importação de Dados");
  const bool sim = co_await ConfirmDialog::ask(this, pergunta);
  // findAllData is called only if the user confirmed and the page survived the dialog.
  if (self && sim) controller().findAllData();
}

void HomePage::sair() {
  controller().sair();
  // The controller's sair runs first, then the whole navigation stack is replaced by the auth
  // route.
  if (auto* nav = navigator()) nav->replaceAll("/auth");
}
