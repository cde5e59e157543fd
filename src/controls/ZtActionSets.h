#pragma once
// Named minibar command sets: the application's actions collected by category, the sets of
// actions with their group breaks and wrap-arounds, and the per-user ".minibar" XML file that
// keeps them. Display-free: the Qt half wraps QActions and shows the set editor.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "controls/ZtActions.h"

namespace hulvane {

// An action of one of the program's action lists as the sets collect it: besides what a context
// action reads, its component name (the key in the file), its category and whether its list has
// images at all.
class IZtListedAction : public IZtPlatformAction {
public:
  virtual std::string Name() const = 0;
  virtual std::string Category() const = 0;
  virtual bool ListHasImages() const = 0;

protected:
  ~IZtListedAction() = default;
};

// One action list of the program, in its order; the actions are not owned.
using TZtActionListSource = std::vector<IZtListedAction*>;

// The last line of a category enumeration: every collected action.
inline constexpr const char* NoCategoryName = "(no category)";

// Actions referenced, not owned.
class TZtActionsList {
public:
  virtual ~TZtActionsList() = default;
  int Count() const { return static_cast<int>(FList.size()); }
  // None outside 0..Count - 1.
  IZtListedAction* GetAction(int Index) const;
  // The first action whose name equals the text without regard to case, else none.
  IZtListedAction* GetActionByName(const std::string& Name) const;
  void AddAction(IZtListedAction* Action);
  virtual void Clear() { FList.clear(); }
  // By name, without regard to case; equal names keep their order.
  virtual void Sort();

private:
  std::vector<IZtListedAction*> FList;
};

class TZtActionsCategory : public TZtActionsList {
public:
  explicit TZtActionsCategory(std::string AName) : FName(std::move(AName)) {}
  const std::string& Name() const { return FName; }

private:
  std::string FName;
};

class TZtActionCategories {
public:
  int Count() const { return static_cast<int>(FList.size()); }
  TZtActionsCategory* GetCategory(int Index) const;
  TZtActionsCategory* GetCategoryByName(const std::string& Name) const;
  // Appends a new empty category when none has that name.
  TZtActionsCategory* FindOrAddCategory(const std::string& Name);
  void Clear() { FList.clear(); }
  void Sort();
  // Every category name in order, then "(no category)".
  void Enumerate(std::vector<std::string>& AStrings) const;

private:
  std::vector<std::unique_ptr<TZtActionsCategory>> FList;
};

class TZtAllActions : public TZtActionsList {
public:
  TZtActionCategories& Categories() { return FCategories; }
  const TZtActionCategories& Categories() const { return FCategories; }
  // Takes every action of the list in order, except, with AExcludeNoImage, those without an
  // image (image index below 0 or no images in their list); a categorised one also goes to its
  // category.
  void AddActionList(const TZtActionListSource& AList, bool AExcludeNoImage);
  void Clear() override;
  // The actions, then the categories, then each category's actions.
  void Sort() override;

private:
  TZtActionCategories FCategories;
};

// A named, ordered list of set entries: actions, group breaks and wrap-arounds.
class TZtActionSet : public TZtContextActions {
public:
  explicit TZtActionSet(std::string AName = {}) : FName(std::move(AName)) {}
  const std::string& Name() const { return FName; }
  void SetName(const std::string& Value) { FName = Value; }

private:
  std::string FName;
};

class TZtActionSetList {
public:
  int Count() const { return static_cast<int>(FList.size()); }
  TZtActionSet* GetActionSet(int Index) const;
  TZtActionSet* GetActionSetByName(const std::string& Name) const;
  void Add(std::unique_ptr<TZtActionSet> AActionSet);
  TZtActionSet* Add(const std::string& AName);
  // Out of range or not in the list does nothing.
  void Delete(int Index);
  void Delete(TZtActionSet* AActionSet);
  void Clear() { FList.clear(); }
  void Enumerate(std::vector<std::string>& AStrings) const;

private:
  std::vector<std::unique_ptr<TZtActionSet>> FList;
};

enum TZtActionTextDisplay : uint8_t { tsName, tsCaption };

// The minibar's command sets of a document window.
class TZtMinibarActionSet {
public:
  TZtMinibarActionSet() = default;
  TZtMinibarActionSet(const TZtMinibarActionSet&) = delete;
  TZtMinibarActionSet& operator=(const TZtMinibarActionSet&) = delete;

  TZtAllActions& Actions() { return FActions; }
  TZtActionSetList& ActionSets() { return FActionSets; }
  const TZtActionSetList& ActionSets() const { return FActionSets; }

  // Referenced, not owned; the owner removes a list before it goes.
  const std::vector<const TZtActionListSource*>& ActionLists() const { return FActionLists; }
  void AddActionList(const TZtActionListSource* AList) { FActionLists.push_back(AList); }
  // Every reference to the list, last to first.
  void RemoveActionList(const TZtActionListSource* AList);

  bool ExcludeNoImageActions() const { return FExcludeNoImageActions; }
  void SetExcludeNoImageActions(bool Value) { FExcludeNoImageActions = Value; }
  // Bit n for TZtActionTextDisplay n; {tsName} at first.
  uint8_t TextDisplay() const { return FTextDisplay; }
  void SetTextDisplay(uint8_t Value) { FTextDisplay = Value; }
  const std::function<void()>& OnDefaultSetup() const { return FDefaultSetup; }
  void SetOnDefaultSetup(std::function<void()> Value) { FDefaultSetup = std::move(Value); }

  // Collects the actions of the referenced lists anew.
  void RebuildActions();
  // The caption without "&" with tsCaption; the name alone, or "caption (name)", with tsName.
  std::string ActionText(const IZtListedAction& AAction) const;

  void SaveToFile(const std::string& AFileName) const;
  void SaveToStream(std::ostream& AStream) const;
  // Replaces every set; actions not among the collected ones are dropped.
  void LoadFromFile(const std::string& AFileName);
  void LoadFromStream(std::istream& AStream);
  // The per-user file: UserDataFolder, the program name and ".minibar".
  static std::string ProfileFileName();
  // Loads the per-user file when it exists, else leaves the sets.
  void LoadFromProfile();
  void SaveToProfile() const;
  void ResetActionSets();

private:
  TZtAllActions FActions;
  TZtActionSetList FActionSets;
  std::vector<const TZtActionListSource*> FActionLists;
  std::function<void()> FDefaultSetup;
  bool FExcludeNoImageActions = false;
  uint8_t FTextDisplay = 1u << tsName;
};

// The "Name" of every "ActionSet" of the file in order; empty when there is no file.
void ReadActionSetNames(std::vector<std::string>& AStrings, const std::string& AFileName);
void ReadActionSetNames(std::vector<std::string>& AStrings, std::istream& AStream);

// The set editor's drop arithmetic. AItemAtPoint is the entry under the point (-1 for none),
// ADraggedIndex the entry being moved (-1 for a command from the other list).
// Where a drop inserts or moves to: a command goes before the entry under the point or after
// the last; a moved entry goes to the entry under the point, the last index on none.
int ActionSetDropIndex(int AItemAtPoint, int ACount, int ADraggedIndex);
// Where the red insertion line is shown: for a command the drop index; for a moved entry the
// index under the point (last on none), plus 1 when the dragged entry lies before it.
int ActionSetInsertIndex(int AItemAtPoint, int ACount, int ADraggedIndex);

// The check of a new set's name (trimmed): the message for an empty or existing name, else
// empty.
std::string NewActionSetNameError(const std::string& ATrimmedName, const TZtActionSetList& ASets);

} // namespace hulvane
