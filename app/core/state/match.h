#pragma once

#include <functional>

// Building block of the generated-by-hand `matchAny` helpers: each status enumeration has a
// struct `<Enum>Match<R>` with a mandatory `any` and one optional handler per value, named as
// the value, and a `matchAny(status, handlers)` that runs the value's handler or `any`.
template <class R>
using MatchHandler = std::function<R()>;

template <class R>
R runMatch(const MatchHandler<R>& specific, const MatchHandler<R>& any) {
  return specific ? specific() : any();
}
