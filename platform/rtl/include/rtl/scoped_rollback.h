// ScopedRollback: gives a variable a value for the length of a scope and its own value back on
// every way out, exceptions included (as Qt's QScopedValueRollback).
#pragma once

#include <utility>

template <class T>
class ScopedRollback {
public:
    ScopedRollback(T& target, T value)
        : target_(target), saved_(std::exchange(target, std::move(value)))
    {}
    ~ScopedRollback() { target_ = std::move(saved_); }
    ScopedRollback(const ScopedRollback&) = delete;
    ScopedRollback& operator=(const ScopedRollback&) = delete;

private:
    T& target_;
    T saved_;
};
