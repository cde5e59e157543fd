/*
 * Collects messages grouped by the object they refer to, and shows them as text lines or as
 * drawings in a view. Tracking a message finds the group with its reference or appends one, and
 * the group then takes the message together with its optional graphic. A message is drawn by its
 * graphic if it has one, else as a box around its extents, else as a star at its position.
 * Graphics go through one drawer shared by the whole program.
 */
#include "controls/TrackInfo.h"

#include <cmath>
#include <numbers>

#include "foundation/Console.h"

namespace hulvane {

namespace {

// The function-local static is constructed on first use, so a drawer can be set even during static
// initialization elsewhere.
TInfoGraphicDrawer& TrackInfoGraphicDrawer() {
  static TInfoGraphicDrawer Drawer;
  return Drawer;
}

// Four strokes through the projected point, 24 pixels long, at every 45 degrees. The strokes
// are laid out on the screen and carried to the world as offsets from the point, so that the
// star keeps its size whatever the zoom.
void DrawTrackInfoStar(const TMVector& P, IGraphics& View) {
  const TPoint Centre = View.WorldToScreen(P);
  // Origin comes from the same pixel as the stroke ends, not from P, so whatever the projection to
  // a pixel drops cancels out in the differences below.
  const TMVector Origin = View.ScreenToWorld(Centre);
  constexpr double Radius = 12;
  for (int I = 0; I < 4; ++I) {
    const double Angle = I * std::numbers::pi / 4;
    // The diagonals round to whole pixels: 12 times cos 45° is 8.49, so that stroke reaches 8
    // pixels each way.
    const int DX = static_cast<int>(std::lround(Radius * std::cos(Angle)));
    const int DY = static_cast<int>(std::lround(Radius * std::sin(Angle)));
    const TMVector A = View.ScreenToWorld(TPoint{Centre.X - DX, Centre.Y - DY});
    const TMVector B = View.ScreenToWorld(TPoint{Centre.X + DX, Centre.Y + DY});
    View.Line(TMVector{P.X + A.X - Origin.X, P.Y + A.Y - Origin.Y, P.Z + A.Z - Origin.Z},
              TMVector{P.X + B.X - Origin.X, P.Y + B.Y - Origin.Y, P.Z + B.Z - Origin.Z});
  }
}

} // namespace

void SetInfoGraphicDrawer(TInfoGraphicDrawer ADrawer) { TrackInfoGraphicDrawer() = std::move(ADrawer); }

TObjectInfoItem::TObjectInfoItem(const TInfoMessage& AMessage, std::unique_ptr<TObject> AGraphic)
    : FMessage(AMessage), FGraphic(std::move(AGraphic)) {}

void TObjectInfoItem::Draw(IGraphics& View) const {
  if (FGraphic) {
    // Calling an empty std::function throws, hence the test. Without a drawer nothing is drawn, as
    // a graphic also rules out the box and the star.
    if (const TInfoGraphicDrawer& Drawer = TrackInfoGraphicDrawer(); Drawer) Drawer(*FGraphic, View);
    return;
  }
  if (HasExtents()) {
    const auto C = MaxMinCorners(FMessage.FExtents);
    // The bottom face, the top face, then the four vertical edges.
    for (int I = 0; I < 4; ++I) {
      View.Line(C[I], C[(I + 1) % 4]);
      View.Line(C[4 + I], C[4 + (I + 1) % 4]);
      View.Line(C[I], C[4 + I]);
    }
  } else if (HasPosition()) {
    DrawTrackInfoStar(FMessage.FPosition, View);
  }
}

TObjectInfoItem* TObjectInfo::GetItem(int Index) const {
  return Index >= 0 && Index < Count() ? FList[Index].get() : nullptr;
}

void TObjectInfo::Add(const TInfoMessage& AMessage, std::unique_ptr<TObject> AGraphic) {
  FList.push_back(std::make_unique<TObjectInfoItem>(AMessage, std::move(AGraphic)));
  // The first message with a reference and the first with a caption settle these fields; later
  // ones leave them alone.
  if (FReference == nullptr && AMessage.FHasReference) FReference = AMessage.FReference;
  if (FCaption.empty() && !AMessage.ObjectCaption.empty()) FCaption = AMessage.ObjectCaption;
}

void TObjectInfo::PopulateListBox(std::vector<std::string>& ALines) const {
  // Appends without clearing, so that TTrackInfo can string several objects together in one list.
  ALines.push_back(FCaption);
  for (const auto& Item : FList) ALines.push_back(" " + Item->Caption());
}

void TObjectInfo::PopulateConsole() const {
  std::vector<std::string> Lines;
  PopulateListBox(Lines);
  for (const auto& Line : Lines) GlobalConsole->Writeln(Line);
}

TObjectInfo* TTrackInfo::GetObject(int Index) const {
  return Index >= 0 && Index < Count() ? FList[Index].get() : nullptr;
}

TObjectInfo* TTrackInfo::GetObjectByReference(const TObject* AObject) const {
  for (const auto& Info : FList)
    if (Info->Reference() == AObject) return Info.get();
  return nullptr;
}

void TTrackInfo::TrackInfo(const TInfoMessage& AInfoMessage, std::unique_ptr<TObject> AGraphic) {
  // Messages without a reference share one group, the one whose reference is null.
  const TObject* Reference = AInfoMessage.FHasReference ? AInfoMessage.FReference : nullptr;
  TObjectInfo* Info = GetObjectByReference(Reference);
  if (Info == nullptr) {
    // The new group has no reference yet; Add below takes it from the message.
    FList.push_back(std::make_unique<TObjectInfo>());
    Info = FList.back().get();
  }
  Info->Add(AInfoMessage, std::move(AGraphic));
}

void TTrackInfo::ClearInfo(const TObject* AObjectReference) {
  for (auto It = FList.begin(); It != FList.end(); ++It)
    if ((*It)->Reference() == AObjectReference) {
      // Erasing invalidates the iterator, so the loop must end here. One match is enough, because
      // TrackInfo opens a single group per reference.
      FList.erase(It);
      return;
    }
}

void TTrackInfo::PopulateListBox(std::vector<std::string>& ALines) const {
  ALines.clear();
  for (const auto& Info : FList) Info->PopulateListBox(ALines);
}

void TTrackInfo::PopulateConsole() const {
  for (const auto& Info : FList) Info->PopulateConsole();
}

} // namespace hulvane
