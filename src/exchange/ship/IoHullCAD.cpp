#include "exchange/ship/IoHullCAD.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "entities/surfaces/GeoBSurf.h"
#include "exchange/ship/ParseFileInterfaces.h"
#include "exchange/ship/ShipExchange.h"
#include "exchange/ship/SurfaceTextLines.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/Geom.h"
#include "model/GeometryList.h"
#include "model/GeometryTypes.h"
#include "model/document/GeometryInterface.h"

namespace hulvane {

namespace hullcad_io {

constexpr std::string_view HullCADFormatName = "HullCAD";
constexpr int OrderLine = 8;
constexpr int RowCountLine = 13;
// Where an order too high for a file without rows stops: the rows of the old format held at most
// this many points, and an order cannot usefully exceed the length of a row.
constexpr int MaxOrderWithoutRows = 25;

// Reads the file's lines one after the other, naming the line of every fault.
class THullCADReader {
public:
  explicit THullCADReader(const std::vector<std::string>& ALines) : FLines(ALines) {}

  // The line whose number is ANumber (from 1); raises when the file ends before it.
  const std::string& Line(int ANumber, std::string_view AWhat) const {
    if (ANumber > static_cast<int>(FLines.size()))
      RaiseSurfaceFormatError(HullCADFormatName, ANumber, "the file ends where " + std::string(AWhat) + " is expected");
    return FLines[static_cast<size_t>(ANumber - 1)];
  }
  // The first number of the line, a whole number of at least 0.
  int Count(int ANumber, std::string_view AWhat) const {
    const std::vector<std::string> Words = SurfaceTextWords(Line(ANumber, AWhat));
    int Value = 0;
    if (Words.empty() || !ReadWholeNumber(Words[0], Value))
      RaiseSurfaceFormatError(HullCADFormatName, ANumber,
                              std::string(AWhat) + " is not a whole number (\"" + (Words.empty() ? "" : Words[0]) + "\")");
    if (Value < 0) RaiseSurfaceFormatError(HullCADFormatName, ANumber, std::string(AWhat) + " is negative (" + Words[0] + ")");
    return Value;
  }
  // The point of the line in metres in the program's axes.
  TMVector Point(int ANumber) const {
    const std::vector<std::string> Words = SurfaceTextWords(Line(ANumber, "a point"));
    if (Words.size() < 3) RaiseSurfaceFormatError(HullCADFormatName, ANumber, "a point needs three numbers");
    double V[3];
    for (int K = 0; K < 3; ++K) {
      if (!TryTextToFloat(Words[static_cast<size_t>(K)], V[K]))
        RaiseSurfaceFormatError(HullCADFormatName, ANumber, "Unable to convert string to number (" + Words[static_cast<size_t>(K)] + ")");
    }
    return TMVector{V[2] / 1000, V[0] / 1000, V[1] / 1000};
  }

private:
  const std::vector<std::string>& FLines;
};

} // namespace hullcad_io

std::unique_ptr<TBSplineSurface> ReadHullCADSurface(const std::vector<std::string>& ALines) {
  using namespace hullcad_io;
  const THullCADReader Reader(ALines);
  const int Order = Reader.Count(OrderLine, "the order");
  const int Rows = Reader.Count(RowCountLine, "the number of rows");
  // Rows grow as they are read, so that a count the file does not hold costs nothing.
  std::vector<std::vector<TMVector>> Net;
  int Next = RowCountLine + 1;
  int Length = 0;
  int LengthLine = 0;
  for (int R = 0; R < Rows; ++R) {
    const int CountLine = Next++;
    const int Points = Reader.Count(CountLine, "the number of points of row " + std::to_string(R + 1));
    if (R == 0) {
      Length = Points;
      LengthLine = CountLine;
    } else if (Points != Length) {
      RaiseSurfaceFormatError(HullCADFormatName, CountLine,
                              "row " + std::to_string(R + 1) + " holds " + std::to_string(Points) +
                                  " points, but row 1 (line " + std::to_string(LengthLine) + ") holds " +
                                  std::to_string(Length));
    }
    std::vector<TMVector>& Row = Net.emplace_back();
    for (int P = 0; P < Points; ++P) Row.push_back(Reader.Point(Next++));
  }
  // The order holds in both directions: neither the rows nor a row may be fewer.
  const int Highest = Rows > 0 ? std::min(Rows, Length) : MaxOrderWithoutRows;
  if (Order < 2 || Order > Highest)
    RaiseSurfaceFormatError(HullCADFormatName, OrderLine,
                            "the order " + std::to_string(Order) + " must lie between 2 and " + std::to_string(Highest) +
                                (Rows > 0 ? ", the fewer of the rows and of the points in a row" : ""));
  auto Surface = std::make_unique<TBSplineSurface>(Rows, Rows > 0 ? Length : 0);
  Surface->SetOrderU(Order);
  Surface->SetOrderV(Order);
  for (int I = 0; I < Rows; ++I)
    for (int J = 0; J < Length; ++J) {
      const TMVector& P = Net[static_cast<size_t>(I)][static_cast<size_t>(Length - 1 - J)];
      TRPoint* Target = Surface->GetPoint(I, J);
      Target->X = P.X;
      Target->Y = P.Y;
      Target->Z = P.Z;
    }
  return Surface;
}

void ImportHullCAD(const std::string& AFileName, TGeometryList& ADocument) {
  // The whole file is read before the document changes: a faulty file adds nothing.
  const std::unique_ptr<TBSplineSurface> Surface = ReadHullCADSurface(ReadSurfaceTextLines(AFileName));
  TDocumentUpdate Update(ADocument);
  auto Entity = std::make_unique<TGeoBSurf>();
  Entity->Surface().Assign(*Surface);
  // The entity stands for what the file holds, even when it is empty or flat: the purge of empty
  // entities leaves it alone.
  TGeomStyles Styles = Entity->Style();
  Styles.Include(gsDoNotPurge);
  Entity->SetStyle(Styles);
  ADocument.Add(std::move(Entity));
  Update.Commit();
}

void InstallHullCADFileInterfaces() {
  RegisterFileInterfaceEntry("ImportHullCAD", [](const TFileInterfaceCall& C) { ImportHullCAD(C.FileName, C.Document); });
}

} // namespace hulvane
