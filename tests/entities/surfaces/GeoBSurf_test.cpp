/*
 * Exercises the B-spline surface entity inside a headless document: its menu, knots mode,
 * conversions, block format, script calls, dialogs and interactive operations. Most tests put
 * flat, selected surfaces in Doc through the fixture and then drive them by menu items, hooks or
 * clicks in View. Net point (I, J) lies at (I, J, 0), so expected coordinates can be read off the
 * indices. Menu items such as FMO3 or MBreak are reached after ObjectMenu has built the menu, and
 * UpdateObjectMenu refreshes their state. Queued dialog answers and surface hooks live outside the
 * fixture, so TearDown resets them.
 */
#include "entities/surfaces/GeoBSurf.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "entities/surfaces/BSplineSurfaceOperations.h"
#include "entities/surfaces/SurfaceFixtures.h"
#include "foundation/Exception.h"
#include "foundation/PlatformServices.h"
#include "foundation/TestSupport.h"
#include "model/GeometryClasses.h"
#include "model/GeometryMenu.h"
#include "model/GeometryQuery.h"
#include "model/operations/OperationFixtures.h"
#include "script/Parser.h"
#include "support/RecordingGraphics.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;

// A flat B-spline surface entity: net point (I, J) at (I, J, 0), orders min(4, count).
std::unique_ptr<TGeoBSurf> MakeFlatBSurf(int NumU, int NumV) {
  auto S = std::make_unique<TGeoBSurf>();
  // The qualified call selects the mesh's own Assign; the temporary surface serves to give the net
  // its size.
  S->Surface().TMesh::Assign(TBSplineSurface(NumU, NumV));
  // Capping comes after the size is known: 5 points get order 4, 3 points get order 3.
  S->Surface().SetOrderU(std::min(4, NumU));
  S->Surface().SetOrderV(std::min(4, NumV));
  FillFlatNet(S->Surface());
  // Knots depend on both the point counts and the orders, so they are calculated last.
  S->Surface().CalcKnots();
  return S;
}

// Returns the surfaces in document order and skips entities that fail the cast, so a test can
// index split pieces by position. The pointers stay owned by Doc.
std::vector<TGeoBSurf*> BSurfsOf(TGeometryList& Doc) {
  std::vector<TGeoBSurf*> Result;
  for (int I = 0; I < Doc.Count(); ++I)
    if (auto* S = dynamic_cast<TGeoBSurf*>(Doc.GetObject(I))) Result.push_back(S);
  return Result;
}

// The caption's item of the menu (searched one level deep as well), nullptr when absent.
TGMenuItem* BSurfMenuItem(TGMenuItem& Menu, const std::string& Caption) {
  // An item is compared before its children, and its children before the next item, so the first
  // match in reading order wins.
  for (int I = 0; I < Menu.Count(); ++I) {
    TGMenuItem* Item = Menu.Items(I);
    if (Item->Caption == Caption) return Item;
    for (int J = 0; J < Item->Count(); ++J)
      if (Item->Items(J)->Caption == Caption) return Item->Items(J);
  }
  return nullptr;
}

// The styles knots mode takes away. The same list is checked for absence during the mode and for
// presence after it.
constexpr TGeomStyle BSurfTestKnotStyles[] = {gsSelectPoint, gsSelectRect, gsMouseEvents,
                                         gsKeyEvents,   gsGridSnap,   gsObjectSnap};

class BSurfEntity : public ::testing::Test, public OperationDocument {
protected:
  // gtest builds a new fixture object for each test, so the registration runs again each time.
  BSurfEntity() {
    RegisterCurveEntityClasses();
    RegisterSurfaceEntityClasses();
  }
  void TearDown() override {
    // The view drops its editor before FreeEditors runs, so it is not left pointing at a freed
    // one.
    if (View.EditorInterface() != nullptr) View.SetEditorInterface(nullptr);
    Doc.FreeEditors();
    HeadlessPlatformServices().QueuedAnswers.clear();
    // Assigning an empty value removes the lambdas a test installed; otherwise they would answer
    // the dialogs of later tests.
    BSplineSurfaceHooks() = {};
  }
  // Doc takes ownership and the returned pointer is borrowed. The surface is selected because the
  // popup conversions work on the selection.
  TGeoBSurf* AddSurface(int NumU, int NumV) {
    auto* S = static_cast<TGeoBSurf*>(Doc.Add(MakeFlatBSurf(NumU, NumV)));
    S->SetSelected(true);
    return S;
  }
  // At turns surface coordinates into a view pixel. The move precedes the press so that the
  // creator has tracked the position, for instance the edge under the cursor, when the button goes
  // down.
  void Click(TGeoDraggableCreator* C, double X, double Y) {
    const TPoint P = At(X, Y);
    C->MouseMove(View, {}, P.X, P.Y);
    C->MouseDown(View, mbLeft, {}, P.X, P.Y);
  }
};

// One order item serves both directions, so the smaller count decides: a 4 x 3 net allows order 3
// but not 4 or 5.
TEST_F(BSurfEntity, OrderItemsFollowTheNetSize) {
  TGeoBSurf* S = AddSurface(4, 3);
  TGMenuItem* Menu = S->ObjectMenu();
  ASSERT_NE(Menu, nullptr);
  ASSERT_NE(S->FMO3, nullptr);
  EXPECT_TRUE(S->FMO3->Enabled);
  // V has only three points.
  EXPECT_FALSE(S->FMO4->Enabled);
  EXPECT_FALSE(S->FMO5->Enabled);
  S->FMO4->Click();
  EXPECT_EQ(S->Surface().OrderU(), 4);
  // U drops from 4 to 3, while V already had order 3 because of its three points.
  S->FMO3->Click();
  EXPECT_EQ(S->Surface().OrderU(), 3);
  EXPECT_EQ(S->Surface().OrderV(), 3);
  S->UpdateObjectMenu(*S->ObjectMenu());
  EXPECT_TRUE(S->FMO3->Checked);
}

// An order equal to the point count leaves a single span in that direction, so 5 x 4 points take
// orders 5 and 4 and form one Bezier patch.
TEST_F(BSurfEntity, BezierGivesTheCountsAsOrders) {
  TGeoBSurf* S = AddSurface(5, 4);
  S->ObjectMenu();
  S->FMOBezier->Click();
  EXPECT_EQ(S->Surface().OrderU(), 5);
  EXPECT_EQ(S->Surface().OrderV(), 4);
  S->UpdateObjectMenu(*S->ObjectMenu());
  EXPECT_TRUE(S->FMOBezier->Checked);
  // V does have order 4, but U has 5, so the common order 4 item must not be ticked.
  EXPECT_FALSE(S->FMO4->Checked);
  EXPECT_TRUE(S->FMCo->Enabled);
  EXPECT_FALSE(S->MBezier->Enabled);
  // A single patch is left as it is.
  EXPECT_TRUE(S->ConvertToBezierSegments().empty());
  EXPECT_EQ(Doc.Count(), 1);
}

TEST_F(BSurfEntity, SplitAtControlRowOnlyOnInnerLines) {
  TGeoBSurf* S = AddSurface(5, 4);
  S->SetEditing(true);
  S->SetEditMode(emU);
  for (int Line : {0, 4, 2}) {
    S->SetEditT(Line);
    S->UpdateObjectMenu(*S->ObjectMenu());
    ASSERT_NE(S->MBreak, nullptr);
    EXPECT_EQ(S->MBreak->Enabled, Line == 2) << Line;
  }
  S->MBreak->Click();
  const std::vector<TGeoBSurf*> Pieces = BSurfsOf(Doc);
  ASSERT_EQ(Pieces.size(), 2u);
  // The pieces share net line 2.
  EXPECT_EQ(Pieces[0]->Surface().NumU(), 3);
  EXPECT_EQ(Pieces[1]->Surface().NumU(), 3);
  EXPECT_DOUBLE_EQ(Pieces[0]->Surface().PointAt(2, 1).X, 2);
  EXPECT_DOUBLE_EQ(Pieces[1]->Surface().PointAt(0, 1).X, 2);
}

TEST_F(BSurfEntity, KnotsModeTakesPickingAwayUntilEditingEnds) {
  TGeoBSurf* S = AddSurface(5, 4);
  S->ObjectMenu();
  // The click switches on ordinary editing as well as the knots mode, so both flags are checked.
  S->MKnotEdit->Click();
  EXPECT_TRUE(S->Editing());
  EXPECT_TRUE(S->EditingKnots());
  for (TGeomStyle Style : BSurfTestKnotStyles) EXPECT_FALSE(S->Style().Contains(Style)) << int(Style);
  // The menu is rebuilt with the knot operations.
  TGMenuItem* Menu = S->ObjectMenu();
  // The two modes have different menus: the degree operation appears here and the order submenu is
  // gone until editing ends.
  EXPECT_NE(BSurfMenuItem(*Menu, "Raise Order (Degree)..."), nullptr);
  EXPECT_EQ(BSurfMenuItem(*Menu, "Surface Order"), nullptr);
  EXPECT_TRUE(S->MKnotEdit->Checked);
  // Only a non-uniform vector can be made uniform.
  EXPECT_FALSE(S->MUniform->Enabled);
  // "Finish Editing" gives back picking and snapping and the point mode.
  S->SetEditing(false);
  // Ending the editing also leaves the knots mode, which is why no separate call is needed to
  // restore the styles and the ordinary menu.
  EXPECT_FALSE(S->EditingKnots());
  for (TGeomStyle Style : BSurfTestKnotStyles) EXPECT_TRUE(S->Style().Contains(Style)) << int(Style);
  EXPECT_NE(BSurfMenuItem(*S->ObjectMenu(), "Surface Order"), nullptr);
  EXPECT_FALSE(S->MKnotEdit->Checked);
}

TEST_F(BSurfEntity, KnuckleInVOnInnerLinesOnly) {
  TGeoBSurf* S = AddSurface(4, 6);
  S->SetEditing(true);
  S->Surface().GetPoint(1, 2)->Selected = true;
  EXPECT_EQ(S->KnuckleState(ttV), std::make_pair(true, false));
  // A knuckle takes order - 1 coincident lines. At order 4 that is three, so two copies join the
  // existing line and NumV goes from 6 to 8.
  S->OnKnuckleV();
  EXPECT_TRUE(S->Surface().GetKnuckleV(2));
  EXPECT_EQ(S->Surface().NumV(), 8); // order 4: the line is repeated three times
  // A border line cannot be a knuckle.
  S->SelectNone();
  S->Surface().GetPoint(1, 0)->Selected = true;
  EXPECT_EQ(S->KnuckleState(ttV), std::make_pair(false, false));
}

TEST_F(BSurfEntity, SelectedKnuckleRowsAreCheckedAndRemoved) {
  TGeoBSurf* S = AddSurface(6, 4);
  // Order 3 needs just two coincident lines, so setting the knuckle adds one line and removing it
  // takes one away.
  S->Surface().SetOrderU(3);
  S->Surface().SetKnuckleU(2, true); // U lines 2 and 3 coincide
  ASSERT_TRUE(S->Surface().GetKnuckleU(2));
  const int Before = S->Surface().NumU();
  S->SetEditing(true);
  // Two points of one V column, one on each copy of the knuckle.
  S->Surface().GetPoint(2, 1)->Selected = true;
  S->Surface().GetPoint(3, 1)->Selected = true;
  S->UpdateObjectMenu(*S->ObjectMenu());
  EXPECT_TRUE(S->KnuckleU->Enabled);
  EXPECT_TRUE(S->KnuckleU->Checked);
  // The item toggles: because it is ticked, clicking it removes the knuckle and its extra line.
  S->KnuckleU->Click();
  EXPECT_EQ(S->Surface().NumU(), Before - 1);
}

TEST_F(BSurfEntity, MeshesBecomeSecondOrderSurfacesWithTheirNameAndColour) {
  auto* Other = Doc.Add(MakeFlatMesh(3, 3));
  // The mesh to convert stands between two others, so the test can tell a replaced mesh from its
  // untouched neighbours.
  auto* Mesh = Doc.Add(MakeFlatMesh(5, 7));
  Mesh->SetName("Deck");
  Mesh->SetColor(clGreen);
  Mesh->SetSelected(true);
  Doc.Add(MakeFlatMesh(2, 2));
  TGMenuItem SubMenu;
  GeoBSurfClass().PopUpMenu(SubMenu, Doc);
  // No surface is selected, so the surface conversions are not offered, and the empty menu gets no
  // separator in front.
  ASSERT_EQ(SubMenu.Count(), 1);
  EXPECT_EQ(SubMenu.Items(0)->Caption, "Convert Meshes to 2nd Order BSplineSurfaces");
  SubMenu.Items(0)->Click();
  // The mesh leaves index 1 and the new surface is appended at index 2, so the count stays at
  // three and Other keeps index 0.
  ASSERT_EQ(Doc.Count(), 3);
  EXPECT_EQ(Doc.GetObject(0), Other);
  auto* Made = dynamic_cast<TGeoBSurf*>(Doc.GetObject(2));
  ASSERT_NE(Made, nullptr);
  EXPECT_EQ(Made->Surface().OrderU(), 2);
  EXPECT_EQ(Made->Surface().OrderV(), 2);
  // The segment counts are taken from the mesh's point counts, 5 and 7.
  EXPECT_EQ(Made->Surface().USegments(), 5);
  EXPECT_EQ(Made->Surface().VSegments(), 7);
  EXPECT_EQ(Made->GetName(), "Deck");
  EXPECT_EQ(Made->Color(), clGreen);
  EXPECT_DOUBLE_EQ(Made->Surface().PointAt(4, 6).Y, 6);
}

TEST_F(BSurfEntity, SurfaceSelectionOffersItsConversions) {
  TGeoBSurf* S = AddSurface(7, 4);
  S->SetName("Hull");
  TGMenuItem SubMenu;
  // An item already in the menu brings in a separator: one earlier item, the separator and three
  // conversions make five.
  SubMenu.Add(CreateGeoMenuItem("Earlier", &Doc, {}));
  GeoBSurfClass().PopUpMenu(SubMenu, Doc);
  ASSERT_EQ(SubMenu.Count(), 5);
  EXPECT_EQ(SubMenu.Items(1)->Caption, "-");
  EXPECT_EQ(SubMenu.Items(2)->Caption, "Convert BSpline Surface Representation to Meshes");
  EXPECT_EQ(SubMenu.Items(3)->Caption, "Convert BSpline Surface to Bezier Segments");
  EXPECT_EQ(SubMenu.Items(4)->Caption, "Convert BSpline Surface Control Polygons to Meshes");
  // Seven points of order 4 make four spans in U, one in V.
  SubMenu.Items(3)->Click();
  // With order 4, 7 - 3 = 4 spans in U and 4 - 3 = 1 in V. Four surfaces in total means that the
  // original was replaced by its patches.
  EXPECT_EQ(BSurfsOf(Doc).size(), 4u);
  for (TGeoBSurf* Patch : BSurfsOf(Doc)) {
    EXPECT_TRUE(Patch->Surface().IsBezierSurface());
    EXPECT_TRUE(Patch->GetName().empty() || Patch->GetName() != "Hull");
  }
}

TEST_F(BSurfEntity, ControlNetAndSampledMeshConversionsKeepNameAndColour) {
  TGeoBSurf* S = AddSurface(5, 4);
  S->SetName("Net");
  S->SetColor(clRed);
  TGeometry* Mesh = S->OnControlPointsToMesh();
  ASSERT_NE(Mesh, nullptr);
  // The count is still one, so the mesh has taken the surface's place; S is not used from here on.
  ASSERT_EQ(Doc.Count(), 1);
  EXPECT_EQ(Mesh->GetName(), "Net");
  EXPECT_EQ(Mesh->Color(), clRed);
  EXPECT_EQ(static_cast<TGeoMesh*>(Mesh)->Mesh().NumU(), 5);
  // The result must be a plain mesh that no longer carries the spline class of the net it came
  // from.
  EXPECT_EQ(static_cast<TGeoMesh*>(Mesh)->Mesh().ClassName(), "TMesh");

  TGeoBSurf* T = AddSurface(4, 4);
  // Segments count intervals, so 6 of them give 7 sampled lines. The number differs from the 4 net
  // points, which tells sampling apart from copying the control net.
  T->Surface().SetUSegments(6);
  T->Surface().SetVSegments(3);
  auto* Sampled = dynamic_cast<TGeoMesh*>(T->OnConvertToSurfaceMesh());
  ASSERT_NE(Sampled, nullptr);
  ASSERT_EQ(Doc.Count(), 2);
  const TMesh& Net = Sampled->Mesh();
  EXPECT_EQ(Net.NumU(), 7);
  // The sampled mesh runs over the whole surface.
  EXPECT_TRUE(NearVector(Net.VectorAt(0, 0), {0, 0, 0}));
  EXPECT_TRUE(NearVector(Net.VectorAt(Net.NumU() - 1, Net.NumV() - 1), {3, 3, 0}));
}

TEST_F(BSurfEntity, BlockWritesItsFlagsAndReadsThemBack) {
  TGeoBSurf* S = AddSurface(2, 2);
  S->SetName("Deck");
  S->SetDrawOutline(true);
  S->SetDrawParameters(false);
  S->SetStoredDesignDraught(1.5);
  std::ostringstream Out;
  S->Save(Out);
  const std::string Text = Out.str();
  // Searching backwards from position 0 can match only at the start, so this tests that the text
  // begins with the header.
  EXPECT_EQ(Text.rfind("[TBSplineSurface]", 0), 0u);
  // The block format has CRLF line ends, booleans in capitals and the draught with three decimals.
  for (const char* Line : {"Name=Deck\r\n", "DrawOutline=TRUE\r\n", "DrawParameters=FALSE\r\n", "DesignDraught=1.500\r\n"})
    EXPECT_NE(Text.find(Line), std::string::npos) << Line;
  EXPECT_LT(Text.find("DrawOutline="), Text.find("DrawParameters="));
  // The surface was not mirrored, and the key is then left out instead of being written as FALSE.
  EXPECT_EQ(Text.find("Mirrored="), std::string::npos);

  // Load expects the header line to have been consumed already, so the text is cut after the first
  // newline.
  std::istringstream In(Text.substr(Text.find('\n') + 1));
  TGeoBSurf Read;
  Read.Load(In);
  EXPECT_EQ(Read.GetName(), "Deck");
  EXPECT_TRUE(Read.DrawOutline());
  EXPECT_FALSE(Read.DrawParameters());
  EXPECT_DOUBLE_EQ(Read.GetStoredDesignDraught(), 1.5);
  EXPECT_EQ(Read.Surface().NumU(), 2);
}

TEST_F(BSurfEntity, RaisingToALowerOrderIsRefused) {
  TGeoBSurf* S = AddSurface(5, 5);
  TScriptParser Parser;
  TCommandInstance Command("S.RaiseOrderU(2)", &Parser);
  // The command is evaluated first and then handed to the entity, which leaves it at hand here for
  // reading the error state and message.
  Command.Evaluate();
  S->Evaluate(Command);
  EXPECT_TRUE(Command.HasError());
  EXPECT_EQ(Command.ErrorMessage(), "BSplineSurface.RaiseDegreeU() - New order must greater than current order");
  // The refused call leaves the order at 4.
  EXPECT_EQ(S->Surface().OrderU(), 4);
  EXPECT_EQ(RunOnEntity(*S, "S.OrderV").Text, "4");
  EXPECT_TRUE(RunOnEntity(*S, "S.RaiseOrderV(5)").Processed);
  EXPECT_EQ(S->Surface().OrderV(), 5);
}

TEST_F(BSurfEntity, ScriptObjectsOfBothSizes) {
  // Without arguments the net has 4 points in U; with arguments the counts come in the order U, V.
  Doc.Run({"A = NEW bsplinesurface", "B = NEW bsplinesurface(3, 6)", "B.OrderV = 3"});
  const std::vector<TGeoBSurf*> Made = BSurfsOf(Doc);
  ASSERT_EQ(Made.size(), 2u);
  EXPECT_EQ(Made[0]->Surface().NumU(), 4);
  EXPECT_EQ(Made[1]->Surface().NumU(), 3);
  EXPECT_EQ(Made[1]->Surface().NumV(), 6);
  EXPECT_TRUE(Made[1]->Style().Contains(gsDoNotPurge));
  EXPECT_EQ(Made[1]->Surface().OrderV(), 3);
  // A net too large to be made is refused without adding anything.
  try {
    // The test leaves open whether the failure reaches the caller as an exception; what counts is
    // that the document still has two surfaces.
    Doc.Run({"C = NEW bsplinesurface(3, 100000)"});
  } catch (const std::exception&) {
  }
  EXPECT_EQ(BSurfsOf(Doc).size(), 2u);
}

TEST_F(BSurfEntity, QueriesHandOutTheSurfaceOrItsMesh) {
  TGeoBSurf* S = AddSurface(4, 4);
  TGeometryQuery AsSurface;
  AsSurface.Formats.Include(gfBSplineSurface);
  S->Query(AsSurface);
  ASSERT_EQ(AsSurface.Count(), 1);
  // The query hands out the address of the entity's own surface, not a copy, so the result is tied
  // to the entity's lifetime.
  EXPECT_EQ(AsSurface.First()->Data(), &S->Surface());
  TGeometryQuery AsCurve;
  AsCurve.Formats.Include(gfCurve);
  S->Query(AsCurve);
  // A format the surface cannot supply adds no entry and raises no error.
  EXPECT_EQ(AsCurve.Count(), 0);
}

// --- the knot dialogs through their hooks

TEST_F(BSurfEntity, DialogValuesReachTheSurface) {
  // The same surface passes through the dialogs one after another, so each step starts from the
  // net and knots the previous one left.
  TGeoBSurf* S = AddSurface(5, 4);
  // Cancelled dialogs change nothing.
  S->OnInsertKnotValue();
  // No hook is installed yet, and that counts as a cancelled dialog.
  EXPECT_EQ(S->Surface().NumU(), 5);
  // A hook stands in for the dialog: it writes the chosen values through its reference parameters
  // and returns true for OK.
  BSplineSurfaceHooks().KnotValueDialog = [](TBSplineSurface&, bool ASubdivide, TTType& ADirection, double& AValue) {
    ADirection = ttV;
    AValue = ASubdivide ? 15 : 0.25;
    return true;
  };
  S->OnInsertKnotValue();
  // The value 0.25 lies inside the initial V range 0..1, and one inserted knot adds one net line:
  // 4 becomes 5.
  EXPECT_EQ(S->Surface().NumV(), 5);
  BSplineSurfaceHooks().RaiseDegreeDialog = [](TBSplineSurface&, TTType& ADirection, int& AOrder) {
    ADirection = ttU;
    AOrder = 5;
    return true;
  };
  S->OnRaiseOrder();
  EXPECT_EQ(S->Surface().OrderU(), 5);
  BSplineSurfaceHooks().KnotParameterisationDialog = [](TBSplineSurface&, TTType& ADirection, double& AMin,
                                                        double& AMax) {
    ADirection = ttV;
    AMin = 10;
    AMax = 20;
    return true;
  };
  S->OnReparameteriseKnots();
  // Recalculating the knots must keep the range 10..20 and not fall back to the default one.
  S->Surface().CalcKnots();
  EXPECT_DOUBLE_EQ(S->Surface().MinV(), 10);
  EXPECT_DOUBLE_EQ(S->Surface().MaxV(), 20);
  BSplineSurfaceHooks().KnotValueDialog = [](TBSplineSurface&, bool, TTType& ADirection, double& AValue) {
    ADirection = ttV;
    // V now runs from 10 to 20, so 25 lies outside.
    AValue = 25;
    return true;
  };
  // A value outside the range fails and leaves the surface in place.
  EXPECT_THROW(S->OnSplitAtValue(), Exception);
  ASSERT_EQ(BSurfsOf(Doc).size(), 1u);
  EXPECT_EQ(Doc.GetObject(0), S);
  BSplineSurfaceHooks().KnotValueDialog = [](TBSplineSurface&, bool, TTType& ADirection, double& AValue) {
    ADirection = ttV;
    AValue = 15;
    return true;
  };
  const std::vector<TGeometry*> Halves = S->OnSplitAtValue();
  // The two halves replace the original, so the document holds exactly these two surfaces.
  ASSERT_EQ(Halves.size(), 2u);
  EXPECT_EQ(BSurfsOf(Doc).size(), 2u);
}

TEST_F(BSurfEntity, SubdivisionAddsALinePerSpan) {
  TGeoBSurf* S = AddSurface(6, 4);
  // Six points of order 4 have 6 - 3 = 3 spans, and each span gains one line: 6 + 3 = 9.
  S->SubDivideU();
  // Three non-empty spans in U.
  EXPECT_EQ(S->Surface().NumU(), 9);
  EXPECT_EQ(S->Surface().NumV(), 4);
}

TEST_F(BSurfEntity, RestructuringANonUniformNetAsksFirst) {
  TGeoBSurf* S = AddSurface(5, 4);
  // The range 0..2 is the one five points of order 4 already have, yet setting it explicitly marks
  // the vector as non-uniform.
  S->Surface().ReparameteriseKnotVectorU(0, 2);
  ASSERT_EQ(S->Surface().KnotType(), ktNonUniform);
  // Inserting a line would discard the custom knots, so the entity asks first. One answer is
  // queued for each InsertU call, and Cancel must leave both net and knots alone.
  HeadlessPlatformServices().QueuedAnswers.push_back(mrCancel);
  S->InsertU(2);
  EXPECT_EQ(S->Surface().NumU(), 5);
  EXPECT_EQ(S->Surface().KnotType(), ktNonUniform);
  HeadlessPlatformServices().QueuedAnswers.push_back(mrOk);
  S->InsertU(2);
  EXPECT_EQ(S->Surface().NumU(), 6);
  // After OK the insertion goes ahead and the knot vector is back to the open type.
  EXPECT_EQ(S->Surface().KnotType(), ktOpen);
}

// --- knot lines

TEST_F(BSurfEntity, KnotLinesAreLabelledAtBothEndsAndWeightedByMultiplicity) {
  // Five points of order 4 in U: knots 0(x4) 1 2(x4); four of order 4 in V: 0(x4) 1(x4).
  auto S = MakeFlatBSurf(5, 4);
  View.Recorded.Items.clear();
  View.DrawState.clear();
  DrawSurfaceKnotLines(S->Surface(), View);
  std::vector<std::string> Labels;
  for (const auto& Item : View.Recorded.Items)
    if (Item.What == RecordingGraphics::kText) Labels.push_back(Item.Text);
  // U lines come before V lines. Each is labelled twice, and a single knot such as U=1 carries no
  // multiplicity suffix.
  EXPECT_EQ(Labels, (std::vector<std::string>{"U=0(x4)", "U=0(x4)", "U=1", "U=1", "U=2(x4)", "U=2(x4)", "V=0(x4)",
                                              "V=0(x4)", "V=1(x4)", "V=1(x4)"}));
  // Each of the five lines sets its multiplicity as the width and then resets it to 1, so the
  // single knot U=1 records two equal entries.
  EXPECT_EQ(View.DrawState, (std::vector<std::string>{"LineWidth 4", "LineWidth 1", "LineWidth 1", "LineWidth 1",
                                                      "LineWidth 4", "LineWidth 1", "LineWidth 4", "LineWidth 1",
                                                      "LineWidth 4", "LineWidth 1"}));
}

TEST_F(BSurfEntity, KnotsModeDrawsTheGreyNetAndTheKnotLines) {
  TGeoBSurf* S = AddSurface(5, 4);
  S->OnEditKnots();
  View.Recorded.Items.clear();
  S->Draw(View);
  // The net gives 5 x 4 = 20 handles, and three U and two V knot lines with two labels each give
  // 10 texts.
  EXPECT_EQ(View.Recorded.Count(RecordingGraphics::kHandle), 20);
  EXPECT_EQ(View.Recorded.Count(RecordingGraphics::kText), 10);
  // While an interactive knot operation runs the surface leaves its drawing to it.
  S->SetInsertingKnot(true);
  View.Recorded.Items.clear();
  S->Draw(View);
  S->UnDraw(View);
  EXPECT_TRUE(View.Recorded.Items.empty());
  S->SetInsertingKnot(false);
}

// --- interactive operations

TEST_F(BSurfEntity, SplittingNearAnEdgeCutsAlongTheIsoLineThroughThePick) {
  // The nearest edge decides the direction. Y = 0.1 is close to the edge along which U runs, so
  // the cut is at U = 2.5; X = 3.9 is close to an edge along which V runs, so the cut is at V =
  // 1.2.
  struct Case {
    double X, Y;
    bool AlongU; // the cut runs across U (a U value), else across V
    double At;
  };
  for (const Case& C : {Case{2.5, 0.1, true, 2.5}, Case{3.9, 1.2, false, 1.2}}) {
    Doc.Clear();
    TGeoBSurf* S = AddSurface(5, 4); // X 0 .. 4, Y 0 .. 3
    S->OnSplitInteractively();
    auto* Split = dynamic_cast<TGeoBSplineSurfaceSplit*>(View.EditorInterface());
    ASSERT_NE(Split, nullptr);
    const TPoint P = At(C.X, C.Y);
    Split->MouseMove(View, {}, P.X, P.Y);
    // The move alone has to choose the edge, since the press afterwards cuts according to it.
    EXPECT_EQ(EdgeParameterDirection(Split->Edge()), C.AlongU ? ttU : ttV);
    Split->MouseDown(View, mbLeft, {}, P.X, P.Y);
    const std::vector<TGeoBSurf*> Pieces = BSurfsOf(Doc);
    ASSERT_EQ(Pieces.size(), 2u);
    for (int K = 0; K < 2; ++K) {
      TBSplineSurface& Piece = Pieces[K]->Surface();
      Piece.CalcKnots();
      // The far corner of the first piece and the near corner of the second both lie on the cut,
      // so either one shows its position.
      const TMVector Corner = K == 0 ? Piece.Fuv(Piece.MaxU(), Piece.MaxV()) : Piece.Fuv(Piece.MinU(), Piece.MinV());
      // The pick was rounded to a whole pixel, hence a tolerance in pixels.
      EXPECT_NEAR(C.AlongU ? Corner.X : Corner.Y, C.At, 2 * Pixel()) << K;
    }
    EXPECT_EQ(View.EditorInterface(), nullptr);
    Doc.FreeEditors();
  }
}

TEST_F(BSurfEntity, InteractiveKnotInsertionReturnsToTheKnotsMode) {
  TGeoBSurf* S = AddSurface(5, 4);
  S->OnEditKnots();
  ASSERT_TRUE(S->EditingKnots());
  S->ObjectMenu();
  TGMenuItem* Interactively = BSurfMenuItem(*S->ObjectMenu(), "Interactively");
  ASSERT_NE(Interactively, nullptr);
  Interactively->Click();
  auto* Insert = dynamic_cast<TGeoBSplineSurfaceSubdivide*>(View.EditorInterface());
  ASSERT_NE(Insert, nullptr);
  // The operation remembers that it was started from the knots mode, so that it can return there
  // when it finishes.
  EXPECT_TRUE(Insert->StartedInKnotsMode());
  EXPECT_TRUE(S->InsertingKnot());
  EXPECT_TRUE(S->EditingKnots());
  // The point lies next to the edge along which U runs, so the knot goes into U: NumU grows from 5
  // to 6 and NumV stays 4.
  Click(Insert, 1.6, 0.05);
  EXPECT_EQ(S->Surface().NumU(), 6);
  EXPECT_EQ(S->Surface().NumV(), 4);
  EXPECT_FALSE(S->InsertingKnot());
  EXPECT_TRUE(S->Editing());
  EXPECT_TRUE(S->EditingKnots());
  Doc.FreeEditors();
}

TEST_F(BSurfEntity, AnotherEditorGivesTheSurfaceItsDrawingBack) {
  TGeoBSurf* S = AddSurface(5, 4);
  S->OnEditKnots();
  S->OnInsertKnotInteractively();
  ASSERT_TRUE(S->InsertingKnot());
  // Taking the editor away ends the operation without a click. Unlike a finished insertion, this
  // does not return to the knots mode but gives back ordinary picking.
  View.SetEditorInterface(nullptr);
  EXPECT_FALSE(S->InsertingKnot());
  EXPECT_FALSE(S->EditingKnots());
  EXPECT_TRUE(S->Style().Contains(gsSelectPoint));
}

// A point written through a pointer kept from before the surface was last evaluated (as an edit
// keeps the point it drags): the entity's change makes the next evaluation follow it.
TEST(BSurfEntityPoints, AChangeOfTheEntityReachesTheEvaluation) {
  auto S = MakeFlatBSurf(6, 5);
  TRPoint* Dragged = S->Surface().GetPoint(2, 2);
  const double u = (S->Surface().MinU() + S->Surface().MaxU()) / 2, v = (S->Surface().MinV() + S->Surface().MaxV()) / 2;
  // Evaluating before the edit matters: whatever the surface prepared for this call must not be
  // reused after the point has moved.
  const TMVector Flat = S->Surface().Fuv(u, v);
  EXPECT_NEAR(Flat.Z, 0, 1e-15);
  Dragged->Z = 3;
  S->GeometryChange(false);
  // The copy is evaluated from the changed net alone. The comparison is exact because equal nets
  // must give equal results, without a tolerance that could hide stale data.
  const TMVector Moved = S->Surface().Fuv(u, v), Fresh = S->Surface().Copy()->Fuv(u, v);
  EXPECT_GT(Moved.Z, 0.1);
  EXPECT_TRUE(Moved.X == Fresh.X && Moved.Y == Fresh.Y && Moved.Z == Fresh.Z);
  // The derivative evaluation has to follow the change as well, not just Fuv.
  EXPECT_EQ(S->Surface().Derivatives(u, v).Q.Z, Moved.Z);
}

} // namespace
