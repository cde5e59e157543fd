// The dataset entity: its block, its file kept across a missing file and a long path, the
// sample and clip box state the frame shows, picking without a sample, the dependants, the
// surface command, the import creator and the end of a digitised box.
#include <gtest/gtest.h>

#include <sstream>

#include "PcdbFiles.h"
#include "foundation/Exception.h"
#include "foundation/ZtMaths.h"
#include "model/GeometryClasses.h"
#include "model/GeometryList.h"
#include "model/transforms/ScaleManager.h"
#include "pointcloud/entities/GeoCloudPoints.h"
#include "support/FakeOpenGLView.h"
#include "support/RecordingGraphics.h"

namespace hulvane {
namespace {

using test::PcdbFile;
using test::THeaderFields;
using test::TStoredPoint;
using test::TTestFolder;
using test::WriteFile;

// A dependant standing in for a section or a visualisation of a dataset.
class TFakeDependant : public TGeometry, public ICloudPointDependant {
public:
  // AChanged stays as given for the whole life of the object: generating and invalidating raise
  // counters but do not clear it. A test that asks the dataset to update twice therefore meets the
  // same changed dependants both times.
  TFakeDependant(TKind AKind, TGeoCloudPoints* ADataset, bool AChanged)
      : FKind(AKind), FDataset(ADataset), FChanged(AChanged) {}
  TKind DependantKind() const override { return FKind; }
  TGeoCloudPoints* CloudDataset() const override { return FDataset; }
  bool DependantChanged() const override { return FChanged; }
  void InvalidateDependant() override { ++Invalidated; }
  void GroupGenerate() override { ++Generated; }
  // Counters rather than flags, so that a test can tell one call from two and can add up the calls
  // over several dependants.
  int Invalidated = 0, Generated = 0;

private:
  TKind FKind;
  // Not owned. Null stands for a dependant that belongs to no dataset, which the updates and
  // invalidations of a real dataset have to pass over.
  TGeoCloudPoints* FDataset;
  bool FChanged;
};

// Gets the header's box by growing a cleared box over the points. For (1, 1, 0), (4, 5, 2) and
// (10, -3, 1) this gives X 1 to 10, Y -3 to 5 and Z 0 to 2. The tests also use it as the
// independent measure that a loaded dataset is compared with.
THeaderFields Extents(const std::vector<TStoredPoint>& APoints) {
  THeaderFields F;
  TMaxMin B;
  B.Clear();
  for (const auto& P : APoints) B.Add(P.X, P.Y, P.Z);
  F.MinX = B.MinX, F.MinY = B.MinY, F.MinZ = B.MinZ, F.MaxX = B.MaxX, F.MaxY = B.MaxY, F.MaxZ = B.MaxZ;
  return F;
}

// Writes a dataset whose header states the real extents of its points and returns the full path,
// the form in which a block names its file. The colour flag is set after Extents, which hands back
// a fresh set of fields.
std::string WriteDataset(const TTestFolder& AFolder, const std::string& AName, const std::vector<TStoredPoint>& APoints,
                         bool AHasColor = false) {
  const std::string Name = AFolder.PathOf(AName);
  THeaderFields Fields = Extents(APoints);
  Fields.HasColor = AHasColor;
  WriteFile(Name, PcdbFile(2, APoints, {}, Fields));
  return Name;
}

// The result starts with the class line in square brackets, which the text given to Loaded does
// not have.
std::string Saved(TGeometry& AEntity) {
  std::ostringstream F;
  AEntity.Save(F);
  return F.str();
}

// Reads a block from its first key on, without the class line. An exception from Load passes to
// the caller, and the half-read entity is freed by its unique_ptr.
std::unique_ptr<TGeoCloudPoints> Loaded(const std::string& ABlock) {
  auto Entity = std::make_unique<TGeoCloudPoints>();
  std::istringstream F(ABlock);
  Entity->Load(F);
  return Entity;
}

// The numbers are written shorter than the entity saves them (1.5 against 1.500), so a comparison
// with saved text shows that they were parsed and formatted again and not passed through as text.
// The empty line at the end closes the block.
std::string Block(const std::string& AFileName, const std::string& AClipped = "TRUE") {
  return "Dataset=" + AFileName + "\r\nClipped=" + AClipped +
         "\r\nClipMinX=1.5\r\nClipMaxX=9.25\r\nClipMinY=-2\r\nClipMaxY=3\r\nClipMinZ=0.125\r\nClipMaxZ=4\r\n"
         "EnableColor=TRUE\r\nColorisePoints=FALSE\r\nBrightness=0.25\r\nContrast=-0.5\r\nName=Cloud\r\n\r\n";
}

TEST(GeoCloudPoints, BlockIsWrittenLineByLineAndReadBack) {
  TTestFolder Folder;
  const std::string File = WriteDataset(Folder, "scan.pcdb", test::RandomPoints(200, 3), true);
  auto Entity = Loaded(Block(File));
  ASSERT_TRUE(Entity->Dataset().IsOpen());
  // Numbers come out with three decimals whatever their length in the block: -2 becomes -2.000,
  // while 0.125 already fills them. The order of the keys is part of the comparison.
  EXPECT_EQ(Saved(*Entity), "[TCloudPointsDataset]\r\nDataset=" + File +
                                "\r\nClipped=TRUE\r\nClipMinX=1.500\r\nClipMaxX=9.250\r\nClipMinY=-2.000\r\n"
                                "ClipMaxY=3.000\r\nClipMinZ=0.125\r\nClipMaxZ=4.000\r\nEnableColor=TRUE\r\n"
                                "ColorisePoints=FALSE\r\nBrightness=0.250\r\nContrast=-0.500\r\nName=Cloud\r\n\r\n");
  // Reading the block leaves the clip box as it was read, not as changed.
  EXPECT_FALSE(Entity->ClipBoxChanged());
}

TEST(GeoCloudPoints, OnlyUpperCaseTrueClipsAndALineWithoutEqualsEndsTheBlock) {
  struct TCase {
    const char* Text;
    bool Clipped;
    float Brightness;
  } Cases[] = {
      {"Clipped=true\r\nBrightness=0.5\r\n\r\n", false, 0.5f},
      {"Clipped=TRUE\r\nBrightness=0.5\r\n\r\n", true, 0.5f},
      {"Clipped=True\r\n\r\n", false, 0.0f},
      {"Clipped=TRUE\r\nno key here\r\nBrightness=0.5\r\n\r\n", true, 0.0f},
  };
  // No case names a dataset, so the clip state and the brightness must be readable with no file
  // open. In the last case reading stops at the line without an equals sign: Clipped before it is
  // kept, and Brightness after it stays at 0.
  for (const TCase& C : Cases) {
    auto Entity = Loaded(C.Text);
    EXPECT_EQ(Entity->Dataset().ClipVolume().Enabled(), C.Clipped) << C.Text;
    EXPECT_FLOAT_EQ(Entity->Brightness(), C.Brightness) << C.Text;
  }
}

// A number followed by other characters is refused as a whole, not read as 1.5. The exception is
// caught by hand because its message, which quotes the bad text, is compared too.
TEST(GeoCloudPoints, ABadNumberFailsTheBlockWithTheConversionMessage) {
  try {
    Loaded("ClipMinX=1.5x\r\n\r\n");
    FAIL() << "no error";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "Unable to convert string to number (1.5x)");
  }
}

// Below the test folder the path has 120 + 1 + 120 + 1 + 45 = 287 characters, while each single
// name stays under 255, the usual limit of file systems for one name. The length of the whole path
// is thus what is tried, both when opening and when saving.
TEST(GeoCloudPoints, ALongDatasetPathReopens) {
  TTestFolder Folder;
  std::string Deep = Folder.PathOf(std::string(120, 'd'));
  Deep += "/" + std::string(120, 'e');
  std::filesystem::create_directories(Deep);
  const std::string File = Deep + "/" + std::string(40, 'f') + ".pcdb";
  // Guards the premise: with a path of 255 characters or fewer the checks below would pass without
  // proving anything.
  ASSERT_GT(File.size(), 255u);
  const auto Points = test::RandomPoints(50, 5);
  WriteFile(File, PcdbFile(2, Points, {}, Extents(Points)));
  auto Entity = Loaded(Block(File));
  EXPECT_TRUE(Entity->Dataset().IsOpen());
  EXPECT_EQ(Entity->Dataset().Count(), 50u);
  EXPECT_NE(Saved(*Entity).find("Dataset=" + File + "\r\n"), std::string::npos);
}

// Loading a block whose file is absent does not throw. The entity stays closed but keeps the name
// and the settings, so a document that is opened and saved while the file is away loses nothing of
// them.
TEST(GeoCloudPoints, AMissingDatasetKeepsItsFileNameAndSettings) {
  TTestFolder Folder;
  const std::string File = Folder.PathOf("gone.pcdb");
  auto Entity = Loaded(Block(File));
  EXPECT_FALSE(Entity->Dataset().IsOpen());
  EXPECT_EQ(Entity->Filename(), File);
  const std::string Text = Saved(*Entity);
  EXPECT_NE(Text.find("Dataset=" + File + "\r\n"), std::string::npos) << Text;
  EXPECT_NE(Text.find("ClipMaxX=9.250"), std::string::npos) << Text;
  EXPECT_NE(Text.find("Brightness=0.250"), std::string::npos) << Text;
  // Nothing to draw: the bounds box is empty.
  EXPECT_FALSE(MaxMinHasTwoDimensions(Entity->BoundsBox()));
  // An entity that was given no file name answers with this text instead of an empty string, so
  // the result of Filename cannot be taken for a path without a look at it.
  EXPECT_EQ(TGeoCloudPoints().Filename(), "- no file -");
}

TEST(GeoCloudPoints, TheSampleMayBeRebuiltOnlyAboveTenPoints) {
  TTestFolder Folder;
  auto Entity = std::make_unique<TGeoCloudPoints>();
  Entity->LoadDataset(WriteDataset(Folder, "a.pcdb", test::RandomPoints(300, 7)));
  // The limit itself is excluded: 5 and 10 refuse, 11 and 100 allow. The loop ends with a count of
  // 100, which the generation below uses.
  for (uint64_t Count : {5u, 10u, 11u, 100u}) {
    Entity->SetVisualisationCount(Count);
    EXPECT_EQ(Entity->CanSampleVisualisation(), Count > 10) << Count;
  }
  Entity->GenerateVisualisation();
  ASSERT_NE(Entity->Dataset().Visualisation(), nullptr);
  // 300 points for a count of 100 give a step of 3, which meets the count exactly. Once the sample
  // matches the count there is nothing left to rebuild, so the next check expects a refusal
  // although 100 is above the limit.
  EXPECT_EQ(Entity->Dataset().Visualisation()->Count(), 100u);
  EXPECT_FALSE(Entity->CanSampleVisualisation());
  // The same count again is no change.
  Entity->SetVisualisationCount(100);
  EXPECT_FALSE(Entity->VisualisationCountChanged());
  // A changed clip box may rebuild the sample.
  Entity->Dataset().ClipVolume().SetMinX(0);
  // The count is unchanged at this point, so the moved clip box is the one reason left for an
  // update.
  EXPECT_TRUE(Entity->CanUpdateVisualisation());
}

TEST(GeoCloudPoints, PickingMeasuresTheSampleOnScreenAndFindsNothingWithoutOne) {
  testing::RecordingGraphics View;
  TGeoCloudPoints Empty;
  // 1e33 is the answer for nothing found, a distance that no real pick comes near. A caller that
  // looks for the smallest distance can compare it like any other.
  EXPECT_EQ(Empty.SelectByPoint({10, 10}, View), 1e33);
  EXPECT_FALSE(Empty.SelectByRegion({-10000, -10000, 10000, 10000}, View));

  TTestFolder Folder;
  // The points have different heights, but the test projects them with Z = 0. The checks hold
  // because height does not shift a point on screen in this view.
  const std::vector<TStoredPoint> Points = {{1, 1, 0}, {4, 5, 2}, {10, -3, 1}};
  TGeoCloudPoints Entity;
  Entity.LoadDataset(WriteDataset(Folder, "p.pcdb", Points));
  Entity.SetVisualisationCount(100);
  Entity.GenerateVisualisation();
  // The nearest point on screen, measured here through the same projection.
  const TPoint Mouse{View.WorldToScreen(4, 5, 0).X + 3, View.WorldToScreen(4, 5, 0).Y + 4};
  EXPECT_DOUBLE_EQ(Entity.SelectByPoint(Mouse, View), 5.0);
  const TPoint Corner = View.WorldToScreen(10, -3, 0);
  EXPECT_TRUE(Entity.SelectByRegion({Corner.X - 1, Corner.Y - 1, Corner.X + 1, Corner.Y + 1}, View));
  // This rectangle starts 5 pixels away from the point in both directions, so a hit here would
  // mean that the region is tested too generously.
  EXPECT_FALSE(Entity.SelectByRegion({Corner.X + 5, Corner.Y + 5, Corner.X + 9, Corner.Y + 9}, View));
  Entity.SetVisible(vmHide);
  // A hidden entity answers as one without a sample does, although its sample is still there.
  EXPECT_EQ(Entity.SelectByPoint(Mouse, View), 1e33);
}

TEST(GeoCloudPoints, OneChangedSectionUpdatesAlone) {
  TGeometryList List;
  auto* Dataset = static_cast<TGeoCloudPoints*>(List.Add(std::make_unique<TGeoCloudPoints>()));
  int GroupUpdates = 0;
  // The hooks are shared by the whole program, and this one holds a reference to a local counter.
  // It has to be taken out before the test returns, or a later update would write to a variable
  // that is gone.
  CloudPointHooks().UpdateSections = [&](TGeoCloudPoints&) { ++GroupUpdates; };
  List.Add(std::make_unique<TFakeDependant>(ICloudPointDependant::dkSection, Dataset, true));
  List.Add(std::make_unique<TFakeDependant>(ICloudPointDependant::dkSection, Dataset, false));
  List.Add(std::make_unique<TFakeDependant>(ICloudPointDependant::dkSection, nullptr, true));
  // Three sections are in the list, but one is unchanged and one has no dataset. That leaves a
  // single changed section, for which the dataset declines the group update and answers false,
  // leaving the section to update by itself.
  EXPECT_FALSE(Dataset->UpdateAllSections());
  EXPECT_EQ(GroupUpdates, 0);
  List.Add(std::make_unique<TFakeDependant>(ICloudPointDependant::dkSection, Dataset, true));
  // With a second changed section the group update is worth it. The hook runs once for the
  // dataset, not once for each section.
  EXPECT_TRUE(Dataset->UpdateAllSections());
  EXPECT_EQ(GroupUpdates, 1);
  CloudPointHooks().UpdateSections = nullptr;
}

TEST(GeoCloudPoints, ChangedVisualisationsAreGeneratedTogether) {
  TGeometryList List;
  auto* Dataset = static_cast<TGeoCloudPoints*>(List.Add(std::make_unique<TGeoCloudPoints>()));
  auto* A = static_cast<TFakeDependant*>(
      List.Add(std::make_unique<TFakeDependant>(ICloudPointDependant::dkVisualisation, Dataset, true)));
  // A single changed visualisation is left to generate itself, as with sections.
  EXPECT_FALSE(Dataset->UpdateAllVisualisation());
  auto* B = static_cast<TFakeDependant*>(
      List.Add(std::make_unique<TFakeDependant>(ICloudPointDependant::dkVisualisation, Dataset, true)));
  auto* Unchanged = static_cast<TFakeDependant*>(
      List.Add(std::make_unique<TFakeDependant>(ICloudPointDependant::dkVisualisation, Dataset, false)));
  EXPECT_TRUE(Dataset->UpdateAllVisualisation());
  // The counters run over both calls of UpdateAllVisualisation. A sum of 2 leaves one generation
  // each for A and B, and none for the earlier call in which A was the only one changed.
  EXPECT_EQ(A->Generated + B->Generated + Unchanged->Generated, 2);
  EXPECT_EQ(Unchanged->Generated, 0);
}

TEST(GeoCloudPoints, MovingTheDatasetMovesItsPointsAndInvalidatesItsDependants) {
  TTestFolder Folder;
  const auto Points = test::RandomPoints(400, 11);
  const std::string File = WriteDataset(Folder, "m.pcdb", Points);
  TGeometryList List;
  auto* Dataset = static_cast<TGeoCloudPoints*>(List.Add(std::make_unique<TGeoCloudPoints>()));
  Dataset->LoadDataset(File);
  auto* Mine = static_cast<TFakeDependant*>(
      List.Add(std::make_unique<TFakeDependant>(ICloudPointDependant::dkSection, Dataset, false)));
  auto* Other = static_cast<TFakeDependant*>(
      List.Add(std::make_unique<TFakeDependant>(ICloudPointDependant::dkVisualisation, nullptr, false)));
  Dataset->Transform(TranslationMatrix(2, 0, -3));
  // The fake section is unchanged before the move, so the count comes from the move itself. The
  // other dependant has no dataset and must not be touched.
  EXPECT_EQ(Mine->Invalidated, 1);
  EXPECT_EQ(Other->Invalidated, 0);
  // The extents measured from the points as written, moved.
  const THeaderFields E = Extents(Points);
  const TMaxMin Size = Dataset->Dataset().Size();
  // The translation is (2, 0, -3), so the lower X bound rises by 2 and the upper Z bound falls by
  // 3. Size must report the moved box, not the one stored in the file's header.
  EXPECT_NEAR(Size.MinX, E.MinX + 2, 1e-4);
  EXPECT_NEAR(Size.MaxZ, E.MaxZ - 3, 1e-4);
  const TCloudPoint P = Dataset->Dataset().GetPoint(17);
  // Index 17 is an arbitrary choice. The comparison relies on the dataset giving its points in the
  // order in which they were written.
  EXPECT_NEAR(P.Z, Points[17].Z - 3, 1e-4);
  Dataset->ResetTransformation();
  // Taking the move back changes the points as much as making it did, so the dependants are
  // invalidated a second time.
  EXPECT_EQ(Mine->Invalidated, 2);
  EXPECT_NEAR(Dataset->Dataset().GetPoint(17).Z, Points[17].Z, 1e-5);
}

TEST(GeoCloudPoints, TheSurfaceCommandNeedsExactlyOneSelectedSurface) {
  int Calls = 0;
  // Installed just to prove that it is not reached: the list is empty, so the command has to
  // return before it asks for a sampling. It refers to a local counter and is removed at the end
  // for that reason.
  CloudPointHooks().SurfaceSampling = [&](TObject&, std::string&) {
    ++Calls;
    return false;
  };
  TGeometryList List;
  // No surface selected at all.
  TGeoCloudPoints::CreateFromSurface(List);
  EXPECT_EQ(Calls, 0);
  CloudPointHooks().SurfaceSampling = nullptr;
}

TEST(GeoCloudPoints, TheCreatorShowsTheFileAndAddsItsDatasetWithTheStoredSample) {
  TTestFolder Folder;
  const auto Points = test::RandomPoints(500, 13);
  const std::string File = WriteDataset(Folder, "c.pcdb", Points);
  {
    // A stored sample of 40 points beside the file.
    TCloudPointManager M;
    M.Load(File, nullptr);
    // The step between sampled points is a whole number: 500 / 40 gives 12, and the indices 0, 12,
    // ... 492 are 42 points. That is why 42 and not 40 is expected from here on. The manager goes
    // out of scope before the creator uses the file.
    M.BuildVisualisation(40, nullptr);
  }
  TGeometryList List;
  auto* Creator = CreateOperation<TGeoCloudPointsCreator>(&List);
  // A file that does not exist is refused by the return value, not by an exception, and the same
  // creator then accepts another name.
  EXPECT_FALSE(Creator->SetFilename(Folder.PathOf("absent.pcdb")));
  EXPECT_TRUE(Creator->SetFilename(File));
  const TCloudPointInformation Info = Creator->FileInformation();
  EXPECT_EQ(Info.PointCount, 500);
  EXPECT_EQ(Info.CellCount, 0);
  // The stored sample's own count, read from its file's header: every 12th of 500 points.
  const std::vector<uint8_t> Stored = test::ReadFile(test::WithoutExtension(File) + ".visualisation");
  // The count takes eight bytes from offset 21, so at least 29 bytes must be there before they are
  // read.
  ASSERT_GE(Stored.size(), 29u);
  uint64_t StoredCount = 0;
  // The bytes are joined from the lowest to the highest by shifts, so the result does not depend
  // on the byte order of the machine that runs the test.
  for (int I = 0; I < 8; ++I) StoredCount |= static_cast<uint64_t>(Stored[21 + I]) << (8 * I);
  EXPECT_EQ(StoredCount, 42u);
  EXPECT_EQ(Info.VisualisationPoints, 42);
  TGeoCloudPoints* Added = Creator->CreateDataset();
  ASSERT_NE(Added, nullptr);
  EXPECT_EQ(List.Count(), 1);
  EXPECT_TRUE(Added->Selected());
  // The new entity takes over the count of the stored sample, 42, as its own count, and has the
  // sample in place without a call to generate it.
  EXPECT_EQ(Added->VisualisationCount(), 42u);
  ASSERT_NE(Added->Dataset().Visualisation(), nullptr);
  EXPECT_EQ(Added->Dataset().Visualisation()->Count(), 42u);
}

TEST(GeoCloudPoints, ACreatorWhoseFileCannotBeOpenedAddsNothingAndStaysOpen) {
  TTestFolder Folder;
  const std::string Bad = Folder.PathOf("bad.pcdb");
  // A header that ends early.
  WriteFile(Bad, {4, 'P', 'C', 'D', 'B', 2, 0, 0, 0, 216, 0});
  TGeometryList List;
  auto* Creator = CreateOperation<TGeoCloudPointsCreator>(&List);
  // Giving the name succeeds even for a broken file; the failure comes when the dataset is
  // created. A caller has to be ready for both a false here and an exception there.
  EXPECT_TRUE(Creator->SetFilename(Bad));
  EXPECT_ANY_THROW(Creator->CreateDataset());
  // The exception must leave no half-made dataset in the list, and the creator must not count
  // itself as finished.
  EXPECT_EQ(List.Count(), 0);
  EXPECT_FALSE(Creator->FinishedWithMe());
  // The creator is still asked for its state after Cancel, so finishing may mark it as done but
  // must not free it at once.
  Creator->Cancel();
  EXPECT_TRUE(Creator->FinishedWithMe());
}

TEST(GeoCloudPoints, AWizardFileIsSampledWithAHundredThousandPoints) {
  TTestFolder Folder;
  const std::string File = WriteDataset(Folder, "w.pcdb", test::RandomPoints(120, 17));
  TGeometryList List;
  // An absent file gives a null pointer and no entity in the list, which the next line confirms.
  EXPECT_EQ(TGeoCloudPoints::CreateEntity(List, Folder.PathOf("none.pcdb")), nullptr);
  EXPECT_FALSE(TGeoCloudPoints::CloudPointDatasetExists(List));
  TGeoCloudPoints* Added = TGeoCloudPoints::CreateEntity(List, File);
  ASSERT_NE(Added, nullptr);
  EXPECT_TRUE(TGeoCloudPoints::CloudPointDatasetExists(List));
  // The count remains the number asked for, although the dataset has just 120 points. The size of
  // the sample itself is checked separately below.
  EXPECT_EQ(Added->VisualisationCount(), 100000u);
  // A dataset smaller than the count is sampled whole.
  ASSERT_NE(Added->Dataset().Visualisation(), nullptr);
  EXPECT_EQ(Added->Dataset().Visualisation()->Count(), 120u);
}

TEST(GeoCloudPoints, ADigitisedBoxClipsAndRebuildsTheSampleAndACancelLeavesTheBox) {
  TTestFolder Folder;
  const auto Points = test::RandomPoints(2000, 19);
  TGeometryList List;
  auto* Dataset = static_cast<TGeoCloudPoints*>(List.Add(std::make_unique<TGeoCloudPoints>()));
  Dataset->LoadDataset(WriteDataset(Folder, "d.pcdb", Points));
  Dataset->SetVisualisationCount(100000);
  // A copy of the box, taken before either call, so that it can be compared after the clip volume
  // has had its chance to change.
  const TMaxMin Before = Dataset->Dataset().ClipVolume().Size();
  // The last argument is true for a cancelled box: the two corners are then ignored and clipping
  // stays off. The corners are given with the larger one first, so the second call also shows the
  // sorting, with X running from -4 to 12.
  Dataset->FinishDigitiseBox(MaxMinOfTwoPoints({12, 8, 5}, {-4, -2, -1}), true);
  EXPECT_DOUBLE_EQ(Dataset->Dataset().ClipVolume().Size().MaxX, Before.MaxX);
  EXPECT_FALSE(Dataset->Dataset().ClipVolume().Enabled());
  Dataset->FinishDigitiseBox(MaxMinOfTwoPoints({12, 8, 5}, {-4, -2, -1}), false);
  const TCloudPointClipVolume& Clip = Dataset->Dataset().ClipVolume();
  EXPECT_TRUE(Clip.Enabled());
  EXPECT_EQ(Clip.MinX(), -4);
  EXPECT_EQ(Clip.MaxY(), 8);
  EXPECT_EQ(Clip.MinZ(), -1);
  // The sample holds every point inside the box (fewer than the count asked), counted here.
  int Inside = 0;
  // The bounds belong to the box, so points lying exactly on a face are counted. The count asked
  // for, 100000, exceeds the 2000 points, and no point inside may be skipped by sampling.
  for (const TStoredPoint& P : Points)
    if (P.X >= -4 && P.X <= 12 && P.Y >= -2 && P.Y <= 8 && P.Z >= -1 && P.Z <= 5) ++Inside;
  ASSERT_NE(Dataset->Dataset().Visualisation(), nullptr);
  EXPECT_EQ(Dataset->Dataset().Visualisation()->Count(), static_cast<uint64_t>(Inside));
  EXPECT_FALSE(Dataset->DigitisingBox());
  // Rebuilding the sample settles the change of the box, so no further update is pending.
  EXPECT_FALSE(Dataset->ClipBoxChanged());
}

TEST(GeoCloudPoints, EndingTheClipBoxCreatorSelectsTheEntityAndEditsItOnlyWhenItWasEdited) {
  TTestFolder Folder;
  for (bool WasEdited : {false, true}) {
    TGeometryList List;
    auto* Dataset = static_cast<TGeoCloudPoints*>(List.Add(std::make_unique<TGeoCloudPoints>()));
    // Both rounds share one folder, so each writes a file of its own instead of replacing that of
    // the other.
    Dataset->LoadDataset(WriteDataset(Folder, WasEdited ? "e1.pcdb" : "e0.pcdb", test::RandomPoints(100, 23)));
    if (WasEdited) List.SetEditObject(Dataset);
    // Starting the box makes the creator the list's operation editor. It notes whether the entity
    // was being edited at that moment, which decides what happens at the end.
    Dataset->StartDigitiseBox();
    EXPECT_TRUE(Dataset->DigitisingBox());
    auto* Creator = dynamic_cast<TGeoClipBoxCreator*>(List.OperationEditor());
    ASSERT_NE(Creator, nullptr);
    EXPECT_EQ(Creator->EditingGeometry(), WasEdited);
    const TMaxMin Before = Dataset->Dataset().ClipVolume().Size();
    uint16_t Escape = KeyEscape;
    // Escape ends the operation without a box: the clip volume stays as it was and the entity is
    // selected in both rounds.
    Creator->KeyDown(Escape, {});
    EXPECT_FALSE(Dataset->DigitisingBox()) << WasEdited;
    EXPECT_TRUE(Dataset->Selected()) << WasEdited;
    EXPECT_EQ(List.EditObject() == Dataset, WasEdited);
    EXPECT_EQ(Dataset->Dataset().ClipVolume().Size().MinX, Before.MinX);
    if (WasEdited) {
      // Returning to editing brings the handles back, placed on the unchanged box.
      ASSERT_NE(Dataset->ClipVisualisation(), nullptr);
      EXPECT_DOUBLE_EQ(Dataset->ClipVisualisation()->InitialSize().MaxX, Before.MaxX);
    }
    // Clears the edit object while the dataset still exists, as the list and the dataset in it are
    // destroyed at the end of each round.
    List.SetEditObject(nullptr);
  }
}

TEST(GeoCloudPoints, TwoClicksGiveABoxWithTheSmallerCoordinatesAsMinimumAndEditTheEntity) {
  TTestFolder Folder;
  const auto Points = test::RandomPoints(1500, 29);
  // The view outlives the list, whose operation still knows it.
  testing::FakeOpenGLView View;
  TGeometryList List;
  auto* Dataset = static_cast<TGeoCloudPoints*>(List.Add(std::make_unique<TGeoCloudPoints>()));
  Dataset->LoadDataset(WriteDataset(Folder, "t.pcdb", Points));
  Dataset->SetVisualisationCount(100000);
  Dataset->StartDigitiseBox();
  auto* Creator = dynamic_cast<TGeoClipBoxCreator*>(List.OperationEditor());
  ASSERT_NE(Creator, nullptr);
  Creator->InitialiseEditor(&View);
  // The first corner leaves the operation open, and the second ends it. Each corner has the larger
  // or smaller value in all three directions, so the minimum has to come from the second click and
  // the maximum from the first.
  Creator->AddPoint({20, 9, 4}, {});
  EXPECT_TRUE(Dataset->DigitisingBox());
  Creator->AddPoint({-5, -1, -2}, {});
  EXPECT_FALSE(Dataset->DigitisingBox());
  const TCloudPointClipVolume& Clip = Dataset->Dataset().ClipVolume();
  EXPECT_TRUE(Clip.Enabled());
  EXPECT_EQ(Clip.MinX(), -5);
  EXPECT_EQ(Clip.MaxX(), 20);
  EXPECT_EQ(Clip.MinY(), -1);
  EXPECT_EQ(Clip.MaxY(), 9);
  int Inside = 0;
  // X and Y of the box are checked against the clicks above. Here the test counts the points in
  // the box that the volume reports, including its Z range, and expects the sample to hold them
  // all.
  for (const TStoredPoint& P : Points)
    if (P.X >= Clip.MinX() && P.X <= Clip.MaxX() && P.Y >= Clip.MinY() && P.Y <= Clip.MaxY() && P.Z >= Clip.MinZ() &&
        P.Z <= Clip.MaxZ())
      ++Inside;
  ASSERT_NE(Dataset->Dataset().Visualisation(), nullptr);
  EXPECT_EQ(Dataset->Dataset().Visualisation()->Count(), static_cast<uint64_t>(Inside));
  // After a box the entity is edited, with its handles on the new box.
  EXPECT_EQ(List.EditObject(), Dataset);
  ASSERT_NE(Dataset->ClipVisualisation(), nullptr);
  EXPECT_DOUBLE_EQ(Dataset->ClipVisualisation()->InitialSize().MinX, -5);
  List.SetEditObject(nullptr);
}

} // namespace
} // namespace hulvane
