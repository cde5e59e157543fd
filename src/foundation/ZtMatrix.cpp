/*
 * Provides a dense row-major matrix addressed from 1 and the linear solvers that run on it. Free
 * routines build new matrices and signal unsuitable sizes with nullptr; the member forms call
 * them, turn nullptr into an exception and take the result over through Assign. The LU solver
 * factors its own copy once and keeps it with the list of row exchanges, so Decompose has to
 * precede BackSubstitition and Inverse. The singular value solver works in local arrays and stores
 * U, W and V at the end, from which its back substitution computes a solution.
 */
#include "foundation/ZtMatrix.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <utility>

#include "foundation/Exception.h"
#include "foundation/InOutError.h"

namespace hulvane {

namespace {

// The element (I, J), 1-based, of a row-ordered block with N columns.
inline double& At(std::vector<double>& Data, int N, int I, int J) { return Data[size_t(I - 1) * N + (J - 1)]; }

// The number in fixed notation with Decimals decimals, right-aligned in Width characters (wider
// when it needs more), "." as the decimal separator whatever the locale.
std::string FixedField(double Value, int Decimals, int Width) {
  // The largest double has 309 digits before the point, so with sign, point and the three decimals
  // used by SaveToFile it still fits. to_chars writes no terminator, which is why the text is cut
  // at End.
  char Buffer[400];
  auto [End, Error] = std::to_chars(Buffer, Buffer + sizeof Buffer, Value, std::chars_format::fixed, Decimals);
  std::string Text = Error == std::errc() ? std::string(Buffer, End) : std::string("NAN");
  if (static_cast<int>(Text.size()) < Width) Text.insert(0, Width - Text.size(), ' ');
  return Text;
}

// Square root of A squared plus B squared, with the larger magnitude factored out so the squares
// neither overflow nor underflow needlessly. For 3 and 4: 4 * sqrt(1 + 0.5625) = 5. Two zeros
// return early to avoid 0 / 0.
double Pythag(double A, double B) {
  const double AbsA = std::abs(A), AbsB = std::abs(B);
  if (AbsA > AbsB) return AbsA * std::sqrt(1.0 + (AbsB / AbsA) * (AbsB / AbsA));
  if (AbsB == 0.0) return 0.0;
  return AbsB * std::sqrt(1.0 + (AbsA / AbsB) * (AbsA / AbsB));
}

// The magnitude of A with the sign of B; a zero B counts as positive.
double Sign(double A, double B) { return B >= 0.0 ? std::abs(A) : -std::abs(A); }

} // namespace

// ---------------------------------------------------------------------------------------------
// TZtMatrix

TZtMatrix::TZtMatrix(int I, int J) {
  // Must come before the conversion to size_t, where a negative dimension would turn into a huge
  // one.
  if (I < 0 || J < 0) throw Exception("TZtMatrix.Create - Matrix dimensions must not be negative");
  FM = I;
  FN = J;
  FData.assign(size_t(I) * size_t(J), 0.0);
  // InvertMatrix relies on this unit diagonal as the starting value of its result.
  if (I == J)
    for (int K = 1; K <= I; ++K) At(FData, FN, K, K) = 1.0;
}

double TZtMatrix::GetElement(int I, int J) const {
  if (I < 1 || I > FM) throw Exception("Matrix row index out of bounds");
  if (J < 1 || J > FN) throw Exception("Matrix column index out of bounds");
  // Row-major position: in a matrix of 3 columns, (2, 3) is at 1 * 3 + 2 = 5.
  return FData[size_t(I - 1) * FN + (J - 1)];
}

void TZtMatrix::SetElement(int I, int J, double Val) {
  if (I < 1 || I > FM) throw Exception("TZtMatrix.SetElement - Matrix row index out of bounds");
  if (J < 1 || J > FN) throw Exception("TZtMatrix.SetElement - Matrix column index out of bounds");
  FData[size_t(I - 1) * FN + (J - 1)] = Val;
}

void TZtMatrix::Assign(const TZtMatrix& Mat) {
  if (&Mat == this) return;
  FM = Mat.FM;
  FN = Mat.FN;
  FData = Mat.FData;
}

void TZtMatrix::Insert(int I, int J, const TZtMatrix& AMat) {
  // Compares the last row and column to be written: a 2 x 2 block at (2, 2) ends at 2 + 2 - 1 = 3
  // and so fits a 3 x 3 matrix.
  if (I + AMat.FM - 1 > FM || J + AMat.FN - 1 > FN)
    throw Exception("TZtMatrix.Insert - Inserted matrix goes beyond the bounds of the target matrix");
  if (AMat.FM > 0 && AMat.FN > 0) {
    // A start below 1 fails on the first element, before anything is copied.
    if (I < 1) throw Exception("TZtMatrix.SetElement - Matrix row index out of bounds");
    if (J < 1) throw Exception("TZtMatrix.SetElement - Matrix column index out of bounds");
  }
  for (int R = 1; R <= AMat.FM; ++R)
    for (int C = 1; C <= AMat.FN; ++C) SetElement(I + R - 1, J + C - 1, AMat.GetElement(R, C));
}

void TZtMatrix::Extract(int I, int J, TZtMatrix& AMat) const {
  if (I + AMat.FM - 1 > FM || J + AMat.FN - 1 > FN)
    throw Exception("TZtMatrix.Extract - Extracted matrix goes beyond the bounds of the source matrix");
  if (AMat.FM > 0 && AMat.FN > 0) {
    // Checked ahead of the copy so that a failing call leaves AMat untouched.
    if (I < 1) throw Exception("Matrix row index out of bounds");
    if (J < 1) throw Exception("Matrix column index out of bounds");
  }
  for (int R = 1; R <= AMat.FM; ++R)
    for (int C = 1; C <= AMat.FN; ++C) AMat.SetElement(R, C, GetElement(I + R - 1, J + C - 1));
}

void TZtMatrix::Clear() {
  FData.clear();
  FM = 0;
  FN = 0;
}

// Built in a separate matrix because the shape changes when M and N differ; Assign then takes over
// the new size.
void TZtMatrix::Transpose() { Assign(*TransposeMatrix(*this)); }

void TZtMatrix::Add(const TZtMatrix& AMat) {
  // The sum is formed apart from this matrix, so a size mismatch leaves it unchanged and AMat may
  // be this very matrix. Subtract and Multiply work the same way.
  auto Result = AddMatrices(*this, AMat);
  if (!Result) throw Exception("TZtMatrix.Add - Matrices are not the same size");
  Assign(*Result);
}

void TZtMatrix::Subtract(const TZtMatrix& AMat) {
  auto Result = SubtractMatrices(*this, AMat);
  if (!Result) throw Exception("TZtMatrix.Subtract - Matrices are not the same size");
  Assign(*Result);
}

void TZtMatrix::Multiply(const TZtMatrix& AMat) {
  auto Result = MultiplyMatrices(*this, AMat);
  if (!Result) throw Exception("TZtMatrix.Multiply - Matrix sizes do not agree");
  Assign(*Result);
}

void TZtMatrix::Multiply(double AScalar) {
  for (double& V : FData) V *= AScalar;
}

void TZtMatrix::Invert() {
  // A matrix that is not square also yields nullptr and so raises the same exception as a singular
  // one.
  auto Result = InvertMatrix(*this);
  if (!Result) throw Exception("TZtMatrix.Invert - Matrix is singular");
  Assign(*Result);
}

double TZtMatrix::Norm() const {
  double Sum = 0;
  for (double V : FData) Sum += V * V;
  return std::sqrt(Sum);
}

bool TZtMatrix::IsNan() const {
  for (double V : FData)
    if (std::isnan(V)) return true;
  return false;
}

void TZtMatrix::SaveToFile(const std::string& S) const {
  // Binary mode keeps the line end a single newline character on each platform.
  std::ofstream F(S, std::ios::out | std::ios::trunc | std::ios::binary);
  if (!F) throw EInOutError(LastIOResultMessage());
  for (int I = 1; I <= FM; ++I) {
    std::string Line;
    // Columns are separated only by the padding: 12.5 becomes four spaces and 12.500, while a
    // value needing ten or more characters follows its neighbour without a gap.
    for (int J = 1; J <= FN; ++J) Line += FixedField(GetElement(I, J), 3, 10);
    Line += '\n';
    F << Line;
  }
  // Flushing first brings out write errors still hidden by the buffer, so the check below can see
  // them.
  F.flush();
  if (!F) throw EInOutError(LastIOResultMessage());
}

// ---------------------------------------------------------------------------------------------
// Free routines

std::unique_ptr<TZtMatrix> CopyMatrix(const TZtMatrix& A) {
  auto Result = std::make_unique<TZtMatrix>(A.M(), A.N());
  Result->Assign(A);
  return Result;
}

std::unique_ptr<TZtMatrix> TransposeMatrix(const TZtMatrix& A) {
  auto Result = std::make_unique<TZtMatrix>(A.N(), A.M());
  for (int I = 1; I <= A.M(); ++I)
    for (int J = 1; J <= A.N(); ++J) Result->SetElement(J, I, A.GetElement(I, J));
  return Result;
}

std::unique_ptr<TZtMatrix> AddMatrices(const TZtMatrix& A, const TZtMatrix& B) {
  if (A.M() != B.M() || A.N() != B.N()) return nullptr;
  auto Result = std::make_unique<TZtMatrix>(A.M(), A.N());
  for (int I = 1; I <= A.M(); ++I)
    for (int J = 1; J <= A.N(); ++J) Result->SetElement(I, J, A.GetElement(I, J) + B.GetElement(I, J));
  return Result;
}

std::unique_ptr<TZtMatrix> SubtractMatrices(const TZtMatrix& A, const TZtMatrix& B) {
  if (A.M() != B.M() || A.N() != B.N()) return nullptr;
  auto Result = std::make_unique<TZtMatrix>(A.M(), A.N());
  for (int I = 1; I <= A.M(); ++I)
    for (int J = 1; J <= A.N(); ++J) Result->SetElement(I, J, A.GetElement(I, J) - B.GetElement(I, J));
  return Result;
}

std::unique_ptr<TZtMatrix> MultiplyMatrices(const TZtMatrix& A, const TZtMatrix& B) {
  if (A.N() != B.M()) return nullptr;
  auto Result = std::make_unique<TZtMatrix>(A.M(), B.N());
  for (int I = 1; I <= A.M(); ++I)
    for (int J = 1; J <= B.N(); ++J) {
      double Sum = 0;
      for (int K = 1; K <= A.N(); ++K) Sum += A.GetElement(I, K) * B.GetElement(K, J);
      Result->SetElement(I, J, Sum);
    }
  return Result;
}

std::unique_ptr<TZtMatrix> MultiplyMatrices3(const TZtMatrix& A, const TZtMatrix& B, const TZtMatrix& C) {
  auto BC = MultiplyMatrices(B, C);
  if (!BC) return nullptr;
  // A mismatch between A and the product B C comes back as nullptr and is passed on.
  return MultiplyMatrices(A, *BC);
}

// Applies the row operations that turn a copy of A into the identity to a second matrix that
// starts as the identity, which thereby becomes the inverse. For rows (2, 1) and (4, 3) the result
// is (1.5, -0.5) and (-2, 1).
std::unique_ptr<TZtMatrix> InvertMatrix(const TZtMatrix& A) {
  const int N = A.M();
  if (A.N() != N) return nullptr;
  auto Work = CopyMatrix(A);
  auto Result = std::make_unique<TZtMatrix>(N, N);
  auto SwapRows = [N](TZtMatrix& X, int R1, int R2) {
    for (int C = 1; C <= N; ++C) {
      const double T = X.GetElement(R1, C);
      X.SetElement(R1, C, X.GetElement(R2, C));
      X.SetElement(R2, C, T);
    }
  };
  for (int J = 1; J <= N; ++J) {
    // The search runs down from the diagonal and takes the first acceptable entry, not the
    // largest. Its negated comparison passes over NaN as well.
    int K = J;
    while (K <= N && !(std::abs(Work->GetElement(K, J)) >= 1e-30)) ++K;
    if (K > N) return nullptr;
    SwapRows(*Work, K, J);
    SwapRows(*Result, K, J);
    // Read before the loop, which overwrites the pivot itself at C = J.
    const double Scale = 1.0 / Work->GetElement(J, J);
    for (int C = 1; C <= N; ++C) {
      Work->SetElement(J, C, Work->GetElement(J, C) * Scale);
      Result->SetElement(J, C, Result->GetElement(J, C) * Scale);
    }
    for (int B = 1; B <= N; ++B) {
      if (B == J) continue;
      // Kept in a local because the loop turns Work(B, J) to zero at C = J while later columns
      // still need the factor.
      const double F = Work->GetElement(B, J);
      for (int C = 1; C <= N; ++C) {
        Work->SetElement(B, C, Work->GetElement(B, C) - F * Work->GetElement(J, C));
        Result->SetElement(B, C, Result->GetElement(B, C) - F * Result->GetElement(J, C));
      }
    }
  }
  return Result;
}

void SetIdentityMatrix(TZtMatrix& A) {
  if (A.M() != A.N()) return;
  for (int I = 1; I <= A.M(); ++I)
    for (int J = 1; J <= A.N(); ++J) A.SetElement(I, J, I == J ? 1.0 : 0.0);
}

void SetZeroMatrix(TZtMatrix& A) {
  if (A.M() != A.N()) return;
  for (int I = 1; I <= A.M(); ++I)
    for (int J = 1; J <= A.N(); ++J) A.SetElement(I, J, 0.0);
}

// Runs the conjugate-gradient method on K systems that share A, each column with its own step
// lengths. The method rests on A being symmetric and positive definite, which is not checked here.
// The incoming X is the starting guess.
void SolveConjugateGradient(const TZtMatrix& A, TZtMatrix& X, const TZtMatrix& B, double Tolerance) {
  const int N = A.M(), K = X.N();
  if (A.N() != N || X.M() != N || B.M() != N || B.N() != K)
    throw Exception("SolveConjugateGradient - Matrix sizes do not agree");
  auto AX = MultiplyMatrices(A, X);
  // R is the residual B - A X and also the first search direction. For a 1 x 1 system with A = 2,
  // B = 4, X = 0: R = P = 4, the step is 16 / 32 = 0.5, and X becomes 2 in one round.
  auto R = SubtractMatrices(B, *AX);
  auto P = CopyMatrix(*R);
  std::vector<double> RR(K), OldRR(K), Alpha(K), Beta(K);
  auto ColumnSquares = [&](std::vector<double>& Out) {
    for (int C = 1; C <= K; ++C) {
      double S = 0;
      for (int I = 1; I <= N; ++I) S += R->GetElement(I, C) * R->GetElement(I, C);
      Out[C - 1] = S;
    }
  };
  ColumnSquares(RR);
  // Running out of rounds raises nothing; X then simply holds the last iterate.
  for (int Round = 0; Round < 201; ++Round) {
    auto AP = MultiplyMatrices(A, *P);
    for (int C = 1; C <= K; ++C) {
      double PAP = 0;
      for (int I = 1; I <= N; ++I) PAP += P->GetElement(I, C) * AP->GetElement(I, C);
      // A column whose curvature has shrunk to almost nothing gets step 0 and stays put, instead
      // of dividing by a value near zero while other columns go on.
      Alpha[C - 1] = std::abs(PAP) >= 1e-9 ? RR[C - 1] / PAP : 0.0;
    }
    bool Converged = true;
    for (int I = 1; I <= N; ++I)
      for (int C = 1; C <= K; ++C) {
        X.SetElement(I, C, X.GetElement(I, C) + Alpha[C - 1] * P->GetElement(I, C));
        // Updating R by the same step spares a second multiplication by A in each round.
        R->SetElement(I, C, R->GetElement(I, C) - Alpha[C - 1] * AP->GetElement(I, C));
      }
    // Every element of every column has to be below Tolerance; the negated test makes NaN count as
    // not converged.
    for (int I = 1; I <= N && Converged; ++I)
      for (int C = 1; C <= K; ++C)
        if (!(std::abs(R->GetElement(I, C)) < Tolerance)) {
          Converged = false;
          break;
        }
    if (Converged) return;
    // The old squares must be saved before ColumnSquares overwrites RR, since Beta is new over
    // old. Where Beta falls back to 0, the next direction is the plain residual.
    OldRR = RR;
    ColumnSquares(RR);
    for (int C = 0; C < K; ++C) Beta[C] = std::abs(OldRR[C]) >= 1e-9 ? RR[C] / OldRR[C] : 0.0;
    for (int I = 1; I <= N; ++I)
      for (int C = 1; C <= K; ++C) P->SetElement(I, C, R->GetElement(I, C) + Beta[C - 1] * P->GetElement(I, C));
  }
}

// ---------------------------------------------------------------------------------------------
// TLUDecomposition

double TLUDecomposition::Decompose(const TZtMatrix& AMatrix) {
  // An object takes one matrix only, even if that one proved singular. A matrix that is not square
  // is refused before anything is stored, so the object can still be used.
  if (FDecomposition) throw Exception("TLUDecomposition.Decompose - Matrix already decomposed");
  if (AMatrix.M() != AMatrix.N()) throw Exception("TLUDecomposition.Decompose - Matrix must be square");
  FDecomposition = CopyMatrix(AMatrix);
  TZtMatrix& M = *FDecomposition;
  const int N = M.M();
  // Row-major, rows and columns from 1; every index below stays within 1..N.
  double* const Data = M.FData.data();
  const auto A = [Data, N](int I, int J) -> double& { return Data[size_t(I - 1) * N + (J - 1)]; };
  FIndx.assign(size_t(N), 0);
  std::vector<double> Scale(size_t(N) + 1);
  double Parity = 1.0;
  for (int I = 1; I <= N; ++I) {
    double Big = 0;
    for (int J = 1; J <= N; ++J) Big = std::max(Big, std::abs(A(I, J)));
    if (Big == 0.0) {
      FSingular = true;
      return 0.0;
    }
    Scale[I] = 1.0 / Big;
  }
  for (int J = 1; J <= N; ++J) {
    // Entries above the diagonal, belonging to the upper factor. They go from top to bottom
    // because each uses those already finished above it in the same column.
    for (int I = 1; I < J; ++I) {
      double Sum = A(I, J);
      for (int K = 1; K < I; ++K) Sum -= A(I, K) * A(K, J);
      A(I, J) = Sum;
    }
    double Big = 0;
    int IMax = 0;
    // Entries from the diagonal down, not yet divided by the pivot, which is chosen during this
    // same pass.
    for (int I = J; I <= N; ++I) {
      double Sum = A(I, J);
      for (int K = 1; K < J; ++K) Sum -= A(I, K) * A(K, J);
      A(I, J) = Sum;
      const double Candidate = Scale[I] * std::abs(Sum);
      // Pivots are compared relative to their rows: with rows (10, 1000) and (2, 3) the candidates
      // are 0.01 and 0.667, so the second row wins despite its smaller entry. On a tie the upper
      // row stays.
      if (Candidate > Big) {
        Big = Candidate;
        IMax = I;
      }
    }
    if (IMax == 0) {
      // No usable pivot in this column (it is zero from the diagonal down, or not a number):
      // the matrix is singular although no row is zero.
      FSingular = true;
      return 0.0;
    }
    if (IMax != J) {
      // Whole rows are exchanged, including the multipliers already stored on the left, so both
      // factors match the reordered matrix.
      for (int K = 1; K <= N; ++K) {
        const double T = A(IMax, K);
        A(IMax, K) = A(J, K);
        A(J, K) = T;
      }
      Parity = -Parity;
      // Row J's old scale moves down with its row; Scale[J] itself is not read again.
      Scale[IMax] = Scale[J];
    }
    // Records the exchange made at this step, not a final permutation; BackSubstitition replays
    // the steps in the same order.
    FIndx[J - 1] = IMax;
    if (A(J, J) == 0.0) A(J, J) = 1e-20;
    if (J < N) {
      // Turns the column below the pivot into multipliers. The lower factor's diagonal of ones is
      // implied and not stored. Rows (2, 1) and (4, 3) end as (2, 1) and (2, 1): multiplier 2,
      // then 3 - 2 * 1 = 1.
      const double F = 1.0 / A(J, J);
      for (int I = J + 1; I <= N; ++I) A(I, J) = A(I, J) * F;
    }
  }
  return Parity;
}

void TLUDecomposition::CheckRegular() const {
  if (!FDecomposition) throw Exception("TLUDecomposition.BackSubstitition - Matrix has not been decomposed");
  if (FSingular)
    throw Exception("TLUDecomposition.BackSubstitition - Decomposition stage resulted in a singular matrix");
}

std::unique_ptr<TZtMatrix> TLUDecomposition::BackSubstitition(const TZtMatrix& B) const {
  CheckRegular();
  const TZtMatrix& M = *FDecomposition;
  const int N = M.M();
  const double* const Data = M.FData.data();
  const auto A = [Data, N](int I, int J) { return Data[size_t(I - 1) * N + (J - 1)]; };
  if (B.M() != N) throw Exception("TLUDecomposition.BackSubstitition - Right-hand side has the wrong number of rows");
  auto X = CopyMatrix(B);
  std::vector<double> Col(size_t(N) + 1);
  for (int C = 1; C <= B.N(); ++C) {
    for (int I = 1; I <= N; ++I) Col[I] = X->GetElement(I, C);
    int First = 0; // the first row whose running value was non-zero
    // Forward substitution with the lower factor, undoing the row exchanges on the way. Ip is
    // never above row I, so the displaced value lands where a later step will pick it up.
    for (int I = 1; I <= N; ++I) {
      const int Ip = FIndx[I - 1];
      double Sum = Col[Ip];
      Col[Ip] = Col[I];
      // Leading zeros are skipped, which saves work for the unit columns passed in by Inverse.
      if (First != 0)
        for (int J = First; J < I; ++J) Sum -= A(I, J) * Col[J];
      else if (Sum != 0.0)
        First = I;
      Col[I] = Sum;
    }
    // Back substitution runs upwards because each unknown needs those below it. For rows (2, 1)
    // and (4, 3) with right-hand side (3, 7), the forward pass gives 3 and 1, and this one x2 = 1,
    // then x1 = (3 - 1) / 2 = 1.
    for (int I = N; I >= 1; --I) {
      double Sum = Col[I];
      for (int J = I + 1; J <= N; ++J) Sum -= A(I, J) * Col[J];
      Col[I] = Sum / A(I, I);
    }
    for (int I = 1; I <= N; ++I) X->SetElement(I, C, Col[I]);
  }
  return X;
}

std::unique_ptr<TZtMatrix> TLUDecomposition::Inverse() const {
  CheckRegular();
  const int N = FDecomposition->M();
  auto Result = std::make_unique<TZtMatrix>(N, N);
  TZtMatrix Unit(N, 1);
  for (int I = 1; I <= N; ++I) {
    for (int R = 1; R <= N; ++R) Unit.SetElement(R, 1, R == I ? 1.0 : 0.0);
    auto Column = BackSubstitition(Unit);
    for (int R = 1; R <= N; ++R) Result->SetElement(R, I, Column->GetElement(R, 1));
  }
  return Result;
}

// ---------------------------------------------------------------------------------------------
// TSingleValueDecomposition

void TSingleValueDecomposition::Decompose(const TZtMatrix& AMatrix) {
  const int M = AMatrix.M(), N = AMatrix.N();
  // Work on plain 1-based arrays; the results are copied into the matrices at the end.
  std::vector<double> a(size_t(M + 1) * size_t(N + 1)), v(size_t(N + 1) * size_t(N + 1));
  std::vector<double> w(size_t(N) + 1), rv1(size_t(N) + 1);
  auto A = [&](int I, int J) -> double& { return a[size_t(I) * (N + 1) + J]; };
  auto V = [&](int I, int J) -> double& { return v[size_t(I) * (N + 1) + J]; };
  for (int I = 1; I <= M; ++I)
    for (int J = 1; J <= N; ++J) A(I, J) = AMatrix.GetElement(I, J);

  int l = 1, nm = 0;
  double anorm = 0, c, f, g = 0, h, s, scale = 0, x, y, z;
  // Householder reduction to bidiagonal form.
  for (int i = 1; i <= N; ++i) {
    l = i + 1;
    // Stores the superdiagonal entry left over from the previous pass's row step. In the first
    // pass g and scale are 0, so rv1[1] is 0, which the later search depends on.
    rv1[i] = scale * g;
    g = s = scale = 0.0;
    if (i <= M) {
      // Dividing by the sum of magnitudes keeps the squares below from overflowing or
      // underflowing; a zero column needs no reflection.
      for (int k = i; k <= M; ++k) scale += std::abs(A(k, i));
      if (scale != 0.0) {
        for (int k = i; k <= M; ++k) {
          A(k, i) /= scale;
          s += A(k, i) * A(k, i);
        }
        f = A(i, i);
        // g takes the sign opposite to f, so f - g adds magnitudes rather than cancelling. A
        // column (3, 4) has scale 7 and g = -5/7, so w[i] becomes -5; negative values are turned
        // positive later.
        g = -Sign(std::sqrt(s), f);
        h = f * g - s;
        A(i, i) = f - g;
        for (int j = l; j <= N; ++j) {
          s = 0.0;
          for (int k = i; k <= M; ++k) s += A(k, i) * A(k, j);
          f = s / h;
          for (int k = i; k <= M; ++k) A(k, j) += f * A(k, i);
        }
        for (int k = i; k <= M; ++k) A(k, i) *= scale;
      }
    }
    w[i] = scale * g;
    g = s = scale = 0.0;
    if (i <= M && i != N) {
      for (int k = l; k <= N; ++k) scale += std::abs(A(i, k));
      if (scale != 0.0) {
        for (int k = l; k <= N; ++k) {
          A(i, k) /= scale;
          s += A(i, k) * A(i, k);
        }
        f = A(i, l);
        g = -Sign(std::sqrt(s), f);
        h = f * g - s;
        A(i, l) = f - g;
        // rv1 serves as scratch space here: the entries from l on are replaced by the real
        // superdiagonal values in later passes.
        for (int k = l; k <= N; ++k) rv1[k] = A(i, k) / h;
        for (int j = l; j <= M; ++j) {
          s = 0.0;
          for (int k = l; k <= N; ++k) s += A(j, k) * A(i, k);
          for (int k = l; k <= N; ++k) A(j, k) += s * rv1[k];
        }
        for (int k = l; k <= N; ++k) A(i, k) *= scale;
      }
    }
    // The largest of these sums is the yardstick for the negligibility tests of the iteration.
    anorm = std::max(anorm, std::abs(w[i]) + std::abs(rv1[i]));
  }
  // Accumulation of the right-hand transformations.
  for (int i = N; i >= 1; --i) {
    if (i < N) {
      // g and l still hold rv1[i + 1] and i + 1 from the previous pass of this downward loop, so
      // the loop's order must not change.
      if (g != 0.0) {
        // Dividing in two steps avoids forming the product A(i, l) * g, which could underflow.
        for (int j = l; j <= N; ++j) V(j, i) = (A(i, j) / A(i, l)) / g;
        for (int j = l; j <= N; ++j) {
          s = 0.0;
          for (int k = l; k <= N; ++k) s += A(i, k) * V(k, j);
          for (int k = l; k <= N; ++k) V(k, j) += s * V(k, i);
        }
      }
      for (int j = l; j <= N; ++j) V(i, j) = V(j, i) = 0.0;
    }
    V(i, i) = 1.0;
    g = rv1[i];
    l = i;
  }
  // Accumulation of the left-hand transformations.
  for (int i = std::min(M, N); i >= 1; --i) {
    l = i + 1;
    g = w[i];
    for (int j = l; j <= N; ++j) A(i, j) = 0.0;
    if (g != 0.0) {
      g = 1.0 / g;
      for (int j = l; j <= N; ++j) {
        s = 0.0;
        for (int k = l; k <= M; ++k) s += A(k, i) * A(k, j);
        f = (s / A(i, i)) * g;
        for (int k = i; k <= M; ++k) A(k, j) += f * A(k, i);
      }
      for (int j = i; j <= M; ++j) A(j, i) *= g;
    } else
      for (int j = i; j <= M; ++j) A(j, i) = 0.0;
    // Adds the identity's share of the reflection; for a column just set to zero it leaves a unit
    // vector.
    ++A(i, i);
  }
  // Diagonalisation of the bidiagonal form by implicitly shifted QR sweeps.
  for (int k = N; k >= 1; --k) {
    for (int its = 1; its <= 30; ++its) {
      bool flag = true;
      // Looks upwards from k for a place where the bidiagonal form splits. A value is negligible
      // when adding it to anorm changes nothing. If the break comes from w[nm] instead of rv1[l],
      // flag stays true and rv1[l] has to be removed first.
      for (l = k; l >= 1; --l) {
        nm = l - 1;
        // rv1[1] is always zero, so the search ends at l = 1 at the latest (also for NaN).
        if (l == 1 || std::abs(rv1[l]) + anorm == anorm) {
          flag = false;
          break;
        }
        if (std::abs(w[nm]) + anorm == anorm) break;
      }
      if (flag) {
        c = 0.0;
        s = 1.0;
        // With w[nm] negligible, rotations between column nm and the columns of the block push
        // rv1[l] out. They act on the left-hand vectors only, so V is not touched.
        for (int i = l; i <= k; ++i) {
          f = s * rv1[i];
          rv1[i] = c * rv1[i];
          if (std::abs(f) + anorm == anorm) break;
          g = w[i];
          h = Pythag(f, g);
          w[i] = h;
          h = 1.0 / h;
          c = g * h;
          s = -f * h;
          for (int j = 1; j <= M; ++j) {
            y = A(j, nm);
            z = A(j, i);
            A(j, nm) = y * c + z * s;
            A(j, i) = z * c - y * s;
          }
        }
      }
      z = w[k];
      // The block has shrunk to a single value, which has converged. Flipping the sign of w[k]
      // together with its column of V leaves the product U W V^T unchanged.
      if (l == k) {
        if (z < 0.0) {
          w[k] = -z;
          for (int j = 1; j <= N; ++j) V(j, k) = -V(j, k);
        }
        break;
      }
      // U, W and V have not been replaced at this point, so results of an earlier call survive the
      // exception.
      if (its == 30) throw Exception("no convergence in 30 SVDCMP iterations");
      x = w[l];
      nm = k - 1;
      y = w[nm];
      g = rv1[nm];
      h = rv1[k];
      // The shift comes from the lower end of the block and speeds up convergence. h and y are not
      // zero here, since the search would otherwise have stopped at k.
      f = ((y - z) * (y + z) + (g - h) * (g + h)) / (2.0 * h * y);
      g = Pythag(f, 1.0);
      f = ((x - z) * (x + z) + h * ((y / (f + Sign(g, f))) - h)) / x;
      c = s = 1.0;
      // One QR sweep: each step makes a rotation for V and one for the left-hand vectors, pushing
      // the unwanted element one place further down until it leaves the block.
      for (int j = l; j <= nm; ++j) {
        const int i = j + 1;
        g = rv1[i];
        y = w[i];
        h = s * g;
        g = c * g;
        z = Pythag(f, h);
        rv1[j] = z;
        c = f / z;
        s = h / z;
        f = x * c + g * s;
        g = g * c - x * s;
        h = y * s;
        y *= c;
        for (int jj = 1; jj <= N; ++jj) {
          x = V(jj, j);
          z = V(jj, i);
          V(jj, j) = x * c + z * s;
          V(jj, i) = z * c - x * s;
        }
        z = Pythag(f, h);
        w[j] = z;
        // With z zero any rotation would do, so c and s keep their values and the division is
        // avoided.
        if (z != 0.0) {
          z = 1.0 / z;
          c = f * z;
          s = h * z;
        }
        f = c * g + s * y;
        x = c * y - s * g;
        for (int jj = 1; jj <= M; ++jj) {
          y = A(jj, j);
          z = A(jj, i);
          A(jj, j) = y * c + z * s;
          A(jj, i) = z * c - y * s;
        }
      }
      // Restores the bidiagonal form for the next iteration: nothing couples in at l, and f is the
      // remaining superdiagonal entry at k.
      rv1[l] = 0.0;
      rv1[k] = f;
      w[k] = x;
    }
  }
  FU = std::make_unique<TZtMatrix>(M, N);
  FW = std::make_unique<TZtMatrix>(N, N);
  FV = std::make_unique<TZtMatrix>(N, N);
  for (int I = 1; I <= M; ++I)
    for (int J = 1; J <= N; ++J) FU->SetElement(I, J, A(I, J));
  for (int I = 1; I <= N; ++I)
    for (int J = 1; J <= N; ++J) {
      FW->SetElement(I, J, I == J ? w[I] : 0.0);
      FV->SetElement(I, J, V(I, J));
    }
}

std::unique_ptr<TZtMatrix> TSingleValueDecomposition::BackSubstitition(const TZtMatrix& B) const {
  if (!FU) throw Exception("TSingleValueDecomposition.BackSubstitition - Matrix has not been decomposed");
  const int M = FU->M(), N = FU->N();
  // B may have more rows than U; the surplus rows and any columns after the first are not read.
  if (B.M() < M || B.N() < 1)
    throw Exception("TSingleValueDecomposition.BackSubstitition - Right-hand side has the wrong number of rows");
  std::vector<double> T(size_t(N) + 1);
  for (int J = 1; J <= N; ++J) {
    const double Wj = FW->GetElement(J, J);
    // T[J] stays 0, so this direction contributes nothing. The test is for exact zero: a tiny
    // singular value still divides and can give a large share.
    if (Wj == 0.0) continue;
    double S = 0;
    // Computes T as U^T b divided by the singular values, then X as V T. For a single column (3,
    // 4), U is (-0.6, -0.8), W is 5 and V is -1; b = (3, 4) gives S = -5, T = -1 and X = 1.
    for (int I = 1; I <= M; ++I) S += FU->GetElement(I, J) * B.GetElement(I, 1);
    T[J] = S / Wj;
  }
  auto X = std::make_unique<TZtMatrix>(N, 1);
  for (int J = 1; J <= N; ++J) {
    double S = 0;
    for (int K = 1; K <= N; ++K) S += FV->GetElement(J, K) * T[K];
    X->SetElement(J, 1, S);
  }
  return X;
}

} // namespace hulvane
