/*
 * Turns the lines of a ship-lines text file into a model of frame tables, planes and curves, and
 * turns the model back into lines. Loading clears the model, then a reader walks the lines once
 * with a single index and hands each keyword block to its own method, so whatever a block refers
 * to by name must stand earlier in the file. Saving emits blocks in that same order: frame tables,
 * the choice of the current one, then curves, each preceded by its plane if needed. Longitudinal
 * positions pass through the current frame table in both directions. The model's lists own their
 * objects; everything else holds plain pointers into them.
 */
#include "exchange/ship/Seasafe.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "entities/curves/Frames.h"
#include "exchange/ship/ShipExchange.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/Geom.h"
#include "foundation/ZtWinTools.h"
#include "kernel/Curve.h"

namespace hulvane {

namespace {

std::string Word(const std::string& ALine, int AIndex) { return ExtractWord(ALine, AIndex); }

// Accepts the "." as a word of its own or attached to the end of the last word; trailing blanks do
// not matter. ReadFrames does not use this and needs the "." as a separate word.
bool EndsWithTerminator(const std::string& ALine) {
  const std::string Line = Trim(ALine);
  return !Line.empty() && Line.back() == '.';
}

// An empty word is no number. ReadPoint relies on this test to tell "CX 10 NAME" from "CX NAME".
bool IsNumber(const std::string& AWord) {
  double Value = 0;
  return !AWord.empty() && TryTextToFloat(AWord, Value);
}

// Text longer than the width is returned whole, not cut, so columns may shift but no name loses
// characters.
std::string Padded(const std::string& AText, int AWidth) {
  std::string Text = AText;
  if (static_cast<int>(Text.size()) < AWidth) Text.append(static_cast<size_t>(AWidth) - Text.size(), ' ');
  return Text;
}

// Finds the coordinate that a point line leaves out: the base holds the two known coordinates with
// 0 for the third, and the direction is the axis of the third. For the plane X = 12, base (0, 3,
// 4) and direction (1, 0, 0) give (12, 3, 4).
TMVector Along(TSeasafePlaneReference& APlane, const TMVector& ABase, const TMVector& ADirection) {
  return IntersectionOfLineAndPlane(TMVectorLine{ABase, ADirection}, APlane.Plane());
}

// Which coordinates a point line carries: pfStation has Y and Z, pfYPlane has X and Z, pfZPlane
// has X and Y, pfFree has all three. X is a frame position, so it may take one word or three.
// Reader and writer must agree on this.
enum TPointForm : uint8_t { pfStation, pfYPlane, pfZPlane, pfFree };

// Reads the model from upper-cased lines; Next() hands out the following line.
class TReader {
public:
  TReader(TSeasafe& ASeasafe, const std::vector<std::string>& ALines) : FSeasafe(ASeasafe), FLines(ALines) {}

  // A fault names the line it was found on (counted from 1).
  void Run() {
    try {
      // Lines with any other first word, such as REM, HULL or blank ones, are passed over one at a
      // time. A CURVE met without a current frame table is passed over too, together with its
      // point lines, unless one of those starts with a keyword.
      while (FIndex < FLines.size()) {
        const std::string Line = Next();
        const std::string First = Word(Line, 1);
        if (First == "FRAME") ReadFrames(Line);
        else if (First == "DEF") ReadDefinitions();
        else if (First == "PLA") ReadPlane(Line);
        else if (First == "CURVE" && FSeasafe.CurrentFrames() != nullptr) ReadCurve(Line);
      }
    } catch (const Exception& E) {
      throw Exception("Seasafe lines, line " + std::to_string(FIndex) + ": " + E.Message());
    }
  }

private:
  // Callers must check AtEnd() first, as the index is not tested here. Upper-casing each line
  // makes the keyword comparisons independent of case, and it also means that names enter the
  // model in upper case.
  std::string Next() { return UpperCase(FLines[FIndex++]); }
  bool AtEnd() const { return FIndex >= FLines.size(); }
  // A block that runs into the end of the file before its terminator ("." or END): the file was
  // cut short, and what it holds is not all there.
  [[noreturn]] static void Cut(const std::string& ABlock) {
    throw Exception("the file ends inside " + ABlock + ", it was cut short");
  }

  // A frame position: f, or f "D" d, from word AFirst on; AFirst moves past it.
  double FramePosition(const std::string& ALine, int& AFirst) const {
    // With the words "10 D 0.5 3" and AFirst = 1, the frame is 10, the distance 0.5, and AFirst
    // becomes 4, pointing at the 3. Without the "D" only one word is used and AFirst becomes 2.
    const double Frame = TextToFloat(Word(ALine, AFirst));
    double Distance = 0;
    if (Word(ALine, AFirst + 1) == "D") {
      Distance = TextToFloat(Word(ALine, AFirst + 2));
      AFirst += 3;
    } else {
      AFirst += 1;
    }
    return FSeasafe.FramePosition(Frame, Distance);
  }

  void ReadFrames(const std::string& ALine) {
    const std::string Name = Word(ALine, 2);
    // Word 4 is a length and word 3 is measured from its middle. "FRAME MAIN 55 120" gives 120 / 2
    // - 55 = 5 as the origin; WriteFrames does the reverse with LBP / 2 - Origin.
    const double Origin = TextToFloat(Word(ALine, 4)) / 2 - TextToFloat(Word(ALine, 3));
    std::string Text = "FRAMES " + ExchangeNumber(Origin);
    int Place = 0;
    bool Done = false;
    while (!Done && !AtEnd()) {
      const std::string Line = Next();
      for (int I = 1; I <= WordCount(Line); ++I) {
        std::string W = Word(Line, I);
        if (W == ".") {
          Done = true;
          break;
        }
        ++Place;
        // Words alternate between a spacing and the start frame of the next zone, and the count
        // runs on across line ends. Only the even words can be start frames, so only they lose
        // their "#": "0.6 #10 0.7 ." becomes "0.6 10 0.7" in the text for the frame table. A
        // closing REV has no "#" and passes unchanged.
        if (Place % 2 == 0) {
          const size_t Hash = W.find('#');
          if (Hash != std::string::npos) W.erase(Hash, 1);
        }
        Text += " " + W;
      }
    }
    if (!Done) Cut("FRAME " + Name);
    // The table joins the model only after its "." was found and its text was accepted; if either
    // step raises, no half-built definition is left in the list.
    auto Frames = std::make_unique<TSeasafeFrames>();
    Frames->SetName(Name);
    Frames->Frames().SetAsString(Text);
    FSeasafe.FrameDefinitions().Add(std::move(Frames));
  }

  void ReadDefinitions() {
    // Entries other than FRA are skipped up to END, so a DEF block without FRA leaves the current
    // table as it was. With several FRA entries the last one counts. A name that is not in the
    // list sets the current table to null, and Run() then passes over the curves that follow.
    while (!AtEnd()) {
      const std::string Line = Next();
      const std::string First = Word(Line, 1);
      if (First == "END") return;
      if (First == "FRA") FSeasafe.SetCurrentFrames(FSeasafe.FrameDefinitions().GetFramesByName(Word(Line, 2)));
    }
    Cut("DEF");
  }

  void ReadPlane(const std::string& ALine) {
    const std::string Name = Word(ALine, 2);
    std::vector<TMVector> Points;
    bool Done = false;
    while (!Done && !AtEnd()) {
      const std::string Line = Next();
      // Tested on the whole line before it is split, because the "." may share a line with the
      // last point.
      Done = EndsWithTerminator(Line);
      std::stringstream Items(Line);
      std::string Item;
      while (std::getline(Items, Item, ',')) {
        // A comma at the end of a line, or a "." behind the last comma, yields a piece without
        // coordinates; parsing it as a number would raise.
        if (WordCount(Item) == 0 || Trim(Item) == ".") continue;
        int At = 1;
        const double X = FramePosition(Item, At);
        const double Y = TextToFloat(Word(Item, At));
        const double Z = TextToFloat(Word(Item, At + 1));
        // A plane is made of three points: further ones are read but not kept.
        if (Points.size() < 3) Points.push_back(TMVector{X, Y, Z});
      }
    }
    if (!Done) Cut("PLA " + Name);
    // With fewer than three points the plane is dropped without an error, and later curves will
    // not find its name.
    if (Points.size() != 3) return;
    // The length of the cross product is twice the area of the triangle. Points (0,0,0), (1,0,0)
    // and (2,0,0) give 0. The negated comparison below also rejects a NaN, which a plain "Size <=
    // 0" would let through.
    const double Size = VectorLength(CrossProduct(VectorSubtract(Points[0], Points[1]), VectorSubtract(Points[0], Points[2])));
    if (!(Size > 0) || !std::isfinite(Size)) return; // three points on a line hold no plane
    auto Plane = std::make_unique<TSeasafePlane>();
    Plane->FName = Name;
    Plane->FPlane = PlaneThroughThreePoints(Points[0], Points[1], Points[2]);
    FSeasafe.Planes().Add(std::move(Plane));
  }

  void ReadCurve(const std::string& ALine) {
    // Added at once, so that the model keeps what was read when a later line fails.
    TSeasafeCurve& Curve = *FSeasafe.Curves().Add(std::make_unique<TSeasafeCurve>());
    Curve.SetName(Word(ALine, 2));
    Curve.SetTangent(SeasafeTangentOfCode(Word(ALine, 3)));
    TSeasafePlaneReference& Plane = Curve.Plane();
    TPointForm Form = pfFree;
    // A plane needs a kind in word 4 and a value or name in word 5. A shorter head, such as "CURVE
    // NAME T", leaves the orientation poNone and the points in free form.
    if (WordCount(ALine) >= 5) {
      const std::string Kind = Word(ALine, 4);
      if (Kind == "X") {
        int At = 5;
        const double X = FramePosition(ALine, At);
        // The orientation has to be set before the position, since SetPosition stores 0 while the
        // orientation is poNone.
        Plane.SetOrientation(poYZ);
        Plane.SetPosition(X);
        Form = pfStation;
      } else if (Kind == "Y") {
        Plane.SetOrientation(poXZ);
        Plane.SetPosition(TextToFloat(Word(ALine, 5)));
        Form = pfYPlane;
      } else if (Kind == "Z") {
        Plane.SetOrientation(poXY);
        Plane.SetPosition(TextToFloat(Word(ALine, 5)));
        Form = pfZPlane;
      } else if (Kind == "P") {
        // The name is looked up in the model that the curve belongs to, which works only because
        // the curve was put into the list beforehand. Word 6 names the axis whose coordinate the
        // points leave out; when it is missing, the plane is dropped again and the points are read
        // with all three coordinates.
        Plane.SetPlaneName(Word(ALine, 5));
        const std::string Points = Word(ALine, 6);
        if (Points.empty()) Plane.SetOrientation(poNone);
        else if (Points[0] == 'X') Form = pfStation;
        else if (Points[0] == 'Y') Form = pfYPlane;
        else if (Points[0] == 'Z') Form = pfZPlane;
      }
    }
    for (;;) {
      // Checked before each Next(), so a curve that has neither a "." nor an empty line before the
      // end of the file is reported as cut short.
      if (AtEnd()) Cut("CURVE " + Word(ALine, 2));
      const std::string Line = Next();
      // A curve without points is followed by its empty line.
      if (WordCount(Line) == 0) break;
      ReadPoint(Curve, Form, Line);
      if (EndsWithTerminator(Line)) break;
    }
  }

  void ReadPoint(TSeasafeCurve& ACurve, TPointForm AForm, const std::string& ALine) {
    const std::string First = Word(ALine, 1);
    if (First == "CX" || First == "CY" || First == "CZ") {
      double Position = 0;
      int At = 2;
      // After this branch At points at the curve name, and the point options are the word behind
      // it. "CX 10 D 0.5 MAIN K" moves At from 2 to 5, so MAIN is word 5 and K word 6. Without a
      // number the name is word 2 and the position is that of the curve's own plane.
      if (IsNumber(Word(ALine, 2))) {
        if (First == "CX") {
          Position = FramePosition(ALine, At);
        } else {
          Position = TextToFloat(Word(ALine, 2));
          At = 3;
        }
      } else {
        Position = ACurve.Plane().Position();
      }
      const TSeasafeReferencePlane Kind = First == "CX" ? prX : First == "CY" ? prY : prZ;
      // The point is added first and tied to the other curve second, because adding sets its
      // position and that clears any reference. The referenced curve must have been read already;
      // for an unknown name the reference stays empty and the point keeps the zero position.
      TSeasafePoint* Point = ACurve.Add(TMVector{}, SeasafeOptionsOfCode(Word(ALine, At + 1)));
      Point->Reference().Reference(FSeasafe.Curves().GetCurveByName(Word(ALine, At)), Kind, Position);
      return;
    }
    TMVector P;
    int At = 1;
    switch (AForm) {
    case pfStation: {
      const double Y = TextToFloat(Word(ALine, 1));
      const double Z = TextToFloat(Word(ALine, 2));
      P = Along(ACurve.Plane(), TMVector{0, Y, Z}, TMVector{1, 0, 0});
      At = 3;
      break;
    }
    case pfYPlane: {
      // FramePosition moves At by one or three words, so the words behind it must be read after
      // it, in separate statements. In "12 D 0.5 3 K" Z is word 4 and the options are word 5.
      const double X = FramePosition(ALine, At);
      const double Z = TextToFloat(Word(ALine, At++));
      P = Along(ACurve.Plane(), TMVector{X, 0, Z}, TMVector{0, 1, 0});
      break;
    }
    case pfZPlane: {
      const double X = FramePosition(ALine, At);
      const double Y = TextToFloat(Word(ALine, At++));
      P = Along(ACurve.Plane(), TMVector{X, Y, 0}, TMVector{0, 0, 1});
      break;
    }
    case pfFree: {
      const double X = FramePosition(ALine, At);
      const double Y = TextToFloat(Word(ALine, At++));
      const double Z = TextToFloat(Word(ALine, At++));
      P = TMVector{X, Y, Z};
      break;
    }
    }
    // A line without an options word gives an empty word here, which SeasafeOptionsOfCode turns
    // into no options.
    ACurve.Add(P, SeasafeOptionsOfCode(Word(ALine, At)));
  }

  TSeasafe& FSeasafe;
  const std::vector<std::string>& FLines;
  size_t FIndex = 0;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Letter codes

std::string SeasafeTangentCode(TSeasafeCurveTangent ATangent) {
  // ctNone is written as "S". Reading takes every code but "T" and "K" as ctNone, so "S" comes
  // back as the same value.
  switch (ATangent) {
  case ctTangent: return "T";
  case ctKnuckle: return "K";
  default: return "S";
  }
}

TSeasafeCurveTangent SeasafeTangentOfCode(const std::string& ACode) {
  const std::string Code = UpperCase(ACode);
  if (Code == "T") return ctTangent;
  if (Code == "K") return ctKnuckle;
  return ctNone;
}

// "S" stands for no options, so the column is filled for every plain point. "KL" is the one order
// written, though reading also takes "LK".
std::string SeasafeOptionsCode(TSeasafePointOptions AOptions) {
  const bool K = AOptions.Contains(poKnuckled);
  const bool L = AOptions.Contains(poLinear);
  if (K && L) return "KL";
  if (K) return "K";
  if (L) return "L";
  return "S";
}

TSeasafePointOptions SeasafeOptionsOfCode(const std::string& ACode) {
  const std::string Code = UpperCase(ACode);
  TSeasafePointOptions Options;
  if (Code == "K") Options.Include(poKnuckled);
  else if (Code == "L") Options.Include(poLinear);
  else if (Code == "KL" || Code == "LK") Options = {poKnuckled, poLinear};
  return Options;
}

// ---------------------------------------------------------------------------------------------
// Lists

TSeasafeFrames::TSeasafeFrames() : FFrames(std::make_unique<TFrames>()) {}
// Defined here and not in the header, where TFrames is only declared: the unique_ptr needs the
// full type to delete it.
TSeasafeFrames::~TSeasafeFrames() = default;

TSeasafeFrames* TSeasafeFrameList::GetFramesByName(const std::string& AName) const {
  for (const auto& F : FList)
    if (SameText(F->Name(), AName)) return F.get();
  return nullptr;
}

TSeasafeFrames* TSeasafeFrameList::Add(std::unique_ptr<TSeasafeFrames> AFrames) {
  // The list keeps pointers, not objects, so the address returned stays valid when the vector
  // grows. FCurrentFrames depends on that; it ends only when the list is cleared.
  FList.push_back(std::move(AFrames));
  return FList.back().get();
}

TSeasafePlane* TSeasafePlanes::GetPlaneByName(const std::string& AName) const {
  for (const auto& P : FList)
    if (SameText(P->FName, AName)) return P.get();
  return nullptr;
}

TSeasafePlane* TSeasafePlanes::Add(std::unique_ptr<TSeasafePlane> APlane) {
  FList.push_back(std::move(APlane));
  return FList.back().get();
}

// ---------------------------------------------------------------------------------------------
// References

void TSeasafePointReference::Reference(TSeasafeCurve* ACurve, TSeasafeReferencePlane APlane, double APosition) {
  // Curve and plane are set together or cleared together. IsReferencePoint() looks only at the
  // plane, so it relies on there being no plane without a curve.
  if (ACurve != nullptr && (APlane == prX || APlane == prY || APlane == prZ)) {
    FCurve = ACurve;
    FPlane = APlane;
    FPosition = APosition;
  } else {
    FCurve = nullptr;
    FPlane = prNone;
    FPosition = 0;
  }
}

std::string TSeasafePointReference::Name() {
  if (FCurve == nullptr || FPlane == prNone) {
    Clear();
    return {};
  }
  return FCurve->Name();
}

TMPlane TSeasafePointReference::IntersectionPlane() {
  // A missing curve is treated like a missing plane, so both end in the default branch.
  switch (FCurve != nullptr ? FPlane : prNone) {
  case prX: return MPlane(opYZ, FPosition);
  case prY: return MPlane(opZX, FPosition);
  case prZ: return MPlane(opXY, FPosition);
  default: Clear(); return TMPlane{};
  }
}

bool TSeasafePointReference::IntersectUsingCurvePlane() const {
  if (FPoint == nullptr || FPoint->Curve() == nullptr) return false;
  // Only the directions are compared, not the positions. A curve in a named plane or in none gives
  // false whatever the reference plane is.
  const TSeasafePlaneOrientation O = FPoint->Curve()->Plane().Orientation();
  return (O == poYZ && FPlane == prX) || (O == poXZ && FPlane == prY) || (O == poXY && FPlane == prZ);
}

void TSeasafePlaneReference::SetOrientation(TSeasafePlaneOrientation AValue) {
  // Relies on the order of the enum: poExplicit comes last and can be entered only through
  // SetPlaneReference, which supplies the plane along with it.
  if (AValue > poXZ) return;
  if (FOrientation == poExplicit) FPlaneReference = nullptr;
  FOrientation = AValue;
  if (AValue == poNone) FPosition = 0;
}

void TSeasafePlaneReference::SetPosition(double AValue) {
  FPosition = (FOrientation == poXY || FOrientation == poYZ || FOrientation == poXZ) ? AValue : 0;
}

TMPlane TSeasafePlaneReference::Plane() {
  switch (FOrientation) {
  case poXY: return MPlane(opXY, FPosition);
  case poYZ: return MPlane(opYZ, FPosition);
  case poXZ: return MPlane(opZX, FPosition);
  case poExplicit:
    if (FPlaneReference != nullptr) return FPlaneReference->FPlane;
    FOrientation = poNone;
    return TMPlane{};
  default: return TMPlane{};
  }
}

void TSeasafePlaneReference::SetPlaneReference(TSeasafePlane* APlane) {
  // Setting the same plane again changes nothing. Null is let through on purpose of the reset
  // below: it returns the orientation to poNone and the position to 0, even when a principal plane
  // was set.
  if (APlane == FPlaneReference && APlane != nullptr) return;
  FPlaneReference = APlane;
  FPosition = 0;
  FOrientation = APlane != nullptr ? poExplicit : poNone;
}

std::string TSeasafePlaneReference::PlaneName() const {
  return FOrientation == poExplicit && FPlaneReference != nullptr ? FPlaneReference->FName : std::string();
}

void TSeasafePlaneReference::SetPlaneName(const std::string& AName) {
  TSeasafe* Model = FCurve != nullptr ? FCurve->Seasafe() : nullptr;
  // When the name is unknown, or the curve is not yet in a model, the present plane setting stays
  // untouched.
  if (TSeasafePlane* Found = Model != nullptr ? Model->Planes().GetPlaneByName(AName) : nullptr) SetPlaneReference(Found);
}

// ---------------------------------------------------------------------------------------------
// Points and curves

void TSeasafePoint::SetPosition(const TMVector& AValue) {
  FPosition = AValue;
  // A point is either placed directly or tied to a curve, so giving it coordinates ends the tie.
  FReference->Clear();
}

TSeasafePoint* TSeasafeCurve::Add(std::unique_ptr<TSeasafePoint> APoint) {
  // The back pointer lets the point's reference look up the plane of its curve; until then
  // IntersectUsingCurvePlane() returns false.
  APoint->FCurve = this;
  FList.push_back(std::move(APoint));
  return FList.back().get();
}

TSeasafePoint* TSeasafeCurve::Add(const TMVector& APosition, TSeasafePointOptions AOptions) {
  auto Point = std::make_unique<TSeasafePoint>();
  Point->SetPosition(APosition);
  Point->SetOptions(AOptions);
  return Add(std::move(Point));
}

void TSeasafeCurve::Delete(int Index) {
  // An index out of range is ignored here, whereas GetPoint raises for it.
  if (Index >= 0 && Index < Count()) FList.erase(FList.begin() + Index);
}

void TSeasafeCurve::Delete(TSeasafePoint* APoint) {
  for (int I = 0; I < Count(); ++I)
    if (GetPoint(I) == APoint) return Delete(I);
}

void TSeasafeCurve::Clear() {
  FList.clear();
  FPlane->SetOrientation(poNone);
}

TSeasafeCurve* TSeasafeCurves::GetCurveByName(const std::string& AName) const {
  for (const auto& C : FList)
    if (SameText(C->Name(), AName)) return C.get();
  return nullptr;
}

TSeasafeCurve* TSeasafeCurves::Add(std::unique_ptr<TSeasafeCurve> ACurve) {
  // Links the curve to its model. Before this call the curve cannot find planes by name.
  ACurve->FSeasafe = FSeasafe;
  FList.push_back(std::move(ACurve));
  return FList.back().get();
}

void TSeasafeCurves::Delete(TSeasafeCurve* ACurve) {
  std::erase_if(FList, [ACurve](const auto& C) { return C.get() == ACurve; });
}

// ---------------------------------------------------------------------------------------------
// The model

TSeasafe::TSeasafe() : FCurves(this) {}
TSeasafe::~TSeasafe() = default;

void TSeasafe::Clear() {
  FPlanes.Clear();
  FCurves.Clear();
  FFrameDefintions.Clear();
  // Points into the list just emptied and would dangle if it were kept. The LBP is not part of the
  // reset.
  FCurrentFrames = nullptr;
}

TSeasafeFrames* TSeasafe::Add(const TFrames& AFrames, const std::string& AName) {
  auto Frames = std::make_unique<TSeasafeFrames>();
  Frames->Frames().Assign(AFrames);
  Frames->SetName(UniqueCurveName(AName));
  TSeasafeFrames* Added = FFrameDefintions.Add(std::move(Frames));
  if (FCurrentFrames == nullptr) FCurrentFrames = Added;
  return Added;
}

TSeasafeCurve* TSeasafe::Add(const TPolyline& APolyline) {
  if (APolyline.Count() == 0) return nullptr;
  auto Curve = std::make_unique<TSeasafeCurve>();
  const TRPoint* First = APolyline.GetPoint(0);
  bool SameX = true, SameY = true, SameZ = true;
  for (int I = 0; I < APolyline.Count(); ++I) {
    const TRPoint* P = APolyline.GetPoint(I);
    Curve->Add(TMVector{P->X, P->Y, P->Z}, {});
    // Exact comparison with the first point: the smallest deviation means that the curve does not
    // lie in that plane. If several coordinates are constant, X wins over Y and Y over Z, so a
    // single point gives a poYZ plane. If none is, the orientation stays poNone.
    SameX = SameX && P->X == First->X;
    SameY = SameY && P->Y == First->Y;
    SameZ = SameZ && P->Z == First->Z;
  }
  TSeasafePlaneReference& Plane = Curve->Plane();
  if (SameX) {
    Plane.SetOrientation(poYZ);
    Plane.SetPosition(First->X);
  } else if (SameY) {
    Plane.SetOrientation(poXZ);
    Plane.SetPosition(First->Y);
  } else if (SameZ) {
    Plane.SetOrientation(poXY);
    Plane.SetPosition(First->Z);
  }
  Curve->SetName(UniqueCurveName("Polyline1"));
  return FCurves.Add(std::move(Curve));
}

std::string TSeasafe::UniqueCurveName(const std::string& AName) const {
  std::string Name = AName;
  while (FCurves.GetCurveByName(Name) != nullptr) Name = IncrementName(Name, false);
  return Name;
}

double TSeasafe::FramePosition(double AFrame, double ADistance) const {
  if (FCurrentFrames == nullptr) return AFrame + ADistance;
  return FCurrentFrames->Frames().X(AFrame) + ADistance;
}

std::string TSeasafe::FormatFramePosition(double AX) const {
  // FramePosition without a table returns the plain sum, so "0 D x" is read back as 0 + x.
  if (FCurrentFrames == nullptr) return "0 D " + ExchangeNumber(AX);
  const TFrames& Frames = FCurrentFrames->Frames();
  const TFrameOffset Offset = Frames.FrameOffset(AX);
  // Where the table offers no frame for this X, the distance is measured from frame 0. With frame
  // 12 at X = 7, an AX of 7.25 has the distance 0.25 and is written as frame 12 D 0.25.
  const double Frame = Offset.HasFrameIndex ? Offset.FrameIndex : 0;
  // Measured from the frame's X as the reader computes it, so that X(f) + d gives AX back.
  const double Distance = AX - Frames.X(Frame);
  if (Distance == 0) return ExchangeNumber(Frame);
  return ExchangeNumber(Frame) + " D " + ExchangeNumber(Distance);
}

std::string TSeasafe::FormatFrameNumber(double AX) const {
  if (FCurrentFrames == nullptr) return "?";
  return ExchangeNumber(FCurrentFrames->Frames().Fr(AX));
}

void TSeasafe::LoadFromFile(const std::string& AFileName) {
  // The file is opened and read in full before the model is cleared, so a file that cannot be
  // opened leaves the model as it was. Binary mode passes line ends through unchanged, hence the
  // removal of "\r" below.
  std::ifstream In(AFileName, std::ios::binary);
  if (!In) throw Exception("Cannot open file \"" + AFileName + "\"");
  std::vector<std::string> Lines;
  std::string Line;
  while (std::getline(In, Line)) {
    if (!Line.empty() && Line.back() == '\r') Line.pop_back();
    Lines.push_back(Line);
  }
  LoadFromStrings(Lines);
}

void TSeasafe::LoadFromStrings(const std::vector<std::string>& ALines) {
  Clear();
  TReader(*this, ALines).Run();
}

namespace {

// Writes the model; planes are written once, under the name of the curve that wrote them first.
class TWriter {
public:
  explicit TWriter(TSeasafe& ASeasafe) : FSeasafe(ASeasafe) {}

  std::vector<std::string> Run() {
    // The marks are left over from an earlier save; without the reset, a plane saved once would
    // not be written again.
    for (int I = 0; I < FSeasafe.Planes().Count(); ++I) FSeasafe.Planes().GetPlane(I)->FSaved = false;
    // Frame tables must come before the DEF block that selects one by name, and that block before
    // the curves, because the reader resolves names as it meets them.
    WriteFrames();
    const TSeasafeFrames* Current = FSeasafe.CurrentFrames();
    Add("REM Definitions of special data");
    Add("DEF");
    Add("  FRA " + (Current != nullptr ? Current->Name() : std::string("FRAMES")));
    Add("END");
    Add("REM End of special data");
    Add("");
    for (int I = 0; I < FSeasafe.Curves().Count(); ++I) WriteCurve(*FSeasafe.Curves().GetCurve(I));
    Add("HULL  HULL");
    std::string Line;
    const int Count = FSeasafe.Curves().Count();
    for (int I = 0; I < Count; ++I) {
      Line += "   " + Padded(FSeasafe.Curves().GetCurve(I)->Name(), 25);
      if (I % 2 == 1) {
        Add(Line);
        Line.clear();
      }
    }
    // Names go out two to a line. For three curves, the loop emits one full line and the third
    // name is still in Line here; for an even count Line is empty and the "." stands alone.
    Add(Line + "    .");
    Add("");
    Add("REM Definitions of special data");
    Add("DEF");
    Add("   HUL HULL");
    Add("END");
    Add("REM End of special data");
    // FLines is a member, so without the move it would be copied. The writer is empty afterwards
    // and serves for one run.
    return std::move(FLines);
  }

private:
  void Add(const std::string& ALine) { FLines.push_back(ALine); }

  void WriteFrames() {
    for (int I = 0; I < FSeasafe.FrameDefinitions().Count(); ++I) {
      const TSeasafeFrames* Definition = FSeasafe.FrameDefinitions().GetFrames(I);
      const TFrames& Frames = Definition->Frames();
      const double LBP = FSeasafe.LBP();
      Add("FRAME " + Definition->Name() + " " + ExchangeNumber(LBP / 2 - Frames.Origin()) + " " + ExchangeNumber(LBP));
      const TFrameSpacings& Zones = Frames.Spacing();
      for (int J = 0; J < Zones.Count(); ++J) {
        const TFrameSpacing* Zone = Zones.GetSpacing(J);
        // Start frames are whole numbers: the frame table reads them as integers.
        std::string Line = J == 0 ? "  " + ExchangeNumber(Zone->FSize)
                                  : "  #" + std::to_string(Zone->FStartFrame) + "  " + ExchangeNumber(Zone->FSize);
        // REV and the "." belong to the last zone. Spacings of 0.6 and then 0.7 from frame 10 give
        // the lines "0.6" and "#10  0.7 .".
        if (J + 1 == Zones.Count()) Line += std::string(Frames.Reverse() ? " REV" : "") + " .";
        Add(Line);
      }
      // A table without zones still needs a ".", or the reader would run on into the next block.
      if (Zones.Count() == 0) Add("  1 .");
      Add("");
    }
  }

  void WriteCurve(TSeasafeCurve& ACurve) {
    const std::string Head = "CURVE " + UpperCase(ACurve.Name()) + " " + SeasafeTangentCode(ACurve.Tangent());
    TSeasafePlaneReference& Plane = ACurve.Plane();
    TPointForm Form = pfFree;
    switch (Plane.Orientation()) {
    case poXY:
      Add(Head + " Z " + ExchangeNumber(Plane.Position()));
      Form = pfZPlane;
      break;
    case poYZ:
      Add(Head + " X " + FSeasafe.FormatFramePosition(Plane.Position()));
      Form = pfStation;
      break;
    case poXZ:
      Add(Head + " Y " + ExchangeNumber(Plane.Position()));
      Form = pfYPlane;
      break;
    case poExplicit: {
      TSeasafePlane* Named = Plane.PlaneReference();
      const TMPlane P = Plane.Plane();
      // The first curve in a named plane writes the PLA block just ahead of its own head line, and
      // the map keeps the new name for later curves in the same plane. A plane that no curve uses
      // is not written.
      if (Named != nullptr && !Named->FSaved) {
        FPlaneNames[Named] = UpperCase(ACurve.Name()) + "_PLANE";
        WritePlane(FPlaneNames[Named], P);
        Named->FSaved = true;
      }
      const std::string Name = FPlaneNames.count(Named) ? FPlaneNames[Named] : UpperCase(Plane.PlaneName());
      // The letter names the axis that the points leave out and the reader solves for. For a
      // normal nearest to Z it is "Z": X and Y are written, and Z follows from the plane. Taking
      // the axis nearest to the normal keeps that line from running along the plane.
      switch (NearestOrthogonalPlane(P.Normal)) {
      case opXY: Add(Head + " P " + Name + " Z"); Form = pfZPlane; break;
      case opYZ: Add(Head + " P " + Name + " X"); Form = pfStation; break;
      default: Add(Head + " P " + Name + " Y"); Form = pfYPlane; break;
      }
      break;
    }
    default: Add(Head); break;
    }
    for (int I = 0; I < ACurve.Count(); ++I) {
      std::string Line = PointLine(ACurve, *ACurve.GetPoint(I), Form);
      // The last point carries the "."; a curve without points has none and is closed by the empty
      // line added below, which ReadCurve accepts as its end.
      if (I + 1 == ACurve.Count()) Line += "  .";
      Add(Line);
    }
    Add("");
  }

  void WritePlane(const std::string& AName, const TMPlane& APlane) {
    TMVector U, V;
    PlaneAxes(APlane.Normal, U, V);
    // The normal times the offset serves as the base point, and two more points lie 5 units along
    // the plane's axes. A normal (0,0,1) with offset 10 gives the base (0,0,10). The three must
    // not lie on one line, as ReadPlane drops such a plane.
    const TMVector B = VectorScale(APlane.Normal, APlane.Offset);
    const TMVector Points[3] = {B, VectorAdd(B, VectorScale(U, 5)), VectorAdd(B, VectorScale(V, 5))};
    Add("PLA " + AName);
    for (int I = 0; I < 3; ++I)
      Add(FSeasafe.FormatFramePosition(Points[I].X) + " " + ExchangeNumber(Points[I].Y) + " " + ExchangeNumber(Points[I].Z) +
          (I == 2 ? " ." : ""));
    Add("");
  }

  std::string PointLine(TSeasafeCurve& ACurve, TSeasafePoint& APoint, TPointForm AForm) {
    TSeasafePointReference& R = APoint.Reference();
    const TSeasafePlaneOrientation O = ACurve.Plane().Orientation();
    if (APoint.IsReferencePoint() && R.Curve() != nullptr) {
      const std::string Name = UpperCase(R.Curve()->Name());
      switch (R.Plane()) {
      // When the curve's own plane has the same direction, the position is left out, and ReadPoint
      // takes it from the curve's plane instead.
      case prX: return O == poYZ ? "   CX " + Name : "   CX " + FSeasafe.FormatFramePosition(R.Position()) + " " + Name;
      case prY: return O == poXZ ? "   CY " + Name : "   CY " + ExchangeNumber(R.Position()) + " " + Name;
      default: return O == poXY ? "   CZ " + Name : "   CZ " + ExchangeNumber(R.Position()) + " " + Name;
      }
    }
    const TMVector& P = APoint.Position();
    const std::string Code = SeasafeOptionsCode(APoint.Options());
    // The order of the columns has to match the form announced by the curve's head line, since the
    // reader picks the words by position alone.
    switch (AForm) {
    case pfStation: return " " + ExchangeNumber(P.Y, 11) + " " + ExchangeNumber(P.Z, 8) + " " + Code;
    case pfYPlane: return "    " + FSeasafe.FormatFramePosition(P.X) + " " + ExchangeNumber(P.Z, 11) + "    " + Code;
    case pfZPlane: return "    " + FSeasafe.FormatFramePosition(P.X) + " " + ExchangeNumber(P.Y, 11) + "    " + Code;
    default:
      return "    " + FSeasafe.FormatFramePosition(P.X) + " " + ExchangeNumber(P.Y, 11) + " " + ExchangeNumber(P.Z, 8) + " " + Code;
    }
  }

  TSeasafe& FSeasafe;
  std::vector<std::string> FLines;
  std::map<const TSeasafePlane*, std::string> FPlaneNames;
};

} // namespace

std::vector<std::string> TSeasafe::SaveToStrings() { return TWriter(*this).Run(); }

void TSeasafe::SaveToFile(const std::string& AFileName) {
  // The lines are built before the file is opened, so an error while building them leaves an
  // existing file untouched; opening it empties it.
  const std::vector<std::string> Lines = SaveToStrings();
  std::ofstream Out(AFileName, std::ios::binary | std::ios::trunc);
  if (!Out) throw Exception("Cannot create file \"" + AFileName + "\"");
  for (const std::string& Line : Lines) Out << Line << "\r\n";
  if (!Out) throw Exception("Error writing file \"" + AFileName + "\"");
}

} // namespace hulvane
