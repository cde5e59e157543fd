#pragma once
// The box entity: an axis-aligned block held as a kernel box. It serves as a simple floating body
// and reference volume (hydrostatics, calculation sections and contours through a hull
// representation of its faces), turns into polyline lists and a polygon list, and can be made to
// enclose the selected entities. The legacy macro block BOX and the script functions "box" make
// it; its interactive creator lives in GeoBoxCreators.
#include <memory>

#include "kernel/Box.h"
#include "model/GeometryClasses.h"
#include "model/operations/GeoDraggable.h"

namespace hulvane {

class TBoxRepresentation;

class TGeoBox : public TGeometry {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoBox", &TGeometry::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  const TGeometryClassDescriptor& GeometryClass() const override;

  static constexpr int Icon = 41;

  // A 10 x 10 x 10 cube centred at the origin.
  TGeoBox();
  ~TGeoBox() override;

  TBox& Box() const { return *FBox; }
  TObject* GetData() const override { return FBox.get(); }
  // The hull representation of the box, made on first use.
  TBoxRepresentation& Representation();
  bool HasRepresentation() const { return FRepresentation != nullptr; }

  // --- published members: the centre and the extents. A setter records an undo step and
  // changes the box only when the value differs; the other five values are kept.
  double X() const { return FBox->X(); }
  double Y() const { return FBox->Y(); }
  double Z() const { return FBox->Z(); }
  double Length() const { return FBox->Length(); }
  double Width() const { return FBox->Width(); }
  double Height() const { return FBox->Height(); }
  void SetX(double Value) { SetDimension(1, Value); }
  void SetY(double Value) { SetDimension(2, Value); }
  void SetZ(double Value) { SetDimension(3, Value); }
  void SetLength(double Value) { SetDimension(4, Value); }
  void SetWidth(double Value) { SetDimension(5, Value); }
  void SetHeight(double Value) { SetDimension(6, Value); }
  // Index 1 to 3 the centre X, Y, Z, 4 to 6 length, width, height (as the kernel box counts).
  double Dimension(int Index) const { return FBox->GetDimension(Index); }
  void SetDimension(int Index, double Value);

  // --- object-menu actions; each answers the new entity (nullptr when there was nothing to make)
  TGeometry* CreateCalculationSections(TObject* Sender = nullptr);
  TGeometry* ExtractContours(TObject* Sender = nullptr);
  TGeometry* CreatePolygons(TObject* Sender = nullptr);

  TGMenuItem* FExtCalcSectionsMenu = nullptr;
  TGMenuItem* FExtContMenu = nullptr;
  TGMenuItem* FCalcSectionsMenu = nullptr;
  TGMenuItem* FContoursMenu = nullptr;

  // --- entity slots
  using TGeometry::Draw;
  void Draw(IGraphics& View) override;
  void UnDraw(IGraphics& View) override;
  void DrawRaw(IGraphics& View) override;
  void PreviewDraw(IGraphics& View) override;
  void Render(IGraphics& View) override;
  IGeometryEditFrame* CreateEditFrame(void* AOwner) override;
  void UpdateObjectMenu(TGMenuItem& AObjectMenu) override;
  void PopulateObjectMenu(TGMenuItem& AObjectMenu) override;
  void HandleMessage(TGeoMessage& AMessage) override;
  bool GetHasDesignDraught() const override;
  double GetDesignDraught() override;
  void SetDesignDraught(double Value) override;
  THydrostaticsSummary GetHydrostatics() override;
  TSectionsSummary GetSectionArea() override;
  TPolylineList* GetCalculationSections() override;
  THullRepresentation* GetHullRepresentation() override;
  THydrostaticsSummary EvaluateHydrostatics(const TMPlane& Waterplane) override;
  TSectionsSummary EvaluateSectionArea(const TMPlane& Waterplane) override;
  void DrawCalculationSectionCurves(IGraphics& View) override;
  void DrawWaterplane(IGraphics& View) override;
  void DrawCentreOfBuoyancy(IGraphics& View) override;
  int GetNumPoints() const override { return 8; }
  // Corner P1 .. P8 for 0 .. 7; any higher index gives P8 (a negative one P1).
  TRPoint* GetPointObject(int Index) const override;
  void DoSnapInfo(TGeometrySnapInfo& ASnapInfo) override;
  void Assign(const TGeometry& AGeometry) override;
  double SelectByPoint(const TPoint& ScreenPoint, IGraphics& View) override;
  bool SelectByRegion(const TRect& Region, IGraphics& View) override;
  void Save(std::ostream& F) override;
  void Load(std::istream& F) override;
  void Query(TGeometryQuery& AGeometryQuery) override;
  void Evaluate(TCommand& ACommand) override;

protected:
  void DoTransform(const TMMatrix& AMatrix) override;
  void DoTransformFunction(const TTransformationFunction& ATransformation) override;
  void ChangeHook() override;
  TMaxMin CalculateBoundsBox() override;

private:
  void DrawItems(IGraphics& View, bool ANoColor);

  std::unique_ptr<TBox> FBox;
  std::unique_ptr<TBoxRepresentation> FRepresentation;
};

// With one selected entity a box equal to its bounding box, with several the union of theirs;
// added, drawn and made the only selection. Nothing (nullptr) when nothing is selected.
TGeoBox* CreateBoxFromSelected(TGeometryList& AList);

const TGeometryClassDescriptor& GeoBoxClass();

} // namespace hulvane
