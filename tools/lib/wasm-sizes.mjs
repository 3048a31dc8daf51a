// What each part of a wasm file costs: its sections, and the code of its
// functions summed by the name's leading namespace (the file must keep its
// function names: built with --profiling-funcs). Sizes raw and gzipped.
//   node tools/lib/wasm-sizes.mjs FILE.wasm [TOP]
import { readFileSync } from 'node:fs';
import { gzipSync } from 'node:zlib';

const bytes = readFileSync(process.argv[2]);
const top = Number(process.argv[3] || 25);
let at = 8;
const leb = () => {
  let result = 0, shift = 0, b;
  do {
    b = bytes[at++];
    result += (b & 0x7f) * 2 ** shift;
    shift += 7;
  } while (b & 0x80);
  return result;
};
const sections = [];
while (at < bytes.length) {
  const id = bytes[at++];
  const size = leb();
  sections.push({ id, start: at, size });
  at += size;
}
const kNames = ['custom', 'type', 'import', 'function', 'table', 'memory', 'global', 'export', 'start',
  'element', 'code', 'data', 'datacount'];
const names = new Map();
let imports = 0;
// Function imports shift the indices of the code section.
for (const s of sections.filter((x) => x.id === 2)) {
  at = s.start;
  const n = leb();
  for (let i = 0; i < n; ++i) {
    const m = leb(); at += m;
    const f = leb(); at += f;
    const kind = bytes[at++];
    if (kind === 0) { leb(); ++imports; }
    else if (kind === 1) { at++; const flags = leb(); leb(); if (flags & 1) leb(); }
    else if (kind === 2) { const flags = leb(); leb(); if (flags & 1) leb(); }
    else if (kind === 3) { at += 2; }
  }
}
for (const s of sections.filter((x) => x.id === 0)) {
  at = s.start;
  const len = leb();
  const name = bytes.subarray(at, at + len).toString();
  at += len;
  if (name !== 'name') continue;
  while (at < s.start + s.size) {
    const sub = bytes[at++];
    const size = leb();
    const end = at + size;
    if (sub === 1) {
      const n = leb();
      for (let i = 0; i < n; ++i) {
        const index = leb();
        const l = leb();
        names.set(index, bytes.subarray(at, at + l).toString());
        at += l;
      }
    }
    at = end;
  }
}
console.log('sections (raw / gzipped bytes):');
for (const s of sections) {
  const part = bytes.subarray(s.start, s.start + s.size);
  console.log(`  ${kNames[s.id] || s.id}: ${s.size} / ${gzipSync(part, { level: 9 }).length}`);
}
const code = sections.find((s) => s.id === 10);
if (code) {
  at = code.start;
  const n = leb();
  const groups = new Map();
  for (let i = 0; i < n; ++i) {
    const size = leb();
    const body = bytes.subarray(at, at + size);
    at += size;
    const name = names.get(imports + i) || '(unnamed)';
    // The namespace or class before the first "::", with templates cut.
    const plain = name.replace(/<.*$/, '').replace(/\(.*$/, '');
    const parts = plain.split('::');
    const key = parts.length > 1 ? parts.slice(0, parts[0] === 'std' || parts[0] === 'nlohmann' ? 1 : 2).join('::') : '(C / runtime)';
    const g = groups.get(key) || { raw: 0, bodies: [] };
    g.raw += size;
    g.bodies.push(body);
    groups.set(key, g);
  }
  const rows = [...groups].map(([k, g]) => [k, g.raw, gzipSync(Buffer.concat(g.bodies), { level: 9 }).length])
    .sort((a, b) => b[2] - a[2]);
  console.log(`code by namespace or class (${n} functions; raw / gzipped alone bytes), the ${top} largest:`);
  for (const [k, raw, gz] of rows.slice(0, top)) console.log(`  ${k}: ${raw} / ${gz}`);
}
