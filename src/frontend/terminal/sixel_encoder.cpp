/*
 * Turns a rectangle of RGB pixels into the bytes of a sixel image. appendSixel writes the size and
 * the palette, then works band by band: it first maps the band's pixels to registers and notes
 * which occur, then writes one pass for each register found. Runs of equal sixels are gathered
 * during a pass and shortened on output.
 */
#include "frontend/terminal/sixel_encoder.h"

#include <algorithm>
#include <vector>

#include "frontend/terminal/output_bytes.h"

namespace zr::frontend::terminal {

namespace {

constexpr int kBand = 6;          // pixel rows per sixel
constexpr char kFirstSixel = 63;  // '?': no pixel set
constexpr int kShortestRun = 4;   // shorter runs are cheaper written out

// Scales the byte at `shift` from 0-255 to 0-100, rounded to the nearest: 0x55 gives 8627 / 255 =
// 33, 0xAA gives 17127 / 255 = 67.
int percent(std::uint32_t colour, int shift) {
  return static_cast<int>((((colour >> shift) & 0xFF) * 100 + 127) / 255);
}

void appendRun(std::string& out, char sixel, int count) {
  if (count >= kShortestRun) {
    out += '!';
    appendDecimal(out, count);
    out += sixel;
  } else {
    out.append(static_cast<std::size_t>(count), sixel);
  }
}

}  // namespace

int nearestRegister(const SixelPalette& palette, std::uint32_t colour) {
  int best = 0;
  long bestDistance = -1;
  for (std::size_t i = 0; i < palette.size(); ++i) {
    long distance = 0;
    for (const int shift : {16, 8, 0}) {
      const long d = static_cast<long>((colour >> shift) & 0xFF) -
                     static_cast<long>((palette[i] >> shift) & 0xFF);
      distance += d * d;
    }
    // A negative best distance means nothing is compared yet. The strict comparison lets the lower
    // register win a tie.
    if (bestDistance < 0 || distance < bestDistance) {
      best = static_cast<int>(i);
      bestDistance = distance;
    }
  }
  return best;
}

void appendSixel(const PixelRect& rect, const SixelPalette& palette, std::string& out) {
  // Aspect 1:1, pixels left unset stay transparent; the raster attributes give the size.
  out += "\x1bP9;1;0q\"1;1;";
  appendDecimal(out, rect.width);
  out += ';';
  appendDecimal(out, rect.height);
  for (std::size_t i = 0; i < palette.size(); ++i) {
    out += '#';
    appendDecimal(out, static_cast<int>(i));
    out += ";2;";
    appendDecimal(out, percent(palette[i], 16));
    out += ';';
    appendDecimal(out, percent(palette[i], 8));
    out += ';';
    appendDecimal(out, percent(palette[i], 0));
  }
  // Each pixel's register, with the last colour's lookup kept: the picture has few colours.
  std::vector<std::uint8_t> registers(static_cast<std::size_t>(rect.width * kBand));
  // This starting pair must agree: palette[0] is at distance 0 from register 0, so pixels of that
  // colour need no lookup.
  std::uint32_t lastColour = palette[0];
  int lastRegister = 0;
  for (int top = 0; top < rect.height; top += kBand) {
    const int rows = std::min(kBand, rect.height - top);
    unsigned present = 0;
    for (int dy = 0; dy < rows; ++dy) {
      const std::uint32_t* line = rect.pixels + static_cast<std::ptrdiff_t>(top + dy) * rect.pitch;
      for (int x = 0; x < rect.width; ++x) {
        if (line[x] != lastColour) {
          lastColour = line[x];
          lastRegister = nearestRegister(palette, lastColour);
        }
        registers[static_cast<std::size_t>(dy * rect.width + x)] =
            static_cast<std::uint8_t>(lastRegister);
        // One bit per register, so passes are written only for colours that occur in this band.
        present |= 1U << lastRegister;
      }
    }
    // '-' moves down to the next band and '$' below returns to the left edge of the same one, so
    // both go between parts and not after the last.
    if (top > 0) out += '-';
    bool firstPass = true;
    for (int colour = 0; colour < static_cast<int>(palette.size()); ++colour) {
      if ((present & (1U << colour)) == 0) continue;
      if (!firstPass) out += '$';
      firstPass = false;
      out += '#';
      appendDecimal(out, colour);
      char run = 0;
      int count = 0;
      int blanks = 0;  // unset sixels not yet written: none are at the end of a pass
      for (int x = 0; x < rect.width; ++x) {
        int bits = 0;
        for (int dy = 0; dy < rows; ++dy) {
          if (registers[static_cast<std::size_t>(dy * rect.width + x)] == colour) bits |= 1 << dy;
        }
        // The top row is bit 0, so rows 0 and 2 set give 63 + 5 = 68, 'D'.
        const char sixel = static_cast<char>(kFirstSixel + bits);
        if (sixel == run) {
          ++count;
          continue;
        }
        // A finished run of unset sixels is only counted; it is written once a set sixel follows.
        // Ten unset, five full columns and then unset to the edge come out as "!10?!5~".
        if (count > 0) {
          if (run == kFirstSixel) {
            blanks += count;
          } else {
            if (blanks > 0) appendRun(out, kFirstSixel, blanks);
            blanks = 0;
            appendRun(out, run, count);
          }
        }
        run = sixel;
        count = 1;
      }
      if (run != kFirstSixel) {
        if (blanks > 0) appendRun(out, kFirstSixel, blanks);
        appendRun(out, run, count);
      }
    }
  }
  out += "\x1b\\";
}

}  // namespace zr::frontend::terminal
