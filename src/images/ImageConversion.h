#pragma once
// Converting a list of picture files from one folder into another picture format in an output
// folder, each under its own name with the format's extension.
// No window system: the conversion window drives it, and it runs headless just the same.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "images/Bitmap.h"
#include "images/PictureFiles.h"

namespace hulvane {
class IProgress;
}

namespace hulvane::images {

// The target formats, by their index in the conversion window's format list.
struct TImageConversionFormat {
  const char* Item;      // the list's text
  const char* Extension; // of the written file, with its dot
};
inline constexpr std::array<TImageConversionFormat, 6> ImageConversionFormats{{
    {"Windows Bitmap (*.bmp)", ".bmp"},
    {"Portable Network Graphic (*.png)", ".png"},
    {"JPEG Image (*.jpg)", ".jpg"},
    {"GIF Image (*.gif)", ".gif"},
    {"Tagged Image Format (*.tif)", ".tif"},
    {"Icon (*.ico)", ".ico"},
}};

// The name the converted file gets: the output folder, a path delimiter, and the source name with
// its extension replaced by the format's.
std::string ConvertedFileName(const std::string& AOutputFolder, const std::string& ASourceName, int AFormat);

// Reads a picture file and writes it in the format of index AFormat as the conversion table
// says: bitmaps and icons from a 24-bit copy, the others re-encoded. The target is replaced only
// once the new file is complete, so that a failure leaves any file of that name as it was.
void ConvertImageFile(const std::string& ASourceFile, const std::string& ATargetFile, int AFormat);

struct TImageConversionFailure {
  std::string Name;    // as listed
  std::string Message; // what went wrong
};

struct TImageConversionReport {
  std::vector<std::string> Written; // the target files, in list order
  std::vector<TImageConversionFailure> Failed;
  bool Cancelled = false;
};

// Converts the listed names (without folders) of ASourceFolder into AOutputFolder. A file that
// cannot be read or written is reported and skipped; a second source that would give a target
// already written in this run is refused too, so that no converted picture is overwritten by
// another. AProgress (may be nullptr) shows "Processing File %d of %d" and the percentage; its
// cancel stops the loop after the file being converted. Raises only when the output folder does
// not exist or the format index is out of range.
TImageConversionReport ConvertImageFiles(const std::string& ASourceFolder, const std::vector<std::string>& ANames,
                                         const std::string& AOutputFolder, int AFormat, IProgress* AProgress);

} // namespace hulvane::images
