#pragma once
// The picture of a document's view in a run without windows ("Objects.ExportWindowsBitmap" in a
// batch run): the scene drawn as a new document window shows it (the settings' colours, grid and
// axis icon, parallel projection, zoomed to everything) by an off-screen view of the size asked
// for, written in the format of the file name's extension (".png", ".bmp", ".jpg", ".gif").
// The window program replaces the entry by the copy of its own view's pixels.
#include <memory>
#include <string>

namespace hulvane {

class TGeometryInterface;
class TOffscreenView;
class TOpenGLViewCore;
class THulvaneSettings;

// The view's looks from the settings (colours, grid, axis icon): what every document window's view
// and the batch picture's off-screen view take from them.
void ApplyViewSettings(TOpenGLViewCore& AView, const THulvaneSettings& ASettings);

// The size of a batch picture when the command gives none.
inline constexpr int BatchViewWidth = 800;
inline constexpr int BatchViewHeight = 600;

// An off-screen view of the document of that size as a new document window shows it, zoomed to
// everything and rendered. Raises when no off-screen view of that size can be made.
std::unique_ptr<TOffscreenView> MakeBatchView(TGeometryInterface& AGeometry, int AWidth, int AHeight,
                                              const char* ACaller);

// Raises when the picture cannot be drawn (no off-screen driver, a size out of range) or the file
// cannot be written; nothing is written then.
void ExportBatchViewPicture(const std::string& AFileName, TGeometryInterface& AGeometry, int AWidth, int AHeight);

// Fills the "ExportWindowsBitmap" entry of the file exchange with the off-screen picture.
void RegisterBatchViewPicture();

} // namespace hulvane
