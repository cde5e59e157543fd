#pragma once
// Messages between entities, operations, the document and the tool windows. A message is sent
// through an entity list, which delivers it to every entity, the running operation and the
// list's message event and then frees it. Its class is its meaning: receivers test the class
// (M.InheritsFrom(TGeoListChange::ClassInfo)). Entity subsystems derive kinds of their own.
#include "foundation/ObjectBase.h"

namespace hulvane {

class TGeometryList;

class TGeoMessage : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoMessage", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  // The sending entity or operation; the dispatching list when nobody else set it.
  TObject* Sender = nullptr;
  // The list that dispatched it.
  TGeometryList* List = nullptr;
};

// The state of a hull transformation changed.
class TGeoChange : public TGeoMessage {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoChange", &TGeoMessage::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
};

// The set, order or data of the list's entities changed.
class TGeoListChange : public TGeoMessage {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoListChange", &TGeoMessage::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
};

// The document's contour settings changed.
class TGeoContoursChange : public TGeoMessage {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoContoursChange", &TGeoMessage::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
};

// Another document became the active one.
class TGeoActiveListChange : public TGeoMessage {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoActiveListChange", &TGeoMessage::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
};

// No document is active any more.
class TGeoClearActiveList : public TGeoMessage {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoClearActiveList", &TGeoMessage::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
};

// The selection changed and the list did not.
class TGeoSelectionChange : public TGeoMessage {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoSelectionChange", &TGeoMessage::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
};

// The selected entities are about to be deleted.
class TGeoClearingSelection : public TGeoMessage {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoClearingSelection", &TGeoMessage::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
};

// Close any open object popup menu.
class TGeoClearHulvanePopup : public TGeoMessage {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoClearHulvanePopup", &TGeoMessage::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
};

// An entity was invalidated.
class TGeoGeometryInvalidated : public TGeoMessage {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoGeometryInvalidated", &TGeoMessage::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
};

// An entity's data or name changed.
class TGeoGeometryChange : public TGeoMessage {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoGeometryChange", &TGeoMessage::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
};

// Show the attributes window for the sender.
class TGeoShowAttributesPanel : public TGeoMessage {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoShowAttributesPanel", &TGeoMessage::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
};

// An operation became the view's editor (its sender).
class TGeoEditorCreate : public TGeoMessage {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoEditorCreate", &TGeoMessage::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
};

// The current operation ended.
class TGeoEditorDestroy : public TGeoMessage {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoEditorDestroy", &TGeoMessage::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
};

// Select every polyline.
class TGeoSelectPolylines : public TGeoMessage {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoSelectPolylines", &TGeoMessage::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
};

// Select every arc.
class TGeoSelectArcs : public TGeoMessage {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoSelectArcs", &TGeoMessage::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
};

// Select every circle.
class TGeoSelectCircles : public TGeoMessage {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoSelectCircles", &TGeoMessage::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
};

// Select every plane.
class TGeoSelectPlanes : public TGeoMessage {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoSelectPlanes", &TGeoMessage::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
};

// Select every B-spline.
class TGeoSelectBSplines : public TGeoMessage {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoSelectBSplines", &TGeoMessage::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
};

// Select every polyline list.
class TGeoSelectPolyLists : public TGeoMessage {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoSelectPolyLists", &TGeoMessage::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
};

// Select every curve, of whatever curve class.
class TGeoSelectCurves : public TGeoMessage {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoSelectCurves", &TGeoMessage::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
};

// Select every surface, of whatever surface class.
class TGeoSelectSurfaces : public TGeoMessage {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoSelectSurfaces", &TGeoMessage::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
};

// Select every mesh.
class TGeoSelectMeshes : public TGeoMessage {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoSelectMeshes", &TGeoMessage::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
};

// Select every B-spline surface.
class TGeoSelectBSplineSurfaces : public TGeoMessage {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoSelectBSplineSurfaces", &TGeoMessage::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
};

// Select every polygon list.
class TGeoSelectPolygons : public TGeoMessage {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoSelectPolygons", &TGeoMessage::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
};

// Select every open group.
class TGeoSelectOpenGroups : public TGeoMessage {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoSelectOpenGroups", &TGeoMessage::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
};

// Select every closed group.
class TGeoSelectClosedGroups : public TGeoMessage {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoSelectClosedGroups", &TGeoMessage::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
};

// Select every opening.
class TGeoSelectOpenings : public TGeoMessage {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoSelectOpenings", &TGeoMessage::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
};

// Select every primitive.
class TGeoSelectPrimitives : public TGeoMessage {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoSelectPrimitives", &TGeoMessage::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
};

// An undo is about to run.
class TGeoBeforeUndo : public TGeoMessage {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoBeforeUndo", &TGeoMessage::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
};

// A redo is about to run.
class TGeoBeforeRedo : public TGeoMessage {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoBeforeRedo", &TGeoMessage::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
};

// Entities are about to be copied into the list.
class TGeoPreCopyMessage : public TGeoMessage {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoPreCopyMessage", &TGeoMessage::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
};

// Entities are about to be moved into the list.
class TGeoPrePasteMessage : public TGeoMessage {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoPrePasteMessage", &TGeoMessage::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
};

// Entities were copied into the list.
class TGeoPostCopyMessage : public TGeoMessage {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoPostCopyMessage", &TGeoMessage::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
};

// Entities were moved into the list.
class TGeoPostPasteMessage : public TGeoMessage {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoPostPasteMessage", &TGeoMessage::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
};

// Dependent entities must resolve their references again.
class TGeoValidateReferencesMessage : public TGeoMessage {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoValidateReferencesMessage", &TGeoMessage::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
};

// The surface realisation quality setting changed.
class TGeoChangeDigitisationQualityMessage : public TGeoMessage {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoChangeDigitisationQualityMessage", &TGeoMessage::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
};

// Hydrostatic results must be computed again.
class TGeoResetHydrostatics : public TGeoMessage {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoResetHydrostatics", &TGeoMessage::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
};

} // namespace hulvane
