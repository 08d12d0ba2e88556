#include "framework/confirm_dialog.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "support/ui_fixture.h"

namespace {

// A long question (a list of orders) wraps inside the box and is shown whole, above the
// buttons; the title takes the colour and alignment asked for.
TEST(ConfirmDialogTest, ALongTextIsShownWholeAndTheTitleAsAsked) {
  prepareUi();
  QWidget janela;
  janela.resize(1000, 700);
  janela.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
  ConfirmDialog::Options o;
  o.title = "Restaurar Backup Local";
  o.text = QString("Uma linha bem comprida que precisa quebrar dentro da caixa. ").repeated(6) +
           "\n• Nº 1\n• Nº 2\n• Nº 3";
  o.titleColor = QColor(0xF8, 0x55, 0x20);
  o.centredTitle = true;
  auto* d = new ConfirmDialog(&janela, o);
  QApplication::processEvents();
  auto* caixa = d->findChild<QWidget*>("confirm_dialog_box");
  auto* texto = d->findChild<QLabel*>("confirm_dialog_text");
  auto* sim = d->findChild<QPushButton*>("confirm_yes");
  ASSERT_TRUE(caixa && texto && sim);
  EXPECT_GE(texto->height(), texto->heightForWidth(texto->width()));
  EXPECT_LE(texto->geometry().bottom(), sim->geometry().top());
  EXPECT_LE(sim->geometry().bottom(), caixa->height());
  EXPECT_GE(texto->y(), d->findChild<QLabel*>("confirm_dialog_title")->geometry().bottom());
  EXPECT_TRUE(d->findChild<QLabel*>("confirm_dialog_title")->alignment() & Qt::AlignHCenter);
  d->answer(false);
}

// The double click that opened the dialog ends on its backdrop: that second click is no answer;
// a click of its own on the backdrop still is.
TEST(ConfirmDialogTest, TheSecondClickOfADoubleClickIsNotAnAnswer) {
  prepareUi();
  QWidget janela;
  janela.resize(800, 600);
  janela.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
  ConfirmDialog::Options o;
  o.title = "Criar Pedido";
  o.text = "Gostaria de criar pedido para este Cliente?";
  auto* d = new ConfirmDialog(&janela, o);
  QApplication::processEvents();
  QSignalSpy respostas(d, &ConfirmDialog::answered);
  const QPoint fundo(10, 10);
  QTest::mouseDClick(d, Qt::LeftButton, {}, fundo);
  EXPECT_EQ(respostas.count(), 0);
  QTest::mouseClick(d, Qt::LeftButton, {}, fundo);
  ASSERT_EQ(respostas.count(), 1);
  EXPECT_FALSE(respostas.at(0).at(0).toBool());
}

}  // namespace
