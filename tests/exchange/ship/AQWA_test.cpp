/*
 * Writes AQWA decks and line files and reads them back, and checks the geometry, drawing, picking
 * and hydrostatics of the model behind them. Most deck tests build a model in memory, save it to
 * text and then compare cards by column or load the text into a second model. The export and
 * import tests go through a document and its selected entities instead. Messages to the user
 * collect in one list shared by the whole program, so a test clears that list before the call
 * whose message it looks for.
 */
#include "exchange/ship/AQWA.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "entities/curves/GeoPGonlist.h"
#include "entities/curves/GeoPList.h"
#include "entities/curves/GeoPline.h"
#include "exchange/ship/IoAqwa.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/Geom.h"
#include "foundation/PlatformServices.h"
#include "hydrostatics/ZtHydro.h"
#include "kernel/Curve.h"
#include "kernel/PolygonList.h"
#include "kernel/PolylineList.h"
#include "kernel/Surface.h"
#include "model/document/GeometryInterface.h"
#include "support/RecordingGraphics.h"

namespace aqwa_tests {

using namespace hulvane;
using hulvane::testing::RecordingGraphics;

// The line ends are dropped, and a final newline gives no extra empty line, so indexes into the
// result match the order of the cards.
std::vector<std::string> Lines(const std::string& AText) {
  std::vector<std::string> Result;
  std::istringstream S(AText);
  std::string L;
  while (std::getline(S, L)) Result.push_back(L);
  return Result;
}

std::string Saved(const TAQWAModel& AModel) {
  std::ostringstream S;
  AModel.SaveToStream(S);
  return S.str();
}

// An exception from the reader passes on to the caller, and the model then holds what was read
// before the bad card.
void Load(TAQWAModel& AModel, const std::string& AText) {
  std::istringstream S(AText);
  AModel.LoadFromStream(S);
}

// Four corners make a quadrilateral and any other count a triangle, so a face must be given with
// three or four points.
std::unique_ptr<TPolygon> Face(const std::vector<TMVector>& P) {
  auto Result = std::make_unique<TPolygon>(P.size() == 4 ? ptQuad : ptTri);
  Result->New(P.size() == 4 ? ptQuad : ptTri);
  for (size_t I = 0; I < P.size(); ++I) {
    Result->GetPoint(static_cast<int>(I))->X = P[I].X;
    Result->GetPoint(static_cast<int>(I))->Y = P[I].Y;
    Result->GetPoint(static_cast<int>(I))->Z = P[I].Z;
  }
  return Result;
}

// The document owns the entity once it is moved in; the pointer returned is only borrowed and ends
// with the document. The entity is selected because the export works on the selection.
TGeoPGonlist* AddPolygonList(TGeometryInterface& ADocument, const std::vector<std::vector<TMVector>>& AFaces) {
  auto Entity = std::make_unique<TGeoPGonlist>();
  for (const auto& F : AFaces) Entity->PolygonList().Add(Face(F));
  auto* Result = static_cast<TGeoPGonlist*>(ADocument.Add(std::move(Entity)));
  Result->SetSelected(true);
  return Result;
}

// Two unit quadrilaterals side by side in the plane Z = 0, sharing the edge X = 1.
const std::vector<std::vector<TMVector>> TwoQuads = {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}},
                                                    {{1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}}};

// A node card of four-digit numbering: flag in columns 2 to 4, id in 7 to 10, coordinates from 21.
std::string NodeCard(const char* AFlag, int AId, double X, double Y, double Z) {
  // One blank, the flag, 01 and the id fill ten columns, and ten blanks bring the coordinates to
  // column 21.
  return Format(" %3s01%4d          %10.3f%10.3f%10.3f", AFlag, AId, X, Y, Z);
}

// Deck 1 also holds header cards with the same 01 in columns 5 and 6, so STRC, NOD5 and COOR cards
// are ruled out by name. The length is tested first because substr throws when it starts beyond
// the end of the text.
bool IsNodeCard(const std::string& L) {
  return L.size() > 6 && L.substr(4, 2) == "01" && L.substr(6, 4) != "STRC" && L.substr(6, 4) != "NOD5" &&
         L.find("COOR") == std::string::npos;
}

// The card type stands in columns 7 to 10, and shorter lines are passed over before those columns
// are compared.
std::vector<std::string> Cards(const std::string& AText, const std::string& AType) {
  std::vector<std::string> Result;
  for (const std::string& L : Lines(AText))
    if (L.size() >= 10 && L.substr(6, 4) == AType) Result.push_back(L);
  return Result;
}

// Box panels between the given corners, the faces at X = 0 and Y = 0 left out when the box is a
// quarter of a body that symmetry completes. Outward normals.
std::vector<std::vector<TMVector>> BoxPanels(double X0, double X1, double Y0, double Y1, double Z0, double Z1,
                                             bool AOpenAtCentre) {
  std::vector<std::vector<TMVector>> F;
  F.push_back({{X0, Y0, Z0}, {X0, Y1, Z0}, {X1, Y1, Z0}, {X1, Y0, Z0}}); // bottom, -Z
  F.push_back({{X0, Y0, Z1}, {X1, Y0, Z1}, {X1, Y1, Z1}, {X0, Y1, Z1}}); // top, +Z
  F.push_back({{X1, Y0, Z0}, {X1, Y1, Z0}, {X1, Y1, Z1}, {X1, Y0, Z1}}); // +X
  F.push_back({{X0, Y1, Z0}, {X1, Y1, Z0}, {X1, Y1, Z1}, {X0, Y1, Z1}}); // +Y
  // These two faces come last, at index 4 and 5. The box test below removes them by position, so a
  // change of order here must be carried over to it.
  if (!AOpenAtCentre) {
    F.push_back({{X0, Y0, Z0}, {X0, Y0, Z1}, {X0, Y1, Z1}, {X0, Y1, Z0}}); // -X
    F.push_back({{X0, Y0, Z0}, {X1, Y0, Z0}, {X1, Y0, Z1}, {X0, Y0, Z1}}); // -Y
  }
  // The +Y face above was built with the wrong turn; reverse it so every normal points out.
  std::reverse(F[3].begin(), F[3].end());
  return F;
}

// The temporary list lives only for this call; the structure builds its own elements from the
// polygons, with their corners as nodes.
void AddPanels(TAQWAStructure& S, const std::vector<std::vector<TMVector>>& AFaces) {
  TPolygonList List;
  for (const auto& F : AFaces) List.Add(Face(F));
  S.Add(List);
}

// ---------------------------------------------------------------------------------------------

TEST(AQWADeck, TwoQuadrilateralsSharingAnEdgeWriteSevenNodesTwoPanelsAndTheMass) {
  TGeometryInterface Document;
  AddPolygonList(Document, TwoQuads);
  ASSERT_TRUE(CanExportAqwaDAT(Document));
  const std::unique_ptr<TAQWAModel> Model = BuildAqwaModel(Document);
  ASSERT_NE(Model, nullptr);
  const std::string Text = Saved(*Model);
  std::vector<std::string> Nodes;
  for (const std::string& L : Lines(Text))
    if (IsNodeCard(L)) Nodes.push_back(L);
  // The eight corners of the two quadrilaterals include two shared ones, which leaves six nodes,
  // and the mass adds the seventh.
  ASSERT_EQ(Nodes.size(), 7u) << Text;
  for (int I = 0; I < 7; ++I) EXPECT_EQ(std::stoi(Nodes[static_cast<size_t>(I)].substr(6, 4)), I + 1);
  EXPECT_EQ(Nodes[6].substr(1, 3), "END");
  // Only the last card of the node list carries END, so the card before it must have a blank flag.
  EXPECT_EQ(Nodes[5].substr(1, 3), "   ");
  // The mass sits at the centre of the entity's box.
  EXPECT_EQ(Nodes[6].substr(20), "     1.000     0.500     0.000");
  const std::vector<std::string> Panels = Cards(Text, "QPPL");
  ASSERT_EQ(Panels.size(), 2u);
  EXPECT_EQ(Panels[0].substr(0, 6), "    02");
  EXPECT_EQ(Panels[0].substr(20, 15), "(1)(1)(2)(3)(4)");
  // The first bracket is the same on both panels and the other four are the corner nodes. The
  // second quadrilateral starts at (1, 0, 0), already node 2, adds nodes 5 and 6 at X = 2, and
  // closes at (1, 1, 0), which is node 3.
  EXPECT_EQ(Panels[1].substr(20, 15), "(1)(2)(5)(6)(3)");
  EXPECT_EQ(Panels[1].substr(80), "Element no:     2");
  const std::vector<std::string> Masses = Cards(Text, "PMAS");
  ASSERT_EQ(Masses.size(), 2u); // deck 2 and deck 4
  EXPECT_EQ(Masses[0].substr(0, 10), " END02PMAS");
  // The second bracket refers to node 7, the one written at the mass's position.
  EXPECT_EQ(Masses[0].substr(20, 12), "(1)(7)(1)(1)");
}

// With the mass the highest id is 10000, which no longer fits the four columns of the usual node
// card. The wider id takes one of the blanks that follow it, so the coordinates still begin at
// column 21.
TEST(AQWADeck, NineThousandNineHundredNinetyNineNodesSwitchToFiveDigitCardsAndReadBack) {
  TAQWAModel Model;
  TAQWAStructure* S = Model.Structures().Add();
  for (int I = 0; I < 9999; ++I) Model.Nodes().Add(TMVector{I * 0.5, (I % 7) * 0.25, -(I % 3) * 1.0});
  S->AddPointMass()->SetPosition({1.5, 0, -2});
  // The settings depend on the size of the model, as the small model at the end shows, so they are
  // worked out after everything has been added and before saving.
  Model.AutoSettings();
  ASSERT_TRUE(Model.Nod5());
  const std::string Text = Saved(Model);
  const std::vector<std::string> L = Lines(Text);
  EXPECT_EQ(L[5], "    01NOD5");
  // Five-digit ids in columns 7 to 11, four decimals from column 21.
  EXPECT_EQ(L[6].substr(0, 20), "    01    1         ");
  EXPECT_EQ(L[6].substr(20), "    0.0000    0.0000    0.0000");
  EXPECT_EQ(L[6 + 9999].substr(0, 20), " END0110000         ");
  EXPECT_EQ(L[6 + 9999].substr(20), "    1.5000    0.0000   -2.0000");
  TAQWAModel Back;
  Load(Back, Text);
  EXPECT_TRUE(Back.Nod5());
  ASSERT_EQ(Back.Nodes().Count(), 10000);
  // Ids start at 1 while the loop above starts at 0, so node 9999 is the point made with I = 9998,
  // at X = 4999.
  EXPECT_DOUBLE_EQ(Back.Nodes().GetNodeById(9999)->Position().X, 9998 * 0.5);
  // A model below the limit keeps four digits.
  TAQWAModel Small;
  Small.Nodes().Add(TMVector{1, 2, 3});
  Small.AutoSettings();
  EXPECT_FALSE(Small.Nod5());
}

TEST(AQWADeck, SymmetryCardsBracketTheElementsAndReadBackAsTheFlags) {
  TAQWAModel Model;
  TAQWAStructure* S = Model.Structures().Add();
  AddPanels(*S, TwoQuads);
  S->AddPointMass()->SetPosition({1, 0.5, 0});
  S->SetSymmetricalX(true);
  const std::vector<std::string> L = Lines(Saved(Model));
  // A card that is not found gives the number of lines as its index, which is larger than the
  // index of any real line.
  const auto At = [&L](const std::string& C) { return std::find(L.begin(), L.end(), C) - L.begin(); };
  const auto FirstPanel = std::find_if(L.begin(), L.end(), [](const std::string& X) { return X.find("QPPL") != std::string::npos; }) - L.begin();
  EXPECT_LT(At("    02SYMX"), FirstPanel);
  // The two panels stand on consecutive lines, so the closing card must come after FirstPanel + 1.
  EXPECT_GT(At("    02RMXS"), FirstPanel + 1);
  // A missing closing card would pass the check above with its index past the end; this one
  // catches it.
  EXPECT_LT(At("    02RMXS"), static_cast<long>(L.size()));
  TAQWAModel Back;
  Load(Back, Saved(Model));
  ASSERT_EQ(Back.Structures().Count(), 1);
  EXPECT_TRUE(Back.Structures().GetStructure(0)->SymmetricalX());
  EXPECT_FALSE(Back.Structures().GetStructure(0)->SymmetricalY());
}

TEST(AQWAExport, TwoPolygonListsGiveTwoStructuresWithTheirOwnNodes) {
  TGeometryInterface Document;
  AddPolygonList(Document, TwoQuads);
  TGeoPGonlist* Second = AddPolygonList(Document, {{{0, 0, -1}, {1, 0, -1}, {1, 1, -1}}});
  // Mirroring and the design draught are properties of the entity, and must come out as the SYMX
  // and ZLWL cards of the second structure alone.
  Second->SetMirrored(true);
  Second->SetDesignDraught(0.75);
  ASSERT_TRUE(Second->Mirrored());
  const std::unique_ptr<TAQWAModel> Model = BuildAqwaModel(Document);
  ASSERT_NE(Model, nullptr);
  ASSERT_EQ(Model->Structures().Count(), 2);
  const std::vector<std::string> L = Lines(Saved(*Model));
  const auto Index = [&L](const std::string& C) { return std::find(L.begin(), L.end(), C) - L.begin(); };
  const long First = Index("    01STRC         1");
  const long Other = Index("    01STRC         2");
  // Both indexes are asserted before the loops use them, since a card that is missing would give
  // an index past the last line.
  ASSERT_LT(First, Other);
  ASSERT_LT(Other, static_cast<long>(L.size()));
  // Six corners and the mass after the first card, three corners and the mass after the second.
  for (long I = First + 1; I < Other; ++I) EXPECT_TRUE(IsNodeCard(L[static_cast<size_t>(I)])) << L[static_cast<size_t>(I)];
  // The nodes are not shared between the structures: the first has six corners and a mass, the
  // second three corners and a mass, each list following its own STRC card.
  EXPECT_EQ(Other - First - 1, 7);
  for (long I = Other + 1; I < Other + 5; ++I) EXPECT_TRUE(IsNodeCard(L[static_cast<size_t>(I)]));
  EXPECT_EQ(L[static_cast<size_t>(Other + 4)].substr(1, 3), "END");
  EXPECT_EQ(std::count(L.begin(), L.end(), "    02SYMX"), 1);
  const long Elm2 = Index("    02    ELM2");
  EXPECT_EQ(L[static_cast<size_t>(Elm2 + 1)], "    02SYMX");
  EXPECT_EQ(L[static_cast<size_t>(Elm2 + 2)], "    02ZLWL          (0.7500)");
  // The first entity has no design draught set and must not write a waterline card with a default
  // value.
  EXPECT_EQ(std::count_if(L.begin(), L.end(), [](const std::string& X) { return X.find("ZLWL") != std::string::npos; }), 1);
  // Only the first writes a centre of gravity card: the second has its waterline draught.
  EXPECT_EQ(std::count(L.begin(), L.end(), "    07    WFS1"), 1);
  EXPECT_EQ(std::count(L.begin(), L.end(), "    07    WFS2"), 0);

  // A polyline among the selection makes the export impossible.
  auto Line = std::make_unique<TGeoPline>();
  Line->Polyline().Add(0, 0, 0);
  Line->Polyline().Add(1, 0, 0);
  Document.Add(std::move(Line))->SetSelected(true);
  EXPECT_FALSE(CanExportAqwaDAT(Document));
  // All three entry points must agree on a mixed selection: the question says no, the builder
  // gives no model and the export reports failure.
  EXPECT_EQ(BuildAqwaModel(Document), nullptr);
  EXPECT_FALSE(ExportAqwaDAT(Document));
  TGeometryInterface Empty;
  EXPECT_FALSE(CanExportAqwaDAT(Empty));
}

// The two structures take different routes to their draught, the first by a waterline value and
// the second by its translation, so both ways of storing it are read back.
TEST(AQWADeck, TwoStructuresRoundTripWithSymmetryDraughtsMassesAndInertias) {
  TAQWAModel Model;
  TAQWAStructure* A = Model.Structures().Add();
  // With local nodes a structure keeps its own numbering from 1, rather than adding its corners to
  // the nodes of the model.
  A->AddLocalNodes();
  AddPanels(*A, TwoQuads);
  A->SetSymmetricalX(true);
  A->SetSymmetricalY(true);
  A->SetZLWL(1.25);
  TAQWAPointMass* MA = A->AddPointMass();
  MA->SetPosition({1, 0.5, -0.25});
  MA->FMassDensity = 1234567.0;
  MA->FIxx = 4.356e7;
  MA->FIxy = -12.5;
  MA->FIyy = 4.84e8;
  // The values range from 0.000123 to 4.84e8 and include a negative one, to try the number format
  // at both ends of its scale.
  MA->FIzz = 0.000123;
  TAQWAStructure* B = Model.Structures().Add();
  B->AddLocalNodes();
  AddPanels(*B, {{{5, 0, -2}, {6, 0, -2}, {6, 1, -2}}});
  TAQWAPointMass* MB = B->AddPointMass();
  MB->SetPosition({5.5, 0.25, 1.5});
  MB->FMassDensity = 98.7654;
  B->SetTranslation({0.75, 0, 0});
  Model.SetDepth(250);
  Model.SetDensity(1000.5);
  const std::string Text = Saved(Model);
  TAQWAModel Back;
  Load(Back, Text);
  ASSERT_EQ(Back.Structures().Count(), 2);
  const TAQWAStructure* BA = Back.Structures().GetStructure(0);
  const TAQWAStructure* BB = Back.Structures().GetStructure(1);
  EXPECT_TRUE(BA->SymmetricalX() && BA->SymmetricalY());
  EXPECT_TRUE(BA->HasZLWL());
  EXPECT_DOUBLE_EQ(BA->Draught(), 1.25);
  EXPECT_FALSE(BB->HasZLWL());
  // Deck 7 gives the second its own translation, so its draught comes back too.
  EXPECT_DOUBLE_EQ(BB->Translation().X, 0.75);
  // Without a waterline draught, the draught is the height of the mass less the X of the
  // translation: 1.5 - 0.75 = 0.75.
  EXPECT_NEAR(BB->Draught(), 1.5 - 0.75, 1e-9);
  ASSERT_NE(BA->PointMass(), nullptr);
  // The mass card keeps only a few significant digits, so the allowance grows with the value, to
  // about 617 for 1234567. The small constant leaves some room when zero is expected.
  const auto Near4 = [](double Actual, double Expected) { EXPECT_NEAR(Actual, Expected, std::fabs(Expected) * 5e-4 + 1e-12); };
  Near4(BA->PointMass()->FMassDensity, 1234567.0);
  Near4(BA->PointMass()->FIxx, 4.356e7);
  Near4(BA->PointMass()->FIxy, -12.5);
  Near4(BA->PointMass()->FIyy, 4.84e8);
  Near4(BA->PointMass()->FIzz, 0.000123);
  Near4(BB->PointMass()->FMassDensity, 98.7654);
  EXPECT_DOUBLE_EQ(Back.Depth(), 250);
  EXPECT_DOUBLE_EQ(Back.Density(), 1000.5);
  // The panels come back with the same corners in the same order.
  const std::unique_ptr<TPolygonList> PA = BA->Polygons();
  ASSERT_EQ(PA->Count(), 2);
  // The corners of the second quadrilateral run (1, 0), (2, 0), (2, 1), (1, 1), so its second one
  // lies at X = 2.
  EXPECT_DOUBLE_EQ(PA->GetPolygon(1)->P2()->X, 2.0);
  EXPECT_EQ(BB->Polygons()->Count(), 1);
  // What was read writes the same file again.
  EXPECT_EQ(Saved(Back), Text);
}

TEST(AQWADeck, CardsAreReadByTheirColumns) {
  // Twelve structures: material and geometry numbers of two digits; a coordinate filling its field.
  TAQWAModel Model;
  for (int I = 0; I < 12; ++I) {
    TAQWAStructure* S = Model.Structures().Add();
    S->AddLocalNodes();
    AddPanels(*S, {{{10.0 * I, 0, 0}, {10.0 * I + 1, 0, 0}, {10.0 * I, 1, 0}}});
    TAQWAPointMass* M = S->AddPointMass();
    // -12345.678 has exactly ten characters, the width of a coordinate field, so no blank
    // separates it from the 11.000 before it. A reader that split the card at blanks would take
    // the two for one word.
    M->SetPosition({1.0 * I, I == 11 ? -12345.678 : -0.5, -1});
    M->FMassDensity = 1000.0 * (I + 1) + 0.5;
    M->FIxx = 7.0 + I;
    M->FIyy = -2.5e-3 * (I + 1);
    M->FIzz = 1.234e9;
  }
  const std::string Text = Saved(Model);
  // The field really fills its columns and touches the id.
  EXPECT_NE(Text.find(" END01   4              11.000-12345.678    -1.000"), std::string::npos) << Text;
  TAQWAModel Back;
  Load(Back, Text);
  // Structures 10 to 12 have numbers of two digits in the brackets of their cards, which moves the
  // brackets after them; no structure may be lost or merged because of it.
  ASSERT_EQ(Back.Structures().Count(), 12);
  for (int I = 0; I < 12; ++I) {
    const TAQWAPointMass* M = Back.Structures().GetStructure(I)->PointMass();
    ASSERT_NE(M, nullptr);
    // The mass is rounded on its card, so an allowance of 10 is given on values up to 12000.5.
    EXPECT_NEAR(M->FMassDensity, 1000.0 * (I + 1) + 0.5, 10) << I;
    EXPECT_NEAR(M->FIxx, 7.0 + I, 1e-9) << I;
    EXPECT_NEAR(M->FIyy, -2.5e-3 * (I + 1), 1e-9) << I;
    EXPECT_NEAR(M->FIzz, 1.234e9, 1) << I;
  }
  EXPECT_DOUBLE_EQ(Back.Structures().GetStructure(11)->PointMass()->Position().Y, -12345.678);
  EXPECT_DOUBLE_EQ(Back.Structures().GetStructure(11)->PointMass()->Position().X, 11.0);
  // A hand-written node card of four free-form words is still a node.
  TAQWAModel Free;
  // The card for node 5 has neither the deck number nor aligned columns, only an id and three
  // coordinates separated by blanks.
  Load(Free, "    01    COOR\n      5  1.5 2.5 3.5\n END01   6  1 2 3\n");
  ASSERT_NE(Free.Nodes().GetNodeById(5), nullptr);
  EXPECT_DOUBLE_EQ(Free.Nodes().GetNodeById(5)->Position().Z, 3.5);
}

TEST(AQWADeck, BadCardsEndTheLoadNamingTheLineAndKeepWhatWasRead) {
  struct TCase {
    const char* Name;
    std::string Text;
    std::string Message;
  };
  const std::string Nodes =
      "    01    COOR\n" + NodeCard("   ", 1, 0, 0, 0) + "\n" + NodeCard("END", 2, 1, 0, 0) + "\n";
  const std::vector<TCase> Cases = {
      {"unknown node", Nodes + "    02    ELM1\n    02TPPL DIFF    0(1)(1)(2)(9)\n", "line 5: node 9 does not exist"},
      {"bad number", "    01    COOR\n END01   1               1.0x0     0.000     0.000\n", "line 2: \"1.0x0\" is not a number"},
      {"bad mass node", Nodes + "    02    ELM1\n END02PMAS         0(1)(x)(1)(1)\n", "line 5: \"x\" is not a valid integer value"},
      {"huge structure", Nodes + "    02    ELM99999999\n", "line 4: structure number out of range"},
  };
  for (const TCase& C : Cases) {
    TAQWAModel Model;
    try {
      Load(Model, C.Text);
      // This is reached only when the load did not throw, and names the case that was wrongly
      // accepted.
      ADD_FAILURE() << C.Name;
    } catch (const Exception& E) {
      EXPECT_NE(E.Message().find(C.Message), std::string::npos) << C.Name << ": " << E.Message();
    }
  }
  // Nodes read before the bad card stay.
  TAQWAModel Kept;
  EXPECT_THROW(Load(Kept, Cases[0].Text), Exception);
  EXPECT_EQ(Kept.Nodes().Count(), 2);
  // A repeated id is reported and the reading goes on.
  HeadlessPlatformServices().Messages.clear();
  TAQWAModel Twice;
  Load(Twice, "    01    COOR\n" + NodeCard("   ", 1, 0, 0, 0) + "\n" + NodeCard("END", 1, 1, 0, 0) + "\n");
  // Both nodes are kept although they have the same id; the clash is only a message to the user,
  // not an exception.
  EXPECT_EQ(Twice.Nodes().Count(), 2);
  ASSERT_FALSE(HeadlessPlatformServices().Messages.empty());
  EXPECT_NE(HeadlessPlatformServices().Messages.back().find("Node 1 already exists"), std::string::npos);
}

// The corners of the second triangle miss those of the first by up to 0.00009 and still count as
// the same points, so six corners give four nodes.
TEST(AQWAModel, CoincidentCornersShareNodes) {
  TAQWAModel Model;
  TAQWAStructure* S = Model.Structures().Add();
  AddPanels(*S, {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{1.00004, -0.00003, 0}, {1, 1, 0}, {0, 1.00009, 0.00001}}});
  EXPECT_EQ(Model.Nodes().Count(), 4);
  // The element normal from its own definition: counter-clockwise seen from +Z is +Z.
  auto* E = static_cast<TAQWADiffractionElement*>(S->Elements().GetElement(0));
  EXPECT_NEAR(E->Normal().Z, 1.0, 1e-12);
  // Turning the panel reverses its normal but must leave the centre where it was, at X = (0 + 1 +
  // 0) / 3.
  E->ToggleNormalDirection();
  EXPECT_NEAR(E->Normal().Z, -1.0, 1e-12);
  EXPECT_NEAR(E->Centre().X, 1.0 / 3, 1e-12);
}

// A mesh of 3 by 2 points has (3 - 1) * (2 - 1) = 2 cells, and the cells share their inner edge,
// so there are six nodes and not eight.
TEST(AQWAModel, APointMeshGivesOnePanelACell) {
  TMesh Mesh(3, 2);
  for (int I = 0; I < 3; ++I)
    for (int J = 0; J < 2; ++J) {
      Mesh.GetPoint(I, J)->X = I;
      Mesh.GetPoint(I, J)->Y = J;
      // The height 0.5 * I * J differs between the corners of a cell, so a wrong corner order
      // shows in Z as well. For the second cell, point (2, 1) lies at height 1 and point (1, 1) at
      // 0.5.
      Mesh.GetPoint(I, J)->Z = 0.5 * I * J;
    }
  TAQWAModel Model;
  TAQWAStructure* S = Model.Structures().Add();
  S->Add(Mesh);
  ASSERT_EQ(S->Elements().Count(), 2);
  EXPECT_EQ(Model.Nodes().Count(), 6);
  // Corners (i-1, j-1), (i, j-1), (i, j), (i-1, j).
  auto* Second = static_cast<TAQWADiffractionElement*>(S->Elements().GetElement(1));
  const TMVector Expected[4] = {{1, 0, 0}, {2, 0, 0}, {2, 1, 1}, {1, 1, 0.5}};
  for (int K = 0; K < 4; ++K) EXPECT_TRUE(SameVector(Second->GetNode(K)->Position(), Expected[K])) << K;
}

// ---------------------------------------------------------------------------------------------
// The model window's computations

TEST(AQWAForm, InertiaEstimateFromMassLengthAndBreadth) {
  struct TCase {
    double Mass, Length, Breadth;
  };
  // The window keeps the coefficients in single precision.
  const float Cxx = 0.33f, Cyy = 0.22f, Czz = 0.22f;
  // The masses, lengths and breadths vary independently enough to show a length used in place of a
  // breadth. The relative allowance of 1e-6 covers the coefficients' rounding to single precision.
  for (const TCase& C : {TCase{1e6, 100, 20}, TCase{5e5, 60, 12}, TCase{2.5e7, 240, 32}}) {
    TAQWAModel Model;
    TAQWAPointMass* M = Model.Structures().Add()->AddPointMass();
    M->FMassDensity = C.Mass;
    ASSERT_TRUE(AQWAEstimateInertia(*M, C.Length, C.Breadth, Cxx, Cyy, Czz));
    // Radii of gyration of 0.33 B and 0.22 L.
    EXPECT_NEAR(M->FIxx, C.Mass * std::pow(0.33 * C.Breadth, 2), C.Mass * std::pow(0.33 * C.Breadth, 2) * 1e-6);
    EXPECT_NEAR(M->FIyy, C.Mass * std::pow(0.22 * C.Length, 2), C.Mass * std::pow(0.22 * C.Length, 2) * 1e-6);
    EXPECT_DOUBLE_EQ(M->FIzz, M->FIyy);
  }
  TAQWAModel Model;
  TAQWAPointMass* M = Model.Structures().Add()->AddPointMass();
  M->FMassDensity = 1e6;
  ASSERT_TRUE(AQWAEstimateInertia(*M, 100, 20, Cxx, Cyy, Czz));
  // The radius about X is 0.33 * 20 = 6.6, and 1e6 * 6.6 * 6.6 = 4.356e7. About Y it is 0.22 * 100
  // = 22, which gives 4.84e8.
  EXPECT_NEAR(M->FIxx, 4.356e7, 4e2);
  EXPECT_NEAR(M->FIyy, 4.84e8, 4e3);
  // Without a displacement nothing changes and the user is told.
  M->FMassDensity = 0.5e-4;
  HeadlessPlatformServices().Messages.clear();
  // The mass of 0.00005 is not zero but counts as not set. The moments must keep the values of the
  // successful estimate above, not those of this mass.
  EXPECT_FALSE(AQWAEstimateInertia(*M, 10, 2, Cxx, Cyy, Czz));
  EXPECT_NEAR(M->FIxx, 4.356e7, 4e2);
  ASSERT_FALSE(HeadlessPlatformServices().Messages.empty());
  EXPECT_NE(HeadlessPlatformServices().Messages.back().find("Displacement is not yet set, cannot estimate inertia"),
            std::string::npos);
}

// Without a waterline draught the draught hangs on both the mass's height and the translation, so
// moving the mass must adjust the translation too. For a height of 3 and a draught of 1.5 the
// translation's X works out at 1.5, for a height of -4 at -5.5.
TEST(AQWAForm, ATypedDraughtReadsBackAfterTheCentreOfGravityMoves) {
  TAQWAModel Model;
  TAQWAStructure* S = Model.Structures().Add();
  AddPanels(*S, TwoQuads);
  // No mass was added before this call; the function has to provide one, as the position read
  // below requires.
  AQWASetCentreOfGravity(*S, {1, 0, 3}, 1.5);
  EXPECT_DOUBLE_EQ(S->Draught(), 1.5);
  AQWASetCentreOfGravity(*S, {1, 0.25, -4}, 1.5);
  EXPECT_DOUBLE_EQ(S->Draught(), 1.5);
  AQWASetCentreOfGravity(*S, {2, 0.25, -4}, 2.75);
  EXPECT_DOUBLE_EQ(S->Draught(), 2.75);
  EXPECT_DOUBLE_EQ(S->PointMass()->Position().Z, -4);
  // With a waterline draught the typed value is the draught itself.
  S->SetZLWL(0.5);
  AQWASetCentreOfGravity(*S, {0, 0, 9}, 3.25);
  EXPECT_DOUBLE_EQ(S->Draught(), 3.25);
}

TEST(AQWAForm, DisplacementAndDraughtOfPanelBoxesWithTheirMirrorImages) {
  struct TCase {
    double L, B, D, T;
    bool SymX, SymY;
  };
  // Quarter, half and whole boxes; the body the window floats is always the whole L x B x D box.
  for (const TCase& C : {TCase{40, 10, 6, 2.5, true, true}, TCase{20, 8, 4, 1.0, true, false}, TCase{12, 3, 2, 0.8, false, false}}) {
    TAQWAModel Model;
    TAQWAStructure* S = Model.Structures().Add();
    // Symmetry in Y mirrors the X coordinate and symmetry in X the Y coordinate, so each flag cuts
    // the box in half along the other axis.
    const double X0 = C.SymY ? 0 : -C.L / 2;
    const double Y0 = C.SymX ? 0 : -C.B / 2;
    std::vector<std::vector<TMVector>> Panels = BoxPanels(X0, C.L / 2, Y0, C.B / 2, 0, C.D, false);
    // The faces on the planes of symmetry are left to the mirror images.
    if (C.SymY) Panels.erase(Panels.begin() + 4);
    // The -Y face is the last in the list whether or not the -X face was erased before it.
    if (C.SymX) Panels.pop_back();
    AddPanels(*S, Panels);
    S->SetSymmetricalX(C.SymX);
    S->SetSymmetricalY(C.SymY);
    const std::unique_ptr<TPolygonList> Body = AQWAStructureBody(*S);
    const int Images = (C.SymX ? 2 : 1) * (C.SymY ? 2 : 1);
    // Each quadrilateral is split into two triangles. The quarter box has four panels and four
    // images, so 2 * 4 * 4 = 32; the half box gives 2 * 5 * 2 = 20 and the whole box 2 * 6 * 1 =
    // 12.
    EXPECT_EQ(Body->Count(), 2 * static_cast<int>(Panels.size()) * Images);
    S->SetZLWL(C.T);
    // For the first case the immersed volume is 40 * 10 * 2.5 = 1000, whichever part of the box is
    // given as panels.
    const double Expected = VolumeToDisplacement(C.L * C.B * C.T);
    EXPECT_NEAR(AQWADisplacementFromDraught(*S), Expected, Expected * 1e-9);
    // The function also stores its result as the mass of the structure, in a unit a thousand times
    // smaller than that of the displacement it returns.
    EXPECT_NEAR(S->PointMass()->FMassDensity, Expected * 1000, Expected * 1e-6);
    // Floating at that mass finds the draught again; half the mass halves it.
    S->SetDraught(0);
    // The draught was set to 0 just before, so the old value cannot pass for the result. The
    // function returns the draught it finds and also sets it on the structure.
    EXPECT_NEAR(AQWADraughtFromDisplacement(*S), C.T, 1e-3);
    EXPECT_NEAR(S->Draught(), C.T, 1e-3);
    // The sides of the box are upright, so its volume grows evenly with the draught, and half the
    // mass must float at half of it.
    S->PointMass()->FMassDensity /= 2;
    EXPECT_NEAR(AQWADraughtFromDisplacement(*S), C.T / 2, 1e-3);
  }
}

// When there is nothing to compute with, the draught that was set comes back unchanged rather than
// as zero. That holds for a mass without panels and for panels without a mass; the displacement of
// a body without panels is 0.
TEST(AQWAForm, NothingFloatsWithoutPanelsOrMass) {
  TAQWAModel Model;
  TAQWAStructure* S = Model.Structures().Add();
  S->SetZLWL(0.75);
  S->AddPointMass()->FMassDensity = 5000;
  EXPECT_DOUBLE_EQ(AQWADraughtFromDisplacement(*S), 0.75);
  EXPECT_DOUBLE_EQ(AQWADisplacementFromDraught(*S), 0.0);
  AddPanels(*S, TwoQuads);
  S->PointMass()->FMassDensity = 0;
  EXPECT_DOUBLE_EQ(AQWADraughtFromDisplacement(*S), 0.75);
}

TEST(AQWAForm, SymmetryInXAndYFloatsFourImagesOfEveryPanel) {
  TAQWAModel Model;
  TAQWAStructure* S = Model.Structures().Add();
  AddPanels(*S, {{{1, 1, -1}, {2, 1, -1}, {2, 2, -1}, {1, 2, -1}}});
  S->SetSymmetricalX(true);
  S->SetSymmetricalY(true);
  const std::unique_ptr<TPolygonList> Body = AQWAStructureBody(*S);
  // One quadrilateral becomes two triangles, and four images of them make eight.
  ASSERT_EQ(Body->Count(), 8);
  // Each image lies in its own quadrant.
  int Quadrants[4] = {0, 0, 0, 0};
  for (int I = 0; I < Body->Count(); ++I) {
    const TMaxMin B = Body->GetPolygon(I)->MaxMin();
    // A negative X adds 1 and a negative Y adds 2 to the index, so the image with X from -2 to -1
    // and positive Y counts in place 1. Each place must end with the two triangles of one image.
    Quadrants[(B.MinX < 0 ? 1 : 0) + (B.MinY < 0 ? 2 : 0)]++;
  }
  for (int Q : Quadrants) EXPECT_EQ(Q, 2);
  // The size box covers the images too.
  const TMaxMin Size = S->Size();
  EXPECT_DOUBLE_EQ(Size.MinX, -2);
  EXPECT_DOUBLE_EQ(Size.MinY, -2);
}

// ---------------------------------------------------------------------------------------------
// Drawing and picking (a recording view: 10 pixels a unit, Y up)

TEST(AQWAPicking, ClicksAndRectanglesSelectWithinThirtyPixels) {
  TAQWAModel Model;
  TAQWAStructure* S = Model.Structures().Add();
  AddPanels(*S, TwoQuads); // centres at (0.5, 0.5) and (1.5, 0.5): pixels (5, -5) and (15, -5)
  RecordingGraphics View;
  // With this scale and origin, a world point (x, y) falls on pixel (100 + 10x, 100 - 10y). The
  // panels' centres are therefore at (105, 95) and (115, 95).
  View.Scale = 10;
  View.OriginX = 100;
  View.OriginY = 100;
  auto* First = S->Elements().GetElement(0);
  auto* Second = S->Elements().GetElement(1);
  // The click is 1 pixel from the first centre and 9 from the second. Both are within reach, so
  // the nearer one has to win.
  EXPECT_TRUE(S->SelectByPoint({106, 95}, View, {}));
  EXPECT_TRUE(First->Selected());
  EXPECT_FALSE(Second->Selected());
  // Ctrl adds the other and removes it again.
  EXPECT_TRUE(S->SelectByPoint({114, 95}, View, {ssCtrl}));
  EXPECT_TRUE(First->Selected() && Second->Selected());
  EXPECT_TRUE(S->SelectByPoint({114, 95}, View, {ssCtrl}));
  EXPECT_TRUE(First->Selected());
  EXPECT_FALSE(Second->Selected());
  // Farther than 30 pixels: nothing picked; with Ctrl the selection stays, without it goes.
  EXPECT_FALSE(S->SelectByPoint({106, 95 - 31}, View, {ssCtrl}));
  EXPECT_TRUE(First->Selected());
  // From (106, 64) the first centre is about 31.02 pixels away and the second about 32.3, so
  // neither is in reach.
  EXPECT_FALSE(S->SelectByPoint({106, 95 - 31}, View, {}));
  EXPECT_EQ(S->SelectionCount(), 0);
  // Just inside the reach.
  EXPECT_TRUE(S->SelectByPoint({105, 95 - 29}, View, {}));
  EXPECT_EQ(S->SelectionCount(), 1);
  // A rectangle around the second centre only; one around nothing clears without Ctrl.
  S->SelectByRegion({112, 90, 118, 100}, View, {});
  EXPECT_FALSE(First->Selected());
  EXPECT_TRUE(Second->Selected());
  // The box covers the selected panels alone, here the second one, which spans X from 1 to 2.
  const TMaxMin Box = S->SelectionSize();
  EXPECT_DOUBLE_EQ(Box.MinX, 1);
  EXPECT_DOUBLE_EQ(Box.MaxX, 2);
  S->SelectByRegion({0, 0, 10, 10}, View, {});
  EXPECT_EQ(S->SelectionCount(), 0);
  // The model picks the structure nearest to the click.
  TAQWAStructure* Other = Model.Structures().Add();
  // This panel's centre falls on pixel (205, 95), about 7 pixels from the click at (200, 100). The
  // nearest centre of the first structure is some 85 pixels away.
  AddPanels(*Other, {{{10, 0, 0}, {11, 0, 0}, {11, 1, 0}, {10, 1, 0}}});
  TAQWAStructure* Current = S;
  EXPECT_TRUE(Model.SelectByPoint({200, 100}, View, {}, Current));
  EXPECT_EQ(Current, Other);
  // The same click again returns false, because the structure it finds is already the current one.
  // A click that reaches nothing also returns false, and leaves the current structure as it was.
  EXPECT_FALSE(Model.SelectByPoint({200, 100}, View, {}, Current));
  EXPECT_FALSE(Model.SelectByPoint({500, 500}, View, {}, Current));
  EXPECT_EQ(Current, Other);
}

TEST(AQWADrawing, ImagesColoursAndTheBackgroundStructure) {
  TAQWAModel Model;
  TAQWAStructure* S = Model.Structures().Add();
  AddPanels(*S, {{{1, 1, -1}, {2, 1, -1}, {2, 2, -1}, {1, 2, -1}}});
  auto* Panel = static_cast<TAQWADiffractionElement*>(S->Elements().GetElement(0));
  Panel->SetDiffraction(true);
  Panel->SetSelected(true);
  S->AddPointMass()->SetPosition({1.5, 1.5, -0.5});
  S->SetSymmetricalX(true);
  S->SetSymmetricalY(true);
  // The waterline and the nodes are left out here, so the counts below show that they are not
  // drawn unasked.
  const TAQWADrawOptions All{aqElements, aqNormals, aqDiffraction, aqSymmetry, aqCentreOfGravity};
  RecordingGraphics View;
  S->Draw(View, All);
  std::vector<TColor> Outlines;
  for (const auto& I : View.Items)
    if (I.What == RecordingGraphics::kStrip) Outlines.push_back(I.Color);
  ASSERT_EQ(Outlines.size(), 4u);
  // The strips are recorded in drawing order, and the panel itself comes before its three mirror
  // images. Only the panel shows the selection colour.
  EXPECT_EQ(Outlines[0], AQWASelectedColor);
  EXPECT_EQ(std::count(Outlines.begin(), Outlines.end(), AQWAMirrorColor), 3);
  EXPECT_EQ(View.Count(RecordingGraphics::kPolygon), 4);
  EXPECT_EQ(View.Count(RecordingGraphics::kVector), 4);
  // The waterline is what gives a render call. It was not among the options here, and the drawing
  // into Water below must give exactly one.
  EXPECT_EQ(View.Count(RecordingGraphics::kRender), 0);
  EXPECT_EQ(View.Count(RecordingGraphics::kHandle), 1);
  RecordingGraphics Water;
  S->Draw(Water, TAQWADrawOptions{aqWaterline});
  ASSERT_EQ(Water.Count(RecordingGraphics::kRender), 1);

  // The last colour set on the view is that of the centre of gravity, which shows that it is drawn
  // after the panels and their images.
  EXPECT_EQ(View.GetLineColor(), AQWACentreOfGravityColor);
  // The images' normals point away from the planes of symmetry as the panel's does.
  std::vector<TMVector> Tips;
  for (const auto& I : View.Items)
    if (I.What == RecordingGraphics::kVector) Tips.push_back(VectorSubtract(I.Points[0], I.Points[1]));
  // Mirroring in X and Y leaves Z alone, so the four normals must agree in it. An image whose
  // corner order was not turned round would have the opposite sign.
  for (const TMVector& T : Tips) EXPECT_NEAR(T.Z, Tips[0].Z, 1e-12);
  // In the background: the view's colour, no fill, normals, waterline or centre of gravity.
  RecordingGraphics Back;
  // The colour is set before drawing, because without colours the structure must draw in whatever
  // colour the view already has.
  Back.SetLineColor(AQWAMirrorColor);
  // aqNoColor has to win over the fill, normals, waterline and centre of gravity that are asked
  // for in the same set. The outlines and their mirror images remain.
  S->Draw(Back, All + TAQWADrawOptions{aqNoColor, aqWaterline});
  EXPECT_EQ(Back.Count(RecordingGraphics::kStrip), 4);
  EXPECT_EQ(Back.Count(RecordingGraphics::kPolygon), 0);
  EXPECT_EQ(Back.Count(RecordingGraphics::kVector), 0);
  EXPECT_EQ(Back.Count(RecordingGraphics::kRender), 0);
  EXPECT_EQ(Back.Count(RecordingGraphics::kHandle), 0);
  for (const auto& I : Back.Items) EXPECT_EQ(I.Color, AQWAMirrorColor);
  // Without symmetry only the panel itself; nodes as crosses.
  S->SetSymmetricalX(false);
  S->SetSymmetricalY(false);
  RecordingGraphics Plain;
  S->Draw(Plain, TAQWADrawOptions{aqElements, aqNodes});
  EXPECT_EQ(Plain.Count(RecordingGraphics::kStrip), 1);
  // The four handles are the corners of the panel; the mass adds no fifth, because the centre of
  // gravity was not asked for.
  EXPECT_EQ(Plain.Count(RecordingGraphics::kHandle), 4);
  EXPECT_EQ(Plain.Count(RecordingGraphics::kPolygon), 0);
}

// ---------------------------------------------------------------------------------------------
// Line files

TEST(AQWALIN, ReadsPolylinesSeparatedByEmptyLines) {
  struct TCase {
    const char* Name;
    std::string Text;
  };
  const std::vector<TCase> Cases = {
      {"plain", "0 0 0\n0 1 1\n\n1 0 0\n1 2 2\n1 3 3\n\n"},
      {"extra empty lines", "\n\n0 0 0\n0 1 1\n\n\n\n1 0 0\n1 2 2\n1 3 3\n\n\n"},
      {"no final empty line", "0 0 0\n0 1 1\n\n1 0 0\n1 2 2\n1 3 3"},
      {"comma decimals and CR LF", "0,0 0,0 0,0\r\n0 1,0 1\r\n\r\n1 0 0\r\n1 2 2\r\n1 3,0 3\r\n"},
  };
  // All texts describe the same two polylines, so one set of checks serves them. Repeated empty
  // lines must not make empty polylines, and a missing last one must not lose the final polyline.
  // In the last text a comma is a decimal mark, so 3,0 is one number, and a line holding just a
  // carriage return counts as empty.
  for (const TCase& C : Cases) {
    TPolylineList List;
    std::istringstream S(C.Text);
    ASSERT_TRUE(ReadAqwaLIN(List, S)) << C.Name;
    ASSERT_EQ(List.Count(), 2) << C.Name;
    EXPECT_EQ(List.GetPolyline(0)->Count(), 2) << C.Name;
    EXPECT_EQ(List.GetPolyline(1)->Count(), 3) << C.Name;
    EXPECT_DOUBLE_EQ(List.GetPolyline(1)->GetPoint(2)->Y, 3.0) << C.Name;
  }
}

TEST(AQWALIN, AnythingElseStopsTheReadNamingTheLine) {
  struct TCase {
    std::string Text;
    int Line;
  };
  for (const TCase& C : {TCase{"0 0 0\n0 1 1\n   \n1 0 0\n", 3}, TCase{"0 0 0\n1 2\n", 2}, TCase{"0 0 0 0\n", 1},
                         TCase{"0 0 0\n\n1 x 0\n", 3}, TCase{"0 0 1e999\n", 1}}) {
    HeadlessPlatformServices().Messages.clear();
    TPolylineList List;
    std::istringstream S(C.Text);
    // A bad line is answered with false and a message, not with an exception as the deck reader
    // does.
    EXPECT_FALSE(ReadAqwaLIN(List, S)) << C.Text;
    ASSERT_FALSE(HeadlessPlatformServices().Messages.empty());
    EXPECT_NE(HeadlessPlatformServices().Messages.back().find("Error on line " + std::to_string(C.Line) +
                                                            ", expected 3 coordinates or empty line. Import Cancelled."),
              std::string::npos)
        << HeadlessPlatformServices().Messages.back();
  }
}

// A point is left out when all three of its coordinates lie within 0.01 of the point before. The
// step from (3.125, -1, 0.5) to (3.125, 0.005, 0.5) is small in two of them but 1.005 in Y, so
// that point stays.
TEST(AQWALIN, WritesNearPointsOnceAndReadsBackEqual) {
  TPolylineList List;
  List.Add(std::make_unique<TPolyline>());
  List.Last()->Add(0, 0, 0);
  List.Last()->Add(0.005, 0.009, -0.002); // nearer than 0.01 in every coordinate
  List.Last()->Add(0, 1.5, 2.25);
  List.Add(std::make_unique<TPolyline>());
  List.Last()->Add(3.125, -1, 0.5);
  List.Last()->Add(3.125, 0.005, 0.5); // near in X and Z, not in Y
  std::ostringstream Out;
  WriteAqwaLIN(List, Out);
  // Numbers have three decimals, and an empty line follows each polyline, the last one included.
  EXPECT_EQ(Out.str(), "0.000 0.000 0.000\n0.000 1.500 2.250\n\n3.125 -1.000 0.500\n3.125 0.005 0.500\n\n");
  EXPECT_EQ(List.GetPolyline(0)->Count(), 3); // the caller's list is left alone
  TPolylineList Back;
  std::istringstream In(Out.str());
  ASSERT_TRUE(ReadAqwaLIN(Back, In));
  ASSERT_EQ(Back.Count(), 2);
  EXPECT_EQ(Back.GetPolyline(0)->Count(), 2);
  EXPECT_DOUBLE_EQ(Back.GetPolyline(1)->GetPoint(1)->Y, 0.005);
}

// ---------------------------------------------------------------------------------------------
// Import and export through the document

struct TTempFile {
  std::string Name;
  explicit TTempFile(const std::string& AName)
      : Name((std::filesystem::temp_directory_path() / ("aqwa_" + std::to_string(::getpid()) + "_" + AName)).string()) {}
  // The file is removed also when an ASSERT leaves the test early. Nothing happens if it was never
  // written, since the result of remove is not looked at.
  ~TTempFile() { std::remove(Name.c_str()); }
};

TEST(AQWAImport, DeckOfTwoStructuresGivesTwoPolygonListsTheSymmetricalOneMirrored) {
  TAQWAModel Model;
  TAQWAStructure* A = Model.Structures().Add();
  A->AddLocalNodes();
  AddPanels(*A, TwoQuads);
  A->SetSymmetricalX(true);
  A->SetZLWL(0.4);
  A->AddPointMass()->SetPosition({1, 0.5, 0});
  TAQWAStructure* B = Model.Structures().Add();
  B->AddLocalNodes();
  AddPanels(*B, {{{5, 0, -2}, {6, 0, -2}, {6, 1, -2}}});
  B->AddPointMass()->SetPosition({5, 0, 1});
  // This structure has no waterline value, so its draught follows from the mass and the
  // translation: 1 - 0.25 = 0.75, which the imported entity must show as its design draught.
  B->SetTranslation({0.25, 0, 0});
  const TTempFile File("two.dat");
  Model.SaveToFile(File.Name);
  TGeometryInterface Document;
  ImportAqwaDAT(File.Name, Document);
  ASSERT_EQ(Document.Count(), 2);
  auto* First = dynamic_cast<TGeoPGonlist*>(Document.GetObject(0));
  auto* Second = dynamic_cast<TGeoPGonlist*>(Document.GetObject(1));
  ASSERT_TRUE(First != nullptr && Second != nullptr);
  EXPECT_TRUE(First->Mirrored());
  EXPECT_FALSE(Second->Mirrored());
  EXPECT_EQ(First->PolygonList().Count(), 2);
  EXPECT_EQ(Second->PolygonList().Count(), 1);
  EXPECT_NEAR(First->GetDesignDraught(), 0.4, 1e-12);
  EXPECT_NEAR(Second->GetDesignDraught(), 0.75, 1e-12);
  // A deck that cannot be opened is reported by an exception, unlike an unreadable line file, for
  // which the import returns false.
  EXPECT_THROW(ImportAqwaDAT(File.Name + ".missing", Document), Exception);
}

// The document holds the section at X = 10 first and draws both from the deck down. The file must
// have X = 0 first, with each section turned round to start at its keel point.
TEST(AQWAExport, SectionsAreWrittenOrderedByXFromTheirLowestCentrelinePoint) {
  TGeometryInterface Document;
  auto Entity = std::make_unique<TGeoPList>();
  // Two sections, the aft one second, each drawn from the deck down.
  for (double X : {10.0, 0.0}) {
    Entity->PolyList().Add(std::make_unique<TPolyline>());
    TPolyline* P = Entity->PolyList().Last();
    P->Add(X, 0, 3);
    P->Add(X, 2, 3);
    P->Add(X, 2, 1.5); // on the line through its neighbours: dropped
    P->Add(X, 2, 0);
    P->Add(X, 2, 0);   // repeated: dropped
    P->Add(X, 0, 0);
  }
  Document.Add(std::move(Entity))->SetSelected(true);
  ASSERT_TRUE(CanExportAqwaLIN(Document));
  const TTempFile File("sections.lin");
  ASSERT_TRUE(ExportAqwaLIN(File.Name, Document));
  std::ifstream In(File.Name);
  TPolylineList Back;
  ASSERT_TRUE(ReadAqwaLIN(Back, In));
  ASSERT_EQ(Back.Count(), 2);
  EXPECT_DOUBLE_EQ(Back.GetPolyline(0)->GetPoint(0)->X, 0.0);
  EXPECT_DOUBLE_EQ(Back.GetPolyline(1)->GetPoint(0)->X, 10.0);
  for (int I = 0; I < 2; ++I) {
    const TPolyline* P = Back.GetPolyline(I);
    // Six points were drawn; the one in the middle of the straight side and the repeated one are
    // gone, which leaves four.
    EXPECT_EQ(P->Count(), 4);
    EXPECT_DOUBLE_EQ(P->GetPoint(0)->Y, 0.0);
    EXPECT_DOUBLE_EQ(P->GetPoint(0)->Z, 0.0);
  }
  // Nothing selected, or two entities: nothing written.
  Document.GetObject(0)->SetSelected(false);
  EXPECT_FALSE(CanExportAqwaLIN(Document));
  // The export must refuse before it opens the file, so that no empty file is left behind under
  // the name.
  EXPECT_FALSE(ExportAqwaLIN(File.Name + ".none", Document));
  EXPECT_FALSE(std::filesystem::exists(File.Name + ".none"));
}

TEST(AQWAImport, LinFileBecomesOnePolylineListAndABadFileAddsNothing) {
  const TTempFile Good("good.lin");
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // import opens the file.
  std::ofstream(Good.Name) << "0 0 0\n0 1 1\n\n1 0 0\n1 1 1\n";
  TGeometryInterface Document;
  ASSERT_TRUE(ImportAqwaLIN(Good.Name, Document));
  ASSERT_EQ(Document.Count(), 1);
  auto* List = dynamic_cast<TGeoPList*>(Document.GetObject(0));
  ASSERT_NE(List, nullptr);
  EXPECT_EQ(List->PolyList().Count(), 2);
  const TTempFile Bad("bad.lin");
  std::ofstream(Bad.Name) << "0 0 0\n\nnot a point\n";
  EXPECT_FALSE(ImportAqwaLIN(Bad.Name, Document));
  // The first polyline of the bad file was readable, yet it must not reach the document, which
  // still holds just the list from the good file.
  EXPECT_EQ(Document.Count(), 1);
}

} // namespace aqwa_tests
