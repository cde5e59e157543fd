#include "crossnet/entities/GCNLofting.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

#include "crossnet/entities/CNEntityFixtures.h"
#include "entities/curves/GeoBSpline.h"
#include "foundation/Console.h"
#include "kernel/BSpline.h"
#include "model/GeometryMenu.h"
#include "model/GeometryMessages.h"
#include "model/document/UndoManager.h"
#include "script/Parser.h"
#include "support/RecordingGraphics.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;

// Silences console output for as long as the object lives and puts the earlier procedure back in
// the destructor, so it is restored even when an assertion leaves the test body early.
struct GCNLoftingQuietConsole {
  TConsoleProcedure Previous;
  GCNLoftingQuietConsole() : Previous(GlobalConsole->WritelnProc()) {
    GlobalConsole->SetWritelnProc([](const std::string&) {});
  }
  ~GCNLoftingQuietConsole() { GlobalConsole->SetWritelnProc(Previous); }
};

// A loft node of fixed lines: two sections of three straight segments each.
class GCNLoftingFixedLoft : public TCNLoftSurface {
public:
  GCNLoftingFixedLoft() : Refs(std::make_unique<TCNCurveReferences>(this)) {
    // Gives planes x = 2 and x = 4 with three segments each, six in all. Every segment goes from
    // (X, S, 0) to (X, S + 1, 1), so the next one does not start where the last one ended.
    for (double X : {2.0, 4.0}) {
      auto* Curve = new TCNLoftCurve(TCNLoftPlane{lpX, X});
      for (int S = 0; S < 3; ++S) {
        TBSpline Segment;
        Segment.Add(X, S, 0);
        Segment.Add(X, S + 1, 1);
        Curve->Add(Segment);
      }
      // Each curve goes into two lists: Owned is there to free it, and Sections is the one handed
      // out as the section family.
      Owned.Add(Curve);
      Sections.Add(Curve);
    }
  }
  ~GCNLoftingFixedLoft() override {
    // Refs is the first member and would otherwise be destroyed last, after the lists. It was
    // built with a pointer to this object, so it is released while the rest is still whole.
    Sections.Clear();
    Refs.reset();
  }
  TCNCurveReferences& Curves() override { return *Refs; }
  TMaxMin Size() override { return Sections.Size(); }
  TCNLoftCurves& SectionCurves() override { return Sections; }
  TCNLoftCurves& ButtockCurves() override { return Empty; }
  TCNLoftCurves& WaterlineCurves() override { return Empty; }
  std::unique_ptr<TPolyline> GenerateSection(double) override { return nullptr; }
  void Intersect(const TMPlane&, TCNIntersectionPoints&) override {}

  std::unique_ptr<TCNCurveReferences> Refs;
  TCNLoftCurveList Owned;
  TCNLoftCurves Sections;
  TCNLoftCurves Empty;
};

// Puts the fixed surface into an entity that a document can hold. The style gsDoNotPurge keeps it
// there although it has no network curves of its own.
class GCNLoftingFixedEntity : public TGeoCNLoftSurface {
public:
  GCNLoftingFixedEntity() {
    AdoptLoftSurface(std::make_unique<GCNLoftingFixedLoft>());
    SetName("Fixed");
    TGeomStyles Styles = Style();
    Styles.Include(gsDoNotPurge);
    SetStyle(Styles);
  }
  TCNLoftSurfaceRepresentation* Representation() override { return MakeRepresentation(); }
};

class GCNLoftingEntityTest : public ::testing::Test {
protected:
  // Both classes are registered, because the documents loaded here hold loft blocks and curve
  // blocks side by side.
  GCNLoftingEntityTest() {
    RegisterGeometryClass(GeoCNLoftingClass());
    RegisterGeometryClass(GeoCNCurveClass());
  }

  void LoadDocument(const std::string& AText) {
    const std::filesystem::path Path =
        std::filesystem::temp_directory_path() /
        ("cnlofting_entity_" + std::to_string(reinterpret_cast<uintptr_t>(this)) + ".geo");
    {
      // The stream is closed at the end of this scope, so the text is complete on disk before it
      // is loaded.
      std::ofstream F(Path, std::ios::binary);
      F << AText;
    }
    Doc.LoadFromFile(Path.string());
    std::filesystem::remove(Path);
  }

  // A hull of keel, sheer and midship section.
  void AddHull() {
    CNEntityAddCurve(Doc, "Keel", {{0, 0, 0}, {50, 0, 0}, {100, 0, 0}});
    CNEntityAddCurve(Doc, "Sheer", {{0, 0, 10}, {50, 10, 10}, {100, 6, 10}});
    // Midship starts at the middle point of Keel, (50, 0, 0), and ends at that of Sheer, (50, 10,
    // 10). The curves meet by their coordinates; no bead or vertex ties them.
    CNEntityAddCurve(Doc, "Midship", {{50, 0, 0}, {50, 8, 3}, {50, 10, 10}});
  }

  // The document owns the loft and the returned pointer is borrowed. The loft has no curves yet.
  TGeoCNLofting* AddLoft() {
    auto Loft = std::make_unique<TGeoCNLofting>();
    Loft->SetName("L1");
    return static_cast<TGeoCNLofting*>(Doc.Add(std::move(Loft)));
  }

  // Quiet is declared before Doc and so destroyed after it, which keeps the console silent while
  // the document is torn down.
  GCNLoftingQuietConsole Quiet;
  TGeometryInterface Doc;
};

TEST_F(GCNLoftingEntityTest, IdentityOfTheClassAndTheEntity) {
  const TGeometryClassDescriptor& Class = GeoCNLoftingClass();
  EXPECT_EQ("Crossnet Lofting", Class.EntityName());
  EXPECT_EQ("TCNLofting", Class.DataClassName());
  EXPECT_EQ(83, Class.IconIndex());
  TGeoCNLofting Loft;
  EXPECT_EQ("CNLofting1", Loft.GetName());
  EXPECT_EQ(&Loft.Lofting(), Loft.GetData());
  // The style says that the entity can have contours, but the state is not set on a fresh loft,
  // even though its family flags start as on.
  EXPECT_FALSE(Loft.State().Contains(gsContours));
  EXPECT_TRUE(Loft.Style().Contains(gsHasContours));
  EXPECT_TRUE(Loft.Style().Contains(gsHasSectionArea));
  Loft.SetName("Renamed");
  EXPECT_EQ("Renamed", Loft.Lofting().Name());
}

TEST_F(GCNLoftingEntityTest, TheBlockKeepsTheFlagsAndTheDraught) {
  AddHull();
  TGeoCNLofting* Loft = AddLoft();
  Loft->AddCurve("Keel");
  // The curve is found without regard to case, and the block below writes the node's own name:
  // "sheer" is saved as "Sheer".
  Loft->AddCurve("sheer");
  Loft->SetDrawSections(false);
  Loft->SetDrawSectionCurvature(true);
  Loft->SetStoredDesignDraught(4.25);
  const std::string Block = CNEntityBlock(*Loft);
  // Position 0 means that the block begins with this text, so nothing may come before the header
  // and the curves keep the order in which they were added.
  EXPECT_EQ(0u, Block.find("[TCNLofting]\r\nName=L1\r\nNumCurves=2\r\nKeel\r\nSheer\r\n"));
  EXPECT_NE(std::string::npos, Block.find("DrawSections=FALSE\r\nDrawWaterlines=TRUE\r\nDrawButtocks=TRUE\r\n"
                                          "DrawSectionCurvature=TRUE\r\nDesignDraught=4.250\r\n"
                                          "DrawContourColors=TRUE\r\n\r\n"));

  TGeoCNLofting Back;
  // Cuts off the header line, because Load expects the stream to stand after it.
  std::istringstream In(Block.substr(Block.find("\n") + 1));
  Back.Load(In);
  EXPECT_FALSE(Back.GetDrawSections());
  EXPECT_TRUE(Back.GetDrawWaterlines());
  EXPECT_TRUE(Back.GetDrawSectionCurvature());
  // Neither state is written as a key of its own. They follow from the flags that were read:
  // section curvature is on, and waterlines and buttocks are still drawn.
  EXPECT_TRUE(Back.State().Contains(gsCurveCurvature));
  EXPECT_TRUE(Back.State().Contains(gsContours));
  EXPECT_TRUE(Back.HasDesignDraughtToSave());
  EXPECT_DOUBLE_EQ(4.25, Back.DesignDraughtToSave());
  // The pending draught moves into the representation when it is made.
  EXPECT_DOUBLE_EQ(4.25, Back.Representation()->Draught());
  EXPECT_TRUE(Back.GetHasDesignDraught());

  // Missing keys keep the defaults.
  TGeoCNLofting Bare;
  std::istringstream BareIn(
      "Name=L9\r\nNumCurves=0\r\n" + std::string(20 * 0, ' ') +
      "Stage1Plane=Waterlines\r\nGenerateStage1Curves=TRUE\r\nStage2Plane=Buttocks\r\nGenerateStage2Curves=TRUE\r\n"
      "InterpolateControlCurves=TRUE\r\nInterpolateStage1Curves=TRUE\r\nGenerateStage3Curves=TRUE\r\n"
      "InterpolateControlCurves=TRUE\r\nInterpolateStage1Curves=TRUE\r\nInterpolateStage2Curves=TRUE\r\n"
      "Stage1Plane=Waterlines\r\nGenerateStage1Curves=TRUE\r\nStage2Plane=Buttocks\r\nGenerateStage2Curves=TRUE\r\n"
      "InterpolateControlCurves=TRUE\r\nInterpolateStage1Curves=TRUE\r\nGenerateStage3Curves=TRUE\r\n"
      "InterpolateControlCurves=TRUE\r\nInterpolateStage1Curves=TRUE\r\nInterpolateStage2Curves=TRUE\r\n"
      "Sections=\r\nWaterlines=\r\nButtocks=\r\nDrawWaterlines=FALSE\r\n\r\n");
  // The block has a key for the waterlines alone, so those are off while sections stay on and
  // curvature stays off. Without a draught key there is no draught to save.
  Bare.Load(BareIn);
  EXPECT_EQ("L9", Bare.GetName());
  EXPECT_TRUE(Bare.GetDrawSections());
  EXPECT_FALSE(Bare.GetDrawWaterlines());
  EXPECT_FALSE(Bare.GetDrawSectionCurvature());
  EXPECT_FALSE(Bare.State().Contains(gsCurveCurvature));
  EXPECT_FALSE(Bare.HasDesignDraughtToSave());
}

TEST_F(GCNLoftingEntityTest, ADocumentWithTheLoftBeforeItsCurvesLoads) {
  std::ostringstream Text;
  {
    // The loft is written first and its curves after it, so on loading its names refer to curves
    // that have not been read yet.
    AddHull();
    TGeoCNLofting* Loft = AddLoft();
    for (const char* N : {"Keel", "Sheer", "Midship"}) Loft->AddCurve(N);
    Loft->Lofting().SectionIntersects().Add(25.0);
    Text << CNEntityBlock(*Loft);
    for (const char* N : {"Keel", "Sheer", "Midship"}) Text << CNEntityBlock(*Doc.GetObjectByName(N));
  }
  // Frees the entities the text was made from. The loft pointer of the block above is already out
  // of scope, and the one below is fetched anew.
  Doc.Clear();
  LoadDocument(Text.str());
  auto* Loft = dynamic_cast<TGeoCNLofting*>(Doc.GetObjectByName("L1"));
  ASSERT_NE(nullptr, Loft);
  ASSERT_EQ(3, Loft->GetChildCount());
  EXPECT_EQ(Doc.GetObjectByName("Sheer"), Loft->GetChildren(1));
  // Station 25 lies within the hull's length of 0 to 100. One section curve there shows that the
  // names were resolved and that the loft was worked out from them.
  EXPECT_EQ(1, Loft->Lofting().SectionCurves().Count());
}

TEST_F(GCNLoftingEntityTest, FamilyFlagsKeepTheContourState) {
  TGeoCNLofting Loft;
  // Setting a flag works out the contour state from all three families. Two are still drawn here,
  // so the state comes on; once the last family is off it goes out again.
  Loft.SetDrawSections(false);
  EXPECT_TRUE(Loft.State().Contains(gsContours));
  Loft.SetDrawWaterlines(false);
  Loft.SetDrawButtocks(false);
  EXPECT_FALSE(Loft.State().Contains(gsContours));
  // With no family drawn the design curves show.
  EXPECT_TRUE(Loft.GetCanDrawOutline());
  Loft.SetDrawWaterlineCurvature(true);
  EXPECT_TRUE(Loft.State().Contains(gsCurveCurvature));
  Loft.SetDrawWaterlineCurvature(false);
  EXPECT_FALSE(Loft.State().Contains(gsCurveCurvature));
  // Without contour settings the entity-wide switch compares against "off" and turns all on.
  Loft.SetDrawContours(true);
  EXPECT_TRUE(Loft.GetDrawSections() && Loft.GetDrawWaterlines() && Loft.GetDrawButtocks());
  // The design curves can be switched on their own.
  Loft.SetDrawOutline(true);
  EXPECT_TRUE(Loft.DrawOutline());
  EXPECT_TRUE(Loft.GetCanDrawOutline());
}

TEST_F(GCNLoftingEntityTest, PickingWithNoFamilyDrawnIsNeverNearest) {
  AddHull();
  TGeoCNLofting* Loft = AddLoft();
  for (const char* N : {"Keel", "Sheer", "Midship"}) Loft->AddCurve(N);
  Loft->SetDrawSections(false);
  Loft->SetDrawWaterlines(false);
  Loft->SetDrawButtocks(false);
  RecordingGraphics View;
  // The largest double stands for no hit, so a search for the smallest distance does not choose
  // this entity.
  EXPECT_EQ(std::numeric_limits<double>::max(), Loft->SelectByPoint(TPoint{10, 10}, View));
  EXPECT_FALSE(Loft->SelectByRegion(TRect{0, 0, 1000, 1000}, View));
  // The plane x = 500 lies far beyond the hull, which ends at x = 100, and no crossing gives null
  // and not an empty list.
  EXPECT_EQ(nullptr, Loft->PlaneIntersectionPoints(TMPlane{{1, 0, 0}, 500}));
}

TEST_F(GCNLoftingEntityTest, ExtractCurvesAddsOneBSplinePerSegmentInOneUndoGroup) {
  auto* Fixed = static_cast<GCNLoftingFixedEntity*>(Doc.Add(std::make_unique<GCNLoftingFixedEntity>()));
  // Forgets the step that adding the entity may have left, so the undo checks below see the
  // extraction alone.
  Doc.UndoManager()->Clear();
  Fixed->OnExtractCurves(nullptr);
  int Splines = 0;
  for (int I = 0; I < Doc.Count(); ++I)
    if (dynamic_cast<TGeoBSpline*>(Doc.GetObject(I)) != nullptr) ++Splines;
  // Two sections of three segments give six splines, and the loft itself makes seven objects. One
  // Undo takes all six away and leaves nothing more to undo, so they were recorded as one group.
  EXPECT_EQ(6, Splines);
  EXPECT_EQ(7, Doc.Count());
  ASSERT_TRUE(Doc.CanUndo());
  Doc.Undo();
  EXPECT_EQ(1, Doc.Count());
  EXPECT_FALSE(Doc.CanUndo());
}

TEST_F(GCNLoftingEntityTest, CurvesAreAddedAndRemovedByName) {
  AddHull();
  TGeoCNLofting* Loft = AddLoft();
  EXPECT_EQ(&dynamic_cast<TGeoCNCurve*>(Doc.GetObject(0))->CNCurve(), Loft->FindNode("KEEL"));
  // Of these four calls one takes effect. "Keel" is already there under another spelling,
  // "Nothing" names no node, and "L1" is the loft itself, which must not become its own input.
  Loft->AddCurve("keel");
  Loft->AddCurve("Keel");
  Loft->AddCurve("Nothing");
  Loft->AddCurve("L1");
  EXPECT_EQ(1, Loft->Lofting().Curves().Count());
  // Sheer is in the document but not in the loft, so removing it changes nothing.
  Loft->DeleteCurve("Sheer");
  EXPECT_EQ(1, Loft->Lofting().Curves().Count());
  Loft->DeleteCurve("Keel");
  EXPECT_EQ(0, Loft->Lofting().Curves().Count());
  std::unique_ptr<TCNNodes> All = Loft->GetAllNodes();
  // The three hull curves and the loft, which is a node as well.
  EXPECT_EQ(4, All->Count());
  // A lofting without a document finds nothing.
  TGeoCNLofting Alone;
  EXPECT_EQ(nullptr, Alone.FindNode("Keel"));
  EXPECT_EQ(nullptr, Alone.GetAllNodes());
}

TEST_F(GCNLoftingEntityTest, TheCommandLoftsTwoSelectedCurvesAtOnce) {
  AddHull();
  const TGeometryClassDescriptor& Class = GeoCNLoftingClass();
  int Created = 0;
  CNLoftingCreatorHook() = [&](TGeometryList&) { ++Created; };
  // One selected curve is not enough to loft directly, so the command calls the creator hook
  // instead.
  Doc.GetObjectByName("Sheer")->SetSelected(true);
  TCommandInstance One("cmdCreateTGeoCNLofting", nullptr);
  Class.EvaluateClass(One, Doc);
  EXPECT_TRUE(One.Processed());
  EXPECT_EQ(1, Created);
  // Taken out before the second command, which must make the loft without the hook, and because
  // the lambda refers to a local.
  CNLoftingCreatorHook() = nullptr;

  Doc.GetObjectByName("Keel")->SetSelected(true);
  TCommandInstance Two("cmdCreateTGeoCNLofting", nullptr);
  Class.EvaluateClass(Two, Doc);
  EXPECT_TRUE(Two.Processed());
  auto* Loft = dynamic_cast<TGeoCNLofting*>(Doc.GetObject(Doc.Count() - 1));
  ASSERT_NE(nullptr, Loft);
  EXPECT_TRUE(Loft->Selected());
  ASSERT_EQ(2, Loft->Lofting().Curves().Count());
  // Sheer was selected first, but Keel comes first in the loft: the curves are taken in document
  // order and not in the order of selection.
  EXPECT_EQ("Keel", Loft->Lofting().Curves().GetReference(0)->Name());
  // The new loft has its two curves but no stations, so no curves are generated in any family yet.
  EXPECT_TRUE(Loft->Lofting().SectionIntersects().Values().empty());
  EXPECT_EQ(0, Loft->Lofting().SectionCurves().Count() + Loft->Lofting().WaterlineCurves().Count() +
                   Loft->Lofting().ButtockCurves().Count());
}

TEST_F(GCNLoftingEntityTest, TheObjectMenuListsTheLoftActions) {
  TGeoCNLofting* Loft = AddLoft();
  Loft->SetDrawButtocks(false);
  TGMenuItem* Menu = Loft->ObjectMenu();
  ASSERT_NE(nullptr, Menu);
  std::vector<std::string> Captions;
  for (int I = 0; I < Menu->Count(); ++I) Captions.push_back(Menu->Items(I)->Caption);
  // Just the end of the menu is compared, because other items may come before the loft's own. The
  // size check makes it valid to step back that far from the end.
  const std::vector<std::string> Tail{"-", "Extract Curves", "Calculation Sections", "-",
                                      "Draw in Contour Colours", "Show Design Curves", "Show Sections",
                                      "Show Waterlines", "Show Buttocks", "Show Calculation Sections", "Mirrored"};
  ASSERT_GE(Captions.size(), Tail.size());
  EXPECT_EQ(Tail, std::vector<std::string>(Captions.end() - static_cast<long>(Tail.size()), Captions.end()));
  // The check marks are set by this call. Positions are counted from the end of the menu:
  // "Mirrored" is last, buttocks are third from the end and sections fifth.
  Loft->UpdateObjectMenu(*Menu);
  EXPECT_TRUE(Menu->Items(static_cast<int>(Captions.size()) - 5)->Checked);  // sections
  EXPECT_FALSE(Menu->Items(static_cast<int>(Captions.size()) - 3)->Checked); // buttocks
}

} // namespace

namespace {

using namespace hulvane;
using namespace hulvane::testing;

TEST_F(GCNLoftingEntityTest, AssignCopiesTheLoftAndAPendingDraughtButNotTheFlags) {
  AddHull();
  TGeoCNLofting* Source = AddLoft();
  for (const char* N : {"Keel", "Sheer"}) Source->AddCurve(N);
  Source->Lofting().SectionIntersects().Add(25.0);
  Source->SetStoredDesignDraught(3.5);
  Source->SetDrawButtocks(false);
  TGeoCNLofting Copy;
  Copy.Assign(*Source);
  EXPECT_EQ(2, Copy.Lofting().Curves().Count());
  EXPECT_EQ(std::vector<double>{25.0}, Copy.Lofting().SectionIntersects().Values());
  // The source has its buttocks switched off, but the copy keeps the default, so drawing flags
  // stay with each entity.
  EXPECT_TRUE(Copy.GetDrawButtocks());
  EXPECT_FALSE(Copy.GetHasDesignDraught());
  // The draught arrives in the copy as still pending: there is a value to save but none in use.
  // Asking for the representation then applies it.
  EXPECT_TRUE(Copy.HasDesignDraughtToSave());
  EXPECT_DOUBLE_EQ(3.5, Copy.Representation()->Draught());
}

TEST_F(GCNLoftingEntityTest, AddingACurveIsOneUndoStep) {
  AddHull();
  TGeoCNLofting* Loft = AddLoft();
  Loft->AddCurve("Keel");
  // Leaves the second AddCurve as the one recorded step. If it recorded more than one, CanUndo
  // would still be true at the end.
  Doc.UndoManager()->Clear();
  Loft->AddCurve("Sheer");
  ASSERT_TRUE(Doc.CanUndo());
  Doc.Undo();
  // The loft is fetched again by name, since undo can put a copy in its place and leave the old
  // pointer dangling.
  auto* Back = dynamic_cast<TGeoCNLofting*>(Doc.GetObjectByName("L1"));
  ASSERT_NE(nullptr, Back);
  ASSERT_EQ(1, Back->Lofting().Curves().Count());
  EXPECT_EQ("Keel", Back->Lofting().Curves().GetReference(0)->Name());
  EXPECT_FALSE(Doc.CanUndo());
}

TEST_F(GCNLoftingEntityTest, ResettingHydrostaticsForgetsTheDraught) {
  AddHull();
  TGeoCNLofting* Loft = AddLoft();
  Loft->SetStoredDesignDraught(2.0);
  // Asking for the representation moves the draught into it. The reset must then clear the draught
  // in use and also leave none behind to be saved.
  ASSERT_DOUBLE_EQ(2.0, Loft->Representation()->Draught());
  TGeoResetHydrostatics Message;
  Loft->HandleMessage(Message);
  EXPECT_FALSE(Loft->GetHasDesignDraught());
  EXPECT_FALSE(Loft->HasDesignDraughtToSave());
}

} // namespace

namespace {

using namespace hulvane;
using namespace hulvane::testing;

// The colours the drawn lines of the entity came in.
std::vector<TColor> GCNLoftingDrawnColours(TGeometry& AEntity) {
  RecordingGraphics View;
  AEntity.Draw(View);
  std::vector<TColor> Colours;
  // A colour is noted when it differs from the one before, so a list with a single entry means
  // that all lines came in that colour.
  for (const auto& Item : View.Items)
    if (Colours.empty() || Colours.back() != Item.Color) Colours.push_back(Item.Color);
  return Colours;
}

TEST_F(GCNLoftingEntityTest, FamiliesAreDrawnInContourColoursOrInWhite) {
  auto* Fixed = static_cast<GCNLoftingFixedEntity*>(Doc.Add(std::make_unique<GCNLoftingFixedEntity>()));
  // The entity's own colour differs from both expected ones, so the checks show that it is not
  // used for the families.
  Fixed->SetColor(0x0000FF);
  EXPECT_EQ(std::vector<TColor>{XContourColor}, GCNLoftingDrawnColours(*Fixed));
  Fixed->SetDrawContourColors(false);
  EXPECT_EQ(std::vector<TColor>{0xFFFFFF}, GCNLoftingDrawnColours(*Fixed));
  Fixed->SetDrawSections(false);
  // Sections are the one family with lines in the fixed loft. Waterlines and buttocks are still
  // switched on but empty, so nothing is drawn.
  EXPECT_TRUE(GCNLoftingDrawnColours(*Fixed).empty());
}

} // namespace

namespace {

using namespace hulvane;
using namespace hulvane::testing;

// A loft whose curves are not in the document is not purged as empty: its stations and
// sequences stay (the network drops the names that resolve to nothing, as for every node).
TEST_F(GCNLoftingEntityTest, ALoftWithoutItsCurvesIsKept) {
  // The source is never added to the document. It serves to write a block whose curve "Keel" will
  // not be found on loading.
  TGeoCNLofting Source;
  Source.SetName("Orphan");
  Source.Lofting().Curves().Add("Keel");
  Source.Lofting().SectionIntersects().Add(10.0);
  const std::string Block = CNEntityBlock(Source);
  LoadDocument(Block);
  auto* Loft = dynamic_cast<TGeoCNLofting*>(Doc.GetObjectByName("Orphan"));
  ASSERT_NE(nullptr, Loft);
  // With no curve to loft there is no section at station 10, but the station itself must have
  // survived the load.
  EXPECT_EQ(0, Loft->Lofting().SectionCurves().Count());
  EXPECT_EQ(std::vector<double>{10.0}, Loft->Lofting().SectionIntersects().Values());
}

} // namespace
