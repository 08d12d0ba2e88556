#pragma once

#include <QString>
#include <functional>

// Status enumerations are declared once, as a list of values, and everything else comes from
// that list: the enumeration, its text form ("HomeStatus.loading"), the handler struct
// `<Enum>Match<R>` with a mandatory `any` and one optional handler per value named as the value,
// and `matchAny(status, handlers)`, which runs the value's handler or else `any`:
//
//   #define HOME_STATUS_VALUES(X) X(initial) X(loading) X(sync) X(loaded) X(error)
//   VENDRIX_STATUS(HomeStatus, HOME_STATUS_VALUES)
//
//   matchAny<void>(s.status, {.any = [] {...}, .error = [] {...}});
//   bool rebuild = matchAny<bool>(s.status, {.any = no, .loaded = yes});
template <class R>
using MatchHandler = std::function<R()>;

template <class R>
R runMatch(const MatchHandler<R>& specific, const MatchHandler<R>& any) {
  return specific ? specific() : any();
}

#define VENDRIX_STATUS_VALUE_(v) v,
#define VENDRIX_STATUS_NAME_(v) \
  case Enum::v:                 \
    return QStringLiteral(#v);
#define VENDRIX_STATUS_HANDLER_(v) MatchHandler<R> v;
#define VENDRIX_STATUS_CASE_(v) \
  case Enum::v:                 \
    return runMatch(m.v, m.any);

#define VENDRIX_STATUS(Name, VALUES)                 \
  enum class Name { VALUES(VENDRIX_STATUS_VALUE_) }; \
  inline QString toString(Name s) {                  \
    using Enum = Name;                               \
    const QString value = [s]() -> QString {         \
      switch (s) { VALUES(VENDRIX_STATUS_NAME_) }    \
      return QString();                              \
    }();                                             \
    return QStringLiteral(#Name ".") + value;        \
  }                                                  \
  template <class R>                                 \
  struct Name##Match {                               \
    MatchHandler<R> any;                             \
    VALUES(VENDRIX_STATUS_HANDLER_)                  \
  };                                                 \
  template <class R>                                 \
  R matchAny(Name s, const Name##Match<R>& m) {      \
    using Enum = Name;                               \
    switch (s) { VALUES(VENDRIX_STATUS_CASE_) }      \
    return m.any();                                  \
  }
