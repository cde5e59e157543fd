#pragma once
// The general dense matrix of the program (addressed from 1), routines that combine matrices into
// new ones, and the solvers built on it: Gauss-Jordan inversion, LU decomposition with back
// substitution, singular value decomposition with least-squares back substitution, and a
// conjugate-gradient refinement. Routines that return a matrix return a new one the caller owns.
#include <memory>
#include <string>
#include <vector>

namespace hulvane {

// An M x N matrix of doubles, rows 1 to M and columns 1 to N. A new square matrix is the
// identity, any other new matrix holds zeros.
class TZtMatrix {
public:
  TZtMatrix(int I, int J);
  TZtMatrix(const TZtMatrix&) = delete;
  TZtMatrix& operator=(const TZtMatrix&) = delete;

  int M() const { return FM; }
  int N() const { return FN; }
  double GetElement(int I, int J) const;
  void SetElement(int I, int J, double Val);
  // Takes Mat's size when it differs, then copies every element.
  void Assign(const TZtMatrix& Mat);
  // Copies AMat into this matrix with AMat's (1, 1) at (I, J); nothing is copied when it would
  // reach beyond this matrix.
  void Insert(int I, int J, const TZtMatrix& AMat);
  // Fills AMat (its size chosen by the caller) from the block of this matrix starting at (I, J).
  void Extract(int I, int J, TZtMatrix& AMat) const;
  // No elements; M = N = 0.
  void Clear();
  void Transpose();
  // The element-wise sum, or this minus AMat; raises when the sizes differ.
  void Add(const TZtMatrix& AMat);
  void Subtract(const TZtMatrix& AMat);
  // This times AMat; raises when the sizes do not agree.
  void Multiply(const TZtMatrix& AMat);
  void Multiply(double AScalar);
  // Raises "TZtMatrix.Invert - Matrix is singular" when there is no inverse.
  void Invert();
  // The square root of the sum of the squares of all elements.
  double Norm() const;
  bool IsNan() const;
  // One line per row, each element as %10.3f, "." as the decimal separator.
  void SaveToFile(const std::string& S) const;

private:
  // The decomposition's inner loops run over every element many times when large systems are
  // solved (surface fitting); they read the rows directly instead of through the checked accessors.
  friend class TLUDecomposition;

  std::vector<double> FData;
  int FM = 0;
  int FN = 0;
};

std::unique_ptr<TZtMatrix> CopyMatrix(const TZtMatrix& A);
std::unique_ptr<TZtMatrix> TransposeMatrix(const TZtMatrix& A);
// nullptr when the sizes differ.
std::unique_ptr<TZtMatrix> AddMatrices(const TZtMatrix& A, const TZtMatrix& B);
// A - B; nullptr when the sizes differ.
std::unique_ptr<TZtMatrix> SubtractMatrices(const TZtMatrix& A, const TZtMatrix& B);
// A B; nullptr when A's column count differs from B's row count.
std::unique_ptr<TZtMatrix> MultiplyMatrices(const TZtMatrix& A, const TZtMatrix& B);
// A (B C); nullptr when the sizes do not agree.
std::unique_ptr<TZtMatrix> MultiplyMatrices3(const TZtMatrix& A, const TZtMatrix& B, const TZtMatrix& C);
// The inverse by Gauss-Jordan elimination taking the first pivot of at least 1e-30;
// nullptr when A is not square or is singular.
std::unique_ptr<TZtMatrix> InvertMatrix(const TZtMatrix& A);
// A square matrix becomes the identity (or zero); any other is left unchanged.
void SetIdentityMatrix(TZtMatrix& A);
void SetZeroMatrix(TZtMatrix& A);
// Improves X in place towards A X = B (A N x N, X and B N x K, columns solved side by side) in at
// most 201 rounds, stopping once every residual is below Tolerance.
void SolveConjugateGradient(const TZtMatrix& A, TZtMatrix& X, const TZtMatrix& B, double Tolerance);

// Crout's LU decomposition with implicit partial pivoting. Decompose once, then back-substitute
// as often as needed.
class TLUDecomposition {
public:
  TLUDecomposition() = default;
  // Decomposes a copy of a square matrix; returns the parity of the row exchanges (+1 or -1), or
  // 0 when the matrix is singular.
  double Decompose(const TZtMatrix& AMatrix);
  // The solutions for every column of B, as a new matrix of B's size.
  std::unique_ptr<TZtMatrix> BackSubstitition(const TZtMatrix& B) const;
  // The inverse of the decomposed matrix.
  std::unique_ptr<TZtMatrix> Inverse() const;
  bool Singular() const { return FSingular; }

private:
  void CheckRegular() const;

  std::unique_ptr<TZtMatrix> FDecomposition;
  std::vector<int> FIndx;
  bool FSingular = false;
};

// Singular value decomposition A = U W V^T (Golub-Reinsch). The singular values are left in the
// order the algorithm produces them, not sorted.
class TSingleValueDecomposition {
public:
  TSingleValueDecomposition() = default;
  // Raises "no convergence in 30 SVDCMP iterations" when a singular value does not converge.
  void Decompose(const TZtMatrix& A);
  // The least-squares solution (N x 1) of A X = b for b the first column of B; exactly zero
  // singular values are skipped.
  std::unique_ptr<TZtMatrix> BackSubstitition(const TZtMatrix& B) const;
  const TZtMatrix* U() const { return FU.get(); }
  const TZtMatrix* W() const { return FW.get(); }
  const TZtMatrix* V() const { return FV.get(); }

private:
  std::unique_ptr<TZtMatrix> FU;
  std::unique_ptr<TZtMatrix> FW;
  std::unique_ptr<TZtMatrix> FV;
};

} // namespace hulvane
