// The page's engine (web/js/engine.js) under node: the modules of a page
// directory, compiled once, a new instance for every run.
import fs from 'node:fs';
import path from 'node:path';
import { createRequire } from 'node:module';
import { pathToFileURL } from 'node:url';

export async function loadEngines(page) {
  const pageDir = path.resolve(page);
  const { Engine } = await import(pathToFileURL(path.join(pageDir, 'js', 'engine.js')).href);
  const require = createRequire(import.meta.url);
  const engines = {};
  for (const [edition, name] of [['full', 'tolvar'], ['compact', 'tolvar16']]) {
    const factory = require(path.join(pageDir, `${name}.js`));
    const wasm = await WebAssembly.compile(fs.readFileSync(path.join(pageDir, `${name}.wasm`)));
    engines[edition] = new Engine(factory, wasm);
  }
  return engines;
}

// Bytes shown readably, as the e2e runner shows them.
export function escapeBytes(bytes) {
  let text = '';
  for (const c of bytes) {
    if (c === 10) text += '\\n';
    else if (c === 9) text += '\\t';
    else if (c === 13) text += '\\r';
    else if (c === 92) text += '\\\\';
    else if (c === 34) text += '\\"';
    else if (c >= 32 && c < 127) text += String.fromCharCode(c);
    else text += `\\x${c.toString(16).toUpperCase().padStart(2, '0')}`;
  }
  return text;
}

export function sameBytes(a, b) {
  return a.length === b.length && a.every((value, i) => value === b[i]);
}

// Where two runs differ, or '' when they do not.
export function describeDifference(expected, actual) {
  let text = '';
  for (const stream of ['out', 'err']) {
    if (expected[stream + 'Pattern'] !== undefined) {
      if (!matchesPattern(expected[stream + 'Pattern'], Buffer.from(actual[stream]).toString('latin1'))) {
        text += `  ${stream} does not match the pattern "${expected[stream + 'Pattern']}": "${escapeBytes(actual[stream])}"\n`;
      }
    } else if (!sameBytes(expected[stream], actual[stream])) {
      text += `  ${stream}: native "${escapeBytes(expected[stream])}"\n${' '.repeat(stream.length + 4)}wasm   "${escapeBytes(actual[stream])}"\n`;
    }
  }
  if (expected.status !== actual.status) text += `  status: native ${expected.status}, wasm ${actual.status}\n`;
  return text;
}

// The e2e runner's patterns: %w letters, %M a month, %d a digit, %_ a
// space or a digit, %% a percent sign.
export function matchesPattern(pattern, text) {
  if (pattern === '') return text === '';
  if (pattern[0] !== '%' || pattern.length < 2) {
    return text !== '' && text[0] === pattern[0] && matchesPattern(pattern.slice(1), text.slice(1));
  }
  const rest = pattern.slice(2);
  switch (pattern[1]) {
    case 'w':
      for (let n = 1; n <= text.length && /[A-Za-z]/.test(text[n - 1]); ++n) {
        if (matchesPattern(rest, text.slice(n))) return true;
      }
      return false;
    case 'M':
      return /^(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec)/.test(text) && matchesPattern(rest, text.slice(3));
    case 'd': return /^[0-9]/.test(text) && matchesPattern(rest, text.slice(1));
    case '_': return /^[ 0-9]/.test(text) && matchesPattern(rest, text.slice(1));
    default: return text !== '' && text[0] === pattern[1] && matchesPattern(rest, text.slice(1));
  }
}
