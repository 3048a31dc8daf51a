// Display: the frame's screen-space primitives on the page's canvas, through
// its 2D context. The canvas holds devicePixelRatio pixels per CSS pixel and
// is refitted at every frame, so it stays sharp and follows the window
// through resizes and turns of the device.
//
// What a frame costs here is mostly the canvas's rasterizing, not the calls
// that record it (tests/browser/frame_bench.mjs measures both), so:
//   - the frame goes to the page as one command list (one call, not one per
//     primitive), and the page sets a style only when it changes;
//   - a glow is a soft sprite, drawn once per colour and size into an
//     offscreen canvas and stamped from there: filling its rings of
//     triangles additively was the largest cost of a frame;
//   - the frame's leading commands that are the same as the last frame's
//     (the sky, the moon, the hills, the pond) are kept drawn in an
//     offscreen canvas of their own, the backdrop, and the frame starts
//     from a copy of it;
//   - a flat convex outline (every shape) is one path, and the lines a
//     text wraps to are remembered.
// Merging many shapes of one colour into one path was tried and is slower:
// the canvas then fills one complex path instead of many convex ones.
#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "platform/web/web_backend.hpp"

namespace platform::web {

namespace {

// The page reads the vertex pool as six floats per vertex.
static_assert(sizeof(ScreenVertex) == 6 * sizeof(float));

// Command codes of the list hg_present walks (doubles: a pointer fits).
enum Command : int {
  kClip = 0,
  kFill = 1,
  kFrame = 2,
  kPolygon = 3,
  kTriangles = 4,
  kGlow = 5,
  kText = 6
};

// A backdrop of fewer leading commands saves less than the copy costs.
constexpr std::size_t kMinBackdrop = 6;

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

// The painter: set-up once, then one present per frame.
EM_JS(void, hg_paint_install, (const float* falloff, int stops), {
  const stopList = [];
  for (let i = 0; i < stops; ++i) {
    stopList.push({ at: HEAPF32[(falloff >> 2) + 2 * i], alpha: HEAPF32[(falloff >> 2) + 2 * i + 1] });
  }
  const byte = (v) => Math.round(Math.min(1, Math.max(0, v)) * 255);
  const styles = new Map();
  // 'rgba(...)' for a colour, made once per colour seen.
  const style = (r, g, b, a) => {
    const key = ((byte(r) * 256 + byte(g)) * 256 + byte(b)) * 256 + byte(a);
    let s = styles.get(key);
    if (s === undefined) {
      if (styles.size > 4096) styles.clear();
      s = 'rgba(' + byte(r) + ',' + byte(g) + ',' + byte(b) + ',' + byte(a) / 255 + ')';
      styles.set(key, s);
    }
    return s;
  };
  const sprites = new Map();
  // A glow of one colour and radius (whole pixels), at full strength: the
  // falloff as a radial gradient.
  const sprite = (r, g, b, radius) => {
    const key = ((byte(r) * 256 + byte(g)) * 256 + byte(b)) * 65536 + radius;
    let s = sprites.get(key);
    if (s === undefined) {
      if (sprites.size > 256) sprites.clear();
      const half = radius + 1;
      const canvas = document.createElement('canvas');
      canvas.width = canvas.height = 2 * half;
      const c = canvas.getContext('2d');
      const gradient = c.createRadialGradient(half, half, 0, half, half, radius);
      const rgb = byte(r) + ',' + byte(g) + ',' + byte(b);
      for (const stop of stopList) gradient.addColorStop(stop.at, 'rgba(' + rgb + ',' + stop.alpha + ')');
      c.fillStyle = gradient;
      c.fillRect(0, 0, 2 * half, 2 * half);
      s = { canvas, half };
      sprites.set(key, s);
    }
    return s;
  };
  const layouts = new Map();
  // The lines a text is wrapped to (LF or CR LF ends a line; a line wider
  // than the box breaks at spaces, or between characters without them).
  const wrap = (c, text, w, fontKey) => {
    const key = fontKey + '|' + w + '|' + text;
    let lines = layouts.get(key);
    if (lines !== undefined) return lines;
    if (layouts.size > 2048) layouts.clear();
    lines = [];
    const cr = String.fromCharCode(13);
    for (const raw of text.split(String.fromCharCode(10))) {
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
    layouts.set(key, lines);
    return lines;
  };

  // One 2D context and the state set on it.
  const painter = (canvas) => ({ canvas, c: canvas.getContext('2d'), clip: null, fill: '', stroke: '',
                                 mode: '', alpha: 1, font: '', align: '', baseline: '' });
  const reset = (p) => {
    p.c.setTransform(1, 0, 0, 1, 0, 0);
    p.c.globalCompositeOperation = p.mode = 'source-over';
    p.c.globalAlpha = p.alpha = 1;
    p.fill = p.stroke = p.font = p.align = p.baseline = '';
  };
  const mode = (p, blend) => {
    const m = blend === 2 ? 'lighter' : 'source-over';
    if (p.mode !== m) p.c.globalCompositeOperation = p.mode = m;
  };
  const alpha = (p, a) => {
    if (p.alpha !== a) p.c.globalAlpha = p.alpha = a;
  };
  const fill = (p, s) => {
    if (p.fill !== s) p.c.fillStyle = p.fill = s;
  };
  const clipTo = (p, rect) => {
    if (p.clip) p.c.restore();
    p.clip = rect && rect[2] > 0 && rect[3] > 0 ? rect : null;
    if (!p.clip) return;
    p.c.save();
    p.c.beginPath();
    p.c.rect(p.clip[0], p.clip[1], p.clip[2], p.clip[3]);
    p.c.clip();
  };
  // Restoring the clip's save point also took the styles back.
  const afterClip = (p) => {
    p.mode = p.c.globalCompositeOperation;
    p.alpha = p.c.globalAlpha;
    p.fill = p.stroke = p.font = p.align = p.baseline = '';
  };

  // Draws commands [from, to) of the list at `at` (doubles).
  const run = (p, at, count, measure) => {
    const d = HEAPF64;
    const v = HEAPF32;
    let i = at >> 3;
    const end = i + count;
    const c = p.c;
    while (i < end) {
      const started = measure ? performance.now() : 0;
      const op = d[i];
      switch (op) {
        case 0: {  // clip x y w h
          clipTo(p, [d[i + 1], d[i + 2], d[i + 3], d[i + 4]]);
          afterClip(p);
          i += 5;
          break;
        }
        case 1: {  // fill blend x y w h r g b a
          const blend = d[i + 1];
          // Replacing: what is below goes, even where the colour is translucent.
          if (blend === 0) c.clearRect(d[i + 2], d[i + 3], d[i + 4], d[i + 5]);
          mode(p, blend);
          alpha(p, 1);
          fill(p, style(d[i + 6], d[i + 7], d[i + 8], d[i + 9]));
          c.fillRect(d[i + 2], d[i + 3], d[i + 4], d[i + 5]);
          i += 10;
          break;
        }
        case 2: {  // frame blend x y w h r g b a
          mode(p, d[i + 1]);
          alpha(p, 1);
          const s = style(d[i + 6], d[i + 7], d[i + 8], d[i + 9]);
          if (p.stroke !== s) c.strokeStyle = p.stroke = s;
          c.lineWidth = 1;
          c.strokeRect(d[i + 2] + 0.5, d[i + 3] + 0.5, d[i + 4] - 1, d[i + 5] - 1);
          i += 10;
          break;
        }
        case 3: {  // polygon blend r g b a vertices count
          mode(p, d[i + 1]);
          alpha(p, 1);
          fill(p, style(d[i + 2], d[i + 3], d[i + 4], d[i + 5]));
          let k = d[i + 6] >> 2;
          const n = d[i + 7];
          c.beginPath();
          c.moveTo(v[k], v[k + 1]);
          for (let j = 1; j < n; ++j) {
            k += 6;
            c.lineTo(v[k], v[k + 1]);
          }
          c.closePath();
          c.fill();
          i += 8;
          break;
        }
        case 4: {  // triangles blend vertices vertexCount indices indexCount
          // Canvas 2D has no vertex colours: each triangle takes the midway of
          // its corners' extremes, so the two triangles of a band get the same
          // colour and no spokes show; triangles of a colour share one path.
          const vertex = d[i + 2] >> 2;
          const vertexCount = d[i + 3];
          const index = d[i + 4] >> 2;
          const indexCount = d[i + 5];
          const paths = new Map();
          for (let t = 0; t + 2 < indexCount; t += 3) {
            const a = HEAP32[index + t], b = HEAP32[index + t + 1], e = HEAP32[index + t + 2];
            if (a >= vertexCount || b >= vertexCount || e >= vertexCount) continue;
            const pa = vertex + a * 6, pb = vertex + b * 6, pe = vertex + e * 6;
            const mid = (k) => (Math.min(v[pa + k], v[pb + k], v[pe + k]) + Math.max(v[pa + k], v[pb + k], v[pe + k])) / 2;
            const key = style(mid(2), mid(3), mid(4), mid(5));
            let path = paths.get(key);
            if (!path) paths.set(key, path = new Path2D());
            path.moveTo(v[pa], v[pa + 1]);
            path.lineTo(v[pb], v[pb + 1]);
            path.lineTo(v[pe], v[pe + 1]);
            path.closePath();
          }
          mode(p, d[i + 1]);
          alpha(p, 1);
          paths.forEach((path, key) => {
            fill(p, key);
            c.fill(path);
          });
          i += 6;
          break;
        }
        case 5: {  // glow cx cy radius r g b a
          const radius = Math.max(1, Math.round(d[i + 3]));
          const s = sprite(d[i + 4], d[i + 5], d[i + 6], radius);
          mode(p, 2);
          alpha(p, Math.min(1, Math.max(0, d[i + 7])));
          c.drawImage(s.canvas, Math.round(d[i + 1]) - s.half, Math.round(d[i + 2]) - s.half);
          i += 8;
          break;
        }
        case 6: {  // text ptr size align mono x y w h r g b a
          const size = d[i + 2], align = d[i + 3], mono = d[i + 4];
          const x = d[i + 5], y = d[i + 6], w = d[i + 7], h = d[i + 8];
          mode(p, 1);
          alpha(p, 1);
          const font = size + (mono ? 'px "DejaVu Sans Mono", "Noto Sans Mono", monospace'
                                    : 'px "DejaVu Sans", "Noto Sans", "WenQuanYi Micro Hei", sans-serif');
          if (p.font !== font) c.font = p.font = font;
          fill(p, style(d[i + 9], d[i + 10], d[i + 11], d[i + 12]));
          if (p.baseline !== 'middle') c.textBaseline = p.baseline = 'middle';
          const textAlign = align === 1 ? 'center' : align === 2 ? 'right' : 'left';
          if (p.align !== textAlign) c.textAlign = p.align = textAlign;
          const lines = wrap(c, UTF8ToString(d[i + 1]), w, font);
          const left = align === 1 ? x + w / 2 : align === 2 ? x + w : x;
          const lineHeight = size * 1.2;
          let top = y + h / 2 - (lines.length - 1) * lineHeight / 2;
          for (const line of lines) {
            c.fillText(line, left, top);
            top += lineHeight;
          }
          i += 13;
          break;
        }
        default:
          return;
      }
      if (measure) {
        const name = ['clip', 'fill', 'frame', 'polygon', 'triangles', 'glow', 'text'][op];
        measure.ms[name] = (measure.ms[name] || 0) + performance.now() - started;
        measure.count[name] = (measure.count[name] || 0) + 1;
      }
    }
  };

  const screen = painter(document.getElementById('game'));
  let backdrop = null;
  Module.hgPaint = {
    // The list at `at` (doubles, `count` of them); its first `backdropCount`
    // are the backdrop: drawn into it when `redraw`, else as kept there.
    present: (at, count, backdropDoubles, redraw) => {
      const p = screen;
      const measure = Module.hgPaint.measure;
      const started = measure ? performance.now() : 0;
      if (p.clip) p.c.restore();
      p.clip = null;
      reset(p);
      let from = 0;
      if (backdropDoubles > 0) {
        if (!backdrop || backdrop.canvas.width !== p.canvas.width || backdrop.canvas.height !== p.canvas.height) {
          const canvas = document.createElement('canvas');
          canvas.width = p.canvas.width;
          canvas.height = p.canvas.height;
          backdrop = painter(canvas);
          redraw = 1;
        }
        if (redraw) {
          if (backdrop.clip) backdrop.c.restore();
          backdrop.clip = null;
          reset(backdrop);
          run(backdrop, at, backdropDoubles, measure);
          Module.hgPaint.backdropsDrawn = (Module.hgPaint.backdropsDrawn || 0) + 1;
        }
        p.c.globalCompositeOperation = 'copy';
        p.c.drawImage(backdrop.canvas, 0, 0);
        p.c.globalCompositeOperation = 'source-over';
        clipTo(p, backdrop.clip);
        afterClip(p);
        from = backdropDoubles;
      }
      run(p, at + from * 8, count - from, measure);
      if (p.clip) p.c.restore();
      p.clip = null;
      if (measure) {
        measure.frames += 1;
        measure.script += performance.now() - started;
        // Asking for a pixel makes the canvas draw what it was given now.
        const flushed = performance.now();
        p.c.getImageData(0, 0, 1, 1);
        measure.raster += performance.now() - flushed;
      }
      if (!Module.hgFirstFrameAt) {
        Module.hgFirstFrameAt = performance.now();
        document.body.dataset.firstframe = String(Math.round(Module.hgFirstFrameAt));
      }
      Module.hgFrames = (Module.hgFrames || 0) + 1;
    },
  };
});

EM_JS(void, hg_present, (const double* commands, int count, int backdropCount, int redraw), {
  Module.hgPaint.present(commands, count, backdropCount, redraw);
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

// FNV-1a, over what a command draws.
uint32_t Hash(uint32_t h, const void* data, std::size_t bytes) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < bytes; ++i) h = (h ^ p[i]) * 16777619u;
  return h;
}

double Pointer(const void* p) {
  return static_cast<double>(reinterpret_cast<uintptr_t>(p));
}

// A fan from the first vertex, all of one colour: what every shape is.
bool IsFlatFan(const ScreenFrame& frame, const ScreenPrimitive& p) {
  if (p.vertexCount < 3 || p.indexCount != 3 * (p.vertexCount - 2)) return false;
  const int* index = frame.indices.data() + p.firstIndex;
  for (std::size_t t = 0; t + 2 < p.vertexCount; ++t) {
    if (index[3 * t] != 0 || index[3 * t + 1] != static_cast<int>(t + 1) ||
        index[3 * t + 2] != static_cast<int>(t + 2)) {
      return false;
    }
  }
  const Color& first = frame.vertices[p.firstVertex].color;
  for (std::size_t i = 1; i < p.vertexCount; ++i) {
    if (!(frame.vertices[p.firstVertex + i].color == first)) return false;
  }
  return true;
}

}  // namespace

WebDisplay::WebDisplay() {
  std::array<float, 2 * kGlowFalloff.size()> falloff{};
  for (std::size_t i = 0; i < kGlowFalloff.size(); ++i) {
    falloff[2 * i] = kGlowFalloff[i].radius;
    falloff[2 * i + 1] = kGlowFalloff[i].alpha;
  }
  hg_paint_install(falloff.data(), static_cast<int>(kGlowFalloff.size()));
}

Vector2 WebDisplay::FrameSize() const {
  float size[2] = {0, 0};
  hg_canvas_fit(size);
  return {size[0], size[1]};
}

void WebDisplay::Encode(const ScreenFrame& frame) {
  commands_.clear();
  ends_.clear();
  hashes_.clear();
  const auto finish = [&](std::size_t from, const void* extra = nullptr, std::size_t bytes = 0) {
    uint32_t h = Hash(2166136261u, commands_.data() + from, (commands_.size() - from) * 8);
    if (extra != nullptr) h = Hash(h, extra, bytes);
    hashes_.push_back(h);
    ends_.push_back(commands_.size());
  };
  const auto push = [&](std::initializer_list<double> values) {
    commands_.insert(commands_.end(), values);
  };
  // The whole canvas in the clear colour.
  const Color& clear = frame.clearColor;
  push({kFill, 1, 0, 0, frame.width, frame.height, clear.r, clear.g, clear.b, 1});
  finish(0);
  for (const ScreenPrimitive& p : frame.primitives) {
    const std::size_t from = commands_.size();
    const Rect& r = p.rect;
    const Color& c = p.color;
    const double blend = static_cast<int>(p.blend);
    switch (p.kind) {
      case ScreenPrimitive::Kind::Clip:
        push({kClip, r.x, r.y, r.width, r.height});
        finish(from);
        break;
      case ScreenPrimitive::Kind::FillRect:
        push({kFill, blend, r.x, r.y, r.width, r.height, c.r, c.g, c.b, c.a});
        finish(from);
        break;
      case ScreenPrimitive::Kind::FrameRect:
        push({kFrame, blend, r.x, r.y, r.width, r.height, c.r, c.g, c.b, c.a});
        finish(from);
        break;
      case ScreenPrimitive::Kind::Glow:
        push({kGlow, r.x + r.width / 2, r.y + r.height / 2, r.width / 2, c.r, c.g, c.b, c.a});
        finish(from);
        break;
      case ScreenPrimitive::Kind::Triangles: {
        if (p.vertexCount == 0 || p.firstVertex + p.vertexCount > frame.vertices.size() ||
            p.firstIndex + p.indexCount > frame.indices.size()) {
          break;
        }
        const ScreenVertex* vertices = &frame.vertices[p.firstVertex];
        const std::size_t bytes = p.vertexCount * sizeof(ScreenVertex);
        if (IsFlatFan(frame, p)) {
          const Color& flat = vertices->color;
          push({kPolygon, blend, flat.r, flat.g, flat.b, flat.a, Pointer(vertices),
                static_cast<double>(p.vertexCount)});
          // The pointer moves with the pool; the points are what count.
          commands_[from + 6] = 0;
          const uint32_t h =
              Hash(Hash(2166136261u, commands_.data() + from, 8 * 8), vertices, bytes);
          commands_[from + 6] = Pointer(vertices);
          hashes_.push_back(h);
          ends_.push_back(commands_.size());
        } else {
          const int* indices = frame.indices.data() + p.firstIndex;
          push({kTriangles, blend, 0, static_cast<double>(p.vertexCount), 0,
                static_cast<double>(p.indexCount)});
          uint32_t h = Hash(Hash(2166136261u, commands_.data() + from, 6 * 8), vertices, bytes);
          h = Hash(h, indices, p.indexCount * sizeof(int));
          commands_[from + 2] = Pointer(vertices);
          commands_[from + 4] = Pointer(indices);
          hashes_.push_back(h);
          ends_.push_back(commands_.size());
        }
        break;
      }
      case ScreenPrimitive::Kind::Text:
        push({kText, 0, p.fontSize, static_cast<double>(static_cast<int>(p.align)),
              p.monospace ? 1.0 : 0.0, r.x, r.y, r.width, r.height, c.r, c.g, c.b, c.a});
        finish(from, p.text.data(), p.text.size());
        commands_[from + 1] = Pointer(p.text.c_str());
        break;
    }
  }
}

std::size_t WebDisplay::ChooseBackdrop(bool& redraw) {
  redraw = false;
  std::size_t common = 0;
  while (common < hashes_.size() && common < lastHashes_.size() &&
         hashes_[common] == lastHashes_[common]) {
    ++common;
  }
  const bool stable = common == lastCommon_;
  lastCommon_ = common;
  lastHashes_ = hashes_;
  const bool holds = backdrop_ > 0 && backdrop_ <= hashes_.size() &&
                     std::equal(backdropHashes_.begin(), backdropHashes_.end(), hashes_.begin());
  const bool redrewLast = redrewLast_;
  redrewLast_ = false;
  const auto keep = [&](std::size_t count) {
    backdrop_ = count;
    backdropHashes_.assign(hashes_.begin(), hashes_.begin() + static_cast<std::ptrdiff_t>(count));
    redraw = true;
    redrewLast_ = true;
    return backdrop_;
  };
  if (holds) {
    // A longer run that stayed the same for two frames is kept instead.
    return common > backdrop_ && common >= kMinBackdrop && stable ? keep(common) : backdrop_;
  }
  // Something in it changed (the lantern's glow when the jar is scored): it
  // most likely stays as it is now, so the same leading commands are drawn
  // into it again at once; if they change again in the next frame, only a
  // run that stayed the same for two frames is kept.
  if (backdrop_ >= kMinBackdrop && !redrewLast) return keep(std::min(backdrop_, hashes_.size()));
  if (common >= kMinBackdrop && stable) return keep(common);
  backdrop_ = 0;
  backdropHashes_.clear();
  return 0;
}

void WebDisplay::Present(const ScreenFrame& frame) {
  Encode(frame);
  bool redraw = false;
  const std::size_t backdrop = ChooseBackdrop(redraw);
  hg_present(commands_.data(), static_cast<int>(commands_.size()),
             backdrop > 0 ? static_cast<int>(ends_[backdrop - 1]) : 0, redraw ? 1 : 0);
  std::string spoken;
  for (const ScreenPrimitive& p : frame.primitives) {
    if (p.kind != ScreenPrimitive::Kind::Text) continue;
    if (!spoken.empty()) spoken += "\n";
    spoken += p.text;
  }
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
