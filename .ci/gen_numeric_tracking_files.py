#!/usr/bin/env python3
"""Writes tracking files that drive quilmar's numeric paths hard, for the
check that a 64-bit ARM build writes the same bytes as the x86-64 build.

Every file is a plain tracking file (five fields a record, CR LF line ends).
What varies is the minutes field and how the runs and minutes fall across
the doors, so that between them the files reach:

- the decimal scan: many digits, leading zeros, digits past the 18 that
  count, exponents with E and D, subnormal and overflowing magnitudes;
- the rounding to single precision: texts at, just below and just above
  the midpoint of two neighbouring single-precision numbers;
- the whole-number reading of the first record: ties, exponents, radix
  forms and suffixes;
- the minutes sums: halves (ties to even), large sums where only an exact
  sum rounds right, sums that leave the 32-bit range;
- the percentages and their rendering: shares that land on the rounding
  boundary of two decimals, shares past 1000 or -100 (the "%" form and the
  exponential form), runs and minutes of a million and a thousand million;
- bytes 0x80 to 0xFF, NULs, tabs and quotes in every field, where a plain
  `char` is signed on one machine and unsigned on the other;
- the number texts of tests/fixtures/number_vectors.txt, when that file is
  there, each added and taken away again on doors of its own.

Some files end in a run-time error on purpose (overflow, type mismatch,
total minutes of 0): the error report and the exit status are compared too.

    python3 .ci/gen_numeric_tracking_files.py OUTPUT-DIRECTORY

The generator is seeded: the same files on every run.
"""

import os
import random
import struct
import sys
from decimal import Decimal, localcontext
from fractions import Fraction

SEED = 20261222
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
NUMBER_VECTORS = os.path.join(ROOT, "tests", "fixtures", "number_vectors.txt")
INT32_LIMIT = 2**31

DOORS = ["TRIVIA", "CHESS", "POKER", "MAIL", "HANGMAN", "STARSHIP",
         "STOCKS", "DRAGON CAVE", "BLACKJACK", "WAR ROOM", "KNIGHT", "SOLAR"]
CALLERS = ["Kate Moss", "Rita Bell", "Ann Oak", "Tom Reed", "Sam Hill"]


def single_from_bits(bits):
    return struct.unpack("<f", struct.pack("<I", bits))[0]


def bits_of_single(value):
    return struct.unpack("<I", struct.pack("<f", value))[0]


def exact_text(fraction, digits=200):
    """The decimal text of a fraction: every digit of a dyadic one (which
    ends within 200 digits for single-precision values and their
    midpoints), the first `digits` significant digits of any other."""
    with localcontext() as context:
        context.prec = digits
        text = format(Decimal(fraction.numerator) / Decimal(fraction.denominator), "f")
    return text.rstrip("0").rstrip(".") if "." in text else text


def single_neighbours(value):
    """The single-precision number nearest `value` and the one above it."""
    bits = bits_of_single(value)
    return single_from_bits(bits), single_from_bits(bits + 1)


class TrackingFile:
    def __init__(self, rng):
        self.rng = rng
        self.day = 0
        self.lines = []

    def add(self, door, minutes):
        self.day += 1
        month, day = divmod(self.day % 336, 28)
        date = "%02d-%02d-26" % (month % 12 + 1, day + 1)
        time = "%02d:%02d" % (self.rng.randrange(24), self.rng.randrange(60))
        caller = self.rng.choice(CALLERS)
        self.lines.append("%s,%s,%s,%s,%s" % (date, time, door, caller, minutes))

    def data(self):
        return "".join(line + "\r\n" for line in self.lines).encode("latin-1")


def random_long_decimal(rng):
    """A decimal with up to 40 digits, the point anywhere, leading zeros."""
    digits = "".join(rng.choice("0123456789") for _ in range(rng.randint(1, 40)))
    point = rng.randint(0, len(digits))
    text = digits[:point] + "." + digits[point:]
    if rng.random() < 0.3:
        text = "0" * rng.randint(1, 5) + text
    # Keep the magnitude below a few thousand so that sums stay in range.
    whole_digits = len(text.split(".")[0].lstrip("0"))
    if whole_digits > 4:
        text = "0." + text.replace(".", "")
    return ("-" if rng.random() < 0.2 else "") + text


def random_exponent_form(rng, smallest, largest):
    mantissa = "".join(rng.choice("0123456789") for _ in range(rng.randint(1, 22)))
    point = rng.randint(0, len(mantissa))
    mantissa = mantissa[:point] + "." + mantissa[point:] if rng.random() < 0.7 else mantissa
    letter = rng.choice("EeDd")
    exponent = rng.randint(smallest, largest) - (len(mantissa.split(".")[0]) - 1)
    sign = "-" if exponent < 0 else rng.choice(["", "+"])
    return "%s%s%s%s%d" % (rng.choice(["", "", "-", "+"]), mantissa, letter, sign, abs(exponent))


def midpoint_texts(rng, value):
    """Texts at the midpoint above the single-precision number nearest
    `value`, and just below and just above that midpoint."""
    low, high = single_neighbours(value)
    middle = (Fraction(low) + Fraction(high)) / 2
    nudge = Fraction(high) - Fraction(low)
    texts = [exact_text(middle)]
    # A millionth of a step lies within the 18 digits that count, a
    # millionth of a millionth beyond them.
    for fraction_of_step in (Fraction(1, 10**6), Fraction(1, 10**12)):
        step = nudge * fraction_of_step
        texts.append(exact_text(middle + rng.choice([-1, 1]) * step, digits=40))
    texts.append(first_significant_digits(exact_text(middle), 18))
    return texts


def first_significant_digits(text, count):
    """`text` cut after its first `count` significant digits: what the scan
    keeps of a longer text."""
    seen = 0
    for index, character in enumerate(text):
        if character.isdigit() and (seen or character != "0"):
            seen += 1
            if seen == count:
                return text[: index + 1]
    return text


def high_bytes_field(rng, length):
    alphabet = [bytes([b]) for b in range(0x80, 0x100)] + [b"A", b"z", b"\t", b"\0", b" "]
    return b"".join(rng.choice(alphabet) for _ in range(length))


def high_bytes(rng):
    """Every byte from 0x80 to 0xFF, NULs and tabs in dates, names and
    ignored fields, quoted names holding commas and line ends, and junk
    after the minutes: the same doors, names and numbers on both machines."""
    records = []
    names = [high_bytes_field(rng, rng.randint(0, 20)) for _ in range(30)]
    names += [b'"' + high_bytes_field(rng, 5) + b", \r\n" + high_bytes_field(rng, 9) + b'"'
              for _ in range(5)]
    for index in range(rng.randint(300, 600)):
        minutes = rng.choice([b"12", b"-3.5", b"2.5", b"0.125", b"7E1", b"&HFF"])
        if rng.random() < 0.3:
            minutes += high_bytes_field(rng, 3).replace(b" ", b"")
        if rng.random() < 0.2:
            minutes = high_bytes_field(rng, 2).replace(b" ", b"") + minutes
        if index == 0:
            minutes = b"1"
        records.append(b",".join([high_bytes_field(rng, 8), high_bytes_field(rng, 4),
                                  rng.choice(names), high_bytes_field(rng, 6), minutes]))
    return b"".join(record + b"\r\n" for record in records)


def spread(rng, tracking, count, minutes_of, doors=DOORS):
    for _ in range(count):
        tracking.add(rng.choice(doors), minutes_of())


def long_decimals(rng):
    tracking = TrackingFile(rng)
    tracking.add("TRIVIA", random_long_decimal(rng).lstrip("-"))
    spread(rng, tracking, rng.randint(200, 600), lambda: random_long_decimal(rng))
    return tracking


def exponents(rng):
    tracking = TrackingFile(rng)
    tracking.add("CHESS", random_exponent_form(rng, -3, 5))
    spread(rng, tracking, rng.randint(200, 500), lambda: random_exponent_form(rng, -50, 4))
    return tracking


def single_midpoints(rng):
    tracking = TrackingFile(rng)
    tracking.add("POKER", "0")
    for _ in range(rng.randint(60, 120)):
        scale = rng.choice([1, 10, 100, 1000, 0.001, 1e-20, 1e-38, 1e-42])
        value = rng.uniform(-1, 1) * scale
        for text in midpoint_texts(rng, abs(value)):
            tracking.add(rng.choice(DOORS), ("-" if value < 0 else "") + text)
    return tracking


def halves(rng):
    """Minutes of n + 1/2 and of the single-precision numbers beside it."""
    tracking = TrackingFile(rng)
    tracking.add("MAIL", rng.choice(["0", "1", "7", "2147483", "1073741824"]))
    for _ in range(rng.randint(200, 400)):
        n = rng.randint(-3000, 3000)
        half = Fraction(2 * n + 1, 2)
        low, high = single_neighbours(float(half))
        choice = rng.random()
        if choice < 0.5:
            text = exact_text(half)
        elif choice < 0.75:
            text = exact_text(Fraction(high) if half > 0 else Fraction(low))
        else:
            below = single_from_bits(bits_of_single(float(half)) - 1)
            text = exact_text(Fraction(below))
        tracking.add(rng.choice(DOORS[:5]), text)
    return tracking


def large_sums(rng):
    """A door near 2^30 and beyond that gains fractions just past a half:
    only an exact sum rounds these right."""
    tracking = TrackingFile(rng)
    start = rng.choice([2**30, 2**30 + 1, 2**29 + 3, 2**31 - 5000])
    tracking.add("STOCKS", str(start))
    half_and_bit = exact_text(Fraction(single_from_bits(bits_of_single(0.5) + 1)))
    for _ in range(rng.randint(100, 300)):
        text = rng.choice([half_and_bit, "-" + half_and_bit, "0.5", "-0.5", "1.5", "2.5",
                           exact_text(Fraction(single_from_bits(bits_of_single(0.5) - 1))),
                           "3.4999999", "-3.5000001", "0.75"])
        tracking.add(rng.choice(["STOCKS", "STOCKS", "MAIL"]), text)
    return tracking


def overflowing_sum(rng):
    """Sums that climb past 2147483647 (or below -2147483648) and fail."""
    tracking = TrackingFile(rng)
    sign = rng.choice(["", "-"])
    tracking.add("SOLAR", sign + str(2**31 - rng.randint(1000, 10**6)))
    while len(tracking.lines) < 400:
        tracking.add(rng.choice(["SOLAR", "KNIGHT"]), sign + random_exponent_form(rng, 2, 5).lstrip("+-"))
    return tracking


def first_record_forms(rng, minutes):
    """One first-record minutes text (read as a whole number) and ordinary
    records after it."""
    tracking = TrackingFile(rng)
    tracking.add("CHESS", minutes)
    spread(rng, tracking, rng.randint(5, 40), lambda: str(rng.randint(-20, 90)))
    return tracking


FIRST_RECORD_TEXTS = [
    "2.5", "3.5", "-2.5", "-3.5", "1.5E2", "150E-2", "0.49999999999999999999", "1D3",
    "12345678901234567890123E-15", "&H1F", "&HFFFF", "&HFFFF&", "&H8000", "&O17", "&17",
    "-&H10", "&HFFFFFFFF", "12%", "-32768%", "1e0", "2147483647", "-2147483648",
    "2147483647.5", "-2147483648.5", "2147483646.5", "\t1\t2", ".5", "5.", "+7", "-0",
    "1E-300", "123abc", "n/a", "32768%", "1.5&", "3E9", "1E400", "-2147483649",
    "0.000000000000000000000000000000000000000000000000000001", "9" * 30,
]


def percentage_boundaries(rng):
    """Runs and minutes whose shares fall on or beside the rounding boundary
    of two decimals (1/8, 1/32, 1/800, 3/800, ...)."""
    tracking = TrackingFile(rng)
    total = rng.choice([8, 16, 32, 64, 80, 200, 400, 800, 1600, 3200, 3, 7, 9, 11, 13, 17,
                        19, 23, 29, 31, 37, 41, 43, 47, 97, 1000, 2000])
    doors = DOORS[: rng.randint(2, len(DOORS))]
    tracking.add(doors[0], str(rng.choice([1, 3, 5, 0, 125])))
    for _ in range(total - 1):
        minutes = rng.choice(["1", "3", "5", "7", "0", "25", "125", "0.5", "12.5", "-1"])
        tracking.add(rng.choice(doors), minutes)
    return tracking


def wide_numbers(rng):
    """Minutes of a million and more, and totals small against a door's
    minutes, so that both the whole-number and the share columns widen,
    as far as the exponential form."""
    tracking = TrackingFile(rng)
    big = rng.choice([999999, 1000000, 9999999, 12345678, 999999999, 1000000000,
                      1234567890, 1999999999, 2147483647])
    tracking.add("WAR ROOM", str(big))
    tracking.add("KNIGHT", str(-big + rng.choice([1, 7, 13, 100, 1000, 99999])))
    for _ in range(rng.randint(3, 30)):
        tracking.add(rng.choice(DOORS[:8]), rng.choice(["1", "-1", "0", "3", "-7", "0.5"]))
    return tracking


def zero_total(rng, first):
    """Total minutes of 0: the first ranked door divides by it, 0 by 0 when
    its own minutes are 0 as well."""
    tracking = TrackingFile(rng)
    tracking.add("TRIVIA", first)
    tracking.add("TRIVIA", "0")
    tracking.add("CHESS", str(-int(first)))
    return tracking


def many_doors(rng):
    """Hundreds of doors with skewed run counts: long reports, many equal
    runs for the ranking, small shares."""
    tracking = TrackingFile(rng)
    names = ["D%03d" % i for i in range(rng.randint(200, 600))]
    weights = [rng.choice([1, 1, 1, 2, 3, 5, 8, 40]) for _ in names]
    tracking.add(names[0], "1")
    for _ in range(rng.randint(1500, 3000)):
        door = rng.choices(names, weights)[0]
        tracking.add(door, random_long_decimal(rng))
    return tracking


def million_runs(rng):
    """A door with more than a million runs: the runs column widens."""
    lines = ["1,,BIG,,1"]
    lines += ["1,,BIG,,%d" % (i % 3) for i in range(1000000)]
    lines += ["1,,SMALL,,0.5"] * 7
    return "".join(line + "\r\n" for line in lines).encode()


def number_vector_files(rng, per_file=200):
    """The texts of tests/fixtures/number_vectors.txt that fit a minutes
    sum, each added on one door and its negation on another, so that the
    total stays small however large the texts."""
    if not os.path.exists(NUMBER_VECTORS):
        return []
    texts = []
    with open(NUMBER_VECTORS, encoding="latin-1") as vectors:
        for line in vectors:
            fields = line.split()
            if not fields or fields[0].startswith("#") or len(fields) < 3:
                continue
            text, single = fields[0], fields[2]
            if any(c in text for c in " ,\"") or single == "E6":
                continue
            try:
                value = single_from_bits(int(single, 16))
            except ValueError:
                continue
            if abs(value) < INT32_LIMIT - 256:
                texts.append(text)
    files = []
    for start in range(0, len(texts), per_file):
        tracking = TrackingFile(rng)
        # The total stays near this door's million minutes: every share is
        # a small one, and none divides by zero.
        tracking.add("V", "1000000")
        for index, text in enumerate(texts[start:start + per_file]):
            negated = text[1:] if text.startswith("-") else "-" + text.lstrip("+")
            tracking.add("P%d" % index, text)
            tracking.add("N%d" % index, negated)
        files.append(tracking)
    return files


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: gen_numeric_tracking_files.py OUTPUT-DIRECTORY")
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    rng = random.Random(SEED)
    files = {}

    def put(name, tracking):
        files[name] = tracking if isinstance(tracking, bytes) else tracking.data()

    for i in range(4):
        put("long-decimals-%d.trk" % i, long_decimals(rng))
        put("exponents-%d.trk" % i, exponents(rng))
        put("single-midpoints-%d.trk" % i, single_midpoints(rng))
        put("halves-%d.trk" % i, halves(rng))
        put("large-sums-%d.trk" % i, large_sums(rng))
        put("percentage-boundaries-%d.trk" % i, percentage_boundaries(rng))
        put("wide-numbers-%d.trk" % i, wide_numbers(rng))
    for i in range(2):
        put("overflowing-sum-%d.trk" % i, overflowing_sum(rng))
        put("zero-total-%d.trk" % i, zero_total(rng, ["0", "1000"][i]))
        put("many-doors-%d.trk" % i, many_doors(rng))
    for i, text in enumerate(FIRST_RECORD_TEXTS):
        put("first-record-%02d.trk" % i, first_record_forms(rng, text))
    for i in range(2):
        put("high-bytes-%d.trk" % i, high_bytes(rng))
    for i, tracking in enumerate(number_vector_files(rng)):
        put("number-vectors-%d.trk" % i, tracking)
    put("million-runs.trk", million_runs(rng))

    for name, data in sorted(files.items()):
        with open(os.path.join(out, name), "wb") as output:
            output.write(data)
    print("%d tracking files in %s" % (len(files), out))


if __name__ == "__main__":
    main()
