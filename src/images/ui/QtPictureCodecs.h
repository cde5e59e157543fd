#pragma once
// Picture formats read and written through Qt's image plugins, added to the picture files by
// the interactive start: TIFF (".tif", ".tiff").
namespace hulvane::images {

void RegisterQtPictureCodecs();

} // namespace hulvane::images
