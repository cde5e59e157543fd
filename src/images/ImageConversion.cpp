/*
 * Converts picture files by loading each one, encoding it in memory and moving the finished file
 * over its target. ConvertImageFiles works through a list: ConvertedFileName gives each target,
 * ConvertImageFile does the work, and an exception from it becomes a report entry so that the loop
 * goes on. The format index is checked before it selects a table entry.
 */
#include "images/ImageConversion.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <system_error>

#include "foundation/Exception.h"
#include "foundation/PlatformServices.h"
#include "foundation/Progress.h"

namespace hulvane::images {

namespace fs = std::filesystem;

namespace {

// The picture as a 24-bit bitmap of its own size, as drawing it onto one gives.
TBitmap TrueColourCopy(const TBitmap& APicture) {
  TBitmap Copy = APicture;
  if (Copy.PixelFormat() != TPixelFormat::pf24bit)
    Copy.SetPixelFormat(TPixelFormat::pf24bit);
  return Copy;
}

// The case numbers are positions in ImageConversionFormats and must change with its order. Indices
// 1 to 4 reach the default, where AFormat is not passed on and the target's name is all that tells
// the encoder the format.
TPictureBytes EncodeForConversion(const TBitmap& APicture, int AFormat, const std::string& ATargetFile) {
  switch (AFormat) {
  case 0:
    return WriteBmpAsStored(TrueColourCopy(APicture));
  case 5: {
    TIconImage Icon;
    BitmapToIcon(TrueColourCopy(APicture), Icon);
    return WriteIco(Icon);
  }
  default:
    return EncodePictureFile(ATargetFile, APicture);
  }
}

void CheckFormat(int AFormat) {
  if (AFormat < 0 || AFormat >= int(ImageConversionFormats.size()))
    throw Exception("Unknown picture format index " + std::to_string(AFormat));
}

std::string PathText(const fs::path& P) { return P.string(); }

} // namespace

std::string ConvertedFileName(const std::string& AOutputFolder, const std::string& ASourceName, int AFormat) {
  CheckFormat(AFormat);
  // Folders in the source name are dropped and only the last extension is replaced:
  // "sub/scan.v2.png" with index 2 becomes "scan.v2.jpg".
  fs::path Name = fs::path(ASourceName).filename();
  Name.replace_extension(ImageConversionFormats[size_t(AFormat)].Extension);
  return PathText(fs::path(AOutputFolder) / Name);
}

void ConvertImageFile(const std::string& ASourceFile, const std::string& ATargetFile, int AFormat) {
  CheckFormat(AFormat);
  TBitmap Picture;
  LoadPictureFile(ASourceFile, Picture);
  // Encoding is finished before a file is opened, so a picture that cannot be encoded leaves no
  // scratch file.
  const TPictureBytes Bytes = EncodeForConversion(Picture, AFormat, ATargetFile);
  // Written beside the target and then renamed over it: a failure never leaves half a file in
  // place of a good one (the target may be the source itself).
  const fs::path Target(ATargetFile);
  // The same folder keeps the rename within one file system: "out/a.png" is first written as
  // "out/.a.png.converting".
  const fs::path Scratch = Target.parent_path() / ("." + Target.filename().string() + ".converting");
  {
    std::ofstream Out(Scratch, std::ios::binary | std::ios::trunc);
    if (!Out)
      throw Exception("Picture file \"" + ATargetFile + "\" - Cannot create the file");
    Out.write(reinterpret_cast<const char*>(Bytes.data()), std::streamsize(Bytes.size()));
    // Closed before the test, because buffered bytes may reach the disk only now and a full disk
    // would show only here.
    Out.close();
    if (!Out) {
      std::error_code Ignored;
      fs::remove(Scratch, Ignored);
      throw Exception("Picture file \"" + ATargetFile + "\" - Cannot write the file");
    }
  }
  std::error_code Error;
  fs::rename(Scratch, Target, Error);
  if (Error) {
    // A separate error object, so that the clean-up does not overwrite the reason the rename
    // failed.
    std::error_code Ignored;
    fs::remove(Scratch, Ignored);
    throw Exception("Picture file \"" + ATargetFile + "\" - " + Error.message());
  }
}

TImageConversionReport ConvertImageFiles(const std::string& ASourceFolder, const std::vector<std::string>& ANames,
                                         const std::string& AOutputFolder, int AFormat, IProgress* AProgress) {
  CheckFormat(AFormat);
  std::error_code Error;
  if (AOutputFolder.empty() || !fs::is_directory(AOutputFolder, Error))
    throw Exception("The output folder \"" + AOutputFolder + "\" does not exist");
  TImageConversionReport Report;
  const int N = int(ANames.size());
  if (N == 0)
    return Report;
  // The target each written file came from, to keep one source from replacing another's result.
  std::map<fs::path, std::string> WrittenFrom;
  // Ends the progress on every way out of the loop, exceptions included. The object is created
  // after BeginProgress, so a failed begin is not ended.
  struct TEnd {
    IProgress* P;
    ~TEnd() {
      if (P != nullptr)
        P->EndProgress();
    }
  };
  if (AProgress != nullptr) {
    AProgress->SetCaption("Processing Image Files");
    AProgress->BeginProgress();
  }
  const TEnd End{AProgress};
  for (int I = 0; I < N; ++I) {
    const std::string& Name = ANames[size_t(I)];
    if (AProgress != nullptr) {
      char Message[64];
      std::snprintf(Message, sizeof Message, "Processing File %d of %d", I + 1, N);
      AProgress->SetMessage(Message);
      // Set before the file is converted: the third of 8 files shows 300 / 8 = 37, and the last
      // shows 100 while it is still being worked on.
      AProgress->SetProgress((I + 1) * 100 / N);
    }
    const std::string Source = PathText(fs::path(ASourceFolder) / fs::path(Name).filename());
    const std::string Target = ConvertedFileName(AOutputFolder, Name, AFormat);
    // Different spellings of one path should give one key. "a.bmp" and "a.gif" converted to PNG
    // both lead to "a.png", and the second is refused.
    const fs::path Key = fs::weakly_canonical(fs::path(Target), Error);
    if (const auto Earlier = WrittenFrom.find(Key); Earlier != WrittenFrom.end()) {
      Report.Failed.push_back({Name, "\"" + Target + "\" was written from \"" + Earlier->second +
                                         "\" in this conversion and is kept"});
    } else {
      try {
        ConvertImageFile(Source, Target, AFormat);
        Report.Written.push_back(Target);
        // Recorded only after success, so a source that failed leaves the target name free for a
        // later one.
        WrittenFrom[Key] = Name;
      } catch (const std::exception& E) {
        Report.Failed.push_back({Name, E.what()});
      }
    }
    PlatformServices().ProcessMessages();
    if (AProgress != nullptr && AProgress->GetCancel()) {
      // A cancel during the last file leaves nothing undone and does not count: with N = 3 and I =
      // 2, 3 < 3 is false.
      Report.Cancelled = I + 1 < N;
      break;
    }
  }
  return Report;
}

} // namespace hulvane::images
