// The native programs the page is compared with: plovent run on a picture
// file detached from any terminal, and plovent-pack, both from the build
// folder and in a folder of the test's own.
import { spawnSync } from 'node:child_process';
import { join } from 'node:path';

// plovent on the virtual clock with no display: its status, and its
// standard error and output (in that order, the order they are written) as
// one text with plain line ends.
export function nativeRun(build, folder, name, args, environment = {}) {
  const result = spawnSync(join(build, 'plovent'), [name, ...args], {
    cwd: folder, env: { ...process.env, PLOVENT_DISPLAY: 'none', PLOVENT_CLOCK: 'virtual', ...environment },
    stdio: ['ignore', 'pipe', 'pipe'], detached: true,
  });
  const text = (result.stderr.toString('latin1') + result.stdout.toString('latin1')).replace(/\r\n/g, '\n');
  return { status: result.status, text };
}

// plovent-pack with the given arguments: its status and standard error.
export function nativePack(build, folder, args) {
  const result = spawnSync(join(build, 'plovent-pack'), args, { cwd: folder, stdio: ['ignore', 'pipe', 'pipe'] });
  return { status: result.status, stderr: result.stderr.toString('utf8') };
}
