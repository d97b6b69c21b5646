// Runs tolvar in WebAssembly: the module is compiled once, and every run
// gets a new instance of it, so nothing is carried from one run to the
// next and each shows what the command-line program prints. A run's
// request and answer cross into the module as bytes (see
// src/web/web_request.h): a 32-bit little-endian length before each text.

const encoder = new TextEncoder();

function toBytes(text) {
  return typeof text === 'string' ? encoder.encode(text) : text;
}

function encodeRequest({ args = [], files = {}, stdin = '' }) {
  const parts = [];
  const number = (n) => {
    const b = new Uint8Array(4);
    new DataView(b.buffer).setUint32(0, n, true);
    parts.push(b);
  };
  const text = (t) => {
    const b = toBytes(t);
    number(b.length);
    parts.push(b);
  };
  number(args.length);
  args.forEach(text);
  const pairs = Array.isArray(files) ? files : Object.entries(files);
  number(pairs.length);
  for (const [name, contents] of pairs) {
    text(name);
    text(contents);
  }
  text(stdin);
  const size = parts.reduce((sum, p) => sum + p.length, 0);
  const bytes = new Uint8Array(size);
  let at = 0;
  for (const p of parts) {
    bytes.set(p, at);
    at += p.length;
  }
  return bytes;
}

function decodeAnswer(bytes) {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  let at = 0;
  const number = () => {
    const n = view.getUint32(at, true);
    at += 4;
    return n;
  };
  const text = () => {
    const n = number();
    const b = bytes.slice(at, at + n);
    at += n;
    return b;
  };
  const status = number();
  const out = text();
  const err = text();
  const files = {};
  for (let n = number(); n > 0; --n) {
    const name = new TextDecoder().decode(text());
    files[name] = text();
  }
  return { status, out, err, files };
}

// `factory` is the module's createTolvarFull / createTolvarCompact;
// `wasmModule` the compiled WebAssembly.Module.
export class Engine {
  constructor(factory, wasmModule) {
    this.factory = factory;
    this.wasmModule = wasmModule;
  }

  async instance() {
    const wasmModule = this.wasmModule;
    return this.factory({
      instantiateWasm(imports, receive) {
        WebAssembly.instantiate(wasmModule, imports).then((instance) => receive(instance, wasmModule));
        return {};
      },
      print() {},
      printErr() {},
    });
  }

  // One whole run in a new instance: args is a list, files an object or a
  // list of [name, contents] pairs, stdin one text; every text a string
  // (sent as UTF-8) or a Uint8Array (sent as it is). The answer's out, err and files are
  // bytes (Uint8Array); outText/errText the same read as UTF-8.
  async run(request) {
    const m = await this.instance();
    const bytes = encodeRequest(request);
    const input = m._malloc(Math.max(bytes.length, 1));
    const sizeCell = m._malloc(4);
    m.HEAPU8.set(bytes, input);
    const answer = m._tolvar_web_run(input, bytes.length, sizeCell);
    if (answer === 0) throw new Error('tolvar: the module refused the request');
    const size = new DataView(m.HEAPU8.buffer).getUint32(sizeCell, true);
    const result = decodeAnswer(m.HEAPU8.slice(answer, answer + size));
    const decoder = new TextDecoder();
    result.outText = decoder.decode(result.out);
    result.errText = decoder.decode(result.err);
    return result;
  }
}

export { encodeRequest, decodeAnswer };
