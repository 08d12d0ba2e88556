#include "pages/privacidade/politica_page.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "support/ui_fixture.h"
#include "widgets/top_bar.h"

namespace {

using Kind = PoliticaPage::Kind;

TEST(PoliticaPageTest, HasTheFortyOneBlocksInOrder) {
  prepareUi();
  PoliticaPage page;
  const auto& blocks = PoliticaPage::blocks();
  ASSERT_EQ(blocks.size(), 41);
  int counts[4] = {0, 0, 0, 0};
  for (int i = 0; i < blocks.size(); ++i) {
    ++counts[static_cast<int>(blocks[i].kind)];
    QWidget* w = page.findChild<QWidget*>(QStringLiteral("bloco_%1").arg(i + 1));
    ASSERT_NE(w, nullptr) << i + 1;
    if (blocks[i].kind == Kind::Gap) {
      EXPECT_EQ(w->height(), 16);
      continue;
    }
    auto* label = qobject_cast<QLabel*>(w);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), blocks[i].text);
    EXPECT_TRUE(label->wordWrap());
    EXPECT_TRUE(label->alignment() & Qt::AlignLeft);
    const int expectedSize = blocks[i].kind == Kind::MainHeading      ? 24
                             : blocks[i].kind == Kind::SectionHeading ? 20
                                                                      : 14;
    EXPECT_EQ(label->font().pixelSize(), expectedSize);
    EXPECT_EQ(label->font().bold(), blocks[i].kind != Kind::Paragraph);
  }
  EXPECT_EQ(counts[static_cast<int>(Kind::MainHeading)], 1);
  EXPECT_EQ(counts[static_cast<int>(Kind::SectionHeading)], 9);
  EXPECT_EQ(counts[static_cast<int>(Kind::Gap)], 10);
  EXPECT_EQ(counts[static_cast<int>(Kind::Paragraph)], 21);
  EXPECT_EQ(blocks.first().text,
            QStringLiteral("Política de Uso do Aplicativo de Força de Vendas"));
  EXPECT_EQ(blocks[32].text,
            QStringLiteral("Em caso de desligamento da empresa, informe imediatamente o "
                           "departamento de recursos humanos e devolva qualquer equipamento ou "
                           "informações relacionadas ao aplicativo."));
  EXPECT_EQ(
      blocks.last().text,
      QStringLiteral("Além disso, lembre-se de que essa política pode ser adaptada de "
                     "acordo com as necessidades e regulamentos específicos da sua empresa."));
  EXPECT_EQ(page.topBar()->titleLabel()->text(), QStringLiteral("Política de Privacidade"));
}

TEST(PoliticaPageTest, SmallWindowScrollsAndNothingIsCut) {
  prepareUi();
  PoliticaPage page;
  page.resize(320, 400);
  page.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
  QScrollArea* scroll = page.scrollArea();
  QScrollBar* bar = scroll->verticalScrollBar();
  QTRY_VERIFY(bar->maximum() > 0);
  EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());

  // Every line fits the viewport width (words wrap) and gets the height its text needs.
  const int viewport = scroll->viewport()->width();
  for (QLabel* label : scroll->widget()->findChildren<QLabel*>()) {
    EXPECT_LE(label->geometry().right(), viewport - 16) << label->objectName().toStdString();
    EXPECT_GE(label->height(), label->heightForWidth(label->width()))
        << label->objectName().toStdString();
  }

  // The last block can be brought into view.
  bar->setValue(bar->maximum());
  auto* last = scroll->widget()->findChild<QLabel*>(QStringLiteral("bloco_41"));
  const QRect inViewport(last->mapTo(scroll->viewport(), QPoint(0, 0)), last->size());
  EXPECT_TRUE(scroll->viewport()->rect().contains(inViewport));
}

TEST(PoliticaPageTest, BackArrowAsksToLeave) {
  prepareUi();
  PoliticaPage page;
  QSignalSpy back(&page, &PoliticaPage::voltar);
  page.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
  QTest::mouseClick(page.topBar()->backButton(), Qt::LeftButton);
  EXPECT_EQ(back.count(), 1);
}

}  // namespace
