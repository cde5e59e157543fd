#include "exchange/cad/IoCSV.h"

#include <fstream>
#include <memory>
#include <vector>

#include "entities/curves/GeoPList.h"
#include "entities/curves/GeoPline.h"
#include "exchange/cad/ImportUpdate.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/InOutError.h"
#include "foundation/PlatformServices.h"
#include "foundation/ZtWinTools.h"
#include "kernel/Curve.h"
#include "kernel/PolylineList.h"
#include "model/GeometryList.h"

namespace hulvane {

namespace {

std::vector<std::string> SplitAtCommas(const std::string& ALine) {
  std::vector<std::string> Fields(1);
  for (char C : ALine)
    if (C == ',')
      Fields.emplace_back();
    else
      Fields.back() += C;
  return Fields;
}

std::ifstream OpenText(const std::string& AFileName) {
  std::ifstream F(AFileName, std::ios::binary);
  if (!F) throw EInOutError(LastIOResultMessage(2) + " " + AFileName);
  return F;
}

// A line without its line-end, also for files written with carriage returns.
bool ReadLine(std::istream& F, std::string& ALine) {
  if (!std::getline(F, ALine)) return false;
  if (!ALine.empty() && ALine.back() == '\r') ALine.pop_back();
  return true;
}

// The IDF file read line by line with the number of the line last taken; past the end every
// line is empty.
class TIDFReader {
public:
  explicit TIDFReader(const std::string& AFileName) : F(OpenText(AFileName)) {}

  bool AtEnd() const { return FAtEnd; }
  const std::string& Line() const { return FLine; }
  std::string Next() {
    ++FLineNo;
    if (FAtEnd || !ReadLine(F, FLine)) {
      FAtEnd = true;
      FLine.clear();
    }
    return FLine;
  }
  std::string NextKeyword() { return UpperCase(Trim(Next())); }
  [[noreturn]] void Fail(const std::string& AMessage) const {
    throw EReadError(AMessage + ", line " + std::to_string(FLineNo));
  }
  // The platform's conversion errors, told with the line they stopped at.
  int Integer(const std::string& AText) const {
    try {
      return StrToInt(Trim(AText));
    } catch (const Exception& E) {
      Fail(E.Message());
    }
  }
  double Number(const std::string& AText) const {
    try {
      return TextToFloat(AText);
    } catch (const Exception& E) {
      Fail(E.Message());
    }
  }
  // A count: the first word of the line.
  int Count() {
    const std::string Text = Trim(Next());
    return Integer(Text.substr(0, Text.find_first_of(" \t,")));
  }

private:
  std::ifstream F;
  std::string FLine;
  int FLineNo = 0;
  bool FAtEnd = false;
};

// Reads the parts of a sections entity up to its last point. False when the file ended before
// its geometry began.
bool ReadSections(TIDFReader& R, TGeometryList& AGeometry) {
  int Fx = 1, Fy = 1, Fz = 1;
  for (;;) {
    const std::string Keyword = R.NextKeyword();
    if (R.AtEnd()) return false;
    if (Keyword == "$GEOMETRY") break;
    if (Keyword == "$COORDINATE SYSTEM") {
      const std::vector<std::string> Factors = SplitAtCommas(R.Next());
      if (Factors.size() < 3) R.Fail("IDF Error: three axis factors expected");
      Fx = R.Integer(Factors[0]);
      Fy = R.Integer(Factors[1]);
      Fz = R.Integer(Factors[2]);
    }
  }
  const int Parts = R.Count();
  for (int P = 0; P < Parts; ++P) {
    if (R.NextKeyword() != "$PART") R.Fail("IDF Error: $PART expected but not found in file");
    auto Part = std::make_unique<TGeoPList>();
    Part->SetName(R.Next());
    const int Curves = R.Count();
    for (int C = 0; C < Curves; ++C) {
      if (R.NextKeyword() != "$CURVE") R.Fail("IDF Error: $CURVE expected but not found in file");
      R.Next();
      R.Next();
      const int Points = R.Count();
      auto Curve = std::make_unique<TPolyline>();
      for (int I = 0; I < Points; ++I) {
        const std::vector<std::string> Fields = SplitAtCommas(R.Next());
        if (Fields.size() < 3) R.Fail("IDF Error: three coordinates expected");
        Curve->Add(Fx * R.Number(Fields[0]), Fy * R.Number(Fields[1]), -Fz * R.Number(Fields[2]));
      }
      Part->PolyList().Add(std::move(Curve));
    }
    AGeometry.Add(std::move(Part));
  }
  return true;
}

} // namespace

void ImportCSV(const std::string& AFileName, TGeometryList& AGeometry) {
  std::ifstream F = OpenText(AFileName);
  std::vector<std::unique_ptr<TPolyline>> Polylines;
  bool Current = false;
  size_t LastFields = 0;
  bool LastEndedEmpty = false;
  int LineNo = 0;
  std::string Line;
  while (ReadLine(F, Line)) {
    ++LineNo;
    const std::vector<std::string> Fields = SplitAtCommas(Line);
    // Writers end every row: a last one without its end that stops short of the row before it,
    // or right after a comma where that row did not, was cut, and the point it would give is not
    // the file's.
    const bool EndsEmpty = Fields.size() > 1 && Trim(Fields.back()).empty();
    if (F.eof() && Current && (Fields.size() < LastFields || (EndsEmpty && !LastEndedEmpty)))
      throw EReadError(Format("CSV import - the file ends inside its last row, it was cut short, line %d", LineNo));
    LastFields = Fields.size();
    LastEndedEmpty = EndsEmpty;
    double X[3] = {0, 0, 0};
    bool AnyNumber = false;
    for (size_t I = 0; I < Fields.size() && I < 3; ++I) AnyNumber |= TryTextToFloat(Fields[I], X[I]);
    // A header row, like a blank one, separates two polylines rather than adding the origin.
    if (Fields.size() < 2 || !AnyNumber) {
      Current = false;
      continue;
    }
    if (!Current) Polylines.push_back(std::make_unique<TPolyline>());
    Current = true;
    Polylines.back()->Add(X[0], X[1], X[2]);
  }
  TImportUpdate Close(AGeometry);
  for (std::unique_ptr<TPolyline>& Points : Polylines) {
    auto G = std::make_unique<TGeoPline>();
    G->Polyline().Assign(*Points);
    AGeometry.Add(std::move(G));
  }
  Close.CommitSomething("CSV import");
}

void ImportIDF(const std::string& AFileName, TGeometryList& AGeometry) {
  TImportUpdate Close(AGeometry);
  TIDFReader R(AFileName);
  while (!R.AtEnd()) {
    if (R.NextKeyword() != "$IDF") continue;
    while (!R.AtEnd() && R.NextKeyword() != "$ENTITY") {
    }
    if (R.AtEnd()) break;
    const std::string Kind = R.NextKeyword();
    if (Kind == "SECTIONS") {
      if (!ReadSections(R, AGeometry)) break;
    } else if (Kind == "MESH")
      ShowMessage("Reading of IDF Mesh Entities has yet to be implemented");
    else if (Kind == "NURBS")
      ShowMessage("Reading of IDF NURBS Entities has yet to be implemented");
  }
  Close.CommitSomething("IDF import");
}

} // namespace hulvane
