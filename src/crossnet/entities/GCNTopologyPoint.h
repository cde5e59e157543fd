#pragma once
// The document entity of a free point of the curve network: a topology point whose X, Y and Z are
// formulas that may name parameters and other points, so that curves linked to it follow when a
// parameter changes. Dragging its handle does not move it; only its formulas (side panel,
// commands) or the creator's click place it. Also the creator that makes one point per click.
#include <memory>
#include <string>

#include "crossnet/network/CrossnetNode.h"
#include "crossnet/network/CrossnetParameters.h"
#include "model/GeometryClasses.h"
#include "model/operations/GeoDraggable.h"
#include "model/operations/GeoDraggableCreator.h"

namespace hulvane {

class TGeoCNTopologyPoint : public TGeoDraggable, public ICNManager {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoCNTopologyPoint", &TGeoDraggable::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  const TGeometryClassDescriptor& GeometryClass() const override;

  static constexpr const char* EntityTitle = "Crossnet Point";
  static constexpr int Icon = 62;
  static constexpr const char* DefaultName = "CNPoint1";

  TGeoCNTopologyPoint();
  ~TGeoCNTopologyPoint() override;

  TCNTopologyPoint& Point() const { return *FPoint; }

  // --- the node manager: names resolve among the entities of the same document
  TCNNode* FindNode(const std::string& Name) override;
  // Every entity's node and every surface entity's surface node, in list order.
  std::unique_ptr<TCNNodes> GetAllNodes() override;
  void TrackInfo(const TInfoMessage& AInfoMessage, std::unique_ptr<TObject> AGraphic) override;
  void ClearInfo(const TObject* AObjectReference) override;

  // --- naming and data: the entity's name is the node's
  std::string GetName() const override;
  void SetName(const std::string& Value) override;
  TObject* GetData() const override;
  TGeometryHighlightGroup GetHighlightGroup() const override;
  void AssignPointInfo(int Index, TPointInfo& APointInfo, IGraphics* View) override;
  int GetNumPoints() const override { return 1; }
  void DoSnapInfo(TGeometrySnapInfo& ASnapInfo) override;
  // A point has no expressions of its own: raises an error that names the expression.
  double Expression(const std::string& AExpression) override;
  // Not offered to exporters.
  void Query(TGeometryQuery& AGeometryQuery) override;

  // --- file, undo, frame
  void Save(std::ostream& F) override;
  void Load(std::istream& F) override;
  // "Name.X" (Y, Z) reads the evaluated coordinate; "Name.DefinitionX" (Y, Z) reads or sets a
  // formula. A formula that cannot be evaluated is the command's error.
  void Evaluate(TCommand& ACommand) override;
  void Assign(const TGeometry& AGeometry) override;
  IGeometryEditFrame* CreateEditFrame(void* AOwner) override;
  void PopulateObjectMenu(TGMenuItem& AObjectMenu) override;
  // Typed definitions: one undo record, then the point follows them at its next update.
  void SetDefinitions(const std::string& AX, const std::string& AY, const std::string& AZ);

  // --- drawing: a circle handle at the position
  using TGeoDraggable::Draw;
  void Draw(IGraphics& View) override;
  void UnDraw(IGraphics& View) override;
  void PreviewDraw(IGraphics& View) override;
  void DrawHighlight(IGraphics& View) override;

  // --- dragging leaves the point where it is
  void BeginEdit(const TPoint& Screen, const TMVector& World, const TMVector& dWorld, TShiftState Shift,
                 IGraphics& View) override;
  void DoEdit(const TPoint& Screen, const TMVector& World, const TMVector& dWorld, TShiftState Shift,
              IGraphics& View) override;
  void EndEdit(const TPoint& Screen, const TMVector& World, const TMVector& dWorld, TShiftState Shift,
               IGraphics& View) override;
  using TGeoDraggable::EndEdit;

protected:
  TMaxMin CalculateBoundsBox() override;

private:
  // The position, or the last evaluated one when a formula cannot be evaluated.
  TMVector SafePosition() const;

  TMVector FEditPoint{};
  std::unique_ptr<TCNTopologyPoint> FPoint;
};

// Makes one point entity per click until the user finishes.
class TGeoCNTopologyPointCreator : public TGeoDraggableCreator {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoCNTopologyPointCreator", &TGeoDraggableCreator::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  explicit TGeoCNTopologyPointCreator(TGeometryList* AList);

  void InitialiseOptions() override;
  void PerformAction(TShiftState Shift, TGeoDraggableCreateStatus& AStatus) override;
};

const TGeometryClassDescriptor& GeoCNTopologyPointClass();

} // namespace hulvane
