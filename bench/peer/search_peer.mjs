// The searches of browser_bench done by Playwright on the same Chromium, and their floor: the same job
// done by one evaluate with the launcher's own page scripts. Driven by browser_bench over stdin and stdout,
// one JSON object a line each way; every answer holds "ok", and "error" when it is false.
//
//   {"cmd":"start","executable":path,"headless":bool,"sandbox":bool,"scripts":{...}}
//        scripts: the page scripts findInput, findElement, htmlPrefix, wildcardMatch and act
//   {"cmd":"load","url":url}                       navigates both pages, waits for their load events
//   {"cmd":"check"}              the outer HTML each locator lands on, the floors' answers, the value set
//   {"cmd":"run","op":"input"|"element","how":"playwright"|"floor"|"native","times":n}   -> "ms": [n timings]
//                                (native: the input only)
//   {"cmd":"quit"}
import {importChromium, serveJsonLines} from './json_lines.mjs';
import {performance} from 'node:perf_hooks';

const chromium = await importChromium();

const bytes = (text) => Array.from(new TextEncoder().encode(text));

// What browser_bench asks of ApplyToInput and ApplyToElement, in the page scripts' terms.
const inputOn = [false, true, false];
const inputPatterns = [[], bytes('lastinput'), []];
const typed = 'typed';
const elementOn = [false, false, true, false];
const elementPatterns = [[], [], bytes('zz-last'), []];
const elementMode = [false, true, false];

let browser = null;
// The locators and the floor each have a page of their own, in contexts of their own (so renderers of
// their own): a locator's fill leaves its input focused, and in the same page of 100,000 elements the
// next value set on that input took 20-50 ms instead of 2, a cost of the fill's the floor would pay.
let page = null;
let floorPage = null;
let floors = null;

// The page scripts are function expressions; composed here into the one function each floor evaluates.
function makeFloors(scripts) {
  // eslint-disable-next-line no-eval
  const compose = (text) => (0, eval)('(' + text + ')');
  return {
    input: compose(`function(a) {
      const found = (${scripts.findInput}).call(document, ${scripts.wildcardMatch}, a[0], a[1]);
      return found.length === 1 && (${scripts.act}).call(found, 0, 'value', a[2]);
    }`),
    element: compose(`function(a) {
      const found = (${scripts.findElement}).call(document, ${scripts.wildcardMatch}, ${scripts.htmlPrefix},
                                                  a[0], a[1], a[2]);
      return found.length === 1 && (${scripts.act}).call(found, 0, 'click');
    }`),
  };
}

const inputLocator = () => page.locator('input[name^="lastinput" i]').first();
const elementLocator = () => page.getByText('zz-last', {exact: true}).first();

const jobs = {
  input: {
    playwright: () => inputLocator().fill(typed),
    floor: () => floorPage.evaluate(floors.input, [inputOn, inputPatterns, typed]),
    // The browser's selector engine alone, then the value set and its events as act.js sets them: what
    // no search through a page script can beat.
    native: () => floorPage.evaluate((v) => {
      const e = document.querySelector('input[name^="lastinput" i]');
      if (!e) return false;
      e.value = v;
      e.dispatchEvent(new Event('input', {bubbles: true}));
      e.dispatchEvent(new Event('change', {bubbles: true}));
      return true;
    }, typed),
  },
  element: {
    playwright: () => elementLocator().dispatchEvent('click'),
    floor: () => floorPage.evaluate(floors.element, [elementOn, elementPatterns, elementMode]),
  },
};

async function freshPage() {
  const fresh = await (await browser.newContext()).newPage();
  fresh.setDefaultTimeout(120000);
  fresh.on('crash', () => process.stderr.write('peer: a page crashed\n'));
  return fresh;
}

// The page with url loaded. A load of a page of 300,000 elements has now and then never ended; the page
// then goes, and a fresh one in a context of its own tries once more.
async function loaded(current, url) {
  try {
    await current.goto(url, {waitUntil: 'load', timeout: 120000});
    return current;
  } catch (error) {
    process.stderr.write('peer: ' + String(error.message).split('\n')[0] + '; once more in a fresh page\n');
    await current.context().close().catch(() => {});
    const fresh = await freshPage();
    await fresh.goto(url, {waitUntil: 'load', timeout: 120000});
    return fresh;
  }
}

async function handle(request) {
  switch (request.cmd) {
  case 'start': {
    browser = await chromium.launch({
      executablePath: request.executable,
      headless: request.headless,
      chromiumSandbox: request.sandbox,
      timeout: 60000,
    });
    page = await freshPage();
    floorPage = await freshPage();
    floors = makeFloors(request.scripts);
    return {version: browser.version()};
  }
  case 'load':
    page = await loaded(page, request.url);
    floorPage = await loaded(floorPage, request.url);
    return {};
  case 'check': {
    const outer = (locator) => locator.evaluate((e) => e.outerHTML);
    const input = await outer(inputLocator());
    const element = await outer(elementLocator());
    const inputFloor = await jobs.input.floor();
    const elementFloor = await jobs.element.floor();
    return {input, element, inputFloor, elementFloor, value: await inputLocator().inputValue()};
  }
  case 'run': {
    const job = jobs[request.op] && jobs[request.op][request.how];
    if (!job) throw new Error('no such job: ' + request.op + ' ' + request.how);
    const ms = [];
    for (let i = 0; i < request.times; i++) {
      const start = performance.now();
      await job();
      ms.push(performance.now() - start);
    }
    return {ms};
  }
  case 'quit':
    if (browser) await browser.close();
    browser = null;
    return {};
  }
  throw new Error('unknown command: ' + request.cmd);
}

// One request at a time, answered in order.
await serveJsonLines(handle);
if (browser) await browser.close();
