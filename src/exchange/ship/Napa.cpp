/*
 * Reads a Napa text into named points, curves, surfaces and a frame table, and writes the curves
 * and surfaces back as text. Loading decodes the file to lines, gathers them into blocks, joins
 * each block into logical lines and lets the object made for the block parse its own definition.
 * Names and frame references are resolved while a block is read, so what it refers to has to come
 * earlier in the text. Problems travel up to TNapa::TrackInfo, which throws when FInfo is null.
 * The model's lists own the curves and surfaces; references between objects are plain pointers.
 */
#include "exchange/ship/Napa.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include "entities/curves/Frames.h"
#include "exchange/ship/ShipExchange.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/ZtWinTools.h"
#include "model/TrackInfo.h"

namespace hulvane {

namespace {

// Kind of the block being gathered by LoadFromStrings. It is bkNone until the first opening line,
// which is how text ahead of that line is skipped.
enum TBlockKind : int { bkNone, bkCurve, bkPoint, bkSurface, bkFrames };

bool StartsWith(std::string_view AText, std::string_view APrefix) {
  return AText.size() >= APrefix.size() && AText.substr(0, APrefix.size()) == APrefix;
}

bool EndsWith(std::string_view AText, char AChar) { return !AText.empty() && AText.back() == AChar; }

// Names match without regard to case, so "Deck" in a reference finds the curve "DECK".
bool SameName(std::string_view A, std::string_view B) { return UpperCase(A) == UpperCase(B); }

// A bracketed text: begins with "(", its first ")" is its last character, and the text between
// holds a blank or a comma.
bool IsBracketed(std::string_view AText) {
  if (AText.size() < 2 || AText.front() != '(') return false;
  // "(1, 2)" passes; "(1, 2) 3" and "(1, (2, 3))" fail here, since their first ")" is not the last
  // character. "(5)" gets past this test and fails the next one, having no separator.
  if (AText.find(')') != AText.size() - 1) return false;
  const std::string_view Inner = AText.substr(1, AText.size() - 2);
  return Inner.find_first_of(" ,") != std::string_view::npos;
}

std::string CurveCaption(const TNapaCurve* ACurve) {
  return "NapaCurve: " + (ACurve != nullptr ? ACurve->Name() : std::string());
}

// The first two words of a text split at blanks (after trimming).
std::vector<std::string> Words(std::string_view AText) {
  // Every word is returned, not just two; callers here look at the first two at most and check the
  // size before reading them.
  std::vector<std::string> Result;
  std::string Word;
  for (char C : AText) {
    if (C == ' ' || C == '\t') {
      // Runs of blanks give no empty words. The Clear after the move is needed because a
      // moved-from string has an unspecified value.
      if (!Word.empty()) Result.push_back(std::move(Word));
      Word.clear();
    } else {
      Word += C;
    }
  }
  if (!Word.empty()) Result.push_back(std::move(Word));
  return Result;
}

// A coordinate value as a curve or a named point reads it; AReport gets the messages.
template <typename TReport>
double CoordinateValue(const TNapa* ANapa, const std::string& AText, TReport AReport) {
  const std::string Text = Trim(AText);
  // Plain numbers are settled here. AReport either throws or records the message; in the second
  // case 0 stands in for the value and parsing goes on.
  if (Text.empty() || Text.front() != '#') {
    if (IsNumberString(Text)) return TextToFloat(Text);
    AReport("Unable to obtain coordinate from " + Text);
    return 0;
  }
  if (ANapa == nullptr || ANapa->Frames() == nullptr) {
    AReport("Frame reference found but no frame definition provided");
    return 0;
  }
  const std::string Body = Text.substr(1);
  // A frame reference is "#", a frame number and an optional signed offset. "#12+0.5" gives frame
  // 12 and offset 0.5, "#12-0.5" gives frame 12 and offset -0.5. For "#12" neither sign is found,
  // Split stays npos, the substr below takes the whole text and Sign goes unused.
  size_t Split = Body.find('+');
  double Sign = 1;
  if (Split == std::string::npos) {
    Split = Body.find('-');
    Sign = -1;
  }
  const std::string Frame = Trim(Body.substr(0, Split));
  if (!IsNumberString(Frame)) {
    AReport("Unable to extract frame reference from " + Text);
    return 0;
  }
  double Offset = 0;
  if (Split != std::string::npos) {
    const std::string OffsetText = Trim(Body.substr(Split + 1));
    if (!IsNumberString(OffsetText)) {
      AReport("Unable to extract frame offset from " + Text);
      return 0;
    }
    Offset = Sign * TextToFloat(OffsetText);
  }
  // The offset is added after the frame table has turned the frame number into X, so it is a
  // length and not a number of frames.
  return ANapa->Frames()->X(TextToFloat(Frame)) + Offset;
}

// The two halves of a bracketed pair's inner text: around its first comma, else its first two
// words.
bool SplitPair(std::string_view AInner, std::string& A, std::string& B) {
  // A comma wins over blanks: "1, 2 3" splits into "1" and "2 3". ParsePosition relies on this, as
  // the second half may itself be a pair.
  const size_t Comma = AInner.find(',');
  if (Comma != std::string_view::npos) {
    A = Trim(AInner.substr(0, Comma));
    B = Trim(AInner.substr(Comma + 1));
    return true;
  }
  const std::vector<std::string> W = Words(AInner);
  if (W.size() < 2) return false;
  A = W[0];
  B = W[1];
  return true;
}

// The coordinate along the plane's normal is set to 0. For opZX, U is X and V is Z, despite the
// order of the letters. UVFromPoint, the tangent tests and the plane writer use the same mapping,
// so a change here has to be made in them too.
TMVector UVToPoint(TOrthogonalPlane APlane, double U, double V) {
  switch (APlane) {
  case opXY: return {U, V, 0};
  case opYZ: return {0, U, V};
  case opZX: return {U, 0, V};
  default: return {};
  }
}

// Inverse of UVToPoint that drops the coordinate along the normal. For opXYZ, which means no
// plane, it returns false and leaves U and V as they were.
bool UVFromPoint(TOrthogonalPlane APlane, const TMVector& P, double& U, double& V) {
  switch (APlane) {
  case opXY: U = P.X, V = P.Y; return true;
  case opYZ: U = P.Y, V = P.Z; return true;
  case opZX: U = P.X, V = P.Z; return true;
  default: return false;
  }
}

// Unit normal of the coordinate plane. It serves as the direction in which a U, V point is
// projected and in which a plane given by two points extends.
TMVector AxisOfPlane(TOrthogonalPlane APlane) {
  switch (APlane) {
  case opXY: return {0, 0, 1};
  case opYZ: return {1, 0, 0};
  case opZX: return {0, 1, 0};
  default: return {};
  }
}

// Either order of the letters names the same plane, in upper case as written. APlane is left
// untouched when the item is not a plane, so callers test the result before reading it.
bool PlaneItem(const std::string& AItem, TOrthogonalPlane& APlane) {
  if (AItem == "XY" || AItem == "YX") APlane = opXY;
  else if (AItem == "YZ" || AItem == "ZY") APlane = opYZ;
  else if (AItem == "XZ" || AItem == "ZX") APlane = opZX;
  else return false;
  return true;
}

} // namespace

std::string NapaNumber(double AValue) { return ExchangeNumber(AValue); }

// Splits a definition at blanks, tabs and commas outside brackets. "YZ * (0, 1), /-" gives "YZ",
// "*", "(0, 1)" and "/-": the comma and blank inside the brackets stay with their item.
std::vector<std::string> NapaItems(std::string_view AText) {
  std::vector<std::string> Items;
  std::string Item;
  int Depth = 0;
  for (char C : AText) {
    if (C == '(') ++Depth;
    else if (C == ')') --Depth;
    // Testing for <= 0 keeps the splitting going after a stray ")" has taken the depth below zero.
    // An unclosed "(" has the opposite effect and gathers the rest of the text into one item.
    if (Depth <= 0 && (C == ' ' || C == ',' || C == '\t')) {
      if (!Item.empty()) Items.push_back(Trim(Item));
      Item.clear();
      continue;
    }
    Item += C;
  }
  if (!Trim(Item).empty()) Items.push_back(Trim(Item));
  return Items;
}

// Makes every element one logical line: ";" ends a line and a trailing "," continues it on the
// next. {"XY * (0, 1),", "(2, 3); SC, M"} becomes {"XY * (0, 1),(2, 3)", "SC, M"}. The readers
// depend on this, since they pick the lines of a block by index.
void NapaJoinLines(std::vector<std::string>& ALines) {
  for (size_t I = 0; I < ALines.size(); ++I) {
    for (size_t Semicolon = ALines[I].find(';'); Semicolon != std::string::npos; Semicolon = ALines[I].find(';')) {
      const std::string After = Trim(ALines[I].substr(Semicolon + 1));
      ALines[I] = ALines[I].substr(0, Semicolon);
      if (After.empty()) continue; // a ";" at the end of a line adds no line
      // A rest that ends in a comma continues on the following line, so it is put in front of that
      // line: {"A; B,", "C"} becomes {"A", "B,C"}. With no following line it is added at the end,
      // comma included.
      if (EndsWith(After, ',') && I + 1 < ALines.size()) ALines[I + 1] = After + ALines[I + 1];
      else if (EndsWith(After, ',')) ALines.push_back(After);
      else ALines.insert(ALines.begin() + static_cast<std::ptrdiff_t>(I) + 1, After);
    }
    // The comma is kept as the separator, which is why both sides can be trimmed. A comma on the
    // last line has nothing to join and stays.
    while (I + 1 < ALines.size() && EndsWith(Trim(ALines[I]), ',')) {
      ALines[I] = Trim(ALines[I]) + Trim(ALines[I + 1]);
      ALines.erase(ALines.begin() + static_cast<std::ptrdiff_t>(I) + 1);
      if (ALines[I].find(';') != std::string::npos) {
        --I; // the joined text brought a ";": split it again
        break;
      }
    }
  }
}

// --- named points -------------------------------------------------------------------------------

std::string TNapaNamedPoint::Definition() const {
  // Same form as SetDefinition reads: NapaItems splits it into the keyword, the name and the
  // bracketed triple.
  return "POI, " + FName + ", (" + NapaNumber(FPosition.X) + ", " + NapaNumber(FPosition.Y) + ", " +
         NapaNumber(FPosition.Z) + ")";
}

void TNapaNamedPoint::SetDefinition(const std::string& AText) {
  // Items are the keyword, the name and the position. With fewer than three the point is reset
  // instead of keeping half of an earlier definition.
  const std::vector<std::string> Items = NapaItems(AText);
  if (Items.size() <= 2) {
    FName.clear();
    FPosition = {};
    return;
  }
  FName = Items[1];
  FPosition = ParsePosition(Items[2]);
}

double TNapaNamedPoint::ParseCoordinate(const std::string& AText) {
  // Without a model there is nowhere to record a message, so the problem becomes an exception.
  // With one it is recorded against this point and the coordinate becomes 0.
  return CoordinateValue(FNapa, AText, [this](const std::string& M) {
    if (FNapa == nullptr) throw Exception(M);
    FNapa->TrackInfo(this, "NapaPoint: " + FName, M);
  });
}

TMVector TNapaNamedPoint::ParsePosition(const std::string& AText) {
  auto Malformed = [&] {
    if (FNapa == nullptr) throw Exception("Coordinate \"" + AText + "\" does not appear to be correctly formatted");
    FNapa->TrackInfo(this, "NapaPoint: " + FName,
                     "Coordinate \"" + AText + "\" does not appear to be correctly formatted");
    return TMVector{};
  };
  // Checked for the whole triple at once, so "(#1, #2, 0)" without frames gives one message rather
  // than one for each reference.
  if (AText.find('#') != std::string::npos && (FNapa == nullptr || FNapa->Frames() == nullptr)) {
    if (FNapa == nullptr) throw Exception("Frame reference found in \"" + AText + "\" but no frame definition provided");
    FNapa->TrackInfo(this, "NapaPoint: " + FName,
                     "Frame reference found in \"" + AText + "\" but no frame definition provided");
    return {};
  }
  if (!IsBracketed(AText)) return Malformed();
  const std::string Inner = AText.substr(1, AText.size() - 2);
  std::string X, Rest, Y, Z;
  if (!SplitPair(Inner, X, Rest)) return Malformed();
  // The triple is split as a pair whose second half is again a pair: "(1, 2, 3)" gives X "1" and
  // Rest "2, 3", then Y "2" and Z "3". "(1, 2)" leaves Rest as "2" and is refused.
  if (Rest.find_first_of(" ,") == std::string::npos || !SplitPair(Rest, Y, Z)) return Malformed();
  // A braced list is evaluated from left to right, so messages come in the order X, Y, Z.
  return {ParseCoordinate(X), ParseCoordinate(Y), ParseCoordinate(Z)};
}

TNapaNamedPoint* TNapaNamedPoints::Add(std::unique_ptr<TNapaNamedPoint> APoint) {
  // The link to the model is set before the caller gives the definition, because parsing needs it
  // for frames and messages.
  APoint->FNapa = FNapa;
  FList.push_back(std::move(APoint));
  return FList.back().get();
}

TNapaNamedPoint* TNapaNamedPoints::GetPointByName(std::string_view AName) const {
  // Add accepts a name that is already present; the point read first is then the one found.
  for (const auto& P : FList)
    if (SameName(P->Name(), AName)) return P.get();
  return nullptr;
}

// --- tangents -----------------------------------------------------------------------------------

TOrthogonalPlane TNapaPointTangent::ListPlane() const {
  // opXYZ stands for no plane. The axis tests below are then false whatever the angle.
  return FPoint != nullptr && FPoint->Points() != nullptr ? FPoint->Points()->Plane() : opXYZ;
}

// The slash is on the side of the point: the tangent arriving at it is written "30/" before the
// point, the one leaving it "/30" after it. A tangent that is not set gives an empty text, which
// the point list leaves out.
std::string TNapaPointTangent::Definition(bool AIsLast) const {
  switch (FKind) {
  case ntAngle: return AIsLast ? NapaNumber(FAngle) + "/" : "/" + NapaNumber(FAngle);
  case ntRelaxed: return AIsLast ? "-/" : "/-";
  default: return {};
  }
}

void TNapaPointTangent::SetDefinition(const std::string& AText) {
  const std::string Text = Trim(AText);
  // Reset first, so an empty or unsupported text leaves no tangent instead of the earlier one.
  FKind = ntNone;
  if (Text.empty()) return;
  if (Text == "-/" || Text == "/-") {
    FKind = ntRelaxed;
    return;
  }
  std::string Angle;
  // Takes the text on the other side of the slash, so "/30" and "30/" both give 30. Which end of
  // the point is meant is decided by the caller.
  if (!Text.empty() && Text.front() == '/') Angle = Trim(Text.substr(1));
  else Angle = Trim(Text.substr(0, Text.find('/')));
  if (IsNumberString(Angle)) {
    FKind = ntAngle;
    FAngle = TextToFloat(Angle);
    return;
  }
  // The message goes through the owning curve. A tangent whose point has no curve just stays
  // ntNone.
  TNapaCurve* Curve = FPoint != nullptr && FPoint->Points() != nullptr ? FPoint->Points()->Curve() : nullptr;
  if (Curve != nullptr) Curve->Track(this, "Tangent definition " + Text + " not supported");
}

// Angles are in degrees from the plane's U axis, and U is X in opXY and opZX, so there angle 0
// runs along X. The comparison is exact: 0.001 does not count.
bool TNapaPointTangent::IsX() const {
  const TOrthogonalPlane P = ListPlane();
  return FKind == ntAngle && FAngle == 0 && (P == opXY || P == opZX);
}

// Y is the U axis of opYZ (angle 0) and the V axis of opXY (90 or -90).
bool TNapaPointTangent::IsY() const {
  const TOrthogonalPlane P = ListPlane();
  return FKind == ntAngle && ((FAngle == 0 && P == opYZ) || (std::fabs(FAngle) == 90 && P == opXY));
}

// Z is the V axis of both opYZ and opZX, hence 90 or -90 in either.
bool TNapaPointTangent::IsZ() const {
  const TOrthogonalPlane P = ListPlane();
  return FKind == ntAngle && std::fabs(FAngle) == 90 && (P == opYZ || P == opZX);
}

bool TNapaPointTangent::IsOrthogonal() const {
  const TOrthogonalPlane P = ListPlane();
  return FKind == ntAngle && (FAngle == 0 || std::fabs(FAngle) == 90) && (P == opXY || P == opYZ || P == opZX);
}

// --- curve references ---------------------------------------------------------------------------

void TNapaCurveReference::Clear() {
  // The cleared state matters to the writer: with nrNone, Definition gives the point's own U and
  // V.
  FKind = nrNone;
  FCurve1 = nullptr;
  FCurve2 = nullptr;
  FPlane = opXYZ;
  FPosition = -1;
}

TMPlane TNapaCurveReference::IntersectionPlane() const {
  // Other kinds of reference get a default plane, so callers need to check the kind before using
  // the result.
  if (FKind != nrExplictPlane) return {};
  return MPlane(FPlane, FPosition);
}

// Looks the name up in the model of the curve that owns the point. The point must belong to a
// list. A name not found is reported through the owner, which may throw; without an owner the
// result is simply null.
TNapaCurve* TNapaCurveReference::FindCurve(const std::string& AName) {
  TNapaCurve* Owner = FPoint->Points()->Curve();
  TNapa* Napa = Owner != nullptr ? Owner->Napa() : nullptr;
  TNapaCurve* Found = Napa != nullptr ? Napa->Curves().GetCurveByName(AName) : nullptr;
  if (Found == nullptr && Owner != nullptr) Owner->Track(this, "Curve " + AName + " not found");
  return Found;
}

std::string TNapaCurveReference::Definition() const {
  switch (FKind) {
  case nrNone: return "(" + NapaNumber(FPoint->U()) + ", " + NapaNumber(FPoint->V()) + ")";
  case nrLocationSurface: return FCurve1 != nullptr ? FCurve1->Name() : std::string();
  case nrExplictPlane: {
    const std::string Name = FCurve1 != nullptr ? FCurve1->Name() : std::string();
    // The axis written is the normal of the plane: a plane opYZ at 12 on curve DECK is written
    // "DECK/X=12". SetDefinition turns the letter back into the plane.
    switch (FPlane) {
    case opYZ: return Name + "/X=" + NapaNumber(FPosition);
    case opZX: return Name + "/Y=" + NapaNumber(FPosition);
    case opXY: return Name + "/Z=" + NapaNumber(FPosition);
    default: return {};
    }
  }
  case nrCurveIntersection:
    return (FCurve1 != nullptr ? FCurve1->Name() : std::string()) + "/" +
           (FCurve2 != nullptr ? FCurve2->Name() : std::string());
  default: return {};
  }
}

void TNapaCurveReference::SetDefinition(const std::string& AText) {
  // Cleared before parsing, so any failure below leaves the point without a reference and not with
  // a mixture of old and new fields.
  Clear();
  const std::string Text = Trim(AText);
  const size_t Slash = Text.find('/');
  // A bare name refers to a curve that is met by the location surface of the point's own curve.
  if (Slash == std::string::npos) {
    FKind = nrLocationSurface;
    FCurve1 = FindCurve(Text);
    if (FCurve1 == nullptr) Clear();
    return;
  }
  const std::string Name = Trim(Text.substr(0, Slash));
  const std::string Rest = Text.substr(Slash + 1);
  // Handles "axis, operator, value" after the slash. For "DECK/X=#12+0.5", Name is "DECK", the
  // letter X selects opYZ, and the value is frame 12's X plus 0.5.
  auto PlaneCompare = [&](char AOperator, TNapaCurveReferenceType AKind) {
    const size_t At = Rest.find(AOperator);
    TOrthogonalPlane Plane = opXYZ;
    const std::string Axis = UpperCase(Trim(Rest.substr(0, At)));
    const char A = Axis.empty() ? ' ' : Axis.back();
    if (A == 'X') Plane = opYZ;
    else if (A == 'Y') Plane = opZX;
    else if (A == 'Z') Plane = opXY;
    TNapaCurve* Owner = FPoint->Points()->Curve();
    // Evaluated before the fields are set: if it throws, the reference is still in its cleared
    // state.
    const double Value = Owner != nullptr ? Owner->ParseCoordinate(Rest.substr(At + 1)) : 0;
    FKind = AKind;
    FPlane = Plane;
    FPosition = Value;
    FCurve1 = FindCurve(Name);
    if (FCurve1 == nullptr) Clear();
  };
  if (Rest.find('=') != std::string::npos) {
    PlaneCompare('=', nrExplictPlane);
  } else if (Rest.find('>') != std::string::npos) {
    PlaneCompare('>', nrGreaterThanPlane);
  } else if (Rest.find('<') == std::string::npos) {
    FKind = nrCurveIntersection;
    FCurve1 = FindCurve(Name);
    // The second curve is looked up once the first is found, so a pair of unknown names gives one
    // message. Both must exist for the reference to be kept.
    if (FCurve1 != nullptr) FCurve2 = FindCurve(Trim(Rest));
    if (FCurve1 == nullptr || FCurve2 == nullptr) Clear();
  } else {
    PlaneCompare('<', nrLessThanPlane);
  }
}

// --- points -------------------------------------------------------------------------------------

TNapaPoint::TNapaPoint(TNapaPoints* APoints)
    : FPoints(APoints), FLastTangent(std::make_unique<TNapaPointTangent>(this)),
      FNextTangent(std::make_unique<TNapaPointTangent>(this)),
      FReference(std::make_unique<TNapaCurveReference>(this)) {}

std::string TNapaPoint::Definition() const { return FReference->Definition(); }

// Tries the forms in order: a bracketed pair, a named point, then a reference to curves. A named
// point therefore hides a curve of the same name.
void TNapaPoint::SetDefinition(const std::string& AText) {
  const std::string Text = Trim(AText);
  TNapaCurve* Curve = FPoints->Curve();
  FReference->Clear();
  if (Text.find('(') != std::string::npos && Text.find(')') != std::string::npos) {
    if (Curve != nullptr) Curve->ParsePlanePoint(Text, FU, FV);
    return;
  }
  TNapa* Napa = Curve != nullptr ? Curve->Napa() : nullptr;
  if (Napa != nullptr) {
    if (const TNapaNamedPoint* Named = Napa->Points().GetPointByName(Text)) {
      // The position is copied as U and V and the name is not kept. The reference stays nrNone, so
      // the point is written as plain coordinates.
      UVFromPoint(FPoints->Plane(), Named->Position(), FU, FV);
      return;
    }
  }
  FReference->SetDefinition(Text);
}

TMVector TNapaPoint::Position() const {
  // A position in space exists for a curve's own points on a planar location surface; in other
  // cases the default vector is returned.
  if (FPoints == nullptr || !FPoints->IsCurvePoints()) return {};
  const TNapaLocationSurface& Location = FPoints->Curve()->LocationSurface();
  if (!Location.IsPlane()) return {};
  const TOrthogonalPlane Plane = FPoints->Plane();
  // U and V fix two coordinates and the location plane gives the third. In opXY, U = 3 and V = 4
  // make a line through (3, 4, 0) along Z, which meets the plane Z = 2 at (3, 4, 2).
  const TMVectorLine Line{UVToPoint(Plane, FU, FV), AxisOfPlane(Plane)};
  return IntersectionOfLineAndPlane(Line, Location.Plane());
}

// A location surface can hold a point list with the same FCurve, so the curve alone does not tell
// the two apart; the address does.
bool TNapaPoints::IsCurvePoints() const { return FCurve != nullptr && &FCurve->Points() == this; }

void TNapaPoints::SetPlane(TOrthogonalPlane APlane) {
  // U and V have no meaning in another plane, so the points are freed. Pointers from NewPoint and
  // Add are invalid after this call.
  FList.clear();
  FPlane = APlane;
}

TNapaPoint* TNapaPoints::NewPoint() {
  // Points are held by pointer, so the addresses handed out survive growth of the list.
  FList.push_back(std::make_unique<TNapaPoint>(this));
  return FList.back().get();
}

TNapaPoint* TNapaPoints::Add(const TMVector& APoint) {
  double U = 0, V = 0;
  // The list needs its plane first: with opXYZ there is no U and V to store, and null is returned
  // without adding a point.
  if (!UVFromPoint(FPlane, APoint, U, V)) return nullptr;
  TNapaPoint* Point = NewPoint();
  Point->SetUV(U, V);
  return Point;
}

TNapaPoint* TNapaPoints::AddReference(TNapaCurve* ACurve) {
  // Points of a location surface have no surface of their own to cut the curve with. They need the
  // overload that takes a plane.
  if (!IsCurvePoints())
    throw Exception("TNapaPoints.AddReference - Cannot refer to a curve unless an intersection plane is also "
                    "supplied when defining the location surface");
  TNapaPoint* Point = NewPoint();
  Point->Reference().FKind = nrLocationSurface;
  Point->Reference().FCurve1 = ACurve;
  return Point;
}

TNapaPoint* TNapaPoints::AddReference(TNapaCurve* ACurve, TOrthogonalPlane APlane, double APosition) {
  TNapaPoint* Point = NewPoint();
  TNapaCurveReference& R = Point->Reference();
  R.FKind = nrExplictPlane;
  R.FCurve1 = ACurve;
  R.FPlane = APlane;
  R.FPosition = APosition;
  return Point;
}

TNapaPoint* TNapaPoints::AddReference(TNapaCurve* ACurve1, TNapaCurve* ACurve2) {
  TNapaPoint* Point = NewPoint();
  Point->Reference().FKind = nrCurveIntersection;
  Point->Reference().FCurve1 = ACurve1;
  Point->Reference().FCurve2 = ACurve2;
  return Point;
}

std::string TNapaPoints::Definition() const {
  std::string Prefix;
  if (FPlane == opXY) Prefix = "XY * ";
  else if (FPlane == opYZ) Prefix = "YZ * ";
  else if (FPlane == opZX) Prefix = "XZ * ";
  std::string Items;
  // Leaves out empty texts, so a point without tangents adds no stray comma. The order for a point
  // is arriving tangent, point, leaving tangent, as the reader expects.
  auto Append = [&Items](const std::string& AItem) {
    if (AItem.empty()) return;
    if (!Items.empty()) Items += ", ";
    Items += AItem;
  };
  for (const auto& P : FList) {
    Append(P->LastTangent().Definition(true));
    Append(P->Definition());
    Append(P->NextTangent().Definition(false));
  }
  return Prefix + " " + Items;
}

void TNapaPoints::SetDefinition(const std::string& AText) {
  // Starts from an empty list without a plane; the plane item, if present, is expected ahead of
  // the points it applies to.
  SetPlane(opXYZ);
  FIsPolyline = false;
  // Open is the point still taking items and HasPointItem tells whether its position has been
  // given. In "30/, (0, 1), /-, (2, 3), (4, 5)" the first item opens point 1, "(0, 1)" fills it
  // and "/-" closes it. "(2, 3)" then opens point 2, and as that has its position, "(4, 5)" opens
  // point 3.
  TNapaPoint* Open = nullptr;
  bool HasPointItem = false;
  for (const std::string& Item : NapaItems(AText)) {
    TOrthogonalPlane Plane;
    if (PlaneItem(Item, Plane)) {
      // A plane given after points would free them; it only sets the plane.
      FPlane = Plane;
    } else if (Item == "<>" || Item == "><") {
      FIsPolyline = true;
    } else if (Item == "*") {
    } else if (Item.find('/') == 0) {
      // A leading slash belongs to the point before it and ends it. With no open point the item is
      // ignored.
      if (Open != nullptr) Open->NextTangent().SetDefinition(Item);
      Open = nullptr;
      HasPointItem = false;
    } else if (Item.find('/') == Item.size() - 1) {
      // A trailing slash belongs to the point that follows, so the point is made before its
      // position is known. A slash in the middle, as in "DECK/X=3", is a point item and goes to
      // the last branch.
      Open = NewPoint();
      HasPointItem = false;
      Open->LastTangent().SetDefinition(Item);
    } else {
      if (Open == nullptr || HasPointItem) Open = NewPoint();
      Open->SetDefinition(Item);
      HasPointItem = true;
    }
  }
}

// --- location surfaces --------------------------------------------------------------------------

TMPlane TNapaLocationSurface::Plane() const {
  // A principal plane is named by its normal, so X at a position is the plane opYZ there.
  switch (FKind) {
  case skPrinciplePlaneX:
  case skPrinciplePlaneXReference: return MPlane(opYZ, FPosition);
  case skPrinciplePlaneY:
  case skPrinciplePlaneYReference: return MPlane(opZX, FPosition);
  case skPrinciplePlaneZ:
  case skPrinciplePlaneZReference: return MPlane(opXY, FPosition);
  case skPlane: return FPlane;
  default: return {};
  }
}

void TNapaLocationSurface::SetPlane(const TMPlane& APlane) {
  // Any points of an earlier curve definition are dropped, since the plane now describes the whole
  // surface.
  FPlane = APlane;
  FKind = skPlane;
  FPoints.reset();
}

void TNapaLocationSurface::Clear() {
  // The cleared state is the plane X = 0, not an undefined surface.
  FPoints.reset();
  FKind = skPrinciplePlaneX;
  FPosition = 0;
  FRefCurve1 = nullptr;
  FRefCurve2 = nullptr;
}

std::string TNapaLocationSurface::Definition() const {
  switch (FKind) {
  case skPrinciplePlaneX: return "X " + NapaNumber(FPosition);
  case skPrinciplePlaneY: return "Y " + NapaNumber(FPosition);
  case skPrinciplePlaneZ: return "Z " + NapaNumber(FPosition);
  case skPrinciplePlaneXReference:
  case skPrinciplePlaneYReference:
  case skPrinciplePlaneZReference: {
    const char* Axis = FKind == skPrinciplePlaneXReference ? "X " : FKind == skPrinciplePlaneYReference ? "Y " : "Z ";
    if (FRefCurve1 != nullptr && FRefCurve2 != nullptr)
      return Axis + FRefCurve1->Name() + "/" + FRefCurve2->Name();
    return Axis + NapaNumber(FPosition);
  }
  case skPlane: {
    // The reader's form: two points in a coordinate plane and the direction normal to it.
    const TMVector N = FPlane.Normal;
    // Points P of the plane satisfy N.P = D, the relation the two points below are worked out
    // from.
    const double D = FPlane.Offset;
    std::string Prefix;
    double A = 0, B = 0; // the normal's components in the coordinate plane
    // A plane fitted through a curve's points holds a principal direction only to rounding: the
    // smallest component below the geometric tolerance counts as none.
    const double Smallest = std::min({std::fabs(N.X), std::fabs(N.Y), std::fabs(N.Z)});
    // A normal component of zero means that the plane contains that axis, so its trace in the
    // other two coordinates describes it fully. Smallest is one of the three magnitudes, so the
    // equality tests are exact; ties go to Z, then X.
    if (Smallest < 1e-9) {
      if (std::fabs(N.Z) == Smallest) Prefix = "XY", A = N.X, B = N.Y;
      else if (std::fabs(N.X) == Smallest) Prefix = "YZ", A = N.Y, B = N.Z;
      else Prefix = "ZX", A = N.X, B = N.Z;
    }
    const double L2 = A * A + B * B;
    // Written as !(L2 > 0) so that a NaN is caught along with zero. The form read back cannot
    // express a plane inclined to all three axes, so such a plane is refused.
    if (Prefix.empty() || !(L2 > 0) || !std::isfinite(L2))
      throw Exception("Napa export - the plane of curve " + (FCurve != nullptr ? FCurve->Name() : std::string()) +
                      " contains no principal direction and cannot be written");
    // First point is the foot of the perpendicular from the origin to the trace; the second adds
    // the normal turned by 90 degrees. For N = (0.6, 0.8, 0) and D = 10 they are (6, 8) and (5.2,
    // 8.6), and 0.6 * 5.2 + 0.8 * 8.6 is again 10.
    const double U1 = D * A / L2, V1 = D * B / L2;
    const double U2 = U1 - B, V2 = V1 + A;
    return Prefix + " (" + NapaNumber(U1) + ", " + NapaNumber(V1) + ") (" + NapaNumber(U2) + ", " + NapaNumber(V2) +
           ")";
  }
  default: return {};
  }
}

void TNapaLocationSurface::SetDefinition(const std::string& AText) {
  FRefCurve1 = nullptr;
  FRefCurve2 = nullptr;
  const std::vector<std::string> Items = NapaItems(AText);
  // An empty definition leaves the kind and position unchanged.
  if (Items.empty()) return;
  if (Items.size() < 2) {
    FCurve->Track(this, "Location surface definition " + Trim(AText) + " is incomplete");
    return;
  }
  const std::string& First = Items[0];
  if (First == "X" || First == "Y" || First == "Z") {
    const int Axis = First == "X" ? 0 : First == "Y" ? 1 : 2;
    const std::string& Second = Items[1];
    const size_t Slash = Second.find('/');
    // Two curve names need text on both sides of the slash. A "#" rules this form out, as it marks
    // a frame reference.
    if (Slash != std::string::npos && Slash > 0 && Slash + 1 < Second.size() && Second.find('#') == std::string::npos) {
      TNapa* Napa = FCurve->Napa();
      const std::string Name1 = Second.substr(0, Slash), Name2 = Second.substr(Slash + 1);
      TNapaCurve* C1 = Napa != nullptr ? Napa->Curves().GetCurveByName(Name1) : nullptr;
      TNapaCurve* C2 = Napa != nullptr ? Napa->Curves().GetCurveByName(Name2) : nullptr;
      if (C1 == nullptr || C2 == nullptr) {
        FCurve->Track(this, "Curve " + (C1 == nullptr ? Name1 : Name2) + " not found");
        Clear();
        return;
      }
      // Relies on the X, Y and Z kinds being consecutive enumerators in that order, here and for
      // the plain planes below.
      FKind = static_cast<TNapaLocationSurfaceKind>(skPrinciplePlaneXReference + Axis);
      FRefCurve1 = C1;
      FRefCurve2 = C2;
      return;
    }
    FKind = static_cast<TNapaLocationSurfaceKind>(skPrinciplePlaneX + Axis);
    // Numbers and frame references are tried before names, so a named point whose name reads as a
    // number cannot be used here.
    if (IsNumberString(Second) || Second.find('#') != std::string::npos) {
      FPosition = FCurve->ParseCoordinate(Second);
      return;
    }
    TNapa* Napa = FCurve->Napa();
    if (const TNapaNamedPoint* Named = Napa != nullptr ? Napa->Points().GetPointByName(Second) : nullptr) {
      const TMVector& P = Named->Position();
      // Just the coordinate along the chosen axis is taken from the named point.
      FPosition = Axis == 0 ? P.X : Axis == 1 ? P.Y : P.Z;
      return;
    }
    FCurve->Track(this, "Unable to extract coordinate from " + Second);
    return;
  }
  TOrthogonalPlane Plane;
  if (!PlaneItem(First, Plane)) return;
  // The item count tells a plane from a curve: "XY (6, 8) (5.2, 8.6)" has three items and is a
  // plane, while "XY * (6, 8), (5.2, 8.6)" has four because of the "*" and is a curve.
  if (Items.size() == 3 && IsBracketed(Items[1]) && IsBracketed(Items[2])) {
    double U1 = 0, V1 = 0, U2 = 0, V2 = 0;
    FCurve->ParsePlanePoint(Items[1], U1, V1);
    FCurve->ParsePlanePoint(Items[2], U2, V2);
    // The direction is the normal of the coordinate plane, so the resulting plane stands at right
    // angles to it over the line through both points.
    SetPlane(PlaneThroughPointsAndDirection(UVToPoint(Plane, U1, V1), UVToPoint(Plane, U2, V2), AxisOfPlane(Plane)));
    return;
  }
  FKind = skCurve;
  FPoints = std::make_unique<TNapaPoints>(FCurve);
  // The whole text is passed on, plane item included, because the point list takes its plane from
  // it.
  FPoints->SetDefinition(AText);
}

// --- curves -------------------------------------------------------------------------------------

TNapaCurve::TNapaCurve()
    : FLocationSurface(std::make_unique<TNapaLocationSurface>(this)), FPoints(std::make_unique<TNapaPoints>(this)) {}

void TNapaCurve::Clear() {
  FLocationSurface->Clear();
  FPoints->SetPlane(opXYZ);
}

void TNapaCurve::Track(const TObject* AObject, const std::string& AText) const {
  // A curve outside a model throws at once. In a model this may return, so callers must leave a
  // usable value behind before or after the call.
  if (FNapa == nullptr) throw Exception(AText);
  FNapa->TrackInfo(AObject, CurveCaption(this), AText);
}

double TNapaCurve::ParseCoordinate(const std::string& AText) {
  return CoordinateValue(FNapa, AText, [this](const std::string& M) { Track(this, M); });
}

void TNapaCurve::ParsePlanePoint(const std::string& AText, double& AU, double& AV) {
  // Zeroed first, so a malformed pair yields the origin of the plane and not leftovers from an
  // earlier definition.
  AU = 0;
  AV = 0;
  // Tested for the pair as a whole to give one message even when both coordinates refer to frames.
  if (AText.find('#') != std::string::npos && (FNapa == nullptr || FNapa->Frames() == nullptr)) {
    Track(this, "Frame reference found in \"" + AText + "\" but no frame definition provided");
    return;
  }
  std::string U, V;
  if (!IsBracketed(AText) || !SplitPair(AText.substr(1, AText.size() - 2), U, V)) {
    Track(this, "Coordinate \"" + AText + "\" does not appear to be correctly formatted");
    return;
  }
  AU = ParseCoordinate(U);
  AV = ParseCoordinate(V);
}

// --- curve and surface lists --------------------------------------------------------------------

void TNapaCurves::Add(TNapaCurve* ACurve) {
  // Null and repeated curves are ignored, so a patch naming a curve twice holds it once.
  if (ACurve != nullptr && !Contains(ACurve)) FItems.push_back(ACurve);
}

TNapaCurve* TNapaCurves::GetCurveByName(std::string_view AName) const {
  const int I = IndexOf(AName);
  return I >= 0 ? FItems[I] : nullptr;
}

int TNapaCurves::IndexOf(std::string_view AName) const {
  // The first match wins, which decides between curves of equal name; -1 means none.
  for (size_t I = 0; I < FItems.size(); ++I)
    if (SameName(FItems[I]->Name(), AName)) return static_cast<int>(I);
  return -1;
}

bool TNapaCurves::Contains(const TNapaCurve* ACurve) const {
  return std::find(FItems.begin(), FItems.end(), ACurve) != FItems.end();
}

// Takes ownership of the raw pointer; the caller must not delete it afterwards.
void TNapaCurveList::Add(TNapaCurve* ACurve) { Add(std::unique_ptr<TNapaCurve>(ACurve)); }

TNapaCurve* TNapaCurveList::Add(std::unique_ptr<TNapaCurve> ACurve) {
  // The curve must not be null. It gets its model here, before any definition is parsed, so that
  // lookups and messages work.
  ACurve->SetNapa(FNapa);
  FItems.push_back(ACurve.get());
  FOwned.push_back(std::move(ACurve));
  // Returned from FItems because ACurve has been moved from and is null by now.
  return FItems.back();
}

void TNapaCurveList::Clear() {
  // The plain pointers go first, so the list does not hold addresses of freed curves. Pointers
  // kept elsewhere, such as in patches, are not updated.
  FItems.clear();
  FOwned.clear();
}

void TNapaSurfaces::Add(TNapaSurface* ASurface) {
  // Same rule as for curves: null and repeated surfaces are ignored.
  if (ASurface != nullptr && !Contains(ASurface)) FItems.push_back(ASurface);
}

TNapaSurface* TNapaSurfaces::GetSurfaceByName(std::string_view AName) const {
  const int I = IndexOf(AName);
  return I >= 0 ? FItems[I] : nullptr;
}

int TNapaSurfaces::IndexOf(std::string_view AName) const {
  for (size_t I = 0; I < FItems.size(); ++I)
    if (SameName(FItems[I]->Name(), AName)) return static_cast<int>(I);
  return -1;
}

bool TNapaSurfaces::Contains(const TNapaSurface* ASurface) const {
  return std::find(FItems.begin(), FItems.end(), ASurface) != FItems.end();
}

void TNapaSurfaceList::Add(TNapaSurface* ASurface) { Add(std::unique_ptr<TNapaSurface>(ASurface)); }

TNapaSurface* TNapaSurfaceList::Add(std::unique_ptr<TNapaSurface> ASurface) {
  // As in the curve list, FOwned frees the surfaces and FItems is what lookups read. The model is
  // set before the surface can parse a definition.
  ASurface->SetNapa(FNapa);
  FItems.push_back(ASurface.get());
  FOwned.push_back(std::move(ASurface));
  return FItems.back();
}

void TNapaSurfaceList::Clear() {
  FItems.clear();
  FOwned.clear();
}

// --- surfaces -----------------------------------------------------------------------------------

TNapaSurfaceType TNapaSurface::SurfaceType() const {
  // The type is not stored: it follows from which of the two lists exists. SetSurfaceType keeps at
  // most one of them.
  if (FCurves) return stPatch;
  if (FSurfaces) return stCombination;
  return stUndefined;
}

void TNapaSurface::SetSurfaceType(TNapaSurfaceType AType) {
  // Setting the type a surface already has keeps its list, so a second THR definition adds to the
  // curves already there. Changing the type drops the other list but not the objects it pointed
  // to.
  if (AType == stPatch) {
    FSurfaces.reset();
    if (!FCurves) FCurves = std::make_unique<TNapaCurves>();
  } else if (AType == stCombination) {
    FCurves.reset();
    if (!FSurfaces) FSurfaces = std::make_unique<TNapaSurfaces>();
  } else {
    FCurves.reset();
    FSurfaces.reset();
  }
}

std::string TNapaSurface::Definition() const {
  std::string Text;
  if (FCurves) {
    Text = "THR   ";
    for (int I = 0; I < FCurves->Count(); ++I) Text += (I > 0 ? ", " : "") + FCurves->GetCurve(I)->Name();
  } else if (FSurfaces) {
    Text = "COM   ";
    for (int I = 0; I < FSurfaces->Count(); ++I) Text += (I > 0 ? ", " : "") + FSurfaces->GetSurface(I)->Name();
  }
  return Text;
}

void TNapaSurface::SetDefinition(const std::string& AText) {
  // A comma list: items separated by commas or blanks; a quoted item may hold blanks.
  std::vector<std::string> Items;
  std::string Item;
  bool Quoted = false;
  for (char C : AText) {
    // Quotes switch the separators off and are not kept: THR A, "B C" gives the items "THR", "A"
    // and "B C".
    if (C == '"') {
      Quoted = !Quoted;
    } else if (!Quoted && (C == ',' || C == ' ' || C == '\t')) {
      if (!Item.empty()) Items.push_back(Item);
      Item.clear();
    } else {
      Item += C;
    }
  }
  if (!Item.empty()) Items.push_back(Item);
  if (Items.empty()) return;
  const std::string First = UpperCase(Items[0]);
  const std::string Caption = "NapaSurface: " + FName;
  if (First == "THR") {
    SetSurfaceType(stPatch);
    for (size_t I = 1; I < Items.size(); ++I) {
      // The name has to belong to a curve already in the model. An unknown one is recorded and
      // left out while the others are kept; without a model it throws.
      TNapaCurve* Curve = FNapa != nullptr ? FNapa->Curves().GetCurveByName(Items[I]) : nullptr;
      if (Curve != nullptr) FCurves->Add(Curve);
      else if (FNapa != nullptr) FNapa->TrackInfo(this, Caption, "Curve " + Items[I] + " not found");
      else throw Exception("Curve " + Items[I] + " not found");
    }
  } else if (First == "COM") {
    SetSurfaceType(stCombination);
    for (size_t I = 1; I < Items.size(); ++I) {
      // Same treatment as for curves, so the parts of a combination have to be read before it.
      TNapaSurface* Surface = FNapa != nullptr ? FNapa->Surfaces().GetSurfaceByName(Items[I]) : nullptr;
      if (Surface != nullptr) FSurfaces->Add(Surface);
      else if (FNapa != nullptr) FNapa->TrackInfo(this, Caption, "Surface " + Items[I] + " not found");
      else throw Exception("Surface " + Items[I] + " not found");
    }
  }
}

// --- the model ----------------------------------------------------------------------------------

TNapa::TNapa()
    : FPoints(std::make_unique<TNapaNamedPoints>(this)), FCurves(std::make_unique<TNapaCurveList>(this)),
      FSurfaces(std::make_unique<TNapaSurfaceList>(this)) {}

TNapa::~TNapa() {
  // Surfaces refer to curves: free them first.
  FSurfaces->Clear();
  FCurves->Clear();
}

void TNapa::TrackInfo(const TObject* AObject, const std::string& AObjectCaption, const std::string& AText) const {
  // A model without a message list turns the first problem into an exception. With one, the call
  // returns and loading carries on.
  if (FInfo == nullptr) throw Exception(AText);
  TInfoMessage Message;
  Message.Caption = AText;
  Message.ObjectCaption = AObjectCaption;
  Message.SetReference(AObject);
  FInfo->TrackInfo(Message, nullptr);
}

void TNapa::LoadFromFile(const std::string& AFileName) {
  // Opened as binary so that the bytes arrive unchanged, which the UTF-16 decoding needs; the
  // carriage returns are removed by hand below.
  std::ifstream In(AFileName, std::ios::binary);
  if (!In) throw Exception("Cannot open file \"" + AFileName + "\"");
  std::string Bytes((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  std::string Text;
  // FF FE marks little-endian UTF-16 and FE FF big-endian. The casts matter: where char is signed,
  // a byte of 0xFF would be -1 and not equal 0xFF.
  const bool Utf16LE = Bytes.size() >= 2 && static_cast<unsigned char>(Bytes[0]) == 0xFF &&
                       static_cast<unsigned char>(Bytes[1]) == 0xFE;
  const bool Utf16BE = Bytes.size() >= 2 && static_cast<unsigned char>(Bytes[0]) == 0xFE &&
                       static_cast<unsigned char>(Bytes[1]) == 0xFF;
  if (Utf16LE || Utf16BE) {
    // The language is plain ASCII; other characters cannot be part of a valid definition.
    for (size_t I = 2; I + 1 < Bytes.size(); I += 2) {
      // Two bytes make one unit: 43 00 in little-endian and 00 43 in big-endian are both 0x43,
      // "C". An odd byte at the end is left out by the loop's bound.
      const unsigned Unit = Utf16LE ? static_cast<unsigned char>(Bytes[I]) | (static_cast<unsigned char>(Bytes[I + 1]) << 8)
                                    : (static_cast<unsigned char>(Bytes[I]) << 8) | static_cast<unsigned char>(Bytes[I + 1]);
      Text += Unit < 0x80 ? static_cast<char>(Unit) : '?';
    }
  } else if (Bytes.size() >= 3 && Bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
    // The UTF-8 mark is removed, or the first line would not begin with its keyword and its block
    // would be missed.
    Text = Bytes.substr(3);
  } else {
    Text = std::move(Bytes);
  }
  std::vector<std::string> Lines;
  std::string Line;
  std::istringstream Stream(Text);
  while (std::getline(Stream, Line)) {
    if (!Line.empty() && Line.back() == '\r') Line.pop_back();
    Lines.push_back(Line);
  }
  LoadFromStrings(Lines);
}

namespace {

// Whether the file's last block stops on a line that asks for the next one (a trailing comma):
// the file was cut there. Blocks have no end mark of their own, so only the last one can tell;
// a bracket left open or a curve without its points line are faults of the definition, which
// are reported with the others and keep the import from going on.
bool NapaBlockCut(int AKind, const std::vector<std::string>& ALines) {
  return AKind != bkNone && !ALines.empty() && EndsWith(Trim(ALines.back()), ',');
}

} // namespace

void TNapa::LoadFromStrings(const std::vector<std::string>& ALines) {
  int Kind = bkNone;
  std::vector<std::string> Block;
  size_t LastLine = 0;
  for (size_t At = 0; At < ALines.size(); ++At) {
    const std::string Line = Trim(ALines[At]);
    if (Line.empty()) continue;
    // One more than the index, so the error below counts lines from 1. Blank lines do not move it;
    // it names the last line with text.
    LastLine = At + 1;
    const std::string Upper = UpperCase(Line);
    int Opens = bkNone;
    if (StartsWith(Upper, "CUR")) Opens = bkCurve;
    else if (StartsWith(Upper, "POI")) Opens = bkPoint;
    else if (StartsWith(Upper, "SUR")) Opens = bkSurface;
    else if (StartsWith(Upper, "FRAMES")) Opens = bkFrames;
    if (Opens != bkNone) {
      // A block has no end mark, so it is read when the next one opens. On the first opening line
      // Kind is still bkNone and the call does nothing.
      ReadBlock(Kind, Block);
      Kind = Opens;
      Block.assign(1, Line);
    } else if (Kind != bkNone) {
      Block.push_back(Line);
    }
  }
  // Checked before the last block is read, so the cut block adds nothing. The blocks before it are
  // already in the model when this throws.
  if (NapaBlockCut(Kind, Block))
    throw EReadError("Napa: the file ends inside \"" + Block.front() + "\", it was cut short, line " +
                     std::to_string(LastLine));
  ReadBlock(Kind, Block);
}

void TNapa::ReadBlock(int AKind, std::vector<std::string>& ALines) {
  if (AKind == bkNone || ALines.empty()) return;
  // Must come first: the code below takes the lines by index, which holds once each logical line
  // is a single string.
  NapaJoinLines(ALines);
  switch (AKind) {
  case bkCurve: ReadCurve(ALines); break;
  case bkPoint: {
    // The point joins the model before it is parsed, since its coordinates may refer to the
    // model's frames.
    TNapaNamedPoint* Point = FPoints->Add(std::make_unique<TNapaNamedPoint>());
    Point->SetDefinition(ALines[0]);
    break;
  }
  case bkSurface: {
    TNapaSurface* Surface = FSurfaces->Add(std::make_unique<TNapaSurface>());
    std::string First = ALines[0];
    // Commas become blanks so that "SUR   HULL, P" gives the name "HULL" and not "HULL,".
    std::replace(First.begin(), First.end(), ',', ' ');
    const std::vector<std::string> W = Words(First);
    Surface->SetName(W.size() > 1 ? W[1] : std::string());
    // The second logical line carries THR or COM and the members. A block that has just its first
    // line leaves the surface stUndefined.
    if (ALines.size() > 1) Surface->SetDefinition(ALines[1]);
    break;
  }
  case bkFrames: ReadFrames(ALines); break;
  default: break;
  }
  ALines.clear();
}

void TNapa::ReadCurve(const std::vector<std::string>& ALines) {
  TNapaCurve* Curve = FCurves->Add(std::make_unique<TNapaCurve>());
  const std::vector<std::string> W = Words(ALines[0]);
  // Named before anything is parsed, so that messages about this curve carry its name. An
  // incomplete curve stays in the list and can still be found.
  Curve->SetName(W.size() > 1 ? W[1] : std::string());
  // A block without its location and points lines is a fault of that curve, not of the text.
  if (ALines.size() < 3) {
    Curve->Track(Curve, "Curve definition is incomplete: a location line and a points line are expected");
    return;
  }
  Curve->LocationSurface().SetDefinition(ALines[1]);
  Curve->Points().SetDefinition(ALines[2]);
  TNapaCurveSideCondition Condition = Napa::scNone;
  if (ALines.size() > 3 && ALines[3].find("SC") != std::string::npos) {
    // Removes "SC" and the comma after it: "SC, -//-" becomes ", -//-" and then "-//-". A text not
    // known below leaves the condition at scNone.
    std::string Text = UpperCase(Trim(ALines[3].size() > 2 ? ALines[3].substr(2) : std::string()));
    if (!Text.empty() && Text.front() == ',') Text = Trim(Text.substr(1));
    if (Text == "M") Condition = Napa::scMainFrame;
    else if (Text == "P") Condition = Napa::scParallel;
    else if (Text == "-//-") Condition = Napa::scKnuckle;
  }
  Curve->SetSideCondition(Condition);
}

void TNapa::ReadFrames(const std::vector<std::string>& ALines) {
  // The first frame table stays in force. Coordinates read so far have been computed from it and
  // are stored as plain numbers.
  if (FFrames) {
    TrackInfo(this, "NapaModel", "Frames being redefined, redefinition ignored");
    if (FInfo != nullptr)
      if (TObjectInfo* Entry = FInfo->GetObjectByReference(this)) Entry->SetCaption("Frames");
    return;
  }
  // Built aside and moved in afterwards, so if parsing throws, the model still has no frames
  // instead of a half-filled table.
  auto Frames = std::make_unique<TFrames>();
  Frames->SetAsString(ALines[0]);
  FFrames = std::move(Frames);
}

void TNapa::AddWrapped(std::vector<std::string>& ALines, const std::string& AText) {
  if (AText.size() <= 79) {
    ALines.push_back(AText);
    return;
  }
  std::string Prefix;
  std::string Rest = AText;
  for (;;) {
    bool Inside = false;
    size_t Split = std::string::npos;
    // Commas inside brackets separate coordinates and must not be split at, because a pair has to
    // stay on one line to be recognised as such.
    for (size_t I = 0; I < Rest.size(); ++I) {
      const char C = Rest[I];
      if (C == '(') Inside = true;
      else if (C == ')') Inside = false;
      else if (C == ',' && !Inside && I + 1 > 80) {
        Split = I;
        break;
      }
    }
    // With no suitable comma left, the rest is written as one line whatever its length.
    if (Split == std::string::npos) {
      ALines.push_back(Prefix + Rest);
      return;
    }
    // The comma stays at the end of the line. It is what tells NapaJoinLines to join the next line
    // on reading, so moving it to the next line would break the definition in two.
    ALines.push_back(Prefix + Rest.substr(0, Split + 1));
    // Leading blanks are replaced by the prefix, which the reader trims off again.
    Rest = Trim(Rest.substr(Split + 1));
    Prefix = "      ";
    if (Rest.size() <= 79) {
      ALines.push_back(Prefix + Rest);
      return;
    }
  }
}

void TNapa::SaveToStrings(std::vector<std::string>& ALines) const {
  // Frame references and named points have already become numbers on reading, so the text written
  // does not depend on either of them.
  ALines.clear();
  for (int I = 0; I < FCurves->Count(); ++I) {
    const TNapaCurve* Curve = FCurves->GetCurve(I);
    ALines.push_back("CUR   " + Curve->Name());
    AddWrapped(ALines, Curve->LocationSurface().Definition());
    AddWrapped(ALines, Curve->Points().Definition());
    switch (Curve->SideCondition()) {
    case Napa::scMainFrame: ALines.emplace_back("SC, M"); break;
    case Napa::scParallel: ALines.emplace_back("SC, P"); break;
    case Napa::scKnuckle: ALines.emplace_back("SC, -//-"); break;
    default: break;
    }
    // The blank line is for the human reader; LoadFromStrings skips it.
    ALines.emplace_back();
  }
  // Surfaces follow the curves because a patch finds its curves by name while it is read.
  for (int I = 0; I < FSurfaces->Count(); ++I) {
    const TNapaSurface* Surface = FSurfaces->GetSurface(I);
    // On reading, just the name is taken from this line; the type comes from the THR or COM text.
    ALines.push_back("SUR   " + Surface->Name() + (Surface->SurfaceType() == stPatch ? ", P" : ""));
    AddWrapped(ALines, Surface->Definition());
    ALines.emplace_back();
  }
}

void TNapa::SavetoFile(const std::string& AFileName) const {
  std::vector<std::string> Lines;
  // Done before the file is opened: a plane that cannot be written throws here, and an existing
  // file of that name is then not yet truncated.
  SaveToStrings(Lines);
  std::ofstream Out(AFileName, std::ios::binary | std::ios::trunc);
  if (!Out) throw Exception("Cannot create file \"" + AFileName + "\"");
  // Line ends are written out in full because the binary mode does not translate them.
  for (const std::string& Line : Lines) Out << Line << "\r\n";
  if (!Out) throw Exception("Error writing file \"" + AFileName + "\"");
}

} // namespace hulvane
