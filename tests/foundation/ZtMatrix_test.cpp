// The dense matrix, its free routines and the LU, SVD and conjugate-gradient solvers.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>

#include "foundation/Exception.h"
#include "foundation/InOutError.h"
#include "foundation/TestSupport.h"
#include "foundation/ZtMatrix.h"

namespace hulvane {
namespace {

// Builds a matrix from nested lists, writing through SetElement with indices from 1. The column
// count comes from the first row, so there must be at least one row. A longer row raises an index
// error, while a shorter one keeps the values the constructor put there.
std::unique_ptr<TZtMatrix> MatrixOf(std::initializer_list<std::initializer_list<double>> Rows) {
  const int M = static_cast<int>(Rows.size());
  const int N = static_cast<int>(Rows.begin()->size());
  auto Result = std::make_unique<TZtMatrix>(M, N);
  int I = 1;
  for (const auto& Row : Rows) {
    int J = 1;
    for (double V : Row) Result->SetElement(I, J++, V);
    ++I;
  }
  return Result;
}

// Checks the size before the elements, because reading past the end would raise instead of
// reporting a mismatch. A failed ASSERT leaves only this helper; the calling test carries on.
void ExpectMatrix(const TZtMatrix& A, std::initializer_list<std::initializer_list<double>> Rows,
                  double Tolerance = 1e-12) {
  ASSERT_EQ(A.M(), static_cast<int>(Rows.size()));
  int I = 1;
  for (const auto& Row : Rows) {
    ASSERT_EQ(A.N(), static_cast<int>(Row.size()));
    int J = 1;
    for (double V : Row) {
      EXPECT_NEAR(A.GetElement(I, J), V, Tolerance) << "(" << I << ", " << J << ")";
      ++J;
    }
    ++I;
  }
}

TEST(ZtMatrix, NewSquareMatrixIsTheIdentity) {
  // A new square matrix starts as the identity and any other shape as zeros. Code that accumulates
  // into a new square matrix has to clear it first.
  ExpectMatrix(TZtMatrix(3, 3), {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
  ExpectMatrix(TZtMatrix(2, 3), {{0, 0, 0}, {0, 0, 0}});
  ExpectMatrix(TZtMatrix(1, 1), {{1}});
  // A size of zero is allowed; a negative one raises.
  TZtMatrix Empty(0, 0);
  EXPECT_EQ(Empty.M(), 0);
  EXPECT_THROW(TZtMatrix(-1, 2), Exception);
}

TEST(ZtMatrix, IndexErrorsNameRowBeforeColumn) {
  TZtMatrix A(2, 3);
  struct Case {
    int I, J;
    const char* Get;
    const char* Set;
  };
  // The case (0, 0) is wrong in both indices and must name the row. Messages from reading carry no
  // method name, while those from writing do.
  const Case Cases[] = {
      {0, 1, "Matrix row index out of bounds", "TZtMatrix.SetElement - Matrix row index out of bounds"},
      {3, 1, "Matrix row index out of bounds", "TZtMatrix.SetElement - Matrix row index out of bounds"},
      {1, 4, "Matrix column index out of bounds", "TZtMatrix.SetElement - Matrix column index out of bounds"},
      {1, 0, "Matrix column index out of bounds", "TZtMatrix.SetElement - Matrix column index out of bounds"},
      {0, 0, "Matrix row index out of bounds", "TZtMatrix.SetElement - Matrix row index out of bounds"},
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(MessageOf([&] { A.GetElement(C.I, C.J); }), C.Get);
    EXPECT_EQ(MessageOf([&] { A.SetElement(C.I, C.J, 1); }), C.Set);
  }
}

TEST(ZtMatrix, InsertAndExtractBlocks) {
  TZtMatrix A(3, 3);
  const auto B = MatrixOf({{5, 6}, {7, 8}});
  A.Insert(2, 2, *B);
  ExpectMatrix(A, {{1, 0, 0}, {0, 5, 6}, {0, 7, 8}});
  // A 2x2 block at (3, 3) would reach row 4, so it is refused before anything is written.
  EXPECT_EQ(MessageOf([&] { A.Insert(3, 3, *B); }),
            "TZtMatrix.Insert - Inserted matrix goes beyond the bounds of the target matrix");
  // Row 0 passes the upper bound check, since the block would end at row 1. The error then comes
  // from the first SetElement call, as the message shows, and the target is still unchanged.
  EXPECT_EQ(MessageOf([&] { A.Insert(0, 1, *B); }), "TZtMatrix.SetElement - Matrix row index out of bounds");
  ExpectMatrix(A, {{1, 0, 0}, {0, 5, 6}, {0, 7, 8}});

  TZtMatrix Block(2, 1);
  A.Extract(2, 3, Block);
  ExpectMatrix(Block, {{6}, {8}});
  EXPECT_EQ(MessageOf([&] { A.Extract(3, 3, Block); }),
            "TZtMatrix.Extract - Extracted matrix goes beyond the bounds of the source matrix");
  // Likewise, column 0 is caught by the element read and not by the check on the block's extent.
  EXPECT_EQ(MessageOf([&] { A.Extract(1, 0, Block); }), "Matrix column index out of bounds");
}

TEST(ZtMatrix, AssignResizesAndArithmeticReplaces) {
  TZtMatrix A(3, 3);
  // Assign takes over the size of its source as well as the values: the 3x3 matrix becomes 2x3.
  A.Assign(*MatrixOf({{1, 2, 3}, {4, 5, 6}}));
  ExpectMatrix(A, {{1, 2, 3}, {4, 5, 6}});
  A.Transpose();
  ExpectMatrix(A, {{1, 4}, {2, 5}, {3, 6}});
  // The argument multiplies from the right, so the diagonal {1, 2} doubles the second column and
  // leaves the first.
  A.Multiply(*MatrixOf({{1, 0}, {0, 2}}));
  ExpectMatrix(A, {{1, 8}, {2, 10}, {3, 12}});
  A.Add(*MatrixOf({{1, 1}, {1, 1}, {1, 1}}));
  A.Subtract(*MatrixOf({{0, 2}, {0, 2}, {0, 2}}));
  A.Multiply(0.5);
  // For the first row, {1, 8} plus {1, 1} minus {0, 2} is {2, 7}, and half of that is {1, 3.5}.
  ExpectMatrix(A, {{1, 3.5}, {1.5, 4.5}, {2, 5.5}});
  EXPECT_NEAR(MatrixOf({{3, 4}})->Norm(), 5, 1e-15);

  // Unsuitable sizes raise and leave the matrix as it was.
  EXPECT_THROW(A.Add(TZtMatrix(2, 2)), Exception);
  EXPECT_THROW(A.Subtract(TZtMatrix(3, 3)), Exception);
  EXPECT_THROW(A.Multiply(TZtMatrix(3, 3)), Exception);
  ExpectMatrix(A, {{1, 3.5}, {1.5, 4.5}, {2, 5.5}});
  // Clear drops the elements and leaves a 0x0 matrix; it does not fill the matrix with zeros.
  A.Clear();
  EXPECT_EQ(A.M(), 0);
  EXPECT_EQ(A.N(), 0);
}

TEST(ZtMatrix, FreeRoutinesReturnNullForUnsuitableSizes) {
  const auto A = MatrixOf({{1, 2}, {3, 4}});
  const auto R = MatrixOf({{1, 2, 3}});
  // The free routines report unsuitable sizes with a null pointer where the methods raise, so
  // their result has to be tested before it is used.
  EXPECT_EQ(AddMatrices(*A, *R), nullptr);
  EXPECT_EQ(SubtractMatrices(*A, *R), nullptr);
  EXPECT_EQ(MultiplyMatrices(*A, *R), nullptr);
  // The first product already fails, and the null must be passed on without being dereferenced for
  // the second.
  EXPECT_EQ(MultiplyMatrices3(*A, *R, *A), nullptr);
}

TEST(ZtMatrix, ProductsAndCopies) {
  const auto A = MatrixOf({{1, 2}, {3, 4}});
  const auto B = MatrixOf({{0, 1}, {1, 0}});
  const auto C = MatrixOf({{2}, {1}});
  ExpectMatrix(*MultiplyMatrices(*A, *B), {{2, 1}, {4, 3}});
  ExpectMatrix(*MultiplyMatrices3(*A, *B, *C), {{5}, {11}});
  ExpectMatrix(*TransposeMatrix(*C), {{2, 1}});
  // The second matrix is taken from the first here, the usual order, which VectorSubtract does not
  // follow.
  ExpectMatrix(*SubtractMatrices(*A, *B), {{1, 1}, {2, 4}});
  const auto Copy = CopyMatrix(*A);
  // Writing to the copy must leave the source alone, so the two cannot share storage.
  Copy->SetElement(1, 1, 9);
  EXPECT_EQ(A->GetElement(1, 1), 1);
  SetZeroMatrix(*Copy);
  ExpectMatrix(*Copy, {{0, 0}, {0, 0}});
  SetIdentityMatrix(*Copy);
  ExpectMatrix(*Copy, {{1, 0}, {0, 1}});
  auto NotSquare = MatrixOf({{5, 5, 5}});
  // Both routines leave a matrix that is not square exactly as it was, without an error.
  SetIdentityMatrix(*NotSquare);
  SetZeroMatrix(*NotSquare);
  ExpectMatrix(*NotSquare, {{5, 5, 5}});
}

TEST(ZtMatrix, IsNan) {
  auto A = MatrixOf({{1, 2}, {3, 4}});
  EXPECT_FALSE(A->IsNan());
  A->SetElement(2, 1, std::numeric_limits<double>::quiet_NaN());
  EXPECT_TRUE(A->IsNan());
}

TEST(InvertMatrix, GaussJordan) {
  // The first diagonal element is zero, so the inverse exists only if rows are exchanged to find a
  // pivot.
  const auto Swap = MatrixOf({{0, 1}, {1, 0}});
  ExpectMatrix(*InvertMatrix(*Swap), {{0, 1}, {1, 0}});
  // The determinant is 4 * 6 - 7 * 2 = 10, which gives 6/10, -7/10, -2/10 and 4/10.
  ExpectMatrix(*InvertMatrix(*MatrixOf({{4, 7}, {2, 6}})), {{0.6, -0.7}, {-0.2, 0.4}});
  EXPECT_EQ(InvertMatrix(*MatrixOf({{1, 2}, {2, 4}})), nullptr);
  EXPECT_EQ(InvertMatrix(*MatrixOf({{1, 2, 3}, {4, 5, 6}})), nullptr);

  auto A = MatrixOf({{2, 0}, {0, 4}});
  A->Invert();
  ExpectMatrix(*A, {{0.5, 0}, {0, 0.25}});
  auto S = MatrixOf({{1, 2}, {2, 4}});
  // The method raises where the free routine returns null, and the matrix keeps its old values. A
  // matrix that is not square gets the same message.
  EXPECT_EQ(MessageOf([&] { S->Invert(); }), "TZtMatrix.Invert - Matrix is singular");
  ExpectMatrix(*S, {{1, 2}, {2, 4}});
  auto Wide = MatrixOf({{1, 2, 3}});
  EXPECT_EQ(MessageOf([&] { Wide->Invert(); }), "TZtMatrix.Invert - Matrix is singular");
}

TEST(LUDecomposition, ParityOfRowExchanges) {
  struct Case {
    std::unique_ptr<TZtMatrix> A;
    double Parity;
  };
  // No exchange gives 1, one exchange gives -1, and 0 is kept for a singular matrix. The return
  // value therefore doubles as a success flag.
  Case Cases[] = {{MatrixOf({{2, 0}, {0, 3}}), 1}, {MatrixOf({{0, 1}, {1, 0}}), -1}, {MatrixOf({{1, 2}, {0, 0}}), 0}};
  for (auto& C : Cases) {
    // A fresh object is needed for every matrix, because a second Decompose on the same one
    // raises.
    TLUDecomposition LU;
    EXPECT_EQ(LU.Decompose(*C.A), C.Parity);
    EXPECT_EQ(LU.Singular(), C.Parity == 0);
  }
}

TEST(LUDecomposition, InverseAndSolutions) {
  const auto A = MatrixOf({{4, 7}, {2, 6}});
  TLUDecomposition LU;
  LU.Decompose(*A);
  ExpectMatrix(*LU.Inverse(), {{0.6, -0.7}, {-0.2, 0.4}});
  ExpectMatrix(*A, {{4, 7}, {2, 6}}); // the decomposed matrix is not changed

  // Each column of the right-hand side is solved on its own.
  const auto B = MatrixOf({{11, 4}, {8, 2}});
  ExpectMatrix(*LU.BackSubstitition(*B), {{1, 1}, {1, 0}});

  // The zero in the first position forces a row exchange. The right-hand side must be reordered in
  // the same way, or the solution would not be (1, 2, 3).
  const auto M = MatrixOf({{0, 2, 1}, {1, -1, 0}, {3, 0, 5}});
  TLUDecomposition LU3;
  LU3.Decompose(*M);
  const auto X = LU3.BackSubstitition(*MatrixOf({{7}, {-1}, {18}}));
  ExpectMatrix(*X, {{1}, {2}, {3}}, 1e-12);

  EXPECT_EQ(MessageOf([&] { LU.Decompose(*A); }), "TLUDecomposition.Decompose - Matrix already decomposed");
  TLUDecomposition NotSquare;
  EXPECT_EQ(MessageOf([&] { NotSquare.Decompose(*MatrixOf({{1, 2}})); }),
            "TLUDecomposition.Decompose - Matrix must be square");
}

TEST(LUDecomposition, SingularMatricesAreReportedAndBackSubstitutionRaises) {
  const char* Message = "TLUDecomposition.BackSubstitition - Decomposition stage resulted in a singular matrix";
  // A zero row, a zero first column (no pivot at the first step) and dependent rows (no pivot at
  // the second step): all report singular instead of pivoting on a row that does not exist.
  std::unique_ptr<TZtMatrix> Matrices[] = {MatrixOf({{1, 2}, {0, 0}}), MatrixOf({{0, 1}, {0, 2}}),
                                           MatrixOf({{1, 2}, {2, 4}}),
                                           MatrixOf({{1, 1, 1}, {1, 1, 1}, {std::nan(""), 1, 1}})};
  for (auto& A : Matrices) {
    TLUDecomposition LU;
    EXPECT_EQ(LU.Decompose(*A), 0);
    EXPECT_TRUE(LU.Singular());
    // The right-hand side has the matching number of rows, so the only thing left to complain
    // about is the singular matrix. Inverse gives the same message, back substitution's name
    // included.
    EXPECT_EQ(MessageOf([&] { LU.BackSubstitition(TZtMatrix(A->M(), 1)); }), Message);
    EXPECT_EQ(MessageOf([&] { LU.Inverse(); }), Message);
  }
}

TEST(SingleValueDecomposition, DiagonalWithNegativeEntry) {
  const auto A = MatrixOf({{3, 0}, {0, -2}});
  TSingleValueDecomposition S;
  S.Decompose(*A);
  // The order of the singular values is not assumed, hence the sort. They are never negative: the
  // sign of -2 has to be carried by U or V, and the product below checks that it is not lost.
  std::vector<double> Values{S.W()->GetElement(1, 1), S.W()->GetElement(2, 2)};
  std::sort(Values.begin(), Values.end());
  EXPECT_NEAR(Values[0], 2, 1e-12);
  EXPECT_NEAR(Values[1], 3, 1e-12);
  EXPECT_EQ(S.W()->GetElement(1, 2), 0);
  // V itself is returned, not its transpose, so A is U * W * Vt.
  auto Vt = TransposeMatrix(*S.V());
  ExpectMatrix(*MultiplyMatrices3(*S.U(), *S.W(), *Vt), {{3, 0}, {0, -2}});
}

TEST(SingleValueDecomposition, ReconstructsARandomMatrix) {
  // The fixed seed makes the generator give the same sequence on each run, so a failure can be
  // repeated.
  std::mt19937 Random(12345);
  std::uniform_real_distribution<double> Value(-10, 10);
  TZtMatrix A(6, 4);
  for (int I = 1; I <= 6; ++I)
    for (int J = 1; J <= 4; ++J) A.SetElement(I, J, Value(Random));
  TSingleValueDecomposition S;
  S.Decompose(A);
  ASSERT_EQ(S.U()->M(), 6);
  // U has the shape of A, 6x4, and not 6x6. Only its columns are orthonormal, so U times its own
  // transpose is not the identity.
  ASSERT_EQ(S.U()->N(), 4);
  auto Vt = TransposeMatrix(*S.V());
  const auto Product = MultiplyMatrices3(*S.U(), *S.W(), *Vt);
  for (int I = 1; I <= 6; ++I)
    for (int J = 1; J <= 4; ++J) EXPECT_NEAR(Product->GetElement(I, J), A.GetElement(I, J), 1e-10);
  // U has orthonormal columns and V is orthogonal.
  auto UtU = MultiplyMatrices(*TransposeMatrix(*S.U()), *S.U());
  auto VtV = MultiplyMatrices(*Vt, *S.V());
  for (int I = 1; I <= 4; ++I)
    for (int J = 1; J <= 4; ++J) {
      EXPECT_NEAR(UtU->GetElement(I, J), I == J, 1e-12);
      EXPECT_NEAR(VtV->GetElement(I, J), I == J, 1e-12);
      if (I == J) {
        EXPECT_GE(S.W()->GetElement(I, I), 0);
      }
    }
}

TEST(SingleValueDecomposition, WideMatrixAndNaNInputFinish) {
  // With fewer rows than columns the rank is at most 2, so one of the three singular values is
  // zero. The product must still give A back.
  const auto Wide = MatrixOf({{1, 2, 3}, {4, 5, 6}});
  TSingleValueDecomposition S;
  S.Decompose(*Wide);
  auto Vt = TransposeMatrix(*S.V());
  ExpectMatrix(*MultiplyMatrices3(*S.U(), *S.W(), *Vt), {{1, 2, 3}, {4, 5, 6}}, 1e-12);

  const auto Bad = MatrixOf({{1, std::nan("")}, {3, 4}});
  TSingleValueDecomposition T;
  // NaN never satisfies the convergence test, so the limit on iterations is what ends the loop,
  // and it ends with an exception.
  EXPECT_EQ(MessageOf([&] { T.Decompose(*Bad); }), "no convergence in 30 SVDCMP iterations");
}

TEST(SingleValueDecomposition, LeastSquaresBackSubstitution) {
  // The line y = 2x + 1 through four points with noise that cancels.
  const auto A = MatrixOf({{0, 1}, {1, 1}, {2, 1}, {3, 1}});
  const auto B = MatrixOf({{1.1, 9}, {2.9, 9}, {5.1, 9}, {6.9, 9}});
  TSingleValueDecomposition S;
  S.Decompose(*A);
  const auto X = S.BackSubstitition(*B); // only the first column counts
  // The mean point is (1.5, 4). The slope is 9.8 / 5 = 1.96 and the intercept 4 - 1.96 * 1.5 =
  // 1.06, so the fit is close to y = 2x + 1 but not equal to it. The column of nines has no
  // effect.
  ExpectMatrix(*X, {{1.96}, {1.06}}, 1e-12);
}

TEST(SolveConjugateGradient, StopsAtOnceForAnExactSolution) {
  const auto A = MatrixOf({{4, 1}, {1, 3}});
  // X is both the starting guess and the result. Starting at the solution leaves a zero residual,
  // and the tolerance of 0 below demands that X is not altered at all.
  auto X = MatrixOf({{1, 0}, {2, 1}});
  const auto B = MultiplyMatrices(*A, *X);
  SolveConjugateGradient(*A, *X, *B, 1e-5);
  ExpectMatrix(*X, {{1, 0}, {2, 1}}, 0);
}

TEST(SolveConjugateGradient, ConvergesOnASymmetricPositiveDefiniteSystem) {
  const auto A = MatrixOf({{4, 1, 0}, {1, 3, 1}, {0, 1, 2}});
  // X is not square, so it starts as zeros, and each of its two columns is solved for the matching
  // column of B.
  TZtMatrix X(3, 2);
  const auto Expected = MatrixOf({{1, -1}, {2, 0.5}, {3, 4}});
  const auto B = MultiplyMatrices(*A, *Expected);
  SolveConjugateGradient(*A, X, *B, 1e-10);
  for (int I = 1; I <= 3; ++I)
    for (int J = 1; J <= 2; ++J) EXPECT_NEAR(X.GetElement(I, J), Expected->GetElement(I, J), 1e-9);

  // A system it cannot solve still ends, within its 201 rounds.
  const auto Singular = MatrixOf({{1, 1}, {1, 1}});
  auto Y = MatrixOf({{0}, {0}});
  // From a zero start the first search direction is (1, -1), and the matrix takes it to (0, 0).
  // The step length would then divide by zero, which must not leave NaN in the result.
  SolveConjugateGradient(*Singular, *Y, *MatrixOf({{1}, {-1}}), 1e-12);
  EXPECT_FALSE(Y->IsNan());
}

TEST(ZtMatrix, SaveToFileWritesFixedFieldsOfTen) {
  const auto Path = std::filesystem::temp_directory_path() / "hulvane_ztmatrix_test.txt";
  TZtMatrix(2, 2).SaveToFile(Path.string());
  EXPECT_EQ(ReadFile(Path), "     1.000     0.000\n     0.000     1.000\n");
  MatrixOf({{-1234567.25, 0.25}})->SaveToFile(Path.string());
  // Ten is a minimum width: the first number needs twelve characters and is written in full,
  // pushing the next field to the right.
  EXPECT_EQ(ReadFile(Path), "-1234567.250     0.250\n");
  std::filesystem::remove(Path);
  // A path whose folder does not exist must raise and not fail silently.
  EXPECT_THROW(TZtMatrix(1, 1).SaveToFile("/nonexistent-folder/m.txt"), EInOutError);
}

} // namespace
} // namespace hulvane
