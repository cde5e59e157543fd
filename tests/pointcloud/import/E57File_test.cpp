// E57 scan files written by the tests' own writer (real CRC-32C page checksums, several scans,
// values bit-packed over several data packets) read back: pages, the XML description, poses,
// packed fields, records turned into points, the text dump, the XML export and the conversion
// into a point-cloud database. An installed independent reader, when there is one, checks that
// the writer's files are what the tests take them for.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <random>
#include <sstream>

#include "E57Writer.h"
#include "PcdbFiles.h"
#include "WrittenDatabase.h"
#include "foundation/Exception.h"
#include "foundation/Progress.h"
#include "foundation/TestSupport.h"
#include "pointcloud/import/E57File.h"

namespace hulvane {
namespace e57_reader_tests {

using namespace testing::e57;

// Turns the outcome of an action into text, so one string comparison covers both the kind of
// failure and its wording. The fixed text for a normal return never equals an expected message, so
// a refusal that does not come fails the test by itself. An exception that does not derive from
// std::exception passes through.
std::string ExceptionText(const std::function<void()>& AAction) {
  try {
    AAction();
  } catch (const std::exception& E) {
    return E.what();
  }
  return "(no exception)";
}

// Walks a scan from its first record to its last and keeps a copy of each. Nothing is caught here,
// so an exception raised while a packet is read reaches the caller. The failure tests rely on that
// by running this inside ExceptionText and dropping the list.
std::vector<TE57Vector> Records(TE57Points& APoints) {
  std::vector<TE57Vector> List;
  auto E = APoints.GetEnumerator();
  while (E->MoveNext()) List.push_back(E->Current());
  return List;
}

// Binary mode keeps line ends and checksum bytes as they are on disk, which the dump test needs
// for its "\r\n". A file that cannot be opened gives an empty string rather than an error, so a
// missing output shows up as a failed comparison.
std::string TextOf(const std::string& AName) {
  std::ifstream F(AName, std::ios::binary);
  std::ostringstream S;
  S << F.rdbuf();
  return S.str();
}

// Changes bytes of a file the writer made (pages of 1024 bytes) and writes the checksum of the
// page again, so that only the change itself is what the reader meets.
void Patch(const std::string& AName, uint64_t AOffset, uint64_t AValue, int ABytes) {
  // Opening for reading and writing together keeps the rest of the file; opening for output alone
  // would empty it. The changed bytes must lie in the first 1020 bytes of a single page, because
  // only the page holding AOffset gets a new checksum.
  std::fstream F(AName, std::ios::binary | std::ios::in | std::ios::out);
  F.seekp(static_cast<std::streamoff>(AOffset));
  // Least significant byte first, the order of the header's numbers: 1000 written over 8 bytes
  // becomes E8 03 followed by six zeros.
  for (int B = 0; B < ABytes; ++B) F.put(static_cast<char>(AValue >> (8 * B)));
  // The integer division drops the position within the page: offset 40 gives 0, and offset 1030
  // gives 1024.
  const uint64_t Page = AOffset / 1024 * 1024;
  std::vector<uint8_t> Data(1020);
  // The seek is also what a file stream requires between writing and reading. The page is read
  // back only after the change, so the checksum covers the new bytes.
  F.seekg(static_cast<std::streamoff>(Page));
  F.read(reinterpret_cast<char*>(Data.data()), 1020);
  const uint32_t Crc = Crc32c(Data.data(), Data.size());
  F.seekp(static_cast<std::streamoff>(Page + 1020));
  // The checksum is stored most significant byte first, the opposite of the header's numbers,
  // hence the loop counting down.
  for (int B = 3; B >= 0; --B) F.put(static_cast<char>(Crc >> (8 * B)));
}

// The smallest scan with a position: the single point (1, 2, 3) in one packet. APose is XML text
// placed in the scan's pose, and an empty string means the scan has none. Tests change the
// returned scan's fields to build their broken variants.
TScan OneRecordScan(const std::string& APose) {
  TScan S;
  S.Fields = {FloatField("cartesianX", {1}), FloatField("cartesianY", {2}), FloatField("cartesianZ", {3})};
  S.Pose = APose;
  S.Packets = 1;
  return S;
}

// ---------------------------------------------------------------------------------------------
// Pages

TEST(E57FileStream, ReadsStepOverTheFourChecksumBytesOfEveryPage) {
  // A page of 64 bytes carries 60 bytes of data, so the chunks cover a single byte, a divisor of
  // the page's data, exactly one page, and a read over two page ends (125 = 60 + 60 + 5). With 7
  // against 124 the read boundaries drift through the pages, and 5000 takes in several large pages
  // at once.
  struct TCase {
    uint32_t PageSize;
    size_t Chunk;
  };
  // The 48-byte header lies in the first page, as in every file.
  const TCase Cases[] = {{64, 1}, {64, 5}, {64, 60}, {64, 125}, {128, 7}, {1024, 300}, {1024, 5000}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(::testing::Message() << "page " << C.PageSize << " chunk " << C.Chunk);
    test::TTestFolder Folder;
    const std::string Name = Folder.PathOf("raw.e57");
    // Logical bytes: the header, then a pattern; each page ends in its checksum, which must never
    // show in what is read.
    const uint32_t Data = C.PageSize - 4;
    std::vector<uint8_t> Logical(48, 0);
    // The pattern repeats after 251 bytes. As 251 is prime it shares no factor with 60, 124 or
    // 1020, so the same place in neighbouring pages holds different values and a reader that skips
    // or repeats a page is noticed.
    for (int I = 0; I < 5000; ++I) Logical.push_back(static_cast<uint8_t>((I * 7 + 3) % 251));
    // Rounded up to whole pages: 5048 logical bytes in pages of 60 need 85 pages, and the resize
    // below fills the 52 bytes left over with 0xAB. The filler counts as data too, so the reader
    // has to return it.
    const uint64_t Pages = (Logical.size() + Data - 1) / Data;
    Logical.resize(Pages * Data, 0xAB);
    std::memcpy(Logical.data(), "ASTM-E57", 8);
    // Bytes 16 to 23 of the header hold the physical file length, checksums included (85 x 64 =
    // 5440 for the smallest page), and bytes 40 to 47 the page size, both least significant byte
    // first. They have to be set before the pages are written, as the first page's checksum covers
    // them.
    for (int B = 0; B < 8; ++B) {
      Logical[16 + B] = static_cast<uint8_t>((Pages * C.PageSize) >> (8 * B));
      Logical[40 + B] = static_cast<uint8_t>(static_cast<uint64_t>(C.PageSize) >> (8 * B));
    }
    {
      // The enclosing block closes the stream before the reader opens the file; otherwise the last
      // pages could still be in the stream's buffer.
      std::ofstream F(Name, std::ios::binary);
      for (uint64_t P = 0; P < Pages; ++P) {
        F.write(reinterpret_cast<const char*>(Logical.data() + P * Data), Data);
        const uint32_t Crc = Crc32c(Logical.data() + P * Data, Data);
        const char Big[4] = {static_cast<char>(Crc >> 24), static_cast<char>(Crc >> 16), static_cast<char>(Crc >> 8),
                             static_cast<char>(Crc)};
        F.write(Big, 4);
      }
    }
    TE57FileStream S(Name);
    ASSERT_TRUE(S.Valid());
    std::vector<uint8_t> Read;
    std::vector<uint8_t> Chunk(C.Chunk);
    for (;;) {
      // A short read marks the end. When the chunk divides the length exactly, as 60 divides 5100,
      // the last full read does not end the loop and one more read has to return 0 rather than
      // fail.
      const size_t Got = S.Read(Chunk.data(), Chunk.size());
      Read.insert(Read.end(), Chunk.begin(), Chunk.begin() + Got);
      if (Got < Chunk.size()) break;
    }
    EXPECT_EQ(Read, Logical) << "every logical byte once, no checksum byte, and no more at the end";
    // Physical seeks land on the logical byte there.
    for (uint64_t L : {uint64_t(0), uint64_t(Data - 1), uint64_t(Data), uint64_t(3 * Data + 2), uint64_t(4000)}) {
      // Turns a logical position into a physical one: whole pages count with their checksum, the
      // rest is the place in the page. With 64-byte pages, logical 59 stays 59, 60 becomes 64 and
      // 182 becomes 3 x 64 + 2 = 194.
      S.Seek(static_cast<int64_t>(L / Data * C.PageSize + L % Data), soBeginning);
      uint8_t Byte = 0;
      ASSERT_EQ(S.Read(&Byte, 1), 1u);
      EXPECT_EQ(Byte, Logical[L]) << "logical " << L;
      // A seek of 0 from the current place asks for the position, which must be physical as well.
      // After reading logical byte 59 of a 64-byte page, the position is 64, the next data byte,
      // and not 60, where the checksum begins.
      EXPECT_EQ(S.Seek(0, soCurrent), static_cast<int64_t>((L + 1) / Data * C.PageSize + (L + 1) % Data));
    }
  }
}

// Broken headers and offsets are refused with a message, never divided by or read at.
TEST(E57FileStream, UnusablePageSizesAndOffsetsAreRefusedByName) {
  struct TCase {
    const char* Name;
    uint64_t HeaderOffset; // patched header field
    uint64_t Value;
    const char* Message;
  };
  // Offset 40 is the page size and offset 24 the place of the XML section. 1022 falls into bytes
  // 1020 to 1023, the checksum of page 0. The value with all 64 bits set would be -1 if taken as
  // signed and could slip past a check against the file's end, so it must be treated as a very
  // large offset.
  const TCase Cases[] = {
      {"page size 0", 40, 0, "TE57File.LoadFromFile - Not validated as e57 File format: its page size 0 leaves no room"},
      {"page size 4", 40, 4, "TE57File.LoadFromFile - Not validated as e57 File format: its page size 4 leaves no room"},
      {"page size beyond the file", 40, 1u << 30, "its page size 1073741824 exceeds the file's"},
      {"xml in a checksum", 24, 1022, "TE57FileStream.Seek - Offset 1022 lies in the checksum of page 0"},
      {"xml beyond the file", 24, 1u << 20, "TE57FileStream.Seek - Offset 1048576 lies beyond the end of the file"},
      {"xml offset negative as 64 bits", 24, ~uint64_t(0), "lies beyond the end of the file"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    test::TTestFolder Folder;
    const std::string Name = Folder.PathOf("scan.e57");
    WriteE57(Name, {OneRecordScan("")});
    // Patch renews the checksum of the first page, so the refusal can only come from the changed
    // field and not from a page that fails its check.
    Patch(Name, C.HeaderOffset, C.Value, 8);
    TE57File File;
    // The message is searched for as a part, since some entries leave out its beginning or its
    // end. The second load runs only when the expectation fails, and uses a new TE57File because
    // the first has already been used.
    EXPECT_NE(ExceptionText([&] { File.LoadFromFile(Name); }).find(C.Message), std::string::npos)
        << ExceptionText([&] { TE57File Again; Again.LoadFromFile(Name); });
  }
  // A scan whose binary section starts in a checksum is refused when it is read.
  test::TTestFolder Folder;
  const std::string Name = Folder.PathOf("scan.e57");
  std::string Xml = WriteE57(Name, {OneRecordScan("")});
  // The search text is 12 characters long, so the next quote after At + 12 closes the attribute,
  // and the replacement covers it from its name through that quote. Physical 2045 is byte 1021 of
  // page 1, one past the start of that page's checksum at 2044.
  const size_t At = Xml.find("fileOffset=\"");
  Xml.replace(At, Xml.find('"', At + 12) - At + 1, "fileOffset=\"2045\"");
  TOptions Options;
  Options.Xml = Xml;
  WriteE57(Name, {OneRecordScan("")}, Options);
  TE57File File;
  // The load itself must succeed: the offset of a binary section is followed only when the scan's
  // records are read, which is why the message is expected from Records.
  File.LoadFromFile(Name);
  ASSERT_EQ(File.Data3D().Count(), 1u);
  EXPECT_EQ(ExceptionText([&] { Records(File.Data3D().GetPoints(0)); }),
            "TE57FileStream.Seek - Offset 2045 lies in the checksum of page 1");
}

// A file cut short (the XML section, which writers put last, lost with its end), a damaged page,
// and page sizes outside the standard's range are refused by name; a page size past 32 bits does
// not wrap to a usable one.
TEST(E57FileStream, CutShortDamagedAndOddlyPagedFilesAreRefusedByName) {
  // Loads the file and then reads the records of each scan, since damage may lie in the header or
  // XML, met while loading, or in a binary section, met only while reading. The first exception
  // ends the walk and gives the text.
  const auto LoadError = [](const std::string& AName) {
    TE57File File;
    const std::string Text = ExceptionText([&] {
      File.LoadFromFile(AName);
      for (size_t I = 0; I < File.Data3D().Count(); ++I) Records(File.Data3D().GetPoints(I));
    });
    return Text;
  };
  test::TTestFolder Folder;
  const std::string Name = Folder.PathOf("scan.e57");
  const std::vector<TScan> Scans = {OneRecordScan(""), OneRecordScan("")};
  WriteE57(Name, Scans);
  const std::string Whole = TextOf(Name);
  // With at least two pages, taking one away still leaves the complete header, so the load gets as
  // far as comparing the lengths.
  ASSERT_GE(Whole.size(), 2048u);

  // The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
  // before LoadError opens it. The same holds for the later rewrites.
  std::ofstream(Name, std::ios::binary | std::ios::trunc) << Whole.substr(0, Whole.size() - 1024);
  EXPECT_NE(LoadError(Name).find("its header gives a length of " + std::to_string(Whole.size()) + " bytes but the file has " +
                                 std::to_string(Whole.size() - 1024)),
            std::string::npos);

  // A bit flipped in the XML section, in whatever page holds its start.
  uint64_t XmlOffset = 0;
  // Puts the little-endian XML offset together from its highest byte down. The cast to uint8_t
  // matters: a byte of 0x80 or more taken as a signed char would set the upper bits of the result.
  for (int B = 7; B >= 0; --B) XmlOffset = XmlOffset << 8 | static_cast<uint8_t>(Whole[24 + B]);
  ASSERT_LT(XmlOffset + 10, Whole.size());
  std::string Damaged = Whole;
  // Flips one bit and leaves the stored checksum alone, unlike Patch. A CRC detects any change of
  // a single bit, so the page must be refused whatever byte stands there.
  Damaged[XmlOffset + 10] = static_cast<char>(Damaged[XmlOffset + 10] ^ 0x10);
  std::ofstream(Name, std::ios::binary | std::ios::trunc) << Damaged;
  const std::string Text = LoadError(Name);
  EXPECT_NE(Text.find("the checksum of its page " + std::to_string(XmlOffset / 1024) + " does not match"), std::string::npos)
      << Text;

  // The last size is the reason for 64-bit values here: cut to 32 bits, 2^32 + 1024 becomes 1024,
  // the page size the file really has, and the file would load as if nothing were wrong.
  for (const uint64_t Size : {uint64_t(1000), uint64_t(32), (uint64_t(1) << 32) + 1024}) {
    SCOPED_TRACE(Size);
    // Starts from the undamaged bytes in each round, so neither the flipped bit nor the previous
    // page size takes part in the result.
    std::ofstream(Name, std::ios::binary | std::ios::trunc) << Whole;
    Patch(Name, 40, Size, 8);
    const std::string Text = LoadError(Name);
    EXPECT_NE(Text.find("Not validated as e57 File format"), std::string::npos) << Text;
  }
}

// Without a recognised header there is no page size to compute positions with, so reading and
// seeking must raise an error instead of returning nothing. Constructing the stream does not
// throw; callers learn of the mismatch through Valid or through the first access. Read reports its
// refusal under the name of ReadPage.
TEST(E57FileStream, AStreamThatIsNoE57FileRefusesReadsAndSeeks) {
  test::TTestFolder Folder;
  const std::string Name = Folder.PathOf("other.e57");
  std::ofstream(Name) << std::string(2000, 'x');
  TE57FileStream S(Name);
  EXPECT_FALSE(S.Valid());
  uint8_t Byte;
  EXPECT_EQ(ExceptionText([&] { S.Read(&Byte, 1); }), "TE57FileStream.ReadPage - File was not found to be in e57 format");
  EXPECT_EQ(ExceptionText([&] { S.ReadPage(0); }), "TE57FileStream.ReadPage - File was not found to be in e57 format");
  EXPECT_EQ(ExceptionText([&] { S.Seek(0, soBeginning); }), "TE57FileStream.Seek - File was not found to be in e57 format");
  const std::string Valid = Folder.PathOf("scan.e57");
  WriteE57(Valid, {OneRecordScan("")});
  TE57FileStream V(Valid);
  // Even on a valid file, seeking from the end is refused, so code that wants a stream's size
  // cannot get it by seeking there.
  EXPECT_EQ(ExceptionText([&] { V.Seek(0, soEnd); }), "TE57FileStream.Seek - soEnd not supported yet");
}

// ---------------------------------------------------------------------------------------------
// The XML description

TEST(E57File, ScansAreListedInFileOrderWhateverTheVersionAndImages) {
  test::TTestFolder Folder;
  const std::string Name = Folder.PathOf("three.e57");
  std::vector<TScan> Scans;
  // Scan N holds N records, so the counts 1, 2 and 3 tell the scans apart and prove their order
  // without looking at any values.
  for (int N = 1; N <= 3; ++N) {
    TScan S;
    S.Fields = {IntegerField("rowIndex", 0, 100, std::vector<int64_t>(N, N))};
    Scans.push_back(S);
  }
  TOptions Options;
  // A version of 7.99 must be reported as it stands and must not keep the file from loading.
  Options.Major = 7;
  Options.Minor = 99;
  Options.Images = true;
  WriteE57(Name, Scans, Options);
  TE57File File;
  File.LoadFromFile(Name);
  EXPECT_EQ(File.Header().MajorVersion, 7u);
  ASSERT_EQ(File.Data3D().Count(), 3u);
  for (size_t I = 0; I < 3; ++I) {
    EXPECT_EQ(File.Data3D().GetPoints(I).Count(), I + 1);
    EXPECT_FALSE(File.Data3D().GetPoints(I).FPose.FHasTranslation) << "the image's pose is no scan's";
  }
  // One TE57File loads one file. A second load is refused, even of the same name, so scans cannot
  // pile up behind those already listed.
  EXPECT_EQ(ExceptionText([&] { File.LoadFromFile(Name); }), "TE57File.LoadFromFile - File already open");
}

TEST(E57File, NumericElementsReadByTheirType) {
  struct TCase {
    const char* Element;
    double Expected;
  };
  // A scaled integer is raw x scale + offset, so 4 x 0.5 + 1 = 3; without these attributes the
  // scale is 1 and the offset 0, which leaves 42 as it is. Text that is no number reads as 0, and
  // so does an element without a type, even though its text is 3.
  const TCase Cases[] = {
      {"<xMinimum type=\"ScaledInteger\">42</xMinimum>", 42},
      {"<xMinimum type=\"ScaledInteger\" scale=\"0.5\" offset=\"1\">4</xMinimum>", 3},
      {"<xMinimum type=\"ScaledInteger\" scale=\"0.5\">x</xMinimum>", 0},
      {"<xMinimum type=\"Integer\">-7</xMinimum>", -7},
      {"<xMinimum type=\"Float\">1.5</xMinimum>", 1.5},
      {"<xMinimum type=\"Float\">-2.25e3</xMinimum>", -2250},
      {"<xMinimum type=\"Float\">abc</xMinimum>", 0},
      {"<xMinimum>3</xMinimum>", 0},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Element);
    test::TTestFolder Folder;
    const std::string Name = Folder.PathOf("bounds.e57");
    TScan S = OneRecordScan("");
    // The element under test comes first and a well-formed maximum follows, so a child that cannot
    // be read must neither stop the reading of the bounds nor leak its value into the next one.
    S.Extra = std::string("<cartesianBounds type=\"Structure\">") + C.Element +
              "<xMaximum type=\"Float\">9</xMaximum></cartesianBounds>\n";
    WriteE57(Name, {S});
    TE57File File;
    File.LoadFromFile(Name);
    EXPECT_DOUBLE_EQ(File.Data3D().GetPoints(0).FCartesianBounds.FXMinimum, C.Expected);
    EXPECT_DOUBLE_EQ(File.Data3D().GetPoints(0).FCartesianBounds.FXMaximum, 9) << "the next child still read";
  }
}

TEST(E57Pose, PointsAreTurnedByTheQuaternionAsReadThenMoved) {
  // The sine and cosine of 45 degrees, which make a quarter turn since a quaternion holds half the
  // angle. It takes (1, 2, 3) to (-2, 1, 3), and the move by (5, 6, 7) gives (3, 7, 10). Moving
  // first would give (-8, 6, 10), so the case also settles the order of the two steps.
  const double H = std::sqrt(0.5);
  struct TCase {
    const char* Name;
    std::string Pose;
    TMVector Expected; // of the point (1, 2, 3)
  };
  auto F = [](const char* N, double V) { return std::string("<") + N + " type=\"Float\">" + Number(V) + "</" + N + ">"; };
  const TCase Cases[] = {
      {"none", "", {1, 2, 3}},
      {"translation only", "<translation type=\"Structure\">" + F("x", 10) + F("y", -5) + F("z", 0.5) + "</translation>",
       {11, -3, 3.5}},
      // Without "w" the quaternion is (0, 1, 0, 0): half a turn about X.
      {"rotation without w", "<rotation type=\"Structure\">" + F("x", 1) + F("y", 0) + F("z", 0) + "</rotation>",
       {1, -2, -3}},
      {"quarter turn about Z, then moved",
       "<rotation type=\"Structure\">" + F("w", H) + F("x", 0) + F("y", 0) + F("z", H) +
           "</rotation><translation type=\"Structure\">" + F("x", 5) + F("y", 6) + F("z", 7) + "</translation>",
       {5 - 2, 6 + 1, 7 + 3}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    test::TTestFolder Folder;
    const std::string Name = Folder.PathOf("pose.e57");
    WriteE57(Name, {OneRecordScan(C.Pose)});
    TE57File File;
    File.LoadFromFile(Name);
    const std::vector<TE57Vector> R = Records(File.Data3D().GetPoints(0));
    ASSERT_EQ(R.size(), 1u);
    const TMVector P = R[0].GetPosition();
    // The root of one half is rounded before it enters the XML and the products are rounded again,
    // so the positions are compared with a small tolerance rather than exactly.
    EXPECT_NEAR(P.X, C.Expected.X, 1e-12);
    EXPECT_NEAR(P.Y, C.Expected.Y, 1e-12);
    EXPECT_NEAR(P.Z, C.Expected.Z, 1e-12);
  }
}

// ---------------------------------------------------------------------------------------------
// Packed fields

TEST(E57Fields, PackedIntegersReadAcrossBytesAndPackets) {
  struct TCase {
    const char* Name;
    int64_t Minimum, Maximum;
    size_t Count;
    int Packets;
  };
  // The width follows from the range: -1000 to 1000 has 2001 values and needs 11 bits, -70000 to
  // 60000 has 130001 and needs 17. 64 values of 3 bits are 24 bytes, one for each of 24 packets.
  // Three values of 11 bits fill 5 bytes, so of 6 packets at least one brings nothing and the
  // reader has to go on to the next.
  const TCase Cases[] = {
      {"11 bits over 5 packets", 0, 2047, 1000, 5},
      {"11 bits from a negative minimum", -1000, 1000, 777, 4},
      // One byte per packet: a value starts before the refill and ends after it.
      {"3 bits, one byte per packet", 0, 7, 64, 24},
      {"16 bits up to 65535 stay positive", 0, 65535, 500, 3},
      {"17 bits", -70000, 60000, 300, 2},
      {"32 bits", 0, 4294967295LL, 200, 3},
      {"32 signed bits", -2147483648LL, 2147483647LL, 200, 3},
      {"1 bit, more values than 16-bit counters hold", 0, 1, 70000, 2},
      {"8 bits, a buffer larger than 65535 bytes", 0, 255, 66000, 2},
      {"no records", 0, 2047, 0, 1},
      {"one record", 0, 2047, 1, 1},
      {"packets without values of the field", 0, 2047, 3, 6},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // The fixed seed repeats the same values from run to run, so a failure can be reproduced.
    std::mt19937_64 Random(11);
    std::uniform_int_distribution<int64_t> Value(C.Minimum, C.Maximum);
    std::vector<int64_t> Values;
    // The two limits always come first, because they are where packing goes wrong soonest: the
    // maximum is stored as the full range and the minimum as zero bits. With no records or one
    // record, the later values are simply not made.
    for (size_t I = 0; I < C.Count; ++I) Values.push_back(I == 0 ? C.Maximum : I == 1 ? C.Minimum : Value(Random));
    TScan S;
    S.Fields = {IntegerField("rowIndex", C.Minimum, C.Maximum, Values)};
    S.Packets = C.Packets;
    test::TTestFolder Folder;
    const std::string Name = Folder.PathOf("packed.e57");
    WriteE57(Name, {S});
    TE57File File;
    File.LoadFromFile(Name);
    const std::vector<TE57Vector> R = Records(File.Data3D().GetPoints(0));
    ASSERT_EQ(R.size(), C.Count) << "exactly the records the scan holds";
    size_t Wrong = 0;
    for (size_t I = 0; I < C.Count; ++I) {
      // The counter rises only on a mismatch, because && skips its right side otherwise. The first
      // four are reported one by one and the rest only counted, so a decoder that loses its place
      // does not print thousands of lines.
      if (R[I].GetValueByName(fnRowIndex).IntegerValue != Values[I] && ++Wrong < 5)
        ADD_FAILURE() << "record " << I << ": " << R[I].GetValueByName(fnRowIndex).IntegerValue << " for " << Values[I];
      EXPECT_EQ(R[I].FIndex, I);
    }
    EXPECT_EQ(Wrong, 0u);
  }
}

TEST(E57Records, ColoursGreysAndWhite) {
  struct TCase {
    const char* Name;
    std::vector<TField> Extra;
    std::string Limits;
    std::vector<TE57Color> Expected;
  };
  // Three of the four values exceed 127 and would turn negative, or wrong, if a colour byte passed
  // through a signed 8-bit type.
  const std::vector<int64_t> Bytes{200, 128, 255, 0};
  const std::vector<int64_t> Intensities{0, 100, 513, 1000};
  const std::string Limits = "<intensityLimits type=\"Structure\"><intensityMinimum type=\"Float\">0</intensityMinimum>"
                             "<intensityMaximum type=\"Float\">1000</intensityMaximum></intensityLimits>";
  // The expected grey is the intensity scaled from 0..1000 to 0..255 and rounded, not cut off: 100
  // gives 25.5 and so 26, and 513 gives 130.8 and so 131.
  auto Grey = [](double V) {
    const uint8_t G = static_cast<uint8_t>(std::lround(V * 255 / 1000));
    return TE57Color{G, G, G};
  };
  const TCase Cases[] = {
      {"colour bytes above 127",
       {IntegerField("colorRed", 0, 255, Bytes), IntegerField("colorGreen", 0, 255, {1, 2, 3, 4}),
        IntegerField("colorBlue", 0, 255, {255, 254, 253, 252})},
       "",
       {{200, 1, 255}, {128, 2, 254}, {255, 3, 253}, {0, 4, 252}}},
      {"colour wins over intensity",
       {IntegerField("intensity", 0, 1000, Intensities), IntegerField("colorRed", 0, 255, Bytes),
        IntegerField("colorGreen", 0, 255, Bytes), IntegerField("colorBlue", 0, 255, Bytes)},
       Limits,
       {{200, 200, 200}, {128, 128, 128}, {255, 255, 255}, {0, 0, 0}}},
      {"intensity as grey over the limits",
       {IntegerField("intensity", 0, 1000, Intensities)},
       Limits,
       {Grey(0), Grey(100), Grey(513), Grey(1000)}},
      {"neither gives white", {}, "", {{255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TScan S;
    S.Fields = {FloatField("cartesianX", {1, 2, 3, 4}), FloatField("cartesianY", {0, 0, 0, 0}),
                FloatField("cartesianZ", {0, 0, 0, 0})};
    // The extra fields follow the three coordinates, and with none of them the scan has positions
    // only, which is the case that must come out white.
    S.Fields.insert(S.Fields.end(), C.Extra.begin(), C.Extra.end());
    S.Extra = C.Limits;
    test::TTestFolder Folder;
    const std::string Name = Folder.PathOf("colours.e57");
    WriteE57(Name, {S});
    TE57File File;
    File.LoadFromFile(Name);
    const std::vector<TE57Vector> R = Records(File.Data3D().GetPoints(0));
    ASSERT_EQ(R.size(), 4u);
    for (size_t I = 0; I < 4; ++I) {
      const TE57Color Got = R[I].GetColor();
      // Compared as vectors of int so that a failure prints all three channels as numbers; uint8_t
      // values would be printed as characters.
      EXPECT_EQ(std::vector<int>({Got.Red, Got.Green, Got.Blue}),
                std::vector<int>({C.Expected[I].Red, C.Expected[I].Green, C.Expected[I].Blue}))
          << "record " << I;
    }
  }
}

TEST(E57Records, ValidityAndSphericalPositions) {
  struct TCase {
    const char* Name;
    std::vector<TField> Fields;
    std::vector<bool> Valid;
  };
  // The angles are in radians. The azimuths reach into three quadrants and the elevations lie
  // below, on and above the horizontal plane, so a swapped axis or a lost sign changes some
  // coordinate.
  const std::vector<double> R{1, 2.5, 10}, A{0.3, -2, 3}, E{-0.5, 0, 1.2};
  auto Spherical = [&] {
    return std::vector<TField>{FloatField("sphericalRange", R), FloatField("sphericalAzimuth", A),
                               FloatField("sphericalElevation", E)};
  };
  // Takes the fields by value and returns them extended, so each case owns its list and the shared
  // coordinates stay as they are.
  auto With = [](std::vector<TField> AFields, TField AExtra) {
    AFields.push_back(std::move(AExtra));
    return AFields;
  };
  // Both non-zero states count as invalid, whichever of the two fields carries them. A record
  // without any coordinate field is invalid too, though its scan has three readable records.
  const TCase Cases[] = {
      {"spherical without invalid state", Spherical(), {true, true, true}},
      {"cartesian invalid state 0, 1, 2",
       With(Spherical(), IntegerField("cartesianInvalidState", 0, 2, {0, 1, 2})),
       {true, false, false}},
      {"spherical invalid state 2, 0, 1",
       With(Spherical(), IntegerField("sphericalInvalidState", 0, 2, {2, 0, 1})),
       {false, true, false}},
      {"no coordinates", {IntegerField("rowIndex", 0, 9, {1, 2, 3})}, {false, false, false}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TScan S;
    S.Fields = C.Fields;
    test::TTestFolder Folder;
    const std::string Name = Folder.PathOf("valid.e57");
    WriteE57(Name, {S});
    TE57File File;
    File.LoadFromFile(Name);
    const std::vector<TE57Vector> Got = Records(File.Data3D().GetPoints(0));
    ASSERT_EQ(Got.size(), 3u);
    for (size_t I = 0; I < 3; ++I) {
      EXPECT_EQ(Got[I].IsValid(), C.Valid[I]) << "record " << I;
      // The case without coordinates has a single field and no position to compare. For the others
      // the position is checked on invalid records as well, as the state only affects IsValid and
      // not the computation.
      if (C.Fields.size() < 3) continue;
      const TMVector P = Got[I].GetPosition();
      // The azimuth turns from X towards Y and the elevation rises from the XY plane. Record 1 has
      // range 2.5, azimuth -2 and elevation 0, which gives about (-1.040, -2.273, 0).
      EXPECT_NEAR(P.X, R[I] * std::cos(E[I]) * std::cos(A[I]), 1e-12);
      EXPECT_NEAR(P.Y, R[I] * std::cos(E[I]) * std::sin(A[I]), 1e-12);
      EXPECT_NEAR(P.Z, R[I] * std::sin(E[I]), 1e-12);
    }
  }
}

// A field whose minimum equals its maximum is legal: it takes no bits, and every record holds that
// value. A pose that does not read as numbers is refused instead of making every point the origin.
TEST(E57Records, ConstantFieldsAreReadAndUnreadablePosesRefused) {
  TScan S;
  // The constant field stands between X and Y on purpose: if the reader took bytes for it, or lost
  // count of the streams, Y and Z would come out wrong even though the colour looked right.
  S.Fields = {FloatField("cartesianX", {1, 2}), IntegerField("colorRed", 7, 7, {7, 7}), FloatField("cartesianY", {3, 4}),
              FloatField("cartesianZ", {5, 6})};
  S.Packets = 1;
  test::TTestFolder Folder;
  const std::string Name = Folder.PathOf("constant.e57");
  WriteE57(Name, {S});
  TE57File File;
  File.LoadFromFile(Name);
  ASSERT_EQ(File.Data3D().Count(), 1u);
  const std::vector<TE57Vector> Got = Records(File.Data3D().GetPoints(0));
  ASSERT_EQ(Got.size(), 2u);
  for (size_t I = 0; I < 2; ++I) {
    EXPECT_EQ(Got[I].GetValueByName(fnColorRed).IntegerValue, 7) << I;
    const TMVector P = Got[I].GetPosition();
    EXPECT_EQ(P.X, 1.0 + static_cast<double>(I));
    EXPECT_EQ(P.Y, 3.0 + static_cast<double>(I));
    EXPECT_EQ(P.Z, 5.0 + static_cast<double>(I));
  }

  // Only w is unreadable. Read as 0 like other unreadable numbers, it would leave the quaternion
  // (0, 0, 0, 0), which describes no rotation.
  const std::string Unreadable = "<rotation type=\"Structure\"><w type=\"Float\">one</w><x type=\"Float\">0</x>"
                                 "<y type=\"Float\">0</y><z type=\"Float\">0</z></rotation>";
  WriteE57(Name, {OneRecordScan(Unreadable)});
  TE57File Posed;
  // Load and read share one action, so the test holds whether the pose is refused while loading or
  // when the records are taken.
  EXPECT_NE(ExceptionText([&] {
              Posed.LoadFromFile(Name);
              Records(Posed.Data3D().GetPoints(0));
            }).find("The pose of a scan cannot be read: its rotation is no quaternion"),
            std::string::npos);
}

// ---------------------------------------------------------------------------------------------
// Failures

TEST(E57File, FailuresNameTheirCause) {
  // Make damages a good scan, or the options of its writer, in one respect. OnLoad tells which
  // step has to fail: when it is false the load must succeed, and the message comes from reading
  // the records. Whole chooses between comparing the full text and searching for a part of it.
  struct TCase {
    const char* Name;
    std::function<void(TScan&, TOptions&)> Make;
    bool OnLoad;
    const char* Message;
    bool Whole; // the message is the whole text
  };
  const TCase Cases[] = {
      {"no e57Root", [](TScan&, TOptions& O) { O.Xml = "<?xml version=\"1.0\"?>\n<other type=\"Structure\"/>\n"; },
       true, "TE57File.ReadXMLStructure - e57Root xml tag not found, unable to explore file data", true},
      {"prototype field without type", [](TScan& S, TOptions&) { S.Fields[1].Type = ""; }, true,
       "TE57CompressedVectorField.ReadFromXML - CompressedVector Prototype does not have type defined", true},
      {"float of another precision", [](TScan& S, TOptions&) { S.Fields[1].Attributes = "precision=\"half\""; }, true,
       "TE57CompressedVectorField.ReadFromXML - Unknown CompressedVector Prototype Float format - half", true},
      {"packet of another type", [](TScan& S, TOptions&) { S.PacketType = 0; }, false,
       "TE57CompressedVector.ReadDataPacket - Header is not from a Data Packet", true},
      {"bytestream count", [](TScan& S, TOptions&) { S.StreamCountDelta = 1; }, false,
       "TE57CompressedVector.ReadDataPacket - ByteStreamCount not equal to Field Count", true},
      {"scaled integer of 40 bits",
       [](TScan& S, TOptions&) { S.Fields.push_back(ScaledField("intensity", 0, int64_t(1) << 40, 1, 0, {5, 6})); },
       false, "TE57CompressedVectorField.Read - Int64 to Double not implemented", true},
      // Fields whose values cannot be taken refuse their scan before anything is read.
      {"records of constant fields alone",
       [](TScan& S, TOptions&) {
         // Limits of 5 and 5 need no bits, so the packets hold nothing that would run out. The
         // header's claim of a billion records would then be the only bound on the reading, which
         // is why the scan is refused up front.
         S.Fields = {IntegerField("colorRed", 5, 5, {5, 5})};
         S.RecordCount = 1000000000;
       },
       false, "TE57CompressedVector.ReadSectionHeader - The scan's 1000000000 records have only constant fields", true},
      {"integer of 40 bits",
       [](TScan& S, TOptions&) { S.Fields.push_back(IntegerField("rowIndex", 0, int64_t(1) << 39, {1, 2})); }, false,
       "Field rowIndex cannot be decoded: an Integer of 40 bits", false},
      {"integer without limits",
       [](TScan& S, TOptions&) {
         TField F = IntegerField("rowIndex", 0, 255, {1, 2});
         // Replaces both limits with the minimum alone. The missing maximum leaves a range of 63
         // bits, and the message has to name the absent limit along with the width.
         F.Attributes = "minimum=\"0\"";
         S.Fields.push_back(F);
       },
       false, "Field rowIndex cannot be decoded: an Integer of 63 bits (more than 32), its limits not both given", false},
      {"unknown type", [](TScan& S, TOptions&) { S.Fields.push_back(TField{"note", "String"}); }, false,
       "Field note cannot be decoded: its type is not Integer, ScaledInteger or Float", false},
      {"compressor restart", [](TScan& S, TOptions&) { S.Flags = 1; }, false, "asks for a compressor restart", false},
      {"records without fields",
       [](TScan& S, TOptions&) {
         // Without any field no packet can ever show that the records have ended, so a billion
         // claimed records must be refused before the first is produced.
         S.Fields.clear();
         S.RecordCount = 1000000000;
       },
       false, "TE57CompressedVector.ReadSectionHeader - The scan's 1000000000 records have no fields", true},
      // What follows the last packet is no data packet.
      {"record count beyond the data", [](TScan& S, TOptions&) { S.RecordCount = 3; }, false,
       "TE57CompressedVector.ReadDataPacket - Header is not from a Data Packet", true},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TScan S;
    S.Fields = {FloatField("cartesianX", {1, 2}), FloatField("cartesianY", {3, 4}), FloatField("cartesianZ", {5, 6})};
    S.Packets = 1;
    TOptions O;
    C.Make(S, O);
    test::TTestFolder Folder;
    const std::string Name = Folder.PathOf("failing.e57");
    WriteE57(Name, {S}, O);
    TE57File File;
    // Text is used twice: it holds the result of the load, which must be clean for a failure
    // expected later, and is then overwritten by the result of reading. The assertions between the
    // two steps keep a load error from passing as a reading error.
    std::string Text = ExceptionText([&] { File.LoadFromFile(Name); });
    if (!C.OnLoad) {
      ASSERT_EQ(Text, "(no exception)");
      ASSERT_EQ(File.Data3D().Count(), 1u);
      Text = ExceptionText([&] { Records(File.Data3D().GetPoints(0)); });
    }
    if (C.Whole)
      EXPECT_EQ(Text, C.Message);
    else
      EXPECT_NE(Text.find(C.Message), std::string::npos) << Text;
  }
  // A signature of another format.
  test::TTestFolder Folder;
  const std::string Name = Folder.PathOf("other.e57");
  WriteE57(Name, {OneRecordScan("")});
  // Only the first letter of the signature changes, and the page's checksum is made to match
  // again, so it is the signature that gets the file refused.
  Patch(Name, 0, 'B', 1);
  TE57File File;
  EXPECT_EQ(ExceptionText([&] { File.LoadFromFile(Name); }), "TE57File.LoadFromFile - Not validated as e57 File format");
}

// The good scan comes first, so it has been read by the time the second one's prototype fails. The
// list must still end up empty: a caller that catches the exception must not find half of the
// file's scans.
TEST(E57File, AFailedLoadLeavesNoScan) {
  TScan Good = OneRecordScan("");
  TScan Bad = OneRecordScan("");
  Bad.Fields[2].Type = "";
  test::TTestFolder Folder;
  const std::string Name = Folder.PathOf("half.e57");
  WriteE57(Name, {Good, Bad});
  TE57File File;
  EXPECT_THROW(File.LoadFromFile(Name), Exception);
  EXPECT_EQ(File.Data3D().Count(), 0u);
}

// ---------------------------------------------------------------------------------------------
// Dump, XML export, conversion

TEST(E57File, TheDumpWritesEveryScanWithAFullStop) {
  // A decimal comma in the process's locale must not reach the columns.
  const std::string Saved = std::setlocale(LC_NUMERIC, nullptr);
  // If the system lacks this locale, the call fails and changes nothing, and the dump is then
  // checked under the locale already set. Saved is a copy because the text setlocale returns may
  // be overwritten by this call.
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  TScan A;
  // X is stored as a raw integer and dumped as raw x 0.25 - 1: 0 gives -1, 5 gives 0.25 and 1000
  // gives 249. Y is a double and Z a single, with values that both formats hold exactly, so the
  // six decimals cannot depend on rounding.
  A.Fields = {ScaledField("cartesianX", 0, 1000, 0.25, -1, {0, 5, 1000}), FloatField("cartesianY", {1.5, -2, 3}),
              FloatField("cartesianZ", {0, 0.125, 7}, "single"), IntegerField("colorRed", 0, 255, {255, 128, 0})};
  TScan B;
  B.Fields = {IntegerField("rowIndex", -5, 5, {-5})};
  test::TTestFolder Folder;
  const std::string Name = Folder.PathOf("dump.e57"), Text = Folder.PathOf("dump.txt");
  WriteE57(Name, {A, B});
  TE57File File;
  File.LoadFromFile(Name);
  File.SaveToFile(Text, nullptr);
  // Restored before anything is compared, so the locale does not reach the tests that run later in
  // the same process.
  std::setlocale(LC_NUMERIC, Saved.c_str());
  // Floating and scaled values carry six decimals and integers none. The index starts again at 0
  // in each scan, the header line lists only that scan's own fields, and lines end in a carriage
  // return and a line feed.
  EXPECT_EQ(TextOf(Text), "Points: 1 of 2; Count: 3\r\n"
                          "Index,CartesianX,CartesianY,CartesianZ,ColorRed\r\n"
                          "0,-1.000000,1.500000,0.000000,255\r\n"
                          "1,0.250000,-2.000000,0.125000,128\r\n"
                          "2,249.000000,3.000000,7.000000,0\r\n"
                          "Points: 2 of 2; Count: 1\r\n"
                          "Index,RowIndex\r\n"
                          "0,-5\r\n");
}

TEST(E57File, TheXmlExportIsTheSectionWithoutChecksums) {
  for (uint32_t PageSize : {64u, 1024u}) {
    SCOPED_TRACE(PageSize);
    test::TTestFolder Folder;
    const std::string Name = Folder.PathOf("xml.e57"), Xml = Folder.PathOf("xml.xml");
    TOptions O;
    O.PageSize = PageSize;
    O.Images = true;
    const std::string Written = WriteE57(Name, SurveyScans(20, 10), O);
    // A section longer than two pages has to cross a page end, so at least one checksum lies
    // inside it and would show in the export if it were not left out.
    ASSERT_GT(Written.size(), 2u * PageSize) << "the section spans several pages";
    TE57File File;
    File.LoadFromFile(Name);
    File.SaveXMLToFile(Xml);
    EXPECT_EQ(TextOf(Xml), Written);
  }
}

// Stands in for a progress window: it keeps the values and messages in the order they arrive and
// counts the begin and end calls, so a test can see that each begin was matched. It can also ask
// for a cancel at a chosen moment.
struct TRecordingProgress : IProgress {
  int32_t GetProgress() override { return Progress; }
  void SetProgress(int32_t V) override {
    Progress = V;
    Values.push_back(V);
  }
  std::string GetMessage() override { return Message; }
  void SetMessage(const std::string& V) override {
    Message = V;
    Messages.push_back(V);
  }
  std::string GetCaption() override { return Caption; }
  void SetCaption(const std::string& V) override { Caption = V; }
  // Cancels once CancelAt values have been reported, which ties the cancel to the converter's own
  // progress and not to time. The default of -1 never cancels; 0 would cancel before any value.
  bool GetCancel() override { return CancelAt >= 0 && static_cast<int>(Values.size()) >= CancelAt; }
  void BeginProgress() override { ++Begun; }
  void EndProgress() override { ++Ended; }
  int32_t Progress = 0;
  std::string Message, Caption;
  std::vector<int32_t> Values;
  std::vector<std::string> Messages;
  int CancelAt = -1;
  int Begun = 0, Ended = 0;
};

// Compares in order, so the converter must keep both the order of the scans and that of the
// records within them. A wrong count ends this function before the loop, which would otherwise
// index past the shorter list; the calling test goes on.
void ExpectSamePoints(const std::vector<test::TStoredPoint>& AGot, const std::vector<TExpectedPoint>& AExpected) {
  ASSERT_EQ(AGot.size(), AExpected.size());
  for (size_t I = 0; I < AGot.size(); ++I) {
    SCOPED_TRACE(I);
    // The tolerance is far wider than in the tests that read records directly, because the
    // positions have been through the database's storage in between.
    EXPECT_NEAR(AGot[I].X, AExpected[I].X, 1e-4);
    EXPECT_NEAR(AGot[I].Y, AExpected[I].Y, 1e-4);
    EXPECT_NEAR(AGot[I].Z, AExpected[I].Z, 1e-4);
    EXPECT_EQ(std::vector<int>({AGot[I].R, AGot[I].G, AGot[I].B}),
              std::vector<int>({AExpected[I].R, AExpected[I].G, AExpected[I].B}));
  }
}

TEST(E57Conversion, CheckedScansBecomeTheirValidPoints) {
  struct TCase {
    const char* Name;
    int CountA, CountB;
    int PageSize;
  };
  const TCase Cases[] = {{"small", 300, 120, 1024}, {"thousands over small pages", 2600, 1700, 256}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const std::vector<TScan> Scans = SurveyScans(C.CountA, C.CountB);
    // Its only record has the invalid state 2. Placed between the two survey scans, it checks that
    // a scan contributing no point neither stops the conversion nor disturbs the scan after it.
    TScan AllInvalid = OneRecordScan("");
    AllInvalid.Fields.push_back(IntegerField("cartesianInvalidState", 0, 2, {2}));
    std::vector<TScan> Written = Scans;
    Written.insert(Written.begin() + 1, AllInvalid);
    test::TTestFolder Folder;
    const std::string Name = Folder.PathOf("survey.e57"), Database = Folder.PathOf("survey.pcdb");
    TOptions O;
    O.PageSize = static_cast<uint32_t>(C.PageSize);
    WriteE57(Name, Written, O);
    TE57File File;
    File.LoadFromFile(Name);
    ASSERT_EQ(File.Data3D().Count(), 3u);
    TRecordingProgress Progress;
    ConvertE57ToPCDB(File, {0, 1, 2}, Database, &Progress);
    const test::TWrittenDatabase D = test::ReadDatabase(Database);
    EXPECT_TRUE(D.HasColor);
    // Scans, and not Written, gives the expected points, as the invalid record in the middle must
    // not be stored.
    ExpectSamePoints(D.Points, SurveyPoints(Scans));
    EXPECT_EQ(Progress.Caption, "Converting E57 File to PointCloud Database");
    EXPECT_EQ(Progress.Begun, 1);
    EXPECT_EQ(Progress.Ended, 1);
    // The progress counts records read, not points stored, so the invalid record is included: 300
    // + 120 + 1 = 421 in the small case and 4301 in the large one.
    const uint64_t Total = C.CountA + C.CountB + 1;
    EXPECT_EQ(Progress.Messages.back(), "Points Dataset 3 of 3, Points " + std::to_string(Total) + " of " +
                                            std::to_string(Total));
    EXPECT_EQ(Progress.Values.back(), 100);
  }
}

TEST(E57Conversion, ACancelKeepsTheDatabaseOfThePointsSoFar) {
  TScan S;
  std::vector<double> X;
  // Each coordinate equals the record's number, so the last point stored tells exactly where the
  // conversion stopped.
  for (int I = 0; I < 2500; ++I) X.push_back(I);
  S.Fields = {FloatField("cartesianX", X), FloatField("cartesianY", X), FloatField("cartesianZ", X)};
  test::TTestFolder Folder;
  const std::string Name = Folder.PathOf("long.e57"), Database = Folder.PathOf("long.pcdb");
  WriteE57(Name, {S, S});
  TE57File File;
  File.LoadFromFile(Name);
  TRecordingProgress Progress;
  // The cancel is granted as soon as the first progress value has been reported. The file has a
  // second scan of the same size, so a cancel that left only the current scan would store more
  // than 1000 points.
  Progress.CancelAt = 1;
  ConvertE57ToPCDB(File, {0, 1}, Database, &Progress);
  const test::TWrittenDatabase D = test::ReadDatabase(Database);
  ASSERT_EQ(D.Count, 1000u) << "the records up to the first progress point";
  EXPECT_EQ(D.Points.back().X, 999.0f);
  // A cancelled conversion still ends its progress and closes a database that can be read back,
  // holding the points stored up to then.
  EXPECT_EQ(Progress.Ended, 1);
}

// Points whose coordinates are not finite (or beyond a float) are left out of the cloud, and the
// console counts them.
TEST(E57Conversion, PointsThatAreNotFiniteAreLeftOutAndCounted) {
  const double Nan = std::numeric_limits<double>::quiet_NaN(), Inf = std::numeric_limits<double>::infinity();
  TScan S;
  // Records 1, 2 and 4 are the ones left out: one has a NaN in X, one an infinity in Y, and one an
  // X of 1e300, which is a finite double but far above the largest float of about 3.4e38. The
  // points with X = 1 and X = 4 remain.
  S.Fields = {FloatField("cartesianX", {1, Nan, 3, 4, 1e300}), FloatField("cartesianY", {1, 2, Inf, 4, 5}),
              FloatField("cartesianZ", {1, 2, 3, 4, 5})};
  test::TTestFolder Folder;
  const std::string Name = Folder.PathOf("nan.e57"), Database = Folder.PathOf("nan.pcdb");
  WriteE57(Name, {S});
  TE57File File;
  File.LoadFromFile(Name);
  // Has to exist before the conversion starts in order to collect its lines. The comparison is
  // with the complete list, so one warning for the three points is expected and nothing else.
  TConsoleLines Console;
  ConvertE57ToPCDB(File, {0}, Database, nullptr);
  const test::TWrittenDatabase D = test::ReadDatabase(Database);
  ASSERT_EQ(D.Count, 2u);
  EXPECT_EQ(D.Points[0].X, 1.0f);
  EXPECT_EQ(D.Points[1].X, 4.0f);
  EXPECT_EQ(Console.Lines,
            std::vector<std::string>{"Warning: E57 import - 3 points whose coordinates are not finite were left out"});
}

// ---------------------------------------------------------------------------------------------
// The independent reader: a node package that checks the page checksums and turns a file into
// "x y z r g b" lines, installed at its pinned version by ./test.sh into the folder it hands over
// as HULVANE_PEERS. Skipped when node or the package is not installed, except in CI (CI=true),
// where every peer check must run.

std::string WebE57Folder() {
  // A variable that is set but empty counts as unset. The fallback is relative to the working
  // directory, so the caller makes the path absolute.
  const char* Env = std::getenv("HULVANE_PEERS");
  return Env && *Env ? Env : "build/peers";
}

TEST(E57IndependentReader, TheWritersFilesHoldThePointsWritten) {
  // The script is written into a temporary folder and node resolves imports from there; it would
  // also take a path without a leading slash or dot for the name of a package. The absolute path
  // avoids both.
  const std::string Package = std::filesystem::absolute(WebE57Folder() + "/node_modules/web-e57/e57.js").string();
  if (!std::filesystem::exists(Package) || std::system("node --version > /dev/null 2>&1") != 0) {
    const char* CI = std::getenv("CI");
    if (CI && std::string(CI) == "true")
      FAIL() << "node with the web-e57 package is not installed (" << Package << "): the peer check cannot run in CI";
    GTEST_SKIP() << "node with the web-e57 package is not installed (" << Package << ")";
  }
  // Files of other readers have pages of 1024 bytes.
  for (const auto& [CountA, CountB] : {std::pair{700, 300}, std::pair{40, 2500}}) {
    SCOPED_TRACE(CountA);
    test::TTestFolder Folder;
    const std::string Name = Folder.PathOf("survey.e57"), Out = Folder.PathOf("survey.xyz"),
                      Script = Folder.PathOf("convert.mjs");
    const std::vector<TScan> Scans = SurveyScans(CountA, CountB);
    WriteE57(Name, Scans);
    std::ofstream(Script) << "import { readFileSync, writeFileSync } from 'fs';\n"
                             "import { convertE57 } from '" << Package << "';\n"
                             "writeFileSync(process.argv[3], convertE57(new Uint8Array(readFileSync(process.argv[2])), "
                             "'XYZ'));\n";
    // Node puts its own path and the script's into argv[0] and argv[1], so the E57 file arrives as
    // argv[2] and the output as argv[3]. Messages go to /dev/null, which leaves the exit code as
    // the only sign of a rejected file.
    const std::string Command = "node --experimental-wasm-modules " + Script + " " + Name + " " + Out + " 2>/dev/null";
    ASSERT_EQ(std::system(Command.c_str()), 0) << "the checksums and the structure are accepted";
    std::ifstream In(Out);
    std::vector<TExpectedPoint> Read;
    TExpectedPoint P;
    while (In >> P.X >> P.Y >> P.Z >> P.R >> P.G >> P.B) Read.push_back(P);
    const std::vector<TExpectedPoint> Expected = SurveyPoints(Scans);
    // Reading stops at the first line that does not parse as six numbers, so malformed output also
    // ends here as a wrong count, before the loop below indexes both lists.
    ASSERT_EQ(Read.size(), Expected.size());
    for (size_t I = 0; I < Read.size(); ++I) {
      SCOPED_TRACE(I);
      EXPECT_NEAR(Read[I].X, Expected[I].X, 1e-6);
      EXPECT_NEAR(Read[I].Y, Expected[I].Y, 1e-6);
      EXPECT_NEAR(Read[I].Z, Expected[I].Z, 1e-6);
      // Its grey may round otherwise.
      EXPECT_NEAR(Read[I].R, Expected[I].R, 1);
      EXPECT_NEAR(Read[I].B, Expected[I].B, 1);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// A file of another writer

// A small E57 writer of its own, written from the format's description and sharing nothing with
// the tests' writer: pages of 1024 bytes whose last four hold the CRC-32C of the other 1020
// (most significant byte first), the header in the first page, one compressed-vector section of
// one data packet (coordinates as doubles, colours packed in 8 bits) that runs over a page
// boundary, then the XML, with a pose of a turn about Z and a translation. It reads the points,
// "x y z r g b" a line, from its first argument and writes the file named by its second.
const char* const IndependentE57Writer = R"PY(
import struct, sys, uuid

PAGE, DATA = 1024, 1020

def crc32c(data):
    crc = 0xFFFFFFFF
    for byte in data:
        crc ^= byte
        for _ in range(8):
            crc = (crc >> 1) ^ (0x82F63B78 if crc & 1 else 0)
    return crc ^ 0xFFFFFFFF

def physical(logical):
    return logical // DATA * PAGE + logical % DATA

def align(n, a=8):
    return (n + a - 1) // a * a

points = [tuple(float(v) for v in line.split()) for line in open(sys.argv[1]) if line.strip()]
n = len(points)
streams = [b"".join(struct.pack("<d", p[k]) for p in points) for k in range(3)]
streams += [bytes(int(p[k]) for p in points) for k in range(3, 6)]
packet = struct.pack("<BBHH", 1, 0, 0, len(streams)) + b"".join(struct.pack("<H", len(b)) for b in streams)
packet += b"".join(streams)
packet += b"\0" * (align(len(packet), 4) - len(packet))
packet = packet[:2] + struct.pack("<H", len(packet) - 1) + packet[4:]

section_at = 48
data_at = section_at + 32
section = struct.pack("<B7xQQQ", 1, 32 + len(packet), physical(data_at), 0) + packet
xml_at = align(section_at + len(section))

def f(name, value):
    return '<%s type="Float">%r</%s>' % (name, value, name)

def i(name, value, lo, hi):
    return '<%s type="Integer" minimum="%d" maximum="%d">%d</%s>' % (name, lo, hi, value, name)

c, s = 0.5, 3 ** 0.5 / 2  # a turn of 60 degrees about Z: w = cos 30, z = sin 30
xml = ('<?xml version="1.0" encoding="UTF-8"?>\n'
       '<e57Root type="Structure" xmlns="http://www.astm.org/COMMIT/E57/2010-e57-v1.0">'
       '<formatName type="String"><![CDATA[ASTM E57 3D Imaging Data File]]></formatName>'
       '<guid type="String"><![CDATA[{%s}]]></guid>' % uuid.uuid4() +
       i("versionMajor", 1, 0, 255) + i("versionMinor", 0, 0, 255) +
       '<coordinateMetadata type="String"/>'
       '<data3D type="Vector" allowHeterogeneousChildren="1"><vectorChild type="Structure">'
       '<guid type="String"><![CDATA[{%s}]]></guid>' % uuid.uuid4() +
       '<name type="String"><![CDATA[independent scan]]></name>'
       '<pose type="Structure"><rotation type="Structure">' + f("w", s) + f("x", 0.0) + f("y", 0.0) +
       f("z", c) + '</rotation><translation type="Structure">' + f("x", 10.0) + f("y", -20.0) +
       f("z", 2.5) + '</translation></pose>'
       '<colorLimits type="Structure">' + "".join(i("color%s%s" % (k, e), v, 0, 255) for k in ("Red", "Green", "Blue")
                                                  for e, v in (("Minimum", 0), ("Maximum", 255))) +
       '</colorLimits>'
       '<points type="CompressedVector" fileOffset="%d" recordCount="%d">' % (physical(section_at), n) +
       '<prototype type="Structure">'
       '<cartesianX type="Float" precision="double"/><cartesianY type="Float" precision="double"/>'
       '<cartesianZ type="Float" precision="double"/>'
       '<colorRed type="Integer" minimum="0" maximum="255"/><colorGreen type="Integer" minimum="0" maximum="255"/>'
       '<colorBlue type="Integer" minimum="0" maximum="255"/>'
       '</prototype><codecs type="Vector" allowHeterogeneousChildren="1"/></points>'
       '</vectorChild></data3D><images2D type="Vector" allowHeterogeneousChildren="1"/></e57Root>\n').encode()

logical = bytearray(48) + section
logical += b"\0" * (xml_at - len(logical)) + xml
pages = (len(logical) + DATA - 1) // DATA
logical += b"\0" * (pages * DATA - len(logical))
logical[0:48] = b"ASTM-E57" + struct.pack("<IIQQQQ", 1, 0, pages * PAGE, physical(xml_at), len(xml), PAGE)
out = bytearray()
for k in range(pages):
    page = bytes(logical[k * DATA:(k + 1) * DATA])
    out += page + struct.pack(">I", crc32c(page))
open(sys.argv[2], "wb").write(out)
)PY";

TEST(E57IndependentWriter, AFileOfAnotherWriterIsReadPointForPointAndConverted) {
  if (std::system("python3 --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "python3 is not installed";
  test::TTestFolder Folder;
  const std::string Script = Folder.PathOf("writer.py"), Input = Folder.PathOf("points.txt"),
                    Name = Folder.PathOf("other.e57"), Database = Folder.PathOf("other.pcdb");
  std::ofstream(Script) << IndependentE57Writer;
  // 45 points: their packet (6 + 12 + 45 x 27 bytes) runs over the first page's end.
  std::vector<TExpectedPoint> Written;
  {
    std::ofstream Out(Input);
    // 17 significant digits carry a double through text without loss. The default of 6 would cut
    // the sines, and the points read back could not match to 1e-12.
    Out.precision(17);
    for (int I = 0; I < 45; ++I) {
      // The steps of 37 and 11 are taken modulo 256 and the blue runs from 255 down to 211, so the
      // colours stay within a byte and differ between channels. Record 2, for example, has the
      // colour (74, 27, 253), and a swap of channels would show.
      const TExpectedPoint P{I * 0.25 - 3, std::sin(I * 0.5) * 4, 1.5 + I * 0.01, (I * 37) % 256, (I * 11 + 5) % 256,
                             255 - I};
      Written.push_back(P);
      Out << P.X << ' ' << P.Y << ' ' << P.Z << ' ' << P.R << ' ' << P.G << ' ' << P.B << '\n';
    }
  }
  ASSERT_EQ(std::system(("python3 " + Script + " " + Input + " " + Name).c_str()), 0);
  // The packet of 1233 bytes begins at logical byte 80, after the header and the section header,
  // and so ends well past the 1020 data bytes of the first page. A reader that took the checksum
  // for data would get wrong values from there on.
  ASSERT_GT(std::filesystem::file_size(Name), 1024u) << "more than one page";
  // The pose worked out here: (x, y) turned by 60 degrees, then moved by (10, -20, 2.5).
  const double C = 0.5, S = std::sqrt(3.0) / 2;
  std::vector<TExpectedPoint> Expected;
  // The script writes w = cos 30 and z = sin 30, half the angle of the 60-degree turn used here.
  // Point 0 is (-3, 0, 1.5); turned it is (-1.5, -2.598, 1.5), and moved it is (8.5, -22.598, 4).
  for (const TExpectedPoint& P : Written)
    Expected.push_back({C * P.X - S * P.Y + 10, S * P.X + C * P.Y - 20, P.Z + 2.5, P.R, P.G, P.B});

  TE57File File;
  File.LoadFromFile(Name);
  ASSERT_EQ(File.Data3D().Count(), 1u);
  const std::vector<TE57Vector> R = Records(File.Data3D().GetPoints(0));
  ASSERT_EQ(R.size(), Expected.size());
  for (size_t I = 0; I < R.size(); ++I) {
    SCOPED_TRACE(I);
    const TMVector P = R[I].GetPosition();
    // The expected values come from a rotation by sine and cosine and the reader's from a
    // quaternion, so the two round differently and are compared within a tolerance.
    EXPECT_NEAR(P.X, Expected[I].X, 1e-12);
    EXPECT_NEAR(P.Y, Expected[I].Y, 1e-12);
    EXPECT_NEAR(P.Z, Expected[I].Z, 1e-12);
    const TE57Color Colour = R[I].GetColor();
    EXPECT_EQ(std::vector<int>({Colour.Red, Colour.Green, Colour.Blue}),
              std::vector<int>({Expected[I].R, Expected[I].G, Expected[I].B}));
  }
  // The import into a point-cloud database keeps every point.
  ConvertE57ToPCDB(File, {0}, Database, nullptr);
  // Read back from disk rather than taken from the converter, so the check covers what was really
  // stored: the posed positions and the colours of the 45 points, in the order they were written.
  const test::TWrittenDatabase D = test::ReadDatabase(Database);
  EXPECT_TRUE(D.HasColor);
  ExpectSamePoints(D.Points, Expected);
}

} // namespace e57_reader_tests
} // namespace hulvane
