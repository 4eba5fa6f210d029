// tools/web-serve on a small folder of its own: compressed copies sent to browsers that take
// them, with the original's type; validators that answer 304; nothing outside the folder.
import {test, before, after} from 'node:test';
import assert from 'node:assert/strict';
import {spawn} from 'node:child_process';
import {once} from 'node:events';
import {mkdtempSync, writeFileSync, rmSync, utimesSync} from 'node:fs';
import {request} from 'node:http';
import {createInterface} from 'node:readline';
import {tmpdir} from 'node:os';
import {fileURLToPath} from 'node:url';
import {brotliCompressSync, gzipSync, brotliDecompressSync, gunzipSync} from 'node:zlib';
import path from 'node:path';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
let dir, server, port;
const wasm = Buffer.alloc(4096, 'wasm bytes ');

before(async () => {
  dir = mkdtempSync(path.join(tmpdir(), 'seam-serve-'));
  writeFileSync(path.join(dir, 'index.html'), '<!doctype html><title>t</title>');
  writeFileSync(path.join(dir, 'seamline.wasm'), wasm);
  writeFileSync(path.join(dir, 'seamline.wasm.br'), brotliCompressSync(wasm));
  writeFileSync(path.join(dir, 'seamline.wasm.gz'), gzipSync(wasm));
  writeFileSync(path.join(dir, 'manifest.webmanifest'), '{}');
  writeFileSync(path.join(dir, 'old.js'), 'new text');
  writeFileSync(path.join(dir, 'old.js.br'), brotliCompressSync('old text'));
  utimesSync(path.join(dir, 'old.js.br'), new Date(2000, 1, 1), new Date(2000, 1, 1));
  server = spawn('python3', [path.join(root, 'tools/web-serve'), '--dir', dir, '--port', '0'],
    {stdio: ['ignore', 'pipe', 'inherit']});
  const [line] = await once(createInterface({input: server.stdout}), 'line');
  port = Number(new URL(line.replace(/^serving /, '')).port);
});

after(() => {
  server?.kill();
  rmSync(dir, {recursive: true, force: true});
});

function get(pathname, headers = {}) {
  return new Promise((resolve, reject) => {
    const req = request({host: '127.0.0.1', port, path: pathname, headers}, res => {
      const parts = [];
      res.on('data', d => parts.push(d));
      res.on('end', () => resolve({status: res.statusCode, headers: res.headers, body: Buffer.concat(parts)}));
    });
    req.on('error', reject);
    req.end();
  });
}

test('a large file goes out in the best encoding the browser takes, typed as the file itself', async () => {
  const cases = [
    {accept: 'gzip, deflate, br', encoding: 'br', decode: brotliDecompressSync},
    {accept: 'gzip', encoding: 'gzip', decode: gunzipSync},
    {accept: '', encoding: undefined, decode: b => b},
  ];
  for (const c of cases) {
    const r = await get('/seamline.wasm', {'Accept-Encoding': c.accept});
    assert.equal(r.status, 200, c.accept);
    assert.equal(r.headers['content-encoding'], c.encoding, c.accept);
    assert.equal(r.headers['content-type'], 'application/wasm', c.accept);
    assert.equal(r.headers['vary'], 'Accept-Encoding', c.accept);
    assert.equal(r.headers['cache-control'], 'no-cache', c.accept);
    assert.ok(c.decode(r.body).equals(wasm), c.accept);
  }
});

test('types of the page files, a 304 for a current copy, and no stale compressed copy', async () => {
  const types = {'/': 'text/html; charset=utf-8', '/manifest.webmanifest': 'application/manifest+json'};
  for (const [p, type] of Object.entries(types)) assert.equal((await get(p)).headers['content-type'], type);
  const first = await get('/seamline.wasm', {'Accept-Encoding': 'br'});
  assert.ok(first.headers.etag);
  const again = await get('/seamline.wasm', {'Accept-Encoding': 'br', 'If-None-Match': first.headers.etag});
  assert.equal(again.status, 304);
  assert.equal(again.body.length, 0);
  const plain = await get('/seamline.wasm', {'If-None-Match': first.headers.etag});
  assert.equal(plain.status, 200, 'the uncompressed file has a tag of its own');
  // A .br older than its file belongs to another build: the file goes out as it is.
  const old = await get('/old.js', {'Accept-Encoding': 'br'});
  assert.equal(old.headers['content-encoding'], undefined);
  assert.equal(old.body.toString(), 'new text');
});

test('paths outside the folder and missing files are 404', async () => {
  for (const p of ['/../Makefile', '/%2e%2e/Makefile', '/nothing.js', '/..%2fMakefile'])
    assert.equal((await get(p)).status, 404, p);
});
