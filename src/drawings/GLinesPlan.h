#pragma once
// The lines plan kept in the document: a hidden settings entity bound to the one surface entity
// it draws, holding the stations, the layout, colours, options and references to additional
// curves, saved as its own block. "cmdLinesPlan" with one entity with contours selected finds or
// makes it and opens the lines plan window through a hook the window layer installs; a program
// without windows runs the same session without showing anything, so the settings are set up
// and stored as a first opening and closing would.
//
// TLinesPlanSession is the window's model without widgets: it loads the entity into a TLinesPlan,
// offers the candidate curves, edits stations and stores everything back on close.
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "analysis/GeoDataAssociation.h"
#include "drawings/Linesplan.h"
#include "model/GeometryReferences.h"

namespace hulvane {

class TGeometryList;
class TGeometryQuery;

// Everything the entity keeps besides the stations and the curve references.
struct TLinesPlanSettings {
  TLinesPlanSectionsLayout Layout = lpAbove;
  TDigitisationQuality Quality = sdoContoursHigh;
  TColor GridColor = clGray, StationColor = clLime, WaterlineColor = clBlue, ButtockColor = clRed,
         SurfaceBorderColor = clWhite;
  double ViewGap = 2.0, ReflectPlane = 0, GridTextSize = 0.2, ContourTextSize = 0.1;
  bool FlipSections = false, FlipWaterlines = false, ShowGrid = true, ShowBorder = false,
       ShowInformationBox = false, ShowGridText = true, ShowContourText = false, ShowSurfaceBorders = true;
  bool operator==(const TLinesPlanSettings&) const = default;
};

// "lpAbove" … and "sdoDefault" …: the value names with their prefix.
std::string LinesPlanLayoutToString(TLinesPlanSectionsLayout Value);
std::string DigitisationQualityToString(TDigitisationQuality Value);
// The quality names without their prefix, in order (the window's quality box).
std::vector<std::string> DigitisationQualityNames();

class TGeoLinesPlan : public TGeoDataAssociation {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoLinesPlan", &TGeoDataAssociation::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  const TGeometryClassDescriptor& GeometryClass() const override;

  TGeoLinesPlan();
  ~TGeoLinesPlan() override;

  bool Initialised() const { return FInitialised; }
  void SetInitialised(bool Value) { FInitialised = Value; }
  TContours& Contours() const { return *FContours; }
  TGeometryReferencesList& Curves() const { return *FCurves; }
  TLinesPlanSettings& Settings() { return FSettings; }
  const TLinesPlanSettings& Settings() const { return FSettings; }

  // The base attributes; from another lines plan also the bound entity, the curves, the
  // stations and every setting. The result is initialised.
  void Assign(const TGeometry& AGeometry) override;
  // The bound entity is gone; every curve reference is revalidated on the way.
  bool RequiresPurge() override;
  void Save(std::ostream& F) override;
  // Keyed lines up to an empty line or the end. A value that cannot be converted raises with the
  // key's line; an unknown enumeration name keeps the present value.
  void Load(std::istream& F) override;

private:
  bool FInitialised = false;
  std::unique_ptr<TContours> FContours;
  std::unique_ptr<TGeometryReferencesList> FCurves;
  TLinesPlanSettings FSettings;
};

// Block tag "TLinesPlan"; answers "cmdLinesPlan".
const TGeometryClassDescriptor& GeoLinesPlanClass();
void RegisterLinesPlanClasses();

// A document, exactly one selected entity, and that entity has contours.
bool CanGenerateLinesPlan(const TGeometryList* AList);
// With exactly one entity selected and it having contours: its lines plan (the first one bound to
// it, else a new one added to the list), shown through ShowLinesPlanForm. Nothing otherwise.
void CreateLinesPlan(TGeometryList& AList);

// What shows a lines plan: the window layer installs its window; without one, the session is
// loaded and stored at once.
using TLinesPlanFormHook = std::function<void(TGeoLinesPlan&)>;
void SetLinesPlanFormHook(TLinesPlanFormHook AHook);
void ShowLinesPlanForm(TGeoLinesPlan& AEntity);

// The lines plan window's state and actions without widgets.
class TLinesPlanSession {
public:
  TLinesPlanSession();
  ~TLinesPlanSession();

  // Raises "Object is not a valid Surface" when the bound entity gives nothing the plan can draw.
  void LoadEntity(TGeoLinesPlan& AEntity);
  // One undo step, the ticked curves into the references, the plan's stations and settings into
  // the entity, which becomes initialised and announces its change.
  void StoreSettings();

  TLinesPlan& LinesPlan() { return FLinesPlan; }
  TGeoLinesPlan* Entity() const { return FEntity; }

  // The candidate curves of the document, in list order, with their ticks.
  int CurveCount() const { return static_cast<int>(FCandidates.size()); }
  TGeometry* Curve(int Index) const { return FCandidates.at(size_t(Index)); }
  bool Ticked(int Index) const { return FTicked.at(size_t(Index)); }
  // Flips the tick and rebuilds the plan's additional curves.
  void ToggleCurve(int Index);

  // The document's stations of the kind into the plan's set; nothing without a document set.
  void CopyFromContours(TCoordComponent AKind);
  // The plan's settings in the entity's form, and back.
  TLinesPlanSettings PlanSettings();
  void ApplySettings(const TLinesPlanSettings& ASettings);

private:
  void RebuildCurves();

  TLinesPlan FLinesPlan;
  TGeoLinesPlan* FEntity = nullptr;
  std::unique_ptr<TGeometryQuery> FQuery;
  std::vector<TGeometry*> FCandidates;
  std::vector<bool> FTicked;
};

} // namespace hulvane
