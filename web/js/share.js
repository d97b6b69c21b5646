// The share link: tables, program and options in the URL fragment,
// compressed (deflate, then base64url). A table that is a bundled one,
// unchanged, travels as its name only.

export const linkWarningLength = 8000;

function toBase64Url(bytes) {
  let text = '';
  for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(text).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

function fromBase64Url(text) {
  const binary = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
  return Uint8Array.from(binary, (c) => c.charCodeAt(0));
}

async function through(stream, bytes) {
  const piped = new Blob([bytes]).stream().pipeThrough(stream);
  return new Uint8Array(await new Response(piped).arrayBuffer());
}

// state: any JSON value; the fragment to put after '#'.
export async function encodeState(state) {
  const bytes = new TextEncoder().encode(JSON.stringify(state));
  return 'z=' + toBase64Url(await through(new CompressionStream('deflate-raw'), bytes));
}

// The state of a fragment made by encodeState, or null.
export async function decodeState(fragment) {
  const text = fragment.replace(/^#/, '');
  if (!text.startsWith('z=')) return null;
  try {
    const bytes = await through(new DecompressionStream('deflate-raw'), fromBase64Url(text.slice(2)));
    return JSON.parse(new TextDecoder().decode(bytes));
  } catch {
    return null;
  }
}
