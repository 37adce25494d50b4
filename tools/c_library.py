"""The C library as tools/word_characters_table.py and tools/letter_case_table.py ask it: glibc,
in the C.UTF-8 locale, whose answers for every code point their tables hold."""

import ctypes
import ctypes.util
import locale
import sys


def glibc(holds, functions, result):
    """The C library, its `functions` each taking a code point and giving a `result`, and the
    version of glibc it is, with C.UTF-8 set. Exits if it is not glibc, whose `holds` the table
    keeps, or if C.UTF-8 cannot be set."""
    library = ctypes.CDLL(ctypes.util.find_library("c"))
    try:
        version = library.gnu_get_libc_version
    except AttributeError:
        sys.exit(f"the C library is not glibc, whose {holds} the table holds")
    version.restype = ctypes.c_char_p
    for name in functions:
        function = getattr(library, name)
        function.argtypes = [ctypes.c_uint]
        function.restype = result
    try:
        locale.setlocale(locale.LC_ALL, "C.UTF-8")
    except locale.Error:
        sys.exit("the C.UTF-8 locale cannot be set here")
    return library, version().decode("ascii")
