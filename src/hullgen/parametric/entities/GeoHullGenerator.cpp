#include "hullgen/parametric/entities/GeoHullGenerator.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <sstream>
#include <variant>

#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/PlatformServices.h"
#include "foundation/ScreenGeometry.h"
#include "foundation/ZtWinTools.h"
#include "hydrostatics/representation/SurfaceRepresentation.h"
#include "kernel/BSplineSurface.h"
#include "kernel/PolylineList.h"
#include "model/GeometryFile.h"
#include "model/GeometryList.h"
#include "model/GeometryMenu.h"
#include "model/GeometryQuery.h"
#include "model/GeometrySettings.h"
#include "model/GeometrySnapInfo.h"
#include "script/Parser.h"
#include "script/kernel/KernelScriptingTools.h"

namespace hulvane {

using namespace hullgenerator;

namespace {

std::string GeneratorUpper(std::string S) {
  for (char& C : S) C = static_cast<char>(std::toupper(static_cast<unsigned char>(C)));
  return S;
}

// True when the control net has points at more than one X.
bool NetSpansX(const TBSplineSurface& ANet) {
  double MinX = 0, MaxX = 0;
  bool Any = false;
  for (int U = 0; U < ANet.NumU(); ++U)
    for (int V = 0; V < ANet.NumV(); ++V) {
      const double X = ANet.PointAt(U, V).X;
      MinX = Any ? std::min(MinX, X) : X;
      MaxX = Any ? std::max(MaxX, X) : X;
      Any = true;
    }
  return Any && MaxX > MinX;
}

} // namespace

TGeoHullGenerator::TGeoHullGenerator() {
  TGeomStyles Styles = FStyle;
  Styles.Include(gsCopy);
  Styles.Include(gsRender);
  Styles.Include(gsHasBSplineSurface);
  SetStyle(Styles);
}

TObject* TGeoHullGenerator::GetData() const { return &Net(); }

TGeometryHighlightGroup TGeoHullGenerator::GetHighlightGroup() const { return hgSurface; }

TMaxMin TGeoHullGenerator::CalculateBoundsBox() { return Net().Size(); }

void TGeoHullGenerator::SetDrawGenerationCurves(bool Value) {
  if (Value == FDrawGenerationCurves) return;
  Undraw();
  FDrawGenerationCurves = Value;
  Invalidate();
  Draw();
}

bool TGeoHullGenerator::ShowsGenerationCurves() {
  return FDrawGenerationCurves || (!DrawParameters() && !DrawOutline() && !DrawContours()) ||
         FEditState == esPreview;
}

void TGeoHullGenerator::ShowProgressMessage(const std::string& AText) {
  if (auto* Frame = dynamic_cast<IHullGeneratorFrame*>(this->Frame())) Frame->ShowStatus(AText);
  GlobalConsole->Writeln(AText);
}

void TGeoHullGenerator::SetNetSegments() {
  TBSplineSurface& S = Net();
  S.SetUSegments(SegmentFactor() * S.NumU());
  S.SetVSegments(SegmentFactor() * S.NumV());
}

void TGeoHullGenerator::GenerateNet() {
  const std::vector<THullGeneratorTarget> Targets = GeneratorTargets();
  try {
    GenerateNetPasses(Targets);
  } catch (...) {
    // A generation that failed part-way (its first pass, or a later one aimed at the surface)
    // leaves a net that is not the hull of these parameters, or a half-made one: the hull counts
    // as not generated, so that it is neither measured nor drawn from that net. The failure was
    // reported by the road that ran the generation, and a repaint does not try it again.
    FEditState = esPreview;
    FDrawingFailed = true;
    if (FRepresentation) FRepresentation->Reset();
    throw;
  }
}

void TGeoHullGenerator::GenerateNetPasses(const std::vector<THullGeneratorTarget>& Targets) {
  for (int Pass = 0;; ++Pass) {
    RunGenerator();
    FDrawingFailed = false;
    SetNetSegments();
    FEditState = esMesh;
    if (FRepresentation) FRepresentation->Reset();
    if (FRepresentation == nullptr || !FRepresentation->HasDraught()) {
      if (FRepresentation == nullptr && !HasStoredDesignDraught())
        SetStoredDesignDraught(GeneratorDraught());
      else if (FRepresentation != nullptr)
        FRepresentation->SetDraught(GeneratorDraught());
    }
    if (Targets.empty()) return;
    THydrostaticsSummary Surface;
    try {
      // The surface the user gets, at the draught it was generated for, whatever draught the
      // entity shows, realised on its own: the entity's own realisation is shared out between
      // every surface of the document, so that what it measures would change with the hulls
      // beside it, and the same parameters would aim at the targets differently once reopened.
      TSurfaceRepresentation Alone(&Net());
      Alone.SetQuality(GeometrySettings().SurfaceRealisationQuality);
      Surface = Alone.EvaluateHydrostatics(WaterplaneAtDraught(GeneratorDraught()));
    } catch (const std::exception& E) {
      TInfoMessage Message;
      Message.Initialise();
      Message.Caption = std::string("Warning: the generated surface could not be measured: ") + E.what();
      TrackInfo(Message, nullptr);
      return;
    }
    // Three more passes at the most: a generator whose construction curves reach what they were
    // asked but whose surface does not is asked again, for the surface's sake.
    if (Pass < MaxSurfacePasses && AimAtSurface(Targets, Surface, Pass)) continue;
    ShowReached(Targets, Surface);
    ReportMissedTargets(Targets, Surface);
    return;
  }
}

void TGeoHullGenerator::ReportMissedTargets(const std::vector<THullGeneratorTarget>& ATargets,
                                            const THydrostaticsSummary& ASurface) {
  for (const THullGeneratorTarget& T : ATargets) {
    const double Reached = T.Reached(ASurface);
    const double Scale = T.Scale > 0 ? T.Scale : std::fabs(T.Asked);
    if (std::isfinite(Reached) && std::fabs(Reached - T.Asked) <= 0.005 * Scale) continue;
    TInfoMessage Message;
    Message.Initialise();
    Message.Caption = "Warning: " + T.Name + " target " + FloatToStrFixed(T.Asked, 3) +
                      " not met: the surface reaches " + FloatToStrFixed(Reached, 3);
    TrackInfo(Message, nullptr);
  }
}

void TGeoHullGenerator::Calc() {
  TBusyCursor Busy;
  Undraw();
  try {
    GenerateNet();
  } catch (...) {
    Draw();
    throw;
  }
  GeometryChange(false);
  Draw();
}

void TGeoHullGenerator::RequireMeasurable() {
  if (FEditState != esMesh) throw Exception(GetName() + " was not generated");
}

void TGeoHullGenerator::DefaultValues() {
  Undraw();
  GeneratorDefaults();
  FDrawingFailed = false;
  FEditState = esPreview;
  GeometryChange(false);
  Redraw();
}

void TGeoHullGenerator::Regenerate() {
  FDrawingFailed = false;
  if (FInteractiveUpdate) {
    Calc();
    return;
  }
  Undraw();
  FEditState = esPreview;
  GeometryChange(false);
  Draw();
}

void TGeoHullGenerator::EditParameter(const std::string& AName, const TParameterValue& AValue) {
  TBusyCursor Busy;
  ModifyUndo();
  // The grid names its rows by caption; the generator's setters know the names.
  std::string Name = AName;
  TParameters& List = GeneratorParameters();
  for (int I = 0; I < List.Count(); ++I)
    if (List.GetParameter(I)->Caption() == AName) Name = List.GetParameter(I)->Name();
  SetGeneratorParameter(Name, AValue);
  Regenerate();
}

// --- generation in the update, before drawing

void TGeoHullGenerator::DoUpdate() {
  // An interactive entity that shows an ungenerated hull generates it here, once: a failure is
  // reported on the console and not retried by every repaint.
  if (FEditState == esPreview && FInteractiveUpdate && !GeneratorUpToDate() && !FDrawingFailed) {
    try {
      TBusyCursor Busy;
      GenerateNet();
    } catch (const std::exception& E) {
      FDrawingFailed = true;
      GlobalConsole->Writeln(std::string("Error: ") + E.what());
    }
  }
  // Only a generated net has a representation to bring up to date.
  if (FEditState == esMesh) TGeoSurface::DoUpdate();
}

// --- drawing

void TGeoHullGenerator::Draw(IGraphics& View) {
  if (ShowsGenerationCurves()) DrawGenerator(View);
  if (FEditState == esMesh) TGeoSurface::Draw(View);
}

void TGeoHullGenerator::UnDraw(IGraphics& View) {
  if (ShowsGenerationCurves()) DrawGenerator(View);
  if (FEditState == esMesh) TGeoSurface::UnDraw(View);
}

void TGeoHullGenerator::PreviewDraw(IGraphics& View) { PreviewGenerator(View); }

// --- picking and snapping

double TGeoHullGenerator::SelectByPoint(const TPoint& ScreenPoint, IGraphics& View) {
  double Result = FEditState == esMesh ? TGeoSurface::SelectByPoint(ScreenPoint, View)
                                       : std::numeric_limits<double>::max();
  if (Visible() == vmHide) return Result;
  const std::unique_ptr<TPolyline> Points = GeneratorPoints();
  const bool Mirror = Mirrored();
  auto Distance = [&](double X, double Y, double Z) {
    const TPoint S = View.WorldToScreen(TMVector{X, Y, Z});
    const double DX = double(S.X - ScreenPoint.X), DY = double(S.Y - ScreenPoint.Y);
    Result = std::min(Result, std::sqrt(DX * DX + DY * DY));
  };
  for (int I = 0; Points && I < Points->Count(); ++I) {
    const TRPoint* P = Points->GetPoint(I);
    Distance(P->X, P->Y, P->Z);
    if (Mirror) Distance(P->X, -P->Y, P->Z);
  }
  return Result;
}

bool TGeoHullGenerator::SelectByRegion(const TRect& Region, IGraphics& View) {
  if (FEditState == esMesh && TGeoSurface::SelectByRegion(Region, View)) return true;
  if (Visible() == vmHide) return false;
  const std::unique_ptr<TPolyline> Points = GeneratorPoints();
  for (int I = 0; Points && I < Points->Count(); ++I) {
    const TRPoint* P = Points->GetPoint(I);
    if (PointInRect(View.WorldToScreen(TMVector{P->X, P->Y, P->Z}), Region)) return true;
  }
  return false;
}

void TGeoHullGenerator::DoSnapInfo(TGeometrySnapInfo& ASnapInfo) {
  if (FEditState != esMesh) return;
  TBSplineSurface& S = Net();
  if (ASnapInfo.SnapOptions().Contains(stMidpoint))
    for (int U = 0; U < S.NumU(); ++U)
      for (int V = 0; V < S.NumV(); ++V) {
        const TRPoint* P = S.GetPoint(U, V);
        if (P != nullptr && !P->Selected) ASnapInfo.AddSnapPoint(*P, stMidpoint, this);
      }
  AddSurfaceEdgeSnapPoints(S, ASnapInfo, *this);
}

void TGeoHullGenerator::Query(TGeometryQuery& AGeometryQuery) {
  const TGeometryFormats& F = AGeometryQuery.Formats;
  if (!F.Contains(gfSurface) && !F.Contains(gfBSplineSurface) && !F.Contains(gfMesh) && !F.Contains(gfPolygons))
    return;
  // An exporter asks for the hull itself: one not generated yet (or out of date) is generated now,
  // as showing it would, instead of being left out of the file.
  if (FEditState != esMesh || !GeneratorUpToDate()) {
    try {
      GenerateNet();
    } catch (const std::exception& E) {
      GlobalConsole->Writeln("Error: " + GetName() + " could not be generated: " + E.what());
      return;
    }
  }
  if (AGeometryQuery.QueryOnly) {
    AGeometryQuery.AddQuery(this);
    return;
  }
  TBSplineSurface& S = Net();
  if (F.Contains(gfSurface) || F.Contains(gfBSplineSurface))
    AGeometryQuery.AddReference(this, &S, GetName(), "", Color(), Selected());
  else if (F.Contains(gfMesh))
    AGeometryQuery.AddInstance(this, S.SurfaceMesh(AGeometryQuery.DigitisationQuality(), 1), GetName(), "", Color(),
                               Selected());
  else
    AGeometryQuery.AddInstance(this, S.Polygons(AGeometryQuery.DigitisationQuality(), 1), GetName(), "", Color(),
                               Selected());
}

// --- copying and the block

void TGeoHullGenerator::Assign(const TGeometry& AGeometry) {
  TGeoSurface::Assign(AGeometry);
  if (const auto* Other = dynamic_cast<const TGeoHullGenerator*>(&AGeometry);
      Other != nullptr && Other->GeometryClass().DataClassName() == GeometryClass().DataClassName()) {
    AssignGenerator(*Other);
    FDrawGenerationCurves = Other->FDrawGenerationCurves;
    FEditState = Other->FEditState;
    FInteractiveUpdate = Other->FInteractiveUpdate;
  }
}

void TGeoHullGenerator::Save(std::ostream& F) {
  WriteGeoLine(F, "[" + GeometryClass().DataClassName() + "]");
  std::ostringstream Block;
  WriteGenerator(Block);
  F << GeoCRLFText(Block.str());
  WriteGeometryKeys(F, *this);
  if (FDrawGenerationCurves) WriteGeoLine(F, std::string(GenerationCurvesKey()) + "=TRUE");
  if (DrawOutline()) WriteGeoLine(F, "DrawOutline=TRUE");
  if (DrawParameters()) WriteGeoLine(F, "DrawParameters=TRUE");
  if (State().Contains(gsContours)) WriteGeoLine(F, "DrawContours=TRUE");
  if (GetHasDesignDraught())
    WriteGeoLine(F, "DesignDraught=" + FloatToStrFixed(GetDesignDraught(), 3));
  else if (HasStoredDesignDraught())
    WriteGeoLine(F, "DesignDraught=" + FloatToStrFixed(GetStoredDesignDraught(), 3));
  if (Mirrored()) WriteGeoLine(F, "Mirrored=TRUE");
  WriteGeoLine(F, "");
}

void TGeoHullGenerator::Load(std::istream& F) {
  ReadGenerator(F);
  FDrawGenerationCurves = false;
  TGeomStates States = State();
  if (LoadClearsParameterDrawing()) States.Exclude(gsParameters);
  SetState(States);
  ReadGeometryKeys(F, *this, [this](const TGeoKeyValue& Key) {
    const std::string Upper = GeneratorUpper(Key.Key);
    const bool True = GeneratorUpper(Trim(Key.Value)) == "TRUE";
    // Stored only: the entity is not drawn while its block is read.
    auto Flag = [&](TGeomState S) {
      TGeomStates Now = State();
      Now.Set(S, True);
      SetState(Now);
    };
    if (IsGenerationCurvesKey(Upper))
      FDrawGenerationCurves = True;
    else if (Upper == "DRAWPARAMETERS")
      Flag(gsParameters);
    else if (Upper == "DRAWOUTLINE")
      Flag(gsOutline);
    else if (Upper == "DRAWCONTOURS")
      Flag(gsContours);
    else if (Upper == "MIRRORED")
      Flag(gsMirrored);
    else if (Upper == "DESIGNDRAUGHT") {
      double D = 0;
      if (TryTextToFloat(Key.Value, D)) SetStoredDesignDraught(D);
    }
  });
  // A stored net is shown as it is: it counts as generated and is not generated again. The net's
  // own points decide, not the generator's box, which the construction curves alone already span.
  FEditState = NetSpansX(Net()) ? esMesh : esPreview;
  // The block does not hold the realisation density: it is the generation's, so that the reopened
  // hull has the calculations it had when it was saved.
  if (FEditState == esMesh) SetNetSegments();
  GeometryChange(false);
}

// --- conversions and explode

void TGeoHullGenerator::ReplaceByNet(bool AsMesh) {
  if (Owner() == nullptr) return;
  if (FEditState != esMesh) throw Exception(GetName() + " is not generated: there is no surface to convert");
  AsMesh ? ConvertEntityToMesh(*this) : ConvertEntityToSurface(*this);
}

void TGeoHullGenerator::ConvertToBSplineSurface() { ReplaceByNet(false); }

void TGeoHullGenerator::ConvertToMesh() { ReplaceByNet(true); }

void TGeoHullGenerator::ExplodeGenerationCurves() {
  TGeometryList* List = Owner();
  if (List == nullptr) return;
  std::vector<std::unique_ptr<TGeometry>> Curves = GenerationCurveEntities();
  List->BeginUpdate({uoFinishEditing, uoShowHourGlass});
  try {
    for (auto& C : Curves) {
      if (!C) continue;
      // A construction curve the generator left empty is still handed over by its name, not
      // purged away at the end of the update.
      TGeomStyles Styles = C->Style();
      Styles.Include(gsDoNotPurge);
      C->SetStyle(Styles);
      List->Add(std::move(C));
    }
    DeleteSelf();
  } catch (...) {
    List->EndUpdate(false);
    throw;
  }
  List->EndUpdate(false);
}

// --- object menu

void TGeoHullGenerator::PopulateObjectMenu(TGMenuItem& AObjectMenu) {
  TGeoSurface::PopulateObjectMenu(AObjectMenu);
  AddMenuItem("-", {});
  FExtPolygon = AddMenuItem("Generate Polygon Mesh", [this](TObject* S) { OnCreatePolygonMesh(S); });
  FExtBSurf = AddMenuItem("Convert to BSpline Surface", [this](TObject*) { ConvertToBSplineSurface(); });
  FExtMesh = AddMenuItem("Convert to Mesh", [this](TObject*) { ConvertToMesh(); });
  FExtContours = AddMenuItem("Extract Contours", [this](TObject* S) { OnExtractContours(S); });
  FCalSections = AddMenuItem("Create Calculation Sections", [this](TObject* S) { OnCreateCalculationSections(S); });
  FExplodeMenu = AddMenuItem("Explode Generation Curves", [this](TObject*) { ExplodeGenerationCurves(); });
  PopulateGeneratorItems();
  AddMenuItem("-", {});
  FBoundaryMenu = AddMenuItem(GenerationCurvesCaption(),
                              [this](TObject*) { SetDrawGenerationCurves(!FDrawGenerationCurves); });
  FOutlineMenu = AddMenuItem("Show Outline", [this](TObject*) { SetDrawOutline(!DrawOutline()); });
  FParametersMenu = AddMenuItem("Show Parameters", [this](TObject*) { SetDrawParameters(!DrawParameters()); });
  FContourMenu = AddMenuItem("Show Contours", [this](TObject* S) { ShowContoursClick(S); });
  FCalSectionsMenu = AddMenuItem("Show Calculation Sections",
                                 [this](TObject*) { SetDrawCalculationSections(!DrawCalculationSections()); });
  FCurvatureMenu = AddSurfaceAnalysisMenu();
  FMirrorMenu = AddMenuItem(MirroredCaption(), [this](TObject*) { SetMirrored(!Mirrored()); });
}

void TGeoHullGenerator::UpdateObjectMenu(TGMenuItem& AObjectMenu) {
  TGeoSurface::UpdateObjectMenu(AObjectMenu);
  const bool G = FEditState == esMesh;
  const bool D = DrawOutline() || DrawParameters() || DrawContours();
  for (TGMenuItem* Item : {FExtPolygon, FExtBSurf, FExtMesh, FCalSections, FExplodeMenu, FContourMenu,
                           FParametersMenu, FCalSectionsMenu})
    if (Item) Item->Enabled = G;
  if (FExtContours) FExtContours->Enabled = G && DrawContours();
  if (FBoundaryMenu) {
    FBoundaryMenu->Enabled = G && D;
    FBoundaryMenu->Checked = FDrawGenerationCurves || !D;
  }
  if (FOutlineMenu) {
    FOutlineMenu->Enabled = (G && DrawParameters()) || DrawContours();
    FOutlineMenu->Checked = DrawOutline() || (GetCanDrawOutline() && G);
  }
  if (FParametersMenu) FParametersMenu->Checked = DrawParameters();
  if (FContourMenu) FContourMenu->Checked = DrawContours();
  if (FCalSectionsMenu) FCalSectionsMenu->Checked = DrawCalculationSections();
  if (FMirrorMenu) FMirrorMenu->Checked = Mirrored();
  if (FCurvatureMenu) UpdateSurfaceAnalysisMenu(*FCurvatureMenu);
}

// --- script members

void TGeoHullGenerator::Evaluate(TCommand& ACommand) {
  TGeoSurface::Evaluate(ACommand);
  if (ACommand.Processed() || ACommand.Count() < 2) return;
  TParameters& Parameters = GeneratorParameters();
  if (ACommand.Match("*.InteractiveUpdate", vtBoolean, false)) {
    if (ACommand.Format() != cfDotEquals) {
      ACommand.Return(FInteractiveUpdate);
      return;
    }
    FInteractiveUpdate = ACommand.AssignedValue()->BoolValue();
    // Generates whatever the value: a script that switches interactive update off still gets
    // the hull it has described so far.
    Calc();
    ACommand.Return();
    return;
  }
  if (ACommand.Match("*.Generate", false)) {
    Calc();
    ACommand.Return();
    return;
  }
  if (EvaluateGenerator(ACommand)) return;
  if (ACommand.Match("*.Parameters.Count", true)) {
    ACommand.Return(static_cast<int32_t>(Parameters.Count()));
    return;
  }
  auto Assign = [&](const std::string& AName, TParameter& P) {
    TVariable* Value = ACommand.AssignedValue();
    if (P.ParameterType() == ptBoolean)
      SetGeneratorParameter(AName, TParameterValue{Value->BoolValue()});
    else
      SetGeneratorParameter(AName, TParameterValue{Value->FloatValue()});
    if (const std::string Error = ParameterError(); !Error.empty()) {
      ACommand.Error(Error);
      return;
    }
    Regenerate();
    ACommand.Return();
  };
  auto ReturnValue = [&](const TParameter& P) {
    const TParameterValue V = P.Value();
    if (const auto* B = std::get_if<bool>(&V))
      ACommand.Return(*B);
    else if (const auto* D = std::get_if<double>(&V))
      ACommand.Return(*D);
    else if (const auto* S = std::get_if<std::string>(&V))
      ACommand.Return("\"" + *S + "\"");
    else
      ACommand.Return();
  };
  const bool Indexed = ACommand.Match("*.Parameters[i]", vtFloat, false);
  const bool Named = !Indexed && (ACommand.Match("*.Parameters[i].Name", false) ||
                                  ACommand.Match("*.Parameters[i].Description", false));
  if (Indexed || Named) {
    TCommandComponent& M = *ACommand.GetComponent(1);
    if (!M.RangeCheck(int32_t{0}, static_cast<int32_t>(Parameters.Count() - 1), 0)) return;
    TParameter& P = *Parameters.GetParameter(kernelscripting::IntParameter(M, 0));
    if (Named) {
      const bool Description = GeneratorUpper(ACommand.GetComponent(2)->Name()) == "DESCRIPTION";
      ACommand.Return("\"" + (Description ? P.Caption() : P.Name()) + "\"");
    } else if (ACommand.Format() == cfDotEquals) {
      Assign(P.Name(), P);
    } else {
      ReturnValue(P);
    }
    return;
  }
  for (int I = 0; I < Parameters.Count(); ++I) {
    TParameter& P = *Parameters.GetParameter(I);
    if (!ACommand.Match("*." + P.Name(), P.ParameterType() == ptBoolean ? vtBoolean : vtFloat, false)) continue;
    if (ACommand.Format() == cfDotEquals)
      Assign(P.Name(), P);
    else
      ReturnValue(P);
    return;
  }
}

} // namespace hulvane
