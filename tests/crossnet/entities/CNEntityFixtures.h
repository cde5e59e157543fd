#pragma once
// Fixtures of the network entity tests: curve entities made from point lists, with beads and
// vertex references by name, their blocks, and a node that depends on curves as a surface does.
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>

#include "crossnet/entities/GCNCurve.h"
#include "crossnet/network/CrossnetReferencePoints.h"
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

} // namespace hulvane::testing
