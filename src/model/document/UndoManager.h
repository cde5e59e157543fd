#pragma once
// The undo manager of a document: an undo stack and a redo stack of records, the grouping of
// the records made between a begin and an end of a document update into one step, and a
// relocation map so that records made before an object was deleted and brought back still find
// the object that stands for it now. Executing a record first files its opposite on the other
// stack, so redo is the same mechanism run the other way.
//
// This part knows nothing of entities: a record names its object by the object's serial id,
// which no other object ever gets, never by its address; 0 is no object.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ObjectBase.h"

namespace hulvane {

class TUndoManager;

// The serial id of the object a record is about; 0 for none.
using TUndoObjectId = uint64_t;
// Text lines of the debug window.
using TUndoStrings = std::vector<std::string>;

// The id as the debug texts show it: eight hexadecimal digits (more when it needs them).
std::string UndoIdText(TUndoObjectId AId);

// The object Current stands now for the one that older records know as Previous.
struct TPointerRelocation {
  TUndoObjectId Current = 0;
  TUndoObjectId Previous = 0;
};

class TPointerRelocationMap : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TPointerRelocationMap", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  int Count() const { return static_cast<int>(FList.size()); }
  bool Empty() const { return FList.empty(); }
  const TPointerRelocation& GetItem(int Index) const { return FList.at(Index); }

  // Appends a relocation unless the two are equal.
  void Add(TUndoObjectId Previous, TUndoObjectId Current);
  // The Current of the first relocation of Previous; Previous itself when there is none.
  TUndoObjectId Map(TUndoObjectId Previous) const;
  // Removes every relocation with exactly that pair.
  void DeleteMap(TUndoObjectId Previous, TUndoObjectId Current);
  // Removes every relocation to Current.
  void DeleteMapsTo(TUndoObjectId Current);
  void Delete(int Index);
  void Clear() { FList.clear(); }
  std::unique_ptr<TPointerRelocationMap> Copy() const;
  // Previous and Current swapped in every relocation.
  std::unique_ptr<TPointerRelocationMap> CopyReverse() const;
  // Composes the other map into this one: a relocation (P, C) of the other becomes (P, Map(C)),
  // and this map's (C, Map(C)) goes, as P now reaches Map(C) directly.
  void Merge(const TPointerRelocationMap& APointerRelocationMap);
  // A non-empty map is pushed to the manager as a map record; the map is emptied in any case.
  void Save(TUndoManager& UndoManager);
  // One line "Previous -> Current" per relocation.
  void Description(TUndoStrings& Strings) const;

private:
  std::vector<TPointerRelocation> FList;
};

// The abstract record.
class TUndo : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TUndo", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  virtual std::string Description() const;
  virtual void Execute() = 0;
  virtual void ListDescription(TUndoStrings& Strings) const;
  // Executes a record taken off a stack. The record is handed over: it is freed afterwards,
  // unless it filed itself as its own opposite.
  static void Run(std::unique_ptr<TUndo> ARecord);
  // Starts bringing into the cache what executing the record will read, a few records before it
  // runs: a group that changes much of a large document would otherwise wait on memory for every
  // record in turn. Stages come in order, from 1 on, each nearer the record's turn, and each
  // may read only what the stage before fetched. Nothing in the base.
  virtual void Prefetch(int Stage) const;

  // Hands the opposite of this record to the manager.
  void PushOpposite(std::unique_ptr<TUndo> AUndo);
  // The manager stamped in when the record was pushed; nullptr before.
  TUndoManager* UndoManager() const { return FUndoManager; }
  void SetUndoManager(TUndoManager* Value) { FUndoManager = Value; }

protected:
  // Run's step: Self owns this record. The default executes it and lets Self free it.
  virtual void ExecuteOwned(std::unique_ptr<TUndo> Self);

  TUndoManager* FUndoManager = nullptr;
};

// An owning list of records.
class TUndoList {
public:
  int Count() const { return static_cast<int>(FList.size()); }
  TUndo* GetUndo(int Index) const;
  void Add(std::unique_ptr<TUndo> AUndo);
  // Frees the record.
  void Delete(int Index);
  // Removes the first occurrence and frees it.
  void Remove(TUndo* AUndo);
  // Removes the record and hands it over.
  std::unique_ptr<TUndo> Extract(int Index);
  TUndo* First() const { return GetUndo(0); }
  TUndo* Last() const { return GetUndo(Count() - 1); }
  void Clear();
  // Room for AMore records beyond those held.
  void Reserve(int AMore);

private:
  std::vector<std::unique_ptr<TUndo>> FList;
};

// A stack of records; its top is the last element.
class TUndoStack : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TUndoStack", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  void Push(std::unique_ptr<TUndo> AUndo) { FList.Add(std::move(AUndo)); }
  // The top, handed over; nullptr when empty.
  std::unique_ptr<TUndo> Pop();
  TUndo* Peek() const { return FList.Last(); }
  // The record at Index from the bottom; nullptr outside.
  TUndo* At(int Index) const { return FList.GetUndo(Index); }
  void Clear() { FList.Clear(); }
  int Count() const { return FList.Count(); }
  void Reserve(int AMore) { FList.Reserve(AMore); }
  // The records' lines from the bottom to the top (the strings are replaced).
  void Description(TUndoStrings& Strings) const;

private:
  TUndoList FList;
};

// Records undone as one step, in the reverse of the order they were pushed in.
class TUndoGroup : public TUndo {
public:
  static constexpr TClassDescriptor ClassInfo{"TUndoGroup", &TUndo::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TUndoGroup() : FUndoStack(std::make_unique<TUndoStack>()) {}
  int Count() const { return FUndoStack->Count(); }
  bool Empty() const { return Count() == 0; }
  void Push(std::unique_ptr<TUndo> AUndo) { FUndoStack->Push(std::move(AUndo)); }
  std::unique_ptr<TUndo> Pop() { return FUndoStack->Pop(); }
  void Reserve(int AMore) { FUndoStack->Reserve(AMore); }

  // "UndoGroup(<count>)".
  std::string Description() const override;
  // Runs the records last to first inside one group level of the manager, so that their
  // opposites form one group too.
  void Execute() override;
  // Its own line, then the records' lines indented by three blanks.
  void ListDescription(TUndoStrings& Strings) const override;

private:
  std::unique_ptr<TUndoStack> FUndoStack;
};

// Restores relocations of the manager's map.
class TUndoPRMOperation : public TUndo {
public:
  static constexpr TClassDescriptor ClassInfo{"TUndoPRMOperation", &TUndo::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  // Holds a copy of the map.
  explicit TUndoPRMOperation(const TPointerRelocationMap& APointerRelocationMap);
  // Holds the map with every relocation reversed.
  static std::unique_ptr<TUndoPRMOperation> CreateReverse(const TPointerRelocationMap& APointerRelocationMap);

  const TPointerRelocationMap& Map() const { return *FPRM; }
  // Merges the map into the manager's and files the reverse as its opposite.
  void Execute() override;
  // One line "PRM Previous -> Current" per relocation.
  void ListDescription(TUndoStrings& Strings) const override;

private:
  explicit TUndoPRMOperation(std::unique_ptr<TPointerRelocationMap> APRM) : FPRM(std::move(APRM)) {}
  std::unique_ptr<TPointerRelocationMap> FPRM;
};

class TUndoObject;
// Tells a record's constructor that it makes the opposite of the given record.
struct TUndoOppositeOf {
  const TUndoObject& Record;
};

// A record about one object, named by its id as it was when the record was made.
class TUndoObject : public TUndo {
public:
  static constexpr TClassDescriptor ClassInfo{"TUndoObject", &TUndo::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  std::string Description() const override { return FDescription; }
  // The record that undoes this one, made from this record.
  virtual std::unique_ptr<TUndoObject> CreateOpposite() = 0;

  TUndoObjectId Reference() const { return FReference; }
  // The object that stands for the reference now: the reference mapped through the manager's
  // relocation map (unmapped before the record is pushed).
  TUndoObjectId CurrentObject() const;

protected:
  // A record about the object.
  explicit TUndoObject(TUndoObjectId AReference) : FReference(AReference) {}
  // An opposite: the manager and the reference of the given record.
  explicit TUndoObject(TUndoOppositeOf AOpposite);

  TUndoObjectId FReference = 0;
  std::string FDescription;
};

// Undoes the creation of an object.
class TUndoCreateObject : public TUndoObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TUndoCreateObject", &TUndoObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  // Files the opposite, acts on the current object, and drops the relocation to it.
  void Execute() override;
  // Acts on the object that stands for the reference now.
  virtual void Execute(TUndoObjectId AObject) = 0;

protected:
  using TUndoObject::TUndoObject;
};

// Undoes a change of an object.
class TUndoModifyObject : public TUndoObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TUndoModifyObject", &TUndoObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  // Files the opposite, then acts on the current object.
  void Execute() override;
  virtual void Execute(TUndoObjectId AObject) = 0;

protected:
  using TUndoObject::TUndoObject;
  // While the manager takes opposites, a record that can trade its state with the object's runs
  // through ExecuteAsOpposite; otherwise as Execute.
  void ExecuteOwned(std::unique_ptr<TUndo> Self) override;
  // A record that holds the object's whole state may give it to the object and keep the
  // object's present state in exchange: it then files itself (Self) as its own opposite, which
  // costs no copy. Files exactly what Execute would, in the same order. The default runs Execute.
  virtual void ExecuteAsOpposite(std::unique_ptr<TUndo> Self);
};

// Undoes the deletion of an object: brings back an object that stands for it from now on.
class TUndoDestroyObject : public TUndoObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TUndoDestroyObject", &TUndoObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  // Brings the object back, maps the reference to it and files the opposite; nothing more when
  // nothing came back.
  void Execute() override;
  // The id of the object brought back; 0 for none.
  virtual TUndoObjectId Execute(TUndoObjectId AObject) = 0;

protected:
  using TUndoObject::TUndoObject;
};

enum TUndoManagerMode : uint8_t { umEditing, umUndoing, umRedoing };

// The debug window of a manager, made by a factory of the user interface. The manager shows and
// refreshes it and frees it with itself; a window closed by the user tells the manager first.
class IUndoInformationForm {
public:
  virtual ~IUndoInformationForm() = default;
  virtual void ShowForm() = 0;
  // Shows the manager's stacks and map as they are now.
  virtual void UpdateForm() = 0;
  // The manager is going away: the window must not reach it any more.
  virtual void ReleaseManager() = 0;
};
using TUndoInformationFormFactory = std::function<IUndoInformationForm*(TUndoManager& AManager)>;
// Installs (or, with an empty factory, removes) the maker of debug windows.
void RegisterUndoInformationForm(TUndoInformationFormFactory AFactory);

class TUndoManager : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TUndoManager", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TUndoManager();
  // Frees the debug window, the map and both stacks with every record.
  ~TUndoManager() override;
  TUndoManager(const TUndoManager&) = delete;
  TUndoManager& operator=(const TUndoManager&) = delete;

  // Records a new change; the manager takes the record over in every case (and frees it at once
  // while disabled or while a record executes).
  void Push(std::unique_ptr<TUndo> AUndo);
  // Files the opposite of a record being executed.
  void PushOpposite(std::unique_ptr<TUndo> AUndo);
  // A group of ACount records is about to execute inside an open group level: the group that
  // gathers their opposites makes room for them at once rather than growing one by one.
  void ReserveOpposites(int ACount);
  // Open and close a group; they nest. EndUndo at level 0 raises.
  void BeginUndo();
  void EndUndo();
  void Undo();
  void Redo();
  // There is a record and no group level is open.
  bool CanUndo() const;
  bool CanRedo() const;
  // Empties the map and both stacks (an open group stays).
  void Clear();

  bool Enabled() const { return FEnabled; }
  // Opposites are filed now (a record is executing): PushOpposite keeps what it is given.
  bool TakesOpposites() const { return FEnabled && FUndoMode != umEditing; }
  // A change of value clears everything.
  void SetEnabled(bool Value);
  TUndoManagerMode UndoMode() const { return FUndoMode; }
  // The object a creation record is deleting while it executes; 0 otherwise. Any other object
  // deleted while a record executes goes because of it (a dependant deleting itself) and is filed
  // as part of the opposite.
  TUndoObjectId DeletingObject() const { return FDeletingObject; }
  void SetDeletingObject(TUndoObjectId Value) { FDeletingObject = Value; }
  int GroupUndoLevel() const { return FGroupUndoLevel; }
  // nullptr at level 0; the open group; raises when a level is open but no group exists yet.
  TUndoGroup* UndoGroup() const;
  bool NextUndoIsGroup() const;
  bool NextRedoIsGroup() const;
  const TUndoStack& UndoStack() const { return *FUndoStack; }
  const TUndoStack& RedoStack() const { return *FRedoStack; }
  const TPointerRelocationMap& PointerRelocationMap() const { return *FPointerRelocationMap; }

  // --- relocation map
  // Adds a relocation when both are objects and they differ.
  void AddMap(TUndoObjectId Previous, TUndoObjectId Current);
  void DeleteMap(TUndoObjectId Previous, TUndoObjectId Current);
  void Merge(const TPointerRelocationMap& APointerRelocationMap);
  TUndoObjectId Map(TUndoObjectId Previous) const;

  // --- debug window
  void UndoStackDefinition(TUndoStrings& Strings) const;
  void RedoStackDefinition(TUndoStrings& Strings) const;
  void PRMStackDefinition(TUndoStrings& Strings) const;
  // Makes the window when there is none (and a user interface to make it), shows and fills it.
  void ShowInformationForm();
  IUndoInformationForm* InformationForm() const { return FInformationForm; }
  // The window tells the manager that it is closing.
  void InformationFormClosed(IUndoInformationForm* AForm);
  // Refreshes the window after a change of the stacks.
  void Changed();

private:
  // Files a record that EndUndo released: a new change while editing, an opposite otherwise.
  void File(std::unique_ptr<TUndo> AUndo);
  void Step(TUndoStack& From, TUndoManagerMode Mode, const char* Refusal);

  IUndoInformationForm* FInformationForm = nullptr;
  TUndoManagerMode FUndoMode = umEditing;
  TUndoObjectId FDeletingObject = 0;
  bool FEnabled = true;
  int FGroupUndoLevel = 0;
  std::unique_ptr<TUndoGroup> FUndoGroup;
  std::unique_ptr<TUndoStack> FUndoStack;
  std::unique_ptr<TUndoStack> FRedoStack;
  std::unique_ptr<TPointerRelocationMap> FPointerRelocationMap;
};

} // namespace hulvane
