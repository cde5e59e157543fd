// The point file: its byte layout, the versions a reader recognises, paged reading, the buffered
// writer, and files whose header their size contradicts.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "PcdbFiles.h"
#include "foundation/Exception.h"
#include "foundation/InOutError.h"
#include "pointcloud/CloudPointTreeMap.h"
#include "pointcloud/CloudPoints.h"

using namespace hulvane;
using namespace hulvane::test;

namespace {

// Walks from the highest byte down, so B[At] ends up in the lowest eight bits: the bytes 03 00 00
// 00 05 00 00 00 give 0x0000000500000003. The index is not checked, so At + 8 must not pass the
// end of B.
uint64_t U64At(const std::vector<uint8_t>& B, size_t At) {
  uint64_t V = 0;
  for (int i = 7; i >= 0; --i) V = (V << 8) | B[At + static_cast<size_t>(i)];
  return V;
}
// Pads the four bytes with zero high bytes and lets U64At assemble them, so nothing behind At + 3
// is read. Going through uint32_t keeps the low 32 bits, and a negative number gets its sign back.
int32_t I32At(const std::vector<uint8_t>& B, size_t At) {
  return static_cast<int32_t>(static_cast<uint32_t>(U64At({B[At], B[At + 1], B[At + 2], B[At + 3], 0, 0, 0, 0}, 0)));
}
// The bits are copied rather than read through a cast pointer: the doubles of the header start at
// odd offsets such as 29, and such a cast would also break the aliasing rules.
double F64At(const std::vector<uint8_t>& B, size_t At) {
  const uint64_t Bits = U64At(B, At);
  double V;
  std::memcpy(&V, &Bits, 8);
  return V;
}

} // namespace

// Checks the packed layout at literal offsets, with a different value in nearly every field so
// that two swapped fields show. The fields follow each other without padding: version at 5, header
// size at 9, points start at 13, count at 21, box at 29, flag at 77, matrix at 78, map start at
// 206 and the two flags at 214 and 215.
TEST(CloudPointHeader, EveryFieldLiesAtItsOffsetLittleEndian) {
  TCloudPointDatabaseHeader H;
  H.VersionNumber = 0x01020304;
  H.HeaderSize = 216;
  H.PointsStart = 0x1122334455667788ull;
  H.PointsCount = 0x0000000500000003ull; // above 32 bits: offsets and counts are 64-bit
  H.Size.MaxX = 1.5;
  H.Size.MaxY = 2.5;
  H.Size.MaxZ = 3.5;
  H.Size.MinX = -1.5;
  H.Size.MinY = -2.5;
  H.Size.MinZ = -3.5;
  H.HasTransformation = true;
  // Sixteen different values reveal a transposed or shifted matrix. Quarters are exact in binary,
  // so the comparison further down can ask for equality.
  for (int i = 0; i < 16; ++i) H.Transformation[static_cast<size_t>(i)] = i + 0.25;
  H.MapStart = 0xA0B0C0D0E0F00102ull;
  H.HasColor = true;
  H.HasMap = true;
  const auto A = H.Encode();
  const std::vector<uint8_t> B(A.begin(), A.end());
  ASSERT_EQ(B.size(), 216u);
  EXPECT_EQ(std::vector<uint8_t>(B.begin(), B.begin() + 5), (std::vector<uint8_t>{4, 'P', 'C', 'D', 'B'}));
  // The first and last version bytes are read directly, so the byte order is proved without
  // relying on the helpers above, which assume it.
  EXPECT_EQ(B[5], 0x04);
  EXPECT_EQ(B[8], 0x01);
  EXPECT_EQ(I32At(B, 9), 216);
  EXPECT_EQ(B[13], 0x88);
  EXPECT_EQ(U64At(B, 13), 0x1122334455667788ull);
  EXPECT_EQ(U64At(B, 21), 0x0000000500000003ull);
  // The three maxima come before the three minima in the file. Six doubles from 29 fill the bytes
  // up to 76, which puts the transformation flag at 77.
  const double Box[6] = {1.5, 2.5, 3.5, -1.5, -2.5, -3.5};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(F64At(B, 29 + 8 * static_cast<size_t>(i)), Box[i]) << i;
  EXPECT_EQ(B[77], 1);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(F64At(B, 78 + 8 * static_cast<size_t>(i)), i + 0.25) << i;
  EXPECT_EQ(U64At(B, 206), 0xA0B0C0D0E0F00102ull);
  EXPECT_EQ(B[214], 1);
  EXPECT_EQ(B[215], 1);

  const auto Back = TCloudPointDatabaseHeader::Decode(A);
  // The count is above 32 bits, so a decoder that kept only the low half would return 3 here.
  EXPECT_EQ(Back.PointsCount, H.PointsCount);
  EXPECT_EQ(Back.MapStart, H.MapStart);
  EXPECT_EQ(Back.Transformation, H.Transformation);
  EXPECT_EQ(Back.Size.MinZ, -3.5);
}

// Three floats of four bytes and three colour bytes make the 15 bytes of a record. Records in a
// file follow each other at this distance, so any padding would shift every point after the first.
TEST(CloudPointRecord, FifteenPackedBytesAndWhiteByDefault) {
  TCloudPoint P(1.0f, -2.0f, 0.5f);
  EXPECT_EQ(P.R, 255);
  EXPECT_EQ(P.G, 255);
  EXPECT_EQ(P.B, 255);
  P.R = 10;
  P.G = 20;
  P.B = 30;
  uint8_t Bytes[15];
  P.Encode(Bytes);
  TBytes Expected;
  Expected.Point(1.0f, -2.0f, 0.5f, 10, 20, 30);
  EXPECT_EQ(std::vector<uint8_t>(Bytes, Bytes + 15), Expected.Bytes());
  EXPECT_EQ(TCloudPoint::Decode(Bytes), P);

  const TCloudPoint Coloured(TMVector{1, 2, 3}, TRGBTriple{1, 2, 3});
  EXPECT_EQ(Coloured.R, 1);
  EXPECT_EQ(Coloured.B, 3);
  // Rows 0 to 2 of the matrix, the colour kept.
  TMMatrix M = IdentityMatrix;
  // The matrix is stored row by row: index 1 is row 0, column 1, and index 11 is row 2, column 3.
  // For (1, 2, 3) that gives X = 1 + 2 * 2 = 5 and Z = 3 + 5 = 8.
  M[1] = 2;  // x' = x + 2y
  M[11] = 5; // z' = z + 5
  const TCloudPoint T = Coloured.Transform(M);
  EXPECT_FLOAT_EQ(T.X, 5);
  EXPECT_FLOAT_EQ(T.Z, 8);
  EXPECT_EQ(T.G, 2);
}

TEST(CloudPointFile, WriterLaysOutHeaderlessAndHeaderFiles) {
  TTestFolder Folder;
  for (const bool WithHeader : {false, true}) {
    const std::string Name = Folder.PathOf(WithHeader ? "with.pcdb" : "without.pcdb");
    {
      // 11 is no multiple of 4, so the writer must also bring out a partly filled buffer at the
      // end; losing it would show in the file sizes below.
      TCloudPointOutputFile Out(Name, 4, WithHeader); // a small buffer: several writes
      // The coordinates i, 2i and -i make the expected numbers easy to derive: the largest X is
      // 10, the smallest Z is -10, and point 7 is (7, 14, -7).
      for (int i = 0; i < 11; ++i) Out.Add(i, i * 2.0, -i);
      Out.Close();
    }
    const auto Bytes = ReadFile(Name);
    if (!WithHeader) {
      // Without a header the file is nothing but records, 165 bytes for 11 points.
      EXPECT_EQ(Bytes.size(), 15u * 11);
      continue;
    }
    ASSERT_EQ(Bytes.size(), 216u + 15 * 11);
    EXPECT_EQ(U64At(Bytes, 13), 216u); // the points start after the header
    EXPECT_EQ(U64At(Bytes, 21), 11u);
    EXPECT_EQ(F64At(Bytes, 29), 10.0);  // MaxX
    // MinZ is the sixth double of the box, five times eight bytes behind MaxX.
    EXPECT_EQ(F64At(Bytes, 29 + 40), -10.0); // MinZ
    // Record 3 starts at 216 + 45 = 261, and its colour follows the 12 coordinate bytes, at 273.
    EXPECT_EQ(Bytes[216 + 15 * 3 + 12], 255); // white without a colour
    TCloudPointPageFile File(Name);
    EXPECT_EQ(File.FormatVersionNumber(), 2);
    // The records hold white, yet no colour was ever given, so the header's colour flag has to
    // stay off.
    EXPECT_FALSE(File.HasColor());
    EXPECT_EQ(File.GetPoint(7), TCloudPoint(7.0f, 14.0f, -7.0f));
  }
}

// Version 0 stands for a file without a header, whose count comes from its size alone: 31 bytes
// div 15 gives 2 points and the odd byte is ignored. A version-3 file reports its version and its
// points but no usable header.
TEST(CloudPointFile, VersionsAreRecognisedFromTheFirstBytes) {
  TTestFolder Folder;
  const auto Points = RandomPoints(5, 3);
  struct TCase {
    std::string Name;
    std::vector<uint8_t> Bytes;
    int Version;
    uint64_t Count;
    bool HasHeader;
  };
  TBytes Short; // 31 bytes: two points and a byte left over
  Short.Point(1, 2, 3);
  Short.Point(4, 5, 6);
  Short.U8(99);
  THeaderFields Odd;
  Odd.HasColor = true;
  std::vector<uint8_t> Version3 = PcdbFile(3, Points, {}, Odd);
  const std::vector<TCase> Cases = {
      {"empty", {}, 0, 0, false},
      {"thirty-one bytes", Short.Bytes(), 0, 2, false},
      {"headerless", PcdbFile(0, Points), 0, 5, false},
      {"version 1", PcdbFile(1, Points), 1, 5, true},
      {"version 2", PcdbFile(2, Points), 2, 5, true},
      {"version 3", Version3, 3, 5, false},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const std::string Name = Folder.PathOf("f.pcdb");
    WriteFile(Name, C.Bytes);
    TCloudPointPageFile File(Name);
    EXPECT_EQ(File.FormatVersionNumber(), C.Version);
    EXPECT_EQ(File.Count(), C.Count);
    EXPECT_EQ(File.HasHeader(), C.HasHeader);
    EXPECT_FALSE(File.HasMap());
    EXPECT_FALSE(File.HasColor()); // the version-3 file's colour flag is not honoured
    // Only the cases with five points were written from Points. The short file holds other points
    // and the empty one none, so comparing them would be wrong.
    if (C.Count == 5)
      for (uint64_t i = 0; i < 5; ++i) {
        EXPECT_EQ(File.GetPoint(i).X, Points[i].X);
        EXPECT_EQ(File.GetPoint(i).R, Points[i].R);
      }
  }
}

TEST(CloudPointFile, HeaderAndMapRoundTripInEveryVersionThatHasThem) {
  TTestFolder Folder;
  const auto Points = RandomPoints(40, 11);
  // The map a version-1 file stores is a flat grid of 28-byte cell records.
  TBytes V1;
  V1.Box(-10, -5, -2.5, 30, 15, 7.5);
  V1.I32(2);
  V1.I32(1);
  V1.I32(1);
  V1.I32(2);
  // Each record is three 4-byte cell indices and two 8-byte point indices, 28 bytes in all. The
  // ranges include both ends: cell 0 has 0 to 19 and cell 1 has 20 to 39.
  for (int i = 0; i < 2; ++i) {
    V1.I32(i);
    V1.I32(0);
    V1.I32(0);
    V1.U64(static_cast<uint64_t>(i) * 20);
    V1.U64(static_cast<uint64_t>(i) * 20 + 19);
  }
  // The version-2 map is a tree over the same 2 x 1 x 1 grid. Its second cell is split into
  // children 0 and 7, so there are two cells and two children, 4 nodes, of which 3 are leaves;
  // their ranges still cover all 40 points without a gap.
  TCloudPointTreeMap Grown;
  TMaxMin Box = MakeMaxMin(-10, -5, -2.5, 30, 15, 7.5);
  Grown.BuildMap(2, 1, 1, Box);
  Grown.CreateChild(0)->SetRange(0, 19);
  TCloudPointTreeVolume* Split = Grown.CreateChild(1);
  Split->CreateChild(0)->SetRange(20, 29);
  Split->CreateChild(7)->SetRange(30, 39);
  TPointMemoryStream V2;
  Grown.SaveToStream(V2);

  for (const int Version : {1, 2}) {
    SCOPED_TRACE(Version);
    THeaderFields Fields;
    Fields.HasColor = true;
    Fields.MinX = -10;
    Fields.MaxX = 30;
    const std::string Name = Folder.PathOf("map.pcdb");
    WriteFile(Name, PcdbFile(Version, Points, Version == 1 ? V1.Bytes() : V2.Bytes(), Fields));
    TCloudPointPageFile File(Name);
    EXPECT_TRUE(File.HasMap());
    EXPECT_TRUE(File.HasColor());
    EXPECT_EQ(File.StoredSize().MaxX, 30);
    EXPECT_EQ(File.MapStart(), 216u);
    // The map sits at 216, right behind the header, so the last point is found only if the reader
    // takes the points' start from the header instead of assuming 216.
    EXPECT_EQ(File.GetPoint(39).Y, Points[39].Y);
    TCloudPointTreeMap Map;
    File.ReadMap(Map);
    EXPECT_EQ(Map.CountX(), 2);
    EXPECT_EQ(Map.LeafCount(), Version == 1 ? 2 : 3);
    EXPECT_EQ(Map.NodeCount(), Version == 1 ? 2 : 4);
    std::vector<std::pair<uint64_t, uint64_t>> Ranges;
    for (TCloudPointTreeVolume* Leaf : Map.Leaves()) Ranges.emplace_back(Leaf->FirstIndex(), Leaf->LastIndex());
    if (Version == 1) EXPECT_EQ(Ranges, (std::vector<std::pair<uint64_t, uint64_t>>{{0, 19}, {20, 39}}));
    else EXPECT_EQ(Ranges, (std::vector<std::pair<uint64_t, uint64_t>>{{0, 19}, {20, 29}, {30, 39}}));
    // Rewriting the header keeps the file's own version.
    File.Transform(IdentityMatrix);
    // The identity moves no point, so what counts here is the version number at offset 5: a
    // version-1 file must not turn into a version-2 file whose map still has the flat layout.
    EXPECT_EQ(I32At(ReadFile(Name), 5), Version);
  }
}

TEST(CloudPointFile, PageHoldsASmallFileWholeAndSequentialReadingLoadsOnePagePerPage) {
  TTestFolder Folder;
  const std::string Ten = Folder.PathOf("ten.pcdb");
  WriteFile(Ten, PcdbFile(2, RandomPoints(10, 1)));
  EXPECT_EQ(TCloudPointPageFile(Ten).PageSize(), 10u);
  const std::string Empty = Folder.PathOf("empty.pcdb");
  WriteFile(Empty, PcdbFile(2, {}));
  EXPECT_EQ(TCloudPointPageFile(Empty).PageSize(), 0u);

  const auto Points = RandomPoints(25, 2);
  const std::string Name = Folder.PathOf("25.pcdb");
  WriteFile(Name, PcdbFile(2, Points));
  {
    TCloudPointPageFile File(Name, 10);
    for (uint64_t i = 0; i < 25; ++i) ASSERT_EQ(File.GetPoint(i).X, Points[i].X);
    // The load made on opening counts too. It already serves points 0 to 9, so the other 15 points
    // need two more.
    EXPECT_EQ(File.PageLoads(), 3u); // 0, 10, 20
  }
  {
    TCloudPointPageFile File(Name, 10);
    // The index is unsigned, so it is tested before it is decremented: the body sees 24 down to 0,
    // where a test for i >= 0 would never end.
    for (uint64_t i = 25; i-- > 0;) ASSERT_EQ(File.GetPoint(i).Z, Points[i].Z);
    // Going backwards, a miss loads the page that ends at the wanted point: 14 loads 5 to 14. For
    // 4 that page would start below zero, so it is held at 0 and covers 0 to 9.
    EXPECT_EQ(File.PageLoads(), 4u); // the first page, then 15..24, 5..14, 0..9
    EXPECT_THROW(File.GetPoint(25), EListError);
  }
}

TEST(CloudPointFile, WindowReadsRangesThroughThePageFile) {
  TTestFolder Folder;
  const auto Points = RandomPoints(30, 5);
  const std::string Name = Folder.PathOf("w.pcdb");
  WriteFile(Name, PcdbFile(2, Points));
  TCloudPointPageFile File(Name);
  TCloudPointPageFilePage Window(8, File);
  // The count comes first and the start second: five points from index 12.
  Window.LoadRange(5, 12);
  EXPECT_EQ(Window.PagePosition(), 12u);
  EXPECT_EQ(Window.PageSize(), 5u);
  // Eight points from 27 would end at 35 in a file of 30, so the window starts at 30 - 8 = 22 and
  // stays full.
  Window.LoadRange(8, 27); // would run past the end: moved back
  EXPECT_EQ(Window.PagePosition(), 22u);
  // The window now lies at 22, so reading index 0 forces it to move back first; the two loops then
  // cross its edges in both directions.
  for (uint64_t i = 0; i < 30; ++i) ASSERT_EQ(Window.GetPoint(i).Y, Points[i].Y);
  for (uint64_t i = 30; i-- > 0;) ASSERT_EQ(Window.GetPoint(i).X, Points[i].X);
  EXPECT_EQ(TCloudPointPageFilePage(1000000, File).MaxPageSize(), 100000u);
}

TEST(CloudPointFile, WriteMapOnlyOnAnEmptyWriter) {
  TTestFolder Folder;
  TCloudPointTreeMap Map;
  Map.BuildMap(1, 1, 1, MakeMaxMin(0, 0, 0, 1, 1, 1));
  {
    TCloudPointOutputFile Out(Folder.PathOf("late.pcdb"));
    Out.Add(1, 2, 3);
    try {
      Out.WriteMap(Map);
      FAIL();
    } catch (const Exception& E) {
      EXPECT_STREQ(E.what(), "TCloudPointOutputFile.WriteMap - Map can only be written to an empty output file");
    }
  }
  const std::string MapOnly = Folder.PathOf("maponly.pcdb");
  {
    // Nothing calls Close here. The end of the block finishes the file before its bytes are read.
    TCloudPointOutputFile Out(MapOnly);
    Out.WriteMap(Map);
  }
  // Without points the header written when the file was created stays.
  const auto Bytes = ReadFile(MapOnly);
  ASSERT_EQ(Bytes.size(), 216u + 64);
  // The 64 bytes of the map are in the file, but the map flag, the map start and the points start
  // all remain 0, so a reader would not find that map.
  EXPECT_EQ(Bytes[215], 0);
  EXPECT_EQ(U64At(Bytes, 206), 0u);
  EXPECT_EQ(U64At(Bytes, 13), 0u);
  // A writer that receives nothing makes no file.
  { TCloudPointOutputFile Out(Folder.PathOf("never.pcdb")); }
  EXPECT_FALSE(std::filesystem::exists(Folder.PathOf("never.pcdb")));
}

TEST(CloudPointFile, HeadersTheFileCannotHoldAreRefusedBeforeAnythingIsAllocated) {
  TTestFolder Folder;
  const auto Points = RandomPoints(3, 4);
  // Every case but the unknown version starts from these valid 216 + 45 bytes and damages one
  // thing, so each refusal has a single cause.
  const auto Good = PcdbFile(2, Points);
  struct TCase {
    std::string Name;
    std::vector<uint8_t> Bytes;
    std::string Message;
  };
  std::vector<TCase> Cases;
  {
    auto B = Good;
    // This is the top byte of the 64-bit count. Multiplied by 15, such a count no longer fits in
    // 64 bits, so a size check that simply multiplies could wrap round and accept the file.
    B[21 + 7] = 0x7F; // a count of about 2^63
    Cases.push_back({"huge count", B, "more than the file of"});
  }
  {
    auto B = Good;
    // Adds 2^40 to the points' start, about a terabyte beyond this small file.
    B[13 + 5] = 1; // the points start beyond the end
    Cases.push_back({"start beyond the end", B, "more than the file of"});
  }
  {
    auto B = Good;
    B.pop_back(); // the last record is cut short
    Cases.push_back({"truncated points", B, "more than the file of"});
  }
  Cases.push_back({"truncated header", std::vector<uint8_t>(Good.begin(), Good.begin() + 100), "ends inside its header"});
  // Twelve bytes hold the marker, the version and three of the four bytes of the header size.
  Cases.push_back({"marker alone", std::vector<uint8_t>(Good.begin(), Good.begin() + 12), "ends inside its header"});
  {
    auto B = PcdbFile(7, Points);
    // 200 records would need 3000 bytes, far more than the three points in the file.
    B[21] = 200; // an unknown version still has its count checked
    Cases.push_back({"unknown version", B, "more than the file of"});
  }
  {
    auto B = Good;
    B[215] = 1;
    B[206 + 3] = 9; // a map far beyond the end
    Cases.push_back({"map beyond the end", B, "map start"});
  }
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const std::string Name = Folder.PathOf("bad.pcdb");
    WriteFile(Name, C.Bytes);
    // Only EReadError is caught: a std::bad_alloc from a buffer sized by the false count would
    // fail the test. ADD_FAILURE, unlike FAIL, lets the remaining cases run.
    try {
      TCloudPointPageFile File(Name);
      ADD_FAILURE() << "opened";
    } catch (const EReadError& E) {
      EXPECT_NE(std::string(E.what()).find(C.Message), std::string::npos) << E.what();
    }
  }
  EXPECT_THROW(TCloudPointPageFile(Folder.PathOf("missing.pcdb")), EInOutError);
}

TEST(CloudPointFile, TransformationIsComposedStoredAndAppliedToWhatIsRead) {
  TTestFolder Folder;
  const std::string Name = Folder.PathOf("t.pcdb");
  // The lambda is called on the spot and fills in the true box of the two points, because the box
  // checks below start from the stored one.
  WriteFile(Name, PcdbFile(2, {{1, 2, 3}, {-1, 0, 4}}, {}, [] {
              THeaderFields F;
              F.MinX = -1, F.MinY = 0, F.MinZ = 3, F.MaxX = 1, F.MaxY = 2, F.MaxZ = 4;
              return F;
            }()));
  TMMatrix Shift = IdentityMatrix;
  Shift[3] = 10; // x + 10
  TMMatrix Swap{0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; // x and y exchanged
  {
    TCloudPointPageFile File(Name);
    File.Transform(Shift);
    // The order matters: shift then swap takes (1, 2, 3) to (2, 11, 3), while swap then shift
    // would give (12, 1, 3).
    File.Transform(Swap); // applied after the shift
  }
  TCloudPointPageFile File(Name);
  ASSERT_TRUE(File.HasTransformation());
  // (1, 2, 3) shifted is (11, 2, 3), swapped (2, 11, 3).
  EXPECT_EQ(File.GetPoint(0), TCloudPoint(2.0f, 11.0f, 3.0f));
  EXPECT_EQ(File.GetFilePoint(0), TCloudPoint(1.0f, 2.0f, 3.0f));
  // The stored box moved the same way, widened only by the single-precision rounding of a moved
  // point.
  const TMaxMin S = File.Size();
  // The old X range of -1 to 1, shifted by 10, becomes the Y range of 9 to 11, and the old Y
  // maximum of 2 becomes the X maximum. The one-sided checks make sure that the box never shrinks
  // below the points, the near checks that it hardly grows.
  EXPECT_LE(S.MinY, 9);
  EXPECT_GE(S.MaxY, 11);
  EXPECT_GE(S.MaxX, 2);
  EXPECT_NEAR(S.MinY, 9, 1e-5);
  EXPECT_NEAR(S.MaxY, 11, 1e-5);
  EXPECT_NEAR(S.MaxX, 2, 1e-5);
  const TMVector Back = TransformPoint(File.InverseTransformation(), {2, 11, 3});
  EXPECT_NEAR(Back.X, 1, 1e-12);
  EXPECT_NEAR(Back.Y, 2, 1e-12);
  File.ResetTransformation();
  // A second reader opens the file while the first still exists, so the reset must already be on
  // disk. With the old matrix this point would come out as (0, 9, 4).
  EXPECT_EQ(TCloudPointPageFile(Name).GetPoint(1), TCloudPoint(-1.0f, 0.0f, 4.0f));
}

TEST(CloudPointFile, CalculateSizeAndRawCopy) {
  TTestFolder Folder;
  const auto Points = RandomPoints(2500, 8);
  const std::string Source = Folder.PathOf("s.pcdb");
  WriteFile(Source, PcdbFile(2, Points)); // the stored box is wrong (all zero)
  TMMatrix Shift = IdentityMatrix;
  Shift[7] = 100;
  {
    TCloudPointPageFile File(Source);
    TRecordingProgress Progress;
    const TMaxMin S = File.CalculateSize(&Progress);
    float MaxY = -1e30f;
    for (const auto& P : Points) MaxY = std::max(MaxY, P.Y);
    EXPECT_EQ(S.MaxY, MaxY);
    EXPECT_EQ(Progress.Caption, "Processing Cloud");
    // 1000 of 2500 points are 40 percent and 2000 are 80; the last 500 bring no further value,
    // only the end.
    EXPECT_EQ(Progress.Values, (std::vector<int32_t>{40, 80}));
    EXPECT_EQ(Progress.Ends, 1);
    File.Transform(Shift);
  }
  const std::string Copy = Folder.PathOf("c.pcdb");
  {
    TCloudPointPageFile File(Source);
    TCloudPointOutputFile Out(Copy, 1000);
    // A point of its own goes in first, so each copied point lies one index higher than in the
    // source.
    Out.Add(7, 7, 7);
    TRecordingProgress Progress;
    Out.Add(File, &Progress);
    EXPECT_EQ(Progress.GetMessage(), "Writing Points (2500/2500)");
    EXPECT_EQ(Out.Count(), 2501u);
    // The writer's box takes in the source's moved box, while the records themselves are copied as
    // stored, as the last check of this test shows.
    EXPECT_GE(Out.Size().MaxY, 100); // the transformed box of the source
    Out.Close();
  }
  TCloudPointPageFile Copied(Copy);
  ASSERT_EQ(Copied.Count(), 2501u);
  EXPECT_EQ(Copied.GetPoint(0), TCloudPoint(7.0f, 7.0f, 7.0f));
  for (uint64_t i = 0; i < 2500; i += 499) EXPECT_EQ(Copied.GetPoint(i + 1).Y, Points[i].Y); // untransformed bytes
}

TEST(CloudPointList, ListOperationsAndTheirFiles) {
  TTestFolder Folder;
  TCloudPointList List;
  // Multiples of 1.5 and 0.25 are exact in binary and need few decimals, so the text files below
  // can give back identical points.
  for (int i = 0; i < 5; ++i) List.Add(TCloudPoint(i * 1.5f, -i * 0.25f, 1000.0f + i));
  // Deleting outside the list does nothing, whereas reading outside it raises EListError, as the
  // check of index 4 shows.
  List.Delete(-1);
  List.Delete(5);
  EXPECT_EQ(List.Count(), 5u);
  List.Delete(0);
  EXPECT_EQ(List.GetPoint(0).X, 1.5f);
  EXPECT_THROW(List.GetPoint(4), EListError);

  const std::string Pcdb = Folder.PathOf("list.pcdb");
  List.SaveToFile(Pcdb);
  TCloudPointList FromFile;
  FromFile.LoadFromFile(Pcdb);
  ASSERT_EQ(FromFile.Count(), 4u);
  EXPECT_EQ(FromFile.GetPoint(3), List.GetPoint(3));
  EXPECT_FALSE(TCloudPointPageFile(Pcdb).HasColor());

  const std::string Text = Folder.PathOf("list.txt");
  List.SaveToPointList(Text);
  std::ifstream F(Text);
  std::string L1, L2, L3;
  std::getline(F, L1);
  std::getline(F, L2);
  std::getline(F, L3);
  EXPECT_EQ(L1, "[TCloudPointList]");
  EXPECT_EQ(L2, "NumPoints=4");
  EXPECT_EQ(L3, "1.500000 -0.250000 1001.000000");
  TCloudPointList Back;
  Back.LoadFromPointList(Text);
  ASSERT_EQ(Back.Count(), 4u);
  for (uint64_t i = 0; i < 4; ++i) EXPECT_EQ(Back.GetPoint(i), List.GetPoint(i));

  const std::string Points = Folder.PathOf("points.txt");
  // This output has three decimals and no heading lines, unlike the point list above, which needs
  // its title and count to be loaded again.
  List.OutputToTextFile(Points, fsComma, nullptr);
  std::ifstream G(Points);
  std::getline(G, L1);
  EXPECT_EQ(L1, "1.500,-0.250,1001.000");
  List.OutputToTextFile(Points, fsSpace, nullptr);
  std::ifstream H(Points);
  std::getline(H, L1);
  EXPECT_EQ(L1, "1.500 -0.250 1001.000");
}

TEST(CloudPointList, BadPointListsNameTheLineAndChangeNothing) {
  const std::vector<std::pair<std::string, std::string>> Cases = {
      {"", "line 1"},
      {"[TCloudPointList]\n", "line 2"},
      {"[TCloudPointList]\nNumPoints\n", "line 2"},
      {"[TCloudPointList]\nNumPoints=x\n", "line 2"},
      {"[TCloudPointList]\nNumPoints=2\n1 2 3\n", "line 4"},
      {"[TCloudPointList]\nNumPoints=1\n1 2\n", "line 3"},
      {"[TCloudPointList]\nNumPoints=1\n1 2 3 4\n", "line 3"},
      {"[TCloudPointList]\nNumPoints=1\n1 nan 3\n", "line 3"},
      // A claim of many points costs nothing before the lines are there.
      {"[TCloudPointList]\nNumPoints=9223372036854775807\n1 2 3\n", "line 4"},
      {"[TCloudPointList]\nNumPoints=99999999999999999999999\n", "line 2"},
  };
  for (const auto& [Text, Line] : Cases) {
    SCOPED_TRACE(Text);
    TCloudPointList List;
    // A point is already in the list, so the count of 1 after the failure shows that the reader
    // neither cleared the list nor kept the points read before the bad line.
    List.Add(TCloudPoint(9.0f, 9.0f, 9.0f));
    try {
      List.LoadFromPointListText(Text);
      ADD_FAILURE() << "read";
    } catch (const EReadError& E) {
      EXPECT_NE(std::string(E.what()).find(Line), std::string::npos) << E.what();
    }
    EXPECT_EQ(List.Count(), 1u);
  }
  TCloudPointList List;
  // What the reader tolerates: any title in brackets, CRLF line ends, blanks round the count,
  // leading blanks, tabs between numbers and exponents, so 6e1 reads as 60.
  List.LoadFromPointListText("[anything]\r\nNumPoints= 2 \r\n1 2 3\r\n  -4.5\t5 6e1 \r\n");
  ASSERT_EQ(List.Count(), 2u);
  EXPECT_EQ(List.GetPoint(1), TCloudPoint(-4.5f, 5.0f, 60.0f));
}
