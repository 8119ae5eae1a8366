// Writes COUNT random project files (.twall) into DIR, the same ones for the same SEED:
//   node random_walls.mjs DIR COUNT [SEED]
// Most are walls an engineer might type; some carry long decimals, exponents and values outside
// the usual ranges; a few are nonsense the calculation must refuse. The native and the
// WebAssembly builds must print the same for every one of them.
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

const [dir, countText, seedText] = process.argv.slice(2);
if (!dir || !countText) {
  console.error('usage: node random_walls.mjs DIR COUNT [SEED]');
  process.exit(2);
}

// mulberry32: small, seeded, the same on every machine.
let state = Number(seedText ?? 20261) >>> 0;
function random() {
  state = (state + 0x6d2b79f5) >>> 0;
  let t = state;
  t = Math.imul(t ^ (t >>> 15), t | 1);
  t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
  return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
}
const int = (lo, hi) => lo + Math.floor(random() * (hi - lo + 1));
const pick = (items) => items[int(0, items.length - 1)];
const chance = (p) => random() < p;

// A number as typed: whole, with a few decimals, or (rough walls) long decimals and exponents.
function typed(lo, hi, decimals, rough) {
  const v = lo + random() * (hi - lo);
  if (rough && chance(0.3)) {
    const form = int(0, 3);
    if (form === 0) return v.toPrecision(int(8, 17));
    if (form === 1) return v.toExponential(int(1, 6)).replace('e+', pick(['e', 'E', 'e+']));
    if (form === 2) return '+' + v.toFixed(decimals);
    return v.toFixed(decimals) + '0'.repeat(int(1, 3));
  }
  return v.toFixed(decimals);
}

const bars = () => `${pick(['d', 'Φ', 'D'])}${pick([8, 10, 12, 14, 16, 18, 20, 22, 25, 28])}@${pick([100, 120, 125, 150, 180, 200, 250])}`;

// Nonsense for one field: the calculation must refuse it or carry it through the same way.
function wild() {
  return pick(['0', '-1', '1e300', '1e-300', '1e308', '-0', '', 'abc', '1,5', '4000x', '.', '1e', '1e999', '0.0000001',
    '99999999', String(int(1, 9)) + 'e' + int(100, 300)]);
}

function wall(kind) {
  const rough = kind !== 'plain';
  const storeys = int(1, 4);
  const w = {
    format: 'tervalin-wall', version: 1,
    wall_type: int(0, 1), storeys, rebar_mode: int(0, 1), base_fix: int(0, 1),
    z1_mm: typed(0, 1500, int(0, 1), rough), z2_mm: typed(0, 20000, int(0, 1), rough),
    gamma: typed(16, 21, 1, rough), gamma_w: chance(0.8) ? '10' : typed(9.5, 10.5, 1, rough),
    gamma1: typed(8, 12, 1, rough), pl: typed(0, 30, int(0, 1), rough), pd: typed(0, 20, int(0, 1), rough),
    ka: typed(0.2, 0.6, int(2, 3), rough),
    concrete: pick(['C20', 'C25', 'C30', 'C35', 'C40', 'C45', 'C50', 'C55', 'C60']),
    steel: pick(['HPB300', 'HRB335', 'HRB400', 'HRB500']),
    as_mm: typed(20, 60, int(0, 1), rough), cover_mm: typed(15, 50, 0, rough),
    wlim_mm: pick(['0.2', '0.3', '0.4']), pmin_percent: typed(0.15, 0.4, 2, rough),
    gamma_g: typed(1.0, 1.4, 2, rough), gamma_q: typed(1.0, 1.5, 2, rough),
    psi_q: typed(0.3, 0.6, 2, rough), gamma_g_code: typed(1.2, 1.35, 2, rough), gamma_q_code: typed(1.3, 1.5, 2, rough),
    storey: [],
  };
  for (let k = 0; k < 4; ++k) {
    w.storey.push({
      // Thick walls too: past an effective depth of 800 mm the shear check's βh is below 1.
      h_mm: rough && chance(0.1) ? typed(500, 14000, 0, rough) : typed(2500, 7000, int(0, 1), rough),
      t_mm: chance(0.15) ? typed(800, 2100, int(0, 1), rough) : typed(200, 800, chance(0.2) ? 1 : 0, rough),
      k_out: typed(1.0, 1.3, int(1, 2), rough), k_in: typed(1.0, 1.3, int(1, 2), rough),
      top_fix: int(0, 2), bars_out: bars(), bars_in: bars(),
    });
  }
  if (kind === 'wild') {
    const edits = ['z1_mm', 'z2_mm', 'gamma', 'gamma_w', 'gamma1', 'pl', 'pd', 'ka', 'as_mm', 'cover_mm', 'wlim_mm',
      'pmin_percent', 'gamma_g', 'gamma_q', 'psi_q', 'gamma_g_code', 'gamma_q_code'];
    for (let n = int(1, 3); n > 0; --n) {
      if (chance(0.5)) w[pick(edits)] = wild();
      else w.storey[int(0, storeys - 1)][pick(['h_mm', 't_mm', 'k_out', 'k_in', 'bars_out', 'bars_in'])] = wild();
    }
  }
  return w;
}

mkdirSync(dir, { recursive: true });
const count = Number(countText);
for (let i = 1; i <= count; ++i) {
  const r = random();
  const kind = r < 0.8 ? 'plain' : r < 0.93 ? 'rough' : 'wild';
  writeFileSync(join(dir, `wall-${String(i).padStart(4, '0')}.twall`), JSON.stringify(wall(kind), null, 2) + '\n');
}
