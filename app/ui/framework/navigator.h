#pragma once

#include <qcoro/qcorotask.h>

#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <memory>

class QStackedLayout;
class ApplicationBinding;
class Navigator;

struct RouteContext {
  ApplicationBinding* binding = nullptr;  // the objects shared by every screen
  Navigator* navigator = nullptr;
  QVariant arguments;
};
// Builds a route's screen for one visit: a new repository and controller each time, handed to
// the page, which owns them.
using RouteFactory = std::function<QWidget*(const RouteContext&)>;

// Named routes with arguments, stacked in the window. A pushed route's task completes with the
// value given to pop() when the route leaves the stack (an invalid QVariant when it is dropped
// by a replacement of the whole stack).
class Navigator : public QWidget {
  Q_OBJECT
 public:
  explicit Navigator(ApplicationBinding* binding, QWidget* parent = nullptr);
  ~Navigator() override;

  void setRoutes(QMap<QString, RouteFactory> routes);
  bool hasRoute(const QString& name) const { return routes_.contains(name); }

  // With preventDuplicates, pushing the route already on top does nothing (answers at once).
  QCoro::Task<QVariant> push(QString route, QVariant arguments = {}, bool preventDuplicates = true);
  // Replaces the whole stack with one route; nothing below it remains to go back to.
  void replaceAll(const QString& route, const QVariant& arguments = {});
  // Goes back one step with an optional result for the opener. Does nothing on the last route.
  // The screen back on top is told so (BasePage::onTopAgain) once the opener has resumed, if
  // it is still on top by then.
  void pop(const QVariant& result = {});

  bool canPop() const { return entries_.size() > 1; }
  int depth() const { return entries_.size(); }
  QString currentRoute() const;
  QVariant arguments() const;
  QWidget* currentPage() const;
  QStringList routeNames() const;

  // Duration of the fade-in of a new screen; 0 disables it.
  void setTransitionMs(int ms) { transitionMs_ = ms; }

  static Navigator* of(const QWidget* widget);

 signals:
  void routeChanged(const QString& route);

 private:
  struct Entry;
  QWidget* build(const QString& route, const QVariant& arguments);
  void show(QWidget* page);
  std::shared_ptr<Entry> enter(const QString& route, const QVariant& arguments, QWidget* page);
  void finishEntry(Entry& entry, const QVariant& result);
  // Tells `page`, back on top after a pop, that it is (see BasePage::onTopAgain).
  void announceTopAgain(QWidget* page);

  ApplicationBinding* binding_;
  QStackedLayout* stack_;
  QMap<QString, RouteFactory> routes_;
  QList<std::shared_ptr<Entry>> entries_;
  int transitionMs_ = 250;
  QList<QPointer<QWidget>> topAgainPending_;
};
