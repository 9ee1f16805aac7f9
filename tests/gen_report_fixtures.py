#!/usr/bin/env python3
"""Writes the golden whole-program cases under tests/fixtures/report/: for
each case NAME a tracking file NAME.trk and the report it must give,
NAME.report.

The expected report is composed here from the report's own rules, not taken
from the program: the tally with its rounded minutes additions, the exchange
sort, the percentages (quotient and product rounded to a 64-bit
significand, the result to single precision, each to nearest with ties to
even) and the rendering of every number, all in exact rationals and digit
strings. Before writing anything the renderer is checked against the
documented rendering tables and the worked example.

The tracking files hold only plain unquoted fields and minutes written as
decimals, so that reading them is a matter of splitting at commas: the first
record's minutes are its decimal value rounded to a whole number (ties to
even), a later record's the single-precision number nearest to it. Every
minutes value here is exact in double precision, so reading it through a
double first gives the same single-precision number.

zero_total_first_nonzero and zero_total_first_zero end with errors 11 and 6
in the first door line; their .report holds the ten header lines.

million_runs has no .trk: its tracking file (over ten megabytes) is built by
the test from the recipe in million_runs_records() below.
"""
from fractions import Fraction
from pathlib import Path

from exact_reals import round_to_bits

INT_MIN, INT_MAX = -2**31, 2**31 - 1


class Failure(Exception):
    """The run ends with this error number."""

    def __init__(self, number: int):
        super().__init__(number)
        self.number = number


# --- exact reals -----------------------------------------------------------

def to_single(x: Fraction) -> Fraction:
    """The single-precision number nearest to x (normal range only)."""
    s = round_to_bits(x, 24)
    assert s == 0 or Fraction(2) ** -126 <= abs(s) < Fraction(2) ** 128
    return s


def to_whole(x: Fraction) -> int:
    """x rounded to a signed 32-bit whole number, ties to even; 6 outside."""
    w = round(x)
    if not INT_MIN <= w <= INT_MAX:
        raise Failure(6)
    return w


def percentage(part: int, whole: int) -> Fraction:
    if whole == 0:
        raise Failure(6 if part == 0 else 11)
    quotient = round_to_bits(Fraction(part, whole), 64)
    product = round_to_bits(quotient * 100, 64)
    return to_single(product)


# --- rendering ---------------------------------------------------------------

def spaces(n: int) -> str:
    return " " * n


def format_number(v: int) -> str:
    return ("-" if v < 0 else " ") + str(abs(v)) + " "


def format_string_field(text: str, width: int = 13) -> str:
    return text[:width] + spaces(width - len(text[:width]))


def digit_form_whole(v: int):
    return v < 0, str(abs(v)), 0


def digit_form_single(x: Fraction):
    """16 significant digits of the exact value, the 16th rounded half up,
    trailing zeros dropped."""
    if x == 0:
        return False, "0", 0
    negative = x < 0
    x = abs(x)
    e = 0  # x = m * 10^e with 10^15 <= m < 10^16
    while x * Fraction(10) ** -e >= 10**16:
        e += 1
    while x * Fraction(10) ** -e < 10**15:
        e -= 1
    scaled = x * Fraction(10) ** -e
    digits = int(scaled)
    if scaled - digits >= Fraction(1, 2):
        digits += 1
    if digits == 10**16:
        digits, e = 10**15, e + 1
    text = str(digits)
    stripped = text.rstrip("0")
    return negative, stripped, e + (len(text) - len(stripped))


def round_digits(digits: str, keep: int) -> str:
    """The first `keep` digits, rounded up when the first dropped digit is
    5 or more (a carry through all nines makes the result one digit
    longer). keep >= 1."""
    if keep >= len(digits):
        return digits + "0" * (keep - len(digits))
    kept = digits[:keep]
    if digits[keep] >= "5":
        kept = str(int(kept) + 1)
    return kept


def format_numeric(value, p: int, d: int, separators: bool) -> str:
    negative, digits, e = value
    k = len(digits)
    keep = k + e + d
    if keep <= 0:
        # Wholly below the last decimal shown.
        scaled = 1 if keep == 0 and digits[0] >= "5" else 0
    else:
        scaled = int(round_digits(digits, keep))
    integer, fraction = divmod(scaled, 10**d)
    n = len(str(integer)) if integer > 0 else 0
    if n > 0:
        text = str(integer)
        if separators:
            groups = []
            while len(text) > 3:
                groups.insert(0, text[-3:])
                text = text[:-3]
            text = ",".join([text] + groups)
    else:
        text = "0"
    decimals = ("." + str(fraction).rjust(d, "0")) if d > 0 else ""
    length = len(text) + (1 if negative else 0)
    sign = "-" if negative else ""
    if length <= p:
        return spaces(p - length) + sign + text + decimals
    if length <= p + 4:
        return "%" + sign + text + decimals
    m = p - 1
    mantissa = round_digits(digits, m + d)
    dropped = max(k - (m + d), 0)
    before_point = len(mantissa) + e + dropped - max(m + d - k, 0)
    x = before_point - m
    mantissa = mantissa[: m + d]
    if d > 0:
        mantissa = mantissa[:m] + "." + mantissa[m:]
    return ("%" + ("-" if negative else " ") + mantissa + "E" + ("+" if x >= 0 else "-")
            + str(abs(x)).rjust(2, "0"))


def using_whole(v: int) -> str:  # "#######,"
    return format_numeric(digit_form_whole(v), 8, 0, True)


def using_fixed(x: Fraction) -> str:  # "###.##"
    return format_numeric(digit_form_single(x), 3, 2, False)


# --- the run -----------------------------------------------------------------

def decimal(text: str) -> Fraction:
    return Fraction(text)


def add_minutes(whole: int, minutes: Fraction) -> int:
    return to_whole(whole + minutes)


def tally(records):
    """records: (date, second, name, fourth, minutes text) in file order."""
    assert len(records) >= 2
    names, runs, minutes = [], [], []
    date, _, name, _, text = records[0]
    first = to_whole(decimal(text))
    names.append(name), runs.append(1), minutes.append(first)
    totals = {"runs": 1, "minutes": first, "from": date, "to": ""}
    for date, _, name, _, text in records[1:]:
        totals["to"] = date
        m = to_single(decimal(text))
        if name in names:
            i = names.index(name)
            runs[i] += 1
            minutes[i] = add_minutes(minutes[i], m)
        else:
            names.append(name), runs.append(1), minutes.append(add_minutes(0, m))
        totals["runs"] += 1
        totals["minutes"] = add_minutes(totals["minutes"], m)
    doors = list(zip(names, runs, minutes))
    for i in range(len(doors) - 1):  # the exchange sort
        for j in range(i + 1, len(doors)):
            if doors[i][1] < doors[j][1]:
                doors[i], doors[j] = doors[j], doors[i]
    return doors, totals


HEADING = "DoorName         Runs      %Runs      Minutes   %Minutes"


def header_lines(totals):
    return [
        "@X0D" + spaces(30) + "Door Usage Analysis",
        " ",
        "@X09" + spaces(25) + "From " + totals["from"] + " to " + totals["to"],
        " ",
        "@X0F" + spaces(25) + "Total Runs of All Doors = " + format_number(totals["runs"]),
        spaces(25) + "Total Time in All Doors = " + format_number(totals["minutes"]),
        " ",
        spaces(10) + "@X0D" + HEADING,
        spaces(10) + "-" * 56,
        " ",
    ]


def door_lines(doors, totals):
    lines, colour = [], "@X09"
    for name, runs, minutes in doors:
        runs_share = percentage(runs, totals["runs"])
        minutes_share = percentage(minutes, totals["minutes"])
        colour = "@X0E" if colour == "@X0B" else "@X0B"
        lines.append(colour + spaces(10) + format_string_field(name) + using_whole(runs)
                     + spaces(5) + using_fixed(runs_share) + spaces(5) + using_whole(minutes)
                     + spaces(5) + using_fixed(minutes_share))
    return lines


def report(records):
    """The report file's bytes and the error number the run ends with (0
    for none). A failed share leaves the lines completed before it."""
    doors, totals = tally(records)
    lines, number = header_lines(totals), 0
    try:
        lines += door_lines(doors, totals)
    except Failure as failure:
        number = failure.number
    return "".join(line + "\r\n" for line in lines).encode("latin-1"), number


def tracking_file(records) -> bytes:
    return "".join(",".join(r) + "\r\n" for r in records).encode("latin-1")


# --- the cases ---------------------------------------------------------------

def rec(date, name, minutes, second="08:00", fourth="Kate Moss"):
    return (date, second, name, fourth, minutes)


def worked_example():
    order = [("TRIVIA", "15"), ("CHESS", "15"), ("TRIVIA", "15"), ("MAIL", "5"),
             ("CHESS", "15"), ("TRIVIA", "15")]
    return [rec(f"12-01-{20 + i}", n, m) for i, (n, m) in enumerate(order)]


def one_door():
    # 7.5 read as a whole number is 8 (ties to even); 8 + 5.5 rounds to 14.
    return [rec("12-03-01", "BBS LIST", "7.5"), rec("12-03-02", "BBS LIST", "5.5")]


def many_doors():
    # Twelve doors, runs from 1 to 5 with ties, so that the exchange sort
    # moves entries with equal runs out of their first-appearance order and
    # the report spans more than two 512-byte blocks. Halves in the minutes
    # exercise the rounded additions.
    plan = [("FRONT", ["3"]), ("BACK", ["1", "2.5"]), ("SIDE", ["4", "4", "0.5"]),
            ("GATE", ["10", "12", "9", "11", "7"]), ("TRIVIA", ["20", "21.5"]),
            ("CHESS", ["33", "1.5", "2.5", "3.5"]), ("MAIL", ["1"]),
            ("POKER", ["15", "15", "15"]), ("HANGMAN", ["2", "2", "2", "2", "2"]),
            ("STARSHIP", ["60"]), ("STOCKS", ["0", "0"]), ("DRAGON CAVE", ["45", "44.5", "1"])]
    queues = {name: list(minutes) for name, minutes in plan}
    records, day = [], 1
    while any(queues.values()):
        for name, _ in plan:
            if queues[name]:
                records.append(rec(f"12-04-{day:02d}", name, queues[name].pop(0)))
        day += 1
    return records


def name_widths():
    return [rec("12-05-01", "ABCDEFGHIJKLM", "1"), rec("12-05-01", "ABCDEFGHIJKLMNOPQRS", "2"),
            rec("12-05-02", "", "3"), rec("12-05-02", "X", "4"),
            rec("12-05-03", "ABCDEFGHIJKLM", "5")]


def big_minutes():
    # Whole numbers through "#######,": 1,500,000 and -1,000,000 widen with
    # a "%", -999,999 fits exactly, 1,234,567,890 and -1,000,000,000 take the
    # exponential form. LATE's 1,234,567,890 is held in single precision as
    # 1,234,567,936, and BACKOUT's -1,468,634,827 as -1,468,634,880, which
    # brings the total down to 947, so that the shares widen too.
    return [rec("12-06-01", "BIGTIME", "1234567890"), rec("12-06-02", "MILLION", "1500000"),
            rec("12-06-03", "FITS", "-999999"), rec("12-06-04", "WIDE", "-1000000"),
            rec("12-06-05", "HUGE", "-1000000000"), rec("12-06-06", "LATE", "1234567890"),
            rec("12-06-07", "BACKOUT", "-1468634827")]


def negative_total():
    # Total -10: shares of -100 ("%-100.00") and 200 ("200.00").
    return [rec("12-07-01", "UP", "10"), rec("12-07-02", "DOWN", "-20")]


def negative_near_zero():
    # A share of -0.001 keeps its minus sign as -0.00; a share of zero has none.
    return [rec("12-07-03", "LONG", "100000"), rec("12-07-04", "SHORT", "-1"),
            rec("12-07-05", "NONE", "0")]


def empty_dates():
    return [rec("", "TRIVIA", "12"), rec("", "CHESS", "8")]


def zero_total_first_nonzero():
    # Total minutes 0 with the first-ranked door at 5: "Division by zero".
    return [rec("12-09-01", "PLUS", "5"), rec("12-09-02", "MINUS", "-5")]


def zero_total_first_zero():
    # Total minutes 0 with the first-ranked door at 0 as well: 0/0, "Overflow".
    return [rec("12-09-03", "IDLE", "0"), rec("12-09-04", "IDLE", "0")]


def million_runs_records():
    # The test builds the same file: one record of 3 minutes, 999,999 of 0
    # minutes for BIG, then one of 1 minute for SMALL, every date 12-08-01
    # but the last, 12-08-02; second field "x", fourth field "y".
    yield ("12-08-01", "x", "BIG", "y", "3")
    for _ in range(999_999):
        yield ("12-08-01", "x", "BIG", "y", "0")
    yield ("12-08-02", "x", "SMALL", "y", "1")


CASES = {
    "worked_example": worked_example,
    "one_door": one_door,
    "many_doors": many_doors,
    "name_widths": name_widths,
    "big_minutes": big_minutes,
    "negative_total": negative_total,
    "negative_near_zero": negative_near_zero,
    "empty_dates": empty_dates,
}

# Cases whose run fails in the first door line, with the error number; their
# .report holds the ten header lines.
FAILING_CASES = {
    "zero_total_first_nonzero": (zero_total_first_nonzero, 11),
    "zero_total_first_zero": (zero_total_first_zero, 6),
}


# --- checks against the documented tables -------------------------------------

def self_check():
    whole_table = {
        0: "·······0", 5: "·······5", 999: "·····999", 1000: "···1,000", 12345: "··12,345",
        999999: "·999,999", 1000000: "%1,000,000", 10000000: "%10,000,000",
        999999999: "%999,999,999", 1000000000: "%·1000000E+03",
        1234567890: "%·1234568E+03", 1999999999: "%·2000000E+03",
        2147483647: "%·2147484E+03", -1: "······-1", -1234: "··-1,234",
        -999999: "-999,999", -1000000: "%-1,000,000", -100000000: "%-100,000,000",
        -999999999: "%-999,999,999", -1000000000: "%-1000000E+03",
        -2147483648: "%-2147484E+03"}
    for v, text in whole_table.items():
        assert using_whole(v) == text.replace("·", " "), (v, using_whole(v))
    fixed_table = [
        ("0", "··0.00"), ("0.004", "··0.00"), ("0.005", "··0.00"), ("0.125", "··0.13"),
        ("0.5", "··0.50"), ("3.125", "··3.13"), ("12.345", "·12.35"), ("12.5", "·12.50"),
        (Fraction(100, 3), "·33.33"), (Fraction(200, 3), "·66.67"), ("99.99", "·99.99"),
        ("99.995", "100.00"), ("100", "100.00"), ("999.995", "999.99"),
        ("1000", "%1000.00"), ("9999999", "%9999999.00"), ("12345678", "%·12.35E+06"),
        ("3.4E+38", "%·34.00E+37"), ("-0.004", "·-0.00"), ("-0.5", "·-0.50"),
        ("-5.5", "·-5.50"), ("-50", "-50.00"), ("-99.99", "-99.99"), ("-100", "%-100.00"),
        ("-999999", "%-999999.00"), ("-1000000", "%-10.00E+05")]
    for value, text in fixed_table:
        got = using_fixed(to_single(Fraction(value)))
        assert got == text.replace("·", " "), (value, got)
    numbers = {0: "·0·", 6: "·6·", 80: "·80·", -45: "-45·", 2147483647: "·2147483647·",
               -2147483648: "-2147483648·"}
    for v, text in numbers.items():
        assert format_number(v) == text.replace("·", " ")
    for text, field in [("", "·" * 13), ("A", "A" + "·" * 12), ("TRIVIA", "TRIVIA·······"),
                        ("ABCDEFGHIJKLM", "ABCDEFGHIJKLM"),
                        ("ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLM")]:
        assert format_string_field(text) == field.replace("·", " ")
    doors, totals = tally(worked_example())
    assert door_lines(doors, totals) == [line.replace("·", " ") for line in [
        "@X0B··········TRIVIA··············3······50.00···········45······56.25",
        "@X0E··········CHESS···············2······33.33···········30······37.50",
        "@X0B··········MAIL················1······16.67············5·······6.25"]]
    assert (totals["runs"], totals["minutes"]) == (6, 80)
    ranked, _ = tally([rec("d", "Front", "1"), rec("d", "Back", "1"), rec("d", "Side", "1"),
                       rec("d", "Side", "1")])
    assert [d[0] for d in ranked] == ["Side", "Back", "Front"]
    assert header_lines(tally(empty_dates())[1])[2] == "@X09" + " " * 25 + "From  to "


def main():
    self_check()
    out = Path(__file__).resolve().parent / "fixtures" / "report"
    out.mkdir(parents=True, exist_ok=True)
    cases = {name: (make, 0) for name, make in CASES.items()} | FAILING_CASES
    for name, (make, expected_number) in cases.items():
        records = make()
        contents, number = report(records)
        assert number == expected_number, (name, number)
        (out / f"{name}.trk").write_bytes(tracking_file(records))
        (out / f"{name}.report").write_bytes(contents)
    contents, number = report(list(million_runs_records()))
    assert number == 0
    (out / "million_runs.report").write_bytes(contents)


if __name__ == "__main__":
    main()
