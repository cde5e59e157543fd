#include "model/document/GeometryUndo.h"

#include <cstring>
#include <string_view>

#include "model/GeometryList.h"

namespace hulvane {

namespace {

// The list a document record belongs to.
TGeometryList* GeometryUndoRecordList(const TUndoObject& ARecord) {
  // Changes first: they are most of a document's records.
  if (const auto* R = dynamic_cast<const TUndoModifyObjectGeometry*>(&ARecord)) return R->List();
  if (const auto* R = dynamic_cast<const TUndoCreateObjectGeometry*>(&ARecord)) return R->List();
  if (const auto* R = dynamic_cast<const TUndoDestroyObjectGeometry*>(&ARecord)) return R->List();
  return nullptr;
}

// "<verb> <class>.<name>" of the entity.
std::string GeometryUndoText(const char* Verb, const TGeometry& AGeometry) {
  // Built in place: one allocation per record at most.
  const std::string Name = AGeometry.GetName();
  const std::string_view Class = AGeometry.ClassType().Name;
  std::string Text;
  Text.reserve(std::strlen(Verb) + Class.size() + Name.size() + 2);
  Text.append(Verb).append(" ").append(Class).append(".").append(Name);
  return Text;
}

// Text made to say what GeometryUndoText says of the entity; left as it is when it does already.
void SetGeometryUndoText(std::string& Text, const char* Verb, const TGeometry& AGeometry) {
  const std::string Name = AGeometry.GetName();
  const std::string_view Class = AGeometry.ClassType().Name;
  const size_t VerbSize = std::strlen(Verb);
  const size_t ClassAt = VerbSize + 1, NameAt = ClassAt + Class.size() + 1;
  const bool Says = Text.size() == NameAt + Name.size() && Text.compare(0, VerbSize, Verb) == 0 &&
                    Text[VerbSize] == ' ' && Text.compare(ClassAt, Class.size(), Class) == 0 &&
                    Text[NameAt - 1] == '.' && Text.compare(NameAt, Name.size(), Name) == 0;
  if (!Says) Text = GeometryUndoText(Verb, AGeometry);
}

// The record's own text, or, when the entity had no name then, the text of the entity as it is
// now (while the list still holds it).
std::string GeometryUndoDescription(const std::string& ARecorded, const char* Verb, const TGeometryList* AList,
                                    TUndoObjectId AId) {
  if (ARecorded.empty() || ARecorded.back() != '.') return ARecorded;
  const TGeometry* G = FindGeometryById(AList, AId);
  return G != nullptr ? GeometryUndoText(Verb, *G) : ARecorded;
}

} // namespace

TGeometry* FindGeometryById(const TGeometryList* AList, TUndoObjectId AId) {
  return AList != nullptr ? AList->FindBySerialId(AId) : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Creation

TUndoCreateObjectGeometry::TUndoCreateObjectGeometry(TGeometry& AGeometry)
    : TUndoCreateObject(AGeometry.SerialId()) {
  Initialise(&AGeometry);
}

TUndoCreateObjectGeometry::TUndoCreateObjectGeometry(TUndoOppositeOf AOpposite)
    : TUndoCreateObject(AOpposite) {
  FList = GeometryUndoRecordList(AOpposite.Record);
  Initialise(FindGeometryById(FList, CurrentObject()));
}

void TUndoCreateObjectGeometry::Initialise(TGeometry* AGeometry) {
  if (AGeometry == nullptr) return;
  FList = AGeometry->Owner();
  FDescription = GeometryUndoText("Create", *AGeometry);
}

std::string TUndoCreateObjectGeometry::Description() const {
  return GeometryUndoDescription(FDescription, "Create", FList, CurrentObject());
}

void TUndoCreateObjectGeometry::Execute(TUndoObjectId AObject) {
  if (TGeometry* G = FindGeometryById(FList, AObject)) FList->Delete(G);
}

std::unique_ptr<TUndoObject> TUndoCreateObjectGeometry::CreateOpposite() {
  // An entity already gone (a dependant that deleted itself with the one it depended on, whose
  // own record brings it back) leaves nothing to undo.
  auto Opposite = std::make_unique<TUndoDestroyObjectGeometry>(TUndoOppositeOf{*this});
  if (Opposite->Geometry() == nullptr) return nullptr;
  return Opposite;
}

// ---------------------------------------------------------------------------------------------
// Change

TUndoModifyObjectGeometry::TUndoModifyObjectGeometry(TGeometry& AGeometry)
    : TUndoModifyObject(AGeometry.SerialId()) {
  Initialise(&AGeometry);
}

TUndoModifyObjectGeometry::TUndoModifyObjectGeometry(TUndoOppositeOf AOpposite)
    : TUndoModifyObject(AOpposite) {
  FList = GeometryUndoRecordList(AOpposite.Record);
  Initialise(FindGeometryById(FList, CurrentObject()));
}

void TUndoModifyObjectGeometry::Initialise(TGeometry* AGeometry) {
  if (AGeometry == nullptr) return;
  FList = AGeometry->Owner();
  FGeometry = AGeometry->Copy();
  FDescription = GeometryUndoText("Change", *AGeometry);
}

std::string TUndoModifyObjectGeometry::Description() const {
  return GeometryUndoDescription(FDescription, "Change", FList, CurrentObject());
}

void TUndoModifyObjectGeometry::Prefetch(int Stage) const {
  if (FList == nullptr || !FGeometry) return;
  if (Stage == 1) {
    PrefetchEntityObject(FGeometry.get());
    FList->PrefetchSerialId(FReference);
    return;
  }
  // The entity the list holds under the id now, alive while it does.
  const TGeometry* G = FList->FindBySerialId(FReference);
  if (G == nullptr) return;
  if (Stage == 2) {
    PrefetchEntityObject(G);
  } else {
    FGeometry->Prefetch(Stage - 3);
    G->Prefetch(Stage - 3);
  }
}

void TUndoModifyObjectGeometry::EndOtherEditing(TGeometry& AGeometry) {
  if (AGeometry.Owner() != nullptr && AGeometry.Owner()->EditObject() != &AGeometry)
    AGeometry.Owner()->SetEditObject(nullptr);
}

void TUndoModifyObjectGeometry::Execute(TUndoObjectId AObject) {
  TGeometry* G = FindGeometryById(FList, AObject);
  if (!FGeometry || G == nullptr) return;
  EndOtherEditing(*G);
  G->Assign(*FGeometry);
  G->Invalidate();
}

void TUndoModifyObjectGeometry::ExecuteAsOpposite(std::unique_ptr<TUndo> Self) {
  TGeometry* G = FindGeometryById(FList, CurrentObject());
  // Without an entity, a stored state or a copy of the entity to stand for the opposite, as Execute.
  if (!FGeometry || G == nullptr || !G->Style().Contains(gsCopy)) {
    Execute();
    return;
  }
  // The opposite Execute would file: a copy of the entity as it is now, described by it.
  std::unique_ptr<TGeometry> Present;
  const bool Trades = G->CanExchangeState(*FGeometry);
  if (!Trades) {
    Present = G->Copy();
    if (!Present) {
      Execute();
      return;
    }
  }
  // The text describes the state the record holds (it was made with it, and every trade below
  // remakes it): a trade with an entity of the same name leaves it right without reading it.
  if (!Trades || G->GetName() != FGeometry->GetName()) SetGeometryUndoText(FDescription, "Change", *G);
  FList = G->Owner();
  // Filing only moves the record onto the manager's group: the entity is untouched.
  PushOpposite(std::move(Self));
  EndOtherEditing(*G);
  if (Trades) {
    G->ExchangeState(*FGeometry);
  } else {
    G->Assign(*FGeometry);
    FGeometry = std::move(Present);
  }
  G->Invalidate();
}

std::unique_ptr<TUndoObject> TUndoModifyObjectGeometry::CreateOpposite() {
  auto Opposite = std::make_unique<TUndoModifyObjectGeometry>(TUndoOppositeOf{*this});
  if (Opposite->Geometry() == nullptr) return nullptr;
  return Opposite;
}

// ---------------------------------------------------------------------------------------------
// Deletion

TUndoDestroyObjectGeometry::TUndoDestroyObjectGeometry(TGeometry& AGeometry)
    : TUndoDestroyObject(AGeometry.SerialId()) {
  Initialise(&AGeometry);
}

TUndoDestroyObjectGeometry::TUndoDestroyObjectGeometry(TUndoOppositeOf AOpposite)
    : TUndoDestroyObject(AOpposite) {
  FList = GeometryUndoRecordList(AOpposite.Record);
  Initialise(FindGeometryById(FList, CurrentObject()));
}

void TUndoDestroyObjectGeometry::Initialise(TGeometry* AGeometry) {
  if (AGeometry == nullptr) return;
  FList = AGeometry->Owner();
  FGeometry = AGeometry->Copy();
  FDescription = GeometryUndoText("Delete", *AGeometry);
  if (FList != nullptr) {
    FIndex = FList->IndexOf(AGeometry);
    // Recorded while the list removes it: the entity has already left its place.
    if (FIndex < 0) FIndex = FList->RemovingIndex();
  }
}

TUndoObjectId TUndoDestroyObjectGeometry::Execute(TUndoObjectId) {
  if (!FGeometry || FList == nullptr) return 0;
  TGeometry* Added = FList->Add(std::move(FGeometry));
  if (Added == nullptr) return 0;
  const TUndoObjectId Id = Added->SerialId();
  if (FIndex >= 0 && FIndex < FList->Count() - 1) FList->MoveIndex(FIndex, Added);
  return FList->FindBySerialId(Id) != nullptr ? Id : 0;
}

std::unique_ptr<TUndoObject> TUndoDestroyObjectGeometry::CreateOpposite() {
  return std::make_unique<TUndoCreateObjectGeometry>(TUndoOppositeOf{*this});
}

} // namespace hulvane
