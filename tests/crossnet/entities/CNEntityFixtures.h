#pragma once
// Fixtures of the network entity tests: curve entities made from point lists, with beads and
// vertex references by name, their blocks, a node that depends on curves as a surface does, and
// curves and surfaces held by a node store.
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "crossnet/entities/CNManager.h"
#include "crossnet/entities/GCNCurve.h"
#include "crossnet/entities/GCNLofting.h"
#include "crossnet/entities/GCNSurface.h"
#include "crossnet/entities/GCNSurfaceCombination.h"
#include "crossnet/entities/GCNSurfaceGroup.h"
#include "crossnet/entities/GCNSurfaceLoftFit.h"
#include "crossnet/network/CrossnetConstraints.h"
#include "crossnet/network/CrossnetCurve.h"
#include "crossnet/network/CrossnetReferencePoints.h"
#include "crossnet/surface/CNSurface.h"
#include "foundation/Console.h"
#include "model/GeometryClasses.h"
#include "model/document/GeometryInterface.h"

namespace hulvane::testing {

// A curve entity of plain points, named, added to the list; the entity as the list holds it.
inline TGeoCNCurve* CNEntityAddCurve(TGeometryList& AList, const std::string& AName,
                                     std::initializer_list<TMVector> APositions) {
  auto Curve = std::make_unique<TGeoCNCurve>();
  Curve->SetName(AName);
  for (const TMVector& P : APositions) Curve->CNCurve().Add(P);
  return static_cast<TGeoCNCurve*>(AList.Add(std::move(Curve)));
}

// Appends a bead on the host at the address (its text as the curve block writes it).
inline void CNEntityAddBead(TGeoCNCurve& ACurve, const std::string& AHost, int ASegment, double AT) {
  auto Bead = std::make_unique<TCNBead>(&ACurve.CNCurve());
  char Text[128];
  std::snprintf(Text, sizeof Text, "Bead at Address %d:%0.6f on Curve %s", ASegment, AT, AHost.c_str());
  Bead->SetAsString(Text);
  ACurve.CNCurve().Add(std::move(Bead));
}

// Appends a vertex reference to point AIndex of the host.
inline void CNEntityAddVertex(TGeoCNCurve& ACurve, const std::string& AHost, int AIndex) {
  auto Vertex = std::make_unique<TCNPointIndexReference>(&ACurve.CNCurve());
  Vertex->SetAsString("Vertex " + std::to_string(AIndex) + " on Curve " + AHost);
  ACurve.CNCurve().Add(std::move(Vertex));
}

// Three curves of which the middle one is held by a section: H runs along Y at X = 1; A lies in
// the plane Y = 0 through (0, 0, 0), (1, 0, 1) and (2, 0, 0), its middle point interpolated; B is
// a section through H's first point and A's middle point, held in the plane X = 1. The list is
// updated, so that the references are resolved.
struct CNEntityHeldSection {
  TGeoCNCurve* A = nullptr;
  TGeoCNCurve* B = nullptr;
};

inline CNEntityHeldSection CNEntityAddHeldSection(TGeometryList& AList) {
  CNEntityAddCurve(AList, "H", {{1, 5, 0}, {1, 6, 0}});
  TGeoCNCurve* A = CNEntityAddCurve(AList, "A", {{0, 0, 0}, {1, 0, 1}, {2, 0, 0}});
  TCNInterpolateConstraint::Class().AddConstraint(A->CNCurve(), 1, true);
  TGeoCNCurve* B = CNEntityAddCurve(AList, "B", {});
  CNEntityAddVertex(*B, "H", 0);
  CNEntityAddVertex(*B, "A", 1);
  CNCurveFrameSetPlaneType(*B, ptX);
  AList.BeginUpdate({});
  AList.EndUpdate(false);
  return {A, B};
}

// The network, surface and surface set classes, registered in the program's order.
inline void CNEntityRegisterSurfaceSetClasses() {
  for (const TGeometryClassDescriptor* C :
       {&GeoCNLoftingClass(), &GeoCNSurfaceClass(), &GeoCNCurveClass(), &GeoCNSurfaceCombinationClass(),
        &GeoCNSurfaceGroupClass(), &GeoCNSurfaceLoftFitClass()})
    RegisterGeometryClass(*C);
}

// A row of ACount quadrangles over Y 0..4: rungs Ri at X = 2i, and the bottom and top curves Bi
// and Ti of each quadrangle, so that neighbours share exactly their rung.
inline void CNEntityAddQuadRow(TGeometryList& AList, int ACount) {
  for (int I = 0; I <= ACount; ++I)
    CNEntityAddCurve(AList, "R" + std::to_string(I), {{2.0 * I, 0, 0}, {2.0 * I, 2, 0.5}, {2.0 * I, 4, 1}});
  for (int I = 0; I < ACount; ++I) {
    CNEntityAddCurve(AList, "B" + std::to_string(I), {{2.0 * I, 0, 0}, {2.0 * I + 2, 0, 0}});
    CNEntityAddCurve(AList, "T" + std::to_string(I), {{2.0 * I, 4, 1}, {2.0 * I + 2, 4, 1}});
  }
}

// A network surface over the curves of those names, named, added to the list.
inline TGeoCNSurface* CNEntityAddSurface(TGeometryList& AList, const std::string& AName,
                                         std::initializer_list<std::string> ACurves) {
  auto Surface = std::make_unique<TGeoCNSurface>();
  Surface->SetName(AName);
  for (const std::string& C : ACurves) Surface->Surface().Curves().Add(C);
  return static_cast<TGeoCNSurface*>(AList.Add(std::move(Surface)));
}

inline std::string CNEntityBlock(TGeometry& AEntity) {
  std::ostringstream S;
  AEntity.Save(S);
  return S.str();
}

// A node that depends on the nodes it is given, as a surface depends on its curves.
class CNEntitySurfaceNode : public TCNNode {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNEntitySurfaceNode", &TCNNode::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  CNEntitySurfaceNode() : Refs(std::make_unique<TCNNodeReferences>(this)) {}
  ~CNEntitySurfaceNode() override { Refs.reset(); }
  std::unique_ptr<TCNNodeReferences> Refs;
};

// Curves and surfaces held by a node store, which resolves their references by name. The console
// lines of the surface generations are kept out of the test output.
struct CNEntityNodeStore {
  TConsoleProcedure Previous;
  std::vector<std::string> Lines;
  TCNManager Store;

  CNEntityNodeStore() : Previous(GlobalConsole->WritelnProc()) {
    GlobalConsole->SetWritelnProc([this](const std::string& S) { Lines.push_back(S); });
  }
  ~CNEntityNodeStore() {
    Store.Clear();
    GlobalConsole->SetWritelnProc(Previous);
  }
  CNEntityNodeStore(const CNEntityNodeStore&) = delete;
  CNEntityNodeStore& operator=(const CNEntityNodeStore&) = delete;

  // A node of the kind, named and added to the store.
  template <typename T>
  T* Node(const std::string& AName) {
    auto N = std::make_unique<T>();
    N->SetName(AName);
    N->SetManager(&Store);
    T* Raw = N.get();
    Store.Add(std::move(N));
    return Raw;
  }
  TCNCurve* Curve(const std::string& AName, std::initializer_list<TMVector> APoints) {
    TCNCurve* C = Node<TCNCurve>(AName);
    for (const TMVector& P : APoints) C->Add(P);
    return C;
  }
  TCNSurface* Surface(const std::string& AName, std::initializer_list<TCNCurve*> ACurves) {
    TCNSurface* S = Node<TCNSurface>(AName);
    for (TCNCurve* C : ACurves) S->Curves().Add(C);
    return S;
  }
};

} // namespace hulvane::testing
