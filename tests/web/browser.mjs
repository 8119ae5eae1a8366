// How the page's tests and measurements start chromium: the browser named by TERVALIN_CHROMIUM,
// else the first chromium on PATH; offline and quiet. Its sandbox is turned off only for root,
// as which chromium will not start with it.
import { accessSync, constants } from 'node:fs';
import { delimiter, join } from 'node:path';

function onPath(names) {
  for (const dir of (process.env.PATH ?? '').split(delimiter)) {
    for (const name of names) {
      const file = join(dir, name);
      try {
        accessSync(file, constants.X_OK);
        return file;
      } catch {
        // not here
      }
    }
  }
  return undefined;
}

export function chromiumLaunch(userDataDir, extraArgs = []) {
  const executablePath = process.env.TERVALIN_CHROMIUM ?? onPath(['chromium', 'chromium-browser']);
  if (!executablePath) throw new Error('chromium not found: install it or name it in TERVALIN_CHROMIUM');
  const root = process.getuid?.() === 0;
  return {
    executablePath,
    headless: true,
    userDataDir,
    args: [...(root ? ['--no-sandbox'] : []), '--disable-gpu', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--no-first-run', ...extraArgs],
  };
}
