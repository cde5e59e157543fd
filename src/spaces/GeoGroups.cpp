/*
 * Gathers document entities into groups of two kinds and creates, edits, draws, saves and loads
 * them. A closed group owns copies of its members in a geometry list of its own, and the originals
 * leave the document when they are added. An open group holds references only, so its members stay
 * in the document and a reference may resolve to nothing. Macro commands and the popup entries
 * bring entities in through the group's Add, while loading fills the inner list or the references
 * directly. Old-format blocks go through a loader that keeps the finished group until it is given
 * an owner, then adds the group there.
 */
#include "spaces/GeoGroups.h"

#include <algorithm>
#include <istream>
#include <ostream>

#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "foundation/ZtWinTools.h"
#include "model/GeometryClasses.h"
#include "model/GeometryFile.h"
#include "model/GeometryList.h"
#include "model/GeometryMessages.h"
#include "model/GeometrySetTexts.h"
#include "script/MacroFile.h"
#include "spaces/GeoOpening.h"

namespace hulvane {

namespace {

const TGeometryUpdateOptions GroupUpdate{uoFinishEditing, uoShowHourGlass};

bool IsGroup(const TGeometry& G) { return G.InheritsFrom(TGeoGroup::ClassInfo); }

// The whole number after the first "=" of a count line; the conversion's error otherwise.
int CountAfterEquals(const std::string& ALine) {
  // Only the first "=" counts, and a line without one is converted whole: "NumObjects=12" and a
  // bare "12" both give 12.
  const size_t Equals = ALine.find('=');
  return StrToInt(Trim(Equals == std::string::npos ? ALine : ALine.substr(Equals + 1)));
}

// Unlike a count line, a line without "=" gives an empty value here, not the whole line. Later "="
// signs stay in the value, so "Name=A=B" gives "A=B". The result is cut at GeoMaxValueLength but
// not trimmed; callers that compare or convert it trim it themselves.
std::string ValueAfterEquals(const std::string& ALine) {
  const size_t Equals = ALine.find('=');
  const std::string Value = Equals == std::string::npos ? std::string() : ALine.substr(Equals + 1);
  return Value.substr(0, GeoMaxValueLength);
}

// Raises at the end of the stream, so that a truncated block stops the load instead of filling the
// remaining members or parameters with empty lines.
std::string ReadRequiredLine(std::istream& F) {
  std::string Line;
  if (!ReadGeoLine(F, Line)) throw EReadError("Unexpected end of file in a group block");
  return Line;
}

// Reads the lines of a group command up to END: parameters and member lines.
template <typename TMember>
void ReadGroupCommand(TMacroFile& Macro, TGeoGroup& Group, const std::string& Name, TMember&& OnMember) {
  // Taken before the loop reads on, so that a missing END is reported at the command and not at
  // the end of the macro.
  const int FirstLine = Macro.Line() - 1;
  while (!Macro.Eof()) {
    // Both forms of the line are needed: a parameter is stored as it was typed, while END and the
    // member names are handled in upper case. "Density=1.025" is kept unchanged, but "tank1"
    // reaches OnMember as "TANK1".
    const std::string Typed = Macro.ReadLine();
    const std::string Text = UpperCase(Trim(Typed));
    if (Text == "END") return;
    if (Text.empty()) continue;
    // This test comes before the member callback, so a line with "=" anywhere in it is a parameter
    // and is never looked up as an entity.
    if (Text.find('=') != std::string::npos) {
      Group.Parameters().push_back(Trim(Typed));
      continue;
    }
    OnMember(Text);
  }
  Macro.RaiseExceptionExt("No END for GROUP " + Name, FirstLine);
}

class TGeoClosedGroupClass : public TGeometryClassOf<TGeoClosedGroup> {
public:
  std::string DataClassName() const override { return "TClosedGroup"; }
  int IconIndex() const override { return TGeoClosedGroup::Icon; }
  void PopUpMenu(TGMenuItem& SubMenu, TGeometryList& GeoList) const override { GroupPopUpMenu(SubMenu, GeoList); }

  std::vector<std::string> MacroBlocks() const override { return {"CLOSEDGROUP"}; }
  bool ProcessMacroClass(TMacroFile& Macro, TGeometryList& GeoList) const override {
    const std::string Line = Trim(Macro.CurrentLine());
    if (UpperCase(ExtractWord(Line, 1)) != "CLOSEDGROUP") return false;
    // "CLOSEDGROUP" has 11 characters and the name starts after the space, at index 12:
    // "CLOSEDGROUP Tanks" gives "Tanks". A line that ends with the keyword gives an empty name
    // rather than an out-of-range substr.
    const std::string Name = Trim(Line.size() > 12 ? Line.substr(12) : "");
    GlobalConsole->Writeln("Creating Group " + Name + "...");
    auto Group = std::make_unique<TGeoClosedGroup>();
    Group->SetName(Name);
    // The members move only once the command is complete: a command that fails later on must
    // not have taken entities out of the document into a group that is then thrown away.
    std::vector<uint64_t> Members;
    ReadGroupCommand(Macro, *Group, Name, [&](const std::string& Member) {
      TGeometry* G = GeoList.GetObjectByName(Member);
      if (G == nullptr) Macro.RaiseException(Member + " not found");
      Members.push_back(G->SerialId());
    });
    // Serial ids rather than pointers, because Add deletes the original from the document. A
    // member listed twice is moved the first time, and its second lookup finds nothing instead of
    // using a dead pointer.
    for (uint64_t Id : Members)
      if (TGeometry* G = GeoList.FindBySerialId(Id); G != nullptr && G != Group.get()) Group->Add(G);
    GeoList.Add(std::move(Group));
    return true;
  }
};

class TGeoOpenGroupClass : public TGeometryClassOf<TGeoOpenGroup> {
public:
  std::string DataClassName() const override { return "TOpenGroup"; }
  int IconIndex() const override { return TGeoOpenGroup::Icon; }
  // The closed group's class offers the group entries for both kinds: offered twice, every
  // "Explode" and "Edit" entry would show twice.

  std::vector<std::string> MacroBlocks() const override { return {"OPENGROUP"}; }
  bool ProcessMacroClass(TMacroFile& Macro, TGeometryList& GeoList) const override {
    const std::string Line = Trim(Macro.CurrentLine());
    if (UpperCase(ExtractWord(Line, 1)) != "OPENGROUP") return false;
    // Same split as for the closed kind, with the 9 characters of "OPENGROUP" and a space: the
    // name starts at index 10.
    const std::string Name = Trim(Line.size() > 10 ? Line.substr(10) : "");
    GlobalConsole->Writeln("Creating Group " + Name + "...");
    auto Group = std::make_unique<TGeoOpenGroup>();
    Group->SetName(Name);
    // The references bind in the document the group is made for.
    Group->SetOwner(&GeoList);
    try {
      ReadGroupCommand(Macro, *Group, Name, [&](const std::string& Member) {
        // A member line that contains SELECT stands for the entities currently selected in the
        // document and is not looked up as a name.
        if (Member.find("SELECT") != std::string::npos) {
          for (TGeometry* G : GeoList)
            if (G->Selected()) Group->Add(G);
          return;
        }
        TGeometry* G = GeoList.GetObjectByName(Member);
        if (G == nullptr) Macro.RaiseException(Member + " not found");
        // The new group is not in the document yet, so a lookup cannot return it. The name test is
        // what refuses a member called the same as the group, and it ignores case because Member
        // is already in upper case.
        if (G == Group.get() || SameText(Member, Name)) Macro.RaiseException("Attempting to add group to itself");
        if (IsGroup(*G)) Macro.RaiseException("Attempting to add a group into another group");
        Group->Add(G);
      });
    } catch (...) {
      // The list does not hold the group yet, so the owner set above is withdrawn before the
      // unwinding destroys the group.
      Group->SetOwner(nullptr);
      throw;
    }
    GeoList.Add(std::move(Group));
    return true;
  }
};

class TGeoOldGroupLoaderClass : public TGeometryClassOf<TGeoOldGroupLoader> {
public:
  std::string DataClassName() const override { return "TGroup"; }
};

} // namespace

// The class object is a local static, built on the first call and kept until the program ends.
// Registration and GeometryClass() therefore get the same object, whatever the order in which
// source files initialise their globals.
const TGeometryClassDescriptor& GeoClosedGroupClass() {
  static const TGeoClosedGroupClass Class;
  return Class;
}

const TGeometryClassDescriptor& GeoOpenGroupClass() {
  static const TGeoOpenGroupClass Class;
  return Class;
}

const TGeometryClassDescriptor& GeoOldGroupLoaderClass() {
  static const TGeoOldGroupLoaderClass Class;
  return Class;
}

void RegisterGroupClasses() {
  RegisterGeometryClass(GeoOpenGroupClass());
  RegisterGeometryClass(GeoClosedGroupClass());
  RegisterGeometryClass(GeoOldGroupLoaderClass());
}

// Offers nothing for fewer than two selected entities. When closed groups are among the selection,
// each gets an "Explode" and an "Edit" entry; otherwise the two "Create" entries are added.
void GroupPopUpMenu(TGMenuItem& SubMenu, TGeometryList& GeoList) {
  if (GeoList.NumSelected() <= 1) return;
  // Runs before the separator is added, so a menu that already holds the "Create ... Group"
  // entries from an earlier call stays exactly as it is.
  for (int I = 0; I < SubMenu.Count(); ++I)
    if (SubMenu.Items(I)->Caption.find("Group") != std::string::npos) return;
  if (SubMenu.Count() > 0) SubMenu.Add(CreateGeoMenuItem("-", &GeoList, {}));
  TGeometryList* List = &GeoList;
  bool AnyClosed = false;
  for (TGeometry* G : GeoList) {
    if (!G->Selected() || !G->InheritsFrom(TGeoClosedGroup::ClassInfo)) continue;
    AnyClosed = true;
    // The entries find their group by serial id when clicked: it may be gone by then.
    const uint64_t Id = G->SerialId();
    SubMenu.Add(CreateGeoMenuItem("Explode " + G->GetName(), List, [List, Id](TObject* Sender) {
      auto* Item = dynamic_cast<TGMenuItem*>(Sender);
      // The captured list must also be the one the clicked item carries; otherwise the click does
      // nothing.
      if (Item == nullptr || Item->FList != List) return;
      if (auto* Group = dynamic_cast<TGeoClosedGroup*>(List->FindBySerialId(Id))) Group->Explode();
    }));
    SubMenu.Add(CreateGeoMenuItem("Edit " + G->GetName(), List, [List, Id](TObject* Sender) {
      auto* Item = dynamic_cast<TGMenuItem*>(Sender);
      if (Item == nullptr || Item->FList != List) return;
      if (TGeometry* Group = List->FindBySerialId(Id)) Group->SetEditing(!Group->Editing());
    }));
  }
  // The "Create" entries are left out as soon as one closed group is selected. Creation passes
  // groups over in any case, since a group does not become a member of another there.
  if (AnyClosed) return;
  SubMenu.Add(CreateGeoMenuItem("Create Closed Group", List, [List](TObject* Sender) {
    auto* Item = dynamic_cast<TGMenuItem*>(Sender);
    if (Item != nullptr && Item->FList == List) TGeoClosedGroup::CreateFromSelection(*List);
  }));
  SubMenu.Add(CreateGeoMenuItem("Create Open Group", List, [List](TObject* Sender) {
    auto* Item = dynamic_cast<TGMenuItem*>(Sender);
    if (Item != nullptr && Item->FList == List) TGeoOpenGroup::CreateFromSelection(*List);
  }));
}

// ---------------------------------------------------------------------------------------------
// The common base

TGeoGroup::TGeoGroup() { FName = "Group1"; }

// Splits at the first "=" and trims nothing: "LCG=12.5" has the name "LCG" and ParameterValue
// gives "12.5". Without "=" the whole line is the name and the value is empty.
std::string TGeoGroup::ParameterName(const std::string& ALine) {
  const size_t Equals = ALine.find('=');
  return Equals == std::string::npos ? ALine : ALine.substr(0, Equals);
}

std::string TGeoGroup::ParameterValue(const std::string& ALine) {
  const size_t Equals = ALine.find('=');
  return Equals == std::string::npos ? std::string() : ALine.substr(Equals + 1);
}

// The base has no members, so these defaults answer as an empty group does and ignore changes. The
// two kinds supply the real storage.
TGeometry* TGeoGroup::GetObjects(int) const { return nullptr; }
TGeometry* TGeoGroup::GetObjectsByName(const std::string&) const { return nullptr; }
int TGeoGroup::Count() const { return 0; }
void TGeoGroup::Add(TGeometry*) {}
void TGeoGroup::AddSelected() {}
void TGeoGroup::Delete(TGeometry*) {}
void TGeoGroup::Clear() {}

void TGeoGroup::Add(const std::string& AName) {
  if (FOwner == nullptr) return;
  if (TGeometry* G = FOwner->GetObjectByName(AName)) Add(G);
}

// The name is resolved among the group's own members, not in the document, so a name that is no
// member's is ignored.
void TGeoGroup::Delete(const std::string& AName) {
  if (TGeometry* G = GetObjectsByName(AName)) Delete(G);
}

void TGeoGroup::SetName(const std::string& Value) {
  // An opening holds its sides by name until it first resolves them; one that has not yet done
  // so (a document just read) would keep the old name and lose its side. Resolving them now
  // binds them to this group, whose name they then follow.
  if (Value != GetName() && Owner() != nullptr)
    for (TGeometry* G : *Owner())
      if (auto* O = dynamic_cast<TGeoOpening*>(G)) {
        O->Connection().GroupA();
        O->Connection().GroupB();
      }
  TGeometry::SetName(Value);
}

// The parameters are taken from a group of either kind; another sort of entity leaves them as they
// were. Members are left to the derived classes, which copy them only from their own kind.
void TGeoGroup::Assign(const TGeometry& AGeometry) {
  TGeometry::Assign(AGeometry);
  if (const auto* Other = dynamic_cast<const TGeoGroup*>(&AGeometry)) FParameters = Other->FParameters;
}

IGeometryEditFrame* TGeoGroup::CreateEditFrame(void* AOwner) {
  return CreateRegisteredEditFrame("TGroupFrame", *this, AOwner);
}

void TGeoGroup::WriteParameters(std::ostream& F) const {
  WriteGeoLine(F, "NumParameters=" + std::to_string(FParameters.size()));
  for (const std::string& P : FParameters) WriteGeoLine(F, P);
}

// The caller passes the count line already read, because a closed group must first look at that
// line to tell whether it is the optional "Visible" one. Exactly that many lines follow, taken as
// they stand, empty ones included.
void TGeoGroup::ReadParameters(std::istream& F, const std::string& ACountLine) {
  const int N = CountAfterEquals(ACountLine);
  FParameters.clear();
  for (int I = 0; I < N; ++I) FParameters.push_back(ReadRequiredLine(F));
}

// ---------------------------------------------------------------------------------------------
// Closed group

TGeoClosedGroup::TGeoClosedGroup() : FGeometryList(std::make_unique<TGeometryList>()) {
  FStyle.Include(gsCopy);
  // Moved, scaled or mirrored as one entity: the matrix goes to every member.
  FStyle.Include(gsTransform);
}

TGeoClosedGroup::~TGeoClosedGroup() = default;

const TGeometryClassDescriptor& TGeoClosedGroup::GeometryClass() const { return GeoClosedGroupClass(); }

TGeometry* TGeoClosedGroup::GetObjects(int Index) const {
  return Index >= 0 && Index < FGeometryList->Count() ? FGeometryList->GetObject(Index) : nullptr;
}

TGeometry* TGeoClosedGroup::GetObjectsByName(const std::string& AName) const {
  return FGeometryList->GetObjectByName(AName);
}

int TGeoClosedGroup::Count() const { return FGeometryList->Count(); }

// Moves the entity by storing a copy and deleting the original. For an entity that had an owner,
// the caller's pointer must not be used afterwards; an entity without an owner is copied and left
// to the caller.
void TGeoClosedGroup::Add(TGeometry* AGeometry) {
  if (AGeometry == nullptr || AGeometry == this) return;
  // An entity that cannot be copied would be lost once deleted from its document: it stays.
  std::unique_ptr<TGeometry> Copy = AGeometry->Style().Contains(gsCopy) ? AGeometry->Copy() : nullptr;
  if (!Copy) {
    GlobalConsole->Writeln("Warning: " + (AGeometry->HasName() ? AGeometry->GetName() : AGeometry->EntityName()) +
                           " cannot be copied and stays outside the group " + GetName());
    return;
  }
  Copy->SetSelected(false);
  // The copy is stored before the original is deleted, so an exception here leaves the entity in
  // its document.
  FGeometryList->Add(std::move(Copy));
  if (AGeometry->Owner() != nullptr) AGeometry->DeleteSelf();
  Invalidate();
}

void TGeoClosedGroup::AddSelected() {
  TGeometryList* Document = FOwner;
  if (Document == nullptr) return;
  BeginUpdate(GroupUpdate);
  try {
    // The undo record is made before the first move, while the group still has its old members.
    ModifyUndo();
    // Each move deletes the entity from the document: the search starts again from the front.
    // Entities that stay (not copyable) are passed over.
    std::vector<uint64_t> Refused;
    // With A, B and C selected and B not copyable, the passes move A, refuse B, move C and then
    // find nothing and stop. Without the Refused list, B would be found again on every pass and
    // the loop would not end.
    for (;;) {
      TGeometry* Next = nullptr;
      for (TGeometry* G : *Document)
        if (G->Selected() && !IsGroup(*G) &&
            std::find(Refused.begin(), Refused.end(), G->SerialId()) == Refused.end()) {
          Next = G;
          break;
        }
      if (Next == nullptr) break;
      // The id is read before Add, which may delete the entity. Looking the id up afterwards tells
      // whether it moved or stayed.
      const uint64_t Id = Next->SerialId();
      Add(Next);
      if (Document->FindBySerialId(Id) != nullptr) Refused.push_back(Id);
    }
  } catch (...) {
    Document->EndUpdate(false);
    throw;
  }
  Document->EndUpdate(false);
  UpdateFrame();
}

// The member is dropped and not given back to the document; Extract and Explode are the ways to
// get it back there.
void TGeoClosedGroup::Delete(TGeometry* AGeometry) {
  if (AGeometry == nullptr || !FGeometryList->Contains(AGeometry)) return;
  FGeometryList->Delete(AGeometry);
  Invalidate();
}

void TGeoClosedGroup::Clear() {
  FGeometryList->Clear();
  Invalidate();
}

// The document receives a copy and the member itself is deleted, so AMember is dead on return. A
// group without an owner does nothing, as the copy would have nowhere to go.
void TGeoClosedGroup::Extract(TGeometry* AMember) {
  if (AMember == nullptr || FOwner == nullptr || !FGeometryList->Contains(AMember)) return;
  if (std::unique_ptr<TGeometry> Copy = AMember->Copy()) FOwner->Add(std::move(Copy));
  FGeometryList->Delete(AMember);
  Invalidate();
}

void TGeoClosedGroup::Extract(const std::string& AName) { Extract(GetObjectsByName(AName)); }

void TGeoClosedGroup::Explode() {
  // Held in a local because DeleteSelf removes this group, and FOwner must not be read from it
  // when the update is closed below.
  TGeometryList* Document = FOwner;
  if (Document == nullptr) return;
  FGeometryList->SelectNone();
  Document->BeginUpdate(GroupUpdate);
  try {
    for (int I = 0; I < FGeometryList->Count(); ++I)
      if (std::unique_ptr<TGeometry> Copy = FGeometryList->GetObject(I)->Copy()) Document->Add(std::move(Copy));
    // Comes after the last copy, so an exception while copying leaves the group with all its
    // members.
    DeleteSelf();
  } catch (...) {
    Document->EndUpdate(false);
    throw;
  }
  Document->EndUpdate(false);
}

TGeoClosedGroup* TGeoClosedGroup::CreateFromSelection(TGeometryList& AList) {
  AList.BeginUpdate(GroupUpdate);
  TGeoClosedGroup* Added = nullptr;
  try {
    auto Group = std::make_unique<TGeoClosedGroup>();
    Group->FGeometryList->BeginUpdate({});
    // Backwards, so that the moves leave the places of the entities still to visit alone.
    for (int I = AList.Count() - 1; I >= 0; --I) {
      TGeometry* G = AList.GetObject(I);
      // Testing gsCopy here passes such entities over silently, where Add would write a warning
      // for each.
      if (G->Selected() && !IsGroup(*G) && G->Style().Contains(gsCopy)) Group->Add(G);
    }
    Group->FGeometryList->EndUpdate(true);
    // A group that took no member is not added: it is freed with its unique_ptr and the caller
    // gets nullptr.
    if (Group->Count() > 0) Added = static_cast<TGeoClosedGroup*>(AList.Add(std::move(Group)));
  } catch (...) {
    AList.EndUpdate(false);
    throw;
  }
  AList.EndUpdate(false);
  return Added;
}

void TGeoClosedGroup::Assign(const TGeometry& AGeometry) {
  TGeoGroup::Assign(AGeometry);
  if (const auto* Other = dynamic_cast<const TGeoClosedGroup*>(&AGeometry))
    FGeometryList->Assign(*Other->FGeometryList, gcmCopyAll, true);
  Invalidate();
}

void TGeoClosedGroup::Save(std::ostream& F) {
  WriteGeoLine(F, "[TClosedGroup]");
  WriteGeoLine(F, "Name=" + GetName());
  // Written only when it differs from vmShow, so Load has to cope with the line being absent.
  if (FVisible != vmShow) WriteGeoLine(F, "Visible=" + VisibilityToText(FVisible));
  WriteParameters(F);
  WriteGeoLine(F, "");
  FGeometryList->WriteDataToFile(F);
  WriteGeoLine(F, "[End Group]");
  WriteGeoLine(F, "");
}

// Reads from the "Name=" line on; the "[TClosedGroup]" header that Save writes must already have
// been consumed.
void TGeoClosedGroup::Load(std::istream& F) {
  SetName(ValueAfterEquals(ReadRequiredLine(F)));
  std::string Line = ReadRequiredLine(F);
  // When the optional line is absent, the line just read is already the parameter count and goes
  // on to ReadParameters unchanged.
  if (Line.find("Visible") != std::string::npos) {
    FVisible = TextToVisibility(Trim(ValueAfterEquals(Line)));
    Line = ReadRequiredLine(F);
  }
  ReadParameters(F, Line);
  FGeometryList->ReadDataFromFile(F);
  Invalidate();
}

void TGeoClosedGroup::Draw(IGraphics& View) {
  for (int I = 0; I < FGeometryList->Count(); ++I) FGeometryList->GetObject(I)->Draw(View);
}

void TGeoClosedGroup::UnDraw(IGraphics& View) {
  for (int I = 0; I < FGeometryList->Count(); ++I) FGeometryList->GetObject(I)->UnDraw(View);
}

void TGeoClosedGroup::PreviewDraw(IGraphics& View) { DrawBoundsBox(View); }

double TGeoClosedGroup::SelectByPoint(const TPoint& ScreenPoint, IGraphics& View) {
  // The value for no hit, returned by a hidden or an empty group. Otherwise the nearest member
  // speaks for the group: members at 40 and 3.5 give 3.5.
  double Best = 1e33;
  if (FVisible == vmHide) return Best;
  for (int I = 0; I < FGeometryList->Count(); ++I)
    Best = std::min(Best, FGeometryList->GetObject(I)->SelectByPoint(ScreenPoint, View));
  return Best;
}

// One member hit by the region is enough to select the whole group.
bool TGeoClosedGroup::SelectByRegion(const TRect& Region, IGraphics& View) {
  if (FVisible == vmHide) return false;
  for (int I = 0; I < FGeometryList->Count(); ++I)
    if (FGeometryList->GetObject(I)->SelectByRegion(Region, View)) return true;
  return false;
}

void TGeoClosedGroup::Query(TGeometryQuery& AGeometryQuery) { FGeometryList->Query(AGeometryQuery, false); }

void TGeoClosedGroup::HandleMessage(TGeoMessage& AMessage) {
  TGeoGroup::HandleMessage(AMessage);
  if (AMessage.InheritsFrom(TGeoSelectClosedGroups::ClassInfo)) SetSelected(true);
}

void TGeoClosedGroup::PopulateObjectMenu(TGMenuItem& AObjectMenu) {
  TGeoGroup::PopulateObjectMenu(AObjectMenu);
  AddMenuItem("-", {});
  const uint64_t Id = SerialId();
  TGeometryList* List = FOwner;
  AddMenuItem("Explode", [List, Id](TObject*) {
    if (List == nullptr) return;
    if (auto* Group = dynamic_cast<TGeoClosedGroup*>(List->FindBySerialId(Id))) Group->Explode();
  });
}

TMaxMin TGeoClosedGroup::CalculateBoundsBox() { return FGeometryList->Size(); }

// The group has no geometry of its own to transform. Invalidate follows because its box is the
// size of the member list, which has just changed.
void TGeoClosedGroup::DoTransform(const TMMatrix& AMatrix) {
  for (int I = 0; I < FGeometryList->Count(); ++I) FGeometryList->GetObject(I)->Transform(AMatrix);
  Invalidate();
}

// ---------------------------------------------------------------------------------------------
// Open group

TGeoOpenGroup::TGeoOpenGroup() : FGeometryReferences(std::make_unique<TGeometryReferencesList>(this)) {
  // The box is built from entities the group does not own, so their deletion or change has to
  // invalidate the group as well.
  FGeometryReferences->OnDeleting = [this](TGeometry*, TGeometryReference*) { Invalidate(); };
  FGeometryReferences->OnInvalidating = [this](TGeometry*, TGeometryReference*) { Invalidate(); };
}

// The members outlive the group, so the highlight that SetSelected gave them is taken off here;
// otherwise they would stay highlighted with no group behind it.
TGeoOpenGroup::~TGeoOpenGroup() {
  for (int I = 0; I < FGeometryReferences->Count(); ++I)
    if (TGeometry* G = FGeometryReferences->GetReference(I)->BoundGeometry()) G->SetHighlighted(false);
}

const TGeometryClassDescriptor& TGeoOpenGroup::GeometryClass() const { return GeoOpenGroupClass(); }

// The names come from the references, not from the entities, so a member that does not resolve at
// present is still written by Save.
std::vector<std::string> TGeoOpenGroup::MemberNames() const {
  std::vector<std::string> Names;
  for (int I = 0; I < FGeometryReferences->Count(); ++I) Names.push_back(FGeometryReferences->GetReference(I)->Name());
  return Names;
}

// May return nullptr for an index inside the range, when the reference does not resolve. Count()
// counts references, so callers test each result.
TGeometry* TGeoOpenGroup::GetObjects(int Index) const {
  if (Index < 0 || Index >= FGeometryReferences->Count()) return nullptr;
  return FGeometryReferences->GetReference(Index)->Geometry();
}

TGeometry* TGeoOpenGroup::GetObjectsByName(const std::string& AName) const {
  TGeometryReference* R = FGeometryReferences->GetReferenceByName(AName);
  return R == nullptr ? nullptr : R->Geometry();
}

int TGeoOpenGroup::Count() const { return FGeometryReferences->Count(); }

void TGeoOpenGroup::Add(TGeometry* AGeometry) {
  if (AGeometry == nullptr) return;
  // Members are saved by name, so an unnamed entity is given one first. The data class name
  // without its first letter is the stem: "TClosedGroup" would ask for a unique name from
  // "ClosedGroup1".
  if (!AGeometry->HasName()) {
    const std::string Kind = AGeometry->GeometryClass().DataClassName().substr(1);
    // A group that has no owner yet falls back on the entity's own document, so that the new name
    // is still unique there.
    TGeometryList* Document = FOwner != nullptr ? FOwner : AGeometry->Owner();
    AGeometry->SetName(Document != nullptr ? Document->UniqueName(Kind + "1") : Kind + "1");
  }
  FGeometryReferences->Add(AGeometry);
  Invalidate();
}

void TGeoOpenGroup::AddSelected() {
  TGeometryList* Document = FOwner;
  if (Document == nullptr) return;
  BeginUpdate(GroupUpdate);
  try {
    ModifyUndo();
    // A plain loop is enough: adding a reference leaves the entity in the document, whereas the
    // closed group's moves shorten the list being walked.
    for (TGeometry* G : *Document)
      if (G->Selected() && !IsGroup(*G)) Add(G);
  } catch (...) {
    Document->EndUpdate(false);
    throw;
  }
  Document->EndUpdate(false);
  UpdateFrame();
}

// Only the reference goes; the entity stays in the document, without the group's highlight.
void TGeoOpenGroup::Delete(TGeometry* AGeometry) {
  if (AGeometry == nullptr) return;
  AGeometry->SetHighlighted(false);
  FGeometryReferences->Delete(AGeometry);
  Invalidate();
}

void TGeoOpenGroup::Clear() {
  FGeometryReferences->Clear();
  Invalidate();
}

TGeoOpenGroup* TGeoOpenGroup::CreateFromSelection(TGeometryList& AList) {
  AList.BeginUpdate(GroupUpdate);
  TGeoOpenGroup* Added = nullptr;
  try {
    auto Group = std::make_unique<TGeoOpenGroup>();
    // Owned for the duration of the loop, so that Add names unnamed entities against this
    // document. The owner is withdrawn again before the list takes the group over.
    Group->SetOwner(&AList);
    for (TGeometry* G : AList)
      if (G->Selected() && !IsGroup(*G)) Group->Add(G);
    Group->SetOwner(nullptr);
    Added = static_cast<TGeoOpenGroup*>(AList.Add(std::move(Group)));
  } catch (...) {
    AList.EndUpdate(false);
    throw;
  }
  AList.EndUpdate(false);
  return Added;
}

// Members are highlighted, not selected, so a command on the selection meets the group and not its
// members as well.
void TGeoOpenGroup::SetSelected(bool Value) {
  for (int I = 0; I < FGeometryReferences->Count(); ++I)
    if (TGeometry* G = FGeometryReferences->GetReference(I)->Geometry()) G->SetHighlighted(Value);
  TGeoGroup::SetSelected(Value);
}

// A member that is itself selected keeps its own visibility; the others follow the group.
void TGeoOpenGroup::SetVisible(TGeometryVisibility Value) {
  for (int I = 0; I < FGeometryReferences->Count(); ++I)
    if (TGeometry* G = FGeometryReferences->GetReference(I)->Geometry(); G != nullptr && !G->Selected())
      G->SetVisible(Value);
  TGeoGroup::SetVisible(Value);
}

void TGeoOpenGroup::Assign(const TGeometry& AGeometry) {
  TGeoGroup::Assign(AGeometry);
  if (const auto* Other = dynamic_cast<const TGeoOpenGroup*>(&AGeometry))
    FGeometryReferences->Assign(*Other->FGeometryReferences);
  Invalidate();
}

void TGeoOpenGroup::Save(std::ostream& F) {
  WriteGeoLine(F, "[TOpenGroup]");
  WriteGeoLine(F, "Name=" + GetName());
  WriteParameters(F);
  const std::vector<std::string> Names = MemberNames();
  WriteGeoLine(F, "NumObjects=" + std::to_string(Names.size()));
  for (const std::string& N : Names) WriteGeoLine(F, N);
  WriteGeoLine(F, "");
}

void TGeoOpenGroup::Load(std::istream& F) {
  // The name must be set first, because the member loop compares each name with GetName().
  SetName(ValueAfterEquals(ReadRequiredLine(F)));
  ReadParameters(F, ReadRequiredLine(F));
  const int N = CountAfterEquals(ReadRequiredLine(F));
  FGeometryReferences->Clear();
  // Members are entered by name with no lookup here, so it does not matter whether their entities
  // have been read yet.
  for (int I = 0; I < N; ++I) {
    const std::string Name = Trim(ReadRequiredLine(F));
    // A member named as the group itself could never be one.
    if (!Name.empty() && Name != GetName()) FGeometryReferences->Add(Name);
  }
  Invalidate();
}

bool TGeoOpenGroup::ProcessMacroObject(TMacroFile& Macro) {
  const std::string Line = UpperCase(Macro.CurrentLine());
  const bool Adding = Line.find("ADD") != std::string::npos;
  if (!Adding && Line.find("DELETE") == std::string::npos) return TGeoGroup::ProcessMacroObject(Macro);
  const std::vector<std::string> Words = WordList(Trim(Macro.CurrentLine()));
  // The first word is the command and the rest are names: "ADD Tank1 Tank2" adds two members.
  // Unknown names are skipped, unlike in an OPENGROUP block, where they raise an exception.
  for (size_t I = 1; I < Words.size(); ++I) {
    if (!Adding) {
      Delete(Words[I]);
      continue;
    }
    if (FOwner == nullptr) continue;
    TGeometry* G = FOwner->GetObjectByName(Words[I]);
    if (G == nullptr) continue;
    if (G == this) Macro.RaiseException("Attempting to add group to itself");
    Add(G);
  }
  return true;
}

void TGeoOpenGroup::HandleMessage(TGeoMessage& AMessage) {
  TGeoGroup::HandleMessage(AMessage);
  if (AMessage.InheritsFrom(TGeoSelectOpenGroups::ClassInfo)) SetSelected(true);
}

// References that do not resolve add nothing, and a group without resolved members has a cleared
// box.
TMaxMin TGeoOpenGroup::CalculateBoundsBox() {
  TMaxMin Box;
  Box.Clear();
  for (int I = 0; I < FGeometryReferences->Count(); ++I)
    if (TGeometry* G = FGeometryReferences->GetReference(I)->Geometry()) Box.Add(G->BoundsBox());
  return Box;
}

// ---------------------------------------------------------------------------------------------
// Old-format loader

const TGeometryClassDescriptor& TGeoOldGroupLoader::GeometryClass() const { return GeoOldGroupLoaderClass(); }

TGeoOldGroupLoader::~TGeoOldGroupLoader() {
  // SetOwner empties FGroup when it hands the group over, so a group still held here never reached
  // a document.
  if (!FGroup) return;
  // Asked before the reset, since the message below needs the kind after the group is gone.
  const bool Open = FGroup->InheritsFrom(TGeoOpenGroup::ClassInfo);
  FGroup.reset();
  try {
    GlobalConsole->Writeln(std::string("Error: Old style ") + (Open ? "OpenGroup" : "ClosedGroup") +
                           " not imported properly");
  } catch (...) {
    // A destructor never raises; the console is only a report.
  }
}

void TGeoOldGroupLoader::Load(std::istream& F) {
  const std::string Name = ValueAfterEquals(ReadRequiredLine(F));
  // The second line decides the kind: OPEN anywhere in it, in either case, means an open group,
  // and anything else a closed one.
  const bool Open = UpperCase(ReadRequiredLine(F)).find("OPEN") != std::string::npos;
  const std::string CountLine = ReadRequiredLine(F);
  if (Open) {
    auto Group = std::make_unique<TGeoOpenGroup>();
    Group->SetName(Name);
    const int N = CountAfterEquals(CountLine);
    for (int I = 0; I < N; ++I) Group->Parameters().push_back(ReadRequiredLine(F));
    const int M = CountAfterEquals(ReadRequiredLine(F));
    for (int I = 0; I < M; ++I) {
      const std::string Member = Trim(ReadRequiredLine(F));
      if (!Member.empty() && Member != Group->GetName()) Group->References().Add(Member);
    }
    // Handed to FGroup only when completely read. A read error above frees the partial group, and
    // the destructor then has nothing to report.
    FGroup = std::move(Group);
    GlobalConsole->Writeln("Old Format Open Group Loaded");
  } else {
    auto Group = std::make_unique<TGeoClosedGroup>();
    Group->SetName(Name);
    const int N = CountAfterEquals(CountLine);
    for (int I = 0; I < N; ++I) Group->Parameters().push_back(ReadRequiredLine(F));
    Group->GeometryList().ReadDataFromFile(F);
    FGroup = std::move(Group);
    GlobalConsole->Writeln("Old Format Closed Group Loaded");
  }
}

// Completes the import: the first list to own the loader receives the loaded group as an entity of
// its own. The move leaves FGroup empty, so a later change of owner adds nothing and the
// destructor stays silent. A null owner leaves the group waiting.
void TGeoOldGroupLoader::SetOwner(TGeometryList* Value) {
  TGeometry::SetOwner(Value);
  if (Value == nullptr || !FGroup) return;
  const bool Open = FGroup->InheritsFrom(TGeoOpenGroup::ClassInfo);
  Value->Add(std::move(FGroup));
  GlobalConsole->Writeln(std::string("Old Format ") + (Open ? "Open" : "Closed") + " Group Sucessfully imported");
}

} // namespace hulvane
