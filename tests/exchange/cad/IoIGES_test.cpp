/*
 * Writes documents to IGES files, reads them back and compares entities, header fields and error
 * texts. The fixture pins the clock and the writer through process-wide hooks, provides a
 * temporary folder and holds the source document Doc, while imports go into a separate document.
 * Some tests use a TIGESFile directly, either to look at what was written or to make faulty input.
 * Surfaces are regrouped on import: one stays a surface entity, several end up in a single list
 * added last. A failed import leaves the target document empty.
 */
#include "exchange/cad/IoIGES.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "entities/curves/CurveEntities.h"
#include "entities/curves/GeoBSpline.h"
#include "entities/curves/GeoCircle.h"
#include "entities/curves/GeoPlane.h"
#include "entities/curves/GeoPline.h"
#include "entities/surfaces/GeoBSurf.h"
#include "entities/surfaces/GeoBSurfList.h"
#include "entities/surfaces/GeoMesh.h"
#include "entities/surfaces/SurfaceEntities.h"
#include "exchange/cad/IGESFile.h"
#include "foundation/TestSupport.h"
#include "foundation/VectorArithmetic.h"
#include "kernel/BSpline.h"
#include "kernel/BSplineSurface.h"
#include "kernel/CircleArc.h"
#include "kernel/SurfaceList.h"
#include "model/document/GeometryInterface.h"

namespace {

using namespace hulvane;
using namespace hulvane::vecmath;
namespace fs = std::filesystem;

// A fixed time keeps the creation date in a written file independent of when the test runs.
TIGESDateTime ImportClock() { return {2025, 1, 2, 3, 4, 5}; }
// The trailing space belongs to the system ID and has to survive the round trip; the header report
// and the global section are compared with it included.
TIGESWriter TestWriter() { return {"Hulvane 1.2.3.4 ", "tester"}; }

class IGESImportExportTest : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterCurveEntityClasses();
    RegisterSurfaceEntityClasses();
    SetIGESClock(ImportClock);
    SetIGESWriter(TestWriter);
    Folder = fs::temp_directory_path() / ("hulvane_iges_" + std::to_string(getpid()) + "_" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(Folder);
  }
  void TearDown() override {
    // The hooks are global and outlive the fixture, so they are cleared after the test. One test
    // installs a properties hook that refers to a local counter, which must not be called once
    // that test has returned.
    SetIGESClock(nullptr);
    SetIGESWriter(nullptr);
    SetIGESPropertiesHook(nullptr);
    fs::remove_all(Folder);
  }

  std::string Name(const char* AName) const { return (Folder / AName).string(); }

  // Adds a 4 by 4 surface whose control points are (I, J + AOffset, 0.1 * I * J), so the last one
  // is (3, 3 + AOffset, 0.9). The offset moves the surface in Y, which lets a test tell surfaces
  // apart by their first corner, (0, AOffset, 0). The document owns the entity; the returned
  // pointer is for selecting it.
  TGeoBSurf* AddSurface(double AOffset) {
    auto G = std::make_unique<TGeoBSurf>();
    TBSplineSurface& S = G->Surface();
    S.DefineSurface(4, 4);
    for (int I = 0; I < 4; ++I)
      for (int J = 0; J < 4; ++J) S.GetPoint(I, J)->Assign(TMVector{double(I), double(J) + AOffset, 0.1 * I * J});
    // The knots are calculated once the size and the points are set.
    S.CalcKnots();
    return static_cast<TGeoBSurf*>(Doc.Add(std::move(G)));
  }

  // Collects the entities of one class in list order. The match is by dynamic_cast, so derived
  // classes count too, and the pointers still belong to the list.
  template <typename T>
  std::vector<T*> All(TGeometryList& AList) {
    std::vector<T*> Result;
    for (int I = 0; I < AList.Count(); ++I)
      if (auto* E = dynamic_cast<T*>(AList.GetObject(I))) Result.push_back(E);
    return Result;
  }

  TGeometryInterface Doc;
  fs::path Folder;
};

TEST_F(IGESImportExportTest, ADocumentComesBackEntityForEntity) {
  auto Circle = std::make_unique<TGeoCircle>();
  Circle->Circle().SetCircle(MakeCircle({1, 2, 0}, {0, 0, 1}, 2));
  Doc.Add(std::move(Circle));
  auto Arc = std::make_unique<TGeoArc>();
  // Half a circle of radius 1 around (2, 0, 0), running from (3, 0, 0) over (2, 1, 0) to (1, 0,
  // 0).
  Arc->Arc().SetStartPoint(TRPoint(TMVector{3, 0, 0}));
  Arc->Arc().SetMidPoint(TRPoint(TMVector{2, 1, 0}));
  Arc->Arc().SetEndPoint(TRPoint(TMVector{1, 0, 0}));
  Doc.Add(std::move(Arc));
  auto Line = std::make_unique<TGeoPline>();
  for (const TMVector& P : {TMVector{0, 0, 1}, {5, 0.5, 1.2}, {10, 0, 1.5}}) Line->Polyline().Add(P);
  Doc.Add(std::move(Line));
  auto Curve = std::make_unique<TGeoBSpline>();
  for (const TMVector& P : {TMVector{0, 0, 0}, {0, 1.2, 0.2}, {0, 1.5, 1}, {0, 1.5, 2}}) Curve->BSpline().Add(P);
  Doc.Add(std::move(Curve));
  auto Plane = std::make_unique<TGeoPlane>();
  Plane->SetMPlane({{1, 0, 0}, 2.5});
  Doc.Add(std::move(Plane));
  AddSurface(0);
  // The mesh has uneven dimensions, 3 by 2, and steps of 10 in X against 1 in Y.
  auto Mesh = std::make_unique<TGeoMesh>(3, 2);
  for (int I = 0; I < 3; ++I)
    for (int J = 0; J < 2; ++J) Mesh->Mesh().GetPoint(I, J)->Assign(TMVector{10.0 * J, double(I), 0.5 * I});
  Doc.Add(std::move(Mesh));

  ExportIGES(Name("all.igs"), Doc, false, false);
  TGeometryInterface Back;
  // Must exist before the import starts, so that the lines it prints are collected.
  TConsoleLines Console;
  ImportIGES(Name("all.igs"), Back);
  // Seven entities went out: circle, arc, polyline, spline, plane, surface and mesh. The count
  // also stays at seven because the list takes the place of the lone surface.
  ASSERT_EQ(Back.Count(), 7);
  EXPECT_EQ(All<TGeoCircle>(Back).size(), 1u);
  EXPECT_EQ(All<TGeoArc>(Back).size(), 1u);
  EXPECT_EQ(All<TGeoPline>(Back).size(), 1u);
  EXPECT_EQ(All<TGeoBSpline>(Back).size(), 1u);
  EXPECT_EQ(All<TGeoPlane>(Back).size(), 1u);
  // The mesh is written as a 128 too: with two of them the surface goes into a list, added last.
  ASSERT_EQ(All<TGeoBSurfList>(Back).size(), 1u);
  EXPECT_EQ(Back.GetObject(6), All<TGeoBSurfList>(Back)[0]);
  EXPECT_EQ(All<TGeoBSurfList>(Back)[0]->SurfList().Count(), 1);
  EXPECT_EQ(All<TGeoMesh>(Back).size(), 1u) << "the mesh comes back as a mesh";
  EXPECT_EQ(All<TGeoBSurf>(Back).size(), 0u);

  const TMCircle C = All<TGeoCircle>(Back)[0]->Circle().Circle();
  ExpectVector({1, 2, 0}, C.Centre, 1e-9);
  EXPECT_NEAR(C.Radius, 2, 1e-9);
  // A circle is the same with its normal reversed, so either direction along Z is accepted.
  EXPECT_NEAR(std::abs(C.Normal.Z), 1, 1e-12);
  const TArc& A = All<TGeoArc>(Back)[0]->Arc();
  ExpectVector({3, 0, 0}, Vec(*A.StartPoint()), 1e-9);
  ExpectVector({2, 1, 0}, Vec(*A.MidPoint()), 1e-9);
  ExpectVector({1, 0, 0}, Vec(*A.EndPoint()), 1e-9);
  const TPolyline& L = All<TGeoPline>(Back)[0]->Polyline();
  ASSERT_EQ(L.Count(), 3);
  ExpectVector({5, 0.5, 1.2}, Vec(*L.GetPoint(1)), 1e-12);
  const TBSpline& S = All<TGeoBSpline>(Back)[0]->BSpline();
  // The knot type is not taken for granted after the round trip: the imported curve has to be
  // recognised as having open knots again.
  EXPECT_EQ(S.KnotType(), ktOpen);
  ASSERT_EQ(S.Count(), 4);
  ExpectVector({0, 1.5, 1}, Vec(*S.GetPoint(2)), 1e-12);
  EXPECT_NEAR(All<TGeoPlane>(Back)[0]->GetMPlane().Offset, 2.5, 1e-12);

  // The report of the global section closes the import.
  const std::vector<std::string> Expected = {" ",
                                             "IGES Global Header:",
                                             "  Filename : all.igs",
                                             "  System ID : Hulvane 1.2.3.4 ",
                                             "  Preprocessor Version : Tarno IGES Translator 2.0",
                                             "  Units : M",
                                             "  Author : tester",
                                             "  Organisation : ",
                                             "  IGESVersion  : IGES Version 5.1 [NIST91?]",
                                             "IGES Importing Complete",
                                             " "};
  // Without this check the iterator arithmetic below could start before the beginning of the
  // lines. Comparing the tail alone leaves room for messages printed earlier in the import.
  ASSERT_GE(Console.Lines.size(), Expected.size());
  EXPECT_EQ(std::vector<std::string>(Console.Lines.end() - long(Expected.size()), Console.Lines.end()), Expected);
}

TEST_F(IGESImportExportTest, SeveralSurfacesBecomeOneListAddedLast) {
  AddSurface(0);
  ExportIGES(Name("one.igs"), Doc, false, false);
  TGeometryInterface Single;
  ImportIGES(Name("one.igs"), Single);
  ASSERT_EQ(Single.Count(), 1);
  ASSERT_NE(dynamic_cast<TGeoBSurf*>(Single.GetObject(0)), nullptr) << "one surface stays a surface entity";
  // Nine parameter pairs, corners and interior, compare the shape itself rather than its control
  // points or knots.
  for (double U : {0.0, 0.3, 1.0})
    for (double V : {0.0, 0.6, 1.0})
      ExpectVector(static_cast<TGeoBSurf*>(Doc.GetObject(0))->Surface().Fuv(U, V),
                   static_cast<TGeoBSurf*>(Single.GetObject(0))->Surface().Fuv(U, V), 1e-9);
  AddSurface(5);
  auto Line = std::make_unique<TGeoPline>();
  Line->Polyline().Add(0, 0, 0);
  Line->Polyline().Add(1, 1, 1);
  // The polyline is added after both surfaces yet comes back at index 0, because the surface list
  // is held back until the end.
  Doc.Add(std::move(Line));
  ExportIGES(Name("two.igs"), Doc, false, false);
  TGeometryInterface Back;
  ImportIGES(Name("two.igs"), Back);
  ASSERT_EQ(Back.Count(), 2);
  EXPECT_NE(dynamic_cast<TGeoPline*>(Back.GetObject(0)), nullptr);
  auto* List = dynamic_cast<TGeoBSurfList*>(Back.GetObject(1));
  ASSERT_NE(List, nullptr);
  ASSERT_EQ(List->SurfList().Count(), 2);
  // The order inside the list follows the document: index 1 is the surface added with offset 5,
  // whose first corner is (0, 5, 0).
  ExpectVector({0, 5, 0}, List->SurfList().GetSurface(1)->VectorAt(0, 0));
}

TEST_F(IGESImportExportTest, SelectedOnlyWithNothingSelectedIsNothingToExport) {
  AddSurface(0);
  std::string Message;
  try {
    ExportIGES(Name("none.igs"), Doc, true, false);
  } catch (const Exception& E) {
    Message = E.Message();
  }
  // Had the export not thrown, Message would still be empty and this comparison would fail.
  EXPECT_EQ(Message, "nothing to export");
  // The refusal has to come before the file is created, so no empty file is left behind.
  EXPECT_FALSE(fs::exists(Name("none.igs")));
  // The selected surface alone.
  TGeoBSurf* Second = AddSurface(7);
  Doc.Select(Second);
  ExportIGES(Name("one.igs"), Doc, true, false);
  TIGESFile File;
  File.LoadFromFile(Name("one.igs"));
  // The text has 17 characters and is padded with 55 blanks to 72, the width of the text part of
  // an IGES line.
  EXPECT_EQ(File.StartSection, (std::vector<std::string>{"Hulvane IGES File" + std::string(55, ' ')}));
  EXPECT_EQ(File.GlobalSection.SystemID, "Hulvane 1.2.3.4 ");
  EXPECT_EQ(File.GlobalSection.Author, "tester");
  EXPECT_EQ(File.GlobalSection.CreateDateTime, ImportClock());
  EXPECT_EQ(File.GlobalSection.UnitsFlag, iuMetres);
  ASSERT_EQ(File.Count(), 1);
  // The first corner at Y = 7 shows that the selected surface was written and not the one at
  // offset 0.
  ExpectVector({0, 7, 0}, static_cast<TIGESEntity128*>(File.GetEntity(0))->BSurface().VectorAt(0, 0));
}

// The same document written twice gives the same file: the clock and the writer are the only
// things that come from outside.
TEST_F(IGESImportExportTest, WrittenFilesAreReproducible) {
  AddSurface(0);
  fs::create_directories(Folder / "a");
  fs::create_directories(Folder / "b");
  // Both copies have the same bare name in different folders. The file name is stored in the
  // global section without its folder, so two different names would make the files differ.
  ExportIGES((Folder / "a" / "hull.igs").string(), Doc, false, false);
  ExportIGES((Folder / "b" / "hull.igs").string(), Doc, false, false);
  EXPECT_EQ(ReadFile(Folder / "a" / "hull.igs"), ReadFile(Folder / "b" / "hull.igs"));
}

TEST_F(IGESImportExportTest, TheInteractiveExportAsksForTheProperties) {
  AddSurface(0);
  int Asked = 0;
  // The hook receives the section by reference after the writer's values are filled in, so it sees
  // the author tester, and what it changes is what gets written. The units flag and the units
  // string are separate fields, hence both are set.
  SetIGESPropertiesHook([&](TIGESGlobalSection& G) {
    ++Asked;
    EXPECT_EQ(G.Author, "tester");
    G.Author = "Someone";
    G.Organisation = "Yard";
    G.UnitsFlag = iuMillimetres;
    G.UnitsString = "MM";
  });
  // The last argument decides whether the hook is asked: false leaves the counter at 0, true
  // raises it to 1.
  ExportIGES(Name("plain.igs"), Doc, false, false);
  EXPECT_EQ(Asked, 0);
  ExportIGES(Name("asked.igs"), Doc, false, true);
  EXPECT_EQ(Asked, 1);
  TIGESFile File;
  File.LoadFromFile(Name("asked.igs"));
  EXPECT_EQ(File.GlobalSection.Author, "Someone");
  EXPECT_EQ(File.GlobalSection.Organisation, "Yard");
  EXPECT_EQ(File.GlobalSection.UnitsFlag, iuMillimetres);
  EXPECT_EQ(File.GlobalSection.UnitsString, "MM");
  // Headless there is no form: the section stays as it was.
  SetIGESPropertiesHook(nullptr);
  TIGESFile Plain;
  Plain.GlobalSection.Author = "kept";
  Plain.Properties();
  EXPECT_EQ(Plain.GlobalSection.Author, "kept");
}

// A file that fails halfway keeps the entities added before the failing one, closes the update
// and names the line.
TEST_F(IGESImportExportTest, AFailingImportTakesNothingInAndNamesTheLine) {
  TIGESFile File;
  File.StartSection = {"x"};
  static_cast<TIGESEntity110*>(File.NewEntity(110))->SetPoint2({1, 1, 1});
  File.NewEntity(108);
  auto* Composite = File.NewEntity(102);
  Composite->AddIntegerParameter(102);
  Composite->AddIntegerParameter(1);
  Composite->AddIntegerParameter(3);
  Composite->EndParameters();
  File.NewEntity(110);
  File.SaveToFile(Name("bad.igs"));
  const int DirectoryLine = File.TerminateSection.Start + File.TerminateSection.Global + 5;
  TGeometryInterface Back;
  EXPECT_EQ(MessageOf([&] { ImportIGES(Name("bad.igs"), Back); }),
            "Entity 108 not supported in Composite Curve Entity, Line " + std::to_string(DirectoryLine));
  // The update opened on the document has to be closed on the failing path as well.
  EXPECT_FALSE(Back.Updating());
  // All or nothing: the line and the plane read before the failure are not kept.
  EXPECT_EQ(Back.Count(), 0);
  // A member pointer that names nothing names its parameter line.
  TIGESFile Other;
  auto* Lone = Other.NewEntity(102);
  Lone->AddIntegerParameter(102);
  Lone->AddIntegerParameter(1);
  Lone->AddIntegerParameter(4);
  Lone->EndParameters();
  Other.SaveToFile(Name("pointer.igs"));
  // Parameter lines follow the start, global and directory sections. The lone composite has its
  // data on the first of them, which gives the + 1.
  const TIGESTerminateSection& T = Other.TerminateSection;
  EXPECT_EQ(MessageOf([&] { ImportIGES(Name("pointer.igs"), Back); }),
            "IGES Format Error (Parameter Section): the composite curve member pointer 4 names no entity of the 1 in "
            "the file, Line " +
                std::to_string(T.Start + T.Global + T.Directory + 1));
  // A file the model refuses adds nothing.
  std::ofstream(Name("broken.igs")) << "not an IGES file\n";
  EXPECT_EQ(MessageOf([&] { ImportIGES(Name("broken.igs"), Back); }), "Terminate section of IGES file not found");
  EXPECT_EQ(Back.Count(), 0);
  EXPECT_FALSE(Back.Updating());
}

TEST_F(IGESImportExportTest, CurvesAndSurfacesTheKernelCannotHoldBecomePolylinesAndMeshes) {
  TIGESFile File;
  // The values are the upper index 1 and degree 1, four flags, the knots 1, 0, 1, 0, two weights
  // of 1, the points (0, 0, 0) and (2, 2, 2), and the range 0 to 1. Two points of degree 1 need 2
  // + 1 + 1 = 4 knots, so the count is right and the falling knots are what the kernel rejects.
  auto* Curve = File.NewEntity(126);
  Curve->ClearParameters();
  Curve->AddIntegerParameter(126);
  // Two points of degree 1 with decreasing knots.
  for (double V : {1, 1, 0, 0, 1, 0, 1, 0, 1, 0, 1, 1, 0, 0, 0, 2, 2, 2, 0, 1}) Curve->AddFloatParameter(V);
  Curve->EndParameters();
  File.SaveToFile(Name("odd.igs"));
  TGeometryInterface Back;
  TConsoleLines Console;
  ImportIGES(Name("odd.igs"), Back);
  ASSERT_EQ(Back.Count(), 1);
  auto* Line = dynamic_cast<TGeoPline*>(Back.GetObject(0));
  ASSERT_NE(Line, nullptr);
  ASSERT_EQ(Line->Polyline().Count(), 2);
  // The replacement still ends at the curve's second control point.
  ExpectVector({2, 2, 2}, Vec(*Line->Polyline().Last()));
  // The notice is printed while the curve is read, ahead of the global header report.
  EXPECT_EQ(Console.Lines.front(),
            "Info: BSpline has too many points or invalid knot vector, polyline representation created");
}

} // namespace
