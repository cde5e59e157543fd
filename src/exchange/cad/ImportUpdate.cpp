#include "exchange/cad/ImportUpdate.h"

#include <vector>

#include "foundation/Exception.h"
#include "model/Geometry.h"
#include "model/GeometryList.h"
#include "model/GeometryTypes.h"

namespace hulvane {

TImportUpdate::TImportUpdate(TGeometryList& ADocument) : FDocument(ADocument) {
  FBefore.reserve(static_cast<size_t>(FDocument.Count()));
  for (int I = 0; I < FDocument.Count(); ++I) FBefore.insert(FDocument.GetObject(I)->SerialId());
  FDocument.BeginUpdate(TGeometryUpdateOptions{uoFinishEditing, uoShowHourGlass});
}

TImportUpdate::~TImportUpdate() {
  if (!FOpen) return;
  TakeOutAdded();
  try {
    FDocument.EndUpdate(false);
  } catch (...) {
  }
}

int TImportUpdate::AddedCount() const {
  int Added = 0;
  for (int I = 0; I < FDocument.Count(); ++I)
    if (!FBefore.contains(FDocument.GetObject(I)->SerialId())) ++Added;
  return Added;
}

void TImportUpdate::TakeOutAdded() noexcept {
  try {
    // Latest first: a later entity may lean on an earlier one. An entity may take others with it,
    // so each is looked up again by its id.
    std::vector<uint64_t> Added;
    for (int I = 0; I < FDocument.Count(); ++I) {
      const uint64_t Id = FDocument.GetObject(I)->SerialId();
      if (!FBefore.contains(Id)) Added.push_back(Id);
    }
    for (auto It = Added.rbegin(); It != Added.rend(); ++It)
      if (TGeometry* G = FDocument.FindBySerialId(*It)) FDocument.Delete(G);
  } catch (...) {
  }
}

void TImportUpdate::Commit() {
  FOpen = false;
  try {
    FDocument.EndUpdate(false);
  } catch (...) {
    // The update has ended; the entities that came in go again, in an update of their own.
    TakeOutAddedInAnUpdate();
    throw;
  }
}

void TImportUpdate::CommitSomething(const std::string& AWhat) {
  const std::string Nothing = AWhat + " - the file holds nothing to import";
  if (AddedCount() == 0) throw Exception(Nothing);
  Commit();
  // The document purges what holds too little to be an entity (a curve of one point, say, in a
  // file cut short) once the change is dispatched; when that would take every entity read, the
  // file held nothing either: they go now, and the import fails.
  // An import inside a command's update is not yet brought up to date: each entity read is, here.
  bool Kept = false;
  try {
    for (int I = 0; I < FDocument.Count() && !Kept; ++I) {
      TGeometry* G = FDocument.GetObject(I);
      if (FBefore.contains(G->SerialId())) continue;
      G->Update(true);
      Kept = !G->RequiresPurge();
    }
  } catch (...) {
    TakeOutAddedInAnUpdate();
    throw;
  }
  if (Kept) return;
  TakeOutAddedInAnUpdate();
  throw Exception(Nothing);
}

void TImportUpdate::TakeOutAddedInAnUpdate() noexcept {
  try {
    FDocument.BeginUpdate(TGeometryUpdateOptions{});
  } catch (...) {
    return;
  }
  TakeOutAdded();
  try {
    FDocument.EndUpdate(false);
  } catch (...) {
  }
}

} // namespace hulvane
