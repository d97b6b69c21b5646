// The run's options as page controls. The classic flags always exist; every
// other control is shown only when the module lists its option on
// --help-extensions, so the page fits each stage of the program.

export const imageFormats = [
  { name: 'hex', file: 'program.hex' }, { name: 'bin', file: 'program.bin' },
  { name: 'ihex', file: 'program.ihx' }, { name: 'srec', file: 'program.srec' },
  { name: 'memh', file: 'program.memh' }, { name: 'mif', file: 'program.mif' },
  { name: 'logisim', file: 'program.lgs' }, { name: 'c', file: 'program.c' },
];

export const controls = [
  { id: 'spaces', label: 'Spaces', title: 'Spaces and line breaks in the hex output (-s)', kind: 'check', initial: true,
    args: (on) => (on ? [] : ['--spaces-off']) },
  { id: 'bigEndian', label: 'Big-endian', title: 'Big-endian 16-bit values (-b)', kind: 'check', initial: false,
    args: (on) => (on ? ['--big-endian'] : []) },
  { id: 'quiet', label: 'Quiet', title: 'An undefined label takes the value of the label defined last (-q)', kind: 'check',
    initial: false, args: (on) => (on ? ['--quiet'] : []) },
  { id: 'extended', label: 'Extended', title: 'The extended dialect (--extended)', kind: 'check', initial: false,
    option: '--extended', args: (on) => (on ? ['--extended'] : []) },
  { id: 'strict', label: 'Strict', title: 'Values cut to fit a field, and bytes placed twice, are errors (--strict)',
    kind: 'check', initial: false, option: '--strict', args: (on) => (on ? ['--strict'] : []) },
  { id: 'comment', label: 'Comment', title: 'The comment delimiter, at most 4 characters (-C)', kind: 'text', initial: '//',
    args: (text) => (text === '//' ? [] : ['-C', text]) },
  { id: 'format', label: 'Format', title: 'The image format (--format)', kind: 'select', initial: 'hex', option: '--format',
    values: imageFormats.map((f) => f.name), args: (name) => (name === 'hex' ? [] : ['--format', name]) },
  { id: 'symbolFormat', label: 'Symbols', title: 'The symbol file format (--symbol-format)', kind: 'select',
    initial: 'plain', option: '--symbol-format', values: ['plain', 'vice', 'sym', 'mlb'],
    args: (name) => (name === 'plain' ? [] : ['--symbol-format', name]) },
];

// The option names on a --help-extensions screen ("  --strict, --no-strict: ...").
export function knownOptions(screen) {
  const names = new Set();
  for (const line of screen.split('\n')) {
    const match = /^ {2}(-[^:]*):/.exec(line);
    if (!match) continue;
    for (const spelling of match[1].split(', ')) names.add(spelling.split(' ')[0]);
  }
  return names;
}

export function isAvailable(control, known) {
  return !control.option || known.has(control.option);
}

// The arguments the controls' values give, in the controls' order.
export function optionArguments(values, known) {
  return controls.filter((c) => isAvailable(c, known)).flatMap((c) => c.args(values[c.id] ?? c.initial));
}

// Arguments as a shell would need them typed.
export function shellWords(args) {
  return args.map((a) => (/^[A-Za-z0-9_./=:,+-]+$/.test(a) ? a : `'${a.replace(/'/g, `'\\''`)}'`)).join(' ');
}
