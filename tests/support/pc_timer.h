#pragma once
// The PC's timer and its beep as the tests know them: the numbers themselves, written out here once
// rather than taken from the code under test (the sound tests check the console's own against
// them).

#include <cstdint>

namespace zr::testing::pc {

// The timer's input clock, in Hz: a tone of f Hz is the divisor kTimerHz / f, and it sounds at
// kTimerHz / divisor.
inline constexpr std::int64_t kTimerHz = 1'193'182;

// The timer's divisor for a tone of `hertz`, as the speaker takes it (rounded down).
constexpr std::uint16_t divisorFor(std::int64_t hertz) {
  return static_cast<std::uint16_t>(kTimerHz / hertz);
}

// The beep: 800 Hz (divisor 1492) for 4.5 clock ticks, 144 sound ticks.
inline constexpr std::uint16_t kBeepDivisor = 1492;
inline constexpr std::uint32_t kBeepSoundTicks = 144;

}  // namespace zr::testing::pc
