// Sizes and timings of the playground page, for doc/playground.md (measured, not
// asserted): the modules' sizes (plain and gzip), the time from loading
// the page to its first result in headless Chromium, and the time to
// assemble the largest example again (a new instance each time) in
// Chromium and under node.
//   node measure.mjs PAGE_DIR [RUNS]
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import puppeteer from 'puppeteer-core';
import { loadEngines } from './node_engine.mjs';

const pageDir = path.resolve(process.argv[2]);
const runs = Number(process.argv[3] || 25);
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const ms = (value) => `${value.toFixed(1)} ms`;

for (const file of ['tolvar.wasm', 'tolvar.js', 'tolvar16.wasm', 'tolvar16.js']) {
  const bytes = fs.readFileSync(path.join(pageDir, file));
  console.log(`${file}: ${(bytes.length / 1024).toFixed(0)} KiB, gzip ${(zlib.gzipSync(bytes, { level: 9 }).length / 1024).toFixed(0)} KiB`);
}

const catalog = JSON.parse(fs.readFileSync(path.join(pageDir, 'catalog.json'), 'utf8'));
const largest = [...catalog.examples].sort((a, b) =>
  fs.statSync(path.join(pageDir, b.program)).size - fs.statSync(path.join(pageDir, a.program)).size)[0];
const request = {
  args: ['--gnu-errors', ...largest.tables.flatMap((t) => ['-f', t]), '--listing', 'p.lst', '--symbols', 'p.sym'],
  files: largest.tables.map((t) => [t, new Uint8Array(fs.readFileSync(path.join(pageDir, t)))]),
  stdin: new Uint8Array(fs.readFileSync(path.join(pageDir, largest.program))),
};
console.log(`largest example: ${largest.program} with ${largest.tables.join(', ')}`);

const engines = await loadEngines(pageDir);
const nodeTimes = [];
for (let i = 0; i < runs; ++i) {
  const start = performance.now();
  await engines.full.run(request);
  nodeTimes.push(performance.now() - start);
}
console.log(`node: re-assemble the largest example, new instance each: median ${ms(median(nodeTimes))} over ${runs}`);

const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.json': 'application/json', '.wasm': 'application/wasm' };
const server = http.createServer((req, res) => {
  const url = new URL(req.url, 'http://127.0.0.1');
  const file = path.join(pageDir, url.pathname === '/' ? 'index.html' : decodeURIComponent(url.pathname));
  if (!fs.existsSync(file)) return res.writeHead(404).end();
  res.writeHead(200, { 'content-type': types[path.extname(file)] || 'application/octet-stream' });
  fs.createReadStream(file).pipe(res);
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tolvar-measure-'));
const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`];
if (process.getuid?.() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', args });
const firsts = [];
let page;
for (let i = 0; i < 5; ++i) {
  page = await browser.newPage();
  const start = Date.now();
  await page.goto(`http://127.0.0.1:${server.address().port}/`);
  await page.waitForFunction(() => document.body.dataset.ready === 'true');
  firsts.push(Date.now() - start);
  if (i < 4) await page.close();
}
console.log(`chromium: page load to the first result: median ${ms(median(firsts))} over 5 (${firsts.join(', ')} ms)`);
const pageTimes = await page.evaluate(async (largestExample, count) => {
  const { Engine } = await import('./js/engine.js');
  const module = await WebAssembly.compileStreaming(fetch('tolvar.wasm'));
  const engine = new Engine(window.createTolvarFull, module);
  const get = async (p) => new Uint8Array(await (await fetch(p)).arrayBuffer());
  const files = [];
  for (const t of largestExample.tables) files.push([t, await get(t)]);
  const req = { args: ['--gnu-errors', ...largestExample.tables.flatMap((t) => ['-f', t]), '--listing', 'p.lst', '--symbols', 'p.sym'],
    files, stdin: await get(largestExample.program) };
  const times = [];
  for (let i = 0; i < count; ++i) {
    const start = performance.now();
    await engine.run(req);
    times.push(performance.now() - start);
  }
  return times;
}, largest, runs);
console.log(`chromium: re-assemble the largest example, new instance each: median ${ms(median(pageTimes))} over ${runs}`);
await browser.close();
server.close();
fs.rmSync(profile, { recursive: true, force: true });
