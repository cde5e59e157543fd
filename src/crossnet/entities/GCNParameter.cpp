/*
 * Keeps one named number of the curve network as a document entity and acts as the manager through
 * which that number finds other nodes. Names and node lists are resolved by walking the owning
 * geometry list, so without an owner there are none. The node holds the real name and value; FName
 * only mirrors its name and is read back after a load or an assign. A value change, typed or
 * scripted, goes through SetValue, which takes the undo record first.
 */
#include "crossnet/entities/GCNParameter.h"

#include <sstream>

#include "foundation/ZtWinTools.h"
#include "model/GeometryFile.h"
#include "model/GeometryList.h"
#include "script/Parser.h"
#include "model/GeometryRename.h"

namespace hulvane {

namespace {

// GetData is virtual and may do work: a surface entity brings its network surface up to date
// inside it. Entities whose data is no network node give nullptr.
TCNNode* CNParameterEntityNode(TGeometry* AGeometry) {
  if (AGeometry == nullptr) return nullptr;
  TObject* Data = AGeometry->GetData();
  if (Data == nullptr || !Data->InheritsFrom(TCNNode::ClassInfo)) return nullptr;
  return static_cast<TCNNode*>(Data);
}

class TGeoCNParameterClass : public TGeometryClassOf<TGeoCNParameter> {
public:
  std::string DataClassName() const override { return TCNParameter::ClassInfo.Name; }
  std::string EntityName() const override { return TGeoCNParameter::EntityTitle; }
  int IconIndex() const override { return TGeoCNParameter::Icon; }
};

} // namespace

const TGeometryClassDescriptor& GeoCNParameterClass() {
  static const TGeoCNParameterClass Class;
  return Class;
}

const TGeometryClassDescriptor& TGeoCNParameter::GeometryClass() const { return GeoCNParameterClass(); }

TGeoCNParameter::TGeoCNParameter() : FParameter(std::make_unique<TCNParameter>()) {
  FParameter->SetManager(this);
  FParameter->OnRenamed = [this](TCNNode*) { NameChanged(); };
  SetName(DefaultName);
  FStyle.Include(gsHiddenData);
  // Without it a typed value would leave no undo record.
  FStyle.Include(gsCopy);
}

// The node is destroyed after this body, so its callback, which captures this, is cut first.
TGeoCNParameter::~TGeoCNParameter() { FParameter->OnRenamed = nullptr; }

void TGeoCNParameter::SetValue(double AValue) {
  // The undo record must be taken while the node still holds the old value.
  ModifyUndo();
  FParameter->SetValue(AValue);
  GeometryChange(true);
}

TCNNode* TGeoCNParameter::FindNode(const std::string& Name) {
  if (FOwner == nullptr) return nullptr;
  return CNParameterEntityNode(FOwner->GetObjectByName(Name));
}

std::unique_ptr<TCNNodes> TGeoCNParameter::GetAllNodes() {
  if (FOwner == nullptr) return nullptr;
  auto Nodes = std::make_unique<TCNNodeList>();
  for (int I = 0; I < FOwner->Count(); ++I)
    if (TCNNode* Node = CNParameterEntityNode(FOwner->GetObject(I))) Nodes->Add(Node);
  return Nodes;
}

std::string TGeoCNParameter::GetName() const { return FParameter ? FParameter->Name() : FName; }

void TGeoCNParameter::SetName(const std::string& Value) {
  RenameWithWrappedData(*this, Value, [&] { FParameter->SetName(Value); });
}

TObject* TGeoCNParameter::GetData() const { return FParameter.get(); }

void TGeoCNParameter::SetSelected(bool) { TGeometry::SetSelected(false); }

void TGeoCNParameter::Assign(const TGeometry& AGeometry) {
  TGeometry::Assign(AGeometry);
  if (const auto* Source = dynamic_cast<const TGeoCNParameter*>(&AGeometry)) {
    // Only another parameter supplies a node to copy; for any other source the base part alone is
    // taken over.
    FParameter->Assign(*Source->FParameter);
    FName = FParameter->Name();
  }
}

void TGeoCNParameter::Save(std::ostream& F) {
  WriteGeoLine(F, "[" + std::string(TCNParameter::ClassInfo.Name) + "]");
  // The node writes into a string first, so that its text can pass through GeoCRLFText before it
  // reaches the file.
  std::ostringstream Block;
  FParameter->WriteDataToFile(Block);
  F << GeoCRLFText(Block.str());
  WriteGeoLine(F, "");
}

void TGeoCNParameter::Load(std::istream& F) {
  FParameter->ReadDataFromFile(F);
  FName = FParameter->Name();
}

void TGeoCNParameter::Evaluate(TCommand& ACommand) {
  TGeometry::Evaluate(ACommand);
  if (ACommand.Processed()) return;
  if (ACommand.Match("*.Value", vtFloat, true)) {
    if (ACommand.IsAssignment()) {
      SetValue(ACommand.AssignedValue()->FloatValue());
      ACommand.Return();
    } else {
      ACommand.Return(Value());
    }
  }
}

} // namespace hulvane
