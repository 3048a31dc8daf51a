// Display: the frame's screen-space primitives on the page's canvas, through
// its 2D context. The canvas holds devicePixelRatio pixels per CSS pixel and
// is refitted at every frame, so it stays sharp and follows the window
// through resizes and turns of the device.
#include <emscripten.h>

#include <string>

#include "platform/web/web_backend.hpp"

namespace platform::web {

namespace {

// hg_triangles reads the vertex pool as six floats per vertex.
static_assert(sizeof(ScreenVertex) == 6 * sizeof(float));

// clang-format off
EM_JS(void, hg_canvas_fit, (float* size), {
  const canvas = document.getElementById('game');
  const ratio = window.devicePixelRatio || 1;
  const box = canvas.getBoundingClientRect();
  const width = Math.max(1, Math.round(box.width * ratio));
  const height = Math.max(1, Math.round(box.height * ratio));
  if (canvas.width !== width || canvas.height !== height) {
    canvas.width = width;
    canvas.height = height;
  }
  HEAPF32[size >> 2] = width;
  HEAPF32[(size >> 2) + 1] = height;
});

EM_JS(void, hg_begin_frame, (float r, float g, float b), {
  const canvas = document.getElementById('game');
  const c = canvas.getContext('2d');
  Module.hgPaint = Module.hgPaint || { clipped: false };
  c.setTransform(1, 0, 0, 1, 0, 0);
  c.globalCompositeOperation = 'source-over';
  c.fillStyle = 'rgb(' + r * 255 + ',' + g * 255 + ',' + b * 255 + ')';
  c.fillRect(0, 0, canvas.width, canvas.height);
  Module.hgPaint.context = c;
  Module.hgPaint.rgba = (r, g, b, a) => {
    const byte = (v) => Math.round(Math.min(1, Math.max(0, v)) * 255);
    return 'rgba(' + byte(r) + ',' + byte(g) + ',' + byte(b) + ',' + Math.min(1, Math.max(0, a)) + ')';
  };
  Module.hgPaint.blend = (mode) => {
    c.globalCompositeOperation = mode === 2 ? 'lighter' : 'source-over';
  };
});

EM_JS(void, hg_end_frame, (), {
  const p = Module.hgPaint;
  if (p.clipped) p.context.restore();
  p.clipped = false;
  if (!Module.hgFirstFrameAt) {
    Module.hgFirstFrameAt = performance.now();
    document.body.dataset.firstframe = String(Math.round(Module.hgFirstFrameAt));
  }
  Module.hgFrames = (Module.hgFrames || 0) + 1;
});

EM_JS(void, hg_clip, (float x, float y, float w, float h), {
  const p = Module.hgPaint;
  if (p.clipped) p.context.restore();
  p.clipped = w > 0 && h > 0;
  if (!p.clipped) return;
  p.context.save();
  p.context.beginPath();
  p.context.rect(x, y, w, h);
  p.context.clip();
});

EM_JS(void, hg_fill_rect, (int blend, float x, float y, float w, float h,
                           float r, float g, float b, float a), {
  const p = Module.hgPaint;
  // Replacing: what is below goes, even where the colour is translucent.
  if (blend === 0) p.context.clearRect(x, y, w, h);
  p.blend(blend);
  p.context.fillStyle = p.rgba(r, g, b, a);
  p.context.fillRect(x, y, w, h);
});

EM_JS(void, hg_frame_rect, (int blend, float x, float y, float w, float h,
                            float r, float g, float b, float a), {
  const p = Module.hgPaint;
  p.blend(blend);
  p.context.strokeStyle = p.rgba(r, g, b, a);
  p.context.lineWidth = 1;
  p.context.strokeRect(x + 0.5, y + 0.5, w - 1, h - 1);
});

// Vertices are six floats (x, y, r, g, b, a); triangles of the same colour
// share one path, so a glow's rings are a handful of fills without seams.
EM_JS(void, hg_triangles, (int blend, const float* vertices, int vertexCount,
                           const int* indices, int indexCount), {
  const p = Module.hgPaint;
  const v = HEAPF32.subarray(vertices >> 2, (vertices >> 2) + vertexCount * 6);
  const index = HEAP32.subarray(indices >> 2, (indices >> 2) + indexCount);
  const paths = new Map();
  const byte = (x) => Math.round(Math.min(1, Math.max(0, x)) * 255);
  for (let t = 0; t + 2 < indexCount; t += 3) {
    const a = index[t] * 6, b = index[t + 1] * 6, c = index[t + 2] * 6;
    if (a >= v.length || b >= v.length || c >= v.length) continue;
    // Midway between the corners' extremes: the two triangles of a band
    // between two rings get the same colour, so no spokes show.
    const mid = (k) => byte((Math.min(v[a + k], v[b + k], v[c + k]) +
                             Math.max(v[a + k], v[b + k], v[c + k])) / 2);
    const key = ((mid(2) * 256 + mid(3)) * 256 + mid(4)) * 256 + mid(5);
    let path = paths.get(key);
    if (!path) paths.set(key, path = new Path2D());
    path.moveTo(v[a], v[a + 1]);
    path.lineTo(v[b], v[b + 1]);
    path.lineTo(v[c], v[c + 1]);
    path.closePath();
  }
  p.blend(blend);
  paths.forEach((path, key) => {
    p.context.fillStyle = 'rgba(' + Math.floor(key / 16777216) + ',' + (Math.floor(key / 65536) % 256) +
                          ',' + (Math.floor(key / 256) % 256) + ',' + (key % 256) / 255 + ')';
    p.context.fill(path);
  });
});

// Aligned horizontally, centred vertically, wrapped at the box's width when
// it has one (at spaces, or between characters for texts without them).
EM_JS(void, hg_text, (const char* text, float size, int align, int mono, float x, float y,
                      float w, float h, float r, float g, float b, float a), {
  const p = Module.hgPaint;
  const c = p.context;
  const words = UTF8ToString(text);
  c.globalCompositeOperation = 'source-over';
  c.font = size + (mono ? 'px "DejaVu Sans Mono", "Noto Sans Mono", monospace'
                        : 'px "DejaVu Sans", "Noto Sans", "WenQuanYi Micro Hei", sans-serif');
  c.fillStyle = p.rgba(r, g, b, a);
  c.textBaseline = 'middle';
  c.textAlign = align === 1 ? 'center' : align === 2 ? 'right' : 'left';
  // Each line of the text (LF or CR LF) is wrapped on its own.
  const lines = [];
  const cr = String.fromCharCode(13);
  for (const raw of words.split(String.fromCharCode(10))) {
    const paragraph = raw.endsWith(cr) ? raw.slice(0, -1) : raw;
    if (!(w > 0 && c.measureText(paragraph).width > w)) {
      lines.push(paragraph);
      continue;
    }
    const parts = paragraph.includes(' ') ? paragraph.split(' ') : Array.from(paragraph);
    const glue = paragraph.includes(' ') ? ' ' : '';
    let line = '';
    for (const part of parts) {
      const longer = line ? line + glue + part : part;
      if (line && c.measureText(longer).width > w) {
        lines.push(line);
        line = part;
      } else {
        line = longer;
      }
    }
    if (line) lines.push(line);
  }
  const left = align === 1 ? x + w / 2 : align === 2 ? x + w : x;
  const lineHeight = size * 1.2;
  let top = y + h / 2 - (lines.length - 1) * lineHeight / 2;
  for (const line of lines) {
    c.fillText(line, left, top);
    top += lineHeight;
  }
});

EM_JS(void, hg_speak, (const char* text), {
  const region = document.getElementById('screen-text');
  if (region) region.textContent = UTF8ToString(text);
});

EM_JS(int, hg_fullscreen, (int on), {
  const canvas = document.getElementById('game');
  if (on && canvas.requestFullscreen) {
    canvas.requestFullscreen().catch(() => {});
    return 1;
  }
  if (!on && document.fullscreenElement && document.exitFullscreen) {
    document.exitFullscreen().catch(() => {});
    return 1;
  }
  return 0;
});
// clang-format on

}  // namespace

Vector2 WebDisplay::FrameSize() const {
  float size[2] = {0, 0};
  hg_canvas_fit(size);
  return {size[0], size[1]};
}

void WebDisplay::Present(const ScreenFrame& frame) {
  hg_begin_frame(frame.clearColor.r, frame.clearColor.g, frame.clearColor.b);
  std::string spoken;
  for (const ScreenPrimitive& p : frame.primitives) {
    const Rect& r = p.rect;
    const Color& c = p.color;
    const int blend = static_cast<int>(p.blend);
    switch (p.kind) {
      case ScreenPrimitive::Kind::Clip:
        hg_clip(r.x, r.y, r.width, r.height);
        break;
      case ScreenPrimitive::Kind::FillRect:
        hg_fill_rect(blend, r.x, r.y, r.width, r.height, c.r, c.g, c.b, c.a);
        break;
      case ScreenPrimitive::Kind::FrameRect:
        hg_frame_rect(blend, r.x, r.y, r.width, r.height, c.r, c.g, c.b, c.a);
        break;
      case ScreenPrimitive::Kind::Triangles:
        if (p.vertexCount == 0 || p.firstVertex + p.vertexCount > frame.vertices.size() ||
            p.firstIndex + p.indexCount > frame.indices.size()) {
          break;
        }
        hg_triangles(blend, &frame.vertices[p.firstVertex].position.x,
                     static_cast<int>(p.vertexCount), frame.indices.data() + p.firstIndex,
                     static_cast<int>(p.indexCount));
        break;
      case ScreenPrimitive::Kind::Text:
        hg_text(p.text.c_str(), p.fontSize, static_cast<int>(p.align), p.monospace ? 1 : 0, r.x,
                r.y, r.width, r.height, c.r, c.g, c.b, c.a);
        if (!spoken.empty()) spoken += "\n";
        spoken += p.text;
        break;
    }
  }
  hg_end_frame();
  // The live region is read aloud when it changes, so only then.
  if (spoken != spoken_) {
    spoken_ = spoken;
    hg_speak(spoken_.c_str());
  }
}

bool WebDisplay::SetFullscreen(bool on) {
  return hg_fullscreen(on ? 1 : 0) != 0;
}

}  // namespace platform::web
