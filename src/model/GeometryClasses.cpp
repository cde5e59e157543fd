/*
 * Keeps the run-wide registry of entity classes and supplies the base answers for the class-level
 * operations that descriptors override. RegisterGeometryClass puts a descriptor into the registry,
 * and the lookups, cloning, menus, macros and script commands then scan the entries in
 * registration order. Where several classes could answer, the earlier registration wins, so the
 * order of registration is part of the behaviour. Entries without a class are tolerated and passed
 * over.
 */
#include "model/GeometryClasses.h"

#include <algorithm>
#include <cctype>

#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/ZtWinTools.h"
#include "model/GeometryList.h"
#include "script/MacroFile.h"
#include "script/Parser.h"

namespace hulvane {

namespace {

// The size test comes first so that B can be indexed with A's positions. The casts keep characters
// above 127 from reaching tolower as negative values, which it does not accept.
bool SameTextIgnoringCase(const std::string& A, const std::string& B) {
  if (A.size() != B.size()) return false;
  for (size_t I = 0; I < A.size(); ++I)
    if (std::tolower(static_cast<unsigned char>(A[I])) != std::tolower(static_cast<unsigned char>(B[I])))
      return false;
  return true;
}

// The first selected entity in list order.
TGeometry* FirstSelectedGeometry(const TGeometryList& AList) {
  for (int I = 0; I < AList.Count(); ++I)
    if (AList.GetObject(I)->Selected()) return AList.GetObject(I);
  return nullptr;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Class-level operations of the base

std::string TGeometryClassDescriptor::DataClassName() const { return ""; }
// Follows an overridden DataClassName, so a class that names its data gets a readable kind without
// overriding this too.
std::string TGeometryClassDescriptor::EntityName() const { return EntityNameOf(DataClassName()); }
int TGeometryClassDescriptor::IconIndex() const { return 40; }

void TGeometryClassDescriptor::CreateEntity(TGeometryList&) const {
  throw Exception("TGeometry.CreateEntity - Not implemented for " + ClassName());
}

void TGeometryClassDescriptor::PopUpMenu(TGMenuItem&, TGeometryList&) const {}
bool TGeometryClassDescriptor::HasMultiSelectOperation(TGeometryList&) const { return false; }

// Raises rather than returning false: a class that answers true to HasMultiSelectOperation must
// override this as well.
bool TGeometryClassDescriptor::CreateMultiSelectOperation(TOpenGLView*, TGeometryList&) const {
  throw Exception("TGeometry.CreateMultiSelectOperation - MultiSelect not available");
}

// False means the line was not taken, so ProcessMacro goes on to the next class.
bool TGeometryClassDescriptor::ProcessMacroClass(TMacroFile&, TGeometryList&) const { return false; }
std::vector<std::string> TGeometryClassDescriptor::MacroBlocks() const { return {}; }
void TGeometryClassDescriptor::EvaluateClass(TCommand&, TGeometryList&) const {}

// Drops the first character and puts a space wherever a capital follows a lower-case letter:
// "TBSplineSurface" becomes "BSplineSurface", then "BSpline Surface". B and S stay together
// because B is not lower case. A name of one character is returned unchanged.
std::string EntityNameOf(const std::string& ADataClassName) {
  std::string Name = ADataClassName.size() > 1 ? ADataClassName.substr(1) : ADataClassName;
  // Runs backwards so that an inserted space shifts only characters already examined. The last
  // index visited is 1, which keeps Name[I - 1] inside the string.
  for (size_t I = Name.size(); I-- > 1;)
    if (Name[I] >= 'A' && Name[I] <= 'Z' && Name[I - 1] >= 'a' && Name[I - 1] <= 'z')
      Name.insert(I, 1, ' ');
  return Name;
}

// ---------------------------------------------------------------------------------------------
// The registry

TGeometryClassReference* TGeometryClasses::GetClassReference(int Index) const {
  return Index >= 0 && Index < Count() ? FList[Index].get() : nullptr;
}

// An index out of range and an entry without a class both give FUnknownClass.
TGeometryClass TGeometryClasses::GetClass(int Index) const {
  const TGeometryClassReference* Entry = GetClassReference(Index);
  return Entry != nullptr && Entry->GeometryClass() != nullptr ? Entry->GeometryClass() : FUnknownClass;
}

// Compares with the data class name, not the name of the entity class itself.
TGeometryClass TGeometryClasses::GetClassByName(const std::string& AName) const {
  for (const auto& Entry : FList)
    if (Entry->GeometryClass() != nullptr &&
        SameTextIgnoringCase(Entry->GeometryClass()->DataClassName(), AName))
      return Entry->GeometryClass();
  return FUnknownClass;
}

TGeometryClassReference* TGeometryClasses::FindClassReference(const TGeometry& AGeometry) const {
  // The entity's own class first: a class registered before it that it derives from would make
  // copies of the wrong kind.
  for (const auto& Entry : FList)
    if (Entry->GeometryClass() == &AGeometry.GeometryClass()) return Entry.get();
  // An entity whose own class is not registered falls back to the first registered class it is an
  // instance of.
  for (const auto& Entry : FList)
    if (Entry->GeometryClass() != nullptr && Entry->GeometryClass()->IsInstance(AGeometry))
      return Entry.get();
  return nullptr;
}

void TGeometryClasses::Add(std::unique_ptr<TGeometryClassReference> AGeometryClassReference) {
  if (AGeometryClassReference) FList.push_back(std::move(AGeometryClassReference));
}

void TGeometryClasses::Add(TGeometryClass AGeometryClass) {
  Add(std::make_unique<TGeometryClassReference>(AGeometryClass));
}

// Returns nullptr when the entity lacks the gsCopy style, when no entry fits or when the class
// creates nothing. Both passes of FindClassReference return entries that have a class, so the
// entry's class needs no test here.
std::unique_ptr<TGeometry> TGeometryClasses::Clone(const TGeometry& AGeometry) const {
  if (!AGeometry.Style().Contains(gsCopy)) return nullptr;
  const TGeometryClassReference* Entry = FindClassReference(AGeometry);
  if (Entry == nullptr) return nullptr;
  std::unique_ptr<TGeometry> Copy = Entry->GeometryClass()->Create();
  if (Copy) Copy->Assign(AGeometry);
  return Copy;
}

bool TGeometryClasses::Contains(TGeometryClass AGeometryClass) const {
  for (const auto& Entry : FList)
    if (Entry->GeometryClass() == AGeometryClass) return true;
  return false;
}

void TGeometryClasses::PopupMenu(TGMenuItem& SubMenu, TGeometryList& GeoList) const {
  for (const auto& Entry : FList)
    if (Entry->GeometryClass() != nullptr) Entry->GeometryClass()->PopUpMenu(SubMenu, GeoList);
}

// The class is chosen by the first selected entity alone; whether the rest of the selection suits
// is left to the class, which gets the list. The count test comes first because First is
// dereferenced and must exist.
bool TGeometryClasses::HasMultiSelectOperation(TGeometryList& AGeoList) const {
  if (AGeoList.NumSelected() <= 1) return false;
  const TGeometry* First = FirstSelectedGeometry(AGeoList);
  for (const auto& Entry : FList) {
    TGeometryClass C = Entry->GeometryClass();
    if (C != nullptr && C->IsInstance(*First) && C->HasMultiSelectOperation(AGeoList)) return true;
  }
  return false;
}

void TGeometryClasses::CreateMultiSelectOperation(TOpenGLView* AOpenGLView1,
                                                  TGeometryList& AGeoList) const {
  if (AGeoList.NumSelected() < 2) return;
  const TGeometry* First = FirstSelectedGeometry(AGeoList);
  for (const auto& Entry : FList) {
    TGeometryClass C = Entry->GeometryClass();
    // The same test as in HasMultiSelectOperation, so the class that offered the operation is the
    // one that starts it. The search ends there, whatever the class returns.
    if (C != nullptr && C->IsInstance(*First) && C->HasMultiSelectOperation(AGeoList)) {
      C->CreateMultiSelectOperation(AOpenGLView1, AGeoList);
      return;
    }
  }
}

// The line is upper-cased before the search, so the words in a class's MacroBlocks must be upper
// case to match. A word may stand anywhere in the line. The line is read once, so a class that
// declines should leave the macro where it was.
bool TGeometryClasses::ProcessMacro(TMacroFile& Macro, TGeometryList& GeoList) const {
  const std::string Line = UpperCase(Macro.CurrentLine());
  for (const auto& Entry : FList) {
    const TGeometryClassDescriptor* Class = Entry->GeometryClass();
    if (Class == nullptr) continue;
    bool Named = false;
    for (const std::string& Word : Class->MacroBlocks()) Named = Named || Line.find(Word) != std::string::npos;
    if (Named && Class->ProcessMacroClass(Macro, GeoList)) return true;
  }
  return false;
}

// Words shared by several classes appear once, at the place of their first occurrence.
std::vector<std::string> TGeometryClasses::MacroBlocks() const {
  std::vector<std::string> Blocks;
  for (const auto& Entry : FList)
    if (const TGeometryClassDescriptor* Class = Entry->GeometryClass())
      for (const std::string& Word : Class->MacroBlocks())
        if (std::find(Blocks.begin(), Blocks.end(), Word) == Blocks.end()) Blocks.push_back(Word);
  return Blocks;
}

void TGeometryClasses::Evaluate(TCommand& ACommand, TGeometryList& GeoList) const {
  for (const auto& Entry : FList) {
    if (Entry->GeometryClass() == nullptr) continue;
    Entry->GeometryClass()->EvaluateClass(ACommand, GeoList);
    // Stops at the first class that processes the command, so no later class acts on it again. If
    // none does, the command goes back to the caller unprocessed.
    if (ACommand.Processed()) return;
  }
}

void TGeometryClasses::List() const {
  GlobalConsole->Writeln("Currently Supported Entities:-");
  for (const auto& Entry : FList)
    if (Entry->GeometryClass() != nullptr)
      GlobalConsole->Writeln(Format(" %s Implementing %s", Entry->GeometryClass()->ClassName(),
                                    Entry->GeometryClass()->DataClassName()));
}

// Counts are cleared first because they stay in the entries between calls. An entity is counted in
// one entry, the one FindClassReference gives: two selected entities of a registered class and one
// of an unregistered descendant can count as three there. An entity that fits no entry is not
// counted.
void TGeometryClasses::QuerySelection(const TGeometryList& AGeometryList) const {
  for (const auto& Entry : FList) Entry->SetSelectionCount(0);
  for (int I = 0; I < AGeometryList.Count(); ++I) {
    const TGeometry* G = AGeometryList.GetObject(I);
    if (!G->Selected()) continue;
    if (TGeometryClassReference* Entry = FindClassReference(*G))
      Entry->SetSelectionCount(Entry->SelectionCount() + 1);
  }
}

// Built on the first call, so registrations made during static initialisation find it ready
// whatever the order of the source files.
TGeometryClasses& GeometryClasses() {
  static TGeometryClasses Registry;
  return Registry;
}

// Registering the same descriptor again changes nothing. Descriptors are compared and kept by
// address, so the object passed in must live as long as the registry is used.
void RegisterGeometryClass(const TGeometryClassDescriptor& AGeometryClass) {
  if (!GeometryClasses().Contains(&AGeometryClass)) GeometryClasses().Add(&AGeometryClass);
}

} // namespace hulvane
