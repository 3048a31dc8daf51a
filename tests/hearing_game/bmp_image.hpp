// Frames as the SDL backend writes them (32-bit BMP), for the screen tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace screen_test {

namespace fs = std::filesystem;

inline std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A 32-bit BMP as SDL writes it.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // 0xAARRGGBB, top row first

  [[nodiscard]] uint32_t At(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
};

inline bool LoadBmp(const fs::path& path, Image& image) {
  const std::string data = ReadAll(path);
  if (data.size() < 54 || data[0] != 'B' || data[1] != 'M') return false;
  auto u32 = [&](std::size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
      v = (v << 8) | static_cast<unsigned char>(data[at + static_cast<std::size_t>(i)]);
    return v;
  };
  const uint32_t offset = u32(10);
  const auto width = static_cast<int32_t>(u32(18));
  const auto height = static_cast<int32_t>(u32(22));
  const unsigned bits = static_cast<unsigned char>(data[28]);
  if (bits != 32 || width <= 0 || height == 0) return false;
  const int rows = height < 0 ? -height : height;
  if (data.size() < offset + static_cast<std::size_t>(width) * static_cast<std::size_t>(rows) * 4)
    return false;
  image.width = width;
  image.height = rows;
  image.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(rows));
  for (int y = 0; y < rows; ++y) {
    const int source = height > 0 ? rows - 1 - y : y;  // positive height: bottom row first
    for (int x = 0; x < width; ++x) {
      image.pixels[static_cast<std::size_t>(y * width + x)] =
          u32(offset + (static_cast<std::size_t>(source) * static_cast<std::size_t>(width) +
                        static_cast<std::size_t>(x)) *
                           4);
    }
  }
  return true;
}

inline int Red(uint32_t p) {
  return static_cast<int>((p >> 16) & 0xFF);
}
inline int Green(uint32_t p) {
  return static_cast<int>((p >> 8) & 0xFF);
}
inline int Blue(uint32_t p) {
  return static_cast<int>(p & 0xFF);
}

}  // namespace screen_test
