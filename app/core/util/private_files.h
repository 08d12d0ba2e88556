#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

// The program's own files hold customers' tax numbers, receivables and the session. They are
// created readable and writable by their owner alone (0600 on Linux; on Windows the user's
// profile folders are already private), and the folders the program creates itself are its
// owner's alone too (0700). A folder the user already had (the documents folder) keeps its mode.
// Every file of the program is created through here: the store, the databases, and whatever
// comes later (photos, PDFs, backups, logs).
namespace PrivateFiles {

inline constexpr QFileDevice::Permissions kFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
inline constexpr QFileDevice::Permissions kFolder = kFile | QFileDevice::ExeOwner;

// Creates `path` and each missing parent with kFolder; folders that exist are left as they are.
// True when `path` is a folder afterwards.
bool makeFolder(const QString& path);

// Gives a file the program made (open or not) kFile.
bool restrict(QFileDevice& file);
bool restrict(const QString& path);

// Replaces the file at `path` with `bytes`, creating its folder with makeFolder(). The bytes go
// to a private temporary file beside it, every write checked and the data flushed to the disk;
// only then is it renamed over the old file. When anything fails (a full disk, a file-size
// limit, no permission) the old file stays exactly as it was and `error` tells why.
bool saveWhole(const QString& path, const QByteArray& bytes, QString* error = nullptr);

}  // namespace PrivateFiles
