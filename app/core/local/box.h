#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariant>
#include <QVariantMap>

// The application's persisted key-value store. Values are texts, booleans, integers or absent
// (an invalid QVariant). The whole file is read at start; reads are served from memory, writes
// are visible at once and saved atomically a moment later (or at flush()).
//
// The window's thread alone reads and writes it (and so the typed settings of settings_keys.h
// and the session record Util::AUTH(), which live in it): nothing here is locked, and work on the
// database thread gets what it needs from the store as values handed to it. A use from another
// thread stops the program at once (requireOwnThread) rather than race on the map.
class Box : public QObject {
  Q_OBJECT
 public:
  static Box& instance();

  // Loads the store from `filePath`. A file that cannot be read as a store is renamed aside
  // (".corrupt-<time>") and the store starts empty; loadProblem() then tells what happened.
  void open(const QString& filePath);
  // Where the application keeps its store: Paths::appData() + "/vendrix_box.json".
  static QString defaultFilePath();
  QString filePath() const { return path_; }
  QString loadProblem() const { return loadProblem_; }

  QVariant read(const QString& key) const;
  // Writing an invalid QVariant removes the key.
  void write(const QString& key, const QVariant& value);
  void writeIfNull(const QString& key, const QVariant& value);
  bool contains(const QString& key) const;

  // Writes pending changes now. Answers false (and keeps the changes pending) when the disk
  // refuses them; the last error is in saveProblem().
  bool flush();
  QString saveProblem() const { return saveProblem_; }

  // Test seam: drop everything in memory without touching the disk (a simulated restart).
  void resetForTests();

  // Stops the program when called off the application's main thread (see above).
  static void requireOwnThread(const char* what);

 signals:
  void saveFailed(const QString& message);

 private:
  Box();
  void scheduleSave();
  void watchApplication();

  QString path_;
  QVariantMap values_;
  QTimer saveTimer_;
  bool dirty_ = false;
  QString loadProblem_;
  QString saveProblem_;
};

// The store, as the rest of the application names it.
#define BOX (Box::instance())
