/*
 * Picks a database file's header fields and 15-byte point records out of its raw bytes at fixed
 * offsets, with gtest expectations that report a malformed file but do not end the read.
 */
#pragma once
// A point-cloud database file as the import tests read it back: byte by byte, apart from the
// program's reader.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "PcdbFiles.h"

namespace hulvane::test {

struct TWrittenDatabase {
  bool Exists = false;
  uint64_t Count = 0;
  double MinX = 0, MinY = 0, MinZ = 0, MaxX = 0, MaxY = 0, MaxZ = 0;
  bool HasColor = false;
  std::vector<TStoredPoint> Points;
};

template <typename T>
T At(const std::vector<uint8_t>& B, size_t AOffset) {
  T V;
  // Copied rather than cast, because offsets such as 13 and 21 are not aligned for eight-byte
  // values.
  std::memcpy(&V, B.data() + AOffset, sizeof(T));
  return V;
}

inline TWrittenDatabase ReadDatabase(const std::string& AName) {
  TWrittenDatabase D;
  D.Exists = std::filesystem::exists(AName);
  if (!D.Exists) return D;
  const std::vector<uint8_t> B = ReadFile(AName);
  EXPECT_GE(B.size(), 216u);
  // EXPECT_GE does not return, so a short file has to leave here before byte 214 is read.
  if (B.size() < 216) return D;
  EXPECT_EQ(std::string(B.begin() + 1, B.begin() + 5), "PCDB");
  const uint64_t Start = At<uint64_t>(B, 13);
  D.Count = At<uint64_t>(B, 21);
  D.MaxX = At<double>(B, 29), D.MaxY = At<double>(B, 37), D.MaxZ = At<double>(B, 45);
  D.MinX = At<double>(B, 53), D.MinY = At<double>(B, 61), D.MinZ = At<double>(B, 69);
  D.HasColor = B[214] != 0;
  EXPECT_EQ(B.size(), Start + D.Count * 15);
  // The second condition stops at the last whole record when the count promises more than the file
  // holds.
  for (uint64_t I = 0; I < D.Count && Start + (I + 1) * 15 <= B.size(); ++I) {
    const size_t P = static_cast<size_t>(Start + I * 15);
    D.Points.push_back({At<float>(B, P), At<float>(B, P + 4), At<float>(B, P + 8), B[P + 12], B[P + 13], B[P + 14]});
  }
  return D;
}

} // namespace hulvane::test
