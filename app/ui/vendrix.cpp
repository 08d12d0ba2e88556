/*
 * Starts the application inside the host's window. start() checks the project, runs prepare()
 * once, sets up the diagnostic log, opens the BOX store and places a Vendrix widget in the window.
 * The Vendrix constructor builds a Navigator over binding_, registers every route and opens "/". A
 * weak pointer to the latest Vendrix backs instance(). Store problems, whether from loading or
 * from a refused save, reach the log and an error message on screen.
 */
#include "vendrix.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTimer>
#include <QTranslator>
#include <QVBoxLayout>

#include "engine/engine.h"
#include "features/home/sobre.h"
#include "framework/accessibility.h"
#include "framework/messages.h"
#include "framework/navigator.h"
#include "local/box.h"
#include "pages/clientes/cliente_detail_router.h"
#include "pages/clientes/cliente_router.h"
#include "pages/configuracao/configuracao_router.h"
#include "pages/home/home_router.h"
#include "pages/login/login_router.h"
#include "pages/pedido/pedido_router.h"
#include "pages/pedido_enviar/pedido_enviar_router.h"
#include "pages/pedido_novo/pedido_novo_router.h"
#include "pages/privacidade/politica_page.h"
#include "pages/produto/produto_detail_router.h"
#include "pages/produto/produto_router.h"
#include "pages/titulo/titulo_router.h"
#include "pages/venda/venda_router.h"
#include "rest_cliente/answer_file.h"
#include "theme/assets.h"
#include "theme/text_styles.h"
#include "theme/theme_config.h"
#include "util/diagnostic_log.h"
#include "util/install_settings.h"

namespace {
// QPointer clears itself when the widget is destroyed, so instance() answers null afterwards
// instead of a dangling pointer.
QPointer<Vendrix>& current() {
  static QPointer<Vendrix> v;
  return v;
}
void log(const QString& line) {
  DiagnosticLog::line(line);
}
}  // namespace

bool Vendrix::prepare(const QString& assetsPath, const QStringList& arguments) {
  // Only the first call does any work. Later calls answer true at once and ignore the assets path
  // and arguments they are given.
  static bool prepared = false;
  if (prepared) return true;
  prepared = true;

  QCoreApplication::setApplicationName(QStringLiteral("Vendrix"));
  // One language: Portuguese (Brazil), also for the toolkit's own texts.
  QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
  // The translator is parented to the application, so it lives as long as the application does.
  auto* translator = new QTranslator(qApp);
  const QStringList folders = {assetsPath + "/translations",
                               QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
  bool translated = false;
  // The application's own translations folder is tried before the toolkit's installed one. The
  // first folder with a loadable pt_BR qtbase file wins.
  for (const QString& folder : folders) {
    if (translator->load(QLocale(QLocale::Portuguese, QLocale::Brazil), "qtbase", "_", folder)) {
      QCoreApplication::installTranslator(translator);
      translated = true;
      break;
    }
  }
  if (!translated) log("Traduções do Qt para pt_BR não encontradas");

  Accessibility::install();
  Assets::setRoot(assetsPath);
  if (!TextStyles::loadFonts(assetsPath)) log("Fonte mplus1 não encontrada em " + assetsPath);
  ThemeConfig::apply(*qApp);
  // Sets 14 px regular text as the default font for widgets that choose none themselves.
  QApplication::setFont(TextStyles::textRegular(14));

  InstallSettings::current().applyArguments(arguments);
  return true;
}

int Vendrix::start(vendrix::engine::Project* project) {
  // With no project or no window, it answers 1 before anything is prepared or opened.
  if (!project || !project->window) return 1;
  Engine::setProject(project);
  // Because prepare() runs only once, a host that already called it keeps its own assets path and
  // arguments, and these are ignored.
  prepare(project->assetsPath, project->arguments);
  // From here on the log is also kept in the data folder, for support.
  DiagnosticLog::setFile(DiagnosticLog::defaultFilePath());
  log(QStringLiteral("Vendrix %1: %2").arg(Sobre::versao(), InstallSettings::current().describe()));
  BOX.open(Box::defaultFilePath());
  // The load problem is logged here and shown to the representative later, after the widget
  // exists.
  if (!BOX.loadProblem().isEmpty()) log(BOX.loadProblem());
  // An import answer a crashed run could not remove (up to hundreds of megabytes).
  AnswerFile::removeLeftovers();
  auto* layout = new QVBoxLayout(project->window);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* app = new Vendrix(project->window);
  layout->addWidget(app);
  if (!BOX.loadProblem().isEmpty()) {
    // Said once the window is up, so the representative knows settings were reset.
    const QString problem = BOX.loadProblem();
    // The timer has app as its context, so the message is dropped if the application widget is
    // gone before the 1.5 s pass.
    QTimer::singleShot(1500, app, [app, problem] { Messages::showError(app, problem); });
  }
  // A store the disk refuses keeps the changes in memory; the representative must know.
  QObject::connect(&BOX, &Box::saveFailed, app, [app](const QString& message) {
    log(message);
    Messages::showError(app, message);
  });
  return 0;
}

Vendrix::Vendrix(QWidget* parent) : QWidget(parent) {
  setObjectName("vendrix");
  current() = this;
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // The navigator is given the address of the binding_ member, so binding_ must outlive it.
  navigator_ = new Navigator(&binding_, this);
  layout->addWidget(navigator_);
  // Both "/" and "/auth" lead to the login page.
  navigator_->setRoutes({
      {"/", &LoginRouter::page},
      {"/auth", &LoginRouter::page},
      {"/home", &HomeRouter::page},
      {"/cliente", &ClienteRouter::page},
      {"/cliente/detail", &ClienteDetailRouter::page},
      {"/produto", &ProdutoRouter::page},
      {"/produto/detail", &ProdutoDetailRouter::page},
      {"/titulo", &TituloRouter::page},
      {"/venda", &VendaRouter::page},
      {"/configuracao", &ConfiguracaoRouter::page},
      {"/pedido", &PedidoRouter::page},
      {"/pedido/new", &PedidoNovoRouter::page},
      {"/pedido/enviar", &PedidoEnviarRouter::page},
      {"/politica-privacidade",
       [](const RouteContext& c) -> QWidget* {
         // The privacy page has no router of its own. Its back signal pops the navigator captured
         // from the route context.
         auto* page = new PoliticaPage;
         QObject::connect(page, &PoliticaPage::voltar, c.navigator,
                          [nav = c.navigator] { nav->pop(); });
         return page;
       }},
  });
  navigator_->push("/");
}

Vendrix::~Vendrix() {
  // Pages go before the root scope they look objects up in.
  delete navigator_;
  // The store is flushed last, after the navigator and its pages have been deleted.
  BOX.flush();
}

Vendrix* Vendrix::instance() {
  return current();
}
