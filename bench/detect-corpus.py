#!/usr/bin/python3
"""How well `durerur-cli fix` reads text in a code page it is not told,
against the detectors people use for it, on real lines.

  bench/detect-corpus.py --cases BUILD/bin/detect_cases [--part tuning|held-out] [--no-floors]

The text is bench/fix-corpus.py's (Debian's man pages, fortunes and FAQ in
17 languages) and Turkish man pages (scripts/install-deps.sh --bench-detect
installs them all), split into the same tuning and held-out halves. Each language's lines are written in its home
code page (GBK, Big5, Shift_JIS, UHC, 1250 to 1254) and given as bytes in
three forms:
- line: one line alone;
- short: a piece of a line alone, up to 40 characters with a letter beyond
  ASCII (a clause, a cell, a name; as bench/fix-corpus.py cuts them);
- file: 20 lines in one page;
- mixed: 20 lines, every third of them UTF-8 and the rest in the page.
A case counts only when the text read back equals the original, every line
of it. detect_cases reads each case on its own as fix does; uchardet, enca
(for the languages it knows), chardet and charset-normalizer name one
encoding for the whole case, which is then decoded as a browser reads that
name (GB2312 and GBK as GB18030, Big5 as 950, Shift_JIS as 932, EUC-KR as
949, ISO-8859-1 as 1252). A detector that is not installed is left out.

The floors (FLOORS) hold the held-out half by default; --part picks one
half, and --no-floors only reports.
"""
import argparse
import codecs
import glob
import hashlib
import importlib
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
corpus = importlib.import_module('fix-corpus')

# Each language and its home code page (Python's codec for it).
HOME = {'zh-Hans': 'gbk', 'zh-Hant': 'cp950', 'ja': 'cp932', 'ko': 'cp949', 'ru': 'cp1251',
        'de': 'cp1252', 'fr': 'cp1252', 'es': 'cp1252', 'it': 'cp1252', 'pt': 'cp1252',
        'da': 'cp1252', 'nb': 'cp1252', 'sv': 'cp1252', 'pl': 'cp1250', 'cs': 'cp1250',
        'hu': 'cp1250', 'ro': 'cp1250', 'el': 'cp1253', 'tr': 'cp1254'}
ENCA_LANGUAGE = {'zh-Hans': 'chinese', 'zh-Hant': 'chinese', 'ru': 'russian', 'pl': 'polish',
                 'cs': 'czech', 'hu': 'hungarian'}
# Names read as a browser reads them.
BROWSER = {'gb2312': 'gb18030', 'gbk': 'gb18030', 'gb18030': 'gb18030', 'big5': 'cp950',
           'big5-hkscs': 'cp950', 'shift_jis': 'cp932', 'sjis': 'cp932', 'euc-kr': 'cp949',
           'iso-8859-1': 'cp1252', 'latin-1': 'cp1252', 'ascii': 'cp1252', 'us-ascii': 'cp1252',
           'windows-1252': 'cp1252', 'iso-8859-9': 'cp1254', 'tis-620': 'cp874', 'euc-jp': 'euc_jp',
           'x-mac-cyrillic': 'mac-cyrillic', 'maccyrillic': 'mac-cyrillic', 'cp866': 'cp866',
           'ibm866': 'cp866', 'uhc': 'cp949', 'cp949': 'cp949', 'utf-8': 'utf-8'}

LINES_PER_PART = 150  # single lines per language in each part
FILES_PER_PART = 12   # files of each form per language in each part
FILE_LINES = 20
SHORT_PER_PART = 80   # pieces of up to 40 characters per language in each part

# Held-out floors: (form, overall %, every language %); short pieces are
# reported only.
FLOORS = {'line': (95.0, 85.0), 'file': (99.5, 95.0), 'mixed': (98.0, None)}


def lines_of_parts():
    """Each part's lines of each language, in the order of their hash, that
    its home page can write."""
    parts = {'tuning': {}, 'held-out': {}}
    sources = corpus.sources()
    sources['tr'] = ('cp1254', lambda: (l for p in sorted(glob.glob('/usr/share/man/tr/man*/*.gz'))
                                        for l in corpus.roff_lines(p)))
    for lang, (_, lines) in sources.items():
        if lang not in HOME:
            continue
        seen, picked = set(), []
        for line in lines():
            if not (8 <= len(line) <= 160) or line in seen or '\ufffd' in line:
                continue
            if sum(ord(c) > 0x7F for c in line) < 2 or any(ord(c) < 0x20 for c in line):
                continue
            if corpus.is_garbled(line):
                continue
            try:
                # Written and read back alike (cp932 writes 〜 as the bytes
                # it reads as ～): otherwise no reader can give it back.
                if line.encode(HOME[lang]).decode(HOME[lang]) != line:
                    continue
            except UnicodeEncodeError:
                continue
            seen.add(line)
            picked.append((hashlib.sha256(line.encode()).hexdigest(), line))
        picked.sort()
        for part in parts:
            parts[part][lang] = [line for _, line in picked if corpus.part_of(line) == part]
        if min(len(p[lang]) for p in parts.values()) < LINES_PER_PART // 2:
            sys.exit(f'too few lines of {lang}: is its package installed? (scripts/install-deps.sh --bench-detect)')
    return parts


def cases_of(lines, lang):
    """(form, language, original text, bytes) for one part's lines of one language."""
    page = HOME[lang]
    out = [('line', lang, l, l.encode(page)) for l in lines[:LINES_PER_PART]]
    rest = lines[LINES_PER_PART:]
    for i in range(FILES_PER_PART):
        chunk = rest[i * FILE_LINES:(i + 1) * FILE_LINES]
        if len(chunk) < FILE_LINES:
            break
        text = '\n'.join(chunk) + '\n'
        out.append(('file', lang, text, text.encode(page)))
    rest = rest[FILES_PER_PART * FILE_LINES:]
    short = corpus.pick([p for l in lines for p in corpus.short_pieces(l)], SHORT_PER_PART)
    out += [('short', lang, p, p.encode(page)) for p in short]
    for i in range(FILES_PER_PART):
        chunk = rest[i * FILE_LINES:(i + 1) * FILE_LINES]
        if len(chunk) < FILE_LINES:
            break
        data = b''.join(l.encode('utf-8' if k % 3 == 0 else page) + b'\n' for k, l in enumerate(chunk))
        out.append(('mixed', lang, '\n'.join(chunk) + '\n', data))
    return out


def ours(tool, cases):
    data = b''.join(c[3] + b'\0' for c in cases)
    out = subprocess.run([tool], input=data, capture_output=True, check=True).stdout
    texts = out.split(b'\0')[:len(cases)]
    return [t.decode('utf-8', 'replace') for t in texts]


def decoded(data, name):
    if not name:
        return None
    codec = BROWSER.get(name.lower(), name.lower())
    try:
        codecs.lookup(codec)
        return data.decode(codec)
    except (LookupError, UnicodeDecodeError):
        return None


def by_files(cases, command, folder):
    """The encoding a command-line detector names for each case, given as files."""
    names = []
    for i, c in enumerate(cases):
        path = os.path.join(folder, f'{i}.txt')
        with open(path, 'wb') as f:
            f.write(c[3])
        names.append(path)
    found = {}
    for start in range(0, len(names), 500):
        out = subprocess.run(command + names[start:start + 500], capture_output=True, text=True).stdout
        for row in out.splitlines():
            path, _, name = row.rpartition(': ')
            found[path] = name.strip()
    return [found.get(p) for p in names]


def detectors(cases):
    """Per detector installed, the text it reads each case as (None where it
    has no answer)."""
    results = {}
    with tempfile.TemporaryDirectory() as folder:
        if shutil.which('uchardet'):
            names = by_files(cases, ['uchardet'], folder)
            results['uchardet'] = [decoded(c[3], n) for c, n in zip(cases, names)]
        if shutil.which('enca'):
            texts = [None] * len(cases)
            for lang, language in ENCA_LANGUAGE.items():
                picked = [i for i, c in enumerate(cases) if c[1] == lang]
                names = by_files([cases[i] for i in picked], ['enca', '-L', language, '-i'], folder)
                for i, n in zip(picked, names):
                    texts[i] = decoded(cases[i][3], n)
            results['enca'] = texts
    try:
        import chardet
        results['chardet'] = [decoded(c[3], chardet.detect(c[3])['encoding']) for c in cases]
    except ImportError:
        pass
    try:
        import charset_normalizer
        texts = []
        for c in cases:
            best = charset_normalizer.from_bytes(c[3]).best()
            texts.append(decoded(c[3], best.encoding) if best else None)
        results['charset-normalizer'] = texts
    except ImportError:
        pass
    return results


def report(part, cases, results, floors):
    """Prints a table per form; returns the floors missed."""
    missed = []
    tools = list(results)
    for form in ('line', 'short', 'file', 'mixed'):
        picked = [i for i, c in enumerate(cases) if c[0] == form]
        if not picked:
            continue
        print(f'\n{part}, {form}: cases decoded exactly (%)')
        print('| language | cases | ' + ' | '.join(tools) + ' |')
        print('|---|---|' + '---|' * len(tools))
        langs = sorted({cases[i][1] for i in picked}, key=list(HOME).index)
        for lang in langs + ['all']:
            rows = [i for i in picked if lang == 'all' or cases[i][1] == lang]
            shares = []
            for tool in tools:
                # enca is counted on the languages it knows only.
                known = [i for i in rows if tool != 'enca' or cases[i][1] in ENCA_LANGUAGE]
                if not known:
                    shares.append('–')
                    continue
                good = sum(results[tool][i] == cases[i][2] for i in known)
                shares.append(f'{100 * good / len(known):.1f}')
            print(f'| {lang} | {len(rows)} | ' + ' | '.join(shares) + ' |')
            if floors and form in FLOORS:
                overall, each = FLOORS[form]
                share = 100 * sum(results['durerur'][i] == cases[i][2] for i in rows) / len(rows)
                floor = overall if lang == 'all' else each
                if floor is not None and share < floor:
                    missed.append(f'{form} {lang}: {share:.1f} % < {floor} %')
    return missed


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--cases', required=True, help='the detect_cases program')
    parser.add_argument('--part', choices=['tuning', 'held-out', 'both'], default='both')
    parser.add_argument('--no-floors', action='store_true')
    parser.add_argument('--only-ours', action='store_true', help='leave the other detectors out')
    parser.add_argument('--show', type=int, default=0, help='print up to N of our failures')
    args = parser.parse_args()
    parts = lines_of_parts()
    missed = []
    for part in ('tuning', 'held-out'):
        if args.part not in (part, 'both'):
            continue
        cases = [c for lang, lines in parts[part].items() for c in cases_of(lines, lang)]
        results = {'durerur': ours(args.cases, cases)}
        if not args.only_ours:
            results.update(detectors(cases))
        wrong = [(c, t) for c, t in zip(cases, results['durerur']) if t != c[2]]
        for c, t in wrong[:args.show]:
            print(f'{c[0]} {c[1]}:\n  want {c[2]!r}\n  got  {t!r}')
        missed += report(part, cases, results, not args.no_floors and part == 'held-out')
    if missed:
        print('\nfloors missed:\n  ' + '\n  '.join(missed))
        sys.exit(1)


if __name__ == '__main__':
    main()
