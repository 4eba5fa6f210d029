// The browser build in headless Chromium with software WebGL 2, on phone-sized touch screens,
// served by tools/web-serve: it draws with a quiet console, installs and plays offline from its
// own copy (the autopilot wins the first level, and the win is still there after a reload), takes
// a new build at the next start, ends every failed download in a message whose Retry works,
// steers by CSS pixels on any pixel ratio and from beside the game's column, asks to be turned
// upright in landscape, and vibrates on a knock-back only while the vibration switch is on.
import {test, before, after} from 'node:test';
import assert from 'node:assert/strict';
import {spawn, execFileSync} from 'node:child_process';
import {once} from 'node:events';
import {cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {createServer} from 'node:http';
import {tmpdir} from 'node:os';
import {createInterface} from 'node:readline';
import {fileURLToPath} from 'node:url';
import path from 'node:path';
import puppeteer from 'puppeteer-core';
import {PNG} from './png.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const webDir = process.env.SEAM_WEB_DIR || path.join(root, 'build/web');
// SEAM_SHOTS=folder keeps the screenshots of the loading, failed, landscape and update states.
const shots = process.env.SEAM_SHOTS;
const phone = {width: 360, height: 640, deviceScaleFactor: 1, isMobile: true, hasTouch: true};
const userAgent = 'Mozilla/5.0 (Linux; Android 14) Mobile';
let server, base, browser;

// tools/web-serve on a folder; resolves with its process and address.
async function serve(dir) {
  const proc = spawn('python3', [path.join(root, 'tools/web-serve'), '--dir', dir, '--port', '0'],
    {stdio: ['ignore', 'pipe', 'inherit']});
  const [line] = await once(createInterface({input: proc.stdout}), 'line');
  return {proc, base: line.replace(/^serving /, '')};
}

before(async () => {
  ({proc: server, base} = await serve(webDir));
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

// A fresh profile per page, so no test sees another's storage or offline copy. `problems` gathers
// uncaught errors, unhandled rejections, console errors and warnings, and failed requests.
// `shared` opens it in the browser's own profile instead (installing needs one that is not
// incognito): only pages of a server of their own may use it.
async function newPage({viewport = phone, setup, shared} = {}) {
  const context = shared ? null : await browser.createBrowserContext();
  const page = shared ? await browser.newPage() : await context.newPage();
  const problems = [];
  page.on('pageerror', e => problems.push(`uncaught: ${e.message}`));
  page.on('console', m => {
    if (m.type() === 'error' || m.type() === 'warn')
      problems.push(`console ${m.type()}: ${m.text()} (${m.location().url})`);
  });
  page.on('response', r => { if (r.status() >= 400) problems.push(`HTTP ${r.status()} ${r.url()}`); });
  await page.emulate({viewport, userAgent});
  if (setup) await page.evaluateOnNewDocument(...[].concat(setup));
  return {page, context: context || page, problems};
}

async function openPage(query = '', options) {
  const opened = await newPage(options);
  await opened.page.goto((options && options.base || base) + query);
  await started(opened.page);
  return opened;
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
const unhandled = page => page.evaluate(() => window.seamPage.log.filter(l => /^(unhandled|error)/.test(l)));

async function framesPass(page, n) {
  const start = await call(page, 'seam_frames');
  await page.waitForFunction(s => Module.ccall('seam_frames', 'number', [], []) >= s,
    {timeout: 60000, polling: 50}, start + n);
}

async function shot(page, name) {
  const png = await page.screenshot({type: 'png'});
  if (shots && name) writeFileSync(path.join(shots, `${name}.png`), png);
  return PNG.read(png);
}

const visible = (page, selector) => page.$eval(selector, e => e.offsetHeight > 0);

test('the page draws the first scene on a portrait canvas, with a quiet console', async () => {
  const {page, context, problems} = await openPage();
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
  assert.equal(await visible(page, '#turn'), false);
  // No 404 (the icon), no error, and the game's own log lines stay off the console.
  assert.deepEqual(problems, []);
  await context.close();
});

test('installs, runs offline from its own copy: the autopilot wins the first level and the win ' +
  'is still there after a reload', {timeout: 420000}, async () => {
  const own = await serve(webDir);
  const {page, context, problems} = await openPage('', {base: own.base, shared: true});
  const cdp = await page.createCDPSession();
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, {timeout: 60000});
  assert.deepEqual((await cdp.send('Page.getInstallabilityErrors')).installabilityErrors, []);
  own.proc.kill();
  await once(own.proc, 'exit');
  const level = () => call(page, 'seam_stored_int', 'ActiveLevelDataxaa');
  await page.goto(own.base + '?autopilot=1');
  await started(page);
  assert.equal(await level(), 0);
  await page.waitForFunction(() => Module.ccall('seam_stored_int', 'number', ['string'],
    ['ActiveLevelDataxaa']) >= 1, {timeout: 360000, polling: 500});
  const won = await level();
  assert.equal(await page.evaluate(() => window.localStorage.getItem('seamline:ActiveLevelDataxaa')),
    `i:${won}`);
  // The sounds are not packed with the game: they came from the offline copy as well.
  const sounds = await page.evaluate(() => Object.entries(Module.seamAudio ? Module.seamAudio.clips : {})
    .filter(([, clip]) => clip.buffer).map(([file]) => file));
  assert.ok(sounds.some(f => f.startsWith('/content/sounds/music')), JSON.stringify(sounds));
  await page.goto(own.base);
  await started(page);
  assert.equal(await level(), won);
  await framesPass(page, 5);
  assert.deepEqual(problems.filter(p => p.startsWith('uncaught')), []);
  assert.deepEqual(await unhandled(page), []);
  await context.close();
});

test('a new build is announced while the old one plays, and taken whole at the next start',
  {timeout: 180000}, async () => {
  const dir = mkdtempSync(path.join(tmpdir(), 'seam-build-'));
  cpSync(webDir, dir, {recursive: true});
  const own = await serve(dir);
  try {
    const {page, context, problems} = await openPage('', {base: own.base});
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, {timeout: 60000});
    const version = () => page.evaluate(async () => (await caches.keys()).filter(k => k.startsWith('seamline-')));
    const first = await version();
    assert.equal(first.length, 1);
    // The next build: another page, packaged as make web does.
    const index = path.join(dir, 'index.html');
    writeFileSync(index, readFileSync(index, 'utf8').replace('<title>', '<meta name="build" content="2"><title>'));
    execFileSync('node', [path.join(root, 'tools/web-package'), dir], {stdio: 'ignore'});
    await page.reload();
    await started(page);
    await page.waitForFunction(() => window.seamPage.updateReady, {timeout: 60000});
    assert.ok(await visible(page, '#notice'));
    assert.match(await page.$eval('#notice', n => n.textContent), /new version is ready/);
    await shot(page, 'update-ready');
    assert.equal(await page.$('meta[name=build]'), null, 'the running page is still the old build');
    await page.reload();
    await page.waitForSelector('meta[name=build]', {timeout: 60000});
    await started(page);
    const second = await version();
    assert.equal(second.length, 1, `caches: ${second}`);
    assert.notEqual(second[0], first[0]);
    await framesPass(page, 3);
    assert.deepEqual(problems, []);
    await context.close();
  } finally {
    own.proc.kill();
    rmSync(dir, {recursive: true, force: true});
  }
});

// Serves the build like web-serve, but a file can be made to fail: "404", "cut" (half the file,
// then the connection drops) or "stall" (a little, then nothing).
async function faultyServer(dir) {
  const faults = new Map(), sockets = new Set();
  const srv = createServer((req, res) => {
    const name = new URL(req.url, 'http://x').pathname.slice(1) || 'index.html';
    let body;
    try {
      const file = path.resolve(dir, name);
      if (!file.startsWith(path.resolve(dir) + path.sep)) throw new Error('outside the build');
      body = readFileSync(file);
    } catch {
      res.writeHead(404).end();
      return;
    }
    const fault = faults.get(name);
    if (fault === '404') return void res.writeHead(404, {'Content-Type': 'text/plain'}).end('Not found');
    res.writeHead(200, {'Content-Length': body.length, 'Cache-Control': 'no-store',
      'Content-Type': {html: 'text/html', js: 'text/javascript'}[name.split('.').pop()] ||
        'application/octet-stream'});
    if (fault === 'cut') {
      res.write(body.subarray(0, body.length >> 1));
      setTimeout(() => req.socket.destroy(), 100);
    } else if (fault === 'stall') {
      res.write(body.subarray(0, 512));
    } else {
      res.end(body);
    }
  });
  srv.on('connection', s => { sockets.add(s); s.on('close', () => sockets.delete(s)); });
  srv.listen(0, '127.0.0.1');
  await once(srv, 'listening');
  return {faults, base: `http://127.0.0.1:${srv.address().port}/`,
    close: () => { for (const s of sockets) s.destroy(); srv.close(); }};
}

test('every failed download ends in its message, and Retry loads the game once the file comes ' +
  'through', {timeout: 300000}, async t => {
  const faulty = await faultyServer(webDir);
  const kinds = {cut: /connection was lost/, 404: /could not be found/, stall: /stopped moving/};
  try {
    for (const file of ['seamline.js', 'seamline.wasm', 'seamline.data']) {
      for (const [fault, message] of Object.entries(kinds)) {
        await t.test(`${file}: ${fault}`, async () => {
          const {page, context, problems} = await newPage({setup: () => { window.seamStallMs = 3000; }});
          try {
            faulty.faults.set(file, fault);
            await page.goto(faulty.base);
            await page.waitForFunction(() => window.seamPage && window.seamPage.state === 'failed',
              {timeout: 30000});
            assert.match(await page.$eval('#text', e => e.textContent), message);
            assert.ok(await visible(page, '#retry'));
            assert.equal(await visible(page, '#loading'), false);
            if (file === 'seamline.wasm' && fault === 'cut') await shot(page, 'failed');
            faulty.faults.clear();
            await page.tap('#retry');
            await started(page);
            await framesPass(page, 3);
            assert.equal(await visible(page, '#message'), false);
            // The failed request itself is the only problem the browser may report.
            assert.deepEqual(problems.filter(p => !p.includes(faulty.base + file)), []);
            assert.deepEqual(await unhandled(page), []);
          } finally {
            faulty.faults.clear();
            await context.close();
          }
        });
      }
    }
  } finally {
    faulty.close();
  }
});

test('while it loads the page shows a bar; in a sandboxed frame it says why it cannot run',
  async () => {
  const faulty = await faultyServer(webDir);
  try {
    faulty.faults.set('seamline.data', 'stall');
    const {page, context} = await newPage();
    await page.goto(faulty.base);
    await page.waitForFunction(() => parseFloat(document.getElementById('fill').style.width) > 10);
    assert.ok(await visible(page, '#loading'));
    await shot(page, 'loading');
    await page.setContent(`<iframe sandbox="allow-scripts" src="${base}" width="360" height="640"></iframe>`);
    const frame = await (await page.waitForSelector('iframe')).contentFrame();
    await frame.waitForFunction(() => window.seamPage && window.seamPage.state === 'failed');
    assert.match(await frame.$eval('#text', e => e.textContent), /cannot run inside this frame/);
    assert.equal(await frame.$eval('#retry', e => e.offsetHeight > 0), false);
    await context.close();
  } finally {
    faulty.close();
  }
});

test('the same drag in CSS pixels steers the same on every pixel ratio, and beside the column',
  {timeout: 120000}, async () => {
  const cases = [
    {name: 'pixel ratio 1', viewport: {...phone, width: 390, height: 844}, at: [195, 600]},
    {name: 'pixel ratio 2', viewport: {...phone, width: 390, height: 844, deviceScaleFactor: 2}, at: [195, 600]},
    {name: 'pixel ratio 3', viewport: {...phone, width: 390, height: 844, deviceScaleFactor: 3}, at: [195, 600]},
    // A wide touch screen plays in a portrait column; the drag starts on the bar beside it.
    {name: 'wide screen, side bar', viewport: {...phone, width: 1024, height: 768}, at: [60, 600]},
  ];
  const moved = [];
  for (const c of cases) {
    const {page, context} = await openPage('', {viewport: c.viewport});
    const canvas = await page.evaluate(() => [canvas.width, canvas.getBoundingClientRect().width]);
    // The drawn pixels follow the pixel ratio up to 2.
    assert.equal(canvas[0], Math.round(canvas[1] * Math.min(c.viewport.deviceScaleFactor, 2)), c.name);
    await framesPass(page, 5);
    const x0 = await call(page, 'seam_runner_x');
    await page.touchscreen.touchStart(...c.at);
    await framesPass(page, 3);
    for (let i = 1; i <= 6; ++i) {
      await page.touchscreen.touchMove(c.at[0] + 10 * i, c.at[1]);
      await framesPass(page, 1);
    }
    await framesPass(page, 5);
    moved.push(await call(page, 'seam_runner_x') - x0);
    await page.touchscreen.touchEnd();
    await context.close();
  }
  assert.ok(moved[0] > 0.2, `a 60 px drag moved the runner ${moved[0]}`);
  for (let i = 1; i < cases.length; ++i)
    assert.ok(Math.abs(moved[i] - moved[0]) < 0.02 * moved[0],
      `${cases[i].name}: ${moved[i]}, pixel ratio 1: ${moved[0]}`);
});

test('a phone held sideways is asked to turn upright', async () => {
  const {page, context} = await openPage('', {viewport: {...phone, width: 844, height: 390,
    deviceScaleFactor: 2, isLandscape: true}});
  assert.ok(await visible(page, '#turn'));
  assert.match(await page.$eval('#turn', e => e.textContent), /Turn your phone upright/);
  await shot(page, 'landscape');
  await page.setViewport({...phone, deviceScaleFactor: 2});
  assert.equal(await visible(page, '#turn'), false);
  await context.close();
});

test('a knock-back vibrates the phone while the vibration switch is on, and not when it is off',
  {timeout: 180000}, async () => {
  for (const c of [{name: 'on', stored: null, expect: true}, {name: 'off', stored: 'i:0', expect: false}]) {
    const {page, context} = await openPage('', {setup: [stored => {
      window.vibrations = [];
      navigator.vibrate = ms => { window.vibrations.push(ms); return true; };
      if (stored) localStorage.setItem('seamline:VibrationVolume', stored);
    }, c.stored]});
    // The first level's yarn ball lies at 1.3 to the right: a drag of 300 px takes her there.
    await page.touchscreen.touchStart(30, 450);
    await framesPass(page, 3);
    for (let x = 60; x <= 330; x += 30) {
      await page.touchscreen.touchMove(x, 450);
      await framesPass(page, 1);
    }
    let last = await call(page, 'seam_runner_z'), knocked = false;
    for (let i = 0; i < 600 && !knocked; ++i) {
      await sleep(50);
      const z = await call(page, 'seam_runner_z');
      knocked = z < last - 0.05;
      last = z;
    }
    assert.ok(knocked, `switch ${c.name}: the runner was never knocked back`);
    await framesPass(page, 10);
    const calls = await page.evaluate(() => window.vibrations);
    await page.touchscreen.touchEnd();
    if (c.expect) assert.ok(calls.length >= 1 && calls.every(ms => ms > 0), JSON.stringify(calls));
    else assert.deepEqual(calls, []);
    await context.close();
  }
});

test('storage that refuses writes lets the game play on and says so once', async () => {
  const {page, context} = await openPage('', {setup: () => {
    Storage.prototype.setItem = function () { throw new DOMException('blocked', 'SecurityError'); };
  }});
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
  const {page, context} = await newPage({setup: () => {
    const get = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
      return kind === 'webgl2' ? null : get.call(this, kind, ...rest);
    };
  }});
  await page.goto(base);
  await page.waitForFunction(() => window.seamPage && window.seamPage.state === 'failed');
  assert.ok(await visible(page, '#message'));
  assert.match(await page.$eval('#text', e => e.textContent), /WebGL 2/);
  await context.close();
});
