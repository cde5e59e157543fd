/*
 * Lets a test paste data and read back what reached the entities. One recording class stores
 * whatever it is handed as plain vectors of points, and a macro derives six entity classes from
 * it, each with a descriptor naming the kind of data it stands for. A test keeps a
 * PastedClassesRegistered object alive while it pastes, so that the registry offers only these
 * fakes, and then inspects the public fields of the entities created.
 */
#pragma once
// Entities registered under the class names the paste operation makes: each keeps what it was
// handed through IPastedGeometry, so the tests can read the pasted coordinates back. The fixture
// empties the class registry and registers the chosen fakes, and puts the clipboard back after.
#include <memory>
#include <string>
#include <vector>

#include "model/PlatformAccess.h"
#include "foundation/VectorArithmetic.h"
#include "kernel/BSpline.h"
#include "kernel/BSplineSurface.h"
#include "kernel/Curve.h"
#include "kernel/PolylineList.h"
#include "kernel/Surface.h"
#include "model/GeometryClasses.h"
#include "model/PastedGeometry.h"

namespace hulvane::testing {

class TPastedFake : public TGeometry, public IPastedGeometry {
public:
  static constexpr TClassDescriptor ClassInfo{"TPastedFake", &TGeometry::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  TPastedFake() {
    FStyle.Include(gsCopy);
    FStyle.Include(gsDoNotPurge);
  }

  // Flattens each supported kind of data into Lines: a net of 2 by 3 gives two lines of three
  // points, a list one line per polyline, a single curve one line. Lines and Orders are emptied
  // first, so repeated calls do not accumulate. NumU and NumV are written only for a net, and data
  // of another kind leaves just its class name.
  void AssignPastedData(const TObject& AData) override {
    DataClass = AData.ClassName();
    Lines.clear();
    Orders.clear();
    if (const auto* Mesh = dynamic_cast<const TMesh*>(&AData)) {
      NumU = Mesh->NumU();
      NumV = Mesh->NumV();
      for (int U = 0; U < NumU; ++U) {
        Lines.emplace_back();
        for (int V = 0; V < NumV; ++V) Lines.back().push_back(Mesh->VectorAt(U, V));
      }
    } else if (const auto* List = dynamic_cast<const TPolylineList*>(&AData)) {
      for (int I = 0; I < List->Count(); ++I) AddLine(*List->GetPolyline(I));
    } else if (const auto* Points = dynamic_cast<const TRPoints*>(&AData)) {
      AddLine(*Points);
    }
  }
  // Carries the recording along, so a copied entity can be checked like the pasted one. A source
  // that is not a TPastedFake leaves the recording untouched.
  void Assign(const TGeometry& AGeometry) override {
    TGeometry::Assign(AGeometry);
    if (const auto* Other = dynamic_cast<const TPastedFake*>(&AGeometry)) {
      DataClass = Other->DataClass;
      Lines = Other->Lines;
      Orders = Other->Orders;
      NumU = Other->NumU;
      NumV = Other->NumV;
    }
  }

  std::string DataClass;
  std::vector<std::vector<TMVector>> Lines; // one per polyline, or per U row of a net
  std::vector<int> Orders;                  // of B-splines
  int NumU = 0, NumV = 0;

private:
  // Only a B-spline adds an order, so Orders need not run parallel to Lines: a plain polyline
  // followed by a spline gives two lines and one order.
  void AddLine(const TRPoints& Points) {
    Lines.emplace_back();
    for (const TRPoint* P : Points) Lines.back().push_back(vecmath::Vec(*P));
    if (const auto* Spline = dynamic_cast<const TBSpline*>(&Points)) Orders.push_back(Spline->Order());
  }
};

// NAME is the entity's class name and DATA the kind of data its descriptor reports. GeometryClass
// is defined last because it returns the descriptor object, whose class in turn needs the entity
// class. The inline descriptors are single objects shared by all sources that include this header,
// so their addresses can serve as identity.
#define HULVANE_PASTED_FAKE(CLASS, NAME, DATA)                                                            \
  class CLASS : public TPastedFake {                                                                \
  public:                                                                                           \
    static constexpr TClassDescriptor ClassInfo{NAME, &TPastedFake::ClassInfo};                     \
    const TClassDescriptor& ClassType() const override { return ClassInfo; }                        \
    const TGeometryClassDescriptor& GeometryClass() const override;                                 \
  };                                                                                                \
  class CLASS##Class : public TGeometryClassOf<CLASS> {                                             \
  public:                                                                                           \
    std::string DataClassName() const override { return DATA; }                                     \
  };                                                                                                \
  inline const CLASS##Class CLASS##Descriptor;                                                      \
  inline const TGeometryClassDescriptor& CLASS::GeometryClass() const { return CLASS##Descriptor; }

HULVANE_PASTED_FAKE(TPastedPointList, "TGeoPointList", "TPointList")
HULVANE_PASTED_FAKE(TPastedPline, "TGeoPline", "TPolyline")
HULVANE_PASTED_FAKE(TPastedPList, "TGeoPList", "TPolylineList")
HULVANE_PASTED_FAKE(TPastedBSpline, "TGeoBSpline", "TBSpline")
HULVANE_PASTED_FAKE(TPastedMesh, "TGeoMesh", "TMesh")
HULVANE_PASTED_FAKE(TPastedBSurf, "TGeoBSurf", "TBSplineSurface")

#undef HULVANE_PASTED_FAKE

// Registers the six fakes (or those chosen) in an emptied registry; both are undone on leaving.
class PastedClassesRegistered {
public:
  PastedClassesRegistered() : PastedClassesRegistered(true, true, true, true, true, true) {}
  // Leaving a flag false keeps that class out of the registry, so a test can paste data for which
  // no class is registered. The clipboard is saved before a test can overwrite it.
  PastedClassesRegistered(bool Points, bool Pline, bool PList, bool BSpline, bool Mesh, bool BSurf) {
    SavedClipboard = PlatformClipboardText();
    GeometryClasses().Clear();
    if (Points) RegisterGeometryClass(TPastedPointListDescriptor);
    if (Pline) RegisterGeometryClass(TPastedPlineDescriptor);
    if (PList) RegisterGeometryClass(TPastedPListDescriptor);
    if (BSpline) RegisterGeometryClass(TPastedBSplineDescriptor);
    if (Mesh) RegisterGeometryClass(TPastedMeshDescriptor);
    if (BSurf) RegisterGeometryClass(TPastedBSurfDescriptor);
  }
  // Leaves the registry empty, so whatever needs registered classes afterwards has to register
  // them itself.
  ~PastedClassesRegistered() {
    GeometryClasses().Clear();
    PlatformSetClipboardText(SavedClipboard);
  }
  // A copy would empty the registry and reset the clipboard when destroyed, while the original was
  // still in use.
  PastedClassesRegistered(const PastedClassesRegistered&) = delete;
  PastedClassesRegistered& operator=(const PastedClassesRegistered&) = delete;

  std::string SavedClipboard;
};

} // namespace hulvane::testing
