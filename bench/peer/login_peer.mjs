// The web login of login_bench, written as a Playwright script: the same pauses, readiness waits, inputs,
// clicks and game polls as the launcher's sequence, against the same site, then the browser's close and
// the copy of the character's template. Timed from here, once node has loaded its modules, so the
// browser's launch counts as it does for the launcher.
//
//   node login_peer.mjs BROWSER SITE_URL GAME_DIR ACCOUNT PASSWORD CHARACTER
//
// The template is written in the current folder. Each line on standard output is one figure, in ms from
// the start: "origin MS" (the start, in ms since the epoch), "pause ASKED BEGAN ENDED", "poll BEGAN ENDED",
// "capture BEGAN ENDED", "mark AT TEXT" and last "total MS"; "failed TEXT" instead when the login did not
// get through.
import {readdirSync, readFileSync, readlinkSync, writeFileSync} from 'node:fs';
import {performance} from 'node:perf_hooks';
import {chromium} from 'playwright-core';

const start = performance.now();
const now = () => performance.now() - start;
const lines = [];
const say = (line) => lines.push(line);
const mark = (text) => say(`mark ${now().toFixed(1)} ${text}`);
say(`origin ${(performance.timeOrigin + start).toFixed(1)}`);

const [browserPath, siteUrl, gameDir, account, password, character] = process.argv.slice(2);

const kAfterNavigateMs = 1000;
const kAfterSubmitMs = 4000;
const kReadyPollPauseMs = 250;
const kReadyTimeoutMs = 38;
const kFailedAttemptPauseMs = 500;
const kGamePollPauseMs = 1500;
const kRetries = 30;

async function pause(ms) {
  const began = now();
  await new Promise((resolve) => setTimeout(resolve, ms));
  say(`pause ${ms} ${began.toFixed(1)} ${now().toFixed(1)}`);
}

// The ready state read, and one pause when it is not complete; given up once the limit has passed, which
// after a pause it always has.
async function waitReady(page) {
  const began = now();
  for (;;) {
    let state = '';
    try {
      state = await page.evaluate(() => document.readyState);
    } catch {
      // a page being replaced answers nothing
    }
    if (state !== 'complete') await pause(kReadyPollPauseMs);
    if (state === 'complete' || now() - began > kReadyTimeoutMs) return;
  }
}

// An attempt, repeated 500 ms after each failure, at most retries + 1 times.
async function stage(name, attempt) {
  mark(`${name} begins`);
  for (let counter = 0;; ) {
    let done = false;
    try {
      done = await attempt();
    } catch (error) {
      mark(`${name} attempt failed: ${String(error.message).split('\n')[0]}`);
    }
    if (done) {
      mark(`${name} done`);
      return;
    }
    ++counter;
    await pause(kFailedAttemptPauseMs);
    if (counter > kRetries) throw new Error(`${name} gave up`);
  }
}

const onSite = (page) => page.url().startsWith(siteUrl);

// The first input whose name begins with the given one (ASCII case ignored), as the launcher finds it:
// the value typed in, then a click. A submit input cannot be typed into; its value is set as the
// launcher sets it.
async function fillInput(page, name, value, sitePageOnly) {
  if (sitePageOnly && !onSite(page)) return false;
  const input = await page.$(`input[name^="${name}" i]`);
  if (!input) return false;
  if (await input.evaluate((e) => e.type === 'submit')) {
    await input.evaluate((e, v) => {
      e.value = v;
      e.dispatchEvent(new Event('input', {bubbles: true}));
      e.dispatchEvent(new Event('change', {bubbles: true}));
    }, value);
  } else {
    await input.fill(value);
  }
  await input.click();
  return true;
}

async function clickFirstSubmit(page) {
  const input = await page.$('input[type^="submit" i]');
  if (!input) return false;
  await input.evaluate((e) => { e.value = ''; });
  await input.click();
  return true;
}

// The first element in document order, parents first, whose inner HTML begins with the name.
async function clickCharacter(page, name) {
  const handle = await page.evaluateHandle((wanted) => {
    const lower = (text) => text.replace(/[A-Z]/g, (c) => c.toLowerCase());
    const prefix = lower(wanted);
    for (const e of document.all) {
      if (lower(e.innerHTML).startsWith(prefix)) return e;
    }
    return null;
  }, name);
  const element = handle.asElement();
  if (!element) return false;
  await element.click();
  return true;
}

// The launcher's process list: the player's live processes, each by its executable's file name.
function gameRunning() {
  const uid = process.getuid();
  const carries = (path, comm) => {
    if (!path || !comm) return false;
    const base = path.slice(Math.max(path.lastIndexOf('/'), path.lastIndexOf('\\')) + 1);
    return comm.length >= 15 ? base.startsWith(comm) : base === comm;
  };
  for (const pid of readdirSync('/proc')) {
    if (!/^[0-9]+$/.test(pid)) continue;
    const folder = `/proc/${pid}`;
    try {
      const status = readFileSync(`${folder}/status`, 'latin1');
      const state = /^State:\s*(\S)/m.exec(status);
      const realUid = /^Uid:\s*([0-9]+)/m.exec(status);
      if (!state || 'ZX'.includes(state[1]) || !realUid || Number(realUid[1]) !== uid) continue;
      const comm = readFileSync(`${folder}/comm`, 'latin1').replace(/\n$/, '');
      let name = comm;
      let exe = '';
      try {
        exe = readlinkSync(`${folder}/exe`).replace(/ \(deleted\)$/, '');
      } catch {
        // a process of another user or a kernel thread
      }
      if (carries(exe, comm)) {
        name = exe.slice(exe.lastIndexOf('/') + 1);
      } else {
        const args = readFileSync(`${folder}/cmdline`, 'latin1').split('\0').slice(0, 2);
        const named = args.find((a) => carries(a, comm));
        if (named) name = named.slice(Math.max(named.lastIndexOf('/'), named.lastIndexOf('\\')) + 1);
      }
      if (name.includes('horizons')) return true;
    } catch {
      // it ended while we looked
    }
  }
  return false;
}

// The game's preferences as the launcher captures them for the character: the account's name put in,
// the password emptied, the client told to take the launcher's arguments and to use the network; lines
// end in CR LF, as the launcher writes them.
function capturePrefs() {
  const text = readFileSync(`${gameDir}/ClientPrefs.def`, 'latin1');
  const read = text.split('\n');
  if (read[read.length - 1] === '') read.pop();
  const out = [];
  for (const line of read) {
    const plain = line.replace(/\r$/, '');
    const key = (/([A-Za-z0-9_]*)[ \t]*=/.exec(plain) || [])[1];
    if (key === 'userName') out.push(` \tstring userName = "${account}"`);
    else if (key === 'requireCommandLineParams') out.push('\tbool requireCommandLineParams = false');
    else if (key === 'netEnabled') out.push('\tbool netEnabled = true');
    else if (key === 'password') out.push('\tstring password = ""');
    else out.push(plain);
  }
  writeFileSync(`${character}.def`, out.map((l) => l + '\r\n').join(''), 'latin1');
}

async function login() {
  const headless = !process.env.DISPLAY && !process.env.WAYLAND_DISPLAY;
  const browser = await chromium.launch({
    executablePath: browserPath,
    headless,
    chromiumSandbox: process.getuid() !== 0,
  });
  const page = await browser.newPage();
  mark('browser open');
  await page.goto(siteUrl, {waitUntil: 'commit'});
  await waitReady(page);
  await pause(kAfterNavigateMs);

  await stage('credentials', () => fillInput(page, 'user', account, true));
  await fillInput(page, 'pass', password, true).catch(() => false);
  await fillInput(page, 'submit', '', false).catch(() => false);
  await waitReady(page);

  await stage('submit', () => clickFirstSubmit(page));
  await waitReady(page);
  await pause(kAfterSubmitMs);

  await stage('character', () => clickCharacter(page, character));
  await waitReady(page);

  await stage('start', () => fillInput(page, 'user', account, true));
  await fillInput(page, 'pass', password, true).catch(() => false);
  await fillInput(page, 'btnStart', '', false).catch(() => false);
  mark('start pressed');

  for (let counter = 0;; ) {
    const began = now();
    const running = gameRunning();
    say(`poll ${began.toFixed(1)} ${now().toFixed(1)}`);
    if (running) break;
    ++counter;
    await pause(kGamePollPauseMs);
    if (counter > kRetries) throw new Error('the game never showed up');
  }
  await browser.close();
  const captureBegan = now();
  capturePrefs();
  const captured = now();
  say(`capture ${captureBegan.toFixed(1)} ${captured.toFixed(1)}`);
  say(`total ${captured.toFixed(1)}`);
}

try {
  await login();
  process.stdout.write(lines.join('\n') + '\n');
} catch (error) {
  process.stdout.write(lines.join('\n') + `\nfailed ${String(error.message).split('\n')[0]}\n`);
  process.exit(1);
}
