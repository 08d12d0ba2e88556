/*
 * Tests the privacy-policy page in three ways. The first compares each of its 41 numbered blocks
 * with the hand-written kPolitica table: text, font size and weight by kind, word wrap, and the
 * height of each gap. The second shows the page in a small window and checks that it scrolls only
 * vertically, that no label is clipped, and that the last block can be reached. The third checks
 * that the top bar's back button emits voltar exactly once. Each test calls prepareUi before
 * building its own PoliticaPage.
 */
#include "pages/privacidade/politica_page.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <iterator>

#include "support/ui_fixture.h"
#include "widgets/top_bar.h"

namespace {

// The page as the representative must read it, block by block: 'H' the main heading, 'S' a
// section heading, 'P' a paragraph, 'G' a gap. Written out here, not taken from the page.
struct Expected {
  // Only 'G' skips the label checks; 'H' expects bold 24 px, 'S' bold 20 px, and any other letter
  // 14 px, bold unless it is 'P'.
  char kind;
  // For 'G' entries this stays empty and is never compared.
  const char* text;
};
const Expected kPolitica[] = {
    {'H', "Política de Uso do Aplicativo de Força de Vendas"},
    {'G', ""},
    {'S', "Acesso e Autenticação"},
    {'P',
     "O acesso ao aplicativo de força de vendas é restrito aos funcionários autorizados da "
     "empresa."},
    {'P', "Cada usuário deve utilizar suas credenciais pessoais para autenticação."},
    {'P', "Não compartilhe suas credenciais com terceiros."},
    {'G', ""},
    {'S', "Uso Responsável"},
    {'P',
     "Utilize o aplicativo exclusivamente para fins relacionados às atividades de vendas da "
     "empresa."},
    {'P',
     "Não realize atividades que possam prejudicar a integridade do aplicativo ou da rede da "
     "empresa."},
    {'G', ""},
    {'S', "Proteção de Dados"},
    {'P', "Respeite a privacidade e a segurança dos dados dos clientes."},
    {'P', "Não compartilhe informações sensíveis com pessoas não autorizadas."},
    {'P', "Siga as políticas de proteção de dados da empresa."},
    {'G', ""},
    {'S', "Atualizações e Manutenção"},
    {'P', "Mantenha o aplicativo atualizado conforme as orientações da equipe de TI."},
    {'P', "Relate quaisquer problemas ou falhas imediatamente à equipe de suporte técnico."},
    {'G', ""},
    {'S', "Comunicação"},
    {'P', "Use o aplicativo para se comunicar com clientes de forma profissional e respeitosa."},
    {'P', "Evite o uso inadequado, como spam ou comunicação ofensiva."},
    {'G', ""},
    {'S', "Treinamento e Conscientização"},
    {'P',
     "Participe de treinamentos e programas de conscientização de segurança cibernética, se "
     "oferecidos pela empresa."},
    {'G', ""},
    {'S', "Compliance e Normas Legais"},
    {'P', "Siga todas as leis e regulamentos aplicáveis relacionados à venda e coleta de dados."},
    {'P', "Esteja ciente das políticas de conformidade da empresa e siga-as estritamente."},
    {'G', ""},
    {'S', "Encerramento de Conta"},
    {'P',
     "Em caso de desligamento da empresa, informe imediatamente o departamento de recursos "
     "humanos e devolva qualquer equipamento ou informações relacionadas ao aplicativo."},
    {'G', ""},
    {'S', "Responsabilidade"},
    {'P', "Os usuários são responsáveis por suas ações no aplicativo de força de vendas."},
    {'P',
     "O não cumprimento destas diretrizes pode resultar em ações disciplinares, incluindo o "
     "encerramento do acesso ao aplicativo."},
    {'G', ""},
    {'P',
     "Esta política serve como um guia geral para o uso responsável do aplicativo de força "
     "de vendas."},
    {'P',
     "Certifique-se de que todos os usuários estejam cientes e concordem com essas diretrizes "
     "antes de utilizar o aplicativo."},
    {'P',
     "Além disso, lembre-se de que essa política pode ser adaptada de acordo com as "
     "necessidades e regulamentos específicos da sua empresa."},
};

// What the page shows, block by block, is the text above: wording, order, kind (size and
// weight) and the 16-high gaps; nothing more follows the last block.
TEST(PoliticaPageTest, HasTheFortyOneBlocksInOrder) {
  prepareUi();
  PoliticaPage page;
  constexpr int kTotal = int(std::size(kPolitica));
  // Guards the table itself, so adding or dropping an entry fails here before any widget is
  // examined.
  ASSERT_EQ(kTotal, 41);
  for (int i = 0; i < kTotal; ++i) {
    const Expected& e = kPolitica[i];
    // Object names are 1-based: table index 0 is "bloco_1", index 40 is "bloco_41".
    QWidget* w = page.findChild<QWidget*>(QStringLiteral("bloco_%1").arg(i + 1));
    ASSERT_NE(w, nullptr) << i + 1;
    // A gap passes as any widget that is not a QLabel and is exactly 16 pixels high.
    if (e.kind == 'G') {
      EXPECT_EQ(w->height(), 16) << i + 1;
      EXPECT_EQ(qobject_cast<QLabel*>(w), nullptr) << i + 1;
      continue;
    }
    auto* label = qobject_cast<QLabel*>(w);
    ASSERT_NE(label, nullptr) << i + 1;
    EXPECT_EQ(label->text(), QString::fromUtf8(e.text)) << i + 1;
    EXPECT_TRUE(label->wordWrap());
    EXPECT_TRUE(label->alignment() & Qt::AlignLeft);
    // Example: 'H' gives 24, 'S' gives 20, and 'P' falls through to 14.
    const int expectedSize = e.kind == 'H' ? 24 : e.kind == 'S' ? 20 : 14;
    EXPECT_EQ(label->font().pixelSize(), expectedSize) << i + 1;
    EXPECT_EQ(label->font().bold(), e.kind != 'P') << i + 1;
  }
  // Looking up "bloco_42" and finding nothing proves that no extra block follows the last one.
  EXPECT_EQ(page.findChild<QWidget*>(QStringLiteral("bloco_%1").arg(kTotal + 1)), nullptr);
  EXPECT_EQ(page.topBar()->titleLabel()->text(), QStringLiteral("Política de Privacidade"));
}

TEST(PoliticaPageTest, SmallWindowScrollsAndNothingIsCut) {
  prepareUi();
  PoliticaPage page;
  // A 320 by 400 window forces the 41 blocks past the viewport height, so a vertical scroll range
  // must appear.
  page.resize(320, 400);
  page.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
  QScrollArea* scroll = page.scrollArea();
  QScrollBar* bar = scroll->verticalScrollBar();
  // Layout finishes after the window is shown, so the maximum is polled until the bar gets a
  // range.
  QTRY_VERIFY(bar->maximum() > 0);
  EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());

  // Every line fits the viewport width (words wrap) and gets the height its text needs.
  const int viewport = scroll->viewport()->width();
  for (QLabel* label : scroll->widget()->findChildren<QLabel*>()) {
    // The right edge is in the scrolled widget's coordinates and must stay at least 16 pixels
    // short of the viewport width.
    EXPECT_LE(label->geometry().right(), viewport - 16) << label->objectName().toStdString();
    // heightForWidth gives the height the wrapped text needs at the label's current width; a
    // shorter label would cut off lines.
    EXPECT_GE(label->height(), label->heightForWidth(label->width()))
        << label->objectName().toStdString();
  }

  // The last block can be brought into view.
  bar->setValue(bar->maximum());
  // Searched after the bar is moved to its maximum, so its position reflects the bottom scroll
  // offset.
  auto* last = scroll->widget()->findChild<QLabel*>(QStringLiteral("bloco_41"));
  // mapTo turns the label's origin into viewport coordinates, giving the rectangle where it is
  // actually seen after scrolling.
  const QRect inViewport(last->mapTo(scroll->viewport(), QPoint(0, 0)), last->size());
  EXPECT_TRUE(scroll->viewport()->rect().contains(inViewport));
}

TEST(PoliticaPageTest, BackArrowAsksToLeave) {
  prepareUi();
  PoliticaPage page;
  // The spy is attached before the click so that the single emission is counted.
  QSignalSpy back(&page, &PoliticaPage::voltar);
  page.show();
  // The mouse click is delivered only once the window has been exposed.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
  QTest::mouseClick(page.topBar()->backButton(), Qt::LeftButton);
  EXPECT_EQ(back.count(), 1);
}

}  // namespace
