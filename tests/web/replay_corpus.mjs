// Replays on the WebAssembly modules every run of the end-to-end tests
// (recorded by tests/e2e/corpus_export.cc) and every example with its
// tables, in several option sets, on the native executables; standard
// output, standard error and the status must be the same bytes.
//   node replay_corpus.mjs PAGE_DIR CORPUS_DIR SOURCE_ROOT TOLVAR TOLVAR16
import fs from 'node:fs';
import path from 'node:path';
import { spawnSync } from 'node:child_process';
import { loadEngines, describeDifference } from './node_engine.mjs';

const [pageDir, corpusDir, root, tolvar, tolvar16] = process.argv.slice(2);
const engines = await loadEngines(pageDir);
const latin1 = (text) => new Uint8Array(Buffer.from(text, 'latin1'));

// The files a run may open: every case file by its path in the case's
// directory, and under the spelling an argument gives it (./t.dat), or an
// absolute path an argument names.
function filesFor(args, caseFiles) {
  const byPath = new Map(caseFiles.filter((f) => !f.directory).map((f) => [path.posix.normalize(f.path), f]));
  const files = new Map([...byPath].map(([name, f]) => [name, latin1(f.contents)]));
  for (const name of args) {
    const file = byPath.get(path.posix.normalize(name || '.'));
    if (file) files.set(name, latin1(file.contents));
    else if (path.isAbsolute(name) && fs.statSync(name, { throwIfNoEntry: false })?.isFile()) {
      files.set(name, new Uint8Array(fs.readFileSync(name)));
    }
  }
  return [...files].map(([name, contents]) => [latin1(name), contents]);
}

// Why a recorded run cannot be replayed in memory, or ''.
function unreplayable(record) {
  if (!record.edition) return 'another executable';
  if (record.signal || record.timed_out) return 'ended by a signal';
  if (record.stdin_mode === 'closed') return 'closed standard input';
  if (record.stdin_offset !== 0) return 'standard input read from the middle';
  if (record.stdout_full) return 'a full standard output';
  const directories = new Set(record.files.filter((f) => f.directory).map((f) => path.posix.normalize(f.path)));
  if (record.args.some((a) => directories.has(path.posix.normalize(a || '.')))) return 'a directory named';
  if (record.args.includes('--search-tables')) return 'a search of the installed tables';
  if (record.files.some((f) => f.link !== undefined || f.mode !== undefined)) return 'a symbolic link or a file mode';
  if (record.args.some((a) => a.includes('capture/stdin'))) return 'standard input named as a file';
  if (record.args.some((a) => a.startsWith('/dev/'))) return 'a device named';
  if (record.err.includes('Cannot write output file')) return 'an output file the file system refuses';
  return '';
}

const cases = [];
for (const file of fs.readdirSync(corpusDir).sort()) {
  if (!file.endsWith('.json')) continue;
  const record = JSON.parse(fs.readFileSync(path.join(corpusDir, file), 'latin1'));
  const expected = { out: latin1(record.out), err: latin1(record.err), status: record.status };
  if (record.out_pattern !== undefined) expected.outPattern = record.out_pattern;
  cases.push({
    name: `${record.test} (${record.edition}, ${file})`, edition: record.edition, skip: unreplayable(record),
    shown: record.args,
    request: { args: record.args.map(latin1), files: filesFor(record.args, record.files), stdin: latin1(record.stdin) },
    expected,
  });
}
const recorded = cases.length;

// Every example, with the options a person would try on the page.
const manifest = JSON.parse(fs.readFileSync(path.join(root, 'web', 'examples.json'), 'utf8'));
const optionSets = [[], ['--gnu-errors'], ['-s'], ['-b', '-q'], ['--strict', '--gnu-errors', '--source-name', 'p.asm']];
for (const example of manifest.examples) {
  const tableArgs = example.tables.flatMap((t) => ['-f', t]);
  const stdin = fs.readFileSync(path.join(root, example.program));
  for (const [edition, executable] of [['full', tolvar], ['compact', tolvar16]]) {
    for (const options of optionSets) {
      const args = [...options, ...tableArgs];
      const native = spawnSync(executable, args, { cwd: root, input: stdin });
      const files = Object.fromEntries(example.tables.map((t) => [t, new Uint8Array(fs.readFileSync(path.join(root, t)))]));
      cases.push({
        name: `${example.program} ${args.join(' ')} (${edition})`, edition, skip: '', shown: args,
        request: { args, files, stdin: new Uint8Array(stdin) },
        expected: { out: new Uint8Array(native.stdout), err: new Uint8Array(native.stderr), status: native.status },
      });
    }
  }
}

let passed = 0, failed = 0;
const skipped = new Map();
for (const c of cases) {
  if (c.skip) {
    skipped.set(c.skip, (skipped.get(c.skip) || 0) + 1);
    continue;
  }
  const difference = describeDifference(c.expected, await engines[c.edition].run(c.request));
  if (difference) {
    ++failed;
    console.log(`FAIL ${c.name}\n  tolvar ${c.shown.join(' ')}\n${difference}`);
  } else {
    ++passed;
  }
}
const skips = [...skipped].map(([why, n]) => `${n} with ${why}`).join(', ');
console.log(`${recorded} recorded runs and ${cases.length - recorded} example runs; not replayable in memory: ${skips || 'none'}`);
console.log(`${passed} passed, ${failed} failed, ${[...skipped.values()].reduce((a, b) => a + b, 0)} skipped`);
if (recorded < 100) {
  console.log(`the corpus in ${corpusDir} holds only ${recorded} runs: was it recorded?`);
  process.exit(1);
}
process.exit(failed === 0 && passed > 0 ? 0 : 1);
