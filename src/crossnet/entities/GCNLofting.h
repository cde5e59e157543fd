#pragma once
// The document entity of a loft of Crossnet curves: it owns one lofting node whose control curves
// are curve entities of the same document, and shows its sections, waterlines and buttocks
// through the loft-surface base, which also edits its control curves and fills its object menu.
// It adds the class command, the ".geo" block and the split curve; its side panel is the
// "TCNLoftingFrame".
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

  // The split curve (nullptr: none), as one undo step.
  void SetSplitCurve(TCNCurve* ACurve);

  void Assign(const TGeometry& AGeometry) override;
  void Save(std::ostream& F) override;
  void Load(std::istream& F) override;
  // The "TCNLoftingFrame" side panel from the frame factory; none headless.
  IGeometryEditFrame* CreateEditFrame(void* AOwner) override;

private:
  TCNLofting* FLofting = nullptr;
};

// The class descriptor that the program's start-up list registers.
const TGeometryClassDescriptor& GeoCNLoftingClass();

// The interactive loft creator belongs to its own unit, which installs it here; while it is
// empty the command with fewer than two selected curves does nothing.
std::function<void(TGeometryList&)>& CNLoftingCreatorHook();

} // namespace hulvane
