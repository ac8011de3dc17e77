// The browser build's tests: each one opens the game's page in headless Chromium (through
// puppeteer-core, on Debian's /usr/bin/chromium), watches the game's event log on the page's
// console and reads the canvas back. Run through scripts/web-test, which serves build/web.
// Usage: browser_test.cjs [name-substring]   (runs only the tests whose name contains it)
'use strict';
const fs = require('fs');
const path = require('path');
const puppeteer = require('puppeteer-core');

const kUrl = process.env.SNOWROLL_WEB_URL;
const kOut = process.env.SNOWROLL_WEB_OUT;
const kChromium = process.env.SNOWROLL_CHROMIUM || '/usr/bin/chromium';
const kRoot = path.resolve(__dirname, '..', '..');
// Mesa's llvmpipe draws 7-10 frames a second here, so loading and a level take a while.
const kLoadSeconds = 90;

function launchArgs() {
  const args = ['--ignore-gpu-blocklist', '--use-angle=gl-egl', '--autoplay-policy=no-user-gesture-required',
    '--window-size=540,960'];
  // Chromium's sandbox cannot start as root; anywhere else it stays on.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return args;
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Polls with short evaluations: one long wait inside the page would hit the protocol timeout.
// With `whileRunning`, the game ending first is a failure.
async function waitFor(page, what, predicate, seconds, whileRunning = true, argument = undefined) {
  const deadline = Date.now() + seconds * 1000;
  for (;;) {
    const value = await page.evaluate(predicate, argument);
    if (value) return value;
    const state = await page.evaluate(() => window.snowroll && window.snowroll.exited);
    if (whileRunning && state !== null && state !== undefined)
      throw new Error(`${what}: the game exited with ${state} first`);
    if (Date.now() > deadline) throw new Error(`${what}: not seen within ${seconds} s`);
    await sleep(250);
  }
}

// The game's event-log records the page has printed so far, parsed; other lines are skipped.
async function events(page) {
  return parseEventLog(await page.evaluate(() => window.snowroll.log.slice()));
}

// The first record of event `name` that `accept` (when given) takes.
async function waitForEvent(page, name, seconds, accept = () => true) {
  const deadline = Date.now() + seconds * 1000;
  for (;;) {
    const found = (await events(page)).find((record) => record.event === name && accept(record));
    if (found) return found;
    const exited = await page.evaluate(() => window.snowroll.exited);
    if (exited !== null) {
      const tail = (await page.evaluate(() => window.snowroll.log.slice(-6))).join(' | ');
      throw new Error(`event ${name}: the game exited with ${exited} before it; it said: ${tail}`);
    }
    if (Date.now() > deadline) throw new Error(`event ${name}: not logged within ${seconds} s`);
    await sleep(250);
  }
}

// Each test gets its own browser context, so stored progress of one never reaches another.
async function openGame(browser, query, viewport = { width: 540, height: 960 }) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ ...viewport, hasTouch: true });
  const problems = [];
  page.on('pageerror', (error) => problems.push(String(error)));
  await page.goto(`${kUrl}?${query}`, { waitUntil: 'load' });
  page.problems = problems;
  return page;
}

// What a PNG of the canvas holds: the number of distinct colours (in steps of 8) and the
// spread of brightness. A blank or single-colour canvas has one colour and no spread.
async function pictureStats(page, png) {
  return page.evaluate(async (base64) => {
    const image = new Image();
    image.src = 'data:image/png;base64,' + base64;
    await image.decode();
    const canvas = document.createElement('canvas');
    canvas.width = image.width;
    canvas.height = image.height;
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    const data = context.getImageData(0, 0, image.width, image.height).data;
    const colours = new Set();
    let sum = 0;
    let sumSquares = 0;
    const pixels = data.length / 4;
    for (let i = 0; i < data.length; i += 4) {
      colours.add(((data[i] >> 3) << 10) | ((data[i + 1] >> 3) << 5) | (data[i + 2] >> 3));
      const brightness = (data[i] + data[i + 1] + data[i + 2]) / 3;
      sum += brightness;
      sumSquares += brightness * brightness;
    }
    const mean = sum / pixels;
    return { width: image.width, height: image.height, colours: colours.size,
      deviation: Math.sqrt(Math.max(0, sumSquares / pixels - mean * mean)) };
  }, png.toString('base64'));
}

// The stored preference file as the game's file system holds it, parsed; null when absent.
async function storedPrefs(page) {
  const text = await page.evaluate(() => {
    try {
      return FS.readFile('/home/web_user/.local/share/snowroll/prefs.json', { encoding: 'utf8' });
    } catch (_) {
      return null;
    }
  });
  return text === null ? null : JSON.parse(text);
}

// The level is built and its fade has cleared (the bot waits as long before its first press):
// the start screen takes taps. Waits on the game time the log gives, not on the page's clock,
// so a slow machine only takes longer.
async function waitForStartScreen(page) {
  const built = await waitForEvent(page, 'level_built', kLoadSeconds);
  await waitForEvent(page, 'ball', kLoadSeconds, (record) => record.t >= built.t + 2.5);
  return built;
}

// Taps the gear of the start screen and waits till the settings pop-up has been open a second
// of game time, past its opening animation.
async function openSettings(page) {
  await tapAt(page, 473, 72);
  const opened = await waitForEvent(page, 'popup_opened', 20, (record) => record.popup === 'Settings');
  await waitForEvent(page, 'ball', 20, (record) => record.t >= opened.t + 1);
}

// A finger pressed at the canvas centre, low on the screen; the touches go through Chromium's
// input pipeline like a finger's. Moves go one a frame.
async function pressFinger(page) {
  const box = await (await page.$('#canvas')).boundingBox();
  const at = { x: box.x + box.width / 2, y: box.y + box.height * 0.7 };
  await page.touchscreen.touchStart(at.x, at.y);
  await nextFrames(page, 2);
  return at;
}

async function dragFinger(page, from, dx) {
  const steps = 10;
  for (let i = 1; i <= steps; i += 1) {
    await page.touchscreen.touchMove(from.x + (dx * i) / steps, from.y);
    await nextFrames(page);
  }
}

// A tap at a point of the game's 540x960 layout, scaled to the canvas on the page.
async function tapAt(page, x, y) {
  const box = await (await page.$('#canvas')).boundingBox();
  await page.touchscreen.tap(box.x + (x * box.width) / 540, box.y + (y * box.height) / 960);
}

// Resolves after the page has drawn its next animation frame: the game steps one frame per
// animation frame, so this waits on the game, not on the clock.
async function nextFrames(page, count = 1) {
  for (let i = 0; i < count; i += 1)
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => resolve())));
}

// The records of a JSON-lines event log, in order; other lines are skipped.
function parseEventLog(lines) {
  const records = [];
  for (const line of lines) {
    if (!line.startsWith('{')) continue;
    try {
      const record = JSON.parse(line);
      if (record.event) records.push(record);
    } catch (_) {
      // a line of other output that happens to start with a brace
    }
  }
  return records;
}

// A record as the two platforms must agree on it: every field but the game time and frame
// number, and but the prefs file's path, which names each platform's own folder.
function comparable(record) {
  const { t, frame, ...rest } = record;
  if (rest.event === 'prefs_saved') delete rest.file;
  // Keys in one order at every depth, so only values can tell two records apart.
  const canonical = (value) => {
    if (Array.isArray(value)) return value.map(canonical);
    if (value === null || typeof value !== 'object') return value;
    return Object.fromEntries(Object.keys(value).sort().map((key) => [key, canonical(value[key])]));
  };
  return JSON.stringify(canonical(rest));
}

// The first place two event logs part, or null when they hold the same records in order.
function firstDifference(desktop, web) {
  const length = Math.max(desktop.length, web.length);
  for (let i = 0; i < length; i += 1) {
    const a = desktop[i] === undefined ? '(no more records)' : comparable(desktop[i]);
    const b = web[i] === undefined ? '(no more records)' : comparable(web[i]);
    if (a !== b) return { index: i, desktop: a, web: b };
  }
  return null;
}

async function canvasPng(page) {
  const canvas = await page.$('#canvas');
  return canvas.screenshot({ type: 'png' });
}

// The desktop build to compare the page with: SNOWROLL_NATIVE, else a preset build of it.
function nativeBinary() {
  const candidates = [process.env.SNOWROLL_NATIVE, path.join(kRoot, 'build', 'release', 'snowroll'),
    path.join(kRoot, 'build', 'debug', 'snowroll')].filter(Boolean);
  return candidates.find((file) => fs.existsSync(file));
}

// Per-pixel difference of two same-sized PNGs: the mean over channels (0-255) and the share
// of pixels where some channel is more than 48 apart.
async function pictureDifference(page, pngA, pngB) {
  return page.evaluate(async (a, b) => {
    const pixels = async (base64) => {
      const image = new Image();
      image.src = 'data:image/png;base64,' + base64;
      await image.decode();
      const canvas = document.createElement('canvas');
      canvas.width = image.width;
      canvas.height = image.height;
      const context = canvas.getContext('2d');
      context.drawImage(image, 0, 0);
      return context.getImageData(0, 0, image.width, image.height);
    };
    const [x, y] = [await pixels(a), await pixels(b)];
    if (x.width !== y.width || x.height !== y.height)
      return { sizes: `${x.width}x${x.height} against ${y.width}x${y.height}` };
    let sum = 0;
    let far = 0;
    for (let i = 0; i < x.data.length; i += 4) {
      let worst = 0;
      for (let c = 0; c < 3; c += 1) {
        const d = Math.abs(x.data[i + c] - y.data[i + c]);
        sum += d;
        worst = Math.max(worst, d);
      }
      if (worst > 48) far += 1;
    }
    const count = x.data.length / 4;
    return { mean: sum / (3 * count), farShare: far / count };
  }, pngA.toString('base64'), pngB.toString('base64'));
}

const tests = [
  {
    name: 'the start screen renders and the first level is built',
    async run(browser) {
      const page = await openGame(browser, '--log=/dev/stdout&--seed=3');
      const built = await waitForEvent(page, 'level_built', kLoadSeconds);
      if (typeof built.level !== 'number') throw new Error(`level_built has no level number: ${JSON.stringify(built)}`);
      // A few frames after the level is built the start screen is on top of it.
      await sleep(3000);
      const png = await canvasPng(page);
      fs.writeFileSync(path.join(kOut, 'screens', 'start.png'), png);
      const stats = await pictureStats(page, png);
      if (stats.width < 100 || stats.height < 100) throw new Error(`canvas is ${stats.width}x${stats.height}`);
      // The run, its snow and the start screen's labels give hundreds of colours; a canvas that
      // was never drawn (or drawn one colour) gives one.
      if (stats.colours < 50 || stats.deviation < 5)
        throw new Error(`the canvas looks blank: ${stats.colours} colours, deviation ${stats.deviation.toFixed(1)}`);
      if (page.problems.length) throw new Error(`page errors: ${page.problems.join('; ')}`);
      await page.browserContext().close();
    },
  },
  {
    name: 'the start screen matches the desktop build at the same seed, look and time',
    async run(browser) {
      const native = nativeBinary();
      if (!native) throw new Error('no desktop build to compare with: set SNOWROLL_NATIVE or build the debug preset');
      const nativePng = path.join(kOut, 'screens', 'start_native.png');
      const prefs = path.join(kOut, 'screens', 'native_prefs.json');
      fs.rmSync(prefs, { force: true });
      const run = require('child_process').spawnSync(native, ['--headless', '--seed', '3', '--look', '3',
        '--frames', '400', '--screenshot', `3:${nativePng}`, '--prefs', prefs],
      { env: { ...process.env, SDL_VIDEODRIVER: 'offscreen', SDL_AUDIODRIVER: 'dummy' }, encoding: 'utf8' });
      fs.rmSync(prefs, { force: true });
      if (run.status !== 0) throw new Error(`${native} exited with ${run.status}: ${run.stderr}`);

      const page = await openGame(browser, '--log=/dev/stdout&--seed=3&--look=3');
      // The ball is logged once a second of game time: wait for three seconds of it.
      await waitFor(page, 'three seconds of game time', () => window.snowroll.log.some((line) =>
        line.includes('"event":"ball"') && JSON.parse(line).t >= 3), kLoadSeconds);
      const webPng = await canvasPng(page);
      fs.writeFileSync(path.join(kOut, 'screens', 'start_web.png'), webPng);
      const difference = await pictureDifference(page, webPng, fs.readFileSync(nativePng));
      if (difference.sizes) throw new Error(`the pictures differ in size: ${difference.sizes}`);
      // Rasterisers differ at edges and the people idle at their own pace; a wrong shader,
      // texture or layout moves far more than this.
      if (!(difference.mean < 6 && difference.farShare < 0.03))
        throw new Error(`web and desktop differ: mean ${difference.mean.toFixed(2)}, ${(100 * difference.farShare).toFixed(2)} % of pixels far apart`);
      await page.browserContext().close();
    },
  },
  {
    name: 'a changed setting is still stored after the page is reloaded',
    async run(browser) {
      // A phone's viewport, narrower than the game's 9:16: the page scales the canvas down
      // and taps must still land where they are drawn.
      const page = await openGame(browser, '--log=/dev/stdout&--seed=3',
        { width: 390, height: 844, deviceScaleFactor: 1, isMobile: true });
      const box = await (await page.$('#canvas')).boundingBox();
      if (Math.abs(box.width - 390) > 1 || Math.abs(box.height - 390 * 16 / 9) > 2)
        throw new Error(`on a 390x844 screen the canvas is ${box.width}x${box.height}`);
      await waitForStartScreen(page);
      // The gear opens the settings; the second switch is the music. Places are in the
      // 540x960 layout of the start screen.
      await openSettings(page);
      const synced = await page.evaluate(() => window.snowroll.prefsSynced);
      await tapAt(page, 370, 450);
      const changed = await waitForEvent(page, 'setting_changed', 20);
      // The copy to IndexedDB is asynchronous: wait for it rather than reload under it.
      await waitFor(page, 'the setting reaching IndexedDB', (n) => window.snowroll.prefsSynced > n
        || window.snowroll.prefsSyncError, 30, true, synced);
      const syncError = await page.evaluate(() => window.snowroll.prefsSyncError);
      if (syncError) throw new Error(`storing the setting failed: ${syncError}`);
      const before = await storedPrefs(page);
      if (!before || before.ints.Music !== 0)
        throw new Error(`after ${JSON.stringify(changed)} the stored prefs are ${JSON.stringify(before)}`);

      await page.reload({ waitUntil: 'load' });
      await waitForStartScreen(page);
      const after = await storedPrefs(page);
      if (!after || after.ints.Music !== 0)
        throw new Error(`after the reload the stored prefs are ${JSON.stringify(after)}`);
      // The game itself must have read it: the same switch now turns the music back on.
      await openSettings(page);
      await tapAt(page, 370, 450);
      const again = await waitForEvent(page, 'setting_changed', 20);
      if (again.setting !== changed.setting || JSON.stringify(again.value) === JSON.stringify(changed.value))
        throw new Error(`before the reload the switch gave ${JSON.stringify(changed)}, after it ${JSON.stringify(again)}`);
      await page.browserContext().close();
    },
  },
  {
    name: 'holding a corner opens the debug panel and its buttons act on the game',
    async run(browser) {
      const page = await openGame(browser, '--log=/dev/stdout&--seed=3');
      await waitForStartScreen(page);
      // The panel opens for a press held a second in a corner (bottom left is free of buttons).
      const box = await (await page.$('#canvas')).boundingBox();
      await page.touchscreen.touchStart(box.x + 8, box.y + box.height - 8);
      await sleep(1800);
      await page.touchscreen.touchEnd();
      await sleep(1000);
      const png = await canvasPng(page);
      fs.writeFileSync(path.join(kOut, 'screens', 'debug_panel.png'), png);
      // "Complete Success" in the panel's GamePlay group, in the 540x960 layout.
      await tapAt(page, 217, 280);
      const action = await waitForEvent(page, 'debug_action', 20);
      if (action.name !== 'CompleteSuccess') throw new Error(`the tap ran ${JSON.stringify(action)}`);
      const completed = await waitForEvent(page, 'level_completed', 20);
      if (completed.success !== true)
        throw new Error(`after ${JSON.stringify(action)} the level ended with ${JSON.stringify(completed)}`);
      await page.browserContext().close();
    },
  },
  {
    name: 'the URL query is the command line, seconds read as on the desktop',
    async run(browser) {
      // The browser's C++ library reads decimals its own way; the same texts must be taken or
      // refused as natively, a refusal being the usage error 2.
      const cases = [
        { value: '0.5', offlineAt: 0.5 },
        { value: '1e0', offlineAt: 1.0 },
        { value: '+1', exit: 2 },
        { value: '0x1', exit: 2 },
        { value: '1e', exit: 2 },
        { value: '-1', exit: 2 },
        { value: '1e999', exit: 2 },
      ];
      for (const c of cases) {
        const page = await openGame(browser, `--log=/dev/stdout&--offline-after=${encodeURIComponent(c.value)}`);
        if (c.exit !== undefined) {
          await waitFor(page, `the game refusing ${c.value}`, () => window.snowroll.exited !== null, 30, false);
          const exited = await page.evaluate(() => window.snowroll.exited);
          const said = (await page.evaluate(() => window.snowroll.log.join('\n')));
          if (exited !== c.exit || !said.includes('--offline-after'))
            throw new Error(`--offline-after=${c.value}: exit ${exited}, said: ${said.slice(0, 300)}`);
        } else {
          const offline = await waitForEvent(page, 'network_forced_offline', kLoadSeconds);
          // Applied on the first frame at or past the time, at a few frames a second.
          if (!(offline.t >= c.offlineAt && offline.t < c.offlineAt + 1.0))
            throw new Error(`--offline-after=${c.value}: offline at ${offline.t} s`);
        }
        await page.browserContext().close();
      }
    },
  },
  {
    name: 'a touch drag releases the ball and steers it to the side it drags',
    async run(browser) {
      const endings = {};
      for (const [side, dx] of [['right', 160], ['left', -160]]) {
        const page = await openGame(browser, '--log=/dev/stdout&--seed=3');
        await waitForStartScreen(page);
        // The first half of the drag starts the run, the second steers the rolling ball. Every
        // wait is for what the game logs or draws, so a loaded machine gives the same run, only
        // slower.
        const finger = await pressFinger(page);
        await dragFinger(page, finger, dx / 2);
        const released = await waitForEvent(page, 'ball_released', 60);
        await dragFinger(page, { x: finger.x + dx / 2, y: finger.y }, dx / 2);
        if (side === 'right') {
          // A picture of the run a second after the release, the ball rolling.
          await waitForEvent(page, 'ball', 60, (record) => record.t >= released.t + 1);
          fs.writeFileSync(path.join(kOut, 'screens', 'run.png'), await canvasPng(page));
        }
        // The ball's position is logged once a second of game time: compare both runs at the
        // same game time after their release, the finger still down.
        const ball = await waitForEvent(page, 'ball', 60, (record) => record.t >= released.t + 2.5);
        await page.touchscreen.touchEnd();
        endings[side] = ball.position[0] - released.position[0];
        await page.browserContext().close();
      }
      // Both runs have the same seed and level, so only the drag parts them; whichever way the
      // camera maps screen to world, and however the run's slope pulls, they must part.
      if (!(Math.abs(endings.right - endings.left) > 0.5))
        throw new Error(`sideways travel after a right drag ${endings.right.toFixed(2)}, after a left drag ${endings.left.toFixed(2)}`);
    },
  },
  {
    name: 'an autoplay level logs the same events in the browser as on the desktop with one seed',
    async run(browser) {
      const native = nativeBinary();
      if (!native) throw new Error('no desktop build to compare with: set SNOWROLL_NATIVE or build the debug preset');
      // The desktop's C library rounds the last bit of its sines and arc tangents otherwise than
      // the browser's; scripts/web-setup builds the browser's for the desktop, and the desktop
      // run gets it, so what is compared is everything else: our code, Bullet, the random
      // source, the virtual clock and the bot.
      const math = path.join(kRoot, 'build', 'web-deps', 'browser-math', 'libbrowsermath.so');
      if (!fs.existsSync(math)) throw new Error(`${math} is missing: run scripts/web-setup`);
      const nativeLog = path.join(kOut, 'screens', 'autoplay_native.jsonl');
      const prefs = path.join(kOut, 'screens', 'autoplay_prefs.json');
      fs.rmSync(prefs, { force: true });
      // An AddressSanitizer build (CI's) wants its runtime first in the library list; the math
      // library before it defines nothing that the sanitizer intercepts.
      const asan = [process.env.ASAN_OPTIONS, 'verify_asan_link_order=0'].filter(Boolean).join(':');
      const run = require('child_process').spawnSync(native, ['--headless', '--autoplay', '--levels', '1',
        '--seed', '3', '--log', nativeLog, '--prefs', prefs],
      { env: { ...process.env, SDL_VIDEODRIVER: 'offscreen', SDL_AUDIODRIVER: 'dummy', LD_PRELOAD: math,
        ASAN_OPTIONS: asan }, encoding: 'utf8' });
      fs.rmSync(prefs, { force: true });
      if (run.status !== 0) throw new Error(`${native} exited with ${run.status}: ${run.stderr}`);
      const desktop = parseEventLog(fs.readFileSync(nativeLog, 'utf8').split('\n'));

      // Headless in the browser is the same virtual clock, 1/60 s a frame, drawing nothing.
      const page = await openGame(browser, '--headless&--autoplay&--levels=1&--seed=3&--log=/dev/stdout');
      await waitFor(page, 'the autoplay level to end', () => window.snowroll.exited !== null, 300, false);
      const exited = await page.evaluate(() => window.snowroll.exited);
      const web = await events(page);
      fs.writeFileSync(path.join(kOut, 'screens', 'autoplay_web.jsonl'), web.map((r) => JSON.stringify(r)).join('\n'));
      if (exited !== 0) throw new Error(`the browser run exited with ${exited}: ${JSON.stringify(web.slice(-3))}`);
      if (!web.some((record) => record.event === 'level_completed'))
        throw new Error(`the browser run ended without level_completed after ${web.length} records`);
      const difference = firstDifference(desktop, web);
      if (difference)
        throw new Error(`the logs part at record ${difference.index} of ${desktop.length}: desktop ${difference.desktop}, `
          + `browser ${difference.web} (both builds must be of the same sources)`);
      await page.browserContext().close();
    },
  },
  {
    name: 'at device pixel ratio 3 a tap or a click on the gear opens the settings',
    async run(browser) {
      for (const input of ['touch', 'mouse']) {
        const page = await openGame(browser, '--log=/dev/stdout&--seed=3',
          { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true });
        await waitForStartScreen(page);
        // Drawn at the screen's pixels: three of them to a CSS pixel each way.
        const sizes = await page.evaluate(() => {
          const canvas = document.getElementById('canvas');
          return { width: canvas.width, css: canvas.getBoundingClientRect().width };
        });
        if (Math.abs(sizes.width - 3 * sizes.css) > 3)
          throw new Error(`${input}: the canvas draws ${sizes.width} pixels across ${sizes.css} CSS pixels`);
        const box = await (await page.$('#canvas')).boundingBox();
        const x = box.x + (473 * box.width) / 540;
        const y = box.y + (72 * box.height) / 960;
        if (input === 'touch') await page.touchscreen.tap(x, y);
        else await page.mouse.click(x, y);
        await waitForEvent(page, 'popup_opened', 20, (record) => record.popup === 'Settings');
        await page.browserContext().close();
      }
    },
  },
];

async function main() {
  const only = process.argv[2] || '';
  const browser = await puppeteer.launch({ executablePath: kChromium, headless: true, args: launchArgs(),
    protocolTimeout: 120000 });
  let passed = 0;
  let failed = 0;
  try {
    for (const test of tests.filter((t) => t.name.includes(only))) {
      const started = Date.now();
      try {
        await test.run(browser);
        passed += 1;
        console.log(`PASS ${test.name} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
      } catch (error) {
        failed += 1;
        console.log(`FAIL ${test.name}: ${error.message}`);
      }
    }
  } finally {
    await browser.close();
  }
  console.log(`${passed} passed, ${failed} failed`);
  process.exitCode = failed === 0 && passed > 0 ? 0 : 1;
}

main().catch((error) => {
  console.log(`FAIL the browser could not be driven: ${error.stack || error}`);
  console.log('0 passed, 1 failed');
  process.exitCode = 1;
});
