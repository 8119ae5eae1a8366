#pragma once

// The one extended-precision type of the design and model-file formulas: x87 extended, a 64-bit
// significand. Products and quotients are formed in it and rounded to double once, at the end, so
// the printed digits are those the reports have always shown.
using Ext = long double;
