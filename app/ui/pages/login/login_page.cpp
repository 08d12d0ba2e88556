/*
 * Builds the login screen and ties it to LoginController. The constructor makes the picture panel,
 * the corner gear and a scroll area that holds the form card. It then fills the form from
 * remembered credentials and any string route argument, and starts listening for state. submeter
 * validates both fields, starts the login and saves the remember choice. applyLayout runs on every
 * resize and switches between a wide split with the picture and a narrow centred card with the
 * gear. deletarBase asks for confirmation, deletes through the controller and, on success, ends
 * the program through a replaceable hook.
 */
#include "pages/login/login_page.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "framework/confirm_dialog.h"
#include "framework/navigator.h"
#include "pages/login/widgets/login_field.h"
#include "theme/assets.h"
#include "theme/colors_app.h"
#include "theme/painted_icons.h"
#include "theme/text_styles.h"
#include "widgets/custom_button.h"

namespace {

// A function-local static holds the hook; it quits the Qt application unless setEncerrarAplicacao
// has replaced it.
std::function<void()>& encerrarAplicacao() {
  static std::function<void()> f = [] { QCoreApplication::quit(); };
  return f;
}

// The right-hand panel of the wide layout: the background picture darkened and fitted to the
// height, under a card with the maker's logo.
class LoginPanel : public QWidget {
 public:
  explicit LoginPanel(QWidget* parent) : QWidget(parent) {
    setObjectName("login_panel");
    bg_ = Assets::image("assets/images/bg.jpg");
    logo_ = Assets::image("assets/images/marca.png");
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.fillRect(rect(), Qt::black);
    if (!bg_.isNull()) {
      // The picture is scaled to the full height and centred across the panel, so a wider one is
      // cropped evenly on both sides. For example, a picture 900 px wide in a 600 px panel is
      // drawn from x = −150.
      const QPixmap scaled = bg_.scaledToHeight(height(), Qt::SmoothTransformation);
      p.drawPixmap((width() - scaled.width()) / 2, 0, scaled);
    }
    p.fillRect(rect(), ColorsApp::instance().veilDark);
    // Logo card in the centre.
    const QSize card(300, 200);
    // The card is centred: in an 800×600 panel its corner sits at (250, 200).
    const QRect box(QPoint((width() - card.width()) / 2, (height() - card.height()) / 2), card);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(ColorsApp::instance().black16);
    // The same shape is drawn 3 px lower first, as the card's shadow.
    p.drawRoundedRect(box.translated(0, 3), 8, 8);
    p.setBrush(Qt::white);
    p.drawRoundedRect(box, 8, 8);
    if (!logo_.isNull()) {
      const QPixmap l =
          logo_.scaled(box.size() - QSize(48, 48), Qt::KeepAspectRatio, Qt::SmoothTransformation);
      p.drawPixmap(box.center() - QPoint(l.width() / 2, l.height() / 2), l);
    }
  }

 private:
  QPixmap bg_;
  QPixmap logo_;
};

}  // namespace

void LoginPage::setEncerrarAplicacao(std::function<void()> encerrar) {
  // Replaces the hook that the delayed quit in deletarBase calls; a later call wins.
  encerrarAplicacao() = std::move(encerrar);
}

LoginPage::LoginPage(LoginController* controller, const QVariant& arguments, QWidget* parent)
    : BaseState<LoginController>(controller, parent) {
  setObjectName("login_page");
  setAutoFillBackground(true);
  panel_ = new LoginPanel(this);
  // Made before the form: in the corner above it, it is the first stop of Tab, as it is read.
  gear_ = new QToolButton(this);
  gear_->setObjectName("deletar_bd");
  gear_->setToolTip("Deletar BD");
  gear_->setAccessibleName("Deletar BD");
  gear_->setAutoRaise(true);
  gear_->setIcon(PaintedIcons::icon(PaintedIcons::Glyph::Settings, ColorsApp::instance().grey600));
  gear_->setIconSize(QSize(24, 24));
  connect(gear_, &QToolButton::clicked, this, [this] { deletarBase(); });
  cardArea_ = new QScrollArea(this);
  cardArea_->setObjectName("login_card_area");
  // Tab goes from field to field and the area follows; the area itself is no stop.
  cardArea_->setFocusPolicy(Qt::NoFocus);
  cardArea_->setWidgetResizable(true);
  cardArea_->setFrameShape(QFrame::NoFrame);
  cardArea_->setStyleSheet("QScrollArea{background:transparent;}");
  cardArea_->viewport()->setAutoFillBackground(false);
  // buildCard creates usuario_, senha_, lembrar_ and aviso_, so it must run before the lines below
  // use them.
  card_ = buildCard();
  cardArea_->setWidget(card_);

  // Start: the remembered credentials when the box was ever ticked at a login.
  const CredenciaisLembradas lembradas = this->controller().credenciaisLembradas();
  lembrar_->setChecked(lembradas.lembrar);
  usuario_->setText(lembradas.usuario);
  senha_->setText(lembradas.senha);
  // Only a string argument becomes the notice; any other type leaves it empty and hidden.
  if (arguments.typeId() == QMetaType::QString) aviso_->setText(arguments.toString());
  aviso_->setVisible(!aviso_->text().isEmpty());

  consume([this](const LoginState& s) { listener(s); }, nullptr, nullptr);
  usuario_->edit()->setFocus();
}

QWidget* LoginPage::buildCard() {
  const auto& colors = ColorsApp::instance();
  auto* card = new QWidget;
  card->setObjectName("login_card");
  card->setAttribute(Qt::WA_StyledBackground);
  // The ID selector keeps the white background on the card alone, not on its child widgets.
  card->setStyleSheet("#login_card{background:white;}");
  auto* layout = new QVBoxLayout(card);
  layout->setContentsMargins(24, 24, 24, 24);
  layout->setSpacing(10);
  // Stretches above and below keep the form vertically centred when the area is taller than the
  // form.
  layout->addStretch(1);

  auto* logo = new QLabel(card);
  logo->setObjectName("login_logo");
  logo->setFixedSize(180, 140);
  logo->setAlignment(Qt::AlignCenter);
  const QPixmap pm = Assets::image("assets/images/vendrix.png");
  if (!pm.isNull())
    logo->setPixmap(pm.scaled(180, 140, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  layout->addWidget(logo, 0, Qt::AlignHCenter);

  auto* title = new QLabel("ACESSE SUA CONTA", card);
  title->setObjectName("login_title");
  QFont tf = TextStyles::textMedium(20);
  tf.setLetterSpacing(QFont::AbsoluteSpacing, 3);
  title->setFont(tf);
  title->setStyleSheet(QStringLiteral("color:%1;").arg(colors.primary.name()));
  layout->addWidget(title, 0, Qt::AlignHCenter);

  aviso_ = new QLabel(card);
  aviso_->setObjectName("login_aviso");
  aviso_->setWordWrap(true);
  aviso_->setAlignment(Qt::AlignCenter);
  aviso_->setFont(TextStyles::textRegular(12));
  aviso_->setStyleSheet("color:" + ColorsApp::css(ColorsApp::instance().red) + ";");
  layout->addWidget(aviso_, 0, Qt::AlignHCenter);

  usuario_ =
      new LoginField("usuario", "Usuário", "Digite seu usuário", PaintedIcons::Glyph::Person, card);
  usuario_->setFixedWidth(240);
  usuario_->edit()->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase);
  usuario_->setValidator([](const QString& t) -> QString {
    if (t.isEmpty()) return "Usuário obrigatório";
    // At least 4 characters: "abc" is rejected as invalid and "abcd" passes.
    if (t.size() <= 3) return "Usuário inválido";
    return {};
  });
  layout->addWidget(usuario_, 0, Qt::AlignHCenter);

  senha_ = new LoginField("senha", "Senha", "Digite a senha", PaintedIcons::Glyph::Lock, card);
  senha_->setFixedWidth(240);
  senha_->addVisibilityToggle();
  senha_->setValidator([](const QString& t) -> QString {
    if (t.isEmpty()) return "Senha obrigatória";
    // At least 3 characters: "ab" is rejected as invalid and "abc" passes.
    if (t.size() <= 2) return "Senha inválida";
    return {};
  });
  layout->addWidget(senha_, 0, Qt::AlignHCenter);

  // Enter on the user moves on only when there is something typed; Enter on the password
  // submits only with a password.
  connect(usuario_->edit(), &QLineEdit::returnPressed, this, [this] {
    if (!usuario_->text().isEmpty())
      senha_->edit()->setFocus();
    else
      usuario_->edit()->setFocus();
  });
  connect(senha_->edit(), &QLineEdit::returnPressed, this, [this] {
    if (!senha_->text().isEmpty())
      submeter();
    else
      senha_->edit()->setFocus();
  });

  auto* lembrarRow = new QWidget(card);
  lembrarRow->setFixedWidth(240);
  auto* lr = new QHBoxLayout(lembrarRow);
  lr->setContentsMargins(0, 0, 0, 0);
  lr->addStretch();
  auto* lembrarLabel = new QLabel("Lembrar", lembrarRow);
  lembrar_ = new QCheckBox(lembrarRow);
  lembrar_->setObjectName("lembrar");
  // The buddy gives the unnamed check box its name for screen readers.
  lembrarLabel->setBuddy(lembrar_);
  lr->addWidget(lembrarLabel);
  lr->addWidget(lembrar_);
  layout->addWidget(lembrarRow, 0, Qt::AlignHCenter);

  auto* acessar = new CustomButton([this] { submeter(); }, card);
  acessar->setObjectName("acessar");
  layout->addWidget(acessar, 0, Qt::AlignHCenter);
  layout->addStretch(1);
  return card;
}

void LoginPage::submeter() {
  // Both fields are validated before the check, so each one shows its own message rather than only
  // the first that fails.
  const bool okUsuario = usuario_->validate();
  const bool okSenha = senha_->validate();
  if (!okUsuario || !okSenha) return;
  const QString usuario = usuario_->text();
  const QString senha = senha_->text();
  // Dropping focus means a further Enter in the password field cannot fire returnPressed and
  // submit again.
  if (QWidget* f = focusWidget()) f->clearFocus();
  controller().login(usuario, senha);  // the screen follows it through the state
  aviso_->clear();
  aviso_->hide();
  // Remembered before the answer, so a failed login keeps what was typed.
  controller().lembrarCredenciais(lembrar_->isChecked(), usuario, senha);
}

void LoginPage::listener(const LoginState& s) {
  matchAny<void>(s.status, {
                               .any = [this] { hideLoader(); },
                               .login = [this] { showLoader(); },
                               .success =
                                   [this] {
                                     hideLoader();
                                     if (auto* nav = navigator()) nav->replaceAll("/home");
                                   },
                               .error =
                                   [this, s] {
                                     hideLoader();
                                     // If the state carries no message, an empty string is passed.
                                     showError(s.errorMessage.value_or(QString()));
                                   },
                               .loginError =
                                   [this, s] {
                                     hideLoader();
                                     showError(s.errorMessage.value_or(QString()));
                                   },
                           });
}

void LoginPage::onReady() {
  // The user field takes the keyboard at start (the screen, once in the window, took it first).
  usuario_->edit()->setFocus(Qt::OtherFocusReason);
  controller().validarSesssao();
}

QCoro::Task<void> LoginPage::deletarBase() {
  // self becomes null if the page is destroyed during an await, so each resume checks it before
  // touching members.
  QPointer<LoginPage> self(this);
  // The user name is read before any await, so edits made during the confirmation don't change
  // what is deleted.
  const QString usuario = usuario_->text();
  if (usuario.isEmpty()) {
    showError("Informe o usuário no campo.");
    co_return;
  }
  // Built before the co_await: g++ 12 mishandles temporaries inside a co_await expression.
  ConfirmDialog::Options pergunta;
  pergunta.title = QStringLiteral("Dados");
  pergunta.text = QStringLiteral(
      "Gostaria de deletar todos os dados ?\nÉ irreversível essa ação e será encerrado o APP");
  const bool sim = co_await ConfirmDialog::ask(this, pergunta);
  // Stops if the page has gone away or the user declined.
  if (!self || !sim) co_return;
  const LoginController::Exclusao exclusao = co_await controller().deletarBase(usuario);
  if (!self) co_return;
  switch (exclusao.resultado) {
    case LoginController::Exclusao::Resultado::falha:
      showError(exclusao.mensagem);
      co_return;
    case LoginController::Exclusao::Resultado::nenhum:
      // Nothing was deleted: the program stays open and says so.
      showInfo(exclusao.mensagem);
      co_return;
    case LoginController::Exclusao::Resultado::apagado:
      break;
  }
  showInfo("Banco Local deletado!!!");
  // The quit waits 2 s so the message can be read. With qApp as the context, the timer outlives
  // the page, and the hook is looked up when the timer fires.
  QTimer::singleShot(2000, qApp, [] { encerrarAplicacao()(); });
}

void LoginPage::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  applyLayout();
}

void LoginPage::applyLayout() {
  const QSize size = this->size();
  // Width is judged by the shorter side: 1024×700 is wide and large, while 700×500 is narrow
  // because 500 is below 600.
  const int shortest = qMin(size.width(), size.height());
  wide_ = shortest >= 600;
  const bool large = size.width() >= 600 && shortest >= 600;
  // Label, hint and icon pixel sizes are 16/14/20 when large and 14/12/14 otherwise.
  usuario_->setSizes(large ? 16 : 14, large ? 14 : 12, large ? 20 : 14);
  senha_->setSizes(large ? 16 : 14, large ? 14 : 12, large ? 20 : 14);
  panel_->setVisible(wide_);
  // The gear appears only in the narrow layout.
  gear_->setVisible(!wide_);
  if (wide_) {
    // The card takes a third of the width, kept between 320 and 460 px: 1200 gives 400, 900 gives
    // 320, and 1500 gives 460.
    const int cardWidth = qBound(320, size.width() / 3, 460);
    cardArea_->setGeometry(0, 0, cardWidth, size.height());
    panel_->setGeometry(cardWidth, 0, size.width() - cardWidth, size.height());
  } else {
    // The card takes 95 % of the width, kept between 300 and 400 px. A 360 px page gives a 342 px
    // card at x = 9, and a 500 px page gives a 400 px card at x = 50.
    const int cardWidth = qBound(300, int(size.width() * 0.95), 400);
    cardArea_->setGeometry((size.width() - cardWidth) / 2, 0, cardWidth, size.height());
    gear_->adjustSize();
    // The gear is pinned 8 px from the top right and raised. The card area was created after it as
    // a sibling, so it would otherwise cover the gear.
    gear_->move(size.width() - gear_->width() - 8, 8);
    gear_->raise();
  }
}
