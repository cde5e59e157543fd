#pragma once
// A document with the polyline class registered and helpers to fill it, for the curve entity
// tests.
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>

#include "entities/curves/CurveEntities.h"
#include "entities/curves/GeoPline.h"
#include "kernel/Curve.h"
#include "model/document/GeometryInterface.h"

namespace hulvane::testing {

// A polyline entity through the points.
inline std::unique_ptr<TGeoPline> MakePline(std::initializer_list<TMVector> Points, const std::string& Name = "") {
  auto Pline = std::make_unique<TGeoPline>();
  for (const TMVector& P : Points) Pline->Polyline().Add(P);
  if (!Name.empty()) Pline->SetName(Name);
  return Pline;
}

inline TGeoPline* AddPline(TGeometryInterface& Doc, std::initializer_list<TMVector> Points, bool Selected = true) {
  auto* Added = static_cast<TGeoPline*>(Doc.Add(MakePline(Points)));
  if (Selected) Added->SetSelected(true);
  return Added;
}

// The document's polylines, in list order.
inline std::vector<TGeoPline*> PlinesOf(TGeometryInterface& Doc) {
  std::vector<TGeoPline*> Result;
  for (int I = 0; I < Doc.Count(); ++I)
    if (auto* P = dynamic_cast<TGeoPline*>(Doc.GetObject(I))) Result.push_back(P);
  return Result;
}

class CurveDocument {
public:
  CurveDocument() { RegisterCurveEntityClasses(); }
  TGeometryInterface Doc;
};

} // namespace hulvane::testing
