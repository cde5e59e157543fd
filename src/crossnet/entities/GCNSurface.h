#pragma once
// The document entity of one network surface: it owns the surface node and is its node manager,
// so that the surface finds its curves among the document's entities by name. It writes and reads
// the surface's ".geo" block, draws the patches with their outlines, parameter lines and the
// surface node's debugging overlays, drags the points of all the curves that shape the surface at
// once, answers its class and object commands and the exporters' queries, and after every
// regeneration checks the curve network for curves that nearly meet without being connected.
#include <functional>
#include <memory>
#include <string>

#include "crossnet/entities/CNCurvesEditor.h"
#include "crossnet/entities/CNSurfaceEntityParts.h"
#include "crossnet/entities/CNTopologyErrors.h"
#include "crossnet/network/CrossnetNode.h"
#include "crossnet/network/CrossnetOptions.h"
#include "entities/surfaces/GeoSurface.h"
#include "model/GeometryClasses.h"
#include "model/GeometryMessages.h"

namespace hulvane {

class TCNSurface;
class TManifold;
class TPolyline;

// Sent through the owner list after every regeneration of a surface entity's surface.
class TGeoCNSurfaceUpdate : public TGeoMessage {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoCNSurfaceUpdate", &TGeoMessage::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
};

class TGeoCNSurface : public TGeoDraggableSurface, public ICNManager {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoCNSurface", &TGeoDraggableSurface::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  const TGeometryClassDescriptor& GeometryClass() const override;

  static constexpr const char* EntityTitle = "Crossnet Surface";
  static constexpr int Icon = 74;
  static constexpr const char* DefaultName = "CNSurface1";
  // The squared distance below which unconnected curves are reported.
  static constexpr double TopologyTolerance = 0.05;
  static constexpr const char* TopologyMessage = "Topology Errors found, review curve connections";

  // A new surface without curves, named "CNSurface1".
  TGeoCNSurface();
  // Around a surface built elsewhere: the entity takes it over and its name, and is editable.
  explicit TGeoCNSurface(std::unique_ptr<TCNSurface> ASurface);
  ~TGeoCNSurface() override;

  TCNSurface& Surface() const { return *FSurface; }
  TCNTopologyErrors& Errors() const { return *FErrors; }
  TGeoCNCurvesEditor& Editor() const { return *FEditor; }

  // --- the node manager
  TCNNode* FindNode(const std::string& Name) override;
  std::unique_ptr<TCNNodes> GetAllNodes() override;
  void TrackInfo(const TInfoMessage& AInfoMessage, std::unique_ptr<TObject> AGraphic) override;
  void ClearInfo(const TObject* AObjectReference) override;

  // --- naming, data, children
  std::string GetName() const override;
  void SetName(const std::string& Value) override;
  // Brings the surface up to date unless hidden or while the list's edit object is dragged.
  TObject* GetData() const override;
  TObject* PolySurface() const override;
  int GetChildCount() const override;
  TGeometry* GetChildren(int Index) const override;
  TGeometryHighlightGroup GetHighlightGroup() const override { return hgSurface; }

  // --- points: the edit points of every curve that shapes the surface
  int GetNumPoints() const override;
  std::unique_ptr<TPointInfo> CreatePointInfo() override;
  void AssignPointInfo(int Index, TPointInfo& APointInfo, IGraphics* View) override;
  void SelectEditDirections(TGeoEditDirections& EditDirections) override;
  void SelectEditFrame(TEditFrame& EditFrame, TGeoEditDirections& EditDirections) override;
  void BeginEdit(const TPoint& Screen, const TMVector& World, const TMVector& dWorld, TShiftState Shift,
                 IGraphics& View) override;
  void DoEdit(const TPoint& Screen, const TMVector& World, const TMVector& dWorld, TShiftState Shift,
              IGraphics& View) override;
  void EndEdit(const TPoint& Screen, const TMVector& World, const TMVector& dWorld, TShiftState Shift,
               IGraphics& View) override;
  using TGeoDraggableSurface::EndEdit;
  // While editing, one undo group with the copyable curve entities and then the surface.
  void ModifyUndo() override;

  // --- file, scripts, messages, copying
  void Save(std::ostream& F) override;
  void Load(std::istream& F) override;
  void Evaluate(TCommand& ACommand) override;
  void Assign(const TGeometry& AGeometry) override;
  void HandleMessage(TGeoMessage& AMessage) override;
  void Query(TGeometryQuery& AGeometryQuery) override;
  IGeometryEditFrame* CreateEditFrame(void* AOwner) override;
  void PopulateObjectMenu(TGMenuItem& AObjectMenu) override;
  void UpdateObjectMenu(TGMenuItem& AObjectMenu) override;

  // --- drawing
  using TGeoDraggableSurface::Draw;
  void Draw(IGraphics& View) override;
  void UnDraw(IGraphics& View) override;
  void PreviewDraw(IGraphics& View) override;

  // --- operations of its own
  // Adds the named curve when the references accept it; nothing otherwise.
  void AddCurve(const std::string& CurveName);
  // Removes the named curve when it is referenced; nothing otherwise.
  void DeleteCurve(const std::string& CurveName);
  void UpdatePoints();
  // The curve-piece manifold of the network shown in the manifold check window.
  void DebugManifold();
  // The patch type is one of the three B-spline kinds.
  bool IsBSplineSurfaces() const;
  TCNSurfaceDrawOptions DrawOptions() const { return FDrawOptions; }
  void SetDrawOptions(TCNSurfaceDrawOptions Value);
  // The curve node of that name, else nullptr.
  TCNCurve* FindCurve(const std::string& Name);
  // The entity of the list whose data is the curve; nullptr for none.
  TGeometry* FindCurveEntity(TCNCurve* ACurve) const;
  void UpdateSurface();

  // --- menu handlers. Those that replace the surface answer whether they made an entity; the
  // menu deletes the surface only then, and only after the handler has returned.
  bool OnExplode(TObject* Sender = nullptr);
  bool OnExplodeAsMeshes(TObject* Sender = nullptr);
  void OnExtractCurveEdges(TObject* Sender = nullptr);
  bool OnConvertToBSplineSurfaceList(TObject* Sender = nullptr);
  void OnExportSurfaceAndCurves(TObject* Sender = nullptr);
  void OnExportManifold(TObject* Sender = nullptr);
  // Runs a replacing handler and deletes the surface afterwards when it made an entity.
  static void ReplaceBy(TGeoCNSurface& ASurface, bool (TGeoCNSurface::*AHandler)(TObject*), TObject* Sender);

protected:
  // The network's own representation, which brings the surface node up to date before it answers.
  std::unique_ptr<TSurfacesRepresentation> MakeOwnRepresentation() override;
  TMaxMin CalculateBoundsBox() override;
  // Regenerates the surface (as reading the data does), then the representation.
  void DoUpdate() override;

private:
  void BindSurface();
  void SurfaceChanged();
  void SurfaceUpdated();
  TGeoDraggableSurface& Base() { return *this; }

  std::unique_ptr<TPolyline> FEditPoly;
  std::unique_ptr<TCNSurface> FSurface;
  std::unique_ptr<TCNTopologyErrors> FErrors;
  TCNSurfaceDrawOptions FDrawOptions;
  std::unique_ptr<TGeoCNCurvesEditor> FEditor;
  TCNPatchMenuItems FPatchMenu;
};

// The class descriptor that the program's start-up list registers.
const TGeometryClassDescriptor& GeoCNSurfaceClass();

// The interactive surface creator belongs to its own unit, which installs it here; with fewer
// than three selected curves "cmdCreateTGeoCNSurface" runs it.
struct TCNSurfaceCreatorHooks {
  std::function<void(TGeometryList&)> Creator;
  // Shows a manifold in the manifold check window, modally (installed by the user interface).
  std::function<void(TManifold&)> ShowManifold;
};
TCNSurfaceCreatorHooks& CNSurfaceCreatorHooks();

} // namespace hulvane
