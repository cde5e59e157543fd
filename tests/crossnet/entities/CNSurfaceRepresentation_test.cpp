#include "crossnet/entities/CNSurfaceRepresentation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "crossnet/network/CrossnetCurveFixture.h"
#include "crossnet/surface/CNIntersection.h"
#include "crossnet/surface/CNLoftCurves.h"
#include "crossnet/surface/CNSurface.h"
#include "crossnet/surface/ProbeNetworks.h"
#include "foundation/Console.h"
#include "kernel/BSpline.h"
#include "kernel/Contours.h"
#include "kernel/PolygonList.h"
#include "kernel/PolylineList.h"
#include "support/RecordingGraphics.h"

namespace {

using namespace hulvane;
using hulvane::testing::CrossnetAddCurve;
using hulvane::testing::CrossnetFakeManager;

// Keeps the console quiet while networks generate.
struct CNRepQuietConsole {
  TConsoleProcedure Previous;
  CNRepQuietConsole() : Previous(GlobalConsole->WritelnProc()) {
    GlobalConsole->SetWritelnProc([](const std::string&) {});
  }
  ~CNRepQuietConsole() { GlobalConsole->SetWritelnProc(Previous); }
};

// A surface over the rectangle 0..4 x 0..3 of four straight curves, not yet generated.
struct CNRepSurfaceNetwork {
  CNRepQuietConsole Quiet;
  CrossnetFakeManager Manager;
  TCNSurface* Surface = nullptr;
  CNRepSurfaceNetwork() {
    Surface = Manager.Add<TCNSurface>("S");
    const std::vector<TMVector> Corners{{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 3, 0}};
    for (size_t I = 0; I < Corners.size(); ++I)
      Surface->Curves().Add(CrossnetAddCurve(Manager, "C" + std::to_string(I + 1), {Corners[I], Corners[(I + 1) % 4]}));
  }
};

TEST(CNSurfaceRepresentationTest, PolygonsAskedFirstUpdateTheNode) {
  CNRepSurfaceNetwork N;
  TCNSurfaceRepresentation Rep(N.Surface);
  ASSERT_FALSE(N.Surface->Updated());
  EXPECT_TRUE(Rep.RequiresSurfaces());
  TPolygonList* Polygons = Rep.PolygonRepresentation();
  EXPECT_TRUE(N.Surface->Updated());
  EXPECT_TRUE(N.Surface->SurfaceGenerated());
  ASSERT_NE(nullptr, Polygons);
  EXPECT_GT(Polygons->Count(), 0);
  EXPECT_FALSE(Rep.RequiresSurfaces());
  ASSERT_EQ(1, Rep.Count());
  EXPECT_EQ(N.Surface->Patches().First(), Rep.GetSurface(0)->Surface());
}

TEST(CNSurfaceRepresentationTest, EveryQuestionBuildsTheMembersFirst) {
  // Each question on a fresh representation finds the patch, whichever comes first.
  struct Case {
    const char* Name;
    std::function<bool(TCNSurfaceRepresentation&)> Ask;
  };
  const Case Cases[] = {
      {"Count", [](TCNSurfaceRepresentation& R) { return R.Count() == 1; }},
      {"Outline", [](TCNSurfaceRepresentation& R) { return R.Outline() && R.Outline()->Count() > 0; }},
      {"Parameters", [](TCNSurfaceRepresentation& R) { return R.Parameters() && R.Parameters()->Count() > 0; }},
      {"Size",
       [](TCNSurfaceRepresentation& R) {
         const TMaxMin B = R.Size();
         return !B.Unassigned() && std::fabs(B.MaxX - 4) < 1e-3 && std::fabs(B.MaxY - 3) < 1e-3;
       }},
      {"SurfaceArea", [](TCNSurfaceRepresentation& R) { return std::fabs(R.SurfaceArea().Area - 12) < 0.05; }},
      {"Contours",
       [](TCNSurfaceRepresentation& R) {
         TContours Stations;
         Stations.XContours().Add(2.0);
         std::unique_ptr<TPolylineList> Lines = R.GenerateIntersections(Stations);
         return Lines && Lines->Count() == 1;
       }},
      {"Polygons at another quality",
       [](TCNSurfaceRepresentation& R) {
         std::unique_ptr<TPolygonList> P = R.GeneratePolygons(sdoLow);
         return P && P->Count() > 0;
       }},
      {"Update", [](TCNSurfaceRepresentation& R) {
         R.Update();
         return R.Count() == 1 && R.CalculationSections() != nullptr && R.CalculationSections()->Count() > 0;
       }}};
  for (const Case& C : Cases) {
    CNRepSurfaceNetwork N;
    TCNSurfaceRepresentation Rep(N.Surface);
    EXPECT_TRUE(C.Ask(Rep)) << C.Name;
    EXPECT_TRUE(N.Surface->Updated()) << C.Name;
  }
}

TEST(CNSurfaceRepresentationTest, ResettingRebuildsFromTheNodesNewPatches) {
  CNRepSurfaceNetwork N;
  TCNSurfaceRepresentation Rep(N.Surface);
  ASSERT_EQ(1, Rep.Count());
  // The same node set again still discards everything calculated.
  Rep.SetSurface(N.Surface);
  EXPECT_TRUE(Rep.RequiresSurfaces());
  EXPECT_EQ(N.Surface, Rep.Surface());
  // The node regenerates (its old patches are freed); the entity's reset makes the next question
  // read the new ones.
  TCNSurfaceGenerationOptions O = N.Surface->SurfaceType();
  O.PatchType = sptCoons;
  N.Surface->SetSurfaceType(O);
  Rep.Reset();
  ASSERT_EQ(1, Rep.Count());
  EXPECT_TRUE(N.Surface->Updated());
  EXPECT_EQ(N.Surface->Patches().First(), Rep.GetSurface(0)->Surface());
  // Without a node there is nothing to build.
  TCNSurfaceRepresentation Empty;
  EXPECT_EQ(0, Empty.Count());
  EXPECT_TRUE(Empty.Size().Unassigned());
  Rep.SetSurface(nullptr);
  EXPECT_EQ(0, Rep.Count());
}

TEST(CNSurfaceRepresentationTest, TheNodesCurvesDrawThemselves) {
  CNRepSurfaceNetwork N;
  TCNSurfaceRepresentation Rep(N.Surface);
  hulvane::testing::RecordingGraphics View;
  Rep.DrawCurves(View);
  EXPECT_FALSE(View.Items.empty());
  hulvane::testing::RecordingGraphics Nothing;
  TCNSurfaceRepresentation Empty;
  Empty.DrawCurves(Nothing);
  EXPECT_TRUE(Nothing.Items.empty());
}

// ---------------------------------------------------------------------------------------------
// Loft surfaces

// A loft over network curves: its cuts are the curves' crossings, its families plain lists.
class CNRepTestLoft : public TCNLoftSurface {
public:
  CNRepTestLoft() : FCurves(this) {}
  ~CNRepTestLoft() override { FCurves.Clear(); }
  TCNCurveReferences& Curves() override { return FCurves; }
  TMaxMin Size() override { return FCurves.Size(); }
  TCNLoftCurves& SectionCurves() override { return Sections; }
  TCNLoftCurves& ButtockCurves() override { return Buttocks; }
  TCNLoftCurves& WaterlineCurves() override { return Waterlines; }
  std::unique_ptr<TPolyline> GenerateSection(double X) override {
    ++SectionsCut;
    auto Section = std::make_unique<TPolyline>();
    Section->Add(X, 0, 0);
    Section->Add(X, 1, 0);
    Section->Add(X, 1, 1);
    Section->Add(X, 0, 1);
    Section->Add(X, 0, 0);
    return Section;
  }
  void Intersect(const TMPlane& APlane, TCNIntersectionPoints& APoints) override {
    Planes.push_back(APlane);
    APoints.Intersect(FCurves, APlane, nullptr);
  }

  TCNLoftCurveList Sections, Buttocks, Waterlines;
  std::vector<TMPlane> Planes;
  int SectionsCut = 0;

private:
  TCNCurveReferences FCurves;
};

enum CNRepCurveKind { crPlain, crKnuckle, crBoundary };

// Curves along X on the positive side at Y = 1, 2, 3, ... By default three, the middle one with a
// knuckle ribbon, so that a cut across them makes two generator segments meeting at its point.
struct CNRepLoftNetwork {
  CrossnetFakeManager Manager;
  CNRepTestLoft* Loft = nullptr;
  explicit CNRepLoftNetwork(std::vector<CNRepCurveKind> AKinds = {crPlain, crKnuckle, crPlain}) {
    Loft = Manager.Add<CNRepTestLoft>("Loft");
    for (size_t K = 0; K < AKinds.size(); ++K) {
      const double Y = double(K + 1);
      TCNCurve* C = CrossnetAddCurve(Manager, "L" + std::to_string(K + 1), {{0, Y, 0.2 * Y}, {10, Y, 0.2 * Y}});
      if (AKinds[K] == crKnuckle) C->SetRibbonTangentType(rtcKnuckle);
      if (AKinds[K] == crBoundary) C->SetCurveOptions(TCNCurveOptions{coSurfaceBoundary});
      C->Update();
      Loft->Curves().Add(C);
    }
  }
};

TMPlane CNRepUnitPlane(const TMVector& ANormal, double AOffsetAlongNormal) {
  const double L = ANormal.Length();
  return {{ANormal.X / L, ANormal.Y / L, ANormal.Z / L}, AOffsetAlongNormal / L};
}

TEST(CNLoftSurfaceRepresentationTest, APlaneMissingTheBoxAndItsReflectionGivesNull) {
  CNRepLoftNetwork N;
  TCNLoftSurfaceRepresentation Rep(N.Loft);
  const TMPlane Below{{0, 1, 0}, -10}; // Y = -10: neither the box (Y 1..3) nor its image
  const TMPlane Image{{0, 1, 0}, -2.5}; // Y = -2.5: only the reflected box
  const TMPlane Across{{1, 0, 0}, 5};
  struct Case {
    const char* Name;
    TMPlane Plane;
    TIntersectionOptions Options;
    bool Mirrored;
    bool Null;
  };
  const Case Cases[] = {{"below, both", Below, {ioAsDefined, ioReflected}, true, true},
                        {"below, as defined", Below, {ioAsDefined}, false, true},
                        {"image, as defined", Image, {ioAsDefined}, false, true},
                        {"image, as defined, mirrored", Image, {ioAsDefined}, true, true},
                        {"image, reflected", Image, {ioReflected}, false, false},
                        {"across, no option", Across, {}, false, true},
                        {"across, no option, mirrored", Across, {}, true, true},
                        {"across, reflected", Across, {ioReflected}, false, false}};
  for (const Case& C : Cases) {
    Rep.SetMirrored(C.Mirrored);
    std::unique_ptr<TPolylineList> Lines = Rep.GenerateIntersection(C.Plane, C.Options, false);
    EXPECT_EQ(C.Null, Lines == nullptr) << C.Name;
  }
  // Without a loft, or with an empty one, there is never a cut.
  TCNLoftSurfaceRepresentation None;
  EXPECT_EQ(nullptr, None.GenerateIntersection(Across, {ioAsDefined}, false));
  CrossnetFakeManager Manager;
  TCNLoftSurfaceRepresentation Empty(Manager.Add<CNRepTestLoft>("Empty"));
  EXPECT_EQ(nullptr, Empty.GenerateIntersection(Across, {ioAsDefined, ioReflected}, false));
}

TEST(CNLoftSurfaceRepresentationTest, SegmentsMeetingAtAPointMakeOnePolyline) {
  // A knuckle point ends one generator segment and starts the next at the same point: one line.
  // Two boundary curves leave the stretch between them out: the pieces do not meet.
  struct Case {
    bool Knuckle;
    int Lines;
  };
  for (const Case C : {Case{true, 1}, Case{false, 2}}) {
    CNRepLoftNetwork N(C.Knuckle ? std::vector<CNRepCurveKind>{crPlain, crKnuckle, crPlain}
                                 : std::vector<CNRepCurveKind>{crPlain, crBoundary, crPlain, crBoundary, crPlain});
    TCNLoftSurfaceRepresentation Rep(N.Loft);
    std::unique_ptr<TPolylineList> Lines = Rep.GenerateIntersection(TMPlane{{1, 0, 0}, 5}, {ioAsDefined}, false);
    ASSERT_NE(nullptr, Lines);
    ASSERT_EQ(C.Lines, Lines->Count()) << C.Knuckle;
    if (C.Knuckle) {
      // It runs through all three crossings, each once.
      TPolyline& Line = *Lines->First();
      std::vector<double> Ys;
      for (int I = 0; I < Line.Count(); ++I) {
        const TRPoint& P = *Line.GetPoint(I);
        EXPECT_NEAR(5, P.X, 1e-9);
        for (double Y : {1.0, 2.0, 3.0})
          if (std::fabs(P.Y - Y) < 1e-9) Ys.push_back(Y);
      }
      EXPECT_EQ(3u, Ys.size());
      for (int I = 1; I < Line.Count(); ++I)
        EXPECT_FALSE(SamePoint(*Line.GetPoint(I - 1), *Line.GetPoint(I))) << "a repeated joint point at " << I;
      const double Y0 = Line.GetPoint(0)->Y, Y1 = Line.GetPoint(Line.Count() - 1)->Y;
      EXPECT_NEAR(2, std::fabs(Y1 - Y0), 1e-9);
      // Colinear points can be removed on request.
      std::unique_ptr<TPolylineList> Plain = Rep.GenerateIntersection(TMPlane{{1, 0, 0}, 5}, {ioAsDefined}, true);
      ASSERT_EQ(1, Plain->Count());
      EXPECT_LE(Plain->First()->Count(), Line.Count());
    } else {
      EXPECT_GT(std::fabs(Lines->First()->GetPoint(Lines->First()->Count() - 1)->Y - Lines->Last()->GetPoint(0)->Y), 1e-4);
    }
  }
}

TEST(CNLoftSurfaceRepresentationTest, BothOptionsOnAMirroredLoftAppendTheReflectedGroupUnjoined) {
  CNRepLoftNetwork N;
  TCNLoftSurfaceRepresentation Rep(N.Loft);
  Rep.SetMirrored(true);
  // X + Y = 6 cuts the curves at X = 5, 4, 3; its image X - Y = 6 cuts them at X = 7, 8, 9.
  const TMPlane Plane = CNRepUnitPlane({1, 1, 0}, 6);
  std::unique_ptr<TPolylineList> Lines = Rep.GenerateIntersection(Plane, {ioAsDefined, ioReflected}, false);
  ASSERT_NE(nullptr, Lines);
  ASSERT_EQ(2, Lines->Count());
  ASSERT_EQ(2u, N.Loft->Planes.size());
  EXPECT_NEAR(-Plane.Normal.Y, N.Loft->Planes[1].Normal.Y, 1e-15);
  EXPECT_EQ(Plane.Offset, N.Loft->Planes[1].Offset);
  auto OnPlane = [&](const TPolyline& ALine, double ASign) {
    for (int I = 0; I < ALine.Count(); ++I) {
      const TRPoint& P = *ALine.GetPoint(I);
      EXPECT_NEAR(6, P.X + P.Y, 1e-6);
      EXPECT_GT(ASign * P.Y, 0.5);
    }
  };
  // First the cut as defined, then the reflected cut of the reflected plane: both lie in the
  // plane, the second on the other side.
  OnPlane(*Lines->GetPolyline(0), 1);
  OnPlane(*Lines->GetPolyline(1), -1);
  // Only the reflection asked for: a list of the reflected group alone.
  std::unique_ptr<TPolylineList> Reflected = Rep.GenerateIntersection(Plane, {ioReflected}, false);
  ASSERT_NE(nullptr, Reflected);
  ASSERT_EQ(1, Reflected->Count());
  OnPlane(*Reflected->First(), -1);
}

TEST(CNLoftSurfaceRepresentationTest, ContoursAreTheLoftCurvesWhateverTheStations) {
  CNRepLoftNetwork N;
  auto Add = [](TCNLoftCurveList& AList, int ASegments, double AOffset) {
    auto Curve = std::make_unique<TCNLoftCurve>();
    for (int I = 0; I < ASegments; ++I) {
      TBSpline Spline(2);
      Spline.Add(AOffset, I, 0);
      Spline.Add(AOffset, I + 1, 1);
      Spline.CalcKnot();
      Curve->Add(Spline);
    }
    AList.Add(Curve.release());
  };
  Add(N.Loft->Sections, 2, 1);
  Add(N.Loft->Buttocks, 1, 2);
  Add(N.Loft->Waterlines, 1, 3);
  TCNLoftSurfaceRepresentation Rep(N.Loft);
  TContours Stations;
  Stations.XContours().Add(7.0);
  Rep.SetContours(&Stations);
  TPolylineList* Lines = Rep.Intersections();
  ASSERT_NE(nullptr, Lines);
  ASSERT_EQ(4, Lines->Count());
  // Sections, then waterlines, then buttocks, each in its family's colour.
  const TColor Colors[] = {XContourColor, XContourColor, ZContourColor, YContourColor};
  const double Xs[] = {1, 1, 3, 2};
  for (int I = 0; I < 4; ++I) {
    EXPECT_TRUE(Lines->GetPolyline(I)->Colored()) << I;
    EXPECT_EQ(Colors[I], Lines->GetPolyline(I)->DrawColor()) << I;
    EXPECT_EQ(Xs[I], Lines->GetPolyline(I)->GetPoint(0)->X) << I;
  }
  // No faces: no area, no polygons, nothing drawn for them.
  EXPECT_EQ(0.0, Rep.SurfaceArea().Area);
  EXPECT_EQ(nullptr, Rep.PolygonRepresentation());
  EXPECT_EQ(nullptr, Rep.GeneratePolygons().get());
  hulvane::testing::RecordingGraphics View;
  Rep.DrawPolygons(View);
  EXPECT_TRUE(View.Items.empty());
  Rep.Render(View);
  EXPECT_FALSE(View.Items.empty());
}

TEST(CNLoftSurfaceRepresentationTest, ExtentsAndCalculationSectionsComeFromTheLoft) {
  CNRepQuietConsole Quiet;
  CNRepLoftNetwork N;
  TCNLoftSurfaceRepresentation Rep(N.Loft);
  TMaxMin Box = Rep.Size();
  EXPECT_EQ(1.0, Box.MinY);
  EXPECT_EQ(3.0, Box.MaxY);
  EXPECT_EQ(10.0, Box.MaxX);
  Rep.SetMirrored(true);
  Box = Rep.Size();
  EXPECT_EQ(-3.0, Box.MinY);
  EXPECT_EQ(3.0, Box.MaxY);
  Rep.SetMirrored(false);
  EXPECT_EQ(1.0, Rep.Size().MinY) << "the kept box is the modelled side";
  Rep.Update();
  EXPECT_GT(N.Loft->SectionsCut, 0);
  TPolylineList* Sections = Rep.CalculationSections();
  ASSERT_NE(nullptr, Sections);
  EXPECT_GT(Sections->Count(), 0);
  EXPECT_GT(Rep.Volume().Volume, 0);
}

// ---------------------------------------------------------------------------------------------
// Registry

TEST(CNSurfaceRepresentationTest, TheRegistryMakesTheRepresentationsOfSurfacesAndLofts) {
  THullRepresentationRegistry& Registry = HullRepresentationRegistry();
  RegisterCrossnetHullRepresentations();
  const int Count = Registry.Count();
  RegisterCrossnetHullRepresentations();
  EXPECT_EQ(Count, Registry.Count());

  CNRepSurfaceNetwork N;
  const THullRepresentationClass* SurfaceClass = Registry.Representation(*N.Surface);
  ASSERT_NE(nullptr, SurfaceClass);
  std::unique_ptr<THullRepresentation> Rep = SurfaceClass->CreateFromGeometry(*N.Surface);
  auto* CNRep = dynamic_cast<TCNSurfaceRepresentation*>(Rep.get());
  ASSERT_NE(nullptr, CNRep);
  EXPECT_EQ(N.Surface, CNRep->Surface());
  EXPECT_EQ(1, CNRep->Count());

  CNRepLoftNetwork L;
  const THullRepresentationClass* LoftClass = Registry.Representation(*L.Loft);
  ASSERT_NE(nullptr, LoftClass);
  std::unique_ptr<THullRepresentation> LoftRep = LoftClass->CreateFromGeometry(*L.Loft);
  auto* CNLoftRep = dynamic_cast<TCNLoftSurfaceRepresentation*>(LoftRep.get());
  ASSERT_NE(nullptr, CNLoftRep);
  EXPECT_EQ(L.Loft, CNLoftRep->LoftSurface());
  // Each class takes only its own kind of node.
  EXPECT_ANY_THROW(HullRepresentationClass<TCNLoftSurfaceRepresentation>()->CreateFromGeometry(*N.Surface));
  EXPECT_ANY_THROW(HullRepresentationClass<TCNSurfaceRepresentation>()->CreateFromGeometry(*L.Loft));
}

// ---------------------------------------------------------------------------------------------
// Volumes of every patch kind

// The volume the calculation sections give against the one the patches' tessellation itself
// holds, for every patch kind: n-sided and subdivision patches, which are no surfaces, are cut
// as well as the four-sided ones (they were left out, and a hull of them held nothing).
TEST(CNSurfaceRepresentationTest, EveryPatchKindIsCutForTheVolume) {
  using namespace hulvane::probe;
  const TCNSurfacePatchType Types[] = {sptCubicCoonsBezier, sptCoonsBrown,     sptCoonsGregory,  sptSubdivision,
                                       sptLSqrsNPatch_C0,   sptLSqrsNPatch_C1, sptGregoryNPatch};
  for (TCNSurfacePatchType Type : Types) {
    const std::string What = "type " + std::to_string(int(Type));
    // The corner-cut quarter body (one three- and two five-sided faces, decomposed or patched
    // whole by the type) mirrored about Y = 0. Its tessellation's volume by the divergence
    // theorem with the field (0, y, 0): the planes Y = 0, Z = 0 and the end sections add nothing,
    // and the body's outward normal has n_y >= 0 everywhere.
    ProbeNetwork N;
    MakeCornerCut(N);
    N.Options(Type);
    double Quarter = 0;
    for (TCNPatchComplex* F : N.InnerFaces())
      for (const auto& T : FaceTriangles(*F)) {
        const TMVector A = PCross(PSub(T[1], T[0]), PSub(T[2], T[0]));
        Quarter += (T[0].Y + T[1].Y + T[2].Y) / 3 * std::fabs(A.Y) / 2;
      }
    // The analytic half body of revolution: the integral of pi R^2 / 2 over 0..4 (Simpson).
    const BodyShape Body;
    double Analytic = 0;
    for (int K = 0; K <= 400; ++K) {
      const double X = 4.0 * K / 400, R = Body.R(X);
      Analytic += (K == 0 || K == 400 ? 1 : (K % 2 ? 4 : 2)) * ProbePi * R * R / 2;
    }
    Analytic *= 4.0 / 400 / 3;
    TCNSurfaceRepresentation Rep(N.Surface);
    const double Sections = Rep.Volume().Volume;
    EXPECT_NEAR(1.0, Sections / (2 * Quarter), 0.01) << What << ": " << Sections << " against " << 2 * Quarter;
    // The sections and the patches both fall a little inside the body (7.52): within 2 %, also the
    // G0 least-squares patch now that its sides leave along ribbons (it needed 6 % while it
    // blended bare borders).
    EXPECT_NEAR(1.0, Sections / Analytic, 0.02) << What << ": " << Sections << " against " << Analytic;
  }
  // The closed sphere of eight three-sided faces about its centre. It is as long as it is wide,
  // so the first sections are three, the middle one (X = 0) on the arcs where four faces meet; n-sided patches place their points there a rounding off 0 on either side, and
  // that station once cut nothing, leaving two end sections and a volume of 0.
  for (TCNSurfacePatchType Type : Types) {
    ProbeNetwork N;
    MakeSphere(N);
    N.Options(Type);
    TCNSurfaceRepresentation Rep(N.Surface);
    const double Sections = Rep.Volume().Volume;
    const double Mesh = EnclosedVolume(SurfaceMesh(N), TMVector{});
    EXPECT_NEAR(1.0, Sections / Mesh, 0.01) << "sphere, type " << int(Type) << ": " << Sections << " against " << Mesh;
    ASSERT_NE(nullptr, Rep.CalculationSections());
    EXPECT_GT(Rep.CalculationSections()->Count(), 10) << "sphere, type " << int(Type);
  }
}

} // namespace
