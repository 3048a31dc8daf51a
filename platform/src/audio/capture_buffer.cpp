#include "platform/audio/capture_buffer.hpp"

#include <algorithm>

namespace platform {

namespace {
std::size_t PowerOfTwoAtLeast(std::size_t n) {
  std::size_t size = 1;
  while (size < n) size <<= 1;
  return size;
}
}  // namespace

CaptureBuffer::CaptureBuffer(std::size_t capacity)
    : size_(PowerOfTwoAtLeast(std::max<std::size_t>(capacity, 2))),
      data_(std::make_unique<std::atomic<float>[]>(size_)),
      mask_(size_ - 1) {}

void CaptureBuffer::Write(const float* samples, std::size_t count) {
  uint64_t at = written_.load(std::memory_order_relaxed);
  // More than fits: only the newest survive anyway.
  if (count > size_) {
    samples += count - size_;
    at += count - size_;
    count = size_;
  }
  for (std::size_t i = 0; i < count; ++i)
    data_[(at + i) & mask_].store(samples[i], std::memory_order_relaxed);
  written_.store(at + count, std::memory_order_release);
}

std::size_t CaptureBuffer::Read(std::vector<float>& out) {
  const uint64_t written = written_.load(std::memory_order_acquire);
  // A writer a whole buffer ahead has overwritten the oldest unread samples;
  // the last quarter is left out too, since the writer may be filling it now.
  if (written - read_ > size_) read_ = written - size_ + size_ / 4;
  const auto count = static_cast<std::size_t>(written - read_);
  out.reserve(out.size() + count);
  for (uint64_t i = read_; i < written; ++i)
    out.push_back(data_[i & mask_].load(std::memory_order_relaxed));
  read_ = written;
  return count;
}

void CaptureBuffer::Clear() {
  read_ = written_.load(std::memory_order_acquire);
}

}  // namespace platform
