#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <optional>

// The search box's stream of texts: a text equal to the one before it is dropped, and a text is
// passed on only when no newer text arrived within the quiet period (700 ms).
class SearchDebouncer : public QObject {
  Q_OBJECT
 public:
  explicit SearchDebouncer(QObject* parent = nullptr, int quietMs = 700);
  void add(const QString& text);

 signals:
  void search(const QString& text);

 private:
  QTimer timer_;
  std::optional<QString> last_;
  QString pending_;
};
