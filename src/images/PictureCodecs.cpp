// PNG, JPEG and GIF pictures through their libraries.
#include <algorithm>
#include <cctype>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include <gif_lib.h>
#include <jpeglib.h>
#include <jerror.h>
#include <png.h>

#include "foundation/Exception.h"
#include "images/PictureFiles.h"

namespace hulvane::images {

namespace {

[[noreturn]] void FailCodec(const char* AFormat, const std::string& AProblem) {
  throw Exception(std::string(AFormat) + " - " + AProblem);
}

void CheckWritable(const TBitmap& APicture, const char* AFormat) {
  if (APicture.Empty())
    FailCodec(AFormat, "The picture has no pixels");
}

// Every chunk of a PNG file lies within the file: the library allocates and clears the length an
// ancillary chunk claims before it reads a byte of it, so that a few hundred bytes could claim
// hundreds of megabytes. A chunk that runs past the end is a file cut short.
void CheckPngChunks(std::span<const uint8_t> AData) {
  static constexpr uint8_t Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // What is no PNG file is left to the library to name.
  if (AData.size() < sizeof Signature || std::memcmp(AData.data(), Signature, sizeof Signature) != 0) return;
  size_t At = sizeof Signature;
  // The subtraction cannot wrap: At moves on only after the chunk's whole length was found to fit
  // in the data.
  while (AData.size() - At >= 8) {
    const uint8_t* Header = AData.data() + At;
    // The length is stored with its highest byte first. It is compared as 64 bits below, since
    // adding 4 to a length near the 32-bit limit would wrap to a small number.
    const uint32_t Length = uint32_t(Header[0]) << 24 | uint32_t(Header[1]) << 16 | uint32_t(Header[2]) << 8 | Header[3];
    const std::string Type(reinterpret_cast<const char*>(Header + 4), 4);
    // The type is quoted in the message only when it consists of letters, so damaged bytes do not
    // end up in the text.
    const bool Named = std::all_of(Type.begin(), Type.end(), [](char C) { return std::isalpha(static_cast<unsigned char>(C)); });
    // The chunk's data and its four bytes of checksum.
    if (uint64_t(Length) + 4 > AData.size() - At - 8)
      FailCodec("PNG", "The file ends inside its " + (Named ? Type + " chunk" : std::string("chunks")) + ", it was cut short");
    // Length, type and checksum take four bytes each: a chunk with 13 bytes of data moves At on by
    // 25.
    At += size_t(Length) + 12;
    if (Type == "IEND") return;
  }
}

} // namespace

// ---- PNG ----

TBitmap ReadPng(std::span<const uint8_t> AData) {
  // The library's simplified interface wants the structure cleared and its version set before the
  // first call.
  png_image Image;
  std::memset(&Image, 0, sizeof Image);
  Image.version = PNG_IMAGE_VERSION;
  CheckPngChunks(AData);
  if (!png_image_begin_read_from_memory(&Image, AData.data(), AData.size()))
    FailCodec("PNG", Image.message);
  // This must be read before Image.format is overwritten below, because until then it describes
  // the file and afterwards the wanted output.
  const bool Grey = !(Image.format & PNG_FORMAT_FLAG_COLOR);
  try {
    CheckPictureSize(Image.width, Image.height, "PNG");
  } catch (...) {
    // The opened image still holds the library's read state, which nothing else would release once
    // the exception leaves. The size is checked before the pixel buffer is allocated.
    png_image_free(&Image);
    throw;
  }
  // Asking for eight-bit grey or RGB leaves palettes, 16-bit samples and alpha for the library to
  // convert.
  Image.format = Grey ? PNG_FORMAT_GRAY : PNG_FORMAT_RGB;
  const int W = int(Image.width), H = int(Image.height);
  const size_t Stride = size_t(W) * (Grey ? 1 : 3);
  std::vector<uint8_t> Pixels(Stride * size_t(H));
  // The output has no alpha, so transparent parts are blended onto this white background.
  png_color White{255, 255, 255};
  if (!png_image_finish_read(&Image, &White, Pixels.data(), png_int_32(Stride), nullptr))
    FailCodec("PNG", Image.message);
  TBitmap Picture(W, H, Grey ? TPixelFormat::pf8bit : TPixelFormat::pf24bit);
  for (int r = 0; r < H; ++r) {
    const uint8_t* S = Pixels.data() + size_t(r) * Stride;
    uint8_t* T = Picture.ScanLine(r);
    if (Grey)
      std::memcpy(T, S, size_t(W));
    else
      for (int x = 0; x < W; ++x) {
        // The library delivers red, green, blue, while the bitmap's rows hold blue, green, red.
        T[3 * x] = S[3 * x + 2];
        T[3 * x + 1] = S[3 * x + 1];
        T[3 * x + 2] = S[3 * x];
      }
  }
  return Picture;
}

TPictureBytes WritePng(const TBitmap& APicture) {
  CheckWritable(APicture, "PNG");
  const bool Grey = APicture.IsGrayscale();
  const int W = APicture.Width(), H = APicture.Height();
  const size_t Stride = size_t(W) * (Grey ? 1 : 3);
  std::vector<uint8_t> Pixels(Stride * size_t(H));
  for (int r = 0; r < H; ++r)
    for (int x = 0; x < W; ++x) {
      const TColor C = APicture.PixelColor(x, r);
      uint8_t* T = Pixels.data() + size_t(r) * Stride;
      if (Grey)
        T[x] = uint8_t(RedOf(C));
      else {
        T[3 * x] = uint8_t(RedOf(C));
        T[3 * x + 1] = uint8_t(GreenOf(C));
        T[3 * x + 2] = uint8_t(BlueOf(C));
      }
    }
  png_image Image;
  std::memset(&Image, 0, sizeof Image);
  Image.version = PNG_IMAGE_VERSION;
  Image.width = png_uint_32(W);
  Image.height = png_uint_32(H);
  Image.format = Grey ? PNG_FORMAT_GRAY : PNG_FORMAT_RGB;
  png_alloc_size_t Size = 0;
  // With no buffer the call only reports the size needed; the second call writes into a buffer of
  // that size and sets Size to the bytes used.
  if (!png_image_write_to_memory(&Image, nullptr, &Size, 0, Pixels.data(), png_int_32(Stride), nullptr))
    FailCodec("PNG", Image.message);
  TPictureBytes Bytes(Size);
  if (!png_image_write_to_memory(&Image, Bytes.data(), &Size, 0, Pixels.data(), png_int_32(Stride), nullptr))
    FailCodec("PNG", Image.message);
  Bytes.resize(Size);
  return Bytes;
}

// ---- JPEG ----

namespace {

// The library reports errors through a jump back to the call; nothing with a destructor lives
// in the frames it jumps over.
struct TJpegError {
  // This must stay the first member: the callbacks receive a pointer to the manager and cast it
  // back to the whole structure.
  jpeg_error_mgr Manager;
  std::jmp_buf Jump;
  // The text lives here, outside the decoding and encoding frames, so the pointer they return
  // stays valid in the caller.
  char Message[JMSG_LENGTH_MAX];
  // The library met the end of the data before the picture's end and made up the rest.
  bool CutShort = false;
};

// The library does not expect this handler to return, so it formats the message and jumps to the
// setjmp of the running call.
void JpegErrorExit(j_common_ptr AInfo) {
  auto* Error = reinterpret_cast<TJpegError*>(AInfo->err);
  (*AInfo->err->format_message)(AInfo, Error->Message);
  std::longjmp(Error->Jump, 1);
}

// Replaces the default output, which would print to the standard error stream.
void JpegQuiet(j_common_ptr) {}

// Warnings are counted and not shown; the one that says the data ended early is remembered.
void JpegWarning(j_common_ptr AInfo, int ALevel) {
  // Negative levels are warnings; 0 and above are trace messages.
  if (ALevel >= 0)
    return;
  ++AInfo->err->num_warnings;
  if (AInfo->err->msg_code == JWRN_JPEG_EOF)
    reinterpret_cast<TJpegError*>(AInfo->err)->CutShort = true;
}

// Returns "" or the problem.
const char* DecodeJpeg(const uint8_t* AData, size_t ASize, TBitmap& APicture, std::vector<uint8_t>& ARow,
                       TJpegError& AError) {
  jpeg_decompress_struct Info;
  Info.err = jpeg_std_error(&AError.Manager);
  AError.Manager.error_exit = JpegErrorExit;
  AError.Manager.output_message = JpegQuiet;
  AError.Manager.emit_message = JpegWarning;
  AError.Message[0] = 0;
  AError.CutShort = false;
  // The jump target has to be set before the first library call that can fail. An error in any
  // later call comes back here, releases the decoder and returns the message.
  if (setjmp(AError.Jump)) {
    jpeg_destroy_decompress(&Info);
    return AError.Message;
  }
  jpeg_create_decompress(&Info);
  Info.mem->max_memory_to_use = 512L * 1024 * 1024;
  jpeg_mem_src(&Info, AData, static_cast<unsigned long>(ASize));
  jpeg_read_header(&Info, TRUE);
  const bool Grey = Info.num_components == 1;
  // Four-component pictures (CMYK, or YCCK that the library turns into CMYK) are converted here.
  const bool Cmyk = Info.jpeg_color_space == JCS_CMYK || Info.jpeg_color_space == JCS_YCCK;
  if (!Grey && !Cmyk && Info.num_components != 3) {
    jpeg_destroy_decompress(&Info);
    return "The picture's colour space is neither grey, RGB nor CMYK";
  }
  // Both sides are limited before SetSize allocates anything, and the product is formed in 64 bits
  // so that it does not wrap.
  if (int64_t(Info.image_width) > MaxPictureSide || int64_t(Info.image_height) > MaxPictureSide ||
      int64_t(Info.image_width) * Info.image_height > MaxPicturePixels) {
    jpeg_destroy_decompress(&Info);
    return "The picture is too large to read";
  }
  // The output colour space has to be chosen after the header is read and before decompression
  // starts, which also fixes the output size used below.
  Info.out_color_space = Grey ? JCS_GRAYSCALE : Cmyk ? JCS_CMYK : JCS_RGB;
  // Pictures written by Adobe's programs store CMYK inverted.
  const bool Inverted = Cmyk && Info.saw_Adobe_marker;
  jpeg_start_decompress(&Info);
  APicture.SetPixelFormat(Grey ? TPixelFormat::pf8bit : TPixelFormat::pf24bit);
  APicture.SetSize(int(Info.output_width), int(Info.output_height));
  ARow.resize(size_t(Info.output_width) * Info.output_components);
  while (Info.output_scanline < Info.output_height) {
    // The row number is taken before the read, since reading advances output_scanline.
    const int r = int(Info.output_scanline);
    JSAMPROW Row = ARow.data();
    jpeg_read_scanlines(&Info, &Row, 1);
    uint8_t* T = APicture.ScanLine(r);
    if (Grey)
      std::memcpy(T, ARow.data(), Info.output_width);
    else if (Cmyk)
      for (JDIMENSION x = 0; x < Info.output_width; ++x) {
        const uint8_t* P = &ARow[4 * x];
        // Turns an ink value into the light it leaves. In a picture that is not inverted, full
        // cyan (255) leaves 0 and so no red; inverted pictures already store the light.
        const auto Light = [&](int k) { return Inverted ? int(P[k]) : 255 - int(P[k]); };
        const int White = Light(3);
        // Adding 127 rounds the division by 255 to the nearest value. A light of 200 under a White
        // of 128 gives 25727 / 255 = 100.
        T[3 * x] = uint8_t((Light(2) * White + 127) / 255);
        T[3 * x + 1] = uint8_t((Light(1) * White + 127) / 255);
        T[3 * x + 2] = uint8_t((Light(0) * White + 127) / 255);
      }
    else
      for (JDIMENSION x = 0; x < Info.output_width; ++x) {
        T[3 * x] = ARow[3 * x + 2];
        T[3 * x + 1] = ARow[3 * x + 1];
        T[3 * x + 2] = ARow[3 * x];
      }
  }
  // Finishing can read on to the end marker and still raise the early-end warning, so CutShort is
  // tested only afterwards.
  jpeg_finish_decompress(&Info);
  jpeg_destroy_decompress(&Info);
  // The library fills a picture whose data ends early with grey rows: that is no whole picture.
  if (AError.CutShort)
    return "The file ends before the picture does";
  return "";
}

const char* EncodeJpeg(const TBitmap& APicture, bool AGrey, int AQuality, std::vector<uint8_t>& ARow,
                       unsigned char*& AOutput, unsigned long& AOutputSize, TJpegError& AError) {
  jpeg_compress_struct Info;
  Info.err = jpeg_std_error(&AError.Manager);
  AError.Manager.error_exit = JpegErrorExit;
  AError.Manager.output_message = JpegQuiet;
  AError.Message[0] = 0;
  if (setjmp(AError.Jump)) {
    jpeg_destroy_compress(&Info);
    return AError.Message;
  }
  jpeg_create_compress(&Info);
  // The library allocates the output buffer and hands it out through AOutput; the caller has to
  // free it.
  jpeg_mem_dest(&Info, &AOutput, &AOutputSize);
  Info.image_width = JDIMENSION(APicture.Width());
  Info.image_height = JDIMENSION(APicture.Height());
  Info.input_components = AGrey ? 1 : 3;
  Info.in_color_space = AGrey ? JCS_GRAYSCALE : JCS_RGB;
  // The defaults depend on the input colour space, so it is set before them, and the quality after
  // them so that it is not overwritten.
  jpeg_set_defaults(&Info);
  jpeg_set_quality(&Info, AQuality, TRUE);
  jpeg_start_compress(&Info, TRUE);
  ARow.resize(size_t(APicture.Width()) * (AGrey ? 1 : 3));
  while (Info.next_scanline < Info.image_height) {
    const int r = int(Info.next_scanline);
    for (int x = 0; x < APicture.Width(); ++x) {
      const TColor C = APicture.PixelColor(x, r);
      if (AGrey)
        ARow[x] = uint8_t(RedOf(C));
      else {
        ARow[3 * x] = uint8_t(RedOf(C));
        ARow[3 * x + 1] = uint8_t(GreenOf(C));
        ARow[3 * x + 2] = uint8_t(BlueOf(C));
      }
    }
    JSAMPROW Row = ARow.data();
    jpeg_write_scanlines(&Info, &Row, 1);
  }
  jpeg_finish_compress(&Info);
  jpeg_destroy_compress(&Info);
  return "";
}

} // namespace

TBitmap ReadJpeg(std::span<const uint8_t> AData) {
  if (AData.empty())
    FailCodec("JPEG", "The file is empty");
  // The picture, the row and the error record belong to this frame, which the library's jump does
  // not cross, so their destructors run normally.
  TBitmap Picture;
  std::vector<uint8_t> Row;
  TJpegError Error;
  // The result may point into Error.Message; the string takes its own copy.
  const std::string Problem = DecodeJpeg(AData.data(), AData.size(), Picture, Row, Error);
  if (!Problem.empty())
    FailCodec("JPEG", Problem);
  return Picture;
}

TPictureBytes WriteJpeg(const TBitmap& APicture, int AQuality) {
  CheckWritable(APicture, "JPEG");
  if (APicture.Width() > 65500 || APicture.Height() > 65500)
    FailCodec("JPEG", "A JPEG picture is at most 65500 pixels wide and high");
  std::vector<uint8_t> Row;
  unsigned char* Output = nullptr;
  unsigned long OutputSize = 0;
  TJpegError Error;
  // The quality is brought into the range 1 to 100: 0 becomes 1 and 150 becomes 100.
  const std::string Problem =
      EncodeJpeg(APicture, APicture.IsGrayscale(), std::clamp(AQuality, 1, 100), Row, Output, OutputSize, Error);
  TPictureBytes Bytes;
  if (Problem.empty() && Output)
    Bytes.assign(Output, Output + OutputSize);
  // The library obtained this buffer with malloc, so it goes back with free, after its bytes have
  // been copied.
  std::free(Output);
  if (!Problem.empty())
    FailCodec("JPEG", Problem);
  return Bytes;
}

// ---- GIF ----

namespace {

struct TGifSource {
  std::span<const uint8_t> Data;
  size_t At = 0;
};

int GifRead(GifFileType* AFile, GifByteType* ABuffer, int ACount) {
  auto* Source = static_cast<TGifSource*>(AFile->UserData);
  // At the end of the data fewer bytes are given than asked for: with 10 left, a request for 256
  // returns 10, and the library takes the short count as a read error.
  const size_t Count = std::min<size_t>(size_t(std::max(ACount, 0)), Source->Data.size() - Source->At);
  // An empty picture has no bytes at all (and no address to copy from).
  if (Count > 0)
    std::memcpy(ABuffer, Source->Data.data() + Source->At, Count);
  Source->At += Count;
  return int(Count);
}

int GifWrite(GifFileType* AFile, const GifByteType* ABuffer, int ACount) {
  static_cast<TPictureBytes*>(AFile->UserData)->insert(static_cast<TPictureBytes*>(AFile->UserData)->end(), ABuffer,
                                                       ABuffer + ACount);
  return ACount;
}

// Closes the file on every way out, exceptions included. Setting File to null hands the closing
// over to someone else.
struct TGifCloser {
  GifFileType* File = nullptr;
  bool Writing = false;
  ~TGifCloser() {
    int Ignored = 0;
    if (File)
      Writing ? EGifCloseFile(File, &Ignored) : DGifCloseFile(File, &Ignored);
  }
};

[[noreturn]] void FailGif(int ACode) {
  const char* Text = GifErrorString(ACode);
  FailCodec("GIF", Text ? Text : "The file cannot be read");
}

} // namespace

TBitmap ReadGif(std::span<const uint8_t> AData) {
  if (AData.empty())
    FailCodec("GIF", "The file is empty");
  // Declared before the closer, so it still exists when the closer's destructor closes the file.
  TGifSource Source{AData, 0};
  int Error = 0;
  TGifCloser Gif;
  Gif.File = DGifOpen(&Source, GifRead, &Error);
  if (!Gif.File)
    FailGif(Error);
  // Records are read until the first image, which is returned; later images are not looked at.
  for (;;) {
    GifRecordType Record;
    if (DGifGetRecordType(Gif.File, &Record) == GIF_ERROR)
      FailGif(Gif.File->Error);
    if (Record == TERMINATE_RECORD_TYPE)
      FailCodec("GIF", "The file holds no image");
    if (Record == EXTENSION_RECORD_TYPE) {
      int Code = 0;
      GifByteType* Block = nullptr;
      if (DGifGetExtension(Gif.File, &Code, &Block) == GIF_ERROR)
        FailGif(Gif.File->Error);
      // An extension's blocks have to be read up to the null block before the next record can be
      // recognised. Their content is not used.
      while (Block)
        if (DGifGetExtensionNext(Gif.File, &Block) == GIF_ERROR)
          FailGif(Gif.File->Error);
      continue;
    }
    if (Record != IMAGE_DESC_RECORD_TYPE)
      continue;
    if (DGifGetImageDesc(Gif.File) == GIF_ERROR)
      FailGif(Gif.File->Error);
    const GifImageDesc& Desc = Gif.File->Image;
    CheckPictureSize(Desc.Width, Desc.Height, "GIF");
    if (Desc.Width < 1 || Desc.Height < 1)
      FailCodec("GIF", "The picture has no pixels");
    // An image's own colour table takes precedence over the one shared by the file.
    const ColorMapObject* Map = Desc.ColorMap ? Desc.ColorMap : Gif.File->SColorMap;
    if (!Map)
      FailCodec("GIF", "The picture has no colour table");
    TBitmap Picture(Desc.Width, Desc.Height, TPixelFormat::pf8bit);
    auto& Palette = Picture.Palette();
    // Pixels are stored as palette indices, so an index beyond the file's table needs a defined
    // entry, here 0.
    Palette.fill(0);
    for (int k = 0; k < std::min(Map->ColorCount, 256); ++k)
      Palette[k] = RGBColor(Map->Colors[k].Red, Map->Colors[k].Green, Map->Colors[k].Blue);
    // Interlaced rows arrive in four passes. With a height of 10 the order is 0, 8, then 4, then
    // 2, 6, then 1, 3, 5, 7, 9, and each row is written straight to its place.
    static const int Start[4] = {0, 4, 2, 1}, Step[4] = {8, 8, 4, 2};
    const int Passes = Desc.Interlace ? 4 : 1;
    for (int p = 0; p < Passes; ++p)
      for (int r = Desc.Interlace ? Start[p] : 0; r < Desc.Height; r += Desc.Interlace ? Step[p] : 1)
        if (DGifGetLine(Gif.File, Picture.ScanLine(r), Desc.Width) == GIF_ERROR)
          FailGif(Gif.File->Error);
    return Picture;
  }
}

TPictureBytes WriteGif(const TBitmap& APicture) {
  CheckWritable(APicture, "GIF");
  const int W = APicture.Width(), H = APicture.Height();
  if (W > 65535 || H > 65535)
    FailCodec("GIF", "A GIF picture is at most 65535 pixels wide and high");
  // The picture's own colours when there are at most 256, else the fixed 6 × 6 × 6 palette.
  std::map<TColor, int> Index;
  // Counting stops at the 257th colour, so a picture rich in colours is not scanned to its end and
  // the map stays small.
  for (int r = 0; r < H && Index.size() <= 256; ++r)
    for (int x = 0; x < W && Index.size() <= 256; ++x)
      Index.emplace(APicture.PixelColor(x, r), 0);
  const bool Fixed = Index.size() > 256;
  GifColorType Colours[256] = {};
  if (Fixed) {
    // Each channel has the six levels 0, 51, 102, 153, 204 and 255. Entry 100 is split into 2, 4
    // and 4, giving red 102, green 204 and blue 204.
    for (int k = 0; k < 216; ++k) {
      Colours[k].Red = GifByteType(51 * (k / 36));
      Colours[k].Green = GifByteType(51 * (k / 6 % 6));
      Colours[k].Blue = GifByteType(51 * (k % 6));
    }
  } else {
    int k = 0;
    // The map is sorted, so slots follow the order of the colour values and the same picture gets
    // the same palette.
    for (auto& [Colour, Slot] : Index) {
      Slot = k;
      Colours[k].Red = GifByteType(RedOf(Colour));
      Colours[k].Green = GifByteType(GreenOf(Colour));
      Colours[k].Blue = GifByteType(BlueOf(Colour));
      ++k;
    }
  }
  // Declared before the closer, as closing the file after a failure can still append to these
  // bytes.
  TPictureBytes Bytes;
  int Error = 0;
  TGifCloser Gif;
  Gif.Writing = true;
  Gif.File = EGifOpen(&Bytes, GifWrite, &Error);
  if (!Gif.File)
    FailGif(Error);
  ColorMapObject* Map = GifMakeMapObject(256, Colours);
  if (!Map)
    FailCodec("GIF", "Out of memory");
  const int Put = EGifPutScreenDesc(Gif.File, W, H, 8, 0, Map);
  // The screen description has made its own copy of the table, so it can be freed before the
  // result is checked, on success and failure alike.
  GifFreeMapObject(Map);
  if (Put == GIF_ERROR || EGifPutImageDesc(Gif.File, 0, 0, W, H, false, nullptr) == GIF_ERROR)
    FailGif(Gif.File->Error);
  std::vector<GifPixelType> Line(static_cast<size_t>(W));
  for (int r = 0; r < H; ++r) {
    for (int x = 0; x < W; ++x) {
      const TColor C = APicture.PixelColor(x, r);
      // Each channel goes to its nearest level: 128 gives 153 / 51 = 3, which is 153, and the
      // highest index is 215. Without the fixed palette the colour is already in Index from the
      // counting scan.
      Line[x] = Fixed ? GifPixelType(36 * ((RedOf(C) + 25) / 51) + 6 * ((GreenOf(C) + 25) / 51) + (BlueOf(C) + 25) / 51)
                      : GifPixelType(Index[C]);
    }
    if (EGifPutLine(Gif.File, Line.data(), W) == GIF_ERROR)
      FailGif(Gif.File->Error);
  }
  // Closing frees the file, so it is taken from the closer first to prevent a second close. It is
  // closed here and not in the destructor because closing writes the trailer, and a failure must
  // be reported before Bytes is returned.
  GifFileType* File = Gif.File;
  Gif.File = nullptr;
  if (EGifCloseFile(File, &Error) == GIF_ERROR)
    FailGif(Error);
  return Bytes;
}

} // namespace hulvane::images
