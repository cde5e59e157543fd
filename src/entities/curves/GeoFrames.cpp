/*
 * Keeps a document's frame scheme as an entity: it draws the scheme, numbers its frames, offers
 * them for snapping and saves it. A TFrames object holds the scheme, which is changed by handing
 * it a definition text; the setters build that text from parameters, the keyword "Frames" and an
 * optional "REV". Macro lines and commands reach the entity through DocumentFrames, which makes
 * one if the list has none. TGeoFramesCreator previews a scheme of its own and copies it into a
 * new entity when CreateFrames is called. The extent is taken from the document.
 */
#include "entities/curves/GeoFrames.h"

#include <cmath>
#include <istream>
#include <ostream>

#include "entities/curves/WindowProjection.h"
#include "foundation/Formatting.h"
#include "foundation/PlatformServices.h"
#include "foundation/ZtColors.h"
#include "foundation/ZtWinTools.h"
#include "model/GeometryClasses.h"
#include "model/GeometryFile.h"
#include "model/GeometryList.h"
#include "model/GeometrySnapInfo.h"
#include "script/MacroFile.h"
#include "script/Parser.h"
#include "view3d/Camera.h"
#include "view3d/OpenGLView.h"

namespace hulvane {

namespace {

const char* const WrongFramesDefinition = "Error in frame Definition, Wrong number of Parameters";
constexpr double ShortestFramesExtent = 10;

class TGeoFramesClass : public TGeometryClassOf<TGeoFrames> {
public:
  std::string DataClassName() const override { return TFrames::ClassInfo.Name; }
  int IconIndex() const override { return 47; }
  void CreateEntity(TGeometryList& AGeometryList) const override { TGeoFrames::CreateEntity(AGeometryList); }

  std::vector<std::string> MacroBlocks() const override { return {"FRAMES"}; }
  // Returns false for a line with another keyword, leaving it unhandled. Otherwise it works on the
  // document's frames, creating them if needed, and turns a failing definition into a macro error.
  bool ProcessMacroClass(TMacroFile& Macro, TGeometryList& GeoList) const override {
    if (UpperCase(ExtractWord(Macro.CurrentLine(), 1)) != "FRAMES") return false;
    // The whole line, keyword included, is the definition; its errors end the macro.
    TGeoFrames* Frames = TGeoFrames::DocumentFrames(GeoList);
    try {
      Frames->ModifyUndo();
      Frames->Frames().SetAsString(Macro.CurrentLine());
    } catch (const std::exception& E) {
      Macro.RaiseException(E.what());
    }
    Frames->GeometryChange(true);
    return true;
  }

  void EvaluateClass(TCommand& ACommand, TGeometryList& GeoList) const override {
    if (ACommand.Match("cmdCreateTGeoFrames") == cmMatchAll) {
      TGeoFrames::CreateEntity(GeoList);
      ACommand.Return();
    } else if (ACommand.Match("Frames *") == cmMatchAll) {
      const std::string Text = Trim(ACommand.Command());
      const size_t Blank = Text.find_first_of(" \t");
      // SetDefinition puts the keyword back itself, so only the rest is passed: "Frames 0 100"
      // hands over "0 100", and a text with no blank hands over an empty string.
      TGeoFrames::DocumentFrames(GeoList)->SetDefinition(Blank == std::string::npos ? "" : Trim(Text.substr(Blank)));
      ACommand.Return();
    }
  }
};

// The extent a scheme is drawn over: the document's when longer than 10, else -10 .. 100.
void SetExtentFromList(TFrames& AFrames, const TGeometryList* AList) {
  if (AList != nullptr && AList->Count() > 0) {
    const TMaxMin Size = AList->Size();
    // A document from 0 to 8 is too short and gets the default extent, while one from -5 to 120 is
    // used as it is.
    if (Size.MaxX - Size.MinX > ShortestFramesExtent) {
      AFrames.SetExtent(Size.MinX, Size.MaxX);
      return;
    }
  }
  AFrames.SetExtent(-10, 100);
}

} // namespace

const TGeometryClassDescriptor& GeoFramesClass() {
  // Built at the first call and kept until the program ends, so the returned reference stays valid
  // for the registry and for GeometryClass.
  static const TGeoFramesClass FramesClass;
  return FramesClass;
}

void RegisterGeoFramesClass() { RegisterGeometryClass(GeoFramesClass()); }

// Strips the keyword and the direction, leaving the parameters: "Frames 0 1 REV" would become "0
// 1". Positions found in the upper-case copy are used on the original, which relies on both having
// the same length. The copy is made again after the first removal because positions have shifted.
std::string FramesDefinitionText(const TFrames& AFrames) {
  std::string Text = AFrames.AsUIString();
  const size_t Rev = UpperCase(Text).find("REV");
  if (Rev != std::string::npos) Text.erase(Rev, 3);
  const size_t Keyword = UpperCase(Text).find("FRAMES");
  if (Keyword != std::string::npos) Text.erase(Keyword, 6);
  return Trim(Text);
}

void DrawFrameNumbers(const TFrames& AFrames, IGraphics& View) {
  auto* Window = dynamic_cast<TOpenGLView*>(&View);
  // The numbers need the window's camera and pixel space, so any other kind of view gets none.
  if (Window == nullptr || AFrames.Empty()) return;
  const int Width = Window->ClientWidth(), Height = Window->ClientHeight();
  int First = 0, Last = 0;
  AFrames.FrameRange(First, Last);
  // Every tenth frame only: the first multiple of 10 at or after the start.
  int Start = First - ((First % 10) + 10) % 10;
  if (Start < First) Start += 10;
  Window->PushPixelSpace();
  for (int I = Start; I <= Last; I += 10) {
    double WX = 0, WY = 0, WZ = 0;
    if (!ProjectCurvePointToWindow(Window->Camera(), Width, Height, {AFrames.X(I), 0, -1}, WX, WY, WZ)) continue;
    // A depth outside 0 to 1 lies beyond the near or far plane, so the frame is not visible.
    if (WZ < 0 || WZ > 1) continue;
    const std::string Text = std::to_string(I);
    const double TextX = std::round(WX) - View.TextWidth(Text) / 2;
    // The pixel space runs downwards: the base sits one text height under the projected point.
    const double TextY = (Height - std::round(WY)) + View.TextHeight(Text);
    View.TextOut(TextX, TextY, 0, Text);
  }
  Window->PopPixelSpace();
}

// ---------------------------------------------------------------------------------------------
// TGeoFrames

const TGeometryClassDescriptor& TGeoFrames::GeometryClass() const { return GeoFramesClass(); }

TGeoFrames::TGeoFrames() : FFrames(std::make_unique<TFrames>()) {
  FFrames->SetAsString("Frames 0 1");
  FFrames->SetExtent(-10, 100);
  FName = "Frames";
  FStyle.Include(gsCopy);
}

// The returned text lacks the direction, so it is kept in FReversed; whoever builds a scheme from
// this text must add "REV" again.
std::string TGeoFrames::Definition() {
  FReversed = FFrames->Reverse();
  return FramesDefinitionText(*FFrames);
}

// Takes the full definition, keyword included. Undraw comes before the new scheme is set so that
// it works on the old one, and the extent is brought up to date before drawing.
void TGeoFrames::SetScheme(const std::string& ADefinition) {
  ModifyUndo();
  Undraw();
  FFrames->SetAsString(ADefinition);
  UpdateExtent();
  Draw();
  GeometryChange(true);
}

void TGeoFrames::SetDefinition(const std::string& Value) {
  if (!TFrames::ValidateDefinition("Frames " + Value)) {
    MessageDlg(WrongFramesDefinition, mtError, {mbOK});
    UpdateFrame();
    return;
  }
  // The direction is the scheme's own (a cached flag would go stale after a load), and a text
  // that says "REV" itself is not given a second one.
  const bool KeepReversed = FFrames->Reverse() && UpperCase(Value).find("REV") == std::string::npos;
  try {
    SetScheme("Frames " + Value + (KeepReversed ? " REV" : ""));
    FReversed = FFrames->Reverse();
  } catch (const std::exception& E) {
    // A word that is no number: the scheme stays as it was.
    MessageDlg(E.what(), mtError, {mbOK});
    UpdateFrame();
  }
}

bool TGeoFrames::Reversed() {
  FReversed = FFrames->Reverse();
  return FReversed;
}

void TGeoFrames::SetReversed(bool Value) {
  if (Value == FFrames->Reverse()) return;
  const std::string Current = Definition();
  // Definition has removed any "REV", so the text carries it once or not at all. This goes
  // straight to SetScheme, since SetDefinition would add it again for a scheme that is still
  // reversed.
  SetScheme("Frames " + Current + (Value ? " REV" : ""));
  FReversed = Value;
}

void TGeoFrames::UpdateExtent() { SetExtentFromList(*FFrames, FOwner); }

IGeometryEditFrame* TGeoFrames::CreateEditFrame(void* AOwner) {
  return CreateRegisteredEditFrame("TFramesFrame", *this, AOwner);
}

void TGeoFrames::PopulateObjectMenu(TGMenuItem& AObjectMenu) {
  TGeometry::PopulateObjectMenu(AObjectMenu);
  AddMenuItem("-", nullptr);
  TGMenuItem* Item = AddMenuItem("Show Frames", [this](TObject* Sender) { ShowFramesClick(Sender); });
  if (Item != nullptr) Item->Checked = true;
}

void TGeoFrames::ShowFramesClick(TObject*) {
  SetSelected(false);
  SetVisible(vmHide);
}

void TGeoFrames::HandleMessage(TGeoMessage& AMessage) {
  TGeometry::HandleMessage(AMessage);
  // The extent follows the document, so a change to the list or to a geometry can alter it.
  if (dynamic_cast<TGeoListChange*>(&AMessage) != nullptr || dynamic_cast<TGeoGeometryChange*>(&AMessage) != nullptr)
    UpdateExtent();
}

// A list keeps one frames entity, the first. With two at positions 2 and 5, the one at 5 asks to
// be removed and the one at 2 stays. An entity without a list is judged only by whether its scheme
// is empty.
bool TGeoFrames::RequiresPurge() {
  if (FFrames->Empty()) return true;
  if (FOwner == nullptr) return false;
  for (int I = 0; I < FOwner->Count(); ++I)
    if (auto* First = dynamic_cast<TGeoFrames*>(FOwner->GetObject(I))) return First != this;
  return false;
}

void TGeoFrames::Assign(const TGeometry& AGeometry) {
  TGeometry::Assign(AGeometry);
  if (const auto* Other = dynamic_cast<const TGeoFrames*>(&AGeometry)) FFrames->Assign(*Other->FFrames);
}

void TGeoFrames::DoTransform(const TMMatrix& AMatrix) {
  std::unique_ptr<TFrames> Moved = FFrames->Transform(AMatrix);
  // The transformed scheme is a new object, so the extent has to be carried over. The old object
  // is destroyed by the move below, and references to it end there.
  Moved->SetExtent(FFrames->MinX(), FFrames->MaxX());
  FFrames = std::move(Moved);
}

// Returns the screen distance to the nearest frame position on the X axis, counting every frame in
// range and not just the numbered ones. A hidden or empty scheme returns 1e33, too far to be
// picked.
double TGeoFrames::SelectByPoint(const TPoint& ScreenPoint, IGraphics& View) {
  double Result = 1e33;
  if (FVisible == vmHide || FFrames->Empty()) return Result;
  int First = 0, Last = 0;
  FFrames->FrameRange(First, Last);
  for (int I = First; I <= Last; ++I) {
    const TPoint P = View.WorldToScreen(FFrames->X(I), 0, 0);
    Result = std::min(Result, std::hypot(double(P.X - ScreenPoint.X), double(P.Y - ScreenPoint.Y)));
  }
  return Result;
}

bool TGeoFrames::SelectByRegion(const TRect& Region, IGraphics& View) {
  if (FVisible == vmHide || FFrames->Empty()) return false;
  int First = 0, Last = 0;
  FFrames->FrameRange(First, Last);
  for (int I = First; I <= Last; ++I) {
    const TPoint P = View.WorldToScreen(FFrames->X(I), 0, 0);
    if (P.X >= Region.Left && P.X <= Region.Right && P.Y >= Region.Top && P.Y <= Region.Bottom) return true;
  }
  return false;
}

void TGeoFrames::DoSnapInfo(TGeometrySnapInfo& ASnapInfo) {
  if (!ASnapInfo.SnapOptions().Contains(stPoint) || FFrames->Empty()) return;
  const TMVectorLine Ray = ASnapInfo.View().MouseRay(ASnapInfo.ScreenPoint());
  const double Length = std::sqrt(Ray.Direction.X * Ray.Direction.X + Ray.Direction.Y * Ray.Direction.Y +
                                  Ray.Direction.Z * Ray.Direction.Z);
  // Looking along X the ray meets the axis nowhere in particular.
  if (!(Length > 0) || std::fabs(Ray.Direction.X / Length) >= 1 - 1e-4) return;
  const TMVectorLine Axis{{FFrames->Origin(), 0, 0}, {1, 0, 0}};
  const TMVector OnAxis = PointOnLineClosestToLine(Axis, Ray);
  // The position on the axis is turned into a frame number, rounded and turned back, so the snap
  // point lies on a whole frame and not where the mouse is.
  const double Frame = FFrames->Fr(OnAxis.X);
  ASnapInfo.AddSnapPoint(TMVector{FFrames->X(NearestWholeFrame(Frame)), 0, 0}, stPoint, this);
}

void TGeoFrames::Draw(IGraphics& View) {
  if (FFrames->Empty()) return;
  FFrames->Draw(View);
  DrawFrameNumbers(*FFrames, View);
}

void TGeoFrames::UnDraw(IGraphics& View) { Draw(View); }

void TGeoFrames::PreviewDraw(IGraphics& View) { FFrames->Draw(View); }

void TGeoFrames::Save(std::ostream& F) {
  if (FFrames->Empty()) return;
  WriteGeoLine(F, "[" + std::string(TFrames::ClassInfo.Name) + "]");
  WriteGeoLine(F, FFrames->AsString());
  if (HasColor()) WriteGeoLine(F, "Color=" + ColorToString(Color()));
  WriteGeoLine(F, "");
}

void TGeoFrames::Load(std::istream& F) {
  std::string Line;
  ReadGeoLine(F, Line);
  FFrames->SetAsString(Line);
  // The keys up to the empty line, so that the saved colour comes back.
  ReadGeometryKeys(F, *this);
  // Set after the keys are read, so a name among them does not remain.
  FName = "Frames";
}

TGeoFrames* TGeoFrames::DocumentFrames(TGeometryList& AList) {
  for (int I = 0; I < AList.Count(); ++I)
    if (auto* Frames = dynamic_cast<TGeoFrames*>(AList.GetObject(I))) return Frames;
  auto* Frames = static_cast<TGeoFrames*>(AList.Add(std::make_unique<TGeoFrames>()));
  // The extent is read from FOwner, so this has to wait until the entity is in the list, which
  // then owns it.
  Frames->UpdateExtent();
  return Frames;
}

void TGeoFrames::CreateEntity(TGeometryList& AList) {
  for (int I = 0; I < AList.Count(); ++I)
    if (auto* Frames = dynamic_cast<TGeoFrames*>(AList.GetObject(I))) {
      // An existing entity is selected instead of starting the creator, which would add a second
      // one.
      AList.SelectNone();
      AList.Select(Frames);
      return;
    }
  CreateOperation<TGeoFramesCreator>(&AList);
}

// ---------------------------------------------------------------------------------------------
// TGeoFramesCreator

TGeoFramesCreator::TGeoFramesCreator(TGeometryList* AList)
    : TGeoOperation(AList), FFrames(std::make_unique<TFrames>()) {
  FFrames->SetAsString("Frames 0 1");
  SetExtentFromList(*FFrames, AList);
  FStyle.Include(gsKeyEvents);
}

std::string TGeoFramesCreator::Definition() {
  FReversed = FFrames->Reverse();
  return FramesDefinitionText(*FFrames);
}

void TGeoFramesCreator::Preview(const std::string& ADefinition) {
  TOpenGLView* View = Viewer();
  if (View != nullptr) View->BeginUpdate();
  try {
    Undraw();
    FFrames->SetAsString(ADefinition);
    Draw();
  } catch (...) {
    if (View != nullptr) View->EndUpdate();
    throw;
  }
  if (View != nullptr) View->EndUpdate();
}

void TGeoFramesCreator::SetDefinition(const std::string& Value) {
  if (!TFrames::ValidateDefinition("Frames " + Value)) {
    MessageDlg(WrongFramesDefinition, mtError, {mbOK});
    UpdateFrame();
    return;
  }
  // The same rule as in TGeoFrames::SetDefinition, but taken from FReversed, which Definition and
  // both setters bring in line with the scheme.
  const bool KeepReversed = FReversed && UpperCase(Value).find("REV") == std::string::npos;
  try {
    Preview("Frames " + Value + (KeepReversed ? " REV" : ""));
    FReversed = FFrames->Reverse();
  } catch (const std::exception& E) {
    MessageDlg(E.what(), mtError, {mbOK});
    UpdateFrame();
  }
}

void TGeoFramesCreator::SetReversed(bool Value) {
  if (Value == FReversed) return;
  const std::string Current = Definition();
  Preview("Frames " + Current + (Value ? " REV" : ""));
  FReversed = Value;
}

TGeoFrames* TGeoFramesCreator::CreateFrames() {
  auto New = std::make_unique<TGeoFrames>();
  New->Frames().Assign(*FFrames);
  // The operation is finished before the selection is made, so the list is held in a local and no
  // member is used after ResetOperation. The entity gets a copy of the scheme, and its extent is
  // set once it is in the list.
  TGeometryList* List = FOwner;
  auto* Frames = static_cast<TGeoFrames*>(List->Add(std::move(New)));
  Frames->UpdateExtent();
  Frames->Draw();
  ResetOperation(dfrFinish);
  List->SelectNone();
  List->Select(Frames);
  return Frames;
}

void TGeoFramesCreator::Cancel() { ResetOperation(dfrFinish); }

IGeometryEditFrame* TGeoFramesCreator::CreateEditFrame(void* AOwner) {
  return CreateRegisteredEditFrame("TCreateFramesFrame", *this, AOwner);
}

void TGeoFramesCreator::UndrawOperation(IGraphics& View) { DrawOperation(View); }

void TGeoFramesCreator::DrawOperation(IGraphics& View) {
  if (FFrames->Empty()) return;
  FFrames->Draw(View);
  DrawFrameNumbers(*FFrames, View);
}

} // namespace hulvane
