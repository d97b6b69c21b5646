#!/usr/bin/env python3
"""Every relative link of the README and the manual (doc/) leads to a file
of the repository, and a link to a heading ("page.md#name") to a heading of
that page, named as GitHub names them.
    links_test.py SOURCE_DIR"""
import pathlib
import re
import sys

root = pathlib.Path(sys.argv[1])
link = re.compile(r'\]\(([^)\s]+)\)')


def anchors(page):
    names = set()
    fenced = False
    for line in page.read_text(encoding='utf-8').splitlines():
        if line.startswith('```'):
            fenced = not fenced
        elif not fenced and line.startswith('#'):
            title = line.lstrip('#').strip().lower()
            names.add(re.sub(r'[^\w\- ]', '', title).replace(' ', '-'))
    return names


failures = []
pages = [root / 'README.md'] + sorted((root / 'doc').glob('*.md'))
for page in pages:
    for target in link.findall(page.read_text(encoding='utf-8')):
        if re.match(r'[a-z]+:', target):
            continue
        path, _, anchor = target.partition('#')
        file = (page.parent / path).resolve() if path else page
        if not file.exists():
            failures.append(f'{page.relative_to(root)}: {target}: no such file')
        elif anchor and file.suffix == '.md' and anchor not in anchors(file):
            failures.append(f'{page.relative_to(root)}: {target}: no such heading')
for failure in failures:
    print(f'FAIL: {failure}')
print(f'links: {len(pages)} pages, {len(failures)} broken links')
sys.exit(1 if failures else 0)
