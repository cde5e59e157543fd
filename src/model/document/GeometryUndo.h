#pragma once
// The undo records of a document's entities. A record names its entity by the entity's serial
// id and finds it in the list it belonged to when it executes; an entity that is no longer
// there is passed over. Undo works by stored copies: a change record holds the entity as it
// was, a deletion record holds the deleted entity's copy until it is added back.
#include <memory>

#include "model/Geometry.h"
#include "model/document/UndoManager.h"

namespace hulvane {

class TGeometryList;

// The entity of that serial id in the list; nullptr when the list or the entity is not there.
TGeometry* FindGeometryById(const TGeometryList* AList, TUndoObjectId AId);

// Undoes an entity's creation: "Create <class>.<name>"; executing deletes the entity.
class TUndoCreateObjectGeometry : public TUndoCreateObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TUndoCreateObjectGeometry", &TUndoCreateObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  explicit TUndoCreateObjectGeometry(TGeometry& AGeometry);
  explicit TUndoCreateObjectGeometry(TUndoOppositeOf AOpposite);

  // An entity that had no name when the record was made (one named just after it was added)
  // is described by the name it has now.
  std::string Description() const override;

  using TUndoCreateObject::Execute;
  void Execute(TUndoObjectId AObject) override;
  // A deletion record of the entity as it is now.
  std::unique_ptr<TUndoObject> CreateOpposite() override;
  TGeometryList* List() const { return FList; }

private:
  void Initialise(TGeometry* AGeometry);
  TGeometryList* FList = nullptr;
};

// Undoes a change: "Change <class>.<name>"; holds a copy of the entity before the change. Run by
// the manager it trades that state with the entity's present one and stands as its own opposite
// (redoing trades them back), so an undo or redo makes no copy; entity classes that cannot trade
// their state are copied and assigned as before.
class TUndoModifyObjectGeometry : public TUndoModifyObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TUndoModifyObjectGeometry", &TUndoModifyObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  explicit TUndoModifyObjectGeometry(TGeometry& AGeometry);
  explicit TUndoModifyObjectGeometry(TUndoOppositeOf AOpposite);

  // An entity that had no name when the record was made (one named just after it was added)
  // is described by the name it has now.
  std::string Description() const override;

  using TUndoModifyObject::Execute;
  // Gives the entity the stored state back.
  void Execute(TUndoObjectId AObject) override;
  // A change record of the entity's present state.
  std::unique_ptr<TUndoObject> CreateOpposite() override;
  const TGeometry* Geometry() const { return FGeometry.get(); }
  TGeometryList* List() const { return FList; }

  // Stage 1: the stored copy, the text and the entry of the entity's id; stage 2: the entity;
  // stages 3 to 6 both entities' stages 0 to 3 (TGeometry::Prefetch).
  void Prefetch(int Stage) const override;

protected:
  void ExecuteAsOpposite(std::unique_ptr<TUndo> Self) override;

private:
  void Initialise(TGeometry* AGeometry);
  // The entity is about to change: an entity edited other than it stops being edited.
  static void EndOtherEditing(TGeometry& AGeometry);
  TGeometryList* FList = nullptr;
  std::unique_ptr<TGeometry> FGeometry;
};

// Undoes a deletion: "Delete <class>.<name>"; executing adds the stored copy back.
class TUndoDestroyObjectGeometry : public TUndoDestroyObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TUndoDestroyObjectGeometry", &TUndoDestroyObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  explicit TUndoDestroyObjectGeometry(TGeometry& AGeometry);
  explicit TUndoDestroyObjectGeometry(TUndoOppositeOf AOpposite);

  using TUndoDestroyObject::Execute;
  // The id of the entity added back; 0 when there is no copy (or no list) to add.
  TUndoObjectId Execute(TUndoObjectId AObject) override;
  // A creation record of the entity that came back.
  std::unique_ptr<TUndoObject> CreateOpposite() override;
  const TGeometry* Geometry() const { return FGeometry.get(); }
  TGeometryList* List() const { return FList; }
  // The place in the list the entity had; the copy goes back there, so that an undone deletion
  // leaves the document as it was, order included. -1 when unknown (the copy is appended).
  int Index() const { return FIndex; }

private:
  void Initialise(TGeometry* AGeometry);
  TGeometryList* FList = nullptr;
  std::unique_ptr<TGeometry> FGeometry;
  int FIndex = -1;
};

} // namespace hulvane
