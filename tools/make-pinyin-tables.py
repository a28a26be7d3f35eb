#!/usr/bin/env python3
"""Builds the candidate tables of the on-screen keyboard's pinyin input.

Sources (Debian packages, both free to use and redistribute):
- the Unihan database of the Unicode Character Database as the unicode-data package installs it
  (/usr/share/unicode; Unicode licence): the Mandarin readings (kMandarin, the further readings of
  kXHC1983, and the corpus counts of kHanyuPinlu) from Unihan_Readings and the frequency classes
  (kFrequency) from Unihan_DictionaryLikeData;
- the word list with frequencies of the python3-jieba package (dict.txt; MIT licence);
- tools/pinyin-extra-words.txt: the trade's own words (piles, holes, the probe) with their readings.
Only the characters of GB2312 are offered.

Output: one GBK text table per first letter, a to z without i, u and v, named py<letter>:
    <key> <word> <word> ...\n
A key is a toneless syllable (u with diaeresis written "v"), the syllables of a word written
together ("zhuanghao"), or the initials of a word's syllables ("zhh"; zh, ch and sh count as one
initial). The first line of a table has the letter alone as its key; keys stand in ascending byte
order. A syllable's characters are ordered commonest first (the word list's count, then the main
reading before a further one, the frequency class, GB2312 level 1 before level 2, GB2312 code);
after them, and on the lines of whole words and initials, the words by their count. A line holds
at most 110 words and no more than the keyboard's 15 candidate pages.

A word's readings are those of its characters; a character with several readings takes each one
the corpus counts give at least 5 % of its uses (else its main readings), so a word whose reading
is uncertain is offered under every likely key (at most four).

Usage: make-pinyin-tables.py [--unihan DIR] [--jieba FILE] [--extra FILE] [--out DIR]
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
# At most 110 words a line (110 one-character words make 11 of the keyboard's 15 pages).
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
    readings = {}  # char -> {"main": [...], "further": [...], "pinlu": {toneless: count}}
    with open_unihan_file(directory, "Readings") as stream:
        for char, field, value in fields(stream, ("kMandarin", "kXHC1983", "kHanyuPinlu")):
            if gb2312_level(char) is None:
                continue
            entry = readings.setdefault(char, {"main": [], "further": [], "pinlu": {}})
            if field == "kMandarin":
                for item in value.split():
                    entry["main"].append(item)
            elif field == "kXHC1983":
                for item in value.split():
                    for reading in item.split(":", 1)[-1].split(","):
                        entry["further"].append(reading)
            else:
                for item in value.split():
                    match = re.match(r"^(.+)\((\d+)\)$", item)
                    key = toneless(match.group(1)) if match else None
                    if key:
                        entry["pinlu"][key] = entry["pinlu"].get(key, 0) + int(match.group(2))
    frequency = {}
    with open_unihan_file(directory, "DictionaryLikeData") as stream:
        for char, _field, value in fields(stream, ("kFrequency",)):
            frequency[char] = int(value)
    return readings, frequency


def load_words(jieba_path, extra_path, readings):
    """Returns {word: count} of the jieba list and {word: (count, [syllables])} of the extra list."""
    counts = {}
    with open(jieba_path, encoding="utf-8") as f:
        for line in f:
            parts = line.split()
            if len(parts) < 2 or not parts[1].isdigit():
                continue
            word, count = parts[0], int(parts[1])
            if all(c in readings for c in word):
                counts[word] = max(count, counts.get(word, 0))
    extra = {}
    with open(extra_path, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].split()
            if not line:
                continue
            word, syllables = line[0], line[1:]
            if len(syllables) != len(word) or not all(SYLLABLE.match(s) for s in syllables):
                sys.exit("bad line in %s: %s" % (extra_path, " ".join(line)))
            if not all(c in readings for c in word):
                sys.exit("%s: %s has a character outside GB2312" % (extra_path, word))
            extra[word] = syllables
    return counts, extra


INITIALS = ("zh", "ch", "sh")
MIN_SHARE = 0.05
MAX_KEYS_PER_WORD = 4
MIN_WORD_LEN, MAX_WORD_LEN = 2, 8
# Whole words taken from the word list, commonest first (besides the extra list).
WORDS_FROM_LIST = 9000
# An extra word ranks with the list's common words.
EXTRA_WORD_COUNT = 20000


def initial(syllable):
    return syllable[:2] if syllable[:2] in INITIALS else syllable[0]


def char_readings(entry):
    """The likely toneless readings of a character with their shares, likeliest first."""
    pinlu = entry["pinlu"]
    total = sum(pinlu.values())
    if total:
        shares = [(n / total, k) for k, n in pinlu.items() if n / total >= MIN_SHARE]
    else:
        main = []
        for reading in entry["main"]:
            key = toneless(reading)
            if key and key not in main:
                main.append(key)
        shares = [(1.0 / len(main), k) for k in main] if main else []
    return [k for _share, k in sorted(shares, key=lambda s: (-s[0], s[1]))], dict((k, s) for s, k in shares)


def word_keys(word, readings):
    """The likely syllable spellings of a word, likeliest first, at most MAX_KEYS_PER_WORD."""
    combos = [(1.0, [])]
    for char in word:
        keys, shares = char_readings(readings[char])
        if not keys:
            return []
        combos = [(p * shares[k], syl + [k]) for p, syl in combos for k in keys]
        combos.sort(key=lambda c: (-c[0], c[1]))
        combos = combos[:MAX_KEYS_PER_WORD]
    return [syl for _p, syl in combos]


def page_count(words):
    """Candidate pages the keyboard builds for a line (16 per character plus 9, 250 a page)."""
    pages, i, n = 0, 0, len(words)
    while i < n:
        pages += 1
        width, start = 0, i
        while i < n:
            width += (len(words[i].encode("gbk")) // 2) * 16 + 9
            if width > 250 or i == start + 9:
                i += 1
                break
            i += 1
    return pages


def fit(words):
    """The longest start of words that fits the line limits."""
    words = words[:MAX_WORDS_PER_LINE]
    while page_count(words) > 15:
        words = words[:-1]
    return words


def build(readings, frequency, counts, extra):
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
                sort_key = (further, -counts.get(char, 0), rank, level, code)
                chars = syllables.setdefault(key, {})
                if char not in chars or sort_key < chars[char]:
                    chars[char] = sort_key
    ordered = {key: sorted(chars, key=lambda c: chars[c]) for key, chars in syllables.items()}

    # Whole words: the extra list and the commonest of the word list, each under its spellings
    # written together and under its initials.
    chosen = {}
    for word, syllables_of_word in extra.items():
        chosen[word] = (max(EXTRA_WORD_COUNT, counts.get(word, 0)), [syllables_of_word])
    listed = sorted((w for w in counts if MIN_WORD_LEN <= len(w) <= MAX_WORD_LEN and w not in chosen),
                    key=lambda w: (-counts[w], w.encode("gbk")))
    for word in listed[:WORDS_FROM_LIST]:
        keys = word_keys(word, readings)
        if keys:
            chosen[word] = (counts[word], keys)
    # Initials that begin a syllable ("zh" of zui hou, "ga" of guang an) would hide the syllable's
    # own characters while it is being typed: such a word is offered under its spelling only.
    prefixes = set(key[:n] for key in ordered for n in range(1, len(key) + 1))
    words_by_key = {}
    for word, (count, spellings) in chosen.items():
        for spelling in spellings:
            keys = ["".join(spelling)]
            initials = "".join(initial(s) for s in spelling)
            if initials not in prefixes:
                keys.append(initials)
            for key in keys:
                entry = words_by_key.setdefault(key, {})
                entry[word] = max(count, entry.get(word, 0))
    word_lines = {key: sorted(ws, key=lambda w: (-ws[w], w.encode("gbk"))) for key, ws in words_by_key.items()}

    tables = {}
    for letter in LETTERS:
        keys = sorted(set(k for k in ordered if k[0] == letter) | set(k for k in word_lines if k[0] == letter))
        if not keys:
            sys.exit("no syllable begins with %r" % letter)
        lines = []
        if letter in "aeo" and letter in ordered:
            # A vowel letter is a syllable of its own: its line is that syllable's.
            lines.append((letter, ordered[letter]))
        else:
            best = {}
            for key in keys:
                for char in ordered.get(key, []):
                    sort_key = syllables[key][char]
                    if char not in best or sort_key < best[char]:
                        best[char] = sort_key
            words = sorted(best, key=lambda c: best[c])[:LETTER_LINE_WORDS]
            for char in ordered.get(letter, []):
                if char not in words:
                    words.append(char)
            lines.append((letter, words))
        for key in keys:
            if key == letter:
                continue
            words = list(ordered.get(key, []))
            words += [w for w in word_lines.get(key, []) if w not in words]
            lines.append((key, words))
        tables[letter] = [(key, fit(words)) for key, words in lines]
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
    parser.add_argument("--jieba", default="/usr/lib/python3/dist-packages/jieba/dict.txt")
    parser.add_argument("--extra", default=os.path.join(here, "pinyin-extra-words.txt"))
    parser.add_argument("--out", default=os.path.join(here, "..", "resources", "Keyboard", "pyresource"))
    args = parser.parse_args()
    if not os.path.exists(args.jieba):
        sys.exit("%s not found (install the python3-jieba package)" % args.jieba)
    readings, frequency = load(args.unihan)
    counts, extra = load_words(args.jieba, args.extra, readings)
    tables = build(readings, frequency, counts, extra)
    write(tables, args.out)
    lines = sum(len(t) for t in tables.values())
    words = sum(len(w) for t in tables.values() for _k, w in t)
    longest = max(len(w) for t in tables.values() for _k, w in t)
    print("%d tables, %d lines, %d words, longest line %d words" % (len(tables), lines, words, longest))


if __name__ == "__main__":
    main()
