/*
 * Puts a monohull form-curves node into the document as an entity and hands drawing, bounds,
 * naming and storage on to that node. SetEndOptions and SetParameter follow one order: undraw the
 * old curves, change the node, report the change, draw again. Picking by point and by region share
 * one walk over the built polylines, while snapping sits in a free function that takes its curves
 * through a callback, so other entities can use it. Script commands meet the class first, for
 * creation, and then the entity, for its members.
 */
#include "hullgen/monohull/ParameterMembers.h"
#include "hullgen/monohull/GCNMonohullFormCurves.h"

#include <cmath>
#include <sstream>

#include "crossnet/entities/GCNCurve.h"
#include "crossnet/entities/CNSurfaceEntityParts.h"
#include "crossnet/entities/GCNCurveCreator.h"
#include "crossnet/entities/GCNTopologyPoint.h"
#include "foundation/Exception.h"
#include "foundation/ScreenGeometry.h"
#include "foundation/ZtColors.h"
#include "kernel/PolylineAlgorithms.h"
#include "model/GeometryFile.h"
#include "model/GeometryList.h"
#include "model/GeometryMessages.h"
#include "model/GeometryRename.h"
#include "model/GeometrySetTexts.h"
#include "model/GeometrySnapInfo.h"
#include "script/Parser.h"
#include "script/kernel/KernelScriptingTools.h"

namespace hulvane {

namespace {

class TGeoCNMonohullFormCurvesClass : public TGeometryClassOf<TGeoCNMonohullFormCurves> {
public:
  // Save writes this same name as the section heading, so the two must keep coming from the node's
  // ClassInfo.
  std::string DataClassName() const override { return TCNMonohullFormCurves::ClassInfo.Name; }
  std::string EntityName() const override { return TGeoCNMonohullFormCurves::EntityTitle; }
  int IconIndex() const override { return TGeoCNMonohullFormCurves::Icon; }
  // Scripts make one with "New CNMonohullFormCurves"; the class has no interactive creator.
  void EvaluateClass(TCommand& ACommand, TGeometryList& GeoList) const override {
    if (ACommand.Processed()) return;
    // An identifier query only asks whether the name is known, so it is answered in any letter
    // case and nothing is created.
    if (ACommand.Format() == cfIdentifierQuery) {
      if (ACommand.First() != nullptr && UpperCase(ACommand.First()->Name()) == "CNMONOHULLFORMCURVES")
        ACommand.Return(iqClass);
      return;
    }
    std::unique_ptr<TCommandInstance> Created;
    if (ACommand.MatchNew("CNMonohullFormCurves", Created, false)) {
      auto Entity = std::make_unique<TGeoCNMonohullFormCurves>();
      TGeomStyles Styles = Entity->Style();
      // Read, extended and written back, so that the styles set by the constructor are kept.
      Styles.Include(gsDoNotPurge);
      Entity->SetStyle(Styles);
      // Taken while the entity is still outside the list, so that the default name it was
      // constructed with does not count as a clash with itself.
      Entity->SetName(GeoList.UniqueName(TGeoCNMonohullFormCurves::DefaultName));
      // The list owns the entity from here; only the returned pointer may be used afterwards.
      TGeometry* Added = GeoList.Add(std::move(Entity));
      ACommand.Return(MakeAlias(&GeoList, Added));
    }
  }
};

} // namespace

const TGeometryClassDescriptor& GeoCNMonohullFormCurvesClass() {
  // Built at the first call and kept for the whole run, so the reference stays valid for callers
  // that hold it.
  static const TGeoCNMonohullFormCurvesClass Class;
  return Class;
}

const TGeometryClassDescriptor& TGeoCNMonohullFormCurves::GeometryClass() const {
  return GeoCNMonohullFormCurvesClass();
}

TGeoCNMonohullFormCurves::TGeoCNMonohullFormCurves() : FFormCurves(std::make_unique<TCNMonohullFormCurves>()) {
  FFormCurves->SetManager(this);
  // Set before the first SetName, which needs the node to exist already. The callback holds this,
  // so it must not outlive the entity.
  FFormCurves->OnRenamed = [this](TCNNode*) { NameChanged(); };
  SetName(DefaultName);
  FStyle.Include(gsCopy);
  // A half hull: shown and picked on both sides when mirrored.
  FStyle.Include(gsHasMirrored);
}

// The callback points at this entity; clearing it first keeps a rename during the node's
// destruction from calling into a half-destroyed object.
TGeoCNMonohullFormCurves::~TGeoCNMonohullFormCurves() { FFormCurves->OnRenamed = nullptr; }

void TGeoCNMonohullFormCurves::SetEndOptions(TCNMonoHullFormCurvesEndOptions Value) {
  // An equal value leaves here, before an undo record that would undo nothing is made.
  if (Value == FFormCurves->EndOptions()) return;
  ModifyUndo();
  // Has to come while the node still holds the old ends, since undrawing goes through the node's
  // current curves.
  Undraw();
  FFormCurves->SetEndOptions(Value);
  GeometryChange(true);
  Redraw();
}

bool TGeoCNMonohullFormCurves::SetParameter(const std::string& AName, const TParameterValue& AValue) {
  TParameter* Parameter = FFormCurves->Parameters().GetParameterByName(AName);
  // Tested before Undraw, so an unknown name leaves the view and the document untouched.
  if (Parameter == nullptr) return false;
  Undraw();
  Parameter->SetValue(AValue);
  // No undo record, but the document learns of the change, so that closing it asks to save.
  GeometryChange(true);
  Redraw();
  // With no side panel open, or one that does not show parameters, the cast gives null and nothing
  // is refreshed.
  if (auto* View = dynamic_cast<IMonohullFormCurvesParametersView*>(Frame())) View->UpdateParameters();
  return true;
}

TCNNode* TGeoCNMonohullFormCurves::FindNode(const std::string& Name) { return CNFindNodeAmong(FOwner, Name); }

std::unique_ptr<TCNNodes> TGeoCNMonohullFormCurves::GetAllNodes() { return CNAllNodesAmong(FOwner); }

// The node holds the real name; FName is answered only when there is no node.
std::string TGeoCNMonohullFormCurves::GetName() const { return FFormCurves ? FFormCurves->Name() : FName; }

void TGeoCNMonohullFormCurves::SetName(const std::string& Value) {
  RenameWithWrappedData(*this, Value, [&] {
    FFormCurves->SetName(Value);
    // The curves carry the name: they are built again under the new one.
    FFormCurves->Change();
  });
}

TGeometryHighlightGroup TGeoCNMonohullFormCurves::GetHighlightGroup() const { return hgCurve; }

void TGeoCNMonohullFormCurves::HandleMessage(TGeoMessage& AMessage) {
  TGeometry::HandleMessage(AMessage);
  // Waits for the post-copy message because during Assign the other copied entities may not be in
  // the document yet.
  if (AMessage.InheritsFrom(TGeoPostCopyMessage::ClassInfo)) FFormCurves->ResolveReferencesPostCopy();
}

IGeometryEditFrame* TGeoCNMonohullFormCurves::CreateEditFrame(void* AOwner) {
  return CreateRegisteredEditFrame("TCNMonohullFormCurvesFrame", *this, AOwner);
}

TMaxMin TGeoCNMonohullFormCurves::CalculateBoundsBox() { return FFormCurves->Size(); }

void TGeoCNMonohullFormCurves::Assign(const TGeometry& AGeometry) {
  TGeometry::Assign(AGeometry);
  if (const auto* Source = dynamic_cast<const TGeoCNMonohullFormCurves*>(&AGeometry)) {
    // The whole definition: the node's own Assign leaves the ends and the styles out, which a
    // copy or an undo record must keep.
    FFormCurves->CopyDefinition(*Source->FFormCurves);
    // Kept equal to the node's name, as Load does too.
    FName = FFormCurves->Name();
  }
}

// Answers true as soon as a visitor does, so a visitor that wants all the points must answer
// false. Only polyline points are visited, not the segments between them. A mirrored point (10, 3,
// 2) is followed by (10, -3, 2); a hidden entity visits nothing.
bool TGeoCNMonohullFormCurves::ForEachCurvePoint(const std::function<bool(const TMVector&)>& AVisit) {
  if (Visible() == vmHide) return false;
  const bool Mirror = Mirrored();
  TCNCurves& Curves = FFormCurves->Curves();
  for (int I = 0; I < Curves.Count(); ++I) {
    TCNCurve* Curve = Curves.GetCurve(I);
    if (Curve == nullptr) continue;
    TPolyline& Line = Curve->Representation();
    for (int J = 0; J < Line.Count(); ++J) {
      const TRPoint* P = Line.GetPoint(J);
      if (AVisit({P->X, P->Y, P->Z})) return true;
      if (Mirror && AVisit({P->X, -P->Y, P->Z})) return true;
    }
  }
  return false;
}

double TGeoCNMonohullFormCurves::SelectByPoint(const TPoint& ScreenPoint, IGraphics& View) {
  // Returned unchanged when the entity is hidden or has no points, so that it loses against any
  // real distance on the screen. A point 3 across and 4 down from the cursor gives 5.
  double Result = 1e33;
  ForEachCurvePoint([&](const TMVector& P) {
    const TPoint S = View.WorldToScreen(P);
    const double DX = double(S.X - ScreenPoint.X), DY = double(S.Y - ScreenPoint.Y);
    Result = std::min(Result, std::sqrt(DX * DX + DY * DY));
    return false;
  });
  return Result;
}

bool TGeoCNMonohullFormCurves::SelectByRegion(const TRect& Region, IGraphics& View) {
  // One point inside the region is enough, and the walk ends there.
  return ForEachCurvePoint([&](const TMVector& P) { return PointInRect(View.WorldToScreen(P), Region); });
}

void AddFormCurveSnapPoints(TGeometrySnapInfo& ASnapInfo, TGeometry* AOwner,
                            const std::function<TCNCurves*()>& ACurves) {
  TGeometryObject* Editor = ASnapInfo.EditObject();
  // With nothing being edited the casts of a null editor give null, and the snap points are
  // offered.
  if (dynamic_cast<TGeoCNCurve*>(Editor) != nullptr || dynamic_cast<TGeoCNCurveCreator*>(Editor) != nullptr ||
      dynamic_cast<TGeoCNTopologyPoint*>(Editor) != nullptr)
    return;
  TCNCurves* Curves = ACurves();
  if (Curves == nullptr) return;
  const TGeometrySnapOptions Options = ASnapInfo.SnapOptions();
  for (int C = 0; C < Curves->Count(); ++C) {
    TCNCurve* Curve = Curves->GetCurve(C);
    // An empty curve has no nearest point, so it is passed over before the searches below.
    if (Curve == nullptr || Curve->Count() == 0) continue;
    if (Options.Contains(stPoint))
      for (int I = 0; I < Curve->Count(); ++I) {
        TCNPoint* P = Curve->GetPoint(I);
        // A selected point is left out so that it does not offer its own position as a target.
        if (!P->Selected()) ASnapInfo.AddSnapPoint(P->Position(), stPoint, AOwner);
      }
    if (Options.Contains(stCurve) && !AOwner->Editing()) {
      TMVector Closest;
      NearestCurvePointToScreenPoint(ASnapInfo.ScreenPoint(), *Curve, ASnapInfo.View(), Closest);
      ASnapInfo.AddSnapPoint(Closest, stCurve, AOwner);
    }
    // Looks at the snap's edit object and not at Editing() as the curve snap does, so the two
    // conditions can differ for one owner.
    if (Options.Contains(stPlaneIntersection) && Editor != AOwner) {
      TMPlanes& Planes = ASnapInfo.IntersectionPlanes();
      for (int I = 0; I < Planes.Count(); ++I) {
        // A curve can cross one plane several times, and each crossing becomes a snap point; a
        // null result counts as no crossing.
        std::unique_ptr<TPolyline> Crossings = CurvePlaneIntersections(Planes.GetPlane(I), Curve->Representation());
        for (int J = 0; Crossings && J < Crossings->Count(); ++J)
          ASnapInfo.AddSnapPoint(*Crossings->GetPoint(J), stPlaneIntersection, AOwner);
      }
    }
  }
}

void TGeoCNMonohullFormCurves::DoSnapInfo(TGeometrySnapInfo& ASnapInfo) {
  AddFormCurveSnapPoints(ASnapInfo, this, [this] { return &FFormCurves->Curves(); });
}

void TGeoCNMonohullFormCurves::Draw(IGraphics& View) { FFormCurves->Draw(View); }
void TGeoCNMonohullFormCurves::DrawRaw(IGraphics& View) { FFormCurves->Draw(View); }
// The same call as Draw, so it covers the old picture only while the node still has the shape that
// was drawn.
void TGeoCNMonohullFormCurves::UnDraw(IGraphics& View) { FFormCurves->Draw(View); }
void TGeoCNMonohullFormCurves::PreviewDraw(IGraphics& View) { FFormCurves->Draw(View); }

void TGeoCNMonohullFormCurves::Save(std::ostream& F) {
  WriteGeoLine(F, "[" + std::string(TCNMonohullFormCurves::ClassInfo.Name) + "]");
  // Collected as text first, so that GeoCRLFText can convert the line ends of the whole block at
  // once.
  std::ostringstream Block;
  FFormCurves->WriteDataToFile(Block);
  F << GeoCRLFText(Block.str());
  if (HasColor()) WriteGeoLine(F, "Color=" + ColorToString(Color()));
  if (Visible() != vmShow) WriteGeoLine(F, "Visible=" + VisibilityToText(Visible()));
  // The empty line closes the section: it holds no key, which is what ends the loop in Load.
  WriteGeoLine(F, "");
}

void TGeoCNMonohullFormCurves::Load(std::istream& F) {
  // The node takes its own block first; what it leaves in the stream are the entity's lines, in
  // the order Save wrote them.
  FFormCurves->ReadDataFromFile(F);
  FName = FFormCurves->Name();
  std::string Line;
  while (ReadGeoLine(F, Line)) {
    const std::optional<TGeoKeyValue> Key = SplitGeoKeyLine(Line);
    if (!Key) break;
    // Other keys are passed over without ending the section.
    if (Key->Is("Color") || Key->Is("Visible")) ReadGeometryKey(*this, *Key);
  }
}

void TGeoCNMonohullFormCurves::Evaluate(TCommand& ACommand) {
  TGeometry::Evaluate(ACommand);
  if (ACommand.Processed()) return;
  TCNMonohullFormCurves& Node = *FFormCurves;
  if (ACommand.Match("*.EndOptions", vtString, true)) {
    if (ACommand.IsAssignment()) {
      SetEndOptions(MonohullEndOptionsFromText(ACommand.AssignedValue()->StringValue()));
      ACommand.Return();
    } else {
      ACommand.Return(MonohullEndOptionsText(Node.EndOptions()));
    }
    return;
  }
  // A Match that answers false may still have processed the command, so this is asked again before
  // the next members are tried.
  if (ACommand.Processed()) return;
  if (ACommand.Match("*.CurveCount", true)) {
    ACommand.Return(int32_t(Node.Curves().Count()));
    return;
  }
  if (ACommand.Match("*.CurveName(i)", true)) {
    TCommandComponent& Member = *ACommand.GetComponent(1);
    // With 5 curves the index runs from 0 to 4; with none the upper bound is -1 and no index
    // passes.
    if (!Member.RangeCheck(int32_t{0}, int32_t(Node.Curves().Count() - 1), 0)) return;
    ACommand.Return("\"" + Node.Curves().GetNode(kernelscripting::IntParameter(Member))->Name() + "\"");
    return;
  }
  if (ACommand.Match("*.KeyPoint(i)", true)) {
    TCommandComponent& Member = *ACommand.GetComponent(1);
    if (!Member.RangeCheck(int32_t{0}, int32_t(TCNMonohullFormCurves::KeyPointCount - 1), 0)) return;
    const int Index = kernelscripting::IntParameter(Member);
    // An index within range can still name a key point that has not been built, which is reported
    // as an error and not as a position.
    if (const TRPoint* P = Node.KeyPoint(Index))
      ACommand.Return(TMVector{P->X, P->Y, P->Z});
    else
      ACommand.Error("Key point " + std::to_string(Index) + " is not built");
    return;
  }
  if (ACommand.Match("*.SaveCurves(s)", true)) {
    Node.SaveCurvesToFile(ACommand.GetComponent(1)->Parameters().GetVariable(0)->StringValue());
    ACommand.Return();
    return;
  }
  // The fixed members above win over a parameter of the same name. What is left is looked up in
  // the parameter list, and a write goes through SetParameter, so a script's change redraws the
  // entity and refreshes an open panel.
  if (ACommand.Processed()) return;
  // The parameters of the list by name.
  EvaluateParameterMembers(
      ACommand, Node.Parameters(),
      [](const TParameter& P) { return P.Name() == "BowStyle" || P.Name() == "SternStyle"; },
      [](const TParameter& P) { return P.Name() == "KeelForward"; },
      [this](const std::string& AName, const TParameterValue& AValue) { SetParameter(AName, AValue); });
}

} // namespace hulvane
