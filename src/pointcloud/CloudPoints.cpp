/*
 * Stores point clouds as fixed-size records in binary files, as text and as a list in memory.
 * TCloudPointPageFile decodes the header, then serves points from one buffered page that it
 * reloads when an index falls outside it; TCloudPointPageFilePage lays a window with its own
 * buffer over the same file. TCloudPointOutputFile gathers records in a buffer, creates its file
 * when something must first be written, and completes the header in Close. A transformation leaves
 * the stored records alone: it lives in the header and is applied to each point as GetPoint
 * returns it.
 */
#include "pointcloud/CloudPoints.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

#include <GL/gl.h>

#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/InOutError.h"
#include "foundation/PlatformServices.h"
#include "foundation/ZtWinTools.h"
#include "pointcloud/CloudPointTreeMap.h"

namespace hulvane {

// ---------------------------------------------------------------------------------------------
// Drawing: the only OpenGL calls of the library.

void DrawCloudPointsGL(TCloudPoints& APoints) {
  // Only positions are sent, so the points take the current OpenGL colour.
  glBegin(GL_POINTS);
  const uint64_t N = APoints.Count();
  for (uint64_t i = 0; i < N; ++i) {
    const TCloudPoint P = APoints.GetPoint(i);
    glVertex3f(P.X, P.Y, P.Z);
  }
  glEnd();
}

void TCloudPointList::Draw(IGraphics& /*View*/) { DrawCloudPointsGL(*this); }

// ---------------------------------------------------------------------------------------------
// Progress

TCloudProgressRun::TCloudProgressRun(IProgress* AProgress, const std::string& ACaption,
                                     const std::string& AMessage, bool ACaptionOnlyWhenEmpty)
    : FProgress(AProgress) {
  // Without a progress object the whole run does nothing, so callers need no null checks of their
  // own.
  if (!FProgress) return;
  // With ACaptionOnlyWhenEmpty, a caption already set, for instance by an enclosing operation, is
  // kept.
  if (!ACaptionOnlyWhenEmpty || FProgress->GetCaption().empty()) FProgress->SetCaption(ACaption);
  FProgress->SetMessage(AMessage);
  FProgress->BeginProgress();
}

// Ends the progress on every way out of the caller's scope, including an exception or a cancelled
// loop.
TCloudProgressRun::~TCloudProgressRun() {
  if (FProgress) FProgress->EndProgress();
}

// Returns true when the caller should stop. Messages are handled before the cancel flag is read,
// so a cancel raised while they are handled is seen by the same call.
bool TCloudProgressRun::Poll(int64_t APercent) {
  if (!FProgress) return false;
  FProgress->SetProgress(static_cast<int32_t>(std::clamp<int64_t>(APercent, 0, 100)));
  PlatformServices().ProcessMessages();
  return FProgress->GetCancel();
}

namespace {

// The part is widened before the multiplication, so a large count cannot overflow 64 bits. The
// result is cut, not rounded: 1 of 3 gives 33. An empty whole counts as finished and avoids a
// division by zero.
int64_t Percent(uint64_t APart, uint64_t AWhole, int64_t AScale = 100) {
  if (AWhole == 0) return AScale;
  return static_cast<int64_t>(static_cast<long double>(APart) * AScale / static_cast<long double>(AWhole));
}

std::string TrimmedLine(std::string ALine) {
  // The carriage return matters because the text files are opened in binary mode, where a line
  // ending in CR LF keeps its CR after getline.
  while (!ALine.empty() && (ALine.back() == '\r' || ALine.back() == ' ' || ALine.back() == '\t'))
    ALine.pop_back();
  size_t Start = 0;
  while (Start < ALine.size() && (ALine[Start] == ' ' || ALine[Start] == '\t')) ++Start;
  return ALine.substr(Start);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TCloudPoints

void TCloudPoints::OutputToTextFile(const std::string& AFileName, TCloudPointFileSeparator ASeparator,
                                    IProgress* AProgress) {
  // Binary mode keeps each line end a single newline byte on every platform; an existing file is
  // emptied.
  std::ofstream F(AFileName, std::ios::binary | std::ios::trunc);
  if (!F) throw EInOutError(LastIOResultMessage());
  TCloudProgressRun Run(AProgress, "Outputting Points", "Writing Points to Text File...", true);
  const char* Pattern = ASeparator == fsComma ? "%0.3f,%0.3f,%0.3f" : "%0.3f %0.3f %0.3f";
  const uint64_t N = Count();
  for (uint64_t i = 0; i < N; ++i) {
    const TCloudPoint P = GetPoint(i);
    F << FormatWithDecimalPoint(Pattern, P.X, P.Y, P.Z) << '\n';
    if (!F) throw EInOutError(LastIOResultMessage());
    // Polled after points 0, 1000, 2000 and so on, to keep message handling from slowing the loop.
    // Cancelling raises no error: the file is closed with the points written so far.
    if (i % 1000 == 0 && Run.Poll(Percent(i, N))) break;
  }
  F.close();
  // Buffered text may reach the disk only on closing, so a full disk can first show up here.
  if (F.fail()) throw EInOutError(LastIOResultMessage());
}

// ---------------------------------------------------------------------------------------------
// TCloudPointList

TCloudPoint TCloudPointList::GetPoint(uint64_t Index) {
  if (Index >= FList.size()) throw EListError(Format("List index out of bounds (%d)", Index));
  return FList[Index];
}

// The count is read once before the loop, so adding a list to itself doubles it and still ends. A
// source above the limit is ignored as a whole, without an error.
void TCloudPointList::Add(TCloudPoints& APoints) {
  const uint64_t N = APoints.Count();
  if (N > MaxCloudPointListCount) return;
  for (uint64_t i = 0; i < N; ++i) FList.push_back(APoints.GetPoint(i));
}

// An index outside the list is ignored. Later points move down by one, so indices held elsewhere
// shift.
void TCloudPointList::Delete(int64_t Index) {
  if (Index < 0 || static_cast<uint64_t>(Index) >= FList.size()) return;
  FList.erase(FList.begin() + Index);
}

void TCloudPointList::LoadFromFile(const std::string& AFileName) {
  TCloudPointPageFile File(AFileName, DefaultCloudPointPageSize);
  // Checked before Clear, so a file that is refused leaves the current list untouched.
  if (File.Count() > MaxCloudPointListCount)
    throw EReadError(Format("TCloudPointList.LoadFromFile - %s holds too many points (%d)", AFileName, File.Count()));
  Clear();
  FList.reserve(static_cast<size_t>(File.Count()));
  for (const TCloudPoint P : File) FList.push_back(P);
}

void TCloudPointList::SaveToFile(const std::string& AFileName) {
  TCloudPointOutputFile Output(AFileName, DefaultCloudPointPageSize, true);
  Output.Add(*this);
  // Called explicitly so that a write error reaches the caller; the destructor would swallow it.
  Output.Close();
}

void TCloudPointList::LoadFromPointList(const std::string& AFileName) {
  std::ifstream F(AFileName, std::ios::binary);
  if (!F) throw EInOutError(LastIOResultMessage(2));
  std::ostringstream Text;
  Text << F.rdbuf();
  // The parser knows only the text, so the file name is added to its message here.
  try {
    LoadFromPointListText(Text.str());
  } catch (const EReadError& E) {
    throw EReadError(E.Message() + " in " + AFileName);
  }
}

// Expects a first line whose content is not checked, a second with the count after an equals sign,
// then one point per line. Points are gathered in a local vector and moved into the list at the
// very end, so a failure on any line leaves the list as it was. Lines after the claimed count are
// not read.
void TCloudPointList::LoadFromPointListText(const std::string& AText) {
  std::istringstream In(AText);
  std::string Line;
  const auto Fail = [](int ALine, const std::string& AWhat) {
    throw EReadError(Format("TCloudPointList.LoadFromPointList - %s, line %d", AWhat, ALine));
  };
  if (!std::getline(In, Line)) Fail(1, "The file is empty");
  if (!std::getline(In, Line)) Fail(2, "The number of points is missing");
  const size_t Equals = Line.find('=');
  if (Equals == std::string::npos) Fail(2, "The number of points is missing");
  const std::string CountText = TrimmedLine(Line.substr(Equals + 1));
  uint64_t Claimed = 0;
  // At most 19 digits are accepted: 9999999999999999999 is still below 2^64, so stoull cannot
  // overflow. Requiring digits alone also refuses a sign.
  if (CountText.empty() || CountText.size() > 19 ||
      !std::all_of(CountText.begin(), CountText.end(), [](char c) { return c >= '0' && c <= '9'; }))
    Fail(2, "\"" + CountText + "\" is not a number of points");
  Claimed = std::stoull(CountText);
  // The count is only a claim: the points are read line by line, never reserved for.
  std::vector<TCloudPoint> Points;
  for (uint64_t i = 0; i < Claimed; ++i) {
    const int LineNumber = static_cast<int>(std::min<uint64_t>(i + 3, INT32_MAX));
    if (!std::getline(In, Line)) Fail(LineNumber, Format("The file ends before point %d of %d", i + 1, Claimed));
    std::istringstream Fields(Line);
    std::string Word[3], Extra;
    Fields >> Word[0] >> Word[1] >> Word[2];
    double V[3];
    // The third word must exist and a fourth must not, so "1 2" and "1 2 3 4" are both refused.
    // The next line also refuses infinities and NaN.
    bool Good = !Word[2].empty() && !(Fields >> Extra);
    for (int k = 0; Good && k < 3; ++k) Good = TryTextToFloat(Word[k], V[k]) && std::isfinite(V[k]);
    if (!Good) Fail(LineNumber, "\"" + TrimmedLine(Line) + "\" is not three numbers");
    Points.emplace_back(TMVector{V[0], V[1], V[2]});
  }
  FList = std::move(Points);
}

void TCloudPointList::SaveToPointList(const std::string& AFileName) {
  std::ofstream F(AFileName, std::ios::binary | std::ios::trunc);
  if (!F) throw EInOutError(LastIOResultMessage());
  // Writes the layout LoadFromPointListText expects: a heading line, the count after an equals
  // sign, then three numbers separated by spaces.
  F << "[TCloudPointList]\n" << "NumPoints=" << FList.size() << '\n';
  for (const TCloudPoint& P : FList) F << FormatWithDecimalPoint("%0.6f %0.6f %0.6f", P.X, P.Y, P.Z) << '\n';
  F.close();
  if (F.fail()) throw EInOutError(LastIOResultMessage());
}

// ---------------------------------------------------------------------------------------------
// TCloudPointPageFile

TCloudPointPageFile::TCloudPointPageFile(const std::string& AFileName, uint32_t APageSize)
    : TCloudPointPageFile(std::make_unique<TPointFileStream>(AFileName, TPointFileStream::fmOpenReadWrite),
                          APageSize) {}

TCloudPointPageFile::TCloudPointPageFile(std::unique_ptr<TPointStream> AStream, uint32_t APageSize)
    : FStream(std::move(AStream)) {
  // Refused first, since paging with room for no points could never reach a requested index.
  if (APageSize == 0) throw Exception("TCloudPointPageFile.Create - The page size must be at least one point");
  FSize.Clear();
  // Must precede the sizing of the page, which depends on FCount.
  ReadHeader();
  FPageSize = APageSize;
  // A small file gets a page of just its own size: 250 points with a requested page of 1000
  // allocate 250 records, and the single load below holds the whole file.
  if (FCount * CloudPointRecordSize < 1073741823ull && FCount < APageSize) FPageSize = static_cast<uint32_t>(FCount);
  FPage.assign(static_cast<size_t>(FPageSize) * CloudPointRecordSize, 0);
  LoadPage(0);
}

// Tells three layouts apart. Without the marker the whole file is records; a known version with
// the expected header size is decoded in full; any other marked file yields only its start and
// count. The final check compares the start with the file size before subtracting, so the
// subtraction cannot wrap, and divides instead of multiplying, so a huge claimed count cannot
// overflow.
void TCloudPointPageFile::ReadHeader() {
  const uint64_t FileSize = FStream->Size();
  // Holds the marker, the version at byte 5, the header size at 9, the start of the points at 13
  // and their count at 21, which ends at byte 29.
  uint8_t First[29] = {};
  FStream->Seek(0);
  const size_t Got = FStream->Read(First, sizeof First);
  FTransformation = IdentityMatrix;
  FInverseTransformation = IdentityMatrix;
  if (!TCloudPointDatabaseHeader::HasMarker(First, Got)) {
    FFormatVersionNumber = 0;
    FPointsStartIndex = 0;
    // The division drops an incomplete record at the end of the file.
    FCount = FileSize / CloudPointRecordSize;
    return;
  }
  if (Got < sizeof First) throw EReadError("TCloudPointPageFile.ReadHeader - The file ends inside its header");
  const int32_t Version = pcdb::GetI32(First + 5);
  const int32_t HeaderSize = pcdb::GetI32(First + 9);
  FFormatVersionNumber = Version;
  if ((Version == 1 || Version == 2) && HeaderSize == CloudPointHeaderSize) {
    TCloudPointDatabaseHeader::TBytes Bytes{};
    FStream->Seek(0);
    FStream->ReadExactly(Bytes.data(), Bytes.size(), "TCloudPointPageFile.ReadHeader - The file ends inside its header");
    const TCloudPointDatabaseHeader H = TCloudPointDatabaseHeader::Decode(Bytes);
    FPointsStartIndex = H.PointsStart;
    FCount = H.PointsCount;
    FSize = H.Size;
    FHasTransformation = H.HasTransformation;
    FTransformation = H.HasTransformation ? H.Transformation : IdentityMatrix;
    FInverseTransformation = MatrixInverse(FTransformation);
    FMapStartIndex = H.MapStart;
    FHasColor = H.HasColor;
    FHasMap = H.HasMap;
    // WriteHeader writes only when this is set, so the other two layouts never get a header
    // written over their contents.
    FHasHeader = true;
    FHasSize = true;
    // The map must begin after the header and inside the file, because ReadMap seeks there without
    // a further check.
    if (FHasMap && (FMapStartIndex < CloudPointHeaderSize || FMapStartIndex >= FileSize))
      throw EReadError(Format("TCloudPointPageFile.ReadHeader - The map start %d lies outside the file (%d bytes)",
                              FMapStartIndex, FileSize));
  } else {
    FPointsStartIndex = pcdb::GetU64(First + 13);
    FCount = pcdb::GetU64(First + 21);
  }
  // A count or start the file cannot hold is refused before a page is sized from it.
  if (FPointsStartIndex > FileSize || FCount > (FileSize - FPointsStartIndex) / CloudPointRecordSize)
    throw EReadError(Format("TCloudPointPageFile.ReadHeader - The header claims %d points from byte %d, "
                            "more than the file of %d bytes holds",
                            FCount, FPointsStartIndex, FileSize));
}

// Near the end the page is moved back so that it stays full: with 250 points and pages of 100, a
// request for 200 loads 150 to 249. The requested index is therefore in the page but not always
// its first record.
void TCloudPointPageFile::LoadPage(uint64_t AIndex) {
  ++FPageLoads;
  uint64_t Start = AIndex;
  if (Start + FPageSize > FCount) Start = FCount > FPageSize ? FCount - FPageSize : 0;
  FPagePosition = Start;
  if (FPageSize == 0) return;
  FStream->Seek(FPointsStartIndex + Start * CloudPointRecordSize);
  const size_t Got = FStream->Read(FPage.data(), FPage.size());
  // A short read would otherwise leave records of the former page behind the new ones.
  if (Got < FPage.size()) std::memset(FPage.data() + Got, 0, FPage.size() - Got);
}

// Returns the point as stored, without the transformation. The range check comes first, so the
// page arithmetic below can rely on an index that exists.
TCloudPoint TCloudPointPageFile::GetFilePoint(uint64_t Index) {
  if (Index >= FCount) throw EListError(Format("TCloudPointPageFile.GetPoint - Point index %d out of range (%d points)", Index, FCount));
  if (Index < FPagePosition || Index - FPagePosition >= FPageSize) {
    // Loads ahead in the direction of travel. Going forward, the page starts at the index; going
    // backward, it ends there: index 140 with pages of 100 loads 41 to 140, so stepping down to 41
    // needs no further read.
    if (Index > FPagePosition) LoadPage(Index);
    else LoadPage(Index < FPageSize ? 0 : Index - FPageSize + 1);
  }
  return TCloudPoint::Decode(FPage.data() + (Index - FPagePosition) * CloudPointRecordSize);
}

TCloudPoint TCloudPointPageFile::GetPoint(uint64_t Index) {
  const TCloudPoint P = GetFilePoint(Index);
  return FHasTransformation ? P.Transform(FTransformation) : P;
}

TMaxMin TCloudPointPageFile::Size() const {
  TMaxMin B = FSize;
  // A cleared box has no corners worth moving, so it is returned as it is.
  if (FHasTransformation && !B.Unassigned()) {
    TransformMaxMin(B, FTransformation);
    // A moved point is rounded to single precision, which can put it just outside the moved box
    // of the stored extents; a map laid over that box must still hold every point.
    const auto Widen = [](double& AMin, double& AMax) {
      // The margin grows with the coordinates because the spacing of single-precision numbers
      // does: at 4194304 it is just over 1. The constant keeps it above zero for a bound at the
      // origin.
      const double Margin = std::max(std::abs(AMin), std::abs(AMax)) * 0x1p-22 + 1e-9;
      AMin -= Margin;
      AMax += Margin;
    };
    Widen(B.MinX, B.MaxX);
    Widen(B.MinY, B.MaxY);
    Widen(B.MinZ, B.MaxZ);
  }
  return B;
}

void TCloudPointPageFile::Transform(const TMMatrix& AMatrix) {
  // The operands cannot be swapped, as matrix multiplication depends on order. Without an earlier
  // transformation the new matrix is taken as it is.
  FTransformation = FHasTransformation ? MatrixMultiply(AMatrix, FTransformation) : AMatrix;
  FHasTransformation = true;
  // Kept in step with FTransformation, because callers use the inverse to undo the transformation
  // on points they hold.
  FInverseTransformation = MatrixInverse(FTransformation);
  WriteHeader();
}

void TCloudPointPageFile::ResetTransformation() {
  FTransformation = IdentityMatrix;
  FInverseTransformation = IdentityMatrix;
  FHasTransformation = false;
  WriteHeader();
}

TMaxMin TCloudPointPageFile::CalculateSize(IProgress* AProgress) {
  TCloudProgressRun Run(AProgress, "Processing Cloud", "Calculating Bound Box...", false);
  FSize.Clear();
  for (uint64_t i = 0; i < FCount; ++i) {
    const TCloudPoint P = GetPoint(i);
    FSize.Add(P.X, P.Y, P.Z);
    if ((i + 1) % 1000 == 0) {
      if (AProgress) AProgress->SetMessage("Calculating Bound Box...");
      if (Run.Poll(Percent(i + 1, FCount))) break;
    }
  }
  FHasSize = true;
  WriteHeader();
  return FSize;
}

void TCloudPointPageFile::WriteHeader() {
  // For a file without a full header a transformation therefore lasts only as long as this object.
  if (!FHasHeader) return;
  TCloudPointDatabaseHeader H;
  H.VersionNumber = FFormatVersionNumber;
  H.PointsStart = FPointsStartIndex;
  H.PointsCount = FCount;
  H.Size = FSize;
  H.HasTransformation = FHasTransformation;
  H.Transformation = FTransformation;
  H.MapStart = FMapStartIndex;
  H.HasColor = FHasColor;
  H.HasMap = FHasMap;
  const auto Bytes = H.Encode();
  // Written in place at the start of the file. The stream is left behind the header, which is
  // harmless because LoadPage, ReadPoints and ReadMap each seek first.
  FStream->Seek(0);
  if (FStream->Write(Bytes.data(), Bytes.size()) != Bytes.size()) throw EInOutError(LastIOResultMessage());
}

void TCloudPointPageFile::ReadMap(TCloudPointTreeMap& AMap) {
  if (!FHasMap) return;
  FStream->Seek(FMapStartIndex);
  // Version 1 files hold their map in a layout of their own, so the version read from the header
  // picks the loader.
  if (FFormatVersionNumber == 1) AMap.LoadFromStreamVersion1(*FStream);
  else AMap.LoadFromStream(*FStream);
}

// Copies encoded records straight into ABuffer, which must have room for ACount of them. It
// bypasses the page and applies no transformation. The result is the number of whole records read,
// which is smaller than asked at the end of the points or in a truncated file, and 0 beyond the
// end.
uint64_t TCloudPointPageFile::ReadPoints(uint64_t ACount, uint8_t* ABuffer, uint64_t AIndex) {
  if (AIndex >= FCount || ACount == 0) return 0;
  ACount = std::min(ACount, FCount - AIndex);
  FStream->Seek(FPointsStartIndex + AIndex * CloudPointRecordSize);
  return FStream->Read(ABuffer, static_cast<size_t>(ACount * CloudPointRecordSize)) / CloudPointRecordSize;
}

// ---------------------------------------------------------------------------------------------
// TCloudPointPageFilePage

TCloudPointPageFilePage::TCloudPointPageFilePage(uint64_t AMaxPageSize, TCloudPointPageFile& APageFile)
    : FPageFile(APageFile), FMaxPageSize(std::clamp<uint64_t>(AMaxPageSize, 1, MaxCloudPointWindowSize)) {
  // The buffer is sized once for the largest window. FPageSize, set by each load, says how many of
  // its records are valid.
  FPage.assign(static_cast<size_t>(FMaxPageSize * CloudPointRecordSize), 0);
  LoadPage(0);
}

void TCloudPointPageFilePage::LoadPage(uint64_t AIndex) {
  const uint64_t N = FPageFile.Count();
  // An index past the end shows the last full window: with 250 points and a window of 100 it
  // starts at 150. An index inside the file is kept, so 200 loads only 50 records.
  if (AIndex >= N) AIndex = N > FMaxPageSize ? N - FMaxPageSize : 0;
  ++FLoads;
  FPagePosition = AIndex;
  FPageSize = FPageFile.ReadPoints(FMaxPageSize, FPage.data(), AIndex);
}

void TCloudPointPageFilePage::LoadRange(uint64_t ACount, uint64_t AStart) {
  const uint64_t N = FPageFile.Count();
  const uint64_t Length = std::min(ACount, FMaxPageSize);
  // Moves a range that runs over the end back so that it keeps its length: 80 points from 200 of
  // 250 start at 170. Comparing Length with N - AStart, after AStart > N is ruled out, avoids
  // wrapping.
  if (Length > 0 && (AStart > N || Length > N - AStart)) AStart = N > Length ? N - Length : 0;
  ++FLoads;
  FPagePosition = AStart;
  FPageSize = FPageFile.ReadPoints(Length, FPage.data(), AStart);
}

TCloudPoint TCloudPointPageFilePage::GetPoint(uint64_t Index) {
  if (Index >= FPageFile.Count())
    throw EListError(Format("TCloudPointPageFilePage.GetPoint - Point index %d out of range (%d points)", Index, FPageFile.Count()));
  if (Index < FPagePosition || Index - FPagePosition >= FPageSize) {
    if (Index >= FPagePosition) LoadPage(Index);
    else LoadPage(Index < FMaxPageSize ? 0 : Index - FMaxPageSize + 1);
  }
  TCloudPoint P;
  // Tested again because the load may have returned fewer records than asked. The transformation
  // below applies to the substitute point as well.
  if (Index >= FPagePosition && Index - FPagePosition < FPageSize)
    P = TCloudPoint::Decode(FPage.data() + (Index - FPagePosition) * CloudPointRecordSize);
  else
    P = TCloudPoint(0.0f, 0.0f, 0.0f); // the file ended before the record (it was truncated)
  return FPageFile.HasTransformation() ? P.Transform(FPageFile.Transformation()) : P;
}

// ---------------------------------------------------------------------------------------------
// TCloudPointOutputFile

TCloudPointOutputFile::TCloudPointOutputFile(const std::string& AFileName, uint32_t ABufferSize, bool AHasHeader)
    : FFileName(AFileName), FBufferSize(std::max<uint32_t>(ABufferSize, 1)), FHasHeader(AHasHeader) {
  FHeader.Size.Clear();
}

// An exception leaving a destructor would end the program, so it is dropped here. Call Close
// directly to learn of a failed write.
TCloudPointOutputFile::~TCloudPointOutputFile() {
  try {
    Close();
  } catch (const std::exception&) {
  }
}

void TCloudPointOutputFile::Close() {
  if (FClosed) return;
  // Set before writing, so that after a failure the destructor does not try the same output again.
  FClosed = true;
  if (FBufferCount > 0) WriteBuffer();
  // The header went out when the file was created, before the count and extents were known, so it
  // is rewritten now. This must follow the last flush.
  if (FStream && FHeader.PointsCount != 0) WriteHeader();
  FStream.reset();
}

void TCloudPointOutputFile::Add(double X, double Y, double Z) {
  Add(TCloudPoint(static_cast<float>(X), static_cast<float>(Y), static_cast<float>(Z)));
}

void TCloudPointOutputFile::Add(const TCloudPoint& APoint) {
  if (FClosed) throw Exception("TCloudPointOutputFile.Add - The output file is closed");
  FHeader.Size.Add(APoint.X, APoint.Y, APoint.Z);
  // The buffer grows with what is written, up to its size: a small sample costs no full buffer.
  const size_t Needed = static_cast<size_t>((FBufferCount + 1) * CloudPointRecordSize);
  // Doubling keeps the number of reallocations low. With a buffer size of 5 the room grows to 1,
  // 2, 4 and then 5 records, where the cap applies.
  if (FBuffer.size() < Needed)
    FBuffer.resize(std::min<size_t>(std::max(Needed, 2 * FBuffer.size()),
                                    static_cast<size_t>(FBufferSize * CloudPointRecordSize)),
                   0);
  APoint.Encode(FBuffer.data() + FBufferCount * CloudPointRecordSize);
  ++FBufferCount;
  ++FHeader.PointsCount;
  // Flushing as soon as the buffer is full guarantees room for the next point.
  if (FBufferCount >= FBufferSize) WriteBuffer();
}

void TCloudPointOutputFile::Add(TCloudPoints& APoints) {
  const uint64_t N = APoints.Count();
  for (uint64_t i = 0; i < N; ++i) Add(APoints.GetPoint(i));
}

void TCloudPointOutputFile::Add(TCloudPointPageFile& APageFile, IProgress* AProgress) {
  if (FClosed) throw Exception("TCloudPointOutputFile.Add - The output file is closed");
  TCloudProgressRun Run(AProgress, "Processing Cloud", "Writing Points...", true);
  // Earlier single points go out first, which keeps the order of the points and frees the buffer
  // for use as the copy area.
  WriteBuffer();
  FHeader.Size.Add(APageFile.Size());
  const uint64_t SourceCount = APageFile.Count();
  // A small source needs no full buffer: 250 points with a buffer size of 1000 are copied in one
  // chunk of 250. At least one record is kept even for an empty source.
  const uint64_t Chunk = std::min<uint64_t>(FBufferSize, std::max<uint64_t>(SourceCount, 1));
  if (FBuffer.size() < Chunk * CloudPointRecordSize) FBuffer.resize(static_cast<size_t>(Chunk * CloudPointRecordSize), 0);
  OpenFile();
  uint64_t Written = 0;
  while (Written < SourceCount) {
    const uint64_t Got = APageFile.ReadPoints(Chunk, FBuffer.data(), Written);
    // A source shorter than its count gives no more records; without this the loop would never
    // end.
    if (Got == 0) break;
    const size_t Bytes = static_cast<size_t>(Got * CloudPointRecordSize);
    if (FStream->Write(FBuffer.data(), Bytes) != Bytes)
      throw EInOutError(Format("TCloudPointOutputFile.WriteBuffer - Failed to write data correctly (%s), something serious is wrong",
                               std::strerror(errno)));
    Written += Got;
    // Counted chunk by chunk, so after a cancel the header still matches what was written.
    FHeader.PointsCount += Got;
    if (AProgress) AProgress->SetMessage(Format("Writing Points (%d/%d)", Written, SourceCount));
    if (Run.Poll(Percent(Written, SourceCount))) break;
  }
  std::fill(FBuffer.begin(), FBuffer.end(), 0);
}

void TCloudPointOutputFile::WriteMap(TCloudPointTreeMap& AMap) {
  // The map lies between the header and the points, so it has to be written before the first
  // point, and only once.
  if (FBufferCount > 0 || FStream || FHeader.MapStart != 0 || FHeader.PointsCount != 0)
    throw Exception("TCloudPointOutputFile.WriteMap - Map can only be written to an empty output file");
  OpenFile();
  FHeader.MapStart = FStream->Position();
  FHeader.HasMap = true;
  AMap.SaveToStream(*FStream);
  // Moves the start of the points behind the map. The header on disk learns of it when Close
  // rewrites it.
  FHeader.PointsStart = FStream->Position();
}

void TCloudPointOutputFile::OpenFile() {
  if (FStream) return;
  FStream = std::make_unique<TPointFileStream>(FFileName, TPointFileStream::fmCreate);
  // Reserves the space of the header, so that the position read next is where the data begins.
  // Without a header nothing is written.
  WriteHeader();
  FHeader.PointsStart = FStream->Position();
}

void TCloudPointOutputFile::WriteHeader() {
  if (!FHasHeader || !FStream) return;
  const uint64_t Former = FStream->Position();
  const auto Bytes = FHeader.Encode();
  FStream->Seek(0);
  if (FStream->Write(Bytes.data(), Bytes.size()) != Bytes.size())
    throw EInOutError(Format("TCloudPointOutputFile.WriteBuffer - Failed to write data correctly (%s), something serious is wrong",
                             std::strerror(errno)));
  // On the first call the stream stood at 0 and now stays behind the header, ready for data. On a
  // later call it returns to where writing had stopped.
  if (Former > Bytes.size()) FStream->Seek(Former);
}

void TCloudPointOutputFile::WriteBuffer() {
  if (FBufferCount == 0) return;
  OpenFile();
  const size_t Bytes = static_cast<size_t>(FBufferCount * CloudPointRecordSize);
  const size_t Done = FStream->Write(FBuffer.data(), Bytes);
  std::fill(FBuffer.begin(), FBuffer.begin() + static_cast<std::ptrdiff_t>(Bytes), 0);
  // Emptied before the result is checked, so a block that failed is not written a second time by
  // Close.
  FBufferCount = 0;
  if (Done != Bytes)
    throw EInOutError(Format("TCloudPointOutputFile.WriteBuffer - Failed to write data correctly (%s), something serious is wrong",
                             std::strerror(errno)));
}

} // namespace hulvane
