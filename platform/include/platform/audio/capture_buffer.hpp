// CaptureBuffer: the hand-over of captured samples from a device's capture
// thread to the main thread, without locks.
//
// One writer (the capture callback) and one reader (the main thread's Take).
// Write never blocks and never allocates; when the reader falls behind by a
// whole buffer, the oldest samples are dropped (the reader skips ahead), so a
// paused game comes back to the room as it is now.
//
// Threading: Write on the capture thread only, Read and Clear on the main
// thread only (Clear while the writer is stopped).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

class CaptureBuffer {
 public:
  /// Holds `capacity` samples (rounded up to a power of two).
  explicit CaptureBuffer(std::size_t capacity);

  /// Capture thread.
  void Write(const float* samples, std::size_t count);
  /// Main thread: appends what was written since the last Read; how many.
  std::size_t Read(std::vector<float>& out);
  /// Main thread, writer stopped: forgets everything.
  void Clear();
  [[nodiscard]] std::size_t Capacity() const { return size_; }

 private:
  // Each sample on its own (relaxed) atomic: a reader that fell a whole
  // buffer behind may read a slot the writer is filling, and gets one
  // value or the other, never a torn one.
  std::size_t size_;
  std::unique_ptr<std::atomic<float>[]> data_;
  std::size_t mask_;
  // Total samples ever written / read; positions are these modulo the size.
  std::atomic<uint64_t> written_{0};
  uint64_t read_ = 0;
};

}  // namespace platform
