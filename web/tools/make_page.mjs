// Lays out the playground page in a directory: the page's own files, the
// manual (README.md and doc/, which the page links to), the tables, the
// examples, and catalog.json, which names the tables (with the
// title from their opening comment) and the examples (with the tables they
// load). The modules are linked into the same directory by the build.
//   node make_page.mjs SOURCE_ROOT PAGE_DIR
import fs from 'node:fs';
import path from 'node:path';

const [root, out] = process.argv.slice(2);
if (!root || !out) {
  console.error('usage: node make_page.mjs SOURCE_ROOT PAGE_DIR');
  process.exit(2);
}

function copy(relativeFrom, relativeTo = relativeFrom) {
  const target = path.join(out, relativeTo);
  fs.mkdirSync(path.dirname(target), { recursive: true });
  fs.copyFileSync(path.join(root, relativeFrom), target);
}

// "* tolvar instruction table: Zilog Z80" gives "Zilog Z80"; else the
// first comment line.
function tableTitle(text) {
  const lines = text.split('\n').filter((line) => line.startsWith('*') && !line.startsWith('*tolvar:'));
  const named = lines.find((line) => line.includes('instruction table:'));
  const line = named ? named.slice(named.indexOf('instruction table:') + 18) : (lines[0] || '').slice(1);
  return line.trim().replace(/[,.:]$/, '');
}

function programTitle(text) {
  const first = text.split('\n').find((line) => line.startsWith('//')) || '';
  return first.replace(/^\/\/\s*/, '').trim();
}

for (const file of ['index.html', 'style.css']) copy(path.join('web', file), file);
copy('README.md');
for (const file of fs.readdirSync(path.join(root, 'doc'))) {
  if (file.endsWith('.md')) copy(path.join('doc', file));
}
for (const file of fs.readdirSync(path.join(root, 'web', 'js'))) {
  if (file.endsWith('.js')) copy(path.join('web', 'js', file), path.join('js', file));
}

const tables = [];
for (const file of fs.readdirSync(path.join(root, 'tables')).sort()) {
  if (!file.endsWith('.dat')) continue;
  copy(path.join('tables', file));
  const text = fs.readFileSync(path.join(root, 'tables', file), 'latin1');
  tables.push({ path: `tables/${file}`, title: tableTitle(text), bytes: text.length });
}

const manifest = JSON.parse(fs.readFileSync(path.join(root, 'web', 'examples.json'), 'utf8'));
const examples = [];
for (const example of manifest.examples) {
  copy(example.program);
  for (const table of example.tables) {
    copy(table);
    if (!tables.some((t) => t.path === table)) {
      const text = fs.readFileSync(path.join(root, table), 'latin1');
      tables.unshift({ path: table, title: tableTitle(text), bytes: text.length });
    }
  }
  const text = fs.readFileSync(path.join(root, example.program), 'latin1');
  examples.push({ program: example.program, tables: example.tables, title: programTitle(text) });
}

fs.writeFileSync(path.join(out, 'catalog.json'), JSON.stringify({ tables, examples }, null, 1) + '\n');
