/*
 * Implements an opening between two sides: an ordered list of section polylines for its shape, and
 * a connection that names the sides and holds direction, opening time and head of water. The order
 * of the sections fixes the normal, so FlipNormal, AlignNormal and UnifySections work by
 * reordering sections or points. Edits take an undo copy first, then change the sections, then
 * invalidate and refresh. Save and Load carry the shape and connection through the text file,
 * while macros and menus reach the same object through the class descriptor and the handlers
 * below.
 */
#include "spaces/GeoOpening.h"

#include <algorithm>
#include <cmath>
#include <istream>
#include <ostream>
#include <sstream>

#include "entities/curves/GeoPList.h"
#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/ScreenGeometry.h"
#include "foundation/ZtWinTools.h"
#include "kernel/PolylineList.h"
#include "model/GeometryClasses.h"
#include "model/GeometryFile.h"
#include "model/GeometryList.h"
#include "model/GeometryMessages.h"
#include "model/GeometrySettings.h"
#include "script/MacroFile.h"
#include "spaces/GeoGroups.h"
#include "spaces/OpeningCommands.h"
#include "view3d/contracts/Graphics.h"

namespace hulvane {

namespace {

constexpr TColor SideAColor = 0x0000FF;         // red
constexpr TColor SideBColor = 0xFF0000;         // blue

TMVector Diff(const TRPoint& A, const TRPoint& B) { return {A.X - B.X, A.Y - B.Y, A.Z - B.Z}; }
// The order of the arguments matters: swapping them reverses the result, which is what lets
// FlipNormal work.
TMVector Cross(const TMVector& A, const TMVector& B) {
  return {A.Y * B.Z - A.Z * B.Y, A.Z * B.X - A.X * B.Z, A.X * B.Y - A.Y * B.X};
}
double Len(const TMVector& A) { return std::sqrt(A.X * A.X + A.Y * A.Y + A.Z * A.Z); }
// A zero vector stays zero instead of being divided by its length, so degenerate shapes give a
// zero direction.
TMVector Unit(const TMVector& A) {
  const double L = Len(A);
  return L > 0 ? TMVector{A.X / L, A.Y / L, A.Z / L} : TMVector{};
}
// Uses just the two end points, so bends between them are ignored and a closed line gives a zero
// vector. The polyline must have at least one point.
TMVector Direction(const TPolyline& P) { return Unit(Diff(*P.Last(), *P.First())); }
// Both vectors must have length 1. The squared length of their sum is then 2 + 2cos of the angle,
// which falls below 2 once the angle passes 90 degrees. For (1,0,0) and (-0.6,0.8,0) the sum is
// (0.4,0.8,0), length about 0.89, less than 1.41, so the answer is true.
bool MoreThanRightAngle(const TMVector& D, const TMVector& E) {
  return Len({D.X + E.X, D.Y + E.Y, D.Z + E.Z}) < std::sqrt(2.0);
}

// Describes openings to the geometry registry: the data name, the icon, the macro blocks handed to
// ProcessOpeningCommand, and the popup items that show or hide normals for the selected openings.
class TGeoOpeningClass : public TGeometryClassOf<TGeoOpening> {
public:
  std::string DataClassName() const override { return "TOpening"; }
  int IconIndex() const override { return TGeoOpening::Icon; }

  std::vector<std::string> MacroBlocks() const override {
    return {"BOUNDARYOPENING", "OPENING", "RECTANGLEOPENING", "SOLASOPENING"};
  }
  bool ProcessMacroClass(TMacroFile& Macro, TGeometryList& GeoList) const override {
    return ProcessOpeningCommand(Macro, GeoList);
  }

  void PopUpMenu(TGMenuItem& SubMenu, TGeometryList& GeoList) const override {
    // A single selected entity of another class keeps the items out of the menu. An empty
    // selection passes this loop, so the items are then offered and act on nothing.
    for (TGeometry* G : GeoList)
      if (G->Selected() && !G->InheritsFrom(TGeoOpening::ClassInfo)) return;
    if (SubMenu.Count() > 0) SubMenu.Add(CreateGeoMenuItem("-", &GeoList, {}));
    TGeometryList* List = &GeoList;
    for (const bool Show : {true, false})
      SubMenu.Add(CreateGeoMenuItem(Show ? "Show Openings Normals" : "Hide Openings Normals", List,
                                    [List, Show](TObject* Sender) {
                                      auto* Item = dynamic_cast<TGMenuItem*>(Sender);
                                      // The handler runs later than this function, so it works
                                      // only for an item still tied to the list it captured.
                                      if (Item == nullptr || Item->FList != List) return;
                                      for (TGeometry* G : *List)
                                        if (auto* O = dynamic_cast<TGeoOpening*>(G); O != nullptr && O->Selected())
                                          O->SetDrawNormal(Show);
                                    }));
  }
};

} // namespace

const TGeometryClassDescriptor& GeoOpeningClass() {
  // One shared instance, built on first use, so registration and GeometryClass hand out the same
  // descriptor.
  static const TGeoOpeningClass Class;
  return Class;
}

void RegisterOpeningClass() { RegisterGeometryClass(GeoOpeningClass()); }

std::vector<TGeoGroup*> DocumentGroups(const TGeometryList& AList) {
  std::vector<TGeoGroup*> Groups;
  for (TGeometry* G : AList)
    if (auto* Group = dynamic_cast<TGeoGroup*>(G)) Groups.push_back(Group);
  return Groups;
}

// Scans the group's owner list and matches by name, ignoring case. A group that is in no list has
// no connected openings.
std::vector<std::string> ConnectedOpeningNames(const TGeoGroup& AGroup) {
  std::vector<std::string> Names;
  if (AGroup.Owner() == nullptr) return Names;
  for (TGeometry* G : *AGroup.Owner())
    if (auto* O = dynamic_cast<TGeoOpening*>(G); O != nullptr && O->IsConnected(AGroup.GetName()))
      Names.push_back(O->GetName());
  return Names;
}

// ---------------------------------------------------------------------------------------------
// Connections

void TConnection::Assign(const TConnection& AConnection) {
  // Copies the sides by name through the setters, so it works between different kinds of
  // connection.
  SetGroupAName(AConnection.GroupAName());
  SetGroupBName(AConnection.GroupBName());
  FDirection = AConnection.FDirection;
  FOpeningTime = AConnection.FOpeningTime;
  FHeadOfWater = AConnection.FHeadOfWater;
}

std::string TConnection::DirectionAsString() const {
  switch (FDirection) {
  case cdAtoB: return "->";
  case cdBtoA: return "<-";
  default: return "<->";
  }
}

std::string TConnection::Description() const { return GroupAName() + " " + DirectionAsString() + " " + GroupBName(); }

void TConnection::SetDescription(const std::string& AText) {
  // The first dash splits the text, and an arrow head left on either part is then trimmed off.
  // "Hold 1 <-> SEA" gives "Hold 1 <" and "> SEA", hence "Hold 1" and "SEA". Text without a dash
  // throws before anything is changed.
  const size_t Dash = AText.find('-');
  if (Dash == std::string::npos) throw Exception("Connection argument is not one of <-, ->, <->");
  std::string A = Trim(AText.substr(0, Dash));
  if (!A.empty() && A.back() == '<') A = Trim(A.substr(0, A.size() - 1));
  std::string B = Trim(AText.substr(Dash + 1).substr(0, 255));
  if (!B.empty() && B.front() == '>') B = Trim(B.substr(1));
  // "<->" contains both shorter arrows, so it has to be tested last to override them. A bare dash
  // matches none of the three and leaves the direction as it was.
  if (AText.find("<-") != std::string::npos) FDirection = cdBtoA;
  if (AText.find("->") != std::string::npos) FDirection = cdAtoB;
  if (AText.find("<->") != std::string::npos) FDirection = cdBiDirectional;
  SetGroupAName(A);
  SetGroupBName(B);
}

bool TConnection::IsConnected(const std::string& AName) const {
  return SameText(AName, GroupAName()) || SameText(AName, GroupBName());
}

TReferenceConnection::TReferenceConnection(TGeometry* AOwner)
    : FGroupA(std::make_unique<TGeometryReference>(AOwner)), FGroupB(std::make_unique<TGeometryReference>(AOwner)) {}

TReferenceConnection::~TReferenceConnection() = default;

std::string TReferenceConnection::GroupAName() const { return FGroupA->Name(); }
std::string TReferenceConnection::GroupBName() const { return FGroupB->Name(); }
namespace {
// A reference keeps its target when given a name no entity has; a side set to "SEA" (or to a
// group not yet there) must let go of the group it named, or it would still show that group.
void SetSideName(TGeometryReference& ASide, const std::string& AName) {
  if (!SameText(ASide.Name(), AName)) ASide.SetGeometry(nullptr);
  ASide.SetName(AName);
}
} // namespace

void TReferenceConnection::SetGroupAName(const std::string& Value) { SetSideName(*FGroupA, Value); }
void TReferenceConnection::SetGroupBName(const std::string& Value) { SetSideName(*FGroupB, Value); }

void TReferenceConnection::Assign(const TConnection& AConnection) {
  // Two reference connections copy their references directly; any other source falls back to the
  // copy by name.
  if (const auto* Other = dynamic_cast<const TReferenceConnection*>(&AConnection)) {
    FGroupA->Assign(*Other->FGroupA);
    FGroupB->Assign(*Other->FGroupB);
    FDirection = Other->FDirection;
    FOpeningTime = Other->FOpeningTime;
    FHeadOfWater = Other->FHeadOfWater;
    return;
  }
  TConnection::Assign(AConnection);
}

// "SEA" in any letter case is a side without an entity, so it gives null even if something in the
// document bears that name.
TGeometry* TReferenceConnection::GroupA() const {
  return SameText(FGroupA->Name(), "SEA") ? nullptr : FGroupA->Geometry();
}
TGeometry* TReferenceConnection::GroupB() const {
  return SameText(FGroupB->Name(), "SEA") ? nullptr : FGroupB->Geometry();
}

// ---------------------------------------------------------------------------------------------
// The opening

TGeoOpening::TGeoOpening()
    : FSections(std::make_unique<TPolylineList>()), FConnection(std::make_unique<TReferenceConnection>(this)) {
  FStyle.Include(gsCopy);
  FStyle.Include(gsTransform);
}

TGeoOpening::~TGeoOpening() = default;

const TGeometryClassDescriptor& TGeoOpening::GeometryClass() const { return GeoOpeningClass(); }

// Crosses the two diagonals between the first and last sections. For a first section (0,0,0) to
// (1,0,0) and a last one (0,1,0) to (1,1,0), the diagonals are (1,1,0) and (-1,1,0), giving
// (0,0,1). Missing or empty end sections return null, but a single section has opposite diagonals
// and yields a zero vector, so callers must not take non-null to mean unit length.
std::unique_ptr<TRPoint> TGeoOpening::Normal() const {
  if (FSections->Count() == 0 || FSections->First()->Count() == 0 || FSections->Last()->Count() == 0) return nullptr;
  const TPolyline& P = *FSections->First();
  const TPolyline& Q = *FSections->Last();
  const TMVector A = Diff(*Q.Last(), *P.First());
  const TMVector B = Diff(*Q.First(), *P.Last());
  return std::make_unique<TRPoint>(Unit(Cross(A, B)));
}

void TGeoOpening::FlipNormal() {
  ModifyUndo();
  Undraw();
  // Taking sections off the back and adding them in that order reverses the list. First and last
  // change places, which turns the cross product in Normal round; the points within each section
  // keep their order.
  std::vector<std::unique_ptr<TPolyline>> Lines;
  while (FSections->Count() > 0) Lines.push_back(FSections->Remove(FSections->Count() - 1));
  for (auto& L : Lines) FSections->Add(std::move(L));
  Invalidate();
  Draw();
}

void TGeoOpening::AlignNormal(const TMVector& ADirection) {
  const std::unique_ptr<TRPoint> N = Normal();
  if (!N) return;
  // ADirection has to be a unit vector, as the angle test relies on it. A direction at more than
  // 90 degrees to the normal causes the flip, together with its undo record.
  if (MoreThanRightAngle(ADirection, {N->X, N->Y, N->Z})) FlipNormal();
}

void TGeoOpening::UnifySections() {
  if (FSections->Count() == 0) return;
  TPolyline& First = *FSections->First();
  // The first section sets the direction for the rest, so it needs two points. A single point
  // borrows the second section's direction and gains a neighbour 0.005 along it: (2,0,0) with
  // direction (0,1,0) adds (2,0.005,0). If that is impossible, the exception comes before any
  // section is touched.
  if (First.Count() < 2) {
    if (FSections->Count() < 2 || FSections->GetPolyline(1)->Count() < 2 || First.Count() == 0)
      throw Exception("Unable to unify opening sections, lines 1 and 2 \r\nhave less than two points");
    const TMVector D = Direction(*FSections->GetPolyline(1));
    const TRPoint& P = *First.First();
    First.Add(P.X + 0.005 * D.X, P.Y + 0.005 * D.Y, P.Z + 0.005 * D.Z);
  }
  for (int I = 1; I < FSections->Count(); ++I) {
    const TPolyline& Previous = *FSections->GetPolyline(I - 1);
    TPolyline& Section = *FSections->GetPolyline(I);
    // Each section is compared with the one before it, already corrected, so the direction passes
    // down the list. An empty section breaks the chain: it is skipped, and so is the one after it,
    // for want of a direction to follow.
    if (Previous.Count() < 2 || Section.Count() == 0) continue;
    const TMVector D = Direction(Previous);
    if (Section.Count() > 1) {
      if (MoreThanRightAngle(D, Direction(Section))) Section.ReversePointOrder();
    } else {
      const TRPoint& P = *Section.First();
      Section.Add(P.X + 0.005 * D.X, P.Y + 0.005 * D.Y, P.Z + 0.005 * D.Z);
    }
  }
  Invalidate();
}

void TGeoOpening::SetDrawNormal(bool Value) {
  // Undrawn while the old flag still holds, so that an arrow now on screen is included; the new
  // flag applies to the Draw that follows.
  Undraw();
  FDrawNormal = Value;
  Draw();
}

// An index out of range is ignored and the former line kept. Sections can change afterwards, so
// the methods that use FEditLine check it again.
void TGeoOpening::SetEditLine(int Value) {
  if (Value < 0 || Value >= FSections->Count()) return;
  FEditLine = Value;
  UpdateFrame();
}

void TGeoOpening::ConvertToPolylineList() {
  TGeometryList* Document = FOwner;
  if (Document == nullptr) return;
  auto List = std::make_unique<TGeoPList>();
  // Sections, name and colour are copied before DeleteSelf, and from there on only locals are
  // used, as this object may be gone. The connection data has no place in the new list and is
  // dropped.
  List->PolyList().Assign(*FSections);
  List->SetName(GetName());
  if (HasColor()) List->SetColor(Color());
  Document->BeginUpdate(TGeometryUpdateOptions{uoFinishEditing});
  TGeometry* Added = nullptr;
  try {
    DeleteSelf();
    Added = Document->Add(std::move(List));
  } catch (...) {
    Document->EndUpdate(false);
    throw;
  }
  Document->EndUpdate(false);
  if (Added != nullptr) Added->Draw();
}

void TGeoOpening::Assign(const TGeometry& AGeometry) {
  TGeometry::Assign(AGeometry);
  if (const auto* Other = dynamic_cast<const TGeoOpening*>(&AGeometry)) {
    // The sections and the connection are copied by content, so each opening keeps its own
    // objects. FEditLine is not carried over.
    FSections->Assign(*Other->FSections);
    FConnection->Assign(*Other->FConnection);
    FDrawNormal = Other->FDrawNormal;
  }
  Invalidate();
}

void TGeoOpening::Save(std::ostream& F) {
  WriteGeoLine(F, "[TOpening]");
  // The sections go through a string first so that their line ends can be converted to match the
  // rest of the file.
  std::ostringstream Sections;
  FSections->WriteDataToFile(Sections);
  std::string Text = GeoCRLFText(Sections.str());
  F.write(Text.data(), static_cast<std::streamsize>(Text.size()));
  WriteGeoLine(F, "Connection=" + FConnection->Description());
  WriteGeoLine(F, "OpeningTime=" + FloatToFileReal(FConnection->FOpeningTime));
  WriteGeoLine(F, "HeadOfWater=" + FloatToFileReal(FConnection->FHeadOfWater));
  if (HasName()) WriteGeoLine(F, "Name=" + GetName());
  // The blank line closes the block: Load stops reading keys there.
  WriteGeoLine(F, "");
}

// Expects the [TOpening] header to have been read already, since it starts straight with the
// sections. Keys may come in any order and letter case, and a blank line, an unknown key or the
// end of input ends the block.
void TGeoOpening::Load(std::istream& F) {
  FSections->Clear();
  FSections->ReadDataFromFile(F);
  std::string Line;
  while (ReadGeoLine(F, Line) && !Trim(Line).empty()) {
    const size_t Equals = Line.find('=');
    const std::string Key = UpperCase(Trim(Line.substr(0, Equals)));
    // A line without an equals sign becomes a key with an empty value, because substr up to npos
    // takes the whole line.
    const std::string Value = Equals == std::string::npos ? std::string() : Line.substr(Equals + 1);
    if (Key == "CONNECTION")
      FConnection->SetDescription(Value.substr(0, 255));
    else if (Key == "HEADOFWATER")
      FConnection->FHeadOfWater = TextToFloat(Value);
    else if (Key == "OPENINGTIME")
      FConnection->FOpeningTime = TextToFloat(Value);
    else if (Key == "NAME")
      SetName(Trim(Value).substr(0, GeoMaxValueLength));
    else
      break;
  }
  Invalidate();
}

void TGeoOpening::DrawNormalArrow(IGraphics& View) {
  const std::unique_ptr<TRPoint> N = Normal();
  if (!N) return;
  const TMaxMin& Box = BoundsBox();
  if (Box.Unassigned()) return;
  const TMVector E = Box.Extents();
  // The arrow is half as long as the longest side of the box, so it scales with the opening:
  // extents of 4, 2 and 0 give a length of 2.
  const double Length = std::max({E.X, E.Y, E.Z}) / 2;
  View.Vector(Box.Centre(), TMVector{N->X, N->Y, N->Z}, Length, true);
}

void TGeoOpening::Draw(IGraphics& View) {
  FSections->Draw(View);
  if (FDrawNormal) {
    View.SetLineColor(GeometrySettings().OpeningNormalVectorColor);
    DrawNormalArrow(View);
  }
  // The connected groups are coloured only when this opening is the sole selected entity; with
  // several selected, their side colours would overlap.
  if (!Selected() || FOwner == nullptr || FOwner->NumSelected() != 1) return;
  for (const auto& [Side, Colour] : {std::pair{FConnection->GroupA(), SideAColor}, {FConnection->GroupB(), SideBColor}}) {
    auto* Group = dynamic_cast<TGeoOpenGroup*>(Side);
    if (Group == nullptr) continue;
    for (int I = 0; I < Group->Count(); ++I)
      if (TGeometry* M = Group->GetObjects(I)) M->DrawWithColor(Colour, View);
  }
}

// Repeats the sections and the arrow without setting a line colour, and leaves out the members of
// the connected groups. PreviewDraw relies on the same path.
void TGeoOpening::UnDraw(IGraphics& View) {
  FSections->Draw(View);
  if (FDrawNormal) DrawNormalArrow(View);
}

void TGeoOpening::PreviewDraw(IGraphics& View) { UnDraw(View); }

double TGeoOpening::SelectByPoint(const TPoint& ScreenPoint, IGraphics& View) {
  // The result is the distance to the nearest vertex, not to the segments between them. The huge
  // start value is what a hidden or empty opening returns, so it loses to anything nearer.
  double Best = 1e33;
  if (FVisible == vmHide) return Best;
  for (const auto& S : *FSections)
    for (const TRPoint* P : *S)
      Best = std::min(Best, ScreenPointDistance(ScreenPoint, View.WorldToScreen(TMVector{P->X, P->Y, P->Z})));
  return Best;
}

bool TGeoOpening::SelectByRegion(const TRect& Region, IGraphics& View) {
  if (FVisible == vmHide) return false;
  // One vertex inside the region is enough; a segment that merely crosses it does not count.
  for (const auto& S : *FSections)
    for (const TRPoint* P : *S)
      if (PointInRect(View.WorldToScreen(TMVector{P->X, P->Y, P->Z}), Region)) return true;
  return false;
}

// Lines become rows and tabs separate cells, so "1\t2\r\n3\t4\r\n" gives rows {1,2} and {3,4}.
// Rows may differ in length. A cell that is no number returns false with the rows read so far
// still in ATable, so use the table only on true.
bool ReadNumberTable(const std::string& AText, std::vector<std::vector<double>>& ATable) {
  ATable.clear();
  std::string Text = AText;
  // One line break ends the last row; it adds no empty row.
  while (!Text.empty() && (Text.back() == '\n' || Text.back() == '\r')) Text.pop_back();
  if (Text.empty()) return false;
  std::istringstream Lines(Text);
  std::string Line;
  while (std::getline(Lines, Line)) {
    if (!Line.empty() && Line.back() == '\r') Line.pop_back();
    std::vector<double>& Row = ATable.emplace_back();
    size_t Start = 0;
    for (;;) {
      const size_t Tab = Line.find('\t', Start);
      double Value = 0;
      if (!TryTextToFloat(Trim(Line.substr(Start, Tab == std::string::npos ? std::string::npos : Tab - Start)), Value))
        return false;
      Row.push_back(Value);
      if (Tab == std::string::npos) break;
      Start = Tab + 1;
    }
  }
  return true;
}

void TGeoOpening::FillSectionCoordinate(TCoordComponent ACoord, double AValue) {
  if (FEditLine < 0 || FEditLine >= FSections->Count()) return;
  TPolyline& Section = *FSections->GetPolyline(FEditLine);
  if (Section.Count() == 0) return;
  // The undo copy must be taken before the first coordinate is overwritten, and after the checks,
  // so that a refused call records nothing.
  ModifyUndo();
  for (TRPoint* P : Section) P->SetCoord(ACoord, AValue);
  GeometryChange(true);
  UpdateFrame();
}

bool TGeoOpening::PasteSectionText(const std::string& AText, int APoint, int ACoordinate) {
  if (FEditLine < 0 || FEditLine >= FSections->Count()) return false;
  TPolyline& Section = *FSections->GetPolyline(FEditLine);
  std::vector<std::vector<double>> Table;
  if (APoint < 0 || APoint >= Section.Count() || ACoordinate < 0 || ACoordinate > 2 || !ReadNumberTable(AText, Table))
    return false;
  ModifyUndo();
  static constexpr TCoordComponent Coords[] = {ccX, ccY, ccZ};
  // Whatever reaches past the last point or past Z is cut off without an error. In a section of 5
  // points, a 3 by 3 table pasted at point 3, coordinate 1, fills Y and Z of points 3 and 4.
  for (size_t R = 0; R < Table.size() && APoint + static_cast<int>(R) < Section.Count(); ++R)
    for (size_t C = 0; C < Table[R].size() && ACoordinate + static_cast<int>(C) < 3; ++C)
      Section.GetPoint(APoint + static_cast<int>(R))->SetCoord(Coords[ACoordinate + C], Table[R][C]);
  GeometryChange(true);
  UpdateFrame();
  return true;
}

void TGeoOpening::DeleteSelection() {
  if (FEditLine < 0 || FEditLine >= FSections->Count()) return;
  TPolyline& Section = *FSections->GetPolyline(FEditLine);
  bool Any = false;
  // Looks for a selected point first, so that a call with none leaves no empty undo step behind.
  for (const TRPoint* P : Section) Any = Any || P->Selected;
  if (!Any) return;
  ModifyUndo();
  Undraw();
  // Runs backwards because each deletion moves the later points down; the indices still to be
  // visited stay right. A section may end up empty, which Normal answers with null.
  for (int I = Section.Count() - 1; I >= 0; --I)
    if (Section.GetPoint(I)->Selected) Section.Delete(I);
  Invalidate();
  Draw();
  UpdateFrame();
}

bool TGeoOpening::ProcessMacroObject(TMacroFile& Macro) {
  const std::string Line = Macro.CurrentLine();
  const std::string Upper = UpperCase(Line);
  const bool Time = Upper.find("OPENINGTIME") != std::string::npos;
  // Lines with neither keyword belong to the base class. COLLAPSEHEAD is the macro word for what
  // the file stores as HeadOfWater, and if both keywords appear the opening time wins.
  if (!Time && Upper.find("COLLAPSEHEAD") == std::string::npos) return TGeometry::ProcessMacroObject(Macro);
  const size_t Equals = Line.find('=');
  if (Equals == std::string::npos) Macro.RaiseException("Missing value in " + Trim(Line));
  // Values are evaluated by the owner list, so without one the line is reported as handled but
  // nothing is stored.
  if (FOwner == nullptr) return true;
  const double Value = FOwner->ProcessValue(Trim(Line.substr(Equals + 1)), Macro);
  if (Time)
    FConnection->FOpeningTime = Value;
  else
    FConnection->FHeadOfWater = Value;
  UpdateFrame();
  return true;
}

IGeometryEditFrame* TGeoOpening::CreateEditFrame(void* AOwner) {
  return CreateRegisteredEditFrame("TOpeningFrame", *this, AOwner);
}

void TGeoOpening::PopulateObjectMenu(TGMenuItem& AObjectMenu) {
  TGeometry::PopulateObjectMenu(AObjectMenu);
  TGeometryList* List = FOwner;
  const uint64_t Id = SerialId();
  // The menu handlers hold the list and the serial id instead of this, and look the opening up
  // when clicked; if it has been deleted by then, they do nothing.
  auto Find = [List, Id]() -> TGeoOpening* {
    return List == nullptr ? nullptr : dynamic_cast<TGeoOpening*>(List->FindBySerialId(Id));
  };
  AddMenuItem("-", {});
  AddMenuItem("Flip Normal", [Find](TObject*) {
    if (TGeoOpening* O = Find()) O->FlipNormal();
  });
  AddMenuItem("-", {});
  AddMenuItem("Convert to PolyLine List", [Find](TObject*) {
    if (TGeoOpening* O = Find()) O->ConvertToPolylineList();
  });
  AddMenuItem("-", {});
  AddMenuItem("Show Normal", [Find](TObject*) {
    if (TGeoOpening* O = Find()) O->SetDrawNormal(!O->DrawNormal());
  });
}

void TGeoOpening::UpdateObjectMenu(TGMenuItem& AObjectMenu) {
  TGeometry::UpdateObjectMenu(AObjectMenu);
  // The item is found by its caption, so this text must stay identical to the one in
  // PopulateObjectMenu or the check mark stops following the flag.
  for (int I = 0; I < AObjectMenu.Count(); ++I)
    if (AObjectMenu.Items(I)->Caption == "Show Normal") AObjectMenu.Items(I)->Checked = FDrawNormal;
}

void TGeoOpening::HandleMessage(TGeoMessage& AMessage) {
  TGeometry::HandleMessage(AMessage);
  if (AMessage.InheritsFrom(TGeoSelectOpenings::ClassInfo)) SetSelected(true);
}

// The box covers the sections alone; the normal arrow, whose length derives from this box, is left
// out.
TMaxMin TGeoOpening::CalculateBoundsBox() { return FSections->MaxMin(); }

void TGeoOpening::DoTransform(const TMMatrix& AMatrix) {
  FSections->Transform(AMatrix);
  Invalidate();
}

} // namespace hulvane
