#include "framework/navigator.h"

#include <qcoro/qcorosignal.h>

#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QStackedLayout>

#include "framework/base_state.h"
#include "util/diagnostic_log.h"

// Completion of one visit: emitted once, when the route leaves the stack.
class RouteCompletion : public QObject {
  Q_OBJECT
 public:
  bool done = false;
 signals:
  void finished(const QVariant& result);
};

struct Navigator::Entry {
  QString name;
  QVariant arguments;
  QPointer<QWidget> page;
  std::unique_ptr<RouteCompletion> completion = std::make_unique<RouteCompletion>();
};

Navigator::Navigator(ApplicationBinding* binding, QWidget* parent)
    : QWidget(parent), binding_(binding) {
  stack_ = new QStackedLayout(this);
  stack_->setContentsMargins(0, 0, 0, 0);
}

Navigator::~Navigator() {
  // Openers still waiting get an empty result so that their coroutines end.
  for (auto& e : entries_) finishEntry(*e, {});
}

void Navigator::setRoutes(QMap<QString, RouteFactory> routes) {
  routes_ = std::move(routes);
}

QWidget* Navigator::build(const QString& route, const QVariant& arguments) {
  auto it = routes_.find(route);
  if (it == routes_.end()) {
    DiagnosticLog::line(QStringLiteral("Rota desconhecida"), route);
    return nullptr;
  }
  return it.value()(RouteContext{binding_, this, arguments});
}

void Navigator::show(QWidget* page) {
  stack_->addWidget(page);
  stack_->setCurrentWidget(page);
  if (transitionMs_ > 0) {
    auto* effect = new QGraphicsOpacityEffect(page);
    effect->setOpacity(0.0);
    page->setGraphicsEffect(effect);
    auto* fade = new QPropertyAnimation(effect, "opacity", page);
    fade->setDuration(transitionMs_);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    // The effect goes once the page is fully shown: it would otherwise repaint through an
    // offscreen buffer for the whole visit.
    connect(fade, &QPropertyAnimation::finished, page,
            [page] { page->setGraphicsEffect(nullptr); });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
  }
  page->setFocus();
  emit routeChanged(currentRoute());
}

std::shared_ptr<Navigator::Entry> Navigator::enter(const QString& route, const QVariant& arguments,
                                                   QWidget* page) {
  auto entry = std::make_shared<Entry>();
  entry->name = route;
  entry->arguments = arguments;
  entry->page = page;
  entries_.append(entry);
  show(page);
  return entry;
}

void Navigator::finishEntry(Entry& entry, const QVariant& result) {
  if (entry.completion->done) return;
  entry.completion->done = true;
  emit entry.completion->finished(result);
}

QCoro::Task<QVariant> Navigator::push(QString route, QVariant arguments, bool preventDuplicates) {
  if (preventDuplicates && !entries_.isEmpty() && entries_.last()->name == route) co_return {};
  QWidget* page = build(route, arguments);
  if (!page) co_return {};
  auto entry = enter(route, arguments, page);
  // The entry (and its completion object) stays alive while this coroutine waits.
  const QVariant result = co_await qCoro(entry->completion.get(), &RouteCompletion::finished);
  co_return result;
}

void Navigator::replaceAll(const QString& route, const QVariant& arguments) {
  QWidget* page = build(route, arguments);
  if (!page) return;
  auto old = entries_;
  entries_.clear();
  enter(route, arguments, page);
  for (auto& e : old) {
    if (e->page) {
      stack_->removeWidget(e->page);
      e->page->deleteLater();
    }
    finishEntry(*e, {});
  }
}

void Navigator::pop(const QVariant& result) {
  if (entries_.size() <= 1) return;
  auto entry = entries_.takeLast();
  if (entry->page) {
    stack_->removeWidget(entry->page);
    entry->page->deleteLater();
  }
  QPointer<QWidget> top;
  if (!entries_.isEmpty() && entries_.last()->page) {
    top = entries_.last()->page;
    stack_->setCurrentWidget(top);
    top->setFocus();
  }
  emit routeChanged(currentRoute());
  finishEntry(*entry, result);
  if (top) announceTopAgain(top);
}

void Navigator::announceTopAgain(QWidget* page) {
  // Told once the opener's own code after the push has run (queued after the completion
  // above), and only if the screen is still on top then: a screen that goes and at once puts
  // another in its place (the customer detail opening the editor) does not make the one under
  // it load for nothing.
  if (topAgainPending_.contains(page)) return;
  topAgainPending_.append(page);
  QPointer<QWidget> target(page);
  QMetaObject::invokeMethod(
      this,
      [this, target] {
        topAgainPending_.removeAll(target);
        topAgainPending_.removeAll(nullptr);
        if (!target || currentPage() != target) return;
        if (auto* base = qobject_cast<BasePage*>(target.data())) base->becameTopAgain();
      },
      Qt::QueuedConnection);
}

QString Navigator::currentRoute() const {
  return entries_.isEmpty() ? QString() : entries_.last()->name;
}

QVariant Navigator::arguments() const {
  return entries_.isEmpty() ? QVariant() : entries_.last()->arguments;
}

QWidget* Navigator::currentPage() const {
  return entries_.isEmpty() ? nullptr : entries_.last()->page.data();
}

QStringList Navigator::routeNames() const {
  QStringList names;
  for (const auto& e : entries_) names << e->name;
  return names;
}

Navigator* Navigator::of(const QWidget* widget) {
  for (auto* w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget())
    if (auto* nav = qobject_cast<Navigator*>(w)) return nav;
  return nullptr;
}

#include "navigator.moc"
