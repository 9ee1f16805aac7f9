#!/usr/bin/env python3
"""Writes the tracking files of tests/fixtures/check/boards/: one file for
each kind of file that boards, their owners and their tools really make, and
the near variants that tell the kinds apart. What quilmar does with each, and
what quilmar-check must tell about it first, is in that folder's README.md;
tests/check_boards_test.cc runs both programs on every file.

Every file is a few records of one small board, changed the way one tool or
one mishap changes them: saved by a spreadsheet or by Notepad, edited on
another system, joined from two boards, cut by a power loss, pushed to one
of quilmar's limits. The kinds that need many records (1,001 door names, the
text storage filled, 687 names alike in the report, a long file of CR CR LF
lines, a large file in UTF-16) are not written here: the test builds them
from its own recipes.

Run it from anywhere; it rewrites the folder's .trk files and nothing else.
"""
from pathlib import Path

# The board's records: date, time, door, caller, minutes, as its door
# tracker writes them (five fields, CR LF).
RECORDS = [
    ("01-01-26", "08:00", "CHESS", "Kate Moss", "26"),
    ("01-01-26", "08:30", "TRIVIA", "Rita Bell", "38"),
    ("01-01-26", "09:05", "The Pit BBS", "Sam Ward", "12"),
    ("01-02-26", "10:15", "CHESS", "Rita Bell", "37"),
    ("01-02-26", "11:40", "LORD", "Sam Ward", "45"),
    ("01-03-26", "07:55", "TRIVIA", "Kate Moss", "12"),
]

# The second board's log, for the files joined from two.
SECOND_BOARD = [
    ("01-01-26", "08:00", "POKER", "Ann Ruiz", "20"),
    ("01-01-26", "08:45", "CHESS", "Ann Ruiz", "15"),
    ("01-02-26", "09:10", "MAIL", "Tom Hill", "5"),
]


def lines(records, separator=",", quote=lambda index, field: field):
    """Each record as one line without its line end."""
    return [separator.join(quote(i, f) for i, f in enumerate(r)) for r in records]


def crlf(records, **how):
    return "".join(line + "\r\n" for line in lines(records, **how))


def quote_text(index, field):
    """As a spreadsheet that quotes its text cells writes a field."""
    return field if index == 4 else '"' + field + '"'


def quote_all(index, field):
    return '"' + field + '"'


def with_minutes(index, minutes):
    """The board's records with record `index`'s minutes written `minutes`."""
    changed = list(RECORDS)
    r = changed[index]
    changed[index] = r[:4] + (minutes,)
    return changed


def with_door(index, door):
    changed = list(RECORDS)
    r = changed[index]
    changed[index] = r[:2] + (door,) + r[3:]
    return changed


CLEAN = crlf(RECORDS)


def files():
    """Each fixture's name and bytes."""
    out = {}
    # Saved by a spreadsheet or an editor in another form.
    out["semicolons.trk"] = crlf(RECORDS, separator=";").encode()
    out["tabs.trk"] = crlf(RECORDS, separator="\t").encode()
    out["spreadsheet_text_quoted.trk"] = crlf(RECORDS, quote=quote_text).encode()
    out["spreadsheet_all_quoted.trk"] = crlf(RECORDS, quote=quote_all).encode()
    # Notepad's "Unicode" (UTF-16 LE) and "Unicode big endian", with their
    # byte order mark, and without one, as other tools write them.
    out["utf16le_bom.trk"] = b"\xff\xfe" + CLEAN.encode("utf-16-le")
    out["utf16le.trk"] = CLEAN.encode("utf-16-le")
    out["utf16be_bom.trk"] = b"\xfe\xff" + CLEAN.encode("utf-16-be")
    out["utf16be.trk"] = CLEAN.encode("utf-16-be")
    out["utf8_bom.trk"] = b"\xef\xbb\xbf" + CLEAN.encode()
    out["utf8_bom_quoted.trk"] = b"\xef\xbb\xbf" + crlf(RECORDS, quote=quote_text).encode()
    # A header row of column names, as a spreadsheet keeps its first row.
    headers = {
        "header_row.trk": "Date,Time,Door,User,Minutes",
        "header_upper_quoted.trk": '"DATE","TIME","DOOR","USER","MINUTES"',
        "header_words.trk": "Date,Time,Door Name,Caller,Time Used (min)",
        "header_columns.trk": "Column1,Column2,Column3,Column4,Column5",
    }
    for name, header in headers.items():
        out[name] = (header + "\r\n" + CLEAN).encode()
    # A quote inside a quoted door name: doubled, as a spreadsheet writes
    # it, and bare.
    out["doubled_quotes.trk"] = crlf(with_door(2, '"The ""Pit"" BBS"')).encode()
    out["bare_quotes.trk"] = crlf(with_door(2, '"The "Pit" BBS"')).encode()
    # Two logs joined where the first lacked its final CR LF.
    first = crlf(RECORDS, quote=quote_text)
    out["joined_quoted.trk"] = (first[:-2] + crlf(SECOND_BOARD, quote=quote_text)).encode()
    out["joined_plain.trk"] = (CLEAN[:-2] + crlf(SECOND_BOARD)).encode()
    # Minutes with a comma: thousands, a decimal comma, either; in quotes.
    out["minutes_thousands.trk"] = crlf(with_minutes(4, "1,234")).encode()
    out["minutes_decimal_comma.trk"] = crlf(with_minutes(1, "38,5")).encode()
    out["minutes_ambiguous.trk"] = crlf(with_minutes(4, "1,250")).encode()
    out["minutes_thousands_quoted.trk"] = crlf(with_minutes(4, '"1,234"')).encode()
    out["minutes_decimal_comma_quoted.trk"] = crlf(with_minutes(1, '"38,5"')).encode()
    out["minutes_ambiguous_quoted.trk"] = crlf(with_minutes(4, '"1,250"')).encode()
    # NUL padding: a preallocated file, and one cut by a crash inside a
    # record, the rest of its last block zeros.
    out["nul_padding.trk"] = CLEAN.encode() + bytes(4096)
    out["nul_after_cut.trk"] = CLEAN.encode()[:-20] + bytes(4096 - len(CLEAN) + 20)
    # quilmar's limits: a door's minutes past the most a sum holds, the
    # total past it while each door's sum stays under.
    out["door_sum_overflow.trk"] = crlf(
        RECORDS[:3] + [("01-02-26", "10:15", "LORD", "Sam Ward", "1200000000"),
                       ("01-02-26", "11:40", "LORD", "Sam Ward", "1200000000")]).encode()
    out["total_overflow.trk"] = crlf(
        RECORDS[:3] + [("01-02-26", "10:15", "LORD", "Sam Ward", "1200000000"),
                       ("01-02-26", "11:40", "CHESS", "Rita Bell", "1200000000")]).encode()
    # A NUL inside the second field, which quilmar reads and discards.
    out["nul_second_field.trk"] = CLEAN.replace("08:30", "08\0:30", 1).encode()
    # A clock set back: negative minutes.
    out["negative_minutes.trk"] = crlf(with_minutes(3, "-1392")).encode()
    # Line ends: every line CR CR LF; only blank lines; CR only (an old
    # Macintosh); LF only; LF and CR LF mixed (lines added on another
    # system); a blank line after the last record (edited elsewhere).
    out["cr_cr_lf.trk"] = CLEAN.replace("\r\n", "\r\r\n").encode()
    out["blank_lines_only.trk"] = b"\r\n" * 4
    out["mac_cr.trk"] = CLEAN.replace("\r\n", "\r").encode()
    out["lf_only.trk"] = CLEAN.replace("\r\n", "\n").encode()
    mixed = lines(RECORDS)
    out["mixed_lf_crlf.trk"] = "".join(
        line + ("\n" if i in (3, 4) else "\r\n") for i, line in enumerate(mixed)).encode()
    out["trailing_blank_line.trk"] = (CLEAN + "\r\n").encode()
    # Cut by a power loss in the middle of the last record.
    out["power_loss_cut.trk"] = CLEAN.encode()[:-20]
    # The board's file as it should be, for the agreement's sake.
    out["clean.trk"] = CLEAN.encode()
    return out


def main():
    folder = Path(__file__).resolve().parent / "fixtures" / "check" / "boards"
    folder.mkdir(parents=True, exist_ok=True)
    for old in folder.glob("*.trk"):
        old.unlink()
    for name, data in files().items():
        (folder / name).write_bytes(data)


if __name__ == "__main__":
    main()
