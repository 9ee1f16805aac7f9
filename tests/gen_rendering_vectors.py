#!/usr/bin/env python3
"""Writes tests/fixtures/rendering_vectors.txt: numbers with their digit form
and their renderings through "###.##" and "#######,", computed here with
exact decimal arithmetic, independently of the C++ renderer.

Each data line is

    f <float bits, 8 hex digits> <digit form>|<"###.##">|<"#######,">|
    i <whole number>             <digit form>|<"###.##">|<"#######,">|

where the digit form is a sign, the digit string, "e" and the exponent
(value = sign digits x 10^exponent). Lines starting with "#" are comments.

Run from anywhere: python3 tests/gen_rendering_vectors.py
The sample is seeded, so the output is the same on every run.
"""

import decimal
import os
import random
import struct
from decimal import Decimal, ROUND_HALF_UP

EXACT = decimal.Context(prec=400, rounding=ROUND_HALF_UP)


def float_of_bits(bits):
    return struct.unpack("<f", struct.pack("<I", bits))[0]


def bits_of_float(value):
    """Bits of the single-precision number nearest to `value` (a double)."""
    return struct.unpack("<I", struct.pack("<f", value))[0]


def is_finite_bits(bits):
    return (bits >> 23) & 0xFF != 0xFF


def neighbours(bits, reach):
    """`bits` and the finite single-precision numbers up to `reach` steps on
    either side of it, crossing zero correctly."""
    # Map to a monotonic integer line: ... -2 -1 -0 +0 +1 +2 ...
    if bits >> 31:
        line = -(bits & 0x7FFFFFFF) - 1
    else:
        line = bits
    result = []
    for step in range(-reach, reach + 1):
        x = line + step
        b = (-(x + 1)) | 0x80000000 if x < 0 else x
        if 0 <= b <= 0xFFFFFFFF and is_finite_bits(b):
            result.append(b)
    return result


def digit_form(value, significant):
    """(negative, digits, exponent) of a Decimal. With `significant` given
    (a real): rounded half up to that many digits, trailing zeros dropped.
    Without (a whole number): all its digits, exponent 0. A zero of either
    sign is (False, "0", 0)."""
    if value.is_zero():
        return False, "0", 0
    if significant is None:
        return value < 0, str(abs(int(value))), 0
    value = decimal.Context(prec=significant, rounding=ROUND_HALF_UP).plus(value)
    sign, digit_tuple, exponent = value.normalize(EXACT).as_tuple()
    return bool(sign), "".join(map(str, digit_tuple)), exponent


def render(negative, digits, exponent, positions, decimals, thousands):
    magnitude = Decimal(int(digits)).scaleb(exponent, EXACT)
    rounded = magnitude.quantize(Decimal(1).scaleb(-decimals), ROUND_HALF_UP, EXACT)
    whole = int(rounded)
    integer_text = f"{whole:,}" if thousands else str(whole)
    fraction_text = ""
    if decimals > 0:
        fraction = (rounded - whole).scaleb(decimals, EXACT)
        fraction_text = "." + str(int(fraction)).rjust(decimals, "0")
    sign = "-" if negative else ""
    length = len(integer_text) + len(sign)
    if length <= positions:
        return " " * (positions - length) + sign + integer_text + fraction_text
    if length <= positions + 4:
        return "%" + sign + integer_text + fraction_text
    mantissa_digits = positions - 1
    significant = mantissa_digits + decimals
    shortened = decimal.Context(prec=significant, rounding=ROUND_HALF_UP).plus(magnitude)
    _, digit_tuple, _ = shortened.as_tuple()
    mantissa = "".join(map(str, digit_tuple)).ljust(significant, "0")[:significant]
    x = shortened.adjusted() + 1 - mantissa_digits
    if decimals > 0:
        mantissa = mantissa[:mantissa_digits] + "." + mantissa[mantissa_digits:]
    return ("%" + ("-" if negative else " ") + mantissa + "E" +
            ("+" if x >= 0 else "-") + str(abs(x)).rjust(2, "0"))


def line_for(kind, label, value, significant):
    negative, digits, exponent = digit_form(value, significant)
    form = f"{'-' if negative else '+'}{digits}e{exponent}"
    fixed = render(negative, digits, exponent, 3, 2, False)
    whole = render(negative, digits, exponent, 8, 0, True)
    return f"{kind} {label} {form}|{fixed}|{whole}|"


def float_line(bits):
    value = Decimal(float_of_bits(bits))  # exact: float -> double -> Decimal
    return line_for("f", f"{bits:08X}", value, 16)


def int_line(number):
    return line_for("i", str(number), Decimal(number), None)


def float_sample(rng):
    chosen = set()

    def add(value, reach=0):
        for b in neighbours(bits_of_float(value), reach):
            chosen.add(b)

    # Bit patterns over the whole finite range, both signs.
    while len(chosen) < 4000:
        bits = rng.getrandbits(32)
        if is_finite_bits(bits):
            chosen.add(bits)
    # Values like the report's percentages and minutes.
    for _ in range(2000):
        add(rng.uniform(-1100.0, 1100.0))
    for _ in range(1000):
        total = rng.randint(1, 100000)
        add(100.0 * rng.randint(-total, total) / total)
    # Either side of the .xx5 halfway points where the second decimal turns.
    for k in range(0, 200):          # 0.005 .. 1.995
        add((2 * k + 1) / 200, 2)
        add(-(2 * k + 1) / 200, 2)
    for _ in range(1500):
        k = rng.randint(0, 199999)     # up to 999.995, both signs
        add(rng.choice((1, -1)) * (2 * k + 1) / 200, 2)
    # Where the fields widen or change form.
    for edge in (99.995, 100.0, 999.995, 1000.0, 9999999.995, 10000000.0,
                 -99.995, -100.0, -100.005, -999999.995, -1000000.0,
                 999999.5, 1000000.0, 9999999.5, 99999999.5, 999999999.5,
                 1e9, 2147483647.0, -999999.5, -9999999.5, -99999999.5,
                 -1e9, 3.4e38, 3.4028234663852886e38, -3.4028234663852886e38):
        add(edge, 40)
    # Powers of ten and their neighbours, the whole range.
    for e in range(-45, 39):
        add(10.0 ** e, 3)
        add(-(10.0 ** e), 3)
    # Tiny values: subnormals, the smallest normals, values just below the
    # last shown decimal.
    for bits in (0x00000000, 0x80000000, 0x00000001, 0x80000001, 0x007FFFFF,
                 0x807FFFFF, 0x00800000, 0x80800000, 0x7F7FFFFF, 0xFF7FFFFF):
        chosen.update(neighbours(bits, 3))
    for _ in range(300):
        chosen.add(rng.getrandbits(23) | (rng.getrandbits(1) << 31))
    for _ in range(300):
        add(rng.choice((1, -1)) * rng.uniform(0.0, 0.01))
    return sorted(chosen)


def int_sample(rng):
    chosen = {0, 1, -1, 2147483647, -2147483648}
    for digits in range(1, 11):
        for _ in range(60):
            top = min(10 ** digits - 1, 2147483647)
            chosen.add(rng.choice((1, -1)) * rng.randint(10 ** (digits - 1), top))
        for edge in (10 ** digits, 10 ** digits - 1, 5 * 10 ** digits - 1):
            for number in (edge, -edge, edge + 1, -edge - 1):
                if -2147483648 <= number <= 2147483647:
                    chosen.add(number)
    return sorted(chosen)


def main():
    rng = random.Random(20240611)
    here = os.path.dirname(os.path.abspath(__file__))
    path = os.path.join(here, "fixtures", "rendering_vectors.txt")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    lines = ["# Generated by tests/gen_rendering_vectors.py; do not edit.",
             "# kind value digit-form|\"###.##\"|\"#######,\"|"]
    lines += [float_line(bits) for bits in float_sample(rng)]
    lines += [int_line(number) for number in int_sample(rng)]
    with open(path, "w", newline="\n") as out:
        out.write("\n".join(lines) + "\n")
    print(f"{path}: {len(lines) - 2} vectors")


if __name__ == "__main__":
    main()
