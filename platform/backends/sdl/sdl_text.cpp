// Text with SDL_ttf. SDL_ttf has no fallback between fonts, so a text with
// any CJK character is drawn whole with WenQuanYi Micro Hei (which has Latin
// too) and every other text with DejaVu Sans. Texts are rendered white once
// and tinted when drawn; textures unused for a few seconds are dropped.
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "platform/core/console.hpp"
#include "sdl_painter.hpp"

namespace platform::sdl {

namespace {

constexpr uint64_t kUnusedFrames = 300;

bool HasCjk(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    uint32_t cp = lead;
    std::size_t length = 1;
    if (lead >= 0xF0) {
      cp = lead & 0x07u;
      length = 4;
    } else if (lead >= 0xE0) {
      cp = lead & 0x0Fu;
      length = 3;
    } else if (lead >= 0xC0) {
      cp = lead & 0x1Fu;
      length = 2;
    }
    for (std::size_t k = 1; k < length && i + k < text.size(); ++k) {
      cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
    }
    i += length;
    if ((cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) ||
        (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFF00 && cp <= 0xFFEF) ||
        (cp >= 0x20000 && cp <= 0x2FFFF)) {
      return true;
    }
  }
  return false;
}

std::string FontConfigMatch(const char* family) {
#if !defined(__unix__) && !defined(__APPLE__)
  (void)family;
  return {};
#else
  const std::string command = std::string("fc-match -f '%{file}' '") + family + "' 2>/dev/null";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return {};
  std::array<char, 512> buffer{};
  std::string path;
  while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), pipe.get()))
    path += buffer.data();
  return path;
#endif
}

// The packages' usual places first, then whatever fontconfig offers, provided
// it is the asked file and not a substitute.
std::string FindFont(const char* family, const char* file,
                     std::initializer_list<const char*> dirs) {
  for (const char* dir : dirs) {
    const std::filesystem::path path = std::filesystem::path(dir) / file;
    std::error_code error;
    if (std::filesystem::exists(path, error)) return path.string();
  }
  std::string matched = FontConfigMatch(family);
  if (!matched.empty() && std::filesystem::path(matched).filename() == file) return matched;
  return {};
}

}  // namespace

TextRenderer::TextRenderer(SDL_Renderer* renderer) : renderer_(renderer) {
  paths_[0] = FindFont("DejaVu Sans", "DejaVuSans.ttf",
                       {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/TTF",
                        "/usr/share/fonts/dejavu", "/usr/local/share/fonts"});
  paths_[1] = FindFont("WenQuanYi Micro Hei", "wqy-microhei.ttc",
                       {"/usr/share/fonts/truetype/wqy", "/usr/share/fonts/wenquanyi/wqy-microhei",
                        "/usr/share/fonts/TTF", "/usr/local/share/fonts"});
  paths_[2] = FindFont("DejaVu Sans Mono", "DejaVuSansMono.ttf",
                       {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/TTF",
                        "/usr/share/fonts/dejavu", "/usr/local/share/fonts"});
}

TextRenderer::~TextRenderer() {
  for (auto& [key, cached] : textures_) SDL_DestroyTexture(cached.texture);
  for (auto& [key, font] : fonts_) TTF_CloseFont(font);
}

TTF_Font* TextRenderer::Font(Face face, int pixels) {
  const auto key = std::make_pair(face, pixels);
  if (auto found = fonts_.find(key); found != fonts_.end()) return found->second;
  const auto index = static_cast<std::size_t>(face);
  TTF_Font* font = nullptr;
  if (!paths_[index].empty()) font = TTF_OpenFont(paths_[index].c_str(), pixels);
  if (font == nullptr && !warned_[index]) {
    warned_[index] = true;
    Console::LogWarning(
        face == Face::Latin
            ? "Text: DejaVu Sans (DejaVuSans.ttf, package fonts-dejavu-core) not found; texts "
              "are not drawn"
        : face == Face::Mono
            ? "Text: DejaVu Sans Mono (DejaVuSansMono.ttf, package fonts-dejavu-core) not "
              "found; fixed-width texts are drawn in DejaVu Sans"
            : "Text: WenQuanYi Micro Hei (wqy-microhei.ttc, package fonts-wqy-microhei) not "
              "found; Chinese texts are not drawn");
  }
  if (font == nullptr && face == Face::Mono) font = Font(Face::Latin, pixels);
  fonts_[key] = font;
  return font;
}

void TextRenderer::Draw(const std::string& given, float pixels, SDL_FRect box, TextAlign align,
                        Color color, bool monospace) {
  if (given.empty() || !(pixels >= 1.0f)) return;
  // SDL_ttf breaks a line at CR and again at LF: a CR LF is one break.
  std::string text = given;
  for (auto at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at)) {
    text.erase(at, 1);
  }
  const Face face = HasCjk(text) ? Face::Cjk : monospace ? Face::Mono : Face::Latin;
  const int size = std::min(512, static_cast<int>(std::lround(pixels)));
  const int wrap = box.w >= 1 ? static_cast<int>(box.w) : 0;
  const auto key = std::make_tuple(text, face, size, wrap);
  auto found = textures_.find(key);
  if (found == textures_.end()) {
    TTF_Font* font = Font(face, size);
    if (font == nullptr) return;
    SDL_Surface* surface =
        wrap > 0 ? TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), {255, 255, 255, 255},
                                                  static_cast<Uint32>(wrap))
                 : TTF_RenderUTF8_Blended(font, text.c_str(), {255, 255, 255, 255});
    if (surface == nullptr) return;
    Cached cached;
    cached.texture = SDL_CreateTextureFromSurface(renderer_, surface);
    cached.width = surface->w;
    cached.height = surface->h;
    SDL_FreeSurface(surface);
    if (cached.texture == nullptr) return;
    found = textures_.emplace(key, cached).first;
  }
  Cached& cached = found->second;
  cached.lastUsed = frame_;
  const auto width = static_cast<float>(cached.width);
  const auto height = static_cast<float>(cached.height);
  float x = box.x;
  if (align == TextAlign::Center) x = box.x + (box.w - width) / 2;
  if (align == TextAlign::Right) x = box.x + box.w - width;
  const SDL_FRect target{std::round(x), std::round(box.y + (box.h - height) / 2), width, height};
  const auto byte = [](float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
  };
  SDL_SetTextureColorMod(cached.texture, byte(color.r), byte(color.g), byte(color.b));
  SDL_SetTextureAlphaMod(cached.texture, byte(color.a));
  SDL_SetTextureBlendMode(cached.texture, SDL_BLENDMODE_BLEND);
  SDL_RenderCopyF(renderer_, cached.texture, nullptr, &target);
}

void TextRenderer::EndFrame() {
  ++frame_;
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (frame_ - it->second.lastUsed > kUnusedFrames) {
      SDL_DestroyTexture(it->second.texture);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace platform::sdl
