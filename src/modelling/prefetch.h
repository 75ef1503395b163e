// A request to load one cache line early, as a speed hint only. Unlike a bare
// __builtin_prefetch it is a side effect the compiler keeps: a function made
// only of prefetches and reads is otherwise found to have none, and GCC then
// deletes every call to it.
#pragma once

namespace lomix {

inline void prefetchLine(const void* p) {
#if defined(__x86_64__) || defined(__i386__)
  asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char*>(p)));
#else
  __builtin_prefetch(p);
  asm volatile("" : : "r"(p));
#endif
}

}  // namespace lomix
