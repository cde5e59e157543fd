#include "images/planes/GImagePlane.h"

#include <sstream>

#include "foundation/ZtWinTools.h"
#include "foundation/PlatformServices.h"
#include "model/GeometryFile.h"
#include "model/GeometrySetTexts.h"

namespace hulvane::images {

namespace {

class TGeoImagePlaneClass : public TGeometryClassOf<TGeoImagePlane> {
public:
  std::string DataClassName() const override { return TImagePlane::ClassInfo.Name; }
  int IconIndex() const override { return TGeoImagePlane::Icon; }
};

} // namespace

const TGeometryClassDescriptor& GeoImagePlaneClass() {
  static const TGeoImagePlaneClass Class;
  return Class;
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
