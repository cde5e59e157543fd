#pragma once
// Entities for the selection and attributes models: polylines, a spline class derived from them,
// surfaces with display switches, and a group that owns child entities; a document that records
// its messages and commands; and a registry holding exactly these classes for each test.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/Geometry.h"
#include "model/GeometryClasses.h"
#include "model/GeometryList.h"

namespace hulvane::testing {

class TSelTestPolyline : public TGeometry {
public:
  static constexpr TClassDescriptor ClassInfo{"TSelTestPolyline", &TGeometry::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  const TGeometryClassDescriptor& GeometryClass() const override;
  TSelTestPolyline() {
    FStyle.Include(gsDoNotPurge); // no points: the purge of empty entities would take it
    FStyle.Include(gsHasMirrored);
    FStyle.Include(gsHasCurveCurvature);
  }
  // Selecting by class takes only entities that hold data.
  TObject* GetData() const override { return const_cast<TSelTestPolyline*>(this); }
  using TGeometry::FStyle;
};

class TSelTestSpline : public TSelTestPolyline {
public:
  static constexpr TClassDescriptor ClassInfo{"TSelTestSpline", &TSelTestPolyline::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  const TGeometryClassDescriptor& GeometryClass() const override;
};

// Records its contour switch in the log its document shares.
class TSelTestSurface : public TGeometry {
public:
  static constexpr TClassDescriptor ClassInfo{"TSelTestSurface", &TGeometry::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  const TGeometryClassDescriptor& GeometryClass() const override;
  TSelTestSurface() {
    FStyle.Include(gsDoNotPurge);
    FStyle.Include(gsHasMirrored);
    FStyle.Include(gsHasContours);
    FStyle.Include(gsHasOutline);
  }
  TObject* GetData() const override { return const_cast<TSelTestSurface*>(this); }
  void SetDrawContours(bool Value) override {
    if (Log != nullptr) Log->push_back("contours " + std::string(Value ? "on" : "off"));
    TGeometry::SetDrawContours(Value);
  }
  std::vector<std::string>* Log = nullptr;
};

// Owns child entities that belong to no list.
class TSelTestGroup : public TGeometry {
public:
  static constexpr TClassDescriptor ClassInfo{"TSelTestGroup", &TGeometry::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  const TGeometryClassDescriptor& GeometryClass() const override;
  TSelTestGroup() { FStyle.Include(gsDoNotPurge); }
  int GetChildCount() const override { return static_cast<int>(Children.size()); }
  TGeometry* GetChildren(int Index) const override {
    return Index >= 0 && Index < GetChildCount() ? Children[Index].get() : nullptr;
  }
  std::vector<std::unique_ptr<TSelTestPolyline>> Children;
};

// A kind whose name starts with a small letter ("beam").
class TSelTestBeam : public TGeometry {
public:
  static constexpr TClassDescriptor ClassInfo{"TSelTestBeam", &TGeometry::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  const TGeometryClassDescriptor& GeometryClass() const override;
  TSelTestBeam() { FStyle.Include(gsDoNotPurge); }
};

class TSelTestPolylineClass : public TGeometryClassOf<TSelTestPolyline> {
public:
  std::string DataClassName() const override { return "TPolyline"; }
};
class TSelTestSplineClass : public TGeometryClassOf<TSelTestSpline> {
public:
  std::string DataClassName() const override { return "TSpline"; }
};
class TSelTestSurfaceClass : public TGeometryClassOf<TSelTestSurface> {
public:
  std::string DataClassName() const override { return "TSurface"; }
};
class TSelTestGroupClass : public TGeometryClassOf<TSelTestGroup> {
public:
  std::string DataClassName() const override { return "TGroup"; }
};

class TSelTestBeamClass : public TGeometryClassOf<TSelTestBeam> {
public:
  std::string DataClassName() const override { return "Tbeam"; }
};

inline const TSelTestPolylineClass SelTestPolylineClass;
inline const TSelTestBeamClass SelTestBeamClass;
inline const TSelTestSplineClass SelTestSplineClass;
inline const TSelTestSurfaceClass SelTestSurfaceClass;
inline const TSelTestGroupClass SelTestGroupClass;
inline const TGeometryClassDescriptor& TSelTestPolyline::GeometryClass() const { return SelTestPolylineClass; }
inline const TGeometryClassDescriptor& TSelTestSpline::GeometryClass() const { return SelTestSplineClass; }
inline const TGeometryClassDescriptor& TSelTestSurface::GeometryClass() const { return SelTestSurfaceClass; }
inline const TGeometryClassDescriptor& TSelTestGroup::GeometryClass() const { return SelTestGroupClass; }
inline const TGeometryClassDescriptor& TSelTestBeam::GeometryClass() const { return SelTestBeamClass; }

// Records the messages it delivers and the commands it is given, in one log.
class TSelTestDocument : public TGeometryList {
public:
  TSelTestDocument() {
    OnMessage = [this](TGeoMessage& M) { Log.push_back(M.ClassName()); };
  }
  void Command(const std::string& S) override { Log.push_back("command " + S); }
  int Count(const std::string& AEntry) const {
    int N = 0;
    for (const auto& L : Log) N += L == AEntry;
    return N;
  }
  using TGeometryList::Count;
  std::vector<std::string> Log;
};

template <typename T>
T* AddNamed(TGeometryList& List, const std::string& Name) {
  auto E = std::make_unique<T>();
  E->SetName(Name);
  return static_cast<T*>(List.Add(std::move(E)));
}

// The registry holds the test classes, the derived spline before its base (first hit wins).
class TSelectionModelTest : public ::testing::Test {
protected:
  void SetUp() override {
    GeometryClasses().Clear();
    RegisterGeometryClass(SelTestSplineClass);
    RegisterGeometryClass(SelTestPolylineClass);
    RegisterGeometryClass(SelTestSurfaceClass);
    RegisterGeometryClass(SelTestGroupClass);
  }
  void TearDown() override { GeometryClasses().Clear(); }
};

} // namespace hulvane::testing
