/*
 * Tabulates the volumes, areas and extents of a document's entities in a grid, with one row for
 * each entity that qualifies. Each report first walks the list to collect its rows, since the grid
 * is sized from their number, then writes the cells below the headings and calls FinishGrid last.
 * The volume and area reports get their figures from functions that measure one entity according
 * to its class, and a group is measured by summing its compartments. The extents report collects
 * only the entities and reads their bounds while it fills the grid.
 */
#include "analysis/ContentReports.h"

#include <vector>

#include "controls/ZtGrid.h"
#include "entities/curves/GeoPGonlist.h"
#include "entities/curves/GeoPList.h"
#include "entities/curves/GeoPline.h"
#include "entities/surfaces/GeoSurface.h"
#include "hydrostatics/representation/HullRepresentation.h"
#include "kernel/PolygonList.h"
#include "kernel/PolylineList.h"
#include "kernel/SectionPolylines.h"
#include "kernel/Welds.h"
#include "model/Geometry.h"
#include "model/GeometryList.h"
#include "spaces/GeoGroups.h"
#include "spaces/GeoSpaceDivision.h"

namespace hulvane {

std::string VolumeTypeToString(TVolumeType AType) {
  switch (AType) {
  case vtCompartment: return "Compartment";
  case vtFacet: return "Facet";
  case vtGroup: return "Group";
  }
  return {};
}

std::string AreaTypeToString(reportareas::TAreaType AType) {
  using namespace reportareas;
  switch (AType) {
  case atSurface: return "Surface";
  case atFacet: return "Facet";
  case atClosedPlanarPolyline: return "Closed Planar Polyline";
  case atDeck: return "Deck";
  case atTransverse: return "Transverse Bulkhead";
  case atLongitudinal: return "Longitudinal Bulkhead";
  }
  return {};
}

namespace {

std::string ReportName(const TGeometry& AGeometry) {
  return AGeometry.HasName() ? AGeometry.GetName() : std::string("unnamed");
}

void SetCentre(TVolumeInformation& AInfo, const TVolumeSummary& ASummary) {
  AInfo.Volume = ASummary.Volume;
  AInfo.X = ASummary.X;
  AInfo.Y = ASummary.Y;
  AInfo.Z = ASummary.Z;
}

// The header row, the number formats and the column widths the three reports share; the rows
// below the header are left for the caller.
void SetUpGrid(TZtGridBase& AGrid, const std::vector<std::string>& AHeaders, int ADataRows) {
  // One row more than the data, for the headings: five entities give six rows.
  AGrid.SetGridSize(static_cast<int32_t>(AHeaders.size()), ADataRows + 1);
  AGrid.SetFixedRows(1);
  AGrid.SetFixedColumns(0);
  AGrid.FloatFormat().SetFormat(ffFixed);
  AGrid.FloatFormat().SetDigits(3);
  for (size_t C = 0; C < AHeaders.size(); ++C)
    AGrid.GetCell(static_cast<int32_t>(C), 0).SetValue(TZtGridValue{AHeaders[C]});
  AGrid.SetColWidth(80);
}

// Called after the cells are filled, because the widths from column 2 on are taken from the text
// in them. The auto-size option is added to the bits already set.
void FinishGrid(TZtGridBase& AGrid) {
  AGrid.GetCell(0, 0).SetAlignment(laLeftJustify);
  AGrid.GetColumn(0).SetAlignment(laLeftJustify);
  if (AGrid.ColCount() > 1) AGrid.GetColumn(1).SetAlignment(laCentre);
  for (int32_t C = 2; C < AGrid.ColCount(); ++C) AGrid.GetColumn(C).SetWidthFromText();
  AGrid.SetOptions(AGrid.Options() | GridOptionBit(loAutoSizeColumns));
}

void SetText(TZtGridBase& AGrid, int32_t ACol, int32_t ARow, const std::string& AText) {
  AGrid.GetCell(ACol, ARow).SetValue(TZtGridValue{AText});
}

void SetNumber(TZtGridBase& AGrid, int32_t ACol, int32_t ARow, double AValue) {
  AGrid.GetCell(ACol, ARow).SetValue(TZtGridValue{AValue});
}

} // namespace

TVolumeInformation CompartmentVolumeInformation(TGeoPList& ACompartment) {
  TVolumeInformation Info;
  Info.Name = ReportName(ACompartment);
  Info.VolumeType = vtCompartment;
  std::unique_ptr<TPolylineList> Sections = PrepareCalculationSections(ACompartment.PolyList());
  // Without sections the volume and centroid keep their initial values and the row is still
  // reported.
  if (Sections != nullptr) SetCentre(Info, Sections->Volume());
  Info.Permeability = ACompartment.Permeability();
  // A volume of 200 at a permeability of 0.95 gives a net 190; a negative permeability makes the
  // net volume negative, which the group's sum relies on.
  Info.VNet = Info.Volume * Info.Permeability;
  return Info;
}

TVolumeInformation FacetVolumeInformation(TGeoPGonlist& AFacets) {
  TVolumeInformation Info;
  Info.Name = ReportName(AFacets);
  Info.VolumeType = vtFacet;
  SetCentre(Info, AFacets.PolygonList().Volume());
  Info.VNet = Info.Volume;
  return Info;
}

TVolumeInformation GroupVolumeInformation(TGeoGroup& AGroup) {
  TVolumeInformation Info;
  Info.Name = ReportName(AGroup);
  Info.VolumeType = vtGroup;
  double Volume = 0, Mx = 0, My = 0, Mz = 0, VNet = 0;
  for (int I = 0; I < AGroup.Count(); ++I) {
    auto* Member = dynamic_cast<TGeoPList*>(AGroup.GetObjects(I));
    if (Member == nullptr) continue;
    const TVolumeInformation M = CompartmentVolumeInformation(*Member);
    // A member with a positive permeability adds its space to the group; a negative one takes
    // it away (a void inside a compartment).
    const double W = M.Permeability > 0 ? 1.0 : (M.Permeability < 0 ? -1.0 : 0.0);
    // The permeability sets only the sign here, and its size enters through VNet. A compartment of
    // 100 at X 10 with 0.95 and a void of 20 at X 5 with -1 give a volume of 80, a moment of 1000
    // - 100 = 900, X = 11.25 and a net volume of 95 - 20 = 75.
    Volume += W * M.Volume;
    Mx += W * M.Volume * M.X;
    My += W * M.Volume * M.Y;
    Mz += W * M.Volume * M.Z;
    VNet += M.VNet;
  }
  // Nothing to divide by, as in a group without compartments or one whose voids cancel its
  // volumes: the name and type are returned with the initial figures, the net volume included.
  if (Volume == 0) return Info;
  Info.Volume = Volume;
  Info.X = Mx / Volume;
  Info.Y = My / Volume;
  Info.Z = Mz / Volume;
  Info.VNet = VNet;
  return Info;
}

bool AreaInformation(TGeometry& AGeometry, TAreaInformation& AInformation) {
  using namespace reportareas;
  TAreaSummary Summary;
  // Reset at once, so nothing from an earlier call remains. On a false return the name, and
  // perhaps the type, is already filled in, and the caller must discard it.
  AInformation = {};
  AInformation.Name = ReportName(AGeometry);
  // A surface without a representation is still reported, with the summary's initial figures.
  if (AGeometry.InheritsFrom(TGeoSurface::ClassInfo) || AGeometry.InheritsFrom(TGeoDraggableSurface::ClassInfo)) {
    AInformation.AreaType = atSurface;
    if (THullRepresentation* Representation = AGeometry.GetHullRepresentation())
      Summary = Representation->SurfaceArea();
  } else if (auto* Facets = dynamic_cast<TGeoPGonlist*>(&AGeometry)) {
    AInformation.AreaType = atFacet;
    Summary = Facets->PolygonList().Area();
  } else if (auto* Pline = dynamic_cast<TGeoPline*>(&AGeometry)) {
    if (!IsPlanarPolygon(Pline->Polyline())) return false;
    AInformation.AreaType = atClosedPlanarPolyline;
    PolygonAreaSummary(Pline->Polyline(), Summary);
  } else if (auto* Division = dynamic_cast<TGeoSpaceDivision*>(&AGeometry)) {
    Summary = Division->Area();
    // A division with no positive area gets no row; the negated comparison also drops a NaN.
    if (!(Summary.Area > 0)) return false;
    if (AGeometry.InheritsFrom(TGeoDeckDivision::ClassInfo))
      AInformation.AreaType = atDeck;
    else if (AGeometry.InheritsFrom(TGeoTransverseDivision::ClassInfo))
      AInformation.AreaType = atTransverse;
    else if (AGeometry.InheritsFrom(TGeoLongitudinalDivision::ClassInfo))
      AInformation.AreaType = atLongitudinal;
    else
      return false;
  } else {
    return false;
  }
  AInformation.Area = Summary.Area;
  AInformation.X = Summary.X;
  AInformation.Y = Summary.Y;
  AInformation.Z = Summary.Z;
  return true;
}

void CalculateVolumes(TGeometryList& AList, TZtGridBase& AGrid) {
  std::vector<TVolumeInformation> Rows;
  for (int I = 0; I < AList.Count(); ++I) {
    TGeometry* G = AList.GetObject(I);
    // A null entry fails every cast and adds no row. A compartment that is in this list and also
    // belongs to a group appears twice, on its own row and within the group's figures.
    if (auto* PList = dynamic_cast<TGeoPList*>(G))
      Rows.push_back(CompartmentVolumeInformation(*PList));
    else if (auto* Facets = dynamic_cast<TGeoPGonlist*>(G))
      Rows.push_back(FacetVolumeInformation(*Facets));
    else if (auto* Group = dynamic_cast<TGeoGroup*>(G))
      Rows.push_back(GroupVolumeInformation(*Group));
  }
  SetUpGrid(AGrid, {"Name", "Type", "Permeability", "Volume", "X", "Y", "Z", "VNet"}, static_cast<int>(Rows.size()));
  for (size_t I = 0; I < Rows.size(); ++I) {
    const TVolumeInformation& R = Rows[I];
    const auto Row = static_cast<int32_t>(I + 1);
    SetText(AGrid, 0, Row, R.Name);
    SetText(AGrid, 1, Row, VolumeTypeToString(R.VolumeType));
    // The cell is left unset for the other kinds: facets are counted without a permeability, and a
    // group's members may differ in theirs.
    if (R.VolumeType == vtCompartment) SetNumber(AGrid, 2, Row, R.Permeability);
    SetNumber(AGrid, 3, Row, R.Volume);
    SetNumber(AGrid, 4, Row, R.X);
    SetNumber(AGrid, 5, Row, R.Y);
    SetNumber(AGrid, 6, Row, R.Z);
    SetNumber(AGrid, 7, Row, R.VNet);
  }
  TZtColumn& Permeability = AGrid.GetColumn(2);
  // Set before FinishGrid, which measures the text of this column and leaves its alignment alone.
  Permeability.SetAlignment(laCentre);
  Permeability.FloatFormat().SetFormat(ffFixed);
  Permeability.FloatFormat().SetDigits(2);
  FinishGrid(AGrid);
}

void CalculateAreas(TGeometryList& AList, TZtGridBase& AGrid) {
  std::vector<TAreaInformation> Rows;
  for (int I = 0; I < AList.Count(); ++I) {
    TAreaInformation Info;
    if (TGeometry* G = AList.GetObject(I); G != nullptr && AreaInformation(*G, Info)) Rows.push_back(Info);
  }
  SetUpGrid(AGrid, {"Name", "Type", "Area", "X", "Y", "Z"}, static_cast<int>(Rows.size()));
  // Follows SetUpGrid, which gives the columns their common width of 80.
  AGrid.GetColumn(1).SetWidth(120);
  for (size_t I = 0; I < Rows.size(); ++I) {
    const TAreaInformation& R = Rows[I];
    const auto Row = static_cast<int32_t>(I + 1);
    SetText(AGrid, 0, Row, R.Name);
    SetText(AGrid, 1, Row, AreaTypeToString(R.AreaType));
    SetNumber(AGrid, 2, Row, R.Area);
    SetNumber(AGrid, 3, Row, R.X);
    SetNumber(AGrid, 4, Row, R.Y);
    SetNumber(AGrid, 5, Row, R.Z);
  }
  FinishGrid(AGrid);
}

void CalculateExtents(TGeometryList& AList, TZtGridBase& AGrid, TExtentsArrangement AArrangement) {
  std::vector<TGeometry*> Rows;
  for (int I = 0; I < AList.Count(); ++I)
    if (TGeometry* G = AList.GetObject(I); G != nullptr && !G->Style().Contains(gsHiddenData)) Rows.push_back(G);
  const bool XYZ = AArrangement == eaXYZ;
  if (XYZ)
    SetUpGrid(AGrid, {"Name", "Type", "Minimum X", "Maximum X", "Minimum Y", "Maximum Y", "Minimum Z", "Maximum Z",
                      "Extents X", "Extents Y", "Extents Z"},
              static_cast<int>(Rows.size()));
  else
    SetUpGrid(AGrid, {"Name", "Type", "Minimum X", "Minimum Y", "Minimum Z", "Maximum X", "Maximum Y", "Maximum Z",
                      "Extents X", "Extents Y", "Extents Z"},
              static_cast<int>(Rows.size()));
  for (size_t I = 0; I < Rows.size(); ++I) {
    TGeometry& G = *Rows[I];
    const auto Row = static_cast<int32_t>(I + 1);
    SetText(AGrid, 0, Row, ReportName(G));
    SetText(AGrid, 1, Row, G.EntityName());
    const TMaxMin Box = G.BoundsBox();
    if (Box.Unassigned()) {
      // An entity without bounds keeps its row, with dashes in the nine figure columns 2 to 10.
      for (int32_t C = 2; C < 11; ++C) SetText(AGrid, C, Row, "-");
      for (int32_t C = 1; C < 11; ++C) AGrid.GetCell(C, Row).SetAlignment(laCentre);
      continue;
    }
    const double Min[3] = {Box.MinX, Box.MinY, Box.MinZ};
    const double Max[3] = {Box.MaxX, Box.MaxY, Box.MaxZ};
    for (int32_t A = 0; A < 3; ++A) {
      // For Y, A is 1: the arrangement by axis puts the minimum in column 4 and the maximum in 5,
      // the other one in 3 and 6. The extent goes to column 9 in both. These sums must match the
      // order of the headings given to SetUpGrid.
      SetNumber(AGrid, XYZ ? 2 + 2 * A : 2 + A, Row, Min[A]);
      SetNumber(AGrid, XYZ ? 3 + 2 * A : 5 + A, Row, Max[A]);
      SetNumber(AGrid, 8 + A, Row, Max[A] - Min[A]);
    }
  }
  FinishGrid(AGrid);
}

} // namespace hulvane
