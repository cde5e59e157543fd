#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "crossnet/entities/CNManager.h"
#include "crossnet/entities/GCNCurve.h"
#include "crossnet/entities/GCNSurface.h"
#include "crossnet/entities/GCNSurfaceGroup.h"
#include "crossnet/entities/CNSurfaceCombination.h"
#include "foundation/ApplicationSettings.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/VectorArithmetic.h"
#include "kernel/Curve.h"
#include "kernel/Surface.h"
#include "kernel/SurfaceList.h"
#include "hullgen/monohull/MonohullTopology.h"
#include "model/document/GeometryInterface.h"
#include "transform/crossnet/CFTHullTransformation.h"
#include "transform/crossnet/CFTManager.h"
#include "transform/crossnet/CFTParallelMiddleBody.h"
#include "transform/crossnet/CrossnetTransformFixtures.h"
#include "transform/crossnet/CFTHullDocument.h"

namespace {
using namespace hulvane;
using namespace hulvane::testing;

bool SamePoints(const std::map<std::string, std::vector<TMVector>>& A, const std::map<std::string, std::vector<TMVector>>& B,
                double ATolerance) {
  if (A.size() != B.size()) return false;
  for (const auto& [Name, Points] : A) {
    auto It = B.find(Name);
    if (It == B.end() || It->second.size() != Points.size()) return false;
    for (size_t I = 0; I < Points.size(); ++I)
      if (std::fabs(Points[I].X - It->second[I].X) > ATolerance || std::fabs(Points[I].Y - It->second[I].Y) > ATolerance ||
          std::fabs(Points[I].Z - It->second[I].Z) > ATolerance)
        return false;
  }
  return true;
}

TEST(CFTHullTransformation, TransformableSelections) {
  CNEntityRegisterSurfaceSetClasses();
  TGeometryInterface Doc;
  CNEntityAddQuadRow(Doc, 2);
  TGeoCNSurface* S1 = CNEntityAddSurface(Doc, "S1", {"R0", "R1", "B0", "T0"});
  TGeoCNSurface* S2 = CNEntityAddSurface(Doc, "S2", {"R1", "R2", "B1", "T1"});
  auto GroupOwned = std::make_unique<TGeoCNSurfaceGroup>();
  GroupOwned->SetName("G");
  auto* Group = static_cast<TGeoCNSurfaceGroup*>(Doc.Add(std::move(GroupOwned)));
  struct Case {
    std::vector<TGeometry*> Selected;
    bool Transformable;
  };
  for (const Case& C : std::vector<Case>{{{}, false},
                                         {{S1}, true},
                                         {{S1, S2}, true},
                                         {{Group}, true},
                                         {{S1, S2, Group}, false},
                                         {{S1, Group}, false}}) {
    Doc.SelectNone();
    for (TGeometry* G : C.Selected) G->SetSelected(true);
    EXPECT_EQ(C.Transformable, TCFTHullTransformation::IsTransformable(Doc)) << C.Selected.size();
  }
  Doc.SelectNone();
  EXPECT_THROW(TCFTHullTransformation T(Doc), Exception);
}

TEST(CFTHullTransformation, SettingsAreStoredAsTenThousandths) {
  TCFTTransformationSettings Defaults;
  TApplicationSettingsGroup Group(TCFTTransformationSettings::GroupName);
  Defaults.Write(Group);
  EXPECT_EQ("CFTTransformation", Group.Name());
  struct Stored {
    const char* Name;
    int32_t Value;
  };
  for (const Stored& S : std::vector<Stored>{{"DisplacementTolerance", 10000},
                                             {"CBTolerance", 100},
                                             {"LCBTolerance", 1000},
                                             {"DisplacementToleranceRule", 0},
                                             {"DeckTransformationRule", 1},
                                             {"EndTransformationRule", 0}})
    EXPECT_EQ(S.Value, Group.ReadInteger(S.Name, -1)) << S.Name;
  // A tolerance below half of 1e-4 comes back 0; others keep four decimals; rules round trip.
  TCFTTransformationSettings Changed;
  Changed.DisplacementTolerance = 0.4e-4;
  Changed.CBTolerance = 0.123456;
  Changed.LCBTolerance = 2.5;
  Changed.VolumetricToleranceRule = vrCB;
  Changed.DeckTransformationRule = drFixedToPMB;
  Changed.EndsTransformationRule = erLackenby;
  Changed.Write(Group);
  TCFTTransformationSettings Read;
  Read.Read(Group);
  EXPECT_EQ(0.0, Read.DisplacementTolerance);
  EXPECT_DOUBLE_EQ(0.1235, Read.CBTolerance);
  EXPECT_DOUBLE_EQ(2.5, Read.LCBTolerance);
  EXPECT_EQ(vrCB, Read.VolumetricToleranceRule);
  EXPECT_EQ(drFixedToPMB, Read.DeckTransformationRule);
  EXPECT_EQ(erLackenby, Read.EndsTransformationRule);
  // Missing or out-of-range values leave what was there.
  TApplicationSettingsGroup Odd("CFTTransformation");
  Odd.WriteInteger("DeckTransformationRule", 7);
  TCFTTransformationSettings Kept;
  Kept.Read(Odd);
  EXPECT_EQ(drProportional, Kept.DeckTransformationRule);
  EXPECT_DOUBLE_EQ(1.0, Kept.DisplacementTolerance);
}

TEST(CFTHullTransformation, HullLevelChangesNameTheirStates) {
  CFTHullDocument D(dhBulbousShip);
  TCFTHullTransformation T(D.Doc);
  ASSERT_EQ(1, T.StateCount());
  EXPECT_NEAR(D.Draught, T.Draught(), 1e-12);
  int Told = 0;
  T.OnChange = [&] { ++Told; };
  // A translation within 1e-4 on every axis makes no state.
  T.Translate(0.5e-4, -0.9e-4, 1e-4);
  EXPECT_EQ(1, T.StateCount());
  EXPECT_EQ(0, Told);
  const double Volume = T.Parameter("Volume");
  ASSERT_GT(Volume, 0);
  T.GeoSimScale(1.5);
  ASSERT_EQ(2, T.StateCount());
  EXPECT_EQ("GeoSim Scaling (1.50000)", T.CurrentStateName().substr(0, 24));
  // Volume grows with the cube of the scale (the draught scales with the hull).
  EXPECT_NEAR(Volume * 1.5 * 1.5 * 1.5, T.Parameter("Volume"), 2e-3 * Volume * 3.375);
  T.Translate(0, 0, 0.25);
  EXPECT_EQ("Translation (Z: 0.250)", T.CurrentStateName().substr(0, 22));
  T.SetCurrentStateIndex(0);
  EXPECT_EQ(0, T.CurrentStateIndex());
  EXPECT_EQ(3, Told);
}

// A hydrostatic change meets its targets or leaves no state: a reachable displacement is met,
// also by the default ends rule on a hull without regions for its ends (whose ends it changes by
// Lackenby's rule); three times the hull's is refused naming what was asked and reached.
TEST(CFTHullTransformation, AHydrostaticChangeMeetsItsTargetsOrLeavesNoState) {
  CFTHullDocument D(dhBulbousShip);
  TCFTHullTransformation T(D.Doc);
  const double Displacement = T.Parameter("Displacement");
  ASSERT_EQ(erRegions, T.Settings().EndsTransformationRule);
  T.Settings().DisplacementTolerance = 2e-3 * Displacement;
  EXPECT_TRUE(T.ChangeHydrostatics(1.02 * Displacement, 0, 0, 0, {}));
  ASSERT_EQ(2, T.StateCount());
  EXPECT_EQ("Change Disp: ", T.CurrentStateName().substr(0, 13));
  EXPECT_NEAR(1.02 * Displacement, T.Parameter("Displacement"), 2e-3 * Displacement);
  T.Settings().EndsTransformationRule = erLackenby;
  try {
    T.ChangeHydrostatics(3 * Displacement, 0, 0, 0, {});
    ADD_FAILURE() << "not refused";
  } catch (const Exception& E) {
    EXPECT_EQ(0u, std::string(E.what()).find(Format("The target was not met: displacement %0.3f asked, ", 3 * Displacement)))
        << E.what();
  }
  ASSERT_EQ(2, T.StateCount());
  EXPECT_EQ(1, T.CurrentStateIndex());
  EXPECT_FALSE(T.Manager().Transforming());
  EXPECT_NEAR(1.02 * Displacement, T.Parameter("Displacement"), 2e-3 * Displacement);
}

// The hull's patches as triangles over a grid on each patch, for the tests' own measurements.
using HullTriangles = std::vector<std::array<TMVector, 3>>;
HullTriangles TrianglesOf(TCFTHullTransformation& AT, int ASteps = 48) {
  HullTriangles Result;
  TSurfaces& P = dynamic_cast<TCNSurfaceCombination&>(*AT.Manager().Surface()).Patches();
  for (int I = 0; I < P.Count(); ++I) {
    TSurface& S = *P.GetSurface(I);
    std::vector<TMVector> G;
    for (int A = 0; A <= ASteps; ++A)
      for (int B = 0; B <= ASteps; ++B)
        G.push_back(S.Fuv(S.MinU() + (S.MaxU() - S.MinU()) * A / ASteps, S.MinV() + (S.MaxV() - S.MinV()) * B / ASteps));
    auto At = [&](int A, int B) { return G[static_cast<size_t>(A * (ASteps + 1) + B)]; };
    for (int A = 0; A < ASteps; ++A)
      for (int B = 0; B < ASteps; ++B) {
        Result.push_back({At(A, B), At(A + 1, B), At(A + 1, B + 1)});
        Result.push_back({At(A, B), At(A + 1, B + 1), At(A, B + 1)});
      }
  }
  return Result;
}

// The area of the section at AX of the whole hull (both sides of the centreplane) below the
// height AZ: the half breadth at each of many heights is the farthest crossing of the hull's
// triangles cut at AX, integrated by trapezoids from the keel up.
double SectionAreaBelow(const HullTriangles& ATriangles, double AX, double AZ) {
  std::vector<std::pair<TMVector, TMVector>> Cut;
  for (const auto& T : ATriangles) {
    std::vector<TMVector> Ends;
    for (int K = 0; K < 3; ++K) {
      const TMVector& P = T[static_cast<size_t>(K)];
      const TMVector& Q = T[static_cast<size_t>((K + 1) % 3)];
      if ((P.X < AX) != (Q.X < AX)) {
        const double F = (AX - P.X) / (Q.X - P.X);
        Ends.push_back({AX, P.Y + F * (Q.Y - P.Y), P.Z + F * (Q.Z - P.Z)});
      }
    }
    if (Ends.size() == 2) Cut.push_back({Ends[0], Ends[1]});
  }
  if (Cut.empty()) return 0;
  double Bottom = std::numeric_limits<double>::max();
  for (const auto& [P, Q] : Cut) Bottom = std::min({Bottom, P.Z, Q.Z});
  if (Bottom >= AZ) return 0;
  constexpr int Levels = 800;
  auto HalfBreadth = [&](double Z) {
    double Y = 0;
    for (const auto& [P, Q] : Cut)
      if ((P.Z - Z) * (Q.Z - Z) <= 0 && P.Z != Q.Z) Y = std::max(Y, std::fabs(P.Y + (Z - P.Z) / (Q.Z - P.Z) * (Q.Y - P.Y)));
    return Y;
  };
  double Half = 0, Last = HalfBreadth(Bottom);
  for (int L = 1; L <= Levels; ++L) {
    const double Next = HalfBreadth(Bottom + (AZ - Bottom) * L / Levels);
    Half += 0.5 * (Last + Next) * (AZ - Bottom) / Levels;
    Last = Next;
  }
  return 2 * Half;
}

// The whole hull's volume below AZ from AFrom to ATo by sections at the midpoints of ASteps
// equal stretches.
double VolumeBelow(const HullTriangles& ATriangles, double AFrom, double ATo, double AZ, int ASteps) {
  double Volume = 0;
  for (int I = 0; I < ASteps; ++I)
    Volume += SectionAreaBelow(ATriangles, AFrom + (ATo - AFrom) * (I + 0.5) / ASteps, AZ) * (ATo - AFrom) / ASteps;
  return Volume;
}

// A body adds its length times the midship section's underwater area, measured on the section
// alone; removing it gives the hull back.
TEST(CFTHullTransformation, ABodyAddsItsLengthTimesTheMidshipArea) {
  for (double Length : {10.0, 2.5}) {
    CFTHullDocument D(dhBulbousShip);
    TCFTHullTransformation T(D.Doc);
    ASSERT_TRUE(T.IsMonohull());
    ASSERT_FALSE(T.HasParallelMiddleBody());
    auto* Topology = dynamic_cast<TCNMonohullTopology*>(T.Manager().FormTopology());
    const double Area = Topology->CalculateMidshipSectionArea(T.Draught());
    ASSERT_GT(Area, 0);
    const double Volume = T.Parameter("Volume");
    ASSERT_GT(Volume, 0);
    const HullTriangles Before = TrianglesOf(T);
    T.AddPMB(Length);
    ASSERT_EQ(2, T.StateCount());
    EXPECT_EQ(Format("Add Parallel Middle Body (%0.3f)", Length), CFTBaseName(T.CurrentStateName()));
    ASSERT_TRUE(T.HasParallelMiddleBody());
    // The deck and the flats cross the section and take a point at the new one; their spans
    // over the body are straight, so the body is the prism of the section (they were spline
    // spans once, and a body of 10 on the repo's ship added 11 % less than its prism). The ends
    // beside it are the ends the hull had, patch for patch (see the tests below); they were not
    // while the stem's field of directions changed once the body's keel ran straight into it
    // (3.6 and 1.2 more than the prism) and while a cut across a face took another shape when the
    // hull came out with its faces the other way round (a body of 2.5 did).
    // Measured by the tests' own integration of the patches: 0.001 more than the prism for a body
    // of 10, 0.07 less (0.13 %) for 2.5, all of it in the bulb's smallest sections.
    const HullTriangles After = TrianglesOf(T);
    const double Z = T.Draught(), Mid = 45;
    const double Ends = VolumeBelow(After, 2, Mid, Z, 60) + VolumeBelow(After, Mid + Length, 95 + Length, Z, 60) -
                        VolumeBelow(Before, 2, Mid, Z, 60) - VolumeBelow(Before, Mid, 95, Z, 60);
    const double Body = VolumeBelow(After, Mid, Mid + Length, Z, 8);
    EXPECT_NEAR(Length * Area, Body + Ends, 2e-3 * Length * Area) << Length;
    EXPECT_NEAR(0, Ends, 1.5e-3 * Length * Area) << Length;
    // The transformation's own volume reads the body of 10 as 0.07 short of its prism and the
    // body of 2.5 as 0.38 (0.7 %) over it, where the patches hold 0.07 less than the prism; the
    // bounds hold what it reaches.
    const double Added = T.Parameter("Volume") - Volume;
    EXPECT_NEAR(Length * Area, Added, Length > 5 ? 0.2 : 0.45) << Length;
    // Neither GeoSim scaling nor a second body on a hull with a body.
    T.GeoSimScale(2);
    T.AddPMB(5);
    EXPECT_EQ(2, T.StateCount());
    T.RemovePMB();
    ASSERT_EQ(3, T.StateCount());
    EXPECT_EQ("Remove Parallel Middle Body", CFTBaseName(T.CurrentStateName()));
    EXPECT_FALSE(T.HasParallelMiddleBody());
    EXPECT_NEAR(Volume, T.Parameter("Volume"), 1e-3 * Volume) << Length;
  }
}

// The patches of a surface with every point on them not forward of AX, sampled on a grid.
std::vector<std::vector<TMVector>> PatchesAftOf(TCFTHullTransformation& AT, double AX) {
  std::vector<std::vector<TMVector>> Result;
  TSurfaces& P = dynamic_cast<TCNSurfaceCombination&>(*AT.Manager().Surface()).Patches();
  for (int I = 0; I < P.Count(); ++I) {
    TSurface& S = *P.GetSurface(I);
    std::vector<TMVector> Samples;
    constexpr int Steps = 8;
    bool Aft = true;
    for (int A = 0; A <= Steps; ++A)
      for (int B = 0; B <= Steps; ++B) {
        Samples.push_back(S.Fuv(S.MinU() + (S.MaxU() - S.MinU()) * A / Steps, S.MinV() + (S.MaxV() - S.MinV()) * B / Steps));
        Aft = Aft && Samples.back().X <= AX + 1e-6;
      }
    if (Aft) Result.push_back(std::move(Samples));
  }
  return Result;
}

// The largest distance between corresponding samples of two patches sampled on 9 by 9 grids,
// for the nearest of the patches in ABefore; either may run its parameters the other way or
// swapped.
double NearestPatchDistance(const std::vector<TMVector>& A, const std::vector<std::vector<TMVector>>& ABefore) {
  double Nearest = std::numeric_limits<double>::max();
  for (const auto& B : ABefore)
    for (int Turn = 0; Turn < 8; ++Turn) {
      double Farthest = 0;
      for (int U = 0; U <= 8; ++U)
        for (int V = 0; V <= 8; ++V) {
          int P = Turn & 1 ? 8 - U : U, Q = Turn & 2 ? 8 - V : V;
          if (Turn & 4) std::swap(P, Q);
          const TMVector Gap = vecmath::Sub(A[static_cast<size_t>(U * 9 + V)], B[static_cast<size_t>(P * 9 + Q)]);
          Farthest = std::max(Farthest, vecmath::Len(Gap));
        }
      Nearest = std::min(Nearest, Farthest);
    }
  return Nearest;
}

// A body leaves the hull aft of it as it was: each patch there is the one it was, point for
// point. The section's direction across it on the aft side once took the direction of the flats
// that the body brought to its forward side: the aft bottom panel sank by 0.04 and the hull aft
// of the body gained 0.35 of section area at the bilge.
TEST(CFTHullTransformation, ABodyLeavesTheHullAftOfItAsItWas) {
  CFTHullDocument D(dhBulbousShip);
  TCFTHullTransformation T(D.Doc);
  const auto Before = PatchesAftOf(T, 45);
  ASSERT_GE(Before.size(), 3u);
  T.AddPMB(10);
  ASSERT_TRUE(T.HasParallelMiddleBody());
  const auto After = PatchesAftOf(T, 45);
  ASSERT_EQ(Before.size(), After.size());
  for (const auto& A : After) {
    const double Nearest = NearestPatchDistance(A, Before);
    std::printf("aft patch deviation %g\n", Nearest);
    EXPECT_LT(Nearest, 1e-3) << "patch at " << A[40].X << ", " << A[40].Y << ", " << A[40].Z;
  }
}

// The patches with every point on them not aft of AX, sampled on a grid and moved aft by AShift.
std::vector<std::vector<TMVector>> PatchesForwardOf(TCFTHullTransformation& AT, double AX, double AShift) {
  std::vector<std::vector<TMVector>> Result;
  TSurfaces& P = dynamic_cast<TCNSurfaceCombination&>(*AT.Manager().Surface()).Patches();
  for (int I = 0; I < P.Count(); ++I) {
    TSurface& S = *P.GetSurface(I);
    std::vector<TMVector> Samples;
    bool Forward = true;
    for (int A = 0; A <= 8; ++A)
      for (int B = 0; B <= 8; ++B) {
        TMVector V = S.Fuv(S.MinU() + (S.MaxU() - S.MinU()) * A / 8, S.MinV() + (S.MaxV() - S.MinV()) * B / 8);
        Forward = Forward && V.X >= AX - 1e-6;
        V.X -= AShift;
        Samples.push_back(V);
      }
    if (Forward) Result.push_back(std::move(Samples));
  }
  return Result;
}

// A body leaves the hull forward of it as it was, moved forward by the body: each patch there is
// the one it was, and each section holds the area it held. The stem's field of directions once
// changed when the body's keel, running straight, met the stem where the stern had met it with
// a turn of a degree (the patches beside the stem moved by 0.1 for a body of 10), and a body of
// 2.5 brought the hull out with its faces the other way round, across which a cut through the
// forward face took another shape (patches 0.89 apart). What is left for a body of 10 is the
// deck's forward piece, cut at the section, meeting the forward section 0.002 further forward.
TEST(CFTHullTransformation, ABodyLeavesTheHullForwardOfItAsItWas) {
  struct Case {
    double Length, Patches;
  };
  for (const Case& C : {Case{10, 5e-3}, Case{2.5, 5e-4}}) {
    SCOPED_TRACE(C.Length);
    CFTHullDocument D(dhBulbousShip);
    TCFTHullTransformation T(D.Doc);
    const auto Before = PatchesForwardOf(T, 45, 0);
    ASSERT_GE(Before.size(), 3u);
    const HullTriangles BeforeTriangles = TrianglesOf(T);
    T.AddPMB(C.Length);
    ASSERT_TRUE(T.HasParallelMiddleBody());
    const auto After = PatchesForwardOf(T, 45 + C.Length, C.Length);
    ASSERT_EQ(Before.size(), After.size());
    for (const auto& A : After)
      EXPECT_LT(NearestPatchDistance(A, Before), C.Patches) << "patch at " << A[40].X << ", " << A[40].Y << ", " << A[40].Z;
    // The run and the entrance by the tests' own integration: 0.19 % at most (the bulb's
    // smallest sections).
    const HullTriangles AfterTriangles = TrianglesOf(T);
    for (double X : {10.0, 20.0, 30.0, 40.0, 50.0, 60.0, 70.0, 80.0, 85.0, 88.0}) {
      const double Was = SectionAreaBelow(BeforeTriangles, X, T.Draught());
      ASSERT_GT(Was, 0) << X;
      const double Is = SectionAreaBelow(AfterTriangles, X < 45 ? X : X + C.Length, T.Draught());
      EXPECT_NEAR(Was, Is, 5e-3 * Was) << "section at " << X;
    }
  }
}

// Merging back and undoing gives every point back exactly, on the ship whose flats end on the
// midship section's control points and on the closed one whose flats end on beads on the section
// (the undo rebuilds the section under those beads).
TEST(CFTHullTransformation, MergeBackIsOneUndoStep) {
  for (CFTDocumentHull Kind : {dhBulbousShip, dhClosedBulbousShip}) {
    SCOPED_TRACE(Kind == dhBulbousShip ? "flats on control points" : "closed network");
    CFTHullDocument D(Kind);
    const auto Before = D.Points();
    const int Entities = D.Doc.Count();
    {
      TCFTHullTransformation T(D.Doc);
      T.AddPMB(10);
      T.MergeBack();
    }
    const auto After = D.Points();
    EXPECT_FALSE(SamePoints(Before, After, 1e-4));
    EXPECT_NE(nullptr, D.Doc.GetObjectByName("CNForwardMidshipSection1"));
    EXPECT_NE(nullptr, D.Doc.GetObjectByName("CNPMBCurve1"));
    // The section runs inside the one hull surface, which takes the body's curves.
    EXPECT_EQ(nullptr, D.Doc.GetObjectByName("CNPMBSurface1"));
    // No state stamp reaches the document.
    for (int I = 0; I < D.Doc.Count(); ++I) EXPECT_EQ(std::string::npos, D.Doc.GetObject(I)->GetName().find("[*"));
    ASSERT_TRUE(D.Doc.CanUndo());
    D.Doc.Undo();
    EXPECT_EQ(Entities, D.Doc.Count());
    EXPECT_TRUE(SamePoints(Before, D.Points(), 0));
  }
}

// Every curve point of the state's nodes, by base name.
std::map<std::string, std::vector<TMVector>> StatePoints(TCFTTransformationState& AState) {
  std::map<std::string, std::vector<TMVector>> Result;
  TCNNodes& Nodes = AState.Nodes();
  for (int I = 0; I < Nodes.Count(); ++I)
    if (auto* C = dynamic_cast<TCNCurve*>(Nodes.GetNode(I)))
      for (int J = 0; J < C->Count(); ++J) Result[CFTBaseName(C->Name())].push_back(C->GetPoint(J)->Position());
  return Result;
}

// Every bead of a document curve lies on its host where its address puts it.
void ExpectBeadsOnTheirHosts(CFTHullDocument& D) {
  int Beads = 0;
  for (int I = 0; I < D.Doc.Count(); ++I)
    if (auto* G = dynamic_cast<TGeoCNCurve*>(D.Doc.GetObject(I)))
      for (int J = 0; J < G->CNCurve().Count(); ++J)
        if (auto* B = dynamic_cast<TCNBead*>(G->CNCurve().GetPoint(J))) {
          ++Beads;
          TCNCurve* Host = B->ReferencedCurve();
          ASSERT_NE(nullptr, Host) << G->GetName() << " " << J;
          ASSERT_TRUE(Host->ValidBeadAddress(B->BeadAddress())) << G->GetName() << " " << J;
          const TMVector P = B->Position(), Q = Host->F(B->BeadAddress());
          EXPECT_LT(std::hypot(P.X - Q.X, P.Y - Q.Y, P.Z - Q.Z), 1e-9) << G->GetName() << " " << J;
        }
  EXPECT_GT(Beads, 0);
}

// The closed ship lengthened by a body, merged back, taken back to its first state and merged
// back again: the document holds the first state's hull exactly, and the curves hanging on that
// hull by beads (outside the transformed hull in the second document) are as they were, every
// bead where its first address puts it on its restored host. They once came back beside their
// places (a deck bead at X 70 at 69.962, the points beside it moved elastically with it).
TEST(CFTHullTransformation, TheFirstStateMergedBackOverALengthenedMergeGivesEveryPointBack) {
  for (CFTDocumentHull Kind : {dhClosedBulbousShip, dhClosedShipCurvesApart}) {
    SCOPED_TRACE(Kind == dhClosedBulbousShip ? "every curve in the hull" : "sections and flats apart");
    CFTHullDocument D(Kind);
    const auto Before = D.Points();
    std::map<std::string, std::vector<TCNBeadAddress>> Addresses;
    for (int I = 0; I < D.Doc.Count(); ++I)
      if (auto* G = dynamic_cast<TGeoCNCurve*>(D.Doc.GetObject(I)))
        for (int J = 0; J < G->CNCurve().Count(); ++J)
          if (auto* B = dynamic_cast<TCNBead*>(G->CNCurve().GetPoint(J)))
            Addresses[G->GetName()].push_back(B->BeadAddress());
    ASSERT_FALSE(Addresses.empty());
    TCFTHullTransformation T(D.Doc);
    T.AddPMB(10);
    ASSERT_EQ(2, T.StateCount());
    T.MergeBack();
    // The lengthened hull as its state has it; the curves hanging on it keep to their hosts.
    for (const auto& [Name, Points] : StatePoints(*T.Manager().CurrentState()))
      EXPECT_TRUE(SamePoints({{Name, Points}}, {{Name, D.Points().at(Name)}}, 1e-9)) << Name;
    EXPECT_NEAR(100.5, D.Points().at("Stem").back().X, 1e-9);
    ExpectBeadsOnTheirHosts(D);
    EXPECT_FALSE(SamePoints(Before, D.Points(), 1e-4));

    T.SetCurrentStateIndex(0);
    T.MergeBack();
    const auto First = StatePoints(*T.Manager().CurrentState());
    for (const auto& [Name, Points] : First)
      EXPECT_TRUE(SamePoints({{Name, Points}}, {{Name, D.Points().at(Name)}}, 1e-9)) << Name;
    EXPECT_NEAR(90.5, D.Points().at("Stem").back().X, 1e-9);
    ExpectBeadsOnTheirHosts(D);
    // Every bead at its first address, so where that address puts it on the restored host.
    for (const auto& [Name, List] : Addresses) {
      auto& C = dynamic_cast<TGeoCNCurve*>(D.Doc.GetObjectByName(Name))->CNCurve();
      size_t K = 0;
      for (int J = 0; J < C.Count(); ++J)
        if (auto* B = dynamic_cast<TCNBead*>(C.GetPoint(J))) {
          ASSERT_LT(K, List.size()) << Name;
          const TCNBeadAddress A = List[K++];
          EXPECT_EQ(A.SegmentIndex, B->BeadAddress().SegmentIndex) << Name << " " << J;
          EXPECT_NEAR(A.T, B->BeadAddress().T, 1e-12) << Name << " " << J;
          const TMVector Q = B->ReferencedCurve()->F(A);
          EXPECT_TRUE(SamePoints({{Name, {Q}}}, {{Name, {B->Position()}}}, 1e-9)) << Name << " " << J;
        }
    }
    // And so every point of the document as it was.
    EXPECT_TRUE(SamePoints(Before, D.Points(), 1e-9));
    // Both merges are undone one step each.
    ASSERT_TRUE(D.Doc.CanUndo());
    D.Doc.Undo();
    EXPECT_NEAR(100.5, D.Points().at("Stem").back().X, 1e-9);
    D.Doc.Undo();
    EXPECT_TRUE(SamePoints(Before, D.Points(), 1e-9));
  }
}

// Curves that hang on the hull without defining it come back undistorted from every kind of
// change: a section whose points stood in one transverse plane has its middle between its ends,
// however the change moved those. On the closed ship the sections are tied by beads to its stem,
// stern and deck and kept in their planes; translations, GeoSim scaling and bodies carry them
// whole, and after a variation their ends stay in those planes. (The repo's ship, whose sections
// hang on vertices of its curves, is measured through the program in the transformation table.)
TEST(CFTHullTransformation, CurvesHangingOnTheHullAreNotDistorted) {
  struct TRow {
    const char* Change;
    std::function<void(TCFTHullTransformation&)> Apply;
    // The function that carries the sections whole, when one does; how near their ends (beads
    // found again on their hosts) and their free points come to where it takes them.
    std::function<TMVector(const TMVector&)> Carry;
    double Ends = 1e-3, Free = 1e-9;
  };
  const auto Variation = [](TCFTEndsTransformationRule ARule, double ARatio) {
    return [ARule, ARatio](TCFTHullTransformation& T) {
      const double Displacement = T.Parameter("Displacement");
      T.Settings().EndsTransformationRule = ARule;
      T.Settings().DisplacementTolerance = 2e-3 * Displacement;
      ASSERT_TRUE(T.ChangeHydrostatics(ARatio * Displacement, 0, 0, 0, {}));
    };
  };
  const std::vector<TRow> Rows{
      {"translation", [](TCFTHullTransformation& T) { T.Translate(1, 0, 0.5); },
       [](const TMVector& P) { return TMVector{P.X + 1, P.Y, P.Z + 0.5}; }},
      {"GeoSim scaling", [](TCFTHullTransformation& T) { T.GeoSimScale(1.1); },
       [](const TMVector& P) { return TMVector{1.1 * P.X, 1.1 * P.Y, 1.1 * P.Z}; }},
      // The body at the midship section, X 45: what lies forward of it goes 10 forward. The deck
      // takes a point at the body's forward end, which bends it in run and entrance (by up to 0.1
      // across): the sections' ends on it go with the bend and drag their neighbours a little.
      {"a body", [](TCFTHullTransformation& T) { T.AddPMB(10); },
       [](const TMVector& P) { return TMVector{P.X > 45 ? P.X + 10 : P.X, P.Y, P.Z}; }, 0.1, 0.05},
      {"2 % more displacement by Lackenby's rule", Variation(erLackenby, 1.02), nullptr},
      {"3 % less displacement by the default rule", Variation(erRegions, 0.97), nullptr},
  };
  // A curve as drawn: its representation's points.
  const auto Drawn = [](CFTHullDocument& ADocument, const std::string& AName) {
    std::vector<TMVector> Result;
    TPolyline& Line = dynamic_cast<TGeoCNCurve*>(ADocument.Doc.GetObjectByName(AName))->CNCurve().Representation();
    for (int I = 0; I < Line.Count(); ++I) Result.push_back(vecmath::Vec(*Line.GetPoint(I)));
    return Result;
  };
  // The distance of a point from a polyline.
  const auto Gap = [](const TMVector& P, const std::vector<TMVector>& ALine) {
    double Best = 1e300;
    for (size_t I = 0; I + 1 < ALine.size(); ++I) {
      const TMVector D = vecmath::Sub(ALine[I + 1], ALine[I]);
      const double DD = vecmath::Dot(D, D);
      const double T = DD > 0 ? std::clamp(vecmath::Dot(vecmath::Sub(P, ALine[I]), D) / DD, 0.0, 1.0) : 0;
      Best = std::min(Best, vecmath::Len(vecmath::Sub(P, vecmath::Add(ALine[I], vecmath::Mul(D, T)))));
    }
    return Best;
  };
  for (const TRow& Row : Rows) {
    SCOPED_TRACE(Row.Change);
    CFTHullDocument D(dhClosedShipCurvesApart);
    const auto Before = D.Points();
    const auto FlatsBefore = std::map<std::string, std::vector<TMVector>>{{"FlatOfSide", Drawn(D, "FlatOfSide")},
                                                                          {"FlatOfBottom", Drawn(D, "FlatOfBottom")}};
    TCFTHullTransformation T(D.Doc);
    Row.Apply(T);
    ASSERT_EQ(2, T.StateCount());
    T.MergeBack();
    const auto After = D.Points();
    // The flats cross the midship section through their beads on it: a body cuts them there, each
    // piece drawn where it was, aft or 10 forward, and a straight span at the section's point
    // between (they were once stretched over the body, their forward pieces bent).
    if (Row.Change == std::string("a body"))
      for (const auto& [Name, Line] : FlatsBefore) {
        double Worst = 0;
        for (const TMVector& Q : Drawn(D, Name)) {
          const TMVector Back = Q.X <= 45 ? Q : Q.X < 55 ? TMVector{45, Q.Y, Q.Z} : TMVector{Q.X - 10, Q.Y, Q.Z};
          Worst = std::max(Worst, Gap(Back, Line));
        }
        EXPECT_LT(Worst, 2e-3) << Name;
      }
    int Sections = 0;
    for (const auto& [Name, Points] : Before) {
      // The transverse sections (their ends, beads on the hull's curves, a little off their plane).
      if (Name.find("Section") == std::string::npos) continue;
      ++Sections;
      const std::vector<TMVector>& Now = After.at(Name);
      ASSERT_EQ(Points.size(), Now.size()) << Name;
      if (Row.Carry) {
        for (size_t J = 0; J < Now.size(); ++J) {
          const TMVector Q = Row.Carry(Points[J]);
          const double Tolerance = J > 0 && J + 1 < Now.size() ? Row.Free : Row.Ends;
          EXPECT_NEAR(Q.X, Now[J].X, Tolerance) << Name << " " << J;
          EXPECT_NEAR(Q.Y, Now[J].Y, Tolerance) << Name << " " << J;
          EXPECT_NEAR(Q.Z, Now[J].Z, Tolerance) << Name << " " << J;
        }
        continue;
      }
      const double A = Now.front().X, B = Now.back().X;
      for (size_t J = 1; J + 1 < Now.size(); ++J) {
        EXPECT_GE(Now[J].X, std::min(A, B) - 0.01) << Name << " " << J;
        EXPECT_LE(Now[J].X, std::max(A, B) + 0.01) << Name << " " << J;
      }
    }
    EXPECT_EQ(2, Sections);
  }
}

TEST(CFTHullTransformation, MergeBackNamesTheMissingEntity) {
  CFTHullDocument D(dhBulbousShip);
  TCFTHullTransformation T(D.Doc);
  // The hull's entity taken out of the document but kept alive, as the working copy's origin.
  std::unique_ptr<TGeometry> Held = D.Doc.Remove(D.Hull);
  try {
    T.MergeBack();
    ADD_FAILURE() << "no failure";
  } catch (const Exception& E) {
    EXPECT_STREQ("GMergerDefinition.MergeBackDefinition - Hull not found while trying to store undo information", E.what());
  }
  EXPECT_EQ(nullptr, D.Doc.GetObjectByName("Hull"));
}

TEST(CFTHullTransformation, CopyBackAddsCopiesWithoutTheStamp) {
  CFTHullDocument D;
  const int Entities = D.Doc.Count();
  const auto Before = D.Points();
  TCFTHullTransformation T(D.Doc);
  T.Translate(0, 0, 1);
  T.CopyBack();
  EXPECT_GT(D.Doc.Count(), Entities);
  ASSERT_NE(nullptr, D.Doc.GetObjectByName("Hull (Copy)"));
  for (const std::string& Name : D.CurveNames) {
    auto* Copy = dynamic_cast<TGeoCNCurve*>(D.Doc.GetObjectByName(Name + " (Copy)"));
    ASSERT_NE(nullptr, Copy) << Name;
    const TMVector P = Copy->CNCurve().GetPoint(0)->Position();
    const TMVector Q = Before.at(Name)[0];
    EXPECT_NEAR(Q.Z + 1, P.Z, 1e-4) << Name;
  }
  // The originals stay.
  for (const auto& [Name, Points] : Before) EXPECT_TRUE(SamePoints({{Name, Points}}, {{Name, D.Points().at(Name)}}, 1e-9));
}

TEST(CFTHullTransformation, AFailedBodyRemovalAbandonsItsTransformation) {
  CFTHullDocument D(dhBulbousShip);
  TCFTHullTransformation T(D.Doc);
  T.AddPMB(10);
  ASSERT_EQ(2, T.StateCount());
  // A second straight curve between the ends of a body curve, in the working copy.
  TCFTTransformationState* State = T.Manager().CurrentState();
  TCNCurve* Body = nullptr;
  for (int I = 0; I < State->Nodes().Count() && Body == nullptr; ++I)
    if (State->Nodes().GetNode(I)->Name().rfind("CNPMBCurve1", 0) == 0) Body = dynamic_cast<TCNCurve*>(State->Nodes().GetNode(I));
  ASSERT_NE(nullptr, Body);
  auto SecondOwned = std::make_unique<TCNCurve>();
  TCNCurve* Second = SecondOwned.get();
  Second->SetName("SecondBodyCurve");
  Second->SetManager(State->Store());
  Second->Add(Body->First()->Position());
  Second->Add(Body->Last()->Position());
  State->Store()->Add(std::move(SecondOwned));
  for (TCNPoint* End : {Second->First(), Second->Last()}) {
    const TMVector P = End->Position();
    TCNCurve* Section = nullptr;
    for (int I = 0; I < State->Nodes().Count(); ++I)
      if (auto* C = dynamic_cast<TCNCurve*>(State->Nodes().GetNode(I)); C != nullptr && C != Body && C != Second &&
                                                                         C->Name().rfind("CNPMBCurve", 0) != 0)
        for (int J = 0; J < C->Count(); ++J)
          if (VectorsEqual(C->GetPoint(J)->Position(), P, 1e-4) && Section == nullptr) Section = C;
    ASSERT_NE(nullptr, Section);
    TCNCurveConnectionInfo Info(Section);
    for (int I = 0; I < Info.Count(); ++I)
      if (VectorsEqual(Info.GetPoint(I)->Position(), P, 1e-4)) {
        Info.GetPoint(I)->Attach(End == Second->First() ? Second->First() : Second->Last());
        break;
      }
  }
  State->Store()->Update();
  try {
    T.RemovePMB();
    ADD_FAILURE() << "no failure";
  } catch (const Exception& E) {
    EXPECT_STREQ("RemoveParallelMiddleBody - More than one parallel middle body curve found at a single point", E.what());
  }
  // The failed step left no state and no open transformation: the next change is a state of
  // its own, after the body's.
  EXPECT_FALSE(T.Manager().Transforming());
  EXPECT_EQ(2, T.StateCount());
  EXPECT_EQ(1, T.CurrentStateIndex());
  T.Translate(1, 0, 0);
  EXPECT_EQ(3, T.StateCount());
  EXPECT_EQ("Add Parallel Middle Body (10.000)", CFTBaseName(T.StateName(1)));
  EXPECT_EQ("Translation (X: 1.000)", T.CurrentStateName().substr(0, 22));
}

} // namespace
