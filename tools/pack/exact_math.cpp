#include "exact_math.h"

namespace pack::exact {

namespace {

// Taylor series on |x| <= pi/4: the 17th-degree term is below 1e-17 there.
double sine_near_zero(double x)
{
    const double x2 = x * x;
    double sum = 0.0, term = x;
    for (int n = 1; n <= 17; n += 2) {
        sum += term;
        term = -term * x2 / double((n + 1) * (n + 2));
    }
    return sum;
}

double cosine_near_zero(double x)
{
    const double x2 = x * x;
    double sum = 0.0, term = 1.0;
    for (int n = 0; n <= 16; n += 2) {
        sum += term;
        term = -term * x2 / double((n + 1) * (n + 2));
    }
    return sum;
}

}  // namespace

double sine(double radians)
{
    // Reduce to a quarter turn around a multiple of pi/2 (plenty precise for
    // the few turns the demo uses).
    const double quarter = pi / 2.0;
    double turns = radians / quarter;
    long long nearest = (long long)(turns < 0 ? turns - 0.5 : turns + 0.5);
    const double x = radians - double(nearest) * quarter;
    switch (((nearest % 4) + 4) % 4) {
    case 0: return sine_near_zero(x);
    case 1: return cosine_near_zero(x);
    case 2: return -sine_near_zero(x);
    default: return -cosine_near_zero(x);
    }
}

double cosine(double radians) { return sine(radians + pi / 2.0); }

}  // namespace pack::exact
