// The WebAssembly command line against the native one, byte for byte: every example's report,
// check, JSON, diagrams, bar design, thickness study and exchange files, the frame solver on the
// solver example, and the reports, messages and CSV summary of random walls.
//   node differential.mjs NATIVE_CLI WEB_DIR SOURCE_DIR [WALLS]
// WEB_DIR holds tervalin-cli.js and .wasm (scripts/build-web.sh). Prints one line per check and
// "N passed, M failed" last; exits 1 on any failure.
import { spawnSync } from 'node:child_process';
import { cpSync, existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { basename, join } from 'node:path';

const [nativeCli, webDir, src, wallsText] = process.argv.slice(2);
if (!nativeCli || !webDir || !src) {
  console.error('usage: node differential.mjs NATIVE_CLI WEB_DIR SOURCE_DIR [WALLS]');
  process.exit(2);
}
const walls = Number(wallsText ?? 1000);
const webCli = join(webDir, 'tervalin-cli.js');
const bars = join(src, 'data', 'rebar_data.dat');
const scratch = mkdtempSync(join(tmpdir(), 'tervalin-web-'));
const env = { ...process.env, LC_ALL: 'C.UTF-8', LANG: 'C.UTF-8' };

function run(which, args, cwd = scratch) {
  const [cmd, argv] = which === 'native' ? [nativeCli, args] : [process.execPath, [webCli, ...args]];
  const r = spawnSync(cmd, argv, { cwd, env, maxBuffer: 1 << 30 });
  if (r.error) throw r.error;
  return { status: r.status, stdout: r.stdout, stderr: r.stderr };
}

let passed = 0, failed = 0;
function check(name, body) {
  let problem;
  try {
    problem = body();
  } catch (e) {
    problem = String(e.stack ?? e);
  }
  if (problem) {
    ++failed;
    console.log(`web-test: FAIL ${name}\n  ${problem.split('\n').slice(0, 12).join('\n  ')}`);
  } else {
    ++passed;
    console.log(`web-test: ok   ${name}`);
  }
}

// The first line where two texts part, for the message.
function firstDifference(a, b) {
  const x = a.toString().split('\n'), y = b.toString().split('\n');
  for (let i = 0; i < Math.max(x.length, y.length); ++i) {
    if (x[i] !== y[i]) return `line ${i + 1}:\n  native: ${x[i] ?? '(end)'}\n  web:    ${y[i] ?? '(end)'}`;
  }
  return 'same lines, other bytes';
}
function sameBytes(what, a, b) {
  return Buffer.compare(a, b) === 0 ? undefined : `${what} differs at ${firstDifference(a, b)}`;
}
function sameRun(n, w) {
  if (n.status !== w.status) return `exit status ${w.status}, native ${n.status}\n${w.stderr}`;
  return sameBytes('standard output', n.stdout, w.stdout) ?? sameBytes('standard error', n.stderr, w.stderr);
}
// Runs args in both builds, each in a directory of its own where it writes `files`; compares the
// runs and the files.
function both(args, files = []) {
  const dirs = { native: join(scratch, 'native'), web: join(scratch, 'web') };
  const runs = {};
  for (const which of ['native', 'web']) {
    rmSync(dirs[which], { recursive: true, force: true });
    mkdirSync(dirs[which]);
    runs[which] = run(which, args, dirs[which]);
  }
  const problem = sameRun(runs.native, runs.web);
  if (problem) return problem;
  for (const f of files) {
    const p = sameBytes(f, readFileSync(join(dirs.native, f)), readFileSync(join(dirs.web, f)));
    if (p) return p;
  }
  return undefined;
}

try {
  for (const file of readdirSync(join(src, 'examples')).filter((f) => f.endsWith('.twall')).sort()) {
    const example = join(src, 'examples', file), name = basename(file, '.twall');
    // Diagrams, exchange files and studies are of one wall: a project of several names its first.
    const walls = JSON.parse(readFileSync(example, 'utf8')).walls ?? [];
    const one = walls.length > 1 ? ['--wall', walls[0].name] : [];
    const golden = join(src, 'tests', 'golden', `${name}.txt`);
    check(`${name}: report`, () => both(['calc', example, '--bars', bars]) ??
      (existsSync(golden) ? sameBytes('report against tests/golden', readFileSync(golden),
        run('web', ['calc', example, '--bars', bars]).stdout) : undefined));
    check(`${name}: check and JSON`, () => both(['calc', example, '--bars', bars, '--check', '--json', 'r.json'], ['r.json']));
    check(`${name}: JSON on standard output`, () => both(['calc', example, '--bars', bars, '--json', '-']));
    check(`${name}: SVG diagrams`, () =>
      both(['calc', example, ...one, '--bars', bars, '--load-svg', 'l.svg', '--moment-svg', 'm.svg'], ['l.svg', 'm.svg']));
    check(`${name}: exchange files`, () =>
      both(['calc', example, ...one, '--bars', bars, '--exchange', 'x'], ['x/input.txt', 'x/output.txt']));
    check(`${name}: bar design`, () => both(['design', example, '--bars', bars, '--check', '-o', 'd.twall'], ['d.twall']));
    check(`${name}: thickness study`, () => both(['explore', example, ...one, '--bars', bars, '--thickness', '250:400:50',
      '--csv', 's.csv', '--plot', 's.svg'], ['s.csv', 's.svg']));
    check(`${name}: per-storey study`, () =>
      both(['explore', example, ...one, '--bars', bars, '--thickness', '250:350:50', '--per-storey', '--code', 'current']));
  }
  check('frame solver on examples/two-storey', () => {
    for (const which of ['native', 'web']) {
      mkdirSync(join(scratch, `${which}.solve`));
      cpSync(join(src, 'examples', 'two-storey', 'input.txt'), join(scratch, `${which}.solve`, 'input.txt'));
    }
    const n = run('native', ['solve', join(scratch, 'native.solve')]), w = run('web', ['solve', join(scratch, 'web.solve')]);
    return sameRun(n, w) ?? sameBytes('output.txt', readFileSync(join(scratch, 'native.solve', 'output.txt')),
      readFileSync(join(scratch, 'web.solve', 'output.txt')));
  });

  // Random walls, all in one batch for each build; the native one on one thread, so its
  // messages come in the same order.
  const wallDir = join(scratch, 'walls');
  const gen = spawnSync(process.execPath, [join(src, 'tests', 'web', 'random_walls.mjs'), wallDir, String(walls)]);
  if (gen.status !== 0) throw new Error(`random_walls.mjs: ${gen.stderr}`);
  const files = readdirSync(wallDir).filter((f) => f.endsWith('.twall')).sort();
  const batch = (which, extra) => run(which, ['calc', '--check', '--bars', bars, '-j', '1', ...extra, ...files], wallDir);
  const n = batch('native', []), w = batch('web', []);
  check(`${files.length} random walls: reports`, () => n.status !== w.status ? `exit status ${w.status}, native ${n.status}`
    : sameBytes('standard output', n.stdout, w.stdout));
  const tolerated = [];
  check(`${files.length} random walls: messages`, () => {
    // Each file's messages; the solver's "Singular matrix." belongs to the file named next.
    const byFile = (text) => {
      const m = new Map();
      let pending = [];
      for (const line of text.toString().split('\n').filter((l) => l !== '')) {
        const f = /^(?:warning|error): (wall-\d+\.twall): /.exec(line)?.[1];
        if (!f) {
          pending.push(line);
          continue;
        }
        m.set(f, [...(m.get(f) ?? []), ...pending, line]);
        pending = [];
      }
      if (pending.length) m.set('(end)', pending);
      return m;
    };
    const nm = byFile(n.stderr), wm = byFile(w.stderr);
    for (const f of new Set([...nm.keys(), ...wm.keys()])) {
      const a = nm.get(f) ?? [], b = wm.get(f) ?? [];
      if (a.join('\n') === b.join('\n')) continue;
      // WebAssembly has no floating-point flags: where the native build stops on its overflow,
      // division-by-zero or invalid flag (inputs beyond 1e±200), the web build stops later on the
      // inf or NaN itself, with another message. Both refuse the wall.
      const fault = a.some((l) => /^error: .*: 浮点(溢出|除零错误|无效运算)（/.test(l));
      if (fault && b.some((l) => l.startsWith(`error: ${f}: `))) {
        tolerated.push(f);
        continue;
      }
      return `${f}:\n  native: ${a.join('\n          ')}\n  web:    ${b.join('\n          ')}`;
    }
    return undefined;
  });
  if (tolerated.length) {
    console.log(`web-test: note ${tolerated.length} walls refused by a floating-point flag natively and by its inf or NaN in the web build: ${tolerated.join(' ')}`);
  }
  check(`${files.length} random walls: CSV summary`, () => {
    const ns = batch('native', ['--summary', join(scratch, 'native.csv')]), ws = batch('web', ['--summary', join(scratch, 'web.csv')]);
    if (ns.status !== ws.status) return `exit status ${ws.status}, native ${ns.status}`;
    // The error rows of the walls above carry their messages.
    const rows = (file) => Buffer.from(readFileSync(file).toString().split('\r\n')
      .filter((row) => !tolerated.some((f) => row.startsWith(`${f},`))).join('\r\n'));
    return sameBytes('summary', rows(join(scratch, 'native.csv')), rows(join(scratch, 'web.csv')));
  });
  check('random walls: JSON of every 25th', () => {
    for (let i = 0; i < files.length; i += 25) {
      const args = ['calc', files[i], '--bars', bars, '--json', '-'];
      const p = sameRun(run('native', args, wallDir), run('web', args, wallDir));
      if (p) return `${files[i]}: ${p}`;
    }
    return undefined;
  });
} finally {
  rmSync(scratch, { recursive: true, force: true });
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
