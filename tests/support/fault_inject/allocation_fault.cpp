// An LD_PRELOAD library that makes large allocations fail, for tests of the real programs
// when memory runs out. Linux only.
//
// CAMDROP_ALLOCATION_LIMIT holds a number of bytes: every operator new of more than that
// fails (std::bad_alloc, or null from the nothrow forms), as it would on a machine without
// the memory; smaller ones, and malloc itself, go on as usual. Unset: nothing fails.
#include <dlfcn.h>

#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

std::size_t Limit() {
  static const std::size_t limit = [] {
    const char* text = std::getenv("CAMDROP_ALLOCATION_LIMIT");
    return text == nullptr ? static_cast<std::size_t>(-1)
                           : static_cast<std::size_t>(std::strtoull(text, nullptr, 10));
  }();
  return limit;
}

template <typename F>
F Real(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

using Plain = void* (*)(std::size_t);
using Aligned = void* (*)(std::size_t, std::align_val_t);

}  // namespace

// The nothrow forms call these in libstdc++, so a failure here reaches them too.
void* operator new(std::size_t size) {
  static const auto real = Real<Plain>("_Znwm");
  if (size > Limit()) throw std::bad_alloc();
  return real(size);
}

void* operator new[](std::size_t size) {
  static const auto real = Real<Plain>("_Znam");
  if (size > Limit()) throw std::bad_alloc();
  return real(size);
}

void* operator new(std::size_t size, std::align_val_t alignment) {
  static const auto real = Real<Aligned>("_ZnwmSt11align_val_t");
  if (size > Limit()) throw std::bad_alloc();
  return real(size, alignment);
}

void* operator new[](std::size_t size, std::align_val_t alignment) {
  static const auto real = Real<Aligned>("_ZnamSt11align_val_t");
  if (size > Limit()) throw std::bad_alloc();
  return real(size, alignment);
}
