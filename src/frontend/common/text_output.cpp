#include "frontend/common/text_output.h"

#include <cerrno>
#include <cstring>

namespace zr::frontend {

bool writeText(std::FILE* out, std::string_view text, std::string& error) {
  errno = 0;
  // Buffered text is only known to be written once flushed.
  if (std::fwrite(text.data(), 1, text.size(), out) == text.size() && std::fflush(out) == 0) {
    return true;
  }
  const int reason = errno;
  error = reason != 0 ? std::strerror(reason) : "write error";
  std::clearerr(out);
  return false;
}

}  // namespace zr::frontend
