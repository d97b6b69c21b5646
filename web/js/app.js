// The playground: data files and a program in, the run's output beside
// them. Every assembly (and every --check, --explain and --disassemble) is
// a new instance of the module, so the page shows what the command-line
// program prints. A binary file dropped on the program (or chosen under
// it) is disassembled into the program with the data files loaded.
import { Engine } from './engine.js';
import { Editor } from './editor.js';
import { parseDiagnostics, marksFor } from './diagnostics.js';
import { encodeState, decodeState, linkWarningLength } from './share.js';
import { controls, imageFormats, isAvailable, knownOptions, optionArguments, shellWords } from './options.js';

const $ = (id) => document.getElementById(id);
const programName = '<stdin>';
const listingFile = 'program.lst';
const symbolsFile = 'program.sym';

const state = { tables: [], active: 0, values: {}, edition: 'full' };
const bundled = new Map();  // path -> text of the tables and examples shipped with the page
const engines = {};
let catalog = { tables: [], examples: [] };
let known = new Set();
let assemblyMarks = [];
let checkMarks = [];
let lastResult = null;
let generation = 0;
let timer = 0;
let explainTimer = 0;

const tableEditor = new Editor($('table-editor'), {
  label: 'Data file text',
  onInput: () => {
    activeTable().text = tableEditor.value;
    schedule();
  },
});
const programEditor = new Editor($('program-editor'), {
  label: 'Program text',
  onInput: schedule,
  onCursor: scheduleExplain,
});

function activeTable() {
  return state.tables[state.active] || { name: '', text: '' };
}

// --- loading --------------------------------------------------------------

async function compile(file) {
  const response = await fetch(file);
  if (!response.ok) throw new Error(`cannot load ${file}`);
  const bytes = await response.arrayBuffer();
  return { module: await WebAssembly.compile(bytes), size: bytes.byteLength };
}

async function loadEngines() {
  const [full, compact] = await Promise.all([compile('tolvar.wasm'), compile('tolvar16.wasm')]);
  engines.full = new Engine(window.createTolvarFull, full.module);
  engines.compact = new Engine(window.createTolvarCompact, compact.module);
  $('module-info').textContent = `Modules: tolvar.wasm ${(full.size / 1024).toFixed(0)} KiB, tolvar16.wasm ${(compact.size / 1024).toFixed(0)} KiB.`;
}

async function fetchText(path) {
  if (!bundled.has(path)) {
    const response = await fetch(path);
    if (!response.ok) throw new Error(`cannot load ${path}`);
    bundled.set(path, new TextDecoder().decode(await response.arrayBuffer()));
  }
  return bundled.get(path);
}

// --- the controls -----------------------------------------------------------

function buildOptionControls() {
  const box = $('options');
  box.querySelectorAll('.option').forEach((e) => e.remove());
  for (const control of controls) {
    if (!isAvailable(control, known)) continue;
    const label = document.createElement('label');
    label.className = `option option-${control.kind}`;
    label.title = control.title;
    const value = state.values[control.id] ?? control.initial;
    let input;
    if (control.kind === 'check') {
      input = Object.assign(document.createElement('input'), { type: 'checkbox', checked: value });
      label.append(input, ` ${control.label}`);
    } else if (control.kind === 'text') {
      input = Object.assign(document.createElement('input'), { type: 'text', value, size: 4, maxLength: 8, spellcheck: false });
      label.append(`${control.label} `, input);
    } else {
      input = document.createElement('select');
      for (const name of control.values) input.append(new Option(name, name, false, name === value));
      label.append(`${control.label} `, input);
    }
    input.id = `option-${control.id}`;
    input.addEventListener(control.kind === 'text' ? 'input' : 'change', () => {
      state.values[control.id] = control.kind === 'check' ? input.checked : input.value;
      schedule(0);
    });
    box.append(label);
  }
}

function fillCatalogMenus() {
  const add = $('add-table');
  add.replaceChildren(new Option('Add a data file…', ''));
  for (const table of catalog.tables) add.append(new Option(`${table.path} — ${table.title}`, table.path));
  add.append(new Option('New empty file', '*new'));
  const examples = $('example');
  examples.replaceChildren(new Option('Load an example…', ''));
  catalog.examples.forEach((example, i) => {
    examples.append(new Option(`${example.program.replace(/^examples\//, '')} — ${example.title}`, String(i)));
  });
}

function renderTabs() {
  const tabs = $('table-tabs');
  tabs.replaceChildren();
  state.tables.forEach((table, i) => {
    const tab = document.createElement('button');
    tab.type = 'button';
    tab.setAttribute('role', 'tab');
    tab.className = 'tab';
    tab.textContent = `${i + 1}. ${table.name}`;
    tab.setAttribute('aria-selected', String(i === state.active));
    tab.tabIndex = i === state.active ? 0 : -1;
    const marks = marksForTable(table.name);
    if (marks.some((m) => m.kind === 'error')) tab.classList.add('tab-error');
    else if (marks.some((m) => m.kind === 'warning')) tab.classList.add('tab-warning');
    tab.addEventListener('click', () => selectTable(i));
    tab.addEventListener('keydown', (event) => {
      const step = { ArrowRight: 1, ArrowLeft: -1 }[event.key];
      if (!step || state.tables.length === 0) return;
      selectTable((i + step + state.tables.length) % state.tables.length);
      tabs.children[state.active]?.focus();
    });
    tabs.append(tab);
  });
  const none = state.tables.length === 0;
  for (const id of ['table-name', 'table-left', 'table-right', 'table-remove']) $(id).disabled = none;
  $('table-name').value = activeTable().name;
}

function selectTable(i) {
  state.active = Math.max(0, Math.min(i, state.tables.length - 1));
  tableEditor.value = activeTable().text;
  renderTabs();
  showTableMarks();
}

function uniqueName(name, except = -1) {
  let candidate = name || 'table.dat';
  for (let n = 2; state.tables.some((t, i) => i !== except && t.name === candidate); ++n) {
    candidate = name.replace(/(\.[^.]*)?$/, (ext) => `-${n}${ext}`);
  }
  return candidate;
}

// --- running ----------------------------------------------------------------

function tableArguments() {
  return state.tables.flatMap((t) => ['-f', t.name]);
}

function tableFiles() {
  return state.tables.map((t) => [t.name, t.text]);
}

function assemblyArguments() {
  const gnu = known.has('--gnu-errors') ? ['--gnu-errors'] : [];
  const outputs = known.has('--listing') ? ['--listing', listingFile, '--symbols', symbolsFile] : [];
  return [...gnu, ...optionArguments(state.values, known), ...tableArguments(), ...outputs];
}

function schedule(delay = 300) {
  clearTimeout(timer);
  timer = setTimeout(assemble, delay);
}

function scheduleExplain() {
  clearTimeout(explainTimer);
  explainTimer = setTimeout(() => explain(generation), 150);
}

async function assemble() {
  clearTimeout(timer);
  if (!engines.full) return;
  const mine = ++generation;
  const engine = engines[state.edition];
  const args = assemblyArguments();
  const started = performance.now();
  const result = await engine.run({ args, files: tableFiles(), stdin: programEditor.value });
  if (mine !== generation) return;
  lastResult = { ...result, args, milliseconds: performance.now() - started };
  showResult(lastResult);
  await check(mine);
  await explain(mine);
  document.body.dataset.runs = String(mine);  // the browser test waits on it
}

async function check(mine) {
  checkMarks = [];
  if (known.has('--check') && state.tables.length > 0) {
    const args = [...optionArguments(state.values, known), ...tableArguments(), '--check'];
    const result = await engines[state.edition].run({ args, files: tableFiles(), stdin: '' });
    if (mine !== generation) return;
    checkMarks = parseDiagnostics(result.errText);
    showCheck(result.errText);
  }
  renderTabs();
  showTableMarks();
}

async function explain(mine) {
  if (!known.has('--explain')) return;
  const box = $('explain');
  box.hidden = false;
  const line = programEditor.cursorLine();
  const text = programEditor.lineText(line);
  $('explain-line').textContent = String(line);
  if (text.trim() === '') {
    $('explain-output').textContent = '(an empty line)';
    return;
  }
  const args = [...optionArguments(state.values, known), ...tableArguments(), '--explain', text];
  const result = await engines[state.edition].run({ args, files: tableFiles(), stdin: '' });
  if (mine !== generation) return;
  $('explain-output').textContent = result.outText + result.errText;
}

// --- disassembling ------------------------------------------------------------

// A dropped or chosen file read back into a program with the data files
// loaded; the program replaces the one in the editor, the extended dialect
// is switched on, and the assembly that follows shows the file's bytes.
async function disassembleFile(file) {
  if (!file || !engines.full || !known.has('--disassemble')) return;
  const bytes = new Uint8Array(await file.arrayBuffer());
  const name = file.name || 'image.bin';
  const origin = $('disassemble-origin').value.trim();
  const values = { ...state.values, format: 'hex' };
  const args = [...optionArguments(values, known).filter((a) => a !== '--extended'), ...tableArguments(),
    '--disassemble', name, ...(origin ? ['--origin', origin] : [])];
  const files = [...tableFiles().filter(([n]) => n !== name), [name, bytes]];
  const result = await engines[state.edition].run({ args, files, stdin: '' });
  if (result.status !== 0) {
    toast(`Cannot disassemble ${name}: ${result.errText.trim().split('\n').pop()}`, true);
    return;
  }
  programEditor.value = result.outText;
  state.values.extended = true;
  buildOptionControls();
  document.body.dataset.disassembled = name;
  toast(`${name}: ${bytes.length} bytes disassembled`);
  await assemble();
}

// --- showing ----------------------------------------------------------------

function marksForTable(name) {
  return [...marksFor(assemblyMarks, name), ...marksFor(checkMarks, name)];
}

function showTableMarks() {
  tableEditor.setMarks(marksForTable(activeTable().name));
}

function hexDump(bytes) {
  const lines = [];
  for (let i = 0; i < bytes.length; i += 16) {
    const row = Array.from(bytes.subarray(i, i + 16), (b) => b.toString(16).toUpperCase().padStart(2, '0'));
    lines.push(`${i.toString(16).toUpperCase().padStart(5, '0')}  ${row.join(' ')}`);
  }
  return lines.join('\n');
}

function imageText(result) {
  const format = known.has('--format') ? state.values.format ?? 'hex' : 'hex';
  if (format === 'bin') return hexDump(result.out);
  return result.outText;
}

function countBytes(result) {
  const format = known.has('--format') ? state.values.format ?? 'hex' : 'hex';
  if (format === 'bin') return result.out.length;
  if (format !== 'hex') return null;
  const spaced = state.values.spaces ?? true;
  const text = result.outText.replace(/\s+/g, '');
  return spaced ? result.outText.trim().split(/\s+/).filter(Boolean).length : text.length / 2;
}

function jumpButton(diagnostic, text) {
  const button = document.createElement('button');
  button.type = 'button';
  button.className = `diagnostic ${diagnostic.kind}`;
  button.textContent = text;
  button.addEventListener('click', () => goToDiagnostic(diagnostic));
  return button;
}

function goToDiagnostic(d) {
  if (d.file === programName) {
    programEditor.goTo(d.line, d.column);
    return;
  }
  const i = state.tables.findIndex((t) => t.name === d.file);
  if (i < 0) return;
  selectTable(i);
  tableEditor.goTo(d.line, d.column);
}

// Standard error line by line; the located ones jump to their line.
function renderStderr(container, text) {
  const pre = document.createElement('pre');
  pre.className = 'stderr';
  for (const line of text.replace(/\n$/, '').split('\n')) {
    const [diagnostic] = parseDiagnostics(line);
    const known = diagnostic && (diagnostic.file === programName || state.tables.some((t) => t.name === diagnostic.file));
    pre.append(known ? jumpButton(diagnostic, line) : line, '\n');
  }
  container.append(pre);
}

function showResult(result) {
  const ok = result.status === 0;
  const status = $('status');
  status.className = `status ${ok ? 'ok' : 'failed'}`;
  status.textContent = ok ? `assembled in ${result.milliseconds.toFixed(1)} ms` : `status ${result.status}`;
  const executable = state.edition === 'full' ? 'tolvar' : 'tolvar16';
  $('command').textContent = `${executable} ${shellWords(result.args)} < program.asm`;

  assemblyMarks = parseDiagnostics(result.errText);
  programEditor.setMarks(marksFor(assemblyMarks, programName));

  const messages = $('messages');
  messages.replaceChildren();
  messages.className = `messages ${result.errText ? 'has-messages' : ''}`;
  if (result.errText) renderStderr(messages, result.errText);

  $('image-output').textContent = imageText(result);
  $('image-output').classList.toggle('empty', result.out.length === 0);
  const count = ok ? countBytes(result) : null;
  $('image-info').textContent = count === null ? '' : `${count} byte${count === 1 ? '' : 's'}`;

  const listing = result.files[listingFile];
  const symbols = result.files[symbolsFile];
  $('listing-symbols').hidden = !known.has('--listing');
  const decoder = new TextDecoder();
  $('listing-output').textContent = listing ? decoder.decode(listing) : '';
  $('symbols-output').textContent = symbols ? decoder.decode(symbols) : '';
  renderDownloads(ok);
}

function showCheck(text) {
  if (!text) return;
  const messages = $('messages');
  const head = document.createElement('h3');
  head.textContent = 'Table check (--check)';
  messages.append(head);
  messages.classList.add('has-messages');
  renderStderr(messages, text);
}

// --- downloads and the share link ---------------------------------------------

function saveAs(name, bytes) {
  const url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
  const link = Object.assign(document.createElement('a'), { href: url, download: name });
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 1000);
}

async function downloadImage(format) {
  const values = { ...state.values, format: format.name };
  const args = [...optionArguments(values, known), ...tableArguments()];
  const result = await engines[state.edition].run({ args, files: tableFiles(), stdin: programEditor.value });
  if (result.status !== 0) return toast(`The program does not assemble: ${result.errText.split('\n')[0]}`);
  saveAs(format.file, result.out);
}

function renderDownloads(ok) {
  const box = $('downloads');
  box.replaceChildren();
  const formats = known.has('--format') ? imageFormats : imageFormats.slice(0, 1);
  for (const format of formats) {
    const button = Object.assign(document.createElement('button'), { type: 'button', textContent: format.file, disabled: !ok });
    button.title = `The image in the ${format.name} format`;
    button.addEventListener('click', () => downloadImage(format));
    box.append(button);
  }
  for (const name of [listingFile, symbolsFile]) {
    const bytes = lastResult?.files?.[name];
    if (!bytes) continue;
    const button = Object.assign(document.createElement('button'), { type: 'button', textContent: name });
    button.addEventListener('click', () => saveAs(name, bytes));
    box.append(button);
  }
}

function toast(text, long = false) {
  const box = $('toast');
  box.textContent = text;
  box.hidden = false;
  clearTimeout(box.timer);
  box.timer = setTimeout(() => (box.hidden = true), long ? 9000 : 3500);
}

function shareState() {
  return {
    v: 1, edition: state.edition, values: state.values, active: state.active, program: programEditor.value,
    tables: state.tables.map((t) => (bundled.get(t.name) === t.text ? { name: t.name, ref: t.name } : { name: t.name, text: t.text })),
  };
}

async function share() {
  const fragment = await encodeState(shareState());
  const url = `${location.origin}${location.pathname}#${fragment}`;
  history.replaceState(null, '', `#${fragment}`);
  $('share').dataset.link = url;
  try {
    // A browser that asks the user first must not hold the page up.
    await Promise.race([navigator.clipboard.writeText(url), new Promise((resolve) => setTimeout(resolve, 1000))]);
  } catch {
    // the address bar holds the link too
  }
  if (url.length > linkWarningLength) {
    toast(`The link is ${url.length} characters long: some browsers, mail and chat programs cut links over ` +
      `${linkWarningLength}. Unchanged bundled tables travel as their name only.`, true);
    $('share').dataset.warned = 'true';
  } else {
    toast(`Link copied (${url.length} characters); it is in the address bar too.`);
    $('share').dataset.warned = 'false';
  }
}

async function restore(saved) {
  state.edition = saved.edition === 'compact' ? 'compact' : 'full';
  state.values = saved.values && typeof saved.values === 'object' ? saved.values : {};
  state.tables = [];
  for (const t of saved.tables || []) {
    const text = t.ref !== undefined ? await fetchText(t.ref).catch(() => '') : String(t.text ?? '');
    state.tables.push({ name: String(t.name), text });
  }
  programEditor.value = String(saved.program ?? '');
  $('edition').value = state.edition;
  buildOptionControls();
  selectTable(Number(saved.active) || 0);
}

async function loadExample(example) {
  state.tables = [];
  for (const path of example.tables) state.tables.push({ name: path, text: await fetchText(path) });
  programEditor.value = await fetchText(example.program);
  selectTable(state.tables.length - 1);
}

// --- wiring -------------------------------------------------------------------

function wire() {
  document.querySelector('.skip').addEventListener('click', (event) => {
    event.preventDefault();
    programEditor.goTo(1);
  });
  $('assemble').addEventListener('click', assemble);
  $('disassemble-file').addEventListener('change', async (e) => {
    const [file] = e.target.files;
    await disassembleFile(file);
    e.target.value = '';
  });
  const programPane = document.querySelector('.program-pane');
  programPane.addEventListener('dragover', (event) => {
    if (known.has('--disassemble') && event.dataTransfer?.types.includes('Files')) event.preventDefault();
  });
  programPane.addEventListener('drop', (event) => {
    const file = event.dataTransfer?.files?.[0];
    if (!file || !known.has('--disassemble')) return;
    event.preventDefault();
    disassembleFile(file);
  });
  $('share').addEventListener('click', share);
  $('edition').addEventListener('change', (e) => {
    state.edition = e.target.value;
    schedule(0);
  });
  $('add-table').addEventListener('change', async (e) => {
    const choice = e.target.value;
    e.target.value = '';
    if (!choice) return;
    const text = choice === '*new' ? '* my processor\nNOP|00\nLD A,#|3E #\nJP $|C3 $\n' : await fetchText(choice);
    state.tables.push({ name: uniqueName(choice === '*new' ? 'my.dat' : choice), text });
    selectTable(state.tables.length - 1);
    schedule(0);
  });
  $('example').addEventListener('change', async (e) => {
    const example = catalog.examples[Number(e.target.value)];
    e.target.value = '';
    if (!example) return;
    await loadExample(example);
    schedule(0);
  });
  $('table-name').addEventListener('change', (e) => {
    if (state.tables.length === 0) return;
    activeTable().name = uniqueName(e.target.value.trim() || 'table.dat', state.active);
    renderTabs();
    schedule(0);
  });
  const move = (step) => {
    const to = state.active + step;
    if (to < 0 || to >= state.tables.length) return;
    [state.tables[state.active], state.tables[to]] = [state.tables[to], state.tables[state.active]];
    selectTable(to);
    schedule(0);
  };
  $('table-left').addEventListener('click', () => move(-1));
  $('table-right').addEventListener('click', () => move(1));
  $('table-remove').addEventListener('click', () => {
    state.tables.splice(state.active, 1);
    selectTable(state.active - (state.active >= state.tables.length ? 1 : 0));
    schedule(0);
  });
  document.addEventListener('keydown', (event) => {
    if (event.key === 'Enter' && (event.ctrlKey || event.metaKey)) {
      event.preventDefault();
      assemble();
    }
  });
  window.addEventListener('hashchange', async () => {
    const saved = await decodeState(location.hash);
    if (saved) {
      await restore(saved);
      schedule(0);
    }
  });
}

async function start() {
  wire();
  try {
    const [loaded] = await Promise.all([fetch('catalog.json').then((r) => r.json()), loadEngines()]);
    catalog = loaded;
  } catch (error) {
    $('status').textContent = `cannot start: ${error.message}`;
    $('status').className = 'status failed';
    return;
  }
  const screen = await engines.full.run({ args: ['--help-extensions'] });
  known = screen.status === 0 ? knownOptions(screen.outText) : new Set();
  document.body.dataset.options = [...known].join(' ');
  fillCatalogMenus();
  buildOptionControls();
  $('disassemble').hidden = !known.has('--disassemble');
  const saved = await decodeState(location.hash);
  if (saved) await restore(saved);
  else if (catalog.examples.length > 0) await loadExample(catalog.examples[0]);
  await assemble();
  document.body.dataset.ready = 'true';
}

start();
