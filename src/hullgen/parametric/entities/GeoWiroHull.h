#pragma once
// The document entity of a ship hull through constraint-driven curves: the surface entity with
// the hull node (control curves, bulb, hydrostatics) and its form parameters, which scripts read
// and set by name.
#include <memory>
#include <string>

#include "hullgen/parametric/WiroHull.h"
#include "hullgen/parametric/entities/GeoWiroSurface.h"

namespace hulvane {

class TGeoWiroHull : public TGeoWiroSurface {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoWiroHull", &TGeoWiroSurface::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  const TGeometryClassDescriptor& GeometryClass() const override;

  TGeoWiroHull();
  TWiroHull& Hull() const { return static_cast<TWiroHull&>(Surface()); }

  IGeometryEditFrame* CreateEditFrame(void* AOwner) override;
  // A new hull through every selected curve entity, in list order, added to the list, drawn and
  // selected; nullptr unless at least two curves are selected.
  static TGeoWiroHull* CreateEntityFromSelection(TGeometryList& GeoList);
  // "<name>.<parameter>" reads a form parameter, "<name>.<parameter> = value" sets it (its edit
  // reshapes the hull); "<name>.ApplyBulb" reads and sets whether the bulb is merged.
  void Evaluate(TCommand& ACommand) override;
  // A macro line "<name>.<parameter> = expression" sets that form parameter to the expression's
  // value; other lines go to the entity's common macro handling.
  bool ProcessMacroObject(TMacroFile& Macro) override;
  void UpdateObjectMenu(TGMenuItem& AObjectMenu) override;

  // The bulb surface is drawn while this is set and the bulb is applied.
  bool DrawBulb() const { return FDrawBulb; }
  void SetDrawBulb(bool Value);

  // --- the panel's edits, each one undo step
  // A form parameter set by name when the value differs from the one it has (the hull reshapes);
  // the reason when it cannot be reached, else empty.
  std::string EditParameter(const std::string& Name, double Value);
  // "<parameter> has no effect on <name>: <reason>" when setting that parameter only stores its
  // value, because the hull lacks what the parameter acts on; else empty. The setters above write
  // it as a warning (a macro line's warning is located at its line) and still store the value.
  std::string WithoutEffect(const std::string& Name) const;
  // Whether the bulb is merged into the surface (the surface regenerates).
  void EditApplyBulb(bool Value);
  // One of the bulb's dimensions by its panel tag (1001 length ... 1009 soft nose); the bulb is
  // redrawn at once, the hull keeps its surface until UpdateSurface. False for another tag.
  bool EditBulb(int Tag, double Value);
  // The bulb's dimension shown under that tag; 0 for another tag.
  double BulbValue(int Tag) const;
  // The hull generated anew (after bulb edits) and redrawn.
  void UpdateSurface();

protected:
  void DrawConstruction(IGraphics& View) override;
  void SaveOwnFlags(std::ostream& F) override;
  bool LoadOwnFlag(const std::string& Upper, bool Value) override;
  void PopulateOwnMenuItems() override;
  const char* CurvesMenuCaption() const override { return "Show Curves"; }

private:
  bool FDrawBulb = false;
  TGMenuItem* FBulbMenu = nullptr;

  // Sets a form parameter through the list, so its edit reshapes the hull; the reason when the
  // edit cannot be made (a hydrostatic target on a hull without volume controls), else empty.
  std::string SetParameter(const std::string& Name, double Value);
  // The hull brought up to date for its parameter list; a failed generation passes silently.
  void UpdateForParameters();
  // Posts "Warning: <target> target <asked> not met: the hull reaches <value>" when the generated
  // hull misses a hydrostatic target by more than half a percent.
  void ReportTargetMissed(const std::string& Name, double Asked);
};

const TGeometryClassDescriptor& GeoWiroHullClass();

} // namespace hulvane
