// Result<T>: a value, or one finished message in the request's language.
//
// Its interface is a subset of std::expected<T, std::string> (has_value, operator bool, *, ->,
// value, error), so moving to the standard type later is mechanical: `Err{msg}` plays the part of
// std::unexpected. Result<void> carries only the outcome.
#pragma once

#include <optional>
#include <string>
#include <utility>

struct Err {
  std::string msg;
  explicit Err(std::string m) : msg(std::move(m)) {}
};

template <class T>
class Result {
 public:
  Result(const T& v) : val_(v) {}
  Result(T&& v) : val_(std::move(v)) {}
  Result(Err e) : err_(std::move(e.msg)) {}

  bool has_value() const { return val_.has_value(); }
  explicit operator bool() const { return has_value(); }
  T& operator*() & { return *val_; }
  const T& operator*() const& { return *val_; }
  T&& operator*() && { return std::move(*val_); }
  T* operator->() { return &*val_; }
  const T* operator->() const { return &*val_; }
  T& value() & { return *val_; }
  const T& value() const& { return *val_; }
  T&& value() && { return std::move(*val_); }
  const std::string& error() const { return err_; }

 private:
  std::optional<T> val_;
  std::string err_;
};

template <>
class Result<void> {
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
