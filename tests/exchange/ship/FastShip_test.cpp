/*
 * Exercises writing and reading of FastShip surface text, together with the companion file that
 * settles the sign of Z. Nets are built from a formula or by hand, put into a document as
 * surfaces, meshes or surface lists, exported to a scratch folder, and checked both as raw lines
 * and as the surfaces read back. Some tests hand edited lines straight to the reader, so that a
 * fault can be pinned to its line. Line positions count from zero in the vectors but from one in
 * the messages. Import into a document is all or nothing, while the line reader passes on surfaces
 * one by one.
 */
#include "exchange/ship/IoFastShip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "entities/curves/CurveEntities.h"
#include "entities/curves/GeoPline.h"
#include "entities/surfaces/GeoBSurf.h"
#include "entities/surfaces/GeoBSurfList.h"
#include "entities/surfaces/GeoMesh.h"
#include "entities/surfaces/SurfaceEntities.h"
#include "exchange/ship/SurfaceExchangeFixtures.h"
#include "exchange/ship/SurfaceTextLines.h"
#include "foundation/Exception.h"
#include "foundation/PlatformServices.h"
#include "foundation/TestSupport.h"
#include "kernel/SurfaceList.h"
#include "model/document/GeometryInterface.h"

namespace fastship_tests {

using namespace hulvane;
using namespace surface_exchange_tests;

Net CurvedNet(int NU, int NV, double ASeed) {
  Net Result(static_cast<size_t>(NU));
  for (int I = 0; I < NU; ++I)
    for (int J = 0; J < NV; ++J)
      Result[static_cast<size_t>(I)].push_back(
          TMVector{12.5 * I + ASeed, 4.1 * std::sin(0.6 * J + ASeed) + 0.3 * I, 1.7 * J - 0.05 * I * I + ASeed / 3});
  return Result;
}

// The net must have at least one row, and no row shorter than the first, because the first row
// alone gives the V count.
void Fill(TMesh& AMesh, const Net& ANet, double AWeightStep = 0) {
  AMesh.DefineSurface(static_cast<int>(ANet.size()), static_cast<int>(ANet[0].size()));
  for (int I = 0; I < AMesh.NumU(); ++I)
    for (int J = 0; J < AMesh.NumV(); ++J) {
      TRPoint* P = AMesh.GetPoint(I, J);
      const TMVector& Q = ANet[static_cast<size_t>(I)][static_cast<size_t>(J)];
      P->X = Q.X;
      P->Y = Q.Y;
      P->Z = Q.Z;
      // J counts double so that swapped indices show up: with a step of 0.125, point (1, 0) weighs
      // 1.125 but point (0, 1) weighs 1.25. A step of 0 gives each point the weight 1.
      P->R = 1 + AWeightStep * (I + 2 * J);
    }
}

// Starts from an empty surface, which Fill sizes and fills before the orders are set. The caller
// owns the result.
std::unique_ptr<TBSplineSurface> SurfaceOf(const Net& ANet, int AOrderU, int AOrderV, double AWeightStep = 0) {
  auto S = std::make_unique<TBSplineSurface>(0, 0);
  Fill(*S, ANet, AWeightStep);
  S->SetOrderU(AOrderU);
  S->SetOrderV(AOrderV);
  return S;
}

class FastShipTest : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterCurveEntityClasses();
    RegisterSurfaceEntityClasses();
  }
  // The document takes over the entity, so the returned pointer is only borrowed and must not be
  // deleted or used after the document is gone.
  TGeoBSurf* AddSurface(TGeometryInterface& ADoc, const std::string& AName, const Net& ANet, int AOrderU, int AOrderV,
                        double AWeightStep = 0) {
    auto Entity = std::make_unique<TGeoBSurf>();
    Entity->Surface().Assign(*SurfaceOf(ANet, AOrderU, AOrderV, AWeightStep));
    Entity->SetName(AName);
    return static_cast<TGeoBSurf*>(ADoc.Add(std::move(Entity)));
  }
  std::vector<std::string> Written(const std::string& AName) { return SplitSurfaceTextLines(ReadFile(Folder.PathOf(AName))); }
  // Collects what the reader hands to its callback, in file order. Names are appended to ANames
  // without clearing it, so entry K belongs to surface K only if the vector came in empty. AZSign
  // is passed on to the reader; the tests use -1, which turns the file's Z back to the model's.
  std::vector<std::unique_ptr<TBSplineSurface>> Read(const std::vector<std::string>& ALines, double AZSign,
                                                     std::vector<std::string>* ANames = nullptr) {
    std::vector<std::unique_ptr<TBSplineSurface>> Result;
    ReadFastShipSurfaces(ALines, AZSign, [&](const std::string& AName, std::unique_ptr<TBSplineSurface> S) {
      if (ANames != nullptr) ANames->push_back(AName);
      Result.push_back(std::move(S));
    });
    return Result;
  }
  TScratchFolder Folder;
  TGeometryInterface Doc;
};

TEST_F(FastShipTest, ZIsNegatedOnExportAndOnImportUnlessTheCompanionSaysUp) {
  AddSurface(Doc, "Deck", {{{0, 0, 2}, {0, 1, 2}}, {{3, 0, 2.5}, {3, 1, 0}}}, 2, 2);
  ExportFastShip(Folder.PathOf("deck.srf"), Doc);
  const std::vector<std::string> Lines = Written("deck.srf");
  // Two lines open the file, seven describe the surface before its points, and four hold the 2 by
  // 2 points: 2 + 7 + 4 = 13. The points therefore start at index 9.
  ASSERT_EQ(Lines.size(), 13u);
  EXPECT_EQ(Lines[9], "0, 0, -2, 1");
  // A Z of zero has to come out as 0 and not as -0, although the sign is turned.
  EXPECT_EQ(Lines[12], "3, 1, 0, 1");
  // The file holds -2 for the first point. Without a usable command the import negates it to 2; UP
  // leaves it at -2. Case and extra blanks do not matter, other lines are passed over, and of
  // several commands the last one decides.
  const struct {
    const char* Aux; // nullptr: no companion file
    double Z;
  } Cases[] = {{nullptr, 2},
               {"SET-POSITIVE-Z UP\n", -2},
               {"  set-positive-z   up  \r\n", -2},
               {"SET-POSITIVE-Z DOWN\n", 2},
               {"units m\nSET-POSITIVE-Z UP\nSET-POSITIVE-Z DOWN\n", 2},
               {"SET-POSITIVE-Z DOWN\nSET-POSITIVE-Z UP\nother line\n", -2},
               {"POSITIVE-Z UP\n", 2}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Aux == nullptr ? "no companion" : C.Aux);
    // Clears the companion before each case, so that the first one really runs without it and a
    // later one depends on its own text alone.
    std::filesystem::remove(Folder.PathOf("deck.aux"));
    if (C.Aux != nullptr) Folder.Write("deck.aux", C.Aux);
    TGeometryInterface Target;
    ImportFastShip(Folder.PathOf("deck.srf"), Target);
    ASSERT_EQ(Target.Count(), 1);
    const TBSplineSurface& S = static_cast<TGeoBSurf*>(Target.GetObject(0))->Surface();
    EXPECT_EQ(S.PointAt(0, 0).Z, C.Z);
    // Point (1, 0) was 2.5 high, which is 1.25 times the 2 of point (0, 0), so one expected value
    // per case serves both points.
    EXPECT_EQ(S.PointAt(1, 0).Z, C.Z * 1.25);
  }
  EXPECT_EQ(FastShipAuxFileName("/a/b/hull.srf"), "/a/b/hull.aux");
}

TEST_F(FastShipTest, ExportThenImportGivesTheSameNetsOrdersAndWeights) {
  const Net A = CurvedNet(5, 4, 0.3), B = CurvedNet(3, 3, 1.2), C = CurvedNet(4, 2, 2.0);
  AddSurface(Doc, "Bottom", A, 4, 3, 0.125);
  AddSurface(Doc, "Side", B, 2, 3);
  // A mesh goes in as the third entity but must come back as a surface of orders 2 and 2, as the
  // cast and the table below demand.
  auto Mesh = std::make_unique<TGeoMesh>();
  Fill(Mesh->Mesh(), C);
  Mesh->SetName("Transom");
  Doc.Add(std::move(Mesh));
  ExportFastShip(Folder.PathOf("hull.srf"), Doc);
  TGeometryInterface Target;
  ImportFastShip(Folder.PathOf("hull.srf"), Target);
  ASSERT_EQ(Target.Count(), 3);
  // The orders of Bottom and Side differ between U and V, which would reveal an exchange of the
  // two directions.
  const struct {
    const char* Name;
    const Net* Points;
    int OrderU, OrderV;
    double WeightStep;
  } Expected[] = {{"Bottom", &A, 4, 3, 0.125}, {"Side", &B, 2, 3, 0}, {"Transom", &C, 2, 2, 0}};
  for (int K = 0; K < 3; ++K) {
    const auto& E = Expected[K];
    SCOPED_TRACE(E.Name);
    auto* Entity = dynamic_cast<TGeoBSurf*>(Target.GetObject(K));
    ASSERT_NE(Entity, nullptr);
    EXPECT_EQ(Entity->GetName(), E.Name);
    TBSplineSurface& S = Entity->Surface();
    // Every digit comes back, and the surface passes through the points computed from the net.
    ExpectSameNet(*E.Points, NetOf(S));
    // Compared without a tolerance: the weights are multiples of 0.125, which binary and short
    // decimal text both hold exactly.
    for (int I = 0; I < S.NumU(); ++I)
      for (int J = 0; J < S.NumV(); ++J) EXPECT_EQ(S.PointAt(I, J).R, 1 + E.WeightStep * (I + 2 * J));
    ExpectSurfaceThrough(S, *E.Points, E.OrderU, E.OrderV);
    EXPECT_EQ(S.KnotType(), ktOpen);
  }
}

TEST_F(FastShipTest, MeshesListsAndUnnamedAnswersAreWrittenWithComputedKnots) {
  // An unnamed point mesh, a named surface list and an unnamed surface: the running number counts
  // every answer, named or not.
  auto Mesh = std::make_unique<TGeoMesh>();
  // Three points in U and two in V. Z rises by 0.5 per row, so the exported rows end at -1 after
  // the sign is turned.
  Fill(Mesh->Mesh(), {{{0, 0, 0}, {0, 1, 0}}, {{1, 0, 0.5}, {1, 1, 0.5}}, {{2, 0, 1}, {2, 1, 1}}});
  Mesh->SetName("");
  Doc.Add(std::move(Mesh));
  auto List = std::make_unique<TGeoBSurfList>();
  // The two members have different sizes and orders, so a knot line computed from the wrong member
  // would differ in length or values.
  List->SurfList().Add(SurfaceOf(CurvedNet(3, 3, 0), 3, 3));
  List->SurfList().Add(SurfaceOf(CurvedNet(2, 4, 1), 2, 4));
  List->SetName("Hull");
  Doc.Add(std::move(List));
  AddSurface(Doc, "", CurvedNet(2, 2, 0.5), 2, 2);
  ExportFastShip(Folder.PathOf("parts.srf"), Doc);
  // A block has seven lines before its points. The mesh therefore takes 7 + 6 = 13 lines, at index
  // 2 to 14, and the first list member starts at index 15, with its U knots five lines further on.
  const std::vector<std::string> Lines = Written("parts.srf");
  ASSERT_GE(Lines.size(), 13u);
  // The mesh's block in full: orders 2 and 2 with the open knots of 3 and 2 points (computed for
  // the export: the converted mesh had none).
  EXPECT_EQ(std::vector<std::string>(Lines.begin(), Lines.begin() + 15),
            (std::vector<std::string>{"Untitled       ~None available", "4", "Surface0", "nonrational, nonrational",
                                      "open, open", "2, 2", "3, 2", "0, 0, 1, 2, 2", "0, 0, 1, 1", "0, 0, 0, 1",
                                      "0, 1, 0, 1", "1, 0, -0.5, 1", "1, 1, -0.5, 1", "2, 0, -1, 1", "2, 1, -1, 1"}));
  std::vector<std::string> Names;
  const std::vector<std::unique_ptr<TBSplineSurface>> Back = Read(Lines, -1, &Names);
  // The list uses up one number as a whole, not one per member: the mesh is 0, the list is 1, and
  // the last surface is Surface2 although it is the fourth in the file. Members are numbered from
  // 0 within their list.
  EXPECT_EQ(Names, (std::vector<std::string>{"Surface0", "Hull/Surf0", "Hull/Surf1", "Surface2"}));
  ASSERT_EQ(Back.size(), 4u);
  ExpectSurfaceThrough(*Back[1], CurvedNet(3, 3, 0), 3, 3);
  ExpectSurfaceThrough(*Back[2], CurvedNet(2, 4, 1), 2, 4);
  // The list's members' knot lines: open knots of their own orders.
  EXPECT_EQ(Lines[15 + 5], "0, 0, 0, 1, 1, 1");
}

TEST_F(FastShipTest, NothingToExportWritesNothing) {
  // A polyline makes the document non-empty while still giving the exporter no surface to write.
  auto Line = std::make_unique<TGeoPline>();
  Line->Polyline().Add(TMVector{0, 0, 0});
  Line->Polyline().Add(TMVector{1, 0, 0});
  Doc.Add(std::move(Line));
  // Headless (a batch run): the export fails with the message.
  EXPECT_EQ(MessageOf([&] { ExportFastShip(Folder.PathOf("none.srf"), Doc); }), FastShipNothingToExport);
  EXPECT_FALSE(std::filesystem::exists(Folder.PathOf("none.srf")));
  // With a display: the information box, and still no file.
  struct TWindowed : THeadlessPlatformServices {
    // The only change from the headless services. The base class still records the messages, which
    // lets the test read the text without a real window.
    bool HasDisplay() const override { return true; }
  } Services;
  SetPlatformServices(&Services);
  EXPECT_EQ(MessageOf([&] { ExportFastShip(Folder.PathOf("none.srf"), Doc); }), "(no exception)");
  // Services is a local object, so the global pointer to it has to be withdrawn before the test
  // ends.
  SetPlatformServices(nullptr);
  EXPECT_EQ(Services.Messages, (std::vector<std::string>{FastShipNothingToExport}));
  EXPECT_FALSE(std::filesystem::exists(Folder.PathOf("none.srf")));
}

TEST_F(FastShipTest, TheFileIsReadAsWrittenByOtherProgramsAndFaultsNameTheirLine) {
  // A third field on the orders line, non-uniform knots that are not taken over, weights, and
  // numbers in another notation.
  const std::vector<std::string> Lines = SplitSurfaceTextLines(
      "Untitled       ~None available\n1\nKeel\nrational, rational\nnonuniform, nonuniform\n3, 2, 0\n3, 2\n"
      "0, 0, 0, 0.2, 0.5, 0.5\n0, 0, 1, 1\n0, 0, 1, 0.5\n0, 1, 1E0, 0.5\n2.5, 0, 3, 1\n2.5, 1, 3, 1\n5, 0, 0, 2\n"
      "5, 1, 0, 2\n");
  std::vector<std::string> Names;
  const std::vector<std::unique_ptr<TBSplineSurface>> Back = Read(Lines, -1, &Names);
  ASSERT_EQ(Back.size(), 1u);
  EXPECT_EQ(Names, std::vector<std::string>{"Keel"});
  // The expected Z values are the file's with the sign turned; the 1E0 of the second point reads
  // as 1.
  ExpectSurfaceThrough(*Back[0], {{{0, 0, -1}, {0, 1, -1}}, {{2.5, 0, -3}, {2.5, 1, -3}}, {{5, 0, 0}, {5, 1, 0}}}, 3, 2);
  // Three points of order 3 need six knots. The file's 0.2 and 0.5 are gone, replaced by open
  // knots running from 0 to 1. Only the first six entries are compared.
  EXPECT_EQ(std::vector<double>(Back[0]->KnotsU().begin(), Back[0]->KnotsU().begin() + 6), (std::vector<double>{0, 0, 0, 1, 1, 1}));
  EXPECT_EQ(Back[0]->PointAt(2, 1).R, 2);
  std::vector<std::string> Two = Lines;
  // The third field is optional: the orders line is accepted with two fields as well.
  Two[5] = "3, 2";
  ASSERT_EQ(Read(Two, -1).front()->OrderU(), 3);

  auto With = [&](size_t AIndex, const std::string& AText) {
    std::vector<std::string> Changed = Lines;
    Changed[AIndex] = AText;
    return Changed;
  };
  const struct {
    std::vector<std::string> Lines;
    std::string Message;
  } Cases[] = {
      {With(1, "one"), "FastShip Format Error (Line 2): the number of surfaces is no whole number of at least 0"},
      {With(5, "3; 2"), "FastShip Format Error (Line 6): the orders must be two whole numbers separated by \",\""},
      {With(5, "4, 2"), "FastShip Format Error (Line 6): the U order 4 must lie between 1 and the 3 points in U"},
      {With(5, "3, 0"), "FastShip Format Error (Line 6): the V order 0 must lie between 1 and the 2 points in V"},
      {With(6, "0, 2"), "FastShip Format Error (Line 7): a surface needs at least one point in U and in V"},
      {With(11, "2.5, 0, drei, 1"), "FastShip Format Error (Line 12): Unable to convert string to number (drei)"},
      {With(11, "2.5, 0, 3"), "FastShip Format Error (Line 12): a point line needs four numbers x, y, z, w"},
      {With(6, "30000, 30000"), "FastShip Format Error (Line 16): the file ends before the 900000000 points of surface \"Keel\""},
      {With(1, "2"), "FastShip Format Error (Line 16): the file ends where the name of a surface is expected"},
  };
  for (const auto& C : Cases) EXPECT_EQ(MessageOf([&] { Read(C.Lines, -1); }), C.Message);
}

TEST_F(FastShipTest, AFaultAfterSomeSurfacesTakesNoneIn) {
  AddSurface(Doc, "Bottom", CurvedNet(3, 3, 0.4), 3, 3);
  AddSurface(Doc, "Side", CurvedNet(3, 2, 0.9), 2, 2);
  ExportFastShip(Folder.PathOf("two.srf"), Doc);
  std::vector<std::string> Lines = Written("two.srf");
  Lines.pop_back();
  std::string Text;
  for (const std::string& L : Lines) Text += L + "\r\n";
  TGeometryInterface Target;
  EXPECT_EQ(MessageOf([&] { ImportFastShip(Folder.Write("cut.srf", Text), Target); }),
            "FastShip Format Error (Line " + std::to_string(Lines.size() + 1) +
                "): the file ends before the 6 points of surface \"Side\"");
  // All or nothing: the surface read before the fault is not kept.
  EXPECT_EQ(Target.Count(), 0);
}

} // namespace fastship_tests
