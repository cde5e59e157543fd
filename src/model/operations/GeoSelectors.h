#pragma once
// Operations that ask the user to point at existing geometry. TGeoMultiSelector keeps a set of
// picked entities of valid classes that the user builds with clicks, Ctrl-clicks, rubber bands
// and a menu of the remaining candidates, and tells its descendant after every change.
// TGeoSelector asks one question at a time: one entity of given classes, or one snapped point on
// such an entity, answered through an event.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "model/GeometrySnapInfo.h"
#include "model/document/GeometryEnumeration.h"
#include "model/operations/GeoOperation.h"

namespace hulvane {

class TGeoMultiSelector;

// The classes whose entities a multi-selector accepts, without duplicates, in insertion order.
class TValidGeometryClasses {
public:
  int Count() const { return static_cast<int>(FList.size()); }
  // Ignored when present.
  void Add(TGeometryClass AGeometryClass);
  void Add(std::initializer_list<TGeometryClass> AGeometryClasses);
  void Delete(TGeometryClass AGeometryClass);
  void Clear() { FList.clear(); }
  TGeometryClass GetClass(int Index) const { return FList.at(static_cast<size_t>(Index)); }
  // The class itself is in the list.
  bool Contains(TGeometryClass AGeometryClass) const;
  // The entity is an instance of one of the classes, descendants included.
  bool Contains(const TGeometry& AGeometry) const;

private:
  std::vector<TGeometryClass> FList;
};

// The picked entities (not owned), without duplicates, in picking order.
class TGeometryListSelection {
public:
  explicit TGeometryListSelection(TGeoMultiSelector* ASelector) : FSelector(ASelector) {}

  int Count() const { return static_cast<int>(FList.size()); }
  // Ignored when present.
  void Add(TGeometry* AObject);
  void Remove(TGeometry* AObject);
  void Remove(int Index);
  void Clear() { FList.clear(); }
  bool Contains(const TGeometry* AObject) const;
  TGeometry* GetObject(int Index) const { return FList.at(static_cast<size_t>(Index)); }
  // Each picked entity in order, through the selector's DrawSelection.
  void Draw(IGraphics& View);
  // One item per picked entity: its name, or "Unnamed " and its kind.
  void Enumerate(TGeometryEnumerationItems& AStrings) const;

private:
  std::vector<TGeometry*> FList;
  TGeoMultiSelector* FSelector;
};

class TGeoMultiSelector : public TGeoOperation {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoMultiSelector", &TGeoOperation::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  explicit TGeoMultiSelector(TGeometryList* List);
  ~TGeoMultiSelector() override;
  // The valid classes, the takeover of the list's selection, the operation's initialisation,
  // then the list's selection cleared.
  void AfterConstruction() override;

  // --- new hooks
  virtual bool IsValidGeometry(TGeometry* AGeometry);
  // Draws one picked entity; every descendant supplies it.
  virtual void DrawSelection(TGeometry* AGeometry, IGraphics& View) = 0;
  // Every entity is valid here; descendants add their own classes instead.
  virtual void InitialiseValidClasses();
  // After every change of the picked set.
  virtual void SelectionChanged();

  // --- overrides
  void SetCursor() override;
  void SelectPoint(IGraphics& View, int X, int Y, TShiftState Shift, TSelectAction& Action) override;
  void SelectRect(IGraphics& View, const TRect& Rect, TShiftState Shift, TSelectAction& Action) override;
  void MouseMove(IGraphics& View, TShiftState Shift, int X, int Y) override;
  void UndrawOperation(IGraphics& View) override;
  void DrawOperation(IGraphics& View) override;
  void OperationHintInformation() override;
  std::string OperationName() override;
  // A change of the list drops picked entities and a candidate that have left it.
  void HandleMessage(TGeoMessage& AMessage) override;

  // --- the picked set
  void SelectAll();
  void SelectNone();
  void AddGeometry(TGeometry* AGeometry);
  // The first valid entity in list order with the name, in any letter case.
  void AddGeometry(const std::string& AName);
  void RemoveGeometry(TGeometry* AGeometry);
  // The most recently picked entity with the name, in any letter case.
  void RemoveGeometry(const std::string& AName);
  void EnumerateSelection(TGeometryEnumerationItems& AStrings) const;
  // The candidates as a menu: "Add All" for two or more, a separator when one has a name, one
  // item per named candidate.
  void EnumerateAvailable(TGMenuItem& APopupMenu);

  TValidGeometryClasses& ValidClasses() { return *FValidClasses; }
  TGeometryListSelection& SelectedObjects() { return *FSelectedObjects; }
  TGeometry* HighlightObject() const { return FHighlightObject; }

protected:
  // SelectionChanged, the frame and the list brought up to date.
  void NotifySelectionChanged();
  // The nearest valid point-selectable, not hidden entity strictly within the pick radius.
  TGeometry* NearestCandidate(IGraphics& View, const TPoint& P, bool NeedSelectPointStyle);

  std::unique_ptr<TValidGeometryClasses> FValidClasses;
  std::unique_ptr<TGeometryListSelection> FSelectedObjects;
  TGeometryHandle FHighlightObject;
};

enum TGeoSelecterMode : uint8_t { smOff, smSelectEntity, smDigitise };

using TGeoNotifyEvent = std::function<void(TGeometry* AGeometry)>;
using TGeoDigitiseEvent = std::function<void(TObject* Sender, TGeometrySnapType ASnapType,
                                             const TMVector& AWorldPoint, TGeometry* AGeometry)>;

class TGeoSelector : public TGeoOperation {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoSelector", &TGeoOperation::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  using TGeoOperation::TGeoOperation;

  // --- new hooks
  // The owner list's candidates.
  virtual void CollectSnapInfo(TGeometrySnapInfo& ASnapInfo);
  // The kind is accepted, the entity is of a selection class (a snap without one is refused) and
  // the filter, if any, accepts it.
  virtual void ValidateSnap(TGeometrySnapInfo& ASnapInfo, const TMVector& APoint, bool& Accept,
                            TGeometry* AGeometry, TGeometrySnapType ASnapType);

  // --- overrides
  void InitialiseOperation() override;
  void DrawOperation(IGraphics& View) override;
  // While a question is pending, the default and a reset only abandon the question.
  void ResetOperation(TGeoDraggableFinishRequest FinishRequest) override;
  void MouseDown(IGraphics& View, TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(IGraphics& View, TShiftState Shift, int X, int Y) override;
  // A change of the list forgets a candidate or snap entity that has left it.
  void HandleMessage(TGeoMessage& AMessage) override;

  // --- questions
  void StartSelection(const TGeometryClassSetArray& AValidClasses, TGeometryEnumerationFilter AFilter,
                      TGeoNotifyEvent AOnSelect);
  void StartSelection(std::initializer_list<TGeometryClass> AValidClasses, TGeometryEnumerationFilter AFilter,
                      TGeoNotifyEvent AOnSelect);
  void StartSelection(TGeometryClass AValidClass, TGeometryEnumerationFilter AFilter, TGeoNotifyEvent AOnSelect);
  void StartDigitisation(const TGeometrySnapOptions& ASnapOptions, TGeometryClass AValidClass,
                         TGeometryEnumerationFilter AFilter, TGeoDigitiseEvent AOnDigitise);
  void CancelSelection();
  // The best accepted snap at the screen point; false (and no snap entity) when none.
  bool SnapPoint(IGraphics& View, const TPoint& ScreenPoint, TMVector& WorldPoint);

  TGeoSelecterMode Mode() const { return FMode; }
  bool SelectActive() const { return FMode == smSelectEntity || FMode == smDigitise; }
  TGeometry* HighlightObject() const { return FHighlightObject; }
  TGeometry* SnapEntity() const { return FSnapEntity; }
  const TMVector& SnapWorldPoint() const { return FSnapWorldPoint; }
  TEditHandleIcon SnapIcon() const { return FSnapIcon; }

protected:
  // The question is over: no candidate, no mode, no snap marker.
  void EndQuestion();
  void PickEntity(TGeometry* AGeometry);
  void DigitisePoint();
  bool IsSelectionCandidate(TGeometry& AGeometry) const;

  TGeometrySnapOptions FSnapOptions;
  TMVector FSnapWorldPoint;
  TGeometryHandle FSnapEntity;
  TGeometrySnapType FSnapType = stPoint;
  TEditHandleIcon FSnapIcon = eiNone;
  TGeometryHandle FHighlightObject;
  TGeoSelecterMode FMode = smOff;
  TGeometryClassSetArray FSelectionClasses;
  TGeoNotifyEvent FSelectionEvent;
  TGeoDigitiseEvent FDigitiseEvent;
  TGeometryEnumerationFilter FSelectionFilter;
};

} // namespace hulvane
