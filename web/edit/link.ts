// A level as a link: the file's bytes compressed with raw DEFLATE (the browser's CompressionStream('deflate-raw'))
// and written in base64url without padding, after '#level=' in the game's address.

const LINK_PREFIX = '#level=';

const LINK_MOST_BYTES = 1 << 20;

// DEFLATE inflates a byte to at most about a thousand: the decompressor is handed a link a slice at a time, so that
// what it makes of one slice is at most about a megabyte.
const LINK_SLICE = 1024;

// The stream's whole output; null as soon as it passes limit bytes, so that a link that inflates without end is
// stopped there instead of filling the memory. The browser's stream inflates all it is given at once, whether or
// not anyone reads it: the input goes in slices, each after the output of the last one has been read, and none
// after the limit.
async function streamBytes(bytes: Uint8Array, stream: CompressionStream | DecompressionStream, limit = Infinity): Promise<Uint8Array | null> {
  const writer = stream.writable.getWriter();
  let stopped = false;
  const feeding = (async () => {
    for (let at = 0; at < bytes.length && !stopped; at += LINK_SLICE) await writer.write(bytes.subarray(at, at + LINK_SLICE));
    if (!stopped) await writer.close();
  })();
  // A refusal of the input (a link that does not decompress) reaches the reader too, which says so.
  feeding.catch(() => undefined);
  const reader = stream.readable.getReader();
  const parts: Uint8Array[] = [];
  let size = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    size += value.length;
    if (size > limit) {
      stopped = true;
      reader.cancel().catch(() => undefined);
      return null;
    }
    parts.push(value);
  }
  const out = new Uint8Array(size);
  let at = 0;
  for (const part of parts) {
    out.set(part, at);
    at += part.length;
  }
  return out;
}

function toBase64Url(bytes: Uint8Array): string {
  let binary = '';
  for (let i = 0; i < bytes.length; i += 0x8000) {
    binary += String.fromCharCode.apply(null, Array.from(bytes.subarray(i, i + 0x8000)));
  }
  return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

// null when the text is not base64url.
function fromBase64Url(text: string): Uint8Array | null {
  if (!/^[A-Za-z0-9_-]*$/.test(text) || text.length % 4 === 1) return null;
  const binary = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

async function encodeLevelLink(level: Uint8Array): Promise<string> {
  return LINK_PREFIX + toBase64Url((await streamBytes(level, new CompressionStream('deflate-raw'))) ?? new Uint8Array(0));
}

// The level's bytes from a '#level=' fragment; a string is the reason it does not decode.
async function decodeLevelLink(fragment: string): Promise<Uint8Array | string> {
  if (!fragment.startsWith(LINK_PREFIX)) return 'the link holds no level';
  const packed = fromBase64Url(fragment.slice(LINK_PREFIX.length));
  if (!packed || packed.length === 0) return 'the link is cut or changed: it is not base64url';
  try {
    const bytes = await streamBytes(packed, new DecompressionStream('deflate-raw'), LINK_MOST_BYTES);
    if (!bytes) return 'the link holds more than 1 MiB';
    return bytes;
  } catch (error) {
    return 'the link is cut or changed: its level does not decompress';
  }
}
