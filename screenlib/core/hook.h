// A hook or handler with what it works on: a function and the context
// pointer it is given, so that it reaches its own object and nothing else.
// Two hooks are equal when both the function and the context are.
#pragma once

#include <cstddef>

namespace keb {

template <class R, class... Args>
struct Hook {
  using Function = R (*)(void* context, Args...);

  constexpr Hook() = default;
  constexpr Hook(std::nullptr_t) {}  // no hook
  constexpr Hook(Function f, void* c) : fn(f), context(c) {}

  explicit operator bool() const { return fn != nullptr; }
  R operator()(Args... args) const { return fn(context, args...); }
  bool operator==(const Hook&) const = default;

  Function fn = nullptr;
  void* context = nullptr;
};

namespace hook_detail {

template <class Method>
struct MethodOf;

template <class T, class R, class... Args>
struct MethodOf<R (T::*)(Args...)> {
  using Object = T;
  using Type = Hook<R, Args...>;
  template <R (T::*Method)(Args...)>
  static R Call(void* object, Args... args) {
    return (static_cast<T*>(object)->*Method)(args...);
  }
};

template <class Function>
struct FunctionOf;

template <class T, class R, class... Args>
struct FunctionOf<R (*)(T&, Args...)> {
  using Object = T;
  using Type = Hook<R, Args...>;
  template <R (*F)(T&, Args...)>
  static R Call(void* object, Args... args) {
    return F(*static_cast<T*>(object), args...);
  }
};

}  // namespace hook_detail

// The hook that calls object.Method(args...).
template <auto Method>
typename hook_detail::MethodOf<decltype(Method)>::Type HookTo(
    typename hook_detail::MethodOf<decltype(Method)>::Object& object) {
  using M = hook_detail::MethodOf<decltype(Method)>;
  return {&M::template Call<Method>, &object};
}

// The hook that calls Function(object, args...).
template <auto Function>
typename hook_detail::FunctionOf<decltype(Function)>::Type HookWith(
    typename hook_detail::FunctionOf<decltype(Function)>::Object& object) {
  using F = hook_detail::FunctionOf<decltype(Function)>;
  return {&F::template Call<Function>, &object};
}

}  // namespace keb
