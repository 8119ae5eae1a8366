#pragma once

#include <cfloat>
#include <cmath>

// The one extended-precision type of the design and model-file formulas: x87 extended, a 64-bit
// significand. Products and quotients are formed in it and rounded to double once, at the end, so
// the printed digits are those the reports have always shown. Where long double is the x87 format
// (x86, also under MinGW) it is long double; elsewhere (WebAssembly's long double is IEEE quad) the
// same bits are computed in integers, so every build prints the same digits.
//
// Formulas write their constants as Ext(0.87L) and use the functions below, never a bare long
// double: on the other targets that would be quad arithmetic (scripts/check_extended.py).

#if LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384
using Ext = long double;
inline Ext extSqrt(Ext v) { return std::sqrt(v); }
inline Ext extFloor(Ext v) { return std::floor(v); }
inline Ext extFmod(Ext x, Ext y) { return std::fmod(x, y); }
#else
#include "base/soft_extended.h"
using Ext = SoftExt;
inline Ext extSqrt(const Ext& v) { return sqrt(v); }
inline Ext extFloor(const Ext& v) { return floor(v); }
inline Ext extFmod(const Ext& x, const Ext& y) { return fmod(x, y); }
#endif
