/*
 * Groups equal knots into runs, formats their labels and holds the state behind three knot
 * dialogs. Each dialog model is loaded with either a surface or a curve and clears the other
 * pointer, and that choice decides whether directions are U and V or just T. The models keep plain
 * pointers, so the loaded object must outlive their use. Accept then leaves the outcome in public
 * fields for the caller to apply; nothing here changes the range, knots or order of the curve or
 * surface itself.
 */
#include "entities/curves/KnotTools.h"

#include <algorithm>
#include <cstdio>

#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "kernel/BSpline.h"
#include "kernel/BSplineSurface.h"
#include "view3d/GLRoutines.h"

namespace hulvane {

namespace {

constexpr const char* KnotNumberError = "Unable to convert text to number";

// An index outside the knot vector answers 0 instead of reading past its end.
double CurveKnotAt(const TBSpline& ACurve, int Index) {
  const std::vector<double>& K = ACurve.Knots();
  return Index >= 0 && Index < static_cast<int>(K.size()) ? K[Index] : 0.0;
}

} // namespace

// Values are compared exactly, so knots that differ only by rounding form separate runs. Knots 0 0
// 0 1 2 2 give value 0 three times at 0 to 2, value 1 once at 3, and value 2 twice at 4 to 5. A
// Count of zero gives no runs.
std::vector<TKnotRun> KnotRuns(const std::function<double(int)>& Knot, int Count) {
  std::vector<TKnotRun> Runs;
  for (int I = 0; I < Count;) {
    const double Value = Knot(I);
    int J = I + 1;
    while (J < Count && Knot(J) == Value) ++J;
    Runs.push_back({Value, J - I, I, J - 1});
    I = J;
  }
  return Runs;
}

// Value 0.5 with multiplicity 3 and prefix "U=" gives "U=0.5(x3)".
std::string KnotRunLabel(double Value, int Multiplicity, const std::string& Prefix) {
  char Text[64];
  if (Multiplicity == 1)
    std::snprintf(Text, sizeof Text, "%0.6g", Value);
  else
    std::snprintf(Text, sizeof Text, "%0.6g(x%d)", Value, Multiplicity);
  return Prefix + Text;
}

void KnotLabelOut(const TMVector& Point, double DX, int HAlign, int VAlign, const std::string& Text,
                  IGraphics& View) {
  if (GLContextCurrent())
    TextOutAligned(Point, DX, 0, HAlign, VAlign, Text, View);
  else
    View.TextOut(Point.X, Point.Y, Point.Z, Text);
}

double KnotDialogNumber(const std::string& Text) {
  double Value = 0;
  if (!TryTextToFloat(Text, Value)) throw Exception(KnotNumberError);
  return Value;
}

// ---- reparameterisation

void TKnotParameterisationModel::LoadInfo(TTType ADirection, TBSplineSurface& ASurface) {
  FSurface = &ASurface;
  FCurve = nullptr;
  // The knots are calculated before the dialog asks for the range through MinText and MaxText.
  FSurface->CalcKnots();
  FDirection = ADirection == ttV ? ttV : ttU;
}

void TKnotParameterisationModel::LoadInfo(TBSpline& ACurve) {
  FSurface = nullptr;
  FCurve = &ACurve;
  FCurve->CalcKnot();
  FDirection = ttT;
}

std::vector<std::string> TKnotParameterisationModel::Directions() const {
  if (FSurface != nullptr) return {"U", "V"};
  return {"T"};
}

int TKnotParameterisationModel::DirectionIndex() const { return FDirection == ttV ? 1 : 0; }

TTType TKnotParameterisationModel::DirectionAt(int Index) const {
  if (FSurface == nullptr) return ttT;
  return Index == 1 ? ttV : ttU;
}

std::string TKnotParameterisationModel::MinText(TTType ADirection) const {
  if (FSurface != nullptr) return FloatToStr(ADirection == ttV ? FSurface->MinV() : FSurface->MinU());
  return FCurve != nullptr ? FloatToStr(FCurve->MinT()) : "";
}

std::string TKnotParameterisationModel::MaxText(TTType ADirection) const {
  if (FSurface != nullptr) return FloatToStr(ADirection == ttV ? FSurface->MaxV() : FSurface->MaxU());
  return FCurve != nullptr ? FloatToStr(FCurve->MaxT()) : "";
}

void TKnotParameterisationModel::Accept(int ADirectionIndex, const std::string& AMinText,
                                        const std::string& AMaxText, int& AFailedField) {
  AFailedField = 0;
  if (FSurface != nullptr) FDirection = DirectionAt(ADirectionIndex);
  double Min = 0, Max = 0;
  // The field number is set before each conversion, so it still names the box when the exception
  // leaves this method. "0" and "abc" leave 2; "3" and "3" both convert, and the range error is
  // raised with 0.
  AFailedField = 1;
  Min = KnotDialogNumber(AMinText);
  AFailedField = 2;
  Max = KnotDialogNumber(AMaxText);
  AFailedField = 0;
  if (Min >= Max) throw Exception("Maximum parameter must be greater than minimum parameter");
  // Stored only after both numbers convert and are in order, so a failed attempt keeps the
  // previous range, though FDirection may already have changed.
  FMinT = Min;
  FMaxT = Max;
}

// ---- knot value

void TKnotValueModel::LoadInfo(TBSplineSurface& ASurface, TTType ADirection, int AOption) {
  FSurface = &ASurface;
  FCurve = nullptr;
  FOption = AOption;
  FSurface->CalcKnots();
  FDirection = ADirection == ttV ? ttV : ttU;
  // Comes last because listing reads the knots through the pointer and needs them calculated.
  ListKnots(FDirection);
}

void TKnotValueModel::LoadInfo(TBSpline& ACurve, int AOption) {
  FSurface = nullptr;
  FDirection = ttT;
  FCurve = &ACurve;
  FOption = AOption;
  FCurve->CalcKnot();
  ListKnots(ttT);
}

std::string TKnotValueModel::Caption() const {
  return FOption == 1 ? "Subdivide at Parameter" : "Insert Knot Value";
}

std::vector<std::string> TKnotValueModel::Directions() const {
  if (FSurface != nullptr) return {"U", "V"};
  return {"T"};
}

int TKnotValueModel::DirectionIndex() const { return FDirection == ttV ? 1 : 0; }

TTType TKnotValueModel::DirectionAt(int Index) const {
  if (FSurface == nullptr) return ttT;
  return Index == 1 ? ttV : ttU;
}

double TKnotValueModel::KnotOf(TTType ADirection, int Index) const {
  if (FSurface != nullptr) return ADirection == ttV ? FSurface->KnotV(Index) : FSurface->KnotU(Index);
  return FCurve != nullptr ? CurveKnotAt(*FCurve, Index) : 0.0;
}

double TKnotValueModel::MinOf(TTType ADirection) const {
  if (FSurface != nullptr) return ADirection == ttV ? FSurface->MinV() : FSurface->MinU();
  return FCurve != nullptr ? FCurve->MinT() : 0.0;
}

double TKnotValueModel::MaxOf(TTType ADirection) const {
  if (FSurface != nullptr) return ADirection == ttV ? FSurface->MaxV() : FSurface->MaxU();
  return FCurve != nullptr ? FCurve->MaxT() : 0.0;
}

// Builds the pick list from the knots at 0-based positions K to N, while the labels count from 1.
// With N = 7, K = 4 and knots 0 0 0 0 1 1 2 3 3 3 3, positions 4 to 7 hold 1 1 2 3. The items
// become "[5 - 6] 1" and "[7] 2", and the run of 3 reaches position N and ends the loop.
void TKnotValueModel::ListKnots(TTType ADirection) {
  FItems.clear();
  int N = 0, K = 0;
  if (FSurface != nullptr) {
    N = ADirection == ttV ? FSurface->NumV() : FSurface->NumU();
    K = ADirection == ttV ? FSurface->OrderV() : FSurface->OrderU();
  } else if (FCurve != nullptr) {
    N = FCurve->Count();
    K = FCurve->Order();
  }
  // Keeps the count N - K + 1 at one or more; with nothing loaded N is 0 and the list stays empty.
  if (N > 0 && K >= 0 && K <= N) {
    // The knots K .. N; the run that holds knot N is the end of the range and is not offered.
    const std::vector<TKnotRun> Runs =
        KnotRuns([this, ADirection, K](int I) { return KnotOf(ADirection, K + I); }, N - K + 1);
    for (const TKnotRun& Run : Runs) {
      if (Run.Last + K >= N) break;
      const int First = Run.First + K + 1, Last = Run.Last + K + 1;
      char Text[96];
      if (First == Last)
        std::snprintf(Text, sizeof Text, "[%d] %0.6g", First, Run.Value);
      else
        std::snprintf(Text, sizeof Text, "[%d - %d] %0.6g", First, Last, Run.Value);
      FItems.push_back({Text, Last});
    }
  }
  // After relisting, no item is picked, so Accept must read the text until Select is called.
  FChanged = true;
}

void TKnotValueModel::Select(int ItemIndex) {
  if (ItemIndex < 0 || ItemIndex >= static_cast<int>(FItems.size())) return;
  // LastIndex is 1-based, hence the minus one. The lookup uses FDirection, so the items must have
  // been listed for that same direction.
  FKnot = KnotOf(FDirection, FItems[ItemIndex].LastIndex - 1);
  FChanged = false;
}

// "[5] 0.25" becomes " 0.25" with Removed 3: the blank after the bracket stays. Without a complete
// pair of brackets the text comes back unchanged and Removed is 0.
std::string TKnotValueModel::StripIndex(const std::string& Text, int& Removed) {
  Removed = 0;
  const size_t Open = Text.find('[');
  if (Open == std::string::npos) return Text;
  const size_t Close = Text.find(']', Open);
  if (Close == std::string::npos) return Text;
  Removed = static_cast<int>(Close - Open + 1);
  std::string Result = Text;
  Result.erase(Open, Close - Open + 1);
  return Result;
}

std::string TKnotValueModel::Accept(int ADirectionIndex, const std::string& AText) {
  if (FSurface != nullptr) FDirection = DirectionAt(ADirectionIndex);
  // A picked knot skips the conversion and keeps its full precision, which the six-digit label
  // could lose.
  if (FChanged) FKnot = KnotDialogNumber(AText);
  const double Min = MinOf(FDirection), Max = MaxOf(FDirection);
  // Both ends of the range are accepted. A rejected value stays in FKnot, so the caller must look
  // at the returned text before using it.
  if (FKnot >= Min && FKnot <= Max) return "";
  char Text[160];
  std::snprintf(Text, sizeof Text, "Knot value is out side the range of the knot vector [%0.3f, %0.3f]", Min, Max);
  return Text;
}

// ---- raise degree

void TKnotRaiseDegreeModel::LoadInfo(TBSplineSurface& ASurface, TTType ADirection) {
  FCurve = nullptr;
  FSurface = &ASurface;
  FDirection = ADirection == ttV ? ttV : ttU;
}

void TKnotRaiseDegreeModel::LoadInfo(TBSpline& ACurve) {
  FSurface = nullptr;
  FDirection = ttT;
  FCurve = &ACurve;
}

std::vector<std::string> TKnotRaiseDegreeModel::Directions() const {
  if (FSurface != nullptr) return {"U", "V"};
  return {"T"};
}

int TKnotRaiseDegreeModel::DirectionIndex() const { return FDirection == ttV ? 1 : 0; }

TTType TKnotRaiseDegreeModel::DirectionAt(int Index) const {
  if (FSurface == nullptr) return ttT;
  return Index == 1 ? ttV : ttU;
}

int TKnotRaiseDegreeModel::CurrentOrder(TTType ADirection) const {
  if (FSurface != nullptr) return ADirection == ttV ? FSurface->OrderV() : FSurface->OrderU();
  return FCurve != nullptr ? FCurve->Order() : 0;
}

// A current order of 4 offers 5 to 10.
std::vector<int> TKnotRaiseDegreeModel::Orders(TTType ADirection) const {
  std::vector<int> Result;
  for (int Order = CurrentOrder(ADirection) + 1; Order <= HighestOrder; ++Order) Result.push_back(Order);
  return Result;
}

std::string TKnotRaiseDegreeModel::Label3() const {
  if (FSurface != nullptr) return Format("Current Order U: %d", FSurface->OrderU());
  return Format("Current Order: %d", CurrentOrder(ttT));
}

std::string TKnotRaiseDegreeModel::Label4() const {
  if (FSurface != nullptr) return Format("Current Order V: %d", FSurface->OrderV());
  return "";
}

void TKnotRaiseDegreeModel::Accept(int ADirectionIndex, int AItemIndex) {
  if (FSurface != nullptr) FDirection = DirectionAt(ADirectionIndex);
  // Reverses the numbering of Orders: with current order 4, item 0 means 5 and item 2 means 7. The
  // index is not checked here, so it must come from the list for the same direction.
  FOrder = CurrentOrder(FDirection) + 1 + AItemIndex;
}

} // namespace hulvane
