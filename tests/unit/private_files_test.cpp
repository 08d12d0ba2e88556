#include "util/private_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "local/box.h"
#include "local/secret_store.h"
#include "support/temp_store.h"
#include "util/paths.h"

namespace {

// The mode bits of a file or folder, as `ls -l` shows them (0700, 0644, ...).
int mode(const QString& path) {
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return -1;
  return int(st.st_mode & 07777);
}

// The usual umask of a desktop session, whatever the test runner was started with.
class Umask022 : public ::testing::Test {
 protected:
  void SetUp() override { old_ = ::umask(022); }
  void TearDown() override { ::umask(old_); }

 private:
  mode_t old_ = 0;
};

using PrivateFilesTest = Umask022;

TEST_F(PrivateFilesTest, FoldersItCreatesAreItsOwnAndFoldersTheUserHadKeepTheirMode) {
  QTemporaryDir tmp;
  const QString documents = tmp.filePath("Documentos");
  ASSERT_TRUE(QDir().mkdir(documents));
  ASSERT_EQ(mode(documents), 0755);

  ASSERT_TRUE(PrivateFiles::makeFolder(documents + "/vendrix/fotos"));
  EXPECT_EQ(mode(documents + "/vendrix"), 0700);
  EXPECT_EQ(mode(documents + "/vendrix/fotos"), 0700);
  EXPECT_TRUE(PrivateFiles::makeFolder(documents + "/vendrix/fotos"));  // already there
  EXPECT_EQ(mode(documents), 0755);

  // The application's folders: the data folder it makes (with its missing parents), the
  // documents folder the user had.
  Paths::setAppDataOverride(tmp.filePath("home/.local/share/vendrix"));
  Paths::setDocumentsOverride(documents);
  const QString data = Paths::appData();
  const QString docs = Paths::documents();
  Paths::setAppDataOverride({});
  Paths::setDocumentsOverride({});
  EXPECT_EQ(mode(data), 0700);
  EXPECT_EQ(mode(tmp.filePath("home")), 0700);
  EXPECT_EQ(mode(docs), 0755);

  // A file in the way is not a folder.
  QFile inTheWay(tmp.filePath("arquivo"));
  ASSERT_TRUE(inTheWay.open(QIODevice::WriteOnly));
  inTheWay.close();
  EXPECT_FALSE(PrivateFiles::makeFolder(tmp.filePath("arquivo/sub")));
}

TEST_F(PrivateFilesTest, TheStoreAndTheKeyFileAreReadableByTheirOwnerAlone) {
  TempStore store;
  const QString box = BOX.filePath();
  BOX.write("auth", QString(R"({"codigo":"0042"})"));
  ASSERT_TRUE(BOX.flush());
  EXPECT_EQ(mode(box), 0600);
  EXPECT_EQ(mode(QFileInfo(box).absolutePath()), 0700);

  // A store an earlier version left readable by all is replaced by a private one.
  ASSERT_TRUE(QFile::setPermissions(
      box, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
  BOX.write("ultimopedido", 7);
  ASSERT_TRUE(BOX.flush());
  EXPECT_EQ(mode(box), 0600);

  ASSERT_TRUE(SecretStore::protect("segredo").has_value());
  EXPECT_EQ(mode(SecretStore::keyFilePath()), 0600);
}

TEST_F(PrivateFilesTest, SaveWholeWritesAPrivateFileOrLeavesTheOldOne) {
  QTemporaryDir tmp;
  const QString path = tmp.filePath("nova/pasta/arquivo.bin");
  QString error;
  ASSERT_TRUE(PrivateFiles::saveWhole(path, "primeiro", &error)) << error.toStdString();
  EXPECT_EQ(mode(path), 0600);
  EXPECT_EQ(mode(tmp.filePath("nova")), 0700);

  // A folder where the file should be: nothing replaced, and the reason given.
  const QString blocked = tmp.filePath("bloqueado");
  ASSERT_TRUE(QDir().mkdir(blocked));
  EXPECT_FALSE(PrivateFiles::saveWhole(blocked, "x", &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_TRUE(QFileInfo(blocked).isDir());
}

}  // namespace
