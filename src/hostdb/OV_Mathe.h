#pragma once
// Rounding as the valuation programs do it: on the decimal digits of a value as it is printed,
// not on its binary fraction, so that 1.005 rounds to 1.01.
namespace kva::hostdb {

// x with n fraction digits; ties away from zero.
double Runden(int n, double x);
// Runden(n, Runden(n, b) * Runden(n, a)).
double RundenMult(int n, double a, double b);
// |x| < 0.00001.
bool IstNull(double x);

} // namespace kva::hostdb
