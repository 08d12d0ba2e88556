// The in-window dialogs all stand on one overlay: while one is open, nothing beneath it can be
// reached by the keyboard, the mouse or a screen reader; Esc cancels it where it can be
// cancelled; the double click that opened one does not also answer it.
#include "framework/modal_overlay.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>

#include "framework/accessibility.h"
#include "framework/banner.h"
#include "framework/confirm_dialog.h"
#include "framework/content_dialog.h"
#include "framework/messages.h"
#include "framework/notice_dialog.h"
#include "pages/home/widgets/sobre_dialog.h"
#include "pages/produto/widgets/foto_dialog.h"
#include "support/ui_fixture.h"

namespace {

// The content of a dialog: a field and two buttons, as the order editor's forms have.
QWidget* formulario() {
  auto* w = new QWidget;
  auto* l = new QVBoxLayout(w);
  auto* campo = new QLineEdit(w);
  campo->setObjectName("campo_dialogo");
  campo->setAccessibleName("E-mail");
  l->addWidget(campo);
  auto* gerar = new QPushButton("Gerar PDF", w);
  l->addWidget(gerar);
  auto* botao = new QPushButton("Fechar", w);
  QObject::connect(botao, &QPushButton::clicked, botao, [botao] {
    for (QWidget* p = botao; p; p = p->parentWidget())
      if (auto* dialogo = qobject_cast<ModalOverlay*>(p)) return dialogo->dismiss();
  });
  l->addWidget(botao);
  return w;
}

// A window with a screen holding a field and a button, as a page sits in the application.
class ModalOverlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    prepareUi();
    // As the program does at its start: the screen-reader and keyboard support.
    Accessibility::install();
    window_ = std::make_unique<QWidget>();
    window_->resize(900, 640);
    auto* layout = new QVBoxLayout(window_.get());
    page_ = new QWidget(window_.get());
    auto* pageLayout = new QVBoxLayout(page_);
    field_ = new QLineEdit(page_);
    field_->setAccessibleName("Campo");
    button_ = new QPushButton("Salvar", page_);
    pageLayout->addWidget(field_);
    pageLayout->addWidget(button_);
    layout->addWidget(page_);
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    field_->setFocus();
  }
  void TearDown() override {
    delete Messages::current();
    window_.reset();
  }

  std::unique_ptr<QWidget> window_;
  QWidget* page_ = nullptr;
  QLineEdit* field_ = nullptr;
  QPushButton* button_ = nullptr;
};

struct Caso {
  const char* nome;
  // Opens the dialog over the window of `w`.
  std::function<ModalOverlay*(QWidget* w)> abrir;
};

ConfirmDialog::Options pergunta(bool dismissible) {
  ConfirmDialog::Options o;
  o.title = "Pedido 12";
  o.text = "Tem certeza que quer transmitir o Pedido ?";
  o.dismissible = dismissible;
  return o;
}

QPixmap foto() {
  QPixmap p(40, 40);
  p.fill(Qt::darkGreen);
  return p;
}

const Caso kCasos[] = {
    {"confirmação", [](QWidget* w) { return new ConfirmDialog(w, pergunta(true)); }},
    {"confirmação que só os botões respondem",
     [](QWidget* w) { return new ConfirmDialog(w, pergunta(false)); }},
    {"conteúdo",
     [](QWidget* w) -> ModalOverlay* {
       return ContentDialog::open(w, formulario(), {.title = "Opções", .dismissible = false});
     }},
    {"aviso",
     [](QWidget* w) -> ModalOverlay* {
       return NoticeDialog::open(w, {.title = "Ponto Importante", .lines = {"Sem estoque"}});
     }},
    {"Sobre", [](QWidget* w) -> ModalOverlay* { return SobreDialog::open(w); }},
    {"foto do produto", [](QWidget* w) -> ModalOverlay* { return FotoDialog::open(w, foto()); }},
};

// Tab and Shift+Tab go round the dialog's own controls; Space presses none beneath it; Esc
// cancels it (a question answers "no") and the keyboard goes back to the field it came from.
TEST_F(ModalOverlayTest, EveryDialogKeepsTheKeyboardAndEscCancelsIt) {
  for (const Caso& caso : kCasos) {
    SCOPED_TRACE(caso.nome);
    field_->setFocus();
    QSignalSpy pressed(button_, &QPushButton::clicked);
    QPointer<ModalOverlay> d = caso.abrir(window_.get());
    ASSERT_TRUE(d);
    QSignalSpy respostas(d.data(), SIGNAL(finished()));
    ASSERT_TRUE(d->isAncestorOf(QApplication::focusWidget())) << "the keyboard is in the dialog";
    for (const Qt::KeyboardModifiers mod : {Qt::NoModifier, Qt::ShiftModifier}) {
      for (int i = 0; i < 8; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, mod);
        QWidget* f = QApplication::focusWidget();
        ASSERT_TRUE(f && (f == d || d->isAncestorOf(f)))
            << i << " " << (f ? f->metaObject()->className() : "nothing");
        EXPECT_NE(f, button_);
      }
    }
    // Keys aimed beneath the veil reach nothing there.
    QTest::keyClick(button_, Qt::Key_Space);
    QTest::keyClicks(field_, "abc");
    EXPECT_EQ(pressed.count(), 0);
    EXPECT_TRUE(field_->text().isEmpty());
    ASSERT_TRUE(d);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(d == nullptr);
    EXPECT_EQ(respostas.count(), 1);
    EXPECT_EQ(QApplication::focusWidget(), field_);
  }
}

TEST_F(ModalOverlayTest, EscAnswersNoToAQuestion) {
  for (const bool dismissible : {true, false}) {
    auto* d = new ConfirmDialog(window_.get(), pergunta(dismissible));
    QSignalSpy respostas(d, &ConfirmDialog::answered);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_EQ(respostas.count(), 1);
    EXPECT_FALSE(respostas.at(0).at(0).toBool());
  }
  // Enter on the focused button presses it: the question opens on "Sim".
  auto* d = new ConfirmDialog(window_.get(), pergunta(false));
  QSignalSpy respostas(d, &ConfirmDialog::answered);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  ASSERT_EQ(respostas.count(), 1);
  EXPECT_TRUE(respostas.at(0).at(0).toBool());
}

// A double click on a control opens a dialog with its first click; its second click lands on the
// dialog, on its veil or on one of its buttons: it is no answer. A click of its own still is.
TEST_F(ModalOverlayTest, TheSecondClickOfTheOpeningDoubleClickIsNoClick) {
  struct Abertura {
    const char* nome;
    std::function<ModalOverlay*(QWidget*)> abrir;
    const char* botao;  // a button of the dialog under the second click
  };
  const Abertura casos[] = {
      {"Sobre", [](QWidget* w) -> ModalOverlay* { return SobreDialog::open(w); }, "sobre_fechar"},
      {"foto do produto", [](QWidget* w) -> ModalOverlay* { return FotoDialog::open(w, foto()); },
       "foto_dialog_fechar"},
      {"confirmação",
       [](QWidget* w) -> ModalOverlay* { return new ConfirmDialog(w, pergunta(true)); },
       "confirm_yes"},
  };
  for (const Abertura& caso : casos) {
    SCOPED_TRACE(caso.nome);
    for (const bool noBotao : {false, true}) {
      QPointer<ModalOverlay> d = caso.abrir(window_.get());
      ASSERT_TRUE(d);
      QWidget* alvo = noBotao ? d->findChild<QWidget*>(caso.botao) : d.data();
      ASSERT_TRUE(alvo);
      const QPoint ponto = noBotao ? alvo->rect().center() : QPoint(6, 6);
      QTest::mouseDClick(alvo, Qt::LeftButton, {}, ponto);
      QTest::mouseRelease(alvo, Qt::LeftButton, {}, ponto);
      QApplication::processEvents();
      EXPECT_TRUE(d && d->isVisible()) << (noBotao ? "on its button" : "on its veil");
      if (!d) continue;
      // Now a click of the representative's own.
      QTest::mouseClick(alvo, Qt::LeftButton, {}, ponto);
      QTRY_VERIFY(d == nullptr);
    }
  }
}

// The label of the version line opens "Sobre" with a click, and with Enter from the keyboard.
TEST_F(ModalOverlayTest, SobreOpensFromItsLineByMouseAndKeyboard) {
  auto* versao = new QLabel("Sistema Atualizado v.: 12", page_);
  page_->layout()->addWidget(versao);
  SobreDialog::attach(versao);
  versao->show();
  EXPECT_TRUE(versao->focusPolicy() & Qt::TabFocus);
  versao->setFocus();
  QTest::keyClick(versao, Qt::Key_Return);
  SobreDialog* d = nullptr;
  QTRY_VERIFY((d = window_->findChild<SobreDialog*>("sobre_dialog")) != nullptr);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  QTRY_VERIFY(window_->findChild<SobreDialog*>("sobre_dialog") == nullptr);
  EXPECT_EQ(QApplication::focusWidget(), versao);
}

// What a screen reader is given: an open dialog is a modal dialog named by its title and is all
// there is of the window; closed, the screen is back.
TEST_F(ModalOverlayTest, AScreenReaderSeesTheDialogAndNothingBeneathIt) {
  QAccessibleInterface* janela = QAccessible::queryAccessibleInterface(window_.get());
  ASSERT_TRUE(janela);
  const int antes = janela->childCount();
  EXPECT_GE(antes, 1);
  QPointer<ConfirmDialog> d = new ConfirmDialog(window_.get(), pergunta(true));
  ASSERT_EQ(janela->childCount(), 1);
  QAccessibleInterface* dialogo = janela->child(0);
  ASSERT_TRUE(dialogo);
  EXPECT_EQ(dialogo->object(), d.data());
  EXPECT_EQ(dialogo->role(), QAccessible::Dialog);
  EXPECT_TRUE(dialogo->state().modal);
  EXPECT_EQ(dialogo->text(QAccessible::Name), "Pedido 12");
  EXPECT_EQ(janela->indexOfChild(dialogo), 0);
  EXPECT_EQ(dialogo->parent()->object(), window_.get());
  // Its buttons are there, by name.
  QStringList nomes;
  std::function<void(QAccessibleInterface*)> ler = [&](QAccessibleInterface* i) {
    for (int c = 0; c < i->childCount(); ++c) {
      QAccessibleInterface* filho = i->child(c);
      if (!filho) continue;
      if (filho->role() == QAccessible::Button) nomes << filho->text(QAccessible::Name);
      ler(filho);
    }
  };
  ler(dialogo);
  EXPECT_EQ(nomes, (QStringList{"Não", "Sim"}));

  // A loader over the question hides it in turn.
  auto* loader = new ModalOverlay(window_.get(), QColor(255, 255, 255, 138));
  loader->setAccessibleName("Carregando");
  loader->setContent(new QLabel("..."));
  ASSERT_EQ(janela->childCount(), 1);
  EXPECT_EQ(janela->child(0)->object(), loader);
  loader->dismiss();
  EXPECT_EQ(ModalOverlay::topOver(window_.get()), d.data());
  ASSERT_EQ(janela->childCount(), 1);
  EXPECT_EQ(janela->child(0)->object(), d.data());

  d->answer(false);
  QTRY_VERIFY(d == nullptr);
  EXPECT_EQ(janela->childCount(), antes);
}

// An overlay over one screen (the customer list over the order list) hides that screen only.
TEST_F(ModalOverlayTest, AnOverlayOverOneScreenHidesThatScreenOnly) {
  auto* vizinho = new QPushButton("Outra tela", window_.get());
  window_->layout()->addWidget(vizinho);
  vizinho->show();
  auto* lista = new QWidget;
  auto* l = new QVBoxLayout(lista);
  auto* voltar = new QToolButton(lista);
  voltar->setAccessibleName("Voltar");
  l->addWidget(voltar);
  auto* pesquisa = new QLineEdit(lista);
  pesquisa->setAccessibleName("Dados Cliente");
  l->addWidget(pesquisa);
  QPointer<ModalOverlay> d =
      new ModalOverlay(page_, ModalOverlay::Options{.coverWindow = false, .fill = true});
  d->setContent(lista);
  EXPECT_EQ(d->geometry(), page_->rect());
  EXPECT_TRUE(d->isAncestorOf(QApplication::focusWidget()));

  QAccessibleInterface* tela = QAccessible::queryAccessibleInterface(page_);
  ASSERT_EQ(tela->childCount(), 1);
  EXPECT_EQ(tela->child(0)->role(), QAccessible::Dialog);
  // The rest of the window is not covered.
  QSignalSpy outra(vizinho, &QPushButton::clicked);
  QTest::mouseClick(vizinho, Qt::LeftButton);
  EXPECT_EQ(outra.count(), 1);
  QSignalSpy salvar(button_, &QPushButton::clicked);
  QTest::mouseClick(button_, Qt::LeftButton);
  EXPECT_EQ(salvar.count(), 0);

  // Tab goes round the list's own controls.
  pesquisa->setFocus();
  QTest::keyClick(pesquisa, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), voltar);
  QTest::keyClick(voltar, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), pesquisa);
  QTest::keyClick(pesquisa, Qt::Key_Escape);
  QTRY_VERIFY(d == nullptr);
  EXPECT_GE(tela->childCount(), 2);
}

// A banner is an alert named with its text; a button that opens a list of choices shows the
// list to a screen reader, and its name says what is chosen.
TEST_F(ModalOverlayTest, BannersAreAlertsAndChoiceButtonsShowTheirChoices) {
  Messages::showError(page_, "Falha ao gravar Forma de Pagamento");
  Banner* banner = Messages::current();
  ASSERT_TRUE(banner);
  QAccessibleInterface* alerta = QAccessible::queryAccessibleInterface(banner);
  ASSERT_TRUE(alerta);
  EXPECT_EQ(alerta->role(), QAccessible::AlertMessage);
  EXPECT_EQ(alerta->text(QAccessible::Name), "Falha ao gravar Forma de Pagamento");

  auto* rotulo = new QLabel("Forma de Pagamento", page_);
  auto* prazo = new QToolButton(page_);
  prazo->setPopupMode(QToolButton::InstantPopup);
  rotulo->setBuddy(prazo);
  auto* menu = new QMenu(prazo);
  menu->addAction("A VISTA");
  menu->addAction("BOLETO 14 DIAS");
  prazo->setMenu(menu);
  prazo->setText("BOLETO 14 DIAS");
  QAccessibleInterface* escolha = QAccessible::queryAccessibleInterface(prazo);
  ASSERT_TRUE(escolha);
  EXPECT_EQ(escolha->text(QAccessible::Name), "Forma de Pagamento: BOLETO 14 DIAS");
  EXPECT_TRUE(escolha->state().hasPopup);
  ASSERT_EQ(escolha->childCount(), 1);
  QAccessibleInterface* lista = escolha->child(0);
  ASSERT_TRUE(lista);
  EXPECT_EQ(lista->object(), menu);
  QStringList opcoes;
  for (int i = 0; i < lista->childCount(); ++i) opcoes << lista->child(i)->text(QAccessible::Name);
  EXPECT_EQ(opcoes, (QStringList{"A VISTA", "BOLETO 14 DIAS"}));
}

}  // namespace
