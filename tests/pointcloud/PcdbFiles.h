/*
 * Builds point-cloud files as byte vectors in memory and hands tests the means to store, read back
 * and watch them. PcdbFile drives the construction: it completes a THeaderFields, has Header
 * serialise it into a TBytes, then appends the map section and the points. The resulting vector
 * goes through WriteFile to a path that a TTestFolder supplies, and the folder must outlive the
 * files used in it. TRecordingProgress stands apart and keeps what an operation reports so that a
 * test can check it afterwards.
 */
#pragma once
// Writes point-cloud database files of every version byte by byte, independently of the
// program's writer, and gives each test a folder of its own that a temporary-file manager
// covers for the length of the test.
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "foundation/Progress.h"
#include "pointcloud/CloudPoint.h"
#include "pointcloud/TempFiles.h"

namespace hulvane::test {

class TBytes {
public:
  void U8(uint8_t V) { FBytes.push_back(V); }
  void I32(int32_t V) { Little(static_cast<uint32_t>(V), 4); }
  void U64(uint64_t V) { Little(V, 8); }
  void F32(float V) {
    uint32_t Bits;
    std::memcpy(&Bits, &V, 4);
    Little(Bits, 4);
  }
  void F64(double V) {
    uint64_t Bits;
    std::memcpy(&Bits, &V, 8);
    Little(Bits, 8);
  }
  void Text(const std::string& S) { FBytes.insert(FBytes.end(), S.begin(), S.end()); }
  void Append(const std::vector<uint8_t>& B) { FBytes.insert(FBytes.end(), B.begin(), B.end()); }
  // A point takes 15 bytes, three floats and three colour bytes. Writing field by field keeps the
  // padding of TStoredPoint out of the file.
  void Point(float X, float Y, float Z, uint8_t R = 255, uint8_t G = 255, uint8_t B = 255) {
    F32(X);
    F32(Y);
    F32(Z);
    U8(R);
    U8(G);
    U8(B);
  }
  // MaxX, MaxY, MaxZ, MinX, MinY, MinZ.
  void Box(double MinX, double MinY, double MinZ, double MaxX, double MaxY, double MaxZ) {
    F64(MaxX);
    F64(MaxY);
    F64(MaxZ);
    F64(MinX);
    F64(MinY);
    F64(MinZ);
  }
  size_t Size() const { return FBytes.size(); }
  const std::vector<uint8_t>& Bytes() const { return FBytes; }
  std::vector<uint8_t>& Bytes() { return FBytes; }

private:
  void Little(uint64_t V, int N) {
    // The lowest byte goes first whatever the machine's byte order: 216 in 4 bytes becomes D8 00
    // 00 00.
    for (int i = 0; i < N; ++i) FBytes.push_back(static_cast<uint8_t>(V >> (8 * i)));
  }
  std::vector<uint8_t> FBytes;
};

struct TStoredPoint {
  float X, Y, Z;
  uint8_t R = 255, G = 255, B = 255;
};

struct THeaderFields {
  int32_t Version = 2;
  int32_t HeaderSize = 216;
  uint64_t PointsStart = 216;
  uint64_t PointsCount = 0;
  double MinX = 0, MinY = 0, MinZ = 0, MaxX = 0, MaxY = 0, MaxZ = 0;
  bool HasTransformation = false;
  // The identity matrix. Header writes all 16 values even without a transformation, which keeps
  // the later fields at fixed positions.
  double Matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  uint64_t MapStart = 0;
  bool HasColor = false;
  bool HasMap = false;
};

// The fields add up to 216 bytes, the default of HeaderSize and the offset PcdbFile counts from. A
// field added or resized here changes all three.
inline void Header(TBytes& F, const THeaderFields& H) {
  F.U8(4);
  F.Text("PCDB");
  F.I32(H.Version);
  F.I32(H.HeaderSize);
  F.U64(H.PointsStart);
  F.U64(H.PointsCount);
  F.Box(H.MinX, H.MinY, H.MinZ, H.MaxX, H.MaxY, H.MaxZ);
  F.U8(H.HasTransformation ? 1 : 0);
  for (double M : H.Matrix) F.F64(M);
  F.U64(H.MapStart);
  F.U8(H.HasColor ? 1 : 0);
  F.U8(H.HasMap ? 1 : 0);
}

// A file of the version: 0 headerless, otherwise a header of that version, the map section when
// given, then the points.
inline std::vector<uint8_t> PcdbFile(int AVersion, const std::vector<TStoredPoint>& APoints,
                                     const std::vector<uint8_t>& AMapSection = {}, THeaderFields AFields = {}) {
  TBytes F;
  // Version 0 ignores both the map section and AFields.
  if (AVersion != 0) {
    // These five fields are derived and override the caller's; the box, transformation, colour
    // flag and HeaderSize stay as given. With a map section of 100 bytes the map starts at 216 and
    // the points at 316.
    AFields.Version = AVersion;
    AFields.PointsCount = APoints.size();
    AFields.HasMap = !AMapSection.empty();
    AFields.MapStart = AMapSection.empty() ? 0 : 216;
    AFields.PointsStart = 216 + AMapSection.size();
    Header(F, AFields);
    F.Append(AMapSection);
  }
  for (const TStoredPoint& P : APoints) F.Point(P.X, P.Y, P.Z, P.R, P.G, P.B);
  return F.Bytes();
}

inline void WriteFile(const std::string& AName, const std::vector<uint8_t>& ABytes) {
  std::ofstream F(AName, std::ios::binary | std::ios::trunc);
  F.write(reinterpret_cast<const char*>(ABytes.data()), static_cast<std::streamsize>(ABytes.size()));
}

inline std::vector<uint8_t> ReadFile(const std::string& AName) {
  // A file that cannot be opened reads as an empty vector.
  std::ifstream F(AName, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(F), std::istreambuf_iterator<char>());
}

inline std::string WithoutExtension(const std::string& AName) {
  return std::filesystem::path(AName).replace_extension().string();
}

inline std::vector<TStoredPoint> RandomPoints(int N, unsigned Seed, float Min = -10, float Max = 30) {
  std::mt19937 Random(Seed);
  std::uniform_real_distribution<float> D(Min, Max);
  std::vector<TStoredPoint> Points;
  // The braces fix the drawing order as X, Y, Z, so a seed repeats its points. By default X spans
  // -10 to 30, Y -5 to 15 and Z -2.5 to 7.5; red is the index modulo 256.
  for (int i = 0; i < N; ++i)
    Points.push_back({D(Random), D(Random) * 0.5f, D(Random) * 0.25f, static_cast<uint8_t>(i), 7, 9});
  return Points;
}

// Records what an operation reports; cancels once CancelAfter values were reported (or at once
// with 0; never with -1).
class TRecordingProgress : public IProgress {
public:
  int32_t GetProgress() override { return Values.empty() ? 0 : Values.back(); }
  void SetProgress(int32_t Val) override { Values.push_back(Val); }
  std::string GetMessage() override { return Messages.empty() ? std::string() : Messages.back(); }
  void SetMessage(const std::string& Val) override { Messages.push_back(Val); }
  std::string GetCaption() override { return Caption; }
  void SetCaption(const std::string& Val) override { Caption = Val; }
  // Only progress values count, not messages: with CancelAfter 3 the answer turns true after the
  // third SetProgress.
  bool GetCancel() override { return CancelAfter >= 0 && static_cast<int>(Values.size()) >= CancelAfter; }
  void BeginProgress() override { ++Begins; }
  void EndProgress() override { ++Ends; }
  std::vector<int32_t> Values;
  std::vector<std::string> Messages;
  std::string Caption;
  int Begins = 0, Ends = 0, CancelAfter = -1;
};

// A folder of the test's own, removed at its end, under an active temporary-file manager.
class TTestFolder {
public:
  TTestFolder() {
    // The serial separates folders within one process, the process id those of test processes
    // running at the same time.
    static int Serial = 0;
    FPath = std::filesystem::temp_directory_path() /
            ("hulvane_pointcloud_" + std::to_string(getpid()) + "_" + std::to_string(++Serial));
    std::filesystem::create_directories(FPath);
  }
  ~TTestFolder() {
    // With an error code the removal reports failure without throwing a filesystem error out of
    // the destructor.
    std::error_code Ignored;
    std::filesystem::remove_all(FPath, Ignored);
  }
  std::string PathOf(const std::string& AName) const { return (FPath / AName).string(); }
  // Ends in a slash so that a file name can be appended directly.
  std::string Folder() const { return FPath.string() + "/"; }
  std::vector<std::string> Files() const {
    std::vector<std::string> Names;
    for (const auto& E : std::filesystem::directory_iterator(FPath)) Names.push_back(E.path().filename().string());
    return Names;
  }

private:
  std::filesystem::path FPath;
  // Its scope ends after the destructor's body, so the folder is removed while the manager is
  // still active.
  TTempFileManagerScope FTempFiles;
};

} // namespace hulvane::test
