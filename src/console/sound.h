#pragma once
// Tones and music strings: the note queue and the player.

namespace zr {

struct SoundState {};

}  // namespace zr
