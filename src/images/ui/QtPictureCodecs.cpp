/*
 * Moves pictures between Qt images and TBitmap and registers both directions as the TIFF codec.
 * Reading goes from the bytes through QImageReader, is flattened onto white where there is alpha,
 * then copied row by row into an 8-bit or 24-bit TBitmap. Writing goes through PictureToQImage and
 * QImageWriter back to bytes. A failure in Qt leaves either path as an Exception that starts with
 * the format name.
 */
#include "images/ui/QtPictureCodecs.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include <cstring>

#include "foundation/Exception.h"
#include "images/PictureFiles.h"

namespace hulvane::images {

namespace {

[[noreturn]] void FailQt(const char* AFormat, const QString& AProblem) {
  throw Exception(std::string(AFormat) + " - " + AProblem.toStdString());
}

TBitmap ReadThroughQt(std::span<const uint8_t> AData, const char* AFormat, const char* AQtFormat) {
  // fromRawData copies nothing, so AData must stay alive until the reader is done; all uses end
  // within this call.
  QByteArray Bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(AData.data()), qsizetype(AData.size()));
  QBuffer Buffer(&Bytes);
  Buffer.open(QIODevice::ReadOnly);
  QImageReader Reader(&Buffer, AQtFormat);
  // The size is checked before any pixel is decoded.
  const QSize Size = Reader.size();
  // A format plugin may be unable to tell the size in advance, so the decoded image is checked
  // again below.
  if (Size.isValid())
    CheckPictureSize(Size.width(), Size.height(), AFormat);
  QImage Image;
  if (!Reader.read(&Image))
    FailQt(AFormat, Reader.errorString());
  CheckPictureSize(Image.width(), Image.height(), AFormat);
  // Asked before the alpha step swaps Image for a colour copy; grey laid over white stays grey, so
  // the answer still holds.
  const bool Grey = Image.isGrayscale();
  // Transparent parts are laid over white, as for the other formats.
  if (Image.hasAlphaChannel()) {
    QImage Behind(Image.size(), QImage::Format_RGB888);
    Behind.fill(Qt::white);
    QImage Over = Image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < Over.height(); ++y) {
      const QRgb* S = reinterpret_cast<const QRgb*>(Over.constScanLine(y));
      uchar* T = Behind.scanLine(y);
      for (int x = 0; x < Over.width(); ++x) {
        const int A = qAlpha(S[x]);
        // Premultiplied channels never exceed A, so the sum stays within 255: half-transparent red
        // (A = 128) is stored as 128, 0, 0 and becomes 255, 127, 127.
        T[3 * x] = uchar(qRed(S[x]) + (255 - A));
        T[3 * x + 1] = uchar(qGreen(S[x]) + (255 - A));
        T[3 * x + 2] = uchar(qBlue(S[x]) + (255 - A));
      }
    }
    Image = Behind;
  }
  const QImage Pixels = Image.convertToFormat(Grey ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
  TBitmap Picture(Pixels.width(), Pixels.height(), Grey ? TPixelFormat::pf8bit : TPixelFormat::pf24bit);
  for (int y = 0; y < Pixels.height(); ++y) {
    const uchar* S = Pixels.constScanLine(y);
    uint8_t* T = Picture.ScanLine(y);
    // Rows are copied one at a time because Qt pads each to a multiple of four bytes: a grey row 5
    // pixels wide takes 8.
    if (Grey)
      std::memcpy(T, S, size_t(Pixels.width()));
    else
      for (int x = 0; x < Pixels.width(); ++x) {
        // Qt's RGB888 has red first, the 24-bit TBitmap row blue first, so the outer bytes swap.
        T[3 * x] = S[3 * x + 2];
        T[3 * x + 1] = S[3 * x + 1];
        T[3 * x + 2] = S[3 * x];
      }
  }
  return Picture;
}

} // namespace

QImage PictureToQImage(const TBitmap& APicture) {
  const bool Grey = APicture.IsGrayscale();
  QImage Image(APicture.Width(), APicture.Height(), Grey ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
  for (int y = 0; y < APicture.Height(); ++y) {
    uchar* T = Image.scanLine(y);
    for (int x = 0; x < APicture.Width(); ++x) {
      // Reading through PixelColor keeps this loop independent of the bitmap's row layout.
      const TColor C = APicture.PixelColor(x, y);
      if (Grey)
        T[x] = uchar(RedOf(C));
      else {
        T[3 * x] = uchar(RedOf(C));
        T[3 * x + 1] = uchar(GreenOf(C));
        T[3 * x + 2] = uchar(BlueOf(C));
      }
    }
  }
  return Image;
}

namespace {

TPictureBytes WriteThroughQt(const TBitmap& APicture, const char* AFormat, const char* AQtFormat) {
  if (APicture.Empty())
    FailQt(AFormat, "The picture has no pixels");
  const QImage Image = PictureToQImage(APicture);
  QByteArray Bytes;
  QBuffer Buffer(&Bytes);
  Buffer.open(QIODevice::WriteOnly);
  QImageWriter Writer(&Buffer, AQtFormat);
  if (!Writer.write(Image))
    FailQt(AFormat, Writer.errorString());
  return TPictureBytes(Bytes.begin(), Bytes.end());
}

} // namespace

void RegisterQtPictureCodecs() {
  // Only the writers are asked: reading and writing are registered together or not at all.
  if (!QImageWriter::supportedImageFormats().contains("tiff"))
    return; // without the plugin the extension stays unknown and says so
  const TPictureCodec Tiff{[](std::span<const uint8_t> D) { return ReadThroughQt(D, "TIFF", "tiff"); },
                           [](const TBitmap& P) { return WriteThroughQt(P, "TIFF", "tiff"); }};
  RegisterPictureCodec(".tif", Tiff);
  RegisterPictureCodec(".tiff", Tiff);
}

} // namespace hulvane::images
