/*
 * Holds a family of plane curves in memory, converts them to and from spatial polylines, and reads
 * and writes them as line-based text. The file's curve type decides which axis is W, the position
 * shared by a curve's points, and which two are U and V, so it has to be set before polylines are
 * assigned. Reading joins the segments of a curve and marks each join as a knuckle; writing cuts
 * the curve at its inner knuckles again. The editing form is reached through a hook.
 */
#include "exchange/ship/BritFair.h"

#include <cmath>
#include <fstream>
#include <iterator>

#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/PlatformServices.h"
#include "foundation/ZtColors.h"
#include "foundation/ZtMaths.h"
#include "foundation/ZtWinTools.h"

namespace hulvane {

// The static is built on the first call, so another library may fill the hook during its own
// start-up, whatever the initialisation order.
TBritFairFormHook& BritFairFormHook() {
  static TBritFairFormHook Hook;
  return Hook;
}

std::function<TViewerColors()>& BritFairViewerColorsSource() {
  static std::function<TViewerColors()> Source;
  return Source;
}

TViewerColors DefaultBritFairColors() {
  TViewerColors Colors;
  Colors.BackgroundColor = clBlack;
  Colors.DrawColor = clWhite;
  Colors.SelectColor = clYellow;
  Colors.NonEditColor = clWhite;
  return Colors;
}

// --- curves

TBritFairPoint* TBritFairCurve::GetPoint(int Index) const {
  if (Index < 0 || Index >= Count()) throw Exception(Format("List index out of bounds (%d)", Index));
  return FList[static_cast<size_t>(Index)].get();
}

TBritFairPoint* TBritFairCurve::Add(double AU, double AV) {
  FList.push_back(std::make_unique<TBritFairPoint>(this, AU, AV));
  return FList.back().get();
}

void TBritFairCurve::Delete(int Index) {
  // Called only for its range check: erasing at an iterator outside the list would be undefined
  // behaviour.
  GetPoint(Index);
  FList.erase(FList.begin() + Index);
}

void TBritFairCurve::Assign(const TBritFairCurve& ACurve) {
  Clear();
  FW = ACurve.FW;
  for (const auto& P : ACurve.FList) Add(P->U(), P->V())->SetKnuckled(P->Knuckled());
}

void TBritFairCurve::Assign(const TPolyline& APolyline) {
  Clear();
  // A curve without a file counts as type 1. For type 2 the point (10, 3, 5) gives W = 3, U = 10,
  // V = 5; an unknown type still adds one point per polyline point, all zeros.
  const int Type = FFile != nullptr ? FFile->CurveType() : 1;
  for (int I = 0; I < APolyline.Count(); ++I) {
    const TRPoint* P = APolyline.GetPoint(I);
    double W = 0;
    double U = 0;
    double V = 0;
    switch (Type) {
    case 1: W = P->X; U = P->Y; V = P->Z; break;
    case 2: W = P->Y; U = P->X; V = P->Z; break;
    case 3: W = P->Z; U = P->X; V = P->Y; break;
    default: break;
    }
    // Only the first point sets W, so later points that lie off that plane are flattened onto it.
    if (I == 0) FW = W;
    Add(U, V);
  }
}

// The inverse of the mapping in Assign: type 2 with W = 3 and the point U = 10, V = 5 gives (10,
// 3, 5) again.
TMVector TBritFairCurve::Point3D(const TBritFairPoint& APoint) const {
  switch (FFile != nullptr ? FFile->CurveType() : 1) {
  case 1: return {FW, APoint.U(), APoint.V()};
  case 2: return {APoint.U(), FW, APoint.V()};
  case 3: return {APoint.U(), APoint.V(), FW};
  default: return {};
  }
}

void TBritFairCurve::AssignTo(TPolyline& APolyline) const {
  APolyline.Clear();
  for (const auto& P : FList) APolyline.Add(Point3D(*P));
}

TMaxMin TBritFairCurve::Size() const {
  TMaxMin Box;
  for (const auto& P : FList) UpdateMaxMin(Point3D(*P), Box);
  return Box;
}

void TBritFairCurve::Draw(IGraphics& View) const {
  if (FList.empty()) return;
  View.LineStart(Point3D(*FList.front()));
  for (size_t I = 1; I < FList.size(); ++I) View.LineNext(Point3D(*FList[I]));
  View.LineFinish();
  for (const auto& P : FList) {
    const TMVector At = Point3D(*P);
    if (P->Knuckled()) View.EditHandle(At.X, At.Y, At.Z, eiSquare);
  }
}

// --- the file

TBritFairCurve* TBritFairFile::GetCurve(int Index) const {
  if (Index < 0 || Index >= Count()) throw Exception(Format("List index out of bounds (%d)", Index));
  return FList[static_cast<size_t>(Index)].get();
}

TBritFairCurve* TBritFairFile::Add() {
  FList.push_back(std::make_unique<TBritFairCurve>(this));
  return FList.back().get();
}

void TBritFairFile::Delete(int Index) {
  GetCurve(Index);
  FList.erase(FList.begin() + Index);
}

void TBritFairFile::Assign(const TBritFairFile& AFile) {
  FName = AFile.FName;
  FCurveType = AFile.FCurveType;
  // Curves already held stay, and from here on their W, U and V are read by the copied type.
  for (const auto& C : AFile.FList) Add()->Assign(*C);
}

void TBritFairFile::Assign(const TPolylineList& AList) {
  // Drops the curves but keeps the curve type, which each new curve reads while it is being
  // assigned.
  Clear();
  for (int I = 0; I < AList.Count(); ++I) Add()->Assign(*AList.GetPolyline(I));
}

void TBritFairFile::AssignTo(TPolylineList& AList) const {
  AList.Clear();
  for (const auto& C : FList) {
    auto Line = std::make_unique<TPolyline>();
    C->AssignTo(*Line);
    AList.Add(std::move(Line));
  }
}

void TBritFairFile::LoadFromFile(const std::string& FileName) {
  // Only the curves go; name and type stay until the text replaces them. The list is already empty
  // if opening the file then fails.
  Clear();
  AppendFromFile(FileName);
}

void TBritFairFile::AppendFromFile(const std::string& FileName) {
  std::ifstream F(FileName, std::ios::binary);
  if (!F) throw EReadError("Cannot open file \"" + FileName + "\"");
  const std::string Text((std::istreambuf_iterator<char>(F)), std::istreambuf_iterator<char>());
  AppendFromText(Text);
}

// Expects the name, the type, then segments: a three-word header, two-word points and a closing
// "0". The point count in the header is not used, since a segment simply runs until the next
// header. Lines with any other number of words are passed over.
void TBritFairFile::AppendFromText(const std::string& AText) {
  size_t Start = 0;
  int LineNumber = 0;
  auto NextLine = [&](std::string& ALine) {
    if (Start >= AText.size()) return false;
    size_t End = AText.find('\n', Start);
    if (End == std::string::npos) End = AText.size();
    ALine = AText.substr(Start, End - Start);
    if (!ALine.empty() && ALine.back() == '\r') ALine.pop_back();
    Start = End + 1;
    ++LineNumber;
    return true;
  };
  auto Number = [&](const std::string& AWord) {
    double Value = 0;
    if (!TryTextToFloat(AWord, Value))
      throw EReadError("Unable to convert string to number (" + AWord + Format(") Line %d", LineNumber));
    return Value;
  };
  std::string Line;
  if (!NextLine(Line)) return;
  FName = Line;
  if (NextLine(Line)) {
    const std::vector<std::string> Words = WordList(Line);
    // Clamping before rounding keeps the result within the range of int. A blank type line leaves
    // the type as it was.
    if (!Words.empty()) FCurveType = static_cast<int>(std::lround(std::clamp(Number(Words[0]), -1e9, 1e9)));
  }
  TBritFairCurve* Current = nullptr;
  bool SkipRepeat = false;
  bool Ended = false;
  while (NextLine(Line)) {
    const std::vector<std::string> Words = WordList(Trim(Line));
    if (Words.size() == 3) {
      // Compared as text and before any number is read, otherwise the end line would start a curve
      // at W = 0. Whatever follows it is ignored.
      if (Words[0] == "0" && Words[1] == "0" && Words[2] == "0") {
        Ended = true;
        break;
      }
      const double W = Number(Words[2]);
      // -999 as third word continues the current curve. Current starts out null in each call, so a
      // segment can't be joined to a curve from an earlier text.
      if (Current != nullptr && W == -999.0) {
        // A later segment: it starts again at the knuckle that ended the one before.
        if (Current->Count() > 0) Current->Last()->SetKnuckled(true);
        // The segments (0,0) (1,0) and (1,0) (1,2) become three points with a knuckle in the
        // middle, because the repeated (1,0) is dropped.
        SkipRepeat = true;
      } else {
        Current = Add();
        Current->SetW(W);
        SkipRepeat = false;
      }
    } else if (Words.size() == 2) {
      if (SkipRepeat) {
        SkipRepeat = false;
        continue;
      }
      const double U = Number(Words[0]);
      const double V = Number(Words[1]);
      // Points before the first header are dropped, though their words must still be numbers.
      if (Current != nullptr) Current->Add(U, V);
    }
  }
  // Curves without the end line after them: the file was cut short, and the last curve read may
  // be a part of one, or more may have followed.
  if (Current != nullptr && !Ended)
    throw EReadError(Format("BritFair: the file was cut short before its end line \"0 0 0\", Line %d", LineNumber));
}

std::string TBritFairFile::SaveToText() const {
  std::string Text = FName + "\n" + Format("%2d", FCurveType) + "\n";
  for (const auto& C : FList) {
    if (C->Count() < 2) {
      GlobalConsole->Writeln(Format("Info: BritFair - the section at %0.3f has %d point(s) and is left out", C->W(),
                                    C->Count()));
      continue;
    }
    int Start = 0;
    bool FirstSegment = true;
    while (Start < C->Count() - 1) {
      // Neighbouring segments share their knuckle: five points with a knuckle at index 2 give
      // indices 0 to 2 and 2 to 4, three points each. The flags of the first and last point cut
      // nothing and so leave no trace in the text.
      int End = Start + 1;
      while (End < C->Count() - 1 && !C->GetPoint(End)->Knuckled()) ++End;
      Text += Format(" %3d %13.3f %13.3f", End - Start + 1, C->W(), FirstSegment ? C->W() : -999.0) + "\n";
      for (int I = Start; I <= End; ++I)
        Text += Format(" %13.3f %13.3f", C->GetPoint(I)->U(), C->GetPoint(I)->V()) + "\n";
      Text += "0\n";
      FirstSegment = false;
      Start = End;
    }
  }
  Text += " 0 0 0\n";
  return Text;
}

void TBritFairFile::SaveToFile(const std::string& FileName) const {
  // Built before the file is opened, because opening truncates what was there.
  const std::string Text = SaveToText();
  std::ofstream F(FileName, std::ios::binary | std::ios::trunc);
  if (!F) throw Exception("Cannot create file \"" + FileName + "\"");
  F << Text;
  // Flushing here brings out a failed write, such as on a full disk, which the stream's destructor
  // would swallow.
  if (!F.flush()) throw Exception("Cannot write file \"" + FileName + "\"");
}

void TBritFairFile::SetKnuckleAngleTolerance(double Angle) {
  for (const auto& C : FList) {
    if (C->Count() < 3) continue;
    for (int I = 1; I < C->Count() - 1; ++I) {
      const TBritFairPoint* A = C->GetPoint(I - 1);
      TBritFairPoint* B = C->GetPoint(I);
      const TBritFairPoint* D = C->GetPoint(I + 1);
      // W is the same along a curve, so directions in the (U, V) plane are enough. The points
      // (0,0), (1,0), (1,1) turn by about 1.571 and make a knuckle when Angle is 0.5.
      const TMVector D1 = NormaliseVector(TMVector{B->U() - A->U(), B->V() - A->V(), 0});
      const TMVector D2 = NormaliseVector(TMVector{D->U() - B->U(), D->V() - B->V(), 0});
      B->SetKnuckled(AngleBetweenVectors(D1, D2) > Angle);
    }
  }
}

void TBritFairFile::Edit() { Edit(DefaultBritFairColors()); }

void TBritFairFile::Edit(const TViewerColors& AViewerColors) {
  if (BritFairFormHook() && PlatformServices().HasDisplay()) BritFairFormHook()(*this, AViewerColors);
}

void TBritFairFile::Draw(IGraphics& View) const {
  for (const auto& C : FList) C->Draw(View);
}

} // namespace hulvane
