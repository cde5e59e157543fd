#pragma once
// The entity base. Every object of a design document (curves, surfaces, meshes, planes, groups,
// analyses, annotations) is a TGeometry: named, coloured, shown or hidden, selectable, with
// capabilities (styles) and run-time states, cached bounds, lazy recomputation of derived data,
// drawing through its owner list, screen picking, transformation and the hooks that files,
// scripts and references use. Entity classes override what they support; the base does nothing,
// answers neutrally or raises an error naming the missing capability.
//
// TGeometryObject is an editor (it may edit in a view) that may belong to an entity list;
// TGeometryFrameObject adds the edit frame, the object menu and message sending, and is also the
// base of interactive operations.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Geom.h"
#include "foundation/ZtColors.h"
#include "foundation/ZtMaths.h"
#include "model/GeometryMenu.h"
#include "model/GeometryMessages.h"
#include "model/GeometryReferences.h"
#include "model/GeometryTypes.h"
#include "model/PointInfo.h"
#include "view3d/contracts/EditorInterface.h"

namespace hulvane {

class TBSpline;
class TCommand;
class TGeometry;
class TGeometryClassDescriptor;
class TGeometryClassReference;
class TGeometryFrameObject;
class TGeometryList;
class TGeometryQuery;
class TGeometrySnapInfo;
class THullRepresentation;
class TMacroFile;
class TPolyline;
class TPolylineList;
class TSectionsSummary;
class TSurfaces;
struct THydrostaticsSummary;

// A class reference of an entity class: its descriptor object (GeometryClasses.h).
using TGeometryClass = const TGeometryClassDescriptor*;
using TGeometryClassSetArray = std::vector<TGeometryClass>;

// The object's page in the attributes tool window, made by a frame factory of the user
// interface. The core only refreshes and releases it.
class IGeometryEditFrame {
public:
  virtual ~IGeometryEditFrame() = default;
  // Shows the object's current values.
  virtual void UpdateFrame() = 0;
  // The object is going away: the frame must not reach it any more.
  virtual void ReleaseObject() = 0;
};

// Makes the frame of an object; AOwner is the user interface's parent widget, opaque to the core.
using TEditFrameFactory =
    std::function<IGeometryEditFrame*(TGeometryFrameObject& AObject, void* AOwner)>;
// Installs (or, with an empty factory, removes) the factory of a frame class.
void RegisterEditFrameFactory(const std::string& AFrameClassName, TEditFrameFactory AFactory);
// A new frame of that class for the object; nullptr when no factory is installed (headless).
IGeometryEditFrame* CreateRegisteredEditFrame(const std::string& AFrameClassName,
                                              TGeometryFrameObject& AObject, void* AOwner);

// An editor that may belong to an entity list.
class TGeometryObject : public TEditorInterface {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeometryObject", &TEditorInterface::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  // The list that owns the object, nullptr while it belongs to none.
  TGeometryList* Owner() const { return FOwner; }

protected:
  TGeometryList* FOwner = nullptr;
};

// An editor with an edit frame, an object menu and message sending.
class TGeometryFrameObject : public TGeometryObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeometryFrameObject", &TGeometryObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TGeometryFrameObject() = default;
  // Frees the object menu; the frame, which its window owns, is only released.
  ~TGeometryFrameObject() override;
  TGeometryFrameObject(const TGeometryFrameObject&) = delete;
  TGeometryFrameObject& operator=(const TGeometryFrameObject&) = delete;

  virtual IGeometryEditFrame* CreateEditFrame(void* AOwner);
  virtual void CreateObjectMenu();
  // Subclasses set checks and enabling before the menu shows.
  virtual void UpdateObjectMenu(TGMenuItem& AObjectMenu);
  // Subclasses add their items.
  virtual void PopulateObjectMenu(TGMenuItem& AObjectMenu);
  // Stamps the sender and hands the message to the owner list, which delivers and frees it;
  // without an owner the message is dropped.
  virtual void SendMessage(std::unique_ptr<TGeoMessage> AMessage);
  // Once only: queues the object with its list, which frees it later (FreeEditors), never inside
  // its own event handlers. The list owns the object from this call on.
  virtual void Finish();
  virtual void HandleMessage(TGeoMessage& AMessage);
  virtual void FreeFrame();
  virtual void UpdateFrame();

  // Makes the frame through CreateEditFrame and remembers it.
  IGeometryEditFrame* EditFrame(void* AOwner);
  IGeometryEditFrame* Frame() const { return FFrame; }
  // The frame tells its object that it was destroyed by its window.
  void FrameDestroyed(IGeometryEditFrame* AFrame);
  bool FinishedWithMe() const { return FFinishedWithMe; }

  // Menu building: an item under the object menu (remembered as the last item), and an item
  // under the last item (nullptr when there is none).
  TGMenuItem* AddMenuItem(const std::string& Caption, TNotifyEvent OnClick);
  TGMenuItem* AddSubMenuItem(const std::string& Caption, TNotifyEvent OnClick);
  void FreeObjectMenu();
  // The menu as it stands, without building it.
  TGMenuItem* CurrentObjectMenu() const { return FObjectMenu.get(); }

protected:
  IGeometryEditFrame* FFrame = nullptr;
  bool FFinishedWithMe = false;
  std::unique_ptr<TGMenuItem> FObjectMenu;
  TGMenuItem* FLastMenuItem = nullptr;
};

// The entity proper.
class TGeometry : public TGeometryFrameObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeometry", &TGeometryFrameObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  // The class-level operations of the entity's class; every entity class answers its own.
  virtual const TGeometryClassDescriptor& GeometryClass() const;

  TGeometry();
  // Tells the observers first (each reference unbinds and reports the deletion).
  ~TGeometry() override;

  // A number no other entity of this run has had or will have; undo and references key on it.
  uint64_t SerialId() const { return FSerialId; }

  // --- naming
  virtual std::string GetTreeName() const;
  virtual std::string GetName() const;
  virtual void SetName(const std::string& Value);
  bool HasName() const { return !GetName().empty(); }
  // True for entities that act on other entities' TGeoGeometryInvalidated: only these receive
  // it from their list (asked once, when they join it).
  virtual bool ActsOnInvalidations() const { return false; }
  // False for entities that do nothing on the list-wide notices (TGeoListChange,
  // TGeoSelectionChange, TGeoGeometryChange, TGeoBeforeUndo, TGeoBeforeRedo): their list then
  // leaves them out of those (asked once, when they join it). Every class is taken to act on them
  // unless it says otherwise.
  virtual bool ActsOnListNotices() const { return true; }
  // A rename typed by the user: made unique in the owner list, announced when changed.
  void SetUIName(const std::string& Value);
  // Names an unnamed entity of a list uniquely, after AName or else after its kind.
  std::string InitialiseName(const std::string& AName);
  // The kind of the entity's class, "BSpline Surface".
  std::string EntityName() const;

  virtual void SetOwner(TGeometryList* Value);

  // --- colour, capabilities, states, visibility, selection
  TColor Color() const { return FColor; }
  virtual void SetColor(TColor Value);
  bool HasColor() const { return FHasColor; }
  TGeometryColors& Colors() { return *FColors; }
  TGeomStyles Style() const { return FStyle; }
  virtual void SetStyle(TGeomStyles Value);
  TGeomStates State() const { return FState; }
  // The interaction states are set by the editing code.
  void SetState(TGeomStates Value) { FState = Value; }
  bool Selected() const { return FSelected; }
  virtual void SetSelected(bool Value);
  // Selected or highlighted under the mouse.
  bool Highlighted() const { return FSelected || FHighlighted; }
  void SetHighlighted(bool Value);
  TGeometryVisibility Visible() const { return FVisible; }
  virtual void SetVisible(TGeometryVisibility Value);
  bool Editing() const { return FState.Contains(gsEditing); }
  // Needs an owner: true makes the entity the list's edit object, false ends its editing.
  void SetEditing(bool Value);
  bool Invalidated() const { return FInvalidated; }
  virtual TGeometryHighlightGroup GetHighlightGroup() const;

  // --- draw switches
  bool Mirrored() const { return FStyle.Contains(gsHasMirrored) && FState.Contains(gsMirrored); }
  void SetMirrored(bool Value);
  bool DrawOutline() const { return FState.Contains(gsOutline); }
  bool DrawParameters() const {
    return FStyle.Contains(gsHasParameters) && FState.Contains(gsParameters);
  }
  bool DrawCurveCurvature() const {
    return FStyle.Contains(gsHasCurveCurvature) && FState.Contains(gsCurveCurvature);
  }
  bool DrawSurfaceCurvature() const {
    return FStyle.Contains(gsHasSurfaceCurvature) && FState.Contains(gsSurfaceCurvature);
  }
  bool DrawCalculationSections() const {
    return FStyle.Contains(gsHasSectionArea) && FState.Contains(gsCalculationSections);
  }
  // Switches the contours off when the document has none any more.
  bool DrawContours();
  // The owner list has contour settings that are not empty.
  bool ContoursAvailable() const;
  virtual bool GetCanDrawOutline();
  virtual bool GetCanDrawParameters();
  virtual bool GetCanDrawCurveCurvature();
  virtual bool GetCanDrawSurfaceCurvature();
  virtual bool GetCanDrawContours();
  virtual bool GetCanDrawCalculationSections();
  virtual void SetDrawContours(bool Value);
  virtual void SetDrawOutline(bool Value);
  virtual void SetDrawParameters(bool Value);
  virtual void SetDrawCurveCurvature(bool Value);
  virtual void SetDrawSurfaceCurvature(bool Value);
  virtual void SetDrawCalculationSections(bool Value);

  // --- data and children
  // The kernel object the entity wraps (a polyline, a surface, a network node).
  virtual TObject* GetData() const;
  virtual int GetChildCount() const;
  virtual TGeometry* GetChildren(int Index) const;
  // True when the entity is of any of the classes (or a descendant).
  bool ClassIs(const TGeometryClassSetArray& ValidClasses) const;
  bool ClassIs(std::initializer_list<TGeometryClass> ValidClasses) const;

  // --- hull capabilities (raise unless the class has them; callers test the style first)
  virtual bool GetHasDesignDraught() const;
  virtual double GetDesignDraught();
  virtual void SetDesignDraught(double Value);
  virtual THydrostaticsSummary GetHydrostatics();
  virtual TSectionsSummary GetSectionArea();
  // Owned by the entity.
  virtual TPolylineList* GetCalculationSections();
  virtual THullRepresentation* GetHullRepresentation();
  virtual THydrostaticsSummary EvaluateHydrostatics(const TMPlane& Waterplane);
  virtual TSectionsSummary EvaluateSectionArea(const TMPlane& Waterplane);
  virtual void AsPolyline(TPolyline& APolyline);
  virtual void AsBSpline(TBSpline& ABSpline);
  virtual void AsSurfaces(TSurfaces& ASurfaces);
  virtual double Expression(const std::string& AExpression);
  // Intersection points with a plane; nullptr when the class has none.
  virtual std::unique_ptr<TPolyline> PlaneIntersectionPoints(const TMPlane& APlane);

  // --- ".geo" file (GeometryFile.h): the entity's whole block, header line included; nothing
  // in the base. Load reads what follows the header line.
  virtual void Save(std::ostream& F);
  virtual void Load(std::istream& F);

  // --- points
  virtual std::unique_ptr<TPointInfo> CreatePointInfo();
  virtual void AssignPointInfo(int Index, TPointInfo& APointInfo, IGraphics* View);
  virtual int GetNumPoints() const;
  virtual TRPoint* GetPointObject(int Index) const;
  // The entity's one point-information object filled for the point: the same object every
  // time, valid until the next call.
  TPointInfo& GetPointInfo(int Index, IGraphics* View);
  virtual TMaxMin SelectedPointsBounds(IGraphics* View);
  virtual void SelectAll();
  virtual void DeleteSelection();

  // --- lazy update
  void Invalidate();
  void GeometryChange(bool UpdateNow);
  void Update(bool AQuietUpdate);
  void UpdateBoundsBox();
  // The cached bounds, recomputed first when they span fewer than two dimensions.
  const TMaxMin& BoundsBox();
  virtual bool RequiresPurge();
  // True when RequiresPurge answers false whenever the cached bounds have an extent (it asks for
  // no more than the base's rule does): the list then need not ask the entity while they have
  // one (asked once, when it joins). False in the base, whose derived classes purge by rules of
  // their own.
  virtual bool PurgedOnlyWithoutExtent() const { return false; }
  // The cached bounds span a length in some direction (what the base's purge rule asks).
  bool BoundsHaveExtent() const {
    return !(FBoundsBox.MaxX <= FBoundsBox.MinX && FBoundsBox.MaxY <= FBoundsBox.MinY &&
             FBoundsBox.MaxZ <= FBoundsBox.MinZ);
  }
  // Forwarded to the owner list.
  void BeginUpdate(TGeometryUpdateOptions Options);
  void EndUpdate(bool SuppressRefresh);
  // Asks the owner list to delete (and free) the entity; the entity is gone afterwards.
  void DeleteSelf();

  // --- copying and transforming
  // An undo record before a change, and the observers told that the entity is about to change.
  virtual void ModifyUndo();
  virtual void Assign(const TGeometry& AGeometry);
  // Starts bringing into the cache what updating the entity or trading its state reads, one level
  // of its objects per stage: stage 0 the class's own fields (the base's are PrefetchEntityObject's),
  // each later stage only what the stage before fetched. Work over many entities asks a few
  // entities ahead, so that the memory arrives while others are worked on. Nothing in the base.
  virtual void Prefetch(int Stage) const;
  // Whether ExchangeState can trade this entity's state with AOther: false in the base, true
  // in a class that trades its own state, for another entity of exactly its class.
  virtual bool CanExchangeState(const TGeometry& AOther) const;
  // Trades states with AOther without allocating (undo and redo trade an entity's state with the
  // copy their record keeps): this entity ends as Assign(AOther) would leave it, with the same
  // notifications, and AOther as Copy() of this entity would have been. Only when
  // CanExchangeState(AOther).
  virtual void ExchangeState(TGeometry& AOther);
  // Work over many entities calls this on an entity it has just changed, while the entity's data
  // is still in the cache: a class may make now what its next update would otherwise make from
  // the data (a large document would have left the cache by then). Everything stays as the
  // update alone would leave it; nothing in the base.
  virtual void PrepareUpdate();
  void AssignNameAndColor(const TGeometry& AGeometry);
  // A registry clone when the class can be copied, else nullptr.
  std::unique_ptr<TGeometry> Copy() const;
  void Transform(const TMMatrix& AMatrix);
  void Transform(const TTransformationFunction& ATransformation);

  // --- picking and snapping
  bool CanScreenSelect(TGeomScreenSelectQuery ScreenSelectQuery) const;
  // The smallest screen distance to any point; 1e33 when hidden or without points.
  virtual double SelectByPoint(const TPoint& ScreenPoint, IGraphics& View);
  virtual bool SelectByRegion(const TRect& Region, IGraphics& View);
  TMaxMin SelectionZoomExtents(IGraphics& View);
  void SnapInfo(TGeometrySnapInfo& ASnapInfo);
  virtual void DoSnapInfo(TGeometrySnapInfo& ASnapInfo);
  virtual void Query(TGeometryQuery& AGeometryQuery);

  // --- drawing: an entity asks its list, which knows the views
  using TEditorInterface::Draw;
  virtual void Draw();
  virtual void Undraw();
  void Redraw();
  void Render();
  void DrawEntity(IGraphics& View);
  void UndrawEntity(IGraphics& View);
  void PreviewDrawEntity(IGraphics& View);
  void TransparentDrawEntity(IGraphics& View);
  virtual void DrawWithColor(TColor AColor, IGraphics& View);
  virtual void DrawHighlight(IGraphics& View);
  virtual void DrawRaw(IGraphics& View);
  virtual void UnDraw(IGraphics& View);
  virtual void PreviewDraw(IGraphics& View);
  virtual void DrawBoundsBox(IGraphics& View);
  virtual void DrawTransparent(IGraphics& View);
  virtual void DrawCalculationSectionCurves(IGraphics& View);
  virtual void DrawWaterplane(IGraphics& View);
  virtual void DrawCentreOfBuoyancy(IGraphics& View);
  virtual void Render(IGraphics& View);

  // --- editing
  virtual void StartEditing();
  virtual void EndEdit();
  TInterfaceOptions EditOptions() override;
  bool EnablePopupMenu() override;

  // --- frame, menu, messages
  IGeometryEditFrame* CreateEditFrame(void* AOwner) override;
  void CreateObjectMenu() override;
  // The object menu, built on first use; an existing one is refreshed (and other open popups
  // told to close). nullptr when the entity has no items.
  TGMenuItem* ObjectMenu();
  void ShowAttributesPanel(TObject* Sender);
  void EditClick(TObject* Sender);
  void MirroredClick(TObject* Sender);
  void ShowContoursClick(TObject* Sender);
  void ShowParametersClick(TObject* Sender);
  void ShowOutlineClick(TObject* Sender);
  void ShowCalculationSectionsClick(TObject* Sender);
  void DeleteSelectionClick(TObject* Sender);

  // --- information messages, filed with the owner list
  void TrackInfo(const TInfoMessage& AInfoMessage, std::unique_ptr<TObject> AGraphic);
  void ClearInfo(const TObject* AObjectReference);

  // --- references (observers point at this entity; references are owned by it)
  TGeometryObservers* Observers() const { return FObservers.get(); }
  TGeometryReferences* References() const { return FReferences.get(); }
  void AddObserver(TGeometryReference* AReference);
  void RemoveObserver(TGeometryReference* AReference);
  void AddReference(TGeometryReference* AReference);
  void RemoveReference(TGeometryReference* AReference);

  // The registry entry of the entity's class; nullptr when the class is not registered.
  TGeometryClassReference* GeometryClassReference() const;

  // --- scripts and macros (GeometryScripting.cpp)
  // The members every entity answers: Name, Selected, Visible, DesignDraught, Copy,
  // HasHydrostatics, HasSectionArea, the Hydrostatics and SectionArea records, Type. Classes
  // answer their own members first and pass the rest here; a command no rule takes is left
  // unprocessed.
  virtual void Evaluate(TCommand& ACommand);
  // A legacy macro line about the entity: its colour or its name. Raises the macro's error for
  // any other line.
  virtual bool ProcessMacroObject(TMacroFile& Macro);

protected:
  virtual void DoTransform(const TMMatrix& AMatrix);
  virtual void DoTransformFunction(const TTransformationFunction& ATransformation);
  // Recomputes derived data.
  virtual void DoUpdate();
  virtual void InvalidateHook();
  virtual void ChangeHook();
  virtual TMaxMin CalculateBoundsBox();
  // The owner's change notification.
  void NotifyOwner();
  // ExchangeState's part for what Assign of the base transfers (selection, colour, name, the
  // drawing switches of the class), hooks included; both entities are of one class.
  void ExchangeBaseState(TGeometry& AOther);
  // Tells the owner list that the name may have changed (its name look-up follows). An entity
  // whose name is that of the data it wraps calls it whenever the data is renamed.
  void NameChanged();
  // True while the owner exists and is inside an update.
  bool OwnerUpdating() const;

  std::unique_ptr<TGeometryObservers> FObservers;
  std::unique_ptr<TGeometryReferences> FReferences;
  std::unique_ptr<TPointInfo> FPointInfo;
  mutable TGeometryClassReference* FGeometryClassReference = nullptr;
  TMaxMin FBoundsBox;
  bool FUpdatingName = false;
  bool FInvalidated = true;
  bool FUpdating = false;
  bool FInvalidating = false;
  bool FHasColor = false;
  TColor FColor;

private:
  // Kept by the name index of the list that holds the entity (TGeometryNameIndex): whether it
  // is indexed, whether it acts on the list-wide notices and its place among the index's notice
  // listeners, whether the index follows its extent (PurgedOnlyWithoutExtent) and whether it
  // counts it among the entities to ask about purging. Held here (in what would otherwise be
  // padding before the colour helper) so that following an entity never looks it up.
  mutable uint32_t FNoticeSlot : 28 = 0;
  mutable uint32_t FIndexed : 1 = 0;
  mutable uint32_t FIsNoticeListener : 1 = 0;
  mutable uint32_t FPurgeWatched : 1 = 0;
  mutable uint32_t FPurgeCandidate : 1 = 0;

protected:
  // The colour helper lives inside the entity (it only refers back to it), so making an entity
  // or a copy of it allocates nothing for it; reached as FColors-> like any owned helper.
  struct TColorsMember {
    TGeometryColors Colors;
    TGeometryColors* operator->() { return &Colors; }
    const TGeometryColors* operator->() const { return &Colors; }
    TGeometryColors& operator*() { return Colors; }
    const TGeometryColors& operator*() const { return Colors; }
  } FColors;
  TGeomStates FState;
  TGeomStyles FStyle;
  std::string FName;
  bool FSelected = false;
  bool FHighlighted = false;
  TGeometryVisibility FVisible = vmShow;

private:
  void SendDeletingToObservers();
  // Tells the observers (Call gets the list) and frees the list when it became empty.
  template <typename F>
  void NotifyObservers(F&& Call);
  void FreeEmptyObserverList();
  // Depth of observer notifications under way: the observer list is not freed while the
  // references are being told.
  int FNotifyingObservers = 0;
  uint64_t FSerialId;
  // The round of held invalidations of its list that holds this entity's invalidation already
  // (TGeometryList::QueueInvalidated); 0 for none. Kept by the list, also for const entities.
  mutable uint64_t FHeldRound = 0;

  friend class TGeometryList;
  friend class TGeometryNameIndex;
};

// An entity an operation remembers between events: used as the pointer it holds, and told apart
// from an entity made later at the same address by the serial id it also holds.
class TGeometryHandle {
public:
  TGeometryHandle() = default;
  TGeometryHandle(TGeometry* AGeometry) { *this = AGeometry; }
  TGeometryHandle& operator=(TGeometry* AGeometry) {
    FGeometry = AGeometry;
    FSerialId = AGeometry != nullptr ? AGeometry->SerialId() : 0;
    return *this;
  }
  operator TGeometry*() const { return FGeometry; }
  TGeometry* operator->() const { return FGeometry; }
  // The list still holds this very entity (not merely an entity at its address).
  bool HeldBy(const TGeometryList& AList) const;

private:
  TGeometry* FGeometry = nullptr;
  uint64_t FSerialId = 0;
};

// Starts bringing the base's fields of the entity object at that address into the cache (those a
// call of its Prefetch needs); reads nothing itself.
void PrefetchEntityObject(const TGeometry* AGeometry);

// The entity class of the base itself.
const TGeometryClassDescriptor& GeometryBaseClass();

} // namespace hulvane
