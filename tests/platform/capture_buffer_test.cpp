// The hand-over of captured samples from a capture thread: in order, none
// lost or doubled while the reader keeps up, the newest kept when it does not.
#include "platform/audio/capture_buffer.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

std::vector<float> Counting(float from, std::size_t count) {
  std::vector<float> samples(count);
  for (std::size_t i = 0; i < count; ++i) samples[i] = from + static_cast<float>(i);
  return samples;
}

TEST(CaptureBuffer, HandsOverInOrderAndKeepsTheNewestWhenTheReaderFallsBehind) {
  platform::CaptureBuffer buffer(1000);
  EXPECT_EQ(buffer.Capacity(), 1024u);
  std::vector<float> out;
  EXPECT_EQ(buffer.Read(out), 0u);
  const auto first = Counting(0, 300);
  buffer.Write(first.data(), first.size());
  const auto second = Counting(300, 200);
  buffer.Write(second.data(), second.size());
  EXPECT_EQ(buffer.Read(out), 500u);
  EXPECT_EQ(out, Counting(0, 500));
  // Three buffers' worth unread: only the newest three quarters of one are left.
  out.clear();
  const auto flood = Counting(500, 3 * 1024);
  buffer.Write(flood.data(), flood.size());
  EXPECT_EQ(buffer.Read(out), 768u);
  EXPECT_EQ(out.front(), 500.0f + 3 * 1024 - 768);
  EXPECT_EQ(out.back(), 500.0f + 3 * 1024 - 1);
  // Cleared, nothing is left to read.
  const auto more = Counting(0, 10);
  buffer.Write(more.data(), more.size());
  buffer.Clear();
  out.clear();
  EXPECT_EQ(buffer.Read(out), 0u);
}

TEST(CaptureBuffer, ACaptureThreadAndAReaderThatKeepsUpLoseNothing) {
  platform::CaptureBuffer buffer(1 << 16);
  constexpr int kBlocks = 400;
  constexpr int kBlock = 480;  // 10 ms at 48 kHz
  std::atomic<bool> done{false};
  std::thread capture([&] {
    for (int b = 0; b < kBlocks; ++b) {
      const auto block = Counting(static_cast<float>(b * kBlock), kBlock);
      buffer.Write(block.data(), block.size());
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    done = true;
  });
  std::vector<float> got;
  while (!done.load()) {
    buffer.Read(got);
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  capture.join();
  buffer.Read(got);
  ASSERT_EQ(got.size(), static_cast<std::size_t>(kBlocks * kBlock));
  for (std::size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], static_cast<float>(i)) << i;
}

}  // namespace
