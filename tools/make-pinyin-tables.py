#!/usr/bin/env python3
"""Builds the candidate tables of the on-screen keyboard's pinyin input.

Source: the Unihan database of the Unicode Character Database as Debian's unicode-data package
installs it (/usr/share/unicode): the Mandarin readings (kMandarin, with the further readings of
kXHC1983) from Unihan_Readings and the frequency classes (kFrequency) from
Unihan_DictionaryLikeData. Only the characters of GB2312 are offered.

Output: one GBK text table per first letter, a to z without i, u and v, named py<letter>:
    <key> <word> <word> ...\n
The key is a toneless syllable (u with diaeresis written "v"); the first line of a table has the
letter alone as its key. Keys stand in ascending byte order. A syllable's characters are ordered
common first: frequency class, then the main reading before a further one, then GB2312 level 1
before level 2, then GB2312 code.

Usage: make-pinyin-tables.py [--unihan DIR] [--out DIR]
"""

import argparse
import bz2
import io
import os
import re
import sys
import unicodedata
import zipfile

LETTERS = [c for c in "abcdefghijklmnopqrstuvwxyz" if c not in "iuv"]
# The keyboard pages at most 15 pages; 110 one-character words make 11 of them.
MAX_WORDS_PER_LINE = 110
# Words on the line keyed by a consonant letter alone: the letter's most common characters.
LETTER_LINE_WORDS = 20
SYLLABLE = re.compile(r"^[a-z]+$")


def open_unihan_file(directory, name):
    """Returns the text of Unihan_<name>.txt from a plain, bz2 or zipped copy."""
    base = os.path.join(directory, "Unihan_%s.txt" % name)
    if os.path.exists(base):
        return open(base, encoding="utf-8")
    if os.path.exists(base + ".bz2"):
        return io.TextIOWrapper(bz2.open(base + ".bz2"), encoding="utf-8")
    archive = os.path.join(directory, "Unihan.zip")
    if os.path.exists(archive):
        data = zipfile.ZipFile(archive).read("Unihan_%s.txt" % name)
        return io.StringIO(data.decode("utf-8"))
    sys.exit("Unihan_%s.txt not found in %s (install the unicode-data package)" % (name, directory))


def fields(stream, wanted):
    for line in stream:
        if line.startswith("#") or not line.strip():
            continue
        parts = line.rstrip("\n").split("\t")
        if len(parts) >= 3 and parts[1] in wanted:
            yield chr(int(parts[0][2:], 16)), parts[1], parts[2]


def toneless(reading):
    """"zhōng" -> "zhong", "lǜ" -> "lv"; None for anything that is not plain letters then."""
    decomposed = unicodedata.normalize("NFD", reading.strip().lower())
    decomposed = decomposed.replace("u\u0308", "v")
    plain = "".join(c for c in decomposed if not unicodedata.combining(c))
    return plain if SYLLABLE.match(plain) else None


def gb2312_level(char):
    """1 or 2 for the hanzi levels of GB2312, None for a character outside them."""
    try:
        code = char.encode("gb2312")
    except UnicodeEncodeError:
        return None
    if len(code) != 2:
        return None
    if 0xB0 <= code[0] <= 0xD7:
        return 1
    if 0xD8 <= code[0] <= 0xF7:
        return 2
    return None


def load(directory):
    readings = {}  # char -> [main readings..., further readings...] with a flag
    with open_unihan_file(directory, "Readings") as stream:
        for char, field, value in fields(stream, ("kMandarin", "kXHC1983")):
            if gb2312_level(char) is None:
                continue
            entry = readings.setdefault(char, {"main": [], "further": []})
            if field == "kMandarin":
                for item in value.split():
                    entry["main"].append(item)
            else:
                for item in value.split():
                    for reading in item.split(":", 1)[-1].split(","):
                        entry["further"].append(reading)
    frequency = {}
    with open_unihan_file(directory, "DictionaryLikeData") as stream:
        for char, _field, value in fields(stream, ("kFrequency",)):
            frequency[char] = int(value)
    return readings, frequency


def build(readings, frequency):
    syllables = {}  # key -> {char: sort key}
    for char, entry in readings.items():
        level = gb2312_level(char)
        code = char.encode("gb2312")
        rank = frequency.get(char, 6)
        for further, items in ((0, entry["main"]), (1, entry["further"])):
            for reading in items:
                key = toneless(reading)
                if key is None:
                    continue
                sort_key = (rank, further, level, code)
                chars = syllables.setdefault(key, {})
                if char not in chars or sort_key < chars[char]:
                    chars[char] = sort_key
    ordered = {key: sorted(chars, key=lambda c: chars[c]) for key, chars in syllables.items()}

    tables = {}
    for letter in LETTERS:
        keys = sorted(k for k in ordered if k[0] == letter)
        if not keys:
            sys.exit("no syllable begins with %r" % letter)
        lines = []
        if letter in "aeo" and letter in ordered:
            # A vowel letter is a syllable of its own: its line is that syllable's.
            lines.append((letter, ordered[letter]))
        else:
            best = {}
            for key in keys:
                for char in ordered[key]:
                    sort_key = syllables[key][char]
                    if char not in best or sort_key < best[char]:
                        best[char] = sort_key
            words = sorted(best, key=lambda c: best[c])[:LETTER_LINE_WORDS]
            for char in ordered.get(letter, []):
                if char not in words:
                    words.append(char)
            lines.append((letter, words))
        for key in keys:
            if key != letter:
                lines.append((key, ordered[key]))
        tables[letter] = [(key, words[:MAX_WORDS_PER_LINE]) for key, words in lines]
    return tables


def write(tables, out):
    os.makedirs(out, exist_ok=True)
    for letter, lines in tables.items():
        text = "".join("%s %s\n" % (key, " ".join(words)) for key, words in lines)
        data = text.encode("gbk")
        path = os.path.join(out, "py" + letter)
        with open(path, "wb") as f:
            f.write(data)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--unihan", default="/usr/share/unicode")
    parser.add_argument("--out", default=os.path.join(here, "..", "resources", "Keyboard", "pyresource"))
    args = parser.parse_args()
    readings, frequency = load(args.unihan)
    tables = build(readings, frequency)
    write(tables, args.out)
    lines = sum(len(t) for t in tables.values())
    words = sum(len(w) for t in tables.values() for _k, w in t)
    longest = max(len(w) for t in tables.values() for _k, w in t)
    print("%d tables, %d lines, %d words, longest line %d words" % (len(tables), lines, words, longest))


if __name__ == "__main__":
    main()
