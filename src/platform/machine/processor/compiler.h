// What the processor asks of the compiler beyond C++17, where it can be
// had: hints of the likely way of a branch, and handlers inlined into the
// run loop whatever their size (the loop is fast only so). Not in a build
// with the sanitizers, where the run loop, every handler inlined and
// instrumented, would take many minutes to compile, and speed does not
// count.
#ifndef ZEL_PLATFORM_MACHINE_PROCESSOR_COMPILER_H
#define ZEL_PLATFORM_MACHINE_PROCESSOR_COMPILER_H

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZEL_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define ZEL_SANITIZED 1
#endif

#if defined(__GNUC__)
#define ZEL_LIKELY(x) __builtin_expect(!!(x), 1)
#define ZEL_UNLIKELY(x) __builtin_expect(!!(x), 0)
#if defined(ZEL_SANITIZED)
#define ZEL_INLINE inline
#else
#define ZEL_INLINE inline __attribute__((always_inline))
#endif
#define ZEL_NOINLINE __attribute__((noinline))
#else
#define ZEL_LIKELY(x) (x)
#define ZEL_UNLIKELY(x) (x)
#define ZEL_INLINE inline
#define ZEL_NOINLINE
#endif

// A fact the compiler may take as true, so that it drops the tests it
// makes needless; a build with the sanitizers reports one that is false.
#if defined(__GNUC__)
#define ZEL_ASSUME(x)                  \
  do {                                 \
    if (!(x)) __builtin_unreachable(); \
  } while (0)
#else
#define ZEL_ASSUME(x) ((void)0)
#endif

// The threaded run loop (dispatch.h) takes the address of a label, which
// GCC and Clang have; elsewhere the processor runs through the switch.
#if defined(__GNUC__)
#define ZEL_THREADED 1
#endif

// Identical tails of code kept apart (GCC merges them otherwise), for the
// threaded loop's jump after each handler.
#if defined(__GNUC__) && !defined(__clang__)
#define ZEL_KEEP_TAILS __attribute__((optimize("no-crossjumping")))
#else
#define ZEL_KEEP_TAILS
#endif

#endif
