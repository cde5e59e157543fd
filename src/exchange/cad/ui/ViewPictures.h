#pragma once
// Pictures of a document's 3D view: a vector drawing (SVG, redrawn through the view's canvas
// interface at twice the view's size) and a bitmap of the view's pixels (BMP). Both need the
// document's window, so they exist only where the program has windows: the ui start registers
// them as the entries of the picture export commands, and without it those commands answer that
// they are not available.
#include <string>

namespace hulvane {

class TGeometryInterface;
class TOpenGLViewCore;

// The scene redrawn as vector drawing into an SVG file of twice the view's client size.
void ExportWindowsMetafile(const std::string& AFileName, TGeometryInterface& AGeometry);
// Any view's scene (a window's or an off-screen one) redrawn through its camera as vector drawing
// into an SVG file of twice its client size. Text needs Qt's font database: an application
// object must exist.
void WriteViewVectorPicture(const std::string& AFileName, TOpenGLViewCore& AView, const std::string& ATitle);
// The view's pixels, client width by client height, as a BMP file.
void ExportWindowsBitmap(const std::string& AFileName, TGeometryInterface& AGeometry);

// Fills the file exchange's entries of the two picture exports.
void RegisterViewPictureExports();

} // namespace hulvane
