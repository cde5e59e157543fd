// The faces found on open half-hull networks (the form curves, with and without sections, and a
// ship with a bulbous stem): every panel is a patched face, the opening along the centreline and
// deck is the one boundary face, no patch leaves the curves' box, and the hull measured from its
// patches has the sections its curves give.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "crossnet/entities/CNSurfaceRepresentation.h"
#include "crossnet/network/CrossnetEdge.h"
#include "crossnet/network/Manifold.h"
#include "hydrostatics/ZtHydro.h"
#include "kernel/PolylineList.h"
#include "kernel/SectionPolylines.h"
#include "kernel/Surface.h"
#include "kernel/SurfaceList.h"
#include "transform/crossnet/CFTHydrostaticParameters.h"
#include "transform/crossnet/CFTManager.h"
#include "transform/crossnet/CrossnetTransformFixtures.h"

namespace hulvane::testing {
namespace {

struct HullFaces {
  std::vector<int> Panels; // side counts of the real faces, ascending
  std::vector<int> Rims;   // side counts of the boundary faces
};

HullFaces CountFaces(TCNSurface& ASurface) {
  ASurface.Patches();
  HullFaces R;
  for (TFace* F : ASurface.Manifold().Faces()) (F->Boundary() ? R.Rims : R.Panels).push_back(F->Count());
  std::sort(R.Panels.begin(), R.Panels.end());
  return R;
}

// The curves that bound no real face of the surface's manifold.
std::vector<std::string> CurvesWithoutPanel(TCNSurface& ASurface, const std::vector<TCNCurve*>& ACurves) {
  std::set<const TCNCurve*> Bounding;
  for (TEdge* E : ASurface.Manifold().Edges()) {
    auto* CN = dynamic_cast<TCNEdge*>(E);
    if (!CN || !CN->CNCurve()) continue;
    for (TFin* F : {E->Fin1(), E->Fin2()})
      if (F && F->Face() && !F->Face()->Boundary()) Bounding.insert(CN->CNCurve());
  }
  std::vector<std::string> Missing;
  for (TCNCurve* C : ACurves)
    if (!Bounding.count(C)) Missing.push_back(C->Name());
  return Missing;
}

// How far the surface's patches reach beyond the box of its curves: anywhere, and below the keel.
std::pair<double, double> PatchesBeyondCurves(TCNSurface& ASurface, const std::vector<TCNCurve*>& ACurves) {
  TMaxMin Box = ACurves.front()->Representation().Size();
  for (TCNCurve* C : ACurves) {
    const TMaxMin B = C->Representation().Size();
    Box.MinX = std::min(Box.MinX, B.MinX), Box.MaxX = std::max(Box.MaxX, B.MaxX);
    Box.MinY = std::min(Box.MinY, B.MinY), Box.MaxY = std::max(Box.MaxY, B.MaxY);
    Box.MinZ = std::min(Box.MinZ, B.MinZ), Box.MaxZ = std::max(Box.MaxZ, B.MaxZ);
  }
  double Beyond = 0, Below = 0;
  TSurfaces& P = ASurface.Patches();
  for (int I = 0; I < P.Count(); ++I) {
    const TMaxMin B = P.GetSurface(I)->Size();
    Beyond = std::max({Beyond, Box.MinX - B.MinX, B.MaxX - Box.MaxX, Box.MinY - B.MinY, B.MaxY - Box.MaxY,
                       Box.MinZ - B.MinZ, B.MaxZ - Box.MaxZ});
    Below = std::max(Below, Box.MinZ - B.MinZ);
  }
  return {Beyond, Below};
}

TEST(CFTHullFaces, EveryPanelOfAnOpenHalfHullIsAFaceAndItsOpeningTheBoundary) {
  struct Case {
    const char* Name;
    bool Run, Entrance;
    std::vector<int> Panels;
    int Rim;
  } Cases[] = {
      {"form curves", false, false, {3, 3, 3, 3, 3, 3, 4, 4, 4, 6, 7}, 15},
      {"form curves and run section", true, false, {3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 6, 7}, 17},
      {"form curves and entrance section", false, true, {3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 6, 7}, 17},
      {"form curves and both sections", true, true, {3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4, 4, 6, 7}, 19},
  };
  for (const Case& C : Cases) {
    CFTFormCurvesHull Hull;
    auto* S = Hull.Node<TCNSurface>(std::string("Only") + (C.Run ? "R" : "") + (C.Entrance ? "E" : ""));
    std::vector<TCNCurve*> Curves = Hull.FormCurves;
    if (C.Run) Curves.push_back(Hull.RunSection);
    if (C.Entrance) Curves.push_back(Hull.EntranceSection);
    for (TCNCurve* K : Curves) S->Curves().Add(K);
    Hull.Store.Update();
    const HullFaces F = CountFaces(*S);
    EXPECT_EQ(C.Panels, F.Panels) << C.Name;
    EXPECT_EQ(std::vector<int>{C.Rim}, F.Rims) << C.Name;
    EXPECT_EQ(std::vector<std::string>{}, CurvesWithoutPanel(*S, Curves)) << C.Name;
    const TMaxMin Box = Hull.Store.Size();
    // The bilge panels beside a section bulge past the flat of side and below the keel by up to
    // 0.50 (a half breadth of 10, a depth of 14.4), which is their patches' own shape; faces
    // spanning several panels fold much further (1.6 below the keel). The seven-sided bow panel
    // beside a section cannot be cut along the hull and is divided regularly: its pieces bulge by
    // 0.99 (it was once left out of the surface, and measured nothing).
    const auto [Beyond, Below] = PatchesBeyondCurves(*S, Curves);
    EXPECT_LT(Beyond, 0.12 * (Box.MaxY - Box.MinY)) << C.Name;
    EXPECT_LT(Below, 0.04 * (Box.MaxZ - Box.MinZ)) << C.Name;
  }
  CFTBulbousShip Ship;
  const HullFaces F = CountFaces(*Ship.Surface);
  // Its sections end on the stem, stern and deck, so each splits the face it crosses.
  EXPECT_EQ((std::vector<int>{3, 4, 6, 6}), F.Panels);
  EXPECT_EQ(std::vector<int>{9}, F.Rims);
  // The curves that bound no panel are named, each piece in a message of its own: the flats end
  // on control points of the midship sections that those sections pass beside, so they hang free.
  const std::vector<std::string> Missing = CurvesWithoutPanel(*Ship.Surface, Ship.AllCurves());
  EXPECT_EQ((std::vector<std::string>{"FlatOfSide", "FlatOfBottom"}), Missing);
  for (const std::string& Name : Missing) {
    int Named = 0;
    for (const auto& I : Ship.Ship.Manager.Infos) Named += I.Message.Caption.rfind(Name + " ignored between ", 0) == 0;
    EXPECT_GE(Named, 1) << Name << " is in no manifold and no message says so";
  }
}
} // namespace
} // namespace hulvane::testing

namespace hulvane::testing {
namespace {

// Twice the area between a section curve at constant X and the centreline, closed along its
// top (the curve runs from the keel at Y = 0 out and up to the deck), from the curve alone.
double FullSectionAreaOfCurve(TCNCurve& ACurve) {
  TPolyline& P = ACurve.Representation();
  double Twice = 0;
  std::vector<std::pair<double, double>> Ring;
  for (int I = 0; I < P.Count(); ++I) Ring.push_back({P.GetPoint(I)->Y, P.GetPoint(I)->Z});
  Ring.push_back({0, Ring.back().second});
  for (size_t I = 0; I < Ring.size(); ++I) {
    const auto& A = Ring[I];
    const auto& B = Ring[(I + 1) % Ring.size()];
    Twice += A.first * B.second - B.first * A.second;
  }
  return std::fabs(Twice);
}

// The hull's own calculation sections in the parallel middle body hold the area its midship
// section curve bounds; over the faces the finder used to build (a loop spanning the midship
// panels, the opening made a face) they held 0.27 of 286.
TEST(CFTHullFaces, TheMiddleBodySectionsMeasuredFromThePatchesHoldTheMidshipCurvesArea) {
  RegisterCrossnetTransformationParameters();
  CFTFormCurvesHull Hull;
  // The midship sections: the curves at one X that bound the largest area (both ends of the
  // parallel middle body).
  double Expected = 0, X0 = 0, X1 = 0;
  for (TCNCurve* C : Hull.FormCurves) {
    const TMaxMin B = C->Representation().Size();
    if (B.MaxX - B.MinX > 1e-9 || B.MinY > 1e-9) continue;
    const double A = FullSectionAreaOfCurve(*C);
    if (A > Expected * (1 + 1e-9)) Expected = A, X0 = X1 = B.MinX;
    else if (A > Expected * (1 - 1e-9)) X0 = std::min(X0, B.MinX), X1 = std::max(X1, B.MinX);
  }
  ASSERT_GT(X1 - X0, 1.0);
  TCFTTransformationManager Manager;
  const TMaxMin Box = Hull.Store.Size();
  TCNNodeList Surfaces{Hull.Surface};
  ASSERT_TRUE(Manager.Initialise(Surfaces, &MakeFormTopology<TCNMonohullTopology>, Box.MinZ + 0.4 * (Box.MaxZ - Box.MinZ)));
  TPolylineList* Sections = Manager.Representation()->CalculationSections();
  ASSERT_NE(nullptr, Sections);
  int Checked = 0;
  for (int I = 0; I < Sections->Count(); ++I) {
    TPolyline* S = Sections->GetPolyline(I);
    if (S->X() < X0 - 1e-6 || S->X() > X1 + 1e-6) continue;
    EXPECT_NEAR(Expected, SectionAreaYZ(*S), 2e-3 * Expected) << "section at X " << S->X();
    ++Checked;
  }
  EXPECT_GE(Checked, 3);
}

} // namespace
} // namespace hulvane::testing

namespace hulvane::testing {
namespace {

// The widest half breadth of the patches, sampled on a grid of their parameters.
double WidestHalfBreadthOfPatches(TCNSurface& ASurface) {
  double Widest = -std::numeric_limits<double>::max();
  TSurfaces& P = ASurface.Patches();
  for (int I = 0; I < P.Count(); ++I) {
    TSurface& S = *P.GetSurface(I);
    constexpr int Steps = 40;
    for (int A = 0; A <= Steps; ++A)
      for (int B = 0; B <= Steps; ++B)
        Widest = std::max(Widest, S.Fuv(S.MinU() + (S.MaxU() - S.MinU()) * A / Steps, S.MinV() + (S.MaxV() - S.MinV()) * B / Steps).Y);
  }
  return Widest;
}

// The small bulbous ship's flats split its midship section at points the section runs smoothly
// through. Its forward face, cut along Y, once left a piece whose corner there was straight (its
// two sides leaving the corner exactly opposite): the patch bulged 0.21 past the curves' widest
// half breadth of 5.02 (the hull measured 10.46 wide for 10.05), and a breadth change of 1.1
// reached 11.20 for 11.51. No patch may reach past the curves it is made from.
TEST(CFTHullFaces, NoPatchOfTheShipReachesWiderThanItsCurves) {
  CFTBulbousShip Ship;
  double Curves = -std::numeric_limits<double>::max();
  for (TCNCurve* C : Ship.AllCurves()) Curves = std::max(Curves, C->Representation().Size().MaxY);
  ASSERT_NEAR(5.0, Curves, 0.05);
  EXPECT_LE(WidestHalfBreadthOfPatches(*Ship.Surface), Curves + 1e-3);
}

} // namespace
} // namespace hulvane::testing
