#pragma once
// The first answer field of a typed line, written out plainly from its rule, for the targets to
// compare the line editor with: leading blanks, tabs and line feeds skipped; after a double quote
// the text up to the next one (or the end); otherwise the text up to the first comma (or the end),
// trailing blanks kept.

#include <string>
#include <string_view>

namespace zr::fuzz {

inline std::string referenceAnswerField(std::string_view line) {
  std::string field;
  std::size_t at = 0;
  while (at < line.size() && (line[at] == ' ' || line[at] == '\t' || line[at] == '\n')) ++at;
  const bool quoted = at < line.size() && line[at] == '"';
  if (quoted) ++at;
  for (; at < line.size(); ++at) {
    if (line[at] == (quoted ? '"' : ',')) break;
    field += line[at];
  }
  return field;
}

}  // namespace zr::fuzz
