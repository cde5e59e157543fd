/*
 * Manages one point-cloud file together with its optional map, its thinned visualisation file and
 * a clip volume. Load opens the reader FPoints, takes the map from the file and picks up a
 * visualisation lying beside it. Upgrade and BuildMap write a complete second file and swap it in
 * through PutNewFileInPlace. Selections ask the map for candidate leaves, or scan the whole file
 * without one, and test single points where needed. The map reads through FPoints, so it has to be
 * dropped or rebound whenever that reader is replaced.
 */
#include "pointcloud/CloudPointManager.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <system_error>

#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/InOutError.h"
#include "foundation/PlatformServices.h"
#include "pointcloud/CloudPointSort.h"
#include "pointcloud/TempFiles.h"

namespace hulvane {

namespace {

// Gives the companion files their names by swapping the last extension: scan.pcdb leads to
// scan.visualisation in the same folder.
std::string WithExtension(const std::string& AFileName, const std::string& AExtension) {
  return std::filesystem::path(AFileName).replace_extension(AExtension).string();
}

// A directory of that name does not count, and a failed query reads as no file instead of
// throwing.
bool FileExists(const std::string& AFileName) {
  std::error_code Ignored;
  return !AFileName.empty() && std::filesystem::is_regular_file(AFileName, Ignored);
}

// Failures are ignored, a missing file among them, so cleanup in a catch block cannot replace the
// exception being handled with a file-system error.
void RemoveFile(const std::string& AFileName) {
  std::error_code Ignored;
  std::filesystem::remove(AFileName, Ignored);
}

// Renames the completed new file over the old one in one step, so that either name always holds a
// whole file.
void ReplaceFile(const std::string& ANewFile, const std::string& ATarget) {
  std::error_code Error;
  std::filesystem::rename(ANewFile, ATarget, Error);
  if (Error)
    throw EInOutError(Format("TCloudPointManager - Could not replace %s by %s (%s)", ATarget.c_str(), ANewFile.c_str(),
                             Error.message().c_str()));
}

bool Cancelled(IProgress* AProgress) { return AProgress && AProgress->GetCancel(); }

// Copies a file as the current version: its map (in the current layout), its point records as
// they are, its colour flag, its transformation and its stored (file-space) extents. False after a
// cancel, with the partly written file removed.
bool RewriteAsCurrentVersion(TCloudPointPageFile& AReader, const std::string& ANewFile, TCloudPointTreeMap* AMap,
                             IProgress* AProgress) {
  // SetPlacement below passes on the stored extents, so a reader without any has to work them out
  // first.
  if (!AReader.HasSize()) AReader.CalculateSize(nullptr);
  {
    // The writer lives in an inner block so that it is destroyed before the cancelled path removes
    // its file; some platforms refuse to delete a file that is open.
    TCloudPointOutputFile Writer(ANewFile, DefaultCloudPointPageSize, true);
    if (AMap) Writer.WriteMap(*AMap);
    else Writer.OpenFile();
    Writer.Add(AReader, AProgress);
    Writer.SetPlacement(AReader.StoredSize(), AReader.HasTransformation(), AReader.Transformation());
    Writer.SetHasColor(AReader.HasColor());
    // The header is written last, after the points, placement and colour flag are known, and only
    // for a run that was not cancelled.
    if (!Cancelled(AProgress)) {
      Writer.WriteHeader();
      Writer.Close();
      return true;
    }
  }
  RemoveFile(ANewFile);
  return false;
}

// The percentage of a position in a list of leaves; a single leaf is done at once.
int64_t LeafPercent(size_t AIndex, size_t ACount) {
  // Dividing by the count less one lets the last leaf reach 100: of five leaves, index 0 gives 0,
  // index 2 gives 50 and index 4 gives 100. The test for a single leaf also avoids a division by
  // zero.
  return ACount > 1 ? static_cast<int64_t>(AIndex * 100 / (ACount - 1)) : 100;
}

int64_t PointPercent(uint64_t ANumber, uint64_t ACount) {
  // The product is formed in long double because ANumber * 100 could overflow 64 bits for huge
  // numbers. Position 250 of 1000 gives 25, and an empty set counts as finished.
  return ACount == 0 ? 100 : static_cast<int64_t>(static_cast<long double>(ANumber) * 100 / ACount);
}

// A later stage of a progress run: its message from 0 percent.
void BeginStage(IProgress* AProgress, const std::string& AMessage) {
  if (!AProgress) return;
  AProgress->SetMessage(AMessage);
  AProgress->SetProgress(0);
  AProgress->BeginProgress();
}

const char* const SelectingCaption = "Selecting Points";

} // namespace

// Returns 0 when the boxes are apart, 2 when A strictly encloses B and 1 otherwise. With A from 0
// to 10 on each axis, a B from 2 to 3 gives 2, one from 0 to 3 gives 1 because a face is shared,
// and one from 11 to 12 gives 0. The order of arguments matters: a B that encloses A gives 1.
int MaxMinRelation(const TMaxMin& A, const TMaxMin& B) {
  if (A.MaxX < B.MinX || B.MaxX < A.MinX || A.MaxY < B.MinY || B.MaxY < A.MinY || A.MaxZ < B.MinZ || B.MaxZ < A.MinZ)
    return 0;
  if (A.MinX < B.MinX && A.MaxX > B.MaxX && A.MinY < B.MinY && A.MaxY > B.MaxY && A.MinZ < B.MinZ && A.MaxZ > B.MaxZ)
    return 2;
  return 1;
}

// ---------------------------------------------------------------------------------------------
// TCloudPointManager: opening, replacing and moving

TCloudPointManager::TCloudPointManager() : FClipVolume(std::make_unique<TCloudPointClipVolume>(this)) { FSize.Clear(); }

TCloudPointManager::~TCloudPointManager() { Clear(); }

// The map goes before the reader it reads through. The clip volume, the file name and the
// remembered display settings stay, so a following Load can carry them over.
void TCloudPointManager::Clear() {
  FVisualisation.reset();
  FMap.reset();
  FPoints.reset();
  FSize.Clear();
}

// With AReadMap false the map object already held is kept and bound to the new reader. With true,
// a map stored in the file takes its place. Callers that must not keep an old map reset FMap
// beforehand.
void TCloudPointManager::OpenReader(bool AReadMap) {
  FPoints = std::make_unique<TCloudPointPageFile>(FFileName, DefaultCloudPointPageSize);
  if (AReadMap && FPoints->HasMap()) {
    FMap = std::make_unique<TCloudPointTreeMap>(this);
    FPoints->ReadMap(*FMap);
  }
  if (FMap) FMap->SetDataset(this);
}

void TCloudPointManager::PutNewFileInPlace(const std::string& ANewFile, bool AReadMap) {
  // The reader is closed first, since some platforms do not allow an open file to be replaced.
  FPoints.reset();
  try {
    ReplaceFile(ANewFile, FFileName);
  } catch (...) {
    // When the swap fails, the new file is deleted and the old one reopened, so the manager still
    // has its dataset when the caller sees the exception.
    RemoveFile(ANewFile);
    OpenReader(AReadMap);
    throw;
  }
  OpenReader(AReadMap);
}

void TCloudPointManager::LoadVisualisation(const std::string& AFileName) {
  // A new visualisation object starts with the remembered settings. An existing one keeps its own
  // and only loads the file again.
  if (!FVisualisation) {
    FVisualisation = std::make_unique<TCloudPointVisualisation>();
    FVisualisation->SetBrightness(FBrightness);
    FVisualisation->SetContrast(FContrast);
    FVisualisation->SetEnableColor(FEnableColor);
    FVisualisation->SetColorizePoints(FColorizePoints);
  }
  FVisualisation->LoadFromFile(AFileName);
}

// Replaces the current dataset. A failure while opening, sizing or loading the visualisation
// clears everything and is passed on, so a half-loaded dataset is never left behind.
void TCloudPointManager::Load(const std::string& AFilename, IProgress* AProgress, bool AOfferUpgrade) {
  Clear();
  FFileName = AFilename;
  try {
    OpenReader(true);
    // Extents stored in the file are used as they are; otherwise they are calculated, with
    // progress shown.
    FSize = FPoints->HasSize() ? FPoints->Size() : FPoints->CalculateSize(AProgress);
    // A clip volume that passes this test is kept from one load to the next; otherwise it takes
    // the extents of the new dataset.
    if (!MaxMinHasTwoDimensions(FClipVolume->Size())) FClipVolume->SetSize(FSize);
    const std::string VisualisationFile = WithExtension(FFileName, ".visualisation");
    if (FileExists(VisualisationFile)) LoadVisualisation(VisualisationFile);
  } catch (...) {
    Clear();
    throw;
  }
  // The version check lies outside the try block, so an exception from Upgrade does not go through
  // the Clear above. With a current version of 2, a file of version 1 brings the upgrade question,
  // 2 nothing and 3 the message.
  const int32_t Version = FPoints->FormatVersionNumber();
  if (!AOfferUpgrade) return;
  if (Version < CloudPointCurrentVersion) {
    if (MessageDlg("Database is in an older format, Would you like to upgrade?", mtInformation, mbYesNo, mrNo) == mrYes)
      Upgrade(AProgress);
  } else if (Version > CloudPointCurrentVersion) {
    ShowMessage("Database is in a newer format than supported by the software, loading of points is supported but "
                "please upgrade");
  }
}

void TCloudPointManager::Upgrade(IProgress* AProgress) {
  if (!FPoints) return;
  if (AProgress) AProgress->SetCaption("Upgrading Database");
  const std::string NewFile = WithExtension(FFileName, ".pcdb_new");
  // A cancelled rewrite has already removed its partial file, so returning here leaves the
  // original file and its reader as they were.
  if (!RewriteAsCurrentVersion(*FPoints, NewFile, FMap.get(), AProgress)) return;
  // The map's window reads through the reader that is about to go.
  if (FMap) FMap->SetDataset(this);
  // The map is not read again: the one in memory was just written to the new file, and OpenReader
  // binds it to the new reader.
  PutNewFileInPlace(NewFile, false);
  RemoveFile(WithExtension(FFileName, ".volume_map"));

  const std::string VisualisationFile = WithExtension(FFileName, ".visualisation");
  if (!FileExists(VisualisationFile)) return;
  const std::string NewVisualisation = WithExtension(FFileName, ".visualisation_new");
  // Declared outside the block so that the result survives it, while the reader is closed before
  // its file is replaced.
  bool Written;
  {
    TCloudPointPageFile Reader(VisualisationFile, DefaultCloudPointPageSize);
    Written = RewriteAsCurrentVersion(Reader, NewVisualisation, nullptr, AProgress);
  }
  if (!Written) return;
  ReplaceFile(NewVisualisation, VisualisationFile);
  // Only a visualisation that is already in memory is loaded again; upgrading does not create one.
  if (FVisualisation) FVisualisation->LoadFromFile(VisualisationFile);
}

// Sorts the points into a new file by the leaves of AMap and makes that file the dataset. AMap
// itself is not kept as FMap: the map is read back from the new file. A cancel or an exception
// during sorting removes the new file and leaves the current dataset in place.
void TCloudPointManager::BuildMap(TCloudPointTreeMap& AMap, IProgress* AProgress) {
  if (!FPoints) return;
  const std::string NewFile = WithExtension(FFileName, ".pcdb_new");
  {
    // Lowers the building flag on every way out of the block, exceptions included.
    struct TBuilding {
      TCloudPointTreeMap& Map;
      explicit TBuilding(TCloudPointTreeMap& AMap) : Map(AMap) { Map.SetBuildingMap(true); }
      ~TBuilding() { Map.SetBuildingMap(false); }
    } Building(AMap);
    try {
      SortCloudPointsByVolume(*this, AMap, NewFile, AProgress);
    } catch (...) {
      RemoveFile(NewFile);
      throw;
    }
  }
  if (Cancelled(AProgress)) {
    RemoveFile(NewFile);
    return;
  }
  // The old map reads through the reader that is about to go; the new file brings its own.
  FMap.reset();
  PutNewFileInPlace(NewFile, true);
  FSize = FPoints->Size();
}

// Moves the clip volume, the points and the visualisation by the same matrix, so they stay
// aligned. The extents are then fetched again because they change with the transformation.
void TCloudPointManager::Transform(const TMMatrix& AMatrix) {
  if (!FPoints) return;
  FClipVolume->Transform(AMatrix);
  FPoints->Transform(AMatrix);
  if (FVisualisation) FVisualisation->Transform(AMatrix);
  FSize = FPoints->Size();
}

void TCloudPointManager::ResetTransformation() {
  if (!FPoints) return;
  // The inverse has to be taken before the reader's transformation is reset, as the clip volume
  // and the visualisation still need it to move back. A shift of +5 in X is undone on them by -5.
  const TMMatrix Inverse = FPoints->InverseTransformation();
  FClipVolume->Transform(Inverse);
  if (FVisualisation) FVisualisation->Transform(Inverse);
  FPoints->ResetTransformation();
  FSize = FPoints->Size();
}

// Answers from the file itself through a reader of its own, leaving the loaded dataset alone. For
// a map only the fixed-size header is read, not the leaves.
TCloudPointInformation TCloudPointManager::FileInformation(const std::string& AFilename) {
  TCloudPointInformation Result;
  TCloudPointPageFile Reader(AFilename, DefaultCloudPointPageSize);
  Result.PointCount = static_cast<int64_t>(Reader.Count());
  if (Reader.HasMap()) {
    uint8_t Header[TCloudPointTreeMap::MapHeaderSize];
    Reader.Stream().Seek(Reader.MapStart());
    Reader.Stream().ReadExactly(Header, sizeof Header,
                                "TCloudPointManager.FileInformation - The file ends inside its map header");
    // A negative stored cell count is reported as 0.
    Result.CellCount = std::max<int32_t>(pcdb::GetI32(Header + 60), 0);
  }
  Result.HasColor = Reader.HasColor();
  Result.HasTransformation = Reader.HasTransformation();
  const std::string VisualisationFile = WithExtension(AFilename, ".visualisation");
  if (FileExists(VisualisationFile))
    Result.VisualisationPoints = static_cast<int64_t>(TCloudPointPageFile(VisualisationFile, DefaultCloudPointPageSize).Count());
  return Result;
}

// ---------------------------------------------------------------------------------------------
// The dataset's points and settings

uint64_t TCloudPointManager::Count() { return FPoints ? FPoints->Count() : 0; }

TCloudPoint TCloudPointManager::GetPoint(uint64_t Index) {
  // Without a dataset the answer is a point at 0, 0, 0, which looks like a real one; Count being 0
  // tells the two cases apart.
  return FPoints ? FPoints->GetPoint(Index) : TCloudPoint(0.0f, 0.0f, 0.0f);
}

TCloudPoint TCloudPointManager::FilePoint(uint64_t Index) {
  return FPoints ? FPoints->GetFilePoint(Index) : TCloudPoint(0.0f, 0.0f, 0.0f);
}

void TCloudPointManager::ClipVolumeChanged(TCloudPointClipVolume* /*AClipVolume*/) {
  if (OnClipBoxChange) OnClipBoxChange(this);
}

bool TCloudPointManager::HasTransformation() { return FPoints && FPoints->HasTransformation(); }

TMMatrix TCloudPointManager::Transformation() {
  // HasTransformation is false without a reader, so FPoints is not touched in that case.
  return HasTransformation() ? FPoints->Transformation() : IdentityMatrix;
}

TMMatrix TCloudPointManager::InverseTransformation() {
  return HasTransformation() ? FPoints->InverseTransformation() : IdentityMatrix;
}

template <class T>
T TCloudPointManager::ReadSetting(T& ARemembered, T (TCloudPointVisualisation::*AGet)() const) {
  // The visualisation's value wins while there is one, and reading it refreshes the remembered
  // copy. That copy is what a later visualisation starts with after this one is dropped.
  if (FVisualisation) ARemembered = (FVisualisation.get()->*AGet)();
  return ARemembered;
}

template <class T>
void TCloudPointManager::WriteSetting(T& ARemembered, T AValue, T ACurrent, void (TCloudPointVisualisation::*ASet)(T)) {
  // The public setters pass their own getter's result as ACurrent, so an unchanged value is not
  // passed to the visualisation again.
  if (AValue == ACurrent) return;
  ARemembered = AValue;
  if (FVisualisation) (FVisualisation.get()->*ASet)(AValue);
}

float TCloudPointManager::Brightness() { return ReadSetting(FBrightness, &TCloudPointVisualisation::Brightness); }

void TCloudPointManager::SetBrightness(float AValue) {
  WriteSetting(FBrightness, AValue, Brightness(), &TCloudPointVisualisation::SetBrightness);
}

float TCloudPointManager::Contrast() { return ReadSetting(FContrast, &TCloudPointVisualisation::Contrast); }

void TCloudPointManager::SetContrast(float AValue) {
  WriteSetting(FContrast, AValue, Contrast(), &TCloudPointVisualisation::SetContrast);
}

bool TCloudPointManager::EnableColor() {
  // Without colour the answer is false whatever is remembered, and the remembered value is not
  // touched.
  return HasColor() && ReadSetting(FEnableColor, &TCloudPointVisualisation::EnableColor);
}

void TCloudPointManager::SetEnableColor(bool AValue) {
  WriteSetting(FEnableColor, AValue, EnableColor(), &TCloudPointVisualisation::SetEnableColor);
}

bool TCloudPointManager::ColorisePoints() {
  return HasColor() && ReadSetting(FColorizePoints, &TCloudPointVisualisation::ColorizePoints);
}

void TCloudPointManager::SetColorisePoints(bool AValue) {
  WriteSetting(FColorizePoints, AValue, ColorisePoints(), &TCloudPointVisualisation::SetColorizePoints);
}

double TCloudPointManager::MaxMapCellSize() const {
  if (FSize.Unassigned()) return 0;
  // The edge of a cube of which 100000 fill the extents: a cloud of 100 by 100 by 10 has a volume
  // of 100000 and gives 1.
  return std::cbrt(FSize.Volume() / 100000.0);
}

void TCloudPointManager::Draw(IGraphics& View) {
  // Until a visualisation is loaded, the box of the extents stands in for the points. Undraw makes
  // the same choice, so it covers what was drawn.
  if (FVisualisation) View.Draw(*FVisualisation);
  else DrawCloudBox(FSize, View);
}

void TCloudPointManager::Undraw(IGraphics& View) {
  if (FVisualisation) FVisualisation->RenderNoColor(View);
  else DrawCloudBox(FSize, View);
}

// ---------------------------------------------------------------------------------------------
// Selections

TMaxMin TCloudPointManager::ModelBox(const TCloudPointTreeVolume& AVolume) {
  TMaxMin Box = AVolume.Size();
  // Leaf boxes are in file coordinates while selections are given in model coordinates, so a
  // leaf's box is transformed before the two are compared.
  if (HasTransformation()) TransformMaxMin(Box, FPoints->Transformation());
  return Box;
}

// Adds the points that pass ATest to the container. With a map only the leaves gathered by
// AVisitor are read, without one the whole file. AVisitor must be called only when FMap exists,
// because the callers' lambdas dereference it without a test.
template <class TVisitor, class TTest>
void TCloudPointManager::SelectRegion(TVisitor& AVisitor, const TTest& ATest, ICloudPointsCollector& ACloudContainer,
                                      IProgress* AProgress) {
  TCloudProgressRun Run(AProgress, SelectingCaption, "Capturing Points", true);
  if (!FPoints) return;
  if (FMap) {
    TCloudPointTreeVolumes Leaves;
    AVisitor(Leaves);
    const size_t N = static_cast<size_t>(Leaves.Count());
    for (size_t i = 0; i < N; ++i) {
      // A gathered leaf may lie only partly inside the region, so its points are still tested one
      // by one.
      for (const TCloudPoint P : Leaves.GetVolume(static_cast<int>(i))->Points())
        if (ATest(P)) ACloudContainer.Add(P);
      if (Run.Poll(static_cast<int64_t>(i * 100 / N))) return;
    }
    return;
  }
  const uint64_t N = FPoints->Count();
  ScanPoints([&](const std::vector<TCloudPoint>& ABlock, uint64_t ARead) {
    for (const TCloudPoint& P : ABlock)
      if (ATest(P)) ACloudContainer.Add(P);
    // The two conventions are opposite: Poll returns true to stop, the scan's visitor returns true
    // to go on.
    return !Run.Poll(PointPercent(ARead, N));
  });
}

// Reads the records in blocks of up to 65536 points, 983040 bytes, and hands each block over in
// model coordinates. False means that the visitor stopped the scan; having no dataset counts as a
// complete scan. The block is reused, so a visitor must copy what it wants to keep.
bool TCloudPointManager::ScanPoints(
    const std::function<bool(const std::vector<TCloudPoint>& ABlock, uint64_t ARead)>& AVisit) {
  if (!FPoints) return true;
  constexpr uint64_t BlockPoints = 1u << 16;
  std::vector<uint8_t> Bytes(static_cast<size_t>(BlockPoints * CloudPointRecordSize));
  std::vector<TCloudPoint> Block;
  Block.reserve(static_cast<size_t>(BlockPoints));
  // ReadPoints delivers raw records in file coordinates, so the transformation is fetched once
  // here and applied to each decoded point.
  const bool Moved = FPoints->HasTransformation();
  const TMMatrix M = FPoints->Transformation();
  const uint64_t N = FPoints->Count();
  uint64_t Read = 0;
  while (Read < N) {
    const uint64_t Got = FPoints->ReadPoints(std::min(BlockPoints, N - Read), Bytes.data(), Read);
    // A file shorter than its header says ends the scan where its records end.
    if (Got == 0) break;
    Block.clear();
    for (uint64_t K = 0; K < Got; ++K) {
      const TCloudPoint P = TCloudPoint::Decode(Bytes.data() + K * CloudPointRecordSize);
      Block.push_back(Moved ? P.Transform(M) : P);
    }
    Read += Got;
    if (!AVisit(Block, Read)) return false;
  }
  return true;
}

void TCloudPointManager::Select(const TMaxMin& ASize, ICloudPointsCollector& ACloudContainer, IProgress* AProgress) {
  auto Visit = [&](TCloudPointTreeVolumes& L) {
    // The visitor gathers candidate leaves into L, and the point test passed below makes the final
    // decision. The other region selections follow the same pattern.
    TCloudPointTreeBoxVisitor V(L, ASize);
    FMap->Visit(V);
  };
  SelectRegion(Visit, [&](const TCloudPoint& P) { return InMaxMin(ASize, P.X, P.Y, P.Z); }, ACloudContainer, AProgress);
}

void TCloudPointManager::Select(const TOrientatedBox& ABox, ICloudPointsCollector& ACloudContainer,
                                IProgress* AProgress) {
  auto Visit = [&](TCloudPointTreeVolumes& L) {
    TCloudPointTreeOrientatedBoxVisitor V(L, ABox);
    FMap->Visit(V);
  };
  SelectRegion(Visit, [&](const TCloudPoint& P) { return ABox.Contains(P.X, P.Y, P.Z); }, ACloudContainer, AProgress);
}

void TCloudPointManager::Select(const TMPlane& APlane, double AThickness, ICloudPointsCollector& ACloudContainer,
                                IProgress* AProgress) {
  auto Visit = [&](TCloudPointTreeVolumes& L) {
    TCloudPointTreePlaneVisitor V(L, APlane, AThickness);
    FMap->Visit(V);
  };
  SelectRegion(
      Visit, [&](const TCloudPoint& P) { return DistanceFromPointToPlane(APlane, P) < AThickness; }, ACloudContainer,
      AProgress);
}

void TCloudPointManager::Select(const TMPlane& APlane, double AThickness, const TMaxMin& ASize,
                                ICloudPointsCollector& ACloudContainer, IProgress* AProgress) {
  auto Visit = [&](TCloudPointTreeVolumes& L) {
    TCloudPointTreeBoxPlaneVisitor V(L, APlane, AThickness, ASize);
    FMap->Visit(V);
  };
  SelectRegion(
      Visit,
      [&](const TCloudPoint& P) {
        // A point must pass both tests; one outside the box never reaches the distance
        // calculation.
        return InMaxMin(ASize, P.X, P.Y, P.Z) && DistanceFromPointToPlane(APlane, P) < AThickness;
      },
      ACloudContainer, AProgress);
}

void TCloudPointManager::Select(uint64_t ACount, ICloudPointsCollector& ACloudContainer, IProgress* AProgress) {
  TCloudProgressRun Run(AProgress, SelectingCaption, "Sampling Points", true);
  if (!FPoints || ACount == 0) return;
  const uint64_t N = FPoints->Count();
  // ACount sets the spacing and is not an upper limit: 10 points with 4 wanted give a step of 2
  // and the five points 0, 2, 4, 6 and 8. The lower bound of 1 keeps the loop moving when more
  // points are wanted than exist.
  const uint64_t Step = std::max<uint64_t>(N / ACount, 1);
  for (uint64_t i = 0; i < N; i += Step) {
    ACloudContainer.Add(FPoints->GetPoint(i));
    const uint64_t Next = i + Step;
    // Progress is polled only where the next index is a multiple of 1000; with a step of 300 that
    // first happens at 3000.
    if (Next % 1000 == 0 && Run.Poll(PointPercent(Next, N))) return;
  }
}

// Picks evenly spaced points from a region in two passes over the map. The first counts the
// qualifying points of each leaf, which gives the total and so the step. The second treats the
// leaves as one long sequence and takes each point whose number falls on a step.
template <class TVisitor, class TTest>
void TCloudPointManager::SampleRegion(uint64_t ACount, TVisitor& AVisitor, const TMaxMin* ABox, const TTest& ATest,
                                      ICloudPointsCollector& ACloudContainer, IProgress* AProgress) {
  if (!FPoints) return;
  if (!FMap) {
    SampleRegionWithoutMap(ACount, ATest, ACloudContainer, AProgress);
    return;
  }
  TCloudProgressRun Run(AProgress, SelectingCaption, "Capturing Map - Stage 1 of 2", true);
  TCloudPointTreeVolumes Candidates;
  AVisitor(Candidates);
  struct TQualified {
    TCloudPointTreeVolume* Leaf;
    bool Whole;
    uint64_t Inside;
  };
  std::vector<TQualified> Qualified;
  uint64_t Total = 0;
  const size_t N = static_cast<size_t>(Candidates.Count());
  int64_t Reported = -1;
  for (size_t i = 0; i < N; ++i) {
    TCloudPointTreeVolume* Leaf = Candidates.GetVolume(static_cast<int>(i));
    // Without an axis-aligned box the relation is taken as 1, so each candidate leaf has its
    // points tested.
    const int Relation = ABox ? MaxMinRelation(*ABox, ModelBox(*Leaf)) : 1;
    if (Relation == 2) {
      // A leaf strictly inside the box qualifies as a whole, so its length serves as the count and
      // its points need not be read in this pass.
      Qualified.push_back({Leaf, true, Leaf->RangeLength()});
      Total += Leaf->RangeLength();
    } else if (Relation == 1) {
      uint64_t Inside = 0;
      for (const TCloudPoint P : Leaf->Points()) Inside += ATest(P) ? 1 : 0;
      if (Inside > 0) {
        Qualified.push_back({Leaf, false, Inside});
        Total += Inside;
      }
    }
    const int64_t Percent = LeafPercent(i, N);
    // Polling only when the whole percentage changes limits it to 101 calls for a stage, however
    // many leaves there are. The start value of -1 makes the first leaf report.
    if (Percent != Reported) {
      Reported = Percent;
      if (Run.Poll(Percent)) break;
    }
  }
  // Leaves before the division by ACount below.
  if (ACount == 0) return;
  BeginStage(AProgress, "Sampling Points - Stage 2 of 2");
  const uint64_t Step = std::max<uint64_t>(Total / ACount, 1);
  // Next is the number of the next wanted point, counted from the start of the current leaf.
  // Leaves with 5 and 4 qualifying points and ACount 3 give a total of 9 and a step of 3. The
  // first leaf supplies 0 and 3 and leaves Next at 6, which becomes 1 in the second leaf, number 6
  // of the whole sequence.
  uint64_t Next = 0;
  Reported = -1;
  for (size_t q = 0; q < Qualified.size(); ++q) {
    const TQualified& Q = Qualified[q];
    TCloudPointTreeNodePoints& Points = Q.Leaf->Points();
    if (Q.Whole) {
      // Wanted points of a whole leaf are fetched directly by index, without walking over the
      // others.
      for (; Next < Q.Inside; Next += Step) ACloudContainer.Add(Points.GetPoint(Next));
    } else {
      // Number counts only the points that pass, so it matches the count made in the first pass.
      uint64_t Number = 0;
      for (const TCloudPoint P : Points) {
        if (!ATest(P)) continue;
        if (Number == Next) {
          ACloudContainer.Add(P);
          Next += Step;
        }
        ++Number;
      }
    }
    // The subtraction cannot go below zero: both branches leave Next at or beyond the leaf's
    // count, even if no point was taken from it. This depends on ATest giving the same answers in
    // both passes.
    Next -= Q.Inside;
    const int64_t Percent = LeafPercent(q, Qualified.size());
    if (Percent != Reported) {
      Reported = Percent;
      if (Run.Poll(Percent)) return;
    }
  }
}

// The number of points in the region is known only after a full pass, so they are first copied to
// a temporary file and then sampled from it at even steps. They are written in model coordinates,
// as GetPoint returns them.
template <class TTest>
void TCloudPointManager::SampleRegionWithoutMap(uint64_t ACount, const TTest& ATest,
                                                ICloudPointsCollector& ACloudContainer, IProgress* AProgress) {
  TCloudProgressRun Run(AProgress, SelectingCaption, "Capturing Points in Clip Volume - Stage 1 of 2", true);
  if (ACount == 0) return;
  const uint64_t N = FPoints->Count();
  // Declared ahead of the writer and the reader, so it is destroyed after both have let go of the
  // file.
  TTempFileName Temporary("tmp");
  uint64_t Captured;
  {
    TCloudPointOutputFile Writer(Temporary.FileName(), DefaultCloudPointPageSize, true);
    for (uint64_t i = 0; i < N; ++i) {
      const TCloudPoint P = FPoints->GetPoint(i);
      if (ATest(P)) Writer.Add(P);
      if ((i + 1) % 1000 == 0 && Run.Poll(PointPercent(i + 1, N))) break;
    }
    // The count is taken while the writer exists; the block then closes it before the reader opens
    // the same file.
    Captured = Writer.Count();
    Writer.Close();
  }
  if (Captured == 0) return;
  BeginStage(AProgress, "Sampling Points in Clip Volume - Stage 2 of 2");
  TCloudPointPageFile Reader(Temporary.FileName(), DefaultCloudPointPageSize);
  const uint64_t Count = Reader.Count();
  const uint64_t Step = std::max<uint64_t>(Count / ACount, 1);
  for (uint64_t i = 0; i < Count; i += Step) {
    ACloudContainer.Add(Reader.GetPoint(i));
    const uint64_t Next = i + Step;
    if (Next % 1000 == 0 && Run.Poll(PointPercent(Next, N))) return;
  }
}

void TCloudPointManager::Select(uint64_t ACount, const TMaxMin& ASize, ICloudPointsCollector& ACloudContainer,
                                IProgress* AProgress) {
  auto Visit = [&](TCloudPointTreeVolumes& L) {
    TCloudPointTreeBoxVisitor V(L, ASize);
    FMap->Visit(V);
  };
  // Passing the box lets SampleRegion accept enclosed leaves without testing their points.
  SampleRegion(ACount, Visit, &ASize, [&](const TCloudPoint& P) { return InMaxMin(ASize, P.X, P.Y, P.Z); },
               ACloudContainer, AProgress);
}

void TCloudPointManager::Select(uint64_t ACount, const TOrientatedBox& AOrientatedBox,
                                ICloudPointsCollector& ACloudContainer, IProgress* AProgress) {
  auto Visit = [&](TCloudPointTreeVolumes& L) {
    TCloudPointTreeOrientatedBoxVisitor V(L, AOrientatedBox);
    FMap->Visit(V);
  };
  // An oriented box cannot be compared by MaxMinRelation, which takes axis-aligned ones, hence the
  // null box.
  SampleRegion(ACount, Visit, nullptr, [&](const TCloudPoint& P) { return AOrientatedBox.Contains(P.X, P.Y, P.Z); },
               ACloudContainer, AProgress);
}

// Picks a point under the mouse in two steps: the first leaf along the ray, then the best point in
// that leaf alone. Without a map nothing can be picked. The result can be false with
// ASelectedVolume set, when a leaf was hit but none of its points was near enough; ASelectedPoint
// is then left unchanged.
bool TCloudPointManager::Select(const TPoint& AScreenPoint, double AMinScreenDistance, IGraphics& AView,
                                TCloudPoint& ASelectedPoint, TCloudPointTreeVolume*& ASelectedVolume) {
  ASelectedVolume = nullptr;
  auto Nothing = [&] {
    ASelectedPoint.X = ASelectedPoint.Y = ASelectedPoint.Z = 0;
    return false;
  };
  if (!FMap || !FPoints) return Nothing();
  const TMVectorLine Ray = AView.MouseRay(AScreenPoint);
  TCloudPointTreeVolumes Leaves;
  TCloudPointTreeLineVisitor Visitor(Leaves, Ray);
  FMap->Visit(Visitor);
  double Nearest = std::numeric_limits<double>::max();
  for (TCloudPointTreeVolume* Leaf : Leaves) {
    TMSegment Segment;
    if (!Leaf->Intersects(Ray, Segment)) continue;
    double T = 0;
    // T is the position along the ray of the point closest to the segment's P1, and the leaf with
    // the smallest T wins.
    PointOnLineClosestToPoint(Ray, Segment.P1, T);
    if (!ASelectedVolume || T < Nearest) {
      Nearest = T;
      ASelectedVolume = Leaf;
    }
  }
  if (!ASelectedVolume) return Nothing();
  bool Found = false;
  double Best = std::numeric_limits<double>::max();
  for (const TCloudPoint P : ASelectedVolume->Points()) {
    const TPoint Screen = AView.WorldToScreen(TMVector(P));
    const double Pixels = std::hypot(static_cast<double>(Screen.X - AScreenPoint.X), static_cast<double>(Screen.Y - AScreenPoint.Y));
    // AMinScreenDistance acts as an exclusive upper limit in pixels: a point 3 across and 4 down
    // is 5 away and is skipped when the limit is 5. Among the points that remain, the distance to
    // the ray in space decides, not the pixels.
    if (Pixels >= AMinScreenDistance) continue;
    const double Distance = DistanceFromPointToLine(TMVector(P), Ray);
    if (Distance < Best) {
      Best = Distance;
      ASelectedPoint = P;
      Found = true;
    }
  }
  return Found;
}

void TCloudPointManager::Select(const TRect& /*ARect*/, IGraphics& /*AView*/, ICloudPointsCollector& /*ACloudContainer*/) {}

// ---------------------------------------------------------------------------------------------
// The visualisation file

template <class TSample>
void TCloudPointManager::WriteSample(const std::string& AFileName, const TSample& ASample) {
  TCloudPointOutputFile Writer(AFileName, DefaultCloudPointPageSize, true);
  // The sample takes over the dataset's colour flag. The writer is itself the collector that the
  // Select calls fill.
  Writer.SetHasColor(HasColor());
  ASample(Writer);
  Writer.Close();
}

void TCloudPointManager::BuildVisualisation(uint64_t ACount, const std::string& AFileName, IProgress* AProgress) {
  // Returning before the writer is created leaves an existing file of that name alone.
  if (ACount == 0) return;
  WriteSample(AFileName, [&](TCloudPointOutputFile& W) { Select(ACount, W, AProgress); });
}

void TCloudPointManager::BuildVisualisation(uint64_t ACount, const TMaxMin& ASize, const std::string& AFileName,
                                            IProgress* AProgress) {
  if (ACount == 0) return;
  WriteSample(AFileName, [&](TCloudPointOutputFile& W) { Select(ACount, ASize, W, AProgress); });
}

void TCloudPointManager::BuildVisualisation(uint64_t ACount, const TOrientatedBox& AOrientatedBox,
                                            const std::string& AFileName, IProgress* AProgress) {
  if (ACount == 0) return;
  WriteSample(AFileName, [&](TCloudPointOutputFile& W) { Select(ACount, AOrientatedBox, W, AProgress); });
}

void TCloudPointManager::BuildVisualisation(uint64_t ACount, const TCloudPointClipVolume& AClipVolume,
                                            const std::string& AFileName, IProgress* AProgress) {
  // The clip volume restricts the sample only while it is enabled; otherwise the whole dataset is
  // sampled.
  if (AClipVolume.Enabled()) BuildVisualisation(ACount, AClipVolume.Size(), AFileName, AProgress);
  else BuildVisualisation(ACount, AFileName, AProgress);
}

void TCloudPointManager::BuildVisualisation(uint64_t ACount, IProgress* AProgress) {
  if (!FPoints || !FileExists(FFileName)) return;
  const std::string VisualisationFile = WithExtension(FFileName, ".visualisation");
  BuildVisualisation(ACount, *FClipVolume, VisualisationFile, AProgress);
  // With ACount 0 nothing was written, so the file may be missing; one left from an earlier run is
  // loaded as it is.
  if (!FileExists(VisualisationFile)) return;
  LoadVisualisation(VisualisationFile);
}

void TCloudPointManager::BuildVisualisation(uint64_t ACount, const TMaxMin& AClipVolume, IProgress* AProgress) {
  if (!FPoints || !FileExists(FFileName)) return;
  // The box becomes the manager's own clip volume and stays enabled afterwards, so later builds
  // that use that volume are limited to it as well.
  FClipVolume->SetSize(AClipVolume);
  FClipVolume->SetEnabled(true);
  BuildVisualisation(ACount, AProgress);
}

// ---------------------------------------------------------------------------------------------
// TCloudPointManagers

void TCloudPointManagers::Delete(TCloudPointManager* AManager) {
  const int Index = IndexOf(AManager);
  // A manager that is not in the list gives -1 and is ignored.
  if (Index >= 0) Delete(Index);
}

void TCloudPointManagers::Delete(int Index) {
  if (Index < 0 || Index >= Count()) return;
  // Later entries move down by one, so indices held by callers past this position are no longer
  // valid.
  FList.erase(FList.begin() + Index);
}

int TCloudPointManagers::IndexOf(const TCloudPointManager* AManager) const {
  const auto It = std::find(FList.begin(), FList.end(), AManager);
  return It == FList.end() ? -1 : static_cast<int>(It - FList.begin());
}

} // namespace hulvane
