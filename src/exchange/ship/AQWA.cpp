/*
 * Keeps a panel model of structures, reads and writes it as a text deck with fixed columns, and
 * stores polylines as plain coordinate files. The model holds structures and a node list; a
 * structure owns its elements, which point to nodes in the structure's own list or else the
 * model's. Loading depends on deck order: elements look up nodes by id, and masses and inertias go
 * to point masses in the order these were made. The functions at the end complete a structure's
 * panels by symmetry and derive displacement and draught from them, and estimate inertia from the
 * mass.
 */
#include "exchange/ship/AQWA.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <istream>
#include <iterator>
#include <limits>
#include <ostream>
#include <sstream>
#include <tuple>

#include "crossnet/network/Manifold.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/PlatformServices.h"
#include "hydrostatics/HydrostaticsBalance.h"
#include "hydrostatics/ZtHydro.h"
#include "kernel/Curve.h"
#include "kernel/Plane.h"
#include "kernel/PolygonList.h"
#include "kernel/PolylineAlgorithms.h"
#include "kernel/PolylineList.h"
#include "kernel/Surface.h"

namespace hulvane {

namespace {

// Start value for the smallest-distance searches, and the answer of elements that cannot be
// picked.
constexpr double AqwaLargest = std::numeric_limits<double>::max();

// --- card text

// AqwaColumns AFrom to ATo (counting from 1, inclusive) of the line; shorter lines give what they have.
std::string AqwaColumns(const std::string& ALine, size_t AFrom, size_t ATo) {
  // Columns count from 1 and the range check comes first, because substr throws when its start
  // lies beyond the end. For "    02    ELM1", columns 5 to 6 give "02" and 11 to 14 give "ELM1";
  // columns 21 to 30 give an empty text.
  if (AFrom < 1 || AFrom > ALine.size() || ATo < AFrom) return {};
  return ALine.substr(AFrom - 1, ATo - AFrom + 1);
}

std::string AqwaFrom(const std::string& ALine, size_t AFrom) {
  return AFrom >= 1 && AFrom <= ALine.size() ? ALine.substr(AFrom - 1) : std::string();
}

bool AqwaBlank(char C) { return C == ' ' || C == '\t'; }

std::string AqwaTrim(const std::string& AText) {
  size_t B = 0;
  size_t E = AText.size();
  while (B < E && AqwaBlank(AText[B])) ++B;
  while (E > B && AqwaBlank(AText[E - 1])) --E;
  return AText.substr(B, E - B);
}

std::vector<std::string> AqwaWords(const std::string& AText) {
  std::vector<std::string> Result;
  size_t I = 0;
  while (I < AText.size()) {
    while (I < AText.size() && AqwaBlank(AText[I])) ++I;
    const size_t Start = I;
    while (I < AText.size() && !AqwaBlank(AText[I])) ++I;
    if (I > Start) Result.push_back(AText.substr(Start, I - Start));
  }
  return Result;
}

// The trimmed texts between a "(" and the next ")".
std::vector<std::string> AqwaBracketed(const std::string& AText) {
  // An opening bracket without a closing one ends the search, and what was found before it is
  // kept. "(1)(12)( 13)" gives "1", "12" and "13".
  std::vector<std::string> Result;
  size_t I = 0;
  for (;;) {
    const size_t Open = AText.find('(', I);
    if (Open == std::string::npos) break;
    const size_t Close = AText.find(')', Open + 1);
    if (Close == std::string::npos) break;
    Result.push_back(AqwaTrim(AText.substr(Open + 1, Close - Open - 1)));
    I = Close + 1;
  }
  return Result;
}

bool AqwaContains(const std::string& ALine, const char* AWord) { return ALine.find(AWord) != std::string::npos; }

std::string AqwaLinePrefix(int ALine) { return "AQWA deck file, line " + std::to_string(ALine) + ": "; }

double AqwaNumber(const std::string& AText, int ALine) {
  double Value = 0;
  // A value that parses but is infinite or not a number is refused here too, so that it cannot
  // reach node positions or the global values.
  if (!TryTextToFloat(AText, Value) || !std::isfinite(Value))
    throw EReadError(AqwaLinePrefix(ALine) + "\"" + AText + "\" is not a number");
  return Value;
}

int AqwaInteger(const std::string& AText, int ALine) {
  const std::string T = AqwaTrim(AText);
  int Value = 0;
  const char* B = T.data();
  const char* E = T.data() + T.size();
  // std::from_chars takes a minus sign but no plus sign, so a leading plus is stepped over by
  // hand.
  if (B != E && *B == '+') ++B;
  const auto [Ptr, Ec] = std::from_chars(B, E, Value);
  // The whole text must be used up: "12a" leaves Ptr before E and is refused, as are an empty text
  // and a number too large for an int.
  if (T.empty() || Ec != std::errc() || Ptr != E)
    throw EReadError(AqwaLinePrefix(ALine) + "\"" + T + "\" is not a valid integer value");
  return Value;
}

// One line without its end-of-line characters; false at the end of the stream.
bool AqwaReadLine(std::istream& S, std::string& ALine, int& ACount) {
  if (!std::getline(S, ALine)) return false;
  // The files are opened in binary mode, so a line ended by CR and LF still carries its CR here.
  // Left in place, it would stick to the last word of a card and make ReadAqwaLIN miss its empty
  // lines.
  if (!ALine.empty() && ALine.back() == '\r') ALine.pop_back();
  ++ACount;
  return true;
}

// Cards flagged as a deck's last are written as " END" plus the deck number, with column 1 blank,
// hence columns 2 to 4.
bool AqwaEndCard(const std::string& ALine) { return AqwaColumns(ALine, 2, 4) == "END"; }

// A deck that runs into the end of the file before its last card: the file was cut short, and
// what it holds is not all there.
[[noreturn]] void AqwaCut(const char* ADeck, int ALine) {
  throw EReadError(AqwaLinePrefix(ALine) + "the file ends inside deck " + ADeck + ", it was cut short");
}

void AqwaWriteLine(std::ostream& F, const std::string& AText) { F << AText << '\n'; }

// A factor of -1 for SX mirrors in the plane X = 0, and for SY in the plane Y = 0. Both together
// turn the point half a circle about the Z axis.
TMVector AqwaMirrored(const TMVector& P, double SX, double SY) { return {SX * P.X, SY * P.Y, P.Z}; }

std::unique_ptr<TPolygon> AqwaPolygonOf(const std::vector<TMVector>& APoints) {
  // Four points make a quad and any other number is taken as a triangle, so callers must pass 3 or
  // 4 points.
  auto Result = std::make_unique<TPolygon>(APoints.size() == 4 ? ptQuad : ptTri);
  Result->New(APoints.size() == 4 ? ptQuad : ptTri);
  for (size_t I = 0; I < APoints.size(); ++I) {
    TRPoint* P = Result->GetPoint(static_cast<int>(I));
    P->X = APoints[I].X;
    P->Y = APoints[I].Y;
    P->Z = APoints[I].Z;
  }
  return Result;
}

void AqwaOutline(IGraphics& View, const std::vector<TMVector>& APoints) {
  // Needs at least one point. The first point is drawn again at the end to close the outline.
  View.LineStart(APoints.front());
  for (size_t I = 1; I < APoints.size(); ++I) View.LineNext(APoints[I]);
  View.LineNext(APoints.front());
  View.LineFinish();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Nodes

void TAQWANode::SetPosition(const TMVector& Value) {
  // The owner's cell index is keyed by position, so the old position must be kept: Moved needs it
  // to find the cell in which the node is still filed.
  const TMVector Old = FPosition;
  FPosition = Value;
  if (FOwner != nullptr) FOwner->Moved(this, Old);
}

void TAQWANode::Draw(IGraphics& View) const { View.EditHandle(FPosition.X, FPosition.Y, FPosition.Z, eiCross); }

TAQWANodes::~TAQWANodes() = default;

bool TAQWANodes::Nod5() const { return FModel != nullptr && FModel->Nod5(); }

size_t TAQWANodes::TCellHash::operator()(const TCell& C) const {
  const auto H = [](int64_t V) { return std::hash<int64_t>()(V); };
  // Each axis has its own multiplier. With equal ones, cells that only swap their coordinates,
  // such as (1, 2, 0) and (2, 1, 0), would get the same hash.
  return H(std::get<0>(C)) * 73856093u ^ H(std::get<1>(C)) * 19349663u ^ H(std::get<2>(C)) * 83492791u;
}

TAQWANodes::TCell TAQWANodes::CellOf(const TMVector& P) {
  const auto Cell = [](double V) {
    // Rounding down keeps all cells equally wide: 0.00005 falls in cell 0 and -0.00005 in cell -1.
    // Cutting off the decimals would put both in cell 0 and make that one twice as wide.
    const double C = std::floor(V / 1e-4);
    // Far or invalid coordinates share one cell: they are compared one by one there.
    if (!std::isfinite(C) || std::fabs(C) > 9e15) return int64_t(0);
    // Below the limit above the value fits into int64_t, and the steps of one cell that Add takes
    // to either side cannot overflow.
    return static_cast<int64_t>(C);
  };
  return {Cell(P.X), Cell(P.Y), Cell(P.Z)};
}

void TAQWANodes::Enter(TAQWANode* ANode) { FCells[CellOf(ANode->FPosition)].push_back(ANode); }

// Takes the position as an argument because after a move the node's own position no longer leads
// to its cell. Emptied cells are removed, so the map does not grow with each move.
void TAQWANodes::Leave(TAQWANode* ANode, const TMVector& APosition) {
  const auto Found = FCells.find(CellOf(APosition));
  if (Found == FCells.end()) return;
  auto& List = Found->second;
  List.erase(std::remove(List.begin(), List.end(), ANode), List.end());
  if (List.empty()) FCells.erase(Found);
}

void TAQWANodes::Moved(TAQWANode* ANode, const TMVector& AOld) {
  Leave(ANode, AOld);
  Enter(ANode);
}

// Makes a new node at the origin without looking for one already there. The caller gets a node of
// its own that it can move without dragging along corners of other elements.
TAQWANode* TAQWANodes::Add() { return Add(std::make_unique<TAQWANode>(this, TMVector{}, Count() + 1)); }

// Returns the node already at this point if there is one, so that neighbouring panels share their
// corners. With several matches the one entered first wins, which keeps the result independent of
// the order inside the cells.
TAQWANode* TAQWANodes::Add(const TMVector& APoint) {
  const TCell C = CellOf(APoint);
  TAQWANode* Best = nullptr;
  // Two points closer than a cell's width can still lie on different sides of a cell border, such
  // as 0.00009 and 0.00011 in cells 0 and 1. So the 26 neighbours are searched along with the
  // point's own cell.
  for (int64_t DX = -1; DX <= 1; ++DX)
    for (int64_t DY = -1; DY <= 1; ++DY)
      for (int64_t DZ = -1; DZ <= 1; ++DZ) {
        const auto Found = FCells.find({std::get<0>(C) + DX, std::get<1>(C) + DY, std::get<2>(C) + DZ});
        if (Found == FCells.end()) continue;
        for (TAQWANode* N : Found->second)
          if (SameVector(N->FPosition, APoint) && (Best == nullptr || N->FSequence < Best->FSequence)) Best = N;
      }
  if (Best != nullptr) return Best;
  return Add(std::make_unique<TAQWANode>(this, APoint, Count() + 1));
}

// Takes the node over as it is, with its id and without merging it with a node at the same
// position. The deck reader relies on this, since panel cards refer to each node by its own id.
TAQWANode* TAQWANodes::Add(std::unique_ptr<TAQWANode> ANode) {
  TAQWANode* Node = ANode.get();
  Node->FOwner = this;
  Node->FSequence = FNextSequence++;
  FList.push_back(std::move(ANode));
  Enter(Node);
  // emplace does not overwrite: with a duplicate id the new node is still in the list and the
  // cells, but GetNodeById keeps returning the first one.
  if (!FIds.emplace(Node->FId, Node).second) ShowMessage("Node " + std::to_string(Node->FId) + " already exists");
  return Node;
}

void TAQWANodes::Delete(TAQWANode* ANode) {
  // A point mass's node is usually the last one added.
  const auto Back = std::find_if(FList.rbegin(), FList.rend(), [ANode](const auto& P) { return P.get() == ANode; });
  if (Back == FList.rend()) return;
  // A reverse iterator's base() points one element further on, so it is advanced once before the
  // conversion to land on the same node for erase.
  const auto Found = std::next(Back).base();
  const auto Id = FIds.find(ANode->FId);
  // With a duplicate id the entry may belong to another node, and that entry must stay.
  if (Id != FIds.end() && Id->second == ANode) FIds.erase(Id);
  // Taken out of its cell before the erase below destroys the node. Elements keep plain pointers,
  // so none may still refer to it afterwards.
  Leave(ANode, ANode->FPosition);
  FList.erase(Found);
}

void TAQWANodes::Clear() {
  // The two indexes hold plain pointers into FList and are emptied before the nodes they point to
  // are destroyed.
  FIds.clear();
  FCells.clear();
  FList.clear();
}

TAQWANode* TAQWANodes::GetNodeById(int Id) const {
  const auto Found = FIds.find(Id);
  return Found == FIds.end() ? nullptr : Found->second;
}

void TAQWANodes::Draw(IGraphics& View) const {
  for (const auto& N : FList) N->Draw(View);
}

// ---------------------------------------------------------------------------------------------
// Elements

TAQWAModel* TAQWAElement::Model() const { return FStructure != nullptr ? FStructure->Model() : nullptr; }

double TAQWAElement::DistanceToPoint(const TPoint&, IGraphics&) const { return AqwaLargest; }

// The largest double is never below a best distance, so an element type that does not override
// this cannot win a pick.
double TAQWAElement::SelectByPoint(const TPoint&, IGraphics&) const { return AqwaLargest; }

// Goes through the structure's node list, which hands back an existing node at this point. The
// element only points to its nodes and does not own them.
TAQWANode* TAQWADiffractionElement::Add(const TMVector& APoint) { return Add(FStructure->Nodes().Add(APoint)); }

TAQWANode* TAQWADiffractionElement::Add(TAQWANode* ANode) {
  FList.push_back(ANode);
  return ANode;
}

// Nodes running counterclockwise as seen from the tip of the normal give that normal. For the quad
// (0,0,0), (1,0,0), (1,1,0), (0,1,0) the diagonals are (1,1,0) and (-1,1,0), and their cross
// product points to +Z. Diagonals take in all four corners, so a slightly warped quad gets a mean
// direction. Other node counts give a zero vector.
TMVector TAQWADiffractionElement::Normal() const {
  const auto Unit = [](const TMVector& A, const TMVector& B) {
    return NormaliseVector(TMVector{B.X - A.X, B.Y - A.Y, B.Z - A.Z});
  };
  const auto Cross = [](const TMVector& U, const TMVector& V) {
    return NormaliseVector(TMVector{U.Y * V.Z - U.Z * V.Y, U.Z * V.X - U.X * V.Z, U.X * V.Y - U.Y * V.X});
  };
  if (Count() == 3) return Cross(Unit(FList[0]->Position(), FList[1]->Position()), Unit(FList[0]->Position(), FList[2]->Position()));
  if (Count() == 4) return Cross(Unit(FList[0]->Position(), FList[2]->Position()), Unit(FList[1]->Position(), FList[3]->Position()));
  return {};
}

TMVector TAQWADiffractionElement::Centre() const {
  TMVector Sum;
  if (FList.empty()) return Sum;
  for (const TAQWANode* N : FList) Sum = VectorAdd(Sum, N->Position());
  return VectorScale(Sum, 1.0 / static_cast<double>(FList.size()));
}

// The normal follows from the order of the nodes, so reversing the list turns it around. The order
// on the written card changes with it.
void TAQWADiffractionElement::ToggleNormalDirection() { std::reverse(FList.begin(), FList.end()); }

// Removes a node that is followed by itself, with the last one followed by the first. It compares
// nodes, not positions. A quad A, B, B, C loses one B and becomes the triangle A, B, C; A, B, C, A
// loses its last A. At least one node is left.
void TAQWADiffractionElement::CheckDuplicateNodes() {
  // Running from the end keeps the indices still to be visited valid after an erase.
  for (int I = Count() - 1; I >= 0 && Count() > 1; --I) {
    if (I >= Count()) continue;
    const TAQWANode* After = FList[static_cast<size_t>((I + 1) % Count())];
    if (FList[static_cast<size_t>(I)] == After) FList.erase(FList.begin() + I);
  }
}

std::unique_ptr<TPolygon> TAQWADiffractionElement::Polygon() const {
  if (Count() != 3 && Count() != 4) return nullptr;
  std::vector<TMVector> Points;
  for (const TAQWANode* N : FList) Points.push_back(N->Position());
  return AqwaPolygonOf(Points);
}

TMaxMin TAQWADiffractionElement::Size() const {
  TMaxMin Box;
  for (const TAQWANode* N : FList) Box.Add(N->Position());
  return Box;
}

double TAQWADiffractionElement::DistanceToPoint(const TPoint& APoint, IGraphics& View) const {
  // The centre counts as well as the corners here, whereas SelectByPoint uses the centre alone:
  // this distance finds the nearest structure, that one a single panel.
  double Best = ScreenPointDistance(APoint, View.WorldToScreen(Centre()));
  for (const TAQWANode* N : FList) Best = std::min(Best, ScreenPointDistance(APoint, View.WorldToScreen(N->Position())));
  return Best;
}

double TAQWADiffractionElement::SelectByPoint(const TPoint& APoint, IGraphics& View) const {
  return ScreenPointDistance(APoint, View.WorldToScreen(Centre()));
}

bool TAQWADiffractionElement::SelectByRegion(const TRect& ARegion, IGraphics& View) const {
  return PointInRect(View.WorldToScreen(Centre()), ARegion);
}

void TAQWADiffractionElement::Draw(IGraphics& View) {
  DrawWith(View, TAQWADrawOptions{aqElements, aqNormals, aqDiffraction, aqSymmetry}, false);
}

void TAQWADiffractionElement::Draw(IGraphics& View, TAQWADrawOptions Options) { DrawWith(View, Options, false); }

void TAQWADiffractionElement::DrawHighlight(IGraphics& View) {
  DrawWith(View, TAQWADrawOptions{aqElements, aqNormals, aqDiffraction, aqSymmetry}, true);
}

// Draws the panel and, if the structure is symmetrical, its mirror images. Elements without 3 or 4
// nodes are skipped. With aqNoColor the view's current line colour is used throughout, and fills
// and normals are left out.
void TAQWADiffractionElement::DrawWith(IGraphics& View, TAQWADrawOptions Options, bool AHighlight) {
  if (Count() != 3 && Count() != 4) return;
  const bool NoColor = Options.Contains(aqNoColor);
  const TColor Colour = NoColor ? View.GetLineColor() : (FSelected ? AQWASelectedColor : AQWAElementColor);
  View.SetLineColor(Colour);
  std::vector<TMVector> Points;
  for (const TAQWANode* N : FList) Points.push_back(N->Position());
  if (Options.Contains(aqNodes))
    for (const TMVector& P : Points) View.EditHandle(P.X, P.Y, P.Z, eiCross);
  const TColor Fill = AHighlight ? AQWAElementColor : AQWADiffractionColor;
  // A background structure shows outlines only: its faces would be outlined again, unfilled.
  const bool Filled = AHighlight || (FDiffraction && Options.Contains(aqDiffraction) && !NoColor);
  std::unique_ptr<TPolygon> Face = AqwaPolygonOf(Points);
  if (!NoColor) Face->SetFillColor(Fill);
  if (Options.Contains(aqElements)) {
    // The face before its outline: at the same depth the later drawing wins, and a face drawn
    // last would hide the outline and with it the selection colour.
    if (Filled) {
      View.Polygon(*Face);
      // A filled face leaves the view in its fill colour; outline and normal keep the element's.
      View.SetLineColor(Colour);
    }
    AqwaOutline(View, Points);
  }
  const TMVector N = Normal();
  const TMVector C = Centre();
  if (Options.Contains(aqNormals) && !NoColor) View.Vector(C, N, 0.5, true);
  if (!NoColor) View.SetLineColor(AQWAMirrorColor);
  const TColor ImageColour = NoColor ? Colour : AQWAMirrorColor;
  if (Options.Contains(aqSymmetry) && FStructure != nullptr) {
    struct TImage {
      double SX, SY;
      bool Flip;
    };
    std::vector<TImage> Images;
    // Symmetry about the X axis mirrors Y, and symmetry about the Y axis mirrors X, so the factors
    // look swapped against the names.
    if (FStructure->SymmetricalY()) Images.push_back({-1, 1, true});
    if (FStructure->SymmetricalX()) Images.push_back({1, -1, true});
    // Two mirrorings make a half turn, which keeps the sense of rotation of the corners. So this
    // image needs no flip, while each single mirroring reverses the sense and does.
    if (FStructure->SymmetricalX() && FStructure->SymmetricalY()) Images.push_back({-1, -1, false});
    for (const TImage& I : Images) {
      std::vector<TMVector> Image;
      for (const TMVector& P : Points) Image.push_back(AqwaMirrored(P, I.SX, I.SY));
      if (Options.Contains(aqElements)) {
        if (Filled) {
          std::unique_ptr<TPolygon> Copy = AqwaPolygonOf(Image);
          if (!NoColor) Copy->SetFillColor(Fill);
          if (I.Flip) Copy->FlipNormal();
          View.Polygon(*Copy);
          View.SetLineColor(ImageColour);
        }
        AqwaOutline(View, Image);
      }
      // The normal is mirrored by the same factors as the centre. Computing it anew from the
      // mirrored corners would make it point the wrong way on the single images.
      if (Options.Contains(aqNormals) && !NoColor) View.Vector(AqwaMirrored(C, I.SX, I.SY), AqwaMirrored(N, I.SX, I.SY), 0.5, true);
    }
  }
  // Leaves the view in the element colour for whatever is drawn next.
  if (!NoColor) View.SetLineColor(AQWAElementColor);
}

void TAQWADiffractionElement::WriteDeck2ToFile(std::ostream& F, int ANumber, bool ALast) const {
  if (Count() != 3 && Count() != 4) return;
  // The first bracket is not a node: a triangle on nodes 4, 5 and 6 gives "(1)(4)(5)(6)".
  // ReadDeck2 therefore starts with the second value.
  std::string List = "(1)";
  for (const TAQWANode* N : FList) List += Format("(%d)", N->Id());
  // The widths fix the columns that ReadDeck2 reads: card name in 7 to 10, DIFF in 12 to 15
  // (right-aligned in five), group in 16 to 20 and the brackets from 21. Change both sides
  // together.
  AqwaWriteLine(F, Format("%6s%4s%5s%5d%-60s%s", ALast ? " END02" : "    02", Count() == 3 ? "TPPL" : "QPPL",
                      FDiffraction ? "DIFF" : "", FGroupId, List, Format("Element no: %5d", ANumber)));
}

TAQWAPointMass::TAQWAPointMass(TAQWAStructure* AStructure) : TAQWAElement(AStructure) {
  // Entering both lists gives the mass its material and geometry numbers. Decks 3 and 4 are
  // written from these lists and read back into them in the same order.
  if (TAQWAModel* M = Model()) {
    M->Materials().Add(this);
    M->Geometry().Add(this);
  }
}

TAQWAPointMass::~TAQWAPointMass() {
  TAQWAModel* M = Model();
  // While the model clears itself, its lists have already been emptied and its nodes go
  // afterwards, so there is nothing to sign off.
  if (M != nullptr && M->Clearing()) return;
  if (M != nullptr) {
    M->Materials().Remove(this);
    M->Geometry().Remove(this);
  }
  // The node goes with its mass, so it must be found in the list the structure uses now.
  if (FNode != nullptr && FStructure != nullptr) FStructure->Nodes().Delete(FNode);
}

TMVector TAQWAPointMass::Position() const { return FNode != nullptr ? FNode->Position() : TMVector{}; }

void TAQWAPointMass::SetPosition(const TMVector& Value) {
  // A mass without a node gets one of its own. Looking one up by position could return a panel's
  // corner, which the next move of the mass would then drag along.
  if (FNode == nullptr) FNode = FStructure->Nodes().Add();
  FNode->SetPosition(Value);
}

void TAQWAPointMass::WriteDeck2ToFile(std::ostream& F, int ANumber, bool ALast) const {
  if (FNode == nullptr) return;
  TAQWAModel* M = Model();
  // The numbers are positions in the model's lists counted from 1, the same that SaveToStream
  // passes to decks 3 and 4, so the three cards of a mass refer to each other. IndexOf gives -1
  // for an element not in the list, which becomes 0 here.
  const int Material = M != nullptr ? M->Materials().IndexOf(this) + 1 : 0;
  const int Geometry = M != nullptr ? M->Geometry().IndexOf(this) + 1 : 0;
  AqwaWriteLine(F, Format("%10s%10d%-60s%s", ALast ? " END02PMAS" : "    02PMAS", 0,
                      Format("(1)(%d)(%d)(%d)", FNode->Id(), Material, Geometry), Format("Element no: %5d", ANumber)));
}

void TAQWAPointMass::WriteDeck3ToFile(std::ostream& F, int ANumber, bool ALast) const {
  if (FNode == nullptr) return;
  // A one-digit number stands in column 20 with the mass after a blank, while longer numbers push
  // the mass to the right. That is why ReadDeck3 splits this card into words.
  AqwaWriteLine(F, std::string(ALast ? " END03" : "    03") + Format("             %d %9.4g", ANumber, FMassDensity));
}

void TAQWAPointMass::WriteDeck4ToFile(std::ostream& F, int ANumber, bool ALast) const {
  if (FNode == nullptr) return;
  // With a one-digit number the six fields fill columns 21 to 80, and each further digit shifts
  // them by one. ReadDeck4 therefore counts the fields from the end of the line.
  AqwaWriteLine(F, std::string(ALast ? " END04PMAS" : "    04PMAS") +
                   Format("         %d%10.4g%10.4g%10.4g%10.4g%10.4g%10.4g", ANumber, FIxx, FIxy, FIxz, FIyy, FIyz, FIzz));
}

int TAQWAElements::IndexOf(const TAQWAElement* AElement) const {
  const auto Found = std::find(FList.begin(), FList.end(), AElement);
  return Found == FList.end() ? -1 : static_cast<int>(Found - FList.begin());
}

// Takes the element out without freeing it. TAQWAElementList, in contrast, owns its elements and
// deletes them in Clear.
void TAQWAElements::Remove(const TAQWAElement* AElement) {
  const auto Found = std::find(FList.begin(), FList.end(), AElement);
  if (Found != FList.end()) FList.erase(Found);
}

TAQWAElement* TAQWAElementList::Add(std::unique_ptr<TAQWAElement> AElement) {
  FList.push_back(AElement.release());
  return FList.back();
}

void TAQWAElementList::Clear() {
  // AqwaFrom the end, so that a freed point mass finds the list as it was.
  while (!FList.empty()) {
    TAQWAElement* Last = FList.back();
    // Taken off the list before the delete, so that a destructor running code on the list does not
    // meet the element being freed.
    FList.pop_back();
    delete Last;
  }
}

// ---------------------------------------------------------------------------------------------
// Structures

TAQWAStructure::TAQWAStructure(TAQWAModel* AModel, int AId) : FModel(AModel), FId(AId) {}

// Freed here, while the structure's node list still exists: a point mass's destructor deletes its
// node through Nodes().
TAQWAStructure::~TAQWAStructure() { FElements.Clear(); }

// The structure's own list if it has one, otherwise the one it shares through the model. Node ids
// are only meaningful within the list in use.
TAQWANodes& TAQWAStructure::Nodes() const { return FNodes != nullptr ? *FNodes : FModel->Nodes(); }

TAQWAPointMass* TAQWAStructure::PointMass() const {
  for (int I = 0; I < FElements.Count(); ++I)
    if (auto* P = dynamic_cast<TAQWAPointMass*>(FElements.GetElement(I))) return P;
  return nullptr;
}

// The box covers the panels and their mirror images, not the point mass. It is kept after the
// first call; AddDiffraction, Clear and the symmetry setters drop it. A structure without panels
// gives an unassigned box.
TMaxMin TAQWAStructure::Size() {
  if (FHasSize) return FSize;
  TMaxMin Box;
  for (int I = 0; I < FElements.Count(); ++I)
    if (auto* D = dynamic_cast<TAQWADiffractionElement*>(FElements.GetElement(I))) Box.Add(D->Size());
  if (!Box.Unassigned()) {
    if (FSymmetricalX) {
      // Symmetry about the X axis widens the box in Y to equal amounts on both sides. A half hull
      // from Y = -8 to 0 gives MaxY = max(0, 8) = 8 and MinY = -8.
      Box.MaxY = std::max(Box.MaxY, -Box.MinY);
      Box.MinY = -Box.MaxY;
    }
    if (FSymmetricalY) {
      Box.MaxX = std::max(Box.MaxX, -Box.MinX);
      Box.MinX = -Box.MaxX;
    }
  }
  FSize = Box;
  FHasSize = true;
  return FSize;
}

double TAQWAStructure::Draught() const {
  if (FHasZLWL) return FDraught;
  const TAQWAPointMass* P = PointMass();
  // Without a waterline card the draught is the mass's height less the X of the translation, the
  // reverse of AQWASetCentreOfGravity. With the mass at Z = 7 and X = 2 it is 5.
  return (P != nullptr ? P->Position().Z : 0.0) - FTranslation.X;
}

void TAQWAStructure::SetDraught(double Value) {
  // Has no effect on a structure without a waterline card, whose draught follows from the mass and
  // the translation instead.
  if (FHasZLWL) FDraught = Value;
}

void TAQWAStructure::SetSymmetricalX(bool Value) {
  FSymmetricalX = Value;
  FHasSize = false;
}

void TAQWAStructure::SetSymmetricalY(bool Value) {
  FSymmetricalY = Value;
  FHasSize = false;
}

void TAQWAStructure::AddLocalNodes() {
  // Calling it again keeps the list and its nodes. ReadDeck1 calls it ahead of a structure's node
  // cards, so that these go into the structure's list.
  if (FNodes == nullptr) FNodes = std::make_unique<TAQWANodes>(FModel);
}

TAQWADiffractionElement* TAQWAStructure::AddDiffraction() {
  // The box is dropped before the new panel has its corners, so Size() should be asked only once
  // they have been added.
  FHasSize = false;
  return static_cast<TAQWADiffractionElement*>(FElements.Add(std::make_unique<TAQWADiffractionElement>(this)));
}

TAQWAPointMass* TAQWAStructure::AddPointMass() {
  return static_cast<TAQWAPointMass*>(FElements.Add(std::make_unique<TAQWAPointMass>(this)));
}

void TAQWAStructure::Clear() {
  FElements.Clear();
  FHasSize = false;
}

void TAQWAStructure::Add(TMesh& AMesh) {
  // A grid of 5 by 4 points gives 4 * 3 = 12 quads. The corners go around the cell, and
  // neighbouring cells share nodes through the position search. Where grid points coincide a panel
  // holds the same node twice in a row, which Check() removes.
  for (int I = 1; I < AMesh.NumU(); ++I)
    for (int J = 1; J < AMesh.NumV(); ++J) {
      TAQWADiffractionElement* E = AddDiffraction();
      E->Add(AMesh.VectorAt(I - 1, J - 1));
      E->Add(AMesh.VectorAt(I, J - 1));
      E->Add(AMesh.VectorAt(I, J));
      E->Add(AMesh.VectorAt(I - 1, J));
    }
}

void TAQWAStructure::Add(TManifold& AManifold) {
  TFaceContainer& Faces = AManifold.Faces();
  for (int I = 0; I < Faces.Count(); ++I) {
    TFace* Face = Faces.GetFace(I);
    // Panels have three or four corners, so faces with any other number are left out.
    if (Face == nullptr || (Face->Count() != 3 && Face->Count() != 4) || Face->First() == nullptr) continue;
    TAQWADiffractionElement* E = AddDiffraction();
    TFin* Fin = Face->First();
    for (int K = 0; K < Face->Count() && Fin != nullptr; ++K, Fin = Fin->Next()) E->Add(Fin->Position());
  }
}

// Each polygon becomes one element whatever its number of points, but only elements with three or
// four nodes are drawn and written.
void TAQWAStructure::Add(const TPolygonList& APolygons) {
  for (int I = 0; I < APolygons.Count(); ++I) {
    const TPolygon* P = APolygons.GetPolygon(I);
    TAQWADiffractionElement* E = AddDiffraction();
    for (int K = 0; K < P->Count(); ++K) {
      const TRPoint* C = P->GetPoint(K);
      if (C != nullptr) E->Add(TMVector{C->X, C->Y, C->Z});
    }
  }
}

std::unique_ptr<TPolygonList> TAQWAStructure::Polygons() const {
  auto Result = std::make_unique<TPolygonList>();
  for (int I = 0; I < FElements.Count(); ++I) {
    const auto* D = dynamic_cast<const TAQWADiffractionElement*>(FElements.GetElement(I));
    if (D == nullptr || D->Count() < 3) continue;
    std::vector<TMVector> Points;
    // An element with more than four nodes contributes the polygon of its first four.
    for (int K = 0; K < std::min(D->Count(), 4); ++K) Points.push_back(D->GetNode(K)->Position());
    Result->Add(AqwaPolygonOf(Points));
  }
  return Result;
}

void TAQWAStructure::SetDiffractionElementsDraught(double ADraught) {
  // The centre decides for the whole panel: one that crosses the draught counts as below it when
  // its centre is strictly lower. A centre exactly at the draught does not count.
  for (int I = 0; I < FElements.Count(); ++I)
    if (auto* D = dynamic_cast<TAQWADiffractionElement*>(FElements.GetElement(I))) D->SetDiffraction(D->Centre().Z < ADraught);
}

void TAQWAStructure::ToggleNormalDirection() {
  for (int I = 0; I < FElements.Count(); ++I) FElements.GetElement(I)->ToggleNormalDirection();
}

void TAQWAStructure::ToggleSelectedNormalDirection() {
  for (int I = 0; I < FElements.Count(); ++I)
    if (FElements.GetElement(I)->Selected()) FElements.GetElement(I)->ToggleNormalDirection();
}

void TAQWAStructure::ToggleSelectedDiffractionElement() {
  for (int I = 0; I < FElements.Count(); ++I)
    if (auto* D = dynamic_cast<TAQWADiffractionElement*>(FElements.GetElement(I)); D != nullptr && D->Selected())
      D->ToggleDiffractionElement();
}

int TAQWAStructure::SelectionCount() const {
  int N = 0;
  for (int I = 0; I < FElements.Count(); ++I) N += FElements.GetElement(I)->Selected() ? 1 : 0;
  return N;
}

TMaxMin TAQWAStructure::SelectionSize() const {
  TMaxMin Box;
  for (int I = 0; I < FElements.Count(); ++I)
    if (FElements.GetElement(I)->Selected()) Box.Add(FElements.GetElement(I)->Size());
  return Box;
}

void TAQWAStructure::SelectNone() {
  for (int I = 0; I < FElements.Count(); ++I) FElements.GetElement(I)->SetSelected(false);
}

void TAQWAStructure::Check() {
  // Panels are not removed here; one that is left with fewer than three nodes stays in the list
  // and is passed over by drawing and writing.
  for (int I = 0; I < FElements.Count(); ++I)
    if (auto* D = dynamic_cast<TAQWADiffractionElement*>(FElements.GetElement(I))) D->CheckDuplicateNodes();
}

void TAQWAStructure::WriteDeck2ToFile(std::ostream& F) const {
  // ReadDeck2 takes the number right after ELM as the structure's place in the list.
  AqwaWriteLine(F, Format("    02    ELM%d", FId));
  if (FSymmetricalX) AqwaWriteLine(F, "    02SYMX");
  if (FSymmetricalY) AqwaWriteLine(F, "    02SYMY");
  if (FHasZLWL) AqwaWriteLine(F, Format("    02ZLWL          (%0.4f)", FDraught));
  const int Count = FElements.Count();
  // Panels come before the symmetry removal cards and point masses after them, so the list is
  // walked twice. The element number is the place in the list in both passes.
  for (int I = 0; I < Count; ++I)
    if (dynamic_cast<const TAQWAPointMass*>(FElements.GetElement(I)) == nullptr)
      FElements.GetElement(I)->WriteDeck2ToFile(F, I + 1, I == Count - 1);
  if (FSymmetricalX) AqwaWriteLine(F, "    02RMXS");
  if (FSymmetricalY) AqwaWriteLine(F, "    02RMXY");
  for (int I = 0; I < Count; ++I)
    if (dynamic_cast<const TAQWAPointMass*>(FElements.GetElement(I)) != nullptr)
      FElements.GetElement(I)->WriteDeck2ToFile(F, I + 1, I == Count - 1);
}

void TAQWAStructure::WriteDeck7ToFile(std::ostream& F, bool ALast) const {
  AqwaWriteLine(F, Format("    07    WFS%d", FId));
  // The first three values are the translation, which ReadDeck7 reads back; the other three are
  // written as zero.
  AqwaWriteLine(F, std::string(ALast ? " END07ZCGE" : "    07ZCGE") +
                   Format("           %9.3f %9.3f %9.3f %9.3f %9.3f %9.3f", FTranslation.X, FTranslation.Y,
                          FTranslation.Z, 0.0, 0.0, 0.0));
}

void TAQWAStructure::Draw(IGraphics& View) {
  for (int I = 0; I < FElements.Count(); ++I) FElements.GetElement(I)->Draw(View);
}

void TAQWAStructure::Draw(IGraphics& View, TAQWADrawOptions Options) {
  // The selected elements last: the view's depth test lets a later fragment at the same depth
  // win, so a neighbour drawn afterwards would paint the shared edges white again.
  for (int I = 0; I < FElements.Count(); ++I)
    if (!FElements.GetElement(I)->Selected()) FElements.GetElement(I)->Draw(View, Options);
  for (int I = 0; I < FElements.Count(); ++I)
    if (FElements.GetElement(I)->Selected()) FElements.GetElement(I)->Draw(View, Options);
  const bool NoColor = Options.Contains(aqNoColor);
  TAQWAPointMass* Mass = PointMass();
  // Waterline and centre of gravity both depend on the point mass, so without one neither is
  // drawn.
  if (Mass == nullptr || NoColor) return;
  if (Options.Contains(aqWaterline)) {
    const TMaxMin Box = Size();
    if (!Box.Unassigned()) DrawWaterplane(WaterplaneAtDraught(Draught()), Box, View);
  }
  if (Options.Contains(aqCentreOfGravity)) {
    View.SetLineColor(AQWACentreOfGravityColor);
    const TMVector P = Mass->Position();
    View.EditHandle(P.X, P.Y, P.Z, eiCentroid);
  }
}

// Toggles the panel whose centre is nearest to the point within the pick distance. Without Ctrl
// the other elements lose their selection, also when nothing was hit. Clicking a selected panel
// deselects it, since its state is kept until the toggle at the end.
bool TAQWAStructure::SelectByPoint(const TPoint& APoint, IGraphics& View, TShiftState Shift) {
  const bool Ctrl = Shift.Contains(ssCtrl);
  double Best = AQWAPickDistance;
  TAQWAElement* Candidate = nullptr;
  for (int I = 0; I < FElements.Count(); ++I) {
    TAQWAElement* E = FElements.GetElement(I);
    const double D = E->SelectByPoint(APoint, View);
    if (D < Best) {
      // The one it replaces is passed over as well.
      if (Candidate != nullptr && !Ctrl) Candidate->SetSelected(false);
      Candidate = E;
      Best = D;
    } else if (!Ctrl) {
      E->SetSelected(false);
    }
  }
  if (Candidate == nullptr) return false;
  Candidate->SetSelected(!Candidate->Selected());
  return true;
}

void TAQWAStructure::SelectByRegion(const TRect& ARegion, IGraphics& View, TShiftState Shift) {
  const bool Ctrl = Shift.Contains(ssCtrl);
  for (int I = 0; I < FElements.Count(); ++I) {
    TAQWAElement* E = FElements.GetElement(I);
    // Without Ctrl the selection is cleared first, so the toggle below always selects. With Ctrl
    // it turns over the state of the elements inside the region.
    if (!Ctrl) E->SetSelected(false);
    if (E->SelectByRegion(ARegion, View)) E->SetSelected(!E->Selected());
  }
}

double TAQWAStructure::DistanceToPoint(const TPoint& APoint, IGraphics& View) const {
  double Best = AqwaLargest;
  for (int I = 0; I < FElements.Count(); ++I) Best = std::min(Best, FElements.GetElement(I)->DistanceToPoint(APoint, View));
  return Best;
}

TAQWAStructure* TAQWAStructures::Add() {
  FList.push_back(std::make_unique<TAQWAStructure>(FModel, Count() + 1));
  return FList.back().get();
}

TAQWAStructure* TAQWAStructures::Add(int AIndex) {
  if (AIndex < 1) return nullptr;
  while (Count() < AIndex) Add();
  return GetStructure(AIndex - 1);
}

int TAQWAStructures::IndexOf(const TAQWAStructure* AStructure) const {
  for (int I = 0; I < Count(); ++I)
    if (FList[static_cast<size_t>(I)].get() == AStructure) return I;
  return -1;
}

void TAQWAStructures::WriteDeck2ToFile(std::ostream& F) const {
  for (const auto& S : FList) S->WriteDeck2ToFile(F);
  AqwaWriteLine(F, "    02    FINI");
}

void TAQWAStructures::Draw(IGraphics& View) {
  for (const auto& S : FList) S->Draw(View);
}

// ---------------------------------------------------------------------------------------------
// Model

TAQWAModel::TAQWAModel() : FNodes(this), FStructures(this) {}

// Clear must run before the members are destroyed, so that the point masses see Clearing() and
// stay away from lists and nodes that are on their way out.
TAQWAModel::~TAQWAModel() { Clear(); }

TMaxMin TAQWAModel::Size() {
  TMaxMin Box;
  for (int I = 0; I < FStructures.Count(); ++I) Box.Add(FStructures.GetStructure(I)->Size());
  return Box;
}

// The order matters: the number lists first, since they only point to elements, then the
// structures with their elements, and last the nodes these point to. The flag stops the point
// masses from signing off one by one. FNod5, depth, density and acceleration are left alone.
void TAQWAModel::Clear() {
  FClearing = true;
  FGeometry.Clear();
  FMaterials.Clear();
  FStructures.Clear();
  FNodes.Clear();
  FClearing = false;
}

void TAQWAModel::AutoSettings() {
  int AqwaLargest = 0;
  bool Own = false;
  for (int I = 0; I < FStructures.Count(); ++I)
    if (FStructures.GetStructure(I)->HasOwnNodeList()) {
      Own = true;
      AqwaLargest = std::max(AqwaLargest, FStructures.GetStructure(I)->Nodes().Count());
    }
  // The model's list decides only when no structure has a list of its own.
  if (!Own) AqwaLargest = FNodes.Count();
  // A node card has four columns for the id, or five with NOD5. This switch is only turned on
  // here, never off.
  if (AqwaLargest >= 9999) FNod5 = true;
}

void TAQWAModel::SaveToFile(const std::string& FileName) const {
  std::ofstream Out(FileName, std::ios::binary | std::ios::trunc);
  if (!Out) throw Exception("Cannot create file \"" + FileName + "\"");
  SaveToStream(Out);
  // Flushing before the test brings out write errors, such as a full disk, that would otherwise
  // only show when the stream is closed.
  Out.flush();
  if (!Out) throw Exception("Error writing file \"" + FileName + "\"");
}

void TAQWAModel::SaveToStream(std::ostream& F) const {
  AqwaWriteLine(F, "JOB MESH  LINE");
  AqwaWriteLine(F, "TITLE              MESH FROM Hulvane AQWA Modeller");
  AqwaWriteLine(F, "OPTIONS REST END");
  AqwaWriteLine(F, "RESTART   1  2");

  // Deck 1: the model's nodes, then each structure's own.
  AqwaWriteLine(F, "    01    COOR");
  if (FNod5) AqwaWriteLine(F, "    01NOD5");
  std::vector<const TAQWAStructure*> Own;
  for (int I = 0; I < FStructures.Count(); ++I)
    if (FStructures.GetStructure(I)->HasNodes()) Own.push_back(FStructures.GetStructure(I));
  // The END flag must be on the last node card written, since ReadDeck1 stops at the first one it
  // meets. The structures' own lists follow the model's, so the last of them holds that node if
  // there is one.
  const TAQWANode* LastNode = nullptr;
  if (!Own.empty()) LastNode = Own.back()->Nodes().Last();
  else LastNode = FNodes.Last();
  const auto WriteNodes = [&](const TAQWANodes& ANodes) {
    for (int I = 0; I < ANodes.Count(); ++I) {
      const TAQWANode* N = ANodes.GetNode(I);
      const char* Flag = N == LastNode ? "END" : "   ";
      const TMVector& P = N->Position();
      // Both forms put the coordinates in columns 21 to 50, ten for each, so one reading serves
      // both. The wider id takes one of the blanks after it, and the coordinates get four decimals
      // instead of three.
      if (FNod5) AqwaWriteLine(F, Format(" %3s01%5d         %10.4f%10.4f%10.4f", Flag, N->Id(), P.X, P.Y, P.Z));
      else AqwaWriteLine(F, Format(" %3s01%4d          %10.3f%10.3f%10.3f", Flag, N->Id(), P.X, P.Y, P.Z));
    }
  };
  WriteNodes(FNodes);
  for (const TAQWAStructure* S : Own) {
    // The number is the structure's place in the list counted from 1. ReadDeck1 files the nodes
    // that follow under it until the next STRC card.
    AqwaWriteLine(F, Format("    01STRC     %5d", FStructures.IndexOf(S) + 1));
    WriteNodes(S->Nodes());
  }

  FStructures.WriteDeck2ToFile(F);

  if (FMaterials.Count() == 0) {
    AqwaWriteLine(F, "    03    NONE");
  } else {
    AqwaWriteLine(F, "    03    MATE");
    for (int I = 0; I < FMaterials.Count(); ++I)
      FMaterials.GetElement(I)->WriteDeck3ToFile(F, I + 1, I == FMaterials.Count() - 1);
  }
  if (FGeometry.Count() == 0) {
    AqwaWriteLine(F, "    04    NONE");
  } else {
    AqwaWriteLine(F, "    04    GEOM");
    for (int I = 0; I < FGeometry.Count(); ++I)
      FGeometry.GetElement(I)->WriteDeck4ToFile(F, I + 1, I == FGeometry.Count() - 1);
  }

  AqwaWriteLine(F, "    05    GLOB");
  AqwaWriteLine(F, Format("    05DPTH%10.3f", FDepth));
  AqwaWriteLine(F, Format("    05DENS%10.4f", FDensity));
  AqwaWriteLine(F, Format(" END05ACCG%10.4f", FAcceleration));
  AqwaWriteLine(F, "    06    NONE");

  // The end flag goes on the last structure that writes a centre of gravity card.
  int LastDeck7 = -1;
  for (int I = 0; I < FStructures.Count(); ++I)
    if (FStructures.GetStructure(I)->HasDeck7()) LastDeck7 = I;
  if (LastDeck7 < 0) {
    AqwaWriteLine(F, "    07    NONE");
  } else {
    for (int I = 0; I <= LastDeck7; ++I)
      if (FStructures.GetStructure(I)->HasDeck7()) FStructures.GetStructure(I)->WriteDeck7ToFile(F, I == LastDeck7);
  }
  AqwaWriteLine(F, "    08    NONE");
}

void TAQWAModel::LoadFromFile(const std::string& FileName) {
  // Cleared before the file is opened, so a file that cannot be opened leaves an empty model.
  Clear();
  std::ifstream In(FileName, std::ios::binary);
  if (!In) throw Exception("Cannot open file \"" + FileName + "\"");
  LoadFromStream(In);
}

// Hands each deck to its reader, which uses up the lines as far as the deck's last card; other
// lines are passed over. The first card of a deck is read here, and only deck 2 needs it again. On
// an EReadError the model keeps what was read up to then.
void TAQWAModel::LoadFromStream(std::istream& S) {
  Clear();
  std::string L;
  int Line = 0;
  while (AqwaReadLine(S, L, Line)) {
    const std::string Deck = AqwaColumns(L, 5, 6);
    // A deck declared empty has no cards to read.
    const bool None = AqwaColumns(L, 11, 14) == "NONE";
    // The decks build on each other: deck 2 looks up the nodes of deck 1, and decks 3, 4 and 7
    // fill in the point masses and structures that deck 2 made.
    if (Deck == "01") ReadDeck1(S, Line);
    else if (Deck == "02") ReadDeck2(S, L, Line);
    else if (Deck == "03" && !None) ReadDeck3(S, Line);
    else if (Deck == "04" && !None) ReadDeck4(S, Line);
    else if (Deck == "05" && !None) ReadDeck5(S, Line);
    else if (Deck == "07" && !None) ReadDeck7(S, Line);
  }
}

void TAQWAModel::ReadDeck1(std::istream& S, int& ALine) {
  FNod5 = false;
  TAQWAStructure* Current = nullptr;
  std::string L;
  while (AqwaReadLine(S, L, ALine)) {
    const std::string Card = AqwaColumns(L, 7, 10);
    if (Card == "NOD5") {
      // Only recorded for the next save. The cards are read the same way with and without it.
      FNod5 = true;
    } else if (Card == "STRC") {
      const int StructureNumber = AqwaInteger(AqwaColumns(L, 16, 20), ALine);
      if (StructureNumber < 1 || StructureNumber > AQWAMaxStructures) throw EReadError(AqwaLinePrefix(ALine) + "structure number out of range");
      Current = FStructures.Add(StructureNumber);
      Current->AddLocalNodes();
    } else {
      // By the columns the cards are written in; a free-form card of four words also counts.
      const std::string Id = AqwaTrim(AqwaColumns(L, 7, 20));
      const std::string X = AqwaTrim(AqwaColumns(L, 21, 30));
      const std::string Y = AqwaTrim(AqwaColumns(L, 31, 40));
      const std::string Z = AqwaTrim(AqwaColumns(L, 41, 50));
      std::vector<std::string> Fields;
      // The column reading is tried first, because full columns can run into each other:
      // "-12345.678-12345.678" is two numbers but only one word. It needs a single word as id, all
      // three coordinates and nothing beyond column 50.
      if (!Id.empty() && AqwaWords(Id).size() == 1 && !X.empty() && !Y.empty() && !Z.empty() && AqwaTrim(AqwaFrom(L, 51)).empty())
        Fields = {Id, X, Y, Z};
      else if (const std::vector<std::string> W = AqwaWords(AqwaFrom(L, 7)); W.size() == 4)
        Fields = W;
      if (!Fields.empty()) {
        const int NodeId = AqwaInteger(Fields[0], ALine);
        const TMVector P{AqwaNumber(Fields[1], ALine), AqwaNumber(Fields[2], ALine), AqwaNumber(Fields[3], ALine)};
        TAQWANodes& Target = Current != nullptr ? Current->Nodes() : FNodes;
        Target.Add(std::make_unique<TAQWANode>(&Target, P, NodeId));
      }
    }
    if (AqwaEndCard(L)) return;
  }
  AqwaCut("01", ALine);
}

// Gets the deck's first line as well, since that card already names the first structure. Later
// cards belong to the structure named last.
void TAQWAModel::ReadDeck2(std::istream& S, const std::string& AFirst, int& ALine) {
  TAQWAStructure* Current = nullptr;
  const auto Structure = [&]() {
    // A deck without a structure card puts its elements into structure 1.
    if (Current == nullptr) Current = FStructures.Add(1);
    return Current;
  };
  std::string L = AFirst;
  // Ended by its FINI card; a file without one may end after a structure's last (END) card.
  bool LastEnded = false;
  do {
    // The card name is tested as a whole for panels and masses, while ELM, SYMX, SYMY and ZLWL are
    // looked for anywhere in the line.
    const std::string Card = AqwaColumns(L, 7, 10);
    if (AqwaColumns(L, 11, 14) == "FINI") return;
    LastEnded = AqwaEndCard(L);
    if (const size_t At = L.find("ELM"); At != std::string::npos) {
      const int StructureNumber = AqwaInteger(L.substr(At + 3), ALine);
      if (StructureNumber < 1 || StructureNumber > AQWAMaxStructures) throw EReadError(AqwaLinePrefix(ALine) + "structure number out of range");
      Current = FStructures.Add(StructureNumber);
      Current->SetId(StructureNumber);
    } else if (AqwaContains(L, "SYMX") || AqwaContains(L, "SYMY")) {
      if (Current != nullptr) {
        if (AqwaContains(L, "SYMX")) Current->SetSymmetricalX(true);
        if (AqwaContains(L, "SYMY")) Current->SetSymmetricalY(true);
      }
    } else if (AqwaContains(L, "ZLWL")) {
      const std::vector<std::string> Values = AqwaBracketed(AqwaFrom(L, 21));
      if (Values.empty()) throw EReadError(AqwaLinePrefix(ALine) + "the waterline card has no draught");
      Structure()->SetZLWL(AqwaNumber(Values[0], ALine));
    } else if (Card == "TPPL" || Card == "QPPL") {
      const size_t Corners = Card == "TPPL" ? 3 : 4;
      const std::vector<std::string> Values = AqwaBracketed(AqwaFrom(L, 21));
      // One value more than there are corners is needed, because the first bracket is not a node:
      // a triangle needs four. Panel cards with fewer are passed over.
      if (Values.size() > Corners) {
        TAQWAStructure* Owner = Structure();
        TAQWADiffractionElement* E = Owner->AddDiffraction();
        // A blank group field counts as 0, whereas AqwaInteger would refuse it.
        E->SetGroupId(AqwaTrim(AqwaColumns(L, 16, 20)).empty() ? 0 : AqwaInteger(AqwaColumns(L, 16, 20), ALine));
        E->SetDiffraction(AqwaColumns(L, 12, 15) == "DIFF");
        for (size_t K = 1; K <= Corners; ++K) {
          TAQWANode* N = Owner->Nodes().GetNodeById(AqwaInteger(Values[K], ALine));
          if (N == nullptr) throw EReadError(AqwaLinePrefix(ALine) + "node " + Values[K] + " does not exist");
          E->Add(N);
        }
      }
    } else if (Card == "PMAS") {
      const std::vector<std::string> Values = AqwaBracketed(AqwaFrom(L, 21));
      // Expects four values, the second being the node. The material and geometry numbers are not
      // used, since decks 3 and 4 assign their values by the order in which the masses were added.
      if (Values.size() > 3) {
        TAQWAStructure* Owner = Structure();
        TAQWANode* N = Owner->Nodes().GetNodeById(AqwaInteger(Values[1], ALine));
        if (N == nullptr) throw EReadError(AqwaLinePrefix(ALine) + "node " + Values[1] + " does not exist");
        Owner->AddPointMass()->SetNode(N);
      }
    }
  } while (AqwaReadLine(S, L, ALine));
  // Reached only when the file ends without a FINI card. That is accepted if the last line read
  // was an END card, and otherwise counts as a file cut short.
  if (!LastEnded) AqwaCut("02", ALine);
}

void TAQWAModel::ReadDeck3(std::istream& S, int& ALine) {
  int Next = 0;
  std::string L;
  while (AqwaReadLine(S, L, ALine)) {
    if (Next < FMaterials.Count()) {
      // The material number and the mass, each a word of its own: a number of two digits or more
      // reaches the column where a bare mass would start.
      const std::vector<std::string> W = AqwaWords(AqwaFrom(L, 7));
      std::string Mass;
      if (W.size() >= 2) Mass = W[1];
      else if (W.size() == 1 && !AqwaTrim(AqwaFrom(L, 21)).empty()) Mass = W[0];
      // Only point masses enter FMaterials in this code, which the cast relies on. Next moves on
      // only for cards that carry a mass.
      if (!Mass.empty()) static_cast<TAQWAPointMass*>(FMaterials.GetElement(Next++))->FMassDensity = AqwaNumber(Mass, ALine);
    }
    if (AqwaEndCard(L)) return;
  }
  AqwaCut("03", ALine);
}

void TAQWAModel::ReadDeck4(std::istream& S, int& ALine) {
  int Next = 0;
  std::string L;
  while (AqwaReadLine(S, L, ALine)) {
    if (Next < FGeometry.Count()) {
      // Unlike in deck 3, each card uses up a point mass, even if its values cannot be read.
      auto* Mass = static_cast<TAQWAPointMass*>(FGeometry.GetElement(Next++));
      // Six fields of ten columns after the geometry number, whatever its width.
      std::string Rest = AqwaFrom(L, 11);
      while (!Rest.empty() && AqwaBlank(Rest.back())) Rest.pop_back();
      std::vector<std::string> Fields;
      // Trailing blanks were removed above because the fields are counted from the end. For
      // geometry number 12 the rest is 71 characters long: the last 60 are the six fields and the
      // 11 before them hold the number. Without text ahead of the fields this reading is not used.
      if (Rest.size() >= 61 && !AqwaTrim(Rest.substr(0, Rest.size() - 60)).empty()) {
        const std::string Tail = Rest.substr(Rest.size() - 60);
        for (size_t K = 0; K < 6; ++K) Fields.push_back(AqwaTrim(Tail.substr(10 * K, 10)));
        if (std::any_of(Fields.begin(), Fields.end(), [](const std::string& T) { return T.empty() || AqwaWords(T).size() != 1; }))
          Fields.clear();
      }
      if (Fields.empty()) {
        std::vector<std::string> W = AqwaWords(Rest);
        // Cards in free form: of seven words the first is the geometry number, and six words are
        // the values alone.
        if (W.size() == 7) W.erase(W.begin());
        if (W.size() == 6) Fields = W;
      }
      if (Fields.size() == 6) {
        Mass->FIxx = AqwaNumber(Fields[0], ALine);
        Mass->FIxy = AqwaNumber(Fields[1], ALine);
        Mass->FIxz = AqwaNumber(Fields[2], ALine);
        Mass->FIyy = AqwaNumber(Fields[3], ALine);
        Mass->FIyz = AqwaNumber(Fields[4], ALine);
        Mass->FIzz = AqwaNumber(Fields[5], ALine);
      }
    }
    if (AqwaColumns(L, 2, 6) == "END04") return;
  }
  AqwaCut("04", ALine);
}

void TAQWAModel::ReadDeck5(std::istream& S, int& ALine) {
  std::string L;
  while (AqwaReadLine(S, L, ALine)) {
    const std::string Card = AqwaColumns(L, 7, 10);
    if (Card == "DPTH") FDepth = AqwaNumber(AqwaTrim(AqwaFrom(L, 11)), ALine);
    else if (Card == "DENS") FDensity = AqwaNumber(AqwaTrim(AqwaFrom(L, 11)), ALine);
    else if (Card == "ACCG") FAcceleration = AqwaNumber(AqwaTrim(AqwaFrom(L, 11)), ALine);
    if (AqwaEndCard(L)) return;
  }
  AqwaCut("05", ALine);
}

void TAQWAModel::ReadDeck7(std::istream& S, int& ALine) {
  int Next = 0;
  std::string L;
  while (AqwaReadLine(S, L, ALine)) {
    const std::vector<std::string> W = AqwaWords(AqwaFrom(L, 11));
    // The structure number on the WFS cards is not read. Translations go to the structures in list
    // order, passing over those without a card in this deck.
    if (AqwaColumns(L, 7, 10) == "ZCGE" && W.size() == 6) {
      // The structures with a waterline draught write no card here.
      while (Next < FStructures.Count() && !FStructures.GetStructure(Next)->HasDeck7()) ++Next;
      if (Next < FStructures.Count())
        FStructures.GetStructure(Next++)->SetTranslation({AqwaNumber(W[0], ALine), AqwaNumber(W[1], ALine), AqwaNumber(W[2], ALine)});
    }
    if (AqwaEndCard(L)) return;
  }
  AqwaCut("07", ALine);
}

bool TAQWAModel::SelectByPoint(const TPoint& APoint, IGraphics& View, TShiftState, TAQWAStructure*& AStructure) {
  TAQWAStructure* Best = nullptr;
  double BestDistance = AQWAPickDistance;
  for (int I = 0; I < FStructures.Count(); ++I) {
    const double D = FStructures.GetStructure(I)->DistanceToPoint(APoint, View);
    if (D < BestDistance) {
      BestDistance = D;
      Best = FStructures.GetStructure(I);
    }
  }
  if (Best == nullptr) return false;
  // The result tells whether the choice changed, not whether something was hit. Picking the
  // current structure again gives false, and a miss leaves AStructure as it was.
  const bool Changed = Best != AStructure;
  AStructure = Best;
  return Changed;
}

void TAQWAModel::SelectNone() {
  for (int I = 0; I < FStructures.Count(); ++I) FStructures.GetStructure(I)->SelectNone();
}

void TAQWAModel::Draw(IGraphics& View) { FStructures.Draw(View); }

// ---------------------------------------------------------------------------------------------
// Line files

bool ReadAqwaLIN(TPolylineList& AList, const std::string& FileName) {
  std::ifstream In(FileName, std::ios::binary);
  if (!In) throw Exception("Cannot open file \"" + FileName + "\"");
  return ReadAqwaLIN(AList, In);
}

// Each run of lines with three numbers becomes a polyline, and empty lines separate them; several
// in a row make no empty polylines. Any other line, also one of blanks alone, ends the import with
// a message and false, and the polylines read so far stay in the list.
bool ReadAqwaLIN(TPolylineList& AList, std::istream& S) {
  AList.Clear();
  TPolyline* Current = nullptr;
  std::string L;
  int Line = 0;
  while (AqwaReadLine(S, L, Line)) {
    if (L.empty()) {
      Current = nullptr;
      continue;
    }
    const std::vector<std::string> W = AqwaWords(L);
    double V[3] = {0, 0, 0};
    bool Point = W.size() == 3;
    for (size_t K = 0; Point && K < 3; ++K) Point = TryTextToFloat(W[K], V[K]) && std::isfinite(V[K]);
    if (!Point) {
      MessageDlg("Error on line " + std::to_string(Line) + ", expected 3 coordinates or empty line. Import Cancelled.",
                 mtError, mbOKOnly);
      return false;
    }
    if (Current == nullptr) {
      AList.Add(std::make_unique<TPolyline>());
      Current = AList.Last();
    }
    Current->Add(V[0], V[1], V[2]);
  }
  return true;
}

void WriteAqwaLIN(const TPolylineList& AList, const std::string& FileName) {
  std::ofstream Out(FileName, std::ios::binary | std::ios::trunc);
  if (!Out) throw Exception("Cannot create file \"" + FileName + "\"");
  WriteAqwaLIN(AList, Out);
  Out.flush();
  if (!Out) throw Exception("Error writing file \"" + FileName + "\"");
}

void WriteAqwaLIN(const TPolylineList& AList, std::ostream& F) {
  // Thinning out the points changes the polylines, so it is done on a copy and the caller's list
  // stays as it is.
  const std::unique_ptr<TPolylineList> Copy = AList.Copy();
  for (int I = 0; I < Copy->Count(); ++I) {
    TPolyline* P = Copy->GetPolyline(I);
    RemoveNearPoints(*P, 0.01);
    for (int K = 0; K < P->Count(); ++K) {
      const TRPoint* Q = P->GetPoint(K);
      AqwaWriteLine(F, Format("%0.3f %0.3f %0.3f", Q->X, Q->Y, Q->Z));
    }
    // The empty line ends the polyline. Without it ReadAqwaLIN would join the next one to it.
    AqwaWriteLine(F, "");
  }
}

// ---------------------------------------------------------------------------------------------
// The model window's computations

std::unique_ptr<TPolygonList> AQWAStructureBody(const TAQWAStructure& AStructure) {
  std::unique_ptr<TPolygonList> Body = AStructure.Polygons();
  Body->ConvertToTriangles();
  const auto AddMirror = [&Body](double SX, double SY) {
    // The count is taken before the loop, because the copies are added to the same list and would
    // otherwise be mirrored again without end.
    const int Count = Body->Count();
    for (int I = 0; I < Count; ++I) {
      std::unique_ptr<TPolygon> Copy = Body->GetPolygon(I)->Copy();
      Copy->Transform([SX, SY](const TMVector& P) { return TMVector{SX * P.X, SY * P.Y, P.Z}; });
      // Mirroring reverses the order of the corners, so the copy is flipped to keep its normal on
      // the same side of the surface as the original's.
      Copy->FlipNormal();
      Body->Add(std::move(Copy));
    }
  };
  if (AStructure.SymmetricalX()) AddMirror(1, -1);
  if (AStructure.SymmetricalY()) AddMirror(-1, 1);
  return Body;
}

double AQWADisplacementFromDraught(TAQWAStructure& AStructure) {
  const std::unique_ptr<TPolygonList> Body = AQWAStructureBody(AStructure);
  const THydrostaticsSummary Summary = Body->EvaluateHydrostatics(WaterplaneAtDraught(AStructure.Draught()));
  TAQWAPointMass* Mass = AStructure.PointMass();
  // A mass made here has no node yet. Its density is kept, but its cards are written only once it
  // has a position.
  if (Mass == nullptr) Mass = AStructure.AddPointMass();
  // The mass is stored as a thousand times the displacement, and AQWADraughtFromDisplacement
  // divides by the same factor.
  Mass->FMassDensity = Summary.Displacement * 1000;
  return Summary.Displacement;
}

double AQWADraughtFromDisplacement(TAQWAStructure& AStructure) {
  const std::unique_ptr<TPolygonList> Body = AQWAStructureBody(AStructure);
  TAQWAPointMass* Mass = AStructure.PointMass();
  const double Displacement = Mass != nullptr ? Mass->FMassDensity / 1000 : 0.0;
  // Nothing floats without panels or without a mass.
  if (Body->Count() == 0 || !(Displacement > 0)) return AStructure.Draught();
  TMPlane Waterplane = WaterplaneAtDraught(0);
  const THydrostaticsSummary Summary = FloatAtDisplacement(*Body, Waterplane, Displacement);
  // Only a structure with a waterline card keeps the new draught. For the others the caller gets
  // it as the result alone.
  AStructure.SetDraught(Summary.Draught);
  return Summary.Draught;
}

bool AQWAEstimateInertia(TAQWAPointMass& AMass, double ALength, double ABreadth, double Cxx, double Cyy, double Czz) {
  const double M = AMass.FMassDensity;
  // Without a mass every moment would come out as zero, so nothing is changed and false is
  // returned.
  if (M < 1e-4) {
    MessageDlg("Displacement is not yet set, cannot estimate inertia", mtError, mbOKOnly);
    return false;
  }
  // Each moment is the mass times the square of a radius of gyration, given as a fraction of
  // breadth or length. With M = 1000, Cxx = 0.35 and a breadth of 20 the radius is 7 and FIxx is
  // 49000. The products FIxy, FIxz and FIyz keep their values.
  AMass.FIxx = M * (Cxx * ABreadth) * (Cxx * ABreadth);
  AMass.FIyy = M * (Cyy * ALength) * (Cyy * ALength);
  AMass.FIzz = M * (Czz * ALength) * (Czz * ALength);
  return true;
}

void AQWASetCentreOfGravity(TAQWAStructure& AStructure, const TMVector& APosition, double ADraught) {
  TAQWAPointMass* Mass = AStructure.PointMass();
  if (Mass == nullptr) Mass = AStructure.AddPointMass();
  Mass->SetPosition(APosition);
  if (AStructure.HasZLWL()) AStructure.SetDraught(ADraught);
  else AStructure.SetTranslation({APosition.Z - ADraught, 0, 0});
}

} // namespace hulvane
