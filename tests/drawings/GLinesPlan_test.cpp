// The lines plan kept in a document: its block written and read back, the command that finds or
// makes it for the one selected entity with contours, the first opening's stations and
// reflection plane measured against the hull's own extents, the curves it refers to, its undo
// step and its purge with the hull.
#include <gtest/gtest.h>

#include <sstream>
#include <algorithm>
#include <cmath>
#include <vector>

#include "drawings/GLinesPlan.h"
#include "entities/curves/GeoBox.h"
#include "entities/curves/GeoContours.h"
#include "entities/curves/GeoPline.h"
#include "foundation/Exception.h"
#include "model/GeometryClasses.h"
#include "model/document/GeometryInterface.h"

namespace hulvane {
namespace {

// Drops a trailing carriage return so that both line ending styles compare alike. The last newline
// adds no extra entry: "a\n\n" gives "a" and one empty string, which is how a block's closing
// blank line shows up.
std::vector<std::string> Lines(const std::string& AText) {
  std::vector<std::string> Result;
  std::istringstream In(AText);
  for (std::string Line; std::getline(In, Line);) {
    if (!Line.empty() && Line.back() == '\r') Line.pop_back();
    Result.push_back(Line);
  }
  return Result;
}

std::string Saved(TGeoLinesPlan& APlan) {
  std::ostringstream Out;
  APlan.Save(Out);
  return Out.str();
}

// The block without its header line, as the document reader hands it to Load.
std::string Body(const std::string& ABlock) { return ABlock.substr(ABlock.find('\n') + 1); }

void LoadText(TGeoLinesPlan& APlan, const std::string& AText) {
  std::istringstream In(AText);
  APlan.Load(In);
}

// Every test gets a fresh fixture and so an empty document. Add takes ownership of each entity;
// the pointers the helpers return are only borrowed from Doc.
class LinesPlanDocument : public ::testing::Test {
protected:
  // Runs before each test, so within one process the same classes are registered again and again.
  void SetUp() override {
    RegisterGeometryClass(GeoBoxClass());
    RegisterGeometryClass(GeoPlineClass());
    RegisterGeometryClass(GeoContoursClass());
    RegisterLinesPlanClasses();
  }
  // L, B and T are full sizes and X, Y, Z the centre. The usual hull (10, 3, 2 at 5, 0, 1)
  // therefore spans X 0 to 10, Y -1.5 to 1.5 and Z 0 to 2.
  TGeometry* AddBox(const char* AName, double L, double B, double T, double X, double Y, double Z) {
    auto Box = std::make_unique<TGeoBox>();
    Box->Box().SetBox(L, B, T, X, Y, Z);
    Box->SetName(AName);
    return Doc.Add(std::move(Box));
  }
  // All curves share the same two points and differ only in name, which is what a plan's
  // references go by. A curve also serves as the entity without contours.
  TGeometry* AddCurve(const char* AName) {
    auto Curve = std::make_unique<TGeoPline>();
    Curve->Polyline().Add(0, 0, 0);
    Curve->Polyline().Add(5, 1, 1);
    Curve->SetName(AName);
    return Doc.Add(std::move(Curve));
  }
  // Scans the document afresh on each call, so it is the way to find a plan again after an undo or
  // a deletion.
  std::vector<TGeoLinesPlan*> Plans() {
    std::vector<TGeoLinesPlan*> Result;
    for (int I = 0; I < Doc.Count(); ++I)
      if (auto* P = dynamic_cast<TGeoLinesPlan*>(Doc.GetObject(I))) Result.push_back(P);
    return Result;
  }
  // Clears the whole document first, since the command depends on exactly one entity being
  // selected.
  void SelectOnly(std::initializer_list<TGeometry*> AEntities) {
    for (int I = 0; I < Doc.Count(); ++I) Doc.GetObject(I)->SetSelected(false);
    for (TGeometry* G : AEntities) G->SetSelected(true);
  }

  TGeometryInterface Doc;
};

TEST_F(LinesPlanDocument, BlockWithEveryOptionAndTwoCurvesReadsBackLineForLine) {
  TGeometry* Hull = AddBox("Hull", 10, 3, 2, 5, 0, 1);
  AddCurve("Sheer");
  AddCurve("Chine");
  TGeoLinesPlan* Plan = TGeoDataAssociation::FindOrAdd<TGeoLinesPlan>(Doc, *Hull);
  // The last argument counts intervals, not stations: 0 to 10 in 4 steps gives five values 2.5
  // apart. They are written as (start, end, step), while the three Z values below are listed one
  // by one.
  Plan->Contours().AddContours(ccX, 0, 10, 4);
  Plan->Contours().AddContour(ccY, 0.75);
  Plan->Contours().AddContours(ccZ, 0.5, 1.5, 2);
  TLinesPlanSettings& S = Plan->Settings();
  // The values are positional and must follow the member order of TLinesPlanSettings. S is a
  // reference, so this assignment changes the plan itself. The station colour 0x123456 is written
  // as $00123456, whereas the others are written by name.
  S = {lpRight, sdoMedium, clNavy, 0x123456, clOlive, clPurple, clTeal, 1.25, 5.5, 0.3, 0.15,
       true, true, false, true, true, true, true, false};
  Plan->Curves().Add("Sheer");
  Plan->Curves().Add("Chine");
  const std::string Block = Saved(*Plan);
  // The order of the lines is part of the format. The final empty string stands for the blank line
  // that closes the block after the curve names.
  const std::vector<std::string> Expected = {
      "[TLinesPlan]", "Geometry=Hull", "X=(0, 10, 2.5)", "Y=0.75", "Z=0.5, 1, 1.5", "Layout=lpRight",
      "DigitisationQuality=sdoMedium", "GridColor=clNavy", "StationColor=$00123456", "WaterlineColor=clOlive",
      "ButtockColor=clPurple", "SurfaceBorderColor=clTeal", "ViewGap=1.250", "ReflectPlane=5.500",
      "GridTextSize=0.300", "ContourTextSize=0.150", "FlipSections=TRUE", "FlipWaterlines=TRUE",
      "ShowGrid=FALSE", "ShowBorder=TRUE", "ShowInformationBox=TRUE", "ShowGridText=TRUE",
      "ShowContourText=TRUE", "ShowSurfaceBorders=FALSE", "CurveCount=2", "Sheer", "Chine", ""};
  const std::vector<std::string> Written = Lines(Block);
  // Stops here on a different length, because the loop below indexes both vectors by the expected
  // size.
  ASSERT_EQ(Written.size(), Expected.size()) << Block;
  for (size_t I = 0; I < Expected.size(); ++I)
    EXPECT_EQ(Written[I], Expected[I]);

  // This plan belongs to no document, so nothing can resolve "Hull", yet the name must survive for
  // the second save to equal the first.
  TGeoLinesPlan Again;
  LoadText(Again, Body(Block));
  EXPECT_TRUE(Again.Initialised());
  EXPECT_EQ(Again.Settings(), S);
  EXPECT_EQ(Again.Contours().XContours().Count(), 5);
  EXPECT_EQ(Again.Contours().ZContours().Count(), 3);
  EXPECT_EQ(Saved(Again), Block);
}

TEST_F(LinesPlanDocument, NoCurvesEndTheBlockRightAfterTheirCount) {
  TGeometry* Hull = AddBox("Hull", 10, 3, 2, 5, 0, 1);
  TGeoLinesPlan* Plan = TGeoDataAssociation::FindOrAdd<TGeoLinesPlan>(Doc, *Hull);
  const std::string Block = Saved(*Plan);
  const size_t At = Block.find("CurveCount=0");
  ASSERT_NE(At, std::string::npos) << Block;
  const std::string Tail = Block.substr(At);
  // Compares the whole rest of the block, so anything between the count and the closing blank
  // line, or after it, fails. Either line ending is accepted.
  EXPECT_TRUE(Tail == "CurveCount=0\n\n" || Tail == "CurveCount=0\r\n\r\n") << Tail;
}

TEST_F(LinesPlanDocument, GridTextIsKeptApartFromTheGrid) {
  // All four combinations make the round trip, so a reader that derived one flag from the other
  // would fail where the two differ.
  for (const bool Grid : {false, true})
    for (const bool GridText : {false, true}) {
      TGeoLinesPlan Plan;
      Plan.Settings().ShowGrid = Grid;
      Plan.Settings().ShowGridText = GridText;
      TGeoLinesPlan Again;
      LoadText(Again, Body(Saved(Plan)));
      EXPECT_EQ(Again.Settings().ShowGrid, Grid);
      EXPECT_EQ(Again.Settings().ShowGridText, GridText) << "grid " << Grid;
    }
}

TEST_F(LinesPlanDocument, ValuesAreReadInTheirLooseForms) {
  struct Case {
    const char* Line;
    std::function<bool(const TLinesPlanSettings&)> Holds;
  };
  // Keys ignore case and surrounding spaces, enumeration names may drop their prefix, and a comma
  // works as a decimal point. An unknown layout falls back to lpAbove and an unknown quality to
  // sdoContoursHigh. Lines with an unknown key or no equals sign leave the defaults. Exact
  // comparison is fine because 1.5 and -2.25 have exact binary forms.
  const Case Cases[] = {
      {"Layout=lpRight", [](const auto& S) { return S.Layout == lpRight; }},
      {"Layout=Right", [](const auto& S) { return S.Layout == lpRight; }},
      {"  layout = centre ", [](const auto& S) { return S.Layout == lpCentre; }},
      {"Layout=Sideways", [](const auto& S) { return S.Layout == lpAbove; }},
      {"DigitisationQuality=Low", [](const auto& S) { return S.Quality == sdoLow; }},
      {"DigitisationQuality=sdoHydrostatics", [](const auto& S) { return S.Quality == sdoHydrostatics; }},
      {"DigitisationQuality=Best", [](const auto& S) { return S.Quality == sdoContoursHigh; }},
      {"ViewGap=1,5", [](const auto& S) { return S.ViewGap == 1.5; }},
      {"REFLECTPLANE=-2.25", [](const auto& S) { return S.ReflectPlane == -2.25; }},
      {"ShowBorder=true", [](const auto& S) { return S.ShowBorder; }},
      {"ShowGrid=False", [](const auto& S) { return !S.ShowGrid; }},
      {"GridColor=clRed", [](const auto& S) { return S.GridColor == clRed; }},
      {"GridColor=$000000FF", [](const auto& S) { return S.GridColor == 0xFF; }},
      {"GridColor=255", [](const auto& S) { return S.GridColor == 255; }},
      {"Unknown=3", [](const auto& S) { return S == TLinesPlanSettings(); }},
      {"no equals sign", [](const auto& S) { return S == TLinesPlanSettings(); }},
  };
  for (const Case& C : Cases) {
    TGeoLinesPlan Plan;
    // The second newline is the blank line that ends the block.
    LoadText(Plan, std::string(C.Line) + "\n\n");
    EXPECT_TRUE(C.Holds(Plan.Settings())) << C.Line;
    // Loading marks the plan as initialised even when its one line was ignored.
    EXPECT_TRUE(Plan.Initialised()) << C.Line;
  }
}

TEST_F(LinesPlanDocument, ValuesThatCannotBeConvertedAreRefusedNamingTheirLine) {
  // Unlike layouts and qualities, a bad number, flag or colour is an error. So is a curve count
  // larger than the names that follow, whether a blank line or the next header cuts the list
  // short.
  for (const char* Text : {"ViewGap=wide\n", "ShowGrid=yes\n", "GridColor=mauve\n", "CurveCount=two\n",
                           "CurveCount=3\nSheer\n\n", "CurveCount=2\nSheer\n[TBox]\n"}) {
    TGeoLinesPlan Plan;
    try {
      LoadText(Plan, Text);
      // Records the failure without leaving the test, so the remaining texts are still tried.
      ADD_FAILURE() << "accepted: " << Text;
    } catch (const EReadError& E) {
      const std::string Message = E.what();
      EXPECT_NE(Message.find("TLinesPlan"), std::string::npos) << Message;
    }
  }
}

TEST_F(LinesPlanDocument, ABlockCutShortLeavesTheNextHeaderAlone) {
  TGeoLinesPlan Plan;
  // There is no closing blank line here, so the header of the next block is the only sign that the
  // plan has ended.
  std::istringstream In("Geometry=Hull\nShowGrid=FALSE\n[TBox]\nName=Other\n");
  Plan.Load(In);
  EXPECT_EQ(Plan.AssociatedName(), "Hull");
  EXPECT_FALSE(Plan.Settings().ShowGrid);
  std::string Next;
  // Load must leave the header unread in the stream, otherwise the document reader would miss the
  // next entity.
  std::getline(In, Next);
  EXPECT_EQ(Next, "[TBox]");
}

TEST_F(LinesPlanDocument, CommandDoesNothingWithoutExactlyOneEntityWithContours) {
  TGeometry* Hull = AddBox("Hull", 10, 3, 2, 5, 0, 1);
  TGeometry* Other = AddBox("Other", 4, 2, 1, 20, 0, 0.5);
  TGeometry* Curve = AddCurve("Sheer");
  // Nothing selected, two entities with contours, and a single entity without them.
  const std::vector<std::vector<TGeometry*>> Selections = {{}, {Hull, Other}, {Curve}};
  for (const auto& Selection : Selections) {
    for (int I = 0; I < Doc.Count(); ++I) Doc.GetObject(I)->SetSelected(false);
    for (TGeometry* G : Selection) G->SetSelected(true);
    EXPECT_FALSE(CanGenerateLinesPlan(&Doc)) << Selection.size();
    // The command is run even though the query has just refused, so it has to check the selection
    // itself.
    Doc.Command("cmdLinesPlan");
    EXPECT_TRUE(Plans().empty()) << Selection.size() << " selected";
  }
  EXPECT_FALSE(CanGenerateLinesPlan(nullptr));
}

TEST_F(LinesPlanDocument, FirstOpeningReflectsAtMidLengthWithAReadableSetOfStations) {
  struct Case {
    double L, B, T, X, Y, Z;
  };
  // A box of length L centred at X spans X - L/2 to X + L/2: its middle is X. Without a design
  // draught the plan takes eleven sections L/10 apart from end to end, five waterlines T/6 apart
  // above the bottom and four buttocks at fifths of the larger half-breadth, on that side.
  for (const Case& C : {Case{10, 3, 2, 5, 0, 1}, Case{37, 8, 4.5, -3.5, 1, -2}}) {
    // Each case has its own document, so no plan or selection carries over from the case before.
    TGeometryInterface Document;
    auto Box = std::make_unique<TGeoBox>();
    Box->Box().SetBox(C.L, C.B, C.T, C.X, C.Y, C.Z);
    Box->SetName("Hull");
    TGeometry* Hull = Document.Add(std::move(Box));
    Hull->SetSelected(true);
    ASSERT_TRUE(CanGenerateLinesPlan(&Document));
    Document.Command("cmdLinesPlan");
    // The command adds the plan behind the hull, so it is the last object.
    auto* Plan = dynamic_cast<TGeoLinesPlan*>(Document.GetObject(Document.Count() - 1));
    ASSERT_NE(Plan, nullptr);
    EXPECT_EQ(Plan->Geometry(), Hull);
    EXPECT_TRUE(Plan->Initialised());
    EXPECT_NEAR(Plan->Settings().ReflectPlane, C.X, 1e-9);
    const TContours& S = Plan->Contours();
    ASSERT_EQ(S.XContours().Count(), 11);
    ASSERT_EQ(S.ZContours().Count(), 5);
    ASSERT_EQ(S.YContours().Count(), 4);
    // Eleven values with both ends included: the second box runs from -22 to 15 in steps of 3.7.
    for (int I = 0; I <= 10; ++I) EXPECT_NEAR(S.XContours().GetValue(I), C.X - C.L / 2 + C.L * I / 10, 1e-9);
    // Bottom and top are left out: the second box has its bottom at -4.25, so its waterlines run
    // from -3.5 to -0.5 in steps of 0.75.
    for (int I = 0; I < 5; ++I) EXPECT_NEAR(S.ZContours().GetValue(I), C.Z - C.T / 2 + C.T * (I + 1) / 6, 1e-9);
    // The larger distance from the centreline to a side of the box: 1 + 4 = 5 in the second case,
    // which puts the buttocks at 1, 2, 3 and 4.
    const double HalfBreadth = std::abs(C.Y) + C.B / 2;
    const double Side = C.Y >= 0 ? 1 : -1;
    std::vector<double> Buttocks;
    for (int I = 0; I < 4; ++I) Buttocks.push_back(S.YContours().GetValue(I));
    // Sorts outward from the centreline, so the check does not depend on the stored order.
    // Multiplying by Side makes the same comparison work for negative values.
    std::sort(Buttocks.begin(), Buttocks.end(), [Side](double A, double B) { return Side * A < Side * B; });
    for (int I = 0; I < 4; ++I) EXPECT_NEAR(Buttocks[size_t(I)], Side * HalfBreadth * (I + 1) / 5, 1e-9);
    // The double negation passes only when the mode is vmHide: a new plan starts hidden.
    EXPECT_FALSE(Plan->Visible() != vmHide);
  }
}

TEST_F(LinesPlanDocument, DocumentStationsAreTakenOnAFirstOpening) {
  TGeometry* Hull = AddBox("Hull", 10, 3, 2, 5, 0, 1);
  // Five sections at 1, 3, 5, 7 and 9, with one waterline and no buttocks. Once the document has
  // stations, the computed defaults are not used, not even for the kind left empty.
  Doc.Contours()->AddContours(ccX, 1, 9, 4);
  Doc.Contours()->AddContour(ccZ, 0.4);
  SelectOnly({Hull});
  Doc.Command("cmdLinesPlan");
  ASSERT_EQ(Plans().size(), 1u);
  const TContours& S = Plans()[0]->Contours();
  EXPECT_EQ(S.XContours().Count(), 5);
  EXPECT_EQ(S.YContours().Count(), 0);
  ASSERT_EQ(S.ZContours().Count(), 1);
  EXPECT_DOUBLE_EQ(S.ZContours().First(), 0.4);
}

TEST_F(LinesPlanDocument, RunningTheCommandTwiceReusesTheEntityAndItsSettings) {
  TGeometry* Hull = AddBox("Hull", 10, 3, 2, 5, 0, 1);
  SelectOnly({Hull});
  Doc.Command("cmdLinesPlan");
  ASSERT_EQ(Plans().size(), 1u);
  TGeoLinesPlan* First = Plans()[0];
  First->Settings().Layout = lpOverlayed;
  First->Settings().ReflectPlane = 2;
  // 7.5 lies between the default stations 0, 1 … 10, so the count becomes 12. A second run that
  // computed the defaults again would return to 11 stations and a reflection plane at 5.
  First->Contours().AddContour(ccX, 7.5);
  Doc.Command("cmdLinesPlan");
  ASSERT_EQ(Plans().size(), 1u);
  EXPECT_EQ(Plans()[0], First);
  EXPECT_EQ(First->Settings().Layout, lpOverlayed);
  EXPECT_EQ(First->Settings().ReflectPlane, 2);
  EXPECT_EQ(First->Contours().XContours().Count(), 12);
}

TEST_F(LinesPlanDocument, ClosingStoresTheSettingsAsOneUndoStep) {
  TGeometry* Hull = AddBox("Hull", 10, 3, 2, 5, 0, 1);
  SelectOnly({Hull});
  Doc.Command("cmdLinesPlan");
  TGeoLinesPlan* Plan = Plans().at(0);
  const TLinesPlanSettings Before = Plan->Settings();
  // Counted before the session opens, so opening it, making both edits and storing them may add
  // just one step between them.
  const int Steps = Doc.UndoManager()->UndoStack().Count();
  TLinesPlanSession Session;
  Session.LoadEntity(*Plan);
  Session.LinesPlan().SetLayout(lpCentre);
  Session.LinesPlan().SetGridText(false);
  Session.StoreSettings();
  EXPECT_EQ(Doc.UndoManager()->UndoStack().Count(), Steps + 1);
  EXPECT_EQ(Plan->Settings().Layout, lpCentre);
  EXPECT_FALSE(Plan->Settings().ShowGridText);
  Doc.Undo();
  // The plan is looked up again because the old pointer is not relied on after an undo.
  TGeoLinesPlan* Restored = Plans().at(0);
  EXPECT_EQ(Restored->Settings(), Before);
}

TEST_F(LinesPlanDocument, TickedCurvesBecomeReferencesAndUntickedOnesAreDropped) {
  TGeometry* Hull = AddBox("Hull", 10, 3, 2, 5, 0, 1);
  TGeometry* Sheer = AddCurve("Sheer");
  TGeometry* Chine = AddCurve("Chine");
  TGeoLinesPlan* Plan = TGeoDataAssociation::FindOrAdd<TGeoLinesPlan>(Doc, *Hull);
  {
    TLinesPlanSession Session;
    Session.LoadEntity(*Plan);
    // Only the two curves are offered, in document order; the hull and the plan itself are not
    // counted.
    ASSERT_EQ(Session.CurveCount(), 2);
    EXPECT_EQ(Session.Curve(0), Sheer);
    EXPECT_EQ(Session.Curve(1), Chine);
    Session.ToggleCurve(0);
    Session.ToggleCurve(1);
    EXPECT_EQ(Session.LinesPlan().AdditionalCurves().Count(), 2);
    Session.StoreSettings();
  }
  ASSERT_EQ(Plan->Curves().Count(), 2);
  {
    // A new session has to rebuild its ticks from the references stored by the first one.
    TLinesPlanSession Session;
    Session.LoadEntity(*Plan);
    EXPECT_TRUE(Session.Ticked(0));
    EXPECT_TRUE(Session.Ticked(1));
    EXPECT_EQ(Session.LinesPlan().AdditionalCurves().Count(), 2);
    // The same call that ticked the curve now unticks it. With Sheer gone, Chine moves up to index
    // 0.
    Session.ToggleCurve(0);
    Session.StoreSettings();
  }
  ASSERT_EQ(Plan->Curves().Count(), 1);
  EXPECT_EQ(Plan->Curves().GetReference(0)->Geometry(), Chine);
}

TEST_F(LinesPlanDocument, CopyFromContoursWithoutDocumentStationsChangesNothing) {
  TGeometry* Hull = AddBox("Hull", 10, 3, 2, 5, 0, 1);
  TGeoLinesPlan* Plan = TGeoDataAssociation::FindOrAdd<TGeoLinesPlan>(Doc, *Hull);
  TLinesPlanSession Session;
  Session.LoadEntity(*Plan);
  // FindOrAdd only creates the plan; loading it into a session is what fills in the default
  // stations.
  ASSERT_EQ(Session.LinesPlan().Stations().XContours().Count(), 11);
  // FindContours only looks, so it leaves the document without stations for the first copy.
  // Contours() further down supplies the entity when there is none.
  ASSERT_EQ(Doc.FindContours(), nullptr);
  Session.CopyFromContours(ccX);
  EXPECT_EQ(Session.LinesPlan().Stations().XContours().Count(), 11);
  Doc.Contours()->AddContours(ccX, 0.5, 9.5, 3);
  Session.CopyFromContours(ccX);
  // Three intervals give 0.5, 3.5, 6.5 and 9.5. The copy replaces the eleven old sections; adding
  // to them would leave more than four.
  EXPECT_EQ(Session.LinesPlan().Stations().XContours().Count(), 4);
  EXPECT_EQ(Session.LinesPlan().Stations().YContours().Count(), 4) << "other kinds untouched";
}

TEST_F(LinesPlanDocument, AssignCopiesTheBindingStationsCurvesAndSettings) {
  TGeometry* Hull = AddBox("Hull", 10, 3, 2, 5, 0, 1);
  AddCurve("Sheer");
  TGeoLinesPlan* Plan = TGeoDataAssociation::FindOrAdd<TGeoLinesPlan>(Doc, *Hull);
  Plan->Contours().AddContour(ccY, 0.5);
  Plan->Curves().Add("Sheer");
  Plan->Settings().FlipSections = true;
  // The copy is never added to the document, so its link to the hull can come only from Assign.
  TGeoLinesPlan Copy;
  Copy.Assign(*Plan);
  EXPECT_TRUE(Copy.Initialised());
  EXPECT_EQ(Copy.Geometry(), Hull);
  EXPECT_EQ(Copy.Settings(), Plan->Settings());
  EXPECT_EQ(Copy.Contours().YContours().Count(), 1);
  ASSERT_EQ(Copy.Curves().Count(), 1);
  EXPECT_EQ(Copy.Curves().GetReference(0)->Name(), "Sheer");
}

TEST_F(LinesPlanDocument, ThePlanGoesWithItsHull) {
  TGeometry* Hull = AddBox("Hull", 10, 3, 2, 5, 0, 1);
  TGeoLinesPlan* Plan = TGeoDataAssociation::FindOrAdd<TGeoLinesPlan>(Doc, *Hull);
  EXPECT_FALSE(Plan->RequiresPurge());
  Doc.Delete(Hull);
  // Either outcome is accepted: the plan has already gone with the hull, or it remains and asks to
  // be purged. The plans are fetched anew, as the earlier pointer may no longer be valid.
  EXPECT_TRUE(Plans().empty() || Plans()[0]->RequiresPurge());
}

} // namespace
} // namespace hulvane
