#pragma once
// Reading laser-scan files of the E57 exchange format: a 48-byte header, pages whose last 4 bytes
// are a checksum, an XML section describing the scans, and per scan a binary section of data
// packets in which every field of a point record has its own bytestream of bit-packed values.
// The reader only reads; scans are turned into points (with their pose) or dumped as text.
#include <cstdint>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "foundation/ZtMaths.h"

namespace hulvane {

class IProgress;
class TSXMLReader;
class TSXMLTag;
class TE57File;
class TE57Points;

struct TE57FileHeader {
  char FileSignature[8] = {};
  uint32_t MajorVersion = 0;
  uint32_t MinorVersion = 0;
  uint64_t FilePhysicalLength = 0;
  uint64_t XmlPhysicalOffset = 0;
  uint64_t XmlLogicalLength = 0;
  uint64_t PageSize = 0;
};

enum TE57SeekOrigin : uint8_t { soBeginning, soCurrent, soEnd };

// The page sizes a file may have: powers of two in this range (writers use 1024).
inline constexpr uint64_t MinE57PageSize = 64;
inline constexpr uint64_t MaxE57PageSize = uint64_t(1) << 20;
// The CRC-32C (Castagnoli) of a page's data, as the file stores it in the page's last four bytes.
uint32_t E57PageChecksum(const uint8_t* AData, size_t ASize);

// The logical bytes of the file: reads step over the checksum at the end of every page, seeks take
// physical offsets (page × page size + position within the page). One page is held in memory.
class TE57FileStream {
public:
  // Opens the file (the platform's error when it cannot); a file that is not an E57 file, or whose
  // page size cannot hold data, stays attached but not valid, with InvalidReason saying why.
  explicit TE57FileStream(const std::string& AFileName);
  bool Valid() const { return FValidE57File; }
  const std::string& InvalidReason() const { return FInvalidReason; }
  const TE57FileHeader& Header() const { return FHeader; }
  const std::string& FileName() const { return FFileName; }
  uint32_t PageSize() const { return FPageSize; }
  uint64_t PageCount() const { return FPageCount; }

  // Logical bytes from the current position; fewer than asked at the end of the file.
  size_t Read(void* ABuffer, size_t ACount);
  // Raises for offsets that fall into a page's checksum or beyond the file.
  int64_t Seek(int64_t AOffset, TE57SeekOrigin AOrigin);
  bool ReadPage();
  bool ReadPage(uint64_t APageNumber);

private:
  void CheckValid(const char* AWhere) const;
  std::string FFileName;
  std::ifstream FFileStream;
  TE57FileHeader FHeader;
  bool FValidE57File = false;
  std::string FInvalidReason;
  uint64_t FFileLength = 0;
  uint32_t FPageSize = 0;
  uint64_t FPageCount = 0;
  int64_t FPageNumber = -1;
  uint64_t FPageOffset = 0;
  // Bytes of the page in the buffer that the file held (less than a page at a short end).
  uint64_t FPageFill = 0;
  std::vector<uint8_t> FBuffer;
};

enum TE57CompressedVectorFieldName : uint8_t {
  fnCartesianX,
  fnCartesianY,
  fnCartesianZ,
  fnIntensity,
  fnColorRed,
  fnColorGreen,
  fnColorBlue,
  fnSphericalRange,
  fnSphericalAzimuth,
  fnSphericalElevation,
  fnCartesianInvalidState,
  fnSphericalInvalidState,
  fnRowIndex,
  fnColumnIndex,
  fnUnknown,
  fnDebugOff
};
using TE57CompressedVectorFieldNames = std::set<TE57CompressedVectorFieldName>;
enum TE57CompressedVectorFieldType : uint8_t { ftUnknown, ftInteger, ftScaledInteger, ftSingle, ftDouble, ftFloat };
enum TE57CompressedVectorFieldDataType : uint8_t { dtUnknown, dtInt8, dtInt16, dtInt32, dtInt64, dtSingle, dtDouble };

// The field's name as the dump's header shows it ("CartesianX").
std::string E57FieldText(TE57CompressedVectorFieldName AName);

// One prototype field with the unread rest of its bytestreams.
class TE57CompressedVectorField {
public:
  // From its self-closing prototype tag.
  void ReadFromXML(const TSXMLTag& ATag);
  // Why the reader cannot decode the field's values, or empty.
  std::string Undecodable() const;
  void ClearBuffer();
  // Appends one packet's bytestream of the field, keeping every unread bit.
  void ReadE57ByteStream(TE57FileStream& AStream, uint32_t ALength);
  // True when the buffer holds the whole next value.
  bool HasValue() const;
  // The next stored integer: the packed bits plus the minimum, in 64 bits.
  int64_t ReadInteger();
  // The next value as a number (integers scaled and offset for ScaledInteger fields).
  double Read();
  std::string FieldText() const { return E57FieldText(FFieldName); }

  TE57CompressedVectorFieldName FFieldName = fnUnknown;
  std::string FTagName;
  TE57CompressedVectorFieldType FFieldType = ftUnknown;
  TE57CompressedVectorFieldDataType FDataType = dtUnknown;
  int64_t FIntMinimum = 0, FIntMaximum = 0;
  double FDoubleMinimum = 0, FDoubleMaximum = 0;
  double FScale = 1, FOffset = 0;
  uint8_t FBitSize = 0;
  // The range's limits were not both given (the range then spans 64 bits).
  bool FUnbounded = false;
  int32_t FBlockIndex = -1;

private:
  std::vector<uint8_t> FBuffer;
  // The bit of the next value within FBuffer.
  uint64_t FBitPosition = 0;
};

// One scan's point records: the XML description and the data packets.
class TE57CompressedVector {
public:
  explicit TE57CompressedVector(TE57File* AFile) : FFile(AFile) {}
  void ReadFromXML(TSXMLReader& AReader, const TSXMLTag& ATag);
  void ReadPrototype(TSXMLReader& AReader, const TSXMLTag& ATag);
  void ReadSectionHeader();
  void ReadDataPacket();
  size_t FieldCount() const { return FList.size(); }
  TE57CompressedVectorField& GetField(size_t AIndex) { return *FList[AIndex]; }
  const TE57CompressedVectorField& GetField(size_t AIndex) const { return *FList[AIndex]; }
  const TE57CompressedVectorFieldNames& FieldNames() const { return FFieldNames; }
  uint64_t RecordCount() const { return FRecordCount; }
  uint64_t FileOffset() const { return FFileOffset; }

private:
  TE57File* FFile;
  uint64_t FFileOffset = 0;
  uint64_t FRecordCount = 0;
  uint64_t FDataStartOffset = 0;
  std::vector<std::unique_ptr<TE57CompressedVectorField>> FList;
  TE57CompressedVectorFieldNames FFieldNames;
  uint64_t FBytesRead = 0;
};

struct TE57CartesianBounds {
  double FXMinimum = 0, FXMaximum = 0, FYMinimum = 0, FYMaximum = 0, FZMinimum = 0, FZMaximum = 0;
  void ReadFromXML(TSXMLReader& AReader, const TSXMLTag& ATag);
};
struct TE57SphericalBounds {
  double FRangeMinimum = 0, FRangeMaximum = 0, FElevationMinimum = 0, FElevationMaximum = 0, FAzimuthStart = 0,
         FAzimuthEnd = 0;
  void ReadFromXML(TSXMLReader& AReader, const TSXMLTag& ATag);
};
struct TE57IntensityLimits {
  float FMinimum = 0, FMaximum = 0;
  void ReadFromXML(TSXMLReader& AReader, const TSXMLTag& ATag);
};
struct TE57ColorLimits {
  float FRedMinimum = 0, FRedMaximum = 0, FGreenMinimum = 0, FGreenMaximum = 0, FBlueMinimum = 0, FBlueMaximum = 0;
  void ReadFromXML(TSXMLReader& AReader, const TSXMLTag& ATag);
};

// The scan's placement: T·R of the quaternion as read (not normalised).
struct TE57Pose {
  double FRotation_X = 0, FRotation_Y = 0, FRotation_Z = 0, FRotation_W = 0;
  double FTranslation_X = 0, FTranslation_Y = 0, FTranslation_Z = 0;
  bool FHasTranslation = false, FHasRotation = false;
  TMMatrix FMatrix = IdentityMatrix;
  void ReadFromXML(TSXMLReader& AReader, const TSXMLTag& ATag);
  TMVector Transform(const TMVector& AVector) const;
};

// One field's value in a record; only the member of the field's type is set.
struct TE57VectorValue {
  TE57CompressedVectorFieldName FieldName = fnUnknown;
  TE57CompressedVectorFieldType FieldType = ftUnknown;
  int64_t IntegerValue = 0;
  double FloatValue = 0;
  // The value whatever its type.
  double Number() const { return FieldType == ftInteger ? static_cast<double>(IntegerValue) : FloatValue; }
};

struct TE57Color {
  uint8_t Red = 255, Green = 255, Blue = 255;
};

// One record of a scan.
class TE57Vector {
public:
  explicit TE57Vector(const TE57Points* APoints = nullptr) : FPoints(APoints) {}
  const TE57VectorValue& GetValue(size_t AIndex) const { return FFields[AIndex]; }
  TE57VectorValue GetValueByName(TE57CompressedVectorFieldName AName) const;
  // Cartesian, else spherical converted, else the origin; then moved by the scan's pose.
  TMVector GetPosition() const;
  // The colour fields' low bytes, else the intensity as grey over the scan's limits, else white.
  TE57Color GetColor() const;
  bool IsValid() const;

  const TE57Points* FPoints;
  std::vector<TE57VectorValue> FFields;
  uint64_t FIndex = 0;
  uint64_t FDataBlock = 0;
};

class TE57VectorEnumerator {
public:
  explicit TE57VectorEnumerator(TE57Points& APoints);
  bool MoveNext();
  const TE57Vector& Current() const { return FState; }

private:
  TE57CompressedVector& FVector;
  TE57Points& FPoints;
  bool FInitialised = false;
  uint64_t FRecordIndex = 0;
  TE57Vector FState;
  uint64_t FBlock = 0;
};

// One scan (one child of the 3D data list).
class TE57Points {
public:
  explicit TE57Points(TE57File* AFile) : FFile(AFile), FVector(AFile) {}
  void ReadFromXML(TSXMLReader& AReader, const TSXMLTag& ATag);
  uint64_t Count() const { return FVector.RecordCount(); }
  size_t FieldCount() const { return FVector.FieldCount(); }
  const TE57CompressedVectorField& GetFieldByIndex(size_t AIndex) const { return FVector.GetField(AIndex); }
  const TE57CompressedVectorField* GetFieldByName(TE57CompressedVectorFieldName AName) const;
  const TE57CompressedVectorFieldNames& FieldNames() const { return FVector.FieldNames(); }
  bool Has(std::initializer_list<TE57CompressedVectorFieldName> ANames) const;
  std::string GetFieldTexts(size_t AIndex) const { return FVector.GetField(AIndex).FieldText(); }
  std::unique_ptr<TE57VectorEnumerator> GetEnumerator() { return std::make_unique<TE57VectorEnumerator>(*this); }
  TE57File& File() const { return *FFile; }

  TE57File* FFile;
  TE57CartesianBounds FCartesianBounds;
  TE57SphericalBounds FSphericalBounds;
  TE57IntensityLimits FIntensityLimits;
  TE57ColorLimits FColorLimits;
  TE57Pose FPose;
  TE57CompressedVector FVector;
};

class TE57Data3D {
public:
  explicit TE57Data3D(TE57File* AFile) : FFile(AFile) {}
  void ReadFromXML(TSXMLReader& AReader, const TSXMLTag& ATag);
  size_t Count() const { return FList.size(); }
  TE57Points& GetPoints(size_t AIndex) const { return *FList[AIndex]; }
  void Clear() { FList.clear(); }

private:
  TE57File* FFile;
  std::vector<std::unique_ptr<TE57Points>> FList;
};

class TE57File {
public:
  TE57File();
  ~TE57File();
  void LoadFromFile(const std::string& AFileName);
  // The XML section byte for byte, without the page checksums.
  void SaveXMLToFile(const std::string& AFileName);
  // Every scan as comma-separated text; AProgress may be nullptr.
  void SaveToFile(const std::string& AFileName, IProgress* AProgress);
  TE57FileStream& Stream();
  const TE57FileHeader& Header() const { return FHeader; }
  TE57Data3D& Data3D() { return *FData3D; }

private:
  void ReadXMLStructure();
  std::unique_ptr<TE57FileStream> FFileStream;
  TE57FileHeader FHeader;
  std::unique_ptr<TE57Data3D> FData3D;
};

// Writes the valid records of the chosen scans (indexes into the file's scans, in that order) into
// a new point-cloud database file, positions with their poses and colours as the records give
// them. A cancel stops at the next progress point; the database then holds the points so far.
void ConvertE57ToPCDB(TE57File& AFile, const std::vector<size_t>& AScans, const std::string& ADatabaseFileName,
                      IProgress* AProgress);

} // namespace hulvane
