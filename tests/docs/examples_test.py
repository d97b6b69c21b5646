#!/usr/bin/env python3
"""Every example program of the README and the manual (doc/) assembles as
its page shows. An example is a fenced block tagged `asm` whose first line
is a comment naming the run: `; tolvar ARGS` or `; tolvar16 ARGS` (`//` may
stand for `;`). The program goes to standard input, or to the file that
`--source NAME` names; the tables are the repository's (`-f tables/z80.dat`).
What follows the block, up to the next example, says what the run gives:
    gives `3E 41 ...`        the image on standard output, status 0
    ```text stderr           standard error, exactly
    ```text FILE             a file the run writes (`--listing FILE`)
An example with no `gives` line ends with status 1 and prints no image
when a stderr block follows it; with neither, it must succeed.
    examples_test.py SOURCE_DIR TOLVAR TOLVAR16"""
import pathlib
import re
import shlex
import subprocess
import sys
import tempfile

root = pathlib.Path(sys.argv[1]).resolve()
executables = {name: str(pathlib.Path(path).resolve()) for name, path in (('tolvar', sys.argv[2]), ('tolvar16', sys.argv[3]))}
run_line = re.compile(r'^(?:;|//)\s*(tolvar16|tolvar)\b(.*)$')
fence = re.compile(r'^```(\S*)\s*(\S*)\s*$')
gives = re.compile(r'\bgives\s+`([0-9A-F ]*)`')


class Example:
    def __init__(self, page, line, program):
        self.page, self.line, self.program = page, line, program
        self.stdout = None
        self.files = {}

    def where(self):
        return f'{self.page.relative_to(root)}:{self.line}'


def read_examples(page):
    """The examples of a page, each with what its page says it gives."""
    lines = page.read_text(encoding='utf-8').splitlines()
    examples, current, at = [], None, 0
    while at < len(lines):
        opened = fence.match(lines[at]) if lines[at].startswith('```') else None
        if not opened:
            if current and current.stdout is None and (found := gives.search(lines[at])):
                current.stdout = found.group(1)
            at += 1
            continue
        end = next((i for i in range(at + 1, len(lines)) if lines[i].startswith('```')), len(lines))
        body = lines[at + 1:end]
        language, name = opened.groups()
        if language == 'asm' and body and run_line.match(body[0]):
            current = Example(page, at + 1, body)
            examples.append(current)
        elif language == 'text' and name and current:
            current.files[name] = '\n'.join(body) + '\n'
        elif language:
            current = None
        at = end + 1
    return examples


def words(hex_text):
    return hex_text.split()


def check(example, work):
    program_name, arguments = run_line.match(example.program[0]).groups()
    args = shlex.split(arguments)
    source = args[args.index('--source') + 1] if '--source' in args else None
    text = '\n'.join(example.program) + '\n'
    if source:
        (work / source).write_text(text, encoding='utf-8')
    (work / 'tables').symlink_to(root / 'tables')
    run = subprocess.run([executables[program_name]] + args, cwd=work, input=None if source else text.encode(),
                         stdin=subprocess.DEVNULL if source else None, capture_output=True, timeout=60)
    stdout, stderr = run.stdout.decode('utf-8', 'replace'), run.stderr.decode('utf-8', 'replace')
    faults = []
    expected_stderr = example.files.pop('stderr', None)
    if example.stdout is not None:
        if run.returncode != 0:
            faults.append(f'status {run.returncode}, stderr:\n{stderr}')
        elif words(stdout) != words(example.stdout):
            faults.append(f'image\n  {" ".join(words(stdout))}\nwhere the page shows\n  {example.stdout}')
    elif expected_stderr is not None and 'error' in expected_stderr:
        if run.returncode != 1 or stdout:
            faults.append(f'status {run.returncode} and stdout {stdout!r} where the page shows a failed run')
    elif run.returncode != 0:
        faults.append(f'status {run.returncode}, stderr:\n{stderr}')
    if expected_stderr is not None and stderr != expected_stderr:
        faults.append(f'stderr\n{stderr}where the page shows\n{expected_stderr}')
    for name, expected in example.files.items():
        written = (work / name).read_text(encoding='utf-8') if (work / name).exists() else None
        if written != expected:
            faults.append(f'{name}\n{written}where the page shows\n{expected}')
    return faults


pages = [root / 'README.md'] + sorted((root / 'doc').glob('*.md'))
failures, count = 0, 0
for page in pages:
    for example in read_examples(page):
        count += 1
        with tempfile.TemporaryDirectory() as work:
            faults = check(example, pathlib.Path(work))
        if faults:
            print(f'FAIL: {example.where()}: ' + '\n'.join(faults))
            failures += 1
print(f'examples: {count} run, {failures} failed')
sys.exit(1 if failures else 0)
