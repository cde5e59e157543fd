/*
 * Reads and writes the command script through one owning entity list and two lists of bare point
 * pointers, one for keypoints and one for nodes. Loading splits a line into fields, picks a parse
 * method by command word and field count, and finds referenced points by their numbers in the
 * file. Only after the last line are the points sorted by location and renumbered. The builders
 * instead look points up by location, so shared corners become shared points. Saving walks the
 * owning list, and each curve or element writes its points ahead of itself.
 */
#include "exchange/cad/AnsysFile.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string_view>

#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/InOutError.h"
#include "foundation/ZtWinTools.h"

namespace hulvane {

namespace {

constexpr double LocationTolerance = 1e-4;

// Coordinates closer than the tolerance count as equal: 1.0 and 1.00005 give 0, while 1.0 and
// 1.0002 give -1.
int CompareCoordinate(double A, double B) {
  if (std::fabs(A - B) < LocationTolerance) return 0;
  return A < B ? -1 : 1;
}

std::vector<std::string> Fields(const std::string& ALine) {
  // Starting with one empty field means even an empty line yields a field, so LoadFromStream can
  // take element 0 unchecked. "K,,1" gives three fields with the middle one empty.
  std::vector<std::string> Result(1);
  for (char C : ALine)
    if (C == ',')
      Result.emplace_back();
    else
      Result.back() += C;
  // Trimming lets the ", " that point sets write between their numbers read back.
  for (std::string& Field : Result) Field = Trim(Field);
  return Result;
}

int Number(const std::string& AText) { return StrToInt(AText); }

// A command this reader takes, or the beginning of one (a file may be cut inside the word).
bool IsCommandBeginning(const std::string& AWord) {
  const std::string Word = UpperCase(AWord);
  // The empty word begins every command, so without this test a blank last line would pass for a
  // cut one. "LA" counts as the beginning of LARC; "LARCX" does not.
  if (Word.empty()) return false;
  for (const char* Command : {"K", "N", "L", "LSTR", "LARC", "E", "A"})
    if (std::string_view(Command).starts_with(Word)) return true;
  return false;
}

// Reads fields 2 to 4, so the caller must already have checked that there are five.
TMVector Location(const std::vector<std::string>& AFields) {
  return {TextToFloat(AFields[2]), TextToFloat(AFields[3]), TextToFloat(AFields[4])};
}

} // namespace

int CompareAnsysLocation(const TMVector& A, const TMVector& B) {
  // The first coordinate that differs decides. (5,0,0) comes before (0,1,0): Z ties, Y gives -1,
  // and the larger X is never looked at.
  if (int C = CompareCoordinate(A.Z, B.Z)) return C;
  if (int C = CompareCoordinate(A.Y, B.Y)) return C;
  return CompareCoordinate(A.X, B.X);
}

// ---- entities

void TAnsysEntity::WriteToFile(std::ostream& F) {
  // A point shared by several curves is thus defined once, ahead of the first curve that uses it.
  if (FWrittenToFile) return;
  WriteEntity(F);
  FWrittenToFile = true;
}

// Takes the point out of its list, which would otherwise keep a pointer to a destroyed object.
// Points already unlinked by Clear or Delete skip this.
TAnsysPoint::~TAnsysPoint() {
  if (FSortPoints) FSortPoints->Delete(this);
}

// Produces the five fields that TAnsysFile::Add expects of a point: keypoint 3 at (1, 2.5, 0)
// becomes "K,3,1,2.5,0".
void TAnsysPoint::WriteNumbered(std::ostream& F, const char* AWord) {
  F << Format("%s,%d,%.15g,%.15g,%.15g", AWord, FIndex, FPoint.X, FPoint.Y, FPoint.Z) << "\r\n";
}

// Both ends go out first because the command names them by number, and ParseLine drops a line
// whose keypoints have not been defined yet.
void TAnsysLine::WriteEntity(std::ostream& F) {
  if (!FPoint1 || !FPoint2) return;
  FPoint1->WriteToFile(F);
  FPoint2->WriteToFile(F);
  F << Format("L,%d,%d", FPoint1->Index(), FPoint2->Index()) << "\r\n\r\n";
}

// The field order is start, end, centre, as ParseArc reads it, although the constructor takes the
// centre first. The radius is rounded to two decimals, so 2.718 is written as 2.72.
void TAnsysArc::WriteEntity(std::ostream& F) {
  if (!FCentrePoint || !FStartPoint || !FEndPoint) return;
  FStartPoint->WriteToFile(F);
  FEndPoint->WriteToFile(F);
  FCentrePoint->WriteToFile(F);
  F << Format("LARC,%d,%d,%d,%.2f", FStartPoint->Index(), FEndPoint->Index(), FCentrePoint->Index(), FRadius)
    << "\r\n\r\n";
}

// Setting place 4 of a set of two grows it to five, leaving places 2 and 3 null. A negative index
// is ignored.
void TAnsysPointSet::SetPoint(int Index, TAnsysPoint* APoint) {
  if (Index < 0) return;
  if (Index >= Count()) FList.resize(static_cast<size_t>(Index) + 1, nullptr);
  FList[static_cast<size_t>(Index)] = APoint;
}

// Empty places are skipped and the rest close up in order: an area holding keypoint 4, an empty
// place and keypoint 7 writes "A, 4, 7".
void TAnsysPointSet::WriteEntity(std::ostream& F) {
  for (TAnsysPoint* P : FList)
    if (P) P->WriteToFile(F);
  std::string Line = FWord;
  for (TAnsysPoint* P : FList)
    if (P) Line += ", " + std::to_string(P->Index());
  F << Line << "\r\n";
}

// ---- point lists

TAnsysPoints::~TAnsysPoints() { Clear(); }

// A point's number is its position plus one. Points before AFrom keep theirs, so callers pass the
// first position that changed.
void TAnsysPoints::Renumber(int AFrom) {
  for (int I = std::max(AFrom, 0); I < Count(); ++I) FList[static_cast<size_t>(I)]->FIndex = I + 1;
}

// The numbered case finds its place by binary search and so relies on the list being in number
// order. A point refused as a duplicate keeps a null FSortPoints, so its destructor leaves this
// list alone.
void TAnsysPoints::Add(TAnsysPoint* APoint) {
  if (APoint->FIndex < 0) {
    FList.push_back(APoint);
    APoint->FIndex = Count();
    APoint->FSortPoints = this;
    return;
  }
  const TIndexInfo Info = IndexInfo(APoint->FIndex);
  if (Info.Exists) return;
  FList.insert(FList.begin() + Info.Index, APoint);
  APoint->FSortPoints = this;
}

// Needs the list in location order, as Sort leaves it. Inserting shifts later numbers: with points
// at Z 0 and 2 numbered 1 and 2, one at Z 1 becomes 2 and the last becomes 3. Curves hold
// pointers, not numbers, so they follow the change.
TAnsysPoint* TAnsysPoints::Add(const TMVector& APoint) {
  const TIndexInfo Info = IndexInfo(APoint);
  if (Info.Exists) return FList[static_cast<size_t>(Info.Index)];
  std::unique_ptr<TAnsysPoint> Made = CreatePoint();
  TAnsysPoint* Point = Made.get();
  Point->FPoint = APoint;
  Point->FSortPoints = this;
  // The file takes ownership here; the raw pointer stays good because only the owner moves, not
  // the point.
  FAnsysFile->Add(std::move(Made));
  FList.insert(FList.begin() + Info.Index, Point);
  Renumber(Info.Index);
  return Point;
}

// When the number is absent, Index is the place to insert it. Among 10, 20, 30, a search for 20
// gives 1 and true, for 25 gives 2 and false.
TIndexInfo TAnsysPoints::IndexInfo(int ANumber) const {
  const auto Found = std::lower_bound(FList.begin(), FList.end(), ANumber,
                                      [](const TAnsysPoint* P, int N) { return P->FIndex < N; });
  return {static_cast<int>(Found - FList.begin()), Found != FList.end() && (*Found)->FIndex == ANumber};
}

TIndexInfo TAnsysPoints::IndexInfo(const TMVector& APoint) const {
  const auto Found = std::lower_bound(FList.begin(), FList.end(), APoint, [](const TAnsysPoint* P, const TMVector& V) {
    return CompareAnsysLocation(P->FPoint, V) < 0;
  });
  return {static_cast<int>(Found - FList.begin()),
          Found != FList.end() && CompareAnsysLocation((*Found)->FPoint, APoint) == 0};
}

TAnsysPoint* TAnsysPoints::FindIndex(int ANumber) const {
  const TIndexInfo Info = IndexInfo(ANumber);
  return Info.Exists ? FList[static_cast<size_t>(Info.Index)] : nullptr;
}

// Afterwards numbers and locations rise together, so both binary searches work. Points at one
// location are not merged; the stable sort keeps them in their former order.
void TAnsysPoints::Sort() {
  std::stable_sort(FList.begin(), FList.end(), [](const TAnsysPoint* A, const TAnsysPoint* B) {
    return CompareAnsysLocation(A->FPoint, B->FPoint) < 0;
  });
  Renumber(0);
}

// Clearing the back link keeps the point's destructor from coming here again. The point itself
// lives on in the file, and those after it move down one number.
void TAnsysPoints::Delete(int Index) {
  if (Index < 0 || Index >= Count()) return;
  FList[static_cast<size_t>(Index)]->FSortPoints = nullptr;
  FList.erase(FList.begin() + Index);
  Renumber(Index);
}

// Searches by identity, not location, because a loaded list may hold two points at the same place.
void TAnsysPoints::Delete(TAnsysPoint* APoint) {
  const auto Found = std::find(FList.begin(), FList.end(), APoint);
  if (Found != FList.end()) Delete(static_cast<int>(Found - FList.begin()));
}

void TAnsysPoints::Clear() {
  for (TAnsysPoint* P : FList) P->FSortPoints = nullptr;
  FList.clear();
}

// These overrides decide which kind of point the shared Add makes, which is what the casts in
// AddKeyPoint and AddNode rest on.
std::unique_ptr<TAnsysPoint> TAnsysKeyPoints::CreatePoint() { return std::make_unique<TAnsysKeyPoint>(nullptr); }
std::unique_ptr<TAnsysPoint> TAnsysNodes::CreatePoint() { return std::make_unique<TAnsysNode>(nullptr); }

// ---- the file

TAnsysFile::TAnsysFile() = default;

TAnsysFile::~TAnsysFile() { Clear(); }

void TAnsysFile::Clear() {
  // The point lists go first to unlink every point; otherwise each point destroyed with FList
  // would search its list and renumber the rest.
  FKeyPoints.Clear();
  FNodePoints.Clear();
  FList.clear();
  FMarineComment.clear();
}

// The returned pointer survives growth of FList, since the entities are allocated separately, and
// ends with Clear.
TAnsysEntity* TAnsysFile::Add(std::unique_ptr<TAnsysEntity> AEntity) {
  FList.push_back(std::move(AEntity));
  return FList.back().get();
}

int TAnsysFile::IndexOf(const TAnsysEntity* AEntity) const {
  for (int I = 0; I < Count(); ++I)
    if (FList[static_cast<size_t>(I)].get() == AEntity) return I;
  return -1;
}

void TAnsysFile::LoadFromFile(const std::string& AFileName) {
  std::ifstream F(AFileName, std::ios::binary);
  if (!F) throw EInOutError(LastIOResultMessage(2) + " " + AFileName);
  LoadFromStream(F);
}

void TAnsysFile::LoadFromStream(std::istream& F) {
  Clear();
  std::string Line;
  int LineNo = 0;
  while (std::getline(F, Line)) {
    ++LineNo;
    // Writers end every line: a last one without its end may have been cut anywhere.
    const bool Ended = !F.eof();
    if (!Line.empty() && Line.back() == '\r') Line.pop_back();
    // The length test ensures something stands between the marks. "!Deck:" sets the comment to
    // "Deck" for the lines and areas that follow, until the next such line.
    if (Line.size() >= 3 && Line.front() == '!' && Line.back() == ':')
      FMarineComment = Trim(Line.substr(1, Line.size() - 2));
    else {
      bool Taken = false;
      try {
        Taken = Add(Line);
      } catch (const Exception& E) {
        throw EReadError(Format("%s, line %d", E.Message(), LineNo));
      }
      // An unended "K,3,1.0" or "LAR" is an error, but an unended "L,1,2" has all its fields and
      // is taken. Ended lines that are not taken are passed over as other commands.
      if (!Taken && !Ended && IsCommandBeginning(Fields(Line)[0]))
        throw EReadError(Format("ANSYS: the file was cut short inside its last command, line %d", LineNo));
    }
  }
  // Sorting has to wait for the last line: it renumbers the points, and commands still to come
  // refer to them by the numbers in the file.
  FKeyPoints.Sort();
  FNodePoints.Sort();
}

void TAnsysFile::SaveToFile(const std::string& AFileName) {
  std::ofstream F(AFileName, std::ios::binary);
  if (!F) throw EInOutError(LastIOResultMessage() + " " + AFileName);
  SaveToStream(F);
  // Buffered output may fail only when it is pushed out, so success is judged after the flush.
  if (!F.flush()) throw EInOutError(LastIOResultMessage() + " " + AFileName);
}

// None of the fixed opening and closing lines has the shape of a command that Add takes, so
// loading a saved script passes over them.
void TAnsysFile::SaveToStream(std::ostream& F) {
  F << "/BATCH\r\n/NOPR\r\n/COM, Tarno/Hulvane Ansys Interface - Version 1.0\r\n/PREP7\r\n\r\n";
  // Points are written by the lines, arcs and elements that use them.
  for (size_t I = 0; I < FList.size(); ++I)
    if (FList[I]->DirectFileWrite()) FList[I]->WriteToFile(F);
  F << "\r\nFINI\r\nSAVE\r\n/GOPR\r\n/EXIT,MODEL,HULVANE\r\n";
}

// The field count is part of the match: "N,1,0,0,0,90" has six fields and is not taken. True means
// the shape fitted, even when the parse method then drops the command for an unknown point.
bool TAnsysFile::Add(const std::string& ALine) {
  const std::vector<std::string> F = Fields(ALine);
  if (F.size() < 2) return false;
  const std::string Command = UpperCase(F[0]);
  if (Command == "K" && F.size() == 5)
    ParseKeyPoint(F);
  else if (Command == "N" && F.size() == 5)
    ParseNode(F);
  else if ((Command == "L" || Command == "LSTR") && F.size() == 3)
    ParseLine(F);
  else if (Command == "LARC" && F.size() == 5)
    ParseArc(F);
  else if (Command == "E" && F.size() >= 4)
    ParseElement(F);
  else if (Command == "A" && F.size() >= 4)
    ParseArea(F);
  else
    return false;
  return true;
}

void TAnsysFile::ParseKeyPoint(const std::vector<std::string>& AFields) {
  auto Point = std::make_unique<TAnsysKeyPoint>(this);
  // The number must be set before the list sees the point, or it would be treated as unnumbered
  // and appended.
  Point->FIndex = Number(AFields[1]);
  Point->FPoint = Location(AFields);
  FKeyPoints.Add(Point.get());
  Add(std::move(Point));
}

void TAnsysFile::ParseNode(const std::vector<std::string>& AFields) {
  auto Point = std::make_unique<TAnsysNode>(this);
  Point->FIndex = Number(AFields[1]);
  Point->FPoint = Location(AFields);
  FNodePoints.Add(Point.get());
  Add(std::move(Point));
}

void TAnsysFile::ParseLine(const std::vector<std::string>& AFields) {
  auto* P1 = static_cast<TAnsysKeyPoint*>(FKeyPoints.FindIndex(Number(AFields[1])));
  auto* P2 = static_cast<TAnsysKeyPoint*>(FKeyPoints.FindIndex(Number(AFields[2])));
  if (!P1 || !P2) return;
  Add(std::make_unique<TAnsysLine>(this, P1, P2))->SetComment(FMarineComment);
}

void TAnsysFile::ParseArc(const std::vector<std::string>& AFields) {
  auto* Start = static_cast<TAnsysKeyPoint*>(FKeyPoints.FindIndex(Number(AFields[1])));
  auto* End = static_cast<TAnsysKeyPoint*>(FKeyPoints.FindIndex(Number(AFields[2])));
  auto* Centre = static_cast<TAnsysKeyPoint*>(FKeyPoints.FindIndex(Number(AFields[3])));
  // Read before the points are checked, so a bad radius raises its error even for an arc that
  // would be dropped.
  const double Radius = TextToFloat(AFields[4]);
  if (!Start || !End || !Centre) return;
  Add(std::make_unique<TAnsysArc>(this, Centre, Start, End, Radius));
}

void TAnsysFile::ParseElement(const std::vector<std::string>& AFields) {
  auto Element = std::make_unique<TAnsysElement>(this);
  for (size_t I = 1; I < AFields.size(); ++I) {
    TAnsysPoint* Node = FNodePoints.FindIndex(Number(AFields[I]));
    // One unknown node drops the whole element, which is freed on return; it never reached the
    // file's list.
    if (!Node) return;
    Element->Add(Node);
  }
  Add(std::move(Element));
}

void TAnsysFile::ParseArea(const std::vector<std::string>& AFields) {
  auto Area = std::make_unique<TAnsysArea>(this);
  for (size_t I = 1; I < AFields.size(); ++I) {
    TAnsysPoint* Point = FKeyPoints.FindIndex(Number(AFields[I]));
    if (!Point) return;
    Area->Add(Point);
  }
  Area->SetComment(FMarineComment);
  Add(std::move(Area));
}

TAnsysKeyPoint* TAnsysFile::AddKeyPoint(const TMVector& APoint) {
  return static_cast<TAnsysKeyPoint*>(FKeyPoints.Add(APoint));
}

TAnsysNode* TAnsysFile::AddNode(const TMVector& APoint) { return static_cast<TAnsysNode*>(FNodePoints.Add(APoint)); }

// Lines (0,0,0)-(1,0,0) and (1,0,0)-(1,1,0) end up with three keypoints, the middle one shared.
TAnsysLine* TAnsysFile::AddLine(const TMVector& P1, const TMVector& P2) {
  TAnsysKeyPoint* K1 = AddKeyPoint(P1);
  TAnsysKeyPoint* K2 = AddKeyPoint(P2);
  return static_cast<TAnsysLine*>(Add(std::make_unique<TAnsysLine>(this, K1, K2)));
}

TAnsysArc* TAnsysFile::AddArc(const TMVector& ACentre, const TMVector& AStart, const TMVector& AEnd, double ARadius) {
  TAnsysKeyPoint* Centre = AddKeyPoint(ACentre);
  TAnsysKeyPoint* Start = AddKeyPoint(AStart);
  TAnsysKeyPoint* End = AddKeyPoint(AEnd);
  return static_cast<TAnsysArc*>(Add(std::make_unique<TAnsysArc>(this, Centre, Start, End, ARadius)));
}

// Nodes keep the order of APoints, and a repeated location puts the same node in twice.
TAnsysElement* TAnsysFile::AddElement(const std::vector<TMVector>& APoints) {
  auto Element = std::make_unique<TAnsysElement>(this);
  for (const TMVector& P : APoints) Element->Add(AddNode(P));
  return static_cast<TAnsysElement*>(Add(std::move(Element)));
}

} // namespace hulvane
