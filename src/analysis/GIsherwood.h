#pragma once
// The windage analysis' settings kept in the document: named planar polylines standing for the
// above-water projections of a ship, the number of mast groups and the lateral perimeter; the
// wind drag coefficients are computed from them whenever they are shown.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analysis/Isherwood.h"
#include "model/Geometry.h"

namespace hulvane {

class TGeoIsherwood;
class TGeoPline;
class TGeometryList;
class TZtGraphModel;
class TZtGridBase;

// One polyline used by the analysis, referred to by name.
class TGeoIsherwoodElement : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoIsherwoodElement", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  explicit TGeoIsherwoodElement(TGeoIsherwood* AIsherwood);
  ~TGeoIsherwoodElement() override;

  // The referenced entity's present name, or the stored name while it does not resolve.
  std::string Name();
  // nullptr when the reference does not resolve to a polyline entity.
  TGeoPline* Polyline();
  void SetPolyline(TGeoPline* Value);
  TIsherwoodAreaType ElementType() const { return FElementType; }
  void SetElementType(TIsherwoodAreaType Value);
  // "Lateral", "Lateral Superstructure" or "Transverse".
  std::string ElementTypeAsString() const;
  // On a lateral polyline "LATERAL SUPERSTRUCTURE" and "LATERAL" (any case) choose the type and
  // other texts change nothing; any other element becomes transverse.
  void SetElementTypeAsString(const std::string& Value);
  // The polyline's box; the cleared box when unresolved.
  TMaxMin Size();
  // The polyline's area and centroid; zeros when unresolved.
  TAreaSummary Area();
  TGeometryReference& Reference() { return *FGeometry; }

private:
  friend class TGeoIsherwoodElements;
  TGeoIsherwood* FIsherwood;
  std::unique_ptr<TGeometryReference> FGeometry;
  TIsherwoodAreaType FElementType = atTransverse;
  std::string FLostName;
};

class TGeoIsherwoodElements : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoIsherwoodElements", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  explicit TGeoIsherwoodElements(TGeoIsherwood* AIsherwood) : FIsherwood(AIsherwood) {}
  ~TGeoIsherwoodElements() override;

  int Count() const { return static_cast<int>(FList.size()); }
  // Raises "List index out of bounds (n)" outside the list.
  TGeoIsherwoodElement& GetElement(int Index) const;
  // A new element for the polyline, lateral when the polyline is, else transverse.
  TGeoIsherwoodElement& Add(TGeoPline* APolyline);
  // Ignores an index outside the list.
  void Delete(int Index);
  void Clear() { FList.clear(); }
  // False for nullptr.
  bool Contains(const TGeoPline* APolyline) const;
  // The union of the elements' boxes.
  TMaxMin Size() const;
  // One line per element: its type text, a comma and the polyline's name.
  void WriteToFile(std::ostream& F) const;
  // ACount element lines; the text before the first comma gives the type, the rest the name.
  void ReadFromFile(std::istream& F, int ACount);

private:
  TGeoIsherwood* FIsherwood;
  std::vector<std::unique_ptr<TGeoIsherwoodElement>> FList;
};

class TGeoIsherwood : public TGeometry {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoIsherwood", &TGeometry::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  const TGeometryClassDescriptor& GeometryClass() const override;

  TGeoIsherwood();
  ~TGeoIsherwood() override;

  // Polyline roles, tested on the points with a tolerance of 1e-4.
  static bool IsLateral(const TGeoPline* APolyline);
  static bool IsTransverse(const TGeoPline* APolyline);
  static bool IsLateralPerimeter(const TGeoPline* APolyline);

  TGeoIsherwoodElements& Elements() { return *FElements; }
  int Masts() const { return FMasts; }
  void SetMasts(int Value);
  TGeoPline* LateralPerimeterGeometry();
  void SetLateralPerimeterGeometry(TGeoPline* Value);
  // The referenced open polyline's length, else the typed value.
  double LateralPerimeter();
  // Kept only while no perimeter polyline is referenced.
  void SetLateralPerimeter(double Value);
  const TIsherwoodWindageCalculationCoefficients& WindageCoefficients() const { return FWindageCoefficients; }

  // The names, in document order, of named polylines that are not elements yet and are lateral
  // or transverse.
  void ListAreaPolylines(std::vector<std::string>& AStrings);
  // The named open lateral polylines that are not elements, with their entities, then "<none>"
  // without one.
  void ListPerimeterPolylines(std::vector<std::pair<std::string, TGeoPline*>>& AEntries);
  // Adds the named polyline when it qualifies; nothing otherwise.
  void AddElementByName(const std::string& AName);
  // Fills the coefficient rows; headings with zero coefficients when the calculation cannot run.
  void CalculateCoefficients();

  // The window, when one is installed (nothing headless).
  void ShowForm();
  static std::function<void(TGeoIsherwood&)>& FormHook();
  // The first windage entity of the list, nullptr when there is none.
  static TGeoIsherwood* Find(TGeometryList& AList);

  void Changed() { GeometryChange(true); }
  void SetVisible(TGeometryVisibility Value) override;
  bool RequiresPurge() override;
  void Save(std::ostream& F) override;
  void Load(std::istream& F) override;
  void Evaluate(TCommand& ACommand) override;

private:
  std::unique_ptr<TGeoIsherwoodElements> FElements;
  std::unique_ptr<TGeometryReference> FLateralPerimeterGeometry;
  int FMasts = 0;
  double FLateralPerimeterValue = 0;
  TIsherwoodWindageCalculationCoefficients FWindageCoefficients{};
};

const TGeometryClassDescriptor& GeoIsherwoodClass();

// The results table: a header row "Angle [degrees]", "Cx", "Cy", "Cn" and one row per heading,
// three decimals, the first column fixed.
void FillIsherwoodGrid(TGeoIsherwood& AEntity, TZtGridBase& AGrid);
// The chart of the three coefficients against the wind direction.
void PlotIsherwood(TGeoIsherwood& AEntity, TZtGraphModel& AGraph);

} // namespace hulvane
