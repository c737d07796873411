/*
 * Holds the browser's half of the desktop view as one self-contained document. Its script opens
 * /ws and splits each binary message into a twelve-byte header and a PNG, which is painted at the
 * header's left and top; the text message "gone" changes only the status line. Mouse and key
 * events travel the other way as the short commands that parse_input() reads. When the socket
 * closes, the script waits a second and connects again; the server starts every new socket with
 * the whole desktop or "gone", so nothing has to be carried over from the old one.
 */
#include "pc/web/web_page.h"

namespace web {

namespace {

// The canvas holds the desktop at its own size; the page scales it by CSS
// only, and points are scaled back before they are sent. Frames are drawn
// in the order they came, each a rectangle of the desktop.
constexpr std::string_view kPage = R"PAGE(<!doctype html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>Ovira PC</title>
<style>
  body { margin: 0; background: #303030; color: #d0d0d0; font: 13px sans-serif; }
  #screen { display: block; margin: 12px auto 6px; image-rendering: pixelated;
            outline: none; cursor: default; box-shadow: 0 0 12px #000; }
  #state { text-align: center; }
  #state a { color: #9cf; }
</style>
</head>
<body>
<canvas id="screen" width="800" height="600" tabindex="0"></canvas>
<div id="state">Connecting...</div>
<script>
"use strict";
const canvas = document.getElementById("screen");
const context = canvas.getContext("2d");
const state = document.getElementById("state");
const links = ' &middot; <a href="/metrics">metrics</a> &middot; <a href="/stats.csv">stats.csv</a>';
let socket = null;
let drawing = Promise.resolve();
window.oviraFrames = 0;
window.oviraLog = [];
window.oviraPressedAt = 0;

function say(text) { state.innerHTML = text + links; }

function send(text) {
  if (socket && socket.readyState === WebSocket.OPEN) socket.send(text);
}

function draw(data) {
  const header = new DataView(data, 0, 12);
  const word = (i) => header.getUint16(i * 2, true);
  const [width, height, x, y, w, h] = [0, 1, 2, 3, 4, 5].map(word);
  const png = new Blob([new Uint8Array(data, 12)], { type: "image/png" });
  drawing = drawing.then(() => createImageBitmap(png)).then((picture) => {
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
    context.drawImage(picture, x, y);
    picture.close();
    window.oviraFrames += 1;
    // The last frames, when and where they were drawn: what a latency is measured by.
    window.oviraLog.push({ at: performance.now(), x: x, y: y, width: w, height: h });
    if (window.oviraLog.length > 100) window.oviraLog.shift();
    if (window.oviraFrames === 1) say("The desktop of Ovira PC: click it to type.");
  }).catch((error) => say("A frame could not be shown: " + error));
}

function connect() {
  socket = new WebSocket((location.protocol === "https:" ? "wss://" : "ws://") + location.host + "/ws");
  socket.binaryType = "arraybuffer";
  socket.onmessage = (event) => {
    if (typeof event.data === "string") {
      if (event.data === "gone") say("The Windows session is not running.");
      return;
    }
    draw(event.data);
  };
  socket.onclose = () => {
    say("The connection is closed; trying again...");
    setTimeout(connect, 1000);
  };
}

function point(event) {
  const box = canvas.getBoundingClientRect();
  const x = Math.floor((event.clientX - box.left) * canvas.width / box.width);
  const y = Math.floor((event.clientY - box.top) * canvas.height / box.height);
  return x + " " + y;
}

function modifiers(event) {
  return (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0);
}

canvas.addEventListener("mousemove", (event) => send("move " + point(event)));
canvas.addEventListener("mousedown", (event) => {
  canvas.focus();
  window.oviraPressedAt = performance.now();
  send("down " + point(event) + " " + event.button + " " + (event.detail === 2 ? 2 : 1));
  event.preventDefault();
});
window.addEventListener("mouseup", (event) => send("up " + point(event) + " " + event.button));
canvas.addEventListener("contextmenu", (event) => event.preventDefault());
canvas.addEventListener("keydown", (event) => {
  window.oviraPressedAt = performance.now();
  send("keydown " + event.keyCode + " " + modifiers(event));
  event.preventDefault();
});
canvas.addEventListener("keyup", (event) => {
  send("keyup " + event.keyCode + " " + modifiers(event));
  event.preventDefault();
});
connect();
</script>
</body>
</html>
)PAGE";

}  // namespace

// The view points into a string literal, so it stays valid as long as the program runs. The script
// shares formats with the C++ side that the compiler cannot check: the header order of
// frame_message() and the command words, button numbers and modifier bits of parse_input() must
// change on both sides together. An example of the script's scaling: with a canvas 800 pixels wide
// shown 1600 wide, a pointer 401 pixels from its left edge is sent as floor(401 * 800 / 1600) =
// 200.
std::string_view page_html() {
    // Setting a canvas's width or height blanks it, so a frame of a new size must carry the whole
    // desktop; changed_rect() sees to that by reporting all of the new frame when sizes differ.
    return kPage;
}

}  // namespace web
