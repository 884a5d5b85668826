// The browser's start done by Playwright on the same Chromium, for browser_bench's start figures. Driven
// over stdin and stdout, one JSON object a line each way; every answer holds "ok", and "error" when false.
//
//   {"cmd":"launch","executable":path,"headless":bool,"sandbox":bool,"url":url}
//        -> "ms": from before chromium.launch to page.goto's load
//   {"cmd":"close"}                                closes that browser
//   {"cmd":"quit"}
import {importChromium, serveJsonLines} from './json_lines.mjs';
import {performance} from 'node:perf_hooks';

const chromium = await importChromium();

let browser = null;

async function handle(request) {
  switch (request.cmd) {
  case 'launch': {
    const start = performance.now();
    browser = await chromium.launch({
      executablePath: request.executable,
      headless: request.headless,
      chromiumSandbox: request.sandbox,
      timeout: 60000,
    });
    const page = await browser.newPage();
    await page.goto(request.url);
    const ms = performance.now() - start;
    return {ms};
  }
  case 'close':
    if (browser) await browser.close();
    browser = null;
    return {};
  case 'quit':
    return {};
  }
  throw new Error('unknown command ' + request.cmd);
}

await serveJsonLines(handle);
if (browser) await browser.close();
