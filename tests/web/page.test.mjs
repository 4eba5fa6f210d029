// The browser build in headless Chromium with software WebGL 2, on a phone-sized touch screen:
// the page draws the first scene, a touch drag steers the runner, the autopilot wins the first
// level, and what it won is still there after a reload; storage that refuses writes still plays.
import {test, before, after} from 'node:test';
import assert from 'node:assert/strict';
import {spawn} from 'node:child_process';
import {once} from 'node:events';
import {createInterface} from 'node:readline';
import {fileURLToPath} from 'node:url';
import path from 'node:path';
import puppeteer from 'puppeteer-core';
import {PNG} from './png.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const phone = {width: 360, height: 640, deviceScaleFactor: 1, isMobile: true, hasTouch: true};
let server, base, browser;

before(async () => {
  server = spawn('python3', [path.join(root, 'tools/web-serve'), '--dir',
    process.env.SEAM_WEB_DIR || path.join(root, 'build/web'), '--port', '0'],
    {stdio: ['ignore', 'pipe', 'inherit']});
  const [line] = await once(createInterface({input: server.stdout}), 'line');
  base = line.replace(/^serving /, '');
  browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: 'new',
    protocolTimeout: 600000,
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-sandbox',
      '--disable-dev-shm-usage', '--autoplay-policy=no-user-gesture-required']});
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.kill();
});

// A fresh profile per test, so no test sees another's storage.
async function openPage(query = '', setup) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', e => errors.push(e.message));
  await page.emulate({viewport: phone, userAgent: 'Mozilla/5.0 (Linux; Android 14) Mobile'});
  if (setup) await page.evaluateOnNewDocument(setup);
  await page.goto(base + query);
  await started(page);
  return {page, context, errors};
}

async function started(page) {
  await page.waitForFunction(() => window.seamPage && window.seamPage.state !== 'loading',
    {timeout: 60000});
  const failed = await page.evaluate(() => window.seamPage.failed);
  assert.equal(failed, null, 'the page reported a failure');
}

const call = (page, name, ...args) => page.evaluate((n, a) =>
  Module.ccall(n, 'number', a.map(v => typeof v === 'string' ? 'string' : 'number'), a), name, args);
const sleep = ms => new Promise(r => setTimeout(r, ms));

async function framesPass(page, n) {
  const start = await call(page, 'seam_frames');
  await page.waitForFunction(s => Module.ccall('seam_frames', 'number', [], []) >= s,
    {timeout: 60000, polling: 50}, start + n);
}

async function shot(page) {
  return PNG.read(await page.screenshot({type: 'png'}));
}

test('the page draws the first scene on a portrait canvas sized to the screen', async () => {
  const {page, context, errors} = await openPage();
  await framesPass(page, 10);
  const canvas = await page.evaluate(() => {
    const c = document.getElementById('canvas'), r = c.getBoundingClientRect();
    return {w: c.width, h: c.height, cssW: r.width, cssH: r.height};
  });
  assert.deepEqual(canvas, {w: 360, h: 640, cssW: 360, cssH: 640});
  const img = await shot(page);
  // Not a black or single-colour page: grass on both sides, the pink track between them, and
  // many colours (trees, the runner, texts, the banner).
  for (const [x, y] of [[20, 300], [340, 250]]) {
    const grass = img.at(x, y);
    assert.ok(grass.g > grass.r + 40 && grass.g > grass.b, `grass at ${x},${y}: ${JSON.stringify(grass)}`);
  }
  const track = img.at(120, 400);
  assert.ok(track.r > 200 && track.r > track.g + 15, `track colour ${JSON.stringify(track)}`);
  assert.ok(img.distinctColours() > 200, `only ${img.distinctColours()} colours drawn`);
  assert.deepEqual(errors, []);
  await context.close();
});

test('a touch drag to the right steers the runner to the right, and back again', async () => {
  const {page, context} = await openPage();
  await framesPass(page, 5);
  const x0 = await call(page, 'seam_runner_x');
  await page.touchscreen.touchStart(180, 450);
  await framesPass(page, 3);
  for (let i = 1; i <= 8; ++i) {
    await page.touchscreen.touchMove(180 + 10 * i, 450);
    await framesPass(page, 1);
  }
  await framesPass(page, 5);
  const right = await call(page, 'seam_runner_x');
  assert.ok(right > x0 + 0.2, `runner at ${right} after the drag, was ${x0}`);
  for (let i = 1; i <= 16; ++i) {
    await page.touchscreen.touchMove(260 - 10 * i, 450);
    await framesPass(page, 1);
  }
  await framesPass(page, 5);
  const left = await call(page, 'seam_runner_x');
  await page.touchscreen.touchEnd();
  assert.ok(left < right - 0.2, `runner at ${left} after dragging back, was ${right}`);
  await context.close();
});

test('the autopilot wins the first level, and the won level is still there after a reload',
  {timeout: 420000}, async () => {
    const {page, context, errors} = await openPage('?autopilot=1');
    const level = () => call(page, 'seam_stored_int', 'ActiveLevelDataxaa');
    assert.equal(await level(), 0);
    await page.waitForFunction(() => Module.ccall('seam_stored_int', 'number', ['string'],
      ['ActiveLevelDataxaa']) >= 1, {timeout: 360000, polling: 500});
    const won = await level();
    assert.equal(await page.evaluate(() => window.localStorage.getItem('seamline:ActiveLevelDataxaa')),
      `i:${won}`);
    await page.goto(base);
    await started(page);
    assert.equal(await level(), won);
    await framesPass(page, 5);
    assert.deepEqual(errors, []);
    await context.close();
  });

test('storage that refuses writes lets the game play on and says so once', async () => {
  const {page, context} = await openPage('', () => {
    Storage.prototype.setItem = function () { throw new DOMException('blocked', 'SecurityError'); };
  });
  await page.touchscreen.touchStart(180, 450);  // the run starts, the game writes its state
  await framesPass(page, 30);
  await page.touchscreen.touchEnd();
  await framesPass(page, 10);
  const notices = await page.evaluate(() => window.seamPage.notices);
  assert.equal(notices.length, 1, JSON.stringify(notices));
  assert.match(notices[0], /progress is not saved/);
  assert.equal(await page.evaluate(() => window.seamPage.state), 'running');
  await context.close();
});

test('a browser without WebGL 2 gets a message, not a black page', async () => {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.evaluateOnNewDocument(() => {
    const get = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
      return kind === 'webgl2' ? null : get.call(this, kind, ...rest);
    };
  });
  await page.goto(base);
  await page.waitForFunction(() => window.seamPage && window.seamPage.state === 'failed');
  const shown = await page.$eval('#message', m => ({text: m.textContent, visible: m.offsetHeight > 0}));
  assert.ok(shown.visible);
  assert.match(shown.text, /WebGL 2/);
  await context.close();
});
