// The cloud section entity: its block, its lazy regeneration alone or together with the other
// changed sections of its dataset, its move, its copy, deletion with its dataset, the points it
// collects measured against the cylinder the cloud was sampled on; the creator's choices and the
// shared values; the operation on several sections.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "PcdbFiles.h"
#include "kernel/Curve.h"
#include "entities/curves/GeoPlane.h"
#include "foundation/Exception.h"
#include "foundation/PlatformServices.h"
#include "model/GeometryClasses.h"
#include "model/GeometryList.h"
#include "model/GeometryQuery.h"
#include "model/document/GeometryInterface.h"
#include "pointcloud/TempFiles.h"
#include "pointcloud/entities/GeoCloudSection.h"
#include "pointcloud/entities/GeoCloudVisualisation.h"
#include "sections/SectionSamples.h"

namespace hulvane {
namespace {

using test::TStoredPoint;
using test::TTestFolder;

// The document that each section test works on. Entities are added without being generated, so a
// test calls Update or GenerateSection before it looks at section points. The pointers returned by
// the Add methods belong to Doc and end with it or with a Delete.
struct TSectionDocument {
  TSectionDocument() {
    RegisterGeometryClass(GeoCloudPointsClass());
    RegisterGeometryClass(GeoCloudVisualisationClass());
    RegisterCloudSectionClasses();
    // The thickness and cell size set in one creator are offered by the next, even across
    // documents. Without this reset, a test that expects the initial 0.001 and 0.1 would depend on
    // which tests ran before it.
    TGeoCloudSectionCreator::ResetSharedValues();
  }
  // The progress hook is shared by the program and may hold a pointer to this object, so it is
  // removed before the members it writes to are destroyed.
  ~TSectionDocument() { CloudPointHooks().Progress = nullptr; }
  // AName serves both as the file name and as the name by which a section's block refers to the
  // dataset. Two datasets in one document need different names, or the second would write over the
  // file of the first.
  TGeoCloudPoints* AddDataset(const std::vector<TStoredPoint>& APoints, const std::string& AName = "Cloud") {
    const std::string File = Folder.PathOf(AName + ".pcdb");
    test::WriteSectionDataset(APoints, File);
    auto Entity = std::make_unique<TGeoCloudPoints>();
    Entity->LoadDataset(File);
    Entity->SetName(AName);
    return static_cast<TGeoCloudPoints*>(Doc.Add(std::move(Entity)));
  }
  // ADataset may be null, which makes a section that belongs to no dataset. The clip box is passed
  // cleared and clipping is off. The default thickness of 0.006 is less than the 0.02 between the
  // rings of the sampled cylinder.
  TGeoCloudSection* AddSection(TGeoCloudPoints* ADataset, TGeoCloudSectionPlane AKind, double AOffset,
                               const std::string& AName, double AThickness = 0.006, double ACell = 0.02) {
    TMaxMin Box;
    Box.Clear();
    auto S = std::make_unique<TGeoCloudSection>(ADataset, AKind, AOffset, AThickness, ACell, false, Box);
    S->SetName(AName);
    return static_cast<TGeoCloudSection*>(Doc.Add(std::move(S)));
  }
  // Counts the progress captions shown.
  void RecordProgress() {
    // The caption is recorded and null is returned, so the code being tested has to run without a
    // progress object. Tests call this after adding their datasets, which keeps captions from
    // loading out of the list.
    CloudPointHooks().Progress = [this](const std::string& ACaption) -> std::unique_ptr<IProgress> {
      Captions.push_back(ACaption);
      return nullptr;
    };
  }
  // Members are destroyed in reverse order: the document goes before the folder that holds its
  // dataset files, and the temporary file manager goes last.
  TTempFileManagerScope TempFiles;
  TTestFolder Folder;
  TGeometryInterface Doc;
  std::vector<std::string> Captions;
};

std::string SavedBlock(TGeoCloudSection& S) {
  std::ostringstream Out;
  S.Save(Out);
  return Out.str();
}

// Takes the block without its class line. The section is in no document, so the names it reads for
// a dataset or a plane are not matched to any object here.
std::unique_ptr<TGeoCloudSection> LoadedSection(const std::string& ABlock) {
  auto S = std::make_unique<TGeoCloudSection>();
  std::istringstream In(ABlock);
  S->Load(In);
  return S;
}

TEST(GeoCloudSection, TheBlockWritesEveryKeyAndTheTreeNameShowsThePlane) {
  TSectionDocument D;
  TGeoCloudPoints* Cloud = D.AddDataset(test::CylinderPoints(0.5));
  TGeoCloudSection* S = D.AddSection(Cloud, cspYZ, 2.5, "Station", 0.001, 0.1);
  // The six clip values are taken from the section itself, so this comparison fixes the keys,
  // their order and the number format, not the size of the box. The plane reference is written
  // even when empty.
  EXPECT_EQ(SavedBlock(*S),
            "[TCloudPointsSection]\r\nDataset=Cloud\r\nPlaneType=cspYZ\r\nPlaneOffset=2.500\r\nPlaneReference=\r\n"
            "Thickness=0.001\r\nCellSize=0.100\r\nClipMinX=" +
                SectionNumberText(S->ClipVolume().MinX) + "\r\nClipMaxX=" + SectionNumberText(S->ClipVolume().MaxX) +
                "\r\nClipMinY=" + SectionNumberText(S->ClipVolume().MinY) + "\r\nClipMaxY=" +
                SectionNumberText(S->ClipVolume().MaxY) + "\r\nClipMinZ=" + SectionNumberText(S->ClipVolume().MinZ) +
                "\r\nClipMaxZ=" + SectionNumberText(S->ClipVolume().MaxZ) +
                "\r\nClipping=False\r\nDrawGridCells=False\r\nName=Station\r\n\r\n");
  // The letter is the axis along the plane's normal, which is the one missing from the plane's
  // name: YZ gives x, XY gives z and XZ gives y. A section on a plane object shows a word in place
  // of the offset.
  EXPECT_EQ(S->GetTreeName(), "Station (2.500x)");
  struct TCase {
    TGeoCloudSectionPlane Kind;
    const char* Tree;
  } Cases[] = {{cspXY, "Station (2.500z)"}, {cspXZ, "Station (2.500y)"}, {cspPlane, "Station (Plane)"}};
  for (const TCase& C : Cases) {
    S->SetPlaneType(C.Kind);
    EXPECT_EQ(S->GetTreeName(), C.Tree);
  }
}

TEST(GeoCloudSection, NumbersReadBackAsWrittenAndOnlyExactOnesAreShortened) {
  struct TCase {
    double Value;
    const char* Text;  // nullptr: every digit
  } Cases[] = {{2.5, "2.500"}, {0.001, "0.001"}, {-3.25, "-3.250"}, {0.0004, nullptr}, {0.1234, nullptr},
               {1e-7, nullptr}, {12345.678, "12345.678"}};
  // Three decimals are used when they give the same number back. 0.0004 would become 0.000 and
  // 0.1234 would become 0.123, so these are written with all their digits.
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Value);
    const std::string Text = SectionNumberText(C.Value);
    if (C.Text != nullptr) {
      EXPECT_EQ(Text, C.Text);
    }
    // Compared exactly and not within a tolerance, since a value that drifts a little at each save
    // would change the document.
    EXPECT_EQ(TextToFloat(Text), C.Value);
  }
  // A thin slab and a fine cell survive the document.
  auto S = LoadedSection("Dataset=Cloud\r\nPlaneType=cspXY\r\nThickness=0.0004\r\nCellSize=0.0125\r\n\r\n");
  // Saving writes the class line, but Load starts at the first key, so the text up to and
  // including the first line break is cut off. The 2 is the length of that break.
  auto Back = LoadedSection(SavedBlock(*S).substr(SavedBlock(*S).find("\r\n") + 2));
  EXPECT_EQ(Back->Thickness(), 0.0004);
  EXPECT_EQ(Back->CellSize(), 0.0125);
}

TEST(GeoCloudSection, LoadingReadsKindsWithoutPrefixAndTheOtherKeyNames) {
  struct TCase {
    const char* Block;
    TGeoCloudSectionPlane Kind;
    bool Clipping;
    double Cell;
    std::string Reference;
  } Cases[] = {
      {"PlaneType=xz\r\nGRIDCELLSIZE=0.25\r\nUSEDATASETCLIPPING=true\r\n\r\n", cspXZ, true, 0.25, ""},
      {"PlaneType=CSPYZ\r\nCellSize=0,5\r\nClipping=False\r\n\r\n", cspYZ, false, 0.5, ""},
      // A reference before the kind that names a plane is not taken.
      {"PlaneReference=Deck\r\nPlaneType=cspPlane\r\n\r\n", cspPlane, false, 0.1, ""},
      {"PlaneType=cspPlane\r\nPlaneReference=Deck\r\n\r\n", cspPlane, false, 0.1, "Deck"},
      {"PlaneType=diagonal\r\n\r\n", cspNone, false, 0.1, ""},
  };
  // The kind is read in any letter case and with or without its prefix, and an unknown kind gives
  // cspNone without an error. A cell size may use a decimal comma, and stays at 0.1 when its key
  // is missing.
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Block);
    auto S = LoadedSection(C.Block);
    EXPECT_EQ(S->PlaneType(), C.Kind);
    EXPECT_EQ(S->Clipping(), C.Clipping);
    EXPECT_EQ(S->CellSize(), C.Cell);
    // A section that was just read has no points generated yet, so it counts as changed whatever
    // its block said.
    EXPECT_TRUE(S->Changed());
    // The reference is checked through the saved text because there is no plane called Deck to
    // point to. The name must survive even so, or saving would lose the link.
    if (!C.Reference.empty()) {
      EXPECT_NE(SavedBlock(*S).find("PlaneReference=" + C.Reference + "\r\n"), std::string::npos);
    } else if (C.Kind == cspPlane) {
      EXPECT_NE(SavedBlock(*S).find("PlaneReference=\r\n"), std::string::npos);
    }
    // Moving a section changes its offset. A section on a plane object takes its position from
    // that object and therefore does not offer the transform style.
    EXPECT_EQ(S->Style().Contains(gsTransform), C.Kind != cspPlane);
  }
  // Long values are kept whole; a bad number fails the read.
  const std::string Long(400, 'n');
  auto S = LoadedSection("Name=" + Long + "\r\nDataset=" + Long + "\r\n\r\n");
  EXPECT_EQ(S->GetName(), Long);
  EXPECT_NE(SavedBlock(*S).find("Dataset=" + Long + "\r\n"), std::string::npos);
  // Unlike an unknown plane type, which is accepted as none, a number that cannot be read throws.
  EXPECT_THROW(LoadedSection("Thickness=thin\r\n\r\n"), Exception);
}

// Every fit point of the section lies on the plane and on the cylinder's circle.
void ExpectFitPointsOnCircle(TGeoCloudSection& S, double ARadius, double APlaneX, double ATolerance) {
  TCloudSection& Section = S.CloudSection();
  // A failed ASSERT leaves this helper but not the test that called it. An empty section stops
  // here, since the loops below would otherwise run over nothing.
  ASSERT_GT(Section.Count(), 0);
  for (int I = 0; I < Section.Count(); ++I) {
    const TCloudPoint P = Section.GetPoint(I);
    // The thickness is the reach to each side of the plane, so the whole slab is twice as wide.
    ASSERT_LT(std::abs(P.X - APlaneX), S.Thickness() + 1e-6);
  }
  std::unique_ptr<TCloudSectionFitSequences> Fits = Section.FitPoints(0.3, false);
  ASSERT_TRUE(Fits);
  int Checked = 0;
  for (int I = 0; I < Fits->Count(); ++I) {
    std::unique_ptr<TPolyline> Line = Fits->GetSequence(I)->Polyline();
    // A sequence may give no polyline, and it is then passed over and adds nothing to Checked.
    if (!Line) continue;
    for (int J = 0; J < Line->Count(); ++J, ++Checked) {
      const TRPoint& P = *Line->GetPoint(J);
      EXPECT_NEAR(P.X, APlaneX, 1e-4);
      // The cylinder runs along X, so the distance from its axis is measured in Y and Z.
      EXPECT_NEAR(std::hypot(P.Y, P.Z), ARadius, ATolerance);
    }
  }
  // Makes sure that enough points were compared. Without it, a fit that returned no lines at all
  // would pass.
  EXPECT_GT(Checked, 10);
}

TEST(GeoCloudSection, ASectionOfACylinderLiesOnItsCircleOnTwoClouds) {
  struct TCase {
    double Radius;
    double X;
  } Cases[] = {{0.5, 0.3}, {0.8, 0.71}};
  // The rings of the cylinder are 0.02 apart and the reach is 0.011. At X = 0.3 the plane meets
  // one ring; at 0.71 it lies midway between the rings at 0.70 and 0.72, each 0.01 away, and the
  // fit points must still lie on the plane itself.
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Radius);
    TSectionDocument D;
    TGeoCloudPoints* Cloud = D.AddDataset(test::CylinderPoints(C.Radius));
    TGeoCloudSection* S = D.AddSection(Cloud, cspYZ, C.X, "S", 0.011, 0.02);
    S->Update(true);
    EXPECT_FALSE(S->Changed());
    // A quarter of the cell size, 0.005, is allowed as deviation from the circle.
    ExpectFitPointsOnCircle(*S, C.Radius, C.X, 0.02 / 4);
    // The bounds are those of the section's points: the circle's box at the plane.
    const TMaxMin& B = S->BoundsBox();
    EXPECT_NEAR(B.MaxY, C.Radius, 0.01);
    EXPECT_NEAR(B.MinZ, -C.Radius, 0.01);
    EXPECT_LT(B.MaxX - B.MinX, 2 * S->Thickness() + 1e-6);
  }
}

// A data request for cloud points: only sections answer, each with its own section, whose points
// (read as a consumer reads them, through the enumerator) are the one ring of the cylinder cut by
// the plane, and whose fit points lie on the cylinder's circle.
TEST(GeoCloudSection, ARequestForCloudPointsGetsEachSectionWithTheRingItCuts) {
  struct TCase {
    double Radius;
    double X;
  } Cases[] = {{0.5, 0.3}, {0.8, 0.7}};
  TSectionDocument D;
  std::vector<TGeoCloudSection*> Sections;
  for (const TCase& C : Cases) {
    // The number of sections so far gives each dataset its own name and file, Cloud0 and Cloud1,
    // so both clouds can stay in one document.
    TGeoCloudPoints* Cloud = D.AddDataset(test::CylinderPoints(C.Radius), "Cloud" + std::to_string(Sections.size()));
    Sections.push_back(D.AddSection(Cloud, cspYZ, C.X, "S" + std::to_string(Sections.size()), 0.011, 0.02));
    Sections.back()->Update(true);
  }
  // Colour and selection are set differently on the two sections, so that items which mixed them
  // up would be noticed below.
  Sections[0]->SetColor(0x0000FF);
  Sections[1]->SetSelected(true);

  TGeometryQuery Other;
  Other.Formats = TGeometryFormats{gfPoints, gfPolyline, gfPolylines};
  D.Doc.Query(Other, false);
  EXPECT_EQ(Other.Count(), 0) << "a section gives nothing but cloud points";
  EXPECT_EQ(Other.QueryCount(), 0);

  TGeometryQuery Counting;
  Counting.Formats = TGeometryFormats{gfCloudPoints};
  // With QueryOnly the matches are counted but no items are made, hence a query count of 2 beside
  // an item count of 0.
  Counting.QueryOnly = true;
  D.Doc.Query(Counting, false);
  EXPECT_EQ(Counting.QueryCount(), 2) << "the sections, not their datasets";
  EXPECT_EQ(Counting.Count(), 0);

  TGeometryQuery Request;
  // Points are asked for as well, yet each section still answers once, with its cloud points.
  Request.Formats = TGeometryFormats{gfPoints, gfCloudPoints};
  D.Doc.Query(Request, false);
  ASSERT_EQ(Request.Count(), 2);
  constexpr double Pi = 3.14159265358979323846;
  for (int I = 0; I < 2; ++I) {
    SCOPED_TRACE(I);
    const TCase& C = Cases[I];
    TGeometryQueryItem* Item = Request.GetItem(I);
    EXPECT_EQ(Item->Geometry(), Sections[I]);
    EXPECT_EQ(Item->Name(), Sections[I]->GetName());
    EXPECT_EQ(Item->Group(), "");
    EXPECT_EQ(Item->Color(), Sections[I]->Color());
    EXPECT_EQ(Item->Selected(), I == 1);
    // The item refers to the section's data instead of holding its own. The data is valid as long
    // as the entity is, and a change made through it would change the entity.
    EXPECT_EQ(Item->DataState(), gdsReference);
    ASSERT_NE(Item->Data(), nullptr);
    // The class is checked first because the cast on the next line does no check of its own.
    ASSERT_TRUE(Item->Data()->InheritsFrom(TCloudSection::ClassInfo));
    auto& Section = static_cast<TCloudSection&>(*Item->Data());
    EXPECT_EQ(&Section, &Sections[I]->CloudSection()) << "the entity's own section, not a copy";
    // Only the ring at the plane's X lies within the thickness (the rings are 0.02 apart).
    const int Ring = static_cast<int>(2 * Pi * C.Radius / 0.01);
    int Read = 0;
    // The enumerator starts before the first point, so MoveNext has to be called before Current is
    // read.
    for (auto Points = Section.GetEnumerator(); Points->MoveNext(); ++Read) {
      const TCloudPoint P = Points->Current();
      EXPECT_NEAR(P.X, C.X, 1e-5);
      EXPECT_NEAR(std::hypot(P.Y, P.Z), C.Radius, 1e-5);
    }
    EXPECT_EQ(Read, Ring);
    ExpectFitPointsOnCircle(*Sections[I], C.Radius, C.X, 0.02 / 4);
  }

  // The selected entities alone.
  TGeometryQuery Selected;
  Selected.Formats = TGeometryFormats{gfCloudPoints};
  // The second argument limits the query to selected entities, and Sections[1] is the one selected
  // above.
  D.Doc.Query(Selected, true);
  ASSERT_EQ(Selected.Count(), 1);
  EXPECT_EQ(Selected.First()->Geometry(), Sections[1]);
}

TEST(GeoCloudSection, ChangedSectionsOfADatasetRegenerateInOnePassAndOneAlone) {
  TSectionDocument D;
  TGeoCloudPoints* Cloud = D.AddDataset(test::CylinderPoints(0.5));
  TGeoCloudSection* A = D.AddSection(Cloud, cspYZ, 0.3, "A", 0.011);
  TGeoCloudSection* B = D.AddSection(Cloud, cspYZ, 0.7, "B", 0.011);
  D.RecordProgress();
  // Updating A finds that B of the same dataset is changed too and generates both in one pass. The
  // update of B then has nothing left to do, which the single caption shows.
  A->Update(true);
  B->Update(true);
  EXPECT_EQ(D.Captions.size(), 1u) << "one pass for both";
  EXPECT_FALSE(A->Changed());
  EXPECT_FALSE(B->Changed());
  ExpectFitPointsOnCircle(*A, 0.5, 0.3, 0.005);
  ExpectFitPointsOnCircle(*B, 0.5, 0.7, 0.005);

  // One changed section regenerates alone, with its own progress.
  D.Captions.clear();
  // Just A is changed now, so the group pass does not apply and the section takes its own path
  // with its own caption. B must keep the points it had.
  A->SetPlaneOffset(0.5);
  EXPECT_TRUE(A->Changed());
  EXPECT_FALSE(B->Changed());
  A->Update(true);
  B->Update(true);
  EXPECT_EQ(D.Captions, std::vector<std::string>{"Sectioning Cloud Points"});
  ExpectFitPointsOnCircle(*A, 0.5, 0.5, 0.005);
  ExpectFitPointsOnCircle(*B, 0.5, 0.7, 0.005);
}

TEST(GeoCloudSection, AThicknessChangeWaitsForApplyingAndTheMoveFollowsTheAxis) {
  TSectionDocument D;
  TGeoCloudPoints* Cloud = D.AddDataset(test::CylinderPoints(0.5));
  TGeoCloudSection* S = D.AddSection(Cloud, cspYZ, 0.3, "S", 0.011);
  S->Update(true);
  const int Before = S->CloudSection().Count();
  // At 0.011 the section holds the ring at 0.30. A reach of 0.03 also takes in the rings at 0.28
  // and 0.32, so the number of points must grow, but not before GenerateSection is called.
  S->SetThickness(0.03);
  EXPECT_TRUE(S->Changed()) << "Apply Plane and Parameters is offered";
  EXPECT_EQ(S->CloudSection().Count(), Before) << "nothing regenerated yet";
  EXPECT_TRUE(S->GenerateSection());
  EXPECT_FALSE(S->Changed());
  EXPECT_GT(S->CloudSection().Count(), Before);

  // A move adds the translation along the plane's normal to the last generated offset.
  struct TCase {
    TGeoCloudSectionPlane Kind;
    double Expected;
  } Cases[] = {{cspXY, 3.5}, {cspYZ, 1.5}, {cspXZ, 2.5}, {cspPlane, 0.5}};
  // The translation is (1, 2, 3) and the offset starts at 0.5. An XY plane takes the 3 and ends at
  // 3.5, YZ takes the 1 and XZ takes the 2. A section on a plane object ignores the move.
  for (const TCase& C : Cases) {
    SCOPED_TRACE(CloudSectionPlaneName(C.Kind));
    TGeoCloudSection* M = D.AddSection(Cloud, C.Kind, 0.5, "Moved");
    // The update comes first because the move starts from the offset that was last generated, not
    // from one that was just set.
    M->Update(true);
    M->Transform(TranslationMatrix(1, 2, 3));
    EXPECT_DOUBLE_EQ(M->PlaneOffset(), C.Expected);
    D.Doc.Delete(M);
  }
}

TEST(GeoCloudSection, ACopyTakesTheLastGeneratedStateAndDeletingTheDatasetDeletesItsSections) {
  TSectionDocument D;
  TGeoCloudPoints* Cloud = D.AddDataset(test::CylinderPoints(0.5));
  TGeoCloudPoints* Other = D.AddDataset(test::CylinderPoints(0.8), "Other");
  TGeoCloudSection* S = D.AddSection(Cloud, cspYZ, 0.3, "S", 0.011);
  S->Update(true);
  // These two values are set but not generated, so the copy below must still show 0.3 and 0.011.
  // It counts as changed, as its own points have yet to be generated.
  S->SetPlaneOffset(0.9);
  S->SetThickness(0.02);
  TGeoCloudSection Copy;
  Copy.Assign(*S);
  EXPECT_EQ(Copy.PlaneOffset(), 0.3);
  EXPECT_EQ(Copy.Thickness(), 0.011);
  EXPECT_TRUE(Copy.Changed());

  D.AddSection(Cloud, cspXY, 0, "S2");
  D.AddSection(Other, cspXY, 0, "Kept");
  D.Doc.Delete(Cloud);
  EXPECT_EQ(D.Doc.GetObjectByName("S"), nullptr);
  EXPECT_EQ(D.Doc.GetObjectByName("S2"), nullptr);
  EXPECT_NE(D.Doc.GetObjectByName("Kept"), nullptr);
  // The other dataset and its section remain. Copy was not added to the document and is not
  // counted.
  EXPECT_EQ(D.Doc.Count(), 2);
}

TEST(GeoCloudSection, AClipObjectGivesItsBoxAndIsForgottenWhenDeleted) {
  TSectionDocument D;
  TGeoCloudPoints* Cloud = D.AddDataset(test::CylinderPoints(0.5));
  TGeoCloudSection* S = D.AddSection(Cloud, cspYZ, 0.3, "S", 0.011);
  auto* V = TGeoCloudVisualisation::CreateEntity(D.Doc);
  ASSERT_NE(V, nullptr);
  // A copy of the dataset's box with its floor raised to 0, which leaves the upper half of a
  // cylinder whose axis lies at Z = 0.
  TMaxMin Upper = Cloud->Dataset().Size();
  Upper.MinZ = 0;
  V->ClipVolume().SetSize(Upper);
  // Setting the object takes over its box and also turns clipping on, without a separate call.
  S->SetClipObject(V);
  EXPECT_TRUE(S->Clipping());
  EXPECT_EQ(S->ClipObject(), V);
  EXPECT_EQ(S->ClipVolume().MinZ, 0);
  S->Update(true);
  for (int I = 0; I < S->CloudSection().Count(); ++I) EXPECT_GE(S->CloudSection().GetPoint(I).Z, -1e-6);
  EXPECT_EQ(S->ClipObject(), nullptr) << "taken once, then forgotten";
  // The update above cleared the object, so it is set again. Otherwise the check after the
  // deletion would hold without anything having been forgotten.
  S->SetClipObject(V);
  D.Doc.Delete(V);
  EXPECT_EQ(S->ClipObject(), nullptr);
}

// --- the creator

TEST(GeoCloudSectionCreator, PreselectionFollowsTheDocument) {
  TSectionDocument D;
  TGeoCloudPoints* Cloud = D.AddDataset(test::CylinderPoints(0.5));
  {
    // With a single dataset in the document the creator chooses it by itself, and the section can
    // be created without further input. The values set at the end must outlive this creator, which
    // is gone before the next one is made.
    TGeoCloudSectionCreator C(&D.Doc);
    EXPECT_EQ(C.Dataset(), Cloud);
    EXPECT_EQ(C.PlaneType(), cspXY);
    EXPECT_TRUE(C.CanCreateSection());
    EXPECT_EQ(C.SectionThickness(), 0.001);
    EXPECT_EQ(C.GridCellSize(), 0.1);
    C.SetSectionThickness(0.004);
    C.SetGridCellSize(0.05);
  }
  D.AddDataset(test::CylinderPoints(0.8), "Other");
  auto Plane = std::make_unique<TGeoPlane>();
  Plane->SetMPlane(MPlane(opYZ, 0.4));
  TGeometry* P = D.Doc.Add(std::move(Plane));
  // A plane that is selected when the creator starts is taken as the section plane, and the plane
  // type follows it.
  P->SetSelected(true);
  TGeoCloudSectionCreator C(&D.Doc);
  EXPECT_EQ(C.Dataset(), nullptr) << "two datasets: none chosen";
  EXPECT_FALSE(C.CanCreateSection());
  EXPECT_EQ(C.PlaneType(), cspPlane);
  EXPECT_EQ(C.GeometryPlane(), P);
  // The values of the earlier creator are offered.
  EXPECT_EQ(C.SectionThickness(), 0.004);
  EXPECT_EQ(C.GridCellSize(), 0.05);
  // Choosing an axis plane drops the plane object, so a leftover reference cannot reach the new
  // section.
  C.SetPlaneType(cspXY);
  EXPECT_EQ(C.GeometryPlane(), nullptr);
}

TEST(GeoCloudSectionCreator, TheCreatedSectionCutsTheDatasetAtTheChosenPlane) {
  TSectionDocument D;
  TGeoCloudPoints* Cloud = D.AddDataset(test::CylinderPoints(0.5));
  auto* V = TGeoCloudVisualisation::CreateEntity(D.Doc);
  // Finished, the creator goes to the document's queue of finished operations.
  auto* C = CreateOperation<TGeoCloudSectionCreator>(&D.Doc);
  C->SetPlaneType(cspYZ);
  C->SetPlaneOffset(0.6);
  C->SetSectionThickness(0.011);
  C->SetGridCellSize(0.02);
  C->SetClipObject(V);
  // The clip object goes away between being chosen and being used. The creator has to let go of it
  // at once, because reading its box in CreateSection would touch a freed object.
  D.Doc.Delete(V);
  EXPECT_EQ(C->ClipObject(), nullptr) << "a deleted clip object counts as none";
  TGeoCloudSection* S = C->CreateSection();
  ASSERT_NE(S, nullptr);
  EXPECT_TRUE(S->Selected());
  EXPECT_FALSE(S->Clipping());
  // The dataset was not set by the test: it is the only one in the document and was chosen by the
  // creator.
  EXPECT_EQ(S->DatasetReference(), Cloud);
  S->Update(true);
  ExpectFitPointsOnCircle(*S, 0.5, 0.6, 0.005);
}

// --- several sections

TEST(GeoMultiCloudSection, UpdatingGivesTheThicknessWithEachDatasetReadOnceAndUndoRestores) {
  TSectionDocument D;
  TGeoCloudPoints* A = D.AddDataset(test::CylinderPoints(0.5), "A");
  TGeoCloudPoints* B = D.AddDataset(test::CylinderPoints(0.8), "B");
  TGeoCloudSection* S[] = {D.AddSection(A, cspYZ, 0.3, "A1", 0.011), D.AddSection(A, cspYZ, 0.6, "A2", 0.011),
                           D.AddSection(B, cspYZ, 0.4, "B1", 0.011)};
  // This section has no dataset to read points from. It is selected and counted with the others,
  // but the update must pass it by.
  TGeoCloudSection* Orphan = D.AddSection(nullptr, cspXY, 0.1, "Orphan", 0.011);
  for (TGeoCloudSection* X : S) X->Update(true);
  for (TGeoCloudSection* X : S) X->SetSelected(true);
  Orphan->SetSelected(true);
  D.RecordProgress();
  TGeoMultiCloudSection Multi(&D.Doc);
  ASSERT_EQ(Multi.Sections().Count(), 4);
  EXPECT_EQ(Multi.Thickness(), 0.011);
  Multi.SetOption(csoThickness, true);
  Multi.SetThickness(0.021);
  Multi.UpdateSections();
  // The three sections come from two datasets, yet the whole operation shows one caption.
  EXPECT_EQ(D.Captions, std::vector<std::string>{"Updating Sections"});
  for (TGeoCloudSection* X : S) {
    EXPECT_EQ(X->Thickness(), 0.021);
    // The operation generates the points as well as setting the value, so nothing is left waiting
    // for an update.
    EXPECT_FALSE(X->Changed());
    for (int I = 0; I < X->CloudSection().Count(); ++I)
      ASSERT_LT(std::abs(X->CloudSection().GetPoint(I).X - X->PlaneOffset()), 0.021 + 1e-6);
  }
  EXPECT_EQ(Orphan->Thickness(), 0.011) << "a section without a dataset is left alone";
  ExpectFitPointsOnCircle(*S[2], 0.8, 0.4, 0.005);
  // The undo record was taken before the change.
  D.Doc.Undo();
  // Looked up again by name, because undo may put other objects into the document and the earlier
  // pointers cannot be relied on after it.
  auto* Back = dynamic_cast<TGeoCloudSection*>(D.Doc.GetObjectByName("B1"));
  ASSERT_NE(Back, nullptr);
  EXPECT_EQ(Back->Thickness(), 0.011);
}

TEST(GeoMultiCloudSection, ClippingGridCellsAndPlaneTypeSwitches) {
  TSectionDocument D;
  TGeoCloudPoints* A = D.AddDataset(test::CylinderPoints(0.5), "A");
  TGeoCloudSection* X = D.AddSection(A, cspYZ, 0.3, "X", 0.011);
  TGeoCloudSection* Y = D.AddSection(A, cspYZ, 0.6, "Y", 0.011);
  TMaxMin Box = A->Dataset().Size();
  Box.MinZ = 0;
  X->SetClipVolume(Box);
  X->SetClipping(true);
  X->SetDrawGridCells(true);
  X->SetSelected(true);
  Y->SetSelected(true);
  {
    TGeoMultiCloudSection Multi(&D.Doc);
    EXPECT_TRUE(Multi.SomeSectionsClipped());
    // The state is 0 for off in all sections, 1 for on in all and 2 when they differ. Here X draws
    // its cells and Y does not.
    EXPECT_EQ(Multi.DrawGridCells(), 2) << "mixed";
    EXPECT_FALSE(Multi.HasPlaneType(cspXY));
    EXPECT_TRUE(Multi.HasPlaneType(cspYZ));
    EXPECT_EQ(Multi.PlaneTypeState(cspYZ), 1);
    // "Current Clipping": each keeps its own.
    Multi.UpdateSections();
    EXPECT_TRUE(X->Clipping());
    EXPECT_FALSE(Y->Clipping());
    // "<none>" turns clipping off.
    Multi.SetClipObject(nullptr);
    Multi.UpdateSections();
    EXPECT_FALSE(X->Clipping());
    // This takes effect at once in the sections, without a call to UpdateSections.
    Multi.SetDrawGridCells(1);
    EXPECT_TRUE(Y->DrawGridCells());
    EXPECT_EQ(Multi.DrawGridCells(), 1);
    // Hides all the selected sections of this plane type, so the state becomes 0. Showing Y again
    // while X stays hidden then makes it 2.
    Multi.SetPlaneTypeVisible(cspYZ, 0);
    EXPECT_EQ(X->Visible(), vmHide);
    EXPECT_EQ(Multi.PlaneTypeState(cspYZ), 0);
    Y->SetVisible(vmShow);
    EXPECT_EQ(Multi.PlaneTypeState(cspYZ), 2);
  }
}

} // namespace
} // namespace hulvane
