/*
 * Checks that the application shell sets up Brazilian Portuguese for the toolkit's texts and
 * number formats, and that the navigator's route table builds the named screens. The second test
 * starts on the login screen, pushes the privacy policy and goes back with its arrow, then
 * replaces the whole stack with "/auth".
 */
#include <QDialogButtonBox>
#include <QLocale>
#include <QPushButton>
#include <QToolButton>

#include "pages/privacidade/politica_page.h"
#include "support/app_fixture.h"
#include "support/gtest_qtest.h"
#include "framework/base_state.h"
#include "widgets/top_bar.h"

namespace {

TEST(AppShellLocaleTest, ToolkitTextsAndNumbersAreBrazilianPortuguese) {
  ASSERT_TRUE(Vendrix::prepare(QStringLiteral(VENDRIX_SOURCE_DIR "/assets"), {}));
  EXPECT_EQ(QLocale().name(), QStringLiteral("pt_BR"));
  // 1234.5 with two decimals must read "1.234,50": a dot between thousands, a comma before the
  // decimals.
  EXPECT_EQ(QLocale().toString(1234.5, 'f', 2), QStringLiteral("1.234,50"));
  QDialogButtonBox box(QDialogButtonBox::Cancel);
  // The toolkit's own button text must come out translated as well.
  EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancelar"));
}

class AppShellTest : public AppFixture {};

TEST_F(AppShellTest, RouteTableOpensTheNamedScreens) {
  start();
  EXPECT_EQ(nav()->routeNames(), QStringList{"/"});
  for (const char* name : {"/", "/auth", "/home", "/politica-privacidade"})
    EXPECT_TRUE(nav()->hasRoute(QString::fromLatin1(name))) << name;
  ASSERT_NE(page<LoginPage>(), nullptr);
  QTRY_VERIFY_WITH_TIMEOUT(page<LoginPage>() && page<LoginPage>()->ready(), 10000);
  LoginPage* login = page<LoginPage>();

  // The policy has no controller and goes back with its arrow.
  nav()->push(QStringLiteral("/politica-privacidade"));
  auto* politica = page<PoliticaPage>();
  ASSERT_NE(politica, nullptr);
  // The policy page is not a BasePage, so the cast gives null.
  EXPECT_EQ(qobject_cast<BasePage*>(nav()->currentPage()), nullptr);
  // Login at the bottom of the stack, with the policy above it.
  EXPECT_EQ(nav()->depth(), 2);
  QTRY_VERIFY(politica->topBar()->backButton()->isVisible());
  QTest::mouseClick(politica->topBar()->backButton(), Qt::LeftButton);
  EXPECT_EQ(nav()->routeNames(), QStringList{"/"});
  EXPECT_EQ(nav()->currentPage(), login);

  // "/auth" is the same login screen, on a fresh controller.
  nav()->replaceAll(QStringLiteral("/auth"));
  ASSERT_NE(page<LoginPage>(), nullptr);
  // replaceAll builds a new login page instead of reusing the old one.
  EXPECT_NE(page<LoginPage>(), login);
  EXPECT_EQ(nav()->routeNames(), QStringList{"/auth"});
  QTRY_VERIFY_WITH_TIMEOUT(page<LoginPage>()->ready(), 10000);
  EXPECT_EQ(route(), QStringLiteral("/auth"));
}

}  // namespace
