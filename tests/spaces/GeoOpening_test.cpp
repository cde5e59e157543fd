/*
 * Checks openings, which are rows of polyline sections with a connection between two sides, and
 * the macro commands that create them. The first tests build openings by hand and look at their
 * normal, section order, saved block, renaming, point editing and picking. The later ones run
 * macro text against the fixture's document, look the result up by name and compare its sections
 * with positions worked out from simple barge hulls. RunMacro returns an empty string on success
 * and the error text otherwise, which is how the failing cases are told apart.
 */
#include "spaces/GeoOpening.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "entities/curves/CurveEntities.h"
#include "entities/curves/GeoPGonlist.h"
#include "entities/curves/GeoPList.h"
#include "entities/curves/GeoPline.h"
#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "kernel/PolygonList.h"
#include "kernel/PolylineList.h"
#include "model/GeometryClasses.h"
#include "model/GeometryList.h"
#include "model/GeometrySettings.h"
#include "model/document/GeometryInterface.h"
#include "script/MacroFile.h"
#include "spaces/GeoGroups.h"
#include "spaces/OpeningCommands.h"
#include "support/FakeOpenGLView.h"
#include "support/RecordingGraphics.h"
#include "GroupOpeningFixtures.h"

namespace hulvane {
namespace geo_opening_test {

void RegisterOnce() { testing::RegisterGroupOpeningClassesOnce(); }

// Builds a section from its points in the given order; the caller owns it and usually moves it
// into an opening.
std::unique_ptr<TPolyline> Line(std::initializer_list<TMVector> APoints) {
  auto P = std::make_unique<TPolyline>();
  for (const TMVector& V : APoints) P->Add(V);
  return P;
}

// A document that counts the undo steps its entities record.
class TCountingDocument : public TGeometryInterface {
public:
  // Counts the step and then passes it on, so undo is still handled by the base document.
  void PushUndo(TGeometry& AGeometry) override {
    ++Steps;
    TGeometryInterface::PushUndo(AGeometry);
  }
  int Steps = 0;
};

class OpeningTest : public ::testing::Test {
protected:
  // Console output is redirected into a list for the length of a test. The previous procedure is
  // kept because the new one captures this fixture.
  OpeningTest() {
    RegisterOnce();
    Saved = GlobalConsole->WritelnProc();
    GlobalConsole->SetWritelnProc([this](const std::string& S) { Console.push_back(S); });
  }
  // Puts the console back before the members go, since the redirected procedure would write to a
  // destroyed list, and removes the macro file.
  ~OpeningTest() override {
    GlobalConsole->SetWritelnProc(Saved);
    std::filesystem::remove(File);
  }

  // Moves the sections into the opening before it joins the document, which then owns it. The
  // returned pointer lasts until the opening is deleted or converted.
  TGeoOpening* AddOpening(const std::string& AName, std::vector<std::unique_ptr<TPolyline>> ASections) {
    auto O = std::make_unique<TGeoOpening>();
    O->SetName(AName);
    for (auto& S : ASections) O->Sections().Add(std::move(S));
    return static_cast<TGeoOpening*>(Doc.Add(std::move(O)));
  }
  // The text is run on this fixture's document, with any warnings gathered in Warnings.
  std::string RunMacro(const std::string& Text) { return testing::RunMacroText(Doc, File, Text, &Warnings); }
  // Gives null both when the name is missing and when it belongs to another kind of entity.
  TGeoOpening* Opening(const std::string& AName) { return dynamic_cast<TGeoOpening*>(Doc.GetObjectByName(AName)); }

  // A hull side as a polygon mesh: the bottom (Z = 0, Y 0 .. B/2) and the side (Y = B/2, Z 0 .. D),
  // X 0 .. L, open at the centreline and the deck as a half hull's mesh is.
  void AddBargeSide(const std::string& AName, double L, double B, double D) {
    auto G = std::make_unique<TGeoPGonlist>();
    // Ten strips along X, each with one bottom and one side quad, give 20 polygons; with L = 20 a
    // strip is 2 long.
    const int N = 10;
    for (int I = 0; I < N; ++I) {
      const double X0 = L * I / N, X1 = L * (I + 1) / N;
      G->PolygonList().Add(MakeQuad(TMVector{X0, 0, 0}, TMVector{X1, 0, 0}, TMVector{X1, B / 2, 0}, TMVector{X0, B / 2, 0}));
      G->PolygonList().Add(MakeQuad(TMVector{X0, B / 2, 0}, TMVector{X1, B / 2, 0}, TMVector{X1, B / 2, D}, TMVector{X0, B / 2, D}));
    }
    G->SetName(AName);
    Doc.Add(std::move(G));
  }

  TCountingDocument Doc;
  std::vector<std::string> Console;
  std::vector<std::string> Warnings;
  TConsoleProcedure Saved;
  std::filesystem::path File = std::filesystem::temp_directory_path() / "hulvane_opening_test.cmd";
};

TEST(Connection, DescriptionsParseAsTheirSidesAndDirection) {
  struct TCase {
    const char* Text;
    const char* A;
    const char* B;
    TConnectDirection Direction;
  };
  // Blanks around the names and the arrow don't matter. The arrow head picks the direction, and
  // heads at both ends mean both ways.
  const TCase Cases[] = {
      {"A->B", "A", "B", cdAtoB},          {" A -> B ", "A", "B", cdAtoB},        {" A->B ", "A", "B", cdAtoB},
      {"A <-> B", "A", "B", cdBiDirectional}, {"HOLD1 <- SEA", "HOLD1", "SEA", cdBtoA}, {"A-B", "A", "B", cdBtoA},
  };
  for (const TCase& C : Cases) {
    TConnection Connection;
    Connection.FDirection = cdBtoA; // "A-B" keeps what was there
    Connection.SetDescription(C.Text);
    EXPECT_EQ(Connection.GroupAName(), C.A) << C.Text;
    EXPECT_EQ(Connection.GroupBName(), C.B) << C.Text;
    EXPECT_EQ(Connection.FDirection, C.Direction) << C.Text;
  }
  TConnection Connection;
  try {
    Connection.SetDescription("A > B");
    FAIL() << "no dash";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "Connection argument is not one of <-, ->, <->");
  }
  Connection.SetDescription("HOLD1 <-> SEA");
  EXPECT_EQ(Connection.Description(), "HOLD1 <-> SEA");
  // Names are compared whole and without regard to case, so HOLD below doesn't match HOLD1.
  EXPECT_TRUE(Connection.IsConnected("hold1"));
  EXPECT_TRUE(Connection.IsConnected("Sea"));
  EXPECT_FALSE(Connection.IsConnected("HOLD"));
}

TEST_F(OpeningTest, TheNormalComesFromTheEndSectionsAndFlippingTwiceRestoresIt) {
  struct TCase {
    std::vector<TMVector> First, Last;
    TMVector Normal;
  };
  // In the plane X = 0: sections along Y stacked up Z give a normal along X (by hand:
  // a = Q1 - P0, b = Q0 - P1, n = a x b).
  const TCase Cases[] = {
      {{{0, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {0, 1, 1}}, {1, 0, 0}},
      {{{0, 0, 0}, {2, 0, 0}}, {{0, 3, 0}, {2, 3, 0}}, {0, 0, 1}},
  };
  int Index = 0;
  for (const TCase& C : Cases) {
    auto P = std::make_unique<TPolyline>();
    for (const auto& V : C.First) P->Add(V);
    auto Q = std::make_unique<TPolyline>();
    for (const auto& V : C.Last) Q->Add(V);
    std::vector<std::unique_ptr<TPolyline>> S;
    S.push_back(std::move(P));
    S.push_back(std::move(Q));
    TGeoOpening* O = AddOpening("O" + std::to_string(Index++), std::move(S));
    std::unique_ptr<TRPoint> N = O->Normal();
    ASSERT_NE(N, nullptr);
    EXPECT_NEAR(N->X, C.Normal.X, 1e-12);
    EXPECT_NEAR(N->Y, C.Normal.Y, 1e-12);
    EXPECT_NEAR(N->Z, C.Normal.Z, 1e-12);
    O->FlipNormal();
    EXPECT_NEAR(O->Normal()->X, -C.Normal.X, 1e-12);
    EXPECT_NEAR(O->Normal()->Z, -C.Normal.Z, 1e-12);
    O->FlipNormal();
    EXPECT_NEAR(O->Normal()->X, C.Normal.X, 1e-12);
    // Flipping twice must also bring back the order of the points, not just the direction of the
    // normal.
    EXPECT_DOUBLE_EQ(O->Sections().First()->First()->X, C.First[0].X);
    // Aligned against its own normal it flips; along it, it stays.
    O->AlignNormal(C.Normal);
    EXPECT_NEAR(O->Normal()->Z, C.Normal.Z, 1e-12);
    O->AlignNormal(-C.Normal);
    EXPECT_NEAR(O->Normal()->Z, -C.Normal.Z, 1e-12);
  }
  // An opening without points has no normal rather than failing.
  std::vector<std::unique_ptr<TPolyline>> Empty;
  Empty.push_back(std::make_unique<TPolyline>());
  TGeoOpening* O = AddOpening("Empty", std::move(Empty));
  EXPECT_EQ(O->Normal(), nullptr);
  // Aligning has to cope with the missing normal; an opening with no sections at all below gives
  // null as well.
  EXPECT_NO_THROW(O->AlignNormal({0, 0, 1}));
  EXPECT_EQ(AddOpening("None", {})->Normal(), nullptr);
}

TEST_F(OpeningTest, TheNormalArrowTakesTheSettingsColour) {
  std::vector<std::unique_ptr<TPolyline>> S;
  S.push_back(Line({{0, 0, 0}, {0, 1, 0}}));
  S.push_back(Line({{0, 0, 1}, {0, 1, 1}}));
  TGeoOpening* O = AddOpening("O", std::move(S));
  O->SetDrawNormal(true);
  // This local hides the fixture's member of the same name, which holds the console procedure. The
  // colour is a process-wide setting and is put back at the end.
  const TColor Saved = GeometrySettings().OpeningNormalVectorColor;
  EXPECT_EQ(Saved, 0x0000FF) << "red until the application says otherwise";
  // The opening stays the same while the setting changes, so the arrow's colour must be looked up
  // at each drawing. A new view per colour keeps the count of vectors at one.
  for (const TColor Colour : {TColor(0x0000FF), TColor(0x00FF00), TColor(0x123456)}) {
    GeometrySettings().OpeningNormalVectorColor = Colour;
    testing::RecordingGraphics View;
    O->Draw(View);
    int Vectors = 0;
    for (const auto& I : View.Items)
      if (I.What == testing::RecordingGraphics::kVector) {
        ++Vectors;
        EXPECT_EQ(I.Color, Colour);
      }
    EXPECT_EQ(Vectors, 1);
  }
  GeometrySettings().OpeningNormalVectorColor = Saved;
}

TEST_F(OpeningTest, UnifyingReversesSectionsMoreThanARightAngleApart) {
  struct TCase {
    TMVector SecondEnd; // second section runs from (0, 0, 1) to here
    bool Reversed;
  };
  // The first section runs along +X, so the sign of the second one's X decides. (-1, 0.1) points
  // back and is reversed, while (0, 1) stands at exactly a right angle and stays as it is.
  const TCase Cases[] = {{{-1, 0.1, 1}, true}, {{0, 1, 1}, false}, {{1, 0, 1}, false}, {{-1, -0.01, 1}, true}};
  for (const TCase& C : Cases) {
    std::vector<std::unique_ptr<TPolyline>> S;
    S.push_back(Line({{0, 0, 0}, {1, 0, 0}}));
    S.push_back(Line({{0, 0, 1}, C.SecondEnd}));
    TGeoOpening* O = AddOpening("U", std::move(S));
    O->UnifySections();
    // After a reversal the section starts where it used to end, so comparing its first point with
    // SecondEnd shows whether it was turned.
    const TRPoint& Start = *O->Sections().GetPolyline(1)->First();
    EXPECT_EQ(Start.X == C.SecondEnd.X && Start.Y == C.SecondEnd.Y, C.Reversed) << C.SecondEnd.X << " " << C.SecondEnd.Y;
    Doc.Delete(O);
  }
  // A single-point section is grown along its neighbour, 0.005 beyond its point.
  std::vector<std::unique_ptr<TPolyline>> S;
  S.push_back(Line({{0, 0, 0}}));
  S.push_back(Line({{0, 0, 1}, {0, 2, 1}}));
  S.push_back(Line({{0, 0, 2}}));
  // The middle section runs along +Y, so the single points at Y = 0 before and after it each gain
  // a second point at Y = 0.005.
  TGeoOpening* O = AddOpening("Single", std::move(S));
  O->UnifySections();
  EXPECT_NEAR(O->Sections().First()->Last()->Y, 0.005, 1e-12);
  EXPECT_NEAR(O->Sections().Last()->Last()->Y, 0.005, 1e-12);
  // Two sections of one point each cannot be oriented.
  std::vector<std::unique_ptr<TPolyline>> Bad;
  Bad.push_back(Line({{0, 0, 0}}));
  Bad.push_back(Line({{0, 0, 1}}));
  TGeoOpening* B = AddOpening("Bad", std::move(Bad));
  try {
    B->UnifySections();
    FAIL();
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "Unable to unify opening sections, lines 1 and 2 \r\nhave less than two points");
  }
}

TEST_F(OpeningTest, TheBlockRoundTripsAndStopsAtAnUnknownKey) {
  std::vector<std::unique_ptr<TPolyline>> S;
  S.push_back(Line({{0, 0, 0}, {0, 1, 0}}));
  S.push_back(Line({{1, 0, 0}, {1, 1, 0}}));
  TGeoOpening* O = AddOpening("Door", std::move(S));
  O->Connection().SetDescription("HOLD1 -> SEA");
  O->Connection().FOpeningTime = 12.5;
  O->Connection().FHeadOfWater = -0.25;
  std::ostringstream F;
  O->Save(F);
  const std::string Text = F.str();
  // A positive number has a blank where a negative one has its sign, which keeps the columns
  // equal.
  EXPECT_NE(Text.find("Connection=HOLD1 -> SEA\r\nOpeningTime= 1.25000000000000E+0001\r\n"
                      "HeadOfWater=-2.50000000000000E-0001\r\nName=Door\r\n\r\n"),
            std::string::npos);
  TGeoOpening Loaded;
  // Load begins after the block's header line, so the text is cut behind the first line end.
  std::istringstream In(Text.substr(Text.find('\n') + 1));
  Loaded.Load(In);
  std::ostringstream Again;
  Loaded.Save(Again);
  // Comparing the text of a second save covers the sections, the connection and the name in one
  // check.
  EXPECT_EQ(Again.str(), Text);

  TGeoOpening Partial;
  // Color is a key the reader doesn't know here, and it ends the block before Name is reached. The
  // time is written with a decimal comma and has to be read as 2.5.
  std::istringstream P("NumPolylines=0\nConnection=A<-B\nOpeningTime=2,5\nHeadOfWater=3\nColor=5\nName=Late\n");
  Partial.Load(P);
  EXPECT_EQ(Partial.Connection().FDirection, cdBtoA);
  EXPECT_DOUBLE_EQ(Partial.Connection().FOpeningTime, 2.5);
  EXPECT_DOUBLE_EQ(Partial.Connection().FHeadOfWater, 3);
  EXPECT_EQ(Partial.GetName(), "") << "the block ended at the unknown key";

  TGeoOpening Broken;
  std::istringstream Bad("NumPolylines=0\nOpeningTime=soon\n\n");
  EXPECT_THROW(Broken.Load(Bad), Exception);
}

TEST_F(OpeningTest, RenamingAGroupRenamesTheSidesOfOpeningsNotYetResolved) {
  // As after reading a document: the opening names its sides but has not looked them up yet.
  for (const char* Name : {"Hold1", "Hold2"}) {
    auto G = std::make_unique<TGeoClosedGroup>();
    G->GeometryList().Add(std::make_unique<TGeoPline>());
    G->SetName(Name);
    Doc.Add(std::move(G));
  }
  auto Door = std::make_unique<TGeoOpening>();
  Door->Connection().SetDescription("Hold1 -> Hold2");
  Door->SetName("Door");
  auto* O = static_cast<TGeoOpening*>(Doc.Add(std::move(Door)));
  auto* Hold1 = Doc.GetObjectByName("Hold1");
  ASSERT_NE(Hold1, nullptr);

  // Renaming has to look up the sides under the old name before that name disappears. Afterwards
  // the connection holds pointers to both groups and its description shows the new name.
  Hold1->SetUIName("Fore");
  EXPECT_EQ(O->Connection().GroupAName(), "Fore");
  EXPECT_EQ(O->Connection().GroupA(), Hold1);
  EXPECT_EQ(O->Connection().GroupB(), Doc.GetObjectByName("Hold2"));
  EXPECT_EQ(O->Connection().Description(), "Fore -> Hold2");
  // The group's openings are found under its new name.
  EXPECT_EQ(ConnectedOpeningNames(*static_cast<TGeoGroup*>(Hold1)), std::vector<std::string>{"Door"});
  // Renaming a side that is "SEA" or an entity of no group changes nothing.
  O->Connection().SetDescription("Fore -> SEA");
  // The opening no longer refers to Hold2 by now, so this rename must leave its text alone.
  Doc.GetObjectByName("Hold2")->SetUIName("Aft");
  EXPECT_EQ(O->Connection().Description(), "Fore -> SEA");
}

TEST_F(OpeningTest, DeletingSelectedPointsIsOneUndoStep) {
  std::vector<std::unique_ptr<TPolyline>> S;
  S.push_back(Line({{0, 0, 0}, {0, 1, 0}}));
  S.push_back(Line({{1, 0, 0}, {1, 1, 0}, {1, 2, 0}, {1, 3, 0}}));
  TGeoOpening* O = AddOpening("O", std::move(S));
  // The edit line picks the section that the editing calls below work on; 1 is the second section.
  O->SetEditLine(1);
  O->SetEditLine(5); // no such section: ignored
  EXPECT_EQ(O->EditLine(), 1);
  // Points 1 and 3 lie at Y = 1 and Y = 3, so Y = 0 and Y = 2 remain and the last point is at 2.
  O->Sections().GetPolyline(1)->GetPoint(1)->Selected = true;
  O->Sections().GetPolyline(1)->GetPoint(3)->Selected = true;
  // The count is taken here because earlier calls may have recorded steps of their own; only the
  // difference matters.
  const int Before = Doc.Steps;
  O->DeleteSelection();
  EXPECT_EQ(Doc.Steps - Before, 1);
  ASSERT_EQ(O->Sections().GetPolyline(1)->Count(), 2);
  EXPECT_DOUBLE_EQ(O->Sections().GetPolyline(1)->Last()->Y, 2);
  O->DeleteSelection();
  EXPECT_EQ(Doc.Steps - Before, 1) << "nothing selected, nothing recorded";
}

TEST_F(OpeningTest, PastedTablesAndFillsChangeTheSectionInOneUndoStep) {
  struct TCase {
    const char* Name;
    std::string Text;
    int Point, Coordinate;
    bool Done;
    std::vector<TMVector> After; // the section in the frame afterwards
  };
  const std::vector<TMVector> Start{{1, 0, 0}, {1, 1, 0}, {1, 2, 0}};
  // Rows run down the points and tabs across the coordinates, from Point and Coordinate on. In the
  // third case the paste begins at Y of the last point: 4 goes to Y and 5 to Z, while 6 lies
  // beyond Z and the other two rows beyond the last point. One cell that isn't a number refuses
  // the whole paste, even if the cells before it were good.
  const TCase Cases[] = {
      {"one row at its place", "7\t8\t9", 1, 0, true, {{1, 0, 0}, {7, 8, 9}, {1, 2, 0}}},
      {"CR LF rows from Y on", "5\t6\r\n7\t8\r\n", 0, 1, true, {{1, 5, 6}, {1, 7, 8}, {1, 2, 0}}},
      {"cut at Z and at the last point", "4\t5\t6\n4\t5\t6\n4\t5\t6", 2, 1, true, {{1, 0, 0}, {1, 1, 0}, {1, 4, 5}}},
      {"decimal comma and blanks", " 2,5 ", 0, 2, true, {{1, 0, 2.5}, {1, 1, 0}, {1, 2, 0}}},
      {"a word", "1\tfore\t3", 0, 0, false, Start},
      {"empty", "\r\n", 0, 0, false, Start},
      {"outside the section", "1", 3, 0, false, Start},
      {"no such coordinate", "1", 0, 3, false, Start},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    std::vector<std::unique_ptr<TPolyline>> S;
    S.push_back(Line({{0, 0, 0}, {0, 1, 0}}));
    S.push_back(Line({Start[0], Start[1], Start[2]}));
    TGeoOpening* O = AddOpening(C.Name, std::move(S));
    O->SetEditLine(1);
    const int Before = Doc.Steps;
    EXPECT_EQ(O->PasteSectionText(C.Text, C.Point, C.Coordinate), C.Done);
    // A refused paste must record no undo step, and an accepted one a single step however many
    // points it changes.
    EXPECT_EQ(Doc.Steps - Before, C.Done ? 1 : 0);
    const TPolyline& Section = *O->Sections().GetPolyline(1);
    ASSERT_EQ(Section.Count(), 3);
    for (int I = 0; I < 3; ++I) {
      EXPECT_DOUBLE_EQ(Section.GetPoint(I)->X, C.After[I].X) << I;
      EXPECT_DOUBLE_EQ(Section.GetPoint(I)->Y, C.After[I].Y) << I;
      EXPECT_DOUBLE_EQ(Section.GetPoint(I)->Z, C.After[I].Z) << I;
    }
    EXPECT_DOUBLE_EQ(O->Sections().GetPolyline(0)->Last()->Y, 1) << "other sections keep their points";
  }
  // A fill sets one coordinate of every point of the section in the frame, nothing else.
  std::vector<std::unique_ptr<TPolyline>> S;
  S.push_back(Line({{0, 0, 0}, {0, 1, 0}}));
  S.push_back(Line({{1, 0, 0}, {1, 1, 3}, {1, 2, 0}}));
  TGeoOpening* O = AddOpening("Fill", std::move(S));
  O->SetEditLine(1);
  const int Before = Doc.Steps;
  // All three points get Z = -2.5, including the middle one that had 3, while X, Y and the other
  // section stay.
  O->FillSectionCoordinate(ccZ, -2.5);
  EXPECT_EQ(Doc.Steps - Before, 1);
  for (const TRPoint* P : *O->Sections().GetPolyline(1)) EXPECT_DOUBLE_EQ(P->Z, -2.5);
  EXPECT_DOUBLE_EQ(O->Sections().GetPolyline(1)->GetPoint(1)->Y, 1);
  EXPECT_DOUBLE_EQ(O->Sections().GetPolyline(0)->First()->Z, 0);
}

TEST_F(OpeningTest, HiddenOpeningsAreNeverPickedAndTheContextMenuNeedsOnlyOpenings) {
  std::vector<std::unique_ptr<TPolyline>> S;
  S.push_back(Line({{0, 0, 0}, {0, 1, 0}}));
  TGeoOpening* O = AddOpening("O", std::move(S));
  hulvane::testing::FakeOpenGLView View;
  // The end point of the section is converted to screen coordinates, so a pick there has a
  // distance of practically zero.
  const TPoint OnPoint = View.WorldToScreen(TMVector{0, 1, 0});
  const TRect Everything{-100000, -100000, 100000, 100000};
  EXPECT_LT(O->SelectByPoint(OnPoint, View), 1e-6);
  EXPECT_TRUE(O->SelectByRegion(Everything, View));
  O->SetVisible(vmHide);
  // 1e33 is the distance that stands for no hit; it is larger than that of a real candidate.
  EXPECT_EQ(O->SelectByPoint(OnPoint, View), 1e33) << "a hidden opening is never picked";
  EXPECT_FALSE(O->SelectByRegion(Everything, View));
  O->SetVisible(vmShow);
  O->SetSelected(true);
  auto Line2 = std::make_unique<TGeoPline>();
  Line2->Polyline().Add(0, 0, 0);
  Line2->Polyline().Add(1, 0, 0);
  TGeometry* PL = Doc.Add(std::move(Line2));
  PL->SetSelected(true);
  TGMenuItem Sub;
  // With a polyline selected beside the opening, the entry for openings must be left out of the
  // menu.
  GeometryClasses().PopupMenu(Sub, Doc);
  for (int I = 0; I < Sub.Count(); ++I) EXPECT_NE(Sub.Items(I)->Caption, "Show Openings Normals");
  PL->SetSelected(false);
  TGMenuItem Only;
  GeometryClasses().PopupMenu(Only, Doc);
  bool Found = false;
  for (int I = 0; I < Only.Count(); ++I) Found = Found || Only.Items(I)->Caption == "Show Openings Normals";
  ASSERT_TRUE(Found);
  // The entry is clicked through the menu itself, which shows that it is wired to the selected
  // opening.
  for (int I = 0; I < Only.Count(); ++I)
    if (Only.Items(I)->Caption == "Show Openings Normals") Only.Items(I)->Click();
  EXPECT_TRUE(O->DrawNormal());
}

TEST_F(OpeningTest, ObjectLinesSetTheTimeAndTheHead) {
  std::vector<std::unique_ptr<TPolyline>> S;
  S.push_back(Line({{0, 0, 0}, {0, 1, 0}}));
  AddOpening("Door", std::move(S));
  // The right side may be an expression, so 2 * 3 sets a time of 6. COLLAPSEHEAD is stored as the
  // head of water.
  ASSERT_EQ(RunMacro("Door.OPENINGTIME = 2 * 3\nDoor.COLLAPSEHEAD = 1.5\n"), "");
  EXPECT_DOUBLE_EQ(Opening("Door")->Connection().FOpeningTime, 6);
  EXPECT_DOUBLE_EQ(Opening("Door")->Connection().FHeadOfWater, 1.5);
}

TEST_F(OpeningTest, ConvertingToAPolylineListKeepsTheSections) {
  std::vector<std::unique_ptr<TPolyline>> S;
  S.push_back(Line({{0, 0, 0}, {0, 1, 0}}));
  S.push_back(Line({{1, 0, 0}, {1, 1, 0}}));
  // The conversion takes the opening out of the document and puts a polyline list of the same name
  // in its place, which is why the opening's pointer isn't kept.
  AddOpening("Door", std::move(S))->ConvertToPolylineList();
  ASSERT_EQ(Doc.Count(), 1);
  auto* List = dynamic_cast<TGeoPList*>(Doc.First());
  ASSERT_NE(List, nullptr);
  EXPECT_EQ(List->GetName(), "Door");
  EXPECT_EQ(List->PolyList().Count(), 2);
}

// --- the construction commands

TEST(OpeningExtents, LocationAndWidthOrMinAndMaxButNeverBoth) {
  // The order of the two calls must not matter: location 5 with width 2 gives 5 - 1 = 4 and 5 + 1
  // = 6 both times.
  for (bool LocationFirst : {true, false}) {
    TExtent E;
    if (LocationFirst) {
      E.SetLocation(5);
      E.SetExtents(2);
    } else {
      E.SetExtents(2);
      E.SetLocation(5);
    }
    EXPECT_DOUBLE_EQ(E.Min(), 4);
    EXPECT_DOUBLE_EQ(E.Max(), 6);
  }
  TExtent E;
  // The first call settles how the extent is described, and mixing in the other way throws, from
  // whichever side it comes.
  E.SetMin(1);
  try {
    E.SetLocation(5);
    FAIL();
  } catch (const Exception& X) {
    EXPECT_EQ(X.Message(), "TExtent.SetExtentType - Extent is already set using Min/Max");
  }
  TExtent F;
  F.SetExtents(1);
  EXPECT_THROW(F.SetMax(3), Exception);

  struct TCase {
    double X, Y, Z;
    const char* Error;
  };
  // With no minimum set, the maximum is the size along its axis. A rectangle is flat, so exactly
  // one size must be zero: (1,1,1) has none and (0,0,1) has two.
  const TCase Cases[] = {{1, 1, 1, "only one set of extents which is zero"},
                         {0, 0, 1, "only one set of extents which is zero"},
                         {-1, 0, 1, "X Extents are negative"},
                         {1, 0, -1, "Z Extents are negative"},
                         {1, 0, 1, nullptr}};
  for (const TCase& C : Cases) {
    TRectangleExtents R;
    R.Axis(ccX).SetMax(C.X);
    R.Axis(ccY).SetMax(C.Y);
    R.Axis(ccZ).SetMax(C.Z);
    // With false the check answers by its return value, and with true it throws a message that
    // names the problem.
    EXPECT_EQ(R.CheckValidity(false), C.Error == nullptr);
    if (C.Error == nullptr) {
      // The plane faces along the axis whose size is zero, here Y.
      EXPECT_EQ(R.PlaneDirection(), ccY);
      continue;
    }
    try {
      R.CheckValidity(true);
      FAIL();
    } catch (const Exception& X) {
      EXPECT_NE(X.Message().find(C.Error), std::string::npos) << X.Message();
    }
  }
}

TEST(OpeningNormals, SpecificationsGiveUnitVectors) {
  struct TCase {
    const char* Text;
    TMVector V;
  };
  // Vectors are brought to unit length: [3,4,0] has length 5 and gives (0.6, 0.8, 0). An axis
  // letter needs its sign, so a bare X is refused below, as is the zero vector, which has no
  // direction.
  const TCase Cases[] = {{"[0, 0, 2]", {0, 0, 1}}, {"x-", {-1, 0, 0}}, {"Y+", {0, 1, 0}}, {"[3,4,0]", {0.6, 0.8, 0}}};
  for (const TCase& C : Cases) {
    const TMVector V = ParseNormalSpecification(C.Text);
    EXPECT_NEAR(V.X, C.V.X, 1e-12) << C.Text;
    EXPECT_NEAR(V.Y, C.V.Y, 1e-12) << C.Text;
    EXPECT_NEAR(V.Z, C.V.Z, 1e-12) << C.Text;
  }
  for (const char* Bad : {"Q", "[0, 0]", "[0, 0, 0]", "[a, 1, 2]", "X"}) {
    try {
      ParseNormalSpecification(Bad);
      FAIL() << Bad;
    } catch (const Exception& X) {
      EXPECT_EQ(X.Message(), std::string(Bad) + " is an invalid normal specification");
    }
  }
}

TEST(OpeningPenetration, ANumberOrAFractionOfTheBreadth) {
  EXPECT_DOUBLE_EQ(SolasPenetration("2.5", 10), 2.5);
  // The second argument acts as a half breadth: B5 with 10 gives 2 * 10 / 5 = 4, and b4 with 6
  // gives 2 * 6 / 4 = 3.
  EXPECT_DOUBLE_EQ(SolasPenetration("B5", 10), 4);
  EXPECT_DOUBLE_EQ(SolasPenetration("b4", 6), 3);
  // A divisor of zero and a missing divisor are both errors.
  EXPECT_THROW(SolasPenetration("B0", 6), Exception);
  EXPECT_THROW(SolasPenetration("B", 6), Exception);
}

TEST(OpeningCutToBoundary, OneCrossingTrimsTheEndOrTheStart) {
  auto Section = Line({{5, 1, 0}, {5, 2, 1}, {5, 3, 2}, {5, 3, 3}});
  auto Top = Line({{-100, 0, 2.5}, {100, 0, 2.5}});
  // The boundary lies at Y = 0 and the section at Y 1 to 3, so they don't meet in space; the
  // crossing is found as seen along Y. It falls between Z = 2 and Z = 3, and the last point moves
  // to Z = 2.5, which keeps four points.
  CutToBoundary(*Section, *Top, false, ccZ);
  EXPECT_NEAR(Section->Last()->Z, 2.5, 1e-3);
  EXPECT_EQ(Section->Count(), 4);
  auto Bottom = Line({{-100, 0, 0.5}, {100, 0, 0.5}});
  // Passing true trims the start instead, so the first point moves from Z = 0 up to 0.5.
  CutToBoundary(*Section, *Bottom, true, ccZ);
  EXPECT_NEAR(Section->First()->Z, 0.5, 1e-3);
  EXPECT_EQ(Section->Count(), 4);
  auto Zigzag = Line({{-100, 0, 0}, {5, 0, 4}, {100, 0, 0}});
  // This section goes up at X = 5 and down at X = 6 and so crosses the peaked line twice, near Z =
  // 4 each time. With two crossings there is no single end to trim, and the call throws.
  auto Tall = Line({{5, 0, -1}, {5, 0, 10}, {6, 0, 10}, {6, 0, -1}});
  EXPECT_THROW(CutToBoundary(*Tall, *Zigzag, true, ccZ), Exception);
  auto Missed = Line({{-100, 0, 10}, {100, 0, 10}});
  // A boundary at Z = 10 passes above the section; with no crossing the section is left as it is.
  CutToBoundary(*Section, *Missed, true, ccZ);
  EXPECT_EQ(Section->Count(), 4);
}

TEST_F(OpeningTest, ExtentsOpeningsCutARectangleIntoSections) {
  // X runs from 1 to 3, Y from 0 to 1 and Z is flat at 4. Five steps along X give sections at 1,
  // 1.5, 2, 2.5 and 3.
  ASSERT_EQ(RunMacro("OPENING Hatch\nXMIN 1\nXMAX 3\nYLOCATION 0.5\nYEXTENTS 1\nZLOCATION 4\nSEARCH X 5\n"
                     "NORMAL Z+\nOPENINGTIME 30\nCOLLAPSEHEAD 2,5\nEND\n"),
            "");
  TGeoOpening* O = Opening("Hatch");
  ASSERT_NE(O, nullptr);
  ASSERT_EQ(O->Sections().Count(), 5);
  // Aligning the normal with Z+ may have turned the order of the sections round.
  const bool Turned = O->Sections().First()->First()->X > 2;
  // The outer two sections are moved inwards by 0.0001 from the edges of the opening.
  const double Expected[] = {1 + 1e-4, 1.5, 2, 2.5, 3 - 1e-4};
  for (int I = 0; I < 5; ++I) {
    const TPolyline& S = *O->Sections().GetPolyline(Turned ? 4 - I : I);
    ASSERT_EQ(S.Count(), 2) << I;
    EXPECT_NEAR(S.First()->X, Expected[I], 1e-12) << I;
    // The direction of a section may be turned as well, so its ends are compared by size and not
    // by order.
    EXPECT_NEAR(std::min(S.First()->Y, S.Last()->Y), 0, 1e-12);
    EXPECT_NEAR(std::max(S.First()->Y, S.Last()->Y), 1, 1e-12);
    EXPECT_DOUBLE_EQ(S.First()->Z, 4);
  }
  EXPECT_GT(O->Normal()->Z, 0.99) << "aligned with the wanted normal";
  EXPECT_DOUBLE_EQ(O->Connection().FOpeningTime, 30);
  EXPECT_DOUBLE_EQ(O->Connection().FHeadOfWater, 2.5);
  EXPECT_NE(std::find(Console.begin(), Console.end(), "Creating Opening Hatch..."), Console.end());

  struct TCase {
    const char* Text;
    const char* Error;
  };
  const TCase Errors[] = {
      {"OPENING A\nXMIN 1\nXLOCATION 5\nEND\n", "TExtent.SetExtentType - Extent is already set using Min/Max"},
      {"OPENING A\nXLOCATION 1\nXEXTENTS 1\nYEXTENTS 1\nZEXTENTS 1\nEND\n", "only one set of extents which is zero"},
      {"OPENING A\nXLOCATION 1\nYEXTENTS 1\nZEXTENTS 1\nSEARCH X 3\nEND\n",
       "Opening A, Search direction is incompatible with boundary definition"},
      {"OPENING A\nXEXTENTS 1\nYEXTENTS 1\nSEARCH X 1\nEND\n", "Search steps must be at least 2"},
      {"OPENING A\nXEXTENTS 1\nYEXTENTS 1\nSEARCH W 3\nEND\n", "Unknown search direction"},
      {"OPENING A\nXEXTENTS 1\nYEXTENTS 1\nNORMAL Q\nEND\n", "Q is an invalid normal specification"},
      {"OPENING A\nXEXTENTS 1\nYEXTENTS 1\nCONNECT A B\nEND\n", "Connection argument is not one of <-, ->, <->"},
      {"OPENING A\nXEXTENTS 1\nYEXTENTS 1\nWIDTH 3\nEND\n", "Unknown Command WIDTH"},
      {"OPENING A\nXEXTENTS 1\nYEXTENTS 1\n", "No END for Opening A"},
  };
  for (const TCase& C : Errors) {
    const std::string Error = RunMacro(C.Text);
    EXPECT_NE(Error.find(C.Error), std::string::npos) << C.Text << " gave " << Error;
    // A command that fails must leave no half-made opening in the document. The cases reuse the
    // name A, so a leftover would show here.
    EXPECT_EQ(Doc.GetObjectByName("A"), nullptr) << C.Text;
  }
}

TEST_F(OpeningTest, BoundaryOpeningsNeedAClosedBoundaryOfFourPoints) {
  struct TCase {
    const char* Points;
    const char* Error;
  };
  // Closed means that the last point repeats the first, so the triangle in the first case has four
  // points. The second case has four points without the repeat, and the third is closed but has
  // three.
  const TCase Cases[] = {
      {"0 0 0\n2 0 0\n2 0 1\n0 0 0\n", nullptr},
      {"0 0 0\n2 0 0\n2 0 1\n0 0 1\n", ", Boundary is not closed"},
      {"0 0 0\n2 0 0\n0 0 0\n", ", Boundary has less than 4 points"},
  };
  for (const TCase& C : Cases) {
    const std::string Error = RunMacro(std::string("BOUNDARYOPENING Vent\nBOUNDARY BEGIN\n") + C.Points +
                                       "END\nSEARCH Z 3\nCONNECT hold <-> sea\nEND\n");
    if (C.Error == nullptr) {
      EXPECT_EQ(Error, "");
      TGeoOpening* O = Opening("Vent");
      ASSERT_NE(O, nullptr);
      EXPECT_EQ(O->Sections().Count(), 3);
      // The command line is read in upper case, so hold and sea come back as HOLD and SEA.
      EXPECT_EQ(O->Connection().Description(), "HOLD <-> SEA");
      // HOLD has no entity in the document and gives a warning, not an error; SEA needs no entity
      // and causes none.
      ASSERT_EQ(Warnings.size(), 1u);
      EXPECT_NE(Warnings[0].find("Connection Object HOLD not found"), std::string::npos);
      Doc.Delete(O);
    } else {
      EXPECT_NE(Error.find(std::string("Opening Vent") + C.Error), std::string::npos) << Error;
    }
  }
  // A boundary taken from a polyline entity, reflected to the other side.
  auto P = std::make_unique<TGeoPline>();
  for (const TMVector& V : {TMVector{0, 1, 0}, TMVector{0, 2, 0}, TMVector{0, 2, 1}, TMVector{0, 1, 1}, TMVector{0, 1, 0}})
    P->Polyline().Add(V);
  P->SetName("Outline");
  Doc.Add(std::move(P));
  ASSERT_EQ(RunMacro("BOUNDARYOPENING Side\nBOUNDARY Outline\nSEARCH Z 2\nREFLECT\nEND\n"), "");
  ASSERT_NE(Opening("Side"), nullptr);
  // The outline has Y from 1 to 2, and REFLECT mirrors it to -1 to -2, so no point may lie inboard
  // of -1.
  for (const auto& S : Opening("Side")->Sections())
    for (const TRPoint* Q : *S) EXPECT_LE(Q->Y, -1 + 1e-12);
  EXPECT_NE(RunMacro("BOUNDARYOPENING X\nBOUNDARY Nothing\nEND\n").find("Polyline Boundary NOTHING not found"),
            std::string::npos);
}

TEST_F(OpeningTest, RectangleOpeningsFollowTheHullBetweenTheirLines) {
  // Barge side, L 20, B 8, D 4; an opening 5 long at X 10 between Z 1 and 3.
  AddBargeSide("Barge", 20, 8, 4);
  // The length is 2 + 3 = 5 and is centred on the location, so the three sections stand at 10 -
  // 2.5, 10 and 10 + 2.5.
  ASSERT_EQ(RunMacro("RECTANGLEOPENING Gash\nBOTTOM 1\nTOP 3\nLOCATION 10\nLENGTH 2 + 3\nSECTIONS 3\nHULL Barge\n"
                     "CONNECT SEA -> HOLD\nEND\n"),
            "");
  TGeoOpening* O = Opening("Gash");
  ASSERT_NE(O, nullptr);
  ASSERT_EQ(O->Sections().Count(), 3);
  const double Stations[] = {7.5, 10, 12.5};
  for (int I = 0; I < 3; ++I) {
    const TPolyline& S = *O->Sections().GetPolyline(I);
    ASSERT_GE(S.Count(), 2);
    for (const TRPoint* P : S) {
      EXPECT_NEAR(P->X, Stations[I], 1e-9);
      EXPECT_NEAR(P->Y, 4, 1e-9) << "on the side";
    }
    // The section stops about 0.001 short of the lines at Z = 1 and Z = 3. The ends are compared
    // by size because a section may run up or down.
    EXPECT_NEAR(std::min(S.First()->Z, S.Last()->Z), 1.001, 1e-3);
    EXPECT_NEAR(std::max(S.First()->Z, S.Last()->Z), 2.999, 1e-3);
  }
  // A CONNECT line naming a group TOP is read as a TOP line.
  EXPECT_NE(RunMacro("RECTANGLEOPENING T\nLOCATION 10\nLENGTH 5\nHULL Barge\nCONNECT TOP -> SEA\nEND\n"), "");

  struct TCase {
    const char* Lines;
    const char* Error;
  };
  // The hull is 20 long, so 80% of it is 16: a length of 16 passes and 16.01 fails. A location at
  // the very end of the hull, X = 0, is accepted, while 20.5 lies beyond the other end.
  const TCase Cases[] = {
      {"LOCATION 0\nLENGTH 16\nHULL Barge\n", nullptr},
      {"LOCATION 10\nLENGTH 16.01\nHULL Barge\n", "Opening Length is greater then 80% of the length of the hull"},
      {"LOCATION 20.5\nLENGTH 1\nHULL Barge\n", "Opening location is outside the longitudinal extents of the hull"},
      {"LOCATION 10\nLENGTH 1\n", "No Hull Entity"},
      {"LOCATION 10\nLENGTH 1\nHULL Nowhere\n", "NOWHERE not found"},
      {"LOCATION 10\nLENGTH 1\nSECTIONS 1\nHULL Barge\n", "Sections must be at least 2"},
  };
  for (const TCase& C : Cases) {
    const std::string Error = RunMacro(std::string("RECTANGLEOPENING R\n") + C.Lines + "END\n");
    if (C.Error == nullptr) {
      EXPECT_EQ(Error, "") << C.Lines;
      if (TGeometry* R = Doc.GetObjectByName("R")) Doc.Delete(R);
    } else {
      EXPECT_NE(Error.find(C.Error), std::string::npos) << C.Lines << " gave " << Error;
      EXPECT_EQ(Doc.GetObjectByName("R"), nullptr);
    }
  }
}

// A whole hull (both sides, bottom and deck) is cut in closed loops; they read as the port half
// from the keel up, so that an opening on a full barge lies on its port side like one on a half.
TEST_F(OpeningTest, WholeHullsReadAsTheirPortHalf) {
  auto G = std::make_unique<TGeoPGonlist>();
  const double L = 20, B = 8, D = 4;
  const TMVector C[8] = {{0, -B / 2, 0}, {L, -B / 2, 0}, {L, B / 2, 0}, {0, B / 2, 0},
                         {0, -B / 2, D}, {L, -B / 2, D}, {L, B / 2, D}, {0, B / 2, D}};
  const int Faces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {2, 3, 7, 6}, {1, 2, 6, 5}, {3, 0, 4, 7}};
  // Six quads close the box: bottom, deck, the two sides at -B / 2 and B / 2, and the two ends.
  for (const auto& F : Faces) G->PolygonList().Add(MakeQuad(C[F[0]], C[F[1]], C[F[2]], C[F[3]]));
  G->SetName("Full");
  Doc.Add(std::move(G));
  ASSERT_EQ(RunMacro("RECTANGLEOPENING Gash\nBOTTOM 1\nTOP 3\nLOCATION 10\nLENGTH 4\nSECTIONS 3\nHULL Full\nEND\n"), "");
  TGeoOpening* O = Opening("Gash");
  ASSERT_NE(O, nullptr);
  ASSERT_EQ(O->Sections().Count(), 3);
  for (const auto& S : O->Sections()) {
    ASSERT_GE(S->Count(), 2);
    // The port side is the one at positive Y, so the points must all lie at Y = 4 and none at -4.
    for (const TRPoint* P : *S) EXPECT_NEAR(P->Y, B / 2, 1e-9);
    EXPECT_NEAR(std::min(S->First()->Z, S->Last()->Z), 1.001, 1e-3);
    EXPECT_NEAR(std::max(S->First()->Z, S->Last()->Z), 2.999, 1e-3);
  }
  // A side damage of a fifth of the breadth: the middle station keeps the side and the bottom
  // out to 8 / 5 inboard of it, the stations between the middle and the ends follow the damage's
  // V-shaped inner limit (worked by hand: 0.8 further out at a quarter of the length off the
  // middle).
  ASSERT_EQ(RunMacro("SOLASOPENING Damage\nDRAUGHT 2\nLOCATION 10\nLENGTH 8\nSECTIONS 5\nPENETRATION B5\nHULL Full\nEND\n"),
            "");
  TGeoOpening* S = Opening("Damage");
  ASSERT_NE(S, nullptr);
  ASSERT_EQ(S->Sections().Count(), 5);
  // With length 8 and five sections the stations are 6, 8, 10, 12 and 14. Two are picked by their
  // X, so the check doesn't depend on the order of the sections.
  const TPolyline* Middle = nullptr;
  const TPolyline* Quarter = nullptr;
  for (const auto& P : S->Sections()) {
    if (std::fabs(P->First()->X - 10) < 1e-9) Middle = P.get();
    if (std::fabs(P->First()->X - 8) < 1e-9) Quarter = P.get();
  }
  ASSERT_NE(Middle, nullptr);
  ASSERT_NE(Quarter, nullptr);
  double MiddleInner = 1e9, QuarterInner = 1e9;
  // The smallest Y of a section is how far inboard it reaches from the side at Y = 4.
  for (const TRPoint* P : *Middle) MiddleInner = std::min(MiddleInner, P->Y);
  for (const TRPoint* P : *Quarter) QuarterInner = std::min(QuarterInner, P->Y);
  // The full depth is 8 / 5 = 1.6, reaching Y = 2.4; halfway between the middle and an end half of
  // that is left, 0.8, reaching Y = 3.2.
  EXPECT_NEAR(MiddleInner, 4 - 1.6, 2e-3);
  EXPECT_NEAR(QuarterInner, 4 - 0.8, 2e-3);
}

TEST_F(OpeningTest, SolasOpeningsReachThePenetrationInboard) {
  // Barge side L 40, B 10, D 6 at draught 3: B5 is 2 inboard of the side at Y 5, so the damage
  // reaches Y 3; the stations keep the side above that.
  AddBargeSide("Barge", 40, 10, 6);
  struct TCase {
    const char* Penetration;
    double Inner;
  };
  // A plain number is taken as a depth: 1.5 inboard of the side at Y = 5 gives 3.5.
  const TCase Cases[] = {{"B5", 3}, {"1.5", 3.5}};
  for (const TCase& C : Cases) {
    Console.clear();
    ASSERT_EQ(RunMacro(std::string("SOLASOPENING Damage\nDRAUGHT 3\nLOCATION 20\nLENGTH 8\nSECTIONS 5\nPENETRATION ") +
                       C.Penetration + "\nHULL Barge\nCONNECT SEA <-> HOLD\nEND\n"),
              "");
    TGeoOpening* O = Opening("Damage");
    ASSERT_NE(O, nullptr);
    ASSERT_EQ(O->Sections().Count(), 5);
    const double Stations[] = {16, 18, 20, 22, 24};
    for (int I = 0; I < 5; ++I) {
      const TPolyline& S = *O->Sections().GetPolyline(I);
      ASSERT_GE(S.Count(), 1) << I;
      for (const TRPoint* P : S) {
        EXPECT_NEAR(P->X, Stations[I], 1e-6) << I;
        // The inner limit is a lower bound for all five stations, and the allowance covers small
        // offsets in the cut.
        EXPECT_GE(P->Y, C.Inner - 0.0011) << I;
      }
    }
    bool Said = false;
    // The depth in use is written to the console; for B5 it is 5 - 3 = 2, printed as 2.000.
    for (const auto& L : Console) Said = Said || L == Format(" Penetration: %0.3f", 5 - C.Inner);
    EXPECT_TRUE(Said) << C.Penetration;
    // Removing the opening frees the name for the next case, which creates it again.
    Doc.Delete(O);
  }
  const std::string Error =
      RunMacro("SOLASOPENING D\nDRAUGHT 0\nLOCATION 20\nLENGTH 8\nPENETRATION B5\nHULL Barge\nEND\n");
  // A draught of 0 lies on the hull's lowest Z, which leaves no height to cut a waterline at.
  EXPECT_NE(Error.find("Draught is undefined or to close to minimum Z extent of Hull"), std::string::npos) << Error;
  EXPECT_NE(RunMacro("SOLASOPENING D\nTOP Nothing\nEND\n").find("Polyline Boundary NOTHING not found"), std::string::npos);
  // A damage whose aft end lies beyond the hull finds no waterline there: an error at the
  // command's line, not a read past the crossings.
  const std::string Beyond =
      RunMacro("SOLASOPENING D\nDRAUGHT 3\nLOCATION 1\nLENGTH 8\nPENETRATION 1\nHULL Barge\nEND\n");
  // The aft end is at 1 - 8 / 2 = -3 while the hull begins at X = 0. The number in parentheses is
  // the line of the command in the macro.
  EXPECT_NE(Beyond.find("(1): GOpening:CreateSolasOpening - The waterline does not reach X = -3.000"), std::string::npos)
      << Beyond;
  EXPECT_EQ(Doc.GetObjectByName("D"), nullptr);
}

} // namespace geo_opening_test
} // namespace hulvane
