/*
 * Tests two cubic curve entities, TGeoCSpline and TGeoCBSpline: editing their points, reading and
 * writing the second as text, their menu items, and the ways to create or convert them. AddSpline
 * puts a selected curve into the fixture's document, and the tests then act on it directly or
 * through its menus. The block tests need no document, since LoadCBSplineBlock feeds CRLF text
 * straight to Load. Loops run the same steps over both kinds where these should behave alike.
 */
#include "entities/curves/GeoCSpline.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "entities/curves/CurveFixtures.h"
#include "entities/curves/GeoBSpline.h"
#include "foundation/TestSupport.h"
#include "model/operations/GeoOperation.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;

// The document takes ownership through the moved pointer, so the result is borrowed and lasts only
// as long as the document keeps the entity. Y repeats 0, 0.25, 0.5, so point 2 is (2, 0.5) and
// point 3 is (3, 0); the straightening test relies on these values.
template <class TEntity>
TEntity* AddSpline(TGeometryInterface& Doc, int APoints) {
  auto E = std::make_unique<TEntity>();
  for (int I = 0; I < APoints; ++I) E->Polyline().Add(I, (I % 3) * 0.25, 0);
  auto* Added = static_cast<TEntity*>(Doc.Add(std::move(E)));
  Added->SetSelected(true);
  return Added;
}

// GoogleTest builds a new fixture for each test, so only tests that loop have to clear Doc
// themselves.
class CubicSplines : public ::testing::Test, public CurveDocument {};

TEST_F(CubicSplines, DeletingKeepsFourPointsAndAlwaysRecordsUndo) {
  struct Case {
    int Points;
    bool Interpolating;
  };
  // Six selected points lose two and stop at four; with four none can go, yet an undo step is
  // still expected.
  for (const Case C : {Case{6, false}, Case{6, true}, Case{4, false}, Case{4, true}}) {
    Doc.Clear();
    TGeoCustomPLine* E = C.Interpolating ? static_cast<TGeoCustomPLine*>(AddSpline<TGeoCBSpline>(Doc, C.Points))
                                         : AddSpline<TGeoCSpline>(Doc, C.Points);
    Doc.SetEditObject(E);
    for (int I = 0; I < C.Points; ++I) E->Polyline().GetPoint(I)->Selected = true;
    ASSERT_NE(Doc.UndoManager(), nullptr);
    // Emptying the undo list first means that a later CanUndo can only come from DeleteSelection.
    Doc.UndoManager()->Clear();
    ASSERT_FALSE(Doc.CanUndo());
    E->DeleteSelection();
    EXPECT_EQ(E->Polyline().Count(), 4) << C.Points;
    EXPECT_TRUE(Doc.CanUndo()) << C.Points;
  }
}

// Supplies the point count, four points and the blank line after them, so callers give only the
// settings lines. The text has no [TCBSpline] header, because Load expects the stream to stand
// just past it.
std::unique_ptr<TGeoCBSpline> LoadCBSplineBlock(const std::string& ABlockLines) {
  std::istringstream F(ABlockLines + "NumPoints=4\r\n0 0 0\r\n1 1 0\r\n2 0 0\r\n3 1 0\r\n\r\n");
  auto E = std::make_unique<TGeoCBSpline>();
  E->Load(F);
  return E;
}

TEST(CBSplineBlock, ContinuityIsReadByPositionFromItsText) {
  struct Case {
    const char* Line;
    TInterpolationContinuity Expected;
  };
  // The key Whatever still sets the continuity, so the first line counts by its place and not its
  // name. Lower case is accepted, and an unknown word gives icSecondOrder.
  const Case Cases[] = {{"Continuity=secondorderpiecewise", icSecondOrderPiecewise},
                        {"Whatever=FirstOrder", icFirstOrder},
                        {"Continuity=SecondOrder", icSecondOrder},
                        {"Continuity=nonsense", icSecondOrder},
                        {"Continuity=GrevilleAbscissae", icGrevilleAbscissae}};
  for (const Case& C : Cases) {
    auto E = LoadCBSplineBlock(std::string(C.Line) + "\r\nStartCondition=Natural\r\nEndCondition=Bessel\r\n"
                                                       "AccountForChordLength=False\r\n");
    EXPECT_EQ(E->Curve().Continuity, C.Expected) << C.Line;
    EXPECT_EQ(E->Curve().EndCondition.Kind, ecBessel);
    EXPECT_EQ(E->Curve().Count(), 4);
  }
}

TEST(CBSplineBlock, ClampedStartKeepsItsTangentAndNeitherButtonChangesIt) {
  auto E = LoadCBSplineBlock("Continuity=SecondOrder\r\nStartCondition=Clamped [1, 0, 0]\r\n"
                             "EndCondition=Natural\r\nAccountForChordLength=True\r\n");
  EXPECT_EQ(E->Curve().StartCondition.Kind, ecClamped);
  EXPECT_DOUBLE_EQ(E->Curve().StartCondition.Vector.X, 1);
  EXPECT_DOUBLE_EQ(E->Curve().StartCondition.Vector.Y, 0);
  EXPECT_TRUE(E->Curve().AccountForChordLength);
  // A clamped start holds a tangent read from the text, so asking for natural or Bessel must leave
  // the kind alone.
  E->SetStartKind(ecNatural);
  E->SetStartKind(ecBessel);
  EXPECT_EQ(E->Curve().StartCondition.Kind, ecClamped);
}

TEST(CBSplineBlock, NodeFitSurvivesAReload) {
  auto E = std::make_unique<TGeoCBSpline>();
  for (int I = 0; I < 5; ++I) E->Polyline().Add(I, I * I * 0.1, 0);
  E->SetContinuity(icGrevilleAbscissae);
  std::ostringstream Out;
  E->Save(Out);
  std::istringstream In(Out.str());
  std::string Header;
  // getline drops the line feed but keeps the carriage return, hence the \r in the expected
  // header. It also moves the stream past the header, where Load has to begin.
  std::getline(In, Header);
  EXPECT_EQ(Header, "[TCBSpline]\r");
  TGeoCBSpline Back;
  Back.Load(In);
  EXPECT_EQ(Back.Curve().Continuity, icGrevilleAbscissae);
  EXPECT_EQ(Back.Curve().Count(), 5);
}

// Straightening works on points picked while editing: the items wait for an edit and a run of
// at least three selected points.
TEST_F(CubicSplines, StraighteningIsOfferedOnlyOnPointsSelectedWhileEditing) {
  for (bool Interpolating : {false, true}) {
    Doc.Clear();
    TGeoCustomPLine* E = Interpolating ? static_cast<TGeoCustomPLine*>(AddSpline<TGeoCBSpline>(Doc, 6))
                                       : AddSpline<TGeoCSpline>(Doc, 6);
    // Asks for the object menu on each call, so the state reflects the latest edit object and
    // selection. A missing caption is a failure and cannot pass as a disabled item.
    auto Enabled = [&](const std::string& ACaption) {
      TGMenuItem* Menu = E->ObjectMenu();
      for (int I = 0; I < Menu->Count(); ++I)
        if (Menu->Items(I)->Caption == ACaption) return Menu->Items(I)->Enabled;
      ADD_FAILURE() << ACaption << " not in the menu";
      return false;
    };
    EXPECT_FALSE(Enabled("Straighten Points")) << Interpolating;
    EXPECT_FALSE(Enabled("Straighten and Distribute Points")) << Interpolating;
    Doc.SetEditObject(E);
    for (int I = 1; I <= 3; ++I) E->Polyline().GetPoint(I)->Selected = true;
    EXPECT_TRUE(Enabled("Straighten Points")) << Interpolating;
    EXPECT_TRUE(Enabled("Straighten and Distribute Points")) << Interpolating;
    // The middle point (2, 0.5) goes onto the line from (1, 0.25) to (3, 0).
    TGMenuItem* Menu = E->ObjectMenu();
    for (int I = 0; I < Menu->Count(); ++I)
      if (Menu->Items(I)->Caption == "Straighten Points") Menu->Items(I)->Click();
    const TRPoint& Middle = *E->Polyline().GetPoint(2);
    // Cross product of the line's direction (2, -0.25) with the offset from (1, 0.25); zero means
    // on the line, wherever along it. The unmoved point (2, 0.5) would give -0.25 - 0.5 = -0.75.
    EXPECT_NEAR((Middle.X - 1) * -0.25 - (Middle.Y - 0.25) * 2, 0, 1e-9) << Interpolating;
    Doc.SetEditObject(nullptr);
  }
}

TEST_F(CubicSplines, ExtrudeNeedsFourPointsOnlyOnTheCubicSpline) {
  // Three points are one short of four, so the same points turn the item off for one class and
  // leave it on for the other.
  TGeoCSpline* C = AddSpline<TGeoCSpline>(Doc, 3);
  TGeoCBSpline* CB = AddSpline<TGeoCBSpline>(Doc, 3);
  TGMenuItem* Menu = C->ObjectMenu();
  C->UpdateObjectMenu(*Menu);
  ASSERT_NE(C->MExtrude, nullptr);
  EXPECT_FALSE(C->MExtrude->Enabled);
  CB->ObjectMenu();
  bool Found = false;
  for (int I = 0; I < CB->ObjectMenu()->Count(); ++I)
    if (CB->ObjectMenu()->Items(I)->Caption == "Extrude a Surface...") Found = CB->ObjectMenu()->Items(I)->Enabled;
  EXPECT_TRUE(Found);
}

TEST_F(CubicSplines, ConvertingToABSplineKeepsNameAndColour) {
  TGeoCBSpline* CB = AddSpline<TGeoCBSpline>(Doc, 5);
  CB->SetName("Chine");
  CB->SetColor(clRed);
  TGeometry* New = CB->CBSplineToBSpline();
  ASSERT_NE(New, nullptr);
  // One entity left means the new curve took the old one's place, so CB must not be used from here
  // on.
  ASSERT_EQ(Doc.Count(), 1);
  auto* B = dynamic_cast<TGeoBSpline*>(Doc.GetObject(0));
  ASSERT_NE(B, nullptr);
  EXPECT_EQ(B->GetName(), "Chine");
  EXPECT_EQ(B->Color(), clRed);
  EXPECT_GE(B->BSpline().Count(), 5);
}

TEST_F(CubicSplines, SelectionConversionReplacesOnlyInterpolatingBSplines) {
  AddSpline<TGeoCBSpline>(Doc, 5);
  AddSpline<TGeoCBSpline>(Doc, 6);
  TGeoCSpline* Other = AddSpline<TGeoCSpline>(Doc, 5);
  // With a cubic spline selected too, the item is not offered.
  TGMenuItem Sub;
  GeoCBSplineClass().PopUpMenu(Sub, Doc);
  EXPECT_EQ(Sub.Count(), 0);
  Other->SetSelected(false);
  GeoCBSplineClass().PopUpMenu(Sub, Doc);
  ASSERT_EQ(Sub.Count(), 3);
  EXPECT_EQ(Sub.Items(2)->Caption, "Convert Cubic BSpline Curves to BSplines");
  Sub.Items(2)->Click();
  int BSplines = 0, Cubic = 0;
  for (int I = 0; I < Doc.Count(); ++I) {
    if (dynamic_cast<TGeoBSpline*>(Doc.GetObject(I))) ++BSplines;
    if (dynamic_cast<TGeoCSpline*>(Doc.GetObject(I))) ++Cubic;
  }
  EXPECT_EQ(BSplines, 2);
  EXPECT_EQ(Cubic, 1);
}

TEST_F(CubicSplines, PolylineConvertsToEachCurveKind) {
  struct Case {
    const char* Tag;
    const TClassDescriptor* Class;
  };
  const Case Cases[] = {{"TCSpline", &TGeoCSpline::ClassInfo},
                        {"TCBSpline", &TGeoCBSpline::ClassInfo},
                        {"TBSpline", &TGeoBSpline::ClassInfo}};
  for (const Case& C : Cases) {
    Doc.Clear();
    TGeoPline* P = AddPline(Doc, {{0, 0, 0}, {1, 1, 0}, {2, 1, 0}});
    P->SetName("Chine");
    TGeometry* New = P->ConvertToCurve(C.Tag, true);
    ASSERT_NE(New, nullptr) << C.Tag;
    // Comparing descriptor addresses demands the exact class, where a dynamic_cast would also
    // accept a derived one.
    EXPECT_EQ(&New->ClassType(), C.Class) << C.Tag;
    EXPECT_EQ(New->GetName(), "Chine");
    EXPECT_EQ(static_cast<TGeoCustomPLine*>(New)->Polyline().Count(), 3) << C.Tag;
  }
}

TEST_F(CubicSplines, CreatorsMakeTheirEntities) {
  auto* CCreator = CreateOperation<TGeoCSplineCreator>(&Doc);
  auto* CBCreator = CreateOperation<TGeoCBSplineCreator>(&Doc);
  for (TGeoDraggablePolylineCreator* Creator : {static_cast<TGeoDraggablePolylineCreator*>(CCreator),
                                                static_cast<TGeoDraggablePolylineCreator*>(CBCreator)}) {
    for (int I = 0; I < 4; ++I) Creator->Polyline().Add(I, I % 2, 0);
    // Starts as a failure, so csSuccess can only have been set by PerformAction.
    TGeoDraggableCreateStatus Status = csFailedReset;
    Creator->PerformAction({}, Status);
    EXPECT_EQ(Status, csSuccess);
    Creator->ResetOperation(dfrFinish);
  }
  // The creators' pointers are not used after this. The cubic spline was made first, so it is
  // object 0.
  Doc.FreeEditors();
  ASSERT_EQ(Doc.Count(), 2);
  EXPECT_NE(dynamic_cast<TGeoCSpline*>(Doc.GetObject(0)), nullptr);
  EXPECT_NE(dynamic_cast<TGeoCBSpline*>(Doc.GetObject(1)), nullptr);
  EXPECT_EQ(static_cast<TGeoCustomPLine*>(Doc.GetObject(1))->Polyline().Count(), 4);
}

} // namespace
