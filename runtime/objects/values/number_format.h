// StringFormat's rules: a number written through a format pattern such as
// "#,##0.00", "0%", "#;(#)" or "0.00E+00". Portable code; the separators
// come in as parameters.
//
// The format holds up to three sections separated by ";" (positive, negative,
// zero); the word "Scientific" (any letter case) stands for "-#.000000E+".
// In a section:
//   #  0     digit placeholders; before the first "." integer digits, after
//            it decimals, after the exponent letter exponent digits ("0"
//            pads with zeros, "#" does not)
//   .        the locale's decimal separator (the first one only; "." when
//            the locale's is empty)
//   ,        anywhere: group integer digits by thousands
//   %        multiplies by 100 and is written
//   e  E     scientific form; the letter and the exponent are written there,
//            a "+" right after it forces the exponent's sign, a "-" right
//            after it shows only a negative sign
//   +  -     the sign: "+" writes "-" or "+" (nothing for 0), "-" writes "-"
//            for negative numbers only
//   ( )      written as they are
//   \c       writes c
// Any other character writes nothing.
//
// The integer digits never get lost: the first integer placeholder takes all
// the digits the others have no room for, and a section without integer
// placeholders writes them before its decimal point (or exponent letter or
// "%"); a section with none of these is plain text, such as a zero section
// "\z\e\r\o", and writes no digits. A negative number formatted by the first
// section because no second one exists gets a "-" in front unless the
// section writes the sign itself with "+" or "-". Infinities and NaN are
// written as numberToText writes them.
#pragma once
#include <cstddef>
#include <string>

#include "number_text.h"

namespace quil {

std::string formatNumber(double x, const char* format, size_t formatLength,
                         const NumberSeparators& separators);

}  // namespace quil
