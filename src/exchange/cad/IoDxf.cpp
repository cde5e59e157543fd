/*
 * Collects the document's geometry through a query and writes each answer as DXF records chosen by
 * its kernel type. Polylines, splines and meshes share one POLYLINE header, stream VERTEX records
 * after it and end with a SEQEND; circles and arcs first take their centre into object
 * coordinates. The Write methods put out their groups through FDxfFile, which exists only while
 * ExportDxf runs, so they cannot be used outside it. Handles come from the counter FVertexHandle,
 * which restarts with each export.
 */
#include "exchange/cad/IoDxf.h"

#include <algorithm>
#include <cstdio>
#include <numbers>

#include "entities/curves/PointCloud.h"
#include "foundation/Geom.h"
#include "foundation/VectorArithmetic.h"
#include "kernel/BSpline.h"
#include "kernel/BSplineSurface.h"
#include "kernel/Box.h"
#include "kernel/CircleArc.h"
#include "kernel/Curve.h"
#include "kernel/GeneratedCurve.h"
#include "kernel/GregorySurface.h"
#include "kernel/PolygonList.h"
#include "kernel/PolylineList.h"
#include "kernel/Surface.h"
#include "kernel/SurfaceList.h"
#include "foundation/Exception.h"
#include "model/GeometryList.h"
#include "model/GeometryQuery.h"
#include "model/GeometrySettings.h"

namespace hulvane {

namespace {

using namespace vecmath;

// Bits of the polyline's group 70. They add up: a splined curve is written as 8 + 4 = 12, a
// splined mesh as 16 + 4 = 20.
constexpr int PolylineFlag3D = 8, PolylineFlagSplineFit = 4, PolylineFlagMesh = 16;
// Bits of the vertex's group 70. In DXF, 32 marks a vertex of a 3D polyline, 8 a point computed on
// a spline and 16 a control point. The import here rebuilds splines from the vertices with bit 16
// alone.
constexpr int VertexFlagSplineFrame = 16, VertexFlagCurveFit = 32, VertexFlagSplineVertex = 8;
constexpr int VertexFlagMesh = 64;
// A Gregory surface is written as its point mesh of this density in both directions.
constexpr int GregoryMeshDensity = 50;

// The number of intervals a curve or surface is sampled with: at least one, so that the
// parameter steps never divide by zero.
int SampleIntervals(int ASegments) { return std::max(ASegments, 1); }

// Value K of N equal steps from AMin to AMax; 0 to 2 with K = 1 and N = 4 gives 0.5. The product
// with K comes first and is a double, since K / N between integers would give 0 for K below N. N
// must not be 0.
double Lerp(double AMin, double AMax, int K, int N) { return AMin + (AMax - AMin) * K / N; }

} // namespace

// Five digits are a minimum, not a limit: 49 gives "00031", and a larger number simply grows
// longer.
std::string DXFHandleText(int AHandle) {
  char Text[24];
  std::snprintf(Text, sizeof Text, "%05X", static_cast<unsigned>(AHandle));
  return Text;
}

void ExportDXF(const std::string& AFileName, TGeometryList& AGeometry, bool ASelectedOnly) {
  TExportDXF Export;
  Export.ExportDxf(AFileName, AGeometry, ASelectedOnly);
}

// The matrix takes object coordinates to the world. It follows from the normal alone, so a reader
// can rebuild it from group 210; the writers use its inverse.
TMMatrix TExportDXF::ObjectCoordinateMatrix(const TMVector& ANormal) const {
  return ArbitraryAxisAlgorithmTransformation(ANormal);
}

void TExportDXF::WriteLayer() { FDxfFile->WriteString(8, "0"); }

// Without a group 62 a DXF reader takes the entity's colour from its layer.
void TExportDXF::WriteColorOf(TColor AColor) {
  if (AColor != GeometrySettings().DrawColor && AColor != clNone) FDxfFile->WriteColor(62, AColor);
}

// The counter moves on after each use, so no two records of an export share a handle: 48, then 49
// and so on.
void TExportDXF::WriteHandle() { FDxfFile->WriteString(5, DXFHandleText(FVertexHandle++)); }

// Group 66 announces that vertices follow, so each caller still owes its own group 70, the
// vertices and a closing SEQEND. AHandled goes together with WriteMeshVertex, which gives its
// vertices handles too.
void TExportDXF::WritePolylineHeader(TColor AColor, bool AHandled) {
  FDxfFile->WriteEntity("POLYLINE");
  WriteLayer();
  WriteColorOf(AColor);
  if (AHandled) WriteHandle();
  FDxfFile->WriteInteger(66, 1);
  FDxfFile->WriteInteger(10, 0);
  FDxfFile->WriteInteger(20, 0);
  FDxfFile->WriteInteger(30, 0);
}

void TExportDXF::WritePoint(const TRPoint& APoint) {
  FDxfFile->WriteEntity("POINT");
  WriteLayer();
  WriteXYZ(10, APoint.X, APoint.Y, APoint.Z);
}

void TExportDXF::WriteFace(const TPolygon& APolygon, TColor AColor) {
  FDxfFile->WriteEntity("3DFACE");
  WriteLayer();
  WriteColorOf(AColor);
  // A 3DFACE has four corners, so a triangle repeats its first one. P4 is asked for only when the
  // polygon has four points. The import takes a fourth corner equal to the first as a triangle.
  const TRPoint* Corners[4] = {APolygon.P1(), APolygon.P2(), APolygon.P3(),
                               APolygon.Count() == 4 ? APolygon.P4() : APolygon.P1()};
  for (int I = 0; I < 4; ++I) {
    WriteXYZ(10 + I, Corners[I]->X, Corners[I]->Y, Corners[I]->Z);
  }
}

void TExportDXF::WriteVertex(double X, double Y, double Z, int AFlag) {
  FDxfFile->WriteEntity("VERTEX");
  WriteLayer();
  WriteXYZ(10, X, Y, Z);
  FDxfFile->WriteInteger(70, AFlag);
}

void TExportDXF::WriteMeshVertex(double X, double Y, double Z, int AFlag) {
  FDxfFile->WriteEntity("VERTEX");
  WriteLayer();
  WriteHandle();
  WriteXYZ(10, X, Y, Z);
  FDxfFile->WriteInteger(70, AFlag);
}

void TExportDXF::WritePolyline(const TRPoints& APoints, TColor AColor) {
  WritePolylineHeader(AColor, false);
  FDxfFile->WriteInteger(70, PolylineFlag3D);
  for (int I = 0; I < APoints.Count(); ++I) {
    const TRPoint& P = *APoints.GetPoint(I);
    WriteVertex(P.X, P.Y, P.Z, VertexFlagCurveFit);
  }
  FDxfFile->WriteString(0, "SEQEND");
}

void TExportDXF::WriteBSpline(TBSpline& ABSpline, TColor AColor) {
  // Sampling reads the knots as they are: bring derived ones up to date with the points first.
  ABSpline.CalcKnot();
  WritePolylineHeader(AColor, false);
  const bool Open = ABSpline.KnotType() == ktOpen;
  // Only an open knot vector can be named as a DXF curve type: 5 for order 3, 6 for order 4, 8
  // when there are as many points as the order. The tests run in this order, so order 4 with four
  // points is 6, and order 5 with five points is 8. Type 0 goes out as a plain 3D polyline of
  // samples.
  int SurfaceType = 0;
  if (Open && ABSpline.Order() == 3) SurfaceType = 5;
  else if (Open && ABSpline.Order() == 4) SurfaceType = 6;
  else if (Open && ABSpline.Count() == ABSpline.Order()) SurfaceType = 8;
  const bool SplineFit = SurfaceType != 0;
  FDxfFile->WriteInteger(70, SplineFit ? PolylineFlag3D | PolylineFlagSplineFit : PolylineFlag3D);
  if (SplineFit) FDxfFile->WriteInteger(75, SurfaceType);
  const int Flag = SplineFit ? VertexFlagCurveFit | VertexFlagSplineVertex : VertexFlagCurveFit;
  const int S = SampleIntervals(ABSpline.Segments());
  const double MinT = ABSpline.MinT(), MaxT = ABSpline.MaxT();
  // S intervals give S + 1 samples, as both ends are included.
  for (int K = 0; K <= S; ++K) {
    const std::unique_ptr<TRPoint> P = ABSpline.Ft(Lerp(MinT, MaxT, K, S));
    WriteVertex(P->X, P->Y, P->Z, Flag);
  }
  // The control points follow the samples, told apart by their flag, so that a reader can rebuild
  // the curve and not just its sampled shape.
  if (SplineFit)
    for (int I = 0; I < ABSpline.Count(); ++I) {
      const TRPoint& P = *ABSpline.GetPoint(I);
      WriteVertex(P.X, P.Y, P.Z, VertexFlagSplineFrame);
    }
  FDxfFile->WriteString(0, "SEQEND");
}

void TExportDXF::WriteXYZ(int ACode, double X, double Y, double Z) {
  FDxfFile->WriteFloat(ACode, X);
  FDxfFile->WriteFloat(ACode + 10, Y);
  FDxfFile->WriteFloat(ACode + 20, Z);
}

void TExportDXF::WriteCircular(const char* AName, TColor AColor, const TMVector& ACentre, double ARadius) {
  FDxfFile->WriteEntity(AName);
  WriteLayer();
  WriteColorOf(AColor);
  WriteXYZ(10, ACentre.X, ACentre.Y, ACentre.Z);
  FDxfFile->WriteFloat(40, ARadius);
}

void TExportDXF::WriteCircle(const TCircle& ACircle, TColor AColor) {
  const TMCircle Record = ACircle.Circle();
  const TMMatrix Inverse = MatrixInverse(ObjectCoordinateMatrix(Record.Normal));
  // The centre is written in object coordinates, while the normal in group 210 stays in world
  // coordinates.
  const TMVector Centre = TransformPoint(Inverse, Record.Centre);
  WriteCircular("CIRCLE", AColor, Centre, Record.Radius);
  WriteXYZ(210, Record.Normal.X, Record.Normal.Y, Record.Normal.Z);
}

void TExportDXF::WriteArc(const TArc& AArc, TColor AColor) {
  const TMArc Record = AArc.Arc();
  const TMMatrix Inverse = MatrixInverse(ObjectCoordinateMatrix(Record.Normal));
  const TMVector Centre = TransformPoint(Inverse, Record.Centre);
  // Directions from the centre, not points, go through the matrix here. That works because it only
  // turns and has no translation.
  const TMVector Start = TransformPoint(Inverse, Unit(Sub(Vec(*AArc.StartPoint()), Record.Centre)));
  const TMVector End = TransformPoint(Inverse, Unit(Sub(Vec(*AArc.EndPoint()), Record.Centre)));
  // The arc turns clockwise about its normal from start to end, so the DXF arc (counter-clockwise)
  // begins at the end point.
  const double StartAngle = AngleOfVector2D(Start.Y, Start.X) / std::numbers::pi * 180;
  const double EndAngle = AngleOfVector2D(End.Y, End.X) / std::numbers::pi * 180;
  WriteCircular("ARC", AColor, Centre, Record.Radius);
  // A quarter arc about +Z from (0, 1) clockwise to (1, 0) has start angle 90 and end angle 0; it
  // is written from 0 to 90, which is the same quarter counter-clockwise.
  FDxfFile->WriteFloat(50, EndAngle);
  FDxfFile->WriteFloat(51, StartAngle);
  WriteXYZ(210, Record.Normal.X, Record.Normal.Y, Record.Normal.Z);
}

void TExportDXF::WriteMesh(TMesh& AMesh, TColor AColor) {
  WritePolylineHeader(AColor, true);
  FDxfFile->WriteInteger(70, PolylineFlagMesh);
  FDxfFile->WriteInteger(71, AMesh.NumU());
  FDxfFile->WriteInteger(72, AMesh.NumV());
  // The V index runs fastest, matching U in group 71 and V in group 72. Swapping the loops would
  // join the wrong neighbours.
  for (int I = 0; I < AMesh.NumU(); ++I)
    for (int J = 0; J < AMesh.NumV(); ++J) {
      const TRPoint& P = AMesh.PointAt(I, J);
      WriteMeshVertex(P.X, P.Y, P.Z, VertexFlagMesh);
    }
  FDxfFile->WriteString(0, "SEQEND");
}

void TExportDXF::WriteBSplineSurface(TBSplineSurface& ASurface, TColor AColor) {
  // Sampling reads the knots as they are: bring derived ones up to date with the net first.
  ASurface.CalcKnots();
  const bool Open = ASurface.KnotType() == ktOpen;
  const int OU = ASurface.OrderU(), OV = ASurface.OrderV(), NU = ASurface.NumU(), NV = ASurface.NumV();
  const bool SplineFit = (Open && OU == 3 && OV == 3) || (OU == 4 && OV == 4) || (OU == NU && OV == NV);
  int SurfaceType = 0;
  if (OU == 3 && OV == 3) SurfaceType = 5;
  else if (OU == 4 && OV == 4 && Open) SurfaceType = 6;
  else if (OU == NU && OV == NV && Open) SurfaceType = 8;
  const int SU = SampleIntervals(ASurface.USegments()), SV = SampleIntervals(ASurface.VSegments());
  WritePolylineHeader(AColor, true);
  FDxfFile->WriteInteger(70, SplineFit ? PolylineFlagMesh | PolylineFlagSplineFit : PolylineFlagMesh);
  // With a spline fit, groups 71 and 72 hold the size of the control net and 73 and 74 that of the
  // sampled net; otherwise the sampled net takes 71 and 72. A 4 by 4 net with 10 segments each way
  // gives 4, 4, 11 and 11.
  if (SplineFit) {
    FDxfFile->WriteInteger(71, NU);
    FDxfFile->WriteInteger(72, NV);
    FDxfFile->WriteInteger(73, SU + 1);
    FDxfFile->WriteInteger(74, SV + 1);
  } else {
    FDxfFile->WriteInteger(71, SU + 1);
    FDxfFile->WriteInteger(72, SV + 1);
  }
  FDxfFile->WriteInteger(75, SurfaceType);
  const int Flag = SplineFit ? VertexFlagMesh | VertexFlagSplineVertex : VertexFlagMesh;
  const double MinU = ASurface.MinU(), MaxU = ASurface.MaxU(), MinV = ASurface.MinV(), MaxV = ASurface.MaxV();
  for (int I = 0; I <= SU; ++I)
    for (int J = 0; J <= SV; ++J) {
      const TMVector P = ASurface.Fuv(Lerp(MinU, MaxU, I, SU), Lerp(MinV, MaxV, J, SV));
      WriteMeshVertex(P.X, P.Y, P.Z, Flag);
    }
  // The control net follows the samples in the same order, V fastest. In the 4 by 4 case that
  // makes 121 sampled vertices and then 16 control points.
  if (SplineFit)
    for (int I = 0; I < NU; ++I)
      for (int J = 0; J < NV; ++J) {
        const TRPoint& P = ASurface.PointAt(I, J);
        WriteMeshVertex(P.X, P.Y, P.Z, VertexFlagMesh | VertexFlagSplineFrame);
      }
  FDxfFile->WriteString(0, "SEQEND");
}

void TExportDXF::ExportDxf(const std::string& AFileName, TGeometryList& AGeometryList, bool ASelected) {
  TGeometryQuery Query;
  Query.Purpose = gpExportData;
  Query.Formats = TGeometryFormats{gfPoints, gfCircle, gfArc, gfPolyline, gfBSplineCurve, gfMesh, gfBSplineSurface,
                                   gfBSplineSurfaces, gfPolygons, gfPolylines};
  AGeometryList.Query(Query, false);
  // When the query reports nothing selected, its items all stay and the whole document is exported
  // even with ASelected set.
  if (ASelected && Query.Selected()) Query.RemoveUnselected();
  // Nothing is written when nothing answers: an empty file would pass for an export.
  if (Query.Count() == 0) throw Exception("nothing to export");
  FDxfFile = std::make_unique<TDXFFileWriter>(AFileName);
  FVertexHandle = FirstDXFHandle;
  // Releases the writer on every way out, an exception included, so that FDxfFile is empty again
  // after the export.
  struct TCloseWriter {
    std::unique_ptr<TDXFFileWriter>& Writer;
    ~TCloseWriter() { Writer.reset(); }
  } Close{FDxfFile};
  FDxfFile->WriteSection("ENTITIES");
  for (int I = 0; I < Query.Count(); ++I) {
    const TGeometryQueryItem& Item = *Query.GetItem(I);
    TObject* Data = Item.Data();
    const TColor Color = Item.Color();
    // The first cast that fits takes the item, so a type deriving from another one tested here
    // must come before it. An item that fits none is passed over.
    if (auto* BSpline = dynamic_cast<TBSpline*>(Data)) {
      WriteBSpline(*BSpline, Color);
    } else if (auto* Circle = dynamic_cast<TCircle*>(Data)) {
      WriteCircle(*Circle, Color);
    } else if (auto* Arc = dynamic_cast<TArc*>(Data)) {
      WriteArc(*Arc, Color);
    } else if (auto* Cloud = dynamic_cast<TPointCloud*>(Data)) {
      for (int K = 0; K < Cloud->Count(); ++K) WritePoint(*Cloud->GetPoint(K));
    } else if (auto* Generated = dynamic_cast<TGeneratedCurve*>(Data)) {
      const std::unique_ptr<TPolyline> Result = Generated->ResultLine();
      if (Result) WritePolyline(*Result, Color);
    } else if (auto* Polyline = dynamic_cast<TPolyline*>(Data)) {
      WritePolyline(*Polyline, Color);
    } else if (auto* Gregory = dynamic_cast<TGregorySurface*>(Data)) {
      const std::unique_ptr<TMesh> Mesh = Gregory->SurfaceMesh(GregoryMeshDensity, GregoryMeshDensity);
      if (Mesh) WriteMesh(*Mesh, Color);
    } else if (auto* Surface = dynamic_cast<TBSplineSurface*>(Data)) {
      WriteBSplineSurface(*Surface, Color);
    } else if (auto* Mesh = dynamic_cast<TMesh*>(Data)) {
      WriteMesh(*Mesh, Color);
    } else if (auto* Surfaces = dynamic_cast<TBSplineSurfaces*>(Data)) {
      for (int K = 0; K < Surfaces->Count(); ++K) WriteBSplineSurface(*Surfaces->GetSurface(K), Color);
    } else if (auto* Polylines = dynamic_cast<TPolylineList*>(Data)) {
      for (int K = 0; K < Polylines->Count(); ++K) WritePolyline(*Polylines->GetPolyline(K), Color);
    } else if (auto* Box = dynamic_cast<TBox*>(Data)) {
      const std::unique_ptr<TPolygonList> Faces = Box->Polygons();
      for (int K = 0; K < Faces->Count(); ++K) WriteFace(*Faces->GetPolygon(K), Color);
    } else if (auto* Polygons = dynamic_cast<TPolygonList*>(Data)) {
      for (int K = 0; K < Polygons->Count(); ++K) WriteFace(*Polygons->GetPolygon(K), Color);
    }
  }
  FDxfFile->WriteEndSection();
  FDxfFile->WriteEndFile();
}

} // namespace hulvane
