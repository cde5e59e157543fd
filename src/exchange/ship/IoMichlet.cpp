#include "exchange/ship/IoMichlet.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "entities/surfaces/GeoMesh.h"
#include "exchange/ship/MichletFile.h"
#include "exchange/ship/ParseFileInterfaces.h"
#include "exchange/ship/ShipExchange.h"
#include "foundation/Exception.h"
#include "foundation/Geom.h"
#include "hydrostatics/representation/HullRepresentation.h"
#include "kernel/Curve.h"
#include "kernel/Surface.h"
#include "model/GeometryList.h"
#include "model/document/GeometryInterface.h"

namespace hulvane {

namespace {

// The place of index I of N evenly spread over 0 to ALength; the only one of a single index at 0.
double MichletSpread(int I, int N, double ALength) { return N > 1 ? static_cast<double>(I) / (N - 1) * ALength : 0.0; }

// The grid written: stations from the stern to the bow, waterlines from the keel to the draught.
constexpr int MichletStations = 41;
constexpr int MichletWaterlines = 21;

// The hull written: the one selected entity with hydrostatics, or else the document's only one.
TGeometry* MichletHull(TGeometryList& ADocument) {
  TGeometry* Selected = nullptr;
  TGeometry* Only = nullptr;
  int SelectedCount = 0, Count = 0;
  for (int I = 0; I < ADocument.Count(); ++I) {
    TGeometry* G = ADocument.GetObject(I);
    if (!G->Style().Contains(gsHasHydrostatics)) continue;
    ++Count;
    Only = G;
    if (G->Selected()) {
      ++SelectedCount;
      Selected = G;
    }
  }
  if (SelectedCount == 1) return Selected;
  return SelectedCount == 0 && Count == 1 ? Only : nullptr;
}

// The largest distance from the centre plane at which the closed section crosses the height Z
// (a stretch lying at Z counts with both its ends); 0 where it does not reach Z.
double SectionHalfBreadth(const TPolyline& ASection, double Z) {
  double Result = 0;
  const int N = ASection.Count();
  for (int K = 0; K < N; ++K) {
    const TRPoint& P = *ASection.GetPoint(K);
    const TRPoint& Q = *ASection.GetPoint((K + 1) % N);
    const double Tolerance = 1e-9 * (1 + std::fabs(Z));
    if (std::fabs(P.Z - Z) <= Tolerance) Result = std::max(Result, std::fabs(P.Y));
    if (std::fabs(Q.Z - Z) <= Tolerance) Result = std::max(Result, std::fabs(Q.Y));
    if ((P.Z - Z) * (Q.Z - Z) < 0) {
      const double T = (Z - P.Z) / (Q.Z - P.Z);
      Result = std::max(Result, std::fabs(P.Y + T * (Q.Y - P.Y)));
    }
  }
  return Result;
}

// The run parameters of a single hull in deep sea water: one to ten metres a second, ITTC 1957
// skin friction, no outputs beyond the resistance.
void MichletDefaults(TMichletFile& AFile) {
  AFile.FInputFileType = 1;
  AFile.FOutputFileType = 1;
  AFile.FNumberofHulls = 1;
  AFile.FGravitationalAcceleration = 9.80665;
  AFile.FWaterDensity = 1025;
  AFile.FWaterKinematicViscosity = 1.18831e-6;
  AFile.FWaterDepth = 10000;
  AFile.FAirDensity = 1.226;
  AFile.FAirKinematicViscosity = 1.461e-5;
  AFile.FMinimumSpeed = 1;
  AFile.FMaximumSpeed = 10;
  AFile.FNumberOfSpeeds = 10;
  AFile.FWaveDragNTheta = 1024;
  AFile.FSkinFrictionMethod = msfITTC1957;
  AFile.FViscousDragFormFactor = 1;
  AFile.FWaveDragFormFactor = 1;
}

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
  Update.CommitSomething("Michlet import");
}

void ExportMichlet(const std::string& AFileName, TGeometryList& ADocument) {
  TGeometry* Hull = MichletHull(ADocument);
  if (Hull == nullptr) throw Exception("Michlet export - select one hull that offers hydrostatics");
  THullRepresentation* R = Hull->GetHullRepresentation();
  const TMaxMin B = R != nullptr ? R->Size() : TMaxMin{};
  const double Draught = Hull->GetDesignDraught();
  if (R == nullptr || B.Unassigned() || !(B.MaxX > B.MinX) || !(Draught > B.MinZ))
    throw Exception("Michlet export - the hull " + Hull->GetName() + " has no body below its design draught");
  if (AFileName.empty()) throw Exception("Michlet export - name the file: Objects.ExportMichlet(\"f.mlt\")");
  TMichletFile File;
  MichletDefaults(File);
  const double Length = B.MaxX - B.MinX, Depth = Draught - B.MinZ;
  File.FLength = Length;
  File.FDraught = Depth;
  File.FDisplacementVolume = Hull->GetHydrostatics().Volume;
  File.FHull.SetNumU(MichletStations);
  File.FHull.SetNumV(MichletWaterlines);
  for (int I = 0; I < MichletStations; ++I) {
    // The end stations just inside the body, where its end faces are cut.
    const double Inset = 1e-6 * Length;
    const double X = std::clamp(B.MinX + MichletSpread(I, MichletStations, Length), B.MinX + Inset, B.MaxX - Inset);
    const std::unique_ptr<TPolyline> Section = R->GenerateCalculationSection(X);
    for (int J = 0; J < MichletWaterlines; ++J)
      File.FHull.GetPoint(I, J).FY =
          Section ? SectionHalfBreadth(*Section, B.MinZ + MichletSpread(J, MichletWaterlines, Depth)) : 0.0;
  }
  File.SaveToFile(AFileName);
}

void InstallMichletFileInterfaces() {
  RegisterFileInterfaceEntry("ImportMichlet", [](const TFileInterfaceCall& C) { ImportMichlet(C.FileName, C.Document); });
  RegisterFileInterfaceEntry("ExportMichlet", [](const TFileInterfaceCall& C) { ExportMichlet(C.FileName, C.Document); });
}

} // namespace hulvane
