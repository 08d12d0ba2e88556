#pragma once

#include <QTemporaryDir>

#include "local/box.h"
#include "util/paths.h"
#include "local/sessao.h"

// A fresh application data folder, documents folder and Downloads folder in a temporary directory,
// with the store opened there. restart() drops everything in memory and loads the store again, as a
// new start of the program would.
class TempStore {
 public:
  TempStore() {
    Paths::setAppDataOverride(dir_.filePath("data"));
    Paths::setDocumentsOverride(dir_.filePath("documents"));
    Paths::setDownloadsOverride(dir_.filePath("downloads"));
    BOX.resetForTests();
    Util::resetAUTH();
    BOX.open(Box::defaultFilePath());
  }
  ~TempStore() {
    BOX.resetForTests();
    Util::resetAUTH();
    Paths::setAppDataOverride(QString());
    Paths::setDocumentsOverride(QString());
    Paths::setDownloadsOverride(QString());
  }
  TempStore(const TempStore&) = delete;
  TempStore& operator=(const TempStore&) = delete;

  // Saves what is pending (answers whether the disk took it), then starts over from the file.
  bool restart() {
    const bool saved = BOX.flush();
    BOX.resetForTests();
    Util::resetAUTH();
    BOX.open(Box::defaultFilePath());
    return saved;
  }

  QString path(const QString& name) const { return dir_.filePath(name); }

 private:
  QTemporaryDir dir_;
};
