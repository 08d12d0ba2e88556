#include "local/box.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <vector>

#include "support/file_size_limit.h"
#include "support/temp_store.h"

namespace {

QByteArray fileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(Box, TypedValuesComeBackAfterRestart) {
  TempStore store;
  BOX.write("texto", QString("1"));
  BOX.write("inteiro", 1);
  BOX.write("grande", qlonglong(9007199254740993LL));  // beyond a double's exact integers
  BOX.write("booleano", true);
  BOX.write("vazio", QString(""));
  BOX.write("removida", QString("x"));
  BOX.write("removida", QVariant());
  BOX.writeIfNull("texto", QString("outro"));
  BOX.writeIfNull("novopedido", false);

  // Visible at once, before any save.
  EXPECT_EQ(BOX.read("texto"), QVariant(QString("1")));

  ASSERT_TRUE(store.restart());
  EXPECT_EQ(BOX.loadProblem(), QString());
  const QVariant texto = BOX.read("texto");
  EXPECT_EQ(texto.typeId(), QMetaType::QString);
  EXPECT_EQ(texto.toString(), "1");
  EXPECT_EQ(BOX.read("inteiro").typeId(), QMetaType::Int);
  EXPECT_EQ(BOX.read("inteiro").toInt(), 1);
  EXPECT_EQ(BOX.read("grande").toLongLong(), 9007199254740993LL);
  EXPECT_EQ(BOX.read("booleano").typeId(), QMetaType::Bool);
  EXPECT_TRUE(BOX.read("booleano").toBool());
  EXPECT_EQ(BOX.read("novopedido").typeId(), QMetaType::Bool);
  EXPECT_FALSE(BOX.read("novopedido").toBool());
  EXPECT_EQ(BOX.read("vazio").typeId(), QMetaType::QString);
  EXPECT_TRUE(BOX.read("vazio").toString().isEmpty());
  EXPECT_FALSE(BOX.read("removida").isValid());
  EXPECT_FALSE(BOX.contains("removida"));
  EXPECT_FALSE(BOX.read("nunca").isValid());
}

TEST(Box, WritesReachTheDiskWithoutAnExplicitFlush) {
  TempStore store;
  BOX.write("sync", QString("2026-12-14rep@example.com"));
  const QString path = Box::defaultFilePath();
  EXPECT_TRUE(QTest::qWaitFor([&] { return fileBytes(path).contains("rep@example.com"); }, 5000));
}

TEST(Box, CorruptFileIsSetAsideAndTheStoreStartsEmpty) {
  const QByteArray cases[] = {
      "not json at all",
      "{\"format\":1,\"values\":{\"a\":{\"t\":\"s\",\"v\":\"x\"}",  // cut short
      "[1,2,3]",
      "{\"format\":1,\"values\":{\"a\":{\"t\":\"?\",\"v\":1}}}",  // unknown type
      "{\"format\":1,\"values\":{\"a\":{\"t\":\"i\",\"v\":\"doze\"}}}",
      "{\"values\":{}}",  // no format
      QByteArray("\x00\xff\xfe", 3),
  };
  for (const QByteArray& content : cases) {
    SCOPED_TRACE(content.toStdString());
    TempStore store;
    const QString path = Box::defaultFilePath();
    {
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(content);
    }
    BOX.resetForTests();
    BOX.open(path);

    EXPECT_FALSE(BOX.loadProblem().isEmpty());
    EXPECT_FALSE(BOX.contains("a"));
    EXPECT_FALSE(QFile::exists(path));
    const QStringList aside =
        QDir(QFileInfo(path).absolutePath()).entryList({"vendrix_box.json.corrupt-*"}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(fileBytes(QFileInfo(path).absolutePath() + "/" + aside.first()), content);

    // The store works again from scratch.
    BOX.write("usuario", QString("ana"));
    ASSERT_TRUE(store.restart());
    EXPECT_TRUE(BOX.loadProblem().isEmpty());
    EXPECT_EQ(BOX.read("usuario").toString(), "ana");
  }
}

// Keeps the store's folder from being written until unblock() runs.
struct Blocker {
  const char* what;
  std::function<bool(const QString& folder)> block;
  std::function<bool(const QString& folder)> unblock;
};

TEST(Box, FailedSaveKeepsChangesAndIsRetried) {
  std::vector<Blocker> blockers{
      // A file where the folder should be: not even root can save there.
      {"file in place of the folder",
       [](const QString& folder) {
         QFile f(folder);
         return f.open(QIODevice::WriteOnly);
       },
       [](const QString& folder) { return QFile::remove(folder) && QDir().mkpath(folder); }},
  };
  if (::geteuid() != 0) {
    blockers.push_back({"read-only folder",
                        [](const QString& folder) {
                          return QDir().mkpath(folder) &&
                                 QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
                        },
                        [](const QString& folder) {
                          return QFile::setPermissions(
                              folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
                        }});
  }
  for (const Blocker& blocker : blockers) {
    SCOPED_TRACE(blocker.what);
    TempStore store;
    const QString folder = store.path("bloqueado");
    ASSERT_TRUE(blocker.block(folder));
    const QString path = folder + "/vendrix_box.json";
    BOX.resetForTests();
    BOX.open(path);
    QSignalSpy failed(&BOX, &Box::saveFailed);

    BOX.write("ultimopedido", 41);
    BOX.write("mudarfaixa", QString("1000"));
    EXPECT_FALSE(BOX.flush());
    ASSERT_GE(failed.count(), 1);
    const QString message = failed.last().first().toString();
    EXPECT_TRUE(message.contains("Não foi possível salvar")) << message.toStdString();
    EXPECT_EQ(BOX.saveProblem(), message);
    EXPECT_EQ(BOX.read("ultimopedido").toInt(), 41);

    // A later write retries on its own (and fails again while the folder is blocked), also
    // when it writes a value the store already holds.
    BOX.write("ultimopedido", 41);
    EXPECT_TRUE(failed.wait(5000));
    BOX.write("ultimopedido", 42);
    EXPECT_TRUE(failed.wait(5000));
    EXPECT_EQ(BOX.read("ultimopedido").toInt(), 42);

    // Once the folder can be written, the next flush saves everything kept in memory.
    ASSERT_TRUE(blocker.unblock(folder));
    EXPECT_TRUE(BOX.flush());
    EXPECT_TRUE(BOX.saveProblem().isEmpty());
    BOX.resetForTests();
    BOX.open(path);
    EXPECT_EQ(BOX.read("ultimopedido").toInt(), 42);
    EXPECT_EQ(BOX.read("mudarfaixa").toString(), "1000");
  }
}

TEST(Box, ASaveTheDiskCutsShortKeepsTheOldFileAndSaysSo) {
  TempStore store;
  const QString path = BOX.filePath();
  const QString folder = QFileInfo(path).absolutePath();
  BOX.write("auth", QString(R"({"codigo":"0042","email":"rep@empresa.com.br"})"));
  BOX.write("ultimopedido", 120010);
  BOX.write("faixa", QString("120000 - 129999"));
  BOX.write("mudarfaixa", QString("120500"));
  ASSERT_TRUE(BOX.flush());
  const QByteArray before = fileBytes(path);
  ASSERT_GT(before.size(), 300);

  // Small files and large ones: the store normally fits Qt's write buffer (so the failing write
  // happens when the file is committed), a long value does not.
  for (const int extra : {10, 64 * 1024}) {
    SCOPED_TRACE(extra);
    QSignalSpy failed(&BOX, &Box::saveFailed);
    BOX.write("ultimopedido", 120011 + extra);
    BOX.write("observacao", QString(extra, u'x'));
    bool saved = true;
    {
      FileSizeLimit full(rlim_t(before.size() / 2));
      ASSERT_TRUE(full.ok());
      saved = BOX.flush();
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(failed.count(), 1);
    EXPECT_FALSE(BOX.saveProblem().isEmpty());
    // The file on disk is the last good one, whole, and no half-written copy is left beside it.
    EXPECT_EQ(fileBytes(path), before);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QFileInfo(path).fileName()});
  }

  // With room again, everything kept in memory reaches the disk.
  ASSERT_TRUE(store.restart());
  EXPECT_EQ(BOX.read("ultimopedido").toInt(), 120011 + 64 * 1024);
  EXPECT_EQ(BOX.read("faixa").toString(), "120000 - 129999");
  EXPECT_EQ(BOX.read("mudarfaixa").toString(), "120500");
  EXPECT_TRUE(BOX.read("auth").toString().contains("0042"));
}

}  // namespace
