#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

class QSaveFile;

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

// A file that replaces another piece by piece (a download): open() opens `file` unbuffered, so
// that every write's failure is seen by the caller, and private before the first byte; commit()
// flushes the data to the disk, renames it over the old file and flushes the folder, so that the
// new name survives a power cut too. When either fails the old file stays as it was (the
// temporary one is dropped) and `error` tells why. Check every write().
bool openReplacement(QSaveFile& file, QString* error = nullptr);
bool commitReplacement(QSaveFile& file, QString* error = nullptr);

// Replaces the file at `path` with `bytes`, creating its folder with makeFolder(). The bytes go
// to a private temporary file beside it, every write checked and the data flushed to the disk;
// only then is it renamed over the old file. When anything fails (a full disk, a file-size
// limit, no permission) the old file stays exactly as it was and `error` tells why.
// Makes the names in `folder` (files renamed or moved into it) durable: after a power cut the
// folder lists what it listed when this returned. Where the system has no such call it does
// nothing and answers true.
bool syncFolder(const QString& folder, QString* error = nullptr);

bool saveWhole(const QString& path, const QByteArray& bytes, QString* error = nullptr);

}  // namespace PrivateFiles
