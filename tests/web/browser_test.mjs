// Drives the playground page in Debian's Chromium (headless, through
// puppeteer-core), served from 127.0.0.1: choose a table, type a program,
// check the bytes shown; an error marks its line; a share link opens the
// same page again; with the 8051 table at 1200x900 the editors keep their
// height, the errors are on the first screen and a click on one scrolls
// its line into view; a binary file chosen under the program is
// disassembled into it; the page fits a phone's width and works from the
// keyboard; it links to its page of the manual. Exit status 77 (skipped) only when Chromium cannot start.
//   node browser_test.mjs PAGE_DIR [SCREENSHOT_DIR]
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import os from 'node:os';
import puppeteer from 'puppeteer-core';

const pageDir = path.resolve(process.argv[2]);
const shots = path.resolve(process.argv[3] || path.join(pageDir, '..', 'screenshots'));
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.json': 'application/json',
  '.wasm': 'application/wasm', '.md': 'text/plain; charset=utf-8' };

function serve() {
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://127.0.0.1');
    const file = path.join(pageDir, decodeURIComponent(url.pathname === '/' ? '/index.html' : url.pathname));
    if (!file.startsWith(pageDir) || !fs.statSync(file, { throwIfNoEntry: false })?.isFile()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'content-type': types[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

let failures = 0;
let checks = 0;
function check(condition, what, detail = '') {
  ++checks;
  if (condition) {
    console.log(`ok    ${what}`);
  } else {
    ++failures;
    console.log(`FAIL  ${what}${detail ? `\n      ${detail}` : ''}`);
  }
}

async function launch() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tolvar-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  try {
    const browser = await puppeteer.launch({ executablePath: chromium, args, headless: true, timeout: 60000,
      protocolTimeout: 60000 });
    return { browser, profile };
  } catch (error) {
    console.log(`SKIP: Chromium cannot start here (${chromium}): ${error.message.split('\n')[0]}`);
    process.exit(77);
  }
}

const runs = (page) => page.evaluate(() => Number(document.body.dataset.runs || 0));
async function afterRun(page, action) {
  const before = await runs(page);
  await action();
  await page.waitForFunction((n) => Number(document.body.dataset.runs || 0) > n, { timeout: 20000 }, before);
}
const text = (page, selector) => page.$eval(selector, (e) => e.textContent);

async function openPage(browser, url, width = 1400, height = 900) {
  const page = await browser.newPage();
  await page.setViewport({ width, height });
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto(url);
  await page.waitForFunction(() => document.body.dataset.ready === 'true', { timeout: 30000 });
  return { page, errors };
}

async function typeProgram(page, program) {
  await page.click('#program-editor textarea');
  await page.keyboard.down('Control');
  await page.keyboard.press('a');
  await page.keyboard.up('Control');
  await page.keyboard.press('Backspace');
  await page.keyboard.type(program);
  await afterRun(page, async () => {
    await page.keyboard.down('Control');
    await page.keyboard.press('Enter');
    await page.keyboard.up('Control');
  });
}

// The 8051 example and its 290-line table at 1200x900, with an error on the
// program's last line.
async function largeTable(browser, base) {
  const { page, errors } = await openPage(browser, base, 1200, 900);
  const example = await page.$$eval('#example option', (o) => o.find((e) => e.textContent.startsWith('8051/hello.asm')).value);
  await page.select('#example', example);
  await page.waitForFunction(() => document.querySelector('#table-tabs').textContent.includes('tables/8051.dat'));
  const errorLine = await page.$eval('#program-editor textarea', (t) => {
    t.value = `${t.value.replace(/\n$/, '')}\nMOV A,#10\n`;
    t.dispatchEvent(new Event('input'));
    return t.value.split('\n').length - 1;
  });
  await afterRun(page, () => page.click('#assemble'));
  const layout = await page.evaluate(() => {
    const box = (selector) => document.querySelector(selector).getBoundingClientRect();
    const table = document.querySelector('#table-editor textarea');
    return { pageHeight: document.documentElement.scrollHeight, viewport: window.innerHeight,
      tableBottom: box('#table-editor').bottom, programBottom: box('#program-editor').bottom,
      tableScrolls: table.scrollHeight > table.clientHeight, error: box('#messages .diagnostic.error').toJSON() };
  });
  check(layout.pageHeight <= 1.25 * layout.viewport && layout.tableBottom <= layout.viewport &&
    layout.programBottom <= layout.viewport, 'with the 8051 table the editors keep their height and the page about one screen',
    JSON.stringify(layout));
  check(layout.tableScrolls, 'the 8051 table scrolls inside its editor', JSON.stringify(layout));
  check(layout.error.top >= 0 && layout.error.bottom <= layout.viewport, 'the error is on the first screen',
    JSON.stringify(layout.error));
  await page.screenshot({ path: path.join(shots, 'large-table.png') });
  await page.click('#messages .diagnostic.error');
  const shown = await page.evaluate((line) => {
    const text = document.querySelector('#program-editor textarea');
    const style = getComputedStyle(text);
    const height = parseFloat(style.lineHeight);
    const top = parseFloat(style.paddingTop) + (line - 1) * height - text.scrollTop;
    const editor = text.getBoundingClientRect();
    return { scrollTop: text.scrollTop, top, bottom: top + height, clientHeight: text.clientHeight,
      onScreen: editor.top + top >= 0 && editor.top + top + height <= window.innerHeight,
      cursor: text.value.slice(0, text.selectionStart).split('\n').length };
  }, errorLine);
  check(shown.scrollTop > 0 && shown.top >= 0 && shown.bottom <= shown.clientHeight && shown.onScreen,
    `a click on the error scrolls line ${errorLine} into view`, JSON.stringify(shown));
  check(shown.cursor === errorLine, `the click puts the cursor on line ${errorLine}`, JSON.stringify(shown));
  if ((await page.evaluate(() => document.body.dataset.options)).split(' ').includes('--explain')) {
    await page.waitForFunction((line) => document.querySelector('#explain-line').textContent === String(line),
      { timeout: 10000 }, errorLine).then(() => check(true, 'the explanation follows the cursor to the error'),
      async () => check(false, 'the explanation follows the cursor to the error', await text(page, '#explain-line')));
  }
  check(errors.length === 0, 'no script errors with the large table', errors.join('; '));
  await page.screenshot({ path: path.join(shots, 'large-table-error.png') });
  await page.close();
}

async function main() {
  const server = await serve();
  const base = `http://127.0.0.1:${server.address().port}/`;
  const { browser, profile } = await launch();
  fs.mkdirSync(shots, { recursive: true });
  try {
    const { page, errors } = await openPage(browser, base);
    check((await text(page, '#image-output')) === '\n2C 2C 01 2C 0C 00 4E FB 3F F5 FF 00 FF \n',
      'the made-up example assembles on load', JSON.stringify(await text(page, '#image-output')));
    await page.screenshot({ path: path.join(shots, 'desktop.png') });
    const manual = await page.$eval('#manual-link', (a) => a.href);
    const manualText = await page.evaluate(async (url) => (await fetch(url)).text(), manual);
    check(manualText.startsWith('# The playground page'), 'the page links to its page of the manual', manual);

    // Choose a table: drop the example's, add the Z80 table.
    while (await page.$eval('#table-remove', (b) => !b.disabled)) await page.click('#table-remove');
    await page.select('#add-table', 'tables/z80.dat');
    await page.waitForFunction(() => document.querySelector('#table-tabs').textContent.includes('tables/z80.dat'));
    await typeProgram(page, '@START: LD A,5\nNOP\nJR @START\n');
    check((await text(page, '#image-output')) === '\n3E 05 00 18 FB \n', 'a typed Z80 program shows its bytes',
      JSON.stringify(await text(page, '#image-output')));
    check((await text(page, '#command')).includes('-f tables/z80.dat'), 'the command line names the table');

    // An error marks its line and the message jumps there.
    await typeProgram(page, 'NOP\nNOP\nLD A,300\nNOP\n');
    const marked = await page.$$eval('#program-editor .marks .mark.error', (m) => m.map((e) => e.dataset.line));
    check(marked.length === 1 && marked[0] === '3', 'an error marks line 3 of the program', `marked: ${marked}`);
    const messages = await text(page, '#messages');
    check(messages.includes('<stdin>:3:1: error: Illegal opcode'), 'the error is shown in the gnu form', messages);
    await page.click('#messages .diagnostic.error');
    const cursor = await page.$eval('#program-editor textarea', (t) => t.value.slice(0, t.selectionStart).split('\n').length);
    check(cursor === 3, 'the message puts the cursor on line 3', `cursor on line ${cursor}`);
    check((await text(page, '#image-output')) === '', 'no image after an error');

    // Options: big-endian turns the word around (a control the module knows).
    await typeProgram(page, 'LD HL,$1234\n');
    await afterRun(page, () => page.click('#option-bigEndian'));
    check((await text(page, '#image-output')) === '\n21 12 34 \n', 'big-endian places the high byte first',
      JSON.stringify(await text(page, '#image-output')));

    // The compact build has no constant expressions.
    await typeProgram(page, 'LD A,$(2*3)\n');
    check((await text(page, '#image-output')) === '\n3E 06 \n', 'the full build computes $(2*3)');
    await afterRun(page, () => page.select('#edition', 'compact'));
    check((await text(page, '#messages')).includes('Illegal opcode'), 'the compact build rejects $(2*3)');
    await afterRun(page, () => page.select('#edition', 'full'));

    // A share link opens the same tables, program and options.
    await typeProgram(page, '@L: LD B,2\nDJNZ @L\n');
    await page.click('#share');
    await page.waitForFunction(() => document.querySelector('#share').dataset.link);
    const link = await page.$eval('#share', (b) => b.dataset.link);
    check(link.startsWith(base) && link.includes('#z=') && link.length < 400, 'the share link is short for a bundled table',
      `${link.length} characters`);
    const shared = await openPage(browser, link);
    check((await shared.page.$eval('#program-editor textarea', (t) => t.value)) === '@L: LD B,2\nDJNZ @L\n',
      'the share link carries the program');
    check((await text(shared.page, '#table-tabs')).trim() === '1. tables/z80.dat', 'the share link carries the tables');
    check(await shared.page.$eval('#option-bigEndian', (c) => c.checked), 'the share link carries the options');
    check((await text(shared.page, '#image-output')) === (await text(page, '#image-output')),
      'the shared page shows the same bytes', await text(shared.page, '#image-output'));

    // A changed table travels whole; a big one gets a warning.
    await shared.page.close();
    await page.bringToFront();
    await page.click('#table-editor textarea');
    await page.$eval('#table-editor textarea', (t) => {
      t.value += Array.from({ length: 3000 }, (_, i) => `X${(i * 7919) % 10007}${'ABCDEFGH'[i % 8]} #|${(i * 31) % 97} #`).join('\n');
      t.dispatchEvent(new Event('input'));
    });
    await page.click('#share');
    await page.waitForFunction(() => document.querySelector('#share').dataset.warned === 'true', { timeout: 10000 })
      .then(() => check(true, 'a long share link is warned about'), () => check(false, 'a long share link is warned about'));

    // --check findings in the table editor, where the module has --check.
    const options = await page.evaluate(() => document.body.dataset.options);
    if (options.split(' ').includes('--check')) {
      await page.$eval('#table-editor textarea', (t) => {
        t.value = 'NOP|00\n\nLD A,#|3E #\n';
        t.dispatchEvent(new Event('input'));
      });
      await afterRun(page, () => page.click('#assemble'));
      const findings = await page.$$eval('#table-editor .marks .mark', (m) => m.map((e) => e.dataset.line));
      check(findings.length > 0, '--check marks a finding in the table editor', `marked: ${findings}`);
    } else {
      console.log('note  this module has no --check: the finding marks are not checked');
    }
    if (options.split(' ').includes('--explain')) {
      await typeProgram(page, 'NOP\nLD A,5\n');
      await page.keyboard.press('ArrowUp');
      await page.waitForFunction(() => document.querySelector('#explain-output').textContent.includes("line 'LD A,5'"),
        { timeout: 10000 }).then(() => check(true, '--explain tells how the line under the cursor is assembled'),
        async () => check(false, '--explain tells how the line under the cursor is assembled', await text(page, '#explain-output')));
      await page.screenshot({ path: path.join(shots, 'explain.png') });
    } else {
      console.log('note  this module has no --explain: the explanation is not checked');
    }
    // Disassemble mode: a binary file chosen under the program becomes the
    // program, which assembles back to the file's bytes.
    if (options.split(' ').includes('--disassemble')) {
      await typeProgram(page, 'NOP\n');
      await afterRun(page, () => page.$eval('#table-editor textarea', (t) => {
        t.value = 'NOP|00\nLD A,#|3E #\nJR $|18 ^\n';
        t.dispatchEvent(new Event('input'));
      }));
      const binary = path.join(os.tmpdir(), `tolvar-page-${process.pid}.bin`);
      fs.writeFileSync(binary, Buffer.from([0x3e, 0x05, 0x00, 0x18, 0xfb]));
      await page.$eval('#disassemble-origin', (e) => { e.value = '$100'; });
      const input = await page.$('#disassemble-file');
      await input.uploadFile(binary);
      await page.waitForFunction(() => document.querySelector('#image-output').textContent.includes('18 FB'),
        { timeout: 20000 }).catch(() => {});
      fs.rmSync(binary, { force: true });
      const program = await page.$eval('#program-editor textarea', (t) => t.value);
      check(program.includes('@L0100:') && program.includes('JR @L0100'), 'a chosen binary file is disassembled into the program',
        program);
      check((await text(page, '#image-output')) === '\n3E 05 00 18 FB \n', 'the disassembled program assembles to the file',
        JSON.stringify(await text(page, '#image-output')));
      await page.screenshot({ path: path.join(shots, 'disassemble.png') });
    } else {
      console.log('note  this module has no --disassemble: the disassemble mode is not checked');
    }
    check(errors.length === 0, 'no script errors on the page', errors.join('; '));
    await page.close();

    await largeTable(browser, base);

    // Phone width, and the keyboard alone.
    const phone = await openPage(browser, base, 390, 844);
    const overflow = await phone.page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
    check(overflow <= 0, 'nothing sticks out at phone width', `${overflow} px too wide`);
    await phone.page.screenshot({ path: path.join(shots, 'phone.png'), fullPage: true });
    await phone.page.keyboard.press('Tab');
    await phone.page.keyboard.press('Enter');
    const focused = await phone.page.evaluate(() => document.activeElement?.getAttribute('aria-label'));
    check(focused === 'Program text', 'the skip link puts the keyboard in the program', `focus on ${focused}`);
    await phone.page.keyboard.press('End');
    await phone.page.keyboard.press('Enter');
    await phone.page.keyboard.type('        HALT');
    await afterRun(phone.page, async () => {
      await phone.page.keyboard.down('Control');
      await phone.page.keyboard.press('Enter');
      await phone.page.keyboard.up('Control');
    });
    check((await text(phone.page, '#image-output')).includes('FF FF'), 'a line typed from the keyboard alone assembles',
      await text(phone.page, '#image-output'));
    await phone.page.close();
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  console.log(`${checks - failures} passed, ${failures} failed`);
  process.exit(failures === 0 ? 0 : 1);
}

main().catch((error) => {
  console.log(`FAIL  ${error.stack}`);
  process.exit(1);
});
