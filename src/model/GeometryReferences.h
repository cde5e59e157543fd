#pragma once
// How entities depend on each other. A dependent object holds a TGeometryReference to each
// entity it uses; once bound, the reference is registered with its target as an observer, and
// the target reports to it when it is invalidated, about to change, updated, edited live or
// deleted. The owning entity lists its bound references so that its own lazy update brings its
// targets up to date first.
//
// This unit holds the binding and the notification protocol the entity base relies on; binding
// by name (references made before their target exists) builds on it.
#include <functional>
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
  // The bound target (nullptr while unbound).
  TGeometry* Geometry() const { return FGeometry; }
  // Binds to another target (nullptr unbinds); nothing when it is the current one.
  void SetGeometry(TGeometry* Value);
  bool IsReferenced() const { return FGeometry != nullptr; }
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

  void Attach(TGeometry* AGeometry);
  void Detach();

  std::string FName;
  std::string FDeletingName;
  TGeometryObject* FOwner = nullptr;
  TGeometry* FGeometry = nullptr;
  TGeometry* FDeletingGeometry = nullptr;
};

// A plain list of references; it owns none of them.
class TGeometryReferences {
public:
  virtual ~TGeometryReferences() = default;

  int Count() const { return static_cast<int>(FList.size()); }
  TGeometryReference* GetReference(int Index) const;
  virtual void Add(TGeometryReference* AReference);
  // Removes the first occurrence.
  virtual void Delete(TGeometryReference* AReference);
  virtual void Clear() { FList.clear(); }
  int IndexOf(const TGeometryReference* AReference) const;
  bool Contains(const TGeometryReference* AReference) const { return IndexOf(AReference) >= 0; }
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

} // namespace hulvane
