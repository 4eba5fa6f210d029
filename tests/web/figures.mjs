// Prints the browser build's figures: download sizes (raw and gzip-compressed), the time from
// opening the page to its first drawn frame, and frames per second and CPU time per frame
// (the world's step plus issuing its draw calls) while the autopilot plays the shipped level in
// headless Chromium with software WebGL. Usage: node tests/web/figures.mjs [seconds]
import {spawn} from 'node:child_process';
import {once} from 'node:events';
import {readFileSync} from 'node:fs';
import {createInterface} from 'node:readline';
import {fileURLToPath} from 'node:url';
import {gzipSync} from 'node:zlib';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const dir = path.join(root, 'build/web');
const seconds = Number(process.argv[2] || 20);
const kb = n => (n / 1024).toFixed(0) + ' KiB';
for (const f of ['seamline.wasm', 'seamline.js', 'seamline.data', 'index.html']) {
  const data = readFileSync(path.join(dir, f));
  console.log(`${f.padEnd(14)} ${kb(data.length).padStart(9)}  gzip ${kb(gzipSync(data, {level: 9}).length).padStart(9)}`);
}
const server = spawn('python3', [path.join(root, 'tools/web-serve'), '--dir', dir, '--port', '0'],
  {stdio: ['ignore', 'pipe', 'inherit']});
const [line] = await once(createInterface({input: server.stdout}), 'line');
const base = line.replace(/^serving /, '');
const browser = await puppeteer.launch({executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: 'new', protocolTimeout: 600000,
  args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-sandbox']});
try {
  for (const scale of [1, 2]) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.emulate({viewport: {width: 360, height: 640, deviceScaleFactor: scale, isMobile: true,
      hasTouch: true}, userAgent: 'Mozilla/5.0 (Linux; Android 14) Mobile'});
    await page.goto(base + '?autopilot=1');
    await page.waitForFunction(() => window.seamPage && window.seamPage.state !== 'loading', {timeout: 60000});
    const first = await page.evaluate(() => window.seamPage.firstFrameMs);
    const stats = () => page.evaluate(() => [performance.now(), Module.ccall('seam_frames', 'number', [], []),
      Module.ccall('seam_frame_cpu_ms', 'number', [], [])]);
    await new Promise(r => setTimeout(r, 2000));
    const [t0, f0] = await stats();
    await new Promise(r => setTimeout(r, seconds * 1000));
    const [t1, f1, cpu] = await stats();
    console.log(`${360 * scale}x${640 * scale} px: first frame ${first.toFixed(0)} ms after opening, ` +
      `${((f1 - f0) / ((t1 - t0) / 1000)).toFixed(1)} frames/s, ${cpu.toFixed(2)} ms CPU per frame`);
    await context.close();
  }
} finally {
  await browser.close();
  server.kill();
}
