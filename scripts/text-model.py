#!/usr/bin/env python3
"""Learns the repairer's model of real text and writes it as a C++ header.

  scripts/text-model.py OUTPUT

The models are character bigram models with a back-off to single
characters, counted on folded text (letters in lower case, half-width katakana as the
usual ones, every digit as 0, every run of spaces as one): one pooled over all the text, and one for each
language or family of languages with enough text of its own. Characters seen
fewer than MIN_SYMBOL times are counted as a symbol of their kind. A second
table says how rare it is for a line mostly in one script to hold letters of
another. They are learned from Debian's text packages (scripts/install-deps.sh
--text-model installs them): the man pages of manpages and manpages-{cs,da,
de,el,es,fr,hu,it,ja,nb,pl,pt-br,ro,ru,sv,vi,zh}, the Korean man pages and
Debian FAQ, the Chinese poems of fortunes-zh, the fortunes in English,
Czech, German, Spanish, Italian, Polish, Portuguese (fortunes-br) and Russian,
the manual of ledger (for its prices), and for Estonian the
words of myspell-et; each language's share is
capped so that no language outweighs the others. Chinese characters that the
text does not hold often are counted from Unihan's ranking by use
(unicode-data).

Lines that make up the held-out part of `make bench-fix` (the same hash of the
line that bench/fix-corpus.py splits by) are never counted: that part
measures the model.

The header is committed (repair/internal/text_model_data.h), not made by each
build: it is the same bytes on every machine and every Debian point release,
and building the program needs none of these packages. Run this again, and
commit the result, when the training text or the folding changes.
"""
import bz2
import collections
import glob
import importlib
import math
import os
import re
import sys
import unicodedata



def load_bench_corpus():
    """bench/fix-corpus.py as a module: its readers of man pages, fortunes and
    HTML, and the hash that splits the bench into halves."""
    sys.dont_write_bytecode = True
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'bench'))
    try:
        return importlib.import_module('fix-corpus')
    finally:
        del sys.path[0]


corpus = load_bench_corpus()

CHARS_PER_LANGUAGE = 2_000_000  # a language's cap, in characters
DISCOUNT = 0.75                 # absolute discounting of bigram counts
MIN_BIGRAM = 3                  # a bigram seen fewer times is left to the back-off
MIN_FAMILY = 150_000           # characters a family's own model is learned from, at least
MIN_SYMBOL = 5                  # a character seen fewer times is read as its kind
SCALE = 10                      # costs in tenths of a nat
MAX_COST = 255
# A character a model never saw costs as one seen once in this many (the
# pooled text's size, whatever the model's own: a small model is not
# cheaper), and one nat more.
UNSEEN_TOTAL = 20_000_000


def cost(p):
    return min(MAX_COST, max(0, round(-math.log(p) * SCALE)))


UNSEEN_COST = min(MAX_COST, cost(1 / UNSEEN_TOTAL) + SCALE)

MAN_LANGUAGES = ['', 'cs', 'da', 'de', 'el', 'es', 'fr', 'hu', 'it', 'ja', 'ko', 'nb', 'pl', 'pt_BR',
                 'ro', 'ru', 'sv', 'tr', 'vi', 'zh_CN', 'zh_TW']
# Unihan's tiers of Chinese characters by use (hanzi_tiers) as counts, for
# characters the text holds fewer times.
TIER_COUNTS = {1: 40, 2: 10, 3: 3, 4: 1}


# The scripts as the repairer tells them apart (Script in
# repair/internal/text_model.h); accented Latin letters count as Latin.
SCRIPTS = ['blank', 'latin', 'latinExtra', 'cyrillic', 'greek', 'han', 'kana', 'hangul', 'thai', 'other']
BLANK, LATIN, _, CYRILLIC, GREEK, HAN, KANA, HANGUL, THAI, OTHER = range(len(SCRIPTS))


def script_of(c):
    c = ord(c)
    if c < 0x80:
        return LATIN if 'a' <= chr(c | 0x20) <= 'z' else BLANK
    if (0xC0 <= c <= 0x24F and c not in (0xD7, 0xF7)) or 0x1E00 <= c <= 0x1EFF:
        return LATIN
    if 0x386 <= c <= 0x3CE:
        return GREEK
    if 0x400 <= c <= 0x4FF:
        return CYRILLIC
    if 0x4E00 <= c <= 0x9FFF or 0x3400 <= c <= 0x4DBF or 0xF900 <= c <= 0xFAFF:
        return HAN
    if 0x3041 <= c <= 0x30FF or 0xFF66 <= c <= 0xFF9F:
        return KANA
    if 0xAC00 <= c <= 0xD7A3:
        return HANGUL
    if 0xE01 <= c <= 0xE5B:
        return THAI
    if 0x5D0 <= c <= 0x5EA or 0x621 <= c <= 0x64A:
        return OTHER
    return BLANK


# Characters seen fewer than MIN_SYMBOL times are read as one symbol of
# their kind: these noncharacters (never in text) stand for them.
RARE = {'Lu': 0xFDD0, 'Ll': 0xFDD0, 'Lo': 0xFDD1, 'Lm': 0xFDD1, 'Lt': 0xFDD0, 'M': 0xFDD2, 'N': 0xFDD3,
        'P': 0xFDD4, 'Sm': 0xFDD5, 'Sc': 0xFDD5, 'Sk': 0xFDD5, 'So': 0xFDD6, 'Z': 0xFDD7}
RARE_SCRIPT = {HAN: 0xFDD8, KANA: 0xFDD9, HANGUL: 0xFDDA}


def rare_symbol(c):
    """The symbol of a rare character's kind, or None (controls, private use,
    unassigned: never seen in text)."""
    script = script_of(c)
    if script in RARE_SCRIPT:
        return chr(RARE_SCRIPT[script])
    category = unicodedata.category(c)
    symbol = RARE.get(category) or RARE.get(category[0])
    return chr(symbol) if symbol else None


def fold(c):
    if c < ' ' and c != '\t' or '\x7f' <= c < '\xa0':
        return ''
    # Half-width katakana (and their punctuation) are the same kana, written
    # so by legacy Japanese systems; full-width Latin is another matter.
    if '\uff61' <= c <= '\uff9f':
        wide = unicodedata.normalize('NFKC', c)
        c = wide if len(wide) == 1 else c
    if c.isdecimal():
        return '0'
    if c in ' \t\u3000':
        return ' '
    lower = c.lower()
    return lower if len(lower) == 1 else c


def main_script(line):
    """The script most of the line's letters are in, and the others it holds."""
    counts = collections.Counter(script_of(c) for c in line)
    del counts[BLANK]
    if not counts:
        return None, set()
    main = max(sorted(counts), key=lambda s: counts[s])
    return main, set(counts) - {main}


def language_lines():
    for lang in MAN_LANGUAGES:
        folder = f'/usr/share/man/{lang}' if lang else '/usr/share/man'
        paths = sorted(glob.glob(f'{folder}/man*/*.gz'))
        yield lang or 'en', (l for p in paths for l in corpus.roff_lines(p))
    yield 'zh-poems', (l for n in ('tang300', 'song100', 'chinese')
                       for l in corpus.fortune_lines(f'/usr/share/games/fortunes/{n}'))
    yield 'ko-faq', (l for p in sorted(glob.glob('/usr/share/doc/debian/FAQ/ko/*.html'))
                     for l in corpus.html_lines(p))
    # Prose with the symbols and capitals that man pages seldom hold. The
    # Brazilian fortunes lie among the English ones.
    for lang in ('', 'cs', 'de', 'es', 'it', 'pl', 'ru'):
        paths = sorted(p for p in glob.glob(f'/usr/share/games/fortunes/{lang}/*')
                       if os.path.isfile(p) and not p.endswith(('.dat', '.u8'))
                       and os.path.basename(p) not in ('tang300', 'song100', 'chinese', 'brasil'))
        yield f'{lang or "en"}-fortunes', (l for p in paths for l in corpus.fortune_lines(p) if l != '%')
    yield 'pt-fortunes', (l for l in corpus.fortune_lines('/usr/share/games/fortunes/brasil') if l != '%')
    # Prices, which no other text here holds many of ("£1300.00"): the
    # manual of ledger, an accounting program.
    yield 'en-ledger', corpus.html_lines('/usr/share/doc/ledger/ledger3.html')
    # Estonian, which has no man pages, and Greek, which has few: the words
    # of their spelling dictionaries (every other one), six to a line.
    for lang, stem in (('et', 'et_EE'), ('el', 'el_GR')):
        words = dictionary_words(f'/usr/share/hunspell/{stem}')[::2]
        yield f'{lang}-words', (' '.join(words[i:i + 6]) for i in range(0, len(words), 6))


def dictionary_words(stem):
    """The words of a Hunspell dictionary, without their affix flags, read in
    the character set its .aff names."""
    with open(stem + '.aff', encoding='latin-1') as f:
        charset = next((l.split()[1] for l in f if l.startswith('SET ')), 'UTF-8')
    with open(stem + '.dic', encoding=charset) as f:
        next(f)  # the number of words
        return [l.split('/', 1)[0].strip() for l in f]


# The families of languages with a model of their own; the pooled model of
# them all is the first.
FAMILIES = {
    'english': ['en', 'en-fortunes', 'en-ledger'], 'german': ['de', 'de-fortunes'], 'french': ['fr'],
    'spanish': ['es', 'es-fortunes'], 'italian': ['it', 'it-fortunes'], 'portuguese': ['pt_BR', 'pt-fortunes'],
    'nordic': ['da', 'nb', 'sv'], 'polish': ['pl', 'pl-fortunes'], 'czech': ['cs', 'cs-fortunes'],
    'hungarian': ['hu'], 'romanian': ['ro'], 'turkish': ['tr'], 'vietnamese': ['vi'], 'russian': ['ru', 'ru-fortunes'],
    'estonian': ['et-words'], 'greek': ['el', 'el-words'], 'chinese': ['zh_CN', 'zh_TW', 'zh-poems'], 'japanese': ['ja'], 'korean': ['ko', 'ko-faq'],
}
# Word lists, not running text: each in its family's model, none in the pooled.
WORD_LISTS = {'et-words', 'el-words'}


def count():
    """Per family: its characters, its bigrams; and per main script of a line,
    the lines and the other scripts they hold."""
    family_of = {lang: f for f, langs in FAMILIES.items() for lang in langs}
    lines_of = {f: [] for f in FAMILIES}
    listed = {f: [] for f in FAMILIES}  # the lines of word lists
    mains, mixes = collections.Counter(), collections.Counter()
    for lang, lines in language_lines():
        family = family_of[lang]
        taken = 0
        for line in lines:
            if not line or corpus.part_of(line) == 'held-out' or '\ufffd' in line or corpus.is_garbled(line):
                continue
            folded = re.sub(' +', ' ', ''.join(fold(c) for c in line)).strip()
            if not folded:
                continue
            main, others = main_script(line)
            if main is not None:
                mains[main] += 1
                mixes.update((main, o) for o in others)
            (listed if lang in WORD_LISTS else lines_of)[family].append(folded)
            taken += len(folded)
            if taken >= CHARS_PER_LANGUAGE:
                break
        print(f'{lang}: {taken} characters', file=sys.stderr)
    return lines_of, listed, mains, mixes


def hanzi_tiers():
    """Chinese characters ranked by use in four tiers (1: the most used), from
    Unihan as Debian's unicode-data ships it; a character's tier is the best
    that any of three fields gives it:
      kFrequency  (1 to 5, from a Usenet corpus): 1-2 -> 1, 3 -> 2, 4 -> 3, 5 -> 4
      kHanyuPinlu (counts in a corpus of Mandarin): >= 1000 -> 1, >= 200 -> 2,
                  >= 50 -> 3, any -> 4
      kGradeLevel (the school grade that teaches it): 1-2 -> 1, 3-4 -> 2, 5-6 -> 3"""
    tiers = {}
    text = ''
    for name in ('DictionaryLikeData', 'Readings'):
        with bz2.open(f'/usr/share/unicode/Unihan_{name}.txt.bz2', 'rt', encoding='utf-8') as f:
            text += f.read()
    for line in text.splitlines():
        parts = line.split('\t')
        if len(parts) != 3 or not re.fullmatch(r'U\+[0-9A-F]{4}', parts[0]):
            continue
        cp, field, value = int(parts[0][2:], 16), parts[1], parts[2]
        if field == 'kFrequency':
            v = int(value)
            t = 1 if v <= 2 else v - 1
        elif field == 'kGradeLevel':
            v = int(value)
            t = 1 if v <= 2 else 2 if v <= 4 else 3
        elif field == 'kHanyuPinlu':
            n = sum(int(x) for x in re.findall(r'\((\d+)\)', value))
            t = 1 if n >= 1000 else 2 if n >= 200 else 3 if n >= 50 else 4
        else:
            continue
        tiers[cp] = min(t, tiers.get(cp, 9))
    return tiers


# The symbols of rare signs of a kind (RARE): numbers, punctuation, symbols, spaces.
RARE_SIGNS = {chr(RARE[k]) for k in ('N', 'P', 'Sm', 'So', 'Z')}


def is_sign(c):
    """Whether a symbol is a sign, not a letter: how often text holds it
    does not depend on the language much (a price, "£35", in Polish text)."""
    return c in RARE_SIGNS or unicodedata.category(c)[0] in 'NPSZ'


def table(unigrams, bigrams, symbols, index, pooled=None):
    """One model's costs: per symbol on its own and for backing off after it,
    the bigrams worth storing. A family's model (`pooled` given: the pooled
    model's table) costs a sign it saw fewer than MIN_SYMBOL times as the
    pooled model does: one language's text is too little to tell how rare
    "£" or "×" is, and would make it as rare as a character never seen."""
    total = sum(unigrams[c] for c in symbols)
    unigram_cost = [cost(unigrams[c] / total) if unigrams[c] else UNSEEN_COST for c in symbols]
    if pooled:
        for i, c in enumerate(symbols):
            if unigrams[c] < MIN_SYMBOL and is_sign(c):
                unigram_cost[i] = pooled['unigram'][i]
    # What is left to the back-off after discounting, per first character.
    followers = collections.Counter()
    first_total = collections.Counter()
    for (a, b), n in bigrams.items():
        if a in index and b in index:
            followers[a] += 1
            first_total[a] += n
    backoff_cost = [cost(DISCOUNT * followers[c] / first_total[c]) if first_total[c] else 0 for c in symbols]
    pairs = []
    for (a, b), n in bigrams.items():
        if n < MIN_BIGRAM or a not in index or b not in index:
            continue
        na = first_total[a]
        p = (n - DISCOUNT) / na + DISCOUNT * followers[a] / na * unigrams[b] / total
        c = cost(p)
        backed = min(MAX_COST, backoff_cost[index[a]] + unigram_cost[index[b]])
        if c + 5 <= backed:  # worth storing only where it is clearly more likely than the back-off says
            pairs.append((index[a] << 16 | index[b], c))
    pairs.sort()
    return {'unigram': unigram_cost, 'backoff': backoff_cost, 'pairs': pairs, 'total': total}


def build():
    lines_of, listed, mains, mixes = count()
    script_cost = [[cost((mixes[m, o] + 0.5) / (mains[m] + 1)) if m != o else 0 for o in range(len(SCRIPTS))]
                   for m in range(len(SCRIPTS))]
    seen = collections.Counter()
    for lines in list(lines_of.values()) + list(listed.values()):
        for line in lines:
            seen.update(line)
    tiers = hanzi_tiers()
    known = {c for c, n in seen.items() if n >= MIN_SYMBOL and ord(c) <= 0xFFFF}
    known |= {chr(cp) for cp in tiers if seen[chr(cp)] > 0}
    as_symbol = {c: c if c in known else rare_symbol(c) for c in seen}
    def counted(lines):
        unigrams, bigrams = collections.Counter(), collections.Counter()
        for line in lines:
            text = '\n' + ''.join(as_symbol[c] or '\ufffd' for c in line) + '\n'
            unigrams.update(text[1:])
            bigrams.update(zip(text, text[1:]))
        return unigrams, bigrams
    unigrams, bigrams = {}, {}
    for f, lines in lines_of.items():
        unigrams[f], bigrams[f] = counted(lines)
    for cp, tier in tiers.items():
        c = chr(cp)
        if c in known:
            unigrams['chinese'][c] = max(unigrams['chinese'][c], TIER_COUNTS[tier])
    # A word list is no running text: it counts in its family's model, but
    # it would skew the pooled model's letters (Hungarian õ, 1250 read as
    # 1252, would stop looking odd).
    pooled_unigrams = sum(unigrams.values(), collections.Counter())
    pooled_bigrams = sum(bigrams.values(), collections.Counter())
    for f, lines in listed.items():
        if lines:
            u, b = counted(lines)
            unigrams[f] += u
            bigrams[f] += b
    rares = {chr(v) for v in list(RARE.values()) + list(RARE_SCRIPT.values())}
    symbols = ['\n'] + sorted(known | rares, key=ord)
    index = {c: i for i, c in enumerate(symbols)}
    tables = {'pooled': table(pooled_unigrams, pooled_bigrams, symbols, index)}
    # A family with too little text of its own is judged by the
    # pooled model only.
    for f in FAMILIES:
        if sum(unigrams[f].values()) >= MIN_FAMILY:
            tables[f] = table(unigrams[f], bigrams[f], symbols, index, tables['pooled'])
    return symbols, tables, script_cost


def rows(values, per_line, fmt=str):
    return '\n'.join('    ' + ','.join(fmt(v) for v in values[i:i + per_line]) + ','
                     for i in range(0, len(values), per_line))


def write_table(f, name, t, count):
    begins = [0] * (count + 1)
    for k, _ in t['pairs']:
        begins[(k >> 16) + 1] += 1
    for i in range(count):
        begins[i + 1] += begins[i]
    f.write(f'''
// The {name} model, learned from {t['total']} characters.
namespace {name} {{
inline constexpr std::uint8_t unigramCost[] = {{
{rows(t['unigram'], 24)}
}};
inline constexpr std::uint8_t backoffCost[] = {{
{rows(t['backoff'], 24)}
}};
inline constexpr std::uint32_t firstBegin[] = {{
{rows(begins, 16)}
}};
inline constexpr std::uint16_t seconds[] = {{
{rows([k & 0xFFFF for k, _ in t['pairs']], 20)}
}};
inline constexpr std::uint8_t bigramCost[] = {{
{rows([c for _, c in t['pairs']], 24)}
}};
inline constexpr Table table = {{unigramCost, backoffCost, firstBegin, seconds, bigramCost}};
}} // namespace {name}
''')


def write(path, symbols, tables, script_cost):
    known = set(symbols)
    folds = []  # (first, last, symbol) for every BMP character read as another symbol
    for cp in range(0x20, 0x10000):
        c = chr(cp)
        if 0xD800 <= cp <= 0xDFFF or c in known:
            continue
        f = fold(c)
        target = f if len(f) == 1 and f in known else rare_symbol(f if len(f) == 1 else c)
        if target is None or target not in known:
            continue
        if folds and folds[-1][1] == cp - 1 and folds[-1][2] == ord(target):
            folds[-1] = (folds[-1][0], cp, ord(target))
        else:
            folds.append((cp, cp, ord(target)))
    members = collections.Counter(t for a, b, t in folds for _ in range(a, b + 1))
    rares = [(ord(c), cost(1 / members[ord(c)])) for c in symbols if 0xFDD0 <= ord(c) <= 0xFDDF and members[ord(c)]]
    with open(path + '.tmp', 'w', encoding='utf-8') as f:
        f.write(f'''// Generated by scripts/text-model.py from Debian's text packages; do not edit.
// Character bigram models of real text: costs are -ln(probability) in tenths
// of a nat.
#pragma once

#include <cstdint>

namespace durerur::repairing::model {{

// The characters the models know, folded (lower case, digits as '0'), in
// ascending order; symbol 0 is the start or end of a line.
inline constexpr char16_t symbols[] = {{
{rows([ord(c) if c != chr(10) else 0 for c in symbols], 12, lambda v: f'0x{v:04X}')}
}};

// The characters read as another symbol: capitals, digits, spaces, and the
// characters too rare to know one by one, which are read as a symbol of
// their kind (U+FDD0 to U+FDDA, noncharacters, stand for these). Ranges of
// characters, first and last, and the symbol each is read as.
struct Fold {{
    char16_t first, last, symbol;
}};
inline constexpr Fold folds[] = {{
{rows(['{' + f'0x{a:04X},0x{b:04X},0x{t:04X}' + '}' for a, b, t in folds], 6)}
}};

// A symbol of a kind stands for many characters: what being one of them
// costs (ln of how many), per such symbol.
struct Kind {{
    char16_t symbol;
    std::uint8_t memberCost;
}};
inline constexpr Kind kinds[] = {{
{rows(['{' + f'0x{a:04X},{c}' + '}' for a, c in rares], 6)}
}};

// What a line whose letters are mostly in one script (the first index, as
// Script numbers them) costs for holding letters of another: how rare such
// lines are.
inline constexpr std::uint8_t scriptMixCost[{len(SCRIPTS)}][{len(SCRIPTS)}] = {{
{rows(['{' + ','.join(map(str, r)) + '}' for r in script_cost], 1)}
}};

// A model: what each symbol costs on its own and what backing off to the
// single symbol costs after it; the bigrams more likely than the back-off
// says, by first symbol (the seconds of symbol a are seconds[firstBegin[a],
// firstBegin[a + 1]), in ascending order, with what each costs after a).
struct Table {{
    const std::uint8_t* unigramCost;
    const std::uint8_t* backoffCost;
    const std::uint32_t* firstBegin;
    const std::uint16_t* seconds;
    const std::uint8_t* bigramCost;
}};

// What a character no model knows costs, and what a character a model never
// saw costs on its own.
inline constexpr std::uint8_t unseenCost = {UNSEEN_COST};
''')
        for name, t in tables.items():
            write_table(f, name, t, len(symbols))
        f.write(f'''
// The pooled model of all the text, then one per family of languages.
inline constexpr const Table* tables[] = {{{', '.join('&' + n + '::table' for n in tables)}}};

}} // namespace durerur::repairing::model
''')
    os.replace(path + '.tmp', path)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    symbols, tables, script_cost = build()
    write(sys.argv[1], symbols, tables, script_cost)
    print(f'{len(symbols)} symbols;', ', '.join(f'{n}: {len(t["pairs"])} bigrams' for n, t in tables.items()),
          file=sys.stderr)


if __name__ == '__main__':
    main()
