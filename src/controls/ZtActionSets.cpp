/*
 * Collects actions from the program's lists, sorts them by name and category, and keeps named sets
 * of them that are saved as XML. The collected actions are also the dictionary for loading: a file
 * stores only action names, which are looked up among them. RebuildActions therefore has to run
 * before a load, and again after the action lists or the image filter change. Sets and categories
 * are owned by their lists, while actions are only pointed to.
 */
#include "controls/ZtActionSets.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <istream>
#include <ostream>

#include "foundation/SXML.h"
#include "foundation/ZtWinTools.h"

namespace hulvane {

namespace {

bool ActionSetNameLess(const std::string& A, const std::string& B) {
  return LowerCase(A) < LowerCase(B);
}

} // namespace

IZtListedAction* TZtActionsList::GetAction(int Index) const {
  return Index >= 0 && Index < Count() ? FList[size_t(Index)] : nullptr;
}

IZtListedAction* TZtActionsList::GetActionByName(const std::string& Name) const {
  for (IZtListedAction* A : FList)
    if (SameText(A->Name(), Name)) return A;
  return nullptr;
}

// Null is dropped here, so lookups and sorting can dereference every element.
void TZtActionsList::AddAction(IZtListedAction* Action) {
  if (Action) FList.push_back(Action);
}

void TZtActionsList::Sort() {
  std::stable_sort(FList.begin(), FList.end(), [](IZtListedAction* A, IZtListedAction* B) {
    return ActionSetNameLess(A->Name(), B->Name());
  });
}

TZtActionsCategory* TZtActionCategories::GetCategory(int Index) const {
  return Index >= 0 && Index < Count() ? FList[size_t(Index)].get() : nullptr;
}

TZtActionsCategory* TZtActionCategories::GetCategoryByName(const std::string& Name) const {
  for (const auto& C : FList)
    if (SameText(C->Name(), Name)) return C.get();
  return nullptr;
}

TZtActionsCategory* TZtActionCategories::FindOrAddCategory(const std::string& Name) {
  if (TZtActionsCategory* C = GetCategoryByName(Name)) return C;
  // Each category is a separate heap object, so pointers handed out earlier stay valid when the
  // vector grows or is sorted.
  FList.push_back(std::make_unique<TZtActionsCategory>(Name));
  return FList.back().get();
}

void TZtActionCategories::Sort() {
  std::stable_sort(FList.begin(), FList.end(), [](const auto& A, const auto& B) {
    return ActionSetNameLess(A->Name(), B->Name());
  });
}

void TZtActionCategories::Enumerate(std::vector<std::string>& AStrings) const {
  AStrings.clear();
  for (const auto& C : FList) AStrings.push_back(C->Name());
  // The extra line comes last, so the index of any line before it is also the index of its
  // category.
  AStrings.emplace_back(NoCategoryName);
}

void TZtAllActions::AddActionList(const TZtActionListSource& AList, bool AExcludeNoImage) {
  for (IZtListedAction* A : AList) {
    if (!A) continue;
    // A valid image index is not enough, because the list itself may have no images to index.
    if (AExcludeNoImage && (A->ImageIndex() < 0 || !A->ListHasImages())) continue;
    const std::string Category = A->Category();
    // An action without a category is found only in the full list, which takes every action that
    // gets this far.
    if (!Category.empty()) FCategories.FindOrAddCategory(Category)->AddAction(A);
    AddAction(A);
  }
}

void TZtAllActions::Clear() {
  // The categories point to the same actions, so they are emptied together with the full list.
  FCategories.Clear();
  TZtActionsList::Clear();
}

void TZtAllActions::Sort() {
  TZtActionsList::Sort();
  FCategories.Sort();
  for (int i = 0; i < FCategories.Count(); ++i) FCategories.GetCategory(i)->Sort();
}

TZtActionSet* TZtActionSetList::GetActionSet(int Index) const {
  return Index >= 0 && Index < Count() ? FList[size_t(Index)].get() : nullptr;
}

TZtActionSet* TZtActionSetList::GetActionSetByName(const std::string& Name) const {
  for (const auto& S : FList)
    if (SameText(S->Name(), Name)) return S.get();
  return nullptr;
}

void TZtActionSetList::Add(std::unique_ptr<TZtActionSet> AActionSet) {
  if (AActionSet) FList.push_back(std::move(AActionSet));
}

TZtActionSet* TZtActionSetList::Add(const std::string& AName) {
  // Names are not compared, so adding one twice makes two sets, and a lookup by name finds the
  // earlier.
  FList.push_back(std::make_unique<TZtActionSet>(AName));
  return FList.back().get();
}

void TZtActionSetList::Delete(int Index) {
  if (Index >= 0 && Index < Count()) FList.erase(FList.begin() + Index);
}

void TZtActionSetList::Delete(TZtActionSet* AActionSet) {
  // Compares by address, not by name; the set is destroyed with its entry, so the caller's pointer
  // dangles afterwards.
  for (size_t i = 0; i < FList.size(); ++i)
    if (FList[i].get() == AActionSet) {
      FList.erase(FList.begin() + std::ptrdiff_t(i));
      return;
    }
}

void TZtActionSetList::Enumerate(std::vector<std::string>& AStrings) const {
  AStrings.clear();
  for (const auto& S : FList) AStrings.push_back(S->Name());
}

void TZtMinibarActionSet::RemoveActionList(const TZtActionListSource* AList) {
  // Walking backwards means an erase shifts only elements already examined, so repeated references
  // are all removed.
  for (size_t i = FActionLists.size(); i-- > 0;)
    if (FActionLists[i] == AList) FActionLists.erase(FActionLists.begin() + std::ptrdiff_t(i));
}

void TZtMinibarActionSet::RebuildActions() {
  // Starting from empty keeps actions from piling up over repeated calls. The action sets
  // themselves are left untouched.
  FActions.Clear();
  for (const TZtActionListSource* L : FActionLists)
    if (L) FActions.AddActionList(*L, FExcludeNoImageActions);
  FActions.Sort();
}

std::string TZtMinibarActionSet::ActionText(const IZtListedAction& AAction) const {
  std::string Text;
  if (FTextDisplay & (1u << tsCaption)) {
    // With caption "&Open" and name "FileOpen", both bits give "Open (FileOpen)", tsCaption alone
    // gives "Open" and tsName alone gives "FileOpen". With both bits and an empty caption the name
    // stands without brackets.
    for (char C : AAction.Caption())
      if (C != '&') Text += C;
  }
  if (FTextDisplay & (1u << tsName)) {
    if (Text.empty())
      Text = AAction.Name();
    else
      Text += " (" + AAction.Name() + ")";
  }
  return Text;
}

namespace {

void WriteActionSets(TSXMLWriter& Xml, const TZtActionSetList& Sets) {
  Xml.BeginTag("ActionSets");
  for (int i = 0; i < Sets.Count(); ++i) {
    const TZtActionSet* Set = Sets.GetActionSet(i);
    Xml.BeginTag("ActionSet", {"Name", Set->Name()});
    for (int j = 0; j < Set->Count(); ++j) {
      const TZtAction* Entry = Set->GetAction(j);
      // Breaks and wrap-arounds are written as tags of their own among the actions, so the order
      // of the tags is the order of the set.
      switch (Entry->SequenceBreak()) {
      case sbGroupBreak: Xml.WriteTag("Break"); break;
      case sbWrapAround: Xml.WriteTag("Wraparound"); break;
      case sbNone: {
        // Only listed actions have a name to keep; an entry without one cannot be read back.
        const auto* Listed = dynamic_cast<const IZtListedAction*>(Entry->Action());
        if (Listed) Xml.WriteTag("Action", {"Name", Listed->Name()});
        break;
      }
      }
    }
    Xml.EndTag("ActionSet");
  }
  Xml.EndTag("ActionSets");
  Xml.Flush();
}

void ReadActionSets(TSXMLReader& Xml, TZtActionSetList& Sets, const TZtActionsList& Actions) {
  // The old sets go before the first tag is read, so input without any set leaves the list empty.
  Sets.Clear();
  TZtActionSet* Current = nullptr;
  while (TSXMLTag* Tag = Xml.ReadTag()) {
    // A standalone tag counts as an opening one here, since it carries content and has no separate
    // end.
    const bool Closing = Tag->Close() && !Tag->Standalone();
    if (Tag->NameIs("ActionSet")) {
      if (Closing) {
        Current = nullptr;
        continue;
      }
      Current = Sets.Add(DecodeXmlText(Tag->GetValue("Name")));
      // A standalone set is an empty one; entries that follow it do not belong to it.
      if (Tag->Standalone()) Current = nullptr;
      continue;
    }
    // Entries outside a set are ignored, and skipping closing tags makes an action written as an
    // opening and closing pair count once.
    if (!Current || Closing) continue;
    if (Tag->NameIs("Action")) {
      // The lookup ignores case and takes the first match.
      if (IZtListedAction* A = Actions.GetActionByName(DecodeXmlText(Tag->GetValue("Name"))))
        Current->Add(static_cast<IZtPlatformAction*>(A));
    } else if (Tag->NameIs("Break")) {
      Current->AddGroupBreak();
    } else if (Tag->NameIs("Wraparound")) {
      Current->AddWraparound();
    }
  }
}

} // namespace

void TZtMinibarActionSet::SaveToStream(std::ostream& AStream) const {
  TSXMLWriter Xml(AStream);
  WriteActionSets(Xml, FActionSets);
}

void TZtMinibarActionSet::SaveToFile(const std::string& AFileName) const {
  TSXMLWriter Xml(AFileName);
  WriteActionSets(Xml, FActionSets);
}

void TZtMinibarActionSet::LoadFromStream(std::istream& AStream) {
  TSXMLReader Xml(AStream);
  ReadActionSets(Xml, FActionSets, FActions);
}

void TZtMinibarActionSet::LoadFromFile(const std::string& AFileName) {
  TSXMLReader Xml(AFileName);
  ReadActionSets(Xml, FActionSets, FActions);
}

std::string TZtMinibarActionSet::ProfileFileName() {
  return UserDataFolder() + ExecutableName() + ".minibar";
}

void TZtMinibarActionSet::LoadFromProfile() {
  const std::string Name = ProfileFileName();
  std::error_code Ec;
  // With the error code, a path that cannot be examined counts as absent instead of throwing.
  if (std::filesystem::is_regular_file(Name, Ec)) LoadFromFile(Name);
}

void TZtMinibarActionSet::SaveToProfile() const {
  std::error_code Ec;
  // The folder may not exist on the first save. An existing one is no error, and a failure here
  // does not throw.
  std::filesystem::create_directories(UserDataFolder(), Ec);
  SaveToFile(ProfileFileName());
}

void TZtMinibarActionSet::ResetActionSets() {
  // Calling an empty std::function throws, so without a handler the sets stay as they are.
  if (FDefaultSetup) FDefaultSetup();
}

void ReadActionSetNames(std::vector<std::string>& AStrings, std::istream& AStream) {
  AStrings.clear();
  TSXMLReader Xml(AStream);
  // Only opening and standalone tags are counted; a closing tag would otherwise add a second line
  // for the same set.
  while (TSXMLTag* Tag = Xml.ReadTag())
    if (Tag->NameIs("ActionSet") && (!Tag->Close() || Tag->Standalone()))
      AStrings.push_back(DecodeXmlText(Tag->GetValue("Name")));
}

void ReadActionSetNames(std::vector<std::string>& AStrings, const std::string& AFileName) {
  // Cleared before the file is tested, so a missing file leaves no old names behind.
  AStrings.clear();
  std::error_code Ec;
  if (!std::filesystem::is_regular_file(AFileName, Ec)) return;
  std::ifstream In(AFileName, std::ios::binary);
  if (In) ReadActionSetNames(AStrings, In);
}

int ActionSetDropIndex(int AItemAtPoint, int ACount, int ADraggedIndex) {
  const bool OnEntry = AItemAtPoint >= 0 && AItemAtPoint < ACount;
  // In a list of 5, a drop on no entry gives 5 for a command, which lengthens the list, but 4 for
  // a moved entry, which does not. An empty list gives 0 in both cases.
  if (ADraggedIndex < 0) return OnEntry ? AItemAtPoint : ACount;
  return OnEntry ? AItemAtPoint : std::max(ACount - 1, 0);
}

int ActionSetInsertIndex(int AItemAtPoint, int ACount, int ADraggedIndex) {
  const int Index = ActionSetDropIndex(AItemAtPoint, ACount, ADraggedIndex);
  // Moving entry 1 onto entry 3 puts the line at 4, behind entry 3, because the entries between
  // move up. Moving 3 onto 1 leaves it at 1.
  if (ADraggedIndex >= 0 && ADraggedIndex < Index) return Index + 1;
  return Index;
}

std::string NewActionSetNameError(const std::string& ATrimmedName,
                                  const TZtActionSetList& ASets) {
  // The lookup ignores case, so "main" is refused when "Main" exists.
  if (ATrimmedName.empty() || ASets.GetActionSetByName(ATrimmedName))
    return "Action set name \"" + ATrimmedName + "\" already exists";
  return {};
}

} // namespace hulvane
