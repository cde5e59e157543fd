#pragma once
// The document entity of a monohull's form curves: it owns one form-curves node, draws its key
// points and curves, offers their points for snapping and picking (on both sides when mirrored),
// keeps the node's block in the ".geo" document and shows the "TCNMonohullFormCurvesFrame" side
// panel (name and colour, the two ends, the parameter grid). It is the manager of its node, so
// that the node's name look-ups see the network nodes of the same document. The entity shares
// its name with the node, which prefixes every curve name.
//
// Scripts reach every parameter of the list by its name ("F.LBP = 150", "Print F.BowStyle"), the
// end options as text ("F.EndOptions"), the built curves ("F.CurveCount", "F.CurveName(i)"), the
// key points ("F.KeyPoint(n)") and "F.SaveCurves(file)"; "New CNMonohullFormCurves" adds one
// with the defaults.
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "crossnet/network/CrossnetNode.h"
#include "hullgen/monohull/MonohullFormCurves.h"
#include "model/Geometry.h"
#include "model/GeometryClasses.h"

namespace hulvane {

// The side panel's side: a parameter write refreshes the values the panel shows.
class IMonohullFormCurvesParametersView {
public:
  virtual void UpdateParameters() = 0;

protected:
  ~IMonohullFormCurvesParametersView() = default;
};

class TGeoCNMonohullFormCurves : public TGeometry, public ICNManager {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoCNMonohullFormCurves", &TGeometry::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  const TGeometryClassDescriptor& GeometryClass() const override;

  static constexpr const char* EntityTitle = "Crossnet Monohull Form Curves";
  static constexpr int Icon = 83;
  static constexpr const char* DefaultName = "CNMonohullFormCurves1";

  TGeoCNMonohullFormCurves();
  ~TGeoCNMonohullFormCurves() override;

  TCNMonohullFormCurves& FormCurves() const { return *FFormCurves; }

  // One undo record; the entity is drawn again with the new ends.
  TCNMonoHullFormCurvesEndOptions EndOptions() const { return FFormCurves->EndOptions(); }
  void SetEndOptions(TCNMonoHullFormCurvesEndOptions Value);
  // The parameter of that name or caption takes the value and the entity is drawn again; no undo
  // record, but the document is marked changed. False when there is no such parameter.
  bool SetParameter(const std::string& AName, const TParameterValue& AValue);

  TCNNode* FindNode(const std::string& Name) override;
  std::unique_ptr<TCNNodes> GetAllNodes() override;
  void TrackInfo(const TInfoMessage& AInfoMessage, std::unique_ptr<TObject> AGraphic) override {
    TGeometry::TrackInfo(AInfoMessage, std::move(AGraphic));
  }
  void ClearInfo(const TObject* AObjectReference) override { TGeometry::ClearInfo(AObjectReference); }

  std::string GetName() const override;
  void SetName(const std::string& Value) override;
  TObject* GetData() const override { return FFormCurves.get(); }
  bool GetHasDesignDraught() const override { return true; }
  double GetDesignDraught() override { return FFormCurves->DesignDraught(); }
  void SetDesignDraught(double Value) override { FFormCurves->SetDesignDraught(Value); }
  TGeometryHighlightGroup GetHighlightGroup() const override;
  void HandleMessage(TGeoMessage& AMessage) override;
  IGeometryEditFrame* CreateEditFrame(void* AOwner) override;
  void UpdateObjectMenu(TGMenuItem&) override {}
  void PopulateObjectMenu(TGMenuItem&) override {}
  void DoSnapInfo(TGeometrySnapInfo& ASnapInfo) override;
  void Assign(const TGeometry& AGeometry) override;
  double SelectByPoint(const TPoint& ScreenPoint, IGraphics& View) override;
  bool SelectByRegion(const TRect& Region, IGraphics& View) override;
  using TGeometry::Draw;
  void Draw(IGraphics& View) override;
  void DrawRaw(IGraphics& View) override;
  void UnDraw(IGraphics& View) override;
  void PreviewDraw(IGraphics& View) override;
  void DrawWaterplane(IGraphics&) override {}
  // "[TCNMonohullFormCurves]", the node block, "Color=" and "Visible=" when not the defaults, and
  // an empty line.
  void Save(std::ostream& F) override;
  void Load(std::istream& F) override;
  void Evaluate(TCommand& ACommand) override;

protected:
  TMaxMin CalculateBoundsBox() override;

private:
  // Every point of every built curve's polyline, and its mirror image when mirrored, in order
  // until AVisit answers true.
  bool ForEachCurvePoint(const std::function<bool(const TMVector&)>& AVisit);

  std::unique_ptr<TCNMonohullFormCurves> FFormCurves;
};

const TGeometryClassDescriptor& GeoCNMonohullFormCurvesClass();

// The snap points an entity showing a monohull's form curves offers: each curve's points that are
// not selected, its point nearest the cursor (not while AOwner is being edited) and its crossings
// with the snap planes (not for AOwner's own edits). Network editors link through the network's own
// query instead and get nothing; ACurves is asked only after that check and may answer none.
void AddFormCurveSnapPoints(TGeometrySnapInfo& ASnapInfo, TGeometry* AOwner,
                            const std::function<TCNCurves*()>& ACurves);

} // namespace hulvane
