"""Exact real arithmetic shared by the vector and fixture generators."""
from fractions import Fraction


def round_to_bits(x: Fraction, bits: int) -> Fraction:
    """x rounded to `bits` significant bits, to nearest, ties to even."""
    if x == 0:
        return x
    sign = -1 if x < 0 else 1
    x = abs(x)
    e = x.numerator.bit_length() - x.denominator.bit_length()
    while Fraction(2) ** e > x:
        e -= 1
    while Fraction(2) ** (e + 1) <= x:
        e += 1
    scale = Fraction(2) ** (bits - 1 - e)
    return sign * Fraction(round(x * scale)) / scale  # round() is ties-to-even
