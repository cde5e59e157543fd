/*
 * Implements an editable B-spline surface entity and the class object that creates it from macros,
 * script commands and menu conversions. FMesh owns the surface and FSurf is a typed pointer to the
 * same object, so mesh and spline code work on one set of control points. Handlers that change the
 * surface in place store undo before the change and report it with GeometryChange afterwards.
 * Conversions and splits build their results first and then swap them for the entity in its owning
 * list, after which the old entity must not be used. The edit mode and the knots mode decide what
 * is drawn and which menu entries are offered.
 */
#include "entities/surfaces/GeoBSurf.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <sstream>
#include <string>
#include <utility>

#include "entities/curves/KnotTools.h"
#include "entities/surfaces/BSplineSurfaceOperations.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/PlatformServices.h"
#include "foundation/ZtColors.h"
#include "kernel/BSplineSurfaceConstruction.h"
#include "kernel/BSplineSurfaceRefinement.h"
#include "kernel/SurfaceList.h"
#include "model/GeometryFile.h"
#include "model/GeometryList.h"
#include "model/GeometryMessages.h"
#include "model/GeometryQuery.h"
#include "model/GeometrySetTexts.h"
#include "model/GeometrySnapInfo.h"
#include "model/document/GeometryInterface.h"
#include "script/MacroFile.h"
#include "script/Parser.h"
#include "script/kernel/KernelScripting.h"
#include "view3d/OpenGLView.h"

namespace hulvane {

namespace {

// Works on its own copy of the text. The cast to unsigned char is needed because toupper is
// undefined for negative char values, which bytes above 127 can have.
std::string BSurfUpper(std::string S) {
  for (char& C : S) C = static_cast<char>(std::toupper(static_cast<unsigned char>(C)));
  return S;
}

// Text made up only of blanks gives an empty string. Without that early return, substr would be
// called with npos as its start and throw.
std::string BSurfTrim(const std::string& S) {
  const size_t First = S.find_first_not_of(" \t\r\n");
  if (First == std::string::npos) return "";
  const size_t Last = S.find_last_not_of(" \t\r\n");
  return S.substr(First, Last - First + 1);
}

// The capabilities the knots mode takes away: no picking, dragging or snapping of the net.
constexpr TGeomStyle BSurfKnotModeStyles[] = {gsSelectPoint, gsSelectRect, gsMouseEvents,
                                              gsKeyEvents,   gsGridSnap,   gsObjectSnap};

// Upper limit for the point count in one direction of a net requested by script, so the largest
// net accepted there has 499 * 499 = 249001 points.
constexpr int LargestScriptNet = 499;

// Compares the addresses of the class descriptors, so an object of a derived class does not match.
// The conversions further down rely on this when they static_cast a selected entity. Null gives
// false.
bool BSurfIsExactly(const TGeometry* G, const TClassDescriptor& AClass) {
  return G != nullptr && &G->ClassType() == &AClass;
}

// Assigns ASurface into the surface of a new entity and reports the change only once the data is
// in place. The argument stays with the caller, and the new entity belongs to no list yet.
std::unique_ptr<TGeoBSurf> BSurfEntityOf(const TBSplineSurface& ASurface) {
  auto Entity = std::make_unique<TGeoBSurf>();
  Entity->Surface().Assign(ASurface);
  Entity->GeometryChange(false);
  return Entity;
}

// A plain mesh with the points of the net (no orders, no knots).
std::unique_ptr<TMesh> BSurfPlainNet(const TMesh& ANet) { return ANet.Copy(); }

// Replaces Old by New; New takes Old's name and colour when asked.
TGeometry* BSurfReplaceOne(TGeometry& Old, std::unique_ptr<TGeometry> New, bool ANameAndColour) {
  // Without an owner there is no list to make the exchange in. The null result then means that
  // nothing was replaced, and New is destroyed on return.
  if (Old.Owner() == nullptr || !New) return nullptr;
  // Name and colour are taken over before the exchange, while Old is certain to exist. Callers use
  // only the returned pointer afterwards.
  if (ANameAndColour) New->AssignNameAndColor(Old);
  return ReplaceEntity(Old, std::move(New));
}

// Connects the entity type to creation, the list's popup menu, macro blocks and script commands.
// It has no data members, so the one shared instance from GeoBSurfClass is enough.
class TGeoBSurfClass : public TGeometryClassOf<TGeoBSurf> {
public:
  std::string DataClassName() const override { return TGeoBSurf::DataClass; }
  int IconIndex() const override { return TGeoBSurf::Icon; }

  // Creation is delegated to a hook. With no hook installed the call does nothing, and
  // cmdCreateTGeoBSurf in EvaluateClass still returns as handled.
  void CreateEntity(TGeometryList& AGeometryList) const override {
    if (BSplineSurfaceHooks().Creator) BSplineSurfaceHooks().Creator(AGeometryList);
  }

  // Scans the list once for selected meshes and surfaces and offers the conversions that fit. A
  // separator goes in only when something stands above it: with both kinds selected and an empty
  // submenu, the result is one mesh entry, a separator and three surface entries.
  void PopUpMenu(TGMenuItem& SubMenu, TGeometryList& GeoList) const override {
    bool Mesh = false, Surface = false;
    for (int I = 0; I < GeoList.Count(); ++I) {
      TGeometry* G = GeoList.GetObject(I);
      if (!G->Selected()) continue;
      Mesh = Mesh || BSurfIsExactly(G, TGeoMesh::ClassInfo);
      Surface = Surface || BSurfIsExactly(G, TGeoBSurf::ClassInfo);
    }
    TGeometryList* List = &GeoList;
    // The helper captures locals by reference, which is fine because it runs only during this
    // call. The stored handler outlives the call, so it captures just the function pointer and
    // takes the list from the clicked item. A null Action gives an empty event, as used for
    // separators.
    auto Item = [&](const std::string& Caption, void (*Action)(TGeometryList&)) {
      SubMenu.Add(CreateGeoMenuItem(Caption, List, Action == nullptr ? TNotifyEvent() : TNotifyEvent([Action](TObject* S) {
        auto* MenuItem = dynamic_cast<TGMenuItem*>(S);
        if (MenuItem != nullptr && MenuItem->FList != nullptr) Action(*MenuItem->FList);
      })));
    };
    if (Mesh) {
      if (SubMenu.Count() > 0) Item("-", nullptr);
      Item("Convert Meshes to 2nd Order BSplineSurfaces", ConvertSelectedMeshesToBSplineSurfaces);
    }
    if (Surface) {
      if (SubMenu.Count() > 0) Item("-", nullptr);
      Item("Convert BSpline Surface Representation to Meshes", ConvertSelectedBSplineSurfacesToMeshes);
      Item("Convert BSpline Surface to Bezier Segments", ConvertSelectedBSplineSurfacesToBezier);
      Item("Convert BSpline Surface Control Polygons to Meshes", ConvertSelectedBSplineSurfaceNetsToMeshes);
    }
  }

  std::vector<std::string> MacroBlocks() const override { return {"CORNERPOINTSURFACE"}; }
  // Claims a block whose first line starts with the keyword in upper or lower case; for another
  // line it returns false without reading further. The rest of that line is the name, so
  // "cornerpointsurface Deck" names the surface "Deck". Then it reads points up to END and adds
  // one bilinear surface through the four corners.
  bool ProcessMacroClass(TMacroFile& Macro, TGeometryList& GeoList) const override {
    static const std::string Keyword = "CORNERPOINTSURFACE";
    if (BSurfUpper(Macro.CurrentLine()).rfind(Keyword, 0) != 0) return false;
    // First refers to the macro's current line, which may change as reading continues. Name is
    // therefore copied out of it before the loop starts.
    const std::string& First = Macro.CurrentLine();
    const std::string Name = BSurfTrim(First.size() > Keyword.size() ? First.substr(Keyword.size()) : "");
    // Remembered before the loop so that errors detected only after reading the block are reported
    // at its start and not where reading stopped.
    const int FirstLine = Macro.Line() - 1;
    std::vector<TMVector> Corners;
    bool Ended = false;
    while (!Macro.Eof()) {
      const std::string Text = Macro.ReadLine();
      if (BSurfUpper(Text) == "END") {
        Ended = true;
        break;
      }
      // Blank lines between the points are skipped and do not count towards the four.
      if (Text.empty()) continue;
      std::istringstream Words(Text);
      std::vector<std::string> Parts;
      for (std::string W; Words >> W;) Parts.push_back(W);
      // Two coordinates are the minimum. "1 2" gives the point (1, 2, 0), and words after the
      // third are ignored.
      if (Parts.size() < 2) Macro.RaiseException("Invalid point in CORNERPOINTSURFACE " + Name + ": " + Text);
      // The line was split at white space and each part is evaluated separately, so a coordinate
      // has to be written without spaces inside it.
      const double X = GeoList.ProcessValue(Parts[0], Macro);
      const double Y = GeoList.ProcessValue(Parts[1], Macro);
      const double Z = Parts.size() > 2 ? GeoList.ProcessValue(Parts[2], Macro) : 0.0;
      Corners.push_back({X, Y, Z});
    }
    // Tested before the point count, so a block cut off by the end of the macro is reported as
    // lacking END and not as having the wrong number of points.
    if (!Ended) Macro.RaiseExceptionExt("No END for CORNERPOINTSURFACE " + Name, FirstLine);
    // The four indices used below depend on this test.
    if (Corners.size() != 4) Macro.RaiseExceptionExt("Four points expected for CORNERPOINTSURFACE " + Name, FirstLine);
    std::unique_ptr<TBSplineSurface> Patch = BilinearBSplineSurface(Corners[0], Corners[1], Corners[2], Corners[3]);
    std::unique_ptr<TGeoBSurf> Entity = BSurfEntityOf(*Patch);
    Entity->SetName(Name);
    GeoList.Add(std::move(Entity));
    return true;
  }

  // Handles three cases: a query whether the name is known, a constructor call with or without
  // point counts, and the create command. A query is only answered and creates nothing.
  // Processed() is tested again between the matches, so a command that has already been dealt with
  // is not tried against the next form.
  void EvaluateClass(TCommand& ACommand, TGeometryList& GeoList) const override {
    if (ACommand.Processed()) return;
    if (ACommand.Format() == cfIdentifierQuery) {
      if (ACommand.First() != nullptr && BSurfUpper(ACommand.First()->Name()) == "BSPLINESURFACE")
        ACommand.Return(iqClass);
      return;
    }
    std::unique_ptr<TCommandInstance> Created;
    if (ACommand.MatchNew("bsplinesurface", Created, false)) {
      AddNew(ACommand, GeoList, std::make_unique<TGeoBSurf>());
      return;
    }
    if (ACommand.Processed()) return;
    if (ACommand.MatchNew("bsplinesurface(ii)", Created, false)) {
      const TVariables& P = Created->First()->Parameters();
      const int NumU = P.GetVariable(0)->IntValue(), NumV = P.GetVariable(1)->IntValue();
      // Checked before the net is built, so a refused size allocates nothing. (2, 499) is
      // accepted, while (1, 4) and (500, 4) give the error.
      if (NumU < 2 || NumV < 2 || NumU > LargestScriptNet || NumV > LargestScriptNet) {
        ACommand.Error(Format("bsplinesurface(%d, %d) - Each point count must lie between 2 and %d", NumU, NumV,
                              LargestScriptNet));
        return;
      }
      auto Entity = std::make_unique<TGeoBSurf>();
      TBSplineSurface Net(NumU, NumV);
      // The qualified call runs the mesh version of Assign, not the spline one. It gives the new
      // entity's default 4 by 4 net the requested size, with no spline data taken from Net.
      Entity->Surface().TMesh::Assign(Net);
      AddNew(ACommand, GeoList, std::move(Entity));
      return;
    }
    if (ACommand.Processed()) return;
    if (ACommand.Match("cmdCreateTGeoBSurf", false)) {
      CreateEntity(GeoList);
      ACommand.Return();
    }
  }

private:
  // Marks the entity as not to be purged before the list takes it over. Style() yields a set that
  // is modified and then written back with SetStyle. The alias is made from the pointer Add
  // returns, because Entity is empty after the move.
  static void AddNew(TCommand& ACommand, TGeometryList& GeoList, std::unique_ptr<TGeoBSurf> Entity) {
    TGeomStyles Styles = Entity->Style();
    Styles.Include(gsDoNotPurge);
    Entity->SetStyle(Styles);
    TGeometry* Added = GeoList.Add(std::move(Entity));
    ACommand.Return(MakeAlias(&GeoList, Added));
  }
};

// The selected entities of exactly the class, last to first.
std::vector<TGeometry*> BSurfSelectedOfClass(TGeometryList& AList, const TClassDescriptor& AClass) {
  std::vector<TGeometry*> Result;
  for (int I = AList.Count() - 1; I >= 0; --I) {
    TGeometry* G = AList.GetObject(I);
    if (G->Selected() && BSurfIsExactly(G, AClass)) Result.push_back(G);
  }
  return Result;
}

// Runs Convert on the selected entities of one class inside a single list update. Convert may
// replace or delete the entity it is given, but must leave the other targets alone, since their
// pointers are already collected. If it throws, the update is still closed and the exception
// passed on; entities converted before that stay converted.
template <class F>
void BSurfConvertEachSelected(TGeometryList& AList, const TClassDescriptor& AClass, F Convert) {
  // Collected before the first conversion because each one can change the list, which would upset
  // an index running over it.
  const std::vector<TGeometry*> Targets = BSurfSelectedOfClass(AList, AClass);
  AList.BeginUpdate({uoFinishEditing, uoShowHourGlass});
  try {
    for (TGeometry* G : Targets) Convert(*G);
  } catch (...) {
    AList.EndUpdate(false);
    throw;
  }
  AList.EndUpdate(false);
  AList.Redraw();
}

} // namespace

// The instance is built on the first call, so code running during static initialisation in another
// source file can use it whatever the initialisation order.
const TGeometryClassDescriptor& GeoBSurfClass() {
  static const TGeoBSurfClass Class;
  return Class;
}

// One shared, modifiable table through which dialogs and tools are plugged in. Entries may be
// empty, so the code here tests an entry before calling it.
TBSplineSurfaceHooks& BSplineSurfaceHooks() {
  static TBSplineSurfaceHooks Hooks;
  return Hooks;
}

// ---------------------------------------------------------------------------------------------
// Knot lines

void DrawSurfaceKnotLines(TBSplineSurface& ASurface, IGraphics& View) {
  // A direction needs order 2 or more and at least as many points as its order; order 4, for
  // example, needs four points. Otherwise nothing is drawn.
  if (ASurface.OrderU() < 2 || ASurface.OrderV() < 2 || ASurface.NumU() < ASurface.OrderU() ||
      ASurface.NumV() < ASurface.OrderV())
    return;
  // Must come before the range and the knots are read below.
  ASurface.CalcKnots();
  const double MinU = ASurface.MinU(), MaxU = ASurface.MaxU(), MinV = ASurface.MinV(), MaxV = ASurface.MaxV();
  // Written as negated comparisons so that NaN limits are rejected too. The test also keeps Hi -
  // Lo, used as a divisor below, above zero.
  if (!(MaxU > MinU) || !(MaxV > MinV)) return;
  // Null for other kinds of view. The knot lines are drawn there as well, and multiplicity then
  // shows only in the label.
  auto* GL = dynamic_cast<TOpenGLView*>(&View);
  for (const TTType Direction : {ttU, ttV}) {
    const bool U = Direction == ttU;
    // A knot vector has as many entries as points plus order: 4 points of order 4 give 8 knots.
    const int Count = U ? ASurface.NumU() + ASurface.OrderU() : ASurface.NumV() + ASurface.OrderV();
    const double Lo = U ? MinU : MinV, Hi = U ? MaxU : MaxV;
    // Groups equal knots so that a repeated knot gets one line and one label. The vector 0 0 0 0 1
    // 1 1 1 gives two runs of multiplicity 4.
    const std::vector<TKnotRun> Runs =
        KnotRuns([&ASurface, U](int I) { return U ? ASurface.KnotU(I) : ASurface.KnotV(I); }, Count);
    for (const TKnotRun& Run : Runs) {
      // Knots outside the range (the outer ones of a periodic vector) are shown at its nearest end.
      const double T = std::clamp(Run.Value, Lo, Hi);
      if (GL != nullptr) GL->SetLineWidth(static_cast<float>(Run.Multiplicity));
      // DrawParameter expects a fraction of the range, while Fuv below takes the knot value
      // itself. With a range from 2 to 6, a knot at 3 is drawn at 0.25.
      ASurface.DrawParameter(Direction, (T - Lo) / (Hi - Lo), View);
      if (GL != nullptr) GL->SetLineWidth(1);
      // The label shows the knot's real value even where the line was moved to the nearest end of
      // the range.
      const std::string Label = KnotRunLabel(Run.Value, Run.Multiplicity, U ? "U=" : "V=");
      const TMVector A = U ? ASurface.Fuv(T, MinV) : ASurface.Fuv(MinU, T);
      const TMVector B = U ? ASurface.Fuv(T, MaxV) : ASurface.Fuv(MaxU, T);
      const TPoint SA = View.WorldToScreen(A), SB = View.WorldToScreen(B);
      // Each label lies beyond its own end of the line.
      const int HA = SA.X < SB.X ? 2 : 0, HB = SA.X < SB.X ? 0 : 2;
      // The two ends get opposite codes. If A is at height 10 on the screen and B at 90, VA is 2
      // and VB is 0; at equal heights VA is 0 and VB is 2, so the labels still differ.
      const int VA = SA.Y < SB.Y ? 2 : 0, VB = SA.Y < SB.Y ? 0 : 2;
      KnotLabelOut(A, 0, HA, VA, Label, View);
      KnotLabelOut(B, 0, HB, VB, Label, View);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// The entity

TGeoBSurf::TGeoBSurf() {
  // Starts with a 4 by 4 net. The typed pointer is taken before ownership moves to FMesh. FSurf
  // never owns the surface, so FMesh must not be given another object without updating FSurf as
  // well.
  auto Data = std::make_unique<TBSplineSurface>(4, 4);
  FSurf = Data.get();
  FMesh = std::move(Data);
  TGeomStyles Styles = Style();
  for (TGeomStyle S : {gsCopy, gsTransform, gsAddPoint, gsRender}) Styles.Include(S);
  SetStyle(Styles);
}

TGeoBSurf::~TGeoBSurf() = default;

const TGeometryClassDescriptor& TGeoBSurf::GeometryClass() const { return GeoBSurfClass(); }

// The fields only point at items of the current object menu. They have to be cleared whenever that
// menu is freed or rebuilt, because UpdateObjectMenu writes through every field that is not null.
void TGeoBSurf::ClearMenuFields() {
  MOutline = MParam = MNormal = MContours = MExtractContours = MCurvature = MCalSections = MMirrored = nullptr;
  InsertKnotMenu = MKnotEdit = MUniform = MBreak = MBezier = MStraighten = MStraightenDistribute = nullptr;
  KnuckleU = KnuckleV = MSubdivideU = MSubDivideV = FMCo = FMO3 = FMO4 = FMO5 = FMO6 = FMOBezier = nullptr;
}

// The order matters: Undraw runs while the old flag is still set, since UnDraw picks what to
// remove by that flag. The selection is dropped because points cannot be picked in knots mode. The
// menu is freed because its content depends on the mode, and its field pointers are cleared along
// with it.
void TGeoBSurf::SetEditingKnots(bool Value) {
  if (Value == FEditingKnots) return;
  Undraw();
  SelectNone();
  FEditingKnots = Value;
  TGeomStyles Styles = Style();
  for (TGeomStyle S : BSurfKnotModeStyles) {
    if (Value)
      Styles.Exclude(S);
    else
      Styles.Include(S);
  }
  SetStyle(Styles);
  FreeObjectMenu();
  ClearMenuFields();
  Draw();
  UpdateFrame();
}

// Leaving edit mode also ends knots mode. The flag is reset directly here, without the undraw and
// draw that SetEditingKnots performs, and the frame is refreshed only if the entity is still
// selected.
void TGeoBSurf::EndEdit() {
  TGeoCustomMesh::EndEdit();
  if (FEditingKnots) {
    FEditingKnots = false;
    FreeObjectMenu();
    ClearMenuFields();
    if (Selected()) UpdateFrame();
  }
  // Stands outside the test above, so the picking and snapping styles are present after an edit
  // whether or not knots mode was on.
  TGeomStyles Styles = Style();
  for (TGeomStyle S : BSurfKnotModeStyles) Styles.Include(S);
  SetStyle(Styles);
}

// Undraws in the old mode before switching, for the same reason as in SetEditingKnots. FEditT goes
// back to 0 because a row index of one direction need not exist in the other: row 5 of a 6 by 3
// net is valid in U but not in V.
void TGeoBSurf::SetEditMode(TEditMode Value) {
  Undraw();
  SelectNone();
  FEditMode = Value;
  FEditT = 0;
  Draw();
  UpdateFrame();
}

// Adding points is offered only for open and Bezier knot types. The style is derived from the knot
// type on each update, so it follows a type change made elsewhere, such as in OnSurfaceOrder.
void TGeoBSurf::DoUpdate() {
  TGeomStyles Styles = Style();
  const TKnotType Type = FSurf->KnotType();
  if (Type == ktOpen || Type == ktBezier)
    Styles.Include(gsAddPoint);
  else
    Styles.Exclude(gsAddPoint);
  SetStyle(Styles);
  TGeoCustomMesh::DoUpdate();
}

void TGeoBSurf::DoTransform(const TMMatrix& AMatrix) { FSurf->Transform(AMatrix); }

void TGeoBSurf::DoTransformFunction(const TTransformationFunction& ATransformation) {
  FSurf->Transform(ATransformation);
}

// Asks the user only when the knots are non-uniform or custom; other types pass without a
// question. Cancelling gives false. The function itself changes nothing.
bool TGeoBSurf::CanModifyPoints() {
  const TKnotType Type = FSurf->KnotType();
  if (Type != ktNonUniform && Type != ktCustom) return true;
  return MessageDlg(ConvertQuestion, mtWarning, TMsgDlgButtons{mbOK, mbCancel}) == mrOk;
}

void TGeoBSurf::HandleMessage(TGeoMessage& AMessage) {
  TGeoCustomMesh::HandleMessage(AMessage);
  if (AMessage.InheritsFrom(TGeoSelectBSplineSurfaces::ClassInfo) ||
      AMessage.InheritsFrom(TGeoSelectSurfaces::ClassInfo))
    SetSelected(true);
}

void TGeoBSurf::DoSnapInfo(TGeometrySnapInfo& ASnapInfo) {
  TGeoCustomMesh::DoSnapInfo(ASnapInfo);
  AddSurfaceEdgeSnapPoints(*FSurf, ASnapInfo, *this);
}

// The base part is taken from whatever geometry is given, the spline data only from another
// B-spline surface. The content is assigned into the existing surface, so FMesh and FSurf keep
// pointing at the same object.
void TGeoBSurf::Assign(const TGeometry& AGeometry) {
  TGeoCustomMesh::Assign(AGeometry);
  if (const auto* Other = dynamic_cast<const TGeoBSurf*>(&AGeometry)) FSurf->Assign(*Other->FSurf);
}

// The spline test has to come first: a B-spline surface is also a mesh and would otherwise lose
// its orders and knots. A plain mesh replaces just the net. Other data throws before anything has
// changed.
void TGeoBSurf::AssignPastedData(const TObject& AData) {
  if (const auto* Surface = dynamic_cast<const TBSplineSurface*>(&AData))
    FSurf->Assign(*Surface);
  else if (const auto* Net = dynamic_cast<const TMesh*>(&AData))
    FSurf->TMesh::Assign(*Net);
  else
    throw Exception("TGeoBSurf - Pasted data is not a surface");
  GeometryChange(false);
}

// The base class gets the command first. GeometryChange follows only when the spline evaluation
// returns true.
void TGeoBSurf::Evaluate(TCommand& ACommand) {
  TGeoDraggableSurface::Evaluate(ACommand);
  if (ACommand.Processed()) return;
  if (EvaluateBSplineSurface(ACommand, *FSurf)) GeometryChange(false);
}

// Gives one answer per query, preferring surface over mesh over polygons, so a request for both
// surface and mesh gets the surface. The surface is handed out as a reference to FSurf, which this
// entity goes on owning, while mesh and polygons are made for the query at its digitisation
// quality.
void TGeoBSurf::Query(TGeometryQuery& AGeometryQuery) {
  const TGeometryFormats& F = AGeometryQuery.Formats;
  const bool AsSurface = F.Contains(gfSurface) || F.Contains(gfBSplineSurface);
  if (!AsSurface && !F.Contains(gfMesh) && !F.Contains(gfPolygons)) return;
  if (AGeometryQuery.QueryOnly) {
    AGeometryQuery.AddQuery(this);
  } else if (AsSurface) {
    AGeometryQuery.AddReference(this, FSurf, GetName(), "", Color(), Selected());
  } else if (F.Contains(gfMesh)) {
    AGeometryQuery.AddInstance(this, FSurf->SurfaceMesh(AGeometryQuery.DigitisationQuality(), 1), GetName(), "",
                               Color(), Selected());
  } else {
    AGeometryQuery.AddInstance(this, FSurf->Polygons(AGeometryQuery.DigitisationQuality(), 1), GetName(), "",
                               Color(), Selected());
  }
}

// ---------------------------------------------------------------------------------------------
// Drawing

void TGeoBSurf::DrawKnotMode(IGraphics& View, bool AColours) {
  // AColours is false when UnDraw calls this: the same lines and handles are repeated without
  // setting a colour.
  if (AColours) View.SetLineColor(Colors().GrayedColor());
  FSurf->DrawPolygon(View);
  for (int I = 0; I < FSurf->Count(); ++I) View.EditHandle(*FSurf->GetIPoint(I), eiCircle);
  if (AColours) View.SetLineColor(Colors().LineColor());
  DrawSurfaceKnotLines(*FSurf, View);
}

// Draws the parameter lines of the edited direction, then the control points of the current row
// with their polygon. As in DrawKnotMode, AColours is false when undrawing. Colours apart, both
// calls must draw the same lines.
void TGeoBSurf::DrawEditLines(IGraphics& View, bool AColours) {
  TGeometryColors& C = Colors();
  const bool U = FEditMode == emU;
  const int Num = U ? FSurf->NumU() : FSurf->NumV();
  const TTType Direction = U ? ttU : ttV;
  // The edited direction's own colour: the control colour for U lines, the line colour for V lines.
  const TColor Own = U ? C.ControlColor() : C.LineColor();
  // Guards the divisions by Num - 1.
  if (Num > 1) {
    // While the mouse button is down only the current row's line is drawn, otherwise the lines of
    // all rows, with the current one in a different colour.
    if (State().Contains(gsMouseDown)) {
      if (AColours) View.SetLineColor(Own);
      FSurf->DrawParameter(Direction, static_cast<double>(FEditT) / (Num - 1), View);
    } else {
      for (int I = 0; I < Num; ++I) {
        if (AColours) View.SetLineColor(I == FEditT ? C.LineColor() : C.ControlColor());
        // Rows are spread evenly over the parameter range, whatever the knots are: with 5 rows,
        // row 2 is drawn at 2 / 4 = 0.5.
        FSurf->DrawParameter(Direction, static_cast<double>(I) / (Num - 1), View);
      }
    }
  }
  const int Count = EditLineCount();
  if (AColours) View.SetLineColor(Own);
  if (Count > 0) {
    View.LineStart(*EditLinePoint(0));
    for (int I = 1; I < Count; ++I) View.LineNext(*EditLinePoint(I));
    View.LineFinish();
  }
  for (int I = 0; I < Count; ++I) {
    TRPoint* P = EditLinePoint(I);
    if (AColours) View.SetLineColor(P->Selected ? C.SelectColor() : Own);
    View.EditHandle(*P, eiCircle);
  }
}

// In emUV mode the whole control net is drawn over the usual curves. In the U and V modes the
// normals and parameter curves are left out and DrawEditLines shows the rows of the edited
// direction.
void TGeoBSurf::DrawEditing(IGraphics& View) {
  TGeometryColors& C = Colors();
  // The result is not used here; the call comes first because FRepresentation is tested further
  // down.
  GetRepresentation();
  if (FEditMode == emUV) {
    View.SetLineColor(C.LineColor());
    if (GetCanDrawOutline()) DrawOutlineCurves(View);
    if (FDrawNormal && FRepresentation) FRepresentation->DrawNormals(View);
    if (DrawParameters()) DrawParametersCurves(View);
    if (GetCanDrawContours()) DrawContourCurves(View);
    if (DrawSurfaceCurvature()) DrawCurvatureRepresentation(View);
    if (DrawCalculationSections()) DrawCalculationSectionCurves(View);
    View.SetLineColor(C.ControlColor());
    FSurf->DrawPolygon(View);
    for (int I = 0; I < FSurf->Count(); ++I) {
      TRPoint* P = FSurf->GetIPoint(I);
      View.SetLineColor(P->Selected ? C.SelectColor() : C.ControlColor());
      View.EditHandle(*P, eiCircle);
    }
    return;
  }
  FSurf->CalcKnots();
  if (GetCanDrawOutline()) DrawOutlineCurves(View);
  if (GetCanDrawContours()) DrawContourCurves(View);
  if (DrawSurfaceCurvature()) DrawCurvatureRepresentation(View);
  if (DrawCalculationSections()) DrawCalculationSectionCurves(View);
  DrawEditLines(View, true);
}

// The states are tested in order of precedence: nothing while a knot is being inserted, then knots
// mode, then editing, then the plain display. UnDraw has matching branches, so an element added to
// one of the two belongs in the other as well.
void TGeoBSurf::Draw(IGraphics& View) {
  if (FInsertingKnot) return;
  if (FEditingKnots) {
    DrawKnotMode(View, true);
    return;
  }
  if (Editing()) {
    DrawEditing(View);
    return;
  }
  TSurfaceAnalysisRepresentation* Rep = GetRepresentation();
  // The mirror setting is passed on before curves and normals are drawn.
  if (Rep != nullptr) Rep->SetMirrored(Mirrored());
  if (GetCanDrawOutline()) DrawOutlineCurves(View);
  if (FDrawNormal && Rep != nullptr) Rep->DrawNormals(View);
  if (DrawParameters()) DrawParametersCurves(View);
  if (GetCanDrawContours()) DrawContourCurves(View);
  if (DrawSurfaceCurvature()) DrawCurvatureRepresentation(View);
  if (DrawCalculationSections()) DrawCalculationSectionCurves(View);
}

// Repeats what Draw put on the view, without setting colours itself. Contours and curvature have
// undraw functions of their own; outline, normals, parameter curves and sections are drawn a
// second time.
void TGeoBSurf::UnDraw(IGraphics& View) {
  if (FInsertingKnot) return;
  if (FEditingKnots && Editing()) {
    DrawKnotMode(View, false);
    return;
  }
  GetRepresentation();
  if (Editing() && FEditMode != emUV) {
    if (GetCanDrawOutline()) DrawOutlineCurves(View);
    if (GetCanDrawContours()) UndrawContourCurves(View);
    if (DrawSurfaceCurvature()) UndrawCurvatureRepresentation(View);
    if (DrawCalculationSections()) DrawCalculationSectionCurves(View);
    DrawEditLines(View, false);
    return;
  }
  if (GetCanDrawOutline()) DrawOutlineCurves(View);
  if (FDrawNormal && FRepresentation) FRepresentation->DrawNormals(View);
  if (DrawParameters()) DrawParametersCurves(View);
  if (GetCanDrawContours()) UndrawContourCurves(View);
  if (DrawSurfaceCurvature()) UndrawCurvatureRepresentation(View);
  if (DrawCalculationSections()) DrawCalculationSectionCurves(View);
  // The control net belongs to the display only while editing, here in emUV mode, as the other
  // edit modes returned above.
  if (Editing()) {
    FSurf->DrawPolygon(View);
    for (int I = 0; I < FSurf->Count(); ++I) View.EditHandle(*FSurf->GetIPoint(I), eiCircle);
  }
}

// ---------------------------------------------------------------------------------------------
// Object menu

void TGeoBSurf::PopulateObjectMenu(TGMenuItem& AObjectMenu) {
  TGeoCustomMesh::PopulateObjectMenu(AObjectMenu);
  // Has to precede the first assignment below. Fields that the menu being built does not set then
  // stay null, which UpdateObjectMenu relies on.
  ClearMenuFields();
  MKnotEdit = AddMenuItem("Edit Knots", [this](TObject* S) { OnEditKnots(S); });
  AddMenuItem("-", {});
  // Knots mode gets its own shorter menu and returns early. "Edit Knots" stands above this test,
  // so the same entry switches the mode on and off. Entries with an empty handler serve as
  // headings for the submenu items added after them.
  if (FEditingKnots) {
    AddMenuItem("Normalise Knot Vector", {});
    AddSubMenuItem("In U", [this](TObject* S) { OnNormaliseKnotsU(S); });
    AddSubMenuItem("In V", [this](TObject* S) { OnNormaliseKnotsV(S); });
    AddSubMenuItem("Both", [this](TObject* S) { OnNormaliseKnotsBoth(S); });
    AddMenuItem("Reparameterise Knot Vector...", [this](TObject* S) { OnReparameteriseKnots(S); });
    AddMenuItem("Reverse Points/Knot Vector", {});
    AddSubMenuItem("in U", [this](TObject* S) { OnReverseU(S); });
    AddSubMenuItem("in V", [this](TObject* S) { OnReverseV(S); });
    AddSubMenuItem("Swap U/V", [this](TObject* S) { OnSwapUV(S); });
    MUniform = AddMenuItem("Force Uniform Knot Vector", [this](TObject* S) { OnForceUniformKnots(S); });
    AddMenuItem("-", {});
    InsertKnotMenu = AddMenuItem("Insert Knot", {});
    AddSubMenuItem("Interactively", [this](TObject* S) { OnInsertKnotInteractively(S); });
    AddSubMenuItem("Value...", [this](TObject* S) { OnInsertKnotValue(S); });
    AddMenuItem("Raise Order (Degree)...", [this](TObject* S) { OnRaiseOrder(S); });
    AddMenuItem("Subdivide Points/Knot Globally", {});
    MSubdivideU = AddSubMenuItem("in U", [this](TObject* S) { SubDivideU(S); });
    MSubDivideV = AddSubMenuItem("in V", [this](TObject* S) { SubDivideV(S); });
    AddMenuItem("-", {});
    MBreak = AddMenuItem("Split", {});
    AddSubMenuItem("Interactively", [this](TObject* S) { OnSplitInteractively(S); });
    AddSubMenuItem("at Value...", [this](TObject* S) { OnSplitAtValue(S); });
    return;
  }
  FMCo = AddMenuItem("Surface Order", {});
  FMO3 = AddSubMenuItem("3 (Quadratic)", [this](TObject*) { OnSurfaceOrder(3); });
  FMO4 = AddSubMenuItem("4 (Cubic)", [this](TObject*) { OnSurfaceOrder(4); });
  FMO5 = AddSubMenuItem("5", [this](TObject*) { OnSurfaceOrder(5); });
  FMO6 = AddSubMenuItem("6", [this](TObject*) { OnSurfaceOrder(6); });
  // The value 0 is not an order; OnSurfaceOrder takes it as the request for Bezier knots.
  FMOBezier = AddSubMenuItem("Bezier", [this](TObject*) { OnSurfaceOrder(0); });
  AddMenuItem("-", {});
  MStraighten = AddMenuItem("Straight Points", [this](TObject* S) { OnStraightenPoints(S); });
  MStraighten->ImageIndex = 103;
  MStraightenDistribute =
      AddMenuItem("Straighten and Distribute Points", [this](TObject* S) { OnStraightenAndDistributePoints(S); });
  AddMenuItem("-", {});
  KnuckleU = AddMenuItem("Knuckle in U", [this](TObject* S) { OnKnuckleU(S); });
  KnuckleV = AddMenuItem("Knuckle in V", [this](TObject* S) { OnKnuckleV(S); });
  AddMenuItem("-", {});
  AddMenuItem("Reverse Points/Knot Vector", {});
  AddSubMenuItem("in U", [this](TObject* S) { OnReverseU(S); });
  AddSubMenuItem("in V", [this](TObject* S) { OnReverseV(S); });
  AddSubMenuItem("Swap U/V", [this](TObject* S) { OnSwapUV(S); });
  AddMenuItem("Subdivide Points/Knot Globally", {});
  MSubdivideU = AddSubMenuItem("in U", [this](TObject* S) { SubDivideU(S); });
  MSubDivideV = AddSubMenuItem("in V", [this](TObject* S) { SubDivideV(S); });
  InsertKnotMenu =
      AddMenuItem("Insert Points/Knot Interactively", [this](TObject* S) { OnInsertKnotInteractively(S); });
  AddMenuItem("-", {});
  // In this menu MBreak is the row split and InsertKnotMenu a direct command, whereas the knots
  // menu uses both fields for submenu headings. UpdateObjectMenu enables them only outside knots
  // mode.
  MBreak = AddMenuItem("Split at Control Point Row", [this](TObject* S) { OnSplitAtControlRow(S); });
  AddMenuItem("Split Interactively", [this](TObject* S) { OnSplitInteractively(S); });
  AddMenuItem("-", {});
  AddMenuItem("Extract Edges...", [this](TObject* S) { OnExtractEdges(S); });
  AddMenuItem("Extend Edges...", [this](TObject* S) { OnExtendEdges(S); });
  AddMenuItem("Generate Polygon Mesh", [this](TObject* S) { OnCreatePolygonMesh(S); });
  AddMenuItem("Convert to Surface Mesh", [this](TObject* S) { OnConvertToSurfaceMesh(S); });
  MBezier = AddMenuItem("Convert to Bezier Segments", [this](TObject* S) { ConvertToBezierSegments(S); });
  AddMenuItem("Control Points to Mesh", [this](TObject* S) { OnControlPointsToMesh(S); });
  MExtractContours = AddMenuItem("Extract Contours", [this](TObject* S) { OnExtractContours(S); });
  AddMenuItem("Create Calculation Sections", [this](TObject* S) { OnCreateCalculationSections(S); });
  AddMenuItem("-", {});
  MOutline = AddMenuItem("Show Outline", [this](TObject* S) { ShowOutlineClick(S); });
  MParam = AddMenuItem("Show Parameters", [this](TObject* S) { ShowParametersClick(S); });
  MNormal = AddMenuItem("Show Surface Normal", [this](TObject* S) { OnShowSurfaceNormal(S); });
  MContours = AddMenuItem("Show Contours", [this](TObject* S) { ShowContoursClick(S); });
  MCalSections = AddMenuItem("Show Calculation Sections", [this](TObject* S) { ShowCalculationSectionsClick(S); });
  MCurvature = AddSurfaceAnalysisMenu();
  MMirrored = AddMenuItem("Mirrored", [this](TObject* S) { MirroredClick(S); });
}

// Returns whether the knuckle entry is enabled and whether it is checked. Lines gets one entry per
// selected point, so a line occurs twice if two of its points are selected. ToggleKnuckle applies
// the same selection rules and has to be kept in step with this function.
std::pair<bool, bool> TGeoBSurf::KnuckleState(TTType ADirection) const {
  if (!Editing()) return {false, false};
  const bool U = ADirection == ttU;
  std::vector<int> Lines;
  for (int I = 0; I < FSurf->NumU(); ++I)
    for (int J = 0; J < FSurf->NumV(); ++J)
      if (FSurf->PointAt(I, J).Selected) Lines.push_back(U ? I : J);
  const int Order = U ? FSurf->OrderU() : FSurf->OrderV();
  const int Selected = static_cast<int>(Lines.size());
  if (Selected > 0 && Order == Selected + 1) {
    const bool AllKnuckles = std::all_of(Lines.begin(), Lines.end(), [this, U](int L) {
      return U ? FSurf->GetKnuckleU(L) : FSurf->GetKnuckleV(L);
    });
    if (AllKnuckles) return {true, true};
  }
  if (Selected == 1) return {U ? FSurf->GetCanKnuckleU(Lines[0]) : FSurf->GetCanKnuckleV(Lines[0]), false};
  return {false, false};
}

void TGeoBSurf::UpdateKnuckleMenu() {
  for (auto [Item, Direction] : {std::pair{KnuckleU, ttU}, std::pair{KnuckleV, ttV}}) {
    if (Item == nullptr) continue;
    const auto [Enabled, Checked] = KnuckleState(Direction);
    Item->Enabled = Enabled;
    Item->Checked = Checked;
  }
}

// Only an inner row can divide the net: with 5 rows, FEditT must be 1, 2 or 3. In emUV mode there
// is no current row, so the answer is false.
bool TGeoBSurf::CanSplitAtControlRow() const {
  if (!Editing()) return false;
  if (FEditMode == emU) return FEditT > 0 && FEditT < FSurf->NumU() - 1;
  if (FEditMode == emV) return FEditT > 0 && FEditT < FSurf->NumV() - 1;
  return false;
}

// Brings enabled and checked states in line with the surface. Each item is tested for null because
// the fields that are set depend on which of the two menus was built.
void TGeoBSurf::UpdateObjectMenu(TGMenuItem& AObjectMenu) {
  TGeoCustomMesh::UpdateObjectMenu(AObjectMenu);
  const TKnotType Type = FSurf->KnotType();
  if (FEditingKnots) {
    if (MKnotEdit) MKnotEdit->Checked = true;
    if (MUniform) MUniform->Enabled = Type == ktNonUniform || Type == ktCustom;
    if (MSubdivideU) MSubdivideU->Enabled = Type == ktOpen;
    if (MSubDivideV) MSubDivideV->Enabled = Type == ktOpen;
    return;
  }
  if (MKnotEdit) MKnotEdit->Checked = false;
  // Outside editing an empty query stands in for the selection. A span needs an index difference
  // above 1: rows 2 to 4 leave row 3 to be moved, while rows 2 and 3 have nothing between them.
  const TMeshSelectionQuery Q = Editing() ? FSurf->SelectionQuery() : TMeshSelectionQuery{};
  const bool USpan = Q.UEndIndex - Q.UStartIndex > 1, VSpan = Q.VEndIndex - Q.VStartIndex > 1;
  if (MStraighten)
    MStraighten->Enabled = Editing() && (((Q.Status == mssContiguousU || Q.Status == mssMultiU) && USpan) ||
                                         ((Q.Status == mssContiguousV || Q.Status == mssMultiV) && VSpan));
  // Stricter than the entry above: selections of the "multi" kinds can be straightened but not
  // distributed.
  if (MStraightenDistribute)
    MStraightenDistribute->Enabled =
        Editing() && ((Q.Status == mssContiguousU && USpan) || (Q.Status == mssContiguousV && VSpan));
  if (MBreak) MBreak->Enabled = CanSplitAtControlRow();
  if (InsertKnotMenu) InsertKnotMenu->Enabled = Editing();
  if (MExtractContours) MExtractContours->Enabled = DrawContours();
  if (MOutline) {
    MOutline->Enabled = DrawParameters() || DrawContours();
    MOutline->Checked = DrawOutline() || GetCanDrawOutline();
  }
  if (MNormal) MNormal->Checked = FDrawNormal;
  if (MParam) MParam->Checked = DrawParameters();
  if (MContours) MContours->Checked = DrawContours();
  if (MCalSections) {
    MCalSections->Checked = DrawCalculationSections();
    MCalSections->Enabled = Style().Contains(gsHasSectionArea);
  }
  if (MMirrored) MMirrored->Checked = Mirrored();
  UpdateKnuckleMenu();
  if (MSubdivideU) MSubdivideU->Enabled = Type == ktOpen;
  if (MSubDivideV) MSubDivideV->Enabled = Type == ktOpen;
  // A single patch is already its one Bezier segment.
  if (MBezier) MBezier->Enabled = Type != ktBezier && !FSurf->IsBezierSurface();
  if (FMCo) FMCo->Enabled = Type == ktOpen || Type == ktBezier;
  const int NU = FSurf->NumU(), NV = FSurf->NumV();
  // The array must stay in the order 3 to 6, since the loop finds the item for order K at index K
  // - 3. The const_cast is valid because the items themselves are not const objects.
  const TGMenuItem* const OrderItems[] = {FMO3, FMO4, FMO5, FMO6};
  for (int K = 3; K <= 6; ++K) {
    TGMenuItem* Item = const_cast<TGMenuItem*>(OrderItems[K - 3]);
    if (Item == nullptr) continue;
    // An order needs that many points in both directions: a 4 by 5 net allows orders 3 and 4, but
    // not 5 or 6.
    Item->Enabled = NU >= K && NV >= K;
    Item->Checked = FSurf->OrderU() == K && FSurf->OrderV() == K && Type != ktBezier;
  }
  if (FMOBezier) {
    FMOBezier->Checked = Type == ktBezier;
    FMOBezier->Enabled = NU * NV > 2;
  }
  if (MCurvature) UpdateSurfaceAnalysisMenu(*MCurvature);
}

// ---------------------------------------------------------------------------------------------
// Handlers

void TGeoBSurf::OnEditKnots(TObject*) {
  // Knots mode exists only within editing, so editing is switched on first.
  if (!Editing()) SetEditing(true);
  SetEditingKnots(!FEditingKnots);
}

// Sets the same order in both directions, or Bezier knots for 0. An order larger than the net
// allows returns before the undo step, so a refused request leaves no trace.
void TGeoBSurf::OnSurfaceOrder(int AOrder) {
  if (AOrder != 0 && (FSurf->NumU() < AOrder || FSurf->NumV() < AOrder)) return;
  ModifyUndo();
  Undraw();
  if (AOrder == 0) {
    FSurf->SetKnotType(ktBezier);
  } else {
    FSurf->SetKnotType(ktOpen);
    FSurf->SetOrderU(AOrder);
    FSurf->SetOrderV(AOrder);
  }
  GeometryChange(true);
  Draw();
  UpdateFrame();
}

// Changes the knuckle selected according to the rules of KnuckleState. A selection that fits
// neither rule changes nothing and stores no undo.
void TGeoBSurf::ToggleKnuckle(TTType ADirection) {
  if (!Editing()) return;
  const bool U = ADirection == ttU;
  std::vector<int> Lines;
  for (int I = 0; I < FSurf->NumU(); ++I)
    for (int J = 0; J < FSurf->NumV(); ++J)
      if (FSurf->PointAt(I, J).Selected) Lines.push_back(U ? I : J);
  const int Order = U ? FSurf->OrderU() : FSurf->OrderV();
  auto Apply = [this, U](int Line, bool Value) {
    ModifyUndo();
    if (U)
      FSurf->SetKnuckleU(Line, Value);
    else
      FSurf->SetKnuckleV(Line, Value);
    GeometryChange(true);
    Redraw();
  };
  if (Lines.size() == 1) {
    // The new value is the answer to whether the line can take a knuckle: if so it gets one,
    // otherwise it is set to false.
    Apply(Lines[0], U ? FSurf->GetCanKnuckleU(Lines[0]) : FSurf->GetCanKnuckleV(Lines[0]));
    return;
  }
  if (Lines.empty() || Order != static_cast<int>(Lines.size()) + 1) return;
  for (int L : Lines)
    if (!(U ? FSurf->GetKnuckleU(L) : FSurf->GetKnuckleV(L))) return;
  // Reached only when the selection covers an existing knuckle. One call, with the first collected
  // line, is used to clear it.
  Apply(Lines[0], false);
}

void TGeoBSurf::OnKnuckleU(TObject*) { ToggleKnuckle(ttU); }
void TGeoBSurf::OnKnuckleV(TObject*) { ToggleKnuckle(ttV); }

// The refined surface is built separately, and a null result returns before undo is stored.
// Otherwise it is assigned into FSurf, so the pointer stays valid, and the frame is refreshed.
void TGeoBSurf::SubDivideU(TObject*) {
  std::unique_ptr<TBSplineSurface> Refined = RefineBSplineSurfaceKnots(*FSurf, ttU);
  if (!Refined) return;
  ModifyUndo();
  Undraw();
  FSurf->Assign(*Refined);
  GeometryChange(true);
  Draw();
  UpdateFrame();
}

void TGeoBSurf::SubDivideV(TObject*) {
  std::unique_ptr<TBSplineSurface> Refined = RefineBSplineSurfaceKnots(*FSurf, ttV);
  if (!Refined) return;
  ModifyUndo();
  Undraw();
  FSurf->Assign(*Refined);
  GeometryChange(true);
  Draw();
  UpdateFrame();
}

void TGeoBSurf::OnNormaliseKnotsU(TObject*) {
  ModifyUndo();
  Undraw();
  FSurf->NormaliseKnotVectorU();
  GeometryChange(true);
  Draw();
}

void TGeoBSurf::OnNormaliseKnotsV(TObject*) {
  ModifyUndo();
  Undraw();
  FSurf->NormaliseKnotVectorV();
  GeometryChange(true);
  Draw();
}

// Both directions share one undo step, so a single undo restores both knot vectors.
void TGeoBSurf::OnNormaliseKnotsBoth(TObject*) {
  ModifyUndo();
  Undraw();
  FSurf->NormaliseKnotVectorU();
  FSurf->NormaliseKnotVectorV();
  GeometryChange(true);
  Draw();
}

// The dialog receives direction and limits by reference, preset to U and 0 to 1. A missing hook or
// a false result returns before undo is stored.
void TGeoBSurf::OnReparameteriseKnots(TObject*) {
  const auto& Dialog = BSplineSurfaceHooks().KnotParameterisationDialog;
  TTType Direction = ttU;
  double Min = 0, Max = 1;
  if (!Dialog || !Dialog(*FSurf, Direction, Min, Max)) return;
  ModifyUndo();
  Undraw();
  if (Direction == ttV)
    FSurf->ReparameteriseKnotVectorV(Min, Max);
  else
    FSurf->ReparameteriseKnotVectorU(Min, Max);
  GeometryChange(true);
  Draw();
}

void TGeoBSurf::OnForceUniformKnots(TObject*) {
  ModifyUndo();
  Undraw();
  FSurf->SetKnotType(ktOpen);
  GeometryChange(true);
  Draw();
}

// Works like OnReparameteriseKnots, with a dialog for direction and value. The same dialog serves
// OnSplitAtValue; the flag is false for inserting and true for splitting. A new knot brings a new
// row of control points, hence the UpdateFrame at the end.
void TGeoBSurf::OnInsertKnotValue(TObject*) {
  const auto& Dialog = BSplineSurfaceHooks().KnotValueDialog;
  TTType Direction = ttU;
  double Value = 0;
  if (!Dialog || !Dialog(*FSurf, false, Direction, Value)) return;
  ModifyUndo();
  Undraw();
  if (Direction == ttV)
    FSurf->InsertKnotV(Value);
  else
    FSurf->InsertKnotU(Value);
  GeometryChange(true);
  Draw();
  UpdateFrame();
}

void TGeoBSurf::OnRaiseOrder(TObject*) {
  const auto& Dialog = BSplineSurfaceHooks().RaiseDegreeDialog;
  TTType Direction = ttU;
  int Order = FSurf->OrderU();
  if (!Dialog || !Dialog(*FSurf, Direction, Order)) return;
  // The degree raising below reads the knots, so they are brought up to date first.
  FSurf->CalcKnots();
  // Computed before anything changes: a refused order leaves the surface as it was.
  std::unique_ptr<TBSplineSurface> Raised =
      Direction == ttV ? BSplineSurfaceRaiseDegreeV(*FSurf, Order) : BSplineSurfaceRaiseDegreeU(*FSurf, Order);
  ModifyUndo();
  Undraw();
  FSurf->Assign(*Raised);
  GeometryChange(true);
  Draw();
  UpdateFrame();
}

void TGeoBSurf::OnInsertKnotInteractively(TObject*) { StartBSplineSurfaceSubdivide(*this); }

void TGeoBSurf::OnSplitInteractively(TObject*) { StartBSplineSurfaceSplit(*this); }

// Swaps this entity for one new entity per surface and returns pointers to them, which the list
// owns. The entities are built before the list is touched, and null surfaces are skipped. Callers
// must return straight away, since this object no longer exists after the call.
std::vector<TGeometry*> TGeoBSurf::ReplaceBySurfaces(std::vector<std::unique_ptr<TBSplineSurface>> ASurfaces) {
  // Copied to a local because FOwner disappears together with this entity, while the list is still
  // needed.
  TGeometryList* List = FOwner;
  if (List == nullptr) return {};
  std::vector<std::unique_ptr<TGeometry>> New;
  for (auto& S : ASurfaces)
    if (S) New.push_back(BSurfEntityOf(*S));
  std::vector<TGeometry*> Added;
  List->BeginUpdate({uoFinishEditing, uoShowHourGlass});
  try {
    List->Delete(this); // frees this entity: nothing of it is used below
    for (auto& E : New) Added.push_back(List->Add(std::move(E)));
  } catch (...) {
    List->EndUpdate(false);
    throw;
  }
  List->EndUpdate(false);
  List->Redraw();
  return Added;
}

// Cuts at a knot value and replaces the entity by the two pieces, the first piece first in the
// result. Without an owner it returns empty before doing any work.
std::vector<TGeometry*> TGeoBSurf::SplitAt(TTType ADirection, double AValue) {
  if (FOwner == nullptr) return {};
  FSurf->CalcKnots();
  std::unique_ptr<TBSplineSurface> First, Second;
  if (ADirection == ttV)
    FSurf->SubdivideV(AValue, First, Second);
  else
    FSurf->SubdivideU(AValue, First, Second);
  std::vector<std::unique_ptr<TBSplineSurface>> Pieces;
  Pieces.push_back(std::move(First));
  Pieces.push_back(std::move(Second));
  return ReplaceBySurfaces(std::move(Pieces));
}

std::vector<TGeometry*> TGeoBSurf::OnSplitAtValue(TObject*) {
  const auto& Dialog = BSplineSurfaceHooks().KnotValueDialog;
  TTType Direction = ttU;
  double Value = 0;
  if (!Dialog || !Dialog(*FSurf, true, Direction, Value)) return {};
  return SplitAt(Direction, Value);
}

// Repeats the test that enables the menu entry, as the handler can also be called directly. FEditT
// is the index of a control row and not a knot value, so the cut goes through BreakBSplineSurface
// and not through SplitAt.
std::vector<TGeometry*> TGeoBSurf::OnSplitAtControlRow(TObject*) {
  if (!CanSplitAtControlRow() || FOwner == nullptr) return {};
  FSurf->CalcKnots();
  std::unique_ptr<TBSplineSurface> First, Second;
  BreakBSplineSurface(*FSurf, FEditMode == emU ? ttU : ttV, FEditT, First, Second);
  std::vector<std::unique_ptr<TBSplineSurface>> Pieces;
  Pieces.push_back(std::move(First));
  Pieces.push_back(std::move(Second));
  return ReplaceBySurfaces(std::move(Pieces));
}

void TGeoBSurf::OnExtractEdges(TObject*) {
  if (BSplineSurfaceHooks().ExtractEdges) BSplineSurfaceHooks().ExtractEdges(*this);
}

void TGeoBSurf::OnExtendEdges(TObject*) {
  if (BSplineSurfaceHooks().ExtendEdges) BSplineSurfaceHooks().ExtendEdges(*this);
}

// The sampled mesh is made first, and a null result leaves the entity as it was. Undraw has to run
// while this entity is still in the list; after the exchange only Added is used.
TGeometry* TGeoBSurf::OnConvertToSurfaceMesh(TObject*) {
  if (FOwner == nullptr) return nullptr;
  FSurf->CalcKnots();
  std::unique_ptr<TMesh> Sampled = FSurf->SurfaceMesh();
  if (!Sampled) return nullptr;
  auto Mesh = std::make_unique<TGeoMesh>();
  Mesh->Mesh().Assign(*Sampled);
  Mesh->GeometryChange(false);
  Undraw();
  TGeometry* Added = BSurfReplaceOne(*this, std::move(Mesh), true);
  if (Added != nullptr) Added->Draw();
  return Added;
}

// Copies the control points as they stand and evaluates no surface, so the knots need not be
// calculated first.
TGeometry* TGeoBSurf::OnControlPointsToMesh(TObject*) {
  if (FOwner == nullptr) return nullptr;
  auto Mesh = std::make_unique<TGeoMesh>();
  Mesh->Mesh().Assign(*BSurfPlainNet(*FSurf));
  Mesh->GeometryChange(false);
  return BSurfReplaceOne(*this, std::move(Mesh), true);
}

// Replaces the entity by one entity per polynomial patch. An order 4 surface with 5 by 4 points
// and simple inner knots has 5 - 4 + 1 = 2 spans in U and one in V, so it gives two patches. A
// surface that is already a single segment returns empty and stays.
std::vector<TGeometry*> TGeoBSurf::ConvertToBezierSegments(TObject*) {
  if (FSurf->IsBezierSurface() || FOwner == nullptr) return {};
  TGeometryList* List = FOwner;
  SetSelected(false);
  FSurf->CalcKnots();
  TBSplineSurfaceList Patches;
  SplitBSplineSurfaceIntoPatches(*FSurf, Patches);
  std::vector<std::unique_ptr<TGeometry>> New;
  for (int I = 0; I < Patches.Count(); ++I) New.push_back(BSurfEntityOf(*Patches.GetSurface(I)));
  std::vector<TGeometry*> Added;
  List->BeginUpdate({uoFinishEditing, uoShowHourGlass});
  try {
    // Here the new entities are added before the old one is deleted, the reverse of
    // ReplaceBySurfaces. List is again a local copy because FOwner is gone after DeleteSelf.
    for (auto& E : New) Added.push_back(List->Add(std::move(E)));
    DeleteSelf(); // frees this entity: nothing of it is used below
  } catch (...) {
    List->EndUpdate(false);
    throw;
  }
  List->EndUpdate(false);
  List->Redraw();
  return Added;
}

// ---------------------------------------------------------------------------------------------
// The ".geo" block

void TGeoBSurf::Save(std::ostream& F) {
  // Writes the class header, the surface data, the key lines and an empty line as the end of the
  // block. Display keys appear only where the setting differs from its default: DrawOutline when
  // on, DrawParameters when off. Load therefore depends on starting from an entity with default
  // settings.
  WriteGeoLine(F, "[" + std::string(FSurf->ClassName()) + "]");
  // The data goes into a string first so that GeoCRLFText can process the whole text before it
  // reaches F.
  std::ostringstream Block;
  FSurf->WriteDataToFile(Block);
  F << GeoCRLFText(Block.str());
  if (!GetName().empty()) WriteGeoLine(F, "Name=" + GetName());
  if (DrawOutline()) WriteGeoLine(F, "DrawOutline=TRUE");
  if (!DrawParameters()) WriteGeoLine(F, "DrawParameters=FALSE");
  // Tests the stored state, the same one that Load sets, and not DrawContours().
  if (State().Contains(gsContours)) WriteGeoLine(F, "DrawContours=TRUE");
  if (Mirrored()) WriteGeoLine(F, "Mirrored=TRUE");
  // Stored with three decimals, so 2.34567 is read back as 2.346.
  if (HasStoredDesignDraught()) WriteGeoLine(F, "DesignDraught=" + FloatToStrFixed(GetStoredDesignDraught(), 3));
  if (HasColor()) WriteGeoLine(F, "Color=" + ColorToString(Color()));
  if (Visible() != vmShow) WriteGeoLine(F, "Visible=" + VisibilityToText(Visible()));
  WriteGeoLine(F, "");
}

void TGeoBSurf::Load(std::istream& F) {
  // Expects the stream to stand behind the class header line. The surface data comes first, as in
  // Save, and the key lines follow.
  FSurf->ReadDataFromFile(F);
  std::string Line;
  while (ReadGeoLine(F, Line)) {
    const std::optional<TGeoKeyValue> Key = SplitGeoKeyLine(Line);
    // The block ends at the first line that does not split into key and value. Keys not listed
    // below are skipped.
    if (!Key) break;
    const std::string Upper = BSurfUpper(Key->Key);
    // Every value other than TRUE counts as false, in upper or lower case, so "DrawParameters=1"
    // switches the parameters off.
    const bool True = BSurfUpper(Key->Value) == "TRUE";
    // Fetched anew for each line, so a flag set by an earlier line is kept when the set is written
    // back.
    TGeomStates States = State();
    auto Flag = [&](TGeomState S) {
      if (True)
        States.Include(S);
      else
        States.Exclude(S);
      SetState(States);
    };
    if (Upper == "NAME")
      SetName(Key->Value);
    else if (Upper == "DRAWOUTLINE")
      Flag(gsOutline);
    else if (Upper == "DRAWPARAMETERS")
      Flag(gsParameters);
    else if (Upper == "DRAWCONTOURS")
      Flag(gsContours);
    else if (Upper == "DESIGNDRAUGHT")
      SetStoredDesignDraught(TextToFloat(Key->Value));
    else if (Upper == "MIRRORED")
      Flag(gsMirrored);
    else if (Upper == "COLOR" || Upper == "VISIBLE")
      ReadGeometryKey(*this, *Key);
  }
  // Reported once, after both data and settings have been read.
  GeometryChange(false);
}

// ---------------------------------------------------------------------------------------------
// Multi-selection conversions

void ConvertSelectedMeshesToBSplineSurfaces(TGeometryList& AList) {
  // Order 2 in both directions is a degree 1 spline, so the surface passes through the mesh points
  // and is bilinear between them. Net refers into the old entity and must be read completely
  // before the exchange at the end.
  BSurfConvertEachSelected(AList, TGeoMesh::ClassInfo, [](TGeometry& G) {
    const TMesh& Net = static_cast<TGeoMesh&>(G).Mesh();
    auto Entity = std::make_unique<TGeoBSurf>();
    TBSplineSurface& S = Entity->Surface();
    S.TMesh::Assign(Net);
    S.SetOrderU(2);
    S.SetOrderV(2);
    // Digitises with as many segments as the mesh has points in each direction.
    S.SetUSegments(Net.NumU());
    S.SetVSegments(Net.NumV());
    Entity->GeometryChange(false);
    BSurfReplaceOne(G, std::move(Entity), true);
  });
}

void ConvertSelectedBSplineSurfacesToMeshes(TGeometryList& AList) {
  BSurfConvertEachSelected(AList, TGeoBSurf::ClassInfo, [](TGeometry& G) {
    TBSplineSurface& S = static_cast<TGeoBSurf&>(G).Surface();
    // Knots must be current before sampling. A surface that yields no mesh is left unchanged, and
    // the loop goes on with the next one.
    S.CalcKnots();
    std::unique_ptr<TMesh> Sampled = S.SurfaceMesh();
    if (!Sampled) return;
    auto Mesh = std::make_unique<TGeoMesh>();
    Mesh->Mesh().Assign(*Sampled);
    Mesh->GeometryChange(false);
    BSurfReplaceOne(G, std::move(Mesh), true);
  });
}

void ConvertSelectedBSplineSurfaceNetsToMeshes(TGeometryList& AList) {
  BSurfConvertEachSelected(AList, TGeoBSurf::ClassInfo, [](TGeometry& G) {
    auto Mesh = std::make_unique<TGeoMesh>();
    // Takes the control points only, unlike the conversion above, which samples the surface
    // itself.
    Mesh->Mesh().Assign(*BSurfPlainNet(static_cast<TGeoBSurf&>(G).Surface()));
    Mesh->GeometryChange(false);
    BSurfReplaceOne(G, std::move(Mesh), true);
  });
}

void ConvertSelectedBSplineSurfacesToBezier(TGeometryList& AList) {
  BSurfConvertEachSelected(AList, TGeoBSurf::ClassInfo, [](TGeometry& G) {
    auto& Surface = static_cast<TGeoBSurf&>(G);
    // ConvertToBezierSegments exchanges the entity itself, so BSurfReplaceOne is not used and G
    // must not be touched afterwards. Its own list update runs inside the one opened by the
    // helper. The new patches are not visited, because the targets were collected beforehand.
    if (!Surface.Surface().IsBezierSurface()) Surface.ConvertToBezierSegments();
  });
}

} // namespace hulvane
