#pragma once
// Pixels in the kitty graphics protocol: an image sent whole and placed at the cursor, and an image
// deleted. Pixels go as 24-bit RGB, compressed with zlib, in base64, in chunks of at most 4096
// bytes; every command asks for no answer, so nothing comes back on the input.

#include <string>

#include "frontend/terminal/sixel_encoder.h"

namespace zr::frontend::terminal {

// Sends the image with the number `id` and places it at the cursor, the cursor left where it is.
void appendKittyImage(int id, const PixelRect& rect, std::string& out);

// Deletes image `id`, its placements and its data.
void appendKittyDelete(int id, std::string& out);

}  // namespace zr::frontend::terminal
