#pragma once
// The stored point record and the header of a point-cloud database file (".pcdb"). Both are
// encoded field by field, little-endian, at fixed offsets, so that a file reads the same on every
// machine whatever the compiler's layout of the in-memory structures.
//
// File layout: an optional 216-byte header at byte 0, an optional map section at MapStart, and
// PointsCount records of 15 bytes from PointsStart. A file whose first five bytes are not the
// marker (the byte 4 then "PCDB") holds nothing but points (format version 0).
#include <array>
#include <cstdint>
#include <functional>

#include "foundation/Geom.h"
#include "foundation/ZtMaths.h"

namespace hulvane {

inline constexpr int CloudPointRecordSize = 15;
inline constexpr int CloudPointHeaderSize = 216;
inline constexpr int32_t CloudPointCurrentVersion = 2;

// Little-endian field coding shared by the header, the map section and the point records.
namespace pcdb {
void PutU8(uint8_t* P, uint8_t V);
void PutI32(uint8_t* P, int32_t V);
void PutU64(uint8_t* P, uint64_t V);
void PutF32(uint8_t* P, float V);
void PutF64(uint8_t* P, double V);
uint8_t GetU8(const uint8_t* P);
int32_t GetI32(const uint8_t* P);
uint64_t GetU64(const uint8_t* P);
float GetF32(const uint8_t* P);
double GetF64(const uint8_t* P);
// A box as six doubles: MaxX, MaxY, MaxZ, MinX, MinY, MinZ.
void PutMaxMin(uint8_t* P, const TMaxMin& B);
TMaxMin GetMaxMin(const uint8_t* P);
} // namespace pcdb

// A red, green, blue triple as a colour source for a point.
struct TRGBTriple {
  uint8_t Red = 0, Green = 0, Blue = 0;
};

// One stored point: coordinates as 32-bit floats in file coordinates, and a colour.
struct TCloudPoint {
  float X = 0, Y = 0, Z = 0;
  uint8_t R = 255, G = 255, B = 255;

  TCloudPoint() = default;
  // White points.
  TCloudPoint(float AX, float AY, float AZ) : X(AX), Y(AY), Z(AZ) {}
  explicit TCloudPoint(const TMVector& V)
      : X(static_cast<float>(V.X)), Y(static_cast<float>(V.Y)), Z(static_cast<float>(V.Z)) {}
  TCloudPoint(const TMVector& V, const TRGBTriple& AColor)
      : X(static_cast<float>(V.X)), Y(static_cast<float>(V.Y)), Z(static_cast<float>(V.Z)),
        R(AColor.Red), G(AColor.Green), B(AColor.Blue) {}

  operator TMVector() const { return {X, Y, Z}; }
  // Moved by the matrix (rows 0 to 2), the colour kept.
  TCloudPoint Transform(const TMMatrix& M) const;
  TCloudPoint Transform(const std::function<TMVector(const TMVector&)>& AFunction) const;

  void Encode(uint8_t* P) const;
  static TCloudPoint Decode(const uint8_t* P);
  bool operator==(const TCloudPoint&) const = default;
};

// The 216-byte file header.
struct TCloudPointDatabaseHeader {
  int32_t VersionNumber = CloudPointCurrentVersion;
  int32_t HeaderSize = CloudPointHeaderSize;
  uint64_t PointsStart = 0;
  uint64_t PointsCount = 0;
  TMaxMin Size; // cleared
  bool HasTransformation = false;
  TMMatrix Transformation = IdentityMatrix;
  uint64_t MapStart = 0;
  bool HasColor = false;
  bool HasMap = false;

  using TBytes = std::array<uint8_t, CloudPointHeaderSize>;
  // The header with its marker.
  TBytes Encode() const;
  // Every field of a full header; the marker is not checked here.
  static TCloudPointDatabaseHeader Decode(const TBytes& ABytes);
  // Whether the first five bytes are the marker.
  static bool HasMarker(const uint8_t* ABytes, size_t ASize);
};

} // namespace hulvane
