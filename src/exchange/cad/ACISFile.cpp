/*
 * Reads ACIS SAT text and gathers the B-spline surfaces and wire curves of each body. LoadRecords
 * splits the lines into records ended by '#' and makes one element of each; the elements then
 * parse their words through a TACISDefinition, and last the bodies walk their lumps, shells, faces
 * and wires. This order matters: pointers are record numbers and may lead forward, while
 * sub-record references count the sub-records read so far. The file owns elements and sub-records;
 * the bodies' lists hold plain pointers that end with the next Clear.
 */
#include "exchange/cad/ACISFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>

#include "exchange/cad/RationalApproximation.h"
#include "foundation/Console.h"
#include "foundation/Geom.h"
#include "foundation/InOutError.h"
#include "foundation/ZtWinTools.h"
#include "kernel/BSpline.h"
#include "kernel/BSplineSurface.h"
#include "kernel/Curve.h"
#include "kernel/Surface.h"

namespace hulvane {

namespace {

// Knot vectors are expanded into this many places, the first of which is left for the copy of the
// first knot that the file leaves out.
constexpr int KnotPlaces = 499;
// Sub-records nested deeper than this are no geometry the program knows: the file is refused
// before the reading recurses without end.
constexpr int MaxSubTypeDepth = 64;

// The whole word must be a finite number, and AValue keeps its old value otherwise. The plus sign
// is taken off first because std::from_chars does not accept one: "+2.5" gives 2.5, while "2.5}"
// is refused for the character left over.
bool ParseNumber(const std::string& AWord, double& AValue) {
  std::string_view W = AWord;
  if (!W.empty() && W.front() == '+') W.remove_prefix(1);
  if (W.empty()) return false;
  double Value = 0;
  const auto [End, Error] = std::from_chars(W.data(), W.data() + W.size(), Value);
  if (Error != std::errc() || End != W.data() + W.size() || !std::isfinite(Value)) return false;
  AValue = Value;
  return true;
}

std::string Quoted(const std::string& S) { return "\"" + S + "\""; }

// The knots of one direction as the file gives them: distinct values with their multiplicities,
// written from the second place on. Reading stops when the record's words run out, and a knot that
// would go past the last place is dropped and marks the vector too large.
struct TACISKnots {
  // Place 0 is reserved for Completed, so the file's own knots start at index 1 and at most 498 of
  // them are stored.
  std::vector<double> Places;
  long long Total = 0; // every knot the file gives, stored or not

  // ATooLarge is set here but not cleared, so two directions can share one flag. For a cubic with
  // knots 0 and 1 of multiplicity 3 each, Places ends as the reserved place plus 0 0 0 1 1 1, and
  // Total as 6 + 2 = 8.
  void Read(TACISDefinition& ADefinition, int ADistinct, bool& ATooLarge) {
    Places.assign(1, 0.0);
    for (int K = 0; K < ADistinct; ++K) {
      double Value = 0;
      int Multiplicity = 0;
      if (!ADefinition.ReadFloat(Value) || !ADefinition.ReadInteger(Multiplicity)) break;
      for (int M = 0; M < Multiplicity; ++M) {
        ++Total;
        if (static_cast<int>(Places.size()) >= KnotPlaces) {
          // The rest of the multiplicity only counts.
          ATooLarge = true;
          // Adds the remainder in one step, so a huge multiplicity costs no looping. With
          // multiplicity 1000 for the first knot, the places are full at M = 498: Total is then
          // 499, and 1000 - 498 - 1 = 501 more make 1000.
          Total += Multiplicity - M - 1;
          break;
        }
        Places.push_back(Value);
      }
    }
    // Stands for the two end knots that Completed adds, so Total equals the size of its result as
    // long as no knot was dropped.
    Total += 2;
  }
  // The first knot copied to the first place and the last one once more: the file stores the end
  // knots with the multiplicity of the degree, the curve needs one more of each.
  std::vector<double> Completed() const {
    // Works on a copy, so Places stays as read. The cubic with 0 0 0 1 1 1 becomes 0 0 0 0 1 1 1
    // 1; without any knot the result is two zeros.
    std::vector<double> K = Places;
    if (K.size() > 1) {
      K[0] = K[1];
      K.push_back(K.back());
    } else {
      K.push_back(0.0);
    }
    return K;
  }
};

// A degree that no knot vector of the file's size can carry.
int CheckedDegree(int ADegree, const char* AWhere) {
  if (ADegree < 0 || ADegree >= KnotPlaces)
    throw EACISFormatError(std::string(AWhere) + " - The degree " + std::to_string(ADegree) + " cannot be used");
  return ADegree;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TACISDefinition

TACISDefinition::TACISDefinition(TACISElement* AElement, std::string AText)
    : FElement(AElement), FDefinition(std::move(AText)), FLength(static_cast<int>(FDefinition.size())) {}

// Positions count from 1, so the character at FPosition has index FPosition - 1. Words are parted
// by blanks alone, which is why a brace is recognised only when it stands by itself. At the end of
// the text the position stays at FLength + 1 and the word is empty, so reading on does no harm.
std::string TACISDefinition::Read() {
  while (FPosition <= FLength && FDefinition[static_cast<size_t>(FPosition - 1)] == ' ') ++FPosition;
  const int Start = FPosition;
  while (FPosition <= FLength && FDefinition[static_cast<size_t>(FPosition - 1)] != ' ') ++FPosition;
  return FDefinition.substr(static_cast<size_t>(Start - 1), static_cast<size_t>(FPosition - Start));
}

void TACISDefinition::Skip(int ACount) {
  for (int I = 0; I < ACount; ++I) Read();
}

// A failure sticks: FValid stays false, and later calls of ReadFloat, ReadInteger and ReadString
// return false without moving on. A parser can therefore read a whole series and test Valid once
// at its end. Read and Skip take no notice of the flag.
bool TACISDefinition::ReadFloat(double& AValue) {
  if (!FValid) return false;
  FValid = false;
  double Value = 0;
  if (!ParseNumber(Read(), Value)) return false;
  AValue = Value;
  FValid = true;
  return true;
}

bool TACISDefinition::ReadInteger(int& AValue) {
  if (!FValid) return false;
  FValid = false;
  double Value = 0;
  if (!ParseNumber(Read(), Value)) return false;
  // Whole numbers may be written as reals: "3.0" gives 3 and "2.5" is refused. The range is tested
  // before the cast, which would be undefined for a value outside int.
  const double Whole = std::round(Value);
  if (std::fabs(Value - Whole) > 1e-5 || std::fabs(Whole) > std::numeric_limits<int>::max()) return false;
  AValue = static_cast<int>(Whole);
  FValid = true;
  return true;
}

bool TACISDefinition::ReadString(std::string& AValue) {
  if (!FValid) return false;
  AValue = Read();
  FValid = !AValue.empty();
  return FValid;
}

// Stops on the brace itself, not after it: ReadSubType expects to read "{" as its first word. The
// search starts at the current position, so sub-records already passed are not found again.
bool TACISDefinition::SeekSubType() {
  if (FPosition > FLength) return false;
  const size_t Found = FDefinition.find('{', static_cast<size_t>(FPosition - 1));
  if (Found == std::string::npos) return false;
  FPosition = static_cast<int>(Found) + 1;
  return true;
}

// Returns either a new sub-record or, for "{ ref N }", the one numbered N before. In both cases
// the position ends behind the closing brace. The file owns the result; null means that there was
// no sub-record here or that the number is unknown.
TACISSubType* TACISDefinition::ReadSubType() {
  const int Start = FPosition;
  if (Read() != "{") {
    // Not a sub-record after all: pass the brace, so that a search for the next one moves on.
    FPosition = Start;
    if (SeekSubType()) ++FPosition;
    return nullptr;
  }
  const std::string Name = Read();
  TACISFile& File = FElement->File();
  if (Name != "ref") {
    // LoadFromDefinition looks for the opening brace itself, so the position goes back to it.
    FPosition = Start;
    // The sub-record gets its number before its content is read, so an outer one is numbered ahead
    // of those nested in it. References rely on this order of opening braces. The pointer stays
    // good while nested ones are added, because the file's list holds owning pointers and not the
    // objects.
    TACISSubType* SubType = File.CreateSubType(Name);
    // Must come before the loading, which reaches the file through FElement.
    SubType->FElement = FElement;
    SubType->LoadFromDefinition(*this);
    return SubType;
  }
  int N = -1;
  double Value = 0;
  // The limit keeps the rounded value within int. A word that is no number leaves N at -1, for
  // which SubTypeByNumber gives null.
  if (ParseNumber(Read(), Value) && std::fabs(Value) < 1e9) N = static_cast<int>(std::lround(Value));
  const size_t Close = FDefinition.find('}', static_cast<size_t>(std::min(FPosition, FLength + 1) - 1));
  // The index counts from 0 and the position from 1, hence + 2 to stand behind the brace: a brace
  // at index 10 has position 11, and reading goes on at 12. Without a closing brace the rest of
  // the text counts as read.
  FPosition = Close == std::string::npos ? FLength + 1 : static_cast<int>(Close) + 2;
  return File.SubTypeByNumber(N);
}

bool TACISDefinition::HasSubType() const { return FDefinition.find('{') != std::string::npos; }

bool TACISDefinition::Contains(const std::string& S) const { return FDefinition.find(S) != std::string::npos; }

bool TACISDefinition::Seek(const std::string& S) {
  const size_t Found = FDefinition.find(S);
  if (Found == std::string::npos) return false;
  FPosition = static_cast<int>(Found + S.size()) + 2;
  return true;
}

// Only looks ahead: the position is put back, so ReadSubType can follow directly.
bool TACISDefinition::SubTypeAvailable() {
  const int Start = FPosition;
  const bool Result = Read() == "{";
  FPosition = Start;
  return Result;
}

// Passes one word, the brace, and returns the next without moving the position. It makes sense
// only where SubTypeAvailable is true.
std::string TACISDefinition::ReadSubTypeName() {
  const int Start = FPosition;
  Read();
  std::string Result = Read();
  FPosition = Start;
  return Result;
}

// ---------------------------------------------------------------------------------------------
// TACISElement and the record kinds

TACISElement::TACISElement(TACISFile& AFile, std::string ADefinition, int AIndex, int ALine)
    : FACISFile(&AFile), FIndex(AIndex), FLine(ALine) {
  // The definition points back to its record, through which sub-records find the file and its
  // version.
  FDefinition = std::make_unique<TACISDefinition>(this, std::move(ADefinition));
}

TACISElement::~TACISElement() = default;

int TACISElement::MajorVersion() const { return FACISFile->FMajorVersion; }

std::string TACISElement::TypeWord() const {
  const std::string& T = FDefinition->Text();
  return T.substr(0, T.find(' '));
}

// Turns "$12" into record 12; the '$' may be absent. A negative number such as "$-1" is the null
// pointer, whereas a word that is no number or a number past the last record is an error. The
// target may stand later in the file, since all records exist before the first is parsed, but it
// may not have been parsed itself yet.
TACISElement* TACISElement::ElementFromPointer(const std::string& AWord) const {
  // A record that has run out of words points nowhere.
  if (AWord.empty() || AWord == "#") return nullptr;
  const size_t Dollar = AWord.find('$');
  const std::string Number = Trim(AWord.substr(Dollar == std::string::npos ? 0 : Dollar + 1, 255));
  int N = 0;
  const auto [End, Error] = std::from_chars(Number.data(), Number.data() + Number.size(), N);
  if (Number.empty() || Error != std::errc() || End != Number.data() + Number.size())
    throw EACISFormatError("TACISElement.ElementFromPointer - The pointer " + Quoted(AWord) + " is not a record number");
  if (N < 0) return nullptr;
  if (N >= FACISFile->ElementCount())
    throw EACISFormatError("TACISElement.ElementFromPointer - The pointer " + Quoted(AWord) + " names no record (the file holds " +
                           std::to_string(FACISFile->ElementCount()) + ")");
  return FACISFile->GetElement(N);
}

// Passes the words that newer versions put before a record's own data. Version 6 has none and
// version 7 has two; version 11 has a third when AFrom11 is set, unless the file is being read in
// the compact layout. Skipping the wrong number would shift each pointer that follows.
void TACISElement::SkipVersionWords(bool AFrom11) {
  if (MajorVersion() >= 7) FDefinition->Skip(2);
  if (AFrom11 && MajorVersion() >= 11 && !FACISFile->FCompactLayout) FDefinition->Skip(1);
}

// Serves the record types without a class of their own. Their sub-records are read all the same,
// because each one takes a number and later references would otherwise point to the wrong one.
void TACISElement::Parse() {
  TACISDefinition& D = *FDefinition;
  D.Reset();
  while (D.SeekSubType()) D.ReadSubType();
}

namespace {

// The record's type word and attribute pointer.
TACISDefinition& Start(TACISDefinition& D) {
  D.Reset();
  D.Skip(2);
  return D;
}

// A coordinate that is no number is an error: read as zero it would move the point silently.
void ReadVector(TACISDefinition& D, TMVector& V, const char* AWhere) {
  if (!D.ReadFloat(V.X) || !D.ReadFloat(V.Y) || !D.ReadFloat(V.Z))
    throw EACISFormatError(std::string(AWhere) + " - A coordinate is not a number");
}

} // namespace

void TACISPoint::Parse() {
  TACISDefinition& D = Start(*FDefinition);
  SkipVersionWords(false);
  ReadVector(D, FPoint, "TACISPoint.Parse");
}

void TACISStraight::Parse() {
  TACISDefinition& D = Start(*FDefinition);
  SkipVersionWords(false);
  ReadVector(D, FLine.Base, "TACISStraight.Parse");
  ReadVector(D, FLine.Direction, "TACISStraight.Parse");
}

// Needs no count of leading words: the search for the brace passes them, whatever the version.
void TACISIntCurve::Parse() {
  TACISDefinition& D = *FDefinition;
  D.Reset();
  if (D.SeekSubType()) FCurve = D.ReadSubType();
}

void TACISVertex::Parse() {
  TACISDefinition& D = Start(*FDefinition);
  D.Skip(1);
  SkipVersionWords(false);
  FPoint = D.ReadElement<TACISPoint>();
}

// From version 5 on a parameter follows each vertex pointer. It has to be read in its place even
// where it is of no interest, or the second vertex would be taken from the wrong word.
void TACISEdge::Parse() {
  TACISDefinition& D = Start(*FDefinition);
  SkipVersionWords(true);
  FVertex1 = D.ReadElement<TACISVertex>();
  if (MajorVersion() >= 5) D.ReadFloat(FMinT);
  FVertex2 = D.ReadElement<TACISVertex>();
  if (MajorVersion() >= 5) D.ReadFloat(FMaxT);
  FCoEdge = D.ReadElement<TACISCoEdge>();
  FCurve = D.ReadElement<TACISCurve>();
}

void TACISCoEdge::Parse() {
  TACISDefinition& D = Start(*FDefinition);
  SkipVersionWords(true);
  FNextCoEdge = D.ReadElement<TACISCoEdge>();
  FLastCoEdge = D.ReadElement<TACISCoEdge>();
  FAdjacentCoEdge = D.ReadElement<TACISCoEdge>();
  FEdge = D.ReadElement<TACISEdge>();
  // Two words between the edge and the curve pointer are not used.
  D.Skip(2);
  FCurve = D.ReadElement<TACISCurve>();
}

void TACISLoop::Parse() {
  TACISDefinition& D = Start(*FDefinition);
  SkipVersionWords(false);
  FNextLoop = D.ReadElement<TACISLoop>();
  FFirstCoEdge = D.ReadElement<TACISCoEdge>();
  FFace = D.ReadElement<TACISFace>();
}

void TACISFace::Parse() {
  TACISDefinition& D = Start(*FDefinition);
  SkipVersionWords(true);
  FNextFace = D.ReadElement<TACISFace>();
  FFirstLoop = D.ReadElement<TACISLoop>();
  FShell = D.ReadElement<TACISShell>();
  D.Skip(1);
  FSurface = D.ReadElement<TACISSurface>();
}

void TACISWire::Parse() {
  TACISDefinition& D = Start(*FDefinition);
  SkipVersionWords(true);
  FNextWire = D.ReadElement<TACISWire>();
  FFirstCoEdge = D.ReadElement<TACISCoEdge>();
}

void TACISShell::Parse() {
  FFirstWire = nullptr;
  FBody = nullptr;
  FLump = nullptr;
  TACISDefinition& D = Start(*FDefinition);
  SkipVersionWords(true);
  FNextShell = D.ReadElement<TACISShell>();
  D.Skip(1);
  FFirstFace = D.ReadElement<TACISFace>();
  FFirstWire = D.ReadElement<TACISWire>();
}

void TACISLump::Parse() {
  TACISDefinition& D = Start(*FDefinition);
  SkipVersionWords(true);
  FNextLump = D.ReadElement<TACISLump>();
  FFirstShell = D.ReadElement<TACISShell>();
  FBody = D.ReadElement<TACISBody>();
}

// The plane is kept as a normal and its dot product with the root point: root (0, 0, 5) and normal
// (0, 0, 1) give the offset 5. The normal is not brought to unit length, so the offset scales with
// it.
void TACISPlane::Parse() {
  TACISDefinition& D = Start(*FDefinition);
  SkipVersionWords(false);
  TMVector Root, Normal;
  ReadVector(D, Root, "TACISPlane.Parse");
  ReadVector(D, Normal, "TACISPlane.Parse");
  FPlane.Normal = Normal;
  FPlane.Offset = Normal.X * Root.X + Normal.Y * Root.Y + Normal.Z * Root.Z;
}

void TACISSplineSurface::Parse() {
  TACISDefinition& D = *FDefinition;
  D.Reset();
  if (D.SeekSubType()) FSurface = D.ReadSubType();
}

TACISBody::~TACISBody() = default;

void TACISBody::Parse() {
  FShell = nullptr;
  TACISDefinition& D = Start(*FDefinition);
  SkipVersionWords(true);
  FLump = D.ReadElement<TACISLump>();
  FWire = D.ReadElement<TACISWire>();
  // Older writers may end the record before the placement.
  try {
    // A record that simply ends here already gives a null pointer; the handler also covers a word
    // that is no valid record number. Either way the body counts as having no placement instead of
    // failing the file.
    FTransform = D.ReadElement<TACISTransform>();
  } catch (const EACISFormatError&) {
    FTransform = nullptr;
  }
}

void TACISTransform::Parse() {
  TACISDefinition& D = Start(*FDefinition);
  // A transform carries the history number alone before its numbers.
  if (MajorVersion() >= 7) D.Skip(1);
  // The results are not tested one by one: after a failure the remaining reads fail as well, and
  // the Valid test below catches it for all the numbers together.
  for (double& Value : FRows) D.ReadFloat(Value);
  D.ReadFloat(FTranslation.X);
  D.ReadFloat(FTranslation.Y);
  D.ReadFloat(FTranslation.Z);
  D.ReadFloat(FScale);
  if (!D.Valid()) throw EACISFormatError("TACISTransform.Parse - The transform holds no matrix");
  for (const double Value : FRows)
    if (!std::isfinite(Value)) throw EACISFormatError("TACISTransform.Parse - The transform holds no matrix");
  if (!std::isfinite(FScale) || !std::isfinite(FTranslation.X) || !std::isfinite(FTranslation.Y) ||
      !std::isfinite(FTranslation.Z))
    throw EACISFormatError("TACISTransform.Parse - The transform holds no matrix");
}

// The file multiplies a row vector by its matrix and the result multiplies a column vector, hence
// the swapped indexes. File rows (0, 1, 0), (-1, 0, 0), (0, 0, 1) put 1 into M[4] and -1 into M[1]
// at scale 1, so (1, 0, 0) goes to (0, 1, 0). The scale applies to the turned part and not to the
// translation in M[3], M[7] and M[11].
TMMatrix TACISTransform::Matrix() const {
  TMMatrix M = IdentityMatrix;
  // Column c of row r is element c of the rows' row r turned: P' = Scale (P A) + T.
  for (int R = 0; R < 3; ++R)
    for (int C = 0; C < 3; ++C) M[static_cast<size_t>(4 * R + C)] = FScale * FRows[3 * C + R];
  M[3] = FTranslation.X;
  M[7] = FTranslation.Y;
  M[11] = FTranslation.Z;
  return M;
}

// ---------------------------------------------------------------------------------------------
// The topology walk

namespace {

// Follows one chain of records (next pointers) from its first. Each record is walked once in the
// whole file: a chain that closes on its own first record, or a record whose next is itself, has
// simply ended; one that runs into any other record already walked is corrupt, and is cut there
// with a console line.
template <typename T, typename Next, typename Visit>
void WalkChain(std::vector<bool>& AWalked, T* AFirst, Next ANext, const char* AWhat, Visit AVisit) {
  for (T* Item = AFirst; Item != nullptr;) {
    // AWalked needs a place for each record of the file, which Collect sees to. A ring A, B, C, A
    // ends quietly when C leads back to the first; A, B, C, B comes here with B already marked and
    // is reported.
    if (AWalked[static_cast<size_t>(Item->Index())]) {
      GlobalConsole->Writeln(std::string("TACISBody.Collect - Error Collecting ") + AWhat +
                             ", file topology appears corrupted");
      return;
    }
    // Marked before the visit, so a nested chain that leads back to this record is cut as well.
    AWalked[static_cast<size_t>(Item->Index())] = true;
    AVisit(*Item);
    T* Following = ANext(*Item);
    if (Following == Item || Following == AFirst) return;
    Item = Following;
  }
}

TMVector VertexPosition(const TACISVertex* AVertex) {
  return AVertex != nullptr && AVertex->FPoint != nullptr ? AVertex->FPoint->FPoint : TMVector{};
}

} // namespace

// Adds a curve for each coedge whose edge has a usable one: a B-spline from a sub-record, or a
// polyline between the two vertices for a straight line. Other curves are passed over without a
// message.
void TACISBody::CollectCoEdges(TACISCoEdge* AFirst) {
  WalkChain(FACISFile->FWalked, AFirst, [](TACISCoEdge& C) { return C.FNextCoEdge; }, "wires", [this](TACISCoEdge& C) {
    if (C.FEdge == nullptr || C.FEdge->FCurve == nullptr) return;
    TACISCurve* Curve = C.FEdge->FCurve;
    if (auto* Int = dynamic_cast<TACISIntCurve*>(Curve)) {
      if (auto* Spline = dynamic_cast<TACISBSplineCurve*>(Int->FCurve); Spline != nullptr && Spline->FCurve)
        FCurves.push_back(Spline->FCurve.get());
    } else if (dynamic_cast<TACISStraight*>(Curve) != nullptr) {
      auto Piece = std::make_unique<TPolyline>();
      Piece->Add(VertexPosition(C.FEdge->FVertex1));
      Piece->Add(VertexPosition(C.FEdge->FVertex2));
      // FCurves holds no ownership. Straight pieces belong to this body through FStraightPieces,
      // spline curves to their sub-records; moving the owning pointer on the next line leaves the
      // polyline where it is.
      FCurves.push_back(Piece.get());
      FStraightPieces.push_back(std::move(Piece));
    }
  });
}

void TACISBody::CollectWires(TACISWire* AFirst) {
  WalkChain(FACISFile->FWalked, AFirst, [](TACISWire& W) { return W.FNextWire; }, "wires",
            [this](TACISWire& W) { CollectCoEdges(W.FFirstCoEdge); });
}

// Must run after all records are parsed, because the walk follows pointers across the whole file.
// Faces yield a surface only when theirs is a spline surface with a B-spline sub-record; planes
// and other kinds are left out.
void TACISBody::Collect() {
  std::vector<bool>& Walked = FACISFile->FWalked;
  // The marks belong to the file and not to the body. They are set up for the first body and kept
  // for the later ones, so a record reached by two bodies is collected for the first alone.
  if (Walked.size() != static_cast<size_t>(FACISFile->ElementCount()))
    Walked.assign(static_cast<size_t>(FACISFile->ElementCount()), false);
  // A body without lumps may still consist of loose wires.
  if (FLump == nullptr) {
    CollectWires(FWire);
    return;
  }
  WalkChain(Walked, FLump, [](TACISLump& L) { return L.FNextLump; }, "lumps", [&](TACISLump& Lump) {
    WalkChain(Walked, Lump.FFirstShell, [](TACISShell& S) { return S.FNextShell; }, "shells", [&](TACISShell& Shell) {
      WalkChain(Walked, Shell.FFirstFace, [](TACISFace& F) { return F.FNextFace; }, "faces", [&](TACISFace& Face) {
        auto* Spline = dynamic_cast<TACISSplineSurface*>(Face.FSurface);
        if (Spline == nullptr) return;
        if (auto* Surface = dynamic_cast<TACISBSplineSurface*>(Spline->FSurface); Surface != nullptr && Surface->FSurface)
          FSurfaces.push_back(Surface->FSurface.get());
      });
      CollectWires(Shell.FFirstWire);
    });
  });
}

// ---------------------------------------------------------------------------------------------
// Sub-records

TACISSubType::~TACISSubType() = default;

// Cuts out the text between the brace at the parent's position and its partner, then parses it as
// a definition of its own. Counting the depth finds the right partner: in "{ a { b } c }" the
// first closing brace only brings the depth from 2 to 1.
void TACISSubType::LoadFromDefinition(TACISDefinition& AParent) {
  const std::string& Text = AParent.FDefinition;
  const size_t Open = Text.find('{', static_cast<size_t>(std::min(AParent.FPosition, AParent.FLength + 1) - 1));
  if (Open == std::string::npos) throw EACISFormatError("TACISDefinition.ReadSubType - SubType definition not found");
  int Depth = 1;
  size_t Close = Open + 1;
  for (; Close < Text.size(); ++Close) {
    if (Text[Close] == '{') ++Depth;
    else if (Text[Close] == '}' && --Depth == 0) break;
  }
  if (Close >= Text.size())
    throw EACISFormatError("TACISDefinition.ReadSubType - SubType definition incorrectly formatted");
  // Moved on before the content is parsed, so the parent continues behind the sub-record however
  // much of it Parse uses.
  AParent.FPosition = static_cast<int>(Close) + 2;
  TACISFile& File = FElement->File();
  if (File.FSubTypeDepth >= MaxSubTypeDepth)
    throw EACISFormatError("TACISDefinition.ReadSubType - SubType definitions nested more than " +
                           std::to_string(MaxSubTypeDepth) + " deep");
  TACISDefinition Inner(FElement, Trim(std::string_view(Text).substr(Open + 1, Close - Open - 1)));
  ++File.FSubTypeDepth;
  // Brings the depth down again on leaving, also when Parse throws.
  struct TLeave {
    int& Depth;
    ~TLeave() { --Depth; }
  } Leave{File.FSubTypeDepth};
  Parse(Inner);
}

// For names without a class of their own: nested sub-records are still created, so that the
// numbering used by references stays right.
void TACISSubType::Parse(TACISDefinition& ADefinition) {
  while (ADefinition.SeekSubType()) ADefinition.ReadSubType();
}

namespace {

// A millionth of the size of the item's control points: the model is at least that large.
double RationalTolerance(const TMaxMin& ABox) {
  if (ABox.Unassigned()) return 1e-6;
  // The diagonal of the box. A box of 3 x 4 x 0 has the diagonal 5 and gives 5e-6; a single point
  // has none and falls back to the fixed value.
  const double D = std::sqrt((ABox.MaxX - ABox.MinX) * (ABox.MaxX - ABox.MinX) +
                             (ABox.MaxY - ABox.MinY) * (ABox.MaxY - ABox.MinY) +
                             (ABox.MaxZ - ABox.MinZ) * (ABox.MaxZ - ABox.MinZ));
  return D > 0 ? 1e-6 * D : 1e-6;
}

// The approximation of a rational form refuses a form whose knots, net and weights do not fit; as a
// format error the refusal names the record and its line like every other.
template <class TApproximation>
TRationalApproximation ApproximateInRecord(TApproximation&& AApproximate) {
  // Format errors pass unchanged and other exceptions become format errors. ParseElements and
  // LoadFromLines catch that type alone, so without the change the record would not be named and
  // the second layout not tried.
  try {
    return AApproximate();
  } catch (const EACISFormatError&) {
    throw;
  } catch (const Exception& E) {
    throw EACISFormatError(E.Message());
  }
}

void ReportRationalApproximation(const std::string& AWhat, const TACISElement& AElement,
                                 const TRationalApproximation& AResult, double ATolerance) {
  if (!AResult.Approximated) return;
  GlobalConsole->Writeln(RationalApproximationMessage(
      AWhat + " of record " + std::to_string(AElement.Index()) + " (line " + std::to_string(AElement.Line()) + ")",
      AResult, ATolerance));
}

} // namespace

TACISBSplineCurve::~TACISBSplineCurve() = default;

// The inner text begins with the sub-record's name, which the first Skip passes. If the degree or
// the knot count cannot be read, the sticky flag also stops the knots and points, so the curve
// stays without points.
void TACISBSplineCurve::Parse(TACISDefinition& D) {
  FTooLarge = false;
  D.Skip(1);
  if (FElement->MajorVersion() >= 5) D.Skip(1);
  const bool Rational = D.Read() == "nurbs";
  int Degree = 0, Distinct = 0;
  D.ReadInteger(Degree);
  D.Skip(1);
  D.ReadInteger(Distinct);
  Degree = CheckedDegree(Degree, "TACISBSplineCurve.Parse");
  TACISKnots Knots;
  Knots.Read(D, Distinct, FTooLarge);
  long long Count = 0;
  if (!FTooLarge) {
    std::vector<double> K = Knots.Completed();
    // A B-spline has as many points as knots less its order: 8 completed knots of degree 3 give 8
    // - 3 - 1 = 4 points.
    Count = static_cast<long long>(K.size()) - Degree - 1;
    auto Curve = std::make_unique<TBSpline>(Degree + 1);
    Curve->SetKnotType(ktNonUniform);
    Curve->SetOrder(Degree + 1);
    Curve->SetKnots(std::move(K));
    FCurve = std::move(Curve);
  } else {
    // The stored knots are incomplete here, so the count comes from Total: 600 knots of degree 3
    // in the file give 602 - 3 - 1 = 598 points. They are kept as a polyline, which needs no
    // knots.
    Count = Knots.Total - Degree - 1;
    FCurve = std::make_unique<TPolyline>();
  }
  // As many points as the knots call for, or as the record holds.
  for (long long I = 0; I < Count; ++I) {
    TMVector P;
    if (!D.ReadFloat(P.X) || !D.ReadFloat(P.Y) || !D.ReadFloat(P.Z)) break;
    double Weight = 1;
    if (Rational) D.ReadFloat(Weight);
    // The weight waits in R for the approximation below. Where that does not run, for a plain form
    // or a polyline, the loop after it sets R to 1.
    FCurve->Add(P)->R = Weight;
  }
  if (auto* Curve = dynamic_cast<TBSpline*>(FCurve.get()); Rational && Curve != nullptr)
    ReportRationalApproximation("rational B-spline curve", *FElement,
                                ApproximateInRecord([&] {
                                  return ApproximateRationalCurve(*Curve, RationalTolerance(FCurve->Size()));
                                }),
                                RationalTolerance(FCurve->Size()));
  else if (FCurve)
    for (int I = 0; I < FCurve->Count(); ++I) FCurve->GetPoint(I)->R = 1;
  while (D.SeekSubType()) D.ReadSubType();
}

TACISBSplineSurface::~TACISBSplineSurface() = default;

// Follows the curve's reading with two directions, but is stricter: a net must be complete, so a
// missing coordinate is an error here and not the end of the points.
void TACISBSplineSurface::Parse(TACISDefinition& D) {
  FTooLarge = false;
  D.Skip(1);
  if (FElement->MajorVersion() >= 5) D.Skip(1);
  const bool Rational = D.Read() == "nurbs";
  int DegreeU = 0, DegreeV = 0, DistinctU = 0, DistinctV = 0;
  D.ReadInteger(DegreeU);
  D.ReadInteger(DegreeV);
  if (Rational) D.Skip(1);
  D.Skip(4);
  D.ReadInteger(DistinctU);
  D.ReadInteger(DistinctV);
  DegreeU = CheckedDegree(DegreeU, "TACISBSplineSurface.Parse");
  DegreeV = CheckedDegree(DegreeV, "TACISBSplineSurface.Parse");
  TACISKnots KnotsU, KnotsV;
  // Both directions share the flag: if either vector is too large, the whole surface becomes a
  // plain mesh, and both counts come from the totals.
  KnotsU.Read(D, DistinctU, FTooLarge);
  KnotsV.Read(D, DistinctV, FTooLarge);
  std::vector<double> KU, KV;
  long long NumU = 0, NumV = 0;
  if (!FTooLarge) {
    KU = KnotsU.Completed();
    KV = KnotsV.Completed();
    NumU = static_cast<long long>(KU.size()) - DegreeU - 1;
    NumV = static_cast<long long>(KV.size()) - DegreeV - 1;
  } else {
    NumU = KnotsU.Total - DegreeU - 1;
    NumV = KnotsV.Total - DegreeV - 1;
  }
  // Too few knots for the degree would give a negative count. An empty direction means no net at
  // all, hence NumU also drops to 0 when NumV does.
  NumU = std::max(0LL, NumU);
  NumV = std::max(0LL, NumV);
  if (NumV < 1) NumU = 0;
  // The whole net must be in the record: a net the record cannot fill is refused before it is
  // made, however large its counts claim it to be.
  const long long Words = std::count(D.Text().begin() + std::min(D.Position() - 1, static_cast<int>(D.Text().size())),
                                     D.Text().end(), ' ') + 1;
  const long long PerPoint = Rational ? 4 : 3;
  // Words counts blanks and is an upper limit, so this is a first test and the reading loop
  // catches the rest. A plain 4 x 4 net needs 48 words: 48 / 3 = 16 passes, 47 / 3 = 15 does not.
  // Comparing each count first keeps the product from overflowing.
  if (NumU > 0 && (NumU > Words || NumV > Words || NumU * NumV > Words / PerPoint))
    throw EACISFormatError("TACISBSplineSurface.Parse - The surface of " + std::to_string(NumU) + " x " +
                           std::to_string(NumV) + " control points is not in the record");
  if (!FTooLarge) {
    auto Surface = std::make_unique<TBSplineSurface>(static_cast<int>(NumU), static_cast<int>(NumV));
    Surface->SetKnotType(ktNonUniform);
    Surface->SetOrderU(DegreeU + 1);
    Surface->SetOrderV(DegreeV + 1);
    Surface->SetKnotsU(std::move(KU));
    Surface->SetKnotsV(std::move(KV));
    FSurface = std::move(Surface);
  } else {
    FSurface = std::make_unique<TMesh>(static_cast<int>(NumU), static_cast<int>(NumV));
  }
  // U runs fastest in the record; swapping the loops would transpose the net.
  for (int J = 0; J < NumV && NumU > 0; ++J)
    for (int I = 0; I < NumU; ++I) {
      TMVector P;
      if (!D.ReadFloat(P.X) || !D.ReadFloat(P.Y) || !D.ReadFloat(P.Z))
        throw EACISFormatError("TACISBSplineSurface.Parse - Control point (" + std::to_string(I) + ", " +
                               std::to_string(J) + ") is missing or not a number");
      double Weight = 1;
      if (Rational) D.ReadFloat(Weight);
      TRPoint* Point = FSurface->GetPoint(I, J);
      Point->X = P.X;
      Point->Y = P.Y;
      Point->Z = P.Z;
      Point->R = Weight;
    }
  auto* Surface = dynamic_cast<TBSplineSurface*>(FSurface.get());
  if (Rational && Surface != nullptr && NumU > 1 && NumV > 1) {
    // Worked out once before the approximation, so the report names the same tolerance that was
    // used.
    const double Tolerance = RationalTolerance(Surface->Size());
    ReportRationalApproximation("rational B-spline surface", *FElement,
                                ApproximateInRecord([&] { return ApproximateRationalSurface(*Surface, Tolerance); }),
                                Tolerance);
  } else {
    for (int J = 0; J < NumV && NumU > 0; ++J)
      for (int I = 0; I < NumU; ++I) FSurface->GetPoint(I, J)->R = 1;
  }
}

// ---------------------------------------------------------------------------------------------
// TACISFile

TACISFile::TACISFile() = default;

TACISFile::~TACISFile() { Clear(); }

// Leaves nothing of an earlier load, which the second attempt in LoadFromLines depends on. The
// elements refer to sub-records and the body list refers to elements, so none of these may be kept
// without the others.
void TACISFile::Clear() {
  FBodies.clear();
  FElements.clear();
  FSubTypes.clear();
  FWalked.clear();
  FSubTypeDepth = 0;
}

// The index is the place the record will take in the list, so the caller has to append it before
// creating another. Unknown types get a plain element: dropping them would shift the numbers that
// pointers use.
std::unique_ptr<TACISElement> TACISFile::CreateElement(const std::string& AType, std::string ADefinition, int ALine) {
  const int Index = ElementCount();
  std::string D = std::move(ADefinition);
  if (AType == "point") return std::make_unique<TACISPoint>(*this, std::move(D), Index, ALine);
  if (AType == "straight-curve") return std::make_unique<TACISStraight>(*this, std::move(D), Index, ALine);
  if (AType == "intcurve-curve") return std::make_unique<TACISIntCurve>(*this, std::move(D), Index, ALine);
  if (AType == "vertex") return std::make_unique<TACISVertex>(*this, std::move(D), Index, ALine);
  if (AType == "edge") return std::make_unique<TACISEdge>(*this, std::move(D), Index, ALine);
  if (AType == "coedge") return std::make_unique<TACISCoEdge>(*this, std::move(D), Index, ALine);
  if (AType == "loop") return std::make_unique<TACISLoop>(*this, std::move(D), Index, ALine);
  if (AType == "face") return std::make_unique<TACISFace>(*this, std::move(D), Index, ALine);
  if (AType == "wire") return std::make_unique<TACISWire>(*this, std::move(D), Index, ALine);
  if (AType == "shell") return std::make_unique<TACISShell>(*this, std::move(D), Index, ALine);
  if (AType == "lump") return std::make_unique<TACISLump>(*this, std::move(D), Index, ALine);
  if (AType == "body") return std::make_unique<TACISBody>(*this, std::move(D), Index, ALine);
  if (AType == "transform") return std::make_unique<TACISTransform>(*this, std::move(D), Index, ALine);
  if (AType == "plane-surface") return std::make_unique<TACISPlane>(*this, std::move(D), Index, ALine);
  if (AType == "spline-surface") return std::make_unique<TACISSplineSurface>(*this, std::move(D), Index, ALine);
  return std::make_unique<TACISElement>(*this, std::move(D), Index, ALine);
}

TACISSubType* TACISFile::CreateSubType(const std::string& AName) {
  std::unique_ptr<TACISSubType> SubType;
  if (AName == "exactcur" || AName == "parcur" || AName == "surfintcur")
    SubType = std::make_unique<TACISBSplineCurve>();
  else if (AName == "exactsur")
    SubType = std::make_unique<TACISBSplineSurface>();
  else
    SubType = std::make_unique<TACISSubType>();
  // The number equals the place in the list, which is what lets SubTypeByNumber look it up
  // directly.
  SubType->Number = SubTypeCount();
  FSubTypes.push_back(std::move(SubType));
  return FSubTypes.back().get();
}

TACISSubType* TACISFile::SubTypeByNumber(int N) const {
  if (N < 0 || N >= SubTypeCount()) return nullptr;
  return GetSubType(N);
}

// Runs in file order, so a reference finds the sub-records of earlier records; a number not
// reached yet gives null. A format error is passed on with the record's index, type and line.
void TACISFile::ParseElements() {
  for (const std::unique_ptr<TACISElement>& Element : FElements) {
    try {
      Element->Parse();
    } catch (const EACISFormatError& E) {
      throw EACISFormatError(E.Message() + ", in record " + std::to_string(Element->Index()) + " " +
                             Quoted(Element->TypeWord()) + " at line " + std::to_string(Element->Line()));
    }
  }
}

// Reads all lines before any is parsed, because LoadFromLines may have to go through them twice.
void TACISFile::LoadFromFile(const std::string& AFileName) {
  std::ifstream F(AFileName, std::ios::binary);
  if (!F) throw EInOutError(LastIOResultMessage(2) + " " + AFileName);
  std::vector<std::string> Lines;
  for (std::string L; std::getline(F, L);) Lines.push_back(std::move(L));
  if (F.bad()) throw EInOutError(LastIOResultMessage(2) + " " + AFileName);
  LoadFromLines(Lines);
}

void TACISFile::LoadFromLines(const std::vector<std::string>& ALines) {
  FCompactLayout = false;
  try {
    LoadRecords(ALines);
  } catch (const EACISFormatError& E) {
    // The version is known here if the first line could be read. If it could not, FMajorVersion is
    // still 0 and the error goes out without a second attempt.
    if (FMajorVersion < 11) throw;
    // Writers of these versions lay the topology records out in two ways: the other one.
    FCompactLayout = true;
    try {
      LoadRecords(ALines);
    } catch (const EACISFormatError&) {
      // Reports the error of the first layout, not that of the second.
      throw EACISFormatError(E.Message() + "; the records of SAT version " +
                             std::to_string(FMajorVersion * 100 + FMinorVersion) + " cannot be read in either layout");
    }
  }
}

void TACISFile::LoadRecords(const std::vector<std::string>& ALines) {
  Clear();
  FMajorVersion = FMinorVersion = FRelease = 0;
  int Version = 0;
  {
    const std::string First = ALines.empty() ? std::string() : Trim(ALines[0]);
    const std::string Word = First.substr(0, First.find(' '));
    const auto [End, Error] = std::from_chars(Word.data(), Word.data() + Word.size(), Version);
    if (Word.empty() || Error != std::errc() || End != Word.data() + Word.size() || Version < 0)
      throw EACISFormatError("TACISFile.LoadFromFile - The first line holds no ACIS save version, line 1");
  }
  // 700 gives version 7.0 and 1106 gives 11.6. The version decides how many words the parsers
  // skip, so it must be set before the records are parsed.
  FMajorVersion = Version / 100;
  FMinorVersion = Version % 100;
  // Records start on the fourth line for major versions above 1 and on the second line otherwise.
  size_t Next = FMajorVersion > 1 ? 3 : 1;
  std::string Buffer;
  int BufferLine = 0;
  for (size_t I = Next; I < ALines.size(); ++I) {
    const std::string Line = Trim(ALines[I]);
    if (Buffer.empty() && Line.empty()) continue;
    if (Buffer.empty()) {
      Buffer = Line;
      BufferLine = static_cast<int>(I) + 1;
    } else {
      // The blank keeps the last word of one line and the first of the next apart.
      Buffer += ' ';
      Buffer += Line;
    }
    // Only the line just added can complete the record.
    if (Line.find('#') == std::string::npos) continue;
    // A record may begin with its own number, as in "-12 body $-1 #". That word is dropped so that
    // the type comes first; pointers use the place in the list and not this number.
    if (!Buffer.empty() && Buffer[0] == '-') {
      const size_t Blank = Buffer.find(' ');
      Buffer = Blank == std::string::npos ? std::string() : Trim(Buffer.substr(Blank + 1));
    }
    const std::string Type = Buffer.substr(0, Buffer.find(' '));
    FElements.push_back(CreateElement(Type, std::move(Buffer), BufferLine));
    // A string that has been moved from may hold anything, and the tests for an empty buffer above
    // need it to be empty. Text after the last '#' stays in the buffer and is not made into a
    // record.
    Buffer.clear();
  }
  // Parsing waits until all records exist, since pointers may lead forward, and collecting waits
  // until all are parsed.
  ParseElements();
  for (const std::unique_ptr<TACISElement>& Element : FElements)
    if (auto* Body = dynamic_cast<TACISBody*>(Element.get())) FBodies.push_back(Body);
  for (TACISBody* Body : FBodies) Body->Collect();
}

} // namespace hulvane
