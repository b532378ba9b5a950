// Writes the game's icon into a hicolor icon theme folder: the horse on the race track as PNG at
// the sizes asked for (multiples of the drawn 16 pixels, so every pixel stays a sharp square) and
// as SVG.
//
//   icongen OUTDIR NAME SIZE...   (writes OUTDIR/hicolor/SIZExSIZE/apps/NAME.png for each SIZE
//                                  and OUTDIR/hicolor/scalable/apps/NAME.svg)

#include <charconv>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

#include "icon/horse_icon.h"
#include "icon/png_writer.h"

namespace {

constexpr int kLargestSize = 1024;

bool writeFile(const std::filesystem::path& path, const std::string& bytes) {
  std::error_code error;
  std::filesystem::create_directories(path.parent_path(), error);
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    std::cerr << "icongen: cannot write " << path.string() << '\n';
    return false;
  }
  return true;
}

bool parseSize(std::string_view text, int& size) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), size);
  return ec == std::errc{} && end == text.data() + text.size() && size > 0 &&
         size <= kLargestSize && size % zr::tools::kIconSide == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::cerr << "usage: icongen OUTDIR NAME SIZE...\n";
    return 2;
  }
  const std::filesystem::path theme = std::filesystem::path(argv[1]) / "hicolor";
  const std::string name = argv[2];
  const zr::tools::Picture icon = zr::tools::drawHorseIcon();
  for (int i = 3; i < argc; ++i) {
    int size = 0;
    if (!parseSize(argv[i], size)) {
      std::cerr << "icongen: a size is a multiple of " << zr::tools::kIconSide << " up to "
                << kLargestSize << ", not \"" << argv[i] << "\"\n";
      return 2;
    }
    const std::string folder = std::to_string(size) + "x" + std::to_string(size);
    const std::string png =
        zr::tools::encodePng(zr::tools::scaledUp(icon, size / zr::tools::kIconSide));
    if (!writeFile(theme / folder / "apps" / (name + ".png"), png)) return 1;
  }
  if (!writeFile(theme / "scalable" / "apps" / (name + ".svg"), zr::tools::svgOf(icon))) return 1;
  return 0;
}
