#pragma once
// ACIS SAT files into the document: the B-spline surfaces of every body (one surface entity, or
// one surface list for a body of several faces), meshes for surfaces whose knots do not fit, then
// the curves of its wires. And the document's curves, meshes, surfaces and surface manifolds out
// to a SAT file (save version 400), one body each.
#include <string>

namespace hulvane {

class TGeometryList;
class TACISModel;
class TACISModelBody;
class TPolyline;
class TBSpline;
class TMesh;
class TBSplineSurface;
class TBSplineSurfaces;
class TManifold;

// Writes "Reading ACIS File: <name>" and, once the file is read, "Finished Reading file, extracting
// curves and surfaces..." to the console. A reading error ends the import with the reader's
// message; what was added before it stays in the document and the update is ended.
void ImportACIS(const std::string& AFileName, TGeometryList& AGeometry);

// Writes the document's polylines, B-splines, meshes, B-spline surfaces, surface lists and surface
// manifolds, or only the selected ones when SelectedOnly is set and something is selected. A
// manifold that the file cannot hold is left out with a console line. Building a body from
// non-manifold data raises before anything is written; the platform's input and output error
// when the file cannot be written.
void ExportACIS(const std::string& AFileName, TGeometryList& AGeometry, bool ASelectedOnly);

// One body each, added to the model. Curve coordinates are rounded to six decimals. Fewer than two
// points give an empty body (not written). A B-spline is split into one edge per piece between
// its knuckles (interior knots of multiplicity order - 1 or more); order 2 is a polyline.
TACISModelBody* AddPolylineBody(TACISModel& AModel, const TPolyline& APolyline);
TACISModelBody* AddBSplineBody(TACISModel& AModel, const TBSpline& ABSpline);
// One face per cell that is not collapsed, each with a bilinear surface through its corners.
TACISModelBody* AddMeshBody(TACISModel& AModel, TMesh& AMesh);
TACISModelBody* AddSurfaceBody(TACISModel& AModel, TBSplineSurface& ASurface);
// The surfaces joined along the sides they share (within 1e-4).
TACISModelBody* AddSurfaceListBody(TACISModel& AModel, const TBSplineSurfaces& ASurfaces);
// Every edge is on a B-spline curve, and every face is a boundary face or carries a B-spline
// surface.
bool IsACISManifold(const TManifold& AManifold);

} // namespace hulvane
