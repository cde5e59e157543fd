#pragma once
// Helpers for the surface entity tests: flat nets, a generated surface over a net, a document
// with the entity classes registered, and running one script command against an entity.
#include <memory>
#include <string>
#include <vector>

#include "entities/curves/CurveEntities.h"
#include "entities/curves/GeoBSpline.h"
#include "entities/curves/GeoPline.h"
#include "entities/surfaces/GeoMesh.h"
#include "entities/surfaces/SurfaceEntities.h"
#include "model/document/GeometryInterface.h"
#include "script/Parser.h"
#include "script/Scripter.h"

namespace hulvane::testing {

// Point (I, J) at (I * DX, Y0 + J * DY, 0).
inline void FillFlatNet(TMesh& Net, double DX = 1, double DY = 1, double Y0 = 0) {
  for (int I = 0; I < Net.NumU(); ++I)
    for (int J = 0; J < Net.NumV(); ++J) Net.GetPoint(I, J)->Assign(TMVector{I * DX, Y0 + J * DY, 0});
}

inline std::unique_ptr<TGeoMesh> MakeFlatMesh(int NumU, int NumV, double DX = 1, double DY = 1, double Y0 = 0) {
  auto Mesh = std::make_unique<TGeoMesh>(NumU, NumV);
  FillFlatNet(Mesh->Mesh(), DX, DY, Y0);
  return Mesh;
}

// A generated surface whose data is a flat net it owns.
class TTestGeneratedSurface : public TGeoSurface {
public:
  static constexpr TClassDescriptor ClassInfo{"TTestGeneratedSurface", &TGeoSurface::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  TTestGeneratedSurface() : FNet(std::make_unique<TMesh>(3, 3)) { FillFlatNet(*FNet); }
  TObject* GetData() const override { return FNet.get(); }
  std::unique_ptr<TMesh> FNet;
};

// Named curve entities through the points, added to the document.
inline TGeoBSpline* AddNamedBSpline(TGeometryInterface& Doc, const std::string& Name,
                                    const std::vector<TMVector>& Points) {
  auto Spline = std::make_unique<TGeoBSpline>();
  for (const TMVector& P : Points) Spline->BSpline().Add(P.X, P.Y, P.Z);
  Spline->SetName(Name);
  Spline->GeometryChange(false);
  return static_cast<TGeoBSpline*>(Doc.Add(std::move(Spline)));
}

inline TGeoPline* AddNamedPolyline(TGeometryInterface& Doc, const std::string& Name,
                                   const std::vector<TMVector>& Points) {
  auto Pline = std::make_unique<TGeoPline>();
  for (const TMVector& P : Points) Pline->Polyline().Add(P);
  Pline->SetName(Name);
  return static_cast<TGeoPline*>(Doc.Add(std::move(Pline)));
}

class SurfaceDocument {
public:
  SurfaceDocument() {
    RegisterCurveEntityClasses();
    RegisterSurfaceEntityClasses();
  }
  TGeometryInterface Doc;
};

struct TSurfaceAnswer {
  bool Processed = false;
  bool HasResult = false;
  std::string Text;
};

// Parses the line and hands it to the entity.
inline TSurfaceAnswer RunOnEntity(TGeometry& Entity, const std::string& Line) {
  TScriptParser Parser;
  TCommandInstance Command(Line, &Parser);
  Command.Evaluate();
  Entity.Evaluate(Command);
  TSurfaceAnswer Answer;
  Answer.Processed = Command.Processed();
  if (const TVariable* R = Command.Result()) {
    Answer.HasResult = R->VarType() != vtUnAssigned;
    Answer.Text = R->AsString();
  }
  return Answer;
}

} // namespace hulvane::testing
