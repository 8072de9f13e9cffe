// A 32-bit value that one thread writes and another reads.
//
// Every such value in the system (a current parameter, a quantity derived from it, a program
// slot, an editor's pending-update flag, a redraw mark) is kept in one of these: a reader sees
// either the old or the new value, never a torn one. Loads and stores are relaxed, which on x86
// is a plain move, so the audio loop pays nothing for it.
#pragma once

#include <atomic>
#include <cstdint>

namespace zel {

template <typename T>
class SharedValue {
  static_assert(sizeof(T) == 4, "shared values are 32-bit quantities");

 public:
  constexpr SharedValue() noexcept : value_(T{}) {}
  constexpr SharedValue(T value) noexcept : value_(value) {}  // NOLINT: reads like the plain value
  SharedValue(const SharedValue& other) noexcept : value_(other.load()) {}
  SharedValue& operator=(const SharedValue& other) noexcept {
    store(other.load());
    return *this;
  }
  SharedValue& operator=(T value) noexcept {
    store(value);
    return *this;
  }

  T load() const noexcept { return value_.load(std::memory_order_relaxed); }
  void store(T value) noexcept { value_.store(value, std::memory_order_relaxed); }
  operator T() const noexcept { return load(); }  // NOLINT: reads like the plain value

  // Atomically takes the value and leaves `replacement` in its place.
  T exchange(T replacement) noexcept { return value_.exchange(replacement, std::memory_order_acq_rel); }

 private:
  std::atomic<T> value_;
  static_assert(std::atomic<T>::is_always_lock_free, "shared values never take a lock");
};

using SharedFloat = SharedValue<float>;
using SharedInt = SharedValue<int32_t>;

}  // namespace zel
