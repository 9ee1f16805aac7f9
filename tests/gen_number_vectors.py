#!/usr/bin/env python3
"""Writes tests/fixtures/number_vectors.txt: decimal number texts with what
a number field makes of them, computed here with exact rational arithmetic,
independently of the C++ scanner.

The rules modelled: the first 18 significant digits count (later digits are
dropped, those before the point still scale the value); the exponent's
magnitude stops at 32767; the value is rounded once to a 64-bit significand
and then to double precision, each time to nearest, ties to even; from the
double it is rounded to single precision (subnormals included) or to a
whole number, again ties to even. A text with no point and no exponent
letter whose value fits the signed 32-bit range is a whole form, taken
exactly.

Each data line holds four fields separated by one blank:

    <text> <whole number or E6> <single bits, 8 hex digits, or E6> <double>

where <double> is the double-precision value's bits (16 hex digits) when
the magnitude lies in [2^-150, 2^128), the range every conversion can tell
apart, and "-" otherwise. E6 stands for error 6, "Overflow". Lines starting
with "#" are comments.

Run from anywhere: python3 tests/gen_number_vectors.py
The sample is seeded, so the output is the same on every run.
"""

import os
import random
import re
import struct
from fractions import Fraction

SIGNIFICANT_DIGITS = 18
LARGEST_EXPONENT = 32767
INT32_MIN, INT32_MAX = -(2**31), 2**31 - 1
DOUBLE_MAX = (2**53 - 1) * Fraction(2) ** (1023 - 52)
SINGLE_LIMIT = Fraction(2) ** 128
DOUBLE_COLUMN_RANGE = (Fraction(1, 2**150), Fraction(2) ** 128)

TEXT_FORM = re.compile(r"^([+-]?)(\d*)(?:\.(\d*))?(?:([EeDd])([+-]?)(\d*))?$")


def power_of_two(exponent):
    return Fraction(2) ** exponent


def round_to_bits(x, precision, smallest_exponent=None):
    """x > 0 rounded to `precision` significant bits, nearest, ties to even.
    With `smallest_exponent`, numbers below 2^smallest_exponent keep the
    quantum of that binade (gradual underflow)."""
    leading = x.numerator.bit_length() - x.denominator.bit_length()
    if power_of_two(leading) > x:
        leading -= 1
    quantum = leading - precision + 1
    if smallest_exponent is not None:
        quantum = max(quantum, smallest_exponent - precision + 1)
    # Fraction.__round__ rounds half to even.
    return round(x / power_of_two(quantum)) * power_of_two(quantum)


def parse(text):
    """(negative, digits, exponent, whole form) of a decimal text: value =
    digits x 10^exponent after the 18-digit cut."""
    match = TEXT_FORM.match(text)
    assert match, text
    sign, before, after, letter, exponent_sign, exponent_digits = match.groups()
    after = after or ""
    all_digits = before + after
    digits_after_point = len(after)
    # Leading zeros are not significant; drop them, keeping the scale.
    stripped = all_digits.lstrip("0")
    kept = stripped[:SIGNIFICANT_DIGITS]
    dropped = len(stripped) - len(kept)
    # Dropped digits before the point still count: each one is a factor 10.
    dropped_before_point = max(0, dropped - digits_after_point)
    kept_after_point = max(0, digits_after_point - dropped)
    exponent = dropped_before_point - kept_after_point
    magnitude = 0
    if exponent_digits:
        magnitude = min(int(exponent_digits), LARGEST_EXPONENT)
    if exponent_sign == "-":
        magnitude = -magnitude
    value_digits = int(kept) if kept else 0
    negative = sign == "-"
    signed = -value_digits if negative else value_digits
    whole = (
        "." not in text
        and letter is None
        and dropped == 0
        and INT32_MIN <= signed <= INT32_MAX
    )
    return negative, value_digits, exponent + magnitude, whole


def float_bits(x):
    return struct.unpack("<I", struct.pack("<f", float(x)))[0]


def double_bits(x):
    return struct.unpack("<Q", struct.pack("<d", float(x)))[0]


def expected(text):
    negative, digits, exponent, whole = parse(text)
    exact = Fraction(digits) * Fraction(10) ** exponent
    if digits == 0:
        double_value = Fraction(0)
    else:
        double_value = round_to_bits(round_to_bits(exact, 64), 53, -1022)
    too_large = double_value >= DOUBLE_MAX
    sign = -1 if negative else 1

    if too_large:
        whole_field = "E6"
    elif whole:
        whole_field = str(sign * digits)
    else:
        rounded = round(sign * double_value)  # half to even
        whole_field = str(rounded) if INT32_MIN <= rounded <= INT32_MAX else "E6"

    if too_large:
        single_field = "E6"
    else:
        single = Fraction(0) if digits == 0 else round_to_bits(double_value, 24, -126)
        if single >= SINGLE_LIMIT:
            single_field = "E6"
        else:
            bits = float_bits(single) | (0x80000000 if negative else 0)
            single_field = f"{bits:08X}"

    low, high = DOUBLE_COLUMN_RANGE
    if digits == 0 or low <= exact < high:
        bits = double_bits(double_value) | ((1 << 63) if negative else 0)
        double_field = f"{bits:016X}"
    else:
        double_field = "-"
    return f"{text} {whole_field} {single_field} {double_field}"


def decimal_text(digits, exponent, rng):
    """A text for digits x 10^exponent in one of several written forms."""
    digit_string = str(digits)
    form = rng.randrange(4)
    letter = rng.choice("EeDd") if form != 3 else "E"
    if form == 0:
        return f"{digit_string}{letter}{exponent}"
    if form == 1:
        # d.ddd with the exponent adjusted.
        adjusted = exponent + len(digit_string) - 1
        return f"{digit_string[0]}.{digit_string[1:]}{letter}{adjusted:+d}"
    if form == 2 and -30 <= exponent <= 0:
        # Plain decimal without exponent.
        places = -exponent
        padded = digit_string.rjust(places + 1, "0")
        return f"{padded[:len(padded) - places]}.{padded[len(padded) - places:]}"
    return f"{digit_string}E{exponent}"


def nearest_decimals(x, significant):
    """The decimal numbers of `significant` digits just below and above x."""
    scale = len(str(x.numerator // x.denominator)) if x >= 1 else 0
    # Find e with 10^(significant-1) <= x / 10^e < 10^significant.
    e = scale - significant
    while x / Fraction(10) ** e >= 10**significant:
        e += 1
    while x / Fraction(10) ** e < 10 ** (significant - 1):
        e -= 1
    low = int(x / Fraction(10) ** e)
    return [(low, e), (low + 1, e)]


def twice_rounded_differs(exact, precision_steps):
    once = exact
    for precision, smallest in precision_steps:
        once = round_to_bits(once, precision, smallest)
    direct = round_to_bits(exact, precision_steps[-1][0], precision_steps[-1][1])
    return once != direct


def hand_cases():
    return [
        # Whole numbers and the whole-number conversion's ties.
        "0", "-0", "7", "-7", "2.5", "3.5", "-2.5", "-3.5", "0.5", "1.5",
        "0.49", "-0.5", "1.5E2", "3E9", "150E-2", "1e0", "1D2", "1.5d2",
        "1E", "1E+", "1E-", "12.", ".5", "-.5", "+8",
        "32767", "32768", "-32768", "-32769",
        "2147483647", "2147483648", "-2147483648", "-2147483649",
        "2147483647.4", "2147483647.5", "2147483646.5", "-2147483648.5",
        "-2147483648.51", "-2147483647.5", "2147483647.49999999",
        "2.147483647E9", "2.1474836475E9", "21474836465E-1",
        "4294967296", "99999999999999999999",
        # More than 18 significant digits: later ones are cut, not rounded.
        "123456789012345678", "1234567890123456789", "1234567890123456789012",
        "0.1234567890123456789", "1.99999999999999999999",
        "0000000000000000000000000012", "0.000000000000000000000000000123",
        "16777216", "16777217", "16777218", "16777219", "33554433",
        "16777217.000000001", "16777216.999999999",
        "9007199254740993", "9007199254740995", "9007199254740993.00",
        # Single precision's edges: overflow, largest, subnormals, zero.
        "3.4028234E38", "3.4028235E38", "3.40282356E38", "3.4028236E38",
        "340282346638528859811704183484516925440", "3.40282356779733661E38",
        "3.4028235677973366E38", "3.402823567797336E38", "-3.4028236E38",
        "1E38", "1E39", "1E40", "-1E40", "1E308", "1.7976931348623157E308",
        "1.7976931348623158E308", "1E309", "1E32767", "1E99999",
        "1.17549435E-38", "1.1754942E-38", "1E-40", "1.401298464324817E-45",
        "1.4E-45", "1E-45", "7.1E-46", "7.006492321624086E-46",
        "7.006492321624085E-46", "7E-46", "1E-46", "-1E-46", "1E-60",
        "1E-32767", "1E-99999", "2.1019476964872256E-45", "2.1E-45",
        # Small fractions needing the 64-bit step.
        "0.1", "0.2", "0.3", "0.7", "1.1", "123.456", "9.999999",
        "0.000001", "1E-10", "1E-19", "1E-20", "123456789012345678E-37",
        "123456789012345678E-63", "1E-63",
        # Eighteen digits times 10^19, the largest power taken in one
        # product: a power one unit off changes these in the last place.
        "869412540911230276E19", "800229944128644507E19", "342150927997395570E19",
        "-8.69412540911230276E36", "999999999999999999E19",
    ]


def main():
    rng = random.Random(20260313)
    lines = []
    seen = set()

    def add(text):
        if text not in seen:
            seen.add(text)
            lines.append(expected(text))

    for text in hand_cases():
        add(text)

    # Random decimals over the whole range where rounding matters, with
    # some digits beyond the eighteenth.
    for _ in range(1200):
        count = rng.choice([1, 2, 3, 5, 8, 12, 16, 17, 18, 18, 19, 22])
        digits = rng.randrange(10 ** (count - 1), 10**count)
        exponent = rng.randrange(-66, 40) - count
        text = decimal_text(digits, exponent, rng)
        if rng.random() < 0.3:
            text = "-" + text
        add(text)

    # Whole-number ties and near-ties.
    for _ in range(150):
        whole = rng.randrange(-(2**31), 2**31)
        add(f"{whole}.5")
        add(f"{whole}.49999")

    # Double-rounding cases at double precision: decimals within half a
    # 64-bit ulp of a midpoint between two doubles, on the side away from
    # the even neighbour, where rounding twice differs from rounding once.
    found = 0
    attempts = 0
    while found < 60 and attempts < 400000:
        attempts += 1
        exponent = rng.randrange(-149, 127)
        significand = rng.randrange(2**52, 2**53)
        midpoint = (2 * significand + 1) * power_of_two(exponent - 53)
        for digits, e10 in nearest_decimals(midpoint, 18):
            exact = Fraction(digits) * Fraction(10) ** e10
            if exact != midpoint and twice_rounded_differs(exact, [(64, None), (53, -1022)]):
                add(decimal_text(digits, e10, rng))
                found += 1

    # The same at single precision, where the double is the middle step:
    # decimals that land on a single's midpoint once rounded to double.
    found = 0
    attempts = 0
    while found < 80 and attempts < 400000:
        attempts += 1
        if rng.random() < 0.15:
            # Between two subnormal singles, k x 2^-149 and (k + 1) x 2^-149.
            significand = rng.randrange(1, 2**23)
            midpoint = (2 * significand + 1) * power_of_two(-150)
        else:
            exponent = rng.randrange(-126, 128)
            significand = rng.randrange(2**23, 2**24)
            midpoint = (2 * significand + 1) * power_of_two(exponent - 24)
        for significant in (17, 18):
            for digits, e10 in nearest_decimals(midpoint, significant):
                exact = Fraction(digits) * Fraction(10) ** e10
                if exact != midpoint and twice_rounded_differs(
                    exact, [(64, None), (53, -1022), (24, -126)]
                ):
                    add(decimal_text(digits, e10, rng))
                    found += 1

    # Exact single-precision midpoints that are short decimals: ties to even.
    for significand in range(2**24 + 1, 2**24 + 40, 2):
        add(str(significand))
        add(f"{significand}.0")
    for significand in [2**23 + 1, 2**23 + 3, 2**22 + 1]:
        add(f"{significand}.5")

    here = os.path.dirname(os.path.abspath(__file__))
    path = os.path.join(here, "fixtures", "number_vectors.txt")
    with open(path, "w", newline="\n") as out:
        out.write("# Generated by tests/gen_number_vectors.py; do not edit.\n")
        out.write("# text whole-number single-bits double-bits\n")
        for line in lines:
            out.write(line + "\n")
    print(f"{len(lines)} vectors written to {path}")


if __name__ == "__main__":
    main()
