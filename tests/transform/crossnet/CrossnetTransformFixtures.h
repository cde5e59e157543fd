#pragma once
// Crossnet hulls for the form transformation tests, each as one network surface in a surface
// combination whose sewn manifold the transformation copies:
//   - the default form curves of the monohull form-curve generator, copied into a node store,
//     with one X-plane section in the run and one in the entrance, each made of beads on the
//     curves it crosses (sections are not topology curves, so their edges are pruned);
//   - the same hull without a parallel middle body;
//   - the small ship with a bulbous stem of the hull tests (one midship section, curves tied by
//     point-index references).
// The console lines of the generations are kept (in Lines), so that tests can read them.
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "crossnet/entities/CNEntityFixtures.h"
#include "crossnet/entities/CNManager.h"
#include "crossnet/entities/CNSurfaceCombination.h"
#include "crossnet/network/CrossnetConstraints.h"
#include "crossnet/network/CrossnetCurve.h"
#include "crossnet/network/CrossnetReferencePoints.h"
#include "crossnet/surface/CNSurface.h"
#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "hullgen/monohull/MonohullFormCurves.h"
#include "hullgen/monohull/MonohullTopology.h"
#include "hullgen/monohull/ShipNetworkFixture.h"
#include "transform/crossnet/CFTTransformation.h"

namespace hulvane::testing {

// A hull under transformation that only answers the queries; the operations are written to Calls
// (one line each), and Transform by a matrix raises when asked to.
class CFTTestControl : public TCFTTransformationControl {
public:
  CFTTestControl(TCFTTransformation& ATransformation, TCNFormTopology* ATopology)
      : FTransformation(ATransformation), FTopology(ATopology) {}
  TCNNodes& Nodes() override { return FNodes; }
  TCNNode* Surface() override { return nullptr; }
  THullRepresentation* Representation() override { return nullptr; }
  TCFTTransformation* Transformation() override { return &FTransformation; }
  TCNFormTopology* FormTopology() override { return FTopology; }
  void ApplyTransformation(TCFTTransformation&, const std::string& AName) override { Calls.push_back("Apply " + AName); }
  void ApplyTransformation(const TMMatrix&, const std::string& AName) override { Calls.push_back("Apply " + AName); }
  void ApplyTransformation(const TTransformationFunction&, const std::string& AName) override {
    Calls.push_back("Apply " + AName);
  }
  void BeginTransformation() override { Calls.push_back("Begin"); }
  void Transform(const TMMatrix&, bool) override {
    Calls.push_back("Transform");
    if (RaiseInTransform) throw Exception("The step failed");
  }
  void Transform(const TTransformationFunction&, bool) override { Calls.push_back("Transform"); }
  void Transform(TCFTTransformation&, bool) override { Calls.push_back("Transform"); }
  void UpdateTransformationFromExternalChange() override {}
  void AbandonTransformation() override { Calls.push_back("Abandon"); }
  void EndTransformation(const std::string& AName) override { Calls.push_back("End " + AName); }

  std::vector<std::string> Calls;
  bool RaiseInTransform = false;

private:
  TCFTTransformation& FTransformation;
  TCNFormTopology* FTopology;
  TCNNodeList FNodes;
};

// The console's lines are kept by the node store of the network entity tests while it lives.
using CFTConsoleLines = CNEntityNodeStore;

// The first kept line that starts with the text; empty when none.
inline std::string CFTLineStartingWith(const std::vector<std::string>& ALines, const std::string& AText) {
  for (const std::string& L : ALines)
    if (L.rfind(AText, 0) == 0) return L;
  return {};
}

// A section in the plane X = AX made of beads on every curve that crosses the plane, ordered
// from the keel up (by Z, then Y), with one free point held in its plane by a plane constraint:
// between the two lowest beads, a hair below their chord, or with AFreeGap > 0 in the middle of
// the chord between bead AFreeGap and the one above it (a point of the face between those curves).
inline void CFTAddSectionBeads(TCNCurve& ASection, const std::vector<TCNCurve*>& ACurves, double AX,
                               size_t AFreeGap = 0) {
  struct Crossing {
    TCNCurve* Host;
    TMVector Position;
  };
  std::vector<Crossing> Crossings;
  const TMPlane Plane{{1, 0, 0}, AX};
  for (TCNCurve* C : ACurves) {
    C->Update();
    const TMaxMin Box = C->Representation().Size();
    if (Box.MinX > AX || Box.MaxX < AX) continue;
    const TCNBeadAddress A = C->F(Plane);
    if (!IsValidBeadAddress(A)) continue;
    Crossings.push_back({C, C->F(A)});
  }
  std::sort(Crossings.begin(), Crossings.end(), [](const Crossing& A, const Crossing& B) {
    if (std::fabs(A.Position.Z - B.Position.Z) > 1e-6) return A.Position.Z < B.Position.Z;
    return A.Position.Y < B.Position.Y;
  });
  for (size_t I = 0; I < Crossings.size(); ++I) {
    const Crossing& X = Crossings[I];
    auto Bead = std::make_unique<TCNBead>(&ASection);
    Bead->SetReferencedCurve(X.Host);
    Bead->SetPosition(X.Position);
    ASection.Add(std::move(Bead));
    // The free point, which belongs to no other curve.
    if (I == AFreeGap && I + 1 < Crossings.size()) {
      const TMVector& Q = Crossings[I + 1].Position;
      const double Dip = AFreeGap == 0 ? 0.05 : 0;
      ASection.Add(TMVector{AX, (X.Position.Y + Q.Y) / 2, (X.Position.Z + Q.Z) / 2 - Dip});
    }
  }
  TCNPlaneConstraint::AddConstraint(ASection);
  ASection.Constraints().Plane()->SetPlaneType(ptX);
}

// The hull of the default form curves in a node store.
struct CFTFormCurvesHull : CNEntityNodeStore {
  std::vector<TCNCurve*> FormCurves;
  TCNCurve* RunSection = nullptr;
  TCNCurve* EntranceSection = nullptr;
  TCNSurface* Surface = nullptr;
  TCNSurfaceCombination* Combination = nullptr;
  std::unique_ptr<TCNMonohullTopology> Topology;
  double RunX = 0, EntranceX = 0;
  size_t FreeGap = 0;

  // AShape, when given, sets the generator's dimensions (keel width, rise of floor, ...) before
  // the curves are taken.
  // AFreeGap places the sections' free points (see CFTAddSectionBeads), and with them the faces
  // that become the transformation regions.
  // APlaces, when given, returns the X of the run's and the entrance's section.
  explicit CFTFormCurvesHull(
      bool AParallelMiddleBody = true, const std::function<void(TCNMonohullFormCurves&)>& AShape = {},
      size_t AFreeGap = 0,
      const std::function<std::pair<double, double>(const TCNMonohullFormCurves&)>& APlaces = {})
      : FreeGap(AFreeGap) {
    TCNMonohullFormCurves Generator;
    Generator.SetHasParallelMiddleBody(AParallelMiddleBody);
    if (AShape) AShape(Generator);
    TCNCurves& Curves = Generator.Curves();
    Store.Assign(Curves, auUpdateAll);
    for (int I = 0; I < Store.Nodes().Count(); ++I)
      if (auto* C = dynamic_cast<TCNCurve*>(Store.Nodes().GetNode(I))) {
        C->SetManager(&Store);
        FormCurves.push_back(C);
      }
    const double Aft = Generator.ParallelMiddleBodyAft();
    const double Forward = Generator.ParallelMiddleBodyForward();
    RunX = Aft * 0.55;
    EntranceX = Forward + (Generator.Length() - Forward) * 0.45;
    if (APlaces) std::tie(RunX, EntranceX) = APlaces(Generator);
    RunSection = AddSection("RunSection", RunX);
    EntranceSection = AddSection("EntranceSection", EntranceX);
    Surface = Node<TCNSurface>("Hull");
    for (TCNCurve* C : FormCurves) Surface->Curves().Add(C);
    Surface->Curves().Add(RunSection);
    Surface->Curves().Add(EntranceSection);
    Combination = Node<TCNSurfaceCombination>("HullCombination");
    Combination->Surfaces().Add(Surface);
    Store.Update();
    TCNNodeList All;
    for (TCNCurve* C : FormCurves) All.Add(C);
    All.Add(RunSection);
    All.Add(EntranceSection);
    Topology = std::make_unique<TCNMonohullTopology>(&All);
  }
  ~CFTFormCurvesHull() { Topology.reset(); }
  CFTFormCurvesHull(const CFTFormCurvesHull&) = delete;
  CFTFormCurvesHull& operator=(const CFTFormCurvesHull&) = delete;

  TCNCurve* AddSection(const std::string& AName, double AX) {
    TCNCurve* S = Node<TCNCurve>(AName);
    CFTAddSectionBeads(*S, FormCurves, AX, FreeGap);
    return S;
  }
  TManifold& Manifold() { return Combination->Manifold(); }
  // Every curve of the hull: the form curves and both sections.
  std::vector<TCNCurve*> AllCurves() const {
    std::vector<TCNCurve*> Result = FormCurves;
    Result.push_back(RunSection);
    Result.push_back(EntranceSection);
    return Result;
  }
};

// The small ship with a bulbous stem, as one surface in a combination; by default its flats end
// on the midship section's control points, in the side's and the bottom's planes, as the
// variations' figures were taken; AClosedFlats ties them to the section itself (a closed network).
struct CFTBulbousShip {
  CFTConsoleLines Console;
  ShipNetwork Ship;
  TCNSurface* Surface = nullptr;
  TCNSurfaceCombination* Combination = nullptr;

  explicit CFTBulbousShip(bool AClosedFlats = ShipFlatsOnControlPoints)
      : Ship(false, ShipBulbousStem(45), AClosedFlats) {
    Surface = Ship.Manager.Add<TCNSurface>("Ship");
    for (int I = 0; I < Ship.Nodes.Count(); ++I)
      if (auto* C = dynamic_cast<TCNCurve*>(Ship.Nodes.GetNode(I))) Surface->Curves().Add(C);
    Combination = Ship.Manager.Add<TCNSurfaceCombination>("ShipCombination");
    Combination->Surfaces().Add(Surface);
    Surface->Update();
    Combination->Update();
  }
  TManifold& Manifold() { return Combination->Manifold(); }
  std::vector<TCNCurve*> AllCurves() {
    std::vector<TCNCurve*> Result;
    for (int I = 0; I < Ship.Nodes.Count(); ++I)
      if (auto* C = dynamic_cast<TCNCurve*>(Ship.Nodes.GetNode(I))) Result.push_back(C);
    return Result;
  }
};

// The curves of a ship network copied into a node store (whose copies keep their references),
// as one surface in a combination; returns the surface.
inline TCNSurface* CFTStoreShip(CNEntityNodeStore& AStore, ShipNetwork& AShip) {
  TCNCurves Curves;
  for (int I = 0; I < AShip.Nodes.Count(); ++I)
    if (auto* C = dynamic_cast<TCNCurve*>(AShip.Nodes.GetNode(I))) Curves.Add(C);
  AStore.Store.Assign(Curves, auUpdateAll);
  TCNSurface* Surface = AStore.Node<TCNSurface>("Ship");
  for (int I = 0; I < AStore.Store.Nodes().Count(); ++I)
    if (auto* C = dynamic_cast<TCNCurve*>(AStore.Store.Nodes().GetNode(I))) {
      C->SetManager(&AStore.Store);
      Surface->Curves().Add(C);
    }
  AStore.Node<TCNSurfaceCombination>("ShipCombination")->Surfaces().Add(Surface);
  AStore.Store.Update();
  return Surface;
}

// An open half hull of straight curves with a hand-computable body: a flat bottom and a vertical
// side of half breadth B, a vertical aft end at X = 0, and a forward end raked from X = L at the
// keel to X = L + S at the top (Z = D). Below a draught T every waterline is a rectangle
// 2B by (L + S z / D).
struct CFTWedgeHull : CNEntityNodeStore {
  double L, B, D, S;
  TCNSurface* Surface = nullptr;

  CFTWedgeHull(double AL, double AB, double AD, double AS) : L(AL), B(AB), D(AD), S(AS) {
    Surface = Node<TCNSurface>("Wedge");
    const std::vector<std::pair<TMVector, TMVector>> Lines{
        {{0, 0, 0}, {L, 0, 0}},         {{0, B, 0}, {L, B, 0}},         {{0, B, D}, {L + S, B, D}},
        {{0, 0, 0}, {0, B, 0}},         {{0, B, 0}, {0, B, D}},         {{0, B, D}, {0, 0, D}},
        {{0, 0, D}, {0, 0, 0}},         {{L, 0, 0}, {L, B, 0}},         {{L, B, 0}, {L + S, B, D}},
        {{L + S, B, D}, {L + S, 0, D}}, {{L + S, 0, D}, {L, 0, 0}}};
    for (size_t I = 0; I < Lines.size(); ++I)
      Surface->Curves().Add(Curve("W" + std::to_string(I + 1), {Lines[I].first, Lines[I].second}));
    Store.Update();
  }
  // The whole body (both sides) below the draught: volume, centre of buoyancy, waterplane.
  double K() const { return S / D; }
  double Volume(double T) const { return 2 * B * (L * T + K() * T * T / 2); }
  double LCB(double T) const {
    const double Moment = K() == 0 ? B * L * L * T : B * (std::pow(L + K() * T, 3) - std::pow(L, 3)) / (3 * K());
    return Moment / Volume(T);
  }
  double VCB(double T) const { return 2 * B * (L * T * T / 2 + K() * T * T * T / 3) / Volume(T); }
  double WaterlineLength(double T) const { return L + K() * T; }
  double WaterplaneArea(double T) const { return 2 * B * WaterlineLength(T); }
  double BMT(double T) const { return WaterlineLength(T) * std::pow(2 * B, 3) / 12 / Volume(T); }
  double BML(double T) const { return 2 * B * std::pow(WaterlineLength(T), 3) / 12 / Volume(T); }
};

} // namespace hulvane::testing
