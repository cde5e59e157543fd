/*
 * Turns the opening commands of a macro into opening entities in the document's list.
 * ProcessOpeningCommand picks a command by keyword, a TOpeningCommandReader reads the lines up to
 * END into a parameter struct, the struct is checked, and a Create function then cuts the
 * sections. Boundary openings are cut from a closed polyline by evenly spaced planes; hull
 * openings are cut from the hull's mesh at stations along X, and the damage variant also trims
 * them by two slanted vertical planes. The Create functions all finish in NewOpening, which
 * mirrors, names, connects and unifies. Errors in a line are reported where the macro stands,
 * errors in the whole at the command's first line.
 */
#include "spaces/OpeningCommands.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "entities/curves/GeoPline.h"
#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/ZtWinTools.h"
#include "hydrostatics/representation/HullRepresentation.h"
#include "kernel/PolygonIntersections.h"
#include "kernel/PolygonList.h"
#include "kernel/PolylineAlgorithms.h"
#include "kernel/PolylineList.h"
#include "kernel/SectionPolylines.h"
#include "model/GeometryList.h"
#include "script/MacroFile.h"
#include "spaces/GeoGroups.h"

namespace hulvane {

namespace {

// How far the first and last search planes of BoundarySections are moved inwards from the ends of
// the boundary.
constexpr double PointTolerance = 1e-4;

// The plane holds the points whose product with the normal equals the offset, so for a unit axis
// the offset is simply the coordinate. ccNone would give a zero normal.
TMPlane AxisPlane(TCoordComponent AAxis, double AValue) {
  TMPlane P;
  P.Normal = {AAxis == ccX ? 1.0 : 0.0, AAxis == ccY ? 1.0 : 0.0, AAxis == ccZ ? 1.0 : 0.0};
  P.Offset = AValue;
  return P;
}

// The part of the polyline where the coordinate is at least the value, with the crossing points.
void KeepAbove(TPolyline& APolyline, TCoordComponent ACoord, double AValue) {
  // The result is built aside because each step still reads the previous original point. A
  // polyline that dips below the value and comes back stays one polyline, its two crossing points
  // joined by a straight segment.
  TPolyline Kept;
  for (int I = 0; I < APolyline.Count(); ++I) {
    const TRPoint& P = *APolyline.GetPoint(I);
    const bool Inside = P.GetCoord(ACoord) >= AValue;
    if (I > 0) {
      const TRPoint& Q = *APolyline.GetPoint(I - 1);
      const bool WasInside = Q.GetCoord(ACoord) >= AValue;
      if (Inside != WasInside) {
        // The two ends lie on different sides here, so the divisor cannot be zero. From 1 to 4
        // with the value 2, T is 1/3 and the crossing lies a third of the way from Q to P.
        const double T = (AValue - Q.GetCoord(ACoord)) / (P.GetCoord(ACoord) - Q.GetCoord(ACoord));
        Kept.Add(Q.X + T * (P.X - Q.X), Q.Y + T * (P.Y - Q.Y), Q.Z + T * (P.Z - Q.Z));
      }
    }
    if (Inside) Kept.Add(P.X, P.Y, P.Z);
  }
  APolyline.Clear();
  APolyline.AddPoints(Kept);
}

// Keeps the points up to the first of largest Y + Z.
void CutAfterHighestOutboard(TPolyline& APolyline) {
  if (APolyline.Count() == 0) return;
  int Best = 0;
  for (int I = 1; I < APolyline.Count(); ++I) {
    const TRPoint& P = *APolyline.GetPoint(I);
    const TRPoint& B = *APolyline.GetPoint(Best);
    // Y + Z picks the upper outboard corner, where side meets deck. For (Y, Z) of (0, 0), (5, 2),
    // (6, 8), (0, 9) the sums are 0, 7, 14, 9, so the last point, inboard along the deck, is
    // dropped. The strict comparison keeps the first of equals.
    if (P.Y + P.Z > B.Y + B.Z) Best = I;
  }
  while (APolyline.Count() > Best + 1) APolyline.Delete(APolyline.Count() - 1);
}

// A cut through a whole hull (both sides, deck and all) is a closed loop, whose start is
// arbitrary: it is opened at its lowest point (the most starboard one among equals) and runs from
// there towards port, so that it reads as the section of an open half hull from its keel up.
void OpenClosedSection(TPolyline& APolyline) {
  if (!APolyline.Closed()) return;
  // The last point of a closed polyline repeats the first; left in, it would end up as a double
  // point inside the rotated sequence.
  APolyline.Delete(APolyline.Count() - 1);
  const int N = APolyline.Count();
  int Low = 0;
  for (int I = 1; I < N; ++I) {
    const TRPoint& P = *APolyline.GetPoint(I);
    const TRPoint& L = *APolyline.GetPoint(Low);
    // Heights within 1e-9 count as equal, so that rounding noise along a flat bottom does not
    // decide the start; the smaller Y then does.
    if (P.Z < L.Z - 1e-9 || (std::fabs(P.Z - L.Z) <= 1e-9 && P.Y < L.Y)) Low = I;
  }
  TPolyline Opened;
  for (int I = 0; I < N; ++I) {
    const TRPoint& P = *APolyline.GetPoint((Low + I) % N);
    Opened.Add(P.X, P.Y, P.Z);
  }
  if (N > 2) {
    const TRPoint& Next = *Opened.GetPoint(1);
    const TRPoint& Previous = *Opened.GetPoint(N - 1);
    // Both neighbours of the start are compared. If the one at the end lies further to port
    // (larger Y), or equally far but higher, the loop runs the wrong way round.
    if (Previous.Y > Next.Y + 1e-9 || (std::fabs(Previous.Y - Next.Y) <= 1e-9 && Previous.Z > Next.Z)) {
      Opened.ReversePointOrder();
      const TRPoint& Start = *Opened.Last();
      // Reversing A, B, C, D gives D, C, B, A, so the start is moved back to the front: A, D, C,
      // B. It is copied first, because Start refers to the very point that Delete removes.
      const TMVector S{Start.X, Start.Y, Start.Z};
      Opened.Delete(Opened.Count() - 1);
      Opened.Insert(0, S);
    }
  }
  APolyline.Clear();
  APolyline.AddPoints(Opened);
}

void TurnUpward(TPolyline& APolyline) {
  OpenClosedSection(APolyline);
  // An opened loop already starts at its lowest point, so this reversal matters for pieces that
  // were open from the beginning.
  if (APolyline.Count() > 1 && APolyline.Last()->Z < APolyline.First()->Z) APolyline.ReversePointOrder();
}

void RemoveRepeatedPoints(TPolyline& APolyline) {
  // Runs backwards so that a deletion does not shift the points still to be tested. Only
  // neighbours are compared: the equal first and last points of a closed polyline both stay.
  for (int I = APolyline.Count() - 1; I > 0; --I) {
    const TRPoint& P = *APolyline.GetPoint(I);
    const TRPoint& Q = *APolyline.GetPoint(I - 1);
    if (std::fabs(P.X - Q.X) < 1e-9 && std::fabs(P.Y - Q.Y) < 1e-9 && std::fabs(P.Z - Q.Z) < 1e-9) APolyline.Delete(I);
  }
}

// The pieces of a cut joined end to end, each time at the nearest ends.
std::unique_ptr<TPolyline> JoinPieces(TPolylineList& APieces) {
  // Stays nullptr when there are no pieces or all are empty; the caller has to test for it.
  std::unique_ptr<TPolyline> Joined;
  for (const auto& Piece : APieces) {
    if (Piece->Count() == 0) continue;
    if (!Joined) {
      Joined = Piece->Copy();
      continue;
    }
    // A piece that cannot be joined is left out and the polyline so far is kept. Pieces are tried
    // in list order, so that order can affect the result.
    if (std::unique_ptr<TPolyline> Next = JoinPolylines(*Joined, *Piece)) Joined = std::move(Next);
  }
  return Joined;
}

// Mirrors the points in place about the plane Y = 0.
void ReflectSections(TPolylineList& ASections) {
  for (const auto& S : ASections)
    for (TRPoint* P : *S) P->Y = -P->Y;
}

std::unique_ptr<TGeoOpening> NewOpening(const std::string& AName, std::unique_ptr<TPolylineList> ASections,
                                        const TConnection& AConnection, bool AReflect, const TMVector* ANormal) {
  // Mirroring must come before Transfer, which hands the sections to the opening. The normal is
  // not mirrored with them: a NORMAL given together with REFLECT has to describe the opening on
  // its final side.
  if (AReflect) ReflectSections(*ASections);
  auto Opening = std::make_unique<TGeoOpening>();
  Opening->SetName(AName);
  Opening->Sections().Transfer(*ASections);
  Opening->Connection().Assign(AConnection);
  Opening->UnifySections();
  if (ANormal != nullptr) Opening->AlignNormal(*ANormal);
  return Opening;
}

// --- the command frame

class TOpeningCommandReader {
public:
  // Must be constructed before any further line is read: FirstLine is taken from the macro's
  // present position, and errors found after END are reported there.
  TOpeningCommandReader(TMacroFile& AMacro, TGeometryList& AList)
      : Macro(AMacro), List(AList), FirstLine(AMacro.Line() - 1) {
    // The name is everything after the first blank, in its original case, so it may hold blanks
    // itself: "OPENING Side Door" gives "Side Door". Without a blank it is empty.
    const std::string Line = Trim(Macro.CurrentLine());
    const size_t Blank = Line.find(' ');
    Name = Blank == std::string::npos ? std::string() : Trim(Line.substr(Blank));
  }

  // Reads lines up to END; each goes to the handler of the first keyword it holds as a word (a
  // keyword starting with "^" must be the line's first word).
  void Run(const std::vector<std::string>& AKeywords,
           const std::function<void(const std::string& AKeyword, const std::string& ALine)>& AHandler) {
    while (!Macro.Eof()) {
      const std::string Text = UpperCase(Trim(Macro.ReadLine()));
      if (Text.empty()) continue;
      if (Text == "END") return;
      std::string Matched;
      // The order of the list decides, not the order of the words in the line. The "^" on HULL
      // keeps a line such as "CONNECT HULL SEA", where the word is a group's name, from being read
      // as the hull line.
      for (const std::string& K : AKeywords) {
        const bool First = K.front() == '^';
        const std::string Word = First ? K.substr(1) : K;
        if (First ? ExtractWord(Text, 1) == Word : ContainsWord(Word, Text)) {
          Matched = Word;
          break;
        }
      }
      if (Matched.empty()) {
        const std::string Word = ExtractWord(Text, 1);
        // Accepts an END followed by other words. It is tested after the keywords, so a keyword in
        // such a line wins.
        if (Word == "END") return;
        Macro.RaiseException("Unknown Command " + Word);
      }
      // The handler gets the whole line in upper case, so names taken from it are looked up in
      // upper case too. It may read further lines itself, as ReadPoints does.
      AHandler(Matched, Text);
    }
    Macro.RaiseExceptionExt("No END for Opening " + Name, FirstLine);
  }

  // For values that may be expressions: the list works them out in the context of the macro. The
  // test for empty text also catches a word that the line lacks.
  double Evaluated(const std::string& AText) {
    if (AText.empty()) Macro.RaiseException("Missing value");
    return List.ProcessValue(AText, Macro);
  }
  // For plain numbers; an expression is refused. COLLAPSEHEAD and OPENINGTIME are read this way,
  // unlike lengths and positions.
  double Converted(const std::string& AText) {
    double Value = 0;
    if (!TryTextToFloat(AText, Value)) Macro.RaiseException("Unable to convert " + AText + " to number");
    return Value;
  }
  int WholeNumber(const std::string& AText) {
    const double Value = Evaluated(AText);
    // Checked before the cast, since converting a double outside the range of int is undefined.
    // The bound of 1e9 lies below the largest 32-bit int; halves then round to the even number,
    // 2.5 to 2 and 3.5 to 4.
    if (!std::isfinite(Value) || std::fabs(Value) > 1e9) Macro.RaiseException("Invalid number " + AText);
    return static_cast<int>(RoundHalfEven(Value));
  }
  static std::string AfterFirstBlank(const std::string& ALine) {
    const size_t Blank = ALine.find(' ');
    return Blank == std::string::npos ? std::string() : Trim(ALine.substr(Blank + 1));
  }

  // The keywords every command shares; false for another keyword.
  bool Shared(const std::string& AKeyword, const std::string& ALine, TConnection& AConnection, bool& AReflect,
              std::unique_ptr<TMVector>& ANormal) {
    if (AKeyword == "REFLECT") {
      AReflect = true;
    } else if (AKeyword == "COLLAPSEHEAD") {
      AConnection.FHeadOfWater = Converted(ExtractWord(ALine, 2));
    } else if (AKeyword == "OPENINGTIME") {
      AConnection.FOpeningTime = Converted(ExtractWord(ALine, 2));
    } else if (AKeyword == "NORMAL") {
      // The parser knows nothing of the macro, so its error is caught and raised again with the
      // macro's position. CONNECT does the same below.
      try {
        ANormal = std::make_unique<TMVector>(ParseNormalSpecification(AfterFirstBlank(ALine)));
      } catch (const Exception& E) {
        Macro.RaiseException(E.Message());
      }
    } else if (AKeyword == "CONNECT") {
      const size_t At = ALine.find("CONNECT");
      // Skips the seven letters and one blank: "CONNECT A SEA" leaves "A SEA". A line that ends
      // with the keyword gives an empty text, where substr past the end would throw.
      const std::string Rest = At + 8 <= ALine.size() ? ALine.substr(At + 8) : std::string();
      try {
        AConnection.SetDescription(Rest);
      } catch (const Exception& E) {
        Macro.RaiseException(E.Message());
      }
      for (const std::string& Side : {AConnection.GroupAName(), AConnection.GroupBName()}) {
        // SEA stands for the outside and has no entity to look up. For other names a missing or
        // unsuitable entity is only a warning, and the opening is still created.
        if (Side == "SEA") continue;
        TGeometry* G = List.GetObjectByName(Side);
        if (G == nullptr)
          Macro.Warning("Connection Object " + Side + " not found");
        else if (!G->InheritsFrom(TGeoGroup::ClassInfo))
          Macro.Warning(Side + " is not a group");
      }
    } else {
      return false;
    }
    return true;
  }

  // "SEARCH axis steps": the steps evaluated to a whole number, the axis the first of X, Y, Z
  // the word holds.
  void ReadSearch(const std::string& ALine, TBoundaryOpening& AOpening) {
    AOpening.SearchSteps = WholeNumber(ExtractWord(ALine, 3));
    const std::string Axis = ExtractWord(ALine, 2);
    if (Axis.find('X') != std::string::npos)
      AOpening.SearchDir = ccX;
    else if (Axis.find('Y') != std::string::npos)
      AOpening.SearchDir = ccY;
    else if (Axis.find('Z') != std::string::npos)
      AOpening.SearchDir = ccZ;
    else
      Macro.RaiseException("Unknown search direction");
  }

  // Point lines up to "END" or "}": X, Y and (when given) Z evaluated, Z offset by ADelta.
  void ReadPoints(TPolyline& APolyline, double ADelta) {
    APolyline.Clear();
    // Called from inside a line handler, this loop consumes the END of its own block; the
    // command's END must still follow. Reaching the end of the macro here is reported as a missing
    // END of the opening.
    while (!Macro.Eof()) {
      const std::string Text = UpperCase(Trim(Macro.ReadLine()));
      if (Text.empty()) continue;
      const std::string First = ExtractWord(Text, 1);
      if (First == "END" || First == "}") return;
      const double X = Evaluated(First);
      const double Y = Evaluated(ExtractWord(Text, 2));
      // Z may be left out, but X and Y may not. With a delta of -0.001 the line "3 4" becomes (3,
      // 4, -0.001).
      const double Z = WordCount(Text) >= 3 ? Evaluated(ExtractWord(Text, 3)) : 0;
      APolyline.Add(X, Y, Z + ADelta);
    }
    Macro.RaiseExceptionExt("No END for Opening " + Name, FirstLine);
  }

  // The polyline of the entity of that name; nullptr when there is none.
  const TPolyline* NamedPolyline(const std::string& AName) const {
    // An entity of another kind also gives nullptr. The pointer leads into the entity, which keeps
    // ownership, so callers copy the points at once.
    auto* Entity = dynamic_cast<TGeoPline*>(List.GetObjectByName(AName));
    return Entity == nullptr ? nullptr : &Entity->Polyline();
  }

  // TOP and BOTTOM lines.
  void ReadLimitLine(const std::string& ALine, TPolyline& ALimit, double ADelta, bool AEvaluateMissing) {
    // The second word is tried as the start of a block, then as a number; after that the rest of
    // the line is tried as a polyline's name. What is left is evaluated as an expression or
    // refused, depending on AEvaluateMissing. Each form replaces an earlier limit.
    const std::string Second = ExtractWord(ALine, 2);
    double Number = 0;
    if (Second == "BEGIN" || Second == "{") {
      ReadPoints(ALimit, ADelta);
    } else if (TryTextToFloat(Second, Number)) {
      ALimit.Clear();
      ALimit.Add(0, 0, Number + ADelta);
    } else if (const TPolyline* Named = NamedPolyline(AfterFirstBlank(ALine))) {
      // A named polyline is taken as it stands, without ADelta.
      ALimit.Clear();
      ALimit.AddPoints(*Named);
    } else if (AEvaluateMissing) {
      ALimit.Clear();
      ALimit.Add(0, 0, Evaluated(Second) + ADelta);
    } else {
      Macro.RaiseException("Polyline Boundary " + AfterFirstBlank(ALine) + " not found");
    }
    if (ALimit.Count() == 0) return;
    const TRPoint& F = *ALimit.First();
    const TRPoint& L = *ALimit.Last();
    // The ends are copied as numbers before the list grows, since the references may not survive
    // the insertion.
    const double FY = F.Y, FZ = F.Z, LY = L.Y, LZ = L.Z;
    // Runs the limit on level at both ends, far past any station. "TOP 5" with a delta of -0.001
    // becomes three points at Z 4.999, with X at -1000000, 0 and 1000000, which also gives
    // CutToBoundary the two points it needs.
    ALimit.Insert(0, -1000000.0, FY, FZ);
    ALimit.Add(1000000.0, LY, LZ);
  }

  void ReadHull(const std::string& ALine, TRectangleOpening& AOpening) {
    const std::string HullName = AfterFirstBlank(ALine);
    TGeometry* G = List.GetObjectByName(HullName);
    if (G == nullptr) Macro.RaiseException(HullName + " not found");
    std::unique_ptr<TPolygonList> Mesh;
    if (G->Style().Contains(gsHasRepresentation))
      if (THullRepresentation* R = G->GetHullRepresentation()) Mesh = R->GeneratePolygons(sdoMeshing);
    if (!Mesh || Mesh->Count() == 0) Macro.RaiseException(HullName + " is not a surface entity");
    // The size must be read before the mesh is moved into the opening, as Mesh is empty
    // afterwards.
    AOpening.HullBox = Mesh->Size();
    AOpening.Hull = std::move(Mesh);
    AOpening.HullName = HullName;
  }

  void CheckHull(const TRectangleOpening& AOpening, const TSolasOpening* ASolas) {
    if (!AOpening.Hull) Macro.RaiseExceptionExt("No Hull Entity", FirstLine);
    const TMaxMin& B = AOpening.HullBox;
    // The draught must lie at least 0.01 above the lowest point of the hull, or there would be no
    // proper waterline to cut. A rectangle opening passes nullptr and has no such check.
    if (ASolas != nullptr && ASolas->Draught - 0.01 < B.MinZ)
      Macro.RaiseExceptionExt("Draught is undefined or to close to minimum Z extent of Hull", FirstLine);
    // Only the centre is tested. The ends of the length may still pass the end of the hull, and
    // StationSections leaves out stations that miss it.
    if (AOpening.Location < B.MinX || AOpening.Location > B.MaxX)
      Macro.RaiseExceptionExt("Opening location is outside the longitudinal extents of the hull", FirstLine);
    if (0.8 * (B.MaxX - B.MinX) < AOpening.Length)
      Macro.RaiseExceptionExt("Opening Length is greater then 80% of the length of the hull", FirstLine);
    if (AOpening.Sections < 2) Macro.RaiseExceptionExt("Opening " + Name + ", Sections must be at least 2", FirstLine);
  }

  void CheckBoundary(TBoundaryOpening& AOpening) {
    // For an opening given by extents this call builds the rectangle. Four points are the least
    // for a closed polyline with an area: three corners and the repeated first one.
    TPolyline* Boundary = AOpening.Boundary();
    if (Boundary == nullptr || Boundary->Count() < 4)
      Macro.RaiseExceptionExt("Opening " + Name + ", Boundary has less than 4 points", FirstLine);
    if (!Boundary->Closed()) Macro.RaiseExceptionExt("Opening " + Name + ", Boundary is not closed", FirstLine);
    if (AOpening.SearchSteps < 2)
      Macro.RaiseExceptionExt("Opening " + Name + ", Search steps must be at least 2", FirstLine);
  }

  // Builds with the construction's own errors reported at the command's line.
  void AddBuilt(const std::function<std::unique_ptr<TGeoOpening>()>& ABuild) {
    // By now the macro has moved on to the END line, so errors of the construction are reported at
    // FirstLine instead. The list takes ownership, and nothing is added when the construction
    // fails.
    GlobalConsole->Writeln("Creating Opening " + Name + "...");
    std::unique_ptr<TGeoOpening> Opening;
    try {
      Opening = ABuild();
    } catch (const Exception& E) {
      Macro.RaiseExceptionExt(E.Message(), FirstLine);
    }
    List.Add(std::move(Opening));
  }

  TMacroFile& Macro;
  TGeometryList& List;
  int FirstLine;
  std::string Name;
};

void BoundaryOpeningCommand(TMacroFile& Macro, TGeometryList& List) {
  TOpeningCommandReader R(Macro, List);
  TBoundaryOpening D;
  D.Name = R.Name;
  R.Run({"BOUNDARY", "REFLECT", "COLLAPSEHEAD", "OPENINGTIME", "SEARCH", "NORMAL", "CONNECT"},
        [&](const std::string& K, const std::string& L) {
          if (K == "BOUNDARY") {
            const std::string Second = ExtractWord(L, 2);
            if (Second == "BEGIN" || Second == "{") {
              R.ReadPoints(D.FBoundary, 0);
            } else if (const TPolyline* Named = R.NamedPolyline(R.AfterFirstBlank(L))) {
              D.FBoundary.Clear();
              D.FBoundary.AddPoints(*Named);
            } else {
              Macro.RaiseException("Polyline Boundary " + R.AfterFirstBlank(L) + " not found");
            }
          } else if (K == "SEARCH") {
            R.ReadSearch(L, D);
          } else {
            R.Shared(K, L, D.Connection, D.Reflect, D.Normal);
          }
        });
  R.CheckBoundary(D);
  R.AddBuilt([&] { return CreateBoundaryOpening(D); });
}

void ExtentsOpeningCommand(TMacroFile& Macro, TGeometryList& List) {
  TOpeningCommandReader R(Macro, List);
  TOpening D;
  D.Name = R.Name;
  std::vector<std::string> Keywords;
  // Gives twelve keywords, XLOCATION to ZMAX. The handler splits them again: "YMIN" is the axis Y
  // and the part "MIN".
  for (const char* Axis : {"X", "Y", "Z"})
    for (const char* Part : {"LOCATION", "EXTENTS", "MIN", "MAX"}) Keywords.push_back(std::string(Axis) + Part);
  for (const char* K : {"REFLECT", "COLLAPSEHEAD", "OPENINGTIME", "SEARCH", "NORMAL", "CONNECT"}) Keywords.push_back(K);
  R.Run(Keywords, [&](const std::string& K, const std::string& L) {
    if (K.size() > 1 && (K[0] == 'X' || K[0] == 'Y' || K[0] == 'Z') && K != "REFLECT") {
      TExtent& E = D.FExtents.Axis(K[0] == 'X' ? ccX : K[0] == 'Y' ? ccY : ccZ);
      const double Value = R.Evaluated(ExtractWord(L, 2));
      const std::string Part = K.substr(1);
      try {
        if (Part == "LOCATION")
          E.SetLocation(Value);
        else if (Part == "EXTENTS")
          E.SetExtents(Value);
        else if (Part == "MIN")
          E.SetMin(Value);
        else
          E.SetMax(Value);
      } catch (const Exception& Error) {
        Macro.RaiseException(Error.Message());
      }
    } else if (K == "SEARCH") {
      R.ReadSearch(L, D);
    } else {
      R.Shared(K, L, D.Connection, D.Reflect, D.Normal);
    }
  });
  TCoordComponent Plane = ccNone;
  // Asked for here, inside a try, so that invalid extents are reported at the command's line.
  // CheckBoundary below builds the rectangle with the same test but catches nothing.
  try {
    Plane = D.FExtents.PlaneDirection();
  } catch (const Exception& E) {
    Macro.RaiseExceptionExt(E.Message(), R.FirstLine);
  }
  // Search planes across the axis in which the rectangle is flat would be parallel to it and give
  // no sections.
  if (Plane == D.SearchDir)
    Macro.RaiseExceptionExt("Opening " + R.Name + ", Search direction is incompatible with boundary definition",
                            R.FirstLine);
  R.CheckBoundary(D);
  R.AddBuilt([&] { return CreateBoundaryOpening(D); });
}

void HullOpeningCommand(TMacroFile& Macro, TGeometryList& List, bool ASolas) {
  TOpeningCommandReader R(Macro, List);
  // One struct serves both commands. Without ASolas its draught and penetration are never filled,
  // since their keywords are not in the list.
  TSolasOpening D;
  D.Name = R.Name;
  const std::vector<std::string> Keywords =
      ASolas ? std::vector<std::string>{"TOP",     "BOTTOM", "DRAUGHT", "LOCATION",     "LENGTH",      "SECTIONS", "PENETRATION",
                                        "NORMAL",  "REFLECT", "COLLAPSEHEAD", "OPENINGTIME", "^HULL",   "CONNECT"}
             : std::vector<std::string>{"TOP",         "BOTTOM", "LOCATION", "REFLECT",  "COLLAPSEHEAD", "OPENINGTIME",
                                        "LENGTH",      "NORMAL", "SECTIONS", "^HULL",    "CONNECT"};
  R.Run(Keywords, [&](const std::string& K, const std::string& L) {
    // A typed top is lowered and a typed bottom raised by 0.001, which keeps them just inside the
    // given heights. An unknown polyline name is evaluated as an expression for a rectangle
    // opening, but is an error for the other.
    if (K == "TOP")
      R.ReadLimitLine(L, D.Top, -0.001, !ASolas);
    else if (K == "BOTTOM")
      R.ReadLimitLine(L, D.Bottom, 0.001, !ASolas);
    else if (K == "DRAUGHT")
      D.Draught = R.Evaluated(ExtractWord(L, 2));
    else if (K == "LOCATION")
      D.Location = R.Evaluated(ExtractWord(L, 2));
    else if (K == "LENGTH")
      D.Length = R.Evaluated(R.AfterFirstBlank(L));
    else if (K == "SECTIONS")
      D.Sections = R.WholeNumber(ExtractWord(L, 2));
    else if (K == "PENETRATION")
      D.Penetration = ExtractWord(L, 2);
    else if (K == "HULL")
      R.ReadHull(L, D);
    else
      R.Shared(K, L, D.Connection, D.Reflect, D.Normal);
  });
  R.CheckHull(D, ASolas ? &D : nullptr);
  if (ASolas) {
    GlobalConsole->Writeln(Format(" Location:    %0.3f", D.Location));
    GlobalConsole->Writeln(Format(" Length:      %0.3f", D.Length));
    R.AddBuilt([&] { return CreateSolasOpening(D); });
  } else {
    R.AddBuilt([&] { return CreateRectangleOpening(D); });
  }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Extents

void TExtent::SetExtentType(TExtentType AType) {
  // The first setter used fixes how the extent is described; a setter of the other pair then
  // throws, so location and extents never mix with minimum and maximum.
  if (FExtentType == etUndefined || FExtentType == AType) {
    FExtentType = AType;
    return;
  }
  if (FExtentType == etPointWidth) throw Exception("TExtent.SetExtentType - Extent is already set using Location/Extent");
  throw Exception("TExtent.SetExtentType - Extent is already set using Min/Max");
}

void TExtent::SetLocation(double Value) {
  SetExtentType(etPointWidth);
  // Each of the two setters keeps what the other one set, so their order does not matter. From
  // 0..0, location 10 and then extents 4 give 10..10 and 8..12; the other way round gives -2..2
  // and 8..12.
  const double Half = Extents() / 2;
  FMin = Value - Half;
  FMax = Value + Half;
}

void TExtent::SetExtents(double Value) {
  SetExtentType(etPointWidth);
  const double Centre = Location();
  FMin = Centre - Value / 2;
  FMax = Centre + Value / 2;
}

void TExtent::SetMin(double Value) {
  SetExtentType(etMinMax);
  // A minimum above the maximum is accepted here, as the other value may still follow;
  // CheckValidity finds it afterwards.
  FMin = Value;
}

void TExtent::SetMax(double Value) {
  SetExtentType(etMinMax);
  FMax = Value;
}

bool TRectangleExtents::CheckValidity(bool GenerateException) const {
  const char* Names[] = {"X", "Y", "Z"};
  const TExtent* Axes[] = {&FX, &FY, &FZ};
  for (int I = 0; I < 3; ++I)
    if (Axes[I]->Extents() < 0) {
      if (GenerateException)
        throw Exception(std::string("TRectangleExtents.CheckValidity - ") + Names[I] + " Extents are negative");
      return false;
    }
  // A rectangle must be flat in exactly one axis. The comparison with zero has no tolerance: a
  // minimum of 5 and a maximum of 5.0001 make a box, which is refused.
  int Zero = 0;
  for (const TExtent* A : Axes)
    if (A->Extents() == 0) ++Zero;
  if (Zero != 1) {
    if (GenerateException)
      throw Exception("TRectangleExtents.CheckValidity - There should be only one set of extents which is zero");
    return false;
  }
  return true;
}

TCoordComponent TRectangleExtents::PlaneDirection() const {
  // Throws unless exactly one axis has zero extents, so one of the three tests below holds.
  CheckValidity(true);
  if (FX.Extents() == 0) return ccX;
  if (FY.Extents() == 0) return ccY;
  if (FZ.Extents() == 0) return ccZ;
  return ccNone;
}

std::unique_ptr<TPolyline> TRectangleExtents::Rectangle() const {
  const TCoordComponent Plane = PlaneDirection();
  auto R = std::make_unique<TPolyline>();
  switch (Plane) {
  case ccX: {
    const double X = FX.Location();
    R->Add(X, FY.Min(), FZ.Min());
    R->Add(X, FY.Max(), FZ.Min());
    R->Add(X, FY.Max(), FZ.Max());
    R->Add(X, FY.Min(), FZ.Max());
    break;
  }
  case ccY: {
    const double Y = FY.Location();
    R->Add(FX.Min(), Y, FZ.Min());
    R->Add(FX.Max(), Y, FZ.Min());
    R->Add(FX.Max(), Y, FZ.Max());
    R->Add(FX.Min(), Y, FZ.Max());
    break;
  }
  case ccZ: {
    const double Z = FZ.Location();
    R->Add(FX.Min(), FY.Min(), Z);
    R->Add(FX.Max(), FY.Min(), Z);
    R->Add(FX.Max(), FY.Max(), Z);
    R->Add(FX.Min(), FY.Max(), Z);
    break;
  }
  default: return nullptr;
  }
  // The corners go round in order and the first is repeated as a fifth point; CheckBoundary
  // insists on such a closed polyline.
  R->Add(R->First()->X, R->First()->Y, R->First()->Z);
  return R;
}

TPolyline* TOpening::Boundary() {
  // The rectangle is rebuilt on each call, which destroys the one before: a pointer from an
  // earlier call must not be used after this.
  FRectangle = FExtents.Rectangle();
  return FRectangle.get();
}

// ---------------------------------------------------------------------------------------------
// Building

TMVector ParseNormalSpecification(const std::string& AText) {
  const std::string T = Trim(AText);
  const std::string U = UpperCase(T);
  if (U == "X+") return {1, 0, 0};
  if (U == "X-") return {-1, 0, 0};
  if (U == "Y+") return {0, 1, 0};
  if (U == "Y-") return {0, -1, 0};
  if (U == "Z+") return {0, 0, 1};
  if (U == "Z-") return {0, 0, -1};
  const size_t Open = T.find('[');
  const size_t Close = T.find(']');
  // Text outside the brackets is ignored. "[0, 3, 4]" has the length 5 and gives (0, 0.6, 0.8).
  if (Open != std::string::npos && Close != std::string::npos && Close > Open) {
    const std::string Inside = T.substr(Open + 1, Close - Open - 1);
    std::vector<double> Values;
    size_t Start = 0;
    bool Good = true;
    while (Good) {
      const size_t Comma = Inside.find(',', Start);
      double V = 0;
      // For the last number Comma is npos; the count is then huge and substr stops at the end of
      // the text.
      Good = TryTextToFloat(Trim(Inside.substr(Start, Comma - Start)), V);
      if (Good) Values.push_back(V);
      if (Comma == std::string::npos) break;
      Start = Comma + 1;
    }
    if (Good && Values.size() == 3) {
      const TMVector V{Values[0], Values[1], Values[2]};
      const double L = std::sqrt(V.X * V.X + V.Y * V.Y + V.Z * V.Z);
      // A zero vector has no direction, and very large values can overflow the length; both end in
      // the exception below.
      if (L > 0 && std::isfinite(L)) return {V.X / L, V.Y / L, V.Z / L};
    }
  }
  throw Exception(T + " is an invalid normal specification");
}

std::unique_ptr<TPolylineList> BoundarySections(TPolyline& ABoundary, TCoordComponent ASearchDir, int ASteps) {
  // One step would make the divisor ASteps - 1 zero.
  if (ASteps < 2) throw Exception("Opening search steps must be at least 2");
  const TMaxMin Box = ABoundary.Size();
  const double A = ASearchDir == ccX ? Box.MinX : ASearchDir == ccY ? Box.MinY : Box.MinZ;
  const double B = ASearchDir == ccX ? Box.MaxX : ASearchDir == ccY ? Box.MaxY : Box.MaxZ;
  auto Sections = std::make_unique<TPolylineList>();
  for (int I = 0; I < ASteps; ++I) {
    // From 0 to 10 in five steps the planes lie at 0, 2.5, 5, 7.5 and 10. The outer two move to
    // 0.0001 and 9.9999, since a plane exactly at the end may run along an edge or just touch a
    // corner.
    double S = A + static_cast<double>(I) / (ASteps - 1) * (B - A);
    if (I == 0) S += PointTolerance;
    if (I == ASteps - 1) S -= PointTolerance;
    std::unique_ptr<TPolyline> Cut = PolylinePlaneIntersections(AxisPlane(ASearchDir, S), ABoundary);
    // A plane without a cut still adds an empty polyline, so the list has ASteps entries and the
    // index matches the step.
    Sections->Add(Cut ? std::move(Cut) : std::make_unique<TPolyline>());
  }
  return Sections;
}

std::unique_ptr<TGeoOpening> CreateBoundaryOpening(TBoundaryOpening& AOpening) {
  TPolyline* Boundary = AOpening.Boundary();
  if (Boundary == nullptr) throw Exception("Opening " + AOpening.Name + ", Boundary has less than 4 points");
  return NewOpening(AOpening.Name, BoundarySections(*Boundary, AOpening.SearchDir, AOpening.SearchSteps),
                    AOpening.Connection, AOpening.Reflect, AOpening.Normal.get());
}

void CutToBoundary(TPolyline& ASection, const TPolyline& ALine, bool ABottom, TCoordComponent AAxis) {
  // A limit of a single point has no direction to cross and changes nothing.
  if (ASection.Count() == 0 || ALine.Count() < 2) return;
  // The crossing is sought in a projection: a limit in Z is seen from the side, where its Y plays
  // no part, and a limit in Y from above.
  const std::unique_ptr<TPolyline> Crossings = PolylineCrossings(ASection, ALine, AAxis == ccZ ? opZX : opXY);
  // A limit that misses the section leaves it whole. More than one crossing is refused, as it
  // would be unclear which part to keep.
  if (!Crossings || Crossings->Count() == 0) return;
  if (Crossings->Count() > 1) throw Exception("GOpening:CutToBoundary - Multiple intersections");
  const TRPoint& C = *Crossings->First();
  const double Value = C.GetCoord(AAxis);
  // The section must run upwards in the axis, since points are removed from one end until one lies
  // within the limit. With Z at 0, 2, 4, 6 and a crossing at 3, a bottom leaves 3, 4, 6 and a top
  // leaves 0, 2, 3.
  if (ABottom) {
    while (ASection.Count() > 0 && Value > ASection.First()->GetCoord(AAxis)) ASection.Delete(0);
    ASection.Insert(0, C.X, C.Y, C.Z);
  } else {
    while (ASection.Count() > 0 && Value < ASection.Last()->GetCoord(AAxis)) ASection.Delete(ASection.Count() - 1);
    ASection.Add(C.X, C.Y, C.Z);
  }
}

std::unique_ptr<TPolylineList> StationSections(const TPolygonList& AHull, double ALocation, double ALength,
                                               int ASections) {
  if (ASections < 2) throw Exception("Opening sections must be at least 2");
  auto Stations = std::make_unique<TPolylineList>();
  for (int N = 0; N < ASections; ++N) {
    // The stations are spread evenly with both ends included: location 50, length 20 and five
    // sections give X = 40, 45, 50, 55 and 60.
    const double X = static_cast<double>(N) / (ASections - 1) * ALength + ALocation - ALength / 2;
    std::unique_ptr<TPolylineList> Pieces = PlaneMeshContours(AxisPlane(ccX, X), AHull);
    // A station that misses the hull is left out, so the result can be shorter than ASections.
    // CreateSolasOpening tests the count for that reason.
    if (!Pieces || Pieces->Count() == 0) continue;
    auto Station = std::make_unique<TPolyline>();
    for (const auto& Piece : *Pieces) {
      // Each piece is turned before it is appended, so that the station runs from the bottom up as
      // CutToBoundary needs. The pieces follow one another in the order of the contours.
      TurnUpward(*Piece);
      Station->AddPoints(*Piece);
    }
    // Where one piece ends at the start of the next, the shared point would be there twice.
    RemoveRepeatedPoints(*Station);
    CutAfterHighestOutboard(*Station);
    Stations->Add(std::move(Station));
  }
  return Stations;
}

std::unique_ptr<TGeoOpening> CreateRectangleOpening(TRectangleOpening& AOpening) {
  if (!AOpening.Hull) throw Exception("No Hull Entity");
  std::unique_ptr<TPolylineList> Sections =
      StationSections(*AOpening.Hull, AOpening.Location, AOpening.Length, AOpening.Sections);
  for (const auto& S : *Sections) {
    // An empty limit leaves that end of the section as the hull gave it.
    if (AOpening.Bottom.Count() > 0) CutToBoundary(*S, AOpening.Bottom, true, ccZ);
    if (AOpening.Top.Count() > 0) CutToBoundary(*S, AOpening.Top, false, ccZ);
  }
  return NewOpening(AOpening.Name, std::move(Sections), AOpening.Connection, AOpening.Reflect, AOpening.Normal.get());
}

double SolasPenetration(const std::string& AText, double AHalfBreadth) {
  const std::string U = UpperCase(Trim(AText));
  const size_t B = U.find('B');
  if (B == std::string::npos) return TextToFloat(U);
  // What follows the B is the divisor of the full breadth: "B5" with a half breadth of 10 gives 2
  // * 10 / 5 = 4. Text without a B is the distance itself.
  const double Divisor = TextToFloat(U.substr(B + 1));
  if (Divisor == 0) throw Exception("Penetration " + AText + " divides the breadth by zero");
  return 2 * AHalfBreadth / Divisor;
}

namespace {

// The largest Y where the waterline pieces cross X = x.
double HalfBreadthAt(TPolylineList& AWaterline, double AX) {
  // Marks that nothing was found: it stays unchanged when no piece reaches the station, and the
  // function then throws.
  double Best = -1e300;
  for (const auto& Piece : AWaterline)
    if (std::unique_ptr<TPolyline> Cut = PolylinePlaneIntersections(AxisPlane(ccX, AX), *Piece))
      for (const TRPoint* P : *Cut) Best = std::max(Best, P->Y);
  if (Best == -1e300)
    throw Exception(Format("GOpening:CreateSolasOpening - The waterline does not reach X = %0.3f", AX));
  return Best;
}

// The point of the polyline at that X; raises when the polyline does not reach it.
std::unique_ptr<TRPoint> PointAtX(TPolyline& APolyline, double AX, const char* AWhat) {
  std::unique_ptr<TRPoint> P;
  if (APolyline.Count() > 1) P = APolyline.Fx(AX);
  if (!P) throw Exception(Format("GOpening:CreateSolasOpening - The %s does not reach X = %0.3f", AWhat, AX));
  return P;
}

} // namespace

std::unique_ptr<TGeoOpening> CreateSolasOpening(TSolasOpening& AOpening) {
  if (!AOpening.Hull) throw Exception("No Hull Entity");
  if (AOpening.Sections < 2) throw Exception("Opening sections must be at least 2");
  const TPolygonList& Hull = *AOpening.Hull;
  std::unique_ptr<TPolylineList> Waterline = PlaneMeshContours(AxisPlane(ccZ, AOpening.Draught), Hull);
  if (!Waterline || Waterline->Count() == 0)
    throw Exception("GOpening:CreateSolasOpening - The hull has no waterline at the draught");
  // This is the greatest half breadth anywhere on the waterline and serves a penetration given by
  // the breadth; the local ones below place the damage.
  double HalfBreadth = -1e300;
  for (const auto& Piece : *Waterline)
    for (const TRPoint* P : *Piece) HalfBreadth = std::max(HalfBreadth, P->Y);
  const double Penetration = SolasPenetration(AOpening.Penetration, HalfBreadth);
  GlobalConsole->Writeln(Format(" Penetration: %0.3f", Penetration));
  const double L = AOpening.Length;
  const double Location = AOpening.Location;
  // Yi is the Y of the innermost point of the damage. With a half breadth of 10 at the location
  // and a penetration of 4 it is 6; a half breadth of 9 at the ends then makes Ha and Hf 3.
  const double Yi = HalfBreadthAt(*Waterline, Location) - Penetration;
  const double Ha = HalfBreadthAt(*Waterline, Location - L / 2) - Yi;
  const double Hf = HalfBreadthAt(*Waterline, Location + L / 2) - Yi;
  // The angles below divide by these. At zero or less, the side at that end lies no further out
  // than the innermost point.
  if (Ha <= 0 || Hf <= 0) throw Exception("GOpening:CreateSolasOpening - The penetration reaches past the hull side");
  // Vertical planes through (Location, Yi) that meet the draught waterline at the ends of the
  // length: the aft one first.
  std::unique_ptr<TPolyline> Planes[2];
  // The normal is square to the line from the innermost point to the waterline at the end. With L
  // = 20 and Ha = 3 that line is (-10, 3), and the tangent of 10 / 3 makes cos * -10 + sin * 3
  // zero. The forward angle is negative for the line (10, 3).
  const double Angles[2] = {std::atan(L / (2 * Ha)), -std::atan(L / (2 * Hf))};
  for (int I = 0; I < 2; ++I) {
    TMPlane Plane;
    Plane.Normal = {std::cos(Angles[I]), std::sin(Angles[I]), 0};
    Plane.Offset = Plane.Normal.X * Location + Plane.Normal.Y * Yi;
    std::unique_ptr<TPolylineList> Pieces = PlaneMeshContours(Plane, Hull);
    if (Pieces) Planes[I] = JoinPieces(*Pieces);
    if (!Planes[I] || Planes[I]->Count() < 2) throw Exception("GOpening:CreateSolasOpening - A damage plane misses the hull");
  }
  // H is the top height shared by both damage planes and the stations. It has to be taken before
  // the cut below, which may remove the highest point, for example on a deck that rises inboard.
  double H = -1e300;
  for (auto& P : Planes) {
    TurnUpward(*P);
    for (const TRPoint* Q : *P) H = std::max(H, Q->Z);
  }
  for (auto& P : Planes) {
    CutAfterHighestOutboard(*P);
    P->Last()->Z = H;
  }
  // From here on the index carries meaning: 0 is the aft section and 1 the forward one.
  if (Planes[0]->Size().Centre().X > Planes[1]->Size().Centre().X) std::swap(Planes[0], Planes[1]);
  // Each plane section starts on the line x = Location.
  for (int I = 0; I < 2; ++I) {
    TPolyline& P = *Planes[I];
    // The plane also cuts the hull beyond the location, on the inboard side. Those leading points
    // are removed and the section starts at the exact point on the line, so that both sections
    // begin at Y = Yi.
    const std::unique_ptr<TRPoint> Start = PointAtX(P, Location, "damage plane");
    const TMVector S{Start->X, Start->Y, Start->Z};
    while (P.Count() > 0 && (I == 0 ? P.First()->X > S.X : P.First()->X < S.X)) P.Delete(0);
    P.Insert(0, S);
  }
  // Seen from above, the two sections form a V with its tip at the innermost point; the inner
  // stations are cut against it.
  std::unique_ptr<TPolyline> V = JoinPolylines(*Planes[0], *Planes[1]);
  if (!V) throw Exception("GOpening:CreateSolasOpening - The damage planes cannot be joined");
  std::unique_ptr<TPolyline> Below[2];
  for (int I = 0; I < 2; ++I) {
    // The parts below the draught give the height at which the two end stations start.
    Below[I] = CutPolylineAtHeight(*Planes[I], -1, false, AOpening.Draught);
    if (!Below[I]) throw Exception("GOpening:CreateSolasOpening - A damage plane has no part below the draught");
  }
  std::unique_ptr<TPolylineList> Stations = StationSections(Hull, Location, L, AOpening.Sections);
  // The first and last stations are treated as the ends of the length below, so a missing one
  // would put the wrong station there.
  if (Stations->Count() != AOpening.Sections)
    throw Exception("GOpening:CreateSolasOpening - Wrong Number of Sections Created");
  for (const auto& S : *Stations) {
    if (S->Count() > 0) S->Last()->Z = H;
    // Keeps the outboard part. The margin of 0.001 lets a station at the location itself still
    // reach the V, whose tip lies at Yi.
    KeepAbove(*S, ccY, Yi - 0.001);
    if (S->Count() == 0) throw Exception("GOpening:CreateSolasOpening - A station keeps no points");
  }
  {
    TPolyline& First = *Stations->First();
    // The damage plane meets the draught waterline just at the end station, so the height is
    // looked up 0.001 nearer the middle, where the part below the draught still reaches. For a
    // location of 50 and a length of 20 that is X = 40.001 here and 59.999 for the last station.
    KeepAbove(First, ccZ, PointAtX(*Below[0], First.First()->X + 0.001, "damage plane below the draught")->Z);
    TPolyline& Last = *Stations->Last();
    KeepAbove(Last, ccZ, PointAtX(*Below[1], Last.First()->X - 0.001, "damage plane below the draught")->Z);
  }
  // The two end stations were already trimmed by height and are left out. With two sections the
  // loop does not run.
  for (int I = 1; I + 1 < Stations->Count(); ++I) CutToBoundary(*Stations->GetPolyline(I), *V, true, ccY);
  for (const auto& S : *Stations) {
    // The limits come last and are applied to what the damage planes have left.
    if (AOpening.Bottom.Count() > 0) CutToBoundary(*S, AOpening.Bottom, true, ccZ);
    if (AOpening.Top.Count() > 0) CutToBoundary(*S, AOpening.Top, false, ccZ);
  }
  return NewOpening(AOpening.Name, std::move(Stations), AOpening.Connection, AOpening.Reflect, AOpening.Normal.get());
}

bool ProcessOpeningCommand(TMacroFile& Macro, TGeometryList& GeoList) {
  const std::string Line = UpperCase(Macro.CurrentLine());
  // The words are sought in the whole line, name included, so the order counts: "RECTANGLEOPENING
  // OPENING 1" is a rectangle opening because OPENING is tested last. For any other line the
  // result is false and nothing has been read.
  if (ContainsWord("BOUNDARYOPENING", Line)) {
    BoundaryOpeningCommand(Macro, GeoList);
  } else if (ContainsWord("RECTANGLEOPENING", Line)) {
    HullOpeningCommand(Macro, GeoList, false);
  } else if (ContainsWord("SOLASOPENING", Line)) {
    HullOpeningCommand(Macro, GeoList, true);
  } else if (ContainsWord("OPENING", Line)) {
    ExtentsOpeningCommand(Macro, GeoList);
  } else {
    return false;
  }
  return true;
}

} // namespace hulvane
