#pragma once
// How entities depend on each other. A dependent object holds a TGeometryReference to each
// entity it uses; once bound, the reference is registered with its target as an observer, and
// the target reports to it when it is invalidated, about to change, updated, edited live or
// deleted. The owning entity lists its bound references so that its own lazy update brings its
// targets up to date first.
//
// A reference stores its target's name, so it can be made before the target exists (while a
// document is read); it binds to the entity of that name in its owner's list the first time it
// is used. Binding and unbinding both fire the owner's invalidating event: the owner treats a
// change of target like a change of the target.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ObjectBase.h"

namespace hulvane {

class IGraphics;
class TGeometry;
class TGeometryObject;
class TGeometryReference;

using TGeoReferenceEvent = std::function<void(TGeometry* AGeometry, TGeometryReference* AReference)>;
using TGeoEditUpdateEvent =
    std::function<void(TGeometry* AGeometry, TGeometryReference* AReference, IGraphics& View)>;

class TGeometryReference : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeometryReference", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  explicit TGeometryReference(TGeometryObject* AOwner);
  ~TGeometryReference() override;
  TGeometryReference(const TGeometryReference&) = delete;
  TGeometryReference& operator=(const TGeometryReference&) = delete;

  TGeometryObject* Owner() const { return FOwner; }
  // The target's current name while bound, else the stored name.
  const std::string& Name();
  // Stores the name: an empty one unbinds, one that names an entity of the owner's list binds
  // to it, one that names nothing leaves the binding as it is.
  void SetName(const std::string& Value);
  // The bound target; an unbound reference first tries to bind by its name (nullptr when no
  // entity of the owner's list has it yet; the next read tries again).
  TGeometry* Geometry();
  // Binds to another target (nullptr unbinds); nothing when it is the current one.
  void SetGeometry(TGeometry* Value);
  // Unbinds and takes the other reference's target name (the dying target's name while its
  // deletion is reported); the copy binds when first used.
  void Assign(TGeometryReference& AGeometryReference);
  // Unbinds and takes the entity's name (empty for nullptr); binds when first used.
  void Assign(const TGeometry* AGeometry);
  // Bound, without trying to bind.
  bool IsReferenced() const { return FGeometry != nullptr; }
  // The bound target, without trying to bind.
  TGeometry* BoundGeometry() const { return FGeometry; }
  // Bound, binding by name if it can.
  bool ValidateReference() { return Geometry() != nullptr; }
  TGeometry* DeletingGeometry() const { return FDeletingGeometry; }
  const std::string& DeletingName() const { return FDeletingName; }

  // The target's reports, passed on to the owner's handlers.
  void Invalidating() { DoInvalidating(); }
  void Changing() { DoChanging(); }
  void Updating() { DoUpdating(); }
  void EditUpdate(IGraphics& View) { DoEditUpdate(View); }
  // The target is being destroyed: the reference unbinds, then tells its owner, who can still
  // read the dying entity and its name.
  void Deleting(TGeometry* AGeometry);

  TGeoReferenceEvent OnUpdating;
  TGeoReferenceEvent OnChanging;
  // Also fired when the reference is bound or unbound.
  TGeoReferenceEvent OnInvalidating;
  TGeoReferenceEvent OnDeleting;
  TGeoEditUpdateEvent OnEditUpdate;
  // Free text for the owner's use.
  std::string Text;

protected:
  virtual void DoInvalidating();
  virtual void DoDeleting(TGeometry* AGeometry);
  virtual void DoChanging();
  virtual void DoUpdating();
  virtual void DoEditUpdate(IGraphics& View);

  // The entity of the stored name in the owner's list; nullptr without an owner or a list.
  TGeometry* FindByName() const;
  // Binds unless the target is the owner or depends on it through bound references; a binding
  // that would close such a cycle is refused for good (the stored name is cleared) and reported.
  void Attach(TGeometry* AGeometry);
  void Detach();
  bool BreaksCycle(TGeometry* AGeometry);

  std::string FName;
  std::string FDeletingName;
  TGeometryObject* FOwner = nullptr;
  TGeometry* FGeometry = nullptr;
  TGeometry* FDeletingGeometry = nullptr;

private:
  // Set while the deletion is reported: the owner's handler may free the reference.
  bool* FFreedWhileDeleting = nullptr;
};

// A plain list of references; it owns none of them.
class TGeometryReferences {
public:
  virtual ~TGeometryReferences() = default;

  int Count() const { return static_cast<int>(FList.size()); }
  TGeometryReference* GetReference(int Index) const;
  // The first reference of that name (any letter case), nullptr if none.
  TGeometryReference* GetReferenceByName(const std::string& AName);
  virtual void Add(TGeometryReference* AReference);
  // Removes the first occurrence.
  virtual void Delete(TGeometryReference* AReference);
  virtual void Clear() { FList.clear(); }
  int IndexOf(const TGeometryReference* AReference) const;
  // By each reference's name, ignoring letter case.
  int IndexOf(const std::string& AName);
  // By each reference's target; unbound references try to bind on the way.
  int IndexOf(const TGeometry* AGeometry);
  bool Contains(const TGeometryReference* AReference) const { return IndexOf(AReference) >= 0; }
  bool Contains(const std::string& AName) { return IndexOf(AName) >= 0; }
  bool Contains(const TGeometry* AGeometry) { return IndexOf(AGeometry) >= 0; }
  TGeometryReference* First() const { return GetReference(0); }
  TGeometryReference* Last() const { return GetReference(Count() - 1); }
  // Brings the target of every reference up to date, in order.
  void UpdateReferences(bool AQuietUpdate);

protected:
  std::vector<TGeometryReference*> FList;
};

// The references bound to one entity. Every report goes to the references from the last to the
// first, so that a reference may remove itself while it is told.
class TGeometryObservers : public TGeometryReferences {
public:
  void SendInvalidating();
  void SendDeleting(TGeometry* AGeometry);
  void SendChanging();
  void SendUpdating();
  void SendEditUpdate(IGraphics& View);

private:
  template <typename F>
  void ForEachLastFirst(F&& Call);
};

// The references one entity holds, made, owned and freed by this list. The owner sets the
// list's events once; every reference reports through them. A reference whose target dies is
// freed after the owner's deleting handler has seen it.
class TGeometryReferencesList : public TGeometryReferences {
public:
  explicit TGeometryReferencesList(TGeometry* AOwner) : FOwner(AOwner) {}
  ~TGeometryReferencesList() override;
  TGeometryReferencesList(const TGeometryReferencesList&) = delete;
  TGeometryReferencesList& operator=(const TGeometryReferencesList&) = delete;

  TGeometry* Owner() const { return FOwner; }
  // A new reference to the entity of that name, bound at once when the owner's list has it.
  // Raises when the name is the owner's own (compared with letter case).
  TGeometryReference* Add(const std::string& AName);
  // A new reference bound to the entity; raises for the owner itself.
  TGeometryReference* Add(TGeometry* AGeometry);
  using TGeometryReferences::Add;
  // Removes and frees the reference.
  void Delete(TGeometryReference* AReference) override;
  void Delete(const std::string& AName);
  void Delete(TGeometry* AGeometry);
  // Frees every reference, the last first.
  void Clear() override;
  // Clears, then references by name every target of the other list (a dying target by the name
  // it had).
  void Assign(TGeometryReferences& AGeometryReferences);

  TGeoReferenceEvent OnUpdating;
  TGeoReferenceEvent OnDeleting;
  TGeoReferenceEvent OnChanging;
  TGeoReferenceEvent OnInvalidating;
  TGeoEditUpdateEvent OnEditUpdate;

protected:
  void ReferenceUpdating(TGeometry* AGeometry, TGeometryReference* AReference);
  void ReferenceChanging(TGeometry* AGeometry, TGeometryReference* AReference);
  void ReferenceInvalidating(TGeometry* AGeometry, TGeometryReference* AReference);
  void ReferenceEditUpdate(TGeometry* AGeometry, TGeometryReference* AReference, IGraphics& View);
  // Tells the owner, then frees the reference unless the owner already took it away.
  void ReferenceDeleting(TGeometry* AGeometry, TGeometryReference* AReference);

private:
  TGeometryReference* Append(std::unique_ptr<TGeometryReference> AReference);
  void RaiseIfOwner(bool IsOwner) const;

  TGeometry* FOwner;
  // Cleared when the list is destroyed: an owner that deletes itself from its deleting handler
  // takes the list with it, and the list must not touch itself afterwards.
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

} // namespace hulvane
