/*
 * Turns a set of definition curves into a B-spline surface, one net row per curve. Generation runs
 * in a fixed order: the resolved curves are sorted into rows and cut into panels, mirrored control
 * rows are inserted beside tangent curves, and only then is the net sized and filled, since its
 * row count includes the inserted rows. Panels remember their end curves rather than indices, so
 * each lookup reflects the rows as they stand at that moment. The row list merely refers to
 * curves: definition curves come through references, generated ones belong to a separate container
 * that must outlive their use as rows.
 */
#include "hullgen/parametric/WiroSurface.h"

#include <algorithm>
#include <fstream>
#include <istream>
#include <ostream>

#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "kernel/BSpline.h"
#include "kernel/BSplineSurface.h"
#include "kernel/Curve.h"
#include "kernel/PolylineList.h"
#include "kernel/TextBlocks.h"
#include "hullgen/parametric/WiroFunctions.h"

namespace hulvane {

namespace {

TWiroCurve* AsCurveNode(TNode* N) {
  // The class test comes before the static_cast, so a node of another class gives null just as an
  // unset reference does.
  return N && N->InheritsFrom(TWiroCurve::ClassInfo) ? static_cast<TWiroCurve*>(N) : nullptr;
}

// T depends directly on ANode (T is a direct descendant of it).
bool DependsDirectlyOn(const TWiroCurve* T, const TWiroCurve* ANode) {
  return T && ANode && ANode->IsDirectDescendant(T);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Panels

int TWiroPanel::FirstIndex() const { return FFirst ? FOwner->Curves().IndexOf(FFirst) : -1; }

int TWiroPanel::LastIndex() const { return FLast ? FOwner->Curves().IndexOf(FLast) : -1; }

// Both ends count, and neighbouring panels share their boundary row: six rows with a break at row
// 2 give panels 0..2 (3 rows) and 2..5 (4 rows).
int TWiroPanel::Count() const { return Assigned() ? LastIndex() - FirstIndex() + 1 : 0; }

// Index is relative to the panel and the first row is looked up on each call, so after an
// insertion the same Index may name another curve.
TWiroCurve* TWiroPanel::GetCurve(int Index) const { return FOwner->Curves().GetCurve(FirstIndex() + Index); }

TBSpline* TWiroPanel::GetBSpline(int Index) const {
  TWiroCurve* C = GetCurve(Index);
  return C ? &C->BSpline() : nullptr;
}

TWiroPanels::TWiroPanels() : FCurves(std::make_unique<TWiroCurves>()) {}

TWiroPanels::~TWiroPanels() = default;

TWiroPanel* TWiroPanels::GetPanel(int Index) const {
  if (Index < 0 || Index >= Count()) NodeListIndexError(Index);
  return FList[Index].get();
}

TBSpline* TWiroPanels::GetBSpline(int Index) const {
  TWiroCurve* C = FCurves->GetCurve(Index);
  return C ? &C->BSpline() : nullptr;
}

// The list owns the panel. The returned pointer survives later additions, because only the
// unique_ptr moves when the vector grows, but it dangles after Clear or Update.
TWiroPanel* TWiroPanels::AddPanel(TWiroCurve* AFirst, TWiroCurve* ALast) {
  auto P = std::make_unique<TWiroPanel>(this);
  P->SetFirst(AFirst);
  P->SetLast(ALast);
  FList.push_back(std::move(P));
  return FList.back().get();
}

void TWiroPanels::Clear() { FList.clear(); }

// Breaks are sought on rows 1 to N - 2 only, so a break on an outer row cuts nothing. A break row
// closes one panel and starts the next. A single row gives one panel whose two ends are the same
// curve.
void TWiroPanels::Update() {
  Clear();
  FCurves->Sort();
  const int N = FCurves->Count();
  if (N == 0) return;
  TWiroCurve* Start = FCurves->GetCurve(0);
  if (N > 2)
    for (int I = 1; I <= N - 2; ++I) {
      TWiroCurve* C = FCurves->GetCurve(I);
      if (C && C->SurfaceOperation() == soPanelBreak) {
        AddPanel(Start, C);
        Start = C;
      }
    }
  AddPanel(Start, FCurves->GetCurve(N - 1));
}

// ---------------------------------------------------------------------------------------------
// Tangent control curve

TWSTangentControlCurve::TWSTangentControlCurve()
    : FBaseReference(std::make_unique<TNodeReference>(this)),
      FVectorReference(std::make_unique<TNodeReference>(this)) {}

TWSTangentControlCurve::~TWSTangentControlCurve() = default;

TWiroCurve* TWSTangentControlCurve::BaseCurve() const { return AsCurveNode(FBaseReference->Node()); }

TWiroCurve* TWSTangentControlCurve::VectorCurve() const { return AsCurveNode(FVectorReference->Node()); }

void TWSTangentControlCurve::SetBaseCurve(TWiroCurve* Value) {
  FBaseReference->SetNode(Value);
  Invalidate(false);
}

void TWSTangentControlCurve::SetVectorCurve(TWiroCurve* Value) {
  FVectorReference->SetNode(Value);
  Invalidate(false);
}

// Handling a message can end this object's life, so the guard is asked after each step before
// another member is touched.
void TWSTangentControlCurve::HandleMessage(TNodeMessage& AMessage) {
  const TLifeGuard Life = Guard();
  TWiroCurve::HandleMessage(AMessage);
  if (!Life.Alive()) return;
  FBaseReference->HandleMessage(AMessage);
  if (!Life.Alive()) return;
  FVectorReference->HandleMessage(AMessage);
}

void TWSTangentControlCurve::UpdateNode() {
  TWiroCurve* B = BaseCurve();
  TWiroCurve* V = VectorCurve();
  if (B && V) {
    SetName("Tangent to " + B->Name());
    // Taking over the base's spline first gives this curve the base's points, which the loop then
    // overwrites in place. A base coordinate of 5 and a vector coordinate of 3 give 7, as far
    // beyond the base as the vector curve lies before it. With either curve unset the points are
    // left alone.
    BSpline().Assign(B->BSpline());
    for (int I = 0; I < B->Count(); ++I) {
      const TRPoint& PB = *B->GetPoint(I);
      const TRPoint& PV = *V->GetPoint(I); // raises when the vector curve has fewer points
      GetPoint(I)->XYZ(2 * PB.X - PV.X, 2 * PB.Y - PV.Y, 2 * PB.Z - PV.Z);
    }
  }
  TWiroCurve::UpdateNode();
}

// ---------------------------------------------------------------------------------------------
// Surface

TWiroSurface::TWiroSurface()
    : FCurves(std::make_unique<TWiroReferenceCurves>(this)),
      FGeneratedCurves(std::make_unique<TWiroCurvesContainer>()),
      FPanels(std::make_unique<TWiroPanels>()),
      FBlends(std::make_unique<TBSplineList>()),
      FSurface(std::make_unique<TBSplineSurface>(4, 4)) {}

// Users go before what they refer to: the panels and their rows are dropped while the generated
// curves still exist. Each reset also nulls its pointer, which is why HandleMessage tests FCurves.
TWiroSurface::~TWiroSurface() {
  FSurface.reset();
  FBlends.reset();
  FPanels.reset();
  FGeneratedCurves.reset();
  FCurves.reset();
}

TMaxMin TWiroSurface::Size() const { return FSurface->Size(); }

// GenerateSurface asks for the report once per run; the other callers pass false, so a missing
// curve is not written to the console several times for one generation.
std::vector<TWiroCurve*> TWiroSurface::ResolvedCurves(bool Report) const {
  std::vector<TWiroCurve*> Result;
  for (int I = 0; I < FCurves->Count(); ++I) {
    if (TWiroCurve* C = FCurves->GetCurve(I)) Result.push_back(C);
    else if (Report)
      GlobalConsole().Writeln("Surface \"" + Name() + "\": curve \"" + FCurves->References().GetReference(I)->Name() +
                              "\" not found; left out");
  }
  return Result;
}

// The smallest count fixes the net's columns: curves of 8, 6 and 7 points give 6, and points past
// the sixth are not used. The -1 marks that no curve has been seen yet and becomes 0 at the end.
int TWiroSurface::MinimumPointCount() const {
  int Result = -1;
  for (TWiroCurve* C : ResolvedCurves(false))
    Result = Result < 0 ? C->Count() : std::min(Result, C->Count());
  return std::max(Result, 0);
}

void TWiroSurface::HandleMessage(TNodeMessage& AMessage) {
  const TLifeGuard Life = Guard();
  TNode::HandleMessage(AMessage);
  if (Life.Alive() && FCurves) FCurves->HandleMessage(AMessage);
}

void TWiroSurface::Draw(IGraphics& View) {
  if (!Updated()) Update();
  FSurface->Draw(View);
}

void TWiroSurface::UpdateNode() { GenerateSurface(); }

// With fewer than two resolved curves there is nothing to span, so the surface is emptied and no
// later step runs. BuildSurface relies on the tangent rows being in place already, and
// PostProcessSurface sees the finished net.
void TWiroSurface::GenerateSurface() {
  if (ResolvedCurves(true).size() < 2) {
    FSurface->Clear();
    return;
  }
  BuildPanels();
  GenerateCurves();
  BuildSurface();
  PostProcessSurface();
}

void TWiroSurface::GenerateCurves() { CreateTangentControlCurves(); }

// Rows and panels hold plain pointers, so both are emptied before the generated curves they may
// point to are destroyed.
void TWiroSurface::BuildPanels() {
  TWiroCurves& Rows = FPanels->Curves();
  Rows.Clear();
  FPanels->Clear();
  // The control curves of the previous generation go: the new ones are made from scratch.
  FGeneratedCurves->Clear();
  for (TWiroCurve* C : ResolvedCurves(false)) Rows.Add(C);
  FPanels->Update();
}

void TWiroSurface::CreateTangentControlCurves() {
  for (int I = 0; I < FPanels->Count(); ++I) {
    TWiroPanel& P = *FPanels->GetPanel(I);
    // In a three-row panel the second row is also the last but one. It is skipped here and left to
    // the check below, so that it does not get two control curves.
    if (P.Count() > 1) {
      TWiroCurve* Row1 = P.GetCurve(1);
      if (Row1 && Row1->SurfaceOperation() == soTangent && P.Count() != 3) CheckTangentCurve(Row1, P);
    }
    // Count is read again because the check above may have inserted a row: a panel of 5 has become
    // 6, and its last but one row is now 4 instead of 3.
    const int N = P.Count();
    if (N >= 2) {
      TWiroCurve* Row = P.GetCurve(N - 2);
      if (Row && Row->SurfaceOperation() == soTangent) CheckTangentCurve(Row, P);
    }
  }
}

// Picks the panel end that the tangent curve belongs to. It must depend directly on that end and
// lie right beside it, else no control curve is made. The middle row of three may depend on both
// ends; then the nearer one on average wins, so distances of 2 to the first and 5 to the last
// choose the first. Equal distances choose the last.
void TWiroSurface::CheckTangentCurve(TWiroCurve* T, TWiroPanel& APanel) {
  if (!T || T->SurfaceOperation() != soTangent) return;
  TWiroCurve* First = APanel.First();
  TWiroCurve* Last = APanel.Last();
  const int Index = FPanels->Curves().IndexOf(T);
  if (APanel.Count() == 3 && DependsDirectlyOn(T, First) && DependsDirectlyOn(T, Last)) {
    const double ToFirst = AverageDistanceBetweenPoints(*First, *T);
    const double ToLast = AverageDistanceBetweenPoints(*Last, *T);
    AddTangentControlCurve(T, ToLast > ToFirst ? First : Last);
  } else if (DependsDirectlyOn(T, First) && Index == APanel.FirstIndex() + 1) {
    AddTangentControlCurve(T, First);
  } else if (DependsDirectlyOn(T, Last) && Index == APanel.LastIndex() - 1) {
    AddTangentControlCurve(T, Last);
  }
}

void TWiroSurface::AddTangentControlCurve(TWiroCurve* T, TWiroCurve* N) {
  TWiroCurves& Rows = FPanels->Curves();
  const int A = Rows.IndexOf(T);
  const int B = Rows.IndexOf(N);
  auto Owned = std::make_unique<TWSTangentControlCurve>();
  TWSTangentControlCurve* C = Owned.get();
  C->SetManager(Manager());
  C->SetVectorCurve(N);
  C->SetBaseCurve(T);
  FGeneratedCurves->Add(std::move(Owned));
  C->Update();
  // The mirrored row goes on the far side of T from N. With N at 0 and T at 1 it is inserted at 2;
  // with T at 3 and N at 4 it is inserted at 3, giving the order C, T, N.
  Rows.Insert(A < B ? A : A + 1, C);
}

// Fills the net panel by panel, one column J at a time. The end rows and the tangent rows beside
// them keep their curves' own points; the rows between are resampled from a blend through the same
// column.
void TWiroSurface::BuildSurface() {
  const int M = MinimumPointCount();
  TWiroCurves& Rows = FPanels->Curves();
  const int NumU = Rows.Count();
  FSurface->DefineSurface(NumU, M);
  FBlends->Clear();
  const auto RowPoint = [&](int Row, int J) -> const TRPoint& { return *Rows.GetCurve(Row)->GetPoint(J); };
  // Each panel writes its own last row but not its first, which the panel before it has written.
  // Row 0 has no panel before it and is set here.
  for (int J = 0; J < M; ++J) FSurface->SetPoint(0, J, RowPoint(0, J));
  for (int I = 0; I < FPanels->Count(); ++I) {
    TWiroPanel& P = *FPanels->GetPanel(I);
    const int F = P.FirstIndex();
    const int C = P.Count();
    if (C < 2) continue;
    TWiroCurve* Row1 = P.GetCurve(1);
    TWiroCurve* RowE = P.GetCurve(C - 2);
    // S and E bound the blend within the panel. A tangent row beside an end becomes the blend's
    // end in place of the end row itself, so it is not moved.
    const int S = Row1->SurfaceOperation() == soTangent && DependsDirectlyOn(Row1, P.First()) ? 1 : 0;
    const int E = RowE->SurfaceOperation() == soTangent && DependsDirectlyOn(RowE, P.Last()) ? C - 2 : C - 1;
    for (int J = 0; J < M; ++J) {
      if (S == 1) FSurface->SetPoint(F + 1, J, RowPoint(F + 1, J));
      auto Blend = std::make_unique<TBSpline>(3);
      for (int D = S; D <= E; ++D) Blend->AddPoint(&RowPoint(F + D, J));
      Blend->CalcKnot();
      const int K = Blend->Count();
      if (K >= 3) {
        const auto Line = Blend->ResultLine();
        Line->ParameteriseZeroToOne();
        // The blend's two ends are skipped. For C = 6, S = 1 and E = 4 the blend has K = 4 points,
        // and rows F + 2 and F + 3 are taken at 1/3 and 2/3 of its line.
        for (int D = 1; D <= K - 2; ++D) {
          const auto Q = Line->Ft(double(D) / (K - 1));
          if (Q) FSurface->SetPoint(F + S + D, J, *Q);
        }
      }
      FBlends->Add(std::move(Blend));
      for (int D = E; D <= C - 1; ++D) FSurface->SetPoint(F + D, J, RowPoint(F + D, J));
    }
  }
  if (M > 0) {
    // The order follows the definition curves, not the rows, so inserted control rows do not raise
    // it: two curves give order 2, three give 3, and four or more give 4.
    const int Defined = static_cast<int>(ResolvedCurves(false).size());
    FSurface->SetOrderU(Defined > 3 ? 4 : Defined);
    // The knots for the final orders, so the surface evaluates as soon as it is built.
    FSurface->CalcKnots();
  }
}

void TWiroSurface::WriteDataToFile(std::ostream& F) const {
  F << "Name=" << Name() << '\n';
  F << "NumCurves=" << FCurves->Count() << '\n';
  for (int I = 0; I < FCurves->Count(); ++I) F << FCurves->References().GetReference(I)->Name() << '\n';
}

void TWiroSurface::ReadDataFromFile(std::istream& F) {
  std::string NameText = BlockFieldText(ReadBlockLine(F));
  if (NameText.size() > 255) NameText.resize(255);
  SetName(NameText);
  const std::string CountText = BlockFieldText(ReadBlockLine(F));
  int N = 0;
  // A negative count is refused like one that is not a number, before any curve name is read.
  if (!TryBlockInteger(CountText, N) || N < 0)
    throw EReadError("TWiroSurface.ReadDataFromFile - Error in field NumCurves: '" + CountText + "'");
  for (int I = 0; I < N; ++I) {
    std::string Line;
    if (!ReadBlockLine(F, Line))
      throw EReadError("TWiroSurface.ReadDataFromFile - Missing curve name " + std::to_string(I + 1) + " of " +
                       std::to_string(N));
    FCurves->Add(Line);
  }
  Invalidate(false);
}

void TWiroSurface::SaveToFile(const std::string& AFileName) {
  std::ofstream Out = CreateBlockFile(AFileName);
  Out << '[' << ClassName() << "]\n";
  WriteDataToFile(Out);
  FinishBlockFile(Out, AFileName);
}

} // namespace hulvane
