#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "crossnet/entities/CNSurfaceRepresentation.h"
#include "crossnet/network/CrossnetCurve.h"
#include "crossnet/network/CrossnetSegments.h"
#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "hydrostatics/ZtHydro.h"
#include "kernel/PolygonList.h"
#include "transform/crossnet/CFTCurveLimits.h"
#include "transform/crossnet/CFTHullVariation.h"
#include "transform/crossnet/CFTHydrostaticParameters.h"
#include "transform/crossnet/CFTManager.h"
#include "transform/crossnet/CrossnetTransformFixtures.h"

namespace {
using namespace hulvane;
using namespace hulvane::testing;

// A console that keeps its lines.
struct KeptLines : IConsoleInterface {
  std::vector<std::string> Lines;
  void Writeln(const std::string& S) override { Lines.push_back(S); }
  void Write(const std::string& S) override { Lines.push_back(S); }
  void Clear() override { Lines.clear(); }
  int IndexOf(const std::string& AText) const {
    for (size_t I = 0; I < Lines.size(); ++I)
      if (Lines[I].rfind(AText, 0) == 0) return int(I);
    return -1;
  }
};

// The displacement and LCB of the hull below the draught, integrated over the faces of the
// hull's own face mesh rather than its sections: for a half hull whose breadth is single-valued
// over the profile, the half volume is the integral of y |n_y| over the wetted faces (the
// divergence theorem with the field (0, y, 0)) and its X moment that of x y |n_y|. Faces are cut
// at the waterplane exactly.
struct MeshBody {
  double Displacement = 0, LCB = 0, Volume = 0;
};

// The part of a face at or below the draught, its corners in the face's order.
std::vector<TMVector> WetPart(const TPolygon& APolygon, double ADraught) {
  std::vector<TMVector> Wet;
  for (int J = 0; J < APolygon.Count(); ++J) {
    const TMVector A{APolygon.GetPoint(J)->X, APolygon.GetPoint(J)->Y, APolygon.GetPoint(J)->Z};
    const int K = (J + 1) % APolygon.Count();
    const TMVector B{APolygon.GetPoint(K)->X, APolygon.GetPoint(K)->Y, APolygon.GetPoint(K)->Z};
    const bool AIn = A.Z <= ADraught, BIn = B.Z <= ADraught;
    if (AIn) Wet.push_back(A);
    if (AIn != BIn) {
      const double t = (ADraught - A.Z) / (B.Z - A.Z);
      Wet.push_back({A.X + t * (B.X - A.X), A.Y + t * (B.Y - A.Y), ADraught});
    }
  }
  return Wet;
}

MeshBody MeasureMesh(THullRepresentation& ARepresentation, double ADraught) {
  TPolygonList* Mesh = ARepresentation.PolygonRepresentation();
  double V = 0, Mx = 0;
  for (int I = 0; Mesh && I < Mesh->Count(); ++I) {
    const std::vector<TMVector> Wet = WetPart(*Mesh->GetPolygon(I), ADraught);
    for (size_t J = 1; J + 1 < Wet.size(); ++J) {
      const TMVector &a = Wet[0], &b = Wet[J], &c = Wet[J + 1];
      const double ux = b.X - a.X, uz = b.Z - a.Z, vx = c.X - a.X, vz = c.Z - a.Z;
      const double Ay = std::fabs(0.5 * (uz * vx - ux * vz)); // |y component of the area vector|
      V += Ay * (a.Y + b.Y + c.Y) / 3;
      const double Sx = a.X + b.X + c.X, Sy = a.Y + b.Y + c.Y;
      Mx += Ay * (a.X * a.Y + b.X * b.Y + c.X * c.Y + Sx * Sy) / 12;
    }
  }
  MeshBody R;
  R.Volume = 2 * V;
  R.Displacement = R.Volume * WaterDensity() / 1000;
  R.LCB = V > 0 ? Mx / V : 0;
  return R;
}

// The same volume with the faces' own orientation: the flux of (0, y, 0) through the wetted faces,
// signed by each face's normal, which holds where the breadth is not single-valued either (a
// section hollowed between its bilge and its flat of side). The faces of one surface are
// oriented alike; the sign of the sum is that of the orientation.
double SignedMeshDisplacement(THullRepresentation& ARepresentation, double ADraught) {
  TPolygonList* Mesh = ARepresentation.PolygonRepresentation();
  double V = 0;
  for (int I = 0; Mesh && I < Mesh->Count(); ++I) {
    const std::vector<TMVector> Wet = WetPart(*Mesh->GetPolygon(I), ADraught);
    for (size_t J = 1; J + 1 < Wet.size(); ++J) {
      const TMVector &a = Wet[0], &b = Wet[J], &c = Wet[J + 1];
      const double ux = b.X - a.X, uz = b.Z - a.Z, vx = c.X - a.X, vz = c.Z - a.Z;
      V += 0.5 * (uz * vx - ux * vz) * (a.Y + b.Y + c.Y) / 3;
    }
  }
  return 2 * std::fabs(V) * WaterDensity() / 1000;
}

// A manager over the form-curve hull (with or without a parallel middle body) and the monohull
// form topology, floating at a share of its height.
struct FormHullHistory {
  CFTFormCurvesHull Hull;
  TCFTTransformationManager Manager;
  double Draught = 0;
  explicit FormHullHistory(bool AParallelMiddleBody = true, double AShare = 0.4) : Hull(AParallelMiddleBody) {
    Initialise(AShare);
  }
  // The hull of a shape, with the sections' free points in a gap of their choice (see
  // CFTAddSectionBeads) and the sections where APlaces puts them.
  FormHullHistory(const std::function<void(TCNMonohullFormCurves&)>& AShape, size_t AFreeGap, double AShare,
                  const std::function<std::pair<double, double>(const TCNMonohullFormCurves&)>& APlaces = {},
                  bool AParallelMiddleBody = true)
      : Hull(AParallelMiddleBody, AShape, AFreeGap, APlaces) {
    Initialise(AShare);
  }
  void Initialise(double AShare) {
    RegisterCrossnetTransformationParameters();
    const TMaxMin Box = Hull.Store.Size();
    Draught = Box.MinZ + AShare * (Box.MaxZ - Box.MinZ);
    Manager.DateTimeText = [] { return std::string("01/02/2026 10:00:00"); };
    TCNNodeList Surfaces{Hull.Surface};
    EXPECT_TRUE(Manager.Initialise(Surfaces, &MakeFormTopology<TCNMonohullTopology>, Draught));
  }
  MeshBody Mesh() { return MeasureMesh(*Manager.Representation(), Manager.CurrentState()->Draught()); }
};

// The distance from P to the nearest curve point of the state.
double NearestPoint(TCFTTransformationState& AState, const TMVector& P) {
  double Best = 1e300;
  TCNNodes& Nodes = AState.Nodes();
  for (int I = 0; I < Nodes.Count(); ++I)
    if (auto* C = dynamic_cast<TCNCurve*>(Nodes.GetNode(I)))
      for (int J = 0; J < C->Count(); ++J) {
        const TMVector Q = C->GetPoint(J)->Position();
        Best = std::min(Best, std::hypot(Q.X - P.X, Q.Y - P.Y, Q.Z - P.Z));
      }
  return Best;
}

// A control that hands everything to a manager and calls OnTransform before each step of the
// transformation topology, so that a test can look at the handles as the variation set them.
struct WatchedControl : TCFTTransformationControl {
  TCFTTransformationManager& M;
  std::function<void()> OnTransform;
  explicit WatchedControl(TCFTTransformationManager& AManager) : M(AManager) {}
  TCNNodes& Nodes() override { return M.Nodes(); }
  TCNNode* Surface() override { return M.Surface(); }
  THullRepresentation* Representation() override { return M.Representation(); }
  TCFTTransformation* Transformation() override { return M.Transformation(); }
  TCNFormTopology* FormTopology() override { return M.FormTopology(); }
  void ApplyTransformation(TCFTTransformation& T, const std::string& N) override { M.ApplyTransformation(T, N); }
  void ApplyTransformation(const TMMatrix& T, const std::string& N) override { M.ApplyTransformation(T, N); }
  void ApplyTransformation(const TTransformationFunction& T, const std::string& N) override { M.ApplyTransformation(T, N); }
  void BeginTransformation() override { M.BeginTransformation(); }
  void Transform(const TMMatrix& T, bool I) override { M.Transform(T, I); }
  void Transform(const TTransformationFunction& T, bool I) override { M.Transform(T, I); }
  void Transform(TCFTTransformation& T, bool C) override {
    if (OnTransform) OnTransform();
    M.Transform(T, C);
  }
  void UpdateTransformationFromExternalChange() override { M.UpdateTransformationFromExternalChange(); }
  void AbandonTransformation() override { M.AbandonTransformation(); }
  void EndTransformation(const std::string& N) override { M.EndTransformation(N); }
};

// A manager over the small ship with a bulbous stem (a midship section, no parallel middle body,
// no regions), floating at half its height, optionally stretched first into another hull.
struct ShipHistory {
  CFTBulbousShip Ship;
  TCFTTransformationManager Manager;
  explicit ShipHistory(double AStretchX = 1, double AStretchY = 1) {
    RegisterCrossnetTransformationParameters();
    Manager.DateTimeText = [] { return std::string("01/02/2026 10:00:00"); };
    const TMaxMin Box = Ship.Surface->Curves().Size();
    TCNNodeList Surfaces{Ship.Surface};
    EXPECT_TRUE(Manager.Initialise(Surfaces, &MakeFormTopology<TCNMonohullTopology>, Box.MinZ + 0.5 * (Box.MaxZ - Box.MinZ)));
    if (AStretchX != 1 || AStretchY != 1) Manager.ApplyTransformation(ScaleMatrix(AStretchX, AStretchY, 1), "Stretched");
  }
  MeshBody Mesh() { return MeasureMesh(*Manager.Representation(), Manager.CurrentState()->Draught()); }
  std::string LastName() { return Manager.States().Last()->Name(); }
};

TEST(CFTHullVariation, TheIndependentMeasureAgreesWithTheDocumentWhereItsSectionsAreSound) {
  for (double Stretch : {1.0, 1.3}) {
    ShipHistory H(Stretch, 1.1);
    const MeshBody M = H.Mesh();
    const THydrostaticsSummary& D = H.Manager.Hydrostatics();
    EXPECT_NEAR(D.Displacement, M.Displacement, 2e-3 * M.Displacement) << Stretch;
    EXPECT_NEAR(D.X, M.LCB, 0.05) << Stretch;
  }
}

TEST(CFTHullVariation, AReachableDisplacementIsMetAsOneNewStateNamedByTheDescription) {
  // Two hulls, a fuller and a finer target each.
  for (double Stretch : {1.0, 1.3})
    for (double Factor : {1.04, 0.97}) {
      ShipHistory H(Stretch, 1.1);
      const int Before = H.Manager.States().Count();
      const MeshBody M0 = H.Mesh();
      const double Target = M0.Displacement * Factor, Tolerance = 2e-3 * Target;
      KeptLines K;
      TCFTHullVariation V(&H.Manager);
      V.SetConsole(&K);
      V.SetEndsTransformationRule(erLackenby);
      V.SetDisplacementTolerance(Tolerance);
      V.Change(Target, 0, 0, 0, {}, "Displacement change");
      EXPECT_TRUE(V.TargetsMet()) << Stretch << " " << Factor;
      ASSERT_EQ(Before + 1, H.Manager.States().Count());
      EXPECT_EQ("Displacement change", H.LastName());
      EXPECT_EQ(H.Manager.States().Last(), H.Manager.CurrentState());
      // Measured on the new hull's own faces, not on the sections the variation read.
      const MeshBody M = H.Mesh();
      EXPECT_NEAR(Target, M.Displacement, Tolerance + 2e-3 * Target) << Stretch << " " << Factor;
      EXPECT_NEAR(Target, H.Manager.Hydrostatics().Displacement, Tolerance) << Stretch << " " << Factor;
      EXPECT_GE(K.IndexOf("Calculating Region Hydrostatics for Current State..."), 0);
    }
}

TEST(CFTHullVariation, AMidshipOnlyHullTreatsLCBAsLCBAndBodyAndMeetsBothTargets) {
  for (double Stretch : {1.0, 1.3}) {
    ShipHistory H(Stretch, 1.1);
    const MeshBody M0 = H.Mesh();
    const double Target = M0.Displacement * 1.02, LCB = M0.LCB + 0.4;
    KeptLines K;
    TCFTHullVariation V(&H.Manager);
    V.SetConsole(&K);
    V.SetEndsTransformationRule(erLackenby);
    V.SetDisplacementTolerance(2e-3 * Target);
    V.Change(Target, LCB, 0, 0, {vcLCB}, "Displacement and LCB");
    // The midship was searched first: the set was taken with the body.
    EXPECT_GE(K.IndexOf("Finding Optimal XMid which will balance changes in hull ends"), 0);
    EXPECT_TRUE(V.TargetsMet()) << Stretch;
    EXPECT_EQ("Displacement and LCB", H.LastName());
    const MeshBody M = H.Mesh();
    EXPECT_NEAR(Target, M.Displacement, 4e-3 * Target) << Stretch;
    EXPECT_NEAR(LCB, M.LCB, V.LCBTolerance() + 0.05) << Stretch;
  }
}

TEST(CFTHullVariation, ATargetOutOfReachStopsTheLoopAndKeepsTheLastTrialAsTheNamedState) {
  ShipHistory H;
  const int Before = H.Manager.States().Count();
  const double Displacement = H.Manager.Hydrostatics().Displacement;
  const TMaxMin Was = H.Manager.Representation()->Size();
  KeptLines K;
  TCFTHullVariation V(&H.Manager);
  V.SetConsole(&K);
  V.SetEndsTransformationRule(erLackenby);
  V.Change(Displacement * 3, 0, 0, 0, {}, "Too much");
  // The shift keeps the hull's ends: a trial that asked for more than the ends can give once
  // folded the entrance and run over themselves and reported a hull three times as long
  // (X -64.9 .. 216.5 for 5 .. 92.6) as the target met. Held shifts move the box's forward end
  // by 0.74 (the bulb beyond the shifted span follows its curves).
  const TMaxMin Now = H.Manager.Representation()->Size();
  EXPECT_NEAR(Was.MinX, Now.MinX, 0.02 * (Was.MaxX - Was.MinX));
  EXPECT_NEAR(Was.MaxX, Now.MaxX, 0.02 * (Was.MaxX - Was.MinX));
  EXPECT_FALSE(V.TargetsMet());
  EXPECT_GE(K.IndexOf("Target not met: the change stopped after"), 0);
  ASSERT_EQ(Before + 1, H.Manager.States().Count());
  EXPECT_EQ("Too much", H.LastName());
  // The hull is the last trial's: changed, but not to the target.
  const double Achieved = H.Mesh().Displacement;
  EXPECT_GT(std::fabs(Achieved - Displacement), 1);
  EXPECT_GT(std::fabs(H.Manager.Hydrostatics().Displacement - Displacement * 3), V.DisplacementTolerance());
}

TEST(CFTHullVariation, AHullWithoutBodyOrMidshipVertexIsRefusedAndLeftAsItWas) {
  CFTWedgeHull Hull(10, 2, 4, 3);
  RegisterCrossnetTransformationParameters();
  TCFTTransformationManager Manager;
  TCNNodeList Surfaces{Hull.Surface};
  ASSERT_TRUE(Manager.Initialise(Surfaces, nullptr, 2));
  TCFTHullVariation V(&Manager);
  KeptLines K;
  V.SetConsole(&K);
  try {
    V.Change(100, 0, 0, 0, {}, "Never");
    FAIL() << "refused expected";
  } catch (const Exception& E) {
    EXPECT_STREQ("TCFTHullVariation.CollectCurrentState - Unable to determine if ship had PMB or not", E.what());
  }
  EXPECT_THROW(V.CollectCurrentState(), Exception);
  EXPECT_EQ(1, Manager.States().Count());
  EXPECT_FALSE(Manager.Transforming());
}

// The form-curve hull: a parallel middle body with both body vertices, deck points beside them and
// two regions, but no midship vertex.
TEST(CFTHullVariation, BodySetsWithoutAMidshipVertexAreRefused) {
  FormHullHistory F;
  TCFTHullVariation V(&F.Manager);
  ASSERT_NE(nullptr, V.VertexPMBA());
  ASSERT_NE(nullptr, V.VertexPMBF());
  ASSERT_EQ(nullptr, V.VertexXMid());
  KeptLines K;
  V.SetConsole(&K);
  for (TCFTHullTransformationConstraints C : {TCFTHullTransformationConstraints{vcPMB}, TCFTHullTransformationConstraints{vcXMid}}) {
    try {
      V.Change(1000, 0, 20, 50, C, "Never");
      FAIL() << "refused expected";
    } catch (const Exception& E) {
      EXPECT_STREQ("TCFTHullVariation.Change - The hull has no midship vertex to centre the parallel middle body on", E.what());
    }
    EXPECT_EQ(1, F.Manager.States().Count());
  }
}

TEST(CFTHullVariation, TheBodyMovesAsOneAndTheDeckPointsFollowItOrStayByTheDeckRule) {
  for (TCFTDeckTransformationRule Rule : {drFixedToPMB, drFixedToEnds}) {
    FormHullHistory F;
    WatchedControl W(F.Manager);
    TCFTHullVariation V(&W);
    const TMVector PA = V.VertexPMBA()->OriginalPosition(), PF = V.VertexPMBF()->OriginalPosition();
    const double A0 = PA.X, F0 = PF.X;
    const double DA0 = V.VertexPDA()->OriginalPosition().X, DF0 = V.VertexPDF()->OriginalPosition().X;
    // The handles at the first step: the placing of the body, before any change of the ends.
    std::vector<double> First;
    W.OnTransform = [&] {
      if (First.empty())
        First = {V.VertexPMBA()->X(), V.VertexPMBF()->X(), V.VertexPDA()->X(), V.VertexPDF()->X()};
    };
    KeptLines K;
    V.SetConsole(&K);
    V.SetDeckTransformationRule(Rule);
    V.SetEndsTransformationRule(erLackenby);
    // Any displacement passes: only the placing of the body is looked at.
    V.SetDisplacementTolerance(1e9);
    const double Shift = 3;
    V.Change(F.Manager.Hydrostatics().Displacement, 0, F0 - A0, (A0 + F0) / 2 + Shift, {vcPMB, vcXMid}, "Body moved");
    ASSERT_EQ(2, F.Manager.States().Count());
    EXPECT_EQ("Body moved", F.Manager.CurrentState()->Name());
    ASSERT_EQ(4u, First.size());
    EXPECT_NEAR(A0 + Shift, First[0], 1e-9);
    EXPECT_NEAR(F0 + Shift, First[1], 1e-9);
    const double Deck = Rule == drFixedToPMB ? Shift : 0;
    EXPECT_NEAR(DA0 + Deck, First[2], 1e-9) << int(Rule);
    EXPECT_NEAR(DF0 + Deck, First[3], 1e-9) << int(Rule);
    // The new hull has curve points where the body ends were taken to, and none left behind.
    TCFTTransformationState& New = *F.Manager.CurrentState();
    EXPECT_LT(NearestPoint(New, VectorAdd(PA, {Shift, 0, 0})), 1e-4);
    EXPECT_LT(NearestPoint(New, VectorAdd(PF, {Shift, 0, 0})), 1e-4);
    EXPECT_GT(NearestPoint(New, PA), 0.5);
    EXPECT_GT(NearestPoint(New, PF), 0.5);
  }
}

TEST(CFTHullVariation, AFailedRangeSearchLeavesTheHullAndHistoryAsTheyWere) {
  FormHullHistory F;
  const int Before = F.Manager.States().Count();
  const MeshBody M0 = F.Mesh();
  TCFTHullVariation V(&F.Manager);
  KeptLines K;
  V.SetConsole(&K);
  // The forward region's curves never reach a face when drawn in: no root below 0.
  try {
    V.SearchVariationRange();
    FAIL() << "failure expected";
  } catch (const Exception& E) {
    EXPECT_STREQ("ZtMaths.FindValueBrent - Value is outside of Bracket", E.what());
  }
  EXPECT_FALSE(F.Manager.Transforming());
  EXPECT_EQ(Before, F.Manager.States().Count());
  EXPECT_NEAR(M0.Displacement, F.Mesh().Displacement, 1e-5 * M0.Displacement);
  // The current hull was the first trial, at magnitudes 0.
  ASSERT_GE(V.Iterations().Count(), 1);
  EXPECT_EQ(0, V.Iterations().GetIteration(0)->AftControl);
  EXPECT_EQ(0, V.Iterations().GetIteration(0)->FwdControl);
  EXPECT_EQ(0, K.IndexOf("Calculating Region Hydrostatics for Current State..."));
  EXPECT_GE(K.IndexOf("Checking Forward Region Variation Range..."), 0);

  // The same failure inside a change abandons the change's transformation.
  try {
    V.Change(M0.Displacement, 0, 20, 50, {vcPMB, vcXMid}, "Never");
    FAIL() << "failure expected";
  } catch (const Exception& E) {
    EXPECT_STREQ("ZtMaths.FindValueBrent - Value is outside of Bracket", E.what());
  }
  EXPECT_FALSE(F.Manager.Transforming());
  EXPECT_EQ(Before, F.Manager.States().Count());
}

// Whether the curve, sampled densely along each segment, crosses itself in its plane (the two
// axes of its box's largest extents): a section whose free point is drawn past its neighbours
// folds over and loops through itself.
bool CrossesItself(TCNCurve& ACurve) {
  std::vector<TMVector> P;
  for (int S = 0; S < ACurve.Segments().Count(); ++S) {
    TCNSegment* Segment = ACurve.Segments().GetSegment(S);
    const double a = Segment->MinT(), b = Segment->MaxT();
    for (int J = 0; J <= 60; ++J) P.push_back(ACurve.F(MakeBeadAddress(S, a + J * (b - a) / 60)));
  }
  double MinX = 1e300, MaxX = -1e300, MinY = 1e300, MaxY = -1e300, MinZ = 1e300, MaxZ = -1e300;
  for (const TMVector& Q : P) {
    MinX = std::min(MinX, Q.X), MaxX = std::max(MaxX, Q.X);
    MinY = std::min(MinY, Q.Y), MaxY = std::max(MaxY, Q.Y);
    MinZ = std::min(MinZ, Q.Z), MaxZ = std::max(MaxZ, Q.Z);
  }
  const double Dx = MaxX - MinX, Dy = MaxY - MinY, Dz = MaxZ - MinZ;
  // The axis of the smallest extent is left out.
  const auto U = [&](const TMVector& Q) { return Dx <= std::min(Dy, Dz) ? Q.Y : Q.X; };
  const auto W = [&](const TMVector& Q) { return Dz <= std::min(Dx, Dy) ? Q.Y : Q.Z; };
  const auto Side = [&](const TMVector& A, const TMVector& B, const TMVector& C) {
    return (U(B) - U(A)) * (W(C) - W(A)) - (W(B) - W(A)) * (U(C) - U(A));
  };
  for (size_t I = 0; I + 1 < P.size(); ++I)
    for (size_t J = I + 2; J + 1 < P.size(); ++J)
      if (Side(P[I], P[I + 1], P[J]) * Side(P[I], P[I + 1], P[J + 1]) < 0 &&
          Side(P[J], P[J + 1], P[I]) * Side(P[J], P[J + 1], P[I + 1]) < 0)
        return true;
  return false;
}

// A shallow form-curve hull (depth 5 for a breadth of 20) whose sections hold their free point
// on the bilge: both end regions are the bilge faces of run and entrance, and their curves meet the
// hull's box within half the breadth in both directions, so that their range can be found.
struct ShallowHull : FormHullHistory {
  ShallowHull() : FormHullHistory([](TCNMonohullFormCurves& G) { G.SetDepth(5); }, 1, 0.4) {}
  // The smallest distance of the region's moved curve samples to their limits at a magnitude,
  // through a preview of the region alone inside a transformation that is then abandoned.
  double Margin(int ARegion, double AValue) {
    Manager.BeginTransformation();
    TCFTTransformationRegion* R = Manager.Transformation()->Regions().GetRegion(ARegion);
    TCNCurveLimits Limits(R->InternalCurves(), Manager.Size());
    R->SetTransformation(AValue);
    Manager.Transform(*Manager.Transformation(), true);
    for (int I = 0; I < R->InternalCurves().Count(); ++I) R->InternalCurves().GetCurve(I)->Update();
    const double Result = Limits.Update();
    Manager.AbandonTransformation();
    return Result;
  }
  // The run's and the entrance's prismatic coefficients of the hull transformed in full at a
  // pair of magnitudes, without any preview before.
  std::pair<double, double> EndsAt(double AAft, double AFwd) {
    TCFTTransformationRegions& R = Manager.Transformation()->Regions();
    TCFTHullVariation V(&Manager);
    const double A0 = V.PMBA(), F0 = V.PMBF();
    const int Aft = R.GetRegion(0)->Centre().X < R.GetRegion(1)->Centre().X ? 0 : 1;
    Manager.BeginTransformation();
    Manager.Transformation()->Regions().GetRegion(Aft)->SetTransformation(AAft);
    Manager.Transformation()->Regions().GetRegion(1 - Aft)->SetTransformation(AFwd);
    Manager.Transform(*Manager.Transformation(), false);
    const TSectionAreaSummary S = Manager.SectionArea()->SectionAreaSummary(A0, F0);
    Manager.AbandonTransformation();
    return {S.CpRun, S.CpEntrance};
  }
};

TEST(CFTHullVariation, TheShallowHullsFaceMeshHoldsTheVolumeOfItsSections) {
  // The bow face, whose stem bulges beyond the deck's end, was once left out of the surface: the
  // face mesh then held 7 % less than the calculation sections.
  ShallowHull F;
  const MeshBody M = F.Mesh();
  const double D = F.Manager.Hydrostatics().Displacement;
  ASSERT_GT(D, 0);
  EXPECT_NEAR(D, M.Displacement, 0.01 * D);
}

TEST(CFTHullVariation, TheRangeIsFoundWhereTheCurvesMeetTheirLimitsAndMeasuredOnTheRegeneratedHull) {
  ShallowHull F;
  const int Before = F.Manager.States().Count();
  const double D0 = F.Manager.Hydrostatics().Displacement;
  const MeshBody M0 = F.Mesh();
  TCFTHullVariation V(&F.Manager);
  KeptLines K;
  V.SetConsole(&K);
  const TCFTHydrostaticLimits L = V.SearchVariationRange();
  // Hull and history as they were; the current hull was the first trial, at magnitudes 0.
  EXPECT_FALSE(F.Manager.Transforming());
  EXPECT_EQ(Before, F.Manager.States().Count());
  EXPECT_NEAR(D0, F.Manager.Hydrostatics().Displacement, 1e-6 * D0);
  EXPECT_NEAR(M0.Displacement, F.Mesh().Displacement, 1e-6 * M0.Displacement);
  ASSERT_GE(V.Iterations().Count(), 3);
  EXPECT_EQ(0, V.Iterations().GetIteration(0)->AftControl);
  EXPECT_EQ(0, V.Iterations().GetIteration(0)->FwdControl);
  EXPECT_NEAR(D0, V.Iterations().GetIteration(0)->Hydrostatics.Displacement, 1e-6 * D0);
  EXPECT_GE(K.IndexOf("   Fwd Region Max Value:"), 0);
  EXPECT_GE(K.IndexOf("   Aft Region Max Value:"), 0);

  // Every limit magnitude is where the margin, stepped here region by region, changes sign.
  TCFTTransformationRegions& R = F.Manager.Transformation()->Regions();
  const int Aft = R.GetRegion(0)->Centre().X < R.GetRegion(1)->Centre().X ? 0 : 1;
  const struct {
    int Region;
    double Value;
  } Roots[] = {{Aft, V.AftRegionMinimum().ControlValue},
               {Aft, V.AftRegionMaximum().ControlValue},
               {1 - Aft, V.FwdRegionMinimum().ControlValue},
               {1 - Aft, V.FwdRegionMaximum().ControlValue}};
  for (const auto& Root : Roots) {
    ASSERT_GT(std::fabs(Root.Value), 0.5) << Root.Region;
    EXPECT_GT(F.Margin(Root.Region, 0.97 * Root.Value), 0) << Root.Region << " " << Root.Value;
    EXPECT_LT(F.Margin(Root.Region, 1.03 * Root.Value), 0) << Root.Region << " " << Root.Value;
  }

  // The end states are those of the hull transformed in full at those magnitudes: the trials of
  // the range were measured on the regenerated hull, not on a hull the margin's previews had left
  // without its surface.
  for (const bool Max : {false, true}) {
    const TCFTHullVariationEndState& A = Max ? V.AftRegionMaximum() : V.AftRegionMinimum();
    const TCFTHullVariationEndState& W = Max ? V.FwdRegionMaximum() : V.FwdRegionMinimum();
    const auto [CpRun, CpEntrance] = F.EndsAt(A.ControlValue, W.ControlValue);
    EXPECT_NEAR(CpRun, A.Cp, 1e-4) << Max;
    EXPECT_NEAR(CpEntrance, W.Cp, 1e-4) << Max;
  }
  // Drawing the bilge out fills the ends.
  const double Full = std::max(V.FwdRegionMinimum().Cp, V.FwdRegionMaximum().Cp);
  EXPECT_GT(Full, V.FwdRegionCurrent().Cp + 0.02);
  EXPECT_GT(L.MaxDisplacement.Displacement, D0);
}

// Drawn in, each region's section folds before any of its samples reaches a face of its box: the
// free point on the bilge rises past the deck's height, the section loops through itself at the
// flat of side and the surface over it breaks (aft between magnitudes 4.85 and 4.9, forward
// between 6.0 and 6.5, where the faces alone allowed 6.43 and 6.90). The range ends before the
// fold: every hull across it, transformed in full, keeps its region's curves free of
// self-crossings and holds in its face mesh (by the faces' oriented flux, as the sections of a
// hollowed bilge are not single-valued in breadth) the volume its sections measure; a little
// past the drawn-in end the section has folded.
TEST(CFTHullVariation, TheRangeEndsBeforeARegionsSectionFolds) {
  ShallowHull F;
  TCFTHullVariation V(&F.Manager);
  KeptLines K;
  V.SetConsole(&K);
  V.SearchVariationRange();
  TCFTTransformationRegions& R = F.Manager.Transformation()->Regions();
  const int Aft = R.GetRegion(0)->Centre().X < R.GetRegion(1)->Centre().X ? 0 : 1;
  const struct {
    int Region;
    double Min, Max;
  } Regions[] = {{Aft, V.AftRegionMinimum().ControlValue, V.AftRegionMaximum().ControlValue},
                 {1 - Aft, V.FwdRegionMinimum().ControlValue, V.FwdRegionMaximum().ControlValue}};
  // The hull with one region at a magnitude: whether a curve of the region crosses itself, and
  // the displacements by the sections and by the face mesh.
  struct Trial {
    bool Folded = false;
    double Displacement = 0, Mesh = 0;
  };
  const auto At = [&](int ARegion, double AValue) {
    F.Manager.BeginTransformation();
    TCFTTransformationRegion* G = F.Manager.Transformation()->Regions().GetRegion(ARegion);
    G->SetTransformation(AValue);
    F.Manager.Transform(*F.Manager.Transformation(), false);
    Trial T;
    for (int I = 0; I < G->InternalCurves().Count(); ++I)
      T.Folded = T.Folded || CrossesItself(*G->InternalCurves().GetCurve(I));
    T.Displacement = F.Manager.Hydrostatics().Displacement;
    T.Mesh = SignedMeshDisplacement(*F.Manager.Representation(), F.Manager.CurrentState()->Draught());
    F.Manager.AbandonTransformation();
    return T;
  };
  for (const auto& Region : Regions) {
    SCOPED_TRACE(Region.Region == Aft ? "aft" : "forward");
    // Drawing in is the positive magnitudes here, and its end the lower end prismatic.
    const double In = std::max(Region.Min, Region.Max), Out = std::min(Region.Min, Region.Max);
    ASSERT_GT(In, 1);
    ASSERT_LT(Out, -1);
    double End = 0;
    for (const double Share : {-1.0, -0.5, 0.5, 0.8, 0.95, 1.0}) {
      const double Value = Share > 0 ? Share * In : -Share * Out;
      const Trial T = At(Region.Region, Value);
      EXPECT_FALSE(T.Folded) << Value;
      EXPECT_NEAR(T.Displacement, T.Mesh, 0.005 * T.Displacement) << Value;
      End = T.Displacement;
    }
    // Past the fold the surface over the section breaks and loses a third of the hull (3312.6
    // to 2318.3 aft, 3309.2 to 2087.8 forward).
    const Trial Past = At(Region.Region, In + 0.1);
    EXPECT_TRUE(Past.Folded) << In + 0.1;
    EXPECT_LT(Past.Displacement, 0.8 * End);
  }
}

// The displacement whose prismatic coefficient on the summary spreads the change g over run and
// entrance (g = dCp L / (L - Lp)).
double DisplacementOfEndChange(const TSectionAreaSummary& S, double g) {
  const double L = S.XFwd - S.XAft, Lp = S.XPMBFwd - S.XPMBAft;
  const double Cp = S.Cp + g * (L - Lp) / L;
  return Cp * L * S.MaxSectionArea * WaterDensity() / 1000;
}

TEST(CFTHullVariation, RegionTargetsBeyondTheRangeApplyTheLimitsOrFixTheEndThatIsOut) {
  // The range once, to place the targets: drawing the bilge out fills the ends (the aft end has
  // the less room), drawing it in as far as the curves allow empties them.
  ShallowHull Probe;
  TCFTHullVariation P(&Probe.Manager);
  KeptLines Quiet;
  P.SetConsole(&Quiet);
  P.SearchVariationRange();
  const TSectionAreaSummary S0 = P.CurrentSectionAreaSummary();
  const double AftRoom = P.AftRegionMaximum().Cp - P.AftRegionCurrent().Cp;
  const double FwdRoom = P.FwdRegionMaximum().Cp - P.FwdRegionCurrent().Cp;
  ASSERT_GT(AftRoom, 0.01);
  ASSERT_GT(FwdRoom, AftRoom + 0.01);
  const double La = S0.XPMBAft - S0.XAft, Lf = S0.XFwd - S0.XPMBFwd;
  // Beyond AftRoom the aft end is out; up to the rooms weighted by the ends' lengths the entrance
  // takes the rest.
  const double BothFull = (AftRoom * La + FwdRoom * Lf) / (La + Lf);
  ASSERT_GT(BothFull, AftRoom + 0.005);
  // The same downwards, where the entrance has the more room too, though barely: both regions
  // are drawn in only until their sections would fold (Cp 0.526 to 0.479 aft, 0.665 to 0.613
  // forward), and the window where the aft end alone is out is 0.002 wide.
  const double AftLow = P.AftRegionMinimum().Cp - P.AftRegionCurrent().Cp;
  const double FwdLow = P.FwdRegionMinimum().Cp - P.FwdRegionCurrent().Cp;
  const double BothEmpty = (AftLow * La + FwdLow * Lf) / (La + Lf);
  ASSERT_LT(BothEmpty, AftLow - 0.0015);

  const struct {
    double g;
    const char* Line;
    bool Limits; // both ends at their limits, nothing searched
    bool Met;
  } Cases[] = {
      {(AftRoom + BothFull) / 2, "Aft Region is at maximum limit", false, false},
      {(AftLow + BothEmpty) / 2, "Aft Region is at minimum limit", false, true},
      {FwdRoom + 0.03, "Requested Displacement is greater than can be achieved, applying maximum displacement case", true,
       false},
      {-0.6, "Requested Displacement is less than can be achieved, applying minimum displacement case", true, false},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Line);
    ShallowHull F;
    const int Before = F.Manager.States().Count();
    TCFTHullVariation V(&F.Manager);
    KeptLines K;
    V.SetConsole(&K);
    V.SetEndsTransformationRule(erRegions);
    const double Target = DisplacementOfEndChange(S0, Case.g);
    const double Body = V.PMBF() - V.PMBA(), Mid = (V.PMBA() + V.PMBF()) / 2;
    V.Change(Target, 0, Body, Mid, {vcPMB, vcXMid}, "Ends");
    // Each keeps its last trial as the named state, met or not.
    EXPECT_EQ(Case.Met, V.TargetsMet());
    ASSERT_EQ(Before + 1, F.Manager.States().Count());
    EXPECT_EQ("Ends", F.Manager.CurrentState()->Name());
    // The hull kept is whole, whatever the case: no region's curve folded over, and the face
    // mesh holds what the sections measure. The limit case downwards once applied minima past
    // the folds and kept a broken hull.
    TCFTTransformationRegions& Regions = F.Manager.Transformation()->Regions();
    for (int I = 0; I < Regions.Count(); ++I)
      for (int J = 0; J < Regions.GetRegion(I)->InternalCurves().Count(); ++J)
        EXPECT_FALSE(CrossesItself(*Regions.GetRegion(I)->InternalCurves().GetCurve(J))) << I << " " << J;
    const double Kept = F.Manager.Hydrostatics().Displacement;
    EXPECT_NEAR(Kept, SignedMeshDisplacement(*F.Manager.Representation(), F.Manager.CurrentState()->Draught()),
                0.005 * Kept);
    const int At = K.IndexOf(Case.Line), Requesting = K.IndexOf("Requesting: [");
    ASSERT_GE(At, 0);
    ASSERT_GT(Requesting, At);
    const TSectionAreaSummary S = F.Manager.SectionArea()->SectionAreaSummary(S0.XPMBAft, S0.XPMBFwd);
    if (Case.Limits) {
      // Nothing was searched in a limit case: the one trial after the request is the last.
      EXPECT_EQ(Requesting + 2, int(K.Lines.size()));
      const bool Less = Case.g < 0;
      EXPECT_NEAR((Less ? V.AftRegionMinimum() : V.AftRegionMaximum()).Cp, S.CpRun, 1e-4);
      EXPECT_NEAR((Less ? V.FwdRegionMinimum() : V.FwdRegionMaximum()).Cp, S.CpEntrance, 1e-4);
      continue;
    }
    // The aft end at its limit, the entrance searched for the rest of the change.
    const bool Less = Case.g < 0;
    const TCFTHullVariationEndState& AftLimit = Less ? P.AftRegionMinimum() : P.AftRegionMaximum();
    const double dCp = (Target * 1000 / WaterDensity()) / ((S0.XFwd - S0.XAft) * S0.MaxSectionArea) - S0.Cp;
    const double CpfWanted =
        (dCp * (S0.XFwd - S0.XAft) - (AftLimit.Cp - P.AftRegionCurrent().Cp) * La) / Lf + S0.CpEntrance;
    char Expected[64];
    std::snprintf(Expected, sizeof Expected, "Requesting: [%0.3f, %0.3f]", AftLimit.Cp, CpfWanted);
    EXPECT_EQ(Expected, K.Lines[size_t(Requesting)]);
    // Every trial of the search held the aft region at its limit and moved the forward one only,
    // within its range; the entrance went the way of its share.
    int Searched = 0;
    for (int I = 0; I < V.Iterations().Count(); ++I) {
      const TCFTHullVariationIteration* It = V.Iterations().GetIteration(I);
      if (It->AftControl != AftLimit.ControlValue) continue;
      ++Searched;
      EXPECT_GE(It->FwdControl, std::min(V.FwdRegionMinimum().ControlValue, V.FwdRegionMaximum().ControlValue));
      EXPECT_LE(It->FwdControl, std::max(V.FwdRegionMinimum().ControlValue, V.FwdRegionMaximum().ControlValue));
    }
    EXPECT_GE(Searched, 3);
    const TCFTHullVariationIteration* Last = V.Iterations().GetIteration(V.Iterations().Count() - 1);
    EXPECT_EQ(AftLimit.ControlValue, Last->AftControl);
    EXPECT_LT(std::fabs(S.CpEntrance - CpfWanted), 0.5 * std::fabs(CpfWanted - S0.CpEntrance));
    const double Achieved = F.Manager.Hydrostatics().Displacement;
    EXPECT_EQ(Last->Hydrostatics.Displacement, Achieved);
    const int NotMet = K.IndexOf("Target not met: the regions reached a displacement of ");
    if (Case.Met) {
      // Downwards the model, built on whole hulls, leads the entrance to the displacement
      // (3213.3 for 3213.5 from 3413.7).
      EXPECT_NEAR(Target, Achieved, V.DisplacementTolerance());
      EXPECT_EQ(-1, NotMet);
      continue;
    }
    // Upwards the entrance settles only part of the way to the prismatic its share asks for, and
    // the hull kept (the last trial) misses the displacement by far more than the tolerance by
    // its own hydrostatics (3611.6 for 3580.9 from 3413.7): the change says so.
    EXPECT_GT(std::fabs(Achieved - Target), 10 * V.DisplacementTolerance());
    ASSERT_GT(NotMet, Requesting);
    char Reached[96];
    std::snprintf(Reached, sizeof Reached, "Target not met: the regions reached a displacement of %0.3f for %0.3f",
                  Achieved, Target);
    EXPECT_EQ(Reached, K.Lines[size_t(NotMet)]);
  }
}

// The shallow hull with a midship section and no middle body, whose range can be found: both
// regions are driven together towards their limits. A displacement within their range is met; one beyond it leaves the hull
// at the limits, which the change once reported as the target met.
TEST(CFTHullVariation, AMidshipOnlyHullDrivesBothRegionsAndSaysWhenTheDisplacementIsOutOfReach) {
  const auto Shallow = [](TCNMonohullFormCurves& G) { G.SetDepth(5); };
  const struct {
    double Factor;
    bool Met;
  } Cases[] = {{1.02, true}, {0.98, true}, {1.3, false}};
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Factor);
    FormHullHistory F(Shallow, 1, 0.4, {}, false);
    const int Before = F.Manager.States().Count();
    TCFTHullVariation V(&F.Manager);
    ASSERT_NE(nullptr, V.VertexXMid());
    ASSERT_EQ(nullptr, V.VertexPMBA());
    KeptLines K;
    V.SetConsole(&K);
    V.SetEndsTransformationRule(erRegions);
    const double D0 = F.Manager.Hydrostatics().Displacement, Target = D0 * Case.Factor;
    V.Change(Target, 0, 0, 0, {}, "Regions");
    ASSERT_EQ(Before + 1, F.Manager.States().Count());
    EXPECT_EQ("Regions", F.Manager.CurrentState()->Name());
    EXPECT_EQ(Case.Met, V.TargetsMet());
    const double Achieved = F.Manager.Hydrostatics().Displacement;
    const int NotMet = K.IndexOf("Target not met: the regions reached a displacement of ");
    if (Case.Met) {
      EXPECT_NEAR(Target, Achieved, V.DisplacementTolerance());
      EXPECT_EQ(-1, NotMet);
      continue;
    }
    // The regions' most (2826.7 from 2606.4) falls far short of 3388.3; the hull kept is the last
    // trial, at the regions' limits.
    EXPECT_GT(Achieved, D0 * 1.05);
    EXPECT_LT(Achieved, Target - 100 * V.DisplacementTolerance());
    const TCFTHullVariationIteration* Last = V.Iterations().GetIteration(V.Iterations().Count() - 1);
    EXPECT_EQ(Last->Hydrostatics.Displacement, Achieved);
    ASSERT_GE(NotMet, 0);
    char Reached[96];
    std::snprintf(Reached, sizeof Reached, "Target not met: the regions reached a displacement of %0.3f for %0.3f",
                  Achieved, Target);
    EXPECT_EQ(Reached, K.Lines[size_t(NotMet)]);
  }
}

// The regions' model solved for a displacement and an LCB divides by Vf, Va and Xf - Xa: a model
// where any of them vanishes is refused before a step is taken. The sound figures below are those
// the shallow hull's model had while its range ran past its sections' folds; its model now (Vm
// 3131.5, Vf 235.1, Va 163.7, Xf 78.5, Xa 26.6) is as sound.
TEST(CFTHullVariation, ARegionsModelThatCannotBeSolvedForDisplacementAndLCBIsRefused) {
  const std::string Volume = "TCFTHullVariation.Change - A transformation region does not change the hull's volume, "
                             "the displacement and LCB cannot be reached through the regions";
  const std::string Centre = "TCFTHullVariation.Change - Both transformation regions move the centre of buoyancy "
                             "alike, the displacement and LCB cannot be reached through the regions";
  const struct {
    double Vf, Xf, Va, Xa;
    std::string Refusal;
  } Cases[] = {
      {1052, 71.6, 1074, 24.4, ""},
      {0, 71.6, 1074, 24.4, Volume},
      {1052, 71.6, 0, 24.4, Volume},
      {-0.0, 0, 0, 0, Volume},
      {1052, 40, 1074, 40, Centre},
      // Regions that take volume away are as sound as those that add it.
      {-300, 71.6, 1074, 24.4, ""},
  };
  for (const auto& Case : Cases) {
    TCFTDependantHydrostaticsModel M;
    M.Vm = 992, M.Xm = 48, M.Vf = Case.Vf, M.Xf = Case.Xf, M.Va = Case.Va, M.Xa = Case.Xa;
    if (Case.Refusal.empty()) {
      EXPECT_NO_THROW(CheckRegionsModel(M)) << Case.Vf << " " << Case.Va;
      continue;
    }
    try {
      CheckRegionsModel(M);
      ADD_FAILURE() << "refusal expected " << Case.Vf << " " << Case.Va << " " << Case.Xf;
    } catch (const Exception& E) {
      EXPECT_EQ(Case.Refusal, E.what());
    }
  }
}

TEST(CFTHullVariation, AnLCBOutsideTheRegionsReachSearchesForTheClosestMatch) {
  ShallowHull F;
  TCFTHullVariation V(&F.Manager);
  KeptLines K;
  V.SetConsole(&K);
  V.SetEndsTransformationRule(erRegions);
  const THydrostaticsSummary H0 = F.Manager.Hydrostatics();
  const double Body = V.PMBF() - V.PMBA(), Mid = (V.PMBA() + V.PMBF()) / 2;
  V.Change(H0.Displacement, H0.X + 15, Body, Mid, {vcLCB, vcPMB, vcXMid}, "Far LCB");
  EXPECT_FALSE(V.TargetsMet());
  EXPECT_EQ("Far LCB", F.Manager.CurrentState()->Name());
  const int At = K.IndexOf("Hydrostatics Outside of Range - Searching for closest match...");
  ASSERT_GE(At, 6);
  // Five steps evaluated with hydrostatics before it, each out of range.
  int Steps = 0;
  for (int I = 0; I < At; ++I)
    if (K.Lines[size_t(I)].rfind("Transformation Iteration [", 0) == 0 &&
        std::count(K.Lines[size_t(I)].begin(), K.Lines[size_t(I)].end(), ',') == 3)
      ++Steps;
  EXPECT_EQ(5, Steps);
  EXPECT_EQ("", K.Lines[size_t(At - 1)]);
  EXPECT_EQ("", K.Lines[size_t(At + 1)]);
}

} // namespace
