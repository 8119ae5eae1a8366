// The page tervalin.html in Debian's chromium, opened from file:// with every network request
// refused: the examples' reports and JSON and random walls' reports equal the native command
// line's byte for byte; F5 and Enter calculate; a bad field is named, focused and marked; inputs
// changed after a calculation grey the results; design then undo; the study's rows and its 取消;
// the printed sheet; open → save gives the file back.
//   node page.mjs NATIVE_CLI WEB_DIR SOURCE_DIR [WALLS]
// WEB_DIR holds tervalin.html (scripts/build-web.sh). Prints one line per check and
// "N passed, M failed" last; exits 1 on any failure.
import { spawnSync } from 'node:child_process';
import { cpSync, existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import puppeteer from 'puppeteer-core';
import { chromiumLaunch } from './browser.mjs';

const [nativeCli, webDir, src, wallsText] = process.argv.slice(2);
if (!nativeCli || !webDir || !src) {
  console.error('usage: node page.mjs NATIVE_CLI WEB_DIR SOURCE_DIR [WALLS]');
  process.exit(2);
}
const walls = Number(wallsText ?? 1000);
const bars = join(src, 'data', 'rebar_data.dat');
const scratch = mkdtempSync(join(tmpdir(), 'tervalin-page-'));
const env = { ...process.env, LC_ALL: 'C.UTF-8', LANG: 'C.UTF-8' };
const pageUrl = pathToFileURL(join(webDir, 'tervalin.html')).href;

function native(args, cwd = scratch) {
  const r = spawnSync(nativeCli, args, { cwd, env, maxBuffer: 1 << 30 });
  if (r.error) throw r.error;
  return { status: r.status, stdout: r.stdout.toString(), stderr: r.stderr.toString() };
}

let passed = 0, failed = 0;
async function check(name, body) {
  const started = performance.now();
  let problem;
  try {
    problem = await body();
  } catch (e) {
    problem = String(e.stack ?? e);
  }
  if (problem) {
    ++failed;
    console.log(`page-test: FAIL ${name}\n  ${problem.split('\n').slice(0, 12).join('\n  ')}`);
  } else {
    ++passed;
    console.log(`page-test: ok   ${name} (${Math.round(performance.now() - started)} ms)`);
  }
}
function firstDifference(what, a, b) {
  if (a === b) return undefined;
  const x = a.split('\n'), y = b.split('\n');
  for (let i = 0; i < Math.max(x.length, y.length); ++i) {
    if (x[i] !== y[i]) return `${what} differs at line ${i + 1}:\n  native: ${x[i] ?? '(end)'}\n  page:   ${y[i] ?? '(end)'}`;
  }
  return `${what}: same lines, other bytes`;
}

const browser = await puppeteer.launch(
  chromiumLaunch(join(scratch, 'profile'), ['--disable-default-apps', '--disable-extensions']),
);
const requests = []; // everything the page asked for beyond its own file
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 1366, height: 768 });
  await page.setRequestInterception(true);
  page.on('request', (req) => {
    // The page itself, and the module's WebAssembly read from its own data: URL, are no network.
    if (req.url() === pageUrl || req.url().startsWith('data:')) return req.continue();
    requests.push(req.url());
    return req.abort();
  });
  const pageErrors = [];
  page.on('pageerror', (e) => pageErrors.push(String(e)));
  const opened = performance.now();
  await page.goto(pageUrl);
  await page.waitForFunction(() => document.body.dataset.ready === '1', { timeout: 30000 });
  console.log(`page-test: ready ${Math.round(performance.now() - opened)} ms after opening`);

  const examples = readdirSync(join(src, 'examples')).filter((f) => f.endsWith('.twall')).sort();
  for (const file of examples) {
    const path = join(src, 'examples', file);
    const text = readFileSync(path, 'utf8');
    await check(`${file}: report with the check and JSON equal the native command line's`, async () => {
      const n = native(['calc', path, '--bars', bars, '--check']);
      native(['calc', path, '--bars', bars, '--json', join(scratch, 'r.json')]);
      const p = await page.evaluate((t, f) => tervalin.run(t, { check: true, file: f }), text, path);
      return firstDifference('report', n.stdout, p.report) ??
        firstDifference('JSON', readFileSync(join(scratch, 'r.json'), 'utf8'), p.json);
    });
    await check(`${file}: open then save gives the file back byte for byte`, async () => {
      await (await page.$('#openFile')).uploadFile(path);
      await page.waitForFunction((f) => document.getElementById('fileName').textContent === f, {}, file);
      return firstDifference('saved file', text, await page.evaluate(() => tervalin.save()));
    });
  }

  await check('最近打开 lists the files opened, newest first, and opens one again', async () => {
    const listed = await page.evaluate(() => [...document.getElementById('recent').options].slice(1).map((o) => o.text));
    if (listed.join(' ') !== [...examples].reverse().join(' ')) return `listed: ${listed}`;
    await page.select('#recent', String(examples.length - 1));
    const shown = await page.evaluate(() => document.getElementById('fileName').textContent);
    return shown === examples[0] ? undefined : `opened ${shown}, not ${examples[0]}`;
  });

  await check('保存 and 汇总 CSV download what the desktop writes: the file opened, and the summary of a batch', async () => {
    const downloads = join(scratch, 'downloads');
    const cdp = await page.createCDPSession();
    await cdp.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: downloads});
    const downloaded = async (name) => {
      for (let i = 0; i < 100 && !existsSync(join(downloads, name)); ++i) await new Promise((r) => setTimeout(r, 50));
      return readFileSync(join(downloads, name), 'utf8');
    };
    const path = join(src, 'examples', 'buried-two-storey.twall');
    await (await page.$('#openFile')).uploadFile(path);
    await page.waitForFunction(() => document.getElementById('fileName').textContent === 'buried-two-storey.twall');
    await page.click('#save');
    const saved = firstDifference('saved file', readFileSync(path, 'utf8'), await downloaded('buried-two-storey.twall'));
    if (saved) return saved;
    // A batch with a file that is no project, natively from a directory holding the same names.
    const batch = join(scratch, 'batch');
    mkdirSync(batch);
    for (const f of examples) cpSync(join(src, 'examples', f), join(batch, f));
    writeFileSync(join(batch, 'broken.twall'), '{"format": "tervalin-wall", "version": 1, "storeys": 7}');
    const names = ['broken.twall', ...examples];
    const n = native(['calc', '--summary', 'native.csv', '--check', '--bars', bars, '-j', '1', ...names], batch);
    if (n.status !== 1) return `native exit status ${n.status}: ${n.stderr}`;
    await (await page.$('#summaryFiles')).uploadFile(...names.map((f) => join(batch, f)));
    return firstDifference('summary', readFileSync(join(batch, 'native.csv'), 'utf8'), await downloaded('汇总.csv'));
  });

  await check('a file that is no project: run gives the native --json document and no report', async () => {
    const path = join(scratch, 'batch', 'broken.twall');
    const n = native(['calc', path, '--bars', bars, '--json', join(scratch, 'broken.json')]);
    const p = await page.evaluate((t, f) => tervalin.run(t, {check: true, file: f}), readFileSync(path, 'utf8'), path);
    if (n.stdout !== '' || p.report !== '' || p.ok) return `native said "${n.stdout}", page "${p.report}" (ok ${p.ok})`;
    return firstDifference('JSON', readFileSync(join(scratch, 'broken.json'), 'utf8'), p.json);
  });

  await check('a summary of 1500 files (a request of 3 MB) and a 6 MB file opened: the answers, no crash', async () => {
    const text = readFileSync(join(src, 'examples', 'defaults.twall'), 'utf8');
    const files = Array.from({ length: 1500 }, (_, i) => ({ name: `w${i}.twall`, text }));
    const csv = await page.evaluate((f) => tervalin.summary(f), files);
    const rows = csv.split('\r\n').length - 2; // the header, and nothing after the last row
    if (rows !== 1500 * 4) return `the summary has ${rows} rows, not ${1500 * 4}`;
    const opened = await page.evaluate((t) => tervalin.open(t, 'big.twall'), ' '.repeat(6 << 20) + text);
    return opened ? '' : 'the large file was not opened';
  });

  // The window's way: the defaults in the fields, a press of 计算.
  await page.evaluate(() => tervalin.open(JSON.stringify({ format: 'tervalin-wall', version: 1 }), ''));
  const defaults = native(['calc', '--bars', bars]).stdout;
  await check('计算 on the defaults: the memo and the bars written back are the native report', async () => {
    await page.click('#Button1');
    const shown = await page.evaluate(() => ({
      memo: document.getElementById('Memo1').textContent,
      bars: ['Edit27', 'Edit28', 'Edit16', 'Edit17', 'Edit26', 'Edit25', 'Edit24', 'Edit18']
        .map((id) => document.getElementById(id).value),
      verdict: document.getElementById('verdict').textContent,
    }));
    const [report, written] = defaults.split('配筋回填:\n');
    return firstDifference('memo', report, `${shown.memo}\n`) ??
      firstDifference('bars', written, `${shown.bars.join('\n')}\n`) ??
      (shown.verdict === '全部满足' || /^\d+ 项不满足$/.test(shown.verdict) ? undefined : `verdict ${shown.verdict}`);
  });
  await check('an input changed after a calculation greys the results; F5 calculates again', async () => {
    await page.focus('#Edit8');
    await page.keyboard.type('0');
    const stale = await page.evaluate(() => !document.getElementById('stale').hidden &&
      document.getElementById('stale').textContent === '输入已修改，请重新计算');
    await page.keyboard.press('F5');
    const fresh = await page.evaluate(() => document.getElementById('stale').hidden &&
      !document.getElementById('results').classList.contains('stale'));
    return !stale ? 'not marked stale' : !fresh ? 'still stale after F5' : undefined;
  });
  await check('a bad field is named (the native message), focused and marked; Enter in it calculates', async () => {
    await page.evaluate(() => tervalin.open(JSON.stringify({ format: 'tervalin-wall', version: 1 }), ''));
    await page.click('#Edit7', { clickCount: 3 });
    await page.keyboard.type('4米');
    await page.keyboard.press('Enter');
    const shown = await page.evaluate(() => ({
      alert: document.getElementById('alert').textContent,
      focused: document.activeElement.id,
      marked: document.getElementById('Edit7').classList.contains('marked'),
    }));
    const wall = JSON.parse(readFileSync(join(src, 'examples', 'defaults.twall'), 'utf8'));
    wall.storey[1].h_mm = '4米';
    writeFileSync(join(scratch, 'bad.twall'), JSON.stringify(wall));
    const n = native(['calc', join(scratch, 'bad.twall'), '--bars', bars]);
    const message = /^error: (.*)$/m.exec(n.stderr)?.[1];
    if (shown.alert !== message) return `page says "${shown.alert}", native "${message}"`;
    if (shown.focused !== 'Edit7' || !shown.marked) return `focus on ${shown.focused}, marked ${shown.marked}`;
    return undefined;
  });
  await check('Tab goes down the storey columns; a storey count of 2 hides rows 3 and 4 in both groups', async () => {
    await page.evaluate(() => tervalin.open(JSON.stringify({format: 'tervalin-wall', version: 1, storeys: 2}), ''));
    await page.focus('#Edit5');
    const order = [];
    for (let i = 0; i < 4; ++i) {
      await page.keyboard.press('Tab');
      order.push(await page.evaluate(() => document.activeElement.id));
    }
    const visible = await page.evaluate(() => ['Edit7', 'Edit11', 'Edit13', 'ComboBox8', 'Edit28', 'Edit16', 'Edit18']
      .map((id) => `${id}:${getComputedStyle(document.getElementById(id)).visibility}`));
    if (order.join(' ') !== 'Edit7 Edit6 Edit10 Edit19') return `Tab order ${order}`;
    const wanted = 'Edit7:visible Edit11:hidden Edit13:hidden ComboBox8:hidden Edit28:visible Edit16:hidden Edit18:hidden';
    return visible.join(' ') === wanted ? undefined : `visibility ${visible}`;
  });
  await check('配筋设计 (Ctrl+D) writes bars in 手动; 撤销配筋设计 brings the old ones back', async () => {
    await page.evaluate(() => tervalin.open(JSON.stringify({ format: 'tervalin-wall', version: 1 }), ''));
    const ids = ['Edit27', 'Edit28', 'Edit16', 'Edit17', 'Edit26', 'Edit25', 'Edit24', 'Edit18', 'ComboBox4'];
    const state = () => page.evaluate((list) => list.map((id) => {
      const e = document.getElementById(id);
      return e.tagName === 'SELECT' ? e.selectedIndex : e.value;
    }), ids);
    const before = await state();
    await page.keyboard.down('Control');
    await page.keyboard.press('d');
    await page.keyboard.up('Control');
    const after = await state();
    const design = native(['design', join(src, 'examples', 'defaults.twall'), '--bars', bars, '-o', join(scratch, 'd.twall')]);
    if (design.status !== 0) return design.stderr;
    const d = JSON.parse(readFileSync(join(scratch, 'd.twall'), 'utf8'));
    const expected = [...d.storey.map((s) => s.bars_out), ...d.storey.map((s) => s.bars_in), 1];
    if (JSON.stringify(after) !== JSON.stringify(expected)) return `designed ${after}, native ${expected}`;
    await page.click('#undoDesign');
    const undone = await state();
    return JSON.stringify(undone) === JSON.stringify(before) ? undefined : `after undo ${undone}, before ${before}`;
  });

  await check('墙厚比选 in its workers: a bad range named, the rows of the native explore in its order, a long study cancelled', async () => {
    await page.evaluate(() => tervalin.open(JSON.stringify({ format: 'tervalin-wall', version: 1 }), ''));
    await page.click('#study');
    const set = (end, step, perStorey) => page.evaluate((e, a, b) => {
      document.getElementById('StudyStart').value = '250';
      document.getElementById('StudyEnd').value = String(e);
      document.getElementById('StudyStep').value = String(a);
      document.getElementById('StudyPerStorey').checked = b;
    }, end, step, perStorey);
    // A range the core refuses: its message, from the first worker to answer, and the others ended.
    await set(200, 50, false);
    await page.evaluate(() => { document.getElementById('StudyStart').value = '300'; });
    await page.click('#studyStart');
    await page.waitForFunction(() => document.getElementById('studyCancel').disabled);
    const refused = await page.evaluate(() => [document.getElementById('studyMessage').textContent,
      document.getElementById('studyMessage').className, document.getElementById('studyStart').disabled]);
    if (refused.join(' ') !== '墙厚范围的起点 300 mm 大于终点 200 mm error false') return `bad range: ${refused}`;
    await set(400, 50, true);
    await page.click('#studyStart');
    await page.waitForFunction(() => document.getElementById('studyCancel').disabled);
    const rows = await page.evaluate(() => [...document.querySelectorAll('#studyTable tbody tr')]
      .map((tr) => [...tr.cells].map((c) => c.textContent)));
    const n = native(['explore', join(src, 'examples', 'defaults.twall'), '--bars', bars, '--thickness', '250:400:50', '--per-storey']);
    const lines = n.stdout.split('\n').slice(2).filter((l) => l !== '');
    // Native: "1  T1/T2/T3/T4  outer bars  |  inner bars  concrete  steel  cost  verdict".
    const wanted = lines.map((l) => {
      const [, t, outer, inner, rest] = /^\d+ {2}(\S+) {2}(.*?) {2}\| {2}(.*?) {2}(.*)$/.exec(l);
      const [concrete, steel, cost] = rest.split(/ {2}/);
      return [...t.split('/'), ...outer.split(' '), ...inner.split(' '), concrete, steel, cost].join(' ');
    });
    const got = rows.map((r) => r.slice(0, -1).join(' '));
    const problem = firstDifference('study rows', wanted.join('\n'), got.join('\n'));
    if (problem) return problem;
    // 采用 the second row: its thicknesses and bars into the fields, bars by hand.
    await page.click('#studyTable tbody tr:nth-child(2)');
    await page.click('#studyAdopt');
    const adopted = await page.evaluate(() => [
      ...['Edit6', 'Edit10', 'Edit12', 'Edit14', 'Edit27', 'Edit28', 'Edit16', 'Edit17', 'Edit26', 'Edit25', 'Edit24',
        'Edit18'].map((id) => document.getElementById(id).value),
      document.getElementById('ComboBox4').selectedIndex, document.getElementById('studyDialog').open]);
    const row = rows[1].slice(0, 12).join(' ');
    if (adopted.join(' ') !== `${row} 1 false`) return `adopted ${adopted}, row ${row}`;
    await page.click('#study');
    // Long enough to be cancelled however fast a candidate gets: 82 251 of them.
    await set(600, 10, true);
    await page.click('#studyStart');
    await page.waitForFunction(() => document.getElementById('studyProgress').value > 0);
    await page.click('#studyCancel');
    const after = await page.evaluate(() => [document.getElementById('studyMessage').textContent,
      document.getElementById('studyStart').disabled, document.querySelectorAll('#studyTable tbody tr').length]);
    await page.click('#studyClose');
    return after[0] === '已取消。' && !after[1] && after[2] === 0 ? undefined : `after 取消: ${after}`;
  });

  await check('the printed sheet (page.pdf) holds the title block, every storey and page numbers', async () => {
    await page.evaluate(() => tervalin.open(JSON.stringify({ format: 'tervalin-wall', version: 1,
      title_project: '某住宅地下室', title_designer: '张工', title_checker: '李工', title_approver: '王工' }), ''));
    await page.keyboard.press('F5');
    writeFileSync(join(scratch, 'sheet.pdf'), await page.pdf({ preferCSSPageSize: true }));
    const r = spawnSync('pdftotext', ['-layout', join(scratch, 'sheet.pdf'), '-'], { encoding: 'utf8' });
    if (r.status !== 0) return `pdftotext: ${r.stderr}`;
    // Spaces as pdftotext places them: none.
    const text = r.stdout.replace(/\s+/g, '');
    const wanted = ['工程名称 某住宅地下室', '设计 张工', '校对 李工', '审核 王工', '第 1 页', '第 2 页', '现行规范校核',
      ...[1, 2, 3, 4].map((k) => `地下室(${k})层`)];
    const missing = wanted.filter((w) => !text.includes(w.replace(/\s+/g, '')));
    return missing.length ? `missing: ${missing.join(', ')}` : undefined;
  });

  // Random walls: each one's report with the check against the native batch's section for it.
  const wallDir = join(scratch, 'walls');
  const gen = spawnSync(process.execPath, [join(src, 'tests', 'web', 'random_walls.mjs'), wallDir, String(walls)]);
  if (gen.status !== 0) throw new Error(`random_walls.mjs: ${gen.stderr}`);
  const files = readdirSync(wallDir).filter((f) => f.endsWith('.twall')).sort();
  await check(`${files.length} random walls: reports with the check equal the native build's`, async () => {
    const n = native(['calc', '--check', '--bars', bars, '-j', '1', ...files], wallDir);
    const sections = n.stdout.split(/^==> (.*) <==\n/m).slice(1);
    const texts = files.map((f) => readFileSync(join(wallDir, f), 'utf8'));
    const reports = await page.evaluate((list) => list.map((t) => tervalin.run(t, { check: true }).report), texts);
    for (let i = 0; i < files.length; ++i) {
      if (sections[2 * i] !== files[i]) return `native section ${i} is ${sections[2 * i]}, not ${files[i]}`;
      const problem = firstDifference(files[i], sections[2 * i + 1], `${reports[i]}\n`);
      if (problem) return problem;
    }
    return undefined;
  });

  await check('no network request and no script error', async () =>
    requests.length || pageErrors.length ? `requests: ${requests.join(' ')}\nerrors: ${pageErrors.join('\n')}` : undefined);
} finally {
  await browser.close();
  rmSync(scratch, { recursive: true, force: true });
}
console.log(`page-test: ${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
