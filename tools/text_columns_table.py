#!/usr/bin/env python3
"""Writes calc/line_editor/text_columns_table.h: the code points a terminal shows in 0 or 2
columns.

Run from the top folder, with Debian's unicode-data package installed
(apt-get install unicode-data):

    python3 tools/text_columns_table.py > calc/line_editor/text_columns_table.h

It reads Unicode's data files where that package puts them, /usr/share/unicode (or in the
folder given as its one argument): UnicodeData.txt, EastAsianWidth.txt, PropList.txt,
HangulSyllableType.txt and DerivedAge.txt. The widths are those of the C library's wcwidth in a
UTF-8 locale on Debian 12 (glibc 2.36, whose tables are Unicode 14.0's), for every character
wcwidth knows; tests/text_columns_test.cc compares the two for every code point, and .ci/run
checks that the committed header is what this script makes. The rules are in `columns` below,
the first that applies giving a code point's columns.
"""

import os
import re
import sys

# The Unicode version of the C library's tables: a character assigned later is unknown to it
# (wcwidth gives -1), though Debian 12's unicode-data, Unicode 15.0, has it.
LIBRARY_UNICODE = (14, 0)

# Runs that Unicode leaves Ambiguous or Neutral in the midst of blocks of wide characters.
WIDE_AMONG_WIDE = [
    (0x3248, 0x324F),  # circled numbers on black squares, in Enclosed CJK Letters and Months
    (0x4DC0, 0x4DFF),  # Yijing hexagram symbols, between the two blocks of CJK ideographs
]

LAST_CODE_POINT = 0x10FFFF


def read_ranges(path):
    """Yields (first, last, fields) for each data line of a file in the UCD's ranges format."""
    with open(path, encoding="utf-8") as data:
        for line in data:
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            fields = [field.strip() for field in line.split(";")]
            first, _, last = fields[0].partition("..")
            yield int(first, 16), int(last or first, 16), fields[1:]


def read_categories(path):
    """The General_Category of every code point UnicodeData.txt names, ranges included."""
    categories = {}
    first = None
    with open(path, encoding="utf-8") as data:
        for line in data:
            fields = line.split(";")
            code_point, name, category = int(fields[0], 16), fields[1], fields[2]
            if name.endswith(", First>"):
                first = code_point
                continue
            for point in range(first if name.endswith(", Last>") else code_point, code_point + 1):
                categories[point] = category
    return categories


def data_version(path):
    """The Unicode version a data file names on its first line, as (major, minor, update)."""
    with open(path, encoding="utf-8") as data:
        found = re.match(r"# \w+-(\d+)\.(\d+)\.(\d+)\.txt", data.readline())
    if not found:
        sys.exit(f"{path}: no Unicode version on its first line")
    return tuple(int(number) for number in found.groups())


def property_set(path, value):
    """The code points whose property in the file is `value`."""
    points = set()
    for first, last, fields in read_ranges(path):
        if fields[0] == value:
            points.update(range(first, last + 1))
    return points


def columns_of_every_code_point(folder):
    """A list of the columns, 0, 1 or 2, of each code point from 0 to U+10FFFF."""

    def path(name):
        return os.path.join(folder, name)

    categories = read_categories(path("UnicodeData.txt"))
    known = set()
    for first, last, fields in read_ranges(path("DerivedAge.txt")):
        if tuple(int(number) for number in fields[0].split(".")) <= LIBRARY_UNICODE:
            known.update(range(first, last + 1))
    east_asian_wide = set()
    for first, last, fields in read_ranges(path("EastAsianWidth.txt")):
        if fields[0] in ("W", "F"):
            east_asian_wide.update(range(first, last + 1))
    prepended_marks = property_set(path("PropList.txt"), "Prepended_Concatenation_Mark")
    hangul_types = path("HangulSyllableType.txt")
    hangul_joining = property_set(hangul_types, "V") | property_set(hangul_types, "T")
    wide_among_wide = set()
    for first, last in WIDE_AMONG_WIDE:
        wide_among_wide.update(range(first, last + 1))

    def columns(point):
        category = categories.get(point, "Cn")
        # Unassigned, or assigned after the C library's Unicode: it has no width for them, and
        # the editor gives them one column, as it does every character it cannot tell.
        if point not in known or category == "Cn":
            return 1
        # NUL puts nothing on the screen.
        if point == 0:
            return 0
        # Combining marks, nonspacing and enclosing, are drawn over or under the character
        # before them and take no column of their own.
        if category in ("Mn", "Me"):
            return 0
        # Format characters (joiners, direction marks, tags) are not drawn, save two kinds that
        # are: the soft hyphen and the signs such as U+0600 drawn beneath the digits after them.
        if category == "Cf" and point != 0xAD and point not in prepended_marks:
            return 0
        # Hangul medial vowels and final consonants join the leading consonant before them into
        # one syllable, as wide as a precomposed one.
        if point in hangul_joining:
            return 0
        # East Asian wide and full-width characters take two columns, and so do the emoji that
        # are shown as pictures by default, which Unicode marks wide.
        if point in east_asian_wide:
            return 2
        # The C library counts these two columns, like the wide characters around them.
        if point in wide_among_wide:
            return 2
        # Everything else takes one column.
        return 1

    return [columns(point) for point in range(LAST_CODE_POINT + 1)]


def ranges_not_one_column(widths):
    """(first, last, columns) for each run of code points of the same columns, other than 1."""
    runs = []
    for point, columns in enumerate(widths):
        if columns == 1:
            continue
        if runs and runs[-1][1] == point - 1 and runs[-1][2] == columns:
            runs[-1][1] = point
        else:
            runs.append([point, point, columns])
    return runs


def header(runs, version):
    unicode = ".".join(str(number) for number in version)
    library = ".".join(str(number) for number in LIBRARY_UNICODE)
    entries = "\n".join(f"    {{0x{first:04X}, 0x{last:04X}, {columns}}},"
                        for first, last, columns in runs)
    return f"""\
// Generated by tools/text_columns_table.py from Unicode {unicode}'s data, for the characters
// of Unicode {library}, whose widths glibc 2.36's wcwidth knows. Do not edit: run the script.
#pragma once

#include <array>

namespace calc::text_columns_table {{

/// Code points `first` to `last` each take `columns` columns, 0 or 2, on a terminal.
struct Range {{
  char32_t first;
  char32_t last;
  int columns;
}};

/// In order and apart; a code point in none of them takes one column. One range a line, as the
/// script writes them, which clang-format would pack four to a line.
// clang-format off
inline constexpr std::array<Range, {len(runs)}> ranges{{{{
{entries}
}}}};
// clang-format on

}}  // namespace calc::text_columns_table
"""


def main():
    if len(sys.argv) > 2:
        sys.exit(f"usage: {sys.argv[0]} [UNICODE_DATA_FOLDER]"
                 " > calc/line_editor/text_columns_table.h")
    folder = sys.argv[1] if len(sys.argv) == 2 else "/usr/share/unicode"
    if not os.path.isdir(folder):
        sys.exit(f"{folder}: no such folder; apt-get install unicode-data puts the files there")
    version = data_version(os.path.join(folder, "DerivedAge.txt"))
    if version[:2] < LIBRARY_UNICODE:
        sys.exit(f"{folder}: Unicode {version[0]}.{version[1]}, older than the C library's")
    sys.stdout.write(header(ranges_not_one_column(columns_of_every_code_point(folder)), version))


if __name__ == "__main__":
    main()
