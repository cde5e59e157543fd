#include "images/planes/GImagePlane.h"

#include <cmath>
#include <sstream>

#include "foundation/ZtWinTools.h"
#include "foundation/PlatformServices.h"
#include "model/GeometryFile.h"
#include "model/GeometryList.h"
#include "model/document/GeometryInterface.h"
#include "script/Parser.h"
#include "view3d/OpenGLView.h"
#include "model/GeometrySetTexts.h"

namespace hulvane::images {

namespace {

class TGeoImagePlaneClass : public TGeometryClassOf<TGeoImagePlane> {
public:
  std::string DataClassName() const override { return TImagePlane::ClassInfo.Name; }
  int IconIndex() const override { return TGeoImagePlane::Icon; }

  void EvaluateClass(TCommand& ACommand, TGeometryList& GeoList) const override {
    if (ACommand.Processed() || !ACommand.Match("cmdImportImageToImagePlane", false)) return;
    CreateImportImage(GeoList);
    ACommand.Return();
  }
};

TOpenGLView* DocumentView(TGeometryList& AList) {
  auto* Document = dynamic_cast<TGeometryInterface*>(&AList);
  return Document != nullptr ? Document->Window() : nullptr;
}


} // namespace

const TGeometryClassDescriptor& GeoImagePlaneClass() {
  static const TGeoImagePlaneClass Class;
  return Class;
}

TOrthogonalPlane PlaneFacing(const TMVector& ADirection) {
  const double A = std::fabs(ADirection.X), B = std::fabs(ADirection.Y), C = std::fabs(ADirection.Z);
  if (A >= B && A >= C) return opYZ;
  if (B >= C) return opZX;
  return opXY;
}

bool SelectImageFileName(std::string& AFileName) {
  TFileDialogOptions Options;
  Options.Title = "Select Image";
  Options.Filters = {{"All (*.gif;*.jpg;*.jpeg;*.png;*.bmp;*.tif;*.tiff)", "*.gif;*.jpg;*.jpeg;*.png;*.bmp;*.tif;*.tiff"},
                     {"GIF Image (*.gif)", "*.gif"},
                     {"JPEG Image File (*.jpg)", "*.jpg"},
                     {"JPEG Image File (*.jpeg)", "*.jpeg"},
                     {"Portable Network Graphics (*.png)", "*.png"},
                     {"Bitmaps (*.bmp)", "*.bmp"},
                     {"TIFF Images (*.tif)", "*.tif"},
                     {"TIFF Images (*.tiff)", "*.tiff"}};
  const std::vector<std::string> Chosen = PlatformServices().OpenFileDialog(Options);
  if (Chosen.empty()) return false;
  AFileName = Chosen.front();
  return true;
}

TGeoImagePlane* CreateImportImage(TGeometryList& AGeometryList) {
  TOpenGLView* View = DocumentView(AGeometryList);
  std::string FileName;
  if (!SelectImageFileName(FileName)) return nullptr;
  auto Entity = std::make_unique<TGeoImagePlane>();
  Entity->Image().SetPlane(View != nullptr ? PlaneFacing(View->Camera().Direction()) : opXY);
  Entity->SetName(ExtractFileNameWithoutExtension(FileName));
  auto* Added = static_cast<TGeoImagePlane*>(AGeometryList.Add(std::move(Entity)));
  Added->LoadImage(FileName);
  return Added;
}

void TGeoImagePlane::LoadImage(const std::string& AFileName) {
  const TCursorShape Previous = PlatformServices().ScreenCursor();
  PlatformServices().SetScreenCursor(TCursorShape::crHourGlass);
  try {
    FImage->LoadImageFromFile(AFileName);
  } catch (...) {
    PlatformServices().SetScreenCursor(Previous);
    throw;
  }
  PlatformServices().SetScreenCursor(Previous);
  Redraw();
}

const TGeometryClassDescriptor& TGeoImagePlane::GeometryClass() const { return GeoImagePlaneClass(); }

TGeoImagePlane::TGeoImagePlane() : FImage(std::make_unique<TImagePlane>()) {
  FStyle.Include(gsCopy);
  FStyle.Exclude(gsGridSnap);
  FStyle.Exclude(gsObjectSnap);
}

TGeoImagePlane::~TGeoImagePlane() = default;

void TGeoImagePlane::SyncTransparentStyle() {
  if (FImage->Transparent())
    FStyle.Include(gsTransparent);
  else
    FStyle.Exclude(gsTransparent);
}

void TGeoImagePlane::DoUpdate() {
  if (!FImage->Updated()) {
    const TCursorShape Previous = PlatformServices().ScreenCursor();
    PlatformServices().SetScreenCursor(TCursorShape::crHourGlass);
    try {
      FImage->Update();
    } catch (...) {
      PlatformServices().SetScreenCursor(Previous);
      throw;
    }
    PlatformServices().SetScreenCursor(Previous);
  }
  TGeoDraggable::DoUpdate();
}

TMaxMin TGeoImagePlane::CalculateBoundsBox() { return FImage->Size(); }

void TGeoImagePlane::Draw(IGraphics& View) {
  if (!FImage->Transparent()) View.Draw(*FImage);
}

void TGeoImagePlane::DrawTransparent(IGraphics& View) {
  if (FImage->Transparent()) View.Draw(*FImage);
}

void TGeoImagePlane::PreviewDraw(IGraphics& View) { DrawBoundsBox(View); }

void TGeoImagePlane::Assign(const TGeometry& AGeometry) {
  TGeoDraggable::Assign(AGeometry);
  if (const auto* Source = dynamic_cast<const TGeoImagePlane*>(&AGeometry)) {
    FImage->Assign(*Source->FImage);
    SyncTransparentStyle();
  }
}

void TGeoImagePlane::Save(std::ostream& F) {
  WriteGeoLine(F, "[" + std::string(TImagePlane::ClassInfo.Name) + "]");
  std::ostringstream Block;
  FImage->WriteDataToFile(Block);
  // The model writes its lines with LF; the document's lines end in CR LF.
  F << GeoCRLFText(Block.str());
  if (!GetName().empty()) WriteGeoLine(F, "Name=" + GetName());
  if (Visible() != vmShow) WriteGeoLine(F, "Visible=" + VisibilityToText(Visible()));
  WriteGeoLine(F, "");
}

void TGeoImagePlane::Load(std::istream& F) {
  FImage->ReadDataFromFile(F);
  // The trailing keys end after the first line without a key: the block's empty line.
  std::string Line;
  while (ReadGeoLine(F, Line)) {
    const std::string Trimmed = Trim(Line);
    const size_t At = Trimmed.find('=');
    const std::string Key = At == std::string::npos ? std::string() : Trimmed.substr(0, At);
    if (Key.empty()) break;
    if (UpperCase(Key) == "NAME")
      SetName(Trim(Trimmed.substr(At + 1)));
    else if (UpperCase(Key) == "VISIBLE")
      SetVisible(TextToVisibility(Trimmed));
  }
  SyncTransparentStyle();
}

} // namespace hulvane::images
