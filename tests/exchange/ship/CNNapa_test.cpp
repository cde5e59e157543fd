/*
 * Translates short Napa texts into a crossnet store and checks the resulting curves, ties,
 * constraints and surfaces. TTranslated does the two steps, reading the text into TNapa and
 * turning that into nodes, and the tests then look the nodes up by name. Later curves may refer to
 * earlier ones, so the order of the text matters and a dropped curve takes its dependants with it.
 * Further tests cover the elastic mode, a global setting that must survive a failed translation,
 * the way back from nodes to text, and the condition for offering the export.
 */
#include "exchange/ship/CNNapa.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "crossnet/entities/CNManager.h"
#include "crossnet/entities/GCNCurve.h"
#include "crossnet/network/CrossnetConstraints.h"
#include "crossnet/network/CrossnetCurve.h"
#include "crossnet/network/CrossnetOptions.h"
#include "crossnet/network/CrossnetReferencePoints.h"
#include "crossnet/surface/CNSurface.h"
#include "exchange/ship/IoNapa.h"
#include "exchange/ship/Napa.h"
#include "foundation/Exception.h"
#include "kernel/Curve.h"
#include "model/TrackInfo.h"
#include "model/document/GeometryInterface.h"

namespace {

using namespace hulvane;

// A text read and translated into a fresh store.
struct TTranslated {
  // Declared before Napa, which is given its address, so that it is destroyed after Napa. A copy
  // of this struct would still point to the ReadInfo of the original.
  TTrackInfo ReadInfo;
  TNapa Napa;
  TCNManager Store;
  explicit TTranslated(const std::vector<std::string>& ALines) {
    Napa.SetInfo(&ReadInfo);
    Napa.LoadFromStrings(ALines);
    // Stops here on a reading message, so that a mistake in a test's text is not taken for a
    // result of the translation.
    if (ReadInfo.Count() > 0) throw Exception("the text drew reading messages");
    NapaToCNNodes(Store, Napa);
  }
  // Gives nullptr for a name that belongs to another kind of node, such as a surface, as well as
  // for a curve that was dropped.
  TCNCurve* Curve(const std::string& AName) { return dynamic_cast<TCNCurve*>(Store.FindNode(AName)); }
  // "object caption: message" for every message of the translation (the surfaces' own
  // generation messages, about patches that these small networks do not close, left out).
  std::vector<std::string> Messages() {
    std::vector<std::string> Result;
    for (int I = 0; I < Store.Info().Count(); ++I) {
      const TObjectInfo* O = Store.Info().GetObject(I);
      for (int J = 0; J < O->Count(); ++J) {
        const TInfoMessage& M = O->GetItem(J)->Message();
        // rfind with position 0 matches only at the start of the string. The first test keeps what
        // is said about curves; the other two let through surface messages that concern a curve
        // they refer to.
        if (M.ObjectCaption.rfind("Napa Curve: ", 0) == 0 || M.Caption.rfind("Invalid because", 0) == 0 ||
            M.Caption.rfind("Referenced Curve", 0) == 0)
          Result.push_back(M.ObjectCaption + ": " + M.Caption);
      }
    }
    return Result;
  }
};

// The distance from a point to the nearest segment of a polyline.
double DistanceToPolyline(TPolyline& APolyline, const TMVector& P) {
  // With fewer than two points this value is returned as it is, so a check for a small distance
  // fails instead of passing by default.
  double Best = 1e300;
  for (int I = 0; I + 1 < APolyline.Count(); ++I) {
    const TRPoint* A = APolyline.GetPoint(I);
    const TRPoint* B = APolyline.GetPoint(I + 1);
    const TMVector AB{B->X - A->X, B->Y - A->Y, B->Z - A->Z};
    const TMVector AP{P.X - A->X, P.Y - A->Y, P.Z - A->Z};
    const double L2 = DotProduct(AB, AB);
    // The foot of the perpendicular as a fraction of the segment, held within its ends. For A (0,
    // 0), B (10, 2) and P (5, 1) it is 52 / 104 = 0.5 and the distance is 0. A segment of no
    // length counts as its start point.
    const double T = L2 > 0 ? std::clamp(DotProduct(AP, AB) / L2, 0.0, 1.0) : 0;
    const TMVector D{AP.X - T * AB.X, AP.Y - T * AB.Y, AP.Z - T * AB.Z};
    Best = std::min(Best, std::sqrt(DotProduct(D, D)));
  }
  return Best;
}

// WL1 rises to Y = 2 at X = 10 and falls again, so the plane Y = 1 cuts it twice. The conditions
// X<5 and X>5 choose the forward or the after cut for BOW and STERN, while X = 5 cuts it once and
// ST5 needs none.
const std::vector<std::string> Network = {
    "CUR WL1", "Z 1", "XY * (0, 0), (10, 2), (20, 0)",
    "CUR ST5", "X 5", "YZ * (0, 0), WL1, (3, 4)",
    "CUR BOW", "Y 1", "ZX * (0, 0), WL1/X<5, (0, 3)",
    "CUR STERN", "Y 1", "ZX * (20, 0), WL1/X>5, (20, 3)",
};

TEST(NapaTranslation, PointsTiedToEarlierCurvesLieOnThem) {
  TTranslated T(Network);
  ASSERT_TRUE(T.Messages().empty()) << T.Messages().front();
  TCNCurve* Waterline = T.Curve("WL1");
  ASSERT_NE(Waterline, nullptr);
  struct TCase {
    const char* Curve;
    int Index;
    double X, Y, Z; // NaN: free
    bool XBelow5;
  };
  const double Free = std::nan("");
  // The free coordinate is the one the waterline decides; it is covered by the distance check in
  // the loop below.
  const TCase Cases[] = {{"ST5", 1, 5, Free, 1, false}, {"BOW", 1, Free, 1, 1, true}, {"STERN", 1, Free, 1, 1, false}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Curve);
    TCNCurve* Curve = T.Curve(C.Curve);
    ASSERT_NE(Curve, nullptr);
    ASSERT_EQ(Curve->Count(), 3);
    auto* Tied = dynamic_cast<TCNCurveReferencePoint*>(Curve->GetPoint(C.Index));
    ASSERT_NE(Tied, nullptr);
    // The tie must lead to the very curve object in the store, not just to a point at the right
    // place.
    EXPECT_EQ(Tied->ReferencedCurve(), Waterline);
    const TMVector P = Curve->GetPoint(C.Index)->Position();
    // A bead's address comes from the curve's evaluated polyline: it lies on the cutting plane
    // within the polyline's sag, and on the waterline's own plane exactly.
    if (!std::isnan(C.X)) { EXPECT_NEAR(P.X, C.X, 1e-3); }
    if (!std::isnan(C.Y)) { EXPECT_NEAR(P.Y, C.Y, 1e-3); }
    EXPECT_NEAR(P.Z, C.Z, 1e-9);
    EXPECT_EQ(P.X < 5, C.XBelow5);
    EXPECT_LT(DistanceToPolyline(Waterline->Representation(), P), 1e-3);
  }
  // The station's free ends stand where the text puts them, on its plane.
  const TMVector End = T.Curve("ST5")->GetPoint(2)->Position();
  EXPECT_DOUBLE_EQ(End.X, 5);
  EXPECT_DOUBLE_EQ(End.Y, 3);
  EXPECT_DOUBLE_EQ(End.Z, 4);
  ASSERT_NE(T.Curve("ST5")->Constraints().Plane(), nullptr);
  EXPECT_EQ(T.Curve("ST5")->Constraints().Plane()->PlaneType(), ptX);
}

TEST(NapaTranslation, CurvesOnADroppedCurveAreDroppedInTurn) {
  TTranslated T({"CUR B", "Z 1", "XY * (0, 0), 30/, (10, 2), (20, 0)",
                 "CUR A", "X 5", "YZ * (0, 0), B, (3, 4)",
                 "CUR C", "Z 3", "XY * (0, 0), A, (20, 3)",
                 "CUR D", "Z 5", "XY * (0, 0), (20, 0)",
                 "SUR S", "THR A, D"});
  // The messages follow the chain: B falls for its 30 degree tangent, A for B, C for A. The first
  // two literals have no comma between them and form one message, so four are expected.
  const std::vector<std::string> Expected = {
      "Napa Curve: B: Curve tangents which are neither 0\xC2\xB0 or 90\xC2\xB0, these are not supported by crossnet and "
      "will be ignored",
      "Napa Curve: A: Invalid because Curve B is invalid",
      "Napa Curve: C: Invalid because Curve A is invalid",
      "CNSurface: S: Invalid because Curve A is invalid"};
  EXPECT_EQ(T.Messages(), Expected);
  EXPECT_EQ(T.Curve("A"), nullptr);
  EXPECT_EQ(T.Curve("B"), nullptr);
  EXPECT_EQ(T.Curve("C"), nullptr);
  ASSERT_NE(T.Curve("D"), nullptr);
  auto* S = dynamic_cast<TCNSurface*>(T.Store.FindNode("S"));
  ASSERT_NE(S, nullptr);
  // The surface outlives the loss of A and keeps the one curve that is left, D.
  ASSERT_EQ(S->Curves().Count(), 1);
  EXPECT_EQ(S->Curves().GetNode(0), T.Curve("D"));
}

TEST(NapaTranslation, TangentsBecomeConstraints) {
  struct TCase {
    const char* Name;
    const char* Points;
    const TClassDescriptor* Constraint; // expected at AIndex
    int Index;
  };
  // A /- after one point and -/ before the next make the span between them straight, and the
  // constraint sits at its first point. The same marks on the two sides of one point make it a
  // knuckle. /0 gives a tangent, and a point without marks is interpolated.
  const TCase Cases[] = {
      {"straight segment", "XY * (0, 0), /-, -/, (10, 0), (20, 5)", &TCNStraightConstraint::ClassInfo, 0},
      {"knuckle", "XY * (0, 0), -/, (10, 0), /-, (20, 5)", &TCNKnuckleConstraint::ClassInfo, 1},
      {"X tangent", "XY * (0, 0), (10, 3), /0, (20, 5)", &TCNTangentConstraint::ClassInfo, 1},
      {"interpolated", "XY * (0, 0), (10, 3), (20, 5)", &TCNInterpolateConstraint::ClassInfo, 1},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TTranslated T({"CUR L", "Z 0", C.Points});
    ASSERT_TRUE(T.Messages().empty()) << T.Messages().front();
    TCNCurve* Curve = T.Curve("L");
    ASSERT_NE(Curve, nullptr);
    bool Found = false;
    for (int I = 0; I < Curve->Constraints().Count(); ++I) {
      const TCNConstraint* K = Curve->Constraints().GetConstraint(I);
      // Compares the addresses of the class descriptors, so only the exact class counts and not
      // one derived from it.
      if (&K->ClassType() != C.Constraint) continue;
      // A range constraint must also sit at the expected point; for other kinds the class alone is
      // enough.
      if (const auto* R = dynamic_cast<const TCNRangeConstraint*>(K)) Found = Found || R->PointIndex() == C.Index;
      else Found = true;
    }
    EXPECT_TRUE(Found);
  }
  // The straight span is straight: the evaluated curve stays on Y = 0 from point 0 to point 1.
  TTranslated T({"CUR L", "Z 0", Cases[0].Points});
  TPolyline& Shape = T.Curve("L")->Representation();
  // Looks only at points short of X = 10, because beyond it the curve climbs towards (20, 5).
  for (int I = 0; I < Shape.Count(); ++I)
    if (Shape.GetPoint(I)->X < 10 - 1e-9) { EXPECT_NEAR(Shape.GetPoint(I)->Y, 0, 1e-9); }
}

TEST(NapaTranslation, ElasticModeIsRestoredAlsoAfterAFault) {
  // The mode is global, so it is set to a known value here, to be found again after the exception.
  SetElasticMode(emOnChange);
  TTrackInfo Info;
  TNapa Napa;
  Napa.SetInfo(&Info);
  // Points on lines along Z cannot meet the vertical plane Y = 0.
  Napa.LoadFromStrings({"CUR P", "XY (0, 0) (1, 0)", "XY * (1, 2), (3, 4)"});
  ASSERT_EQ(Info.Count(), 0);
  TCNManager Store;
  EXPECT_THROW(NapaToCNNodes(Store, Napa), Exception);
  EXPECT_EQ(ElasticMode(), emOnChange);
  SetElasticMode(emOnCurves);
}

// Stations on a waterline, a buttock through a station's vertex, and a surface: written and read
// again they give the same points, ties, planes and surface.
TEST(NapaTranslation, ExportedNetworkReadsBackTheSame) {
  TTranslated First({"CUR WL1", "Z 1", "XY * (0, 0), (10, 2), (20, 0)",
                     "CUR ST12", "X 12.5", "YZ * (0, 0), WL1, (3, 4)",
                     "CUR ST5", "X 5", "YZ * (0, 0), -/, WL1, /-, (2.5, 4)",
                     "CUR DECK", "Z 4", "XY * (5, 2.5), ST12/WL1, (20, 3)",
                     "SUR HULL, P", "THR WL1, ST12, ST5"});
  ASSERT_TRUE(First.Messages().empty()) << First.Messages().front();
  TNapa Written;
  CNNodesToNapa(First.Store.Nodes(), Written);
  std::vector<std::string> Lines;
  Written.SaveToStrings(Lines);
  std::string Text;
  // Joined into one string so that the searches below can match across line ends.
  for (const std::string& L : Lines) Text += L + "\n";
  EXPECT_NE(Text.find("CUR   ST12\nX 12.5\nYZ * "), std::string::npos) << Text;
  EXPECT_NE(Text.find(", WL1, "), std::string::npos) << Text;
  EXPECT_NE(Text.find("SUR   HULL, P\nTHR   WL1, ST12, ST5"), std::string::npos) << Text;
  // Reading back also throws if the written text draws any reading message.
  TTranslated Second(Lines);
  ASSERT_TRUE(Second.Messages().empty()) << Second.Messages().front();
  for (const char* Name : {"WL1", "ST12", "ST5", "DECK"}) {
    SCOPED_TRACE(Name);
    TCNCurve* A = First.Curve(Name);
    TCNCurve* B = Second.Curve(Name);
    ASSERT_NE(A, nullptr);
    ASSERT_NE(B, nullptr);
    ASSERT_EQ(A->Count(), B->Count());
    for (int I = 0; I < A->Count(); ++I) {
      const TMVector P = A->GetPoint(I)->Position(), Q = B->GetPoint(I)->Position();
      EXPECT_NEAR(P.X, Q.X, 1e-9);
      EXPECT_NEAR(P.Y, Q.Y, 1e-9);
      EXPECT_NEAR(P.Z, Q.Z, 1e-9);
      auto* TA = dynamic_cast<TCNCurveReferencePoint*>(A->GetPoint(I));
      auto* TB = dynamic_cast<TCNCurveReferencePoint*>(B->GetPoint(I));
      // Both points must be tied or both free; a tie written out as plain coordinates would pass
      // the position checks but fail here.
      ASSERT_EQ(TA != nullptr, TB != nullptr);
      // Compared by name, since the two stores hold separate curve objects.
      if (TA != nullptr) { EXPECT_EQ(TA->ReferencedCurve()->Name(), TB->ReferencedCurve()->Name()); }
    }
    ASSERT_NE(B->Constraints().Plane(), nullptr);
    EXPECT_EQ(A->Constraints().Plane()->PlaneType(), B->Constraints().Plane()->PlaneType());
    EXPECT_EQ(A->Constraints().Count(), B->Constraints().Count());
  }
  auto* S = dynamic_cast<TCNSurface*>(Second.Store.FindNode("HULL"));
  ASSERT_NE(S, nullptr);
  EXPECT_EQ(S->Curves().Count(), 3);
}

// The export is offered only for a document that holds a network curve; without one the export
// entry refuses with an error instead of writing an empty text.
TEST(NapaTranslation, ExportNeedsANetworkCurve) {
  TGeometryInterface Document;
  EXPECT_FALSE(CanExportNapaSurface(Document));
  // The document owns the curve; the returned pointer serves only to delete it again. Nothing is
  // selected, so the presence of the curve alone makes the export available.
  auto* Curve = static_cast<TGeoCNCurve*>(Document.Add(std::make_unique<TGeoCNCurve>()));
  EXPECT_TRUE(CanExportNapaSurface(Document));
  Document.Delete(Curve);
  EXPECT_FALSE(CanExportNapaSurface(Document));
}

} // namespace
