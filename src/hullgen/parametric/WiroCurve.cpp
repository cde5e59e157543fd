/*
 * Keeps curve nodes whose control points are reshaped by constraints, and the lists that hold,
 * sort and save such curves. A change to the points or constraints invalidates the curve; its next
 * update lets the constraints move the points in weight order, then evaluates the B-spline into
 * the polyline that gets drawn. Inserting or deleting a point also sends a message, on which
 * dependent curves adjust their own points and send messages in turn. Constraints are made by
 * class name from one shared list of kinds, so a kind has to be registered before a file naming it
 * is read or a curve using it is assigned.
 */
#include "hullgen/parametric/WiroCurve.h"

#include "hullgen/parametric/Constraints.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <fstream>
#include <istream>
#include <ostream>

#include "foundation/Exception.h"
#include "foundation/InOutError.h"
#include "foundation/VectorArithmetic.h"
#include "foundation/ZtWinTools.h"
#include "kernel/BSpline.h"
#include "kernel/TextBlocks.h"
#include "view3d/contracts/Graphics.h"

namespace hulvane {

namespace {

// Atomic, so constraints constructed on different threads still get different numbers.
std::atomic<uint64_t> NextConstraintSerial{1};

// The registered kinds, in registration order; the built-in kinds are there from the start.
std::vector<const TConstraintClass*>& ConstraintKinds() {
  // Built on the first call, so a registration made during static initialisation already finds the
  // built-in kinds in place. The list holds plain pointers and owns none of the kinds.
  static std::vector<const TConstraintClass*> Kinds = BuiltInConstraintKinds();
  return Kinds;
}

// The kinds' names in files of earlier versions, and the class each now makes.
struct TLegacyConstraintName {
  const char* Legacy;
  const char* Current;
};
constexpr TLegacyConstraintName LegacyConstraintNames[] = {
    {"TStraightModifier", "TStraightConstraint"}, {"TCurveModifier", "TBlendConstraint"},
    {"TKnuckleModifier", "TKnuckleConstraint"},   {"TOffsetModifier", "TOffsetConstraint"},
    {"TPlaneModifier", "TPlaneConstraint"},
};

bool IsCurve(const TNode* ANode) { return ANode && ANode->InheritsFrom(TWiroCurve::ClassInfo); }
TWiroCurve* AsCurve(TNode* ANode) { return IsCurve(ANode) ? static_cast<TWiroCurve*>(ANode) : nullptr; }

std::string TrimmedBlanks(std::string_view Text) {
  // The last position is inclusive, hence the + 1 below: for "  ab " First is 2 and Last is 3,
  // which gives two characters. Text of blanks alone gives an empty string.
  const auto First = Text.find_first_not_of(" \t\r\n");
  if (First == std::string_view::npos) return {};
  const auto Last = Text.find_last_not_of(" \t\r\n");
  return std::string(Text.substr(First, Last - First + 1));
}

int Sign(double V) { return V > 0 ? 1 : V < 0 ? -1 : 0; }

// A curve the comparison can place: points at both ends, with finite coordinates (a not-a-number
// would compare unordered with everything and leave the sort without a consistent order).
bool Sortable(const TWiroCurve* C) {
  // The coordinates tested are exactly those CompareCurves reads: the first X, the last X and the
  // last Y. A new criterion there needs its coordinate tested here as well.
  if (!C || C->Count() == 0) return false;
  const TRPoint &F = *C->First(), &L = *C->Last();
  return std::isfinite(F.X) && std::isfinite(L.X) && std::isfinite(L.Y);
}

// Orders curves for the sorts: entries that are not sortable curves after the others, keeping
// their order among themselves.
bool CurveBefore(const TWiroCurve* A, const TWiroCurve* B, const TMaxMin& Box) {
  // Two unusable entries answer false both ways round, so they count as equal. The null that
  // AsCurve gives for another kind of node is unusable too and never reaches CompareCurves.
  const bool AUsable = Sortable(A), BUsable = Sortable(B);
  if (AUsable != BUsable) return AUsable;
  if (!AUsable) return false;
  return CompareCurves(*A, *B, Box) < 0;
}

// Writes the blocks to a new file.
template <typename F>
void WriteCurveFile(const std::string& AFileName, F&& WriteBlocks) {
  std::ofstream Out = CreateBlockFile(AFileName);
  WriteBlocks(Out);
  FinishBlockFile(Out, AFileName);
}

void WriteCurveBlock(std::ostream& F, const TWiroCurve& ACurve) {
  F << '[' << ACurve.ClassName() << "]\n";
  ACurve.WriteDataToFile(F);
}

// Each curve of a list (entries that are not curves passed over) as its block and an empty line.
template <typename F>
void SaveCurveList(const std::string& AFileName, int ACount, F&& CurveAt) {
  WriteCurveFile(AFileName, [&](std::ostream& Out) {
    for (int I = 0; I < ACount; ++I)
      if (const TWiroCurve* Curve = CurveAt(I)) {
        WriteCurveBlock(Out, *Curve);
        Out << '\n';
      }
  });
}

} // namespace

std::string SurfaceOperationText(TSurfaceOperation Value) {
  switch (Value) {
  case soTangent: return "Tangent";
  case soPanelBreak: return "PanelBreak";
  case soControl: break;
  }
  return "Control";
}

TSurfaceOperation SurfaceOperationFromText(std::string_view Text) {
  const std::string Upper = UpperCase(Text);
  if (Upper.find("TANGENT") != std::string::npos) return soTangent;
  if (Upper.find("PANELBREAK") != std::string::npos) return soPanelBreak;
  return soControl;
}

// ---------------------------------------------------------------------------------------------
// Constraint kinds

TConstraintQuery TCurveConstraintClass::StatusQuery(TWiroCurve&) const { return csqAlready; }
// Does nothing, in keeping with the base StatusQuery, which answers that the constraint is there
// already.
void TCurveConstraintClass::AddConstraint(TWiroCurve&) const {}

// Stores the address of AKind, which must stay alive until it is unregistered or replaced. A
// replacement takes the old entry's place in the list, so names stay unique and the order is kept.
void RegisterConstraintKind(const TConstraintClass& AKind) {
  auto& Kinds = ConstraintKinds();
  for (auto& Kind : Kinds)
    if (SameText(Kind->Name(), AKind.Name())) {
      Kind = &AKind;
      return;
    }
  Kinds.push_back(&AKind);
}

// Matches by address, not by name: a kind that was meanwhile replaced by another of the same name
// is no longer found, and its replacement stays registered.
void UnregisterConstraintKind(const TConstraintClass& AKind) {
  auto& Kinds = ConstraintKinds();
  Kinds.erase(std::remove(Kinds.begin(), Kinds.end(), &AKind), Kinds.end());
}

const TConstraintClass* FindConstraintKind(std::string_view ClassName) {
  for (const TConstraintClass* Kind : ConstraintKinds())
    if (SameText(Kind->Name(), ClassName)) return Kind;
  return nullptr;
}

// FReplaced is looked up in the initialiser list, before the body registers AKind; afterwards the
// lookup would find AKind itself.
TConstraintKindRegistration::TConstraintKindRegistration(const TConstraintClass& AKind)
    : FKind(AKind), FReplaced(FindConstraintKind(AKind.Name())) {
  RegisterConstraintKind(AKind);
}

// Registering the replaced kind overwrites the entry of that name, so no separate removal is
// needed. Registrations of the same name have to end in the reverse order of their start, as
// nested scopes do, for each to put back the right kind.
TConstraintKindRegistration::~TConstraintKindRegistration() {
  if (FReplaced)
    RegisterConstraintKind(*FReplaced);
  else
    UnregisterConstraintKind(FKind);
}

std::unique_ptr<TConstraint> CreateConstraint(std::string_view ClassName, TWiroCurve* AOwner) {
  // The name may be a raw line of a file, so surrounding blanks are dropped before comparing. An
  // older name is then translated before the lookup: " TCurveModifier" is looked up as
  // "TBlendConstraint". The result is in no list yet, so its Curve() answers nullptr until
  // TConstraints::Add takes it.
  std::string Name = TrimmedBlanks(ClassName);
  for (const auto& Legacy : LegacyConstraintNames)
    if (SameText(Name, Legacy.Legacy)) Name = Legacy.Current;
  const TConstraintClass* Kind = FindConstraintKind(Name);
  return Kind ? Kind->Create(AOwner) : nullptr;
}

TConstraint::TConstraint() : FSerial(NextConstraintSerial++) {}

TWiroCurve* TConstraint::Curve() const { return FOwner ? FOwner->Curve() : nullptr; }

// ---------------------------------------------------------------------------------------------
// TConstraints

TConstraints::~TConstraints() { Clear(); }

TConstraint* TConstraints::Constraint(int Index) const {
  if (Index < 0 || Index >= Count()) NodeListIndexError(Index);
  return FList[static_cast<size_t>(Index)].get();
}

// Walks each constraint's class chain up to the root, so a descendant of the wanted class matches
// too. Unlike the lookup of kinds, the comparison here is case-sensitive.
TConstraint* TConstraints::FindFirst(std::string_view AClassName) const {
  for (const auto& C : FList)
    for (const TClassDescriptor* Class = &C->ClassType(); Class; Class = Class->Parent)
      if (AClassName == Class->Name) return C.get();
  return nullptr;
}

TConstraint* TConstraints::Add(std::unique_ptr<TConstraint> AConstraint) {
  // The plain pointer stays valid through the sort, which moves the owning pointers and not the
  // constraints themselves. AConstraint must not be null, since it is used at once.
  TConstraint* Added = AConstraint.get();
  Added->FOwner = this;
  FList.push_back(std::move(AConstraint));
  Sort();
  InvalidateCurve();
  return Added;
}

void TConstraints::Delete(int Index) {
  if (Index < 0 || Index >= Count()) NodeListIndexError(Index);
  // Out of the list before it is freed, so that what its destruction sets off sees the list whole.
  std::unique_ptr<TConstraint> Taken = std::move(FList[static_cast<size_t>(Index)]);
  FList.erase(FList.begin() + Index);
  Taken.reset();
  InvalidateCurve();
}

// A constraint that is not in this list is passed over silently. The loop ends after the deletion
// because the indices behind it have shifted.
void TConstraints::Delete(TConstraint* AConstraint) {
  for (int I = 0; I < Count(); ++I)
    if (FList[static_cast<size_t>(I)].get() == AConstraint) {
      Delete(I);
      return;
    }
}

// The list is emptied by the swap before any constraint dies, so whatever their destructors set
// off sees a count of 0. They are then freed from the last to the first.
void TConstraints::Clear() {
  std::vector<std::unique_ptr<TConstraint>> Taken;
  Taken.swap(FList);
  while (!Taken.empty()) Taken.pop_back();
  InvalidateCurve();
}

// The old constraints go before the copies are made, so after an unknown kind raises, the list
// holds just the copies finished up to then.
void TConstraints::Assign(const TConstraints& AConstraints) {
  if (&AConstraints == this) return;
  Clear();
  for (const auto& Source : AConstraints.FList) {
    std::unique_ptr<TConstraint> Copy = CreateConstraint(Source->ClassName(), FCurve);
    if (!Copy) throw Exception("TConstraints.Assign - Unknown constraint " + Source->ClassName());
    Copy->Assign(*Source);
    Add(std::move(Copy));
  }
}

void TConstraints::Sort() {
  std::stable_sort(FList.begin(), FList.end(), [](const auto& A, const auto& B) {
    return A->SortWeight() < B->SortWeight();
  });
}

// Sorts again because a weight is asked of the constraint and may have changed since it was added.
// Each constraint works on the points as the earlier ones left them, so where two move the same
// point the higher weight has the last word.
void TConstraints::ConstrainPoints() {
  Sort();
  ForEach(false, [](TConstraint* C) { C->ConstrainPoints(); });
}

void TConstraints::ReversePointOrder() {
  ForEach(false, [](TConstraint* C) { C->ReversePointOrder(); });
}

void TConstraints::Draw(IGraphics& View) {
  ForEach(false, [&View](TConstraint* C) { C->Draw(View); });
}

void TConstraints::HandleMessage(TNodeMessage& AMessage) {
  ForEach(true, [&AMessage](TConstraint* C) { C->HandleMessage(AMessage); });
}

// A single constraint that answers no hides the point; with no constraints every point is visible.
bool TConstraints::PointVisible(int Index) const {
  return std::all_of(FList.begin(), FList.end(), [Index](const auto& C) { return C->PointVisible(Index); });
}

// ReadDataFromFile depends on this layout: the count, then for each constraint a line with its
// bare class name followed by its own data.
void TConstraints::WriteDataToFile(std::ostream& F) const {
  F << "NumConstraints=" << Count() << '\n';
  for (const auto& C : FList) {
    F << C->ClassName() << '\n';
    C->WriteDataToFile(F);
  }
}

void TConstraints::ReadDataFromFile(std::istream& F) {
  const std::string CountText = BlockFieldText(ReadBlockLine(F));
  int N = 0;
  if (!TryBlockInteger(TrimmedBlanks(CountText), N))
    throw EReadError("TWiroCurve.ReadDataFromFile - Error in field NumConstraints: '" + CountText +
                     "' is not a valid integer value");
  // A count of zero or less reads no constraints. Those read join the ones already in the list.
  for (int I = 0; I < N; ++I) {
    const std::string Line = ReadBlockLine(F);
    std::unique_ptr<TConstraint> C = CreateConstraint(Line, FCurve);
    if (!C) throw EReadError("TWiroCurve.ReadDataFromFile - Unknown constraint \"" + Line + "\"");
    // Read before it is added, so that Add sorts by a weight that already reflects the settings
    // from the file.
    C->ReadDataFromFile(F);
    Add(std::move(C));
  }
}

// Takes the serials first and looks each one up again before its call, so Fn may add or delete
// constraints, its own included. Constraints added on the way are not visited. Serials are used
// and not addresses, because a new constraint can be given the address of one just freed.
void TConstraints::ForEach(bool FromLast, const std::function<void(TConstraint*)>& Fn) {
  std::vector<uint64_t> Serials;
  for (const auto& C : FList) Serials.push_back(C->Serial());
  if (FromLast) std::reverse(Serials.begin(), Serials.end());
  for (uint64_t Serial : Serials) {
    auto It = std::find_if(FList.begin(), FList.end(), [Serial](const auto& C) { return C->Serial() == Serial; });
    if (It != FList.end()) Fn(It->get());
  }
}

// A list made without a curve has nothing to invalidate.
void TConstraints::InvalidateCurve() {
  if (FCurve) FCurve->Invalidate(false);
}

// ---------------------------------------------------------------------------------------------
// TWiroCurve

TWiroCurve::TWiroCurve()
    : FBSpline(std::make_unique<TBSpline>(4)), FConstraints(std::make_unique<TConstraints>(this)),
      FRepresentation(std::make_unique<TPolyline>()) {}

TWiroCurve::~TWiroCurve() {
  FRepresentation.reset();
  // The pointer is already null while the constraints are being destroyed, which is why
  // GetPointVisible and HandleMessage test it. The B-spline is a member and outlives this body, so
  // the points can still be read while the dependants are told.
  FConstraints.reset();
  AnnounceDeletion();
}

void TWiroCurve::SetSurfaceOperation(TSurfaceOperation Value) {
  if (Value == FSurfaceOperation) return;
  FSurfaceOperation = Value;
  Invalidate(false);
}

int TWiroCurve::Count() const { return FBSpline->Count(); }
TMaxMin TWiroCurve::Size() const { return FBSpline->Size(); }
TRPoint* TWiroCurve::GetPoint(int Index) const { return FBSpline->GetPoint(Index); }
bool TWiroCurve::GetPointVisible(int Index) const { return !FConstraints || FConstraints->PointVisible(Index); }
TRPoint* TWiroCurve::First() const { return FBSpline->GetPoint(0); }
// An empty curve asks for index -1 and raises like any other bad index; callers test Count first.
TRPoint* TWiroCurve::Last() const { return FBSpline->GetPoint(Count() - 1); }
TSelectionQuery TWiroCurve::SelectionQuery() const { return FBSpline->SelectionQuery(); }

TRPoint* TWiroCurve::Add(double X, double Y, double Z) { return Add(MakePoint(X, Y, Z)); }
TRPoint* TWiroCurve::Add(const TMVector& AVector) { return Add(MakePointFromVector(AVector)); }

TRPoint* TWiroCurve::Add(std::unique_ptr<TRPoint> APoint) {
  TRPoint* Added = FBSpline->Add(std::move(APoint));
  // After the append Count() - 1 is the new point's own index. When a fourth point is added the
  // message carries index 3, which a dependent curve with three points takes as its own end and
  // extends there.
  NotifyInsert(Count() - 1, Added);
  return Added;
}

TRPoint* TWiroCurve::Insert(int Index, double X, double Y, double Z) { return Insert(Index, MakePoint(X, Y, Z)); }
TRPoint* TWiroCurve::Insert(int Index, const TMVector& AVector) { return Insert(Index, MakePointFromVector(AVector)); }

TRPoint* TWiroCurve::Insert(int Index, std::unique_ptr<TRPoint> APoint) {
  // Index may equal Count, which appends.
  if (Index < 0 || Index > Count()) NodeListIndexError(Index);
  TRPoint* Inserted = FBSpline->Insert(Index, std::move(APoint));
  NotifyInsert(Index, Inserted);
  return Inserted;
}

void TWiroCurve::Delete(int Index) {
  // A bad index raises here, before any message has gone out.
  TRPoint* Point = GetPoint(Index);
  NotifyDelete(Index, Point);
  // The handlers may have changed the list: the point is found again by identity (it still lives).
  std::unique_ptr<TRPoint> Taken = FBSpline->Remove(Point);
}

void TWiroCurve::NotifyInsert(int Index, TRPoint* APoint) {
  DispatchMessage(std::make_unique<TWiroCurveInsertPointMessage>(Index, APoint));
  Invalidate(false);
}

void TWiroCurve::NotifyDelete(int Index, TRPoint* APoint) {
  DispatchMessage(std::make_unique<TWiroCurveDeletePointMessage>(Index, APoint));
  Invalidate(false);
}

void TWiroCurve::Clear() {
  FConstraints->Clear();
  FBSpline->Clear();
  Invalidate(false);
}

void TWiroCurve::Assign(const TWiroCurve& AWiroCurve) {
  if (&AWiroCurve == this) return;
  FConstraints->Assign(*AWiroCurve.FConstraints);
  FBSpline->Assign(*AWiroCurve.FBSpline);
  FSurfaceOperation = AWiroCurve.FSurfaceOperation;
  Invalidate(false);
}

void TWiroCurve::Transform(const TMMatrix& AMatrix) {
  // Only the points are transformed. The constraints keep their settings and act on the moved
  // points at the next update.
  FBSpline->Transform(AMatrix);
  Invalidate(false);
}

void TWiroCurve::Transform(const TTransformationFunction& AFunction) {
  FBSpline->Transform(AFunction);
  Invalidate(false);
}

// The points are turned first, so the constraints adapt to a curve that is already in its new
// order.
void TWiroCurve::ReversePointOrder() {
  FBSpline->ReversePointOrder();
  FConstraints->ReversePointOrder();
  Invalidate(false);
}

void TWiroCurve::InsertPointAt(int Index) {
  const int N = Count();
  if (N == 0 || Index < 0 || Index > N) return;
  auto At = [this](int I) { return PointToVector(*GetPoint(I)); };
  if (N == 1) {
    Insert(Index, At(0));
  } else if (Index == 0) {
    // Mirrors the second point about the first, which continues the first leg by its own length:
    // with X of 1 and 3 the new point gets 2 * 1 - 3 = -1. The other end works the same way.
    Insert(0, vecmath::Sub(vecmath::Mul(At(0), 2), At(1)));
  } else if (Index == N) {
    Add(vecmath::Sub(vecmath::Mul(At(N - 1), 2), At(N - 2)));
  } else {
    // The new point lies halfway between the two it separates: X of 2 and 4 give 3.
    Insert(Index, vecmath::Mul(vecmath::Add(At(Index - 1), At(Index)), 0.5));
  }
}

// The constraints have to run before the line is evaluated; otherwise the drawn polyline would
// show the points as they were before being constrained.
void TWiroCurve::UpdateNode() {
  FConstraints->ConstrainPoints();
  std::unique_ptr<TPolyline> Line = FBSpline->ResultLine();
  FRepresentation->Assign(*Line);
}

void TWiroCurve::HandleMessage(TNodeMessage& AMessage) {
  // Only a direct ancestor changes this curve's points. InsertPointAt and Delete send this curve's
  // own message in turn, so a chain of dependants follows link by link.
  if (AMessage.InheritsFrom(TWiroCurveInsertPointMessage::ClassInfo) && IsDirectAncestor(AMessage.Sender)) {
    InsertPointAt(static_cast<TWiroCurveInsertPointMessage&>(AMessage).Index);
  } else if (AMessage.InheritsFrom(TWiroCurveDeletePointMessage::ClassInfo) && IsDirectAncestor(AMessage.Sender)) {
    // A dependant that has fewer points than its ancestor has nothing to follow there.
    const int Index = static_cast<TWiroCurveDeletePointMessage&>(AMessage).Index;
    if (Index >= 0 && Index < Count()) Delete(Index);
  }
  // The constraints get the message after the point count has been adjusted, so indices they shift
  // refer to the new list of points. The test covers messages that arrive during destruction.
  if (FConstraints) FConstraints->HandleMessage(AMessage);
  TNode::HandleMessage(AMessage);
}

void TWiroCurve::Draw(IGraphics& View) {
  if (!Updated()) Update();
  FConstraints->Draw(View);
  FRepresentation->Draw(View);
}

// Draws the control points as they stand, without updating the curve first.
void TWiroCurve::DrawPolygon(IGraphics& View) {
  if (Count() == 0) return;
  View.LineStart(*GetPoint(0));
  for (int I = 1; I < Count(); ++I) View.LineNext(*GetPoint(I));
  View.LineFinish();
}

// The owner of a descendant reference is the node that depends on this one. A curve that depends
// on this one along two paths is drawn once for each.
void TWiroCurve::DrawDescendantCurves(IGraphics& View) {
  Descendants().ForEach(false, [&View](TNodeReference* Reference) {
    if (TWiroCurve* Curve = AsCurve(Reference->Owner())) {
      Curve->Draw(View);
      Curve->DrawDescendantCurves(View);
    }
  });
}

void TWiroCurve::SaveToFile(const std::string& AFileName) {
  WriteCurveFile(AFileName, [this](std::ostream& F) { WriteCurveBlock(F, *this); });
}

void TWiroCurve::WriteDataToFile(std::ostream& F) const {
  F << "Name=" << Name() << '\n';
  F << "SurfaceOperation=" << SurfaceOperationText(FSurfaceOperation) << '\n';
  FConstraints->WriteDataToFile(F);
  FBSpline->WriteDataToFile(F);
}

// The fields are read by position and their keys are not checked, so the order must stay that of
// WriteDataToFile. The "[class]" line that SaveToFile puts in front must already have been
// consumed.
void TWiroCurve::ReadDataFromFile(std::istream& F) {
  SetName(BlockFieldText(ReadBlockLine(F)));
  SetSurfaceOperation(SurfaceOperationFromText(BlockFieldText(ReadBlockLine(F))));
  FConstraints->ReadDataFromFile(F);
  FBSpline->ReadDataFromFile(F);
  Invalidate(false);
}

// ---------------------------------------------------------------------------------------------
// Curve lists

int CompareCurves(const TWiroCurve& A, const TWiroCurve& B, const TMaxMin& Box) {
  if (&A == &B || A.Count() == 0 || B.Count() == 0) return 0;
  const TRPoint &AFirst = *A.First(), &BFirst = *B.First(), &ALast = *A.Last(), &BLast = *B.Last();
  // The curve with the larger first X comes first: 8 goes before 5. The exact comparison means
  // that even a tiny difference in X decides before any Y is looked at.
  if (AFirst.X != BFirst.X) return AFirst.X > BFirst.X ? -1 : 1;
  if (ALast.X != BLast.X) return ALast.X > BLast.X ? -1 : 1;
  // Half the X extent of the box, not its middle: kept so that files order as they always did.
  const double H = (Box.MaxX - Box.MinX) / 2;
  const int S1 = Sign(BLast.Y - ALast.Y);
  // Last points at the same height have no order: either way round would answer "before".
  if (S1 == 0) return 0;
  // With a box from X = 0 to 10, H is 5. Two curves ending at X = 8 give S2 = 1, so last Y values
  // of 1 for A and 3 for B give S1 = 1 and A comes first. Had both ended at X = 2, S2 would be -1
  // and B, with the larger Y, would come first.
  const int S2 = Sign(ALast.X - H);
  return S1 == S2 ? -1 : 1;
}

TWiroCurve* TWiroCurves::GetCurve(int Index) const { return AsCurve(GetNode(Index)); }

TWiroCurve* TWiroCurves::GetCurveByName(const std::string& AName) const { return AsCurve(GetNodeByName(AName)); }

void TWiroCurves::Draw(IGraphics& View) {
  ForEach(false, [&View](TNode* Node) {
    if (TWiroCurve* Curve = AsCurve(Node)) Curve->Draw(View);
  });
}

void TWiroCurves::Sort() {
  TMaxMin Box;
  Box.Clear();
  ForEach(false, [&Box](TNode* Node) {
    TWiroCurve* Curve = AsCurve(Node);
    if (!Curve || Curve->Count() == 0) return;
    // Turned before the sort, since the comparison depends on which end is first. A curve running
    // from Z = 4 to Z = 1 is reversed; one with equal end heights stays as it is.
    if (Curve->Last()->Z < Curve->First()->Z) Curve->ReversePointOrder();
    if (Sortable(Curve)) Box.Add(Curve->Size());
  });
  TNodes::Sort([&Box](TNode* A, TNode* B) { return CurveBefore(AsCurve(A), AsCurve(B), Box); });
}

void TWiroCurves::SaveToFile(const std::string& AFileName) {
  SaveCurveList(AFileName, Count(), [this](int I) { return GetCurve(I); });
}

// The base list does not own its curves, so they have to be freed here.
TWiroCurvesContainer::~TWiroCurvesContainer() { Clear(); }

TWiroCurve* TWiroCurvesContainer::Add(std::unique_ptr<TWiroCurve> ACurve) {
  // Released before the check: a curve already listed belongs to the container, and letting the
  // argument free it would leave a dangling entry.
  TWiroCurve* Added = ACurve.release();
  if (Contains(Added)) return Added;
  TWiroCurves::Add(Added);
  return Added;
}

void TWiroCurvesContainer::Delete(TWiroCurve* ACurve) {
  // A curve that is not in this list is neither removed nor freed; it stays with whoever holds it.
  if (!Contains(ACurve)) return;
  Remove(ACurve);
  delete ACurve;
}

void TWiroCurvesContainer::Clear() {
  // Out of the list first: each curve's destruction then meets a list that no longer holds it.
  for (TListedObject* Item : TakeItems()) delete static_cast<TNode*>(Item);
}

TWiroReferenceCurves::TWiroReferenceCurves(TNode* AOwner)
    : FOwner(AOwner), FOwnerLife(AOwner ? AOwner->Guard() : TLifeGuard({})),
      FReferences(std::make_unique<TNodeReferences>()) {}

TWiroReferenceCurves::~TWiroReferenceCurves() { Clear(); }

// FOwner is never reset when the node dies, so the owner has to be reached through this method and
// not through the field.
TNode* TWiroReferenceCurves::Owner() const { return FOwnerLife.Alive() ? FOwner : nullptr; }

TWiroCurve* TWiroReferenceCurves::GetCurve(int Index) const { return AsCurve(GetNode(Index)); }

TWiroCurve* TWiroReferenceCurves::GetCurveByName(const std::string& AName) const {
  for (int I = 0; I < Count(); ++I) {
    TNodeReference* Reference = FReferences->GetReference(I);
    if (!SameText(Reference->Name(), AName)) continue;
    if (TWiroCurve* Curve = AsCurve(Reference->Node())) return Curve;
  }
  return nullptr;
}

// Add does not ask this itself, so a caller that wants no duplicate references has to ask first.
bool TWiroReferenceCurves::CanAdd(const TWiroCurve* ACurve) const {
  const TNode* TheOwner = Owner();
  if (!ACurve || !TheOwner) return false;
  return ACurve != TheOwner && !TheOwner->IsDescendant(ACurve) && !TheOwner->IsDirectAncestor(ACurve);
}

TNodeReference* TWiroReferenceCurves::NewReference() {
  auto Reference = std::make_unique<TNodeReference>(Owner());
  // The handler is set before the reference is linked to a node. It may capture this because the
  // reference is owned by this object, which cannot be copied.
  Reference->SetOnMessage([this](TNodeMessage& AMessage) { HandleMessage(AMessage); });
  TNodeReference* Added = Reference.get();
  // FOwned keeps the reference alive, while FReferences holds the order that indices refer to.
  // Both must be changed together.
  FOwned.push_back(std::move(Reference));
  FReferences->Add(Added);
  return Added;
}

void TWiroReferenceCurves::Add(TWiroCurve* ACurve) {
  NewReference()->SetNode(ACurve);
  InvalidateOwner();
}

void TWiroReferenceCurves::Add(const std::string& AName) {
  NewReference()->SetName(AName);
  InvalidateOwner();
}

void TWiroReferenceCurves::Remove(int Index) {
  TNodeReference* Reference = FReferences->GetReference(Index);
  FReferences->Remove(Reference);
  // Looked up by address because Sort reorders FReferences alone, so an index there says nothing
  // about the place in FOwned.
  auto It = std::find_if(FOwned.begin(), FOwned.end(), [Reference](const auto& R) { return R.get() == Reference; });
  if (It != FOwned.end()) {
    // Freed at the end of this block, when neither list holds it any longer and before the owner
    // is invalidated.
    std::unique_ptr<TNodeReference> Taken = std::move(*It);
    FOwned.erase(It);
  }
  InvalidateOwner();
}

void TWiroReferenceCurves::Remove(const std::string& AName) {
  for (int I = 0; I < Count(); ++I) {
    TNodeReference* Reference = FReferences->GetReference(I);
    if (SameText(Reference->Name(), AName) && IsCurve(Reference->Node())) {
      Remove(I);
      return;
    }
  }
}

void TWiroReferenceCurves::Remove(const TWiroCurve* ACurve) {
  for (int I = 0; I < Count(); ++I)
    if (GetCurve(I) == ACurve) {
      Remove(I);
      return;
    }
}

// FReferences is emptied first, so it never points at a freed reference. Unlike Remove, this does
// not invalidate the owner.
void TWiroReferenceCurves::Clear() {
  FReferences->Clear();
  std::vector<std::unique_ptr<TNodeReference>> Taken;
  Taken.swap(FOwned);
  while (!Taken.empty()) Taken.pop_back();
}

bool TWiroReferenceCurves::Contains(const TWiroCurve* ACurve) const {
  for (int I = 0; I < Count(); ++I)
    if (GetCurve(I) == ACurve) return true;
  return false;
}

void TWiroReferenceCurves::Sort() {
  TMaxMin Box;
  Box.Clear();
  // Only curves that will be compared widen the box, so coordinates that are not finite at the
  // ends of the others cannot disturb the half extent used for ordering.
  for (int I = 0; I < Count(); ++I)
    if (const TWiroCurve* Curve = GetCurve(I); Sortable(Curve)) Box.Add(Curve->Size());
  FReferences->Sort([&Box](TNodeReference* A, TNodeReference* B) {
    return CurveBefore(AsCurve(A->Node()), AsCurve(B->Node()), Box);
  });
}

void TWiroReferenceCurves::Draw(IGraphics& View) {
  FReferences->ForEach(false, [&View](TNodeReference* Reference) {
    if (TWiroCurve* Curve = AsCurve(Reference->Node())) Curve->Draw(View);
  });
}

// Ignores everything but deletions and drops one reference per call, returning at once because the
// removal shifts the indices.
void TWiroReferenceCurves::HandleMessage(TNodeMessage& AMessage) {
  if (!AMessage.InheritsFrom(TDeleteNodeMessage::ClassInfo)) return;
  for (int I = Count() - 1; I >= 0; --I)
    if (FReferences->GetReference(I)->NodeField() == AMessage.Sender) {
      Remove(I);
      return;
    }
}

void TWiroReferenceCurves::SaveToFile(const std::string& AFileName) {
  SaveCurveList(AFileName, Count(), [this](int I) { return GetCurve(I); });
}

void TWiroReferenceCurves::InvalidateOwner() {
  // Does nothing once the owner has been destroyed, so references can still be removed after that.
  if (TNode* TheOwner = Owner()) TheOwner->Invalidate(false);
}

} // namespace hulvane
