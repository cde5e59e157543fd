/*
 * Converts points and file headers between memory and their fixed byte layout. The Put and Get
 * helpers in pcdb write and read single little-endian fields, and the Encode and Decode pairs
 * place those fields at fixed offsets. The two halves of a pair must change together, as must the
 * record and header size constants. Apart from HasMarker, nothing here checks a buffer's length,
 * so callers must supply enough bytes.
 */
#include "pointcloud/CloudPoint.h"

#include <bit>
#include <cstring>

namespace hulvane {

namespace pcdb {

namespace {
// Writes the lowest byte first by shifting, whatever the machine's own byte order: the 32-bit
// value 0x01020304 becomes 04 03 02 01.
template <typename T>
void PutLE(uint8_t* P, T V) {
  for (size_t i = 0; i < sizeof(T); ++i) P[i] = static_cast<uint8_t>(static_cast<uint64_t>(V) >> (8 * i));
}
template <typename T>
T GetLE(const uint8_t* P) {
  uint64_t V = 0;
  // Each byte is widened to 64 bits before the shift; as a promoted int it could not be shifted by
  // 32 or more.
  for (size_t i = 0; i < sizeof(T); ++i) V |= static_cast<uint64_t>(P[i]) << (8 * i);
  return static_cast<T>(V);
}
} // namespace

void PutU8(uint8_t* P, uint8_t V) { P[0] = V; }
// Signed values travel as their unsigned bit pattern, so -1 is stored as four FF bytes and GetI32
// turns it back into -1.
void PutI32(uint8_t* P, int32_t V) { PutLE<uint32_t>(P, static_cast<uint32_t>(V)); }
void PutU64(uint8_t* P, uint64_t V) { PutLE<uint64_t>(P, V); }
// bit_cast moves the bits of the float unchanged instead of converting its value to an integer.
void PutF32(uint8_t* P, float V) { PutLE<uint32_t>(P, std::bit_cast<uint32_t>(V)); }
void PutF64(uint8_t* P, double V) { PutLE<uint64_t>(P, std::bit_cast<uint64_t>(V)); }
uint8_t GetU8(const uint8_t* P) { return P[0]; }
int32_t GetI32(const uint8_t* P) { return static_cast<int32_t>(GetLE<uint32_t>(P)); }
uint64_t GetU64(const uint8_t* P) { return GetLE<uint64_t>(P); }
float GetF32(const uint8_t* P) { return std::bit_cast<float>(GetLE<uint32_t>(P)); }
double GetF64(const uint8_t* P) { return std::bit_cast<double>(GetLE<uint64_t>(P)); }

void PutMaxMin(uint8_t* P, const TMaxMin& B) {
  // The maxima come first. GetMaxMin reads the same order, eight bytes apart, 48 bytes in all.
  const double V[6] = {B.MaxX, B.MaxY, B.MaxZ, B.MinX, B.MinY, B.MinZ};
  for (int i = 0; i < 6; ++i) PutF64(P + 8 * i, V[i]);
}

TMaxMin GetMaxMin(const uint8_t* P) {
  TMaxMin B;
  B.MaxX = GetF64(P);
  B.MaxY = GetF64(P + 8);
  B.MaxZ = GetF64(P + 16);
  B.MinX = GetF64(P + 24);
  B.MinY = GetF64(P + 32);
  B.MinZ = GetF64(P + 40);
  return B;
}

} // namespace pcdb

TCloudPoint TCloudPoint::Transform(const TMMatrix& M) const {
  // The matrix is row by row with the translation in elements 3, 7 and 11: an identity matrix with
  // M[3] = 10 moves (1, 2, 3) to (11, 2, 3). The sums are formed in long double and rounded to
  // float once, at the end.
  const long double x = X, y = Y, z = Z;
  TCloudPoint Result = *this;
  Result.X = static_cast<float>(M[0] * x + M[1] * y + M[2] * z + M[3]);
  Result.Y = static_cast<float>(M[4] * x + M[5] * y + M[6] * z + M[7]);
  Result.Z = static_cast<float>(M[8] * x + M[9] * y + M[10] * z + M[11]);
  return Result;
}

TCloudPoint TCloudPoint::Transform(const std::function<TMVector(const TMVector&)>& AFunction) const {
  const TMVector V = AFunction(static_cast<TMVector>(*this));
  // Starting from a copy keeps the colour, as the function sees and returns coordinates only.
  TCloudPoint Result = *this;
  Result.X = static_cast<float>(V.X);
  Result.Y = static_cast<float>(V.Y);
  Result.Z = static_cast<float>(V.Z);
  return Result;
}

void TCloudPoint::Encode(uint8_t* P) const {
  pcdb::PutF32(P, X);
  pcdb::PutF32(P + 4, Y);
  pcdb::PutF32(P + 8, Z);
  P[12] = R;
  P[13] = G;
  P[14] = B;
}

TCloudPoint TCloudPoint::Decode(const uint8_t* P) {
  TCloudPoint Result(pcdb::GetF32(P), pcdb::GetF32(P + 4), pcdb::GetF32(P + 8));
  Result.R = P[12];
  Result.G = P[13];
  Result.B = P[14];
  return Result;
}

namespace {
constexpr uint8_t Marker[5] = {4, 'P', 'C', 'D', 'B'};
}

// The offsets follow from the field sizes: the box takes 29 to 76, the flag 77, the sixteen
// doubles 78 to 205, MapStart 206 to 213 and the last two flags 214 and 215, which fills the 216
// bytes.
TCloudPointDatabaseHeader::TBytes TCloudPointDatabaseHeader::Encode() const {
  TBytes Bytes{};
  std::memcpy(Bytes.data(), Marker, 5);
  pcdb::PutI32(&Bytes[5], VersionNumber);
  pcdb::PutI32(&Bytes[9], HeaderSize);
  pcdb::PutU64(&Bytes[13], PointsStart);
  pcdb::PutU64(&Bytes[21], PointsCount);
  pcdb::PutMaxMin(&Bytes[29], Size);
  Bytes[77] = HasTransformation ? 1 : 0;
  for (int i = 0; i < 16; ++i) pcdb::PutF64(&Bytes[78 + 8 * i], Transformation[i]);
  pcdb::PutU64(&Bytes[206], MapStart);
  Bytes[214] = HasColor ? 1 : 0;
  Bytes[215] = HasMap ? 1 : 0;
  return Bytes;
}

TCloudPointDatabaseHeader TCloudPointDatabaseHeader::Decode(const TBytes& ABytes) {
  TCloudPointDatabaseHeader H;
  H.VersionNumber = pcdb::GetI32(&ABytes[5]);
  H.HeaderSize = pcdb::GetI32(&ABytes[9]);
  H.PointsStart = pcdb::GetU64(&ABytes[13]);
  H.PointsCount = pcdb::GetU64(&ABytes[21]);
  H.Size = pcdb::GetMaxMin(&ABytes[29]);
  // A flag byte counts as set for each non-zero value, although Encode writes just 0 or 1.
  H.HasTransformation = ABytes[77] != 0;
  for (int i = 0; i < 16; ++i) H.Transformation[i] = pcdb::GetF64(&ABytes[78 + 8 * i]);
  H.MapStart = pcdb::GetU64(&ABytes[206]);
  H.HasColor = ABytes[214] != 0;
  H.HasMap = ABytes[215] != 0;
  return H;
}

bool TCloudPointDatabaseHeader::HasMarker(const uint8_t* ABytes, size_t ASize) {
  // The length is tested first, so a shorter buffer is never compared.
  return ASize >= 5 && std::memcmp(ABytes, Marker, 5) == 0;
}

} // namespace hulvane
