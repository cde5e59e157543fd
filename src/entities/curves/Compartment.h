#pragma once
// Compartments defined in the legacy macro language. A COMPARTMENT (or POLYLIST) block names a
// compartment and gives its ends, its top, bottom, inside and outside boundaries (each a single
// value or a shape along the length), the number of sections, the permeability, whether it is
// mirrored and an optional reflected twin; naming a hull to fit, the sections are the hull's own
// calculation sections cut by the boundaries. A CMIRROR block adds the mirror image of an
// existing compartment. The result is a polyline list shown as a compartment.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kernel/Curve.h"
#include "kernel/PolylineList.h"

namespace hulvane {

class TCompartmentDefinition;
class TGeometryList;
class TMacroFile;

enum TCompartmentBoundaryPosition { bpTop, bpBottom, bpInside, bpOutside };
enum TCompartmentBoundaryType { btNone, btValue, btShape };

// One boundary of a compartment: nothing, a single value, or a shape read as a function of X
// (Z against X for top and bottom, Y against X for inside and outside).
class TCompartmentBoundary {
public:
  TCompartmentBoundary(TCompartmentBoundaryPosition APosition, TCompartmentDefinition* ACompartment);
  ~TCompartmentBoundary();

  TCompartmentBoundaryPosition Position() const { return FPosition; }
  TCompartmentBoundaryType BoundaryType() const { return FBoundaryType; }
  bool HasBoundary() const { return FBoundaryType != btNone; }
  // "Top", "Bottom", "Inside" or "Outside".
  std::string PositionName() const;
  // The single value; raises through the definition when there is none or it is a shape.
  double Limit() const;
  void SetLimit(double Value);
  // The shape, made empty when missing; asking for it makes the boundary a shape.
  TPolyline& Shape();
  const TPolyline* ShapeOrNull() const { return FShape.get(); }
  void Assign(const TPolyline& APolyline);
  void Add(double X, double Y, double Z);
  void Clear();
  // The boundary's value at X: the single value, or the shape interpolated (extrapolated from
  // its end segments). Raises through the definition when nothing is defined.
  double Interpolate(double X) const;

private:
  double ShapeCoordinate(const TRPoint& P) const;
  // The shape's points as (X, value) in X order, made once per change of the shape: a boundary
  // is asked at every section.
  const std::vector<std::pair<double, double>>& SortedShape() const;

  TCompartmentDefinition* FCompartment;
  TCompartmentBoundaryPosition FPosition;
  TCompartmentBoundaryType FBoundaryType = btNone;
  std::unique_ptr<TPolyline> FShape;
  double FLimit = 0;
  mutable std::vector<std::pair<double, double>> FSorted;
  mutable bool FSortedValid = false;
};

class TCompartmentDefinition {
public:
  TCompartmentDefinition();
  ~TCompartmentDefinition();
  TCompartmentDefinition(const TCompartmentDefinition&) = delete;
  TCompartmentDefinition& operator=(const TCompartmentDefinition&) = delete;

  double Front() const { return FFront; }
  void SetFront(double Value);
  double Back() const { return FBack; }
  void SetBack(double Value);
  bool HasFront() const { return FHasFront; }
  bool HasBack() const { return FHasBack; }
  const std::string& FitName() const { return FFitName; }
  void SetFitName(const std::string& Value);
  const std::string& ReflectName() const { return FReflectName; }
  void SetReflectName(const std::string& Value);
  double Permeability() const { return FPermeability; }
  void SetPermeability(double Value) { FPermeability = Value; }
  const std::string& Name() const { return FName; }
  void SetName(const std::string& Value) { FName = Value; }
  int Sections() const { return FSections; }
  void SetSections(int Value) { FSections = Value; }
  bool Mirrored() const { return FMirrored; }
  void SetMirrored(bool Value) { FMirrored = Value; }
  // The X distance between consecutive sections, known once built.
  double SectionsInterval() const { return FSectionsInterval; }

  TCompartmentBoundary& Top() { return *FTop; }
  TCompartmentBoundary& Bottom() { return *FBottom; }
  TCompartmentBoundary& Inside() { return *FInside; }
  TCompartmentBoundary& Outside() { return *FOutside; }

  // Builds the compartment (and its reflected twin) into the document: fitted to the named hull
  // when there is one, else from the boundaries. The file name and the block's first line are
  // kept for the messages.
  void CreateCompartment(TGeometryList& GeoList, const std::string& AFileName, int AMacroLine);
  void FitToEntity(TGeometryList& GeoList);
  void BuildFromBoundaries(TGeometryList& GeoList);
  // Raises "Error: <file>(<line>) Compartment <name> - <message>".
  [[noreturn]] void RaiseDefinitionError(const std::string& Msg) const;

private:
  void AddCompartmentLists(TGeometryList& GeoList, std::unique_ptr<TPolylineList> ASections, bool ASort);

  bool FHasFront = false;
  bool FHasBack = false;
  bool FHasFitName = false;
  bool FHasReflectName = false;
  double FPermeability = 1.0;
  double FFront = 0;
  double FBack = 0;
  double FSectionsInterval = 0;
  std::unique_ptr<TCompartmentBoundary> FTop;
  std::unique_ptr<TCompartmentBoundary> FBottom;
  std::unique_ptr<TCompartmentBoundary> FInside;
  std::unique_ptr<TCompartmentBoundary> FOutside;
  std::string FName;
  std::string FFitName;
  std::string FReflectName;
  // The block's first line, counted from 1.
  int FMacroLine = 0;
  int FSections = 5;
  std::string FFileName;
  bool FMirrored = false;
};

// The most sections a compartment block may ask for.
constexpr int MaxCompartmentSections = 1000;

// The macro readers: the current line of the macro is the block's first line.
void CreateCompartment(TMacroFile& Macro, TGeometryList& GeoList);
void CompartmentMirror(TMacroFile& Macro, TGeometryList& GeoList);
// Installs both as the polyline list's macro readers.
void RegisterCompartmentMacroReaders();

} // namespace hulvane
