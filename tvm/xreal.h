// xreal: the one type of every amount and rate, the x87 80-bit extended
// real (64-bit significand with its integer bit, 15-bit exponent, rounding to
// nearest even). On x86-64 with GCC, xreal is long double itself and costs
// nothing; elsewhere it is xsoft, the same format with the same arithmetic,
// bit for bit, done in software.
//
// The power and xsoft compute with unsigned __int128, which GCC and Clang
// have on 64-bit targets only: x86-64 and aarch64 (the one built and tested
// under qemu) are supported, 32-bit targets such as i386 are not.
//
// Amounts are handled with the operators and with the routines below, never
// with the C library's long double functions: where long double is another
// format, those would compute other figures.
#pragma once

#include <cfloat>
#include <cstdint>

#ifndef __SIZEOF_INT128__
#error "tallyvo needs unsigned __int128: build it for a 64-bit target"
#endif

#if defined(__GNUC__) && defined(__x86_64__) && !defined(TALLYVO_SOFT_XREAL)

typedef long double xreal;
#define XREAL_HARDWARE 1

inline constexpr xreal XREAL_MAX = LDBL_MAX;               // the largest finite value
inline constexpr xreal XREAL_MIN = LDBL_MIN;               // the smallest normal value, 2^-16382
inline constexpr xreal XREAL_TRUE_MIN = __LDBL_DENORM_MIN__;  // the smallest subnormal, 2^-16445
inline constexpr xreal XREAL_EPSILON = LDBL_EPSILON;       // 2^-63, the spacing above 1
inline constexpr xreal XREAL_INF = __builtin_huge_vall();
inline constexpr xreal XREAL_NAN = __builtin_nanl("");     // the positive quiet NaN

// A macro, so that the solvers' loops compile to the very code fabsl gave
// them (an inline function moves the x87 stack about).
#define xfabs(x) __builtin_fabsl(x)
inline xreal xfloor(xreal x) { return __builtin_floorl(x); }
inline xreal xldexp(xreal x, int e) { return __builtin_ldexpl(x, e); }
inline int xilogb(xreal x) { return __builtin_ilogbl(x); }
inline bool xisnan(xreal x) { return __builtin_isnan(x); }
inline bool xisinf(xreal x) { return __builtin_isinf(x); }
inline bool xisfinite(xreal x) { return __builtin_isfinite(x); }
inline bool xsignbit(xreal x) { return __builtin_signbit(x); }

#else

#include "xsoft.h"

typedef xsoft xreal;

inline constexpr xreal XREAL_MAX = xsoft::bits(0x7FFE, UINT64_MAX);
inline constexpr xreal XREAL_MIN = xsoft::bits(0x0001, UINT64_C(1) << 63);
inline constexpr xreal XREAL_TRUE_MIN = xsoft::bits(0x0000, 1);
inline constexpr xreal XREAL_EPSILON = xsoft::bits(0x3FFF - 63, UINT64_C(1) << 63);
inline constexpr xreal XREAL_INF = xsoft::bits(0x7FFF, UINT64_C(1) << 63);
inline constexpr xreal XREAL_NAN = xsoft::bits(0x7FFF, UINT64_C(3) << 62);

inline xreal xfabs(xreal x) { return xsoft_fabs(x); }
inline xreal xfloor(xreal x) { return xsoft_floor(x); }
inline xreal xldexp(xreal x, int e) { return xsoft_ldexp(x, e); }
inline int xilogb(xreal x) { return xsoft_ilogb(x); }
inline bool xisnan(xreal x) { return xsoft_isnan(x); }
inline bool xisinf(xreal x) { return xsoft_isinf(x); }
inline bool xisfinite(xreal x) { return xsoft_isfinite(x); }
inline bool xsignbit(xreal x) { return xsoft_signbit(x); }

#endif
