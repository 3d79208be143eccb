// What the processor asks of the compiler beyond C++17, where it can be
// had: hints of the likely way of a branch, and handlers inlined into the
// run loop whatever their size (the loop is fast only so).
#ifndef ZEL_PLATFORM_MACHINE_PROCESSOR_COMPILER_H
#define ZEL_PLATFORM_MACHINE_PROCESSOR_COMPILER_H

#if defined(__GNUC__)
#define ZEL_LIKELY(x) __builtin_expect(!!(x), 1)
#define ZEL_UNLIKELY(x) __builtin_expect(!!(x), 0)
#define ZEL_INLINE inline __attribute__((always_inline))
#define ZEL_NOINLINE __attribute__((noinline))
#else
#define ZEL_LIKELY(x) (x)
#define ZEL_UNLIKELY(x) (x)
#define ZEL_INLINE inline
#define ZEL_NOINLINE
#endif

// Identical tails of code kept apart (GCC merges them otherwise), for the
// threaded loop's jump after each handler.
#if defined(__GNUC__) && !defined(__clang__)
#define ZEL_KEEP_TAILS __attribute__((optimize("no-crossjumping")))
#else
#define ZEL_KEEP_TAILS
#endif

#endif
