/*
 * Checks the Seasafe exchange at three levels: text lines read into and written from a TSeasafe
 * model, that model turned into network curves by SeasafeToCNNodes, and whole documents sent
 * through ExportSeasafe and ImportSeasafe. Many sources open with a frame table and a DEF block
 * that selects it, because positions along X are then frame numbers that the selected table turns
 * into lengths. The translation tests build a model and a network store together and look up
 * curves in the store by name. Some tests change process-wide state (the console, the elastic
 * mode, the numeric locale) and set it again before they end, so that later tests do not inherit
 * it.
 */
#include "exchange/ship/Seasafe.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "crossnet/entities/CNManager.h"
#include "crossnet/entities/GCNCurve.h"
#include "crossnet/network/CrossnetConstraints.h"
#include "crossnet/network/CrossnetCurve.h"
#include "crossnet/network/CrossnetOptions.h"
#include "crossnet/network/CrossnetReferencePoints.h"
#include "entities/curves/Frames.h"
#include "entities/curves/GeoPList.h"
#include "entities/curves/GeoPline.h"
#include "exchange/ship/CNSeasafe.h"
#include "exchange/ship/IoSeasafe.h"
#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "foundation/Geom.h"
#include "foundation/ZtWinTools.h"
#include "kernel/Curve.h"
#include "kernel/PolylineList.h"
#include "model/document/GeometryInterface.h"

namespace seasafe_tests {

using namespace hulvane;

// Splits at each newline and keeps empty pieces, since an empty line has meaning to the reader: it
// ends a curve without points. Text that ends in a newline yields one more empty line, so "a\n"
// gives "a" and "", and empty text gives a single empty line.
std::vector<std::string> Lines(const std::string& AText) {
  std::vector<std::string> Result;
  size_t Start = 0;
  while (Start <= AText.size()) {
    const size_t End = AText.find('\n', Start);
    Result.push_back(AText.substr(Start, End == std::string::npos ? std::string::npos : End - Start));
    if (End == std::string::npos) break;
    Start = End + 1;
  }
  return Result;
}

// Ends every line with a newline, the last one included, so an expected block can close with
// "\n\n" even when it is the last one written.
std::string Joined(const std::vector<std::string>& ALines) {
  std::string Text;
  for (const std::string& L : ALines) Text += L + "\n";
  return Text;
}

// Origin 10 / 2 - 4 = 1, frames 0.5 apart up to frame 10, 1 apart from there.
const std::string Frames = "FRAME F 4 10\n  0.5\n  #10  1 .\nDEF\n  FRA F\nEND\n";

// A console that keeps its lines while it lives.
struct TKeptLines : IConsoleInterface {
  // Inside this struct the name hides the free function Lines, so the methods below add to the
  // kept list.
  std::vector<std::string> Lines;
  IConsoleInterface* Saved;
  // The old console is fetched in the initializer, before SetConsole replaces it; the other way
  // round, Saved would point at this object and the destructor would restore a dying console.
  TKeptLines() : Saved(GlobalConsole->Console()) { GlobalConsole->SetConsole(this); }
  ~TKeptLines() override { GlobalConsole->SetConsole(Saved); }
  void Writeln(const std::string& S) override { Lines.push_back(S); }
  void Write(const std::string& S) override { Lines.push_back(S); }
  void Clear() override { Lines.clear(); }
};

// Each case is read into a fresh model, so no frame table or curve carries over from one case to
// the next.
TEST(SeasafeModel, ReadingTable) {
  struct TCase {
    const char* Name;
    std::string Text;
    // Null means that the text must leave the model without curves; the fields after it are then
    // not looked at.
    const char* Curve;
    TSeasafePlaneOrientation Orientation;
    double Position;
    std::vector<TMVector> Points;
  };
  // The expected X values follow from the table in Frames. Frame 4 lies at 1 + 4 * 0.5 = 3, "2 D
  // 0.1" at 1 + 1 + 0.1 = 2.1, and frame 12 at 1 + 10 * 0.5 + 2 * 1 = 8. The coordinate that a
  // curve's plane fixes is absent from its point lines and is filled in from the plane. "3,5" in
  // the free points case is a decimal comma and reads as 3.5.
  const std::vector<TCase> Cases = {
      {"frame definition never selected gives no curve", "FRAME F 4 10\n  0.5 .\nCURVE A S Z 1\n 0 0 S .\n", nullptr, poNone, 0, {}},
      {"DEF naming another definition gives no curve", "FRAME F 4 10\n  0.5 .\nDEF\n FRA G\nEND\nCURVE A S Z 1\n 0 0 S .\n", nullptr,
       poNone, 0, {}},
      // X(12.5) = 1 + 10 * 0.5 + 2.5 * 1 = 8.5, and the distance 0.25.
      {"station at frame 12.5 and a distance", Frames + "CURVE C T X 12.5 D 0.25\n 1 2 S\n 3 4 K .\n", "C", poYZ, 8.75,
       {{8.75, 1, 2}, {8.75, 3, 4}}},
      {"station at a frame", Frames + "CURVE C T X 4\n 1 2 S .\n", "C", poYZ, 3, {{3, 1, 2}}},
      {"waterline points are frame positions and Y", Frames + "CURVE W S Z 1.5\n 2 D 0.1 4 S\n 12 0 S .\n", "W", poXY, 1.5,
       {{2.1, 4, 1.5}, {8, 0, 1.5}}},
      {"buttock points are frame positions and Z", Frames + "CURVE B S Y 2\n 0 1 S .\n", "B", poXZ, 2, {{1, 2, 1}}},
      {"free points", Frames + "CURVE P S\n 2 D -0.5 1 2 S\n 4 3,5 4 L .\n", "P", poNone, 0, {{1.5, 1, 2}, {3, 3.5, 4}}},
      {"lower case reads as upper case", "frame f 4 10\n 0.5 .\ndef\n fra f\nend\ncurve lc s z 1\n 0 2 k .\n", "LC", poXY, 1,
       {{1, 2, 1}}},
      {"a curve without points ends at its empty line",
       Frames + "CURVE E S Z 2\n\nCURVE N S Z 3\n 0 1 S .\n", "N", poXY, 3, {{1, 1, 3}}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TSeasafe Model;
    Model.LoadFromStrings(Lines(C.Text));
    if (C.Curve == nullptr) {
      EXPECT_EQ(Model.Curves().Count(), 0);
      continue;
    }
    TSeasafeCurve* Curve = Model.Curves().GetCurveByName(C.Curve);
    ASSERT_NE(Curve, nullptr);
    EXPECT_EQ(Curve->Plane().Orientation(), C.Orientation);
    EXPECT_DOUBLE_EQ(Curve->Plane().Position(), C.Position);
    // Must stop the test on a mismatch, because the loop indexes C.Points by the curve's own
    // count.
    ASSERT_EQ(Curve->Count(), static_cast<int>(C.Points.size()));
    for (int I = 0; I < Curve->Count(); ++I) {
      EXPECT_NEAR(Curve->GetPoint(I)->Position().X, C.Points[I].X, 1e-12) << I;
      EXPECT_NEAR(Curve->GetPoint(I)->Position().Y, C.Points[I].Y, 1e-12) << I;
      EXPECT_NEAR(Curve->GetPoint(I)->Position().Z, C.Points[I].Z, 1e-12) << I;
    }
  }
}

// Covers the forms a tie line can take: with or without a position, on each of the three axes,
// with option letters in either order and case, and with a name that no curve has.
TEST(SeasafeModel, TiesAndOptions) {
  TSeasafe Model;
  // ST stands at frame 4 plus 0.5, which is 3 + 0.5 = 3.5. Its second tie, "CX 6 D 0.25", lies at
  // 1 + 6 * 0.5 + 0.25 = 4.25.
  Model.LoadFromStrings(Lines(Frames + "CURVE W S Z 1\n 0 0 S\n 20 2 S .\n"
                                       "CURVE ST S X 4 D 0.5\n 1 0 KL\n   CX W\n   CX 6 D 0.25 W K\n   CY 1.5 W lk\n   CZ W\n   CX NOPE .\n"));
  // The curve was read as "ST", so finding it as "st" also shows that the lookup ignores case.
  TSeasafeCurve* ST = Model.Curves().GetCurveByName("st");
  ASSERT_NE(ST, nullptr);
  ASSERT_EQ(ST->Count(), 6);
  EXPECT_EQ(ST->GetPoint(0)->Options(), (TSeasafePointOptions{poKnuckled, poLinear}));
  struct TTie {
    TSeasafeReferencePlane Plane;
    double Position;
    TSeasafePointOptions Options;
  };
  // The curve's own plane position (3.5) for a bare name; a frame position for a numbered "CX", plain
  // numbers for "CY" and "CZ"; a curve no one bears leaves a plain point.
  const TTie Ties[] = {{prX, 3.5, {}}, {prX, 4.25, {poKnuckled}}, {prY, 1.5, {poKnuckled, poLinear}}, {prZ, 3.5, {}}};
  for (int I = 0; I < 4; ++I) {
    SCOPED_TRACE(I);
    // Point 0 is the plain point checked above, so the ties start at index 1.
    TSeasafePoint* P = ST->GetPoint(I + 1);
    ASSERT_TRUE(P->IsReferencePoint());
    EXPECT_EQ(P->Reference().Name(), "W");
    EXPECT_EQ(P->Reference().Plane(), Ties[I].Plane);
    EXPECT_DOUBLE_EQ(P->Reference().Position(), Ties[I].Position);
    EXPECT_EQ(P->Options(), Ties[I].Options);
  }
  EXPECT_FALSE(ST->GetPoint(5)->IsReferencePoint());
  // A bare name leaves the cut to the curve's own plane, and this flag records that. A tie with a
  // number of its own, such as "CY 1.5", has it cleared.
  EXPECT_TRUE(ST->GetPoint(1)->Reference().IntersectUsingCurvePlane());
  EXPECT_FALSE(ST->GetPoint(3)->Reference().IntersectUsingCurvePlane());
}

TEST(SeasafeModel, PlaneBlocks) {
  struct TCase {
    const char* Name;
    std::string Text;
    bool HasPlane;
    TMPlane Plane;
  };
  // In the first case "1 D 1" is plainly 1 + 1 = 2. With the frame table in force, frame 4 becomes
  // 1 + 4 * 0.5 = 3. Commas part the points on one line, and the block may run over several lines.
  const std::vector<TCase> Cases = {
      // Before any definition is current a frame position is the number f + d.
      {"frame positions before a definition", "PLA Q\n1 D 1 0 0, 2 0 1\n2 1 0 .\n", true,
       PlaneThroughThreePoints({2, 0, 0}, {2, 0, 1}, {2, 1, 0})},
      {"with the frames in force", Frames + "PLA Q\n4 0 0, 4 0 1\n4 1 0 .\n", true,
       PlaneThroughThreePoints({3, 0, 0}, {3, 0, 1}, {3, 1, 0})},
      {"a fourth point is not kept", "PLA Q\n0 0 0, 0 1 0\n1 0 0, 7 7 7 .\n", true,
       PlaneThroughThreePoints({0, 0, 0}, {0, 1, 0}, {1, 0, 0})},
      {"two points hold no plane", "PLA Q\n0 0 0, 0 1 0 .\n", false, {}},
      {"three points on a line hold no plane", "PLA Q\n0 0 0, 1 1 1, 2 2 2 .\n", false, {}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TSeasafe Model;
    Model.LoadFromStrings(Lines(C.Text));
    TSeasafePlane* Plane = Model.Planes().GetPlaneByName("q");
    // Compares presence in both directions and stops on a difference, so Plane is dereferenced
    // below only in cases that expect one.
    ASSERT_EQ(Plane != nullptr, C.HasPlane);
    if (Plane == nullptr) continue;
    EXPECT_EQ(Model.Planes().Count(), 1);
    // The normals are compared with their signs, so the points must be used in the order they were
    // read; swapping two of them would turn the normal round.
    EXPECT_NEAR(Plane->FPlane.Normal.X, C.Plane.Normal.X, 1e-12);
    EXPECT_NEAR(Plane->FPlane.Normal.Y, C.Plane.Normal.Y, 1e-12);
    EXPECT_NEAR(Plane->FPlane.Normal.Z, C.Plane.Normal.Z, 1e-12);
    EXPECT_NEAR(Plane->FPlane.Offset, C.Plane.Offset, 1e-12);
  }
}

TEST(SeasafeModel, ABadNumberNamesItselfAndKeepsWhatWasRead) {
  TSeasafe Model;
  try {
    Model.LoadFromStrings(Lines(Frames + "CURVE A S Z 1\n 0 0 S .\nCURVE B S Z 1\n 0 x1 S .\n"));
    FAIL() << "no error";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "Seasafe lines, line 10: Unable to convert string to number (X1)");
  }
  // The exception leaves the model as far as it had been filled, so a curve completed before the
  // bad line can still be found.
  EXPECT_NE(Model.Curves().GetCurveByName("A"), nullptr);
}

// A coordinate shared by all points decides the plane. Two points always lie in many planes, yet
// {3, 0, 0} and {3, 1, 2} still give X = 3, while {0, 0, 0} and {1, 2, 3} share nothing and stay
// without a plane.
TEST(SeasafeModel, PolylinesBecomeCurvesInTheirPlanes) {
  struct TCase {
    std::vector<TMVector> Points;
    TSeasafePlaneOrientation Orientation;
    double Position;
  };
  const TCase Cases[] = {{{{3, 0, 0}, {3, 1, 2}, {3, 2, 5}}, poYZ, 3},
                         {{{3, 0, 0}, {3, 1, 2}}, poYZ, 3},
                         {{{0, 2, 0}, {1, 2, 1}}, poXZ, 2},
                         {{{0, 0, 4}, {1, 2, 4}}, poXY, 4},
                         {{{0, 0, 0}, {1, 2, 3}}, poNone, 0}};
  TSeasafe Model;
  // Counts along with the model, which numbers the polylines it takes from 1; it is raised inside
  // the name check below, so it must be evaluated once per case.
  int N = 0;
  for (const TCase& C : Cases) {
    SCOPED_TRACE(N);
    TPolyline Line;
    for (const TMVector& P : C.Points) Line.Add(std::make_unique<TRPoint>(P));
    TSeasafeCurve* Curve = Model.Add(Line);
    ASSERT_NE(Curve, nullptr);
    EXPECT_EQ(Curve->Name(), "Polyline" + std::to_string(++N));
    EXPECT_EQ(Curve->Plane().Orientation(), C.Orientation);
    EXPECT_EQ(Curve->Plane().Position(), C.Position);
    EXPECT_EQ(Curve->Count(), static_cast<int>(C.Points.size()));
  }
  TPolyline Empty;
  // An empty polyline yields no curve at all, so callers of Add have to expect null.
  EXPECT_EQ(Model.Add(Empty), nullptr);
}

TEST(SeasafeModel, WrittenLines) {
  TSeasafe Model;
  TFrames Table;
  Table.SetAsString("FRAMES 1 0.5 10 1");
  Model.Add(Table, "FRAMES");
  Model.SetLBP(20);
  // The model takes ownership of the curve, and the returned pointer is used to fill it
  // afterwards, even once further curves have been added.
  auto AddCurve = [&](const std::string& AName) {
    auto C = std::make_unique<TSeasafeCurve>();
    C->SetName(AName);
    return Model.Curves().Add(std::move(C));
  };
  AddCurve("Empty");
  TSeasafeCurve* Station = AddCurve("st1");
  Station->Plane().SetOrientation(poYZ);
  // Frame 13 lies at 1 + 10 * 0.5 + 3 * 1 = 9, the nearest to 8.75, hence the expected "13 D
  // -0.25".
  Station->Plane().SetPosition(8.75);
  Station->Add(TMVector{8.75, 1.25, 2}, {poLinear});
  Station->Add(TMVector{8.75, 0.1, 0.2}, {});
  TSeasafeCurve* Water = AddCurve("wl");
  Water->Plane().SetOrientation(poXY);
  Water->Plane().SetPosition(1.5);
  // On the half-metre part of the table, 3.125 is (3.125 - 1) / 0.5 = 4.25 frames along, so the
  // nearest is frame 4 at 3, with 0.125 left over.
  Water->Add(TMVector{3.125, 2, 1.5}, {poKnuckled});
  // The tied point's own position stays zero and does not appear in the output: its line is made
  // from the axis, the value 8.75 and the name of Station.
  Water->Add(TMVector{}, {})->Reference().Reference(Station, prX, 8.75);
  const std::string Text = Joined(Model.SaveToStrings());
  const char* Expected[] = {
      // The frame table with its LBP: origin = 20 / 2 - 9 = 1; whole start frames.
      "FRAME FRAMES 9 20\n  0.5\n  #10  1 .\n\nREM Definitions of special data\nDEF\n  FRA FRAMES\nEND\n",
      // A curve without points: its line and an empty line.
      "CURVE EMPTY S\n\n",
      // A station as the nearest frame and the distance from it, in a form the reader takes.
      "CURVE ST1 S X 13 D -0.25\n        1.25        2 L\n         0.1      0.2 S  .\n\n",
      "CURVE WL S Z 1.5\n    4 D 0.125           2    K\n   CX 13 D -0.25 ST1  .\n\n",
      // Three names: two on the first line, the third and the terminator on the second.
      "HULL  HULL\n   Empty                       st1                      \n   wl                           .\n\n",
  };
  // Searches for each block by itself, so the order of the blocks in the text is not tested here.
  for (const char* E : Expected) EXPECT_NE(Text.find(E), std::string::npos) << E << "\n---\n" << Text;
}

// Written, read back: the same curves, planes, points and ties, with numbers exact.
TEST(SeasafeModel, WrittenModelReadsBackTheSame) {
  // The source mixes plane kinds, tangent letters, frame distances and long decimals. For example,
  // "11 D 0.123456789" is 1 + 5 + 1 + 0.123456789 = 7.123456789, which the written digits must
  // bring back to within 1e-12.
  const std::string Source = "FRAME F 4 10\n  0.5\n  #10  1 .\nDEF\n  FRA F\nEND\n"
                             "PLA SLOPE\n2 0 0, 2 D 1 1 0.5\n2 0 1 .\n"
                             "CURVE W T Z 1.0625\n 0 0 S\n 11 D 0.123456789 4.25 K\n 30 0.1 L .\n"
                             "CURVE ST K X 7 D 0.3\n 0.333333333333 0 KL\n   CX W\n 4 2 S .\n"
                             "CURVE B S Y 0.5\n 1 0 S\n   CZ 1.0625 W\n   CX 7 D 0.3 ST .\n"
                             "CURVE SL S P SLOPE X\n 0 0 S\n 1 1 S .\n"
                             "CURVE FREE S\n 1 2 3 S\n 4 5 6 LK .\n";
  TSeasafe First;
  First.LoadFromStrings(Lines(Source));
  ASSERT_EQ(First.Curves().Count(), 5);
  ASSERT_EQ(First.Curves().GetCurveByName("SL")->Plane().Orientation(), poExplicit);
  // This locale uses a decimal comma, so the save runs under conditions where locale-dependent
  // formatting would show. The "C" locale is set again before the text is checked and read.
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  const std::vector<std::string> Written = First.SaveToStrings();
  std::setlocale(LC_NUMERIC, "C");
  for (const std::string& L : Written)
    if (L.rfind("PLA", 0) != 0) continue;
    else SUCCEED();
  const std::string Text = Joined(Written);
  // An explicit plane is written under a name made from its curve, SL_PLANE, and not under SLOPE,
  // the name it had in the source.
  const size_t Pla = Text.find("PLA SL_PLANE\n");
  ASSERT_NE(Pla, std::string::npos) << Text;
  // The block's lines hold three points and no comma, at which the reader splits them.
  EXPECT_EQ(Text.substr(Pla, Text.find("\n\n", Pla) - Pla).find(','), std::string::npos) << Text;
  TSeasafe Second;
  Second.LoadFromStrings(Written);
  ASSERT_EQ(Second.Curves().Count(), First.Curves().Count()) << Text;
  for (int I = 0; I < First.Curves().Count(); ++I) {
    TSeasafeCurve* A = First.Curves().GetCurve(I);
    TSeasafeCurve* B = Second.Curves().GetCurve(I);
    SCOPED_TRACE(A->Name());
    // Curves are paired by index, so this also requires that writing and reading keep their order.
    EXPECT_EQ(B->Name(), A->Name());
    EXPECT_EQ(B->Tangent(), A->Tangent());
    EXPECT_EQ(B->Plane().Orientation(), A->Plane().Orientation());
    EXPECT_NEAR(B->Plane().Position(), A->Plane().Position(), 1e-12);
    ASSERT_EQ(B->Count(), A->Count());
    for (int J = 0; J < A->Count(); ++J) {
      TSeasafePoint* P = A->GetPoint(J);
      TSeasafePoint* Q = B->GetPoint(J);
      EXPECT_EQ(Q->Options().ToBits(), P->Options().ToBits()) << J;
      ASSERT_EQ(Q->IsReferencePoint(), P->IsReferencePoint()) << J;
      if (P->IsReferencePoint()) {
        EXPECT_EQ(Q->Reference().Name(), P->Reference().Name());
        EXPECT_EQ(Q->Reference().Plane(), P->Reference().Plane());
        EXPECT_NEAR(Q->Reference().Position(), P->Reference().Position(), 1e-12);
        // A tie is described by its curve, axis and value, all compared above, so its position is
        // skipped.
        continue;
      }
      EXPECT_NEAR(Q->Position().X, P->Position().X, 1e-12) << J;
      EXPECT_NEAR(Q->Position().Y, P->Position().Y, 1e-12) << J;
      EXPECT_NEAR(Q->Position().Z, P->Position().Z, 1e-12) << J;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Translation

struct TTranslated {
  // Declared before Store, so the network is destroyed first and the model it was made from
  // outlives it.
  TSeasafe Model;
  TCNManager Store;
  explicit TTranslated(const std::string& AText) {
    Model.LoadFromStrings(Lines(AText));
    SeasafeToCNNodes(Store, Model);
  }
  // Gives null both for an unknown name and for a node that is not a curve, so the tests assert on
  // the result before using it.
  TCNCurve* Curve(const std::string& AName) { return dynamic_cast<TCNCurve*>(Store.FindNode(AName)); }
};

// The origin is 0 / 2 - 0 = 0 and the spacing 1, so a frame number equals its X and the sources
// below can be read as plain coordinates.
const std::string Origin0 = "FRAME F 0 0\n  1 .\nDEF\n  FRA F\nEND\n";

// When the cutting plane meets the other curve twice, the translation has to choose one crossing.
// Each case sets a limit halfway between the two, so the side on which the point lands tells which
// was taken.
TEST(SeasafeTranslation, ATieCutTwiceTakesTheCrossingItsRuleNames) {
  struct TCase {
    const char* Name;
    std::string Text;
    const char* Curve;
    int Index;
    // The crossing taken lies on this side of the value along the axis.
    int Axis;
    // Open limits on the coordinate picked by Axis, 1 for Y and 2 for Z; 1e9 with either sign
    // stands for no limit.
    double Below, Above;
  };
  // WL turns back: the station plane X = 5 cuts it near Y 2 and near Y 6; the free curve R is cut
  // by X = 5 near (Y 2.6, Z 1.1) and near (Y 0.4, Z 1.9).
  const std::string Turning = Origin0 + "CURVE WL S Z 1\n 0 0 S\n 10 4 S\n 0 8 S .\n";
  const std::string Free = Origin0 + "CURVE R S\n 0 3 1 S\n 10 1.5 1.5 S\n 0 0 2 S .\n";
  // W and V have the same neighbours, with midpoint (5, 0, 1). From there the crossing near (Y
  // 0.4, Z 1.9) is about 1 away and the one near (Y 2.6, Z 1.1) about 2.6, so V takes Z 1.9. W has
  // a plane at Z = 1 and takes Z 1.1, only 0.1 from it. The pair therefore shows that the plane
  // goes before the neighbours.
  const std::vector<TCase> Cases = {
      // The station's own plane: the midpoint of the plain neighbours (Y 6) decides.
      {"station, neighbours high", Turning + "CURVE ST S X 5\n 7 0 S\n   CX WL\n 5 2 S .\n", "ST", 1, 1, 4, 1e9},
      {"station, neighbours low", Turning + "CURVE ST S X 5\n 1 0 S\n   CX WL\n 3 2 S .\n", "ST", 1, 1, -1e9, 4},
      // A curve in a named plane Z = 1 tied across X: the crossing nearest its plane, not the
      // neighbours'. (A principal plane would let the network slide the tie into the plane.)
      {"waterline", Free + "PLA ZP\n0 0 1, 0 1 1\n1 0 1 .\nCURVE W S P ZP Z\n 3 0 S\n   CX 5 R\n 7 0 S .\n", "W", 1, 2, -1e9, 1.5},
      // Without a plane of its own the neighbours decide.
      {"free curve", Free + "CURVE V S\n 3 0 1 S\n   CX 5 R\n 7 0 1 S .\n", "V", 1, 2, 1.5, 1e9},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TTranslated T(C.Text);
    TCNCurve* Curve = T.Curve(C.Curve);
    ASSERT_NE(Curve, nullptr);
    ASSERT_EQ(Curve->Count(), 3);
    // The chosen crossing must remain a tie to the other curve; a plain point at the right place
    // would not do.
    auto* Tied = dynamic_cast<TCNCurveReferencePoint*>(Curve->GetPoint(C.Index));
    ASSERT_NE(Tied, nullptr);
    const TMVector P = Curve->GetPoint(C.Index)->Position();
    EXPECT_NEAR(P.X, 5, 1e-3);
    const double Along = C.Axis == 1 ? P.Y : P.Z;
    EXPECT_GT(Along, C.Below);
    EXPECT_LT(Along, C.Above);
  }
}

TEST(SeasafeTranslation, AnUncutTieIsReportedAndDropped) {
  // Must be created before T, since the translation runs in T's constructor and reports from
  // there.
  TKeptLines Console;
  // WL runs from X 0 to 10, so the plane X = 50 cannot meet it. The tied point is dropped, and the
  // plain points on either side remain. The message gives its index counted from zero.
  TTranslated T(Origin0 + "CURVE WL S Z 1\n 0 0 S\n 10 4 S .\n"
                          "CURVE ST S X 50\n 1 0 S\n   CX WL\n 3 2 S .\n");
  TCNCurve* ST = T.Curve("ST");
  ASSERT_NE(ST, nullptr);
  EXPECT_EQ(ST->Count(), 2);
  ASSERT_EQ(Console.Lines.size(), 1U);
  EXPECT_EQ(Console.Lines[0], "CNImportSeasafe - Point 1 on ST cannot be evaluated, no intersections with WL found");
}

TEST(SeasafeTranslation, OptionsBecomeConstraints) {
  struct TCase {
    const char* Options[4];
    // Point indices expected for each kind of constraint; StraightFrom holds the point at which a
    // straight segment begins.
    std::vector<int> Knuckles, Interpolated, StraightFrom;
  };
  // "L" makes the segment from its point to the next straight, so on the last point it has no
  // effect, and neither does "K" there. A knuckle between two straight segments gets no constraint
  // of its own. Inner points that are neither knuckles nor ends of a straight segment are
  // interpolated: with "S K S S" that leaves point 2 alone, with "S S L L" point 1.
  const std::vector<TCase> Cases = {
      {{"S", "KL", "S", "S"}, {1}, {}, {1}},
      {{"S", "kl", "S", "S"}, {1}, {}, {1}},
      {{"L", "KL", "S", "S"}, {}, {}, {0, 1}},
      {{"S", "K", "S", "S"}, {1}, {2}, {}},
      {{"S", "S", "S", "K"}, {}, {1, 2}, {}},
      {{"S", "S", "L", "L"}, {}, {1}, {2}},
  };
  for (const TCase& C : Cases) {
    std::string Text = Origin0 + "CURVE C S\n";
    // Lays the points on a parabola, (0, 0), (3, 1), (6, 4), (9, 9), so that no three are in line,
    // and puts the terminating "." after the last.
    for (int I = 0; I < 4; ++I) Text += " " + std::to_string(I * 3) + " " + std::to_string(I * I) + " 0 " + C.Options[I] + (I == 3 ? " .\n" : "\n");
    SCOPED_TRACE(Text);
    TTranslated T(Text);
    TCNCurve* Curve = T.Curve("C");
    ASSERT_NE(Curve, nullptr);
    std::vector<int> Knuckles, Interpolated, StraightFrom;
    for (int I = 0; I < Curve->Constraints().Count(); ++I) {
      TCNConstraint* K = Curve->Constraints().GetConstraint(I);
      if (auto* Knuckle = dynamic_cast<TCNKnuckleConstraint*>(K)) Knuckles.push_back(Knuckle->PointIndex());
      else if (auto* Interpolate = dynamic_cast<TCNInterpolateConstraint*>(K)) Interpolated.push_back(Interpolate->PointIndex());
      else if (auto* Straight = dynamic_cast<TCNStraightConstraint*>(K)) StraightFrom.push_back(Straight->PointIndex());
    }
    // Only the set of constraints matters here, so sorting removes the order in which the
    // translation added them.
    std::sort(Knuckles.begin(), Knuckles.end());
    std::sort(Interpolated.begin(), Interpolated.end());
    std::sort(StraightFrom.begin(), StraightFrom.end());
    EXPECT_EQ(Knuckles, C.Knuckles);
    EXPECT_EQ(Interpolated, C.Interpolated);
    EXPECT_EQ(StraightFrom, C.StraightFrom);
    EXPECT_TRUE(Curve->CurveOptions().Contains(coFitChordLength));
  }
}

TEST(SeasafeTranslation, PlanesAndTangentCodes) {
  TTranslated T(Origin0 + "CURVE A T Z 1\n 0 0 S\n 1 1 S .\nCURVE B K X 2\n 0 0 S\n 1 1 S .\n"
                          "CURVE C S Y 3\n 0 0 S\n 1 1 S .\nCURVE D S\n 0 0 0 S\n 1 1 1 S .\n");
  struct TCase {
    const char* Name;
    TCNPlaneType Plane;
    TCNRibbonTangentType Ribbon;
  };
  // The letter after the curve's name sets the ribbon tangent: T is tangential, K a knuckle, S
  // none. D has no plane, so no plane constraint may exist; the check below reads that absence as
  // ptNone.
  const TCase Cases[] = {{"A", ptZ, rtcTangentialToCurve}, {"B", ptX, rtcKnuckle}, {"C", ptY, rtcNone}, {"D", ptNone, rtcNone}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TCNCurve* Curve = T.Curve(C.Name);
    ASSERT_NE(Curve, nullptr);
    TCNPlaneConstraint* Plane = Curve->Constraints().Plane();
    EXPECT_EQ(Plane != nullptr ? Plane->PlaneType() : ptNone, C.Plane);
    EXPECT_EQ(Curve->RibbonTangentType(), C.Ribbon);
  }
}

TEST(SeasafeTranslation, ElasticModeIsGivenBack) {
  // Set to a value other than emOff, so that a translation that switched the mode and left it so
  // would be noticed.
  SetElasticMode(emOnChange);
  {
    TSeasafe Model;
    Model.LoadFromStrings(Lines(Origin0 + "CURVE A S Z 1\n 0 0 S\n 1 1 S .\n"));
    // A curve whose tied point needs a plane it has not: the line-plane cut fails.
    auto* Bad = Model.Curves().Add(std::make_unique<TSeasafeCurve>());
    Bad->SetName("BAD");
    Bad->Add(TMVector{}, {})->Reference().Reference(Model.Curves().GetCurve(0), prX, 0.5);
    TCNManager Store;
    SeasafeToCNNodes(Store, Model);
    // Checked after a translation that includes a failing tie, so the mode has to be restored on
    // that path as well.
    EXPECT_EQ(ElasticMode(), emOnChange);
  }
  // Runs after the inner block has destroyed the store and the model, and leaves the mode off for
  // the tests that follow.
  SetElasticMode(emOff);
}

// ---------------------------------------------------------------------------------------------
// Export and import

struct TTempFile {
  std::string Name;
  // Only builds the name; no file is created, which the check for an export that writes nothing
  // depends on. The process id keeps test processes running side by side apart, but two live
  // objects with the same base would share one file.
  explicit TTempFile(const std::string& ABase)
      : Name((std::filesystem::temp_directory_path() / (ABase + std::to_string(::getpid()) + ".in")).string()) {}
  ~TTempFile() { std::remove(Name.c_str()); }
  std::string Text() const {
    // Binary mode keeps the carriage returns, which the export test looks for.
    std::ifstream In(Name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  }
};

TGeoPline* AddPolyline(TGeometryInterface& ADocument, const std::vector<TMVector>& APoints) {
  // The document owns the new object, and the cast relies on Add returning the very object it was
  // given.
  auto* Line = static_cast<TGeoPline*>(ADocument.Add(std::make_unique<TGeoPline>()));
  for (const TMVector& P : APoints) Line->Polyline().Add(std::make_unique<TRPoint>(P));
  return Line;
}

// One document holds two loose polylines, a group of three and a network curve. Each option must
// pick out its own kind, and the numbering of polyline names starts again at 1 with every export.
TEST(SeasafeExport, WhatIsWrittenForEachOption) {
  TGeometryInterface Document;
  AddPolyline(Document, {{3, 0, 0}, {3, 1, 2}});
  AddPolyline(Document, {{3, 0, 1}, {3, 2, 3}});
  auto* Group = static_cast<TGeoPList*>(Document.Add(std::make_unique<TGeoPList>()));
  for (int I = 0; I < 3; ++I) {
    auto Line = std::make_unique<TPolyline>();
    Line->Add(std::make_unique<TRPoint>(TMVector{10.0 + I, 0, 0}));
    Line->Add(std::make_unique<TRPoint>(TMVector{10.0 + I, 1, 1}));
    Group->PolyList().Add(std::move(Line));
  }
  {
    // A network curve in the plane Z = 2.5.
    TSeasafe Source;
    Source.LoadFromStrings(Lines(Origin0 + "CURVE DECK S Z 2.5\n 0 0 S\n 5 1 S\n 10 0 S .\n"));
    TCNManager Store;
    SeasafeToCNNodes(Store, Source);
    auto* Entity = static_cast<TGeoCNCurve*>(Document.Add(std::make_unique<TGeoCNCurve>()));
    Entity->SetName("DECK");
    // Source and Store end with this block, so the entity needs a curve of its own that outlasts
    // them.
    Entity->CNCurve().Assign(*static_cast<TCNCurve*>(Store.FindNode("DECK")));
    Entity->GeometryChange(true);
  }
  struct TCase {
    const char* Name;
    TExportSeasafeOptions Options;
    std::vector<std::string> Has, HasNot;
  };
  const std::vector<TCase> Cases = {
      {"nothing ticked writes no file", {}, {}, {}},
      {"polylines", {esoPolyline}, {"CURVE POLYLINE1 S X 3\n", "CURVE POLYLINE2 S X 3\n", "FRAME FRAMES"}, {"POLYLINE3", "DECK"}},
      {"the group's sections in order", {esoPolylineList},
       {"CURVE POLYLINE1 S X 10\n", "CURVE POLYLINE2 S X 11\n", "CURVE POLYLINE3 S X 12\n"}, {"POLYLINE4", "DECK"}},
      {"a network curve with a Z plane", {esoCNCurve}, {"CURVE DECK S Z 2.5\n"}, {"POLYLINE"}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TTempFile File("seasafe_export");
    ExportSeasafe(File.Name, Document, C.Options);
    if (C.Options.Empty()) {
      // The previous case's file is gone by now, because each TTempFile removes its file at the
      // end of the loop body.
      EXPECT_FALSE(std::filesystem::exists(File.Name));
      continue;
    }
    const std::string Text = File.Text();
    for (const std::string& H : C.Has) {
      std::string Crlf;
      // The file's lines end in CR LF while the cases use "\n". The converted line end also proves
      // that nothing follows on the line: "S X 3" must not continue with a distance.
      for (char Ch : H) Crlf += Ch == '\n' ? std::string("\r\n") : std::string(1, Ch);
      EXPECT_NE(Text.find(Crlf), std::string::npos) << H << "\n---\n" << Text;
    }
    for (const std::string& H : C.HasNot) EXPECT_EQ(Text.find(H), std::string::npos) << H;
  }
}

// Exported and imported again: every point within 5e-4 and every tie to the same curve.
TEST(SeasafeExport, RoundTripKeepsPointsAndTies) {
  const std::vector<std::string> Sources = {
      Origin0 + "CURVE WL T Z 1\n 0 0 S\n 10 4 S\n 20 0.5 S .\n"
                "CURVE ST S X 7.3\n 0 0 KL\n   CX WL\n 2.5 2 S .\n"
                "CURVE BT K Y 0.75\n 0 0.1 S\n   CZ 1 WL\n 18 3 L\n 20 3.5 S .\n",
      "FRAME F 4 10\n  0.5\n  #10  1 .\nDEF\n  FRA F\nEND\n"
      "CURVE KEEL S Y 0\n 0 0 S\n 12 -0.5 S\n 30 0 S .\n"
      "CURVE MID S X 9 D 0.125\n 0 -0.5 S\n   CX KEEL\n 3 1 S\n 4 3 S .\n"};
  for (const std::string& Source : Sources) {
    SCOPED_TRACE(Source);
    TGeometryInterface First;
    TTempFile In("seasafe_in");
    {
      // The stream is a temporary that is closed at the end of this statement, so the whole text
      // is in the file before the import opens it.
      std::ofstream(In.Name, std::ios::binary) << Source;
    }
    ImportSeasafe(In.Name, First);
    // The only polyline in the document, so it is exported as "Polyline1" and comes back as a
    // network curve, which is why it is looked up under that name below.
    AddPolyline(First, {{2, 0.125, 0.333}, {2, 1.7, 2.9}, {2, 3.1, 4.05}});
    TTempFile Out("seasafe_out");
    ExportSeasafe(Out.Name, First, {esoPolyline, esoCNCurve});
    TGeometryInterface Second;
    ImportSeasafe(Out.Name, Second);
    int Compared = 0;
    for (int I = 0; I < First.Count(); ++I) {
      // Stays null for the polyline, which has neither a curve name nor ties to compare.
      TCNCurve* A = nullptr;
      std::vector<TMVector> Expected;
      if (auto* E = dynamic_cast<TGeoCNCurve*>(First.GetObject(I))) {
        A = &E->CNCurve();
        for (int J = 0; J < A->Count(); ++J) Expected.push_back(A->GetPoint(J)->Position());
      } else if (auto* L = dynamic_cast<TGeoPline*>(First.GetObject(I))) {
        for (int J = 0; J < L->Polyline().Count(); ++J) {
          const TRPoint* P = L->Polyline().GetPoint(J);
          Expected.push_back({P->X, P->Y, P->Z});
        }
      }
      const std::string Name = A != nullptr ? A->Name() : "Polyline1";
      TGeoCNCurve* Other = nullptr;
      for (int J = 0; J < Second.Count(); ++J)
        if (auto* E = dynamic_cast<TGeoCNCurve*>(Second.GetObject(J)); E != nullptr && SameText(E->CNCurve().Name(), Name)) Other = E;
      ASSERT_NE(Other, nullptr) << Name << "\n" << Out.Text();
      TCNCurve& B = Other->CNCurve();
      ASSERT_EQ(B.Count(), static_cast<int>(Expected.size())) << Name << "\n" << Out.Text();
      for (int J = 0; J < B.Count(); ++J) {
        // A tied point's position is worked out again from the crossing after the second import,
        // so this also tests that the same crossing was found.
        const TMVector Q = B.GetPoint(J)->Position();
        EXPECT_NEAR(Q.X, Expected[J].X, 5e-4) << Name << " " << J;
        EXPECT_NEAR(Q.Y, Expected[J].Y, 5e-4) << Name << " " << J;
        EXPECT_NEAR(Q.Z, Expected[J].Z, 5e-4) << Name << " " << J;
        auto* TA = A != nullptr ? dynamic_cast<TCNCurveReferencePoint*>(A->GetPoint(J)) : nullptr;
        auto* TB = dynamic_cast<TCNCurveReferencePoint*>(B.GetPoint(J));
        // A point must be tied in both documents or in neither; for the polyline, with no curve A,
        // it means that no ties may appear.
        ASSERT_EQ(TA != nullptr, TB != nullptr) << Name << " " << J;
        if (TA != nullptr) { EXPECT_EQ(TA->ReferencedCurve()->Name(), TB->ReferencedCurve()->Name()); }
      }
      ++Compared;
    }
    // Guards against an import that brings in nothing, where the loop would meet just the added
    // polyline. The first source gives three curves plus the polyline, the second two plus the
    // polyline, hence at least 3.
    EXPECT_GE(Compared, 3);
  }
}

} // namespace seasafe_tests
