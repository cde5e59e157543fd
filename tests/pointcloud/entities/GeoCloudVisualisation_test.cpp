// The visualisation entity: its command, its sample measured against the dataset's own points and
// its box, its block, the group rebuild after loading, deletion with its dataset and undo, picking,
// the text export and what it does without a dataset.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <tuple>

#include "CloudSamples.h"
#include "PcdbFiles.h"
#include "foundation/Exception.h"
#include "foundation/PlatformServices.h"
#include "foundation/ZtMaths.h"
#include "model/GeometryClasses.h"
#include "model/GeometryList.h"
#include "model/GeometryMenu.h"
#include "model/document/GeometryInterface.h"
#include "pointcloud/TempFiles.h"
#include "pointcloud/entities/GeoCloudVisualisation.h"
#include "script/Parser.h"
#include "script/Scripter.h"
#include "model/transforms/ScaleManager.h"
#include "support/FakeOpenGLView.h"
#include "support/RecordingGraphics.h"

namespace hulvane {
namespace {

using test::PcdbFile;
using test::THeaderFields;
using test::TStoredPoint;
using test::TTestFolder;
using test::WriteFile;

using TKey = std::tuple<float, float, float>;

// Starts from a cleared box and grows it point by point, so the result fits the points exactly.
// The tests use it both for the header of the file they write and for the box they expect back.
TMaxMin ExtentsOf(const std::vector<TStoredPoint>& APoints) {
  TMaxMin B;
  B.Clear();
  for (const auto& P : APoints) B.Add(P.X, P.Y, P.Z);
  return B;
}

// The header's extents are taken from the same points that are stored, so a clip box the program
// derives from the dataset can be compared with ExtentsOf directly. Returns the full path inside
// the test folder.
std::string WriteScanFile(const TTestFolder& AFolder, const std::string& AName, const std::vector<TStoredPoint>& APoints) {
  const std::string Name = AFolder.PathOf(AName);
  const TMaxMin B = ExtentsOf(APoints);
  THeaderFields F;
  F.MinX = B.MinX, F.MinY = B.MinY, F.MinZ = B.MinZ, F.MaxX = B.MaxX, F.MaxY = B.MaxY, F.MaxZ = B.MaxZ;
  WriteFile(Name, PcdbFile(2, APoints, {}, F));
  return Name;
}

// A document with one dataset entity of the points, named "Scan".
struct TCloudDocument {
  // Runs for each document made, so the same two classes are registered again and again within one
  // test process; registering must tolerate that.
  TCloudDocument() {
    RegisterGeometryClass(GeoCloudPointsClass());
    RegisterGeometryClass(GeoCloudVisualisationClass());
  }
  // The file is named after the entity, so a second dataset in the same document needs its own
  // name or it would overwrite the first one's file. The document takes ownership; the returned
  // pointer is borrowed and must not be used once the dataset is deleted.
  TGeoCloudPoints* AddDataset(const std::vector<TStoredPoint>& APoints, const std::string& AName = "Scan") {
    auto Entity = std::make_unique<TGeoCloudPoints>();
    Entity->LoadDataset(WriteScanFile(Folder, AName + ".pcdb", APoints));
    Entity->SetName(AName);
    return static_cast<TGeoCloudPoints*>(Doc.Add(std::move(Entity)));
  }
  int CountVisualisations() const {
    int N = 0;
    for (int I = 0; I < Doc.Count(); ++I) N += dynamic_cast<TGeoCloudVisualisation*>(Doc.GetObject(I)) != nullptr;
    return N;
  }
  // The command's error text, empty when it passed; "unprocessed" when nothing took it.
  std::string RunCommand(const std::string& ALine) {
    TScriptParser Parser;
    TCommandInstance Command(ALine, &Parser);
    // Evaluated outside the try block: an error in parsing the line escapes to the test instead of
    // being returned as if the command had refused.
    Command.Evaluate();
    try {
      GeoCloudVisualisationClass().EvaluateClass(Command, Doc);
    } catch (const Exception& E) {
      return E.what();
    }
    return Command.Processed() ? "" : "unprocessed";
  }
  // Member order matters: Doc is declared last and so destroyed first, while the test folder and
  // the temporary file scope that its datasets rely on still exist.
  TTempFileManagerScope TempFiles;
  TTestFolder Folder;
  TGeometryInterface Doc;
};

// Takes the three minima first, then the three maxima. The saved block pairs them by axis instead
// (ClipMinX, ClipMaxX, ClipMinY and so on), so take care when copying numbers between the two.
TMaxMin ClipBoxOf(double MinX, double MinY, double MinZ, double MaxX, double MaxY, double MaxZ) {
  TMaxMin B;
  B.MinX = MinX, B.MinY = MinY, B.MinZ = MinZ, B.MaxX = MaxX, B.MaxY = MaxY, B.MaxZ = MaxZ;
  return B;
}

// Bounds are inclusive, with a slack of 1e-4 on every side because points are floats and boxes are
// doubles. With a maximum of 6, a point at 6.00005 still counts as inside.
bool InsideBox(const TCloudPoint& P, const TMaxMin& B) {
  return P.X >= B.MinX - 1e-4 && P.X <= B.MaxX + 1e-4 && P.Y >= B.MinY - 1e-4 && P.Y <= B.MaxY + 1e-4 &&
         P.Z >= B.MinZ - 1e-4 && P.Z <= B.MaxZ + 1e-4;
}

TEST(GeoCloudVisualisation, TheCommandLinksTheOneDatasetWithItsExtentsAndSamplesNothingYet) {
  TCloudDocument D;
  EXPECT_EQ(D.RunCommand("cmCreateCloudPointVisualisation"),
            "There is no point cloud dataset to make a visualisation of");
  // The refused command must leave nothing behind, not even an unlinked entity.
  EXPECT_EQ(D.Doc.Count(), 0);
  EXPECT_EQ(D.RunCommand("cmCreateCloudPointSet"), "unprocessed");

  const std::vector<TStoredPoint> Points = test::RandomPoints(500, 7);
  TGeoCloudPoints* Scan = D.AddDataset(Points);
  ASSERT_EQ(D.RunCommand("cmCreateCloudPointVisualisation"), "");
  ASSERT_EQ(D.CountVisualisations(), 1);
  // Index 1, since the dataset was added first and sits at index 0.
  auto* V = dynamic_cast<TGeoCloudVisualisation*>(D.Doc.GetObject(1));
  ASSERT_NE(V, nullptr);
  EXPECT_EQ(V->DatasetReference(), Scan);
  // The default count is far above the 500 points here, which is why the sampling at the end of
  // this test returns the whole dataset.
  EXPECT_EQ(V->VisualisationCount(), 100000u);
  EXPECT_TRUE(V->Selected());
  const TMaxMin Expected = ExtentsOf(Points);
  const TMaxMin& Clip = V->ClipVolume().Size();
  EXPECT_NEAR(Clip.MinX, Expected.MinX, 1e-5);
  EXPECT_NEAR(Clip.MaxX, Expected.MaxX, 1e-5);
  EXPECT_NEAR(Clip.MinY, Expected.MinY, 1e-5);
  EXPECT_NEAR(Clip.MaxY, Expected.MaxY, 1e-5);
  EXPECT_NEAR(Clip.MinZ, Expected.MinZ, 1e-5);
  EXPECT_NEAR(Clip.MaxZ, Expected.MaxZ, 1e-5);
  // An update does not sample: the user asks for it.
  V->Update(true);
  EXPECT_EQ(V->Visualisation().Count(), 0u);
  EXPECT_TRUE(V->CanSampleVisualisation());
  V->GenerateVisualisation();
  EXPECT_EQ(V->Visualisation().Count(), Points.size());
  // Sampling also settles whatever change was pending, so a following update has nothing left to
  // do.
  EXPECT_FALSE(V->Changed());
}

// The sample is measured against the points written here: each sampled point is one of the
// dataset's and lies in the box, as many as the stepped sampling of the asked count gives, and a
// box that holds fewer points than asked gives all of them.
TEST(GeoCloudVisualisation, TheSampleHoldsOnlyDatasetPointsInsideItsBoxAsManyAsAsked) {
  struct TCase {
    const char* Name;
    unsigned Seed;
    int Points;
    TMaxMin Box;
    uint64_t Count;
  };
  // The slab asks for 100000 of 2000 points, so it is certain to take the branch where everything
  // in the box is returned. For the other two the expected number is worked out from however many
  // random points fall inside.
  const TCase Cases[] = {
      {"dense corner, few asked", 3, 4000, ClipBoxOf(0, 0, 0, 30, 30, 30), 200},
      {"slab, all inside fit", 5, 2000, ClipBoxOf(-10, -10, 5, 30, 30, 6), 100000},
      {"thin column", 9, 6000, ClipBoxOf(2, 2, -10, 6, 6, 30), 50},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // A fresh document for each case keeps exactly one dataset in it. CreateEntity links a lone
    // dataset by itself, but with several it leaves the reference null.
    TCloudDocument D;
    const std::vector<TStoredPoint> Points = test::RandomPoints(C.Points, C.Seed);
    D.AddDataset(Points);
    auto* V = TGeoCloudVisualisation::CreateEntity(D.Doc);
    ASSERT_NE(V, nullptr);
    V->ClipVolume().SetEnabled(true);
    V->ClipVolume().SetSize(C.Box);
    V->SetVisualisationCount(C.Count);
    V->GenerateVisualisation();
    // Keyed by the exact float coordinates, so the lookup below has no tolerance: a sampled point
    // must come back from the file with the very values written. A multiset keeps coinciding
    // points apart, so its size stays the true number of points in the box.
    std::multiset<TKey> InBox;
    for (const auto& P : Points) {
      const TCloudPoint Q{P.X, P.Y, P.Z};
      if (InsideBox(Q, C.Box)) InBox.insert({P.X, P.Y, P.Z});
    }
    // An empty box would let the loop over the sample pass without checking anything.
    ASSERT_GT(InBox.size(), 0u);
    const uint64_t N = V->Visualisation().Count();
    EXPECT_EQ(N, test::SteppedSampleCount(InBox.size(), C.Count));
    if (InBox.size() <= C.Count) {
      EXPECT_EQ(N, InBox.size());
    }
    for (uint64_t I = 0; I < N; ++I) {
      const TCloudPoint P = V->Visualisation().GetPoint(I);
      EXPECT_TRUE(InsideBox(P, C.Box)) << I;
      EXPECT_EQ(InBox.count({P.X, P.Y, P.Z}), 1u) << "not a point of the dataset in the box: " << I;
    }
    // The bounds box is the sample's.
    const TMaxMin Bounds = V->BoundsBox();
    EXPECT_TRUE(InsideBox(TCloudPoint{static_cast<float>(Bounds.MinX), static_cast<float>(Bounds.MinY),
                                   static_cast<float>(Bounds.MinZ)},
                       C.Box));
  }
}

TEST(GeoCloudVisualisation, TheBlockWritesEveryKeyAndReadsBackWithTheSampleRebuiltLater) {
  TCloudDocument D;
  D.AddDataset(test::RandomPoints(300, 11));
  auto* V = TGeoCloudVisualisation::CreateEntity(D.Doc);
  ASSERT_NE(V, nullptr);
  V->SetVisualisationCount(1234);
  V->ClipVolume().SetEnabled(true);
  // The fourth value is chosen to show the rounding: 20.0006 is written with three decimals as
  // 20.001, and that rounded value is what the loaded entity holds further down.
  V->ClipVolume().SetSize(ClipBoxOf(-1.25, 0.5, -3, 20.0006, 7.125, 9));
  V->SetName("Dense");
  V->SetBrightness(0.25f);
  V->SetContrast(-0.5f);
  V->SetColorizePoints(true);
  std::ostringstream Out;
  V->Save(Out);
  // Compared as one string, so the order of the keys, the CRLF line ends, the upper-case booleans,
  // the three decimals and the closing blank line are all part of the format. Adding or moving a
  // key means changing this text too.
  EXPECT_EQ(Out.str(),
            "[TCloudPointVisualisation]\r\nDataset=Scan\r\nCount=1234\r\nClipped=TRUE\r\nClipMinX=-1.250\r\n"
            "ClipMaxX=20.001\r\nClipMinY=0.500\r\nClipMaxY=7.125\r\nClipMinZ=-3.000\r\nClipMaxZ=9.000\r\n"
            "EnableColor=FALSE\r\nColorizePoints=TRUE\r\nBrightness=0.250\r\nContrast=-0.500\r\nName=Dense\r\n\r\n");

  // Load is given the keys without the section line. The first line end is at position 26, after
  // the bracketed name, so the block starts at 28.
  const std::string Block = Out.str().substr(Out.str().find("\r\n") + 2);
  auto Back = std::make_unique<TGeoCloudVisualisation>();
  std::istringstream In(Block);
  Back->Load(In);
  EXPECT_EQ(Back->VisualisationCount(), 1234u);
  EXPECT_TRUE(Back->ClipVolume().Enabled());
  EXPECT_DOUBLE_EQ(Back->ClipVolume().MaxX(), 20.001);
  EXPECT_DOUBLE_EQ(Back->ClipVolume().MinZ(), -3);
  EXPECT_TRUE(Back->ColorizePoints());
  EXPECT_FLOAT_EQ(Back->Brightness(), 0.25f);
  EXPECT_FLOAT_EQ(Back->Contrast(), -0.5f);
  EXPECT_EQ(Back->GetName(), "Dense");
  // Loading leaves an update pending. This is what sets a loaded visualisation apart from one made
  // by the command, whose update samples nothing.
  EXPECT_TRUE(Back->Changes().Contains(mvUpdate));
  // In the document beside its dataset it resolves and samples at its first update.
  auto* Added = static_cast<TGeoCloudVisualisation*>(D.Doc.Add(std::move(Back)));
  // Used through the pointer Add returned, because the entity that was saved is also in this
  // document and has the name Dense as well.
  Added->Update(true);
  EXPECT_GT(Added->Visualisation().Count(), 0u);
  EXPECT_FALSE(Added->Changed());
}

TEST(GeoCloudVisualisation, BadCountsAndBoundsFailTheLoadAndLongValuesAreKeptWhole) {
  // Message only has to occur somewhere in the error text. For the clip bound that is just the
  // offending value, so the wording around it may change freely.
  const struct {
    const char* Line;
    const char* Message;
  } Bad[] = {
      {"Count=12x", "'12x' is not a valid integer value"},
      {"Count=-5", "'-5' is not a valid integer value"},
      {"ClipMinX=abc", "abc"},
  };
  for (const auto& B : Bad) {
    SCOPED_TRACE(B.Line);
    TGeoCloudVisualisation V;
    std::istringstream In(std::string(B.Line) + "\r\n\r\n");
    try {
      V.Load(In);
      ADD_FAILURE() << "loaded";
    } catch (const Exception& E) {
      EXPECT_NE(std::string(E.what()).find(B.Message), std::string::npos) << E.what();
    }
  }
  // A dataset name longer than 255 characters is saved back whole.
  const std::string Long(300, 'n');
  // This entity belongs to no document, so its dataset name cannot be resolved; saving has to
  // write the name as it was read rather than take it from a linked dataset.
  TGeoCloudVisualisation V;
  std::istringstream In("Dataset=" + Long + "\r\nName=" + Long + "\r\n\r\n");
  V.Load(In);
  std::ostringstream Out;
  V.Save(Out);
  EXPECT_NE(Out.str().find("Dataset=" + Long + "\r\n"), std::string::npos);
  EXPECT_NE(Out.str().find("Name=" + Long + "\r\n"), std::string::npos);
}

// Records what a progress is told.
class TRecordingProgress : public IProgress {
public:
  // Keeps a reference to the caller's log, which must outlive the progress. The messages can then
  // still be read after the progress itself has been destroyed.
  explicit TRecordingProgress(std::vector<std::string>& ALog) : FLog(ALog) {}
  void BeginProgress() override { FLog.push_back("begin"); }
  void EndProgress() override { FLog.push_back("end"); }
  void SetMessage(const std::string& AMessage) override { FLog.push_back(AMessage); }
  int32_t GetProgress() override { return 0; }
  void SetProgress(int32_t) override {}
  std::string GetMessage() override { return {}; }
  std::string GetCaption() override { return {}; }
  void SetCaption(const std::string&) override {}
  // Never cancelled, so the rebuild runs through to its last visualisation.
  bool GetCancel() override { return false; }

private:
  std::vector<std::string>& FLog;
};

TEST(GeoCloudVisualisation, TwoLoadedVisualisationsOfADatasetRebuildInOneProgress) {
  TCloudDocument D;
  const std::vector<TStoredPoint> Points = test::RandomPoints(800, 21);
  D.AddDataset(Points);
  std::vector<std::string> Log;
  std::vector<std::string> Captions;
  // The hook is called once for each progress wanted, so the number of captions is the number of
  // progresses opened. It captures the two local vectors by reference.
  CloudPointHooks().Progress = [&](const std::string& ACaption) -> std::unique_ptr<IProgress> {
    Captions.push_back(ACaption);
    return std::make_unique<TRecordingProgress>(Log);
  };
  // The two boxes share no X range, 0 to 10 against 20 to 30, so a visualisation sampled with the
  // other one's box would fail the check on its points. Both are added before either is updated,
  // otherwise there would be no group of two to rebuild.
  for (const char* Block : {"Dataset=Scan\r\nCount=100\r\nClipped=TRUE\r\nClipMinX=0\r\nClipMaxX=10\r\nClipMinY=-10\r\n"
                            "ClipMaxY=30\r\nClipMinZ=-10\r\nClipMaxZ=30\r\nName=Low\r\n\r\n",
                            "Dataset=Scan\r\nCount=50\r\nClipped=TRUE\r\nClipMinX=20\r\nClipMaxX=30\r\nClipMinY=-10\r\n"
                            "ClipMaxY=30\r\nClipMinZ=-10\r\nClipMaxZ=30\r\nName=High\r\n\r\n"}) {
    auto V = std::make_unique<TGeoCloudVisualisation>();
    std::istringstream In(Block);
    V->Load(In);
    D.Doc.Add(std::move(V));
  }
  auto* Low = dynamic_cast<TGeoCloudVisualisation*>(D.Doc.GetObjectByName("Low"));
  auto* High = dynamic_cast<TGeoCloudVisualisation*>(D.Doc.GetObjectByName("High"));
  ASSERT_NE(Low, nullptr);
  ASSERT_NE(High, nullptr);
  Low->Update(true);
  High->Update(true);
  // The hook is global and refers to this test's locals, so it has to be cleared before they go
  // out of scope.
  CloudPointHooks().Progress = nullptr;
  EXPECT_EQ(Captions.size(), 1u) << "one progress for both";
  EXPECT_NE(std::find(Log.begin(), Log.end(), "Updating Visualisation 1 of 2"), Log.end());
  EXPECT_NE(std::find(Log.begin(), Log.end(), "Updating Visualisation 2 of 2"), Log.end());
  // These boxes repeat the bounds in the text blocks above and must be changed together with them.
  for (auto [V, Clip] : {std::pair{Low, ClipBoxOf(0, -10, -10, 10, 30, 30)}, std::pair{High, ClipBoxOf(20, -10, -10, 30, 30, 30)}}) {
    EXPECT_FALSE(V->Changed());
    ASSERT_GT(V->Visualisation().Count(), 0u);
    uint64_t InBox = 0;
    for (const auto& P : Points) InBox += InsideBox(TCloudPoint{P.X, P.Y, P.Z}, Clip);
    EXPECT_EQ(V->Visualisation().Count(), test::SteppedSampleCount(InBox, V->VisualisationCount()));
    for (uint64_t I = 0; I < V->Visualisation().Count(); ++I) EXPECT_TRUE(InsideBox(V->Visualisation().GetPoint(I), Clip));
  }
}

TEST(GeoCloudVisualisation, DeletingTheDatasetDeletesItsVisualisationsOnly) {
  TCloudDocument D;
  TGeoCloudPoints* Scan = D.AddDataset(test::RandomPoints(200, 4));
  TGeoCloudPoints* Other = D.AddDataset(test::RandomPoints(50, 5), "Other");
  // With two datasets in the document a new visualisation starts unlinked, so each one is given
  // its dataset explicitly.
  auto* A = TGeoCloudVisualisation::CreateEntity(D.Doc);
  ASSERT_NE(A, nullptr);
  A->SetDatasetReference(Scan);
  A->SetName("First");
  auto* B = TGeoCloudVisualisation::CreateEntity(D.Doc);
  B->SetDatasetReference(Scan);
  B->SetName("Second");
  auto* C = TGeoCloudVisualisation::CreateEntity(D.Doc);
  C->SetDatasetReference(Other);
  C->SetName("Kept");
  // Scan, A and B are dangling from here on, which is why the checks look entities up by name.
  // Five entities less the dataset and its two visualisations leaves two.
  D.Doc.Delete(Scan);
  ASSERT_EQ(D.Doc.Count(), 2);
  EXPECT_EQ(D.Doc.GetObjectByName("First"), nullptr);
  EXPECT_EQ(D.Doc.GetObjectByName("Second"), nullptr);
  auto* Kept = dynamic_cast<TGeoCloudVisualisation*>(D.Doc.GetObjectByName("Kept"));
  ASSERT_NE(Kept, nullptr);
  EXPECT_EQ(Kept->DatasetReference(), Other);
}

// The dataset's points are never copied for undo: the restored dataset reads the same file, and
// its visualisations come back linked to it by name and sample it again. Undo, redo and undo again
// must each leave a working set, and the file must outlive every copy.
TEST(GeoCloudVisualisation, UndoingTheDatasetsDeletionBringsItBackWithItsVisualisationsSampling) {
  TCloudDocument D;
  const std::vector<TStoredPoint> Points = test::RandomPoints(400, 21);
  TGeoCloudPoints* Scan = D.AddDataset(Points);
  // Copied now, because the entity is gone once the deletion has run.
  const std::string File = Scan->DatasetFileName();
  Scan->SetVisualisationCount(100);
  Scan->GenerateVisualisation();
  Scan->Dataset().ClipVolume().SetEnabled(true);
  const TMaxMin DatasetClip = Scan->Dataset().ClipVolume().Size();
  D.AddDataset(test::RandomPoints(50, 5), "Other");
  auto* Dense = TGeoCloudVisualisation::CreateEntity(D.Doc);
  ASSERT_NE(Dense, nullptr);
  Dense->SetDatasetReference(Scan);
  Dense->SetName("Dense");
  Dense->SetVisualisationCount(60);
  const TMaxMin Clip = ClipBoxOf(2, 1, -100, 7, 9, 100);
  Dense->ClipVolume().SetEnabled(true);
  Dense->ClipVolume().SetSize(Clip);
  Dense->SetBrightness(0.25f);
  Dense->GenerateVisualisation();
  ASSERT_GT(Dense->Visualisation().Count(), 0u);
  // Left with the default count and box and never sampled, so its rebuild is expected to give all
  // 400 points, unlike Dense with its count of 60 and smaller box.
  auto* Plain = TGeoCloudVisualisation::CreateEntity(D.Doc);
  Plain->SetDatasetReference(Scan);
  Plain->SetName("Plain");
  uint64_t InBox = 0;
  for (const auto& P : Points) InBox += InsideBox(TCloudPoint{P.X, P.Y, P.Z}, Clip);

  // The first round deletes and undoes; the second redoes that same deletion and undoes it again.
  // Only the dataset is selected, so its visualisations have to go as a consequence of its
  // deletion.
  for (int Round = 0; Round < 2; ++Round) {
    SCOPED_TRACE(Round == 0 ? "first undo" : "undo after redo");
    D.Doc.SelectNone();
    D.Doc.Select(D.Doc.GetObjectByName("Scan"));
    if (Round == 0)
      D.Doc.DeleteSelection();
    else
      D.Doc.Redo();
    ASSERT_EQ(D.Doc.GetObjectByName("Scan"), nullptr);
    ASSERT_EQ(D.Doc.GetObjectByName("Dense"), nullptr);
    ASSERT_EQ(D.Doc.GetObjectByName("Plain"), nullptr);
    // At this point no entity in the document uses the file, yet undo needs it to reopen the
    // dataset.
    ASSERT_TRUE(std::filesystem::exists(File));
    ASSERT_TRUE(D.Doc.CanUndo());
    D.Doc.Undo();

    auto* Back = dynamic_cast<TGeoCloudPoints*>(D.Doc.GetObjectByName("Scan"));
    ASSERT_NE(Back, nullptr);
    // The same path, not a copy of the file under another name.
    EXPECT_EQ(Back->DatasetFileName(), File);
    ASSERT_TRUE(Back->Dataset().IsOpen());
    EXPECT_EQ(Back->Dataset().Count(), Points.size());
    EXPECT_EQ(Back->VisualisationCount(), 100u);
    EXPECT_TRUE(Back->Dataset().ClipVolume().Enabled());
    EXPECT_DOUBLE_EQ(Back->Dataset().ClipVolume().Size().MaxX, DatasetClip.MaxX);
    // The dataset's own sample is there straight after the undo, with no update asked for. The
    // visualisations get theirs only at the update further down.
    ASSERT_NE(Back->Dataset().Visualisation(), nullptr);
    EXPECT_GT(Back->Dataset().Visualisation()->Count(), 0u);

    auto* V = dynamic_cast<TGeoCloudVisualisation*>(D.Doc.GetObjectByName("Dense"));
    ASSERT_NE(V, nullptr);
    // The link must point at the restored entity; the pointer held before the deletion is no
    // longer valid.
    EXPECT_EQ(V->DatasetReference(), Back);
    EXPECT_EQ(V->VisualisationCount(), 60u);
    EXPECT_TRUE(V->ClipVolume().Enabled());
    EXPECT_DOUBLE_EQ(V->ClipVolume().MinX(), 2);
    EXPECT_DOUBLE_EQ(V->ClipVolume().MaxY(), 9);
    EXPECT_FLOAT_EQ(V->Brightness(), 0.25f);
    // The sample comes back from the restored dataset at the first update: only points of the box.
    V->Update(true);
    EXPECT_FALSE(V->Changed());
    ASSERT_EQ(V->Visualisation().Count(), test::SteppedSampleCount(InBox, 60));
    for (uint64_t I = 0; I < V->Visualisation().Count(); ++I) EXPECT_TRUE(InsideBox(V->Visualisation().GetPoint(I), Clip));
    // Plain is not updated here itself: the update of Dense has already rebuilt it.
    auto* P = dynamic_cast<TGeoCloudVisualisation*>(D.Doc.GetObjectByName("Plain"));
    ASSERT_NE(P, nullptr);
    EXPECT_EQ(P->DatasetReference(), Back);
    // Never sampled before, it is rebuilt in the same group as Dense, over the whole dataset.
    EXPECT_EQ(P->Visualisation().Count(), Points.size());
    EXPECT_EQ(D.Doc.Count(), 4);
  }
  // Copies held by the undo records go with them; the file stays for the dataset still open.
  D.Doc.Clear();
  EXPECT_TRUE(std::filesystem::exists(File));
}

// The moves of a dataset are written into its file's header, which its undo copy shares: undo
// and redo must put the points and the clip box back where each step left them.
TEST(GeoCloudVisualisation, UndoingMovesOfTheDatasetPutsItsPointsAndBoxBack) {
  TCloudDocument D;
  const std::vector<TStoredPoint> Points = test::RandomPoints(300, 31);
  TGeoCloudPoints* Scan = D.AddDataset(Points);
  // Taken before any move, as the base that the expected X offset of each step is added to.
  const double MinX = Scan->Dataset().ClipVolume().MinX();
  Scan->Transform(TranslationMatrix(2, 0, -3));
  Scan->Transform(TranslationMatrix(0, 5, 0));
  // Do is a member function pointer, so one loop can run both undo and redo. DX, DY and DZ are the
  // total offset from the original position after the step, not the move the step makes.
  struct TStep {
    const char* Name;
    void (TGeometryInterface::*Do)();
    double DX, DY, DZ;
  };
  // The two moves add up to (2, 5, -3). Undoing the second leaves (2, 0, -3), undoing the first
  // leaves (0, 0, 0), and the redos pass through (2, 0, -3) back to (2, 5, -3). The order is
  // fixed, as each step starts from the state the previous one left.
  const TStep Steps[] = {{"undo the second move", &TGeometryInterface::Undo, 2, 0, -3},
                         {"undo the first move", &TGeometryInterface::Undo, 0, 0, 0},
                         {"redo the first move", &TGeometryInterface::Redo, 2, 0, -3},
                         {"redo the second move", &TGeometryInterface::Redo, 2, 5, -3}};
  for (const TStep& S : Steps) {
    SCOPED_TRACE(S.Name);
    (D.Doc.*S.Do)();
    // Looked up again after every step, so the test does not depend on the entity object surviving
    // an undo or redo.
    auto* Back = dynamic_cast<TGeoCloudPoints*>(D.Doc.GetObjectByName("Scan"));
    ASSERT_NE(Back, nullptr);
    // The first, an inner and the last of the 300 points, read by index and so also relying on the
    // file keeping the order in which they were written.
    for (uint64_t I : {0u, 17u, 299u}) {
      const TCloudPoint P = Back->Dataset().GetPoint(I);
      EXPECT_NEAR(P.X, Points[I].X + S.DX, 1e-4);
      EXPECT_NEAR(P.Y, Points[I].Y + S.DY, 1e-4);
      EXPECT_NEAR(P.Z, Points[I].Z + S.DZ, 1e-4);
    }
    EXPECT_NEAR(Back->Dataset().ClipVolume().MinX(), MinX + S.DX, 1e-4);
  }
}

TEST(GeoCloudVisualisation, PickingUsesTheBoxEdgesWithoutASampleAndNothingWhenHidden) {
  TCloudDocument D;
  // The corners of a flat square plus its centre. The extents make a 10 by 10 box, and the centre
  // is far from every edge, so a hit there can only come from a sampled point.
  const std::vector<TStoredPoint> Points = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {5, 5, 0}};
  D.AddDataset(Points);
  auto* V = TGeoCloudVisualisation::CreateEntity(D.Doc);
  ASSERT_NE(V, nullptr);
  testing::RecordingGraphics View;
  // Near the box edge through (10, 0) and (10, 10): picked, the middle of the box is not.
  const TPoint OnEdge = View.WorldToScreen(10, 5, 0);
  const TPoint Middle = View.WorldToScreen(5, 5, 0);
  // Smaller results are nearer. Two units beside the edge on the screen gives less than 10, while
  // the centre gives more than 10 as long as there is no sample.
  EXPECT_LT(V->SelectByPoint({OnEdge.X + 2, OnEdge.Y}, View), 10);
  EXPECT_GT(V->SelectByPoint(Middle, View), 10);
  // With a sample, the middle point is there.
  V->GenerateVisualisation();
  EXPECT_DOUBLE_EQ(V->SelectByPoint(Middle, View), 0);
  // Hidden entities must refuse both ways of picking, by sampled points and by box edges, so the
  // check runs once with the sample and once with it cleared.
  for (bool Sampled : {true, false}) {
    SCOPED_TRACE(Sampled);
    if (!Sampled) V->Visualisation().Clear();
    V->SetVisible(vmHide);
    // 1e33 is the result for no hit. The region in the next check is made huge so that only the
    // hidden state can explain its failure.
    EXPECT_EQ(V->SelectByPoint(Middle, View), 1e33);
    EXPECT_FALSE(V->SelectByRegion({-100000, -100000, 100000, 100000}, View));
    V->SetVisible(vmShow);
  }
}

class TSaveAnswer : public THeadlessPlatformServices {
public:
  // Plays a user who confirms the dialog with the prepared name, and keeps the options so the test
  // can look at the title.
  bool SaveFileDialog(const TFileDialogOptions& AOptions, std::string& AFileName) override {
    Options = AOptions;
    AFileName = Answer;
    return true;
  }
  std::string Answer;
  TFileDialogOptions Options;
};

TEST(GeoCloudVisualisation, SavingPointsIsOfferedAfterSamplingAndWritesOnlyTheSample) {
  TCloudDocument D;
  const std::vector<TStoredPoint> Points = test::RandomPoints(1000, 13);
  D.AddDataset(Points);
  auto* V = TGeoCloudVisualisation::CreateEntity(D.Doc);
  ASSERT_NE(V, nullptr);
  TGMenuItem& Menu = *V->ObjectMenu();
  V->PopulateObjectMenu(Menu);
  TGMenuItem* Item = nullptr;
  for (int I = 0; I < Menu.Count(); ++I)
    if (Menu.Items(I)->Caption == "Save Points To Text File...") Item = Menu.Items(I);
  ASSERT_NE(Item, nullptr);
  // The enabled state is refreshed only when this is called, so it is called again after sampling
  // before the item is checked a second time.
  V->UpdateObjectMenu(Menu);
  EXPECT_FALSE(Item->Enabled);

  V->ClipVolume().SetEnabled(true);
  V->ClipVolume().SetSize(ClipBoxOf(0, 0, 0, 10, 10, 10));
  V->SetVisualisationCount(30);
  V->GenerateVisualisation();
  V->UpdateObjectMenu(Menu);
  EXPECT_TRUE(Item->Enabled);

  for (const char* Name : {"out.txt", "out.csv"}) {
    SCOPED_TRACE(Name);
    TSaveAnswer Services;
    Services.Answer = D.Folder.PathOf(Name);
    // The services object lives for one pass of the loop, so the global pointer is reset right
    // after the save, before the object is destroyed.
    SetPlatformServices(&Services);
    V->SavePointsToTextFile();
    SetPlatformServices(nullptr);
    EXPECT_EQ(Services.Options.Title, "Save to Text File");
    std::ifstream F(Services.Answer);
    std::string Line;
    uint64_t Lines = 0;
    while (std::getline(F, Line)) {
      // Turning commas into spaces lets one reader handle both files, whichever separator the
      // export used.
      std::replace(Line.begin(), Line.end(), ',', ' ');
      std::istringstream S(Line);
      double X, Y, Z;
      ASSERT_TRUE(S >> X >> Y >> Z) << Line;
      EXPECT_TRUE(InsideBox({static_cast<float>(X), static_cast<float>(Y), static_cast<float>(Z)}, ClipBoxOf(0, 0, 0, 10, 10, 10)))
          << Line;
      ++Lines;
    }
    EXPECT_EQ(Lines, V->Visualisation().Count());
    // Together with the line count matching the sample, this shows that the export did not write
    // the dataset's 1000 points.
    EXPECT_LT(Lines, Points.size());
  }
}

// Without a resolved dataset there is nothing to sample or reset to: the frame's buttons stay
// disabled, sampling leaves the entity empty, and linking a dataset later makes it usable.
TEST(GeoCloudVisualisation, WithoutADatasetNothingSamplesUntilOneIsLinked) {
  TCloudDocument D;
  TGeoCloudPoints* First = D.AddDataset(test::RandomPoints(100, 1), "One");
  D.AddDataset(test::RandomPoints(100, 2), "Two");
  auto* V = TGeoCloudVisualisation::CreateEntity(D.Doc);
  ASSERT_NE(V, nullptr) << "several datasets: made without one";
  EXPECT_EQ(V->DatasetReference(), nullptr);
  EXPECT_EQ(V->Dataset(), nullptr);
  EXPECT_FALSE(V->CanSampleVisualisation());
  // Moving a bound would normally allow an update; with no dataset linked it must not.
  V->ClipVolume().SetMinX(1);
  EXPECT_FALSE(V->CanUpdateVisualisation());
  // Bounds are numbered 0 to 5, and 5 is the upper Z bound, as the check after linking shows. Each
  // reset reports false when there is no dataset to take the extent from.
  for (int Bound = 0; Bound < 6; ++Bound) EXPECT_FALSE(V->ResetClipBound(Bound));
  EXPECT_NO_THROW(V->GenerateVisualisation());
  EXPECT_EQ(V->Visualisation().Count(), 0u);
  testing::RecordingGraphics View;
  EXPECT_EQ(V->SelectByPoint({0, 0}, View), 1e33) << "no box to pick";

  V->SetDatasetReference(First);
  EXPECT_TRUE(V->Changes().Contains(mvDataset));
  EXPECT_TRUE(V->ResetClipBound(5));
  EXPECT_DOUBLE_EQ(V->ClipVolume().MaxZ(), First->Dataset().Size().MaxZ);
  // The limit lies between 10 and 11: a count of 10 keeps both sampling and updating disabled
  // although a dataset is linked, and 11 enables sampling.
  V->SetVisualisationCount(10);
  EXPECT_FALSE(V->CanSampleVisualisation()) << "ten points or fewer";
  EXPECT_FALSE(V->CanUpdateVisualisation());
  V->SetVisualisationCount(11);
  EXPECT_TRUE(V->CanSampleVisualisation());
  V->GenerateVisualisation();
  EXPECT_GT(V->Visualisation().Count(), 0u);
}

// The clip box digitised with two clicks (the dataset's creator) samples the visualisation, not
// the dataset; while edited, the handles stand on the visualisation's box and follow it.
TEST(GeoCloudVisualisation, ADigitisedBoxSamplesTheVisualisationAndTheHandlesFollowItsBox) {
  testing::FakeOpenGLView View;
  TCloudDocument D;
  const std::vector<TStoredPoint> Points = test::RandomPoints(1500, 29);
  TGeoCloudPoints* Scan = D.AddDataset(Points);
  auto* V = TGeoCloudVisualisation::CreateEntity(D.Doc);
  ASSERT_NE(V, nullptr);
  // Copied before digitising, to show afterwards that the dataset's own box was left alone.
  const TMaxMin DatasetClip = Scan->Dataset().ClipVolume().Size();
  V->StartDigitiseBox();
  auto* Creator = dynamic_cast<TGeoClipBoxCreator*>(D.Doc.OperationEditor());
  ASSERT_NE(Creator, nullptr);
  // The test stands in for the view here: the creator is given its view before the first click is
  // passed to it.
  Creator->InitialiseEditor(&View);
  // The clicks are opposite corners in the wrong order on purpose. (20, 9, 4) followed by (-5, -1,
  // -2) must give a box from (-5, -1, -2) to (20, 9, 4). The first click alone leaves digitising
  // active; the second ends it, enables the box and samples.
  Creator->AddPoint({20, 9, 4}, {});
  EXPECT_TRUE(V->DigitisingBox());
  Creator->AddPoint({-5, -1, -2}, {});
  EXPECT_FALSE(V->DigitisingBox());
  EXPECT_TRUE(V->ClipVolume().Enabled());
  EXPECT_EQ(V->ClipVolume().MinX(), -5);
  EXPECT_EQ(V->ClipVolume().MaxY(), 9);
  uint64_t Inside = 0;
  for (const TStoredPoint& P : Points) Inside += InsideBox(TCloudPoint{P.X, P.Y, P.Z}, ClipBoxOf(-5, -1, -2, 20, 9, 4));
  // The default count of 100000 exceeds the 1500 points, so every point in the box is expected.
  EXPECT_EQ(V->Visualisation().Count(), Inside);
  EXPECT_EQ(Scan->Dataset().ClipVolume().Size().MinX, DatasetClip.MinX) << "the dataset's box is its own";
  // Edited after the box, with the handles on it; a typed bound moves them.
  ASSERT_EQ(D.Doc.EditObject(), V);
  ASSERT_NE(V->ClipVisualisation(), nullptr);
  EXPECT_DOUBLE_EQ(V->ClipVisualisation()->InitialSize().MinX, -5);
  // Typing a bound moves the handles at once but leaves the old sample in place, which is why an
  // update is then on offer.
  V->ClipVolume().SetMaxX(7.5);
  EXPECT_DOUBLE_EQ(V->ClipVisualisation()->InitialSize().MaxX, 7.5);
  EXPECT_TRUE(V->CanUpdateVisualisation());
  D.Doc.SetEditObject(nullptr);
  EXPECT_EQ(V->ClipVisualisation(), nullptr);
}

} // namespace
} // namespace hulvane
