/*
 * Supplies what the dragging tests drive and inspect. BeginEdit stores where each point stands,
 * and DoEdit and EndEdit place the selected points at that start plus the displacement, so a drag
 * can be repeated or finished without adding up. The editing hooks write to the shared
 * OperationLog, where a test can check their order. DraggableDocument owns the setup: a test calls
 * Edit with its options first and then sends mouse or key input.
 */
#pragma once
// Entities for the dragging tests: a draggable made of points whose hooks move the selected
// points by the drag's displacement and report every call, and an entity that offers one snap
// point.
#include <memory>
#include <string>
#include <vector>

#include "foundation/VectorArithmetic.h"
#include "model/GeometrySnapInfo.h"
#include "model/operations/GeoDraggable.h"
#include "model/operations/OperationFixtures.h"

namespace hulvane::testing {

class TDragPoints : public TGeoDraggable {
public:
  static constexpr TClassDescriptor ClassInfo{"TDragPoints", &TGeoDraggable::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TDragPoints() {
    TGeomStyles S = FStyle;
    S.Include(gsAddPoint);
    S.Include(gsDoNotPurge);
    SetStyle(S);
  }

  TRPoint* AddPointAt(double X, double Y, double Z) {
    // Each point has its own allocation, so the returned pointer stays valid when the vector
    // grows.
    FPoints.push_back(std::make_unique<TRPoint>(TMVector{X, Y, Z}));
    return FPoints.back().get();
  }
  int GetNumPoints() const override { return static_cast<int>(FPoints.size()); }
  TRPoint* GetPointObject(int Index) const override {
    // An index out of range gives null here, while PointAt throws because it uses at().
    return Index >= 0 && Index < GetNumPoints() ? FPoints[Index].get() : nullptr;
  }
  TMVector PointAt(int Index) const { return vecmath::Vec(*FPoints.at(Index)); }

  void SelectEditDirections(TGeoEditDirections& EditDirections) override {
    // A null CustomVector offers no vector direction; otherwise the edVector flag and the vector
    // itself are added together.
    if (CustomVector) {
      EditDirections.Directions.Include(edVector);
      EditDirections.Vectors().Add(*CustomVector);
    }
    for (TEditDirection D : ExtraDirections) EditDirections.Directions.Include(D);
  }
  void GetAddIndex(const TPoint&, const TPoint&, const TMVector&, IGraphics&, int& Index) override {
    // New points go after the last one: with three points the index is 3.
    Index = GetNumPoints();
  }
  void BeginEdit(const TPoint&, const TMVector& World, const TMVector&, TShiftState, IGraphics&) override {
    OperationLog().push_back("begin");
    Starts.clear();
    // Every point is stored, selected or not, so that the indices of Starts match those of
    // FPoints.
    for (const auto& P : FPoints) Starts.push_back(vecmath::Vec(*P));
    BeginWorld = World;
  }
  void DoEdit(const TPoint&, const TMVector& World, const TMVector& dWorld, TShiftState, IGraphics&) override {
    OperationLog().push_back("do");
    MoveSelected(dWorld);
    LastWorld = World;
  }
  void EndEdit(const TPoint&, const TMVector& World, const TMVector& dWorld, TShiftState, IGraphics&) override {
    OperationLog().push_back("end");
    // The displacement counts from the start of the drag, so applying it once more after the last
    // DoEdit does not move the points twice.
    MoveSelected(dWorld);
    LastWorld = World;
  }
  using TGeoDraggable::EndEdit;
  void AddPoint(int Index, const TPoint&, const TMVector& World, TShiftState, IGraphics&) override {
    OperationLog().push_back("add " + std::to_string(Index));
    // Index is only logged; the point is appended, which agrees with GetAddIndex.
    AddPointAt(World.X, World.Y, World.Z);
  }
  void DrawAdd(int, const TPoint&, const TMVector&, TShiftState, IGraphics&) override { ++AddDraws; }
  void UndrawAdd(int, const TPoint&, const TMVector&, TShiftState, IGraphics&) override { ++AddUndraws; }
  void EndAddPoint(int, const TPoint&, const TMVector&, TShiftState, IGraphics&) override {
    OperationLog().push_back("end add");
  }
  // Only logs the call; the points stay.
  void DeleteSelection() override { OperationLog().push_back("delete"); }

  std::unique_ptr<TMVector> CustomVector;
  std::vector<TEditDirection> ExtraDirections;
  std::vector<TMVector> Starts;
  TMVector BeginWorld, LastWorld;
  // Kept apart so that a test can compare how often the preview was drawn and undrawn.
  int AddDraws = 0, AddUndraws = 0;

protected:
  TMaxMin CalculateBoundsBox() override {
    TMaxMin Box;
    // Without points the box stays in its cleared state.
    Box.Clear();
    for (const auto& P : FPoints) Box.Add(*P);
    return Box;
  }

private:
  // Sets positions instead of adding to them: a point that started at X = 1 and gets displacements
  // of 2 and then 3 stands at 3 and then at 4, not at 6.
  void MoveSelected(const TMVector& dWorld) {
    // Points added after BeginEdit have no stored start and are left where they are; before any
    // BeginEdit nothing moves.
    for (size_t I = 0; I < FPoints.size() && I < Starts.size(); ++I)
      if (FPoints[I]->Selected) {
        const TMVector P = vecmath::Add(Starts[I], dWorld);
        FPoints[I]->X = P.X;
        FPoints[I]->Y = P.Y;
        FPoints[I]->Z = P.Z;
      }
  }
  std::vector<std::unique_ptr<TRPoint>> FPoints;
};

// Offers one point to object snapping.
class TSnapTarget : public TGeometry {
public:
  static constexpr TClassDescriptor ClassInfo{"TSnapTarget", &TGeometry::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  TSnapTarget() { FStyle.Include(gsDoNotPurge); }
  // Offers the point whatever is asked for, and names this entity as its source.
  void DoSnapInfo(TGeometrySnapInfo& ASnapInfo) override { ASnapInfo.AddSnapPoint(Point, stPoint, this); }
  TMVector Point;
};

// A document holding one edited draggable (not yet edited: tests choose the options first).
class DraggableDocument : public OperationDocument {
public:
  DraggableDocument() {
    auto E = std::make_unique<TDragPoints>();
    E->SetName("Points");
    // The document owns the entity; Points is a borrowed pointer.
    Points = static_cast<TDragPoints*>(Doc.Add(std::move(E)));
  }
  // Edited in the view, with the mouse given to the editor.
  void Edit(TProjectOptions Options) {
    Doc.SetProjectOptions(Options);
    Points->SetEditing(true);
    View.SetInteractionMode(imUser);
  }
  TSnapTarget* AddSnapTarget(const TMVector& P) {
    auto T = std::make_unique<TSnapTarget>();
    T->SetName("Target");
    T->Point = P;
    return static_cast<TSnapTarget*>(Doc.Add(std::move(T)));
  }
  // Keys go straight to the draggable and not through the view.
  void Key(uint16_t K, TShiftState Shift = {}) { Points->KeyDown(K, Shift); }
  void KeyRelease(uint16_t K, TShiftState Shift = {}) { Points->KeyUp(K, Shift); }

  TDragPoints* Points = nullptr;
};

} // namespace hulvane::testing
