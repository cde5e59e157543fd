/*
 * Files each incoming message under an entry for the object it refers to, creating that entry on
 * first sight, and notifies a process-wide observer. An entry keeps its messages in order of
 * arrival, each paired with an optional graphic that it owns. Listing works downwards: the
 * collector walks its entries and each entry contributes its caption and message captions as text
 * lines or as a tree entry.
 */
#include "model/TrackInfo.h"

#include "foundation/Console.h"
#include "kernel/BSpline.h"
#include "kernel/Box.h"
#include "kernel/Curve.h"
#include "kernel/Surface.h"
#include "view3d/GLRoutines.h"

namespace hulvane {

TObjectInfoItem::TObjectInfoItem(const TInfoMessage& AMessage, std::unique_ptr<TObject> AGraphic)
    : FMessage(AMessage), FGraphic(std::move(AGraphic)) {}

void TObjectInfoItem::Draw(IGraphics& View) const {
  if (FGraphic) {
    // A graphic of another type draws nothing: once a graphic is present, the box and the position
    // are not tried.
    if (auto* Curve = dynamic_cast<TPolyline*>(FGraphic.get())) Curve->Draw(View); // B-splines too
    else if (auto* Surface = dynamic_cast<TSurface*>(FGraphic.get())) Surface->Draw(View);
  } else if (HasExtents()) {
    DrawMaxMinBox(FMessage.FExtents, View);
  } else if (HasPosition()) {
    DrawStarMarker(View, FMessage.FPosition);
  }
}

TObjectInfoItem* TObjectInfo::GetItem(int Index) const {
  return Index >= 0 && Index < Count() ? FList[Index].get() : nullptr;
}

void TObjectInfo::Add(const TInfoMessage& AMessage, std::unique_ptr<TObject> AGraphic) {
  FList.push_back(std::make_unique<TObjectInfoItem>(AMessage, std::move(AGraphic)));
  // Only the first reference is kept, because GetObjectByReference finds the entry by it.
  if (FReference == nullptr && AMessage.FHasReference) FReference = AMessage.FReference;
  if (FCaption.empty() && !AMessage.ObjectCaption.empty()) FCaption = AMessage.ObjectCaption;
}

void TObjectInfo::PopulateListBox(std::vector<std::string>& ALines) const {
  ALines.push_back(FCaption);
  for (const auto& Item : FList) ALines.push_back(" " + Item->Caption());
}

void TObjectInfo::PopulateConsole() const {
  std::vector<std::string> Lines;
  PopulateListBox(Lines);
  for (const auto& Line : Lines) GlobalConsole->Writeln(Line);
}

TInfoTreeEntry TObjectInfo::TreeEntry() const {
  TInfoTreeEntry Entry{FCaption, this, {}};
  // The tree entry carries plain pointers to this object and its items, so it must not outlive
  // them.
  for (const auto& Item : FList) Entry.Items.push_back({Item->Caption(), Item.get()});
  return Entry;
}

void TObjectInfo::PopulateTreeView(IInfoTreeView& ATreeView, int AObjectNode) const {
  PopulateTreeNode(ATreeView, AObjectNode, TreeEntry());
}

TObjectInfo* TTrackInfo::GetObject(int Index) const {
  return Index >= 0 && Index < Count() ? FList[Index].get() : nullptr;
}

// Passing nullptr finds the entry that collects messages without a reference.
TObjectInfo* TTrackInfo::GetObjectByReference(const TObject* AObject) const {
  for (const auto& Info : FList)
    if (Info->Reference() == AObject) return Info.get();
  return nullptr;
}

void TTrackInfo::TrackInfo(const TInfoMessage& AInfoMessage, std::unique_ptr<TObject> AGraphic) {
  const TObject* Reference = AInfoMessage.FHasReference ? AInfoMessage.FReference : nullptr;
  TObjectInfo* Info = GetObjectByReference(Reference);
  if (Info == nullptr) {
    FList.push_back(std::make_unique<TObjectInfo>());
    Info = FList.back().get();
  }
  // Add also gives a new entry its reference; until then it would be found only as the entry
  // without one.
  Info->Add(AInfoMessage, std::move(AGraphic));
  // The observer runs after filing, when the graphic has already been moved into the entry, so it
  // gets the message alone.
  if (const auto& Observer = OnAnyTrack()) Observer(AInfoMessage);
}

std::function<void(const TInfoMessage&)>& TTrackInfo::OnAnyTrack() {
  static std::function<void(const TInfoMessage&)> Observer;
  return Observer;
}

void TTrackInfo::ClearInfo(const TObject* AObjectReference) {
  for (auto It = FList.begin(); It != FList.end(); ++It)
    if ((*It)->Reference() == AObjectReference) {
      // Erasing invalidates the iterator, so the loop has to end here.
      FList.erase(It);
      return;
    }
}

void TTrackInfo::PopulateListBox(std::vector<std::string>& ALines) const {
  // Cleared once here because each entry's own PopulateListBox appends.
  ALines.clear();
  for (const auto& Info : FList) Info->PopulateListBox(ALines);
}

void TTrackInfo::PopulateConsole() const {
  for (const auto& Info : FList) Info->PopulateConsole();
}

void TTrackInfo::PopulateListBox(IInfoListBox& AListBox) const {
  std::vector<std::string> Lines;
  PopulateListBox(Lines);
  hulvane::PopulateListBox(AListBox, Lines);
}

void TTrackInfo::PopulateTreeView(IInfoTreeView& ATreeView) const {
  std::vector<TInfoTreeEntry> Entries;
  for (const auto& Info : FList) Entries.push_back(Info->TreeEntry());
  hulvane::PopulateTreeView(ATreeView, Entries);
}

} // namespace hulvane
