/*
 * Checks the about dialog. Attaching it to a label makes a click on that label open it as an
 * overlay over the whole window, not a window of its own. Its close button, Esc, or a click
 * outside its inner box each remove it again. On the real home screen, after login and the day's
 * import, it shows the version in row 0 and the path of the user's local database file in row 2.
 */
#include "pages/home/widgets/sobre_dialog.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>

#include "pages/home/home_page.h"
#include "support/app_fixture.h"
#include "support/ui_fixture.h"
#include "util/paths.h"
#include "vendrix_version.h"

namespace {

class SobreDialogTest : public AppFixture {
 protected:
  SobreDialog* dialog() const { return window_->findChild<SobreDialog*>("sobre_dialog"); }
  // Reads the value label of one row, named sobre_valor_<row>, or an empty string when that label
  // does not exist.
  QString valor(int row) const {
    auto* label = window_->findChild<QLabel*>(QStringLiteral("sobre_valor_%1").arg(row));
    return label ? label->text() : QString();
  }
};

TEST_F(SobreDialogTest, TheAttachedLabelOpensItAndFecharEscOrATapOutsideCloseIt) {
  prepareUi();
  window_ = std::make_unique<QWidget>();
  window_->resize(900, 600);
  auto* versao = new QLabel("Sistema Atualizado v.: 12", window_.get());
  versao->setGeometry(300, 560, 300, 24);
  SobreDialog::attach(versao);
  window_->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
  EXPECT_TRUE(versao->toolTip().contains(VENDRIX_VERSION_TEXT));

  // Clicks the label and waits until the dialog exists and is shown, because it opens through the
  // event loop.
  auto open = [&] {
    QTest::mouseClick(versao, Qt::LeftButton);
    QTRY_VERIFY(dialog() && dialog()->isVisible());
  };
  open();
  EXPECT_EQ(valor(0), VENDRIX_VERSION_TEXT);
  EXPECT_EQ(dialog()->geometry(), window_->rect());  // over the whole window
  // A tap inside the box keeps it open.
  QWidget* box = window_->findChild<QWidget*>("sobre_dialog_box");
  // The point (10, 10) lies inside the box, so the dialog must stay open.
  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_TRUE(dialog() && dialog()->isVisible());
  QTest::mouseClick(window_->findChild<QPushButton*>("sobre_fechar"), Qt::LeftButton);
  // Closing leaves no SobreDialog child in the window, so findChild returns null.
  QTRY_VERIFY(dialog() == nullptr);

  open();
  // Esc from the focused button reaches the dialog.
  QTest::keyClick(window_->findChild<QPushButton*>("sobre_fechar"), Qt::Key_Escape);
  QTRY_VERIFY(dialog() == nullptr);

  open();
  // The point (5, 5) is on the dialog's overlay but outside the box, which counts as a tap
  // outside.
  QTest::mouseClick(dialog(), Qt::LeftButton, {}, QPoint(5, 5));
  QTRY_VERIFY(dialog() == nullptr);
}

TEST_F(SobreDialogTest, TheHomeScreensVersionLineShowsWhereTheRepresentativesFilesAre) {
  start();
  QTRY_VERIFY_WITH_TIMEOUT(page<LoginPage>() && page<LoginPage>()->ready(), 10000);
  entrar(DemoServer::demoUser(), DemoServer::demoPassword());
  QTRY_VERIFY_WITH_TIMEOUT(page<HomePage>() && page<HomePage>()->ready(), 10000);
  HomePage* home = page<HomePage>();
  // Back to the menu once the day's import is done.
  QTRY_VERIFY_WITH_TIMEOUT(home->controller().state().finalizou, 30000);
  QTest::mouseClick(find<QPushButton>("clique_para_fechar"), Qt::LeftButton);
  auto* versao = find<QLabel>("versao");
  QTRY_VERIFY(versao->isVisible());

  QTest::mouseClick(versao, Qt::LeftButton);
  QTRY_VERIFY(dialog() && dialog()->isVisible());
  EXPECT_EQ(valor(0), VENDRIX_VERSION_TEXT);
  // The expected path is the documents folder plus the logged-in email and ".db", or "?.db"
  // without an email, in native separators; the file must also exist.
  const QString banco = QDir::toNativeSeparators(
      QDir(Paths::documents()).filePath(Util::AUTH().email.value_or("?") + ".db"));
  EXPECT_EQ(valor(2), banco);
  EXPECT_TRUE(QFileInfo::exists(banco));
}

}  // namespace
