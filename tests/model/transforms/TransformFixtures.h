#pragma once
// A document with a window-less view (the operation tests' fixture) holding entities made of
// points that the transform tools may move, and the helpers the transform tests share.
#include <string>

#include "kernel/Plane.h"

#include "model/ModelFixtures.h"
#include "model/document/UndoManager.h"
#include "model/operations/OperationFixtures.h"

namespace hulvane::testing {

// A plane entity as the mirror operation recognises one: by its class name, its plane its data.
class TPlaneEntityProbe : public TPointEntity {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoPlane", &TPointEntity::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  // Without extent it would be purged from the list as empty.
  TPlaneEntityProbe() { FStyle.Include(gsDoNotPurge); }
  TObject* GetData() const override { return const_cast<TPlane*>(&Data); }
  TPlane Data;
};

class TransformDocument : public OperationDocument {
public:
  TransformDocument() { RegisterTestEntityClasses(); }
  // A running operation leaves the view and is handed to the list, which frees it.
  ~TransformDocument() {
    if (View.EditorInterface() != nullptr) View.SetEditorInterface(nullptr);
    Doc.FreeEditors();
  }

  // A transformable entity through the given points, selected unless asked otherwise.
  TPointEntity* AddTransformable(const std::string& Name, std::initializer_list<TMVector> Points,
                                 bool Selected = true) {
    auto E = std::make_unique<TPointEntity>();
    E->SetName(Name);
    E->FStyle.Include(gsTransform);
    for (const TMVector& P : Points) E->AddPoint(P.X, P.Y, P.Z);
    auto* Added = static_cast<TPointEntity*>(Doc.Add(std::move(E)));
    Added->SetSelected(Selected);
    return Added;
  }
  TMVector PointOf(const TGeometry* G, int Index) {
    const TRPoint* P = G->GetPointObject(Index);
    return {P->X, P->Y, P->Z};
  }
  TPlaneEntityProbe* AddPlane(const std::string& Name, const TMPlane& Plane) {
    auto E = std::make_unique<TPlaneEntityProbe>();
    E->SetName(Name);
    E->Data.Assign(Plane);

    return static_cast<TPlaneEntityProbe*>(Doc.Add(std::move(E)));
  }
  int UndoSteps() { return Doc.UndoManager()->UndoStack().Count(); }
  // Starts the operation as the view's editor.
  template <class T> T* Start() {
    T* Operation = CreateOperation<T>(&Doc);
    View.SetEditorInterface(Operation);
    return Operation;
  }
};

} // namespace hulvane::testing
