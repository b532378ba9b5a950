#pragma once
// The modes of a terminal a program reads single keys from, and the terminal's size.

#include <termios.h>

#include <optional>

namespace zr::frontend {

// The modes for reading keys one by one: no line editing, no echo, no signals from Ctrl+C, Ctrl+Z
// or Ctrl+\ (they arrive as keys), no flow control with Ctrl+S and Ctrl+Q, no Ctrl+V quoting, a
// carriage return kept as it is, eight-bit bytes; a read returns at once with what has arrived (the
// caller waits with poll). Output processing stays as it was.
termios rawModes(const termios& modes);

// The terminal on a file descriptor: its modes as found, and the raw modes set and taken back.
class TtyModes {
 public:
  // Reads the modes of `fd`; false when it is no terminal.
  bool save(int fd);
  bool saved() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  const termios& original() const { return original_; }

  bool setRaw() const;   // output already written is sent first; typed keys are kept
  bool restore() const;  // the modes as found

 private:
  int fd_ = -1;
  termios original_{};
};

struct WindowSize {
  int columns = 0;
  int rows = 0;
  int pixelWidth = 0;  // the text area in pixels; 0 where the terminal does not say
  int pixelHeight = 0;
};

// The terminal's size in character cells (and pixels), as the terminal reports it; none when it
// reports none.
std::optional<WindowSize> windowSize(int fd);

// Writes all the bytes, waiting while the terminal takes them; false when it cannot (hung up).
bool writeAll(int fd, const char* data, std::size_t size);

}  // namespace zr::frontend
