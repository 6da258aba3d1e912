// The program's own number and text conversions. Every figure a field shows
// or a memory slot stores passes through these, and they are not the C
// library's: they round as the program always has, digit for digit.
#pragma once

#include <cstdint>

#include "xreal.h"

// White space, as every reader of the program's texts takes it: exactly
// these six.
bool iswhite(char c);
// s past its white space.
const char *skipwhite(const char *s);

// Reading 1, the Term field: optional sign, decimal digits, wrapping in 32 bits.
int32_t readint(const char *text);
// Reading 2, the Rate and amount fields: the decimal real, rounded to double;
// beyond the double range the largest double, below it +0.
xreal readreal(const char *text);
// How much of a field's text the reader above takes: the length of the white
// space, sign, digits (and for a real the point, exponent or word) it read,
// or 0 when it read no number at all.
int readintlen(const char *text);
int readreallen(const char *text);
// Scanning 3, "%i" of a memory slot: decimal, 0x hexadecimal or 0 octal.
// Skips white space, advances *text past what it took; false when nothing was
// assigned, *text then unmoved. More than 32 bits stop at the digit that
// overflows and give INT32_MAX (INT32_MIN with a minus).
bool scanint(const char **text, int32_t *value);
// Scanning 4, "%Lf" of a memory slot: the decimal real in extended precision,
// white space and *text as scanint.
bool scanreal(const char **text, xreal *value);
// Writing 5, "%i".
void writeint(char *out, int32_t value);
// Writing 6, "%.<places>Lf" for places 2, 4 and 6 (0 to 18 work); at most 48
// characters and a NUL.
void writereal(char *out, xreal value, int places);

// The formats the program uses, written and scanned with the conversions
// above. fmtout knows "%i" (an int), "%.2Lf", "%.4Lf", "%Lf" (a xreal)
// and "%%"; other characters are copied. It returns the length written.
int fmtout(char *out, const char *fmt, ...);
// fmtscan knows "%i" (an int16_t *, which keeps the low 16 bits) and "%Lf"
// (a xreal *); a blank in the format matches any white space, none
// included, any other character itself. It stops at the first mismatch and
// returns how many values it assigned.
int fmtscan(const char *text, const char *fmt, ...);
