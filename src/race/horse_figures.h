#pragma once
// The two gallop figures as drawing strings, moving the pen from a horse's reference point. The
// game keeps them in its record from start-up and the race shows them in turn; the icon tool draws
// the first one too.

namespace zr::race {

inline constexpr const char* kGallopFigureA = "dr3dl3bdl2ud3bdrdbu5bl2l2drl3dbdld2bu5ld";
inline constexpr const char* kGallopFigureB = "dr3dl5ud3bdbrdbllbu5l2drl3blbul2bd2br2dbdbldbrl";

}  // namespace zr::race
