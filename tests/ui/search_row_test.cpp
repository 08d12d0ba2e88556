#include "widgets/search_row.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

#include "support/gtest_qtest.h"
#include "support/ui_fixture.h"

namespace {

// One row in a window of its own, as a list screen holds it, with every text it hands on.
class SearchRowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    prepareUi();
    window_ = std::make_unique<QWidget>();
    window_->resize(640, 200);
    auto* layout = new QVBoxLayout(window_.get());
    layout->setContentsMargins(0, 0, 0, 0);
    const SearchRow::Setup setup{"Dados Cliente", "Pesquise pelo nome, CNPJ/CPF ou código", "campo",
                                 "limpar_campo", "lupa"};
    row_ = new SearchRow(setup, window_.get());
    layout->addWidget(row_);
    layout->addStretch(1);
    QObject::connect(row_, &SearchRow::submitted, [this](const QString& t) { enviados_ << t; });
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    row_->field()->setFocus();
    QTRY_VERIFY(row_->field()->hasFocus());
  }

  QLineEdit* field() const { return window_->findChild<QLineEdit*>("campo"); }
  QToolButton* limpar() const { return window_->findChild<QToolButton*>("limpar_campo"); }
  QToolButton* lupa() const { return window_->findChild<QToolButton*>("lupa"); }

  static QString nomeAcessivel(QObject* o) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(o);
    return a ? a->text(QAccessible::Name) : QString();
  }

  std::unique_ptr<QWidget> window_;
  SearchRow* row_ = nullptr;
  QStringList enviados_;
};

TEST_F(SearchRowTest, TheFieldIsNamedByItsLabelAndHoldsSixtyCharactersAtMost) {
  EXPECT_EQ(row_->height(), SearchRow::kHeight);
  auto* rotulo = row_->findChild<QLabel*>("rotulo_pesquisa");
  ASSERT_TRUE(rotulo);
  EXPECT_EQ(rotulo->text(), "Dados Cliente");
  EXPECT_EQ(rotulo->buddy(), field());
  EXPECT_EQ(field()->placeholderText(), "Pesquise pelo nome, CNPJ/CPF ou código");
  // What a screen reader says of each control.
  EXPECT_EQ(nomeAcessivel(field()), "Dados Cliente");
  EXPECT_EQ(nomeAcessivel(limpar()), "Limpar");
  EXPECT_EQ(limpar()->toolTip(), "Limpar");
  EXPECT_EQ(nomeAcessivel(lupa()), "Pesquisar");
  // The cross sits inside the field, at its start, and the whole field fits in the row.
  EXPECT_TRUE(limpar()->isVisible());
  EXPECT_EQ(limpar()->parentWidget(), field());
  EXPECT_LT(limpar()->geometry().center().x(), field()->width() / 2);
  EXPECT_TRUE(row_->rect().contains(field()->geometry()));
  EXPECT_TRUE(row_->rect().contains(lupa()->geometry()));
  // The field and the magnifier card stand level.
  EXPECT_EQ(field()->geometry().top(), lupa()->geometry().top());
  EXPECT_EQ(field()->geometry().bottom(), lupa()->geometry().bottom());

  // A 61st character cannot be typed, whatever the text holds.
  QTest::keyClicks(field(), QString(59, u'x') + QStringLiteral("%_\\'"));
  EXPECT_EQ(field()->text(), QString(59, u'x') + u'%');
}

TEST_F(SearchRowTest, EnterAndTheMagnifierHandOnTheTextAndLimparTheEmptyText) {
  // Typing alone hands on nothing.
  QTest::keyClicks(field(), QStringLiteral("100% d'Ávila_\\"));
  EXPECT_TRUE(enviados_.isEmpty());

  QTest::keyClick(field(), Qt::Key_Return);
  QTest::mouseClick(lupa(), Qt::LeftButton);
  EXPECT_EQ(enviados_, QStringList({"100% d'Ávila_\\", "100% d'Ávila_\\"}));
  // A click on the magnifier leaves the focus in the field, for the next text.
  EXPECT_TRUE(field()->hasFocus());

  QTest::mouseClick(limpar(), Qt::LeftButton);
  EXPECT_TRUE(field()->text().isEmpty());
  EXPECT_EQ(enviados_.size(), 3);
  EXPECT_EQ(enviados_.last(), QString());
  EXPECT_TRUE(field()->hasFocus());

  // The field's action does the same (the cross is its widget): one text handed on per use.
  field()->setText(QStringLiteral("abc"));
  QAction* acao = field()->findChild<QAction*>("limpar_campo");
  ASSERT_TRUE(acao);
  EXPECT_EQ(acao->toolTip(), "Limpar");
  acao->trigger();
  EXPECT_TRUE(field()->text().isEmpty());
  EXPECT_EQ(enviados_.size(), 4);
  EXPECT_EQ(enviados_.last(), QString());
}

TEST_F(SearchRowTest, TheKeyboardReachesLimparAndTheMagnifier) {
  QTest::keyClicks(field(), QStringLiteral("mercado"));
  // Field, "Limpar", magnifier: Tab in reading order, Space presses.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QTRY_COMPARE(QApplication::focusWidget(), limpar());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QTRY_COMPARE(QApplication::focusWidget(), lupa());
  QTest::keyClick(lupa(), Qt::Key_Space);
  EXPECT_EQ(enviados_, QStringList({"mercado"}));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
  QTRY_COMPARE(QApplication::focusWidget(), limpar());
  QTest::keyClick(limpar(), Qt::Key_Space);
  EXPECT_TRUE(field()->text().isEmpty());
  EXPECT_EQ(enviados_, QStringList({"mercado", ""}));
}

}  // namespace
