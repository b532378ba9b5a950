// The first answer field of a typed line and the numeric check every typed number passes: the
// field is the rule's, and the check accepts exactly the answers of 1 to 8 digits, ends the game
// exactly on an accepted answer of value 0, counts every character, never clears an earlier refusal
// and leaves the answer as typed. Input: one flag byte (bit 0: a refusal is already recorded), then
// the typed line.

#include <cstdint>
#include <string>

#include "answer_field_reference.h"
#include "console/numbers.h"
#include "console/text_console_line_input.h"
#include "frontend/headless/headless_host.h"
#include "fuzz_checks.h"
#include "game/answer_check.h"

namespace {

using zr::fuzz::check;
using zr::fuzz::shown;

constexpr std::size_t kMaxLine = 2 + zr::kMaxInputLine + 40;  // a little past what a line holds

enum class Outcome { accepted, refused, gameEnded };

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zr::fuzz::FuzzBytes bytes(data, size, kMaxLine);
  const bool refusedBefore = (bytes.byte() & 1) != 0;
  const std::string line(bytes.rest());

  const std::string field = zr::firstAnswerField(line);
  check(field == zr::fuzz::referenceAnswerField(line), "the first answer field follows its rule",
        [&] { return "\"" + shown(line) + "\" gave \"" + shown(field) + "\""; });

  zr::frontend::HeadlessHost host;
  zr::Console console(host);
  zr::game::Game game{console, {}};
  game.state.answer = field;
  game.state.answerError = refusedBefore ? 1 : 0;
  Outcome got = Outcome::accepted;
  try {
    zr::game::checkNumericAnswer(game);
    if (game.state.answerError == 1) got = Outcome::refused;
  } catch (const zr::game::GameEnded&) {
    got = Outcome::gameEnded;
  }

  const bool digitsOnly = field.find_first_not_of("0123456789") == std::string::npos;
  const bool accepted = !field.empty() && field.size() <= 8 && digitsOnly;
  const bool zero = accepted && field.find_first_not_of('0') == std::string::npos;
  const Outcome expected = refusedBefore || !accepted ? Outcome::refused
                           : zero                     ? Outcome::gameEnded
                                                      : Outcome::accepted;
  const auto detail = [&] { return "answer \"" + shown(field) + "\""; };
  check(got == expected, "1 to 8 digits pass, and only their value 0 ends the game", detail);
  check(game.state.answerLength == static_cast<float>(field.size()),
        "the answer length counts every character", detail);
  check(game.state.answer == field, "the check leaves the answer as typed", detail);
  if (got == Outcome::accepted) {
    check(zr::parseNumber(field) == static_cast<float>(std::stoul(field)),
          "an accepted answer's value is its digits", detail);
  }
  return 0;
}
