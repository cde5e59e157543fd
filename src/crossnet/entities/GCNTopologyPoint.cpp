/*
 * Puts a single network point into the document as an entity and lets the user create it by
 * clicking. The entity owns a node that holds the name, the three coordinate formulas and the
 * position. Drawing, snapping and the bounds box read the position through SafePosition, which
 * copes with formulas that fail, while the script coordinates report such a failure. Changed
 * formulas go through SetDefinitions, which handles undo and redrawing. The class descriptor
 * starts the creator, and the creator adds one entity from the clicked point.
 */
#include "crossnet/entities/GCNTopologyPoint.h"

#include <optional>
#include <sstream>
#include <utility>

#include "crossnet/entities/CNPlaneSections.h"
#include "crossnet/entities/GCNCurve.h"
#include "crossnet/entities/GCNCurveCreator.h"
#include "foundation/Exception.h"
#include "foundation/VectorArithmetic.h"
#include "foundation/ZtWinTools.h"
#include "model/GeometryFile.h"
#include "model/GeometryList.h"
#include "model/GeometrySetTexts.h"
#include "model/GeometrySettings.h"
#include "model/GeometrySnapInfo.h"
#include "model/PointInfo.h"
#include "model/document/GeometryInterface.h"
#include "script/Parser.h"
#include "view3d/OpenGLView.h"
#include "model/GeometryRename.h"

namespace hulvane {

namespace {

// Accepts a null entity and an entity without data, so callers can pass list items unchecked. The
// InheritsFrom test is what makes the static_cast valid.
TCNNode* CNTopologyPointEntityNode(TGeometry* AGeometry) {
  if (AGeometry == nullptr) return nullptr;
  TObject* Data = AGeometry->GetData();
  if (Data == nullptr || !Data->InheritsFrom(TCNNode::ClassInfo)) return nullptr;
  return static_cast<TCNNode*>(Data);
}

class TGeoCNTopologyPointClass : public TGeometryClassOf<TGeoCNTopologyPoint> {
public:
  std::string DataClassName() const override { return TCNTopologyPoint::ClassInfo.Name; }
  std::string EntityName() const override { return TGeoCNTopologyPoint::EntityTitle; }
  int IconIndex() const override { return TGeoCNTopologyPoint::Icon; }

  void CreateEntity(TGeometryList& AGeometryList) const override {
    // A pending network operation is ended before the new creator is made and installed in the
    // view.
    EndPendingCNOperation(AGeometryList);
    auto* Creator = CreateOperation<TGeoCNTopologyPointCreator>(&AGeometryList);
    InstallOperationInView(AGeometryList, Creator);
  }

  // The creation command starts the creator: points are placed by clicks in the view.
  void EvaluateClass(TCommand& ACommand, TGeometryList& GeoList) const override {
    if (ACommand.Processed() || !ACommand.Match("cmdCreateTGeoCNTopologyPoint", false)) return;
    CreateEntity(GeoList);
    ACommand.Return();
  }
};

} // namespace

const TGeometryClassDescriptor& GeoCNTopologyPointClass() {
  // One descriptor is built on the first call and shared from then on, so the returned reference
  // stays valid while the program runs.
  static const TGeoCNTopologyPointClass Class;
  return Class;
}

const TGeometryClassDescriptor& TGeoCNTopologyPoint::GeometryClass() const { return GeoCNTopologyPointClass(); }

TGeoCNTopologyPoint::TGeoCNTopologyPoint() : FPoint(std::make_unique<TCNTopologyPoint>()) {
  // The node must know its manager to find other nodes by name, and its rename callback captures
  // this. Both are set before SetName gives the node its first name.
  FPoint->SetManager(this);
  FPoint->OnRenamed = [this](TCNNode*) { NameChanged(); };
  SetName(DefaultName);
  FStyle.Include(gsCopy);
}

// The callback captures this, so it is removed before the member FPoint is destroyed.
TGeoCNTopologyPoint::~TGeoCNTopologyPoint() { FPoint->OnRenamed = nullptr; }

// --- the node manager

TCNNode* TGeoCNTopologyPoint::FindNode(const std::string& Name) {
  if (FOwner == nullptr) return nullptr;
  for (int I = 0; I < FOwner->Count(); ++I) {
    TGeometry* G = FOwner->GetObject(I);
    // Names are compared with SameText. A match without a network node does not end the search: a
    // later entity of the same name may still supply one.
    if (G == nullptr || !SameText(G->GetName(), Name)) continue;
    if (TCNNode* Node = CNTopologyPointEntityNode(G)) return Node;
  }
  return nullptr;
}

std::unique_ptr<TCNNodes> TGeoCNTopologyPoint::GetAllNodes() {
  // Without an owner the result is nullptr, not an empty list, so callers have to test it.
  if (FOwner == nullptr) return nullptr;
  // A surface entity's data is its surface node, so one pass over the data covers both.
  auto Nodes = std::make_unique<TCNNodeList>();
  for (int I = 0; I < FOwner->Count(); ++I)
    if (TCNNode* Node = CNTopologyPointEntityNode(FOwner->GetObject(I))) Nodes->Add(Node);
  return Nodes;
}

void TGeoCNTopologyPoint::TrackInfo(const TInfoMessage& AInfoMessage, std::unique_ptr<TObject> AGraphic) {
  TGeometry::TrackInfo(AInfoMessage, std::move(AGraphic));
}

void TGeoCNTopologyPoint::ClearInfo(const TObject* AObjectReference) { TGeometry::ClearInfo(AObjectReference); }

// --- naming and data

std::string TGeoCNTopologyPoint::GetName() const { return FPoint ? FPoint->Name() : FName; }

void TGeoCNTopologyPoint::SetName(const std::string& Value) {
  // The lambda is the step that stores the name in the node, which is where GetName reads it.
  RenameWithWrappedData(*this, Value, [&] { FPoint->SetName(Value); });
}

TObject* TGeoCNTopologyPoint::GetData() const { return FPoint.get(); }

TGeometryHighlightGroup TGeoCNTopologyPoint::GetHighlightGroup() const { return hgNone; }

TMVector TGeoCNTopologyPoint::SafePosition() const {
  try {
    return FPoint->Position();
  } catch (const std::exception&) {
    // A formula that cannot be evaluated (empty, or naming a deleted parameter) must not stop a
    // drawing or a bounds box: the last evaluated position stands in.
    return FPoint->StoredPosition();
  }
}

// The index is ignored, as the entity has a single point.
void TGeoCNTopologyPoint::AssignPointInfo(int, TPointInfo& APointInfo, IGraphics* View) {
  APointInfo.Assign(SafePosition(), false, View, true);
}

void TGeoCNTopologyPoint::DoSnapInfo(TGeometrySnapInfo& ASnapInfo) {
  // Network entities being edited reach the point through the network snap query instead.
  const TGeometryObject* Edited = ASnapInfo.EditObject();
  if (Edited != nullptr && (Edited->InheritsFrom(TGeoCNCurve::ClassInfo) ||
                            Edited->InheritsFrom(TGeoCNCurveCreator::ClassInfo) ||
                            Edited->InheritsFrom(TGeoCNTopologyPoint::ClassInfo)))
    return;
  if (ASnapInfo.SnapOptions().Contains(stPoint)) ASnapInfo.AddSnapPoint(SafePosition(), stPoint, this);
}

double TGeoCNTopologyPoint::Expression(const std::string& AExpression) {
  // A point has no named expressions, so every request ends in an exception that names the point
  // and the expression asked for.
  throw Exception("Crossnet Point " + GetName() + " has no expression \"" + AExpression + "\"");
}

void TGeoCNTopologyPoint::Query(TGeometryQuery&) {}

// --- file, undo, frame

void TGeoCNTopologyPoint::Save(std::ostream& F) {
  WriteGeoLine(F, "[" + std::string(TCNTopologyPoint::ClassInfo.Name) + "]");
  // The node's text is collected in memory first, because its line ends have to be converted
  // before it reaches the document stream.
  std::ostringstream Block;
  FPoint->WriteDataToFile(Block);
  // The network writes its lines with LF; the document's lines end in CR LF.
  F << GeoCRLFText(Block.str());
  // Colour and visibility are written only when they differ from the plain state, so a file
  // without these keys means no own colour and vmShow.
  if (HasColor()) WriteGeoLine(F, "Color=" + ColorToString(Color()));
  if (Visible() != vmShow) WriteGeoLine(F, "Visible=" + VisibilityToText(Visible()));
  WriteGeoLine(F, "");
}

void TGeoCNTopologyPoint::Load(std::istream& F) {
  // The node takes its own lines from the stream first; the loop below reads on from where it
  // stopped. Calling them the other way round would feed the node's lines to the loop.
  FPoint->ReadDataFromFile(F);
  FName = FPoint->Name();
  std::string Line;
  // Ends when no line can be read or at the first line that does not split into a key and a value.
  // Unknown keys are passed over, but a colour that cannot be read raises EReadError.
  while (ReadGeoLine(F, Line)) {
    const std::optional<TGeoKeyValue> Key = SplitGeoKeyLine(Line);
    if (!Key) break;
    if (Key->Is("Color")) {
      const std::optional<TColor> Colour = StringToColor(Key->Value);
      if (!Colour) throw EReadError("Invalid colour in line \"" + Line + "\"");
      SetColor(*Colour);
    } else if (Key->Is("Visible")) {
      SetVisible(TextToVisibility(Line));
    }
  }
}

void TGeoCNTopologyPoint::Assign(const TGeometry& AGeometry) {
  TGeoDraggable::Assign(AGeometry);
  if (const auto* Source = dynamic_cast<const TGeoCNTopologyPoint*>(&AGeometry)) {
    // The node's content is assigned, not the pointer, so each entity keeps its own node with its
    // own manager and callback.
    FPoint->Assign(*Source->FPoint);
    FName = FPoint->Name();
  }
}

void TGeoCNTopologyPoint::Evaluate(TCommand& ACommand) {
  TGeoDraggable::Evaluate(ACommand);
  if (ACommand.Processed()) return;
  const bool Assignment = ACommand.IsAssignment();
  struct TDefinitionMember {
    const char* Spec;
    int Axis;
  };
  static const TDefinitionMember Definitions[] = {
      {"*.DefinitionX", 0}, {"*.DefinitionY", 1}, {"*.DefinitionZ", 2}};
  for (const TDefinitionMember& Member : Definitions) {
    if (ACommand.Match(Member.Spec, vtString, true)) {
      // All three formulas are fetched because SetDefinitions takes them together. For
      // "*.DefinitionY" Target refers to Y, so an assignment replaces Y and passes X and Z on as
      // they were. A plain read returns the formula in double quotes.
      std::string X = FPoint->DefinitionX(), Y = FPoint->DefinitionY(), Z = FPoint->DefinitionZ();
      std::string& Target = Member.Axis == 0 ? X : Member.Axis == 1 ? Y : Z;
      if (Assignment) {
        Target = ACommand.AssignedValue()->StringValue();
        SetDefinitions(X, Y, Z);
        ACommand.Return();
      } else {
        ACommand.Return("\"" + Target + "\"");
      }
      return;
    }
    // A Match that returns false may still have finished the command; the remaining names must
    // then not be tried.
    if (ACommand.Processed()) return;
  }
  static const char* const Coordinates[] = {"*.X", "*.Y", "*.Z"};
  for (int Axis = 0; Axis < 3; ++Axis) {
    if (ACommand.Match(Coordinates[Axis], vtFloat, false)) {
      try {
        // Uses Position and not SafePosition: a script should get an error for a formula that
        // cannot be evaluated, not the last stored coordinate.
        const TMVector P = FPoint->Position();
        ACommand.Return(Axis == 0 ? P.X : Axis == 1 ? P.Y : P.Z);
      } catch (const Exception& E) {
        ACommand.Error(GetName() + ": " + E.Message());
      }
      return;
    }
    if (ACommand.Processed()) return;
  }
}

IGeometryEditFrame* TGeoCNTopologyPoint::CreateEditFrame(void* AOwner) {
  return CreateRegisteredEditFrame("TCNTopologyPointFrame", *this, AOwner);
}

void TGeoCNTopologyPoint::PopulateObjectMenu(TGMenuItem&) {}

void TGeoCNTopologyPoint::SetDefinitions(const std::string& AX, const std::string& AY, const std::string& AZ) {
  // The three formulas change under a single ModifyUndo, so one undo step covers them. Undraw
  // needs the old position and Draw the new one, hence their places around the change.
  ModifyUndo();
  Undraw();
  FPoint->SetDefinitionX(AX);
  FPoint->SetDefinitionY(AY);
  FPoint->SetDefinitionZ(AZ);
  GeometryChange(true);
  Draw();
}

// --- drawing

void TGeoCNTopologyPoint::Draw(IGraphics& View) {
  const TMVector P = SafePosition();
  View.EditHandle(P.X, P.Y, P.Z, eiCircle);
}

void TGeoCNTopologyPoint::UnDraw(IGraphics& View) { Draw(View); }

void TGeoCNTopologyPoint::PreviewDraw(IGraphics& View) { Draw(View); }

void TGeoCNTopologyPoint::DrawHighlight(IGraphics&) {}

TMaxMin TGeoCNTopologyPoint::CalculateBoundsBox() {
  const TMVector P = SafePosition();
  // Gives the box of a single point some extent. For a point at X = 2 it runs from 1.9999 to
  // 2.0001, and likewise in Y and Z.
  constexpr double Margin = 1e-4;
  TMaxMin Box;
  Box.Add(TMVector{P.X - Margin, P.Y - Margin, P.Z - Margin});
  Box.Add(TMVector{P.X + Margin, P.Y + Margin, P.Z + Margin});
  return Box;
}

// --- dragging

void TGeoCNTopologyPoint::BeginEdit(const TPoint&, const TMVector&, const TMVector&, TShiftState, IGraphics&) {
  FEditPoint = SafePosition();
}

void TGeoCNTopologyPoint::DoEdit(const TPoint&, const TMVector&, const TMVector&, TShiftState, IGraphics&) {
  if (FFrame != nullptr) FFrame->UpdateFrame();
}

void TGeoCNTopologyPoint::EndEdit(const TPoint&, const TMVector&, const TMVector&, TShiftState, IGraphics&) {}

// --- the creator

TGeoCNTopologyPointCreator::TGeoCNTopologyPointCreator(TGeometryList* AList) : TGeoDraggableCreator(AList) {}

void TGeoCNTopologyPointCreator::InitialiseOptions() {
  // One click is enough: the action runs on the first point, and the creator then resets, ready
  // for the next one.
  FClickStyle = csFirstClick;
  FMinimumPointsStyle = 1;
  FActionStyle = asActThenReset;
}

void TGeoCNTopologyPointCreator::PerformAction(TShiftState, TGeoDraggableCreateStatus&) {
  // Both tests guard what follows: the entity needs a list to join, and GetPoint(0) needs at least
  // one clicked point.
  if (FOwner == nullptr || ClickedPoints().Count() == 0) return;
  Undraw();
  auto Entity = std::make_unique<TGeoCNTopologyPoint>();
  // The position is set while the entity still belongs to this method; Add then moves it into the
  // list, and drawing goes through the pointer that Add returns.
  Entity->Point().SetPosition(vecmath::Vec(*ClickedPoints().GetPoint(0)));
  TGeometry* Added = FOwner->Add(std::move(Entity));
  if (Added != nullptr) Added->Draw();
}

} // namespace hulvane
