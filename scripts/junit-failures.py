#!/usr/bin/env python3
"""The tests that failed, from the JUnit file `ctest --output-junit` writes.

  scripts/junit-failures.py JUNIT.xml            NAME (REASON), one a line
  scripts/junit-failures.py --tail N JUNIT.xml   the last N lines of the
                                                 first failed test's output

A parameterised GoogleTest case is named without its "# GetParam() = ...".
Tests that were skipped or not run for a missing tool are not failures.
"""
import argparse
import re
import xml.etree.ElementTree as ElementTree


def failed(path):
    """(name, reason, output) of each failed test, in ctest's order."""
    for case in ElementTree.parse(path).getroot().iter('testcase'):
        failure = case.find('failure')
        if case.get('status') != 'fail' and failure is None:
            continue
        name = re.sub(r'\s+# GetParam\(\) = .*', '', case.get('name', ''), flags=re.S)
        reason = failure.get('message', 'Failed') if failure is not None else 'Failed'
        yield name, reason, case.findtext('system-out') or ''


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--tail', type=int, help="the first failed test's last lines instead")
    parser.add_argument('junit')
    args = parser.parse_args()
    tests = list(failed(args.junit))
    if args.tail is None:
        for name, reason, _ in tests:
            print(f'{name} ({reason})')
    elif tests:
        print('\n'.join(tests[0][2].rstrip('\n').split('\n')[-args.tail:]))


if __name__ == '__main__':
    main()
