#pragma once
// Picture formats read and written through Qt's image plugins, added to the picture files by
// the interactive start: TIFF (".tif", ".tiff").
#include <QImage>

#include "images/Bitmap.h"

namespace hulvane::images {

void RegisterQtPictureCodecs();
// The picture as a Qt image: grey pictures in 8-bit grey, the others in 24-bit colour.
QImage PictureToQImage(const TBitmap& APicture);

} // namespace hulvane::images
