#pragma once
// The four multi-line commands that build openings: BOUNDARYOPENING (a closed boundary cut into
// sections along a search axis), OPENING (an axis-aligned rectangle given by extents),
// RECTANGLEOPENING (the hull between a bottom and a top line over a length) and SOLASOPENING (the
// hull that a side damage of given length and penetration at a draught reaches). Each reads a
// definition record, checks it and adds a new opening to the document.
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/Geom.h"
#include "kernel/Curve.h"
#include "spaces/GeoOpening.h"

namespace hulvane {

class TGeometryList;
class TMacroFile;
class TPolygonList;
class TPolylineList;

enum TExtentType : uint8_t { etUndefined, etPointWidth, etMinMax };

// One axis of a rectangle: given either as a location and a width or as a minimum and a maximum,
// never both ways.
class TExtent {
public:
  TExtentType ExtentType() const { return FExtentType; }
  double Min() const { return FMin; }
  double Max() const { return FMax; }
  double Location() const { return (FMin + FMax) / 2; }
  double Extents() const { return FMax - FMin; }
  // Each raises when the extent was already given the other way.
  void SetLocation(double Value);
  void SetExtents(double Value);
  void SetMin(double Value);
  void SetMax(double Value);

private:
  void SetExtentType(TExtentType AType);
  TExtentType FExtentType = etUndefined;
  double FMin = 0;
  double FMax = 0;
};

class TRectangleExtents {
public:
  TExtent& Axis(TCoordComponent A) { return A == ccX ? FX : A == ccY ? FY : FZ; }
  const TExtent& Axis(TCoordComponent A) const { return A == ccX ? FX : A == ccY ? FY : FZ; }
  // No negative extent and exactly one zero extent; raises or answers false.
  bool CheckValidity(bool GenerateException) const;
  // The axis whose extent is zero (after a raising check), else ccNone.
  TCoordComponent PlaneDirection() const;
  // The closed rectangle in the plane of the zero extent; nullptr when another extent is zero.
  std::unique_ptr<TPolyline> Rectangle() const;

private:
  TExtent FX, FY, FZ;
};

class TBoundaryOpening {
public:
  virtual ~TBoundaryOpening() = default;
  virtual TPolyline* Boundary() { return &FBoundary; }

  TPolyline FBoundary;
  TCoordComponent SearchDir = ccX;
  int SearchSteps = 7;
  TConnection Connection;
  bool Reflect = false;
  std::string Name;
  std::unique_ptr<TMVector> Normal;
};

class TOpening : public TBoundaryOpening {
public:
  // The rectangle of the extents, made anew.
  TPolyline* Boundary() override;
  TRectangleExtents FExtents;

private:
  std::unique_ptr<TPolyline> FRectangle;
};

class TRectangleOpening {
public:
  virtual ~TRectangleOpening() = default;
  double Length = 0;
  double Location = 0;
  TPolyline Top;
  TPolyline Bottom;
  int Sections = 7;
  std::unique_ptr<TPolygonList> Hull;
  TMaxMin HullBox;
  std::string HullName;
  std::string Name;
  TConnection Connection;
  bool Reflect = false;
  std::unique_ptr<TMVector> Normal;
};

class TSolasOpening : public TRectangleOpening {
public:
  double Draught = 0;
  std::string Penetration;
};

// Runs the command the macro's current line starts, if it is one of the four; false otherwise.
bool ProcessOpeningCommand(TMacroFile& Macro, TGeometryList& GeoList);

// "X+" ... "Z-" or "[x, y, z]" as a unit vector; raises "<text> is an invalid normal
// specification".
TMVector ParseNormalSpecification(const std::string& AText);
// The sections of a boundary opening: planes normal to the axis at Steps stations, the first and
// last moved inward by 1e-4. Raises for fewer than 2 steps.
std::unique_ptr<TPolylineList> BoundarySections(TPolyline& ABoundary, TCoordComponent ASearchDir, int ASteps);
// Limits a section by a line: bottom mode trims its start, top mode its end, at the one crossing
// seen in the side view (axis Z) or the plan view (X or Y). Raises for more than one crossing.
void CutToBoundary(TPolyline& ASection, const TPolyline& ALine, bool ABottom, TCoordComponent AAxis);
// The hull's stations over the length, each from its lowest end up to its first point of largest
// Y + Z. Raises for fewer than 2 sections.
std::unique_ptr<TPolylineList> StationSections(const TPolygonList& AHull, double ALocation, double ALength, int ASections);
// The penetration of the text: a number, or "B<n>" for the waterline's breadth divided by n.
double SolasPenetration(const std::string& AText, double AHalfBreadth);
// The openings of the two hull-based commands, built from a checked record.
std::unique_ptr<TGeoOpening> CreateRectangleOpening(TRectangleOpening& AOpening);
std::unique_ptr<TGeoOpening> CreateSolasOpening(TSolasOpening& AOpening);
std::unique_ptr<TGeoOpening> CreateBoundaryOpening(TBoundaryOpening& AOpening);

} // namespace hulvane
