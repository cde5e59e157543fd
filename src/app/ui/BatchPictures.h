#pragma once
// What a batch run of the program built with windows adds to the pictures of its core, without
// any display: Qt's picture formats (TIFF) and the view as vector drawing (SVG), drawn from an
// off-screen view of the document as a new document window shows it.
#include <string>

namespace hulvane {

class TGeometryInterface;

// The view of AWidth × AHeight pixels drawn into an SVG picture of twice that size.
void ExportBatchViewVectorPicture(const std::string& AFileName, TGeometryInterface& AGeometry, int AWidth,
                                  int AHeight);

// Registers the picture formats and fills the "ExportWindowsMetafile" entry; the run makes no
// window-system object until a vector picture is drawn, and then only one on the offscreen platform.
void PrepareBatchPictures();

} // namespace hulvane
