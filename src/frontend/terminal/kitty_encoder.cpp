/*
 * Turns a pixel rectangle into escape commands appended to the caller's string. The pixels are
 * packed to three bytes each, compressed, put into base64 and cut into chunks, the image's keys
 * going ahead of the first. Deleting needs no payload and is a single command.
 */
#include "frontend/terminal/kitty_encoder.h"

#include <algorithm>
#include <string_view>

#include "frontend/terminal/output_bytes.h"
#include "frontend/terminal/zlib_stream.h"

namespace zr::frontend::terminal {

namespace {

constexpr std::size_t kChunk = 4096;  // base64 bytes per command, the protocol's limit
constexpr std::string_view kBase64 =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The pixels as RGB bytes, compressed.
std::string compressedRgb(const PixelRect& rect) {
  std::string rgb;
  rgb.reserve(static_cast<std::size_t>(rect.width * rect.height * 3));
  for (int y = 0; y < rect.height; ++y) {
    // The pitch counts pixels, not bytes, and may differ from the width.
    const std::uint32_t* line = rect.pixels + static_cast<std::ptrdiff_t>(y) * rect.pitch;
    for (int x = 0; x < rect.width; ++x) {
      rgb += static_cast<char>(line[x] >> 16);
      rgb += static_cast<char>(line[x] >> 8);
      rgb += static_cast<char>(line[x]);
    }
  }
  return zlibCompress(rgb, 3 * rect.width);
}

// Three bytes give four characters; a last group of one byte ends in "==", of two in "=".
std::string base64(const std::string& rgb) {
  std::string text;
  text.reserve((rgb.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < rgb.size(); i += 3) {
    const std::size_t left = rgb.size() - i;
    // Through uint8_t first: a negative char would otherwise set the bits above its own.
    std::uint32_t group = static_cast<std::uint8_t>(rgb[i]) << 16;
    if (left > 1) group |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(rgb[i + 1])) << 8;
    if (left > 2) group |= static_cast<std::uint8_t>(rgb[i + 2]);
    text += kBase64[(group >> 18) & 63];
    text += kBase64[(group >> 12) & 63];
    text += left > 1 ? kBase64[(group >> 6) & 63] : '=';
    text += left > 2 ? kBase64[group & 63] : '=';
  }
  return text;
}

// The command's keys on the first chunk; the following chunks carry only m.
void appendChunked(std::string_view keys, const std::string& payload, std::string& out) {
  std::size_t at = 0;
  bool first = true;
  // Runs once even for an empty payload, so a closing m=0 is always sent. 5000 characters go as
  // 4096 with m=1, then 904 with m=0. As 4096 is a multiple of 4, no base64 group is split.
  do {
    const std::size_t size = std::min(kChunk, payload.size() - at);
    const bool more = at + size < payload.size();
    out += "\x1b_G";
    if (first) {
      out += keys;
      out += ',';
    }
    out += more ? "m=1;" : "m=0;";
    out.append(payload, at, size);
    out += "\x1b\\";
    at += size;
    first = false;
  } while (at < payload.size());
}

void appendKeys(std::string& keys, std::string_view name, int value) {
  if (!keys.empty()) keys += ',';
  keys += name;
  keys += '=';
  appendDecimal(keys, value);
}

}  // namespace

void appendKittyImage(int id, const PixelRect& rect, std::string& out) {
  // C=1 keeps the cursor in place, q=2 silences replies, and o=z must match the zlib data.
  std::string keys = "a=T,f=24,o=z,q=2,C=1";
  appendKeys(keys, "i", id);
  appendKeys(keys, "s", rect.width);
  appendKeys(keys, "v", rect.height);
  appendChunked(keys, base64(compressedRgb(rect)), out);
}

void appendKittyDelete(int id, std::string& out) {
  out += "\x1b_Ga=d,d=I,q=2,i=";
  appendDecimal(out, id);
  out += "\x1b\\";
}

}  // namespace zr::frontend::terminal
