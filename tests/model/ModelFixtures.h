#pragma once
// Entities and lists for the entity-model tests: an entity made of points (its bounds are their
// box) that records its updates, drawings and the messages it receives, a list that counts its
// redraws and records every message, and their registration.
#include <memory>
#include <string>
#include <vector>

#include "model/Geometry.h"
#include "model/GeometryClasses.h"
#include "model/GeometryList.h"
#include "view3d/contracts/Graphics.h"

namespace hulvane::testing {

// Where receivers write what they saw, in order.
inline std::vector<std::string>& DeliveryLog() {
  static std::vector<std::string> Log;
  return Log;
}

class TPointEntity : public TGeometry {
public:
  static constexpr TClassDescriptor ClassInfo{"TPointEntity", &TGeometry::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  const TGeometryClassDescriptor& GeometryClass() const override;

  TPointEntity() {
    FStyle.Include(gsCopy);
    FStyle.Include(gsEdit);
  }

  void AddPoint(double X, double Y, double Z) {
    FPoints.push_back(std::make_unique<TRPoint>(TMVector{X, Y, Z}));
  }
  int GetNumPoints() const override { return static_cast<int>(FPoints.size()); }
  TRPoint* GetPointObject(int Index) const override {
    return Index >= 0 && Index < GetNumPoints() ? FPoints[Index].get() : nullptr;
  }
  TObject* GetData() const override { return HasData ? const_cast<TPointEntity*>(this) : nullptr; }
  void Assign(const TGeometry& AGeometry) override {
    TGeometry::Assign(AGeometry);
    FPoints.clear();
    if (auto* Other = dynamic_cast<const TPointEntity*>(&AGeometry))
      for (const auto& P : Other->FPoints) AddPoint(P->X, P->Y, P->Z);
  }
  void HandleMessage(TGeoMessage& AMessage) override {
    if (LogMessages) DeliveryLog().push_back(GetName() + ":" + AMessage.ClassName());
  }
  void Draw(IGraphics& View) override {
    ++Draws;
    LastDrawColor = View.GetLineColor();
    for (size_t I = 1; I < FPoints.size(); ++I) View.Line(*FPoints[I - 1], *FPoints[I]);
  }
  void PreviewDraw(IGraphics&) override { ++PreviewDraws; }
  void DoTransform(const TMMatrix& AMatrix) override {
    for (auto& P : FPoints) {
      const TMVector V = TransformPoint(AMatrix, TMVector{P->X, P->Y, P->Z});
      P->X = V.X;
      P->Y = V.Y;
      P->Z = V.Z;
    }
  }

  int Updates = 0;
  int Draws = 0;
  int PreviewDraws = 0;
  TColor LastDrawColor = -1;
  bool HasData = true;
  bool LogMessages = false;

  using TGeometry::FStyle;

protected:
  void DoUpdate() override { ++Updates; }
  TMaxMin CalculateBoundsBox() override {
    TMaxMin Box;
    Box.Clear();
    for (const auto& P : FPoints) Box.Add(*P);
    return Box;
  }

private:
  std::vector<std::unique_ptr<TRPoint>> FPoints;
};

// A second class that registers under a block tag with capitals.
class TSurfaceEntity : public TPointEntity {
public:
  static constexpr TClassDescriptor ClassInfo{"TSurfaceEntity", &TPointEntity::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  const TGeometryClassDescriptor& GeometryClass() const override;
};

class TPointEntityClass : public TGeometryClassOf<TPointEntity> {
public:
  std::string DataClassName() const override { return "TPointEntity"; }
};

class TSurfaceEntityClass : public TGeometryClassOf<TSurfaceEntity> {
public:
  std::string DataClassName() const override { return "TBSplineSurface"; }
};

inline const TPointEntityClass PointEntityClass;
inline const TSurfaceEntityClass SurfaceEntityClass;
inline const TGeometryClassDescriptor& TPointEntity::GeometryClass() const { return PointEntityClass; }
inline const TGeometryClassDescriptor& TSurfaceEntity::GeometryClass() const { return SurfaceEntityClass; }

// The subclass is registered first so that the first-hit scan finds it for its own entities.
inline void RegisterTestEntityClasses() {
  RegisterGeometryClass(SurfaceEntityClass);
  RegisterGeometryClass(PointEntityClass);
}

// A list that counts its redraws and records the class of every message it delivers.
class TRecordingList : public TGeometryList {
public:
  TRecordingList() {
    OnMessage = [this](TGeoMessage& M) { Messages.push_back(M.ClassName()); };
  }
  using TGeometryList::Draw;
  using TGeometryList::Undraw;
  void Redraw() override { ++Redraws; }
  void PushUndo(TGeometry& AGeometry) override { Undone.push_back(AGeometry.GetName()); }
  void Draw(TGeometry&) override { ++EntityDraws; }
  void Undraw(TGeometry&) override { ++EntityUndraws; }
  TContours* GetContours() const override { return ContoursToGive; }

  int Count(const std::string& AClass) const {
    int N = 0;
    for (const auto& M : Messages) N += M == AClass;
    return N;
  }
  using TGeometryList::Count;

  std::vector<std::string> Messages;
  std::vector<std::string> Undone;
  int Redraws = 0;
  int EntityDraws = 0;
  int EntityUndraws = 0;
  TContours* ContoursToGive = nullptr;
};

// A new entity with the name and, when given, a point or two (a single point makes it empty).
inline std::unique_ptr<TPointEntity> MakeEntity(const std::string& Name, int Points = 2) {
  auto E = std::make_unique<TPointEntity>();
  E->SetName(Name);
  for (int I = 0; I < Points; ++I) E->AddPoint(I, 2.0 * I, 0);
  return E;
}

// Adds a named entity and answers it with its own type.
inline TPointEntity* AddEntity(TGeometryList& List, const std::string& Name, int Points = 2) {
  return static_cast<TPointEntity*>(List.Add(MakeEntity(Name, Points)));
}

} // namespace hulvane::testing
