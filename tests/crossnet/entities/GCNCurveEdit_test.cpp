#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "crossnet/entities/CNEntityFixtures.h"
#include "crossnet/entities/GCNCurve.h"
#include "crossnet/network/CrossnetConstraints.h"
#include "crossnet/network/CrossnetReferencePoints.h"
#include "foundation/TestSupport.h"
#include "foundation/VectorArithmetic.h"
#include "model/GeometrySnapInfo.h"
#include "model/document/UndoManager.h"
#include "model/operations/OperationFixtures.h"
#include "script/Parser.h"
#include "support/RecordingGraphics.h"
#include "view3d/ViewCursors.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;

// The view looks down Z at 10 pixels a unit; object snapping is on.
class CNCurveEditTest : public ::testing::Test, public OperationDocument {
protected:
  CNCurveEditTest() {
    RegisterGeometryClass(GeoCNCurveClass());
    Doc.SetProjectOptions({poObjectSnap});
  }
  ~CNCurveEditTest() override { Doc.FreeEditors(); }

  void Settle() {
    Doc.BeginUpdate({});
    Doc.EndUpdate(false);
  }
  static void AddPlane(TGeoCNCurve& ACurve, TCNPlaneType AType) {
    TCNPlaneConstraint::AddConstraint(ACurve.CNCurve());
    ASSERT_NE(nullptr, ACurve.CNCurve().Constraints().Plane());
    ACurve.CNCurve().Constraints().Plane()->SetPlaneType(AType);
  }
  static void SelectOnly(TGeoCNCurve& ACurve, std::initializer_list<int> AIndices) {
    ACurve.SelectNone();
    for (int I : AIndices) ACurve.CNCurve().GetPoint(I)->SetSelected(true);
  }
  // One drag of the selected points by dWorld through the edit cycle.
  void Drag(TGeoCNCurve& ACurve, const TMVector& dWorld) {
    ACurve.BeginEdit({}, {}, {}, {}, View);
    ACurve.DoEdit({}, {}, dWorld, {}, View);
    ACurve.EndEdit({}, {}, dWorld, {}, View);
  }
  static void ExpectNear(const TMVector& Expected, const TMVector& Actual) { ExpectVector(Expected, Actual, 1e-9); }
  static TMVector PointAt(TGeoCNCurve& ACurve, int AIndex) { return ACurve.CNCurve().GetPoint(AIndex)->Position(); }
  int UndoCount() const { return Doc.UndoManager()->UndoStack().Count(); }
  template <typename T>
  static bool Is(TCNPoint* P) {
    return P != nullptr && P->ClassType().Name == std::string(T::ClassInfo.Name);
  }
  static TCNPointConstraint* PointConstraint(TGeoCNCurve& ACurve, int AIndex) {
    return TCNInterpolateConstraint::Class().FindConstraint(ACurve.CNCurve(), AIndex);
  }
};

// ---------------------------------------------------------------------------------------------
// Points held by dependent sections

// A: the edited curve, its point 1 at X = 3. B: a section at X = 3 whose plane follows C's first
// point and which passes through A's point 1.
class CNCurveHeldPointTest : public CNCurveEditTest {
protected:
  void Build(TCNPlaneType AOwnPlane, double AX = 0) {
    // In its own X plane A lies at X = 3 too, parallel to the section.
    if (AOwnPlane == ptX)
      A = CNEntityAddCurve(Doc, "A", {{3, 0, 0}, {3, 1, 0}, {3, 2, 1}});
    else
      A = CNEntityAddCurve(Doc, "A", {{AX, 0, 0}, {3, 1, 0}, {6, 0, 0}});
    // Only a point the curve passes through is held.
    TCNInterpolateConstraint::Class().AddConstraint(A->CNCurve(), 1);
    if (AOwnPlane != ptNone) AddPlane(*A, AOwnPlane);
    CNEntityAddCurve(Doc, "C", {{3, 0, 5}, {3, 2, 5}});
    B = CNEntityAddCurve(Doc, "B", {});
    CNEntityAddVertex(*B, "C", 0);
    CNEntityAddVertex(*B, "A", 1);
    AddPlane(*B, ptX);
    Settle();
    ASSERT_NEAR(3, B->CNCurve().Constraints().Plane()->Plane().Offset, 1e-9);
    A->SetEditing(true);
    SelectOnly(*A, {1});
  }
  TGeoCNCurve* A = nullptr;
  TGeoCNCurve* B = nullptr;
};

TEST_F(CNCurveHeldPointTest, APointASectionPassesThroughStaysInTheSectionPlane) {
  Build(ptNone);
  const auto Held = A->FindDependentConstraint(A->CNCurve().GetPoint(1));
  ASSERT_EQ(TGeoCNCurve::TDependentConstraint::dcPlane, Held.Kind);
  TEditFrame Frame;
  A->SelectEditFrame(Frame, A->EditDirections());
  EXPECT_EQ(edYZ, Frame.Direction);
  Drag(*A, {1, 1, 1});
  ExpectNear(TMVector{3, 2, 1}, PointAt(*A, 1));
  // Numeric edits go the same way; the first point is never held.
  A->SetConstrainedPosition(A->CNCurve().GetPoint(1), {7, 1, 1});
  ExpectNear(TMVector{3, 1, 1}, PointAt(*A, 1));
  A->SetConstrainedPosition(A->CNCurve().GetPoint(0), {7, 1, 1});
  ExpectNear(TMVector{7, 1, 1}, PointAt(*A, 0));
  // A free control point is not a point the section passes through: it is not held.
  TCNInterpolateConstraint::Class().DeleteConstraint(A->CNCurve(), 1);
  Settle();
  EXPECT_EQ(TGeoCNCurve::TDependentConstraint::dcNone, A->FindDependentConstraint(A->CNCurve().GetPoint(1)).Kind);
}

TEST_F(CNCurveHeldPointTest, InItsOwnPlaneThePointMovesOnlyAlongTheLineWhereThePlanesMeet) {
  Build(ptZ);
  const auto Held = A->FindDependentConstraint(A->CNCurve().GetPoint(1));
  ASSERT_EQ(TGeoCNCurve::TDependentConstraint::dcLine, Held.Kind);
  TEditFrame Frame;
  A->SelectEditFrame(Frame, A->EditDirections());
  EXPECT_EQ(edY, Frame.Direction);
  Drag(*A, {1, 1, 1});
  ExpectNear(TMVector{3, 2, 0}, PointAt(*A, 1));
}

TEST_F(CNCurveHeldPointTest, AParallelPlaneRestrictsNothing) {
  Build(ptX);
  EXPECT_EQ(TGeoCNCurve::TDependentConstraint::dcNone, A->FindDependentConstraint(A->CNCurve().GetPoint(1)).Kind);
  Drag(*A, {1, 1, 1});
  ExpectNear(TMVector{4, 2, 1}, PointAt(*A, 1));
  // The curve's own plane still offers only its plane.
  TEditFrame Frame;
  A->SelectEditFrame(Frame, A->EditDirections());
  EXPECT_EQ(edYZ, Frame.Direction);
}

TEST_F(CNCurveEditTest, OnAYPlaneCurveOnlyTheFirstPointAloneMovesFreely) {
  TGeoCNCurve* D = CNEntityAddCurve(Doc, "D", {{0, 2, 0}, {1, 2, 1}, {2, 2, 0}, {3, 2, 1}});
  AddPlane(*D, ptY);
  Settle();
  D->SetEditing(true);
  const TEditDirections All{edAll, edXY, edYZ, edZX, edX, edY, edZ};
  struct Case {
    std::initializer_list<int> Selected;
    bool Free;
  };
  for (const Case& C : {Case{{0}, true}, Case{{2}, false}, Case{{0, 1}, false}, Case{{3}, false}}) {
    SCOPED_TRACE(*C.Selected.begin());
    SelectOnly(*D, C.Selected);
    TGeoEditDirections Directions;
    Directions.Directions = All;
    D->SelectEditDirections(Directions);
    TEditFrame Frame;
    D->SelectEditFrame(Frame, Directions);
    if (C.Free) {
      EXPECT_TRUE(Directions.Directions.Contains(edXY));
      EXPECT_EQ(edAll, Frame.Direction);
    } else {
      EXPECT_TRUE(Directions.Directions.Contains(edZX));
      for (TEditDirection E : {edAll, edXY, edYZ, edX, edY, edZ}) EXPECT_FALSE(Directions.Directions.Contains(E)) << int(E);
      EXPECT_EQ(edZX, Frame.Direction);
    }
  }
}

TEST_F(CNCurveEditTest, ASinglePointOffersItsSegmentsAndTheTangentOfAnInterpolationPoint) {
  TGeoCNCurve* E = CNEntityAddCurve(Doc, "E", {{0, 0, 0}, {1, 0, 0}, {1, 2, 0}, {3, 2, 0}});
  Settle();
  E->SetEditing(true);
  SelectOnly(*E, {1});
  TGeoEditDirections Directions;
  E->SelectEditDirections(Directions);
  EXPECT_TRUE(Directions.Directions.Contains(edVector));
  ASSERT_EQ(2, Directions.Vectors().Count());
  ExpectNear(TMVector{1, 0, 0}, Directions.Vectors()[0]);
  ExpectNear(TMVector{0, 1, 0}, Directions.Vectors()[1]);
  // An interpolation point moves along the curve's tangent instead of its chords.
  TCNInterpolateConstraint::Class().AddConstraint(E->CNCurve(), 1);
  Settle();
  TGeoEditDirections Interpolated;
  E->SelectEditDirections(Interpolated);
  ASSERT_EQ(1, Interpolated.Vectors().Count());
  const TMVector T = Interpolated.Vectors()[0];
  EXPECT_NEAR(1, vecmath::Len(T), 1e-9);
  // Two points selected: no vectors.
  SelectOnly(*E, {1, 2});
  TGeoEditDirections Two;
  E->SelectEditDirections(Two);
  EXPECT_FALSE(Two.Directions.Contains(edVector));
  EXPECT_EQ(0, Two.Vectors().Count());
}

// ---------------------------------------------------------------------------------------------
// Adding and deleting points

class CNCurveInsertTest : public CNCurveEditTest {
protected:
  TGeoCNCurve* Five() {
    return CNEntityAddCurve(Doc, "F", {{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}, {4, 0, 0}});
  }
  static int Constraints(TGeoCNCurve& ACurve, const TClassDescriptor& AClass) {
    int N = 0;
    TCNConstraints& List = ACurve.CNCurve().Constraints();
    for (int I = 0; I < List.Count(); ++I) N += List.GetConstraint(I)->InheritsFrom(AClass);
    return N;
  }
  static bool InterpolatedAt(TGeoCNCurve& ACurve, int AIndex) {
    TCNPointConstraint* C = PointConstraint(ACurve, AIndex);
    return C != nullptr && C->InheritsFrom(TCNInterpolateConstraint::ClassInfo);
  }
};

TEST_F(CNCurveInsertTest, InsideAStraightSegmentTheEndsAndTheNewPointBecomeInterpolationPoints) {
  TGeoCNCurve* F = Five();
  TCNStraightConstraint::Class().AddConstraint(F->CNCurve(), 1, 2);
  ASSERT_EQ(1, Constraints(*F, TCNStraightConstraint::ClassInfo));
  const int Undos = UndoCount();
  F->InsertEditPoint(2, {1.5, 1, 0});
  ASSERT_EQ(6, F->CNCurve().Count());
  ExpectNear(TMVector{1.5, 1, 0}, PointAt(*F, 2));
  EXPECT_EQ(0, Constraints(*F, TCNStraightConstraint::ClassInfo));
  for (int I : {1, 2, 3}) EXPECT_TRUE(InterpolatedAt(*F, I)) << I;
  EXPECT_EQ(3, Constraints(*F, TCNInterpolateConstraint::ClassInfo));
  EXPECT_EQ(Undos + 1, UndoCount());
}

TEST_F(CNCurveInsertTest, AReferenceNeighbourOfAStraightSegmentGetsNoInterpolation) {
  CNEntityAddCurve(Doc, "Host", {{1, 1, 0}, {1, 5, 0}});
  auto* F = static_cast<TGeoCNCurve*>(Doc.Add(std::make_unique<TGeoCNCurve>()));
  F->SetName("F");
  F->CNCurve().Add(TMVector{0, 0, 0});
  CNEntityAddVertex(*F, "Host", 0);
  for (const TMVector& P : {TMVector{2, 1, 0}, TMVector{3, 0, 0}, TMVector{4, 0, 0}}) F->CNCurve().Add(P);
  Settle();
  TCNStraightConstraint::Class().AddConstraint(F->CNCurve(), 1, 2);
  F->InsertEditPoint(2, {1.5, 1, 0});
  EXPECT_TRUE(F->CNCurve().GetPoint(1)->InheritsFrom(TCNPointIndexReference::ClassInfo));
  EXPECT_EQ(nullptr, PointConstraint(*F, 1));
  EXPECT_TRUE(InterpolatedAt(*F, 2));
  EXPECT_TRUE(InterpolatedAt(*F, 3));
}

TEST_F(CNCurveInsertTest, InsideABlendThePreviousPointIsRelaxedInAndTheNextRelaxedOut) {
  TGeoCNCurve* F = Five();
  TCNBlendConstraint::Class().AddConstraint(F->CNCurve(), 1, 2);
  ASSERT_EQ(1, Constraints(*F, TCNBlendConstraint::ClassInfo));
  F->InsertEditPoint(2, {1.5, 1, 0});
  EXPECT_EQ(0, Constraints(*F, TCNBlendConstraint::ClassInfo));
  TCNTangentConstraint* In = TCNTangentConstraint::FindConstraint(F->CNCurve(), 1);
  TCNTangentConstraint* Out = TCNTangentConstraint::FindConstraint(F->CNCurve(), 3);
  ASSERT_NE(nullptr, In);
  ASSERT_NE(nullptr, Out);
  EXPECT_EQ(tcRelaxedIn, In->TangentType());
  EXPECT_EQ(tcRelaxedOut, Out->TangentType());
  EXPECT_TRUE(InterpolatedAt(*F, 2));
}

TEST_F(CNCurveInsertTest, WhichConstraintsAnInsertionChanges) {
  struct Case {
    const char* Name;
    int Index;
    int StraightFrom; // -1: none
    bool Interpolations;
    int ExpectedInterpolations;
    int ExpectedStraights;
  };
  // Just before the last point nothing changes, even in a straight segment; between two
  // interpolation points the new point is one too; elsewhere it is a plain point.
  for (const Case& C : {Case{"last segment", 4, 3, false, 0, 1}, Case{"first point", 0, 0, false, 0, 1},
                        Case{"between interpolations", 2, -1, true, 4, 0}, Case{"plain", 2, -1, false, 0, 0},
                        Case{"append", 5, -1, false, 0, 0}}) {
    SCOPED_TRACE(C.Name);
    Doc.Clear();
    TGeoCNCurve* F = Five();
    if (C.StraightFrom >= 0) TCNStraightConstraint::Class().AddConstraint(F->CNCurve(), C.StraightFrom, C.StraightFrom + 1);
    if (C.Interpolations)
      for (int I : {1, 2, 3}) TCNInterpolateConstraint::Class().AddConstraint(F->CNCurve(), I);
    F->InsertEditPoint(C.Index, {9, 9, 0});
    ASSERT_EQ(6, F->CNCurve().Count());
    ExpectNear(TMVector{9, 9, 0}, PointAt(*F, C.Index));
    EXPECT_EQ(C.ExpectedInterpolations, Constraints(*F, TCNInterpolateConstraint::ClassInfo));
    EXPECT_EQ(C.ExpectedStraights, Constraints(*F, TCNStraightConstraint::ClassInfo));
    if (C.Interpolations) {
      EXPECT_TRUE(InterpolatedAt(*F, 2));
    }
  }
  // Nowhere to insert: nothing happens and nothing is recorded.
  Doc.Clear();
  TGeoCNCurve* F = Five();
  const int Undos = UndoCount();
  F->InsertEditPoint(-1, {9, 9, 0});
  EXPECT_EQ(5, F->CNCurve().Count());
  EXPECT_EQ(Undos, UndoCount());
}

TEST_F(CNCurveInsertTest, DeletingEveryPointKeepsTheLastTwo) {
  TGeoCNCurve* F = Five();
  F->SetEditing(true);
  SelectOnly(*F, {0, 1, 2, 3, 4});
  const int Undos = UndoCount();
  F->DeleteSelection();
  ASSERT_EQ(2, F->CNCurve().Count());
  ExpectNear(TMVector{3, 0, 0}, PointAt(*F, 0));
  ExpectNear(TMVector{4, 0, 0}, PointAt(*F, 1));
  EXPECT_EQ(Undos + 1, UndoCount());
  // A partial selection goes, the rest stays.
  Doc.Clear();
  F = Five();
  F->SetEditing(true);
  SelectOnly(*F, {1, 3});
  F->DeleteSelection();
  ASSERT_EQ(3, F->CNCurve().Count());
  ExpectNear(TMVector{2, 1, 0}, PointAt(*F, 1));
}

TEST_F(CNCurveInsertTest, TheAddPreviewJoinsTheNewPointToBothNeighbours) {
  TGeoCNCurve* F = Five();
  F->SetEditing(true);
  RecordingGraphics Drawn;
  F->DrawAdd(2, {}, {1.5, 2, 0}, {}, Drawn);
  ASSERT_GE(Drawn.Items.size(), 3u);
  // The preview comes first: the two lines and the new point's handle, in the select colour.
  for (int I = 0; I < 2; ++I) {
    EXPECT_EQ(RecordingGraphics::kLine, Drawn.Items[size_t(I)].What);
    EXPECT_EQ(F->Colors().SelectColor(), Drawn.Items[size_t(I)].Color);
  }
  ExpectNear(TMVector{1, 1, 0}, Drawn.Items[0].Points[0]);
  ExpectNear(TMVector{2, 1, 0}, Drawn.Items[1].Points[0]);
  ExpectNear(TMVector{1.5, 2, 0}, Drawn.Items[1].Points[1]);
  EXPECT_EQ(eiCircle, Drawn.Items[2].Icon);
  RecordingGraphics Nothing;
  F->DrawAdd(-1, {}, {1.5, 2, 0}, {}, Nothing);
  EXPECT_TRUE(Nothing.Items.empty());
}

// ---------------------------------------------------------------------------------------------
// Snapping and linking

class CNCurveLinkTest : public CNCurveEditTest {
protected:
  void Click(TGeoCNCurve& ACurve, const TPoint& P) {
    TSelectAction Action = saDoNothing;
    ACurve.SelectPoint(View, P.X, P.Y, {}, Action);
  }
};

TEST_F(CNCurveLinkTest, ADropOnAnotherCurvesPointLinksUnlessEscapeWasPressed) {
  for (const bool Escape : {false, true}) {
    SCOPED_TRACE(Escape ? "escape" : "plain");
    Doc.FreeEditors();
    Doc.Clear();
    TGeoCNCurve* Host = CNEntityAddCurve(Doc, "Host", {{2, 5, 0}, {8, 5, 0}, {8, 9, 0}});
    TGeoCNCurve* A = CNEntityAddCurve(Doc, "A", {{0, 0, 0}, {2, 0, 0}, {4, 0, 0}});
    Settle();
    A->SetEditing(true);
    View.SetInteractionMode(imUser);
    Click(*A, At(2, 0));
    ASSERT_TRUE(A->CNCurve().GetPoint(1)->Selected());
    A->MouseDown(View, mbLeft, {}, At(2, 0).X, At(2, 0).Y);
    A->MouseMove(View, {}, At(2, 5).X, At(2, 5).Y);
    EXPECT_EQ(rtqPoint, A->SnapResult().RelationshipType);
    EXPECT_EQ(Host, A->SnapEntity());
    EXPECT_EQ(crLink, View.Cursor());
    if (Escape) {
      uint16_t Key = KeyEscape;
      A->KeyDown(Key, {});
      EXPECT_EQ(rtqNone, A->SnapResult().RelationshipType);
    }
    A->MouseUp(View, mbLeft, {}, At(2, 5).X, At(2, 5).Y);
    TCNPoint* P = A->CNCurve().GetPoint(1);
    if (Escape) {
      EXPECT_TRUE(Is<TCNPoint>(P)) << P->ClassName();
    } else {
      ASSERT_TRUE(Is<TCNPointIndexReference>(P)) << P->ClassName();
      EXPECT_EQ(&Host->CNCurve(), static_cast<TCNPointIndexReference*>(P)->ReferencedCurve());
      EXPECT_EQ(0, static_cast<TCNPointIndexReference*>(P)->PointIndex());
    }
    ExpectNear(TMVector{2, 5, 0}, P->Position());
    EXPECT_EQ(nullptr, A->CurrentSnapQuery());
    EXPECT_EQ(nullptr, A->LiveDescendants());
  }
}

TEST_F(CNCurveLinkTest, AddPointModeInsertsOnTheSegmentAndLinksAPointDroppedOnAnotherCurve) {
  TGeoCNCurve* Host = CNEntityAddCurve(Doc, "Host", {{3, 5, 0}, {8, 5, 0}, {8, 9, 0}});
  TGeoCNCurve* A = CNEntityAddCurve(Doc, "A", {{0, 0, 0}, {2, 4, 0}, {4, 4, 0}, {6, 0, 0}});
  Settle();
  A->SetEditing(true);
  View.SetInteractionMode(imUser);
  A->MouseMove(View, {}, At(3, 5).X, At(3, 5).Y);
  uint16_t Key = KeyA;
  A->KeyDown(Key, {});
  ASSERT_TRUE(A->State().Contains(gsAddingPoint));
  // Over the second segment and over the host's first point: the point goes between points 1
  // and 2, linked to the host.
  A->MouseMove(View, {}, At(3, 5).X, At(3, 5).Y);
  EXPECT_EQ(2, A->AddIndex());
  EXPECT_EQ(rtqPoint, A->SnapResult().RelationshipType);
  EXPECT_EQ(crLinkAdd, View.Cursor());
  A->MouseDown(View, mbLeft, {}, At(3, 5).X, At(3, 5).Y);
  ASSERT_EQ(5, A->CNCurve().Count());
  TCNPoint* New = A->CNCurve().GetPoint(2);
  ASSERT_TRUE(Is<TCNPointIndexReference>(New)) << New->ClassName();
  EXPECT_EQ(&Host->CNCurve(), static_cast<TCNPointIndexReference*>(New)->ReferencedCurve());
  ExpectNear(TMVector{3, 5, 0}, New->Position());
  // Away from the network the point is plain and lies where the segment was found.
  A->MouseMove(View, {}, At(5, 1).X, At(5, 1).Y);
  EXPECT_EQ(4, A->AddIndex());
  A->MouseDown(View, mbLeft, {}, At(5, 1).X, At(5, 1).Y);
  ASSERT_EQ(6, A->CNCurve().Count());
  EXPECT_TRUE(Is<TCNPoint>(A->CNCurve().GetPoint(4)));
  A->KeyUp(Key, {});
  EXPECT_FALSE(A->State().Contains(gsAddingPoint));
  EXPECT_EQ(nullptr, A->CurrentSnapQuery());
}

// A point dragged through the mouse to an empty place moves; undo and redo give each place
// back, and a drag after the undo starts afresh from the point it grabs.
TEST_F(CNCurveLinkTest, ADraggedPointMovesAndUndoAndRedoGiveItsPlacesBack) {
  CNEntityAddCurve(Doc, "A", {{0, 0, 0}, {2, 0, 0}, {4, 0, 0}});
  Settle();
  Doc.UndoManager()->Clear();
  auto Curve = [this] { return static_cast<TGeoCNCurve*>(Doc.GetObjectByName("A")); };
  auto Drag = [&](const TMVector& From, const TMVector& To) {
    TGeoCNCurve* A = Curve();
    A->SetEditing(true);
    View.SetInteractionMode(imUser);
    Click(*A, At(From.X, From.Y));
    A->MouseDown(View, mbLeft, {}, At(From.X, From.Y).X, At(From.X, From.Y).Y);
    A->MouseMove(View, {}, At(To.X, To.Y).X, At(To.X, To.Y).Y);
    A->MouseUp(View, mbLeft, {}, At(To.X, To.Y).X, At(To.X, To.Y).Y);
    A->SetEditing(false);
  };
  Drag({2, 0, 0}, {2, -3, 0});
  ExpectNear(TMVector{2, -3, 0}, Curve()->CNCurve().GetPoint(1)->Position());
  ASSERT_TRUE(Doc.CanUndo());
  for (int Round = 0; Round < 2; ++Round) {
    Doc.Undo();
    ExpectNear(TMVector{2, 0, 0}, Curve()->CNCurve().GetPoint(1)->Position());
    Doc.Redo();
    ExpectNear(TMVector{2, -3, 0}, Curve()->CNCurve().GetPoint(1)->Position());
  }
  Doc.Undo();
  Drag({4, 0, 0}, {5, 2, 0});
  ExpectNear(TMVector{5, 2, 0}, Curve()->CNCurve().GetPoint(2)->Position());
  ExpectNear(TMVector{2, 0, 0}, Curve()->CNCurve().GetPoint(1)->Position());
}

TEST_F(CNCurveLinkTest, AHiddenCurveIsNeverLinkedTo) {
  TGeoCNCurve* Host = CNEntityAddCurve(Doc, "Host", {{2, 5, 0}, {8, 5, 0}});
  TGeoCNCurve* A = CNEntityAddCurve(Doc, "A", {{0, 0, 0}, {2, 5, 0}, {4, 0, 0}});
  Host->SetVisible(vmHide);
  Settle();
  A->SetEditing(true);
  SelectOnly(*A, {1});
  EXPECT_FALSE(A->LinkSelectedPoints());
  EXPECT_TRUE(Is<TCNPoint>(A->CNCurve().GetPoint(1)));
}

TEST_F(CNCurveLinkTest, DraggingALinkedPointAwayUnlinksItWhereItIsDropped) {
  CNEntityAddCurve(Doc, "Host", {{2, 5, 0}, {8, 5, 0}, {8, 9, 0}});
  TGeoCNCurve* A = CNEntityAddCurve(Doc, "A", {{0, 0, 0}, {2, 5, 0}, {4, 0, 0}});
  Settle();
  A->SetEditing(true);
  View.SetInteractionMode(imUser);
  SelectOnly(*A, {1});
  ASSERT_TRUE(A->LinkSelectedPoints());
  Settle();
  Click(*A, At(2, 5));
  A->MouseDown(View, mbLeft, {}, At(2, 5).X, At(2, 5).Y);
  A->MouseMove(View, {}, At(2, -5).X, At(2, -5).Y);
  EXPECT_EQ(rtqUnlink, A->SnapResult().RelationshipType);
  A->MouseUp(View, mbLeft, {}, At(2, -5).X, At(2, -5).Y);
  TCNPoint* P = A->CNCurve().GetPoint(1);
  EXPECT_TRUE(Is<TCNPoint>(P)) << P->ClassName();
  ExpectNear(TMVector{2, -5, 0}, P->Position());

  // Dropped near another curve's point, a linked point is unlinked first: it stays where it was
  // dropped instead of jumping onto the point it may not take yet.
  CNEntityAddCurve(Doc, "Other", {{11, -5, 0}, {16, -5, 0}});
  A->CNCurve().GetPoint(1)->SetPosition({2, 5, 0});
  SelectOnly(*A, {1});
  ASSERT_TRUE(A->LinkSelectedPoints());
  Settle();
  ASSERT_TRUE(Is<TCNPointIndexReference>(A->CNCurve().GetPoint(1)));
  Click(*A, At(2, 5));
  A->MouseDown(View, mbLeft, {}, At(2, 5).X, At(2, 5).Y);
  A->MouseMove(View, {}, At(10, -5).X, At(10, -5).Y);
  EXPECT_EQ(rtqUnlink, A->SnapResult().RelationshipType);
  A->MouseUp(View, mbLeft, {}, At(10, -5).X, At(10, -5).Y);
  P = A->CNCurve().GetPoint(1);
  EXPECT_TRUE(Is<TCNPoint>(P)) << P->ClassName();
  ExpectNear(TMVector{10, -5, 0}, P->Position());
}

TEST_F(CNCurveLinkTest, LinkPointLinksThreePointsInOneUndoStepAndLeavesNoneSelected) {
  TGeoCNCurve* H1 = CNEntityAddCurve(Doc, "H1", {{-10, 5, 0}, {-10, 12, 0}});
  TGeoCNCurve* H2 = CNEntityAddCurve(Doc, "H2", {{-20, 3, 0}, {20, 3, 0}});
  TGeoCNCurve* H3 = CNEntityAddCurve(Doc, "H3", {{10, 5, 0}, {10, 12, 0}});
  TGeoCNCurve* A =
      CNEntityAddCurve(Doc, "A", {{-14, 0, 0}, {-10, 5, 0}, {0, 3, 0}, {10, 5, 0}, {14, 0, 0}});
  Settle();
  A->SetEditing(true);
  SelectOnly(*A, {1, 2, 3});
  const int Undos = UndoCount();
  EXPECT_TRUE(A->LinkSelectedPoints());
  EXPECT_EQ(Undos + 1, UndoCount());
  TCNCurve& C = A->CNCurve();
  ASSERT_TRUE(Is<TCNPointIndexReference>(C.GetPoint(1))) << C.GetPoint(1)->ClassName();
  ASSERT_TRUE(Is<TCNBead>(C.GetPoint(2))) << C.GetPoint(2)->ClassName();
  ASSERT_TRUE(Is<TCNPointIndexReference>(C.GetPoint(3))) << C.GetPoint(3)->ClassName();
  EXPECT_EQ(&H1->CNCurve(), static_cast<TCNCurveReferencePoint*>(C.GetPoint(1))->ReferencedCurve());
  EXPECT_EQ(&H2->CNCurve(), static_cast<TCNCurveReferencePoint*>(C.GetPoint(2))->ReferencedCurve());
  EXPECT_EQ(&H3->CNCurve(), static_cast<TCNCurveReferencePoint*>(C.GetPoint(3))->ReferencedCurve());
  EXPECT_EQ(0, A->SelectedPointCount());
  // The plain ends lie on nothing: they stay as they are.
  EXPECT_TRUE(Is<TCNPoint>(C.GetPoint(0)));
  EXPECT_TRUE(Is<TCNPoint>(C.GetPoint(4)));

  // Unlink Point turns the selected reference points back into plain points where they are.
  SelectOnly(*A, {1, 2});
  A->UnlinkSelectedPoints();
  EXPECT_TRUE(Is<TCNPoint>(C.GetPoint(1)));
  EXPECT_TRUE(Is<TCNPoint>(C.GetPoint(2)));
  EXPECT_TRUE(Is<TCNPointIndexReference>(C.GetPoint(3)));
  ExpectNear(TMVector{-10, 5, 0}, C.GetPoint(1)->Position());
  EXPECT_EQ(Undos + 2, UndoCount());
}

TEST_F(CNCurveLinkTest, TheCurveOffersItsPointsAndItsNearestPointToOtherOperations) {
  TGeoCNCurve* A = CNEntityAddCurve(Doc, "A", {{0, 0, 0}, {4, 0, 0}, {8, 4, 0}});
  Settle();
  {
    // Near a point: the point, as an ordinary entity point.
    TGeometrySnapInfo Info(At(4, 1), {4, 1, 0}, nullptr, View);
    Info.SetSnapOptions({stCrossnetPoint, stPoint, stCrossnetCurve, stCurve});
    A->DoSnapInfo(Info);
    ASSERT_TRUE(Info.Snapped());
    EXPECT_EQ(stPoint, Info.SnapPointMode());
    ExpectNear(TMVector{4, 0, 0}, Info.SnapPoint());
  }
  {
    // Between the points: the nearest point on the curve.
    TGeometrySnapInfo Info(At(2, 0.5), {2, 0.5, 0}, nullptr, View);
    Info.SetSnapOptions({stCrossnetCurve, stCurve});
    A->DoSnapInfo(Info);
    ASSERT_TRUE(Info.Snapped());
    EXPECT_EQ(stCurve, Info.SnapPointMode());
    EXPECT_EQ(A, Info.SnapObject());
  }
  {
    // Near the curve, its crossings with the request's planes come before the nearest point.
    TGeometrySnapInfo Info(At(2, 0.5), {2, 0.5, 0}, nullptr, View);
    Info.SetSnapOptions({stCrossnetCurve, stCurve});
    Info.IntersectionPlanes().Add(PlaneFromNormalAndPoint({1, 0, 0}, {2.5, 0, 0}));
    A->DoSnapInfo(Info);
    ASSERT_TRUE(Info.Snapped());
    EXPECT_EQ(stPlaneIntersection, Info.SnapPointMode());
    EXPECT_NEAR(2.5, Info.SnapPoint().X, 1e-9);
  }
  {
    // A network curve being edited snaps through the network instead.
    TGeoCNCurve* Other = CNEntityAddCurve(Doc, "O", {{0, 9, 0}, {1, 9, 0}});
    TGeometrySnapInfo Info(At(4, 0), {4, 0, 0}, Other, View);
    Info.SetSnapOptions({stCrossnetPoint, stPoint, stCrossnetCurve, stCurve});
    A->DoSnapInfo(Info);
    EXPECT_FALSE(Info.Snapped());
  }
}

// Stands for the hull library's loft-generation entity, which is known only by its class name.
class CNEditLoftGenerationStandIn : public TGeometry {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoCNLoftGeneration", &TGeometry::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  TObject* GetData() const override { return &Node; }
  mutable CNEntitySurfaceNode Node;
};

TEST_F(CNCurveLinkTest, LiveDescendantsAreTheShownDependentCurvesAndLofts) {
  CNEntityAddCurve(Doc, "Host", {{2, 5, 0}, {8, 5, 0}});
  TGeoCNCurve* Shown = CNEntityAddCurve(Doc, "Shown", {{0, 0, 0}});
  CNEntityAddVertex(*Shown, "Host", 1);
  TGeoCNCurve* Hidden = CNEntityAddCurve(Doc, "Hidden", {{0, 1, 0}});
  CNEntityAddVertex(*Hidden, "Host", 0);
  Hidden->SetVisible(vmHide);
  Settle();
  auto* Host = static_cast<TGeoCNCurve*>(Doc.GetObjectByName("Host"));
  auto* Loft = static_cast<CNEditLoftGenerationStandIn*>(Doc.Add(std::make_unique<CNEditLoftGenerationStandIn>()));
  Loft->Node.Refs->Add(&Host->CNCurve());
  Host->CollectLiveDescendants();
  ASSERT_NE(nullptr, Host->LiveDescendants());
  ASSERT_EQ(2, Host->LiveDescendants()->Count());
  EXPECT_EQ(Shown, Host->LiveDescendants()->GetObject(0));
  EXPECT_EQ(Loft, Host->LiveDescendants()->GetObject(1));
  // Nothing depends on Shown: no list at all.
  Shown->CollectLiveDescendants();
  EXPECT_EQ(nullptr, Shown->LiveDescendants());
}

// ---------------------------------------------------------------------------------------------
// Commands

TEST_F(CNCurveEditTest, PointEditingCommands) {
  CNEntityAddCurve(Doc, "Host", {{2, 5, 0}, {8, 5, 0}});
  TGeoCNCurve* A = CNEntityAddCurve(Doc, "A", {{0, 0, 0}, {2, 5, 0}, {4, 0, 0}});
  Settle();
  TCommandInstance Link("A.LinkPoint(1)", nullptr);
  A->Evaluate(Link);
  ASSERT_TRUE(Link.Processed());
  EXPECT_FALSE(Link.HasError()) << Link.ErrorMessage();
  EXPECT_TRUE(Is<TCNPointIndexReference>(A->CNCurve().GetPoint(1)));
  TCommandInstance Unlink("A.UnlinkPoint(1)", nullptr);
  A->Evaluate(Unlink);
  EXPECT_FALSE(Unlink.HasError()) << Unlink.ErrorMessage();
  EXPECT_TRUE(Is<TCNPoint>(A->CNCurve().GetPoint(1)));
  EXPECT_EQ(0, A->SelectedPointCount());
  TCommandInstance Bad("A.UnlinkPoint(3)", nullptr);
  A->Evaluate(Bad);
  EXPECT_TRUE(Bad.HasError());
  // AddPoint follows the rules of the add-point mode: inside a straight segment.
  TCNStraightConstraint::Class().AddConstraint(A->CNCurve(), 0, 1);
  A->CNCurve().Add(TMVector{6, 0, 0});
  TCommandInstance Add("A.AddPoint(1, 1, 2, 0)", nullptr);
  A->Evaluate(Add);
  EXPECT_FALSE(Add.HasError()) << Add.ErrorMessage();
  ASSERT_EQ(5, A->CNCurve().Count());
  ExpectNear(TMVector{1, 2, 0}, PointAt(*A, 1));
  EXPECT_NE(nullptr, PointConstraint(*A, 1));
  // Without a view nothing can be measured for a link: the command says so.
  Doc.SetWindow(nullptr);
  TCommandInstance Headless("A.LinkPoint(2)", nullptr);
  A->Evaluate(Headless);
  EXPECT_TRUE(Headless.HasError());
  EXPECT_NE(std::string::npos, Headless.ErrorMessage().find("LinkPoint")) << Headless.ErrorMessage();
  Doc.SetWindow(&View);
}

} // namespace
