/*
 * Tests TGeoPList, an entity holding a list of polylines, by building small lists, running one
 * operation and checking the geometry, styles, menu state or saved text that results. The helpers
 * make polylines and convert between a list and its text block; a list on the stack is enough for
 * tests of text alone. The fixture adds lists to a document instead, so that undo, copying,
 * scripts and menus act on them as entities. The pointers it hands out are borrowed from that
 * document, so after an undo the tests fetch the entity again by index.
 */
#include "entities/curves/GeoPList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "entities/curves/CurveFixtures.h"
#include "foundation/Console.h"
#include "foundation/Formatting.h"
#include "foundation/TestSupport.h"
#include "model/GeometryClasses.h"
#include "model/GeometryMenu.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;

// Points keep the order given and nothing here closes the line. The caller owns the result until
// it is moved into a list.
std::unique_ptr<TPolyline> PListLine(std::initializer_list<TMVector> Points) {
  auto Line = std::make_unique<TPolyline>();
  for (const TMVector& P : Points) Line->Add(P);
  return Line;
}

// A transverse section at X: a half box from the keel to the deck.
std::unique_ptr<TPolyline> PListSection(double X, double Y = 2) {
  // For X = 1 and the default Y the points are (1,0,0), (1,2,0), (1,2,2), (1,0,2). Both ends lie
  // exactly at Y = 0 and the first point is not repeated, so the line is open with four points;
  // the hull, deck and menu checks depend on this.
  return PListLine({{X, 0, 0}, {X, Y, 0}, {X, Y, 2}, {X, 0, 2}});
}

// The text begins with the bracketed header, while Load expects to start after it. Pass the result
// through PListLoaded, not straight to Load.
std::string PListSaved(TGeoPList& AList) {
  std::ostringstream Out;
  AList.Save(Out);
  return Out.str();
}

// The block after its header line, read back into a new list.
std::unique_ptr<TGeoPList> PListLoaded(const std::string& ABlock) {
  // Cutting just after the first '\n' suits both the saved "\r\n" endings and the plain "\n" used
  // in typed blocks. Text without any '\n' would be read whole, because npos + 1 wraps to 0.
  std::istringstream In(ABlock.substr(ABlock.find('\n') + 1));
  auto Back = std::make_unique<TGeoPList>();
  Back->Load(In);
  return Back;
}

// Diverts the global console's output into Lines for as long as the object lives. Restoring in the
// destructor also covers a test that leaves early on a failed ASSERT. The installed lambda holds
// this, so the object must not be copied or moved, and nested captures must end in reverse order.
class PListConsoleCapture {
public:
  PListConsoleCapture() {
    // Read before the new procedure is set; the other way round the destructor would reinstall a
    // lambda pointing at a dead object.
    FSaved = GlobalConsole->WritelnProc();
    GlobalConsole->SetWritelnProc([this](const std::string& S) { Lines.push_back(S); });
  }
  ~PListConsoleCapture() { GlobalConsole->SetWritelnProc(FSaved); }
  std::vector<std::string> Lines;

private:
  TConsoleProcedure FSaved;
};

class PListEntity : public ::testing::Test, public CurveDocument {
protected:
  // Sections stand at X = 0, 1, up to ASections - 1, so a section's index equals its X and a check
  // on X tells which one it is. With 0 the list starts empty and the test adds its own lines. The
  // document owns the list; the returned pointer is good only while the entity stays in it.
  TGeoPList* AddList(int ASections) {
    auto List = std::make_unique<TGeoPList>();
    for (int I = 0; I < ASections; ++I) List->PolyList().Add(PListSection(I));
    return static_cast<TGeoPList*>(Doc.Add(std::move(List)));
  }
};

// The field is a sign column (blank unless negative), one digit, the point, 14 decimals, E, the
// exponent's sign and four exponent digits: 1 + 1 + 1 + 14 + 1 + 1 + 4 = 23 characters. The width
// must hold for tiny numbers and for NaN too.
TEST(FileReal, FixedWidthScientificForm) {
  EXPECT_EQ(FloatToFileReal(1), " 1.00000000000000E+0000");
  EXPECT_EQ(FloatToFileReal(0.5), " 5.00000000000000E-0001");
  EXPECT_EQ(FloatToFileReal(-1234.5), "-1.23450000000000E+0003");
  EXPECT_EQ(FloatToFileReal(0), " 0.00000000000000E+0000");
  EXPECT_EQ(FloatToFileReal(1e-300).size(), 23u);
  EXPECT_EQ(FloatToFileReal(NaN).size(), 23u);
}

// Attributes still at their defaults write no line, but the empty line that ends the block is
// written even so.
TEST_F(PListEntity, NewListSavesHeaderCountAndEmptyLine) {
  TGeoPList List;
  EXPECT_EQ(PListSaved(List), "[TPolylineList]\r\nNumPolylines=0\r\n\r\n");
}

// Zero is the telling case: a missing key loads as 1.0, as the last check shows, so a permeability
// of 0 must be written out to survive the round trip.
TEST_F(PListEntity, PermeabilityRoundTripAndDefault) {
  for (double P : {0.5, 0.0}) {
    TGeoPList List;
    List.SetPermeability(P);
    const std::string Saved = PListSaved(List);
    if (P == 0.5) {
      EXPECT_NE(Saved.find("Permeability= 5.00000000000000E-0001\r\n"), std::string::npos) << Saved;
    }
    EXPECT_DOUBLE_EQ(PListLoaded(Saved)->Permeability(), P);
  }
  EXPECT_DOUBLE_EQ(PListLoaded("[TPolylineList]\nNumPolylines=0\n\n")->Permeability(), 1.0);
}

// The FALSE after the key is not honoured: a block that has the key loads as mirrored. A reader
// that parsed the value would load such blocks differently.
TEST_F(PListEntity, MirroredFalseStillMirrors) {
  auto Back = PListLoaded("[TPolylineList]\nNumPolylines=0\nMirrored=FALSE\n\n");
  EXPECT_TRUE(Back->Mirrored());
}

TEST_F(PListEntity, FullBlockRoundTrip) {
  TGeoPList* List = AddList(2);
  List->SetName("Tank");
  List->SetPermeability(0.95);
  List->SetMirrored(true);
  List->SetDrawCompartment(true);
  List->SetDesignDraught(1.25);
  const std::string Saved = PListSaved(*List);
  auto Back = PListLoaded(Saved);
  EXPECT_EQ(Back->GetName(), "Tank");
  EXPECT_EQ(Back->PolyList().Count(), 2);
  EXPECT_TRUE(Back->Mirrored());
  EXPECT_TRUE(Back->DrawCompartment());
  EXPECT_DOUBLE_EQ(Back->Permeability(), 0.95);
  EXPECT_TRUE(Back->HasStoredDesignDraught());
  EXPECT_NEAR(Back->GetDesignDraught(), 1.25, Tol);
  // Saving the loaded list again and comparing the whole text catches an attribute that was
  // written but lost in reading, beyond those checked one by one above.
  EXPECT_EQ(PListSaved(*Back), Saved);
}

// A copy (the document's copying transformation, or the copy an undo or redo brings back) keeps
// every attribute of a compartment: its block differs from the original's in the name only.
TEST_F(PListEntity, CopiesKeepEveryAttributeOfACompartment) {
  TGeoPList* List = AddList(2);
  List->SetName("Tank");
  List->SetPermeability(0.95);
  List->SetMirrored(true);
  List->SetDrawCompartment(true);
  List->SetDrawContours(true);
  List->SetDesignDraught(1.25);
  const std::string Saved = PListSaved(*List);
  // Guards the comparisons below: if the reference text lacked this key, a copy that lost the flag
  // would still compare equal.
  ASSERT_NE(Saved.find("ShowAsCompartment=TRUE"), std::string::npos);
  TGeoPList Assigned;
  Assigned.Assign(*List);
  EXPECT_EQ(PListSaved(Assigned), Saved);

  Doc.SelectNone();
  Doc.Select(List);
  // The identity matrix leaves the geometry as it is, so any difference in the copy's text comes
  // from the copying. The second argument asks for a copy, hence two entities afterwards.
  Doc.Transform(IdentityMatrix, true);
  ASSERT_EQ(Doc.Count(), 2);
  auto* Copy = dynamic_cast<TGeoPList*>(Doc.GetObject(1));
  ASSERT_NE(Copy, nullptr);
  std::string CopySaved = PListSaved(*Copy);
  const size_t Name = CopySaved.find("Name=" + Copy->GetName());
  ASSERT_NE(Name, std::string::npos);
  // The copy bears a name of its own. 5 is the length of "Name=", so the key and the copy's whole
  // name are replaced and the rest of the text can be compared character for character.
  CopySaved.replace(Name, 5 + Copy->GetName().size(), "Name=Tank");
  EXPECT_EQ(CopySaved, Saved);
}

// A key outside the table is passed over: the keys after it still belong to the block, and the
// line after the block is left to the document reader.
TEST_F(PListEntity, UnknownKeyIsSkippedUpToTheEmptyLine) {
  // The block starts at the count, without a header. Future is the unknown key; Color being read
  // shows that loading went on past it, and "[Next]" still waiting in the stream shows that
  // loading stopped right after the empty line.
  std::istringstream In("NumPolylines=0\nName=A\nFuture=1\nColor=clRed\n\n[Next]\n");
  TGeoPList List;
  List.Load(In);
  EXPECT_EQ(List.GetName(), "A");
  EXPECT_EQ(List.Color(), clRed);
  std::string Rest;
  std::getline(In, Rest);
  EXPECT_EQ(Rest, "[Next]");
}

// Unlike an unknown key, which is skipped, a known key with an unreadable number makes Load throw.
TEST_F(PListEntity, NonNumericPermeabilityFailsTheLoad) {
  std::istringstream In("NumPolylines=0\nPermeability=abc\n\n");
  TGeoPList List;
  EXPECT_THROW(List.Load(In), Exception);
}

TEST_F(PListEntity, OffPlaneListLosesHydrostaticStyles) {
  TGeoPList* List = AddList(2);
  List->GeometryChange(true);
  EXPECT_TRUE(List->Style().Contains(gsHasHydrostatics));
  EXPECT_TRUE(List->Style().Contains(gsHasSectionArea));
  // Section 1 lies in the plane X = 1, so a point at X = 1.5 takes it off its plane. One such
  // section costs the whole list both styles. The polyline is edited directly, so GeometryChange
  // has to run again before the styles are checked.
  List->PolyList().GetPolyline(1)->Add(1.5, 1, 1);
  List->GeometryChange(true);
  EXPECT_FALSE(List->Style().Contains(gsHasHydrostatics));
  EXPECT_FALSE(List->Style().Contains(gsHasSectionArea));
}

TEST_F(PListEntity, MirroredBoundsAreSymmetric) {
  TGeoPList* List = AddList(0);
  List->PolyList().Add(PListLine({{0, 0, 0}, {0, 3, 1}}));
  List->SetMirrored(true);
  List->GeometryChange(true);
  const TMaxMin Box = List->BoundsBox();
  EXPECT_NEAR(Box.MinY, -3, Tol);
  EXPECT_NEAR(Box.MaxY, 3, Tol);
  // The first line reaches Y = 3, so with its image the box runs from -3 to 3. This line reaches Y
  // = -5 and its image Y = 5, which makes MaxY 5 although no stored point lies above 3.
  List->PolyList().Add(PListLine({{0, -5, 0}, {0, -1, 1}}));
  List->GeometryChange(true);
  EXPECT_NEAR(List->BoundsBox().MaxY, 5, Tol);
}

// Setting an index outside 0 to Count - 1 is ignored, not clamped: with three lines, 2 survives
// both -1 and 3. Clamping applies when lines disappear from under a valid index.
TEST_F(PListEntity, EditLineIgnoresOutOfRangeAndClampsAfterShrinking) {
  TGeoPList* List = AddList(3);
  List->SetEditLine(2);
  List->SetEditLine(-1);
  EXPECT_EQ(List->EditLine(), 2);
  List->SetEditLine(3);
  EXPECT_EQ(List->EditLine(), 2);
  // The higher index goes first, so that 1 still names the line meant. One line remains, and the
  // edit index of 2 becomes 0.
  List->PolyList().Delete(2);
  List->PolyList().Delete(1);
  EXPECT_EQ(List->EditLine(), 0);
  EXPECT_EQ(List->SelectLine(), List->PolyList().GetPolyline(0));
}

TEST_F(PListEntity, DeleteSelectionKeepsTwoPoints) {
  struct Case {
    int Points;
    std::vector<int> Selected;
    int Left;
  };
  // Deleting stops at two points. Three points all selected leave 2 instead of 0; four with two
  // selected leave exactly 2; four with one selected leave 3, where the limit plays no part.
  for (const Case& C : {Case{3, {0, 1, 2}, 2}, Case{4, {0, 1}, 2}, Case{4, {3}, 3}}) {
    TGeoPList* List = AddList(0);
    auto Line = std::make_unique<TPolyline>();
    for (int I = 0; I < C.Points; ++I) Line->Add(0, I, 0);
    List->PolyList().Add(std::move(Line));
    for (int I : C.Selected) List->PolyList().GetPolyline(0)->GetPoint(I)->Selected = true;
    List->DeleteSelection();
    EXPECT_EQ(List->PolyList().GetPolyline(0)->Count(), C.Left) << C.Points;
  }
}

TEST_F(PListEntity, CloseAndUnCloseHullAreExact) {
  TGeoPList* List = AddList(0);
  List->PolyList().Add(PListLine({{0, 0, 0}, {0, 2, 1}, {0, 0, 2}}));
  List->PolyList().Add(PListLine({{1, 1e-12, 0}, {1, 2, 1}, {1, 1e-12, 2}}));
  List->CloseHull();
  // Being on the centreline means Y exactly 0. The first line's ends qualify and it gains nothing;
  // the second line's ends at 1e-12 do not, so it gains a point at each end, 3 + 2 = 5.
  EXPECT_EQ(List->PolyList().GetPolyline(0)->Count(), 3);
  EXPECT_EQ(List->PolyList().GetPolyline(1)->Count(), 5);
  // The inserted centreplane points go again; the tiny offsets stay.
  List->UnCloseHull();
  // UnCloseHull is no plain inverse of CloseHull: ends that were on the centreline from the start
  // go as well, so the first line falls from 3 points to 1.
  EXPECT_EQ(List->PolyList().GetPolyline(0)->Count(), 1);
  EXPECT_EQ(List->PolyList().GetPolyline(1)->Count(), 3);
  // Compared exactly, because with a tolerance a centreline point at Y = 0 would pass as well.
  EXPECT_EQ(List->PolyList().GetPolyline(1)->GetPoint(0)->Y, 1e-12);
}

// The upper point is found by its Z, not by its place in the line: it is the last point of the
// first line and the first point of the second. After its removal the neighbour at Z = 1 takes the
// end position in both.
TEST_F(PListEntity, UnCloseDeckRemovesTheUpperCentrePoint) {
  TGeoPList* List = AddList(0);
  List->PolyList().Add(PListLine({{0, 0, 0}, {0, 2, 1}, {0, 0, 2}}));
  List->PolyList().Add(PListLine({{1, 0, 2}, {1, 2, 1}, {1, 0, 0}}));
  List->UnCloseDeck();
  EXPECT_EQ(List->PolyList().GetPolyline(0)->GetPoint(1)->Z, 1);
  EXPECT_EQ(List->PolyList().GetPolyline(0)->Count(), 2);
  EXPECT_EQ(List->PolyList().GetPolyline(1)->GetPoint(0)->Z, 1);
}

TEST_F(PListEntity, UnClosePolylinesIsUndone) {
  TGeoPList* List = AddList(2);
  List->ClosePolylines();
  EXPECT_TRUE(List->PolyList().GetPolyline(0)->Closed());
  List->UnClosePolylines();
  EXPECT_FALSE(List->PolyList().GetPolyline(0)->Closed());
  ASSERT_TRUE(Doc.CanUndo());
  // One undo takes back only the unclosing, so the line is closed again as ClosePolylines left it.
  Doc.Undo();
  auto* Restored = dynamic_cast<TGeoPList*>(Doc.GetObject(0));
  ASSERT_NE(Restored, nullptr);
  EXPECT_TRUE(Restored->PolyList().GetPolyline(0)->Closed());
}

// Taking one line out of two would leave a list of one, so both become polyline entities and the
// list itself leaves the document. List must not be used after the call.
TEST_F(PListEntity, ExtractSelectedOnTwoPolylinesExplodes) {
  TGeoPList* List = AddList(2);
  List->StartEditing();
  const std::vector<TGeometry*> Added = List->ExtractSelectedPolyline();
  EXPECT_EQ(Added.size(), 2u);
  EXPECT_EQ(PlinesOf(Doc).size(), 2u);
  EXPECT_EQ(Doc.Count(), 2);
}

TEST_F(PListEntity, ExtractSelectedMovesTheEditLineOut) {
  TGeoPList* List = AddList(3);
  List->StartEditing();
  List->SetEditLine(1);
  const std::vector<TGeometry*> Added = List->ExtractSelectedPolyline();
  ASSERT_EQ(Added.size(), 1u);
  EXPECT_EQ(List->PolyList().Count(), 2);
  // Section 1 stands at X = 1, so this X shows that the edit line was taken and not a neighbour.
  // Two lines remain, enough for the list to stay.
  EXPECT_EQ(static_cast<TGeoPline*>(Added[0])->Polyline().GetPoint(0)->X, 1);
}

TEST_F(PListEntity, WeldIntoOnePolylineReplacesTheList) {
  TGeoPList* List = AddList(0);
  List->PolyList().Add(PListLine({{0, 0, 0}, {1, 0, 0}}));
  List->PolyList().Add(PListLine({{1.0005, 0, 0}, {2, 0, 0}}));
  TGeometry* Replacement = nullptr;
  // The facing ends are 0.0005 apart, within the tolerance of 0.001, so the two lines join into
  // one. A polyline entity then takes the list's place and is reported through Replacement; List
  // is not used afterwards.
  List->WeldWithTolerance(0.001, &Replacement);
  ASSERT_NE(Replacement, nullptr);
  ASSERT_EQ(Doc.Count(), 1);
  EXPECT_EQ(PlinesOf(Doc).size(), 1u);
}

TEST_F(PListEntity, RegisteredAndScripted) {
  EXPECT_NE(GeometryClasses().GetClassByName("TPolylineList"), GeometryClasses().UnknownClass());
  Doc.Run({"T = NEW polylinelist", "T.Permeability = 0.95", "T.Mirrored = TRUE", "M = T.Mirrored"});
  ASSERT_EQ(Doc.Count(), 1);
  auto* List = dynamic_cast<TGeoPList*>(Doc.GetObject(0));
  ASSERT_NE(List, nullptr);
  EXPECT_DOUBLE_EQ(List->Permeability(), 0.95);
  EXPECT_TRUE(List->Mirrored());
  EXPECT_TRUE(List->Style().Contains(gsDoNotPurge));
}

TEST_F(PListEntity, ScriptPolylineAliasEditsAndRangeChecks) {
  TGeoPList* List = AddList(3);
  List->SetName("Tank");
  PListConsoleCapture Console;
  // Script indices start at 0, so Tank[2] is the third section. L refers to the list's own
  // polyline, not to a copy: adding through it raises the count from 4 to 5.
  Doc.Run({"L = Tank[2]", "L.Add(1,2,3)", "B = Tank[9]"});
  EXPECT_EQ(List->PolyList().GetPolyline(2)->Count(), 5);
  // The index out of range fails the line with the index's own error.
  bool RangeError = false;
  // rfind at position 0 tests only the start of each line, so whatever follows the message does
  // not matter, nor do other lines printed by the script.
  for (const std::string& S : Console.Lines)
    RangeError = RangeError || (S.rfind("Error: TANK[] - Parameter 1 is out of range [0, 2]", 0) == 0);
  EXPECT_TRUE(RangeError);
}

// Lists the captions depth first, each submenu entry prefixed by its parents: an item A holding B
// gives "A" and "A/B". An empty menu gives an empty list, which ends the recursion.
std::vector<std::string> PListMenuCaptions(const TGMenuItem& AMenu) {
  std::vector<std::string> Result;
  for (int I = 0; I < AMenu.Count(); ++I) {
    Result.push_back(AMenu.Items(I)->Caption);
    for (const std::string& Sub : PListMenuCaptions(*AMenu.Items(I))) Result.push_back(AMenu.Items(I)->Caption + "/" + Sub);
  }
  return Result;
}

TEST_F(PListEntity, ObjectMenuOffersSliceOnlyWithItsDialog) {
  TGeoPList* List = AddList(2);
  List->CreateObjectMenu();
  ASSERT_NE(List->CurrentObjectMenu(), nullptr);
  const std::vector<std::string> Captions = PListMenuCaptions(*List->CurrentObjectMenu());
  auto Has = [&](const std::string& C) { return std::find(Captions.begin(), Captions.end(), C) != Captions.end(); };
  EXPECT_TRUE(Has("Close / Unclose/Close Hull"));
  EXPECT_TRUE(Has("Close / Unclose/UnClose Deck"));
  EXPECT_TRUE(Has("Hull Section Sort/By X Location && Define Section Start Point"));
  EXPECT_TRUE(Has("Generate Web Frames..."));
  EXPECT_TRUE(Has("Show Compartment Outline"));
  EXPECT_FALSE(Has("Slice..."));
  // Without dialogs the generators make nothing.
  EXPECT_EQ(List->GenerateWebFrames(), nullptr);
  EXPECT_EQ(List->GeneratePolygonMesh(), nullptr);
  EXPECT_TRUE(List->Slice().empty());
  EXPECT_EQ(Doc.Count(), 1);
}

// The section edits of the menu are offered exactly when they would change the sections.
TEST_F(PListEntity, SectionEditsAreOfferedOnlyWhenTheyChangeTheSections) {
  TGeoPList* List = AddList(0);
  // Open half boxes from the centreline round to the centreline, out of X order.
  List->PolyList().Add(PListSection(3));
  List->PolyList().Add(PListSection(1));
  // Asks for the menu anew on each call, so that the answer reflects the sections as they are now.
  // A missing item is reported as a failure; returning false alone would let a renamed caption
  // pass an EXPECT_FALSE unnoticed.
  auto Enabled = [&](const std::string& AParent, const std::string& ACaption) {
    TGMenuItem* Menu = List->ObjectMenu();
    for (int I = 0; Menu != nullptr && I < Menu->Count(); ++I)
      if (Menu->Items(I)->Caption == AParent)
        for (int J = 0; J < Menu->Items(I)->Count(); ++J)
          if (Menu->Items(I)->Items(J)->Caption == ACaption) return Menu->Items(I)->Items(J)->Enabled;
    ADD_FAILURE() << AParent << "/" << ACaption << " not in the menu";
    return false;
  };
  EXPECT_FALSE(Enabled("Close / Unclose", "Close Hull")) << "both ends already on the centreline";
  EXPECT_TRUE(Enabled("Close / Unclose", "UnClose Hull"));
  EXPECT_TRUE(Enabled("Close / Unclose", "Close Polylines"));
  EXPECT_FALSE(Enabled("Close / Unclose", "UnClose Polylines")) << "none is closed";
  // Each half box ends at (X,0,2), an upper centreline point that UnCloseDeck can remove.
  EXPECT_TRUE(Enabled("Close / Unclose", "UnClose Deck"));
  EXPECT_TRUE(Enabled("Hull Section Sort", "By X Location"));
  List->SortByX();
  EXPECT_FALSE(Enabled("Hull Section Sort", "By X Location")) << "already in X order";
  List->ClosePolylines();
  EXPECT_FALSE(Enabled("Close / Unclose", "Close Polylines"));
  EXPECT_TRUE(Enabled("Close / Unclose", "UnClose Polylines"));
  List->UnClosePolylines();
  // Removes both ends at Y = 0 from each box, leaving two points at Y = 2. With no centreline
  // point left, both UnClose items are disabled, and Close Hull has points to add again.
  List->UnCloseHull();
  EXPECT_TRUE(Enabled("Close / Unclose", "Close Hull"));
  EXPECT_FALSE(Enabled("Close / Unclose", "UnClose Hull"));
  EXPECT_FALSE(Enabled("Close / Unclose", "UnClose Deck"));
}

TEST_F(PListEntity, ShellThicknessOffsetsEverySectionAndIsUndone) {
  TGeoPList* List = AddList(2);
  // Point 1 is the outer corner at Y = 2. The later checks ask that the offset moves it, and that
  // a single undo brings this value back.
  const double Before = List->PolyList().GetPolyline(0)->GetPoint(1)->Y;
  List->AddShellThickness(0.1);
  EXPECT_NE(List->PolyList().GetPolyline(0)->GetPoint(1)->Y, Before);
  EXPECT_EQ(List->PolyList().Count(), 2);
  Doc.Undo();
  auto* Restored = dynamic_cast<TGeoPList*>(Doc.GetObject(0));
  ASSERT_NE(Restored, nullptr);
  EXPECT_DOUBLE_EQ(Restored->PolyList().GetPolyline(0)->GetPoint(1)->Y, Before);
}

TEST_F(PListEntity, SortByXOrdersTheSections) {
  TGeoPList* List = AddList(0);
  List->PolyList().Add(PListSection(3));
  List->PolyList().Add(PListSection(1));
  List->SortByX();
  EXPECT_EQ(List->PolyList().GetPolyline(0)->GetPoint(0)->X, 1);
}

} // namespace
