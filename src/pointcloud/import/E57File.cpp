/*
 * Reads E57 point-cloud files and turns their scans into CSV text or a point-cloud database. The
 * stream checks the file header and hands out page data without the checksums; the XML section,
 * read through it, yields the list of scans with their fields, limits and pose. An enumerator then
 * pulls data packets into the fields' bit buffers and decodes one record at a time, which the two
 * export passes consume. The XML, the packets and the scans share one stream position, and a
 * scan's enumerators share its field buffers, so one pass must end before another begins. Bad
 * input is reported by exceptions.
 */
#include "pointcloud/import/E57File.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <istream>
#include <limits>
#include <streambuf>

#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/InOutError.h"
#include "foundation/PlatformServices.h"
#include "foundation/Progress.h"
#include "foundation/SXML.h"
#include "foundation/ZtWinTools.h"
#include "pointcloud/CloudPoints.h"

namespace hulvane {

namespace {

// The numbers are put together byte by byte, so the result depends neither on the machine's byte
// order nor on the alignment of P: the bytes 34 12 (hex) give 0x1234.
uint16_t Le16(const uint8_t* P) { return static_cast<uint16_t>(P[0] | (P[1] << 8)); }
uint32_t Le32(const uint8_t* P) { return static_cast<uint32_t>(Le16(P)) | (static_cast<uint32_t>(Le16(P + 2)) << 16); }
uint64_t Le64(const uint8_t* P) { return static_cast<uint64_t>(Le32(P)) | (static_cast<uint64_t>(Le32(P + 4)) << 32); }

// An attribute's value, the name compared without regard to case; empty when absent.
const TSXMLAttribute* Attribute(const TSXMLTag& ATag, std::string_view AName) {
  for (int I = 0; I < ATag.Count(); ++I)
    if (SameText(ATag.GetAttribute(I)->Name(), AName)) return ATag.GetAttribute(I);
  // Null tells a missing attribute apart from one that is present but empty; the limits, scale and
  // precision of a field depend on that difference.
  return nullptr;
}
std::string AttributeText(const TSXMLTag& ATag, std::string_view AName) {
  // Here a missing attribute and an empty one look the same. ParseInteger refuses both, so callers
  // fall back to their default.
  const TSXMLAttribute* A = Attribute(ATag, AName);
  return A ? A->Value() : std::string();
}

// Blanks around the number are dropped and the rest must be used up by it. On false AValue is not
// reliable: "12x" fails but leaves 12 behind, so a caller that goes on must set its own value. For
// an unsigned T a minus sign fails.
template <typename T> bool ParseInteger(std::string_view AText, T& AValue) {
  while (!AText.empty() && AText.front() == ' ') AText.remove_prefix(1);
  while (!AText.empty() && AText.back() == ' ') AText.remove_suffix(1);
  // std::from_chars does not accept a leading plus sign.
  if (!AText.empty() && AText.front() == '+') AText.remove_prefix(1);
  const auto [End, Error] = std::from_chars(AText.data(), AText.data() + AText.size(), AValue);
  return Error == std::errc() && End == AText.data() + AText.size() && !AText.empty();
}

// A whole number of a numeric element, which must fit 32 bits.
int32_t Int32Text(const std::string& AText) {
  // Parsing in 64 bits first lets a value such as 3000000000 be seen as out of range and refused,
  // rather than wrapped into a negative one.
  int64_t Value = 0;
  if (!ParseInteger(AText, Value) || Value < std::numeric_limits<int32_t>::min() ||
      Value > std::numeric_limits<int32_t>::max())
    throw Exception("'" + AText + "' is not a valid integer value");
  return static_cast<int32_t>(Value);
}

// Reads tags up to the first closing tag named AName, handing every other tag to AOnTag.
// The name is copied: the reader refills the tag it came from.
template <typename F> void ReadElement(TSXMLReader& AReader, const std::string AName, F AOnTag) {
  // Depth is not counted: an inner element of the same name would end the loop early unless AOnTag
  // reads it to its own closing tag. Input that ends before the closing tag ends the loop quietly.
  while (TSXMLTag* T = AReader.ReadTag()) {
    // A self-closing tag of the same name is an element of its own and cannot be the end of this
    // one.
    if (T->Close() && !T->Standalone() && SameText(T->Name(), AName)) return;
    AOnTag(*T);
  }
}

// A numeric element (bounds, limits, pose): its "type" decides how its text reads; anything else
// leaves 0. Reads on to the element's closing tag.
double ReadNumber(TSXMLReader& AReader, const TSXMLTag& ATag) {
  // Name, type and text are copied, and the other attributes read, before ReadElement moves the
  // reader on, because ATag may be the very tag the reader refills.
  const std::string Name = ATag.Name(), Type = AttributeText(ATag, "type"), Text = ATag.TextData();
  const bool Standalone = ATag.Standalone();
  double Value = 0;
  if (SameText(Type, "Float")) {
    if (IsNumberString(Text)) Value = TextToFloat(Text);
  } else if (SameText(Type, "Integer")) {
    // Text that is no integer leaves 0, but an integer that does not fit 32 bits throws from
    // Int32Text.
    if (IsIntegerString(Text)) Value = Int32Text(Text);
  } else if (SameText(Type, "ScaledInteger")) {
    const double I = IsIntegerString(Text) ? Int32Text(Text) : 0;
    const TSXMLAttribute* Scale = Attribute(ATag, "scale");
    const TSXMLAttribute* Offset = Attribute(ATag, "offset");
    // A text of 1500 with scale 0.001 and offset 10 gives 1500 * 0.001 + 10 = 11.5. Without the
    // attributes the integer stands as it is.
    Value = I * (Scale ? TextToFloat(Scale->Value()) : 1.0) + (Offset ? TextToFloat(Offset->Value()) : 0.0);
  }
  // A self-closing element has no closing tag; looking for one would swallow the tags that follow
  // it.
  if (!Standalone) ReadElement(AReader, Name, [](TSXMLTag&) {});
  return Value;
}

// The children named in order set the values they name; unknown tags are passed over.
template <typename T>
void ReadNumbers(TSXMLReader& AReader, const TSXMLTag& ATag, std::initializer_list<std::pair<const char*, T*>> AFields) {
  // An element without children leaves the targets as they were, and so does a child that is
  // absent.
  if (ATag.Standalone()) return;
  ReadElement(AReader, ATag.Name(), [&](TSXMLTag& Child) {
    if (Child.Close()) return;
    for (const auto& [Name, Target] : AFields)
      if (SameText(Child.Name(), Name)) {
        *Target = static_cast<T>(ReadNumber(AReader, Child));
        // This leaves only the handler of this child. ReadNumber has already read to the child's
        // closing tag, so the loop in ReadElement goes on with the next sibling.
        return;
      }
  });
}

// The logical bytes of the XML section as an input stream for the tag reader.
class TE57XmlBuffer : public std::streambuf {
public:
  // The stream must already stand at the first byte of the section. ALength counts logical bytes,
  // without page checksums, and nothing else may move the stream while the buffer is in use.
  TE57XmlBuffer(TE57FileStream& AStream, uint64_t ALength) : FStream(AStream), FLeft(ALength) {}

protected:
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    // The request never passes the end of the section, so the tag reader cannot run into the data
    // behind it: a length of 10000 is fetched as 4096, 4096 and 1808 bytes.
    const size_t Want = static_cast<size_t>(std::min<uint64_t>(FLeft, sizeof(FChunk)));
    const size_t Got = Want ? FStream.Read(FChunk, Want) : 0;
    FLeft -= Got;
    // No bytes means that the section is used up or that the file ended first; the tag reader sees
    // the end of its input in both cases.
    if (Got == 0) return traits_type::eof();
    setg(FChunk, FChunk, FChunk + Got);
    return traits_type::to_int_type(*gptr());
  }

private:
  TE57FileStream& FStream;
  uint64_t FLeft;
  char FChunk[4096];
};

// Used in both directions: from tag to field name when a prototype is read, and back to text in
// E57FieldText. A tag not listed here becomes fnUnknown, but its field is still kept and decoded.
const std::pair<const char*, TE57CompressedVectorFieldName> FieldNameTable[] = {
    {"CartesianX", fnCartesianX},
    {"CartesianY", fnCartesianY},
    {"CartesianZ", fnCartesianZ},
    {"CartesianInvalidState", fnCartesianInvalidState},
    {"SphericalRange", fnSphericalRange},
    {"SphericalAzimuth", fnSphericalAzimuth},
    {"SphericalElevation", fnSphericalElevation},
    {"SphericalInvalidState", fnSphericalInvalidState},
    {"Intensity", fnIntensity},
    {"ColorRed", fnColorRed},
    {"ColorGreen", fnColorGreen},
    {"ColorBlue", fnColorBlue},
    {"RowIndex", fnRowIndex},
    {"ColumnIndex", fnColumnIndex}};

} // namespace

std::string E57FieldText(TE57CompressedVectorFieldName AName) {
  for (const auto& [Text, Name] : FieldNameTable)
    if (Name == AName) return Text;
  return AName == fnDebugOff ? "DebugOff" : "Unknown";
}

// ---------------------------------------------------------------------------------------------
// The paged stream

uint32_t E57PageChecksum(const uint8_t* AData, size_t ASize) {
  // The table is built once, at the first call. It holds the checksum step for each byte value, so
  // that the data is handled a byte at a time instead of a bit at a time.
  static const std::array<uint32_t, 256> Table = [] {
    std::array<uint32_t, 256> T{};
    for (uint32_t I = 0; I < 256; ++I) {
      uint32_t C = I;
      // 0u - (C & 1u) is all ones when the low bit is set and 0 otherwise, so the polynomial is
      // applied only when a 1 is shifted out, without a branch. The polynomial is in its
      // bit-reversed form, to match the shift to the right.
      for (int K = 0; K < 8; ++K) C = (C >> 1) ^ (0x82F63B78u & (0u - (C & 1u)));
      T[I] = C;
    }
    return T;
  }();
  // CRC-32C starts from all ones and inverts the result; both steps are needed to match the
  // checksums stored in the pages. Empty data gives 0.
  uint32_t Crc = 0xFFFFFFFFu;
  for (size_t I = 0; I < ASize; ++I) Crc = (Crc >> 8) ^ Table[(Crc ^ AData[I]) & 0xFFu];
  return ~Crc;
}

// A file that cannot be opened throws, but one that is not acceptable as E57 leaves a constructed
// object with Valid() false and the file closed. The caller has to ask before reading; the reading
// methods throw on such an object.
TE57FileStream::TE57FileStream(const std::string& AFileName) : FFileName(AFileName) {
  FFileStream.open(AFileName, std::ios::binary);
  if (!FFileStream) throw EInOutError("Unable to open the file " + AFileName);
  FFileStream.seekg(0, std::ios::end);
  FFileLength = static_cast<uint64_t>(std::max<std::streamoff>(0, FFileStream.tellg()));
  FFileStream.seekg(0);
  // Zero-filled, so that a file shorter than the header gives defined values; Whole then keeps it
  // from being accepted.
  uint8_t Raw[48] = {};
  FFileStream.read(reinterpret_cast<char*>(Raw), sizeof(Raw));
  const bool Whole = FFileStream.gcount() == static_cast<std::streamsize>(sizeof(Raw));
  std::memcpy(FHeader.FileSignature, Raw, 8);
  FHeader.MajorVersion = Le32(Raw + 8);
  FHeader.MinorVersion = Le32(Raw + 12);
  FHeader.FilePhysicalLength = Le64(Raw + 16);
  FHeader.XmlPhysicalOffset = Le64(Raw + 24);
  FHeader.XmlLogicalLength = Le64(Raw + 32);
  FHeader.PageSize = Le64(Raw + 40);
  // A short file or a wrong signature leaves FInvalidReason empty. Only a file that claims to be
  // E57 gets a reason, from the first check below that fails.
  FValidE57File = Whole && std::memcmp(FHeader.FileSignature, "ASTM-E57", 8) == 0;
  if (FValidE57File) {
    // A page must hold data besides its checksum, and a page is read whole into memory: the size
    // is taken whole (a size past 32 bits does not wrap) and must be a power of two of a sensible
    // size, as the standard's writers make them.
    const uint64_t Size = FHeader.PageSize;
    FPageSize = static_cast<uint32_t>(std::min<uint64_t>(Size, std::numeric_limits<uint32_t>::max()));
    // The last 4 bytes of a page are its checksum, so a page of 4 bytes or fewer carries no data.
    if (Size <= 4) {
      FInvalidReason = Format("its page size %d leaves no room for data", Size);
    } else if (Size > FFileLength) {
      FInvalidReason = Format("its page size %d exceeds the file's %d bytes", Size, FFileLength);
    } else if (Size < MinE57PageSize || Size > MaxE57PageSize || (Size & (Size - 1)) != 0) {
      FInvalidReason = Format("its page size %d is not a power of two from %d to %d", Size, MinE57PageSize, MaxE57PageSize);
    } else if (FHeader.FilePhysicalLength != FFileLength) {
      // A file cut short (or grown) no longer holds what its header describes: the sections
      // written last, the XML among them, would be read short or not at all.
      FInvalidReason = Format("its header gives a length of %d bytes but the file has %d", FHeader.FilePhysicalLength,
                              FFileLength);
    } else if (FFileLength % Size != 0) {
      FInvalidReason = Format("its length %d is not a whole number of pages of %d bytes", FFileLength, Size);
    }
    FValidE57File = FInvalidReason.empty();
  }
  if (!FValidE57File) {
    FFileStream.close();
    return;
  }
  // The division leaves no remainder, since the length was found above to equal the file's and to
  // be a whole number of pages.
  FPageCount = FHeader.FilePhysicalLength / FPageSize;
  FBuffer.assign(FPageSize, 0);
  FPageOffset = 0;
  // With the first page loaded, Read can start at the beginning of the file without a Seek. A
  // damaged first page throws from the constructor.
  ReadPage(0);
}

void TE57FileStream::CheckValid(const char* AWhere) const {
  if (!FValidE57File) throw Exception(std::string(AWhere) + " - File was not found to be in e57 format");
}

bool TE57FileStream::ReadPage() {
  CheckValid("TE57FileStream.ReadPage");
  return ReadPage(static_cast<uint64_t>(FPageNumber + 1));
}

// Makes the page current. The page already in the buffer is kept with its FPageOffset, so a caller
// that wants another position sets it afterwards, as Seek does. A number past the last page
// returns false and changes nothing.
bool TE57FileStream::ReadPage(uint64_t APageNumber) {
  CheckValid("TE57FileStream.ReadPage");
  if (FPageNumber >= 0 && static_cast<uint64_t>(FPageNumber) == APageNumber) return true;
  if (APageNumber >= FPageCount) return false;
  // A read that ran into the end of the file leaves the stream in a failed state, in which the
  // seek below would have no effect.
  FFileStream.clear();
  FFileStream.seekg(static_cast<std::streamoff>(APageNumber * FPageSize));
  FFileStream.read(reinterpret_cast<char*>(FBuffer.data()), FPageSize);
  FPageFill = static_cast<uint64_t>(std::max<std::streamsize>(0, FFileStream.gcount()));
  // Bytes that were not read become zero, so that no data of the page held before remains in the
  // buffer.
  std::fill(FBuffer.begin() + static_cast<std::ptrdiff_t>(FPageFill), FBuffer.end(), 0);
  // Every page ends in the CRC-32C of its data, stored big-endian: a damaged page is refused
  // rather than read as points.
  if (FPageFill == FPageSize) {
    const uint32_t Stored = static_cast<uint32_t>(FBuffer[FPageSize - 4]) << 24 |
                            static_cast<uint32_t>(FBuffer[FPageSize - 3]) << 16 |
                            static_cast<uint32_t>(FBuffer[FPageSize - 2]) << 8 | static_cast<uint32_t>(FBuffer[FPageSize - 1]);
    if (E57PageChecksum(FBuffer.data(), FPageSize - 4) != Stored) {
      // The buffer now holds a refused page. Without forgetting the number, a second request for a
      // page with the old number would return at once and hand out the wrong data.
      FPageNumber = -1;
      throw Exception(Format("The E57 file %s is damaged: the checksum of its page %d does not match", FFileName,
                             APageNumber));
    }
  }
  FPageNumber = static_cast<int64_t>(APageNumber);
  FPageOffset = 0;
  return FPageFill == FPageSize;
}

// Copies logical bytes, passing over the page checksums: with pages of 1024 bytes, 30 bytes from
// offset 1000 are 20 from this page and 10 from the next. Fewer bytes than asked come back at the
// end of the file, so callers compare the count.
size_t TE57FileStream::Read(void* ABuffer, size_t ACount) {
  CheckValid("TE57FileStream.ReadPage");
  auto* Target = static_cast<uint8_t*>(ABuffer);
  size_t Done = 0;
  const uint64_t Logical = FPageSize - 4;
  for (;;) {
    // A page whose data is used up gives way to the next at once, so that the position never
    // rests on a checksum.
    if (FPageOffset >= Logical) {
      // On the last page there is nothing to turn to, and the loop ends with what was copied so
      // far.
      if (static_cast<uint64_t>(FPageNumber + 1) >= FPageCount) break;
      ReadPage(static_cast<uint64_t>(FPageNumber + 1));
    }
    // A page cut short by the end of the file holds nothing more.
    const uint64_t Limit = std::min<uint64_t>(Logical, FPageFill);
    if (Done >= ACount || FPageOffset >= Limit) break;
    const size_t N = static_cast<size_t>(std::min<uint64_t>(ACount - Done, Limit - FPageOffset));
    std::memcpy(Target + Done, FBuffer.data() + FPageOffset, N);
    FPageOffset += N;
    Done += N;
  }
  return Done;
}

// Offsets here are physical, counting the checksums, as those in the header and the XML do,
// whereas Read counts logical bytes. Adding a number of bytes read to an offset is therefore wrong
// as soon as a page end lies between.
int64_t TE57FileStream::Seek(int64_t AOffset, TE57SeekOrigin AOrigin) {
  CheckValid("TE57FileStream.Seek");
  if (AOrigin == soEnd) throw Exception("TE57FileStream.Seek - soEnd not supported yet");
  if (AOrigin == soCurrent) {
    const int64_t Position = FPageNumber * static_cast<int64_t>(FPageSize) + static_cast<int64_t>(FPageOffset);
    // Asking for the position changes nothing and skips the checks below.
    if (AOffset == 0) return Position;
    AOffset += Position;
  }
  const uint64_t Page = AOffset < 0 ? 0 : static_cast<uint64_t>(AOffset) / FPageSize;
  if (AOffset < 0 || static_cast<uint64_t>(AOffset) >= FFileLength || Page >= FPageCount)
    throw Exception(Format("TE57FileStream.Seek - Offset %d lies beyond the end of the file", AOffset));
  // With pages of 1024 bytes, offset 2058 is byte 10 of page 2. Offset 1022 would be refused,
  // since bytes 1020 to 1023 of a page are its checksum.
  const uint64_t Within = static_cast<uint64_t>(AOffset) % FPageSize;
  if (Within >= FPageSize - 4u)
    throw Exception(Format("TE57FileStream.Seek - Offset %d lies in the checksum of page %d", AOffset, Page));
  ReadPage(Page);
  // Set after ReadPage, which resets the offset to 0 when it loads a page and leaves the old one
  // when the page was already there.
  FPageOffset = Within;
  return AOffset;
}

// ---------------------------------------------------------------------------------------------
// Fields

void TE57CompressedVectorField::ReadFromXML(const TSXMLTag& ATag) {
  FTagName = ATag.Name();
  FFieldName = fnUnknown;
  for (const auto& [Text, Name] : FieldNameTable)
    if (SameText(ATag.Name(), Text)) FFieldName = Name;
  const TSXMLAttribute* Type = Attribute(ATag, "type");
  if (!Type)
    throw Exception("TE57CompressedVectorField.ReadFromXML - CompressedVector Prototype does not have type defined");
  // The neutral values also stay for a plain Integer, so that GetColor can apply scale and offset
  // to either integer type without asking which it is.
  FScale = 1;
  FOffset = 0;
  // Shared by the two integer types: reads the limits and derives from them how many bits a stored
  // value takes. The packets do not state this width, so a wrong limit would misread the field's
  // whole bytestream.
  auto Limits = [&] {
    const TSXMLAttribute* Min = Attribute(ATag, "minimum");
    const TSXMLAttribute* Max = Attribute(ATag, "maximum");
    // An absent limit becomes the extreme of 64 bits; FUnbounded records that the range is then
    // not one the file gave.
    FIntMinimum = std::numeric_limits<int64_t>::min();
    FIntMaximum = std::numeric_limits<int64_t>::max();
    if (Min && !ParseInteger(Min->Value(), FIntMinimum))
      throw Exception("'" + Min->Value() + "' is not a valid integer value");
    if (Max && !ParseInteger(Max->Value(), FIntMaximum))
      throw Exception("'" + Max->Value() + "' is not a valid integer value");
    FUnbounded = !Min || !Max;
    // The bits of a value: those of the range (maximum - minimum) in 64-bit arithmetic.
    const uint64_t Range = static_cast<uint64_t>(FIntMaximum) - static_cast<uint64_t>(FIntMinimum);
    // Equal limits and reversed limits both give 0 bits. The first is a constant field; the second
    // is told apart and refused by Undecodable.
    FBitSize = FIntMaximum < FIntMinimum ? 0 : static_cast<uint8_t>(std::bit_width(Range));
    FDataType = FBitSize == 0    ? dtUnknown
                : FBitSize <= 8  ? dtInt8
                : FBitSize <= 16 ? dtInt16
                : FBitSize <= 32 ? dtInt32
                                 : dtInt64;
  };
  if (SameText(Type->Value(), "Float")) {
    const TSXMLAttribute* Precision = Attribute(ATag, "precision");
    if (!Precision || SameText(Precision->Value(), "double")) {
      FFieldType = ftDouble;
      FDataType = dtDouble;
      FDoubleMinimum = std::numeric_limits<double>::min();
      FDoubleMaximum = std::numeric_limits<double>::max();
    } else if (SameText(Precision->Value(), "single")) {
      FFieldType = ftSingle;
      FDataType = dtSingle;
      FDoubleMinimum = std::numeric_limits<float>::min();
      FDoubleMaximum = std::numeric_limits<float>::max();
    } else {
      throw Exception("TE57CompressedVectorField.ReadFromXML - Unknown CompressedVector Prototype Float format - " +
                      Precision->Value());
    }
    if (const TSXMLAttribute* Min = Attribute(ATag, "minimum")) FDoubleMinimum = TextToFloat(Min->Value());
    if (const TSXMLAttribute* Max = Attribute(ATag, "maximum")) FDoubleMaximum = TextToFloat(Max->Value());
  } else if (SameText(Type->Value(), "Integer")) {
    FFieldType = ftInteger;
    Limits();
  } else if (SameText(Type->Value(), "ScaledInteger")) {
    FFieldType = ftScaledInteger;
    Limits();
    if (const TSXMLAttribute* Scale = Attribute(ATag, "scale")) FScale = TextToFloat(Scale->Value());
    if (const TSXMLAttribute* Offset = Attribute(ATag, "offset")) FOffset = TextToFloat(Offset->Value());
  } else {
    // An unknown type is accepted here and refused only when the scan's records are read, so that
    // the file's other scans stay usable.
    FFieldType = ftUnknown;
    FDataType = dtUnknown;
  }
}

// An empty result means that no objection was found; otherwise it is the end of a sentence that
// ReadSectionHeader puts behind the field's tag name.
std::string TE57CompressedVectorField::Undecodable() const {
  switch (FFieldType) {
  case ftSingle:
  case ftDouble:
    return {};
  case ftInteger:
  case ftScaledInteger:
    if (FIntMaximum < FIntMinimum) return "its maximum is below its minimum";
    if (FFieldType == ftInteger && FBitSize > 32)
      return Format("an Integer of %d bits (more than 32)%s", FBitSize, FUnbounded ? ", its limits not both given" : "");
    return {};
  default:
    return "its type is not Integer, ScaledInteger or Float";
  }
}

// Brings the field back to the state before its first packet, so that a scan can be read again
// from the start. The index goes to -1 because ReadE57ByteStream raises it before use, making the
// first block 0.
void TE57CompressedVectorField::ClearBuffer() {
  FBuffer.clear();
  FBuffer.shrink_to_fit();
  FBitPosition = 0;
  FBlockIndex = -1;
}

void TE57CompressedVectorField::ReadE57ByteStream(TE57FileStream& AStream, uint32_t ALength) {
  ++FBlockIndex;
  // The bytes already used go; the bits of the byte in use stay, with their offset.
  const size_t Used = static_cast<size_t>(std::min<uint64_t>(FBitPosition / 8, FBuffer.size()));
  FBuffer.erase(FBuffer.begin(), FBuffer.begin() + static_cast<std::ptrdiff_t>(Used));
  FBitPosition -= Used * 8;
  const size_t Old = FBuffer.size();
  FBuffer.resize(Old + ALength);
  if (AStream.Read(FBuffer.data() + Old, ALength) != ALength)
    throw Exception("TE57CompressedVector.ReadDataPacket - Data packet lies beyond the end of the file");
}

bool TE57CompressedVectorField::HasValue() const {
  // A value counts as present only when all its bits are there. A 10-bit field with 2 bytes
  // buffered has its first value (10 of 16 bits) but not the second (20 of 16), which waits for
  // another packet.
  const uint64_t Bits = FFieldType == ftSingle ? 32 : FFieldType == ftDouble ? 64 : FBitSize;
  // A constant field (its minimum equal to its maximum) takes no bits: its value is always there.
  return FBitPosition + Bits <= FBuffer.size() * 8;
}

int64_t TE57CompressedVectorField::ReadInteger() {
  if (FFieldType != ftInteger && FFieldType != ftScaledInteger) return 0;
  if (!HasValue()) throw Exception("TE57CompressedVectorField.ReadInteger - No data for field " + FTagName);
  // Least significant bit first across the bytes.
  uint64_t Raw = 0;
  unsigned Got = 0;
  // Takes the rest of the current byte, or fewer bits if the value ends there. A 10-bit value at
  // bit 6 takes 2 bits from the first byte and 8 from the next, which go above those 2.
  while (Got < FBitSize) {
    const unsigned Bit = static_cast<unsigned>(FBitPosition & 7);
    const unsigned Take = std::min(8u - Bit, static_cast<unsigned>(FBitSize) - Got);
    const uint64_t Bits = (FBuffer[FBitPosition >> 3] >> Bit) & ((1u << Take) - 1u);
    Raw |= Bits << Got;
    Got += Take;
    FBitPosition += Take;
  }
  // What is stored is the distance from the minimum: with a minimum of -5, a stored 7 means 2.
  // Unsigned addition makes negative minimums work without signed overflow.
  return static_cast<int64_t>(Raw + static_cast<uint64_t>(FIntMinimum));
}

double TE57CompressedVectorField::Read() {
  switch (FFieldType) {
  case ftInteger:
    return static_cast<double>(ReadInteger());
  case ftScaledInteger:
    if (FDataType == dtInt64) throw Exception("TE57CompressedVectorField.Read - Int64 to Double not implemented");
    // A decoded integer of 12345 with scale 0.001 and offset 100 gives 112.345. ReadInteger has
    // already added the minimum, so scale and offset apply to the full integer.
    return static_cast<double>(ReadInteger()) * FScale + FOffset;
  case ftSingle:
  case ftDouble: {
    if (!HasValue()) throw Exception("TE57CompressedVectorField.Read - No data for field " + FTagName);
    // The division is exact: values of such a field take 32 or 64 bits, and the buffer is cut at
    // whole bytes, so each one starts on a byte.
    const uint8_t* P = FBuffer.data() + FBitPosition / 8;
    if (FFieldType == ftSingle) {
      const uint32_t Bits = Le32(P);
      FBitPosition += 32;
      return std::bit_cast<float>(Bits);
    }
    const uint64_t Bits = Le64(P);
    FBitPosition += 64;
    return std::bit_cast<double>(Bits);
  }
  default:
    return 0;
  }
}

// ---------------------------------------------------------------------------------------------
// Compressed vector

void TE57CompressedVector::ReadFromXML(TSXMLReader& AReader, const TSXMLTag& ATag) {
  // Copied before the reader moves on, because ATag may be refilled while the children are read.
  const std::string Name = ATag.Name();
  const bool Standalone = ATag.Standalone();
  if (!ParseInteger(AttributeText(ATag, "fileOffset"), FFileOffset)) FFileOffset = 0;
  // A missing or unreadable count becomes 0, and the scan then yields no records. The explicit 0
  // is needed since a failed parse can leave part of a number behind.
  if (!ParseInteger(AttributeText(ATag, "recordCount"), FRecordCount)) FRecordCount = 0;
  if (Standalone) return;
  ReadElement(AReader, Name, [&](TSXMLTag& T) {
    if (T.NameIs("prototype")) ReadPrototype(AReader, T);
  });
}

void TE57CompressedVector::ReadPrototype(TSXMLReader& AReader, const TSXMLTag& ATag) {
  FFieldNames.clear();
  if (ATag.Close()) return;
  ReadElement(AReader, "prototype", [&](TSXMLTag& T) {
    if (!T.Standalone() || T.NameIs("prototype")) return;
    auto Field = std::make_unique<TE57CompressedVectorField>();
    Field->ReadFromXML(T);
    FFieldNames.insert(Field->FFieldName);
    // The order of FList is the order of the bytestreams in a packet, on which ReadDataPacket
    // relies. Fields with unknown names are kept too, since each has its own bytestream.
    FList.push_back(std::move(Field));
  });
}

void TE57CompressedVector::ReadSectionHeader() {
  // Records without fields would take no data: their count alone could run a reader for ever.
  if (FList.empty() && FRecordCount > 0)
    throw Exception(Format("TE57CompressedVector.ReadSectionHeader - The scan's %d records have no fields", FRecordCount));
  // A field whose values cannot be taken would leave every later field's values misread.
  bool AllConstant = true;
  // The fields are checked here, before the stream is moved, and not while the XML is read, so
  // that one unusable scan does not stop the file from loading.
  for (const auto& Field : FList) {
    if (const std::string Why = Field->Undecodable(); !Why.empty())
      throw Exception("TE57CompressedVector.ReadSectionHeader - Field " + Field->FTagName + " cannot be decoded: " + Why);
    AllConstant = AllConstant && Field->FBitSize == 0 && Field->FFieldType != ftSingle && Field->FFieldType != ftDouble;
  }
  // Records of constant fields alone would take no data: their count alone could run a reader for ever.
  if (AllConstant && FRecordCount > 0)
    throw Exception(Format("TE57CompressedVector.ReadSectionHeader - The scan's %d records have only constant fields",
                           FRecordCount));
  TE57FileStream& Stream = FFile->Stream();
  Stream.Seek(static_cast<int64_t>(FFileOffset), soBeginning);
  uint8_t Header[32];
  if (Stream.Read(Header, sizeof(Header)) != sizeof(Header))
    throw Exception("TE57CompressedVector.ReadSectionHeader - Section header lies beyond the end of the file");
  FDataStartOffset = Le64(Header + 16);
  // Leaves the stream at the first data packet; ReadDataPacket reads on from the current position
  // and does not seek by itself.
  Stream.Seek(static_cast<int64_t>(FDataStartOffset), soBeginning);
  FBytesRead = 32;
  // Bits left over from an earlier pass would otherwise be put before the first packet and shift
  // the values read.
  for (const auto& Field : FList) Field->ClearBuffer();
}

// Reads the packet at the stream's position and appends each of its bytestreams to the field with
// the same index. The stream ends up behind the packet, ready for the next call, so nothing else
// may move it in between.
void TE57CompressedVector::ReadDataPacket() {
  TE57FileStream& Stream = FFile->Stream();
  uint8_t Header[6];
  if (Stream.Read(Header, sizeof(Header)) != sizeof(Header))
    throw Exception("TE57CompressedVector.ReadDataPacket - Data packet lies beyond the end of the file");
  if (Header[0] != 1) throw Exception("TE57CompressedVector.ReadDataPacket - Header is not from a Data Packet");
  if (Header[1] & 1)
    throw Exception("TE57CompressedVector.ReadDataPacket - Data packet asks for a compressor restart, which is not "
                    "supported (fields " +
                    (FList.empty() ? std::string() : FList.front()->FTagName) + "...)");
  // The packet stores its length less one: 1023 means 1024 bytes. The sum is kept in 32 bits
  // because the largest, 65536, does not fit 16.
  const uint32_t Length = Le16(Header + 2) + 1u;
  const uint16_t Count = Le16(Header + 4);
  if (Count != FList.size())
    throw Exception("TE57CompressedVector.ReadDataPacket - ByteStreamCount not equal to Field Count");
  std::vector<uint8_t> Lengths(2u * Count);
  if (Stream.Read(Lengths.data(), Lengths.size()) != Lengths.size())
    throw Exception("TE57CompressedVector.ReadDataPacket - Data packet lies beyond the end of the file");
  // Header, length table and bytestreams together: three fields with 100, 100 and 50 bytes use 6 +
  // 6 + 250 = 262. The check comes before the reading, so that Length - Used below cannot wrap
  // around.
  uint64_t Used = 6 + Lengths.size();
  for (uint16_t I = 0; I < Count; ++I) Used += Le16(Lengths.data() + 2 * I);
  if (Used > Length)
    throw Exception(Format("TE57CompressedVector.ReadDataPacket - Bytestreams of %d bytes exceed the packet's %d bytes",
                           Used, Length));
  for (uint16_t I = 0; I < Count; ++I) FList[I]->ReadE57ByteStream(Stream, Le16(Lengths.data() + 2 * I));
  // The rest of the packet is read rather than skipped with Seek, since its size is in logical
  // bytes and a page end may lie within it. With 262 bytes used in a packet of 264, 2 are read
  // here.
  std::vector<uint8_t> Padding(Length - Used);
  if (Stream.Read(Padding.data(), Padding.size()) != Padding.size())
    throw Exception("TE57CompressedVector.ReadDataPacket - Data packet lies beyond the end of the file");
  FBytesRead += Length;
}

// ---------------------------------------------------------------------------------------------
// Bounds, limits, pose

void TE57CartesianBounds::ReadFromXML(TSXMLReader& AReader, const TSXMLTag& ATag) {
  ReadNumbers<double>(AReader, ATag,
                      {{"xMinimum", &FXMinimum},
                       {"xMaximum", &FXMaximum},
                       {"yMinimum", &FYMinimum},
                       {"yMaximum", &FYMaximum},
                       {"zMinimum", &FZMinimum},
                       {"zMaximum", &FZMaximum}});
}

void TE57SphericalBounds::ReadFromXML(TSXMLReader& AReader, const TSXMLTag& ATag) {
  ReadNumbers<double>(AReader, ATag,
                      {{"rangeMinimum", &FRangeMinimum},
                       {"rangeMaximum", &FRangeMaximum},
                       {"elevationMinimum", &FElevationMinimum},
                       {"elevationMaximum", &FElevationMaximum},
                       {"azimuthStart", &FAzimuthStart},
                       {"azimuthEnd", &FAzimuthEnd}});
}

// GetColor uses these two to scale grey values and turns to the field's own range when they are
// equal, as when neither is given.
void TE57IntensityLimits::ReadFromXML(TSXMLReader& AReader, const TSXMLTag& ATag) {
  ReadNumbers<float>(AReader, ATag, {{"intensityMinimum", &FMinimum}, {"intensityMaximum", &FMaximum}});
}

void TE57ColorLimits::ReadFromXML(TSXMLReader& AReader, const TSXMLTag& ATag) {
  ReadNumbers<float>(AReader, ATag,
                     {{"colorRedMinimum", &FRedMinimum},
                      {"colorRedMaximum", &FRedMaximum},
                      {"colorGreenMinimum", &FGreenMinimum},
                      {"colorGreenMaximum", &FGreenMaximum},
                      {"colorBlueMinimum", &FBlueMinimum},
                      {"colorBlueMaximum", &FBlueMaximum}});
}

void TE57Pose::ReadFromXML(TSXMLReader& AReader, const TSXMLTag& ATag) {
  if (ATag.Standalone()) return;
  // Each handled child is read to its own closing tag by ReadNumbers, so the search for the end of
  // the pose is not disturbed.
  ReadElement(AReader, ATag.Name(), [&](TSXMLTag& T) {
    if (T.Close()) return;
    if (T.NameIs("rotation")) {
      FHasRotation = true;
      ReadNumbers<double>(AReader, T,
                          {{"x", &FRotation_X}, {"y", &FRotation_Y}, {"z", &FRotation_Z}, {"w", &FRotation_W}});
    } else if (T.NameIs("translation")) {
      FHasTranslation = true;
      ReadNumbers<double>(AReader, T, {{"x", &FTranslation_X}, {"y", &FTranslation_Y}, {"z", &FTranslation_Z}});
    }
  });
  if (!FHasRotation && !FHasTranslation) return;
  // A pose that does not read as numbers would turn every point of the scan into the origin.
  const double Norm = std::sqrt(FRotation_W * FRotation_W + FRotation_X * FRotation_X + FRotation_Y * FRotation_Y +
                                FRotation_Z * FRotation_Z);
  if (FHasRotation && (!std::isfinite(Norm) || Norm < 1e-6))
    throw Exception("The pose of a scan cannot be read: its rotation is no quaternion");
  if (FHasTranslation &&
      !(std::isfinite(FTranslation_X) && std::isfinite(FTranslation_Y) && std::isfinite(FTranslation_Z)))
    throw Exception("The pose of a scan cannot be read: its translation is not finite");
  TMMatrix R = IdentityMatrix, T = IdentityMatrix;
  if (FHasRotation) {
    const double W = FRotation_W, X = FRotation_X, Y = FRotation_Y, Z = FRotation_Z;
    // The rotation matrix of the quaternion, row by row, for column vectors. A quarter turn about
    // Z has W = Z = 0.7071, which gives 0 and -1 in the first row and 1 and 0 in the second: (1,
    // 0, 0) becomes (0, 1, 0).
    R = {W * W + X * X - Y * Y - Z * Z, 2 * (X * Y - Z * W), 2 * (X * Z + W * Y), 0,
         2 * (X * Y + Z * W), W * W - X * X + Y * Y - Z * Z, 2 * (Y * Z - W * X), 0,
         2 * (X * Z - W * Y), 2 * (Y * Z + W * X), W * W - X * X - Y * Y + Z * Z, 0,
         0, 0, 0, 1};
  }
  if (FHasTranslation) {
    // Elements 3, 7 and 11 are the last column of a matrix stored by rows.
    T[3] = FTranslation_X;
    T[7] = FTranslation_Y;
    T[11] = FTranslation_Z;
  }
  // In this order a point is rotated first and moved afterwards; the other way round the
  // translation would be rotated too.
  FMatrix = MatrixMultiply(T, R);
}

TMVector TE57Pose::Transform(const TMVector& AVector) const {
  // A scan without a pose returns its points unchanged, and FMatrix is not used.
  return FHasRotation || FHasTranslation ? TransformPoint(FMatrix, AVector) : AVector;
}

// ---------------------------------------------------------------------------------------------
// Records

TE57VectorValue TE57Vector::GetValueByName(TE57CompressedVectorFieldName AName) const {
  for (const TE57VectorValue& V : FFields)
    if (V.FieldName == AName) return V;
  // A field the record lacks gives a default value, which cannot be told from a stored one by its
  // number. Callers therefore ask Has first.
  return {};
}

TMVector TE57Vector::GetPosition() const {
  TMVector P;
  if (!FPoints) return P;
  // Cartesian coordinates win when a scan has both kinds, which saves the conversion.
  if (FPoints->Has({fnCartesianX, fnCartesianY, fnCartesianZ})) {
    P = {GetValueByName(fnCartesianX).Number(), GetValueByName(fnCartesianY).Number(),
         GetValueByName(fnCartesianZ).Number()};
  } else if (FPoints->Has({fnSphericalRange, fnSphericalAzimuth, fnSphericalElevation})) {
    const double R = GetValueByName(fnSphericalRange).Number();
    const double A = GetValueByName(fnSphericalAzimuth).Number();
    const double E = GetValueByName(fnSphericalElevation).Number();
    // The angles are in radians and the elevation counts from the XY plane: range 2 with elevation
    // pi/2 gives a point 2 above the origin, up to rounding, whatever the azimuth.
    P = {R * std::cos(E) * std::cos(A), R * std::cos(E) * std::sin(A), R * std::sin(E)};
  }
  return FPoints->FPose.Transform(P);
}

namespace {

// The low byte of a colour value; other types than Integer are rounded first.
uint8_t ColourByte(const TE57VectorValue& V) {
  const int64_t I = V.FieldType == ftInteger ? V.IntegerValue : static_cast<int64_t>(std::llround(V.FloatValue));
  return static_cast<uint8_t>(I & 0xFF);
}

} // namespace

TE57Color TE57Vector::GetColor() const {
  TE57Color C;
  if (!FPoints) return C;
  // Colour needs its three fields together; a scan with only one or two of them is treated by its
  // intensity, if it has one.
  if (FPoints->Has({fnColorRed, fnColorGreen, fnColorBlue})) {
    C.Red = ColourByte(GetValueByName(fnColorRed));
    C.Green = ColourByte(GetValueByName(fnColorGreen));
    C.Blue = ColourByte(GetValueByName(fnColorBlue));
  } else if (FPoints->Has({fnIntensity})) {
    double Min = FPoints->FIntensityLimits.FMinimum, Max = FPoints->FIntensityLimits.FMaximum;
    // Without limits (both 0) the field's own range scales the grey, else the point stays white.
    if (Max == Min) {
      const TE57CompressedVectorField* F = FPoints->GetFieldByName(fnIntensity);
      // A floating-point field, or one without both limits, has no range of its own that would
      // give a useful grey.
      if (!F || F->FFieldType == ftSingle || F->FFieldType == ftDouble || F->FUnbounded) return C;
      Min = static_cast<double>(F->FIntMinimum) * F->FScale + F->FOffset;
      Max = static_cast<double>(F->FIntMaximum) * F->FScale + F->FOffset;
      if (Max == Min) return C;
    }
    const double V = GetValueByName(fnIntensity).Number();
    // With limits 0 and 1000, an intensity of 200 gives 200 * 255 / 1000 = 51. Intensities outside
    // the limits are clamped: 1200 gives 306 and so 255.
    const int32_t G = std::clamp(RoundToInteger(static_cast<float>((V - Min) * 255 / (Max - Min))), 0, 255);
    C.Red = C.Green = C.Blue = static_cast<uint8_t>(G);
  }
  return C;
}

bool TE57Vector::IsValid() const {
  if (!FPoints) return false;
  // A state of 0 marks a good point. The Cartesian state decides alone when both states are
  // present; without either, a full set of coordinates is enough.
  if (FPoints->Has({fnCartesianInvalidState})) return GetValueByName(fnCartesianInvalidState).Number() == 0;
  if (FPoints->Has({fnSphericalInvalidState})) return GetValueByName(fnSphericalInvalidState).Number() == 0;
  return FPoints->Has({fnCartesianX, fnCartesianY, fnCartesianZ}) ||
         FPoints->Has({fnSphericalRange, fnSphericalAzimuth, fnSphericalElevation});
}

TE57VectorEnumerator::TE57VectorEnumerator(TE57Points& APoints)
    : FVector(APoints.FVector), FPoints(APoints), FState(&APoints) {}

bool TE57VectorEnumerator::MoveNext() {
  // Tested before anything is read, so a scan without records does not touch the stream.
  if (FRecordIndex >= FVector.RecordCount()) return false;
  // The seek to the scan's data waits for the first call, so that an enumerator can be made
  // without moving the shared stream. From then on packets follow one another from the stream's
  // position until the pass is over.
  if (!FInitialised) {
    FVector.ReadSectionHeader();
    FVector.ReadDataPacket();
    FInitialised = true;
    FBlock = 0;
  }
  const size_t Count = FVector.FieldCount();
  // Packets come until every field holds its next value: a value may continue in a later packet,
  // and a packet may bring one field's values and none of another's.
  for (;;) {
    bool Needs = false;
    for (size_t I = 0; I < Count && !Needs; ++I) Needs = !FVector.GetField(I).HasValue();
    if (!Needs) break;
    // One packet serves the fields together, so those that still hold values simply buffer more.
    // If the file runs out of packets before the record count is reached, this throws.
    FVector.ReadDataPacket();
    ++FBlock;
  }
  // The same record object is refilled at each step; a caller that wants to keep a record past the
  // next MoveNext has to copy it.
  FState.FFields.resize(Count);
  for (size_t I = 0; I < Count; ++I) {
    TE57CompressedVectorField& Field = FVector.GetField(I);
    TE57VectorValue& V = FState.FFields[I];
    V = {};
    V.FieldName = Field.FFieldName;
    V.FieldType = Field.FFieldType;
    // Integers stay 64-bit integers, so that the CSV shows them exactly and not by way of a
    // double.
    if (Field.FFieldType == ftInteger)
      V.IntegerValue = Field.ReadInteger();
    else
      V.FloatValue = Field.Read();
  }
  FState.FIndex = FRecordIndex;
  FState.FDataBlock = FBlock;
  ++FRecordIndex;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Scans

const TE57CompressedVectorField* TE57Points::GetFieldByName(TE57CompressedVectorFieldName AName) const {
  for (size_t I = 0; I < FVector.FieldCount(); ++I)
    if (FVector.GetField(I).FFieldName == AName) return &FVector.GetField(I);
  // Null when the scan has no such field; GetColor checks for it.
  return nullptr;
}

bool TE57Points::Has(std::initializer_list<TE57CompressedVectorFieldName> ANames) const {
  return std::all_of(ANames.begin(), ANames.end(), [&](auto N) { return FieldNames().contains(N); });
}

void TE57Points::ReadFromXML(TSXMLReader& AReader, const TSXMLTag& ATag) {
  // The children that are handled read to their own closing tags. Those passed over only have
  // their tags skipped, so a known name nested in an unknown element is handled as well.
  ReadElement(AReader, ATag.Name(), [&](TSXMLTag& T) {
    if (T.Close()) return;
    if (T.NameIs("cartesianBounds"))
      FCartesianBounds.ReadFromXML(AReader, T);
    else if (T.NameIs("sphericalBounds"))
      FSphericalBounds.ReadFromXML(AReader, T);
    else if (T.NameIs("intensityLimits"))
      FIntensityLimits.ReadFromXML(AReader, T);
    else if (T.NameIs("colorLimits"))
      FColorLimits.ReadFromXML(AReader, T);
    else if (T.NameIs("pose"))
      FPose.ReadFromXML(AReader, T);
    else if (T.NameIs("points") && SameText(AttributeText(T, "type"), "CompressedVector"))
      FVector.ReadFromXML(AReader, T);
  });
}

void TE57Data3D::ReadFromXML(TSXMLReader& AReader, const TSXMLTag& ATag) {
  ReadElement(AReader, ATag.Name(), [&](TSXMLTag& T) {
    if (T.Close() || !T.NameIs("vectorChild")) return;
    auto Points = std::make_unique<TE57Points>(FFile);
    Points->ReadFromXML(AReader, T);
    // The position in this list is the scan index that ConvertE57ToPCDB expects. A scan is added
    // only after it was read without an exception.
    FList.push_back(std::move(Points));
  });
}

// ---------------------------------------------------------------------------------------------
// File

TE57File::TE57File() : FData3D(std::make_unique<TE57Data3D>(this)) {}
TE57File::~TE57File() = default;

TE57FileStream& TE57File::Stream() {
  if (!FFileStream) throw Exception("TE57File - No e57 file loaded");
  return *FFileStream;
}

// An object serves one file. The stream stays set even when loading fails, so another attempt
// needs a new TE57File.
void TE57File::LoadFromFile(const std::string& AFileName) {
  if (FFileStream) throw Exception("TE57File.LoadFromFile - File already open");
  FFileStream = std::make_unique<TE57FileStream>(AFileName);
  if (!FFileStream->Valid()) {
    const std::string& Why = FFileStream->InvalidReason();
    throw Exception("TE57File.LoadFromFile - Not validated as e57 File format" + (Why.empty() ? "" : ": " + Why));
  }
  // Must come before ReadXMLStructure, which takes the place and length of the XML from FHeader.
  FHeader = FFileStream->Header();
  try {
    ReadXMLStructure();
  } catch (...) {
    // No scan read halfway is left for anyone to use.
    FData3D->Clear();
    throw;
  }
}

void TE57File::ReadXMLStructure() {
  TE57FileStream& S = Stream();
  // The offset is physical and the length below logical, which is what Seek and TE57XmlBuffer
  // expect respectively.
  S.Seek(static_cast<int64_t>(FHeader.XmlPhysicalOffset), soBeginning);
  TE57XmlBuffer Buffer(S, FHeader.XmlLogicalLength);
  std::istream In(&Buffer);
  TSXMLReader Reader(In);
  TSXMLTag* Root = Reader.ReadTag("e57Root");
  if (!Root)
    throw Exception("TE57File.ReadXMLStructure - e57Root xml tag not found, unable to explore file data");
  ReadElement(Reader, "e57Root", [&](TSXMLTag& T) {
    if (!T.Close() && T.NameIs("data3D")) FData3D->ReadFromXML(Reader, T);
  });
}

void TE57File::SaveXMLToFile(const std::string& AFileName) {
  // Fetched before the output is opened, so that calling this with no file loaded throws without
  // truncating an existing target. The Seek below moves the shared stream, so this must not run
  // during a pass over records.
  TE57FileStream& S = Stream();
  std::ofstream Out(AFileName, std::ios::binary | std::ios::trunc);
  if (!Out) throw EInOutError("Unable to create the file " + AFileName);
  S.Seek(static_cast<int64_t>(FHeader.XmlPhysicalOffset), soBeginning);
  uint64_t Left = FHeader.XmlLogicalLength;
  char Chunk[4096];
  while (Left > 0) {
    const size_t Got = S.Read(Chunk, static_cast<size_t>(std::min<uint64_t>(Left, sizeof(Chunk))));
    if (Got == 0) break;
    Out.write(Chunk, static_cast<std::streamsize>(Got));
    Left -= Got;
  }
  if (!Out) throw EInOutError("Unable to write the file " + AFileName);
}

namespace {

// The running report of a long pass over records: at every 1000th record and each of the last 50.
bool ReportProgress(IProgress* AProgress, uint64_t ADone, uint64_t ATotal, uint64_t AScan, uint64_t AScans) {
  // Returns true only when the user has cancelled. Of 12345 records, 1000, 2000 and so on to 12000
  // report, then 12296 to 12345. ADone must not exceed ATotal, as the unsigned difference would
  // wrap.
  if (!AProgress || (ADone % 1000 != 0 && ATotal - ADone >= 50)) return false;
  AProgress->SetProgress(ATotal ? static_cast<int32_t>(ADone * 100 / ATotal) : 0);
  AProgress->SetMessage(Format("Points Dataset %d of %d, Points %d of %d", AScan, AScans, ADone, ATotal));
  // Handles waiting input before the cancel flag is read, so that a click on Cancel takes effect
  // at this report.
  PlatformServices().ProcessMessages();
  return AProgress->GetCancel();
}

void StartProgress(IProgress* AProgress, const char* ACaption) {
  if (!AProgress) return;
  // A caption the caller has set is kept.
  if (AProgress->GetCaption().empty()) AProgress->SetCaption(ACaption);
  AProgress->SetMessage("Writing Points...");
  AProgress->BeginProgress();
}

} // namespace

// Writes the records as decoded, without the pose and without leaving out invalid points, unlike
// ConvertE57ToPCDB.
void TE57File::SaveToFile(const std::string& AFileName, IProgress* AProgress) {
  StartProgress(AProgress, "Dumping E57 File to CSV");
  // Ends the progress on any way out: completion, cancelling or an exception.
  struct TEnd {
    IProgress* P;
    ~TEnd() {
      if (P) P->EndProgress();
    }
  } End{AProgress};
  std::ofstream Out(AFileName, std::ios::binary | std::ios::trunc);
  if (!Out) throw EInOutError("Unable to create the file " + AFileName);
  uint64_t Total = 0, Done = 0;
  // Summed from the record counts in the XML before the pass, so that the percentage covers the
  // scans together.
  for (size_t I = 0; I < FData3D->Count(); ++I) Total += FData3D->GetPoints(I).Count();
  for (size_t I = 0; I < FData3D->Count(); ++I) {
    TE57Points& Points = FData3D->GetPoints(I);
    Out << Format("Points: %d of %d; Count: %d", I + 1, FData3D->Count(), Points.Count()) << "\r\n";
    Out << "Index";
    for (size_t F = 0; F < Points.FieldCount(); ++F) Out << "," << Points.GetFieldTexts(F);
    Out << "\r\n";
    auto Records = Points.GetEnumerator();
    while (Records->MoveNext()) {
      const TE57Vector& V = Records->Current();
      std::string Line = std::to_string(V.FIndex);
      for (const TE57VectorValue& Value : V.FFields) {
        Line += ',';
        // Fixed-point with "." whatever the user's locale: a decimal comma would split columns.
        if (Value.FieldType == ftInteger)
          Line += std::to_string(Value.IntegerValue);
        else if (Value.FieldType != ftUnknown)
          Line += FloatToStrF(Value.FloatValue, ffFixed, 10, 6);
      }
      Out << Line << "\r\n";
      ++Done;
      if (ReportProgress(AProgress, Done, Total, I + 1, FData3D->Count())) {
        // Cancelling leaves a file with the lines written so far.
        Out.close();
        return;
      }
    }
  }
  // Closing flushes the buffered text, so that a write that fails only now is still seen by the
  // test below.
  Out.close();
  if (!Out) throw EInOutError("Unable to write the file " + AFileName);
}

// AScans holds indices into the file's list of scans, converted in the order given; an index
// listed twice is converted twice and counted twice in the total.
void ConvertE57ToPCDB(TE57File& AFile, const std::vector<size_t>& AScans, const std::string& ADatabaseFileName,
                      IProgress* AProgress) {
  TCloudPointOutputFile Output(ADatabaseFileName, 1000000, true);
  // Points are written with a colour even for scans that have none, since GetColor falls back to
  // grey from the intensity or to its default.
  Output.SetHasColor(true);
  StartProgress(AProgress, "Converting E57 File to PointCloud Database");
  struct TEnd {
    IProgress* P;
    ~TEnd() {
      if (P) P->EndProgress();
    }
  } End{AProgress};
  uint64_t Total = 0, Done = 0, NotFinite = 0;
  for (size_t Scan : AScans) Total += AFile.Data3D().GetPoints(Scan).Count();
  // A point with a coordinate that is not finite (as stored, or past a float's range) has no place
  // in the cloud, whose map it would break: it is left out and counted.
  struct TNotFiniteReport {
    // A reference, so that the destructor sees the final count. The warning thus also appears
    // after cancelling or an exception.
    const uint64_t& Count;
    ~TNotFiniteReport() {
      if (Count > 0)
        GlobalConsole->Writeln(Format("Warning: E57 import - %d points whose coordinates are not finite were left out",
                                      Count));
    }
  } Report{NotFinite};
  for (size_t N = 0; N < AScans.size(); ++N) {
    TE57Points& Points = AFile.Data3D().GetPoints(AScans[N]);
    auto Records = Points.GetEnumerator();
    while (Records->MoveNext()) {
      const TE57Vector& V = Records->Current();
      if (V.IsValid()) {
        const TE57Color C = V.GetColor();
        // The position already has the scan's pose applied, so scans with different poses come
        // together in one coordinate system.
        const TMVector Position = V.GetPosition();
        const auto Fits = [](double A) { return std::isfinite(A) && std::fabs(A) <= std::numeric_limits<float>::max(); };
        if (Fits(Position.X) && Fits(Position.Y) && Fits(Position.Z)) {
          TCloudPoint P(Position);
          P.R = C.Red;
          P.G = C.Green;
          P.B = C.Blue;
          Output.Add(P);
        } else {
          ++NotFinite;
        }
      }
      // Counts records that were left out as well, since Total includes them; otherwise the
      // progress would stop short of the end.
      ++Done;
      // N + 1 is the place in the chosen list, not the scan's index in the file, to match the
      // number of chosen scans shown beside it.
      if (ReportProgress(AProgress, Done, Total, N + 1, AScans.size())) {
        // Cancelling closes the output with the points added so far.
        Output.Close();
        return;
      }
    }
  }
  Output.Close();
}

} // namespace hulvane
