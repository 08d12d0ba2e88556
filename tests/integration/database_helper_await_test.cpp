#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include "local/database_helper.h"
#include "support/temp_store.h"
#include "local/sessao.h"

namespace {

// The helper's operations hand their statement text to the database thread inside a lambda.
// Awaited many times with texts built at run time, a double destruction of those captures
// (a g++ 12 fault with lambda temporaries in co_await expressions) corrupts the heap and
// brings the process down; the operations must keep working and give the right answers.
TEST(DatabaseHelperAwaitTest, ManyOperationsWithBuiltTextsKeepTheHeapSound) {
  TempStore store;
  AuthModel auth;
  auth.email = QStringLiteral("await@teste.com.br");
  auth.codigo = QStringLiteral("1");
  Util::salvarSessao(auth);
  DatabaseHelper& db = DatabaseHelper::instance();
  QCoro::waitFor(db.fecharConexao());

  for (int i = 0; i < 300; ++i) {
    const QString nome = QStringLiteral("Departamento número %1 com um nome bem comprido").arg(i);
    QCoro::waitFor(
        db.insert(QStringLiteral("DEPTO"), {{"sigla", QString::number(i)}, {"nome", nome}}));
    const QString sql = QStringLiteral("select nome from DEPTO where sigla = ? -- %1").arg(i);
    const Row row = QCoro::waitFor(db.queryFirstSelect(sql, {QString::number(i)}));
    ASSERT_EQ(row.value("nome").toString(), nome);
    const QList<Row> rows = QCoro::waitFor(db.queryRows(sql, {QString::number(i)}));
    ASSERT_EQ(rows.size(), 1);
    ASSERT_EQ(QCoro::waitFor(db.updateQuery(
                  QStringLiteral("update DEPTO set nome = ? where sigla = ? -- %1").arg(i),
                  {nome + u'!', QString::number(i)})),
              1);
  }
  EXPECT_EQ(QCoro::waitFor(db.deleteAll(QStringLiteral("DEPTO"))), 300);
  QCoro::waitFor(db.fecharConexao());
}

}  // namespace
