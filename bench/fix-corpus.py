#!/usr/bin/env python3
"""How well `durerur-cli fix` repairs garbled text, measured on real lines.

  bench/fix-corpus.py --garble BUILD/bin/fix_garble --fix "BUILD/bin/durerur-cli fix" [--no-floors]

The corpus is taken from Debian text packages (scripts/install-deps.sh
--bench-fix installs them): Chinese poems and man pages in simplified and
traditional Chinese, Japanese, Korean (the Debian FAQ), Russian, German,
Polish, French, Czech, Greek, Spanish, Italian, Portuguese, Danish,
Norwegian, Swedish, Hungarian, Romanian and Vietnamese; a line of a page
that is itself garbled (UTF-8 read as 1252) is left out. Each language's
lines are split by a hash of the line into a tuning part and a held-out
part; the repair is never tuned on the held-out part, and both are
reported.

Each line is garbled through each realistic pair of code pages (written,
read as), by two readers: the library's own (fix_garble, which reads like
Windows: C1 controls for 1252's holes, private use for user-defined areas)
and a strict one (Python's codecs, U+FFFD for what it cannot read). The
table gives per pair: garbles that lost nothing and the share repaired
exactly; garbles that lost bytes and the share of characters recovered (with
the share that survives without repair); and at the end the clean lines
that the repair changed, and the lines beyond repair (text in its own page
read as UTF-8, its bytes replaced) that it changed. The floors: no clean line changed, at least 98 %
of lossless garbles repaired exactly overall and 90 % for each pair, at least
80 % of characters recovered on garbles that lost bytes.

Beside the man-page lines, each part measures what people paste, made from
the lines of that part only and garbled and judged the same way:
- short: pieces of up to 40 characters (a clause, a cell, a name) cut from
  the lines at punctuation and spaces, each with a letter beyond ASCII;
- mixed: lines that mix scripts and symbols: a Latin line with one Chinese,
  Japanese or Korean name in it, words with numbers and ×, £, °, € or ±,
  and Latin lines in capitals.
The man-page lines are held to every floor; the short lines to no clean line
changed and the shares repaired exactly, overall and per pair; the mixed
lines are only reported (FLOORS).
"""
import argparse
import difflib
import glob
import gzip
import hashlib
import html
import random
import re
import subprocess
import sys

PER_PART = 150  # lines per language in each part

# (written, read as, rounds, languages: None for all)
PAIRS = [
    (65001, 936, 1, None), (65001, 950, 1, None), (65001, 932, 1, None),
    (65001, 949, 1, None), (65001, 1252, 1, None), (65001, 1251, 1, None),
    (65001, 1250, 1, None), (65001, 28591, 1, None),
    (936, 1252, 1, ['zh-Hans']), (936, 28591, 1, ['zh-Hans']),
    (936, 950, 1, ['zh-Hans']), (936, 932, 1, ['zh-Hans']),
    (950, 936, 1, ['zh-Hant']), (950, 1252, 1, ['zh-Hant']),
    (932, 936, 1, ['ja']), (932, 1252, 1, ['ja']),
    (949, 936, 1, ['ko']), (949, 1252, 1, ['ko']),
    (1251, 1252, 1, ['ru']), (1250, 1252, 1, ['pl', 'cs', 'hu', 'ro']),
    (65001, 1252, 2, None), (65001, 1251, 2, None),
]

PYTHON_CODEC = {65001: 'utf-8', 936: 'gbk', 950: 'cp950', 932: 'cp932', 949: 'cp949',
                1250: 'cp1250', 1251: 'cp1251', 1252: 'cp1252', 28591: 'latin-1'}

FLOOR_OVERALL, FLOOR_PAIR, FLOOR_RECOVERED = 98.0, 90.0, 80.0


def roff_lines(path):
    """Text lines of a man page, its markup taken out."""
    try:
        with gzip.open(path, 'rt', encoding='utf-8') as f:
            raw = f.read()
    except (UnicodeDecodeError, OSError):
        return []
    out = []
    for line in raw.splitlines():
        if line.startswith(('.', "'")):
            continue
        line = re.sub(r'\\f(\[[^]]*\]|\(..|.)', '', line)
        line = re.sub(r'\\\((..)', '', line)
        line = re.sub(r'\\\[[^]]*\]', '', line)
        line = re.sub(r'\\[-e]', '-', line)
        line = re.sub(r'\\.', '', line)
        out.append(line.strip())
    return out


def fortune_lines(path):
    with open(path, encoding='utf-8', errors='replace') as f:
        for line in f:
            yield re.sub(r'\x1b\[[0-9;]*m', '', line).strip()


def html_lines(path):
    with open(path, encoding='utf-8', errors='replace') as f:
        text = re.sub(r'<[^>]*>', '\n', f.read())
    for line in html.unescape(text).splitlines():
        yield line.strip()


def sources():
    """Each language's lines, and the code page it is written in at home."""
    man = lambda lang: (l for p in sorted(glob.glob(f'/usr/share/man/{lang}/man*/*.gz'))
                        for l in roff_lines(p))
    fortunes = lambda: (l for n in ('tang300', 'song100', 'chinese')
                        for l in fortune_lines(f'/usr/share/games/fortunes/{n}'))
    return {
        'zh-Hans': ('gbk', lambda: __import__('itertools').chain(fortunes(), man('zh_CN'))),
        'zh-Hant': ('cp950', lambda: man('zh_TW')),
        'ja': ('cp932', lambda: man('ja')),
        'ko': ('cp949', lambda: (l for p in sorted(glob.glob('/usr/share/doc/debian/FAQ/ko/*.html'))
                                 for l in html_lines(p))),
        'ru': ('cp1251', lambda: man('ru')), 'de': ('cp1252', lambda: man('de')),
        'pl': ('cp1250', lambda: man('pl')), 'fr': ('cp1252', lambda: man('fr')),
        'cs': ('cp1250', lambda: man('cs')), 'el': ('cp1253', lambda: man('el')),
        'es': ('cp1252', lambda: man('es')), 'it': ('cp1252', lambda: man('it')),
        'pt': ('cp1252', lambda: man('pt_BR')), 'da': ('cp1252', lambda: man('da')),
        'nb': ('cp1252', lambda: man('nb')), 'sv': ('cp1252', lambda: man('sv')),
        'hu': ('cp1250', lambda: man('hu')), 'ro': ('cp1250', lambda: man('ro')),
        'vi': ('cp1258', lambda: man('vi')),
    }


def is_garbled(line):
    """Whether a source line is itself UTF-8 read as 1252 or ISO-8859-1 (some
    translations carry such lines): it is no clean line to measure with."""
    for page in ('cp1252', 'latin-1'):
        try:
            if line.encode(page).decode('utf-8') != line:
                return True
        except (UnicodeEncodeError, UnicodeDecodeError):
            pass
    return False


def part_of(line):
    """The part a line belongs to, by a hash of the line (scripts/text-model.py
    learns only from lines of the tuning part)."""
    return 'held-out' if int(hashlib.sha256(line.encode()).hexdigest()[:8], 16) % 2 else 'tuning'


SHORT_PER_PART = 80   # short pieces per language in each part
MIXED_PER_KIND = 100  # mixed lines of each kind in each part
LATIN = ['de', 'fr', 'es', 'it', 'pt', 'da', 'nb', 'sv', 'pl', 'cs', 'hu', 'ro']
CJK = ['zh-Hans', 'zh-Hant', 'ja', 'ko']


def short_pieces(line):
    """Pieces of up to 40 characters of a line, cut after punctuation and,
    where a piece is still longer, at its last space before 40; each holds a
    letter beyond ASCII."""
    pieces = []
    for clause in re.split(r'(?<=[.,;:!?\u3002\uff0c\u3001\uff1b\uff1a\uff01\uff1f])\s*', line):
        while clause:
            if len(clause) <= 40:
                piece, clause = clause, ''
            else:
                cut = clause.rfind(' ', 0, 41)
                cut = cut if cut > 0 else 40
                piece, clause = clause[:cut], clause[cut:].lstrip()
            piece = piece.strip()
            if len(piece) >= 3 and any(ord(c) > 0x7F and c.isalpha() for c in piece):
                pieces.append(piece)
    return pieces


def pick(items, count):
    """`count` of the items, chosen by a hash of each: the same every run."""
    keyed = sorted((hashlib.sha256(i.encode()).hexdigest(), i) for i in set(items))
    return [i for _, i in keyed[:count]]


def mixed_lines(part, every):
    """Lines that mix scripts and symbols, made from one part's lines: a Latin
    line with a CJK name in it, words with numbers and symbols, and Latin
    lines in capitals."""
    rnd = random.Random(part)
    latin = [(lang, l) for lang in LATIN for l in pick(every[lang], 40)]
    names = [m.group(0) for lang in CJK for l in every[lang]
             for m in [re.search(r'[\u3040-\u30ff\u3400-\u9fff\uac00-\ud7a3]{2,3}', l)] if m]
    names = pick(names, 200)
    out = []
    for lang, l in rnd.sample(latin, min(MIXED_PER_KIND, len(latin))):
        words = l.split(' ')
        at = rnd.randrange(len(words) + 1)
        out.append(('mixed', ' '.join(words[:at] + [rnd.choice(names)] + words[at:])))
    templates = ['{w} {a}\u00d7{b}', '{a}\u00d7{b} {w}', '\u00a3{a}.{c:02d} {w}', '{w}: {a}\u00b0C',
                 '{a}\u00b0 {w}', '{w} {a},{c:02d} \u20ac', '{a} \u00b1 {b} {w}', '{w} {a}\u00d7\u00a3{b}']
    for lang, l in rnd.sample(latin, min(MIXED_PER_KIND, len(latin))):
        word = max(l.split(' '), key=len)[:20]
        text = rnd.choice(templates).format(w=word, a=rnd.randint(1, 2000), b=rnd.randint(1, 2000),
                                            c=rnd.randint(0, 99))
        out.append((lang, text))
    capitals = [(lang, l.upper()) for lang, l in latin
                if len(l) <= 60 and any(ord(c) > 0x7F and c.isalpha() for c in l)]
    out += rnd.sample(capitals, min(MIXED_PER_KIND, len(capitals)))
    return out


def build_corpus():
    """Per part, the sets measured, each a list of (language, line): the
    man-page lines, short pieces of the part's lines, and mixed lines."""
    parts = {'tuning': [], 'held-out': []}
    every = {'tuning': {}, 'held-out': {}}  # each part's lines of each language
    for lang, (_, lines) in sources().items():
        seen = set()
        picked = []
        for line in lines():
            if not (8 <= len(line) <= 160) or line in seen or '\ufffd' in line:
                continue
            if sum(ord(c) > 0x7F for c in line) < 2 or any(ord(c) < 0x20 for c in line):
                continue
            if is_garbled(line):
                continue
            seen.add(line)
            picked.append((hashlib.sha256(line.encode()).hexdigest(), line))
        picked.sort()
        count = {'tuning': 0, 'held-out': 0}
        for part in every:
            every[part][lang] = []
        for digest, line in picked:
            part = part_of(line)
            every[part][lang].append(line)
            if count[part] < PER_PART:
                parts[part].append((lang, line))
                count[part] += 1
        if min(count.values()) < PER_PART // 2:
            sys.exit(f'too few lines of {lang} ({count}): is its package installed? '
                     '(scripts/install-deps.sh --bench-fix)')
    sets = {}
    for part, lines in parts.items():
        whole = {line for _, line in lines}
        short = [(lang, piece) for lang, ls in every[part].items()
                 for piece in pick([p for l in ls for p in short_pieces(l) if p not in whole], SHORT_PER_PART)]
        sets[part] = {'lines': lines, 'short': short, 'mixed': mixed_lines(part, every[part])}
    return sets


def garble_library(garble, written, read, rounds, lines):
    out = subprocess.run([garble, str(written), str(read), str(rounds)], input='\n'.join(lines) + '\n',
                         capture_output=True, text=True, check=True).stdout.split('\n')
    return [(s.split('\t', 1)[0], s.split('\t', 1)[1]) for s in out[:len(lines)]]


def garble_strict(written, read, rounds, lines):
    result = []
    for line in lines:
        text, lossless = line, True
        try:
            for _ in range(rounds):
                data = text.encode(PYTHON_CODEC[written])
                text = data.decode(PYTHON_CODEC[read], 'replace')
                lossless = lossless and '\ufffd' not in text
            result.append(('l' if lossless else 'p', text))
        except UnicodeEncodeError:
            result.append(('x', ''))
    return result


def run_fix(fix, lines):
    data = ('\n'.join(lines) + '\n').encode()
    out = subprocess.run(fix, shell=True, input=data, capture_output=True, check=True).stdout
    got = out.decode('utf-8').split('\n')
    if len(got) != len(lines) + 1:
        sys.exit(f'fix gave {len(got) - 1} lines for {len(lines)}')
    return got[:len(lines)]


def recovered(original, text):
    m = difflib.SequenceMatcher(None, original, text, autojunk=False)
    return sum(b.size for b in m.get_matching_blocks())


def measure(part, lines, args):
    rows, jobs = [], []
    shown = {}
    for written, read, rounds, langs in PAIRS:
        chosen = [l for lang, l in lines if langs is None or lang in langs]
        for reader in ('library', 'strict'):
            if reader == 'library':
                garbled = garble_library(args.garble, written, read, rounds, chosen)
            else:
                garbled = garble_strict(written, read, rounds, chosen)
            cases = [(o, s, g) for o, (s, g) in zip(chosen, garbled) if s != 'x' and g != o]
            jobs.append(((written, read, rounds, reader), cases))
    # Beyond repair: text in its own page read as UTF-8, its bytes replaced.
    home = {lang: page for lang, (page, _) in sources().items()}
    replaced = [l.encode(home[lang], 'replace').decode('utf-8', 'replace') for lang, l in lines if lang in home]
    replaced = [r for r in replaced if '\ufffd' in r]
    everything = [g for _, cases in jobs for _, _, g in cases] + [l for _, l in lines] + replaced
    fixed = run_fix(args.fix, everything)
    at = 0
    for key, cases in jobs:
        row = {'key': key, 'lossless': 0, 'exact': 0, 'lossy': 0, 'chars': 0, 'got': 0, 'kept': 0}
        for original, status, garbled in cases:
            out = fixed[at]
            at += 1
            if status == 'l':
                row['lossless'] += 1
                row['exact'] += out == original
                if out != original and shown.get(key, 0) < args.show:
                    shown[key] = shown.get(key, 0) + 1
                    print(f'{key}: {garbled!r}\n   -> {out!r}\n  want {original!r}')
            else:
                row['lossy'] += 1
                row['chars'] += len(original)
                row['got'] += recovered(original, out)
                row['kept'] += recovered(original, garbled)
        rows.append(row)
    clean = [l for _, l in lines]
    changed = [(o, f) for o, f in zip(clean, fixed[at:at + len(clean)]) if o != f]
    at += len(clean)
    beyond = sum(o != f for o, f in zip(replaced, fixed[at:]))
    return rows, changed, (beyond, len(replaced))


def pct(a, b):
    return 100.0 * a / b if b else float('nan')


# The floors each set is held to: the man-page lines all of them; the short
# lines no clean line changed and the shares repaired exactly, overall and
# per pair (what they recover is reported); the mixed lines none yet.
FLOORS = {'lines': {'pair', 'overall', 'recovered', 'clean'}, 'short': {'pair', 'overall', 'clean'}, 'mixed': set()}


def report(title, rows, changed, clean_count, floors):
    """Prints a set's table; returns what falls below the floors named, and
    apart from those, what falls below the others."""
    print(f'\n== {title} ==')
    print(f'{"pair":<28}{"reader":<9}{"lossless":>9}{"exact %":>9}{"lossy":>7}{"recov %":>9}{"as is %":>9}')
    failures = {'pair': [], 'overall': [], 'recovered': [], 'clean': []}
    for r in rows:
        w, rd, rounds, reader = r['key']
        name = f'{w} as {rd}' + (f' x{rounds}' if rounds > 1 else '')
        exact = pct(r['exact'], r['lossless'])
        print(f'{name:<28}{reader:<9}{r["lossless"]:>9}{exact:>9.1f}{r["lossy"]:>7}'
              f'{pct(r["got"], r["chars"]):>9.1f}{pct(r["kept"], r["chars"]):>9.1f}')
        if r['lossless'] >= 20 and exact < FLOOR_PAIR:
            failures['pair'].append(f'{name} ({reader}): {exact:.1f} % exact < {FLOOR_PAIR} %')
    lossless = sum(r['lossless'] for r in rows)
    exact = sum(r['exact'] for r in rows)
    chars = sum(r['chars'] for r in rows)
    got = sum(r['got'] for r in rows)
    kept = sum(r['kept'] for r in rows)
    print(f'{"all pairs":<37}{lossless:>9}{pct(exact, lossless):>9.1f}'
          f'{sum(r["lossy"] for r in rows):>7}{pct(got, chars):>9.1f}{pct(kept, chars):>9.1f}')
    print(f'clean lines changed: {len(changed)} of {clean_count}')
    for o, f in changed[:10]:
        print(f'  {o!r}\n    -> {f!r}')
    if changed:
        failures['clean'].append(f'{len(changed)} clean lines changed')
    if pct(exact, lossless) < FLOOR_OVERALL:
        failures['overall'].append(f'{pct(exact, lossless):.1f} % exact overall < {FLOOR_OVERALL} %')
    if pct(got, chars) < FLOOR_RECOVERED:
        failures['recovered'].append(f'{pct(got, chars):.1f} % recovered < {FLOOR_RECOVERED} %')
    held = [f for kind in floors for f in failures[kind]]
    others = [f for kind in failures if kind not in floors for f in failures[kind]]
    return held, others


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument('--garble', required=True, help='the fix_garble program')
    ap.add_argument("--fix", required=True, help='the repair command (reads stdin, writes stdout)')
    ap.add_argument('--part', choices=['tuning', 'held-out', 'both'], default='both')
    ap.add_argument('--no-floors', action='store_true', help='report only')
    ap.add_argument('--show', type=int, default=0, help='print N failed repairs per pair')
    args = ap.parse_args()
    corpus = build_corpus()
    failures, reported = [], []
    for part, sets in corpus.items():
        if args.part not in ('both', part):
            continue
        for name, lines in sets.items():
            rows, changed, beyond = measure(part, lines, args)
            title = f'{part} part' + ('' if name == 'lines' else f', {name} lines ({len(lines)})')
            held, others = report(title, rows, changed, len(lines), FLOORS[name])
            print(f'lines beyond repair (read as UTF-8, bytes replaced) changed: {beyond[0]} of {beyond[1]}')
            failures += [f'{part}, {name}: {f}' for f in held]
            reported += [f'{part}, {name}: {f}' for f in others]
    if reported:
        print('\nbelow the figures a set is not yet held to (reported, not failed):\n  ' + '\n  '.join(reported))
    if failures:
        print('\nbelow the floors:\n  ' + '\n  '.join(failures))
        if not args.no_floors:
            sys.exit(1)
    else:
        print('\nall floors reached')


if __name__ == '__main__':
    main()
