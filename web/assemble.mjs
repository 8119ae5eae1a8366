// Puts the page together: web/page.html with its style, the module (WebAssembly and bar table
// inside) and the page's script inlined, so that one file holds everything.
//   node assemble.mjs MODULE_JS OUT_HTML [CONTACT]
import { readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const [moduleJs, outHtml, contact = ''] = process.argv.slice(2);
if (!moduleJs || !outHtml) {
  console.error('usage: node assemble.mjs MODULE_JS OUT_HTML [CONTACT]');
  process.exit(2);
}
const here = dirname(fileURLToPath(import.meta.url));
const read = (f) => readFileSync(f, 'utf8');
// Inside <script> only "</script" ends the element early; the module holds base64 and code.
const script = (text) => text.replace(/<\/(script)/gi, '<\\/$1');
const escape = (text) => text.replace(/[&<>]/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;' })[c]);
const parts = {
  '/*CSS*/': read(join(here, 'page.css')),
  '/*CONTACT*/': escape(contact),
  '/*MODULE*/': script(read(moduleJs)),
  '/*PAGE*/': script(read(join(here, 'page.js'))),
};
let html = read(join(here, 'page.html'));
for (const [mark, text] of Object.entries(parts)) {
  if (!html.includes(mark)) throw new Error(`page.html has no ${mark}`);
  html = html.replace(mark, () => text);
}
writeFileSync(outHtml, html);
