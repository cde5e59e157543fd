#pragma once
// Writes E57 scan files for the tests: the 48-byte header, pages of 1024 bytes (or another size)
// each ending in its CRC-32C checksum stored big-endian, one binary section per scan whose data
// packets carry every field's values bit-packed least significant bit first and split over
// several packets, and the XML section describing the scans.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace hulvane::testing::e57 {

struct TField {
  std::string Name; // as the prototype names it: "cartesianX", "colorRed"...
  std::string Type; // "Integer", "ScaledInteger", "Float"
  std::string Precision = "double";
  int64_t Minimum = 0, Maximum = 0;
  double Scale = 1, Offset = 0;
  // Attributes written instead of the ones above (after the type), when not empty.
  std::string Attributes{};
  // The stored integers of Integer and ScaledInteger fields; the values of Float fields.
  std::vector<int64_t> Integers{};
  std::vector<double> Floats{};
};

struct TScan {
  std::vector<TField> Fields;
  // The inner XML of the pose; none when empty.
  std::string Pose;
  // Other children of the scan (bounds, limits).
  std::string Extra;
  // Each field's bytestream is cut into this many packets.
  int Packets = 3;
  // The record count the XML states; the values' count when negative.
  int64_t RecordCount = -1;
  // The first data packet's type, flags and bytestream count (the fields' count plus this).
  uint8_t PacketType = 1;
  uint8_t Flags = 0;
  int StreamCountDelta = 0;

  size_t Values() const {
    if (Fields.empty()) return 0;
    const TField& F = Fields.front();
    return F.Type == "Float" ? F.Floats.size() : F.Integers.size();
  }
};

struct TOptions {
  uint32_t PageSize = 1024;
  uint32_t Major = 1, Minor = 0;
  // An image element with a child that looks like a scan.
  bool Images = false;
  // Written over the XML section's text when not empty (the scans' offsets are then unknown).
  std::string Xml;
};

inline uint32_t Crc32c(const uint8_t* AData, size_t ASize) {
  uint32_t Crc = 0xFFFFFFFFu;
  for (size_t I = 0; I < ASize; ++I) {
    Crc ^= AData[I];
    for (int K = 0; K < 8; ++K) Crc = (Crc >> 1) ^ (0x82F63B78u & (0u - (Crc & 1u)));
  }
  return ~Crc;
}

inline std::string Number(double AValue) {
  std::ostringstream S;
  S.precision(17);
  S << AValue;
  return S.str();
}

// The bits per value and the word that the packed values are padded to.
inline unsigned FieldBits(const TField& F) {
  if (F.Type == "Float") return F.Precision == "single" ? 32 : 64;
  return static_cast<unsigned>(std::bit_width(static_cast<uint64_t>(F.Maximum) - static_cast<uint64_t>(F.Minimum)));
}

inline std::vector<uint8_t> FieldBytes(const TField& F, size_t& AWord) {
  std::vector<uint8_t> Bytes;
  const unsigned Bits = FieldBits(F);
  if (F.Type == "Float") {
    AWord = Bits / 8;
    for (double V : F.Floats) {
      const uint64_t Raw =
          Bits == 32 ? std::bit_cast<uint32_t>(static_cast<float>(V)) : std::bit_cast<uint64_t>(V);
      for (unsigned B = 0; B < Bits / 8; ++B) Bytes.push_back(static_cast<uint8_t>(Raw >> (8 * B)));
    }
    return Bytes;
  }
  AWord = Bits <= 8 ? 1 : Bits <= 16 ? 2 : Bits <= 32 ? 4 : 8;
  uint64_t Position = 0;
  for (int64_t V : F.Integers) {
    const uint64_t Raw = static_cast<uint64_t>(V) - static_cast<uint64_t>(F.Minimum);
    for (unsigned B = 0; B < Bits; ++B, ++Position) {
      if (Position / 8 >= Bytes.size()) Bytes.push_back(0);
      if ((Raw >> B) & 1u) Bytes[Position / 8] |= static_cast<uint8_t>(1u << (Position % 8));
    }
  }
  while (Bytes.size() % AWord) Bytes.push_back(0);
  return Bytes;
}

inline std::string PrototypeTag(const TField& F) {
  // A field without a type names none.
  std::string T = "<" + F.Name + (F.Type.empty() ? "" : " type=\"" + F.Type + "\"");
  if (!F.Attributes.empty()) T += " " + F.Attributes;
  else if (F.Type == "Float") T += " precision=\"" + F.Precision + "\"";
  else {
    T += " minimum=\"" + std::to_string(F.Minimum) + "\" maximum=\"" + std::to_string(F.Maximum) + "\"";
    if (F.Type == "ScaledInteger") T += " scale=\"" + Number(F.Scale) + "\" offset=\"" + Number(F.Offset) + "\"";
  }
  return T + "/>";
}

class TWriter {
public:
  explicit TWriter(const TOptions& AOptions) : FOptions(AOptions) {}

  uint64_t Physical(uint64_t ALogical) const {
    const uint64_t Data = FOptions.PageSize - 4;
    return ALogical / Data * FOptions.PageSize + ALogical % Data;
  }

  void Put(uint64_t AValue, int ABytes) {
    for (int B = 0; B < ABytes; ++B) FLogical.push_back(static_cast<uint8_t>(AValue >> (8 * B)));
  }
  void Align() {
    while (FLogical.size() % 4) FLogical.push_back(0);
  }

  // The scan's binary section; its physical offset.
  uint64_t Section(const TScan& AScan) {
    Align();
    const size_t Start = FLogical.size();
    FLogical.resize(Start + 32, 0);
    std::vector<std::vector<uint8_t>> Streams;
    std::vector<size_t> Chunks;
    for (const TField& F : AScan.Fields) {
      size_t Word = 1;
      Streams.push_back(FieldBytes(F, Word));
      const size_t Words = Streams.back().size() / Word;
      const size_t Per = (Words + AScan.Packets - 1) / std::max(AScan.Packets, 1);
      Chunks.push_back(std::max<size_t>(Per, 1) * Word);
    }
    const size_t DataStart = FLogical.size();
    for (int P = 0; P < std::max(AScan.Packets, 1); ++P) {
      const size_t Packet = FLogical.size();
      FLogical.push_back(P == 0 ? AScan.PacketType : 1);
      FLogical.push_back(P == 0 ? AScan.Flags : 0);
      Put(0, 2);
      Put(AScan.Fields.size() + (P == 0 ? AScan.StreamCountDelta : 0), 2);
      std::vector<size_t> Lengths;
      for (size_t I = 0; I < Streams.size(); ++I) {
        const size_t From = std::min(Streams[I].size(), P * Chunks[I]);
        const size_t To = std::min(Streams[I].size(), From + Chunks[I]);
        Lengths.push_back(To - From);
        Put(To - From, 2);
      }
      for (size_t I = 0; I < Streams.size(); ++I) {
        const size_t From = std::min(Streams[I].size(), P * Chunks[I]);
        FLogical.insert(FLogical.end(), Streams[I].begin() + From, Streams[I].begin() + From + Lengths[I]);
      }
      Align();
      const uint64_t Length = FLogical.size() - Packet;
      FLogical[Packet + 2] = static_cast<uint8_t>((Length - 1) & 0xFF);
      FLogical[Packet + 3] = static_cast<uint8_t>((Length - 1) >> 8);
    }
    auto Set = [&](size_t At, uint64_t V) {
      for (int B = 0; B < 8; ++B) FLogical[At + B] = static_cast<uint8_t>(V >> (8 * B));
    };
    FLogical[Start] = 1;
    Set(Start + 8, FLogical.size() - Start);
    Set(Start + 16, Physical(DataStart));
    Set(Start + 24, 0);
    return Physical(Start);
  }

  std::string ScanXml(const TScan& AScan, uint64_t AOffset, int AIndex) const {
    std::string X = "    <vectorChild type=\"Structure\">\n";
    X += "      <guid type=\"String\"><![CDATA[{0000000" + std::to_string(AIndex) +
         "-e57f-4a11-9e57-000000000001}]]></guid>\n";
    X += AScan.Extra;
    if (!AScan.Pose.empty()) X += "      <pose type=\"Structure\">" + AScan.Pose + "</pose>\n";
    const int64_t Count = AScan.RecordCount >= 0 ? AScan.RecordCount : static_cast<int64_t>(AScan.Values());
    X += "      <points type=\"CompressedVector\" fileOffset=\"" + std::to_string(AOffset) + "\" recordCount=\"" +
         std::to_string(Count) + "\">\n        <prototype type=\"Structure\">\n";
    for (const TField& F : AScan.Fields) X += "          " + PrototypeTag(F) + "\n";
    X += "        </prototype>\n        <codecs type=\"Vector\" allowHeterogeneousChildren=\"1\"></codecs>\n"
         "      </points>\n    </vectorChild>\n";
    return X;
  }

  void Write(const std::string& AFileName, const std::vector<TScan>& AScans) {
    FLogical.assign(48, 0);
    std::string Xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<e57Root type=\"Structure\" xmlns=\"http://www.astm.org/COMMIT/E57/2010-e57-v1.0\">\n"
                      "  <formatName type=\"String\"><![CDATA[ASTM E57 3D Imaging Data File]]></formatName>\n"
                      "  <guid type=\"String\"><![CDATA[{e57e57e5-0000-4000-8000-000000000000}]]></guid>\n"
                      "  <versionMajor type=\"Integer\">1</versionMajor>\n"
                      "  <versionMinor type=\"Integer\">0</versionMinor>\n"
                      "  <data3D type=\"Vector\" allowHeterogeneousChildren=\"1\">\n";
    for (size_t I = 0; I < AScans.size(); ++I) Xml += ScanXml(AScans[I], Section(AScans[I]), static_cast<int>(I));
    Xml += "  </data3D>\n  <images2D type=\"Vector\" allowHeterogeneousChildren=\"1\">";
    if (FOptions.Images)
      Xml += "\n    <vectorChild type=\"Structure\">\n      <guid type=\"String\"><![CDATA[{image}]]></guid>\n"
             "      <pose type=\"Structure\"><translation type=\"Structure\"><x type=\"Float\">9</x></translation>"
             "</pose>\n    </vectorChild>\n  ";
    Xml += "</images2D>\n</e57Root>\n";
    if (!FOptions.Xml.empty()) Xml = FOptions.Xml;
    Align();
    const uint64_t XmlStart = FLogical.size();
    FLogical.insert(FLogical.end(), Xml.begin(), Xml.end());
    const uint64_t Data = FOptions.PageSize - 4;
    const uint64_t Pages = (FLogical.size() + Data - 1) / Data;
    FLogical.resize(Pages * Data, 0);
    std::memcpy(FLogical.data(), "ASTM-E57", 8);
    auto Set = [&](size_t At, uint64_t V, int Bytes) {
      for (int B = 0; B < Bytes; ++B) FLogical[At + B] = static_cast<uint8_t>(V >> (8 * B));
    };
    Set(8, FOptions.Major, 4);
    Set(12, FOptions.Minor, 4);
    Set(16, Pages * FOptions.PageSize, 8);
    Set(24, Physical(XmlStart), 8);
    Set(32, Xml.size(), 8);
    Set(40, FOptions.PageSize, 8);
    std::ofstream Out(AFileName, std::ios::binary | std::ios::trunc);
    for (uint64_t P = 0; P < Pages; ++P) {
      const uint8_t* Page = FLogical.data() + P * Data;
      Out.write(reinterpret_cast<const char*>(Page), static_cast<std::streamsize>(Data));
      const uint32_t Crc = Crc32c(Page, Data);
      const char Big[4] = {static_cast<char>(Crc >> 24), static_cast<char>(Crc >> 16), static_cast<char>(Crc >> 8),
                           static_cast<char>(Crc)};
      Out.write(Big, 4);
    }
    FXml = Xml;
  }

  const std::string& Xml() const { return FXml; }

private:
  TOptions FOptions;
  std::vector<uint8_t> FLogical;
  std::string FXml;
};

// Writes the scans into the file; the XML section written.
inline std::string WriteE57(const std::string& AFileName, const std::vector<TScan>& AScans,
                            const TOptions& AOptions = {}) {
  TWriter W(AOptions);
  W.Write(AFileName, AScans);
  return W.Xml();
}

inline TField IntegerField(const std::string& AName, int64_t AMin, int64_t AMax, std::vector<int64_t> AValues) {
  TField F{AName, "Integer"};
  F.Minimum = AMin;
  F.Maximum = AMax;
  F.Integers = std::move(AValues);
  return F;
}

inline TField ScaledField(const std::string& AName, int64_t AMin, int64_t AMax, double AScale, double AOffset,
                          std::vector<int64_t> AValues) {
  TField F{AName, "ScaledInteger"};
  F.Minimum = AMin;
  F.Maximum = AMax;
  F.Scale = AScale;
  F.Offset = AOffset;
  F.Integers = std::move(AValues);
  return F;
}

inline TField FloatField(const std::string& AName, std::vector<double> AValues, const std::string& APrecision = "double") {
  TField F{AName, "Float"};
  F.Precision = APrecision;
  F.Floats = std::move(AValues);
  return F;
}

// A survey of two scans: a cartesian one with colours, an invalid-state field (every seventh
// record invalid) and a pose turning 40 degrees about (1, 1, 1) and moving by (100, -50, 5); and a
// spherical one with intensity over the limits 0 to 1023, without pose.
struct TExpectedPoint {
  double X, Y, Z;
  int R, G, B;
};

inline constexpr double SurveyAngle = 40 * 3.14159265358979323846 / 180;

inline std::vector<TScan> SurveyScans(int ACountA = 300, int ACountB = 120) {
  std::vector<int64_t> X, Y, Z, R, G, B, Invalid, Intensity;
  std::vector<double> Range, Azimuth, Elevation;
  for (int I = 0; I < ACountA; ++I) {
    X.push_back((I * 37) % 4096);
    Y.push_back((I * 101 + 7) % 4096);
    Z.push_back((I * 13 + 1000) % 4096);
    R.push_back((I * 5) % 256);
    G.push_back(255 - (I * 3) % 256);
    B.push_back((I * 11 + 128) % 256);
    Invalid.push_back(I % 7 == 3 ? 1 : 0);
  }
  for (int I = 0; I < ACountB; ++I) {
    Range.push_back(2.5 + 0.03 * I);
    Azimuth.push_back(-3.0 + 0.05 * I);
    Elevation.push_back(-0.6 + 0.01 * I);
    Intensity.push_back((I * 29 + 3) % 1024);
  }
  TScan A;
  A.Fields = {ScaledField("cartesianX", 0, 4095, 0.01, -20, X), ScaledField("cartesianY", 0, 4095, 0.01, -10, Y),
              ScaledField("cartesianZ", 0, 4095, 0.01, 0, Z),   IntegerField("colorRed", 0, 255, R),
              IntegerField("colorGreen", 0, 255, G),             IntegerField("colorBlue", 0, 255, B),
              IntegerField("cartesianInvalidState", 0, 2, Invalid)};
  A.Packets = 4;
  const double S = std::sin(SurveyAngle / 2) / std::sqrt(3.0);
  A.Pose = "<rotation type=\"Structure\"><w type=\"Float\">" + Number(std::cos(SurveyAngle / 2)) +
           "</w><x type=\"Float\">" + Number(S) + "</x><y type=\"Float\">" + Number(S) +
           "</y><z type=\"Float\">" + Number(S) +
           "</z></rotation><translation type=\"Structure\"><x type=\"Float\">100</x><y type=\"Float\">-50</y>"
           "<z type=\"Float\">5</z></translation>";
  A.Extra = "      <colorLimits type=\"Structure\"><colorRedMinimum type=\"Integer\">0</colorRedMinimum>"
            "<colorRedMaximum type=\"Integer\">255</colorRedMaximum><colorGreenMinimum type=\"Integer\">0"
            "</colorGreenMinimum><colorGreenMaximum type=\"Integer\">255</colorGreenMaximum><colorBlueMinimum "
            "type=\"Integer\">0</colorBlueMinimum><colorBlueMaximum type=\"Integer\">255</colorBlueMaximum>"
            "</colorLimits>\n";
  TScan Sph;
  Sph.Fields = {FloatField("sphericalRange", Range), FloatField("sphericalAzimuth", Azimuth),
                FloatField("sphericalElevation", Elevation), IntegerField("intensity", 0, 1023, Intensity)};
  Sph.Packets = 3;
  Sph.Extra = "      <intensityLimits type=\"Structure\"><intensityMinimum type=\"Integer\">0</intensityMinimum>"
              "<intensityMaximum type=\"Integer\">1023</intensityMaximum></intensityLimits>\n";
  return {A, Sph};
}

// The points of the survey's valid records, worked out here: a cartesian point turned by the
// quaternion as v + 2w (u x v) + 2 u x (u x v) and then moved; spherical ones converted; the grey
// of an intensity v is v * 255 / 1023 rounded.
inline std::vector<TExpectedPoint> SurveyPoints(const std::vector<TScan>& AScans) {
  std::vector<TExpectedPoint> Points;
  const TScan& A = AScans[0];
  const double W = std::cos(SurveyAngle / 2), S = std::sin(SurveyAngle / 2) / std::sqrt(3.0);
  const double U[3] = {S, S, S};
  auto Cross = [](const double* P, const double* Q, double* Out) {
    Out[0] = P[1] * Q[2] - P[2] * Q[1];
    Out[1] = P[2] * Q[0] - P[0] * Q[2];
    Out[2] = P[0] * Q[1] - P[1] * Q[0];
  };
  for (size_t I = 0; I < A.Values(); ++I) {
    if (A.Fields[6].Integers[I] != 0) continue;
    double V[3];
    for (int K = 0; K < 3; ++K) V[K] = A.Fields[K].Integers[I] * A.Fields[K].Scale + A.Fields[K].Offset;
    double C1[3], C2[3];
    Cross(U, V, C1);
    Cross(U, C1, C2);
    const double T[3] = {100, -50, 5};
    double P[3];
    for (int K = 0; K < 3; ++K) P[K] = V[K] + 2 * W * C1[K] + 2 * C2[K] + T[K];
    Points.push_back({P[0], P[1], P[2], static_cast<int>(A.Fields[3].Integers[I]),
                      static_cast<int>(A.Fields[4].Integers[I]), static_cast<int>(A.Fields[5].Integers[I])});
  }
  const TScan& B = AScans[1];
  for (size_t I = 0; I < B.Values(); ++I) {
    const double R = B.Fields[0].Floats[I], Az = B.Fields[1].Floats[I], El = B.Fields[2].Floats[I];
    const int Grey = static_cast<int>(std::lround(B.Fields[3].Integers[I] * 255.0 / 1023.0));
    Points.push_back({R * std::cos(El) * std::cos(Az), R * std::cos(El) * std::sin(Az), R * std::sin(El), Grey, Grey, Grey});
  }
  return Points;
}

} // namespace hulvane::testing::e57
