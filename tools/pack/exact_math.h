// Sine and cosine from plain arithmetic, so the demo renders to the same
// bytes on every machine with IEEE doubles: library trigonometry may round
// differently from one C library to the next, while +, -, *, / and sqrt are
// exactly rounded everywhere (the demo is built with -ffp-contract=off, so
// no fused multiply-add changes a rounding either).
#pragma once

namespace pack::exact {

inline constexpr double pi = 3.14159265358979323846;

double sine(double radians);
double cosine(double radians);

}  // namespace pack::exact
