/*
 * Reads and writes B-spline surfaces as comma-separated text. On import the companion file settles
 * the sign of Z, the reader walks the lines strictly forwards, and each finished surface goes
 * through a callback that makes an entity of it. On export the document's surfaces and meshes are
 * first gathered as independent copies with computed knots, then turned into lines, and the file
 * is opened last. Errors in the text are raised with the line number that the reader keeps.
 */
#include "exchange/ship/IoFastShip.h"

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include "entities/surfaces/GeoBSurf.h"
#include "exchange/ship/ParseFileInterfaces.h"
#include "exchange/ship/ShipExchange.h"
#include "exchange/ship/SurfaceTextLines.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/Geom.h"
#include "foundation/InOutError.h"
#include "foundation/PlatformServices.h"
#include "foundation/ZtWinTools.h"
#include "kernel/SurfaceList.h"
#include "model/GeometryList.h"
#include "model/GeometryTypes.h"
#include "model/GeometryQuery.h"
#include "model/document/GeometryInterface.h"

namespace hulvane {

namespace fastship_io {

constexpr std::string_view FastShipFormatName = "FastShip";
// Written as the first line of each file; the reader passes over that line without looking at its
// content.
constexpr const char* FirstLine = "Untitled       ~None available";

// The fields of a line between ",".
std::vector<std::string> Fields(const std::string& ALine) {
  // The result has at least one field: an empty line gives one empty string, "3, 2" gives "3" and
  // "2", and "3," gives "3" and an empty string.
  std::vector<std::string> Result;
  size_t Start = 0;
  for (;;) {
    const size_t Comma = ALine.find(',', Start);
    Result.push_back(Trim(std::string_view(ALine).substr(Start, Comma == std::string::npos ? std::string::npos : Comma - Start)));
    if (Comma == std::string::npos) return Result;
    Start = Comma + 1;
  }
}

// Hands out the lines one after another. FNext is the index of the next line and thereby also the
// number, counted from 1, of the line handed out last, which is what the error messages need. The
// lines are held by reference, so the vector must outlive the reader.
class TFastShipReader {
public:
  explicit TFastShipReader(const std::vector<std::string>& ALines) : FLines(ALines) {}
  int LineNumber() const { return FNext; }
  int LinesLeft() const { return static_cast<int>(FLines.size()) - FNext; }
  const std::string& Next(std::string_view AWhat) {
    if (FNext >= static_cast<int>(FLines.size()))
      RaiseSurfaceFormatError(FastShipFormatName, FNext + 1, "the file ends where " + std::string(AWhat) + " is expected");
    return FLines[static_cast<size_t>(FNext++)];
  }
  // The two whole numbers before and after the first "," (a further field is passed over).
  void Pair(std::string_view AWhat, int& AU, int& AV) {
    const std::vector<std::string> F = Fields(Next(AWhat));
    if (F.size() < 2 || !ReadWholeNumber(F[0], AU) || !ReadWholeNumber(F[1], AV))
      RaiseSurfaceFormatError(FastShipFormatName, FNext, std::string(AWhat) + " must be two whole numbers separated by \",\"");
  }

private:
  const std::vector<std::string>& FLines;
  int FNext = 0;
};

// An order needs at least as many points in its direction, so order 4 with 3 points is refused.
// The line number is passed in because the reader has moved past the orders by the time the counts
// are known.
void CheckOrder(int ALine, const char* ADirection, int AOrder, int ACount) {
  if (AOrder < 1 || AOrder > ACount)
    RaiseSurfaceFormatError(FastShipFormatName, ALine,
                            std::string("the ") + ADirection + " order " + std::to_string(AOrder) +
                                " must lie between 1 and the " + std::to_string(ACount) + " points in " + ADirection);
}

// Writes exactly ACount values whatever the length of the vector: 6 knots with an ACount of 8 end
// in two zeros, and knots beyond ACount are left out.
std::string KnotLine(const std::vector<double>& AKnots, int ACount) {
  std::string Line;
  for (int I = 0; I < ACount; ++I) {
    if (I > 0) Line += ", ";
    Line += ExchangeNumber(I < static_cast<int>(AKnots.size()) ? AKnots[static_cast<size_t>(I)] : 0.0);
  }
  return Line;
}

std::unique_ptr<TBSplineSurface> SurfaceOfMesh(const TMesh& AMesh) {
  auto Surface = std::make_unique<TBSplineSurface>(0, 0);
  // The qualified name calls the Assign of the mesh base, which takes over the net; knot type and
  // orders are set afterwards.
  Surface->TMesh::Assign(AMesh);
  // Bilinear; a single row of points can only be of order 1 across it.
  Surface->SetKnotType(ktOpen);
  // The orders depend on the size of the net, so they follow the assignment. A net of 5 by 1
  // points gets the orders 2 and 1. An empty net gets order 0 and is dropped later by
  // FastShipExportSurfaces.
  Surface->SetOrderU(std::min(2, AMesh.NumU()));
  Surface->SetOrderV(std::min(2, AMesh.NumV()));
  return Surface;
}

} // namespace fastship_io

// Later lines override earlier ones, so "SET-POSITIVE-Z UP" followed by "SET-POSITIVE-Z DOWN"
// gives -1. Within one line "UP" is tested last and wins over "DOWN".
double FastShipZSign(const std::vector<std::string>& AAuxLines) {
  double Sign = -1;
  for (const std::string& Line : AAuxLines) {
    const std::string Upper = UpperCase(Trim(Line));
    if (Upper.find("SET-POSITIVE-Z") == std::string::npos) continue;
    if (Upper.find("DOWN") != std::string::npos) Sign = -1;
    if (Upper.find("UP") != std::string::npos) Sign = 1;
  }
  return Sign;
}

std::string FastShipAuxFileName(const std::string& ASurfaceFileName) {
  // "hull.srf" becomes "hull.aux"; a name without an extension gets ".aux" appended.
  return std::filesystem::path(ASurfaceFileName).replace_extension(".aux").string();
}

double FastShipZSignOfFile(const std::string& ASurfaceFileName) {
  const std::string Aux = FastShipAuxFileName(ASurfaceFileName);
  // With the error code the test does not throw: a path that cannot be examined counts as having
  // no companion.
  std::error_code Error;
  if (!std::filesystem::is_regular_file(Aux, Error)) return -1;
  return FastShipZSign(ReadSurfaceTextLines(Aux));
}

// Each block is checked from its header down before its points are read, and a surface is handed
// over only when its net and knots are complete. The callback receives ownership. Surfaces already
// handed over are not taken back when a later block raises.
void ReadFastShipSurfaces(const std::vector<std::string>& ALines, double AZSign,
                          const std::function<void(const std::string&, std::unique_ptr<TBSplineSurface>)>& AOnSurface) {
  using namespace fastship_io;
  TFastShipReader Reader(ALines);
  Reader.Next("the title line");
  int Count = 0;
  {
    // Just the first word is read as the count, so further text on that line does no harm.
    const std::vector<std::string> Words = SurfaceTextWords(Reader.Next("the number of surfaces"));
    if (Words.empty() || !ReadWholeNumber(Words[0], Count) || Count < 0)
      RaiseSurfaceFormatError(FastShipFormatName, Reader.LineNumber(), "the number of surfaces is no whole number of at least 0");
  }
  for (int S = 0; S < Count; ++S) {
    const std::string Name = Trim(Reader.Next("the name of a surface"));
    // This line and the next must be present, but their content has no influence on the surface.
    Reader.Next("the rational line");
    Reader.Next("the knot type line");
    int OrderU = 0, OrderV = 0, NumU = 0, NumV = 0;
    Reader.Pair("the orders", OrderU, OrderV);
    // Remembered here because the orders can be checked only after the counts on the following
    // line have been read.
    const int OrderLine = Reader.LineNumber();
    Reader.Pair("the numbers of points", NumU, NumV);
    if (NumU < 1 || NumV < 1)
      RaiseSurfaceFormatError(FastShipFormatName, Reader.LineNumber(), "a surface needs at least one point in U and in V");
    CheckOrder(OrderLine, "U", OrderU, NumU);
    CheckOrder(OrderLine, "V", OrderV, NumV);
    Reader.Next("the U knots");
    Reader.Next("the V knots");
    // The file must hold every point before the net is made: a count it does not hold costs nothing.
    const long long Points = static_cast<long long>(NumU) * NumV;
    // The product is formed in long long, since 100000 by 100000 points would overflow an int. The
    // error names the line after the last one of the file.
    if (Points > Reader.LinesLeft())
      RaiseSurfaceFormatError(FastShipFormatName, static_cast<int>(ALines.size()) + 1,
                              "the file ends before the " + std::to_string(Points) + " points of surface \"" + Name + "\"");
    auto Surface = std::make_unique<TBSplineSurface>(NumU, NumV);
    Surface->SetOrderU(OrderU);
    Surface->SetOrderV(OrderV);
    // V runs fastest: with NumV = 3 the point (1, 0) stands on the fourth point line.
    // FastShipLines writes in the same order, and both loops must change together.
    for (int I = 0; I < NumU; ++I)
      for (int J = 0; J < NumV; ++J) {
        const std::vector<std::string> F = Fields(Reader.Next("a point"));
        // Fields after the fourth are ignored.
        if (F.size() < 4) RaiseSurfaceFormatError(FastShipFormatName, Reader.LineNumber(), "a point line needs four numbers x, y, z, w");
        double V[4];
        for (int K = 0; K < 4; ++K)
          if (!TryTextToFloat(F[static_cast<size_t>(K)], V[K]))
            RaiseSurfaceFormatError(FastShipFormatName, Reader.LineNumber(),
                                    "Unable to convert string to number (" + F[static_cast<size_t>(K)] + ")");
        TRPoint* P = Surface->GetPoint(I, J);
        P->X = V[0];
        P->Y = V[1];
        P->Z = AZSign * V[2];
        P->R = V[3];
      }
    // The knot lines were passed over, so the knots are computed here, once the orders are set.
    Surface->CalcKnots();
    AOnSurface(Name, std::move(Surface));
  }
}

std::vector<TFastShipSurface> FastShipExportSurfaces(TGeometryList& ADocument) {
  using namespace fastship_io;
  TGeometryQuery Query;
  Query.Purpose = gpExportData;
  // A surface list answers as a list only when lists are asked for; otherwise it hands out its
  // members one by one and their names would lose the list's.
  Query.Formats = TGeometryFormats{gfMesh, gfBSplineSurface, gfBSplineSurfaces};
  ADocument.Query(Query, false);
  std::vector<TFastShipSurface> Result;
  for (int I = 0; I < Query.Count(); ++I) {
    const TGeometryQueryItem* Item = Query.GetItem(I);
    // The number counts all answers, before empty nets are dropped, so the third answer is
    // "Surface2" even if an earlier one is not written. For an unnamed list the members become
    // "Surface2/Surf0" and so on.
    const std::string Name = Item->Name().empty() ? "Surface" + std::to_string(I) : Item->Name();
    TObject* Data = Item->Data();
    // A B-spline surface is also a TMesh, so it must be tested before the mesh; otherwise it would
    // be rebuilt as a bilinear surface and lose its orders.
    if (const auto* Surface = dynamic_cast<const TBSplineSurface*>(Data)) {
      // A copy, so that computing the knots below does not touch the document's own surface.
      Result.push_back({Name, Surface->Copy()});
    } else if (const auto* List = dynamic_cast<const TBSplineSurfaces*>(Data)) {
      for (int K = 0; K < List->Count(); ++K) Result.push_back({Name + "/Surf" + std::to_string(K), List->GetSurface(K)->Copy()});
    } else if (const auto* Mesh = dynamic_cast<const TMesh*>(Data)) {
      Result.push_back({Name, SurfaceOfMesh(*Mesh)});
    }
  }
  // A net without points has nothing to write.
  std::erase_if(Result, [](const TFastShipSurface& S) { return S.Surface->NumU() < 1 || S.Surface->NumV() < 1; });
  // The knot lines are written from the knot vectors: those of a converted mesh (and of a surface
  // whose net changed since) exist only once they are computed for the orders and knot type.
  for (TFastShipSurface& S : Result) S.Surface->CalcKnots();
  return Result;
}

std::vector<std::string> FastShipLines(const std::vector<TFastShipSurface>& ASurfaces) {
  using namespace fastship_io;
  std::vector<std::string> Lines{FirstLine, std::to_string(ASurfaces.size())};
  for (const TFastShipSurface& S : ASurfaces) {
    const TBSplineSurface& B = *S.Surface;
    Lines.push_back(S.Name);
    Lines.emplace_back("nonrational, nonrational");
    Lines.emplace_back(B.KnotType() == ktOpen ? "open, open" : "nonuniform, nonuniform");
    Lines.push_back(std::to_string(B.OrderU()) + ", " + std::to_string(B.OrderV()));
    Lines.push_back(std::to_string(B.NumU()) + ", " + std::to_string(B.NumV()));
    // A direction has as many knots as points plus order: 5 points of order 4 give 9 values.
    Lines.push_back(KnotLine(B.KnotsU(), B.NumU() + B.OrderU()));
    Lines.push_back(KnotLine(B.KnotsV(), B.NumV() + B.OrderV()));
    for (int I = 0; I < B.NumU(); ++I)
      for (int J = 0; J < B.NumV(); ++J) {
        const TRPoint& P = B.PointAt(I, J);
        // Z = 2 is written as -2, which a reader using the factor -1 turns back into 2.
        Lines.push_back(ExchangeNumber(P.X) + ", " + ExchangeNumber(P.Y) + ", " + ExchangeNumber(-P.Z) + ", " +
                        ExchangeNumber(P.R));
      }
  }
  return Lines;
}

void ImportFastShip(const std::string& AFileName, TGeometryList& ADocument) {
  // The companion and the surface file are both read before the update opens. Format errors come
  // up later, inside the update and before its commit.
  const double ZSign = FastShipZSignOfFile(AFileName);
  const std::vector<std::string> Lines = ReadSurfaceTextLines(AFileName);
  TDocumentUpdate Update(ADocument);
  const TBusyCursor Busy;
  ReadFastShipSurfaces(Lines, ZSign, [&](const std::string& AName, std::unique_ptr<TBSplineSurface> ASurface) {
    auto Entity = std::make_unique<TGeoBSurf>();
    Entity->SetName(AName);
    Entity->Surface().Assign(*ASurface);
    // The entity stands for what the file holds, even when it is empty or flat: the purge of empty
    // entities leaves it alone.
    TGeomStyles Styles = Entity->Style();
    Styles.Include(gsDoNotPurge);
    Entity->SetStyle(Styles);
    ADocument.Add(std::move(Entity));
  });
  Update.CommitSomething("FastShip import");
}

void ExportFastShip(const std::string& AFileName, TGeometryList& ADocument) {
  const std::vector<TFastShipSurface> Surfaces = FastShipExportSurfaces(ADocument);
  if (Surfaces.empty()) {
    if (!PlatformServices().HasDisplay()) throw Exception(FastShipNothingToExport);
    MessageDlg(FastShipNothingToExport, mtInformation, mbOKOnly, mrOk);
    return;
  }
  // All lines are made before the file is opened, because opening it discards the previous
  // content.
  const std::vector<std::string> Lines = FastShipLines(Surfaces);
  // Binary mode keeps the "\r\n" below as it is; in text mode Windows would expand the "\n" once
  // more.
  std::ofstream Out(AFileName, std::ios::binary | std::ios::trunc);
  if (!Out) throw EInOutError("Cannot create file \"" + AFileName + "\"");
  for (const std::string& Line : Lines) Out << Line << "\r\n";
  // Flushing first pushes out buffered text, so a failed write shows in the stream state tested
  // next.
  Out.flush();
  if (!Out) throw EInOutError("Error writing file \"" + AFileName + "\"");
}

void InstallFastShipFileInterfaces() {
  RegisterFileInterfaceEntry("ImportFastShip", [](const TFileInterfaceCall& C) { ImportFastShip(C.FileName, C.Document); });
  RegisterFileInterfaceEntry("ExportFastShip", [](const TFileInterfaceCall& C) { ExportFastShip(C.FileName, C.Document); });
}

} // namespace hulvane
