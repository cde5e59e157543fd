/*
 * Checks the space division entities from their text properties down to the areas they compute. A
 * division holds its position, limits and shape as text; the kernel division behind it binds names
 * to entities of the same document and rebuilds its outline when asked for an area. The fixture's
 * document also logs undo steps, so tests clear that log just before the write they want to
 * measure. Hulls are plain boxes, which lets areas and centroids be compared with hand-worked
 * numbers. Further tests cover saving, pasting, deleting, picking, sorted lists and the return to
 * an earlier state.
 */
#include "spaces/GeoSpaceDivision.h"
#include "spaces/GeoSpaceDivisions.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "entities/curves/CurveEntities.h"
#include "entities/curves/GeoFrames.h"
#include "entities/curves/GeoPGonlist.h"
#include "entities/curves/GeoPlane.h"
#include "kernel/PolygonList.h"
#include "model/GeometryClasses.h"
#include "model/GeometryList.h"
#include "model/GeometryMessages.h"
#include "view3d/OpenGLViewCore.h"

#ifndef HULVANE_TEST_DATA
// The file test appends a path that starts with a slash, so the folder given here needs none at
// its end.
#define HULVANE_TEST_DATA ""
#endif

namespace hulvane {
namespace geo_space_division_test {

// A document that counts the undo steps its entities record, by entity.
class TCountingList : public TGeometryList {
public:
  // The name is taken at the time of the step, so steps made before a rename stay counted under
  // the old name.
  void PushUndo(TGeometry& AGeometry) override { Steps.push_back(AGeometry.GetName()); }
  int StepsOf(const std::string& AName) const {
    int N = 0;
    for (const auto& S : Steps) N += S == AName;
    return N;
  }
  std::vector<std::string> Steps;
};

// Safe to call from every fixture constructor: the static's initialiser runs the registration on
// the first call only.
void RegisterOnce() {
  static const bool Done = [] {
    RegisterCurveEntityClasses();
    RegisterSpaceDivisionClasses();
    return true;
  }();
  (void)Done;
}

class GeoSpaceDivisionTest : public ::testing::Test {
protected:
  GeoSpaceDivisionTest() { RegisterOnce(); }

  // Name and position are set before the document takes the entity. The document then owns it, and
  // the returned pointer is only borrowed.
  template <class T>
  T* AddDivision(const std::string& AName, const std::string& APosition) {
    auto D = std::make_unique<T>();
    D->SetName(AName);
    D->SetPosition(APosition);
    return static_cast<T*>(Doc.Add(std::move(D)));
  }
  // The normal and offset give the plane's equation: {1, 0, 0} with 4 is the plane X = 4.
  TGeoPlane* AddPlane(const std::string& AName, const TMVector& ANormal, double AOffset) {
    auto P = std::make_unique<TGeoPlane>();
    P->SetName(AName);
    P->SetMPlane({ANormal, AOffset});
    return static_cast<TGeoPlane*>(Doc.Add(std::move(P)));
  }
  // A closed box of polygons X 0..L, Y -B/2..B/2 (or 0..B/2 alone), Z 0..D.
  TGeoPGonlist* AddBox(const std::string& AName, double L, double B, double D, bool OneSided = false) {
    auto G = std::make_unique<TGeoPGonlist>();
    // A one-sided box starts at the centre line: with B = 6 it covers Y 0 to 3, where the full box
    // covers -3 to 3.
    const double Y0 = OneSided ? 0 : -B / 2, Y1 = B / 2;
    const TMVector C[8] = {{0, Y0, 0}, {L, Y0, 0}, {L, Y1, 0}, {0, Y1, 0}, {0, Y0, D}, {L, Y0, D}, {L, Y1, D}, {0, Y1, D}};
    // Bottom, top, the two sides, then the ends at X = L and X = 0. Each row lists its corners
    // counter-clockwise as seen from outside, so that the normals point out of the box; keep that
    // order when changing a face.
    const int Faces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {2, 3, 7, 6}, {1, 2, 6, 5}, {3, 0, 4, 7}};
    for (const auto& F : Faces) G->PolygonList().Add(MakeQuad(C[F[0]], C[F[1]], C[F[2]], C[F[3]]));
    if (!AName.empty()) G->SetName(AName);
    return static_cast<TGeoPGonlist*>(Doc.Add(std::move(G)));
  }

  TCountingList Doc;
};

TEST_F(GeoSpaceDivisionTest, WritesThatChangeNothingRecordNoUndoAndAbsentLimitsReadEmpty) {
  auto* Deck = AddDivision<TGeoDeckDivision>("Deck1", "3");
  AddDivisionShape(*Deck);
  Doc.Steps.clear();
  // A division with a shape takes its place from the shape's points, so this write must leave no
  // undo step.
  Deck->SetPosition("5");
  EXPECT_TRUE(Doc.Steps.empty());
  EXPECT_EQ(Deck->Division().Reference(slPosition)->StoredType(), rtValue);

  auto* Flat = AddDivision<TGeoDeckDivision>("Deck2", "2");
  Flat->SetAft("4");
  Doc.Steps.clear();
  // The first write of 4 was a real change and its step has been cleared; only the repeat is
  // measured here.
  Flat->SetAft("4");
  EXPECT_TRUE(Doc.Steps.empty());

  auto* Transverse = AddDivision<TGeoTransverseDivision>("T1", "1");
  auto* Longitudinal = AddDivision<TGeoLongitudinalDivision>("L1", "1");
  Doc.Steps.clear();
  // Limits a kind does not have.
  const struct {
    TGeoSpaceDivision* Entity;
    TGeoDivisionLimit Limit;
  } Absent[] = {{Transverse, dlAft}, {Transverse, dlForward}, {Longitudinal, dlPort}, {Longitudinal, dlStarboard},
                {Flat, dlUpper}, {Flat, dlLower}};
  for (const auto& A : Absent) {
    // The write is dropped without an undo step and the limit reads back empty. A transverse
    // division, for example, lies across X and so has no Aft or Forward.
    A.Entity->SetLimit(A.Limit, "7");
    EXPECT_EQ(A.Entity->Limit(A.Limit), "") << A.Entity->GetName() << " " << int(A.Limit);
  }
  EXPECT_TRUE(Doc.Steps.empty());
}

TEST_F(GeoSpaceDivisionTest, RenamedReferenceFlowsIntoTheLimitAndDeletionClearsItInOneStep) {
  AddBox("Hull", 10, 3, 2);
  auto* P1 = AddPlane("P1", {1, 0, 0}, 4);
  auto* Deck = AddDivision<TGeoDeckDivision>("Deck1", "1");
  Deck->SetWithin("Hull");
  Deck->SetAft("P1");
  EXPECT_EQ(Deck->Reference(dlAft)->BoundGeometry(), P1);

  // The deck is not told of the new name here. It finds it through the entity it is bound to,
  // which is why the division is invalidated and rebuilt before the text is read.
  P1->SetName("Bulkhead plane");
  Deck->Division().Invalidate();
  Deck->Update(true);
  (void)Deck->Area();
  EXPECT_EQ(Deck->Division().Aft(), "Bulkhead plane");
  EXPECT_EQ(Deck->Aft(), "Bulkhead plane");

  Doc.Steps.clear();
  Doc.Delete(P1);
  EXPECT_EQ(Deck->Aft(), "");
  EXPECT_EQ(Deck->Division().Aft(), "");
  // The limit is cleared both in the entity and in its kernel division, yet the user must be able
  // to undo that as one step.
  EXPECT_EQ(Doc.StepsOf("Deck1"), 1);
  std::ostringstream Saved;
  Deck->Save(Saved);
  // An empty limit is left out of the saved block altogether, while the untouched Within is still
  // written.
  EXPECT_EQ(Saved.str().find("Aft="), std::string::npos) << Saved.str();
  EXPECT_NE(Saved.str().find("Within=Hull"), std::string::npos) << Saved.str();
}

TEST_F(GeoSpaceDivisionTest, PastedDivisionClearsLimitsNamingAbsentEntitiesButKeepsNumbers) {
  AddPlane("P1", {1, 0, 0}, 4);
  auto* Deck = AddDivision<TGeoDeckDivision>("Deck1", "1");
  Deck->SetAft("P1");
  Deck->SetForwrd("9");
  // No entity has this name in either document, so it must be cleared on pasting just as P1 is in
  // the list that lacks it.
  Deck->SetPort("Nowhere");

  TCountingList Other;
  std::unique_ptr<TGeometry> Copy = Deck->Copy();
  auto* Pasted = static_cast<TGeoDeckDivision*>(Other.Add(std::move(Copy)));
  EXPECT_TRUE(Pasted->ReferencesRequireConnection());
  TGeoPostPasteMessage Message;
  // Names are tested against the receiving document only when this message arrives, after the copy
  // has been added. The number 9 refers to no entity and survives.
  Pasted->HandleMessage(Message);
  EXPECT_EQ(Pasted->Aft(), "");
  EXPECT_EQ(Pasted->Port(), "");
  EXPECT_EQ(Pasted->Forwrd(), "9");
  // In the document that has P1 the same copy binds it.
  auto* Again = static_cast<TGeoDeckDivision*>(Doc.Add(Deck->Copy()));
  Again->HandleMessage(Message);
  EXPECT_EQ(Again->Aft(), "P1");
  EXPECT_NE(Again->Reference(dlAft)->BoundGeometry(), nullptr);
}

TEST_F(GeoSpaceDivisionTest, ModelExtents) {
  auto* Deck = std::make_unique<TGeoDeckDivision>().release();
  // Owned frees the deck at the end of the test; the raw pointer is kept because it has the
  // derived type.
  std::unique_ptr<TGeometry> Owned(Deck);
  Deck->Division().SetPosition("");
  TMaxMin E;
  Deck->GetExtents(E); // no list: nothing contributes
  EXPECT_DOUBLE_EQ(E.MinX, -1);
  EXPECT_DOUBLE_EQ(E.MaxX, 1);
  EXPECT_DOUBLE_EQ(E.MinY, -1);
  EXPECT_DOUBLE_EQ(E.MaxZ, 1);

  auto* Flat = AddDivision<TGeoDeckDivision>("Deck1", "2");
  // With no other entity in the document X stays at -1 to 1, while Z follows the deck at 2 and
  // runs from 1 to 2.
  Flat->GetExtents(E);
  EXPECT_DOUBLE_EQ(E.MinZ, 1);
  EXPECT_DOUBLE_EQ(E.MaxZ, 2);
  EXPECT_DOUBLE_EQ(E.MinX, -1);
  EXPECT_DOUBLE_EQ(E.MaxX, 1);

  AddBox("Half", 10, 6, 2, true);
  // The half box covers Y 0 to 3 and is mirrored to -3 to 3. E is passed on without a reset, and
  // MinX still rises from -1 to 0, so the call replaces the old extents and does not just widen
  // them.
  Flat->GetExtents(E);
  EXPECT_DOUBLE_EQ(E.MinY, -3);
  EXPECT_DOUBLE_EQ(E.MaxY, 3);
  EXPECT_DOUBLE_EQ(E.MinX, 0);
  EXPECT_DOUBLE_EQ(E.MaxX, 10);
}

TEST_F(GeoSpaceDivisionTest, TreeNamesAndParameterValidation) {
  auto* Deck = AddDivision<TGeoDeckDivision>("Deck1", "2.5");
  // A number is shown with three decimals and the letter of the division's axis; a frame such as
  // #10 is shown as typed, without a letter.
  EXPECT_EQ(Deck->GetTreeName(), "Deck1 (2.500z)");
  auto* Long = AddDivision<TGeoLongitudinalDivision>("LongBhd1", "-1");
  EXPECT_EQ(Long->GetTreeName(), "LongBhd1 (-1.000y)");

  auto* Transverse = AddDivision<TGeoTransverseDivision>("TranBhd1", "4");
  EXPECT_FALSE(Transverse->ValidateParameter(ptPosition, "#10"));
  EXPECT_FALSE(TGeoSpaceDivision::ValidateParameter(TGeoTransverseDivision::ClassInfo, ptPosition, "#10", &Doc));
  // A frame number is a valid position only once the document holds frames, and then only for a
  // transverse division, since frames lie along X.
  Doc.Add(std::make_unique<TGeoFrames>());
  EXPECT_TRUE(Transverse->ValidateParameter(ptPosition, "#10"));
  EXPECT_FALSE(Deck->ValidateParameter(ptPosition, "#10"));
  EXPECT_FALSE(Long->ValidateParameter(ptPosition, "#10"));
  Transverse->SetPosition("#10");
  EXPECT_EQ(Transverse->GetTreeName(), "TranBhd1 (#10)");

  // Empty text is how a parameter is cleared, so it passes for all of these, even Lower and Upper,
  // which a deck does not have.
  for (auto P : {ptPosition, ptWithin, ptForward, ptAft, ptPort, ptStarboard, ptLower, ptUpper})
    EXPECT_TRUE(Deck->ValidateParameter(P, "")) << int(P);
  EXPECT_TRUE(Deck->ValidateParameter(ptWithin, "Deck1"));
  // Within must name an entity, so a number fails. Aft takes a frame because it is measured along
  // X; Port, measured along Y, takes a number but no frame.
  EXPECT_FALSE(Deck->ValidateParameter(ptWithin, "3"));
  EXPECT_TRUE(Deck->ValidateParameter(ptAft, "#3"));
  EXPECT_FALSE(Deck->ValidateParameter(ptPort, "#3"));
  EXPECT_TRUE(Deck->ValidateParameter(ptPort, "2.5"));
  EXPECT_FALSE(Deck->ValidateParameter(ptPort, "Nothing"));
}

TEST_F(GeoSpaceDivisionTest, ShapeFromNumbersReadsBackExactly) {
  auto* Deck = AddDivision<TGeoDeckDivision>("Deck1", "3");
  // Numbers are stored as the shortest text that reads back: 1234 gains no decimals and 123.456
  // loses none.
  Deck->Shape().Add(123.456, 1234);
  Deck->Shape().Add(-0.5, 1e-5);
  EXPECT_EQ(Deck->Shape().GetPoint(0)->Position(), "123.456");
  EXPECT_EQ(Deck->Shape().GetPoint(0)->Offset(), "1234");
  EXPECT_EQ(Deck->Shape().GetPoint(1)->Position(), "-0.5");
  EXPECT_DOUBLE_EQ(Deck->Division().Shape().GetPosition(0)->PositionReference().Value(), 123.456);
}

TEST_F(GeoSpaceDivisionTest, FrameShapeRules) {
  auto* Deck = AddDivision<TGeoDeckDivision>("Deck1", "3");
  // The first point takes over the flat position: position 0, offset 3. Removing the shape must
  // bring the position 3 back.
  AddDivisionShape(*Deck);
  ASSERT_EQ(Deck->Shape().Count(), 1);
  EXPECT_EQ(Deck->Shape().GetPoint(0)->Position(), "0");
  EXPECT_EQ(Deck->Shape().GetPoint(0)->Offset(), "3");
  RemoveDivisionShape(*Deck);
  EXPECT_EQ(Deck->Shape().Count(), 0);
  EXPECT_EQ(Deck->Position(), "3");

  AddDivisionShape(*Deck);
  // Each row holds a position and an offset, and the rows as a whole replace the shape, so points
  // are added or removed until the counts agree.
  ApplyDivisionShapeRows(*Deck, {{"0", "3"}, {"5", "3.5"}, {"10", "4"}});
  ASSERT_EQ(Deck->Shape().Count(), 3);
  // One row deleted from the grid.
  ApplyDivisionShapeRows(*Deck, {{"0", "3"}, {"10", "4"}});
  ASSERT_EQ(Deck->Shape().Count(), 2);
  // The point after the deleted row moves up: index 1 now holds 10 and 4, not the former 5 and
  // 3.5.
  EXPECT_EQ(Deck->Shape().GetPoint(1)->Position(), "10");
  EXPECT_EQ(Deck->Shape().GetPoint(1)->Offset(), "4");
  // An empty row inserted after the first keeps only the first.
  ApplyDivisionShapeRows(*Deck, {{"0", "3"}, {"", ""}, {"10", "4"}});
  EXPECT_EQ(Deck->Shape().Count(), 1);

  Doc.Steps.clear();
  // Row 0, column 1 is the first point's offset. It takes plain numbers only, and a refused text
  // must change nothing and record no undo step; the valid 3.25 below records exactly one.
  EXPECT_FALSE(EditDivisionShapeCell(*Deck, 0, 1, "Hull"));
  EXPECT_FALSE(EditDivisionShapeCell(*Deck, 0, 1, "#3"));
  EXPECT_TRUE(Doc.Steps.empty());
  EXPECT_EQ(Deck->Shape().GetPoint(0)->Offset(), "3");
  EXPECT_TRUE(EditDivisionShapeCell(*Deck, 0, 1, "3.25"));
  EXPECT_EQ(Doc.Steps.size(), 1u);
  EXPECT_EQ(Deck->Shape().GetPoint(0)->Offset(), "3.25");

  auto* Long = AddDivision<TGeoLongitudinalDivision>("L1", "1");
  auto* Transverse = AddDivision<TGeoTransverseDivision>("T1", "1");
  EXPECT_FALSE(DivisionHasSymmetryButton(*Long));
  EXPECT_TRUE(DivisionHasSymmetryButton(*Transverse));
  EXPECT_TRUE(DivisionHasSymmetryButton(*Deck));
  // The offset runs along the division's own axis and the position along the plane's other one. XY
  // does not contain Z, the deck's axis, so the deck gets no headings there.
  EXPECT_EQ(DivisionShapeHeadings(*Transverse, opXY), (std::vector<std::string>{"Position (Y)", "Offset (X)"}));
  EXPECT_EQ(DivisionShapeHeadings(*Long, opXY), (std::vector<std::string>{"Position (X)", "Offset (Y)"}));
  EXPECT_TRUE(DivisionShapeHeadings(*Deck, opXY).empty());
  EXPECT_STREQ(DivisionPositionCaption(*Transverse), "X =");
}

TEST_F(GeoSpaceDivisionTest, LimitsApplyByKindRows) {
  AddBox("Hull", 10, 3, 2);
  auto* Deck = AddDivision<TGeoDeckDivision>("Deck1", "1");
  // The meaning of a row depends on the kind. A deck reads Within, Aft, Forward, Port, Starboard;
  // the transverse division below reads Within, Port, Starboard, Upper, Lower from the same five
  // places.
  ApplyDivisionLimitTexts(*Deck, {"Hull", "1", "9", "1.2", "-1"});
  EXPECT_EQ(Deck->Within(), "Hull");
  EXPECT_EQ(Deck->Aft(), "1");
  EXPECT_EQ(Deck->Forwrd(), "9");
  EXPECT_EQ(Deck->Port(), "1.2");
  EXPECT_EQ(Deck->Starboard(), "-1");
  auto* Transverse = AddDivision<TGeoTransverseDivision>("T1", "5");
  ApplyDivisionLimitTexts(*Transverse, {"Hull", "1", "-1", "1.5", "0.5"});
  EXPECT_EQ(Transverse->Port(), "1");
  EXPECT_EQ(Transverse->Starboard(), "-1");
  EXPECT_EQ(Transverse->Upper(), "1.5");
  EXPECT_EQ(Transverse->Lower(), "0.5");
}

TEST_F(GeoSpaceDivisionTest, PickingNamesAnUnnamedPolygonListAndEscOrRightButtonEndWithoutChange) {
  auto* Unnamed = AddBox("", 10, 3, 2);
  auto* Deck = AddDivision<TGeoDeckDivision>("Deck1", "1");
  const std::vector<std::string> Before = {};
  std::vector<std::string> Offered;
  Deck->EnumerateReferences(WithinSet, Offered);
  EXPECT_TRUE(Offered.empty()); // an unnamed entity is not offered

  Deck->StartLimitSelection(WithinSet, dlWithin);
  EXPECT_TRUE(Deck->Selecting());
  // Point selection is switched off while a limit is being picked, and it has to come back when
  // the pick ends, here by Esc.
  EXPECT_FALSE(Deck->Style().Contains(gsSelectPoint));
  uint16_t Esc = VK_ESCAPE;
  Deck->KeyDown(Esc, {});
  EXPECT_FALSE(Deck->Selecting());
  EXPECT_TRUE(Deck->Style().Contains(gsSelectPoint));
  EXPECT_EQ(Deck->Within(), "");
  EXPECT_FALSE(Deck->Editing());

  Deck->StartLimitSelection(WithinSet, dlWithin);
  EXPECT_TRUE(TGeoSpaceDivision::AcceptsReference(*Unnamed, WithinSet));
  // A limit is held as a name, so picking an unnamed list first gives it one, Polygons1. From then
  // on the list is also offered among the references.
  Deck->AssignPickedLimit(*Unnamed);
  EXPECT_EQ(Unnamed->GetName(), "Polygons1");
  EXPECT_EQ(Deck->Within(), "Polygons1");
  EXPECT_FALSE(Deck->Selecting());
  Deck->EnumerateReferences(WithinSet, Offered);
  EXPECT_EQ(Offered, std::vector<std::string>{"Polygons1"});
  // A plane is no Within, a deck is a vertical limit.
  auto* Plane = AddPlane("P", {0, 0, 1}, 1);
  EXPECT_FALSE(TGeoSpaceDivision::AcceptsReference(*Plane, WithinSet));
  // A deck lies at a height, so it can bound another division from above or below but not fore and
  // aft.
  EXPECT_TRUE(TGeoSpaceDivision::AcceptsReference(*Deck, VerticalLimitSet));
  EXPECT_FALSE(TGeoSpaceDivision::AcceptsReference(*Deck, LongitudinalLimitSet));
}

// The deck's outline is the hull's section clipped by its limits: its area against the closed
// forms of the hulls.
TEST_F(GeoSpaceDivisionTest, DeckAreaIsTheHullSectionClippedByItsLimits) {
  AddBox("Hull", 10, 3, 2);
  auto* Deck = AddDivision<TGeoDeckDivision>("Deck1", "1");
  Deck->SetWithin("Hull");
  TAreaSummary A = Deck->Area();
  // The full section of the box: 10 * 3 = 30, centred at X 5 and Y 0.
  EXPECT_NEAR(A.Area, 30, 1e-6);
  EXPECT_NEAR(A.X, 5, 1e-6);
  EXPECT_NEAR(A.Y, 0, 1e-6);
  EXPECT_NEAR(A.Z, 1, 1e-6);
  AddPlane("P1", {1, 0, 0}, 4);
  Deck->SetAft("P1");
  A = Deck->Area();
  // The plane at X = 4 cuts away the aft part and leaves X 4 to 10: 6 * 3 = 18, with the centroid
  // at (4 + 10) / 2 = 7.
  EXPECT_NEAR(A.Area, 18, 1e-6);
  EXPECT_NEAR(A.X, 7, 1e-6);
  // The Aft limit still holds. Port at 1 leaves Y -1.5 to 1, a breadth of 2.5, so the area is 15
  // and the centroid lies at Y -0.25.
  Deck->SetPort("1");
  A = Deck->Area();
  EXPECT_NEAR(A.Area, 6 * 2.5, 1e-6);
  EXPECT_NEAR(A.Y, (1 - 1.5) / 2, 1e-6);

  // A transverse bulkhead across the box at X = 2 under a deck at Z = 1.5.
  auto* Upper = AddDivision<TGeoDeckDivision>("Deck2", "1.5");
  Upper->SetWithin("Hull");
  auto* Bulkhead = AddDivision<TGeoTransverseDivision>("T1", "2");
  Bulkhead->SetWithin("Hull");
  Bulkhead->SetUpper("1.5");
  A = Bulkhead->Area();
  EXPECT_NEAR(A.Area, 3 * 1.5, 1e-6);
  // The named deck stands at the same height as the number it replaces, so the area must stay 4.5;
  // only the kind of reference changes. The bulkhead covers Z 0 to 1.5, hence the centroid at
  // 0.75.
  Bulkhead->SetUpper("Deck2");
  EXPECT_EQ(Bulkhead->Division().Reference(slUpper)->ReferenceType(), rtReference);
  A = Bulkhead->Area();
  EXPECT_NEAR(A.Area, 3 * 1.5, 1e-6);
  EXPECT_NEAR(A.Z, 0.75, 1e-6);
  EXPECT_NEAR(A.X, 2, 1e-6);
}

// The same through documents read from files: a decked yacht hull and a V prism.
TEST_F(GeoSpaceDivisionTest, DeckAreasOfDocumentsReadFromFiles) {
  const std::string Folder = std::string(HULVANE_TEST_DATA) + "/batch/document/";
  struct {
    const char* File;
    const char* Hull;
    double Z, Area, CentroidX;
  } Cases[] = {
      // An elongated hexagon in plan, 10 by 3, ends pointed over 2.5: 15 + 2 * 3.75.
      {"yacht.geo", "Hull", 0.75, 22.5, 5},
      // A V section 12 long: breadth 1.5 z.
      {"vee_prism.geo", "Vee", 1.0, 18, 6},
      {"vee_prism.geo", "Vee", 0.5, 9, 6},
  };
  // For the V at Z 0.5 the breadth is 1.5 * 0.5 = 0.75, and over the length of 12 that gives 9.
  // The centroid lies at half the length, 6.
  for (const auto& C : Cases) {
    TCountingList File;
    File.LoadFromFile(Folder + C.File);
    auto D = std::make_unique<TGeoDeckDivision>();
    D->SetName("Deck1");
    D->SetPosition(std::to_string(C.Z));
    // The deck belongs to no document yet, so the hull's name can be resolved only after the Add
    // below.
    D->SetWithin(C.Hull);
    auto* Deck = static_cast<TGeoDeckDivision*>(File.Add(std::move(D)));
    const TAreaSummary A = Deck->Area();
    EXPECT_NEAR(A.Area, C.Area, 1e-6) << C.File << " " << C.Z;
    EXPECT_NEAR(A.X, C.CentroidX, 1e-6) << C.File;
    EXPECT_NEAR(A.Z, C.Z, 1e-9) << C.File;
  }
}

TEST_F(GeoSpaceDivisionTest, SavedBlockReadsBackWithVisibilityAndLimits) {
  AddBox("Hull", 10, 3, 2);
  AddPlane("P1", {1, 0, 0}, 4);
  auto* Deck = AddDivision<TGeoDeckDivision>("Deck1", "1");
  Deck->SetWithin("Hull");
  Deck->SetAft("P1");
  Deck->SetVisible(vmHide);
  const std::string Name = ::testing::TempDir() + "geo_space_division_test.geo";
  Doc.SaveToFile(Name);
  TCountingList Back;
  Back.LoadFromFile(Name);
  // Removed as soon as it has been read, so that a failing assertion further down leaves no file
  // behind.
  std::remove(Name.c_str());
  auto* Read = dynamic_cast<TGeoDeckDivision*>(Back.GetObjectByName("Deck1"));
  ASSERT_NE(Read, nullptr);
  EXPECT_EQ(Read->Visible(), vmHide);
  EXPECT_EQ(Read->Within(), "Hull");
  EXPECT_EQ(Read->Aft(), "P1");
  // The area of 18 needs both limits at work: Within gives the 3 of breadth and Aft cuts the
  // length from 10 to 6.
  EXPECT_NEAR(Read->Area().Area, 18, 1e-6);
  // The limit must be bound to the plane of the document just read, not to the one it was saved
  // from.
  EXPECT_EQ(Read->Reference(dlAft)->BoundGeometry(), Back.GetObjectByName("P1"));
}

} // namespace geo_space_division_test
} // namespace hulvane

namespace hulvane {
namespace geo_space_division_test {

// A plane that a user may pick as Aft but that lies parallel to the deck cannot cut it: the deck
// says why, shows nothing and raises nowhere; a usable limit brings it back.
TEST_F(GeoSpaceDivisionTest, ALimitPlaneParallelToTheDeckLeavesItEmptyWithoutRaising) {
  AddBox("Hull", 10, 3, 2);
  // The plane Z = 1.5 has the same normal as the deck, so the two have no line of intersection to
  // clip along.
  AddPlane("Flat", {0, 0, 1}, 1.5);
  auto* Deck = AddDivision<TGeoDeckDivision>("Deck1", "1");
  Deck->SetWithin("Hull");
  Deck->SetAft("Flat");
  TAreaSummary A;
  EXPECT_NO_THROW(A = Deck->Area());
  EXPECT_EQ(A.Area, 0);
  EXPECT_EQ(Deck->UpdateError(), "TPlaneIntersection.Intersection - Intersection Plane Parallel to Limit Plane");
  EXPECT_NO_THROW((void)Deck->BoundsBox());
  // A limit that can cut the deck clears the stored error at the next rebuild: X 4 to 10 by 3
  // gives 18 again.
  Deck->SetAft("4");
  EXPECT_NEAR(Deck->Area().Area, 18, 1e-6);
  EXPECT_EQ(Deck->UpdateError(), "");
}


// The kind lists a window shows: each kind apart, sorted along its axis whatever the document's
// order, and the plain list all divisions in document order without other entities.
TEST_F(GeoSpaceDivisionTest, KindListsSortAlongTheirAxisAndTakeOnlyTheirKind) {
  AddBox("Hull", 12, 4, 4);
  const auto Limit = [](TGeoSpaceDivision* D) { D->SetWithin("Hull"); };
  // Kinds and positions are added in mixed order on purpose; in sorted order the test could not
  // tell sorting from copying.
  Limit(AddDivision<TGeoTransverseDivision>("T10", "10"));
  Limit(AddDivision<TGeoDeckDivision>("D1", "1"));
  Limit(AddDivision<TGeoTransverseDivision>("T2", "2"));
  Limit(AddDivision<TGeoLongitudinalDivision>("LS", "-1"));
  Limit(AddDivision<TGeoDeckDivision>("D3", "3"));
  Limit(AddDivision<TGeoTransverseDivision>("T5", "5"));
  Limit(AddDivision<TGeoLongitudinalDivision>("LP", "1.5"));
  const auto Names = [](const TGeoSpaceDivisions& AList) {
    std::vector<std::string> Result;
    for (int I = 0; I < AList.Count(); ++I) Result.push_back(AList.GetDivision(I)->GetName());
    return Result;
  };
  TGeoTransverseDivisions Transverse;
  TGeoDeckDivisions Decks;
  TGeoLongitudinalDivisions Longitudinal;
  TGeoSpaceDivisions All;
  struct TCase {
    TGeoSpaceDivisions* List;
    std::vector<std::string> Expected;
  };
  const TCase Cases[] = {
      {&Transverse, {"T2", "T5", "T10"}}, // aft to forward
      {&Decks, {"D3", "D1"}},             // top down
      {&Longitudinal, {"LP", "LS"}},      // port (positive Y) first
      {&All, {"T10", "D1", "T2", "LS", "D3", "T5", "LP"}},
  };
  for (const TCase& C : Cases) {
    // The list's own class decides which divisions it takes and how it sorts them, so the same
    // call gives four different results.
    C.List->Add(&Doc);
    EXPECT_EQ(Names(*C.List), C.Expected);
    // Taken again, the list is replaced, not extended; without a document it is empty.
    C.List->Add(&Doc);
    EXPECT_EQ(C.List->Count(), static_cast<int>(C.Expected.size()));
    C.List->Add(static_cast<TGeometryList*>(nullptr));
    EXPECT_EQ(C.List->Count(), 0);
  }
  // A position moved past its neighbour moves in the list.
  auto* T10 = static_cast<TGeoTransverseDivision*>(Doc.GetObjectByName("T10"));
  T10->SetPosition("1");
  // A list does not follow later edits, so it is taken again after the move. T10 now stands at 1,
  // ahead of T2 at 2.
  Transverse.Add(&Doc);
  EXPECT_EQ(Names(Transverse), (std::vector<std::string>{"T10", "T2", "T5"}));
  EXPECT_EQ(Transverse.IndexOf(T10), 0);
  Transverse.Delete(T10);
  EXPECT_FALSE(Transverse.Contains(T10));
  EXPECT_EQ(Names(Transverse), (std::vector<std::string>{"T2", "T5"}));
}

// An earlier state given back (what an undo does) takes back the limits the later writes bound:
// the limit reads as it was, and later rebuilds do not bring the undone entity back.
TEST_F(GeoSpaceDivisionTest, AnEarlierStateGivenBackUnbindsTheLimitsItDidNotHave) {
  AddBox("Hull", 10, 3, 2);
  AddBox("Small", 5, 2, 2);
  AddPlane("P", {1, 0, 0}, 4); // X = 4
  struct TCase {
    const char* Name;
    TGeoDivisionLimit Limit;
    std::string Before, After;
    double AreaBefore, AreaAfter;
  };
  // Areas follow from what is left of the length: Aft at X = 4 leaves 6 of 10, Aft at 2 leaves 8,
  // each times the breadth of 3. The small box gives 5 * 2 whole.
  const TCase Cases[] = {
      {"an empty Aft", dlAft, "", "P", 10 * 3, 6 * 3},
      {"a number Aft", dlAft, "2", "P", 8 * 3, 6 * 3},
      {"another Within", dlWithin, "Small", "Hull", 5 * 2, 10 * 3},
  };
  for (const TCase& C : Cases) {
    // The distance of C from the start of the array is the row's index, giving each deck its own
    // name. This works only while C is a reference into Cases and not a copy.
    auto* Deck = AddDivision<TGeoDeckDivision>(std::string("Deck_") + std::to_string(&C - Cases), "1");
    Deck->SetWithin("Hull");
    Deck->SetLimit(C.Limit, C.Before);
    ASSERT_NEAR(Deck->Area().Area, C.AreaBefore, 1e-6) << C.Name;
    // This deck is in no document and serves only to hold the state, which is taken before the
    // limit is changed.
    TGeoDeckDivision Earlier;
    Earlier.Assign(*Deck);
    Deck->SetLimit(C.Limit, C.After);
    ASSERT_NEAR(Deck->Area().Area, C.AreaAfter, 1e-6) << C.Name;
    Deck->Assign(Earlier);
    // Read at once, before Area() rebuilds anything, so the text has to come back with the
    // assignment itself.
    EXPECT_EQ(Deck->Limit(C.Limit), C.Before) << C.Name << ": read before the rebuild";
    EXPECT_NEAR(Deck->Area().Area, C.AreaBefore, 1e-6) << C.Name;
    // A rebuild copies the name of a bound entity into the limit, as a rename shows. If the later
    // plane or hull were still bound, this second rebuild would bring it back.
    Deck->Division().Invalidate();
    EXPECT_NEAR(Deck->Area().Area, C.AreaBefore, 1e-6) << C.Name << ": and after another";
    EXPECT_EQ(Deck->Limit(C.Limit), C.Before) << C.Name;
    // Of these rows only the earlier Within names an entity, so it must be bound to the small box
    // again; an empty or numeric Aft must have nothing bound.
    if (C.Limit == dlWithin)
      EXPECT_EQ(Deck->Reference(C.Limit)->BoundGeometry(), Doc.GetObjectByName(C.Before)) << C.Name;
    else
      EXPECT_EQ(Deck->Reference(C.Limit)->BoundGeometry(), nullptr) << C.Name;
  }
}

} // namespace geo_space_division_test
} // namespace hulvane
