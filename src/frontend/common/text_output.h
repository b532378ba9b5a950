#pragma once
// Text the program prints and then exits (--help, --version): it must reach its reader, or the
// program must say it did not, as standard tools do (a full disk, a closed pipe or descriptor).

#include <cstdio>
#include <string>
#include <string_view>

namespace zr::frontend {

// Writes the text and flushes the stream. False, with the system's reason, when it did not all get
// out.
bool writeText(std::FILE* out, std::string_view text, std::string& error);

}  // namespace zr::frontend
