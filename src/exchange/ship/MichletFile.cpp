/*
 * Reads and writes Michlet input files, in which a value is known only by its position. Loading
 * goes through a reader that strips "#" comments, skips blank lines and adds the line number to
 * conversion errors; saving writes the same sequence with a name behind most values, which loading
 * ignores. LoadFromStream and SaveToStream must therefore change together, value for value. The
 * station and waterline counts size the half-breadth grid before its rows are read.
 */
#include "exchange/ship/MichletFile.h"

#include <fstream>
#include <ostream>
#include <istream>

#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/ZtWinTools.h"

namespace hulvane {

namespace {

// Hands out the values of the file one line at a time and keeps count of the lines, so that an
// error can name the place. It refers to the stream without owning it, and the stream must outlive
// it.
class TMichletValueReader {
public:
  explicit TMichletValueReader(std::istream& F) : FStream(F) {}

  // The next line whose text before "#" is not blank, that text; empty at the end of the file.
  std::string ValueLine() {
    std::string Line;
    while (std::getline(FStream, Line)) {
      // Counts comment and blank lines too, so the number agrees with what a text editor shows.
      ++FNumber;
      const size_t Hash = Line.find('#');
      // "7\t# Input file type" becomes "7\t", and the caller trims it to "7". A line that is all
      // comment becomes empty and is skipped.
      if (Hash != std::string::npos) Line.erase(Hash);
      if (!Trim(Line).empty()) return Line;
    }
    FNumber = FAtEnd ? FNumber : FNumber + 1;
    FAtEnd = true;
    return {};
  }
  // Blanks around the integer are allowed, before a comment too.
  int32_t Integer() {
    // The line is fetched before the conversion, so FNumber already belongs to this value when
    // Checked needs it.
    const std::string Text = ValueLine();
    return Checked([&] { return StrToInt(Trim(Text)); });
  }
  double Real() {
    const std::string Text = ValueLine();
    return Checked([&] { return TextToFloat(Trim(Text)); });
  }
  // The comma-separated fields of one value line.
  std::vector<double> List(int ACount) {
    // Returns exactly ACount values or throws, so callers may index the result without looking at
    // its size. Fields beyond ACount are ignored.
    const std::string Text = ValueLine();
    std::vector<double> Values;
    size_t Start = 0;
    for (int I = 0; I < ACount; ++I) {
      const size_t Comma = Text.find(',', Start);
      const std::string Field =
          Start > Text.size() ? std::string() : Text.substr(Start, Comma == std::string::npos ? std::string::npos : Comma - Start);
      Values.push_back(Checked([&] { return TextToFloat(Trim(Field)); }));
      // After the last field Start goes one past the end, which marks the line as used up. In "0,
      // 1.5" (6 characters) the fields start at 0 and 2, then Start is 7 and a third field is
      // empty. The test above keeps substr from throwing on such a start.
      Start = Comma == std::string::npos ? Text.size() + 1 : Comma + 1;
    }
    return Values;
  }
  // Runs a conversion and turns its Exception into an EReadError with the same message and the
  // line number added. Other kinds of exception pass through unchanged.
  template <typename F>
  auto Checked(F&& AConvert) -> decltype(AConvert()) {
    try {
      return AConvert();
    } catch (const Exception& E) {
      throw EReadError(E.Message() + ", Line " + std::to_string(FNumber));
    }
  }
  int Number() const { return FNumber; }

private:
  std::istream& FStream;
  // Number of the line last read, counted from 1; 0 before the first read.
  int FNumber = 0;
  bool FAtEnd = false;
};

// Both limits are allowed values. The check comes before the result is used as an enum value or a
// size, and the error names the line just read.
int32_t MichletCount(TMichletValueReader& R, const char* AWhat, int AMinimum, int AMaximum) {
  const int32_t Value = R.Integer();
  if (Value < AMinimum || Value > AMaximum)
    throw EReadError(Format("%s (%d) must lie between %d and %d, Line %d", AWhat, Value, AMinimum, AMaximum, R.Number()));
  return Value;
}

TMichletLoadParameters MichletLoading(TMichletValueReader& R) {
  const std::vector<double> V = R.List(3);
  return TMichletLoadParameters{V[0], V[1], V[2]};
}

void ReadMichletSpeedAngles(TMichletValueReader& R, int32_t& AMethod, TMichletSpeedAngleList& AList) {
  AMethod = R.Integer();
  // The upper limit is the largest int32_t, so only negative counts are refused here.
  const int32_t N = MichletCount(R, "Number of speeds and angles", 0, 2147483647);
  // Cleared only once the count is accepted: a bad count leaves the old entries in place, although
  // the method has already been replaced. Entries are then added as their lines are read, with
  // nothing set aside for N in advance.
  AList.Clear();
  for (int32_t I = 0; I < N; ++I) {
    const std::vector<double> V = R.List(2);
    AList.Add(V[0], V[1]);
  }
}

} // namespace

void TMichletGrid::Resize() {
  // All points start anew; no old value is carried over to the new shape. Widening before the
  // multiplication keeps the product from overflowing int.
  FList.assign(static_cast<size_t>(FNumU) * static_cast<size_t>(FNumV), TMichletPoint{});
}

// A refused count changes nothing, and an unchanged one keeps the points. Any other count empties
// the grid, so set both counts before filling in points.
void TMichletGrid::SetNumU(int Value) {
  if (Value < 0 || Value > MaxCount) throw Exception(Format("TMichletGrid - %d stations are more than can be read", Value));
  if (Value == FNumU) return;
  FNumU = Value;
  Resize();
}

// Follows the rules of SetNumU, including the loss of all points when the count changes.
void TMichletGrid::SetNumV(int Value) {
  if (Value < 0 || Value > MaxCount) throw Exception(Format("TMichletGrid - %d waterlines are more than can be read", Value));
  if (Value == FNumV) return;
  FNumV = Value;
  Resize();
}

TMichletPoint& TMichletGrid::GetPoint(int I, int J) {
  if (I < 0 || I >= FNumU || J < 0 || J >= FNumV)
    throw Exception(Format("TMichletGrid.GetPoint - Point (%d, %d) lies outside the grid", I, J));
  return FList[static_cast<size_t>(I + J * FNumU)];
}

// Casting const away is harmless only while the other overload does no more than check the indices
// and return a reference.
const TMichletPoint& TMichletGrid::GetPoint(int I, int J) const { return const_cast<TMichletGrid*>(this)->GetPoint(I, J); }

void TMichletFile::LoadFromFile(const std::string& AFileName) {
  std::ifstream F(AFileName, std::ios::binary);
  if (!F) throw Exception("Cannot open file \"" + AFileName + "\"");
  LoadFromStream(F);
}

// Values go straight into the members as they are read. When an error stops the load, those before
// it are new and those after it still old.
void TMichletFile::LoadFromStream(std::istream& F) {
  TMichletValueReader R(F);
  FInputFileType = R.Integer();
  FInputFileSubType = R.Integer();
  FOutputFileType = R.Integer();
  FOutputFileSubType = R.Integer();
  FCourseParticulars = R.Integer();
  FNumberofHulls = R.Integer();
  // The order of this list is the order in the file; moving an entry would silently swap two
  // values.
  for (double* Value : {&FGravitationalAcceleration, &FWaterDensity, &FWaterKinematicViscosity,
                        &FBaseEddyKinematicViscosity, &FWaterDepth, &FAirDensity, &FAirKinematicViscosity,
                        &FWindSpeed, &FWindDirection, &FMinimumSpeed, &FMaximumSpeed})
    *Value = R.Real();
  FNumberOfSpeeds = R.Integer();
  FLeewayParameters = R.Integer();
  FWaveDragNTheta = R.Integer();
  // The range check makes sure that the cast gives one of the values 0 to 2.
  FSkinFrictionMethod = static_cast<TMichletSkinFriction>(MichletCount(R, "Skin friction method", 0, 2));
  FViscousDragFormFactor = R.Real();
  FWaveDragFormFactor = R.Real();
  FPressureSignatureMethod = static_cast<TMichletPressureSignature>(MichletCount(R, "Pressure signature method", 0, 1));
  // Counts the grid cannot hold are refused before anything is made of them.
  FHull.SetNumU(MichletCount(R, "Number of stations", 1, TMichletGrid::MaxCount));
  FHull.SetNumV(MichletCount(R, "Number of waterlines", 1, TMichletGrid::MaxCount));
  FShipLoadingType = R.Integer();
  FShipLoadingParameters = MichletLoading(R);
  // A reference, like O and B below: the values read land in the member itself, not in a copy.
  TMichletSectorialOutput& S = FSectorialOutput;
  S.FR0 = R.Real();
  S.FR1 = R.Real();
  S.FBeta = R.Real();
  S.FNr = R.Integer();
  S.FNBeta = R.Integer();
  TMichletRectangularOutput& O = FRectangularOutput;
  O.FX0 = R.Real();
  O.FX1 = R.Real();
  O.FY0 = R.Real();
  O.FY1 = R.Real();
  O.FNWX = R.Integer();
  O.FNWY = R.Integer();
  TMichletBeachesWalls& B = FBeachesAndWalls;
  for (double* Value : {&B.FX0, &B.FX1, &B.FY0, &B.FZ0, &B.FZ1, &B.FSlope}) *Value = R.Real();
  B.FNbx = R.Integer();
  B.FNbz = R.Integer();
  for (int I = 0; I < FHull.NumU(); ++I) {
    // One value line per station with a field for each waterline, so a long row may not be split
    // over several lines.
    const std::vector<double> Row = R.List(FHull.NumV());
    for (int J = 0; J < FHull.NumV(); ++J) FHull.GetPoint(I, J).FY = Row[static_cast<size_t>(J)];
  }
  for (double* Value : {&FDisplacementVolume, &FLength, &FDraught, &FLongitudinalSeparation, &FLateralSeparation})
    *Value = R.Real();
  FHullLoadingType = R.Integer();
  FHullLoadingParameters = MichletLoading(R);
  // Each of the three tables is a method, a count and that many lines of speed and angle. A count
  // of 0 is followed directly by the next table.
  ReadMichletSpeedAngles(R, FTrimMethod, FTrims);
  ReadMichletSpeedAngles(R, FSinkageMethod, FSinkages);
  ReadMichletSpeedAngles(R, FHeelMethod, FHeels);
  FAppendages = R.Integer();
  FOtherParticulars = R.Integer();
}

namespace {

// Keeps ten significant digits, so 1/3 is written as 0.3333333333 and reads back slightly changed.
// The decimal point matters: List splits at commas, and a decimal comma would break one number
// into two fields.
std::string MichletReal(double AValue) { return FormatWithDecimalPoint("%0.10g", AValue); }

// The value must not contain "#", as the reader cuts the line there. The name is for people only
// and is skipped on loading.
void WriteMichletValue(std::ostream& F, const std::string& AValue, const char* AName) {
  F << AValue << "\t# " << AName << '\n';
}
void WriteMichletValue(std::ostream& F, int32_t AValue, const char* AName) {
  WriteMichletValue(F, std::to_string(AValue), AName);
}
void WriteMichletValue(std::ostream& F, double AValue, const char* AName) {
  WriteMichletValue(F, MichletReal(AValue), AName);
}
// All three parameters share a line because MichletLoading asks for one line of three fields, as
// in "1, 0, 0".
void WriteMichletLoading(std::ostream& F, const TMichletLoadParameters& A, const char* AName) {
  WriteMichletValue(F, MichletReal(A.FP1) + ", " + MichletReal(A.FP2) + ", " + MichletReal(A.FP3), AName);
}
void WriteMichletSpeedAngles(std::ostream& F, int32_t AMethod, const TMichletSpeedAngleList& AList, const char* AName) {
  WriteMichletValue(F, AMethod, AName);
  // The count is taken from the list itself and so agrees with the number of lines written below
  // it.
  WriteMichletValue(F, AList.Count(), "Number of speeds and angles");
  for (int I = 0; I < AList.Count(); ++I)
    F << MichletReal(AList.GetSpeedAngle(I).FSpeed) << ", " << MichletReal(AList.GetSpeedAngle(I).FAngle) << '\n';
}

} // namespace

void TMichletFile::SaveToFile(const std::string& AFileName) const {
  std::ofstream F(AFileName, std::ios::binary);
  if (!F) throw Exception("Cannot create file \"" + AFileName + "\"");
  SaveToStream(F);
  // Text still in the buffer may fail only when it is written out. Flushing first lets the test
  // below see that, whereas the destructor would close the file without reporting it.
  F.flush();
  if (!F) throw Exception("Error writing file \"" + AFileName + "\"");
}

// Writes the values in exactly the order LoadFromStream reads them. A value added here without its
// counterpart there would shift all that follow.
void TMichletFile::SaveToStream(std::ostream& F) const {
  F << "# Michlet input file\n";
  WriteMichletValue(F, FInputFileType, "Input file type");
  WriteMichletValue(F, FInputFileSubType, "Input file subtype");
  WriteMichletValue(F, FOutputFileType, "Output file type");
  WriteMichletValue(F, FOutputFileSubType, "Output file subtype");
  WriteMichletValue(F, FCourseParticulars, "Course particulars");
  WriteMichletValue(F, FNumberofHulls, "Number of hulls");
  WriteMichletValue(F, FGravitationalAcceleration, "Gravitational acceleration");
  WriteMichletValue(F, FWaterDensity, "Water density");
  WriteMichletValue(F, FWaterKinematicViscosity, "Water kinematic viscosity");
  WriteMichletValue(F, FBaseEddyKinematicViscosity, "Base eddy kinematic viscosity");
  WriteMichletValue(F, FWaterDepth, "Water depth");
  WriteMichletValue(F, FAirDensity, "Air density");
  WriteMichletValue(F, FAirKinematicViscosity, "Air kinematic viscosity");
  WriteMichletValue(F, FWindSpeed, "Wind speed");
  WriteMichletValue(F, FWindDirection, "Wind direction");
  WriteMichletValue(F, FMinimumSpeed, "Minimum speed");
  WriteMichletValue(F, FMaximumSpeed, "Maximum speed");
  WriteMichletValue(F, FNumberOfSpeeds, "Number of speeds");
  WriteMichletValue(F, FLeewayParameters, "Leeway parameters");
  WriteMichletValue(F, FWaveDragNTheta, "Wave drag angles");
  WriteMichletValue(F, static_cast<int32_t>(FSkinFrictionMethod), "Skin friction method");
  WriteMichletValue(F, FViscousDragFormFactor, "Viscous drag form factor");
  WriteMichletValue(F, FWaveDragFormFactor, "Wave drag form factor");
  WriteMichletValue(F, static_cast<int32_t>(FPressureSignatureMethod), "Pressure signature method");
  // The counts must come before the half-breadths, because loading uses them to tell how many rows
  // to read and how many fields each has.
  WriteMichletValue(F, FHull.NumU(), "Number of stations");
  WriteMichletValue(F, FHull.NumV(), "Number of waterlines");
  WriteMichletValue(F, FShipLoadingType, "Ship loading type");
  WriteMichletLoading(F, FShipLoadingParameters, "Ship loading parameters");
  const TMichletSectorialOutput& S = FSectorialOutput;
  WriteMichletValue(F, S.FR0, "Sectorial output R0");
  WriteMichletValue(F, S.FR1, "Sectorial output R1");
  WriteMichletValue(F, S.FBeta, "Sectorial output Beta");
  WriteMichletValue(F, S.FNr, "Sectorial output Nr");
  WriteMichletValue(F, S.FNBeta, "Sectorial output NBeta");
  const TMichletRectangularOutput& O = FRectangularOutput;
  WriteMichletValue(F, O.FX0, "Rectangular output X0");
  WriteMichletValue(F, O.FX1, "Rectangular output X1");
  WriteMichletValue(F, O.FY0, "Rectangular output Y0");
  WriteMichletValue(F, O.FY1, "Rectangular output Y1");
  WriteMichletValue(F, O.FNWX, "Rectangular output NX");
  WriteMichletValue(F, O.FNWY, "Rectangular output NY");
  const TMichletBeachesWalls& B = FBeachesAndWalls;
  WriteMichletValue(F, B.FX0, "Beaches and walls X0");
  WriteMichletValue(F, B.FX1, "Beaches and walls X1");
  WriteMichletValue(F, B.FY0, "Beaches and walls Y0");
  WriteMichletValue(F, B.FZ0, "Beaches and walls Z0");
  WriteMichletValue(F, B.FZ1, "Beaches and walls Z1");
  WriteMichletValue(F, B.FSlope, "Beaches and walls slope");
  WriteMichletValue(F, B.FNbx, "Beaches and walls NX");
  WriteMichletValue(F, B.FNbz, "Beaches and walls NZ");
  // Starts with "#", so loading passes over it and takes the next line as the first station.
  F << "# Half-breadths: one station a line, from the stern, the waterlines from the keel\n";
  for (int I = 0; I < FHull.NumU(); ++I) {
    // The comma goes before each value but the first, giving "0, 1.2, 2.4" without an empty field
    // at the end.
    for (int J = 0; J < FHull.NumV(); ++J) F << (J > 0 ? ", " : "") << MichletReal(FHull.GetPoint(I, J).FY);
    F << '\n';
  }
  WriteMichletValue(F, FDisplacementVolume, "Displacement volume");
  WriteMichletValue(F, FLength, "Length");
  WriteMichletValue(F, FDraught, "Draught");
  WriteMichletValue(F, FLongitudinalSeparation, "Longitudinal separation");
  WriteMichletValue(F, FLateralSeparation, "Lateral separation");
  WriteMichletValue(F, FHullLoadingType, "Hull loading type");
  WriteMichletLoading(F, FHullLoadingParameters, "Hull loading parameters");
  // Trim, sinkage and heel tables look alike in the file, so only this order tells them apart on
  // loading.
  WriteMichletSpeedAngles(F, FTrimMethod, FTrims, "Trim method");
  WriteMichletSpeedAngles(F, FSinkageMethod, FSinkages, "Sinkage method");
  WriteMichletSpeedAngles(F, FHeelMethod, FHeels, "Heel method");
  WriteMichletValue(F, FAppendages, "Appendages");
  WriteMichletValue(F, FOtherParticulars, "Other particulars");
}

} // namespace hulvane
