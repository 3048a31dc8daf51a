#include "platform/core/console.hpp"

#include <cstdio>
#include <utility>

namespace platform {

namespace {

void DefaultSink(const ConsoleLine& line) {
  std::FILE* out = line.level == LogLevel::Info ? stdout : stderr;
  if (line.level == LogLevel::Info) {
    std::fprintf(out, "%s\n", line.text.c_str());
  } else {
    std::fprintf(out, "%s: %s\n", to_string(line.level).c_str(), line.text.c_str());
  }
  std::fflush(out);
}

struct ConsoleState {
  std::mutex mutex;
  Console::Sink sink;
};

ConsoleState& State() {
  // Process-wide by nature, as the standard output and error it writes to.
  static ConsoleState state;
  return state;
}

}  // namespace

std::string to_string(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "Info";
    case LogLevel::Warning:
      return "Warning";
    case LogLevel::Error:
      return "Error";
  }
  return std::to_string(static_cast<int>(level));
}

void Console::Log(std::string_view text) {
  Write(LogLevel::Info, text);
}
void Console::LogWarning(std::string_view text) {
  Write(LogLevel::Warning, text);
}
void Console::LogError(std::string_view text) {
  Write(LogLevel::Error, text);
}

void Console::Write(LogLevel level, std::string_view text) {
  ConsoleLine line{level, std::string(text)};
  ConsoleState& state = State();
  // Held while the sink runs so lines from two threads never interleave and
  // a sink being replaced is never called after SetSink returns.
  std::lock_guard<std::mutex> lock(state.mutex);
  if (state.sink) {
    state.sink(line);
  } else {
    DefaultSink(line);
  }
}

Console::Sink Console::SetSink(Sink sink) {
  ConsoleState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  return std::exchange(state.sink, std::move(sink));
}

ConsoleCapture::ConsoleCapture() {
  previous_ = Console::SetSink([this](const ConsoleLine& line) {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.push_back(line);
  });
}

ConsoleCapture::~ConsoleCapture() {
  Console::SetSink(std::move(previous_));
}

std::vector<ConsoleLine> ConsoleCapture::Lines() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return lines_;
}

std::vector<std::string> ConsoleCapture::Texts(LogLevel level) const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::string> texts;
  for (const ConsoleLine& line : lines_) {
    if (line.level == level) texts.push_back(line.text);
  }
  return texts;
}

void ConsoleCapture::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  lines_.clear();
}

}  // namespace platform
