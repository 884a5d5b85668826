// The peers' side of their driver: one JSON request a line on stdin, one answer a line on stdout, each
// answer with "ok" and, when that is false, "error"; ends after answering "quit" or when stdin closes.
import {createInterface} from 'node:readline';

export async function serveJsonLines(handle) {
  const lines = createInterface({input: process.stdin});
  for await (const line of lines) {
    if (line.trim() === '') continue;
    let request = {};
    let answer;
    try {
      request = JSON.parse(line);
      answer = {ok: true, ...(await handle(request))};
    } catch (error) {
      answer = {ok: false, error: String(error && error.message ? error.message : error).split('\n')[0]};
    }
    process.stdout.write(JSON.stringify(answer) + '\n');
    if (request.cmd === 'quit') break;
  }
}

// Playwright's Chromium driver; without the package the driver is told so in the protocol's own words.
export async function importChromium() {
  try {
    return (await import('playwright-core')).chromium;
  } catch (error) {
    process.stdout.write(JSON.stringify({ok: false, error: 'playwright-core: ' + error.message}) + '\n');
    process.exit(1);
  }
}
