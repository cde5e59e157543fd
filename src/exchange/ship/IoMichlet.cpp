#include "exchange/ship/IoMichlet.h"

#include <memory>

#include "entities/surfaces/GeoMesh.h"
#include "exchange/ship/MichletFile.h"
#include "exchange/ship/ParseFileInterfaces.h"
#include "exchange/ship/ShipExchange.h"
#include "foundation/Exception.h"
#include "foundation/Geom.h"
#include "kernel/Surface.h"
#include "model/GeometryList.h"
#include "model/document/GeometryInterface.h"

namespace hulvane {

namespace {

// The place of index I of N evenly spread over 0 to ALength; the only one of a single index at 0.
double MichletSpread(int I, int N, double ALength) { return N > 1 ? static_cast<double>(I) / (N - 1) * ALength : 0.0; }

} // namespace

void MichletGridToMesh(const TMichletFile& AFile, TMesh& AMesh) {
  const TMichletGrid& Grid = AFile.FHull;
  AMesh.DefineSurface(Grid.NumU(), Grid.NumV());
  for (int I = 0; I < Grid.NumU(); ++I)
    for (int J = 0; J < Grid.NumV(); ++J) {
      TRPoint Point;
      Point.XYZ(MichletSpread(I, Grid.NumU(), AFile.FLength), Grid.GetPoint(I, J).FY, MichletSpread(J, Grid.NumV(), AFile.FDraught));
      AMesh.SetPoint(I, J, Point);
    }
}

void ImportMichlet(const std::string& AFileName, TGeometryList& ADocument) {
  TDocumentUpdate Update(ADocument);
  TMichletFile File;
  File.LoadFromFile(AFileName);
  auto Entity = std::make_unique<TGeoMesh>();
  MichletGridToMesh(File, Entity->Mesh());
  ADocument.Add(std::move(Entity));
  Update.Commit();
}

void ExportMichlet(const std::string& /*AFileName*/, TGeometryList& /*ADocument*/) {
  throw Exception("Michlet export is not available");
}

void InstallMichletFileInterfaces() {
  RegisterFileInterfaceEntry("ImportMichlet", [](const TFileInterfaceCall& C) { ImportMichlet(C.FileName, C.Document); });
  RegisterFileInterfaceEntry("ExportMichlet", [](const TFileInterfaceCall& C) { ExportMichlet(C.FileName, C.Document); });
}

} // namespace hulvane
