/*
 * Checks polyline behaviour through TGeoPline: its text block, the curve functions usable in
 * expressions, and the editing of points by deletion, grid rows and dragging. Block tests compare
 * exact text or feed Load a stream from which the header line has already been taken. The other
 * tests build short polylines whose segments make the interpolated results easy to verify.
 */
#include "entities/curves/GeoCustomPLine.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

#include "entities/curves/CurveFixtures.h"
#include "foundation/TestSupport.h"
#include "model/GeometryClasses.h"
#include "support/RecordingGraphics.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;

// Text must begin at NumPoints, because Load expects its caller to have read the bracketed header
// line already.
std::unique_ptr<TGeoPline> LoadPlineBlock(const std::string& Text) {
  std::istringstream F(Text);
  auto Pline = std::make_unique<TGeoPline>();
  Pline->Load(F);
  return Pline;
}

TEST(GeoCustomPLineBlock, RoundTripsNameColourAndVisibility) {
  auto Pline = MakePline({{0, 0, 0}, {1.5, 2, -3}}, "Chine");
  Pline->SetColor(clRed);
  Pline->SetVisible(vmHide);
  std::ostringstream Out;
  Pline->Save(Out);
  EXPECT_EQ(Out.str(),
            "[TPolyline]\r\nNumPoints=2\r\n  0.000000   0.000000   0.000000\r\n  1.500000   2.000000  -3.000000\r\n"
            "Name=Chine\r\nColor=clRed\r\nVisible=vmHide\r\n\r\n");
  std::istringstream In(Out.str());
  std::string Header;
  // Takes the header line off the stream, leaving it where Load expects to start.
  std::getline(In, Header);
  TGeoPline Back;
  Back.Load(In);
  EXPECT_EQ(Back.GetName(), "Chine");
  EXPECT_TRUE(Back.HasColor());
  EXPECT_EQ(Back.Color(), clRed);
  EXPECT_EQ(Back.Visible(), vmHide);
  ASSERT_EQ(Back.Polyline().Count(), 2);
  EXPECT_DOUBLE_EQ(Back.Polyline().GetPoint(1)->Z, -3);
}

TEST(GeoCustomPLineBlock, KeysAreOptionalAndCaseFree) {
  struct Case {
    const char* Keys;
    TGeometryVisibility Visible;
    const char* Name;
  };
  // An empty line alone is a complete key section. Keys and values match in any case, and an
  // unknown visibility falls back to vmShow without raising, unlike an unknown colour.
  const Case Cases[] = {
      {"\r\n", vmShow, ""},
      {"visible=vmhide\r\n\r\n", vmHide, ""},
      {"VISIBLE=VmBoundsBox\r\nname=A\r\n\r\n", vmBoundsBox, "A"},
      {"Visible=nothing known\r\n\r\n", vmShow, ""},
  };
  for (const Case& C : Cases) {
    auto Pline = LoadPlineBlock(std::string("NumPoints=1\r\n1 2 3\r\n") + C.Keys);
    EXPECT_EQ(Pline->Visible(), C.Visible) << C.Keys;
    EXPECT_EQ(Pline->GetName(), C.Name) << C.Keys;
    EXPECT_FALSE(Pline->HasColor()) << C.Keys;
  }
}

TEST(GeoCustomPLineBlock, LineWithoutEqualsEndsTheBlock) {
  std::istringstream F("NumPoints=1\r\n1 2 3\r\nno key here\r\nName=Later\r\n");
  TGeoPline Pline;
  Pline.Load(F);
  EXPECT_EQ(Pline.GetName(), "");
  std::string Rest;
  std::getline(F, Rest);
  // Load has consumed the line without an equals sign, so reading resumes at the one after it. The
  // trailing \r remains because getline strips only the \n.
  EXPECT_EQ(Rest, "Name=Later\r");
}

TEST(GeoCustomPLineBlock, BadColourRaises) {
  EXPECT_ANY_THROW(LoadPlineBlock("NumPoints=0\r\nColor=notacolour\r\n\r\n"));
}

class CustomPLineExpression : public ::testing::Test, public CurveDocument {};

TEST_F(CustomPLineExpression, FunctionsOfTheCurve) {
  TGeoPline* P = static_cast<TGeoPline*>(Doc.Add(MakePline({{0, 0, 0}, {5, 2, 1}, {10, 4, 3}}, "Sheer")));
  // Each function finds the point where the named coordinate has the given value and interpolates
  // the others. X = 2.5 is halfway along the first segment, so Z is 0.5. Y = 3 is halfway along
  // the second, so X is 7.5, and Z = 2 is there too, giving Y = 3.
  EXPECT_NEAR(P->Expression("FX(2.5).Z"), 0.5, Tol);
  EXPECT_NEAR(P->Expression("FY(3).X"), 7.5, Tol);
  EXPECT_NEAR(P->Expression("FZ(2).Y"), 3, Tol);
  // The argument is itself an expression of the document.
  EXPECT_NEAR(P->Expression("FX(2+3).Y"), 2, Tol);
}

TEST_F(CustomPLineExpression, Errors) {
  TGeoPline* P = static_cast<TGeoPline*>(Doc.Add(MakePline({{0, 0, 0}, {10, 4, 3}}, "Sheer")));
  struct Case {
    const char* Text;
    const char* Message;
  };
  // Each message quotes the whole input text. The first case fails because 7 lies beyond the
  // curve's Y range of 0 to 4.
  const Case Cases[] = {
      {"FY(7).X", "Abscissa out of range (FY(7).X)"},
      {"FQ(1).X", "TGeoCustomPline.Expression - Correct Function component not found FQ(1).X"},
      {"FX(1).W", "TGeoCustomPline.Expression - Correct Coordinate component not found FX(1).W"},
      // No closing bracket: an evaluation error, not a value read to the end of the text.
      {"FX(1.X", "TGeoCustomPline.Expression - Evaluation error, missing \")\" in FX(1.X"},
      {"", "TGeoCustomPline.Expression - Evaluation error, no argument in "},
  };
  for (const Case& C : Cases) {
    try {
      P->Expression(C.Text);
      // Reached only if nothing was thrown. Without it a missing error would pass unnoticed.
      ADD_FAILURE() << C.Text;
    } catch (const std::exception& E) {
      EXPECT_EQ(std::string(E.what()), C.Message);
    }
  }
}

TEST(GeoCustomPLinePoints, DeletingAllLeavesTheLastTwo) {
  auto P = MakePline({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}});
  for (int I = 0; I < 5; ++I) P->Polyline().GetPoint(I)->Selected = true;
  // Deletion stops at two points however many are selected, and the survivors at X = 3 and 4 show
  // that points are removed from the front.
  P->DeleteSelection();
  ASSERT_EQ(P->Polyline().Count(), 2);
  EXPECT_DOUBLE_EQ(P->Polyline().GetPoint(0)->X, 3);
  EXPECT_DOUBLE_EQ(P->Polyline().GetPoint(1)->X, 4);
}

TEST(GeoCustomPLinePoints, GridInsertsExtrapolateAndInterpolate) {
  auto P = MakePline({{0, 0, 0}, {1, 0, 0}});
  // Grid rows count from 1 while GetPoint counts from 0. Above the first row the first segment is
  // extended backwards: 0 - (1 - 0) = -1, so the line becomes -1, 0, 1.
  P->InsertPointAbove(1);
  ASSERT_EQ(P->Polyline().Count(), 3);
  EXPECT_DOUBLE_EQ(P->Polyline().GetPoint(0)->X, -1);
  P->InsertPointBelow(3); // last row: one segment beyond the end
  EXPECT_DOUBLE_EQ(P->Polyline().GetPoint(3)->X, 2);
  P->InsertPointAbove(3); // midpoint of points 1 and 2
  EXPECT_DOUBLE_EQ(P->Polyline().GetPoint(2)->X, 0.5);
  P->InsertPointBelow(1); // midpoint of points 0 and 1
  EXPECT_DOUBLE_EQ(P->Polyline().GetPoint(1)->X, -0.5);
}

TEST(GeoCustomPLinePoints, GridInsertNeedsTwoPoints) {
  // Neither an empty line nor a single point has a segment to extend or halve, so both inserts
  // must leave the count alone.
  for (int N = 0; N < 2; ++N) {
    auto P = std::make_unique<TGeoPline>();
    for (int I = 0; I < N; ++I) P->Polyline().Add(1, 2, 3);
    EXPECT_FALSE(P->CanInsertPoints());
    P->InsertPointAbove(1);
    P->InsertPointBelow(1);
    EXPECT_EQ(P->Polyline().Count(), N);
  }
}

TEST(GeoCustomPLinePoints, DragMovesFromTheStartOfTheDrag) {
  auto P = MakePline({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
  P->Polyline().GetPoint(1)->Selected = true;
  RecordingGraphics View;
  P->BeginEdit({}, {}, {}, {}, View);
  // The vector given to DoEdit is the total offset since BeginEdit, not a step. Offsets of 1 and
  // then 2 therefore end at Y = 2, where adding them up would give 3.
  P->DoEdit({}, {}, TMVector{0, 1, 0}, {}, View);
  P->DoEdit({}, {}, TMVector{0, 2, 0}, {}, View);
  P->EndEdit({}, {}, {}, {}, View);
  EXPECT_DOUBLE_EQ(P->Polyline().GetPoint(1)->Y, 2);
  EXPECT_DOUBLE_EQ(P->Polyline().GetPoint(0)->Y, 0);
}

} // namespace
