#include "util/private_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace PrivateFiles {

bool makeFolder(const QString& path) {
  const QString clean = QDir::cleanPath(QDir(path).absolutePath());
  if (QFileInfo(clean).isDir()) return true;
  // The missing folders, outermost first: only those are created, and so only those get the
  // program's mode.
  QStringList missing;
  for (QString p = clean; !QFileInfo::exists(p);) {
    missing.prepend(p);
    const QString parent = QFileInfo(p).path();
    if (parent == p) break;
    p = parent;
  }
  for (const QString& folder : missing) {
    // Another process may create it at the same moment: what counts is that it is there.
    if (!QDir().mkdir(folder, kFolder) && !QFileInfo(folder).isDir()) return false;
  }
  return QFileInfo(clean).isDir();
}

bool restrict(QFileDevice& file) {
  return file.setPermissions(kFile);
}

bool restrict(const QString& path) {
  return QFile::setPermissions(path, kFile);
}

bool openReplacement(QSaveFile& file, QString* error) {
  // Unbuffered: each write reaches the system at once and its failure is seen there. Buffered,
  // the last part would be written inside commit(), whose failure Qt 6.4 does not report, and a
  // cut file would replace the good one.
  bool ok = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
  // Private before the first byte is in it (a replaced file would otherwise lend its mode).
  if (ok) ok = restrict(file);
  if (!ok) {
    if (error) *error = file.errorString();
    file.cancelWriting();
  }
  return ok;
}

bool commitReplacement(QSaveFile& file, QString* error) {
#ifdef Q_OS_UNIX
  // Some file systems only find out at this point that the disk is full.
  if (::fsync(file.handle()) != 0) {
    if (error) *error = QString::fromLocal8Bit(std::strerror(errno));
    file.cancelWriting();
    return false;
  }
#endif
  if (!file.commit()) {
    if (error) *error = file.errorString();
    return false;
  }
  return syncFolder(QFileInfo(file.fileName()).absolutePath(), error);
}

bool syncFolder(const QString& folder, QString* error) {
#ifdef Q_OS_UNIX
  const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    if (error) *error = QString::fromLocal8Bit(std::strerror(errno));
    return false;
  }
  const bool ok = ::fsync(fd) == 0;
  if (!ok && error) *error = QString::fromLocal8Bit(std::strerror(errno));
  ::close(fd);
  return ok;
#else
  // Windows keeps a rename in the file system's journal; there is no folder to flush.
  Q_UNUSED(folder);
  Q_UNUSED(error);
  return true;
#endif
}

bool saveWhole(const QString& path, const QByteArray& bytes, QString* error) {
  const QString folder = QFileInfo(path).absolutePath();
  if (!makeFolder(folder)) {
    if (error)
      *error =
          QStringLiteral("a pasta %1 não pôde ser criada").arg(QDir::toNativeSeparators(folder));
    return false;
  }
  QSaveFile file(path);
  if (!openReplacement(file, error)) return false;
  for (qint64 done = 0; done < bytes.size();) {
    const qint64 n = file.write(bytes.constData() + done, bytes.size() - done);
    if (n <= 0) {
      if (error) *error = file.errorString();
      file.cancelWriting();
      return false;
    }
    done += n;
  }
  return commitReplacement(file, error);
}

}  // namespace PrivateFiles
