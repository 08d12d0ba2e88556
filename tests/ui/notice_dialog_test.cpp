#include "framework/notice_dialog.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "support/ui_fixture.h"

namespace {

// Lines that wrap (the result of a restore says three things in full sentences) are shown whole,
// each as tall as its text needs, above the button.
TEST(NoticeDialogTest, WrappedLinesAreShownWhole) {
  prepareUi();
  QWidget janela;
  janela.resize(1000, 700);
  janela.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
  NoticeDialog::Options o;
  o.title = "Backup restaurado";
  o.lines = {QString("Uma linha comprida que precisa quebrar dentro da caixa. ").repeated(4),
             "Curta.", QString("Outra linha longa, também quebrada em várias. ").repeated(3)};
  auto* d = NoticeDialog::open(&janela, o);
  ASSERT_NE(d, nullptr);
  QApplication::processEvents();
  auto* botao = d->findChild<QPushButton*>("notice_dialog_close");
  const QList<QLabel*> linhas = d->findChildren<QLabel*>("notice_dialog_line");
  ASSERT_EQ(linhas.size(), 3);
  int fundo = d->findChild<QLabel*>("notice_dialog_title")->geometry().bottom();
  for (QLabel* l : linhas) {
    EXPECT_GE(l->height(), l->heightForWidth(l->width())) << l->text().toStdString();
    EXPECT_GE(l->y(), fundo);
    fundo = l->geometry().bottom();
  }
  EXPECT_LE(fundo, botao->geometry().top());
  EXPECT_LE(botao->geometry().bottom(), d->findChild<QWidget*>("notice_dialog_box")->height());
  d->fechar();
}

}  // namespace
