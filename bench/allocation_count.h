// Counts every allocation a benchmark program makes, so that a benchmark can show the work it
// times allocates nothing. It replaces the global operator new and delete: include it in one
// source file of a program only.
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

// The counting operator new below hands out malloc'd memory, so free is the matching release;
// GCC cannot see that through the replaced operators and warns wherever they are inlined.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace fp::bench {
// Allocations so far.
inline std::atomic<long> allocations{0};
}  // namespace fp::bench

void* operator new(std::size_t size) {
  fp::bench::allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
