#pragma once
// The document entity of a named number of the curve network, on which the formulas of topology
// points depend. It draws nothing, is never selected and never purged; the user sees and edits
// all of a document's parameters in the parameters window.
#include <memory>
#include <string>
#include <utility>

#include "crossnet/network/CrossnetNode.h"
#include "crossnet/network/CrossnetParameters.h"
#include "model/Geometry.h"
#include "model/GeometryClasses.h"

namespace hulvane {

class TGeoCNParameter : public TGeometry, public ICNManager {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoCNParameter", &TGeometry::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  const TGeometryClassDescriptor& GeometryClass() const override;

  // The same title as the topology point's.
  static constexpr const char* EntityTitle = "Crossnet Point";
  static constexpr int Icon = 59;
  static constexpr const char* DefaultName = "CNParameter1";

  TGeoCNParameter();
  ~TGeoCNParameter() override;

  TCNParameter& Parameter() const { return *FParameter; }
  double Value() const { return FParameter->Value(); }
  // One undo record; the dependants follow at the next update.
  void SetValue(double AValue);

  TCNNode* FindNode(const std::string& Name) override;
  std::unique_ptr<TCNNodes> GetAllNodes() override;
  void TrackInfo(const TInfoMessage& AInfoMessage, std::unique_ptr<TObject> AGraphic) override {
    TGeometry::TrackInfo(AInfoMessage, std::move(AGraphic));
  }
  void ClearInfo(const TObject* AObjectReference) override { TGeometry::ClearInfo(AObjectReference); }

  std::string GetName() const override;
  void SetName(const std::string& Value) override;
  TObject* GetData() const override;
  // Always passes false on: a parameter is never selected.
  void SetSelected(bool Value) override;
  bool RequiresPurge() override { return false; }
  void Assign(const TGeometry& AGeometry) override;
  // The node block only: no colour or visibility lines.
  void Save(std::ostream& F) override;
  void Load(std::istream& F) override;
  // "Name.Value" reads the value; "Name.Value = v" sets it as a typed value does.
  void Evaluate(TCommand& ACommand) override;

private:
  std::unique_ptr<TCNParameter> FParameter;
};

const TGeometryClassDescriptor& GeoCNParameterClass();

} // namespace hulvane
