// Prints the browser build's figures: each file's size on disk and as served (the bytes that
// crossed the wire, compression included), the time from opening the page to its first drawn
// frame on an emulated phone link (100 ms latency, 1.25 MB/s down) at 390x844 CSS pixels and
// pixel ratio 3, and frames per second and CPU time per frame (the world's step plus issuing its
// draw calls) while the autopilot plays the shipped level in headless Chromium with software
// WebGL. Usage: node tests/web/figures.mjs [seconds of play] [first-frame runs]
// SEAM_WEB_DIR and SEAM_WEB_SERVE name another build folder and server script.
import {spawn} from 'node:child_process';
import {once} from 'node:events';
import {statSync} from 'node:fs';
import {createInterface} from 'node:readline';
import {fileURLToPath} from 'node:url';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const dir = process.env.SEAM_WEB_DIR || path.join(root, 'build/web');
const serveScript = process.env.SEAM_WEB_SERVE || path.join(root, 'tools/web-serve');
const seconds = Number(process.argv[2] || 20);
const runs = Number(process.argv[3] || 3);
const phone = {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true};
const link = {offline: false, latency: 100, downloadThroughput: 1.25e6, uploadThroughput: 0.5e6};
const kb = n => (n / 1024).toFixed(0) + ' KiB';

const server = spawn('python3', [serveScript, '--dir', dir, '--port', '0'],
  {stdio: ['ignore', 'pipe', 'inherit']});
const [line] = await once(createInterface({input: server.stdout}), 'line');
const base = line.replace(/^serving /, '');
const browser = await puppeteer.launch({executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: 'new', protocolTimeout: 600000,
  args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-sandbox']});

async function open(query) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.emulate({viewport: phone, userAgent: 'Mozilla/5.0 (Linux; Android 14) Mobile'});
  const cdp = await page.createCDPSession();
  await cdp.send('Network.enable');
  await cdp.send('Network.setCacheDisabled', {cacheDisabled: true});
  await cdp.send('Network.emulateNetworkConditions', link);
  const urls = new Map(), served = new Map();
  cdp.on('Network.requestWillBeSent', e => {
    if (e.request.url.startsWith('http')) urls.set(e.requestId, new URL(e.request.url).pathname);
  });
  cdp.on('Network.loadingFinished', e => {
    const name = urls.get(e.requestId);
    if (name) served.set(name, (served.get(name) || 0) + e.encodedDataLength);
  });
  await page.goto(base + query);
  await page.waitForFunction(() => window.seamPage && window.seamPage.state !== 'loading',
    {timeout: 120000});
  const atFirstFrame = new Map(served);
  const failed = await page.evaluate(() => window.seamPage.failed);
  if (failed) throw new Error(`the page failed: ${failed}`);
  return {page, context, served, atFirstFrame};
}

try {
  const firsts = [];
  let served, atFirstFrame;
  for (let i = 0; i < runs; ++i) {
    const run = await open('');
    firsts.push(await run.page.evaluate(() => window.seamPage.firstFrameMs));
    await new Promise(r => setTimeout(r, 3000));  // what the page fetches after its first frame
    ({served, atFirstFrame} = run);
    await run.context.close();
  }
  // Files finished by the first frame, then those that came after it (sounds, icons).
  let total = 0, first = 0;
  for (const [name, bytes] of [...served].sort((a, b) => b[1] - a[1])) {
    let disk = '';
    try { disk = kb(statSync(path.join(dir, name === '/' ? 'index.html' : name)).size); } catch {}
    const when = atFirstFrame.get(name) === bytes ? 'before the first frame' : 'after it';
    console.log(`${name.padEnd(32)} ${disk.padStart(9)} on disk  ${kb(bytes).padStart(9)} served  ${when}`);
    total += bytes;
    if (atFirstFrame.get(name) === bytes) first += bytes;
  }
  const mib = n => `${kb(n)} (${(n / 1048576).toFixed(2)} MiB)`;
  console.log(`served before the first frame: ${mib(first)}; in all: ${mib(total)}`);
  firsts.sort((a, b) => a - b);
  console.log(`first frame at 390x844, pixel ratio 3, 100 ms / 1.25 MB/s: ` +
    `${firsts.map(t => (t / 1000).toFixed(2)).join(' s, ')} s (median ` +
    `${(firsts[Math.floor(firsts.length / 2)] / 1000).toFixed(2)} s)`);

  const {page, context} = await open('?autopilot=1');
  const stats = () => page.evaluate(() => [performance.now(), Module.ccall('seam_frames', 'number', [], []),
    Module.ccall('seam_frame_cpu_ms', 'number', [], [])]);
  await new Promise(r => setTimeout(r, 2000));
  const [t0, f0] = await stats();
  await new Promise(r => setTimeout(r, seconds * 1000));
  const [t1, f1, cpu] = await stats();
  const canvas = await page.evaluate(() => [canvas.width, canvas.height]);
  console.log(`autopilot at 390x844, pixel ratio 3 (canvas ${canvas.join('x')} px): ` +
    `${((f1 - f0) / ((t1 - t0) / 1000)).toFixed(1)} frames/s, ${cpu.toFixed(2)} ms CPU per frame`);
  await context.close();
} finally {
  await browser.close();
  server.kill();
}
