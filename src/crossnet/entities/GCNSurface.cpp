#include "crossnet/entities/GCNSurface.h"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <optional>
#include <sstream>

#include "crossnet/entities/CNSurfaceRepresentation.h"
#include "crossnet/entities/GCNCurve.h"
#include "crossnet/network/CrossnetCurve.h"
#include "crossnet/network/CrossnetEdge.h"
#include "crossnet/network/Manifold.h"
#include "crossnet/network/SurfaceManifold.h"
#include "crossnet/surface/CNSurface.h"
#include "entities/curves/GeoPline.h"
#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/ZtWinTools.h"
#include "foundation/PlatformServices.h"
#include "foundation/ZtWinTools.h"
#include "kernel/BSpline.h"
#include "kernel/BSplineSurface.h"
#include "kernel/Curve.h"
#include "kernel/GregorySurface.h"
#include "kernel/PolygonList.h"
#include "kernel/Surface.h"
#include "kernel/SurfaceList.h"
#include "model/GeometryFile.h"
#include "model/GeometryList.h"
#include "model/GeometryMenu.h"
#include "model/GeometryQuery.h"
#include "model/GeometrySetTexts.h"
#include "model/GeometrySettings.h"
#include "script/Parser.h"
#include "script/kernel/CrossnetScripting.h"
#include "view3d/OpenGLView.h"

namespace hulvane {

namespace {

std::string CNSurfaceEntityUpper(std::string S) {
  for (char& C : S) C = static_cast<char>(std::toupper(static_cast<unsigned char>(C)));
  return S;
}

std::string CNSurfaceEntityTime() {
  const std::time_t Now = std::time(nullptr);
  std::tm Local{};
  localtime_r(&Now, &Local);
  char Text[16];
  std::strftime(Text, sizeof Text, "%H:%M:%S", &Local);
  return Text;
}

TCNNode* CNSurfaceEntityNode(TGeometry* AGeometry) {
  if (AGeometry == nullptr) return nullptr;
  TObject* Data = AGeometry->GetData();
  if (Data == nullptr || !Data->InheritsFrom(TCNNode::ClassInfo)) return nullptr;
  return static_cast<TCNNode*>(Data);
}

// The data of an entity without bringing it up to date: the surface entities' data would
// regenerate their surfaces while the manager merely looks for names.
TCNNode* CNSurfaceEntityNodeQuiet(TGeometry* AGeometry) {
  if (auto* Surface = dynamic_cast<TGeoCNSurface*>(AGeometry)) return &Surface->Surface();
  return CNSurfaceEntityNode(AGeometry);
}

// The alias parameter of "Curves.Add(a)" and its siblings as an entity of the list that holds it;
// nullptr after reporting the error.
TGeometry* CNSurfaceAliasEntity(TCommand& ACommand, TVariable& AParameter) {
  static constexpr const char* Invalid =
      "Entity is not a valid geometry entity, perhaps the variable has an invalid reference";
  const TAlias Alias = AParameter.AliasValue();
  auto* List = dynamic_cast<TGeometryList*>(Alias.Module);
  auto* Entity = dynamic_cast<TGeometry*>(Alias.Instance);
  if (List == nullptr || Entity == nullptr || List->IndexOf(Entity) < 0) {
    ACommand.Error(Invalid);
    return nullptr;
  }
  return Entity;
}

TCNCurve* CNSurfaceAliasCurve(TCommand& ACommand, TVariable& AParameter) {
  TGeometry* Entity = CNSurfaceAliasEntity(ACommand, AParameter);
  if (Entity == nullptr) return nullptr;
  auto* Curve = dynamic_cast<TGeoCNCurve*>(Entity);
  if (Curve == nullptr) {
    ACommand.Error("Entity is not an Crossnet Curve");
    return nullptr;
  }
  return &Curve->CNCurve();
}

// Every entity of the list is a surface entity of the B-spline kinds; the selected ones in order.
std::vector<TGeoCNSurface*> CNSurfaceSelection(TGeometryList& AList, bool& AllBSpline) {
  std::vector<TGeoCNSurface*> Result;
  AllBSpline = true;
  for (int I = 0; I < AList.Count(); ++I) {
    TGeometry* G = AList.GetObject(I);
    if (G == nullptr || !G->Selected()) continue;
    auto* S = dynamic_cast<TGeoCNSurface*>(G);
    if (S == nullptr || !S->IsBSplineSurfaces()) AllBSpline = false;
    if (S != nullptr) Result.push_back(S);
  }
  return Result;
}

void CNSurfaceRunOnSelection(TObject* Sender, bool (TGeoCNSurface::*AHandler)(TObject*)) {
  auto* Item = dynamic_cast<TGMenuItem*>(Sender);
  if (Item == nullptr || Item->FList == nullptr) return;
  bool AllBSpline = false;
  const std::vector<TGeoCNSurface*> Surfaces = CNSurfaceSelection(*Item->FList, AllBSpline);
  for (TGeoCNSurface* S : Surfaces) TGeoCNSurface::ReplaceBy(*S, AHandler, nullptr);
}

class TGeoCNSurfaceClass : public TGeometryClassOf<TGeoCNSurface> {
public:
  std::string DataClassName() const override { return TCNSurface::ClassInfo.Name; }
  std::string EntityName() const override { return TGeoCNSurface::EntityTitle; }
  int IconIndex() const override { return TGeoCNSurface::Icon; }

  void EvaluateClass(TCommand& ACommand, TGeometryList& GeoList) const override {
    if (ACommand.Processed()) return;
    if (ACommand.Format() == cfIdentifierQuery) {
      if (ACommand.First() != nullptr && CNSurfaceEntityUpper(ACommand.First()->Name()) == "CNSURFACE")
        ACommand.Return(iqClass);
      return;
    }
    std::unique_ptr<TCommandInstance> Created;
    if (ACommand.MatchNew("cnsurface", Created, false)) {
      auto Surface = std::make_unique<TGeoCNSurface>();
      TGeomStyles Styles = Surface->Style();
      Styles.Include(gsDoNotPurge);
      Surface->SetStyle(Styles);
      TGeometry* Added = GeoList.Add(std::move(Surface));
      ACommand.Return(MakeAlias(&GeoList, Added));
      return;
    }
    if (ACommand.Processed()) return;
    if (!ACommand.Match("cmdCreateTGeoCNSurface", false)) return;
    std::vector<TGeoCNCurve*> Curves;
    for (int I = 0; I < GeoList.Count(); ++I) {
      auto* Curve = dynamic_cast<TGeoCNCurve*>(GeoList.GetObject(I));
      if (Curve != nullptr && Curve->Selected()) Curves.push_back(Curve);
    }
    if (Curves.size() < 3) {
      if (CNSurfaceCreatorHooks().Creator) CNSurfaceCreatorHooks().Creator(GeoList);
      ACommand.Return();
      return;
    }
    auto Surface = std::make_unique<TGeoCNSurface>();
    for (TGeoCNCurve* Curve : Curves) Surface->Surface().Curves().Add(&Curve->CNCurve());
    Surface->SetDrawParameters(true);
    TGeometry* Added = GeoList.Add(std::move(Surface));
    Added->Draw();
    GeoList.Select(Added);
    ACommand.Return();
  }

  void PopUpMenu(TGMenuItem& SubMenu, TGeometryList& GeoList) const override {
    bool AllBSpline = false;
    CNSurfaceSelection(GeoList, AllBSpline);
    if (!AllBSpline) return;
    if (SubMenu.Count() > 0) SubMenu.Add(CreateGeoMenuItem("-", &GeoList, {}));
    SubMenu.Add(CreateGeoMenuItem("Explode all to BSpline Surfaces", &GeoList, [](TObject* Sender) {
      CNSurfaceRunOnSelection(Sender, &TGeoCNSurface::OnExplode);
    }));
    SubMenu.Add(CreateGeoMenuItem("Convert to BSpline Surface Lists", &GeoList, [](TObject* Sender) {
      CNSurfaceRunOnSelection(Sender, &TGeoCNSurface::OnConvertToBSplineSurfaceList);
    }));
  }
};

} // namespace

const TGeometryClassDescriptor& GeoCNSurfaceClass() {
  static const TGeoCNSurfaceClass Class;
  return Class;
}

TCNSurfaceCreatorHooks& CNSurfaceCreatorHooks() {
  static TCNSurfaceCreatorHooks Hooks;
  return Hooks;
}

// ---------------------------------------------------------------------------------------------
// Construction

TGeoCNSurface::TGeoCNSurface()
    : FSurface(std::make_unique<TCNSurface>()), FErrors(std::make_unique<TCNTopologyErrors>()) {
  BindSurface();
  FSurface->SetName(DefaultName);
  FName = DefaultName;
  FEditor = std::make_unique<TGeoCNCurvesEditor>(FSurface.get(), FOwner);
  TGeomStyles Styles = Style();
  Styles.Include(gsCopy);
  Styles.Include(gsRender);
  Styles.Exclude(gsGridSnap);
  Styles.Exclude(gsObjectSnap);
  SetStyle(Styles);
  // Parameter lines are switched on by whoever makes the surface for the user.
  TGeomStates States = State();
  States.Exclude(gsParameters);
  SetState(States);
}

TGeoCNSurface::TGeoCNSurface(std::unique_ptr<TCNSurface> ASurface)
    : FSurface(ASurface ? std::move(ASurface) : std::make_unique<TCNSurface>()),
      FErrors(std::make_unique<TCNTopologyErrors>()) {
  BindSurface();
  FName = FSurface->Name();
  FEditor = std::make_unique<TGeoCNCurvesEditor>(FSurface.get(), FOwner);
  TGeomStyles Styles = Style();
  for (TGeomStyle S : {gsEdit, gsGridSnap, gsObjectSnap, gsCopy, gsRender}) Styles.Include(S);
  SetStyle(Styles);
}

TGeoCNSurface::~TGeoCNSurface() {
  FErrors.reset();
  FEditor.reset();
  if (FSurface) {
    FSurface->OnChanged = nullptr;
    FSurface->OnUpdated = nullptr;
  }
  // The representation points into the surface's patch list.
  FRepresentation.reset();
  FSurface.reset();
}

const TGeometryClassDescriptor& TGeoCNSurface::GeometryClass() const { return GeoCNSurfaceClass(); }

void TGeoCNSurface::BindSurface() {
  FSurface->SetManager(this);
  FSurface->OnChanged = [this](TCNNode*) { SurfaceChanged(); };
  FSurface->OnUpdated = [this](TCNNode*) { SurfaceUpdated(); };
}

void TGeoCNSurface::SurfaceChanged() {
  Invalidate();
  if (FRepresentation) FRepresentation->Reset();
}

void TGeoCNSurface::SurfaceUpdated() {
  GlobalConsole->Writeln(Format("[%s] Begin Checking Topology: %s", CNSurfaceEntityTime(), GetName()));
  FErrors->Check(*FSurface, TopologyTolerance);
  GlobalConsole->Writeln(Format("[%s] End Checking Topology: %s", CNSurfaceEntityTime(), GetName()));
  if (FErrors->Count() > 0) {
    TInfoMessage Message;
    Message.Caption = TopologyMessage;
    TGeometry::TrackInfo(Message, nullptr);
  }
  FEditor->UpdatePoints(FOwner);
  SendMessage(std::make_unique<TGeoCNSurfaceUpdate>());
}

// --- the node manager

TCNNode* TGeoCNSurface::FindNode(const std::string& Name) {
  if (FOwner == nullptr) return nullptr;
  for (int I = 0; I < FOwner->Count(); ++I) {
    TGeometry* G = FOwner->GetObject(I);
    if (G == nullptr || !SameText(G->GetName(), Name)) continue;
    if (TCNNode* Node = CNSurfaceEntityNodeQuiet(G)) return Node;
  }
  return nullptr;
}

std::unique_ptr<TCNNodes> TGeoCNSurface::GetAllNodes() {
  if (FOwner == nullptr) return nullptr;
  auto Nodes = std::make_unique<TCNNodeList>();
  for (int I = 0; I < FOwner->Count(); ++I)
    if (TCNNode* Node = CNSurfaceEntityNodeQuiet(FOwner->GetObject(I))) Nodes->Add(Node);
  return Nodes;
}

void TGeoCNSurface::TrackInfo(const TInfoMessage& AInfoMessage, std::unique_ptr<TObject> AGraphic) {
  TGeometry::TrackInfo(AInfoMessage, std::move(AGraphic));
}

void TGeoCNSurface::ClearInfo(const TObject* AObjectReference) {
  // The surface's messages are filed under the entity.
  if (AObjectReference == nullptr || AObjectReference == FSurface.get()) AObjectReference = this;
  TGeometry::ClearInfo(AObjectReference);
}

// --- naming, data, children

std::string TGeoCNSurface::GetName() const { return FSurface ? FSurface->Name() : FName; }

void TGeoCNSurface::SetName(const std::string& Value) {
  FSurface->SetName(Value);
  TGeometry::SetName(Value);
}

TObject* TGeoCNSurface::GetData() const {
  bool Quiet = Visible() == vmHide;
  if (!Quiet && FOwner != nullptr)
    if (TGeometry* Edited = FOwner->EditObject())
      Quiet = Edited->State().Contains(gsMouseDown) || Edited->State().Contains(gsKeyDown);
  if (!Quiet && !FSurface->Updated()) FSurface->Update();
  return FSurface.get();
}

TObject* TGeoCNSurface::PolySurface() const { return &FSurface->Patches(); }

std::unique_ptr<TSurfacesRepresentation> TGeoCNSurface::MakeOwnRepresentation() {
  return std::make_unique<TCNSurfaceRepresentation>(FSurface.get());
}

int TGeoCNSurface::GetChildCount() const { return FSurface->Curves().Count(); }

TGeometry* TGeoCNSurface::GetChildren(int Index) const {
  if (Index < 0 || Index >= FSurface->Curves().Count()) return nullptr;
  return FindCurveEntity(FSurface->Curves().GetCurve(Index));
}

// --- points

int TGeoCNSurface::GetNumPoints() const { return FEditor->Points().Count(); }

std::unique_ptr<TPointInfo> TGeoCNSurface::CreatePointInfo() { return std::make_unique<TCNPointInfo>(); }

void TGeoCNSurface::AssignPointInfo(int Index, TPointInfo& APointInfo, IGraphics* View) {
  auto* Info = dynamic_cast<TCNPointInfo*>(&APointInfo);
  if (Info == nullptr) return;
  Info->Assign(FEditor->Points().GetPoint(Index), View, true);
  APointInfo.SetIndex(Index);
}

void TGeoCNSurface::SelectEditDirections(TGeoEditDirections& EditDirections) {
  FEditor->SelectEditDirections(EditDirections);
}

void TGeoCNSurface::SelectEditFrame(TEditFrame& EditFrame, TGeoEditDirections& EditDirections) {
  FEditor->SelectEditFrame(EditFrame, EditDirections);
}

void TGeoCNSurface::BeginEdit(const TPoint&, const TMVector&, const TMVector&, TShiftState, IGraphics&) {
  FEditPoly = std::make_unique<TPolyline>();
  TCNEditPoints& Points = FEditor->Points();
  for (int I = 0; I < Points.Count(); ++I) FEditPoly->Add(Points.GetPoint(I)->Position());
}

void TGeoCNSurface::DoEdit(const TPoint&, const TMVector&, const TMVector& dWorld, TShiftState, IGraphics&) {
  if (!FEditPoly) return;
  TCNEditPoints& Points = FEditor->Points();
  const int Count = std::min(Points.Count(), FEditPoly->Count());
  for (int I = 0; I < Count; ++I) {
    TCNPoint* P = Points.GetPoint(I);
    if (P == nullptr || !P->Selected()) continue;
    const TRPoint* Start = FEditPoly->GetPoint(I);
    P->SetPosition(TMVector{Start->X + dWorld.X, Start->Y + dWorld.Y, Start->Z + dWorld.Z});
  }
  UpdatePoints();
}

void TGeoCNSurface::EndEdit(const TPoint&, const TMVector&, const TMVector&, TShiftState, IGraphics&) {
  FEditPoly.reset();
}

void TGeoCNSurface::ModifyUndo() {
  if (FOwner != nullptr && Style().Contains(gsCopy)) {
    if (Editing()) {
      TGeometryList& List = *FOwner;
      List.BeginUpdate({});
      try {
        FEditor->ModifyUnfo();
        List.PushUndo(*this);
      } catch (...) {
        List.EndUpdate(false);
        throw;
      }
      List.EndUpdate(false);
    } else {
      FOwner->PushUndo(*this);
    }
  }
  if (Observers() != nullptr) Observers()->SendChanging();
}

// --- file block

void TGeoCNSurface::Save(std::ostream& F) {
  WriteGeoLine(F, "[" + std::string(FSurface->ClassName()) + "]");
  std::ostringstream Block;
  FSurface->WriteDataToFile(Block);
  // The network writes its lines with LF; the document's lines end in CR LF.
  F << GeoCRLFText(Block.str());
  if (TGeometry::DrawOutline()) WriteGeoLine(F, "DrawOutline=TRUE");
  if (State().Contains(gsParameters)) WriteGeoLine(F, "DrawParameters=TRUE");
  if (!FDrawOptions.Empty()) WriteGeoLine(F, "DrawOptions=" + SurfaceDrawOptionsToString(FDrawOptions));
  if (State().Contains(gsContours)) WriteGeoLine(F, "DrawContours=TRUE");
  if (Mirrored()) WriteGeoLine(F, "Mirrored=TRUE");
  if (HasStoredDesignDraught())
    WriteGeoLine(F, "DesignDraught=" + FloatToStrFixed(GetStoredDesignDraught(), 3));
  else if (GetHasDesignDraught())
    WriteGeoLine(F, "DesignDraught=" + FloatToStrFixed(ExistingRepresentation()->Draught(), 3));
  if (HasColor()) WriteGeoLine(F, "Color=" + ColorToString(Color()));
  if (Visible() != vmShow) WriteGeoLine(F, "Visible=" + VisibilityToText(Visible()));
  WriteGeoLine(F, "");
}

void TGeoCNSurface::Load(std::istream& F) {
  TGeomStates States = State();
  States.Exclude(gsOutline);
  States.Exclude(gsParameters);
  SetState(States);
  FSurface->ReadDataFromFile(F);
  FName = FSurface->Name();
  std::string Line;
  while (ReadGeoLine(F, Line)) {
    const std::optional<TGeoKeyValue> Key = SplitGeoKeyLine(Line);
    if (!Key || Key->Key.empty()) break;
    const std::string Upper = CNSurfaceEntityUpper(Key->Key);
    const bool True = CNSurfaceEntityUpper(Key->Value) == "TRUE";
    States = State();
    if (Upper == "DRAWOPTIONS") {
      FDrawOptions = StringToSurfaceDrawOptions(Key->Value);
    } else if (Upper == "DRAWOUTLINE") {
      States.Set(gsOutline, True);
      SetState(States);
    } else if (Upper == "DRAWPARAMETERS") {
      States.Set(gsParameters, True);
      SetState(States);
    } else if (Upper == "DRAWCONTOURS") {
      States.Set(gsContours, True);
      SetState(States);
    } else if (Upper == "MIRRORED") {
      States.Set(gsMirrored, True);
      SetState(States);
    } else if (Upper == "DESIGNDRAUGHT") {
      SetStoredDesignDraught(TextToFloat(Key->Value));
    } else if (Upper == "COLOR" || Upper == "VISIBLE") {
      ReadGeometryKey(*this, *Key);
    }
  }
  GeometryChange(false);
}

// --- commands

void TGeoCNSurface::Evaluate(TCommand& ACommand) {
  TGeoDraggableSurface::Evaluate(ACommand);
  if (ACommand.Processed()) return;
  if (ACommand.Match("*.type", false)) {
    ACommand.Return("\"" + std::string(FSurface->ClassName()) + "\"");
    return;
  }
  if (ACommand.Processed()) return;
  if (ACommand.Match("*.Curves.Count", false)) {
    ACommand.Return(static_cast<int32_t>(FSurface->Curves().Count()));
    return;
  }
  if (ACommand.Processed()) return;
  TCNCurveReferences& Curves = FSurface->Curves();
  if (ACommand.Count() >= 2 && ACommand.GetComponent(1)->Match("Curves[i]") == cmMatchAll) {
    TCommandComponent& Component = *ACommand.GetComponent(1);
    if (!Component.RangeCheck(int32_t{0}, int32_t{Curves.Count() - 1}, 0)) return;
    const int Index = Component.Parameters().GetVariable(0)->IntValue();
    TCNCurve* Curve = Curves.GetCurve(Index);
    if (ACommand.Count() == 2) {
      ACommand.Return(MakeAlias(FOwner, FindCurveEntity(Curve)));
      return;
    }
    if (Curve == nullptr) {
      ACommand.Error("Crossnet Curve %d is not resolved", Index);
      return;
    }
    if (EvaluateCNCurve(Component.Command(), Curve->ScriptCurve())) Curve->Change();
    return;
  }
  for (const char* Spec : {"*.Curves.Add(a)", "*.Curves.Contains(a)", "*.Curves.Remove(a)"}) {
    if (!ACommand.Match(Spec, false)) {
      if (ACommand.Processed()) return;
      continue;
    }
    TVariable& Parameter = *ACommand.GetComponent(2)->Parameters().GetVariable(0);
    TCNCurve* Curve = CNSurfaceAliasCurve(ACommand, Parameter);
    if (Curve == nullptr) return;
    const std::string Which = Spec;
    if (Which == "*.Curves.Contains(a)") {
      ACommand.Return(Curves.Contains(Curve));
      return;
    }
    if (Which == "*.Curves.Add(a)") {
      // A curve already referenced, or one that depends on the surface, would make a duplicate
      // or a cycle in the network.
      if (!Curves.CanAdd(Curve)) {
        ACommand.Error("Crossnet Curve %s cannot be added to %s", Curve->Name(), GetName());
        return;
      }
      ModifyUndo();
      Curves.Add(Curve);
    } else {
      ModifyUndo();
      Curves.Remove(Curve);
    }
    GeometryChange(false);
    ACommand.Return();
    return;
  }
}

// --- copying, messages

void TGeoCNSurface::Assign(const TGeometry& AGeometry) {
  TGeoDraggableSurface::Assign(AGeometry);
  if (const auto* Source = dynamic_cast<const TGeoCNSurface*>(&AGeometry)) {
    FSurface->AssignDefinition(*Source->FSurface);
    FDrawOptions = Source->FDrawOptions;
    FName = FSurface->Name();
  }
}

void TGeoCNSurface::HandleMessage(TGeoMessage& AMessage) {
  TGeoDraggableSurface::HandleMessage(AMessage);
  if (AMessage.InheritsFrom(TGeoSelectSurfaces::ClassInfo))
    SetSelected(true);
  else if (AMessage.InheritsFrom(TGeoPostCopyMessage::ClassInfo))
    FSurface->ResolveReferencesPostCopy();
  else if (AMessage.InheritsFrom(TGeoValidateReferencesMessage::ClassInfo))
    FSurface->ValidateReferences();
}

IGeometryEditFrame* TGeoCNSurface::CreateEditFrame(void* AOwner) {
  return CreateRegisteredEditFrame("TCNSurfaceFrame", *this, AOwner);
}

// --- exporters

void TGeoCNSurface::Query(TGeometryQuery& AGeometryQuery) {
  const TGeometryFormats& F = AGeometryQuery.Formats;
  const TCNSurfacePatchType Type = FSurface->SurfaceType().PatchType;
  const bool BSpline = IsBSplineSurfaces();
  const bool Gregory = Type == sptGregory;
  const bool Subdivision = Type == sptSubdivision;
  bool Wanted = false;
  if (BSpline)
    Wanted = F.Contains(gfSurface) || F.Contains(gfSurfaces) || F.Contains(gfMesh) || F.Contains(gfBSplineSurface) ||
             F.Contains(gfPolygons) || F.Contains(gfSurfaceManifold);
  else if (Gregory)
    Wanted = F.Contains(gfSurface) || F.Contains(gfSurfaces) || F.Contains(gfMesh) || F.Contains(gfBSplineSurface) ||
             F.Contains(gfPolygons);
  else if (Subdivision)
    Wanted = F.Contains(gfPolygons);
  else
    Wanted = F.Contains(gfSurface) || F.Contains(gfSurfaces) || F.Contains(gfMesh) || F.Contains(gfPolygons);
  if (!Wanted) return;
  if (AGeometryQuery.QueryOnly) {
    AGeometryQuery.AddQuery(this);
    return;
  }
  // Subdivision patches are not delivered: the request was only counted.
  if (Subdivision) return;
  TSurfaces& Patches = FSurface->Patches();
  const std::string Name = GetName();
  if (BSpline && F.Contains(gfSurfaceManifold)) {
    TCNSurface Copy;
    Copy.SetManager(this);
    Copy.Assign(*FSurface);
    Copy.RemoveSubManifolds();
    auto Manifold = std::make_unique<TSurfaceManifold>();
    Manifold->Assign(Copy.Manifold());
    Copy.SetManager(nullptr);
    AGeometryQuery.AddInstance(this, std::move(Manifold), Name, "", Color(), Selected());
    return;
  }
  if (F.Contains(gfSurfaces)) {
    AGeometryQuery.AddReference(this, &Patches, Name, "", TColor(0x1FFFFFFF), false);
    return;
  }
  const bool BySurface = F.Contains(gfSurface) || (BSpline && F.Contains(gfBSplineSurface));
  if (BySurface) {
    for (int I = 0; I < Patches.Count(); ++I)
      AGeometryQuery.AddReference(this, Patches.GetSurface(I), Format("%s(%d)", Name, I + 1), "", Color(), Selected());
    return;
  }
  if (Gregory && F.Contains(gfBSplineSurface)) {
    for (int I = 0; I < Patches.Count(); ++I) {
      auto* Patch = dynamic_cast<TGregorySurface*>(Patches.GetSurface(I));
      if (Patch == nullptr) continue;
      auto Converted = std::make_unique<TBSplineSurface>(4, 4);
      Patch->AssignTo(*Converted);
      AGeometryQuery.AddInstance(this, std::move(Converted), Name, "", Color(), Selected());
    }
    return;
  }
  const TDigitisationQuality Quality = AGeometryQuery.DigitisationQuality();
  if (F.Contains(gfMesh)) {
    for (int I = 0; I < Patches.Count(); ++I)
      AGeometryQuery.AddInstance(this, Patches.GetSurface(I)->SurfaceMesh(Quality, Patches.Count()), Name, "", Color(),
                                 Selected());
    return;
  }
  if (F.Contains(gfPolygons))
    for (int I = 0; I < Patches.Count(); ++I)
      AGeometryQuery.AddInstance(this, Patches.GetSurface(I)->Polygons(Quality, Patches.Count()), Name, "", Color(),
                                 Selected());
}

// --- object menu

void TGeoCNSurface::ReplaceBy(TGeoCNSurface& ASurface, bool (TGeoCNSurface::*AHandler)(TObject*), TObject* Sender) {
  if ((ASurface.*AHandler)(Sender)) ASurface.DeleteSelf();
}

void TGeoCNSurface::PopulateObjectMenu(TGMenuItem& AObjectMenu) {
  TGeoDraggableSurface::PopulateObjectMenu(AObjectMenu);
  AddMenuItem("-", {});
  // The handlers that replace the surface delete it: the item that runs them belongs to the
  // surface's menu, so the deletion waits until the handler has returned (see TGMenuItem::Click).
  FExplodeMenu = AddMenuItem("Explode", [this](TObject* S) { ReplaceBy(*this, &TGeoCNSurface::OnExplode, S); });
  FExplodeMeshMenu = AddMenuItem("Explode as Surface Meshes",
                                 [this](TObject* S) { ReplaceBy(*this, &TGeoCNSurface::OnExplodeAsMeshes, S); });
  AddMenuItem("Extract Curve Edges", [this](TObject* S) { OnExtractCurveEdges(S); });
  AddMenuItem("-", {});
  FBSurfListMenu = AddMenuItem("Convert to BSpline Surface List", [this](TObject* S) {
    ReplaceBy(*this, &TGeoCNSurface::OnConvertToBSplineSurfaceList, S);
  });
  FExtContours = AddMenuItem("Extract Contours", [this](TObject* S) { OnExtractContours(S); });
  AddMenuItem("Create Polygon Mesh", [this](TObject* S) { OnCreatePolygonMesh(S); });
  AddMenuItem("Create Calculation Sections", [this](TObject* S) { OnCreateCalculationSections(S); });
  AddMenuItem("-", {});
  AddMenuItem("Export Surface and Curves...", [this](TObject* S) { OnExportSurfaceAndCurves(S); });
  AddMenuItem("Export Manifold...", [this](TObject* S) { OnExportManifold(S); });
  AddMenuItem("-", {});
  FOutLineMenu = AddMenuItem("Show Outlines", [this](TObject* S) { ShowOutlineClick(S); });
  FParametersMenu = AddMenuItem("Show Parameters", [this](TObject* S) { ShowParametersClick(S); });
  FContourMenu = AddMenuItem("Show Contours", [this](TObject* S) { ShowContoursClick(S); });
  FCalSectionsMenu =
      AddMenuItem("Show Calculation Sections", [this](TObject* S) { ShowCalculationSectionsClick(S); });
  FNormalMenu = AddMenuItem("Show Surface Normals", [this](TObject* S) { OnShowSurfaceNormal(S); });
  FCurvatureMenu = AddSurfaceAnalysisMenu();
  FMirrorMenu = AddMenuItem("Mirrored", [this](TObject* S) { MirroredClick(S); });
}

void TGeoCNSurface::UpdateObjectMenu(TGMenuItem& AObjectMenu) {
  TGeoDraggableSurface::UpdateObjectMenu(AObjectMenu);
  const bool BSpline = IsBSplineSurfaces();
  if (FExplodeMenu) FExplodeMenu->Enabled = BSpline;
  if (FExplodeMeshMenu) FExplodeMeshMenu->Enabled = BSpline;
  if (FBSurfListMenu) FBSurfListMenu->Enabled = BSpline;
  if (FExtContours) FExtContours->Enabled = DrawContours();
  if (FOutLineMenu) FOutLineMenu->Checked = TGeometry::DrawOutline();
  if (FParametersMenu) FParametersMenu->Checked = DrawParameters();
  if (FContourMenu) FContourMenu->Checked = DrawContours();
  if (FCalSectionsMenu) FCalSectionsMenu->Checked = DrawCalculationSections();
  if (FNormalMenu) FNormalMenu->Checked = FDrawNormal;
  if (FCurvatureMenu) UpdateSurfaceAnalysisMenu(*FCurvatureMenu);
  if (FMirrorMenu) FMirrorMenu->Checked = Mirrored();
}

namespace {

// Adds the new entities in one list update; answers whether any was made.
bool CNSurfaceAddEntities(TGeometryList& AList, std::vector<std::unique_ptr<TGeometry>> AEntities) {
  if (AEntities.empty()) return false;
  AList.BeginUpdate({uoFinishEditing, uoShowHourGlass});
  try {
    for (auto& E : AEntities) AList.Add(std::move(E));
  } catch (...) {
    AList.EndUpdate(false);
    throw;
  }
  AList.EndUpdate(false);
  return true;
}

} // namespace

bool TGeoCNSurface::OnExplode(TObject*) {
  if (FOwner == nullptr) return false;
  std::vector<std::unique_ptr<TGeometry>> New;
  TSurfaces& Patches = FSurface->Patches();
  for (int I = 0; I < Patches.Count(); ++I) {
    TSurface* Patch = Patches.GetSurface(I);
    std::unique_ptr<TGeometry> Entity;
    if (Patch->InheritsFrom(TBSplineSurface::ClassInfo))
      Entity = MakeRegisteredEntity(TBSplineSurface::ClassInfo.Name, *Patch);
    else if (Patch->InheritsFrom(TGregorySurface::ClassInfo))
      Entity = MakeRegisteredEntity(TGregorySurface::ClassInfo.Name, *Patch);
    if (!Entity) continue;
    if (auto* Made = dynamic_cast<TSurface*>(Entity->GetData())) {
      Made->SetUSegments(5);
      Made->SetVSegments(5);
    }
    New.push_back(std::move(Entity));
  }
  return CNSurfaceAddEntities(*FOwner, std::move(New));
}

bool TGeoCNSurface::OnExplodeAsMeshes(TObject*) {
  if (FOwner == nullptr) return false;
  std::vector<std::unique_ptr<TGeometry>> New;
  TSurfaces& Patches = FSurface->Patches();
  for (int I = 0; I < Patches.Count(); ++I) {
    TSurface* Patch = Patches.GetSurface(I);
    if (!Patch->InheritsFrom(TMesh::ClassInfo)) continue;
    if (std::unique_ptr<TGeometry> Entity = MakeRegisteredEntity("TMesh", *Patch)) New.push_back(std::move(Entity));
  }
  return CNSurfaceAddEntities(*FOwner, std::move(New));
}

void TGeoCNSurface::OnExtractCurveEdges(TObject*) {
  if (FOwner == nullptr) return;
  FSurface->Update();
  std::vector<std::unique_ptr<TGeometry>> New;
  for (TEdge* Edge : FSurface->Manifold().Edges()) {
    auto* NetworkEdge = dynamic_cast<TCNEdge*>(Edge);
    if (NetworkEdge == nullptr) continue;
    if (std::unique_ptr<TGeometry> Entity = MakeRegisteredEntity("TBSpline", NetworkEdge->Position().BSpline()))
      New.push_back(std::move(Entity));
  }
  CNSurfaceAddEntities(*FOwner, std::move(New));
}

bool TGeoCNSurface::OnConvertToBSplineSurfaceList(TObject*) {
  if (FOwner == nullptr) return false;
  TSurfaces& Patches = FSurface->Patches();
  TBSplineSurfaces List;
  for (int I = 0; I < Patches.Count(); ++I)
    if (auto* Patch = dynamic_cast<TBSplineSurface*>(Patches.GetSurface(I))) List.Add(Patch);
  if (List.Count() == 0) return false;
  std::unique_ptr<TGeometry> Entity = MakeRegisteredEntity(TBSplineSurfaces::ClassInfo.Name, List);
  if (!Entity) return false;
  std::vector<std::unique_ptr<TGeometry>> New;
  New.push_back(std::move(Entity));
  return CNSurfaceAddEntities(*FOwner, std::move(New));
}

void TGeoCNSurface::OnExportSurfaceAndCurves(TObject*) {
  TFileDialogOptions Options;
  Options.Title = "Export Surface and Curves";
  Options.DefaultExtension = "geo";
  Options.Filters = {{"Geometry File (*.geo)", "*.geo"}};
  std::string FileName;
  if (!PlatformServices().SaveFileDialog(Options, FileName)) return;
  FSurface->SaveToFile(FileName);
}

void TGeoCNSurface::OnExportManifold(TObject*) {
  TFileDialogOptions Options;
  Options.Title = "Export Manifold";
  Options.DefaultExtension = "man";
  Options.Filters = {{"Manifold File (*.man)", "*.man"}};
  std::string FileName;
  if (!PlatformServices().SaveFileDialog(Options, FileName)) return;
  FSurface->Update();
  FSurface->Manifold().SaveToFile(FileName);
}

// --- drawing

void TGeoCNSurface::Draw(IGraphics& View) {
  if (Editing()) {
    View.SetLineColor(Colors().ControlColor());
    FEditor->DrawCurves(View);
    FEditor->DrawCurvePolygons(View);
    FEditor->DrawCurveCurvature(View);
    TCNEditPoints& Points = FEditor->Points();
    for (int I = 0; I < Points.Count(); ++I) {
      TCNPoint* P = Points.GetPoint(I);
      View.SetLineColor(P->Selected() ? Colors().SelectColor()
                        : I == 0      ? Colors().StartColor()
                                      : Colors().ControlColor());
      const TMVector At = P->Position();
      View.EditHandle(At.X, At.Y, At.Z, eiCircle);
    }
    View.SetLineColor(Color());
  }
  if (!State().Contains(gsMouseDown)) {
    GetRepresentation();
    if (GetCanDrawOutline()) DrawOutlineCurves(View);
    if (GetCanDrawParameters()) DrawParametersCurves(View);
    if (GetCanDrawContours()) DrawContourCurves(View);
    if (GetCanDrawSurfaceCurvature()) DrawCurvatureRepresentation(View);
    if (GetCanDrawCalculationSections()) DrawCalculationSectionCurves(View);
    if (FDrawNormal && FRepresentation) FRepresentation->DrawNormals(View);
    if (!FDrawOptions.Empty()) {
      const TMVector Extents = BoundsBox().Extents();
      const double Largest = std::max({Extents.X, Extents.Y, Extents.Z});
      FSurface->DrawWithOptions(View, FDrawOptions, 0.01 * Largest);
    }
  }
  if (FErrors->Count() > 0) {
    auto* GL = dynamic_cast<TOpenGLView*>(&View);
    if (GL != nullptr) GL->SetLineWidth(3);
    View.SetLineColor(TColor(255));
    FErrors->Draw(View);
    if (GL != nullptr) GL->SetLineWidth(1);
  }
}

void TGeoCNSurface::UnDraw(IGraphics& View) {
  if (Editing()) FEditor->Draw(View);
  if (!State().Contains(gsMouseDown) && FRepresentation) {
    if (GetCanDrawOutline()) DrawOutlineCurves(View);
    if (GetCanDrawParameters()) DrawParametersCurves(View);
    if (GetCanDrawContours()) UndrawContourCurves(View);
    if (GetCanDrawSurfaceCurvature()) UndrawCurvatureRepresentation(View);
    if (GetCanDrawCalculationSections()) DrawCalculationSectionCurves(View);
    if (FDrawNormal) FRepresentation->DrawNormals(View);
  }
  if (FErrors->Count() > 0) {
    auto* GL = dynamic_cast<TOpenGLView*>(&View);
    if (GL != nullptr) GL->SetLineWidth(3);
    FErrors->Draw(View);
    if (GL != nullptr) GL->SetLineWidth(1);
  }
}

void TGeoCNSurface::PreviewDraw(IGraphics& View) { DrawBoundsBox(View); }

// --- operations of its own

void TGeoCNSurface::AddCurve(const std::string& CurveName) {
  TCNCurve* Curve = FindCurve(CurveName);
  if (Curve == nullptr || !FSurface->Curves().CanAdd(Curve)) return;
  ModifyUndo();
  Undraw();
  FSurface->Curves().Add(Curve);
  Draw();
  GeometryChange(true);
}

void TGeoCNSurface::DeleteCurve(const std::string& CurveName) {
  TCNCurve* Curve = FindCurve(CurveName);
  if (Curve == nullptr || !FSurface->Curves().Contains(Curve)) return;
  ModifyUndo();
  Undraw();
  FSurface->Curves().Remove(Curve);
  Draw();
  GeometryChange(true);
}

void TGeoCNSurface::UpdatePoints() {
  if (FFrame != nullptr) FFrame->UpdateFrame();
}

void TGeoCNSurface::DebugManifold() {
  TManifold Manifold;
  FSurface->ExtractInitialManifold(Manifold);
  if (CNSurfaceCreatorHooks().ShowManifold) CNSurfaceCreatorHooks().ShowManifold(Manifold);
}

bool TGeoCNSurface::IsBSplineSurfaces() const {
  const TCNSurfacePatchType Type = FSurface->SurfaceType().PatchType;
  return Type == sptLinearCoonsBezier || Type == sptCubicCoonsBezier || Type == sptCoons;
}

void TGeoCNSurface::SetDrawOptions(TCNSurfaceDrawOptions Value) {
  if (Value == FDrawOptions) return;
  Undraw();
  FDrawOptions = Value;
  Draw();
  SendMessage(std::make_unique<TGeoListChange>());
}

TCNCurve* TGeoCNSurface::FindCurve(const std::string& Name) { return dynamic_cast<TCNCurve*>(FindNode(Name)); }

TGeometry* TGeoCNSurface::FindCurveEntity(TCNCurve* ACurve) const {
  if (ACurve == nullptr || FOwner == nullptr) return nullptr;
  for (int I = 0; I < FOwner->Count(); ++I) {
    TGeometry* G = FOwner->GetObject(I);
    if (CNSurfaceEntityNodeQuiet(G) == ACurve) return G;
  }
  return nullptr;
}

void TGeoCNSurface::UpdateSurface() { FSurface->Update(); }

void TGeoCNSurface::DoUpdate() {
  GetData();
  TGeoDraggableSurface::DoUpdate();
}

TMaxMin TGeoCNSurface::CalculateBoundsBox() {
  TMaxMin Box = FSurface->Size();
  if (Mirrored() && !Box.Unassigned()) {
    if (std::abs(Box.MinY) < std::abs(Box.MaxY))
      Box.MinY = -Box.MaxY;
    else if (std::abs(Box.MinY) > std::abs(Box.MaxY))
      Box.MaxY = -Box.MinY;
  }
  return Box;
}

} // namespace hulvane
