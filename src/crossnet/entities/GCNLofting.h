#pragma once
// The document entity of a loft of Crossnet curves: it owns one lofting node whose control curves
// are curve entities of the same document, and shows its sections, waterlines and buttocks
// through the loft-surface base. It adds the class command, the ".geo" block, the editing of the
// control curves and the object menu; its side panel is the "TCNLoftingFrame".
#include <functional>
#include <memory>
#include <string>

#include "crossnet/entities/CNLofting.h"
#include "crossnet/entities/GCNLoftSurface.h"
#include "model/GeometryClasses.h"

namespace hulvane {

class TGeoCNLofting : public TGeoCNLoftSurface {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoCNLofting", &TGeoCNLoftSurface::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  const TGeometryClassDescriptor& GeometryClass() const override;

  static constexpr const char* EntityTitle = "Crossnet Lofting";
  static constexpr int Icon = 83;
  static constexpr const char* DefaultName = "CNLofting1";

  TGeoCNLofting();
  ~TGeoCNLofting() override;

  TCNLofting& Lofting() const { return *FLofting; }
  TCNLoftSurfaceRepresentation* Representation() override { return MakeRepresentation(); }

  // The control curves as children, each as the entity that holds it.
  int GetChildCount() const override;
  TGeometry* GetChildren(int Index) const override;

  // Adds (or removes) the document's curve of that name as a control curve, as one undo step;
  // nothing for a name that is no curve, a curve the loft cannot take, or one already there
  // (not there).
  void AddCurve(const std::string& CurveName);
  void DeleteCurve(const std::string& CurveName);
  // The split curve (nullptr: none), as one undo step.
  void SetSplitCurve(TCNCurve* ACurve);

  void Assign(const TGeometry& AGeometry) override;
  void Save(std::ostream& F) override;
  void Load(std::istream& F) override;
  void PopulateObjectMenu(TGMenuItem& AObjectMenu) override;
  void UpdateObjectMenu(TGMenuItem& AObjectMenu) override;
  // The "TCNLoftingFrame" side panel from the frame factory; none headless.
  IGeometryEditFrame* CreateEditFrame(void* AOwner) override;

private:
  void LoftingChanged();

  TCNLofting* FLofting = nullptr;
  TGMenuItem* FCurvesMenu = nullptr;
  TGMenuItem* FSectionsMenu = nullptr;
  TGMenuItem* FWaterlinesMenu = nullptr;
  TGMenuItem* FButtocksMenu = nullptr;
  TGMenuItem* FMirroredMenu = nullptr;
  TGMenuItem* FColorsMenu = nullptr;
  TGMenuItem* FCalSectionsMenu = nullptr;
};

// The class descriptor that the program's start-up list registers.
const TGeometryClassDescriptor& GeoCNLoftingClass();

// The interactive loft creator belongs to its own unit, which installs it here; while it is
// empty the command with fewer than two selected curves does nothing.
std::function<void(TGeometryList&)>& CNLoftingCreatorHook();

} // namespace hulvane
