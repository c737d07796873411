// The desktop in a browser: ovirapc runs Windows and Ovimon with its web
// view on a free loopback port; headless Chromium opens the page, sees the
// teal desktop and Ovimon's window on it, opens Help/About Ovimon... with
// the mouse and closes the About box with the keyboard. Each step is
// checked in the session's own window list (GET /windows).
//
// usage: node desktop_test.mjs OVIRAPC NODE_MODULES_DIR
// With OVIRA_SCREENSHOT=FILE.png it also lets the background application
// read for a few seconds and takes a picture of the page with the Help
// menu open (the README's).

import { spawn, spawnSync, execFileSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import path from "node:path";
import test from "node:test";
import assert from "node:assert/strict";

const [ovirapc, modules] = process.argv.slice(2);
const require = createRequire(path.join(modules, "package.json"));

function findChromium() {
  for (const name of ["chromium", "chromium-browser"]) {
    const found = spawnSync("sh", ["-c", `command -v ${name}`], { encoding: "utf8" });
    if (found.status === 0 && found.stdout.trim() !== "") return found.stdout.trim();
  }
  return null;
}

const chromiumPath = findChromium();

// Waits (in real time: the browser and the session both run on it) until
// `probe` gives something, for at most `ms`.
async function until(what, probe, ms = 30000) {
  const end = Date.now() + ms;
  for (;;) {
    const value = await probe();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 25));
  }
}

test("the desktop in a browser: see it, use a menu and a dialog", { skip: chromiumPath === null &&
    "chromium is not installed (scripts/install-deps.sh installs it)" }, async (t) => {
  const { chromium } = require("playwright-core");
  const folder = mkdtempSync(path.join(tmpdir(), "ovira-browser-"));
  const machine = path.join(folder, "m");
  execFileSync(ovirapc, ["--new", machine], { stdio: "ignore" });

  // Commands come on standard input, kept open: the launcher runs until it closes.
  const pc = spawn(ovirapc, ["--machine", machine, "--win", "--web", "127.0.0.1:0"], {
    stdio: ["pipe", "pipe", "inherit"],
    env: { ...process.env, DISPLAY: "", WAYLAND_DISPLAY: "" },
  });
  let output = "";
  pc.stdout.on("data", (chunk) => { output += chunk; });
  const ended = new Promise((resolve) => pc.on("exit", resolve));
  const userData = path.join(folder, "chromium");
  let context = null;
  t.after(async () => {
    if (context) await context.close();
    pc.stdin.end();
    const timer = setTimeout(() => pc.kill("SIGKILL"), 10000);
    await ended;
    clearTimeout(timer);
    rmSync(folder, { recursive: true, force: true });
  });

  const url = await until("the web view's address",
    () => output.match(/The desktop in a browser: (http:\/\/127\.0\.0\.1:\d+\/)/)?.[1]);
  pc.stdin.write("cd C:\\OVIRA95\nrun ovimon\n");
  const windows = async () => (await fetch(url + "windows")).json();
  const top = async (className) => (await windows()).find((w) => w.class === className);
  const ovimon = await until("Ovimon's window", () => top("ovimon"));

  context = await chromium.launchPersistentContext(userData, {
    executablePath: chromiumPath,
    headless: true,
    args: ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
           "--disable-background-networking", "--disable-component-update", "--disable-sync"],
    viewport: { width: 1000, height: 700 },
  });
  const page = context.pages()[0] ?? await context.newPage();
  await page.goto(url);
  await page.waitForFunction(() => window.oviraFrames > 0);

  // The picture: teal around, Ovimon's caption and menu bar where the list says.
  const pixel = (x, y) => page.evaluate(([px, py]) => {
    const canvas = document.getElementById("screen");
    return Array.from(canvas.getContext("2d").getImageData(px, py, 1, 1).data.slice(0, 3));
  }, [x, y]);
  const [left, top0, right] = ovimon.rect;
  const [, clientTop, clientRight] = ovimon.client;
  await until("Ovimon's window in the picture", async () =>
    JSON.stringify(await pixel(left + 60, top0 + 10)) === JSON.stringify([0, 0, 128]));
  assert.deepEqual(await pixel(5, 5), [0, 128, 128], "the desktop is teal");
  assert.deepEqual(await pixel(left - 5, top0 + 20), [0, 128, 128], "teal beside the window");
  assert.deepEqual(await pixel(left + 100, clientTop - 3), [192, 192, 192], "the menu bar");

  // Canvas pixels are page pixels: the canvas is shown at its own size.
  const box = await page.locator("#screen").boundingBox();
  const click = (x, y) => page.mouse.click(box.x + x, box.y + y);
  // From the last press or key in the page to the first frame drawn after
  // it over the middle of `rect` (where the answer shows).
  const latency = (rect) => page.evaluate(([x, y]) => {
    const frame = window.oviraLog.find((f) => f.at > window.oviraPressedAt &&
      f.x <= x && x < f.x + f.width && f.y <= y && y < f.y + f.height);
    return frame ? frame.at - window.oviraPressedAt : NaN;
  }, [(rect[0] + rect[2]) >> 1, (rect[1] + rect[3]) >> 1]);
  const latencies = [];

  const screenshot = process.env.OVIRA_SCREENSHOT;
  if (screenshot) {
    pc.stdin.write("app D:\n");
    await new Promise((resolve) => setTimeout(resolve, 12000));
  }

  // Help is the menu bar's right-hand item; its menu's last item is About.
  await click(clientRight - 20, clientTop - 10);
  const menu = await until("the Help menu", () => top("#32768"));
  latencies.push(["the Help menu", await until("the menu drawn", () => latency(menu.rect))]);
  if (screenshot) {
    await page.mouse.move(box.x + menu.rect[0] + 40, box.y + menu.rect[3] - 12);
    await new Promise((resolve) => setTimeout(resolve, 300));
    await page.screenshot({ path: screenshot });
  }
  assert.ok(menu.rect[0] > left, "the Help menu opens at the right");
  await page.mouse.move(box.x + menu.rect[0] + 40, box.y + menu.rect[3] - 12);
  await click(menu.rect[0] + 40, menu.rect[3] - 12);
  const about = await until("the About box", () => top("#32770"));
  latencies.push(["the About box", await until("the box drawn", () => latency(about.rect))]);
  assert.equal(about.title, "About Ovira Statistics");
  assert.equal(await top("#32768"), undefined, "the menu closed");

  await page.keyboard.press("Enter");
  await until("the About box to close", async () => (await top("#32770")) === undefined);
  latencies.push(["Enter closing it", await until("the box gone", () => latency(about.rect))]);
  assert.ok(await top("ovimon"), "Ovimon runs on");

  console.log("# from the press to the frame that shows its answer: " +
    latencies.map(([what, ms]) => `${what} ${ms.toFixed(1)} ms`).join(", "));
});
