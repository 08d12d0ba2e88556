#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <typeindex>

// Provides objects to a screen's subtree by type. Entries are created lazily on first lookup
// and owned by the scope; a lookup that the scope cannot answer goes to the parent scope.
class Scope {
 public:
  explicit Scope(Scope* parent = nullptr) : parent_(parent) {}
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;

  template <class T>
  void provide(std::function<std::shared_ptr<T>(Scope&)> factory) {
    entries_[std::type_index(typeid(T))] =
        Entry{[factory](Scope& s) -> std::shared_ptr<void> { return factory(s); }, nullptr};
  }
  // Provides an object that already exists (not owned by the scope beyond the shared pointer).
  template <class T>
  void provideValue(std::shared_ptr<T> value) {
    entries_[std::type_index(typeid(T))] = Entry{nullptr, std::move(value)};
  }

  template <class T>
  std::shared_ptr<T> find() {
    auto it = entries_.find(std::type_index(typeid(T)));
    if (it != entries_.end()) {
      if (!it->second.value) it->second.value = it->second.factory(*this);
      return std::static_pointer_cast<T>(it->second.value);
    }
    return parent_ ? parent_->find<T>() : nullptr;
  }
  template <class T>
  std::shared_ptr<T> get() {
    auto v = find<T>();
    if (!v) throw std::logic_error(std::string("nothing provides ") + typeid(T).name());
    return v;
  }

  Scope* parent() const { return parent_; }

 private:
  struct Entry {
    std::function<std::shared_ptr<void>(Scope&)> factory;
    std::shared_ptr<void> value;
  };
  Scope* parent_;
  std::map<std::type_index, Entry> entries_;
};
