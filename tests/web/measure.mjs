// Figures of the page for docs/web.md, and its screenshots; no test (speed is no pass or fail).
//   node measure.mjs WEB_DIR SOURCE_DIR [SHOT_DIR]
// Prints the size of tervalin.html, the time from opening to ready, one calculation of the
// default wall in memory, a batch of 1000 walls through the summary, and the per-storey
// thickness study 250:600:10 in the page's worker.
// With SHOT_DIR, writes web-page.png (1366×768), web-page-150.png (the same screen at 150 %) and
// web-page-1920.png (1920×1080) after a calculation, and web-study.png.
import { mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import puppeteer from 'puppeteer-core';
import { chromiumLaunch } from './browser.mjs';

const [webDir, src, shotDir] = process.argv.slice(2);
if (!webDir || !src) {
  console.error('usage: node measure.mjs WEB_DIR SOURCE_DIR [SHOT_DIR]');
  process.exit(2);
}
const html = join(webDir, 'tervalin.html');
const url = pathToFileURL(html).href;
const profile = mkdtempSync(join(tmpdir(), 'tervalin-measure-'));
const browser = await puppeteer.launch(chromiumLaunch(profile, ['--hide-scrollbars']));
async function open(width, height, scale = 1) {
  const page = await browser.newPage();
  await page.setViewport({ width, height, deviceScaleFactor: scale });
  await page.goto(url);
  await page.waitForFunction(() => document.body.dataset.ready === '1');
  return page;
}
try {
  console.log(`tervalin.html: ${statSync(html).size} bytes`);
  const ready = [];
  for (let i = 0; i < 3; ++i) {
    const page = await open(1366, 768);
    ready.push(await page.evaluate(() => tervalin.readyMs));
    await page.close();
  }
  console.log(`opening to ready: ${ready.map((t) => t.toFixed(0)).join(', ')} ms`);

  const page = await open(1366, 768);
  const calc = await page.evaluate(() => {
    tervalin.repeat(20);
    const times = [];
    for (let k = 0; k < 3; ++k) {
      const t0 = performance.now();
      tervalin.repeat(500);
      times.push((performance.now() - t0) / 500);
    }
    return times;
  });
  console.log(`one calculation in memory: ${calc.map((t) => (t * 1000).toFixed(0)).join(', ')} µs`);
  const press = await page.evaluate(() => {
    const times = [];
    for (let k = 0; k < 20; ++k) {
      tervalin.calculate();
      times.push(tervalin.lastCalcMs);
    }
    return times.sort((a, b) => a - b)[10];
  });
  console.log(`a press of 计算 (calculation, check, report, diagrams, JSON): ${press.toFixed(2)} ms (median of 20)`);

  // A batch in the page: the variants bench/batch_throughput.sh makes, through the summary CSV
  // (which always carries the current-code check).
  const defaults = readFileSync(join(src, 'examples', 'defaults.twall'), 'utf8');
  const files = [];
  for (let i = 0; i < 1000; ++i) {
    const text = defaults.replace('"storeys": 4', `"storeys": ${1 + (i % 4)}`)
      .replace('"z2_mm": "8000"', `"z2_mm": "${2000 + ((i * 37) % 14000)}"`)
      .replaceAll('"t_mm": "400"', `"t_mm": "${300 + (i % 5) * 50}"`)
      .replace('"pl": "8"', `"pl": "${5 + (i % 11)}"`);
    files.push({ name: `wall-${i}.twall`, text });
  }
  const batch = await page.evaluate((f) => {
    const times = [];
    for (let k = 0; k < 3; ++k) {
      const t0 = performance.now();
      tervalin.summary(f);
      times.push(performance.now() - t0);
    }
    return times.sort((a, b) => a - b)[1];
  }, files);
  console.log(`batch of 1000 walls through the summary, with the check: ${(batch / 1000).toFixed(2)} s, ` +
    `${(1000 / (batch / 1000)).toFixed(0)} walls/s (median of 3)`);

  await page.click('#study');
  await page.evaluate(() => {
    document.getElementById('StudyStep').value = '10';
    document.getElementById('StudyPerStorey').checked = true;
  });
  await page.click('#studyStart');
  await page.waitForFunction(() => document.getElementById('studyCancel').disabled, { timeout: 600000, polling: 200 });
  const study = await page.evaluate(() => [tervalin.lastStudyMs, document.getElementById('studyMessage').textContent]);
  console.log(`per-storey study 250:600:10: ${(study[0] / 1000).toFixed(2)} s — ${study[1]}`);
  if (shotDir) await page.screenshot({ path: join(shotDir, 'web-study.png') });
  await page.close();

  if (shotDir) {
    for (const [name, w, h, scale] of [['web-page.png', 1366, 768, 1], ['web-page-150.png', 1366 / 1.5, 768 / 1.5, 1.5],
      ['web-page-1920.png', 1920, 1080, 1]]) {
      const p = await open(Math.round(w), Math.round(h), scale);
      await p.keyboard.press('F5');
      await p.screenshot({ path: join(shotDir, name) });
      await p.close();
    }
  }
} finally {
  await browser.close();
  rmSync(profile, { recursive: true, force: true });
}
