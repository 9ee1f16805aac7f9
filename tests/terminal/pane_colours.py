#!/usr/bin/env python3
"""Checks the colours of the example report as a terminal shows it.

Usage: pane_colours.py CAPTURE

CAPTURE is what `tmux capture-pane -e -p` printed for a pane in which
quilmar-view showed the example report, then its exit status ("exit status
0") and the word END were printed.
The capture's colour escapes are followed here as a terminal follows them;
every glyph of a report line must be drawn in the colours of its line's
code, bright foregrounds as bold, and END in the terminal's own colours
(the view must leave none of its colours behind).
"""
import re
import sys

# (bold, foreground, background) as SGR numbers; None for the default.
DEFAULT = (False, None, None)
BRIGHT_MAGENTA = (True, 35, 40)
BRIGHT_BLUE = (True, 34, 40)
WHITE = (True, 37, 40)
BRIGHT_CYAN = (True, 36, 40)
YELLOW = (True, 33, 40)

# A word in each line that shows glyphs, and the colours of its code.
EXPECTED_LINES = [
    ("Door Usage Analysis", BRIGHT_MAGENTA),
    ("From 12-01-26", BRIGHT_BLUE),
    ("Total Runs", WHITE),
    ("Total Time", WHITE),
    ("DoorName", BRIGHT_MAGENTA),
    ("-----", BRIGHT_MAGENTA),
    ("TRIVIA", BRIGHT_CYAN),
    ("CHESS", YELLOW),
    ("POKER", BRIGHT_CYAN),
    ("MAIL", YELLOW),
    ("HANGMAN", BRIGHT_CYAN),
    ("STARSHIP", YELLOW),
    ("STOCKS", BRIGHT_CYAN),
    ("DRAGON CAVE", YELLOW),
    ("exit status 0", DEFAULT),
    ("END", DEFAULT),
]


def apply_sgr(state, parameters):
    bold, foreground, background = state
    numbers = [int(p) if p else 0 for p in parameters.split(";")]
    for n in numbers:
        if n == 0:
            bold, foreground, background = DEFAULT
        elif n == 1:
            bold = True
        elif n == 22:
            bold = False
        elif 30 <= n <= 37 or 90 <= n <= 97:
            foreground = n
        elif n == 39:
            foreground = None
        elif 40 <= n <= 47 or 100 <= n <= 107:
            background = n
        elif n == 49:
            background = None
    return bold, foreground, background


def describe(state):
    bold, foreground, background = state
    return f"bold={'on' if bold else 'off'} fg={foreground or 'default'} bg={background or 'default'}"


def main():
    capture = open(sys.argv[1], encoding="utf-8", errors="replace").read()
    state = DEFAULT
    lines = []  # (text, the states of its glyphs)
    for raw in capture.split("\n"):
        text, states = "", set()
        for token in re.split(r"(\x1b\[[0-9;]*m)", raw):
            if token.startswith("\x1b["):
                state = apply_sgr(state, token[2:-1])
                continue
            text += token
            if token.strip():
                states.add(state)
        lines.append((text, states))

    failures = 0
    for word, expected in EXPECTED_LINES:
        found = [states for text, states in lines if word in text]
        if len(found) != 1:
            print(f"  FAIL {word!r}: found on {len(found)} lines")
            failures += 1
            continue
        ok = found[0] == {expected}
        failures += not ok
        seen = ", ".join(sorted(describe(s) for s in found[0]))
        print(f"  {'ok  ' if ok else 'FAIL'} {word:20} drawn {seen:32} expected {describe(expected)}")
    if failures:
        raise SystemExit(f"FAIL: {failures} lines in other colours")
    print("all colours as expected")


if __name__ == "__main__":
    main()
