// Result<T>: a value, or one finished message in the request's language.
//
// Its interface is a subset of std::expected<T, std::string> (has_value, operator bool, *, ->,
// value, error), so moving to the standard type later is mechanical: `Err{msg}` plays the part of
// std::unexpected. Result<void> carries only the outcome.
//
// A Result must be looked at: it is [[nodiscard]], so a call that drops one is a warning, and
// reading the value of a failed one is a fault that debug builds
// stop at, rather than a read of an empty value that some later step trips over.
#pragma once

#include <cassert>
#include <optional>
#include <string>
#include <utility>

struct Err {
  std::string msg;
  explicit Err(std::string m) : msg(std::move(m)) {}
};

template <class T>
class [[nodiscard]] Result {
 public:
  Result(const T& v) : val_(v) {}
  Result(T&& v) : val_(std::move(v)) {}
  Result(Err e) : err_(std::move(e.msg)) {}

  bool has_value() const { return val_.has_value(); }
  explicit operator bool() const { return has_value(); }
  T& operator*() & { return checked(); }
  const T& operator*() const& { return checked(); }
  T&& operator*() && { return std::move(checked()); }
  T* operator->() { return &checked(); }
  const T* operator->() const { return &checked(); }
  T& value() & { return checked(); }
  const T& value() const& { return checked(); }
  T&& value() && { return std::move(checked()); }
  const std::string& error() const { return err_; }

 private:
  T& checked() {
    assert(val_.has_value() && "value of a failed Result");
    return *val_;
  }
  const T& checked() const {
    assert(val_.has_value() && "value of a failed Result");
    return *val_;
  }

  std::optional<T> val_;
  std::string err_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Err e) : ok_(false), err_(std::move(e.msg)) {}

  bool has_value() const { return ok_; }
  explicit operator bool() const { return ok_; }
  const std::string& error() const { return err_; }

 private:
  bool ok_ = true;
  std::string err_;
};
