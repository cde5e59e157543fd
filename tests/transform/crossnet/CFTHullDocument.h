#pragma once
// A Crossnet hull as document entities, for the tests of the hull transformation and its panel.
#include <algorithm>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "crossnet/entities/CNManager.h"
#include "crossnet/entities/GCNCurve.h"
#include "crossnet/entities/GCNSurface.h"
#include "model/document/GeometryInterface.h"
#include "transform/crossnet/CFTHydrostaticParameters.h"
#include "transform/crossnet/CrossnetTransformFixtures.h"

namespace hulvane::testing {

// A network hull as document entities: one curve entity per network curve, written and read
// back through its block so that its references are names the document resolves, and the
// surface "Hull" over them, selected, with its design draught at 40 % of the hull's height.
// Kinds: the form-curve hull with its middle body, and the small ship with a bulbous stem and
// one midship section (whose deck, flat of side and flat of bottom cross the section).
// dhClosedBulbousShip is that ship with its flats tied to the midship section itself, so that
// every tie lies on its host (a closed network). dhClosedShipCurvesApart is the closed ship whose
// surface holds only its midship section, stem, stern, transom and deck: its sections and flats
// are document curves hanging on those by beads, outside the hull that a transformation copies.
enum CFTDocumentHull { dhFormCurves, dhBulbousShip, dhClosedBulbousShip, dhClosedShipCurvesApart };

struct CFTHullDocument {
  TGeometryInterface Doc;
  TGeoCNSurface* Hull = nullptr;
  double Draught = 0;
  std::vector<std::string> CurveNames;

  explicit CFTHullDocument(CFTDocumentHull AKind = dhFormCurves) {
    CNEntityRegisterSurfaceSetClasses();
    RegisterCrossnetTransformationParameters();
    if (AKind == dhFormCurves) {
      CFTFormCurvesHull Source(true);
      Build(Source.AllCurves());
    } else {
      CFTBulbousShip Source(AKind != dhBulbousShip);
      if (AKind == dhClosedShipCurvesApart)
        Build(Source.AllCurves(), {"Midship", "Stem", "Stern", "Transom", "Deck"});
      else
        Build(Source.AllCurves());
    }
  }

  // ASurfaceCurves: the names of the curves the surface holds; all of them when empty.
  void Build(const std::vector<TCNCurve*>& ACurves, const std::vector<std::string>& ASurfaceCurves = {}) {
    TCNNodeList Curves;
    TMaxMin Box;
    bool First = true;
    for (TCNCurve* C : ACurves) {
      Curves.Add(C);
      C->Update();
      const TMaxMin B = C->Representation().Size();
      if (First) Box = B;
      Box.MinZ = std::min(Box.MinZ, B.MinZ);
      Box.MaxZ = std::max(Box.MaxZ, B.MaxZ);
      First = false;
    }
    Curves.SortHierachy();
    for (int I = 0; I < Curves.Count(); ++I) {
      auto* C = static_cast<TCNCurve*>(Curves.GetNode(I));
      std::stringstream Block;
      C->WriteDataToFile(Block);
      auto Entity = std::make_unique<TGeoCNCurve>();
      Entity->SetName(C->Name());
      Entity->CNCurve().ReadDataFromFile(Block);
      Entity->CNCurve().SetName(C->Name());
      Doc.Add(std::move(Entity));
      CurveNames.push_back(C->Name());
    }
    auto Surface = std::make_unique<TGeoCNSurface>();
    Surface->SetName("Hull");
    for (const std::string& N : ASurfaceCurves.empty() ? CurveNames : ASurfaceCurves)
      Surface->Surface().Curves().Add(N);
    Hull = static_cast<TGeoCNSurface*>(Doc.Add(std::move(Surface)));
    Draught = Box.MinZ + 0.4 * (Box.MaxZ - Box.MinZ);
    Hull->SetDesignDraught(Draught);
    Doc.BeginUpdate({});
    Doc.EndUpdate(false);
    Doc.Select(Hull);
  }
  // Every curve entity's points, by entity name.
  std::map<std::string, std::vector<TMVector>> Points() {
    std::map<std::string, std::vector<TMVector>> Result;
    for (int I = 0; I < Doc.Count(); ++I)
      if (auto* C = dynamic_cast<TGeoCNCurve*>(Doc.GetObject(I)))
        for (int J = 0; J < C->CNCurve().Count(); ++J) Result[C->GetName()].push_back(C->CNCurve().GetPoint(J)->Position());
    return Result;
  }
};

} // namespace hulvane::testing
