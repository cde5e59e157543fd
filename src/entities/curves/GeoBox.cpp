/*
 * Implements a block-shaped entity whose geometry lives in a kernel box, together with the class
 * descriptor that makes such entities from macro text, script calls and the interactive creator.
 * Drawing, picking, snapping and saving read the kernel box directly, while sections, contours and
 * hydrostatics come from a hull representation that is built when first needed and points at that
 * same box. A change of shape must therefore reset the representation, as ChangeHook does, and the
 * kernel box is altered in place, never replaced. Edits of one dimension go through SetDimension
 * for undo and redraw; loading and script calls on the kernel box alter it first and then announce
 * it with GeometryChange.
 */
#include "entities/curves/GeoBox.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <sstream>

#include "entities/curves/GeoBoxCreators.h"
#include "entities/curves/HullObjectActions.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/ZtColors.h"
#include "foundation/ZtWinTools.h"
#include "hydrostatics/representation/HullRepresentations.h"
#include "kernel/PolygonList.h"
#include "model/GeometryFile.h"
#include "model/GeometryList.h"
#include "model/GeometryMenu.h"
#include "model/GeometryMessages.h"
#include "model/GeometryQuery.h"
#include "model/GeometrySetTexts.h"
#include "model/GeometrySnapInfo.h"
#include "model/document/GeometryInterface.h"
#include "script/MacroFile.h"
#include "script/Parser.h"
#include "script/kernel/KernelScripting.h"
#include "view3d/GLRoutines.h"
#include "view3d/OpenGLView.h"

namespace hulvane {

namespace {

// Pixels within which a click picks a box.
constexpr double BoxSelectionDistance = 10.0;

// The lambda takes unsigned char because toupper is undefined for negative values, which a plain
// char can hold for non-ASCII text.
std::string BoxUpper(std::string S) {
  std::transform(S.begin(), S.end(), S.begin(), [](unsigned char C) { return static_cast<char>(std::toupper(C)); });
  return S;
}

// Inner blanks stay, so " My box " gives "My box"; text of blanks alone gives an empty string.
std::string BoxTrim(const std::string& S) {
  const size_t B = S.find_first_not_of(" \t\r\n");
  if (B == std::string::npos) return "";
  const size_t E = S.find_last_not_of(" \t\r\n");
  return S.substr(B, E - B + 1);
}

// The document's view runs the operation; without one (batch runs) the list frees it.
void BoxInstallOperation(TGeometryList& AList, TGeoOperation* AOperation) {
  InstallOperationInView(AList, AOperation);
}

// The style is set before the box goes to the list, because the unique_ptr is empty after the
// move. The returned pointer is a plain reference to an entity the list now owns.
TGeometry* BoxAddWithDoNotPurge(TGeometryList& AList, std::unique_ptr<TGeoBox> ABox, bool ADoNotPurge) {
  if (ADoNotPurge) {
    TGeomStyles Styles = ABox->Style();
    Styles.Include(gsDoNotPurge);
    ABox->SetStyle(Styles);
  }
  return AList.Add(std::move(ABox));
}

class TGeoBoxClass : public TGeometryClassOf<TGeoBox> {
public:
  std::string DataClassName() const override { return TBox::ClassInfo.Name; }
  int IconIndex() const override { return TGeoBox::Icon; }

  // Nothing is added to the list here: the call starts the interactive creator.
  void CreateEntity(TGeometryList& AGeometryList) const override {
    BoxInstallOperation(AGeometryList, CreateOperation<TGeoBoxCreator>(&AGeometryList));
  }

  // BOX <name>, then lines of X, Y, Z, L, W or H with a value, then END.
  std::vector<std::string> MacroBlocks() const override { return {"BOX"}; }
  // Expects the header line to be the macro's current line and answers false, with nothing read,
  // when it does not begin with BOX. Otherwise it reads on to END, and the entity is made after
  // all checks have passed, so a faulty block leaves no half-made box in the list.
  bool ProcessMacroClass(TMacroFile& Macro, TGeometryList& GeoList) const override {
    const std::string Line = BoxUpper(Macro.CurrentLine());
    if (Line.rfind("BOX", 0) != 0) return false;
    // Cut from the line as written, not from the capitals used for the test, so the name keeps its
    // case. A bare BOX gives an empty name.
    const std::string Name = BoxTrim(Macro.CurrentLine().size() > 3 ? Macro.CurrentLine().substr(3) : "");
    // Kept for the faults that show up after the block has been read, when the macro's own
    // position is already past the header.
    const int FirstLine = Macro.Line() - 1;
    double Values[6] = {0, 0, 0, 0, 0, 0}; // X, Y, Z, length, width, height
    bool Ended = false;
    while (!Macro.Eof()) {
      const std::string Text = BoxUpper(Macro.ReadLine());
      if (Text == "END") {
        Ended = true;
        break;
      }
      if (Text.empty()) continue;
      static constexpr char Letters[] = {'X', 'Y', 'Z', 'L', 'W', 'H'};
      int Slot = -1;
      // The slot is decided by the order of Letters, not by the order of characters in the line,
      // which lets whole words work. "WIDTH 5" holds both W and H, but W is tried first and gives
      // slot 4; "LENGTH 5" also holds an H, but L gives slot 3.
      for (int I = 0; I < 6 && Slot < 0; ++I)
        if (Text.find(Letters[I]) != std::string::npos) Slot = I;
      if (Slot < 0) {
        // An END line with trailing text fails the exact comparison above; if it holds none of the
        // six letters it arrives here and still closes the block.
        const std::string First = ExtractWord(Text, 1);
        if (First == "END") {
          Ended = true;
          break;
        }
        Macro.RaiseException("Unknown Command " + First);
      }
      const std::string Value = ExtractWord(Text, 2);
      if (Value.empty()) Macro.RaiseException("Missing value in BOX " + Name + ": " + Text);
      // A letter given twice overwrites its earlier value. The text goes through the list's
      // ProcessValue instead of being converted here.
      Values[Slot] = GeoList.ProcessValue(Value, Macro);
    }
    // The loop also stops at the end of the macro, so the flag tells a closed block from one that
    // ran out of lines.
    if (!Ended) Macro.RaiseExceptionExt("No END for BOX " + Name, FirstLine);
    static constexpr const char* Sizes[] = {" has no Length", " has no Width", " has no Height"};
    // Zero doubles as "not given", since the array starts at zero, so an explicit zero size is
    // refused as well. The centre has no such test and stays at the origin when left out.
    for (int I = 0; I < 3; ++I)
      if (Values[3 + I] == 0) Macro.RaiseExceptionExt("BOX " + Name + Sizes[I], FirstLine);
    auto Box = std::make_unique<TGeoBox>();
    // SetBox wants the sizes before the centre, while Values holds the centre first, hence indices
    // 3 to 5 ahead of 0 to 2.
    Box->Box().SetBox(Values[3], Values[4], Values[5], Values[0], Values[1], Values[2]);
    TGeometry* Added = GeoList.Add(std::move(Box));
    Added->SetName(Name);
    return true;
  }

  // Tries the class commands and the "box" overloads in turn, returning as soon as one has
  // answered. The Processed tests between overloads end the chain when a match that failed has
  // nevertheless settled the command.
  void EvaluateClass(TCommand& ACommand, TGeometryList& GeoList) const override {
    if (ACommand.Processed()) return;
    // An identifier query asks what a name means, so it is answered without creating anything.
    if (ACommand.Format() == cfIdentifierQuery) {
      if (ACommand.First() != nullptr && BoxUpper(ACommand.First()->Name()) == "BOX") ACommand.Return(iqClass);
      return;
    }
    if (ACommand.Match("cmdCreateTGeoBox") == cmMatchAll) {
      CreateEntity(GeoList);
      ACommand.Return();
      return;
    }
    if (ACommand.Match("cmdCreateTGeoBoxFromSelected") == cmMatchAll) {
      CreateBoxFromSelected(GeoList);
      ACommand.Return();
      return;
    }
    std::unique_ptr<TCommandInstance> Created;
    // Without arguments the box keeps the constructor's default size and place.
    if (ACommand.MatchNew("box", Created, false)) {
      ACommand.Return(MakeAlias(&GeoList, BoxAddWithDoNotPurge(GeoList, std::make_unique<TGeoBox>(), true)));
      return;
    }
    if (ACommand.Processed()) return;
    if (ACommand.MatchNew("box(a)", Created, false)) {
      const TAlias Alias = Created->First()->Parameters().GetVariable(0)->AliasValue();
      // Null is tested before the cast so that it gets its own message; the later message asks the
      // instance for its class name and needs a real object.
      if (Alias.Instance == nullptr) {
        ACommand.Error("Geometry expected but a null value was passed as a parameter");
        return;
      }
      auto* Source = dynamic_cast<TGeometry*>(Alias.Instance);
      if (Source == nullptr) {
        ACommand.Error("Geometry expected but a " + std::string(Alias.Instance->ClassName()) +
                       " was passed as a parameter");
        return;
      }
      auto Box = std::make_unique<TGeoBox>();
      // The new box takes over the extent of the source entity at this moment; no link to the
      // source is kept, so later changes to it do not follow.
      Box->Box().SetSize(Source->BoundsBox());
      ACommand.Return(MakeAlias(&GeoList, BoxAddWithDoNotPurge(GeoList, std::move(Box), true)));
      return;
    }
    if (ACommand.Processed()) return;
    if (ACommand.MatchNew("box(f)", Created, false)) {
      const double Side = Created->First()->Parameters().GetVariable(0)->FloatValue();
      auto Box = std::make_unique<TGeoBox>();
      // One number gives a cube around the origin: box(4) reaches from -2 to 2 on each axis.
      Box->Box().SetBox(Side, Side, Side, 0, 0, 0);
      ACommand.Return(MakeAlias(&GeoList, BoxAddWithDoNotPurge(GeoList, std::move(Box), true)));
      return;
    }
    if (ACommand.Processed()) return;
    if (ACommand.MatchNew("box(fff)", Created, true)) {
      const TVariables& P = Created->First()->Parameters();
      auto Box = std::make_unique<TGeoBox>();
      Box->Box().SetBox(P.GetVariable(0)->FloatValue(), P.GetVariable(1)->FloatValue(), P.GetVariable(2)->FloatValue(),
                        0, 0, 0);
      // Unlike the other overloads, this one passes false and leaves the style without
      // gsDoNotPurge being added.
      ACommand.Return(MakeAlias(&GeoList, BoxAddWithDoNotPurge(GeoList, std::move(Box), false)));
    }
  }
};

} // namespace

// The local static is built on the first call, so the descriptor is ready even when asked for
// during start-up, and all callers share one object.
const TGeometryClassDescriptor& GeoBoxClass() {
  static const TGeoBoxClass Class;
  return Class;
}

const TGeometryClassDescriptor& TGeoBox::GeometryClass() const { return GeoBoxClass(); }

TGeoBox* CreateBoxFromSelected(TGeometryList& AList) {
  TMaxMin Union;
  Union.Clear();
  int Selected = 0;
  for (int I = 0; I < AList.Count(); ++I) {
    TGeometry* G = AList.GetObject(I);
    if (!G->Selected()) continue;
    const TMaxMin& B = G->BoundsBox();
    // Entities without an extent neither widen the union nor count, so a selection made up of such
    // entities alone gives nullptr, just like an empty one.
    if (B.Unassigned()) continue;
    Union.Add(B);
    ++Selected;
  }
  if (Selected == 0) return nullptr;
  auto Box = std::make_unique<TGeoBox>();
  Box->Box().SetSize(Union);
  // The cast relies on Add handing back the same object it was given.
  auto* Added = static_cast<TGeoBox*>(AList.Add(std::move(Box)));
  Added->Draw();
  AList.ResizeAndRedraw();
  // The old selection has to be cleared before the new box is selected, or the box would lose its
  // selection too.
  AList.SelectNone();
  Added->SetSelected(true);
  return Added;
}

// ---------------------------------------------------------------------------------------------
// The entity

TGeoBox::TGeoBox() : FBox(std::make_unique<TBox>(10, 10, 10, 0, 0, 0)) {
  // Adds to the styles the base class has already set, on a copy that is stored once at the end.
  TGeomStyles Styles = FStyle;
  for (TGeomStyle S : {gsCopy, gsTransform, gsRender, gsHasContours, gsHasRepresentation, gsHasHydrostatics,
                       gsHasSectionArea})
    Styles.Include(S);
  SetStyle(Styles);
}

TGeoBox::~TGeoBox() = default;

// The representation keeps a raw pointer to the kernel box. That holds because FBox is never
// reassigned after construction and, being declared before FRepresentation, is destroyed after it.
TBoxRepresentation& TGeoBox::Representation() {
  if (!FRepresentation) {
    FRepresentation = std::make_unique<TBoxRepresentation>(FBox.get());
    // The owner is looked up when contours are requested, not when the callback is set, since the
    // representation can be made before the box belongs to a list.
    FRepresentation->OnRequestContours = [this](THullRepresentation*, TContours*& AContours) {
      if (FOwner == nullptr) throw Exception("TGeoBox.RequestContours - The owner of the box is not yet available");
      AContours = FOwner->Contours();
    };
  }
  return *FRepresentation;
}

void TGeoBox::SetDimension(int Index, double Value) {
  // An index outside 1 to 6 is ignored silently. The comparison is exact, so even a tiny
  // difference counts as a change.
  if (Index < 1 || Index > 6 || FBox->GetDimension(Index) == Value) return;
  // The order matters: the undo step must record the old value, and Undraw must run while the box
  // still has the shape that is on screen.
  ModifyUndo();
  Undraw();
  FBox->SetDimension(Index, Value);
  GeometryChange(true);
  Draw();
}

// ---------------------------------------------------------------------------------------------
// Drawing and picking

void TGeoBox::DrawItems(IGraphics& View, bool ANoColor) {
  // ANoColor affects the contours alone. Each condition is tested before Representation() is
  // called, so drawing a box that shows neither sections nor contours does not build a
  // representation.
  FBox->Draw(View);
  if (GetCanDrawCalculationSections()) Representation().DrawCalculationSections(View);
  if (GetCanDrawContours()) {
    if (ANoColor)
      Representation().DrawIntersectionsNoColor(View);
    else
      Representation().DrawIntersections(View);
  }
}

void TGeoBox::Draw(IGraphics& View) { DrawItems(View, false); }
void TGeoBox::UnDraw(IGraphics& View) { DrawItems(View, true); }
// Raw and preview drawing leave out the sections and contours and so never touch the
// representation.
void TGeoBox::DrawRaw(IGraphics& View) { FBox->Draw(View); }
void TGeoBox::PreviewDraw(IGraphics& View) { FBox->Draw(View); }

void TGeoBox::Render(IGraphics& View) {
  // The material is OpenGL state, so it is set for an OpenGL view alone; other views go straight
  // to the kernel box.
  if (dynamic_cast<TOpenGLView*>(&View) != nullptr) SetGLMaterial(Color(), 0xFFFFFF, 110);
  FBox->Render(View);
}

double TGeoBox::SelectByPoint(const TPoint& ScreenPoint, IGraphics& View) {
  // A hidden box answers a distance far beyond any real one, so it cannot win a pick.
  if (Visible() == vmHide) return 1e33;
  return FBox->SelectByPoint(ScreenPoint, View, BoxSelectionDistance);
}

bool TGeoBox::SelectByRegion(const TRect& Region, IGraphics& View) {
  if (Visible() == vmHide) return false;
  return FBox->SelectByRect(Region, View);
}

TRPoint* TGeoBox::GetPointObject(int Index) const { return FBox->P(std::clamp(Index, 0, 7) + 1); }

void TGeoBox::DoSnapInfo(TGeometrySnapInfo& ASnapInfo) {
  // Corner numbers count from 1. The loops 1-2-3-4 and 5-6-7-8 run in opposite senses, which is
  // why the four connecting edges are 1-5, 2-8, 3-7 and 4-6 and not a constant step of four.
  static constexpr int Edges[12][2] = {{1, 2}, {2, 3}, {3, 4}, {4, 1}, {1, 5}, {2, 8},
                                       {3, 7}, {4, 6}, {5, 6}, {6, 7}, {7, 8}, {8, 5}};
  for (const auto& E : Edges) ASnapInfo.AddSnapPointEdge(*FBox->P(E[0]), *FBox->P(E[1]), this);
}

TMaxMin TGeoBox::CalculateBoundsBox() { return FBox->Size(); }

void TGeoBox::DoTransform(const TMMatrix& AMatrix) { FBox->Transform(AMatrix); }
void TGeoBox::DoTransformFunction(const TTransformationFunction& ATransformation) { FBox->Transform(ATransformation); }

// Whatever the representation derived from the old shape is dropped here. The call goes through
// Representation(), so one is created if the box had none yet.
void TGeoBox::ChangeHook() {
  TGeometry::ChangeHook();
  Representation().Reset();
}

// ---------------------------------------------------------------------------------------------
// Hydrostatic slots

bool TGeoBox::GetHasDesignDraught() const { return FRepresentation && FRepresentation->HasDraught(); }
// Asking for the value builds the representation if needed, whereas GetHasDesignDraught answers
// false without building one.
double TGeoBox::GetDesignDraught() { return Representation().Draught(); }
// The shape stays as it is, so this invalidates and redraws without GeometryChange.
void TGeoBox::SetDesignDraught(double Value) {
  ModifyUndo();
  Representation().SetDraught(Value);
  Invalidate();
  Redraw();
}
THydrostaticsSummary TGeoBox::GetHydrostatics() { return Representation().Hydrostatics(); }
TSectionsSummary TGeoBox::GetSectionArea() { return RepresentationSectionArea(Representation()); }
TPolylineList* TGeoBox::GetCalculationSections() { return Representation().CalculationSections(); }
// The pointer remains owned by the box and is valid for as long as the box lives, because the
// representation is made once and then only reset.
THullRepresentation* TGeoBox::GetHullRepresentation() { return &Representation(); }
THydrostaticsSummary TGeoBox::EvaluateHydrostatics(const TMPlane& Waterplane) {
  return Representation().EvaluateHydrostatics(Waterplane);
}
TSectionsSummary TGeoBox::EvaluateSectionArea(const TMPlane& Waterplane) {
  return RepresentationSectionAreaAt(Representation(), Waterplane);
}
void TGeoBox::DrawCalculationSectionCurves(IGraphics& View) { Representation().DrawCalculationSections(View); }
void TGeoBox::DrawWaterplane(IGraphics& View) { Representation().DrawWaterplane(View); }
void TGeoBox::DrawCentreOfBuoyancy(IGraphics& View) { Representation().DrawCentreOfBuoyancy(View); }

void TGeoBox::HandleMessage(TGeoMessage& AMessage) {
  TGeometry::HandleMessage(AMessage);
  if (AMessage.InheritsFrom(TGeoContoursChange::ClassInfo)) {
    Representation().ResetContours();
  } else if (AMessage.InheritsFrom(TGeoResetHydrostatics::ClassInfo)) {
    // A box without a representation has no hydrostatics or draught to drop, so none is built just
    // to be reset. With one, the draught goes as well as the results.
    if (FRepresentation) {
      FRepresentation->ResetHydrostatics();
      FRepresentation->ResetDraught();
      Invalidate();
      Update(false);
    }
  }
}

// The frame is found by this name, which must match the one it was registered under.
IGeometryEditFrame* TGeoBox::CreateEditFrame(void* AOwner) { return CreateRegisteredEditFrame("TBoxFrame", *this, AOwner); }

// ---------------------------------------------------------------------------------------------
// The object menu

void TGeoBox::PopulateObjectMenu(TGMenuItem& AObjectMenu) {
  // The base items come first. The items whose state can vary are kept in fields for
  // UpdateObjectMenu; "Create Polygons" is not kept, as its state is never changed there.
  TGeometry::PopulateObjectMenu(AObjectMenu);
  AddMenuItem("-", {});
  FExtCalcSectionsMenu = AddMenuItem("Create Calculation Sections", [this](TObject* S) { CreateCalculationSections(S); });
  FExtContMenu = AddMenuItem("Extract Contours", [this](TObject* S) { ExtractContours(S); });
  AddMenuItem("Create Polygons", [this](TObject* S) { CreatePolygons(S); });
  AddMenuItem("-", {});
  FCalcSectionsMenu = AddMenuItem("Show Calculation Sections", [this](TObject* S) { ShowCalculationSectionsClick(S); });
  FContoursMenu = AddMenuItem("Show Contours", [this](TObject* S) { ShowContoursClick(S); });
}

void TGeoBox::UpdateObjectMenu(TGMenuItem& AObjectMenu) {
  TGeometry::UpdateObjectMenu(AObjectMenu);
  const bool Sections = FStyle.Contains(gsHasSectionArea);
  // The fields are null until PopulateObjectMenu has run, hence the test before each use.
  if (FExtCalcSectionsMenu) FExtCalcSectionsMenu->Enabled = Sections;
  if (FExtContMenu) FExtContMenu->Enabled = DrawContours();
  if (FCalcSectionsMenu) {
    FCalcSectionsMenu->Checked = DrawCalculationSections();
    FCalcSectionsMenu->Enabled = Sections;
  }
  if (FContoursMenu) FContoursMenu->Checked = DrawContours();
}

TGeometry* TGeoBox::CreateCalculationSections(TObject*) {
  if (FOwner == nullptr) return nullptr;
  return AddCalculationSectionsAsPolylineList(*FOwner, Representation());
}

TGeometry* TGeoBox::ExtractContours(TObject*) {
  // Mirrors the menu, where the item is enabled only while contours are shown, so a direct call
  // obeys the same rule.
  if (!DrawContours() || FOwner == nullptr) return nullptr;
  return AddContoursAsPolylineList(*FOwner, Representation());
}

TGeometry* TGeoBox::CreatePolygons(TObject*) {
  if (FOwner == nullptr) return nullptr;
  return AddPolygonsAsPolygonList(*FOwner, Representation().PolygonRepresentation());
}

// ---------------------------------------------------------------------------------------------
// Copies, queries and scripts

void TGeoBox::Assign(const TGeometry& AGeometry) {
  TGeometry::Assign(AGeometry);
  if (const auto* Other = dynamic_cast<const TGeoBox*>(&AGeometry)) {
    // Copies the values into the existing kernel box, because the representation and users of
    // Box() hold on to that object. When the source is another kind of entity, only what the base
    // class copies is taken over.
    FBox->Assign(*Other->FBox);
    if (FRepresentation) FRepresentation->Reset();
  }
}

void TGeoBox::Query(TGeometryQuery& AGeometryQuery) {
  if (!AGeometryQuery.Formats.Contains(gfPolygons)) return;
  // In a query-only pass the box merely reports that it can supply polygons; the faces are built
  // in the pass that collects them.
  if (AGeometryQuery.QueryOnly) {
    AGeometryQuery.AddQuery(this);
    return;
  }
  // The six faces as quadrilaterals.
  auto Faces = std::make_unique<TPolygonList>();
  for (const TBoxFace& Face : FBox->Faces())
    Faces->Add(MakeQuad(Face.Corners[0], Face.Corners[1], Face.Corners[2], Face.Corners[3]));
  // The list of faces is made anew for each query and handed over, so the receiver may keep or
  // alter it without affecting the box.
  AGeometryQuery.AddInstance(this, std::move(Faces), GetName(), "", Color(), Selected());
}

void TGeoBox::Evaluate(TCommand& ACommand) {
  // The base class has first say; the box's own names are tried if it left the command open.
  TGeometry::Evaluate(ACommand);
  if (ACommand.Processed()) return;
  const bool Assignment = ACommand.IsAssignment();
  static constexpr const char* Names[] = {"*.X", "*.Y", "*.Z", "*.Length", "*.Width", "*.Height"};
  // The names stand in the order of the dimension index, shifted by one: "*.Length" is entry 3 and
  // so dimension 4.
  for (int I = 0; I < 6; ++I) {
    if (!ACommand.Match(Names[I], vtFloat, true)) {
      if (ACommand.Processed()) return;
      continue;
    }
    if (Assignment) {
      // Going through SetDimension gives a script assignment the same undo step and redraw as any
      // other edit. Assigning the present value changes nothing but still counts as answered.
      SetDimension(I + 1, ACommand.AssignedValue()->FloatValue());
      ACommand.Return();
    } else {
      ACommand.Return(Dimension(I + 1));
    }
    return;
  }
  // Remaining commands go to the kernel box itself. A true answer is treated as a change made
  // behind the entity's back, which must be announced so that derived data is renewed.
  if (EvaluateBox(ACommand, *FBox)) GeometryChange(false);
}

// ---------------------------------------------------------------------------------------------
// The ".geo" block

void TGeoBox::Save(std::ostream& F) {
  WriteGeoLine(F, "[" + std::string(TBox::ClassInfo.Name) + "]");
  std::ostringstream Block;
  FBox->WriteDataToFile(Block);
  // The kernel box writes into a string first, so that its text can pass through GeoCRLFText
  // before reaching the file.
  F << GeoCRLFText(Block.str());
  WriteGeometryKeys(F, *this);
  if (State().Contains(gsContours)) WriteGeoLine(F, "DrawContours=TRUE");
  // A draught of the box's own (the half height is what a box without one floats at, so that
  // one is left out and files of boxes that never had another stay as they were).
  if (FRepresentation && FRepresentation->HasDraught()) {
    const TMaxMin B = FBox->Size();
    const double Draught = FRepresentation->Draught();
    // Example: a box of height 10 centred at Z = 0 spans -5 to 5, so a draught of 0 is left out
    // and a draught of 2 is written. The comparison is exact, and a box without an extent has no
    // middle to compare with, so its draught is written.
    if (B.Unassigned() || Draught != (B.MinZ + B.MaxZ) / 2) WriteGeoLine(F, "DesignDraught=" + FloatToStr(Draught));
  }
  // The empty line closes the block; Load stops reading keys at it.
  WriteGeoLine(F, "");
}

void TGeoBox::Load(std::istream& F) {
  // The kernel data comes first in the block, as Save writes it, and the key lines follow.
  FBox->ReadDataFromFile(F);
  // Keys are compared as written: only "Name" names the box, while the other keys are matched
  // in capitals; a line of blanks does not end the block.
  std::optional<double> Draught;
  std::string Line;
  while (ReadGeoLine(F, Line)) {
    if (Line.empty()) break;
    const size_t Eq = Line.find('=');
    // Lines without an equals sign are passed over, and so are unknown keys further down, so extra
    // entries do not stop a file from loading.
    if (Eq == std::string::npos) continue;
    const std::string Key = Line.substr(0, Eq);
    // The split is at the first equals sign, so "Name=A=B" names the box "A=B". The value is cut
    // to the maximum length before it is trimmed.
    const std::string Value = BoxTrim(Line.substr(Eq + 1, GeoMaxValueLength));
    const std::string Upper = BoxUpper(Key);
    if (Key == "Name") {
      SetName(Value);
    } else if (Upper == "COLOR") {
      const std::optional<TColor> C = StringToColor(Value);
      // Unreadable colours and draughts abort the load with the offending line in the message.
      if (!C) throw EReadError("Invalid colour in line \"" + Line + "\"");
      SetColor(*C);
    } else if (Upper == "VISIBLE") {
      SetVisible(TextToVisibility(Value));
    } else if (Upper == "DRAWCONTOURS") {
      // Any value other than TRUE, in whatever case, switches the contours off.
      SetDrawContours(BoxUpper(Value) == "TRUE");
    } else if (Upper == "DESIGNDRAUGHT") {
      double D = 0;
      if (!TryTextToFloat(Value, D)) throw EReadError("Invalid design draught in line \"" + Line + "\"");
      Draught = D;
    }
  }
  GeometryChange(false);
  // Applied last, because a reset of the representation following the change of geometry would
  // otherwise come after the stored draught was set. Without the key no representation is asked
  // for here.
  if (Draught) Representation().SetDraught(*Draught);
}

} // namespace hulvane
