/*
 * Checks the writer of ACIS text files, from single records up to the export of whole documents.
 * Most tests fill a TACISModel with bodies, save it to a string, cut that into numbered records
 * and compare their types, order and words. Others look at the model's faces, edges and curves
 * directly, or load the text again with TACISFile and compare it with the source geometry. Curve
 * points are measured against a Cox-de Boor evaluation written here, so that the kernel is not
 * checked against itself. The fixture pins the clock, because the header carries the date, and
 * registers the entity classes.
 */
#include "exchange/cad/ACISModel.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "crossnet/network/CycleManifold.h"
#include "entities/curves/CurveEntities.h"
#include "entities/curves/GeoBSpline.h"
#include "entities/curves/GeoPline.h"
#include "entities/surfaces/GeoBSurf.h"
#include "entities/surfaces/GeoBSurfList.h"
#include "entities/surfaces/GeoMesh.h"
#include "entities/surfaces/SurfaceEntities.h"
#include "exchange/cad/ACISFile.h"
#include "exchange/cad/IoACIS.h"
#include "foundation/InOutError.h"
#include "foundation/TestSupport.h"
#include "kernel/BSpline.h"
#include "kernel/BSplineSurface.h"
#include "kernel/Curve.h"
#include "kernel/SurfaceList.h"
#include "model/GeometryQuery.h"
#include "model/document/GeometryInterface.h"

// A named namespace: the test sources are compiled together.
namespace acis_model_test {

using namespace hulvane;

namespace fs = std::filesystem;

// Gives Thu Dec 10 15:23:06 2026. tm_year counts from 1900 and tm_mon from 0, so 11 is December.
// tm_wday stays 0, which would be a Sunday, so the expected "Thu" can only come from the date
// itself.
std::tm PinnedClock() {
  std::tm T{};
  T.tm_year = 2026 - 1900;
  T.tm_mon = 11;
  T.tm_mday = 10;
  T.tm_hour = 15;
  T.tm_min = 23;
  T.tm_sec = 6;
  return T;
}

// Text keeps the record as written, from the leading dash to the closing "#", with the lines of a
// longer record joined by line feeds. Number is the one other records refer to as "$n".
struct TRecord {
  int Number = -1;
  std::string Type;
  std::string Text;
};

// The records of a written file: the lines from "-n type" up to the line ending in "#".
std::vector<TRecord> Records(const std::string& AText) {
  std::vector<TRecord> Result;
  std::istringstream S(AText);
  std::string Line;
  bool Open = false;
  while (std::getline(S, Line)) {
    // A dash opens a record only while none is open, so a continuation line cannot start one. The
    // header lines and the end mark do not begin with a dash and are skipped.
    if (!Open && !Line.empty() && Line[0] == '-') {
      TRecord R;
      std::istringstream W(Line.substr(1));
      // The dash is cut off first, or the number would be read as negative: "-4 intcurve-curve
      // ..." gives 4 and "intcurve-curve".
      W >> R.Number >> R.Type;
      R.Text = Line;
      Result.push_back(R);
      Open = Line.back() != '#';
    } else if (Open) {
      Result.back().Text += "\n" + Line;
      Open = Line.back() != '#';
    }
  }
  return Result;
}

std::vector<std::string> Types(const std::vector<TRecord>& ARecords) {
  std::vector<std::string> T;
  for (const TRecord& R : ARecords) T.push_back(R.Type);
  return T;
}

// A line feed at the end of the text adds no empty last line, so the last element is the end mark
// itself.
std::vector<std::string> Lines(const std::string& AText) {
  std::vector<std::string> Result;
  std::istringstream S(AText);
  for (std::string Line; std::getline(S, Line);) Result.push_back(Line);
  return Result;
}

std::string Saved(TACISModel& AModel) {
  std::ostringstream S;
  AModel.SaveToStream(S);
  return S.str();
}

// The words of a record.
std::vector<std::string> Words(const std::string& AText) {
  std::vector<std::string> W;
  std::istringstream S(AText);
  for (std::string X; S >> X;) W.push_back(X);
  return W;
}

// Dereferenced at once by the callers (a polyline cannot be copied).
std::unique_ptr<TPolyline> MakePolyline(const std::vector<TMVector>& APoints) {
  auto P = std::make_unique<TPolyline>();
  for (const TMVector& V : APoints) P->Add(std::make_unique<TRPoint>(V));
  return P;
}

// The knots must number the points plus the order: five points of order 4 take nine values. The
// points go in first, so that the count is settled when the knots are set.
std::unique_ptr<TBSpline> Spline(int AOrder, const std::vector<double>& AKnots, const std::vector<TMVector>& APoints) {
  auto C = std::make_unique<TBSpline>(AOrder);
  for (const TMVector& V : APoints) C->Add(std::make_unique<TRPoint>(V));
  C->SetKnotType(ktNonUniform);
  C->SetKnots(AKnots);
  return C;
}

// A face through the vertices in order, with the edges between them made first.
TFace* LoopFace(TManifold& M, const std::vector<TVertex*>& V) {
  // The modulo closes the loop: for three vertices the edges are 0-1, 1-2 and 2-0.
  for (size_t I = 0; I < V.size(); ++I) M.AddEdge(V[I], V[(I + 1) % V.size()]);
  return M.AddFace(V);
}

// Cox-de Boor, written here so that the written curves are measured against something the kernel
// did not compute.
TMVector DeBoor(const std::vector<double>& K, const std::vector<TMVector>& P, int AOrder, double T) {
  const int N = static_cast<int>(P.size());
  const int p = AOrder - 1;
  // Finds the knot span that holds T. It starts at the first span with any length and stops at N -
  // 1, so the end of the curve falls into the last span: for knots 0 0 0 0 1 2 2 2 2 and five
  // points, T = 1 and T = 2 both give span 4.
  int Span = p;
  while (Span < N - 1 && T >= K[static_cast<size_t>(Span + 1)]) ++Span;
  std::vector<TMVector> D;
  // Only the p + 1 points from Span - p to Span have any influence in this span.
  for (int J = 0; J <= p; ++J) D.push_back(P[static_cast<size_t>(J + Span - p)]);
  // J runs downwards because each step needs D[J - 1] from the round before; going up would read a
  // value already replaced.
  for (int R = 1; R <= p; ++R)
    for (int J = p; J >= R; --J) {
      const double L = K[static_cast<size_t>(J + Span - p)];
      const double H = K[static_cast<size_t>(J + 1 + Span - R)];
      // Repeated knots give a span of no length; the test avoids dividing zero by zero there.
      const double A = H > L ? (T - L) / (H - L) : 0;
      D[static_cast<size_t>(J)] = InterpolateVectors(D[static_cast<size_t>(J - 1)], D[static_cast<size_t>(J)], A);
    }
  return D[static_cast<size_t>(p)];
}

std::unique_ptr<TBSplineSurface> Surface(int ANumU, int ANumV, int AOrderU, int AOrderV,
                                         const std::function<TMVector(int, int)>& APoint) {
  auto S = std::make_unique<TBSplineSurface>(ANumU, ANumV);
  S->SetOrderU(AOrderU);
  S->SetOrderV(AOrderV);
  for (int I = 0; I < ANumU; ++I)
    for (int J = 0; J < ANumV; ++J) S->GetPoint(I, J)->Assign(APoint(I, J));
  // The knots are calculated last, once the orders are set, since their number and multiplicity
  // depend on them.
  S->CalcKnots();
  return S;
}

// A gently curved 4 x 3 net.
TMVector Net(int I, int J) { return MakeVector(I * 1.0, J * 2.0, 0.1 * I * J + 0.05 * I * I); }

// The tolerance holds for each coordinate, not for the distance. A tolerance of 0 asks for equal
// values.
void ExpectNear(const TMVector& A, const TMVector& B, double Tolerance, const std::string& What) {
  EXPECT_NEAR(A.X, B.X, Tolerance) << What;
  EXPECT_NEAR(A.Y, B.Y, Tolerance) << What;
  EXPECT_NEAR(A.Z, B.Z, Tolerance) << What;
}

class ACISWriterTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The clock is shared by all ACIS output, so TearDown has to take the pinned one away again or
    // later tests would write this date.
    SetACISClock(PinnedClock);
    RegisterCurveEntityClasses();
    RegisterSurfaceEntityClasses();
  }
  void TearDown() override { SetACISClock(nullptr); }
};

// ---------------------------------------------------------------------------------------------
// Header and bodies

TEST_F(ACISWriterTest, TheHeaderNamesTheWrittenBodiesAndTheClocksDate) {
  TACISModel Model;
  AddPolylineBody(Model, *MakePolyline({MakeVector(0, 0, 0), MakeVector(1, 0, 0)}));
  AddPolylineBody(Model, *MakePolyline({MakeVector(0, 1, 0), MakeVector(1, 1, 0), MakeVector(2, 1, 0)}));
  const std::string Text = Saved(Model);
  const std::vector<std::string> L = Lines(Text);
  ASSERT_GE(L.size(), 4u);
  // The third number is the count of bodies written, here two.
  EXPECT_EQ(L[0], "400 0 2 0");
  // Each text is preceded by its length: "Hulvane" has 7 characters, "ACIS 5.0.1 NT" 13 and the
  // date 24.
  EXPECT_EQ(L[1], "7 Hulvane 13 ACIS 5.0.1 NT 24 Thu Dec 10 15:23:06 2026");
  EXPECT_EQ(L[2], "1000 9.9999999999999995e-007 1e-010");
  EXPECT_EQ(L.back(), "End-of-ACIS-data");
  const std::vector<TRecord> R = Records(Text);
  ASSERT_GE(R.size(), 3u);
  // All bodies come first, and only then the wire of the first one.
  EXPECT_EQ(R[0].Type, "body");
  EXPECT_EQ(R[1].Type, "body");
  EXPECT_EQ(R[2].Type, "wire");
  // References such as "$5" mean the record with that number, so a number that differs from the
  // position would point them at the wrong record.
  for (size_t I = 0; I < R.size(); ++I) EXPECT_EQ(R[I].Number, static_cast<int>(I)) << "records are numbered in order";
}

// The day is padded with a zero, "Jan 01", where C's asctime would pad with a blank. The names are
// expected in English. One case falls on a leap day, 29 February 2000, a Tuesday.
TEST_F(ACISWriterTest, DatesAreWrittenWithEnglishNamesAndTheirOwnWeekday) {
  struct Case {
    int Year, Month, Day, Hour, Minute, Second;
    const char* Expected;
  };
  const Case Cases[] = {
      {2026, 12, 10, 15, 23, 6, "Thu Dec 10 15:23:06 2026"},
      {2000, 2, 29, 0, 0, 0, "Tue Feb 29 00:00:00 2000"},
      {1999, 1, 1, 9, 5, 59, "Fri Jan 01 09:05:59 1999"},
      {2024, 7, 4, 23, 59, 1, "Thu Jul 04 23:59:01 2024"},
  };
  for (const Case& C : Cases) {
    std::tm T{};
    T.tm_year = C.Year - 1900;
    T.tm_mon = C.Month - 1;
    T.tm_mday = C.Day;
    T.tm_hour = C.Hour;
    T.tm_min = C.Minute;
    T.tm_sec = C.Second;
    T.tm_wday = 6; // wrong on purpose: the name comes from the date
    EXPECT_EQ(ACISDateText(T), C.Expected);
  }
}

// A body with neither faces nor edges would write a shell pointing at face -1: it is left out and
// the header counts only what is written.
TEST_F(ACISWriterTest, ABodyWithNeitherFacesNorEdgesIsNotWritten) {
  // A polyline with one point or none has no edge, so its body counts for nothing. Each case mixes
  // such lines with proper ones or has only them, and Bodies is the number expected to remain.
  struct Case {
    std::vector<std::vector<TMVector>> Polylines;
    int Bodies;
  };
  const Case Cases[] = {
      {{{MakeVector(5, 5, 5)}, {MakeVector(0, 0, 0), MakeVector(1, 0, 0)}}, 1},
      {{{}, {MakeVector(5, 5, 5)}}, 0},
      {{{MakeVector(0, 0, 0), MakeVector(1, 0, 0)}, {}, {MakeVector(0, 1, 0), MakeVector(1, 1, 0)}}, 2},
  };
  for (const Case& C : Cases) {
    TACISModel Model;
    for (const auto& P : C.Polylines) AddPolylineBody(Model, *MakePolyline(P));
    const std::string Text = Saved(Model);
    EXPECT_EQ(Lines(Text)[0], "400 0 " + std::to_string(C.Bodies) + " 0");
    const std::vector<TRecord> R = Records(Text);
    int Bodies = 0;
    for (size_t I = 0; I < R.size(); ++I) {
      // The numbering must have no gap where a body was left out, as with the empty one between
      // two lines in the last case.
      EXPECT_EQ(R[I].Number, static_cast<int>(I));
      if (R[I].Type == "body") ++Bodies;
      EXPECT_NE(R[I].Type, "lump") << "no empty lump or shell";
      EXPECT_NE(R[I].Type, "shell");
    }
    EXPECT_EQ(Bodies, C.Bodies);
    // The reader has to agree with the header about the number of bodies.
    TACISFile File;
    File.LoadFromLines(Lines(Text));
    EXPECT_EQ(File.BodyCount(), C.Bodies);
  }
}

TEST_F(ACISWriterTest, APolylineIsAWireOfStraightEdgesWithItsVerticesLast) {
  TACISModel Model;
  AddPolylineBody(Model, *MakePolyline({MakeVector(0, 0, 0), MakeVector(1.23456789, 0, 0), MakeVector(2, 1, -0.0000004)}));
  const std::string Text = Saved(Model);
  const std::vector<TRecord> R = Records(Text);
  EXPECT_EQ(Types(R), (std::vector<std::string>{"body", "wire", "coedge", "edge", "straight-curve", "coedge", "edge",
                                                "straight-curve", "vertex", "point", "vertex", "point", "vertex",
                                                "point"}));
  // One body, one wire, three records for each of the two segments and two for each of the three
  // vertices: 1 + 1 + 6 + 6 = 14.
  ASSERT_EQ(R.size(), 14u);
  // A reference of "$-1" points at nothing; "$1" is the wire that follows.
  EXPECT_EQ(R[0].Text, "-0 body $-1 $-1 $1 $-1 #");
  EXPECT_EQ(R[1].Text, "-1 wire $-1 $-1 $2 $0 $-1 out #");
  // The coedges run along the wire and turn round at its ends.
  EXPECT_EQ(R[2].Text, "-2 coedge $-1 $5 $2 $-1 $3 forward $1 $-1 #");
  // The two references after "$-1" are the next and the previous coedge. The last coedge names
  // itself, $5, as next, and the first one names itself, $2, as previous.
  EXPECT_EQ(R[5].Text, "-5 coedge $-1 $5 $2 $-1 $6 forward $1 $-1 #");
  // The edge names its start vertex, its end vertex, its coedge and its curve, in this order: 8,
  // 10, 2 and 4.
  EXPECT_EQ(R[3].Text, "-3 edge $-1 $8 $10 $2 $4 forward #");
  // Coordinates are rounded to six decimals; the straight's direction is the chord.
  EXPECT_EQ(R[4].Text, "-4 straight-curve $-1 0 0 0 1.234568 0 0 I I #");
  // The direction is the difference of the rounded ends, 2 - 1.234568 = 0.765432, and is not
  // brought to unit length.
  EXPECT_EQ(R[7].Text, "-7 straight-curve $-1 1.234568 0 0 0.765432 1 0 I I #");
  EXPECT_EQ(R[10].Text, "-10 vertex $-1 $3 $11 #");
  EXPECT_EQ(R[11].Text, "-11 point $-1 1.234568 0 0 #");
  // The z of -0.0000004 is rounded away and must be written as 0, not as -0.
  EXPECT_EQ(R[13].Text, "-13 point $-1 2 1 0 #");
}

// ---------------------------------------------------------------------------------------------
// Knots and B-spline records

TEST_F(ACISWriterTest, KnotStringsWriteTheEndsWithOneLessMultiplicity) {
  struct Case {
    std::vector<double> Knots;
    std::string Text;
    int Count;
  };
  // The file's form has one knot fewer at each end than the kernel's, so four zeros are written as
  // "0 3"; inner knots keep their multiplicity. Count is the number of different values. In the
  // fourth case 0.3000000001 must join its neighbours, giving "0.3 3" and not three separate
  // knots. The blank at the end belongs to the text.
  const Case Cases[] = {
      {{0, 0, 0, 0, 1, 2, 2, 2, 2}, "0 3 1 1 2 3 ", 3},
      {{0, 0, 1, 1}, "0 1 1 1 ", 2},
      {{0, 0, 0, 0.5, 0.5, 1, 1, 1}, "0 2 0.5 2 1 2 ", 3},
      {{0, 0, 0, 0, 0.3, 0.3000000001, 0.3, 1, 1, 1, 1}, "0 3 0.3 3 1 3 ", 3},
      {{-2.5, -2.5, -2.5, 7.125, 7.125, 7.125}, "-2.5 2 7.125 2 ", 2},
  };
  for (const Case& C : Cases) {
    const TACISKnot K = KnotString(C.Knots, static_cast<int>(C.Knots.size()));
    EXPECT_EQ(K.KnotString, C.Text);
    EXPECT_EQ(K.Count, C.Count);
  }
}

TEST_F(ACISWriterTest, ACubicIsAnIntcurveWithItsDegreeKnotsAndPoints) {
  TACISModel Model;
  const std::vector<TMVector> P = {MakeVector(0, 0, 0), MakeVector(1, 2, 0), MakeVector(2, 2, 1), MakeVector(3, 0, 1),
                                   MakeVector(4, -1, 0)};
  AddBSplineBody(Model, *Spline(4, {0, 0, 0, 0, 1, 2, 2, 2, 2}, P));
  const std::vector<TRecord> R = Records(Saved(Model));
  EXPECT_EQ(Types(R), (std::vector<std::string>{"body", "wire", "coedge", "edge", "intcurve-curve", "vertex", "point",
                                                "vertex", "point"}));
  ASSERT_EQ(R.size(), 9u);
  const std::vector<std::string> L = Lines(R[4].Text);
  // The record takes one line for the head, one for the knots, one for each point and ten more
  // behind them.
  ASSERT_EQ(L.size(), 2u + P.size() + 10u);
  // The first 3 is the degree, the order 4 less one; the 3 after "open" is the number of different
  // knots, 0, 1 and 2.
  EXPECT_EQ(L[0], "-4 intcurve-curve $-1 forward { exactcur nubs 3 open 3");
  EXPECT_EQ(L[1], "        0 3 1 1 2 3 ");
  EXPECT_EQ(L[2], "        0 0 0");
  EXPECT_EQ(L[3], "        1 2 0");
  EXPECT_EQ(L[6], "        4 -1 0");
  // The curve's parameter range, 0 to 2, is written twice: inside the braces and again for the
  // record.
  EXPECT_EQ(L.back(), "        F 0 F 2 } F 0 F 2 #");
  EXPECT_EQ(R[3].Text, "-3 edge $-1 $5 $7 $2 $4 forward #");
}

TEST_F(ACISWriterTest, SurfaceRecordsWriteTheirFormWeightsAndCollapsedSides) {
  struct Case {
    const char* Name;
    bool Rational;
    std::function<TMVector(int, int)> Point;
    const char* FirstLine;
    int NumbersPerPoint;
  };
  // Every point of a collapsed side is put on this one place.
  const TMVector Apex = MakeVector(0, 0, 3);
  // The two words after "open open" tell which side has shrunk to a point, first for u and then
  // for v. Collapsing I = 0, the start of u, gives "low none"; collapsing J = 2, the end of v,
  // gives "none high".
  const Case Cases[] = {
      {"plain", false, Net, "-%d spline-surface $-1 forward { exactsur nubs 2 2 open open none none 2 2", 3},
      {"rational", true, Net, "-%d spline-surface $-1 forward { exactsur nurbs 2 2 both open open none none 2 2", 4},
      {"first column collapsed", false, [&](int I, int J) { return I == 0 ? Apex : Net(I, J); },
       "-%d spline-surface $-1 forward { exactsur nubs 2 2 open open low none 2 2", 3},
      {"last row collapsed", false, [&](int I, int J) { return J == 2 ? Apex : Net(I, J); },
       "-%d spline-surface $-1 forward { exactsur nubs 2 2 open open none high 2 2", 3},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TACISModel Model;
    auto S = Surface(3, 3, 3, 3, C.Point);
    S->SetNURBS(C.Rational);
    // Weights from 1 to 2 are set for the plain surfaces too. There they must not appear, which
    // the three numbers per point confirm.
    for (int I = 0; I < 3; ++I)
      for (int J = 0; J < 3; ++J) S->GetPoint(I, J)->R = 1 + 0.25 * (I + J);
    AddSurfaceBody(Model, *S);
    const std::vector<TRecord> R = Records(Saved(Model));
    const TRecord* Spline = nullptr;
    for (const TRecord& X : R)
      if (X.Type == "spline-surface") Spline = &X;
    ASSERT_NE(Spline, nullptr);
    const std::vector<std::string> L = Lines(Spline->Text);
    // The record's number depends on what is written before it, so it is filled into the expected
    // text.
    EXPECT_EQ(L[0], Format(C.FirstLine, Spline->Number));
    // Three points of order 3 have the knots 0 0 0 1 1 1, written with one less at each end.
    EXPECT_EQ(L[1], "        0 2 1 2 ");
    EXPECT_EQ(L[2], "        0 2 1 2 ");
    // The points with u varying fastest; the weight fourth for a rational surface.
    for (int J = 0; J < 3; ++J)
      for (int I = 0; I < 3; ++I) {
        const std::vector<std::string> W = Words(L[static_cast<size_t>(3 + J * 3 + I)]);
        ASSERT_EQ(static_cast<int>(W.size()), C.NumbersPerPoint);
        const TMVector Expected = S->VectorAt(I, J);
        EXPECT_DOUBLE_EQ(std::stod(W[0]), Expected.X);
        EXPECT_DOUBLE_EQ(std::stod(W[2]), Expected.Z);
        if (C.Rational) {
          EXPECT_DOUBLE_EQ(std::stod(W[3]), 1 + 0.25 * (I + J));
        }
      }
    EXPECT_EQ(L.back(), "        F 0 F 1 F 0 F 1 } I I I I #");
  }
}

// ---------------------------------------------------------------------------------------------
// Faces without B-spline surfaces

TEST_F(ACISWriterTest, TrianglesGetAPlaneAndNonPlanarQuadrilateralsNone) {
  struct Case {
    const char* Name;
    std::vector<TMVector> Corners;
    bool Plane;
  };
  // The planar quadrilateral is tilted, with z = x, so the plane cannot be found by looking at z
  // alone. In the twisted one a single corner is lifted by 0.2, which no plane through the others
  // meets.
  const Case Cases[] = {
      {"triangle", {MakeVector(0, 0, 1), MakeVector(2, 0, 1), MakeVector(0, 2, 1)}, true},
      {"planar quadrilateral", {MakeVector(0, 0, 0), MakeVector(1, 0, 1), MakeVector(1, 1, 1), MakeVector(0, 1, 0)}, true},
      {"twisted quadrilateral",
       {MakeVector(0, 0, 0), MakeVector(1, 0, 0), MakeVector(1, 1, 0.2), MakeVector(0, 1, 0)},
       false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TACISModel Model;
    // The face is put into the body's manifold by hand, without any B-spline surface, so the
    // writer has to find a surface for it.
    TACISModelBody* Body = Model.CreateBody();
    std::vector<TVertex*> V;
    for (const TMVector& P : C.Corners) V.push_back(Body->Manifold().AddVertex(P));
    LoopFace(Body->Manifold(), V);
    const std::vector<TRecord> R = Records(Saved(Model));
    const TRecord* Face = nullptr;
    const TRecord* Plane = nullptr;
    for (const TRecord& X : R) {
      if (X.Type == "face") Face = &X;
      if (X.Type == "plane-surface") Plane = &X;
    }
    ASSERT_NE(Face, nullptr);
    EXPECT_EQ(Plane != nullptr, C.Plane);
    const std::vector<std::string> W = Words(Face->Text);
    // The eighth word of a face record is the reference to its surface, "$-1" when it has none.
    EXPECT_EQ(W[7], Plane ? "$" + std::to_string(Plane->Number) : "$-1");
    if (!Plane) continue;
    // Every corner lies on the written plane; the u direction lies in it.
    const std::vector<std::string> P = Words(Plane->Text);
    // After the number, the type and "$-1" come three groups of three numbers: a point of the
    // plane, its normal and its u direction.
    const TMVector Root = MakeVector(std::stod(P[3]), std::stod(P[4]), std::stod(P[5]));
    const TMVector N = MakeVector(std::stod(P[6]), std::stod(P[7]), std::stod(P[8]));
    const TMVector U = MakeVector(std::stod(P[9]), std::stod(P[10]), std::stod(P[11]));
    EXPECT_NEAR(VectorLength(N), 1, 1e-9);
    EXPECT_NEAR(DotProduct(N, U), 0, 1e-9);
    for (const TMVector& Corner : C.Corners) EXPECT_NEAR(DotProduct(N, VectorSubtract(Root, Corner)), 0, 1e-9);
  }
}

// ---------------------------------------------------------------------------------------------
// Face boundary curves

TEST_F(ACISWriterTest, ASurfaceIsTurnedToRunWithItsFacesLoop) {
  // Corners of a 3 x 4 net; a collapsed first column makes P00 and P01 one place.
  struct Case {
    const char* Name;
    bool CollapseU0;
    std::vector<int> Loop; // corners 0 = P00, 1 = P10, 2 = P11, 3 = P01
    bool Transposed;
  };
  // A loop that starts along u fits the surface as it is; one that goes from P00 to P01 starts
  // along v and needs u and v exchanged. With the first column collapsed only three vertices
  // remain: 1, 2, 0 still follows the order P10, P11, P00 of the loop, while 1, 0, 2 runs against
  // it.
  const Case Cases[] = {
      {"u then v", false, {0, 1, 2, 3}, false},
      {"v then u", false, {0, 3, 2, 1}, true},
      {"v then u from another corner", false, {2, 1, 0, 3}, true},
      {"collapsed side, with the loop", true, {1, 2, 0}, false},
      {"collapsed side, against the loop", true, {1, 0, 2}, true},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // The net has 3 points in u and 4 in v, so NumU alone shows whether the two were exchanged.
    auto S = Surface(3, 4, 3, 3, [&](int I, int J) { return C.CollapseU0 && I == 0 ? MakeVector(0, 0, 0) : Net(I, J); });
    const std::vector<TMVector> Corner = {S->VectorAt(0, 0), S->VectorAt(2, 0), S->VectorAt(2, 3), S->VectorAt(0, 3)};
    TACISModel Model;
    TACISModelBody* Body = Model.CreateBody();
    std::vector<TVertex*> V;
    for (int K : C.Loop) V.push_back(Body->Manifold().AddVertex(Corner[static_cast<size_t>(K)]));
    TFace* Face = LoopFace(Body->Manifold(), V);
    // The cast to a reference throws if the body's manifold made a face of another class.
    dynamic_cast<TBSplineFace&>(*Face).SetBSpline(S.get());
    OrientFaceSurface(*Face);
    // The face's surface is read again after the call. S must still hold the net as it was, since
    // the transposed case compares point (I, J) with S at (J, I).
    const TBSplineSurface& R = *dynamic_cast<TBSplineFace&>(*Face).BSpline();
    ASSERT_EQ(R.NumU(), C.Transposed ? 4 : 3);
    for (int I = 0; I < R.NumU(); ++I)
      for (int J = 0; J < R.NumV(); ++J)
        ExpectNear(R.VectorAt(I, J), C.Transposed ? S->VectorAt(J, I) : S->VectorAt(I, J), 0, "net point");
  }
}

TEST_F(ACISWriterTest, FinsAtCornersAreFoundWithinTheirTolerance) {
  TManifold M;
  TVertex* A = M.AddVertex(MakeVector(0, 0, 0));
  TVertex* B = M.AddVertex(MakeVector(1, 0, 0));
  TVertex* C = M.AddVertex(MakeVector(0, 1, 0));
  TFace* Face = LoopFace(M, {A, B, C});
  struct Case {
    TMVector Point;
    TVertex* Vertex;
  };
  // The first point is about 0.0075 away from B and is found, while one at 0.006 along x is not:
  // the limit applies to each coordinate, not to the distance, and lies between 0.0049 and 0.006.
  const Case Cases[] = {
      {MakeVector(1.004, -0.004, 0.0049), B},
      {MakeVector(0, 1, 0), C},
      {MakeVector(1.006, 0, 0), nullptr},
      {MakeVector(0.5, 0.5, 0), nullptr},
  };
  for (const Case& X : Cases) {
    TFin* F = FinAtPosition(*Face, X.Point);
    // No fin at the place gives null, which is compared as a null vertex.
    EXPECT_EQ(F ? F->Vertex() : nullptr, X.Vertex);
  }
}

TEST_F(ACISWriterTest, FinsAndEdgesFindTheSurfaceSideTheyLieOn) {
  TACISModel Model;
  auto S = Surface(4, 3, 4, 3, Net);
  TACISModelSurface* MS = Model.Add(*S);
  TACISModelBody* Body = Model.CreateBody();
  TManifold& M = Body->Manifold();
  // Along the side of maximum v, from P01 to P11: parameters in u.
  TEdge* Along = M.AddEdge(M.AddVertex(S->VectorAt(0, 2)), M.AddVertex(S->VectorAt(3, 2)));
  TACISModelSurfaceEdge* PCurve = MS->FinCurve(Along->Fin2());
  // Both ends have v at its maximum, so the side is named after the parameter that stays constant,
  // and the limits below are values of u.
  EXPECT_EQ(PCurve->FEdge, seVMax);
  EXPECT_DOUBLE_EQ(PCurve->FMinSurfaceEdgeParameter, S->MinU());
  EXPECT_DOUBLE_EQ(PCurve->FMaxSurfaceEdgeParameter, S->MaxU());
  EXPECT_FALSE(PCurve->FReversed);
  // The side at minimum u, run downwards.
  TEdge* Down = M.AddEdge(M.AddVertex(S->VectorAt(0, 2)), M.AddVertex(S->VectorAt(0, 0)));
  TACISModelSurfaceEdge* Reversed = MS->FinCurve(Down->Fin1());
  EXPECT_EQ(Reversed->FEdge, seUMin);
  EXPECT_TRUE(Reversed->FReversed);
  // For a reversed side the limits change places: the "min" member holds the parameter where the
  // run starts, MaxV, and the "max" member the one where it ends.
  EXPECT_DOUBLE_EQ(Reversed->FMinSurfaceEdgeParameter, S->MaxV());
  EXPECT_DOUBLE_EQ(Reversed->FMaxSurfaceEdgeParameter, S->MinV());

  // Part of the side at minimum v, between u = 0.25 and 0.75 in either direction. The side curve
  // is the boundary row's cubic, evaluated here by Cox-de Boor.
  std::vector<TMVector> Row;
  for (int I = 0; I < 4; ++I) Row.push_back(S->VectorAt(I, 0));
  // Four points of order 4 have no inner knots, so the row is a single cubic piece on 0 to 1.
  const std::vector<double> K = {0, 0, 0, 0, 1, 1, 1, 1};
  struct Case {
    double From, To;
  };
  for (const Case C : {Case{0.25, 0.75}, Case{0.75, 0.25}}) {
    SCOPED_TRACE(C.From);
    const TMVector A = DeBoor(K, Row, 4, C.From);
    const TMVector B = DeBoor(K, Row, 4, C.To);
    TEdge* Part = M.AddEdge(M.AddVertex(A), M.AddVertex(B));
    TACISModelCurve* Curve = MS->EdgeCurve(Part);
    ASSERT_NE(Curve, nullptr);
    EXPECT_NE(Curve->ExistingEntry(), nullptr);
    const TBSpline& Piece = *Curve->FBSpline;
    // The piece must start at the edge's first vertex even when the edge runs against u, so for
    // 0.75 to 0.25 the curve itself is turned round.
    ExpectNear(ControlPoint(Piece, 0), A, 1e-6, "starts at the first vertex");
    ExpectNear(ControlPoint(Piece, Piece.Count() - 1), B, 1e-6, "ends at the second vertex");
    for (int I = 0; I <= 4; ++I) {
      const double F = I / 4.0;
      // F maps the piece's own range onto From to To, so neither the knots of the piece nor its
      // direction matter. For 0.75 to 0.25, F = 0.25 is compared with the side at u = 0.625.
      const double T = Curve->MinT() + F * (Curve->MaxT() - Curve->MinT());
      ExpectNear(Curve->Ft(T), DeBoor(K, Row, 4, C.From + F * (C.To - C.From)), 1e-6, "on the side");
    }
    TACISModelSurfaceEdge* Fin = MS->FinCurve(Part->Fin2());
    EXPECT_EQ(Fin->FEdge, seVMin);
    EXPECT_NEAR(Fin->FMinSurfaceEdgeParameter, C.From, 1e-6);
    EXPECT_NEAR(Fin->FMaxSurfaceEdgeParameter, C.To, 1e-6);
    // The limits follow the direction of the edge, so the side counts as reversed just when From
    // is the larger value.
    EXPECT_EQ(Fin->FReversed, C.From > C.To);
  }
}

// ---------------------------------------------------------------------------------------------
// Export bodies

TEST_F(ACISWriterTest, ABilinearNetIsWrittenAsOneFacePerCell) {
  TACISModel Model;
  // Order 2 in both directions means straight lines between the points, so each cell can become a
  // face of its own.
  auto S = Surface(3, 3, 2, 2, Net);
  AddMeshBody(Model, *S);
  const std::vector<TRecord> R = Records(Saved(Model));
  std::map<std::string, int> Count;
  for (const TRecord& X : R) ++Count[X.Type];
  EXPECT_EQ(Count["body"], 1);
  // Three by three points give 2 x 2 cells. They share their 9 vertices and 12 edges, 6 in each
  // direction, but each face has its own four coedges, each with a pcurve: 4 x 4 = 16.
  EXPECT_EQ(Count["face"], 4);
  EXPECT_EQ(Count["spline-surface"], 4);
  EXPECT_EQ(Count["vertex"], 9);
  EXPECT_EQ(Count["edge"], 12);
  EXPECT_EQ(Count["coedge"], 16);
  EXPECT_EQ(Count["pcurve"], 16);
  for (const TRecord& X : R)
    if (X.Type == "spline-surface") {
      // Each cell is written with degree 1 and two different knots in both directions.
      EXPECT_NE(X.Text.find("exactsur nubs 1 1 open open none none 2 2"), std::string::npos);
    }
}

TEST_F(ACISWriterTest, BSplinesAreSplitAtKnotsOfMultiplicityOrderLessOne) {
  struct Case {
    const char* Name;
    std::vector<double> Knots;
    int Points;
    std::vector<double> Splits;
  };
  // At order 4, a knot that occurs three times or more lets the curve have a corner, so the curve
  // is cut there; twice is not enough. The number of points is the number of knots less 4, as 11
  // knots give 7 points.
  const Case Cases[] = {
      {"multiplicity 3", {0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2}, 7, {1}},
      {"multiplicity 2", {0, 0, 0, 0, 1, 1, 2, 2, 2, 2}, 6, {}},
      {"run of 4", {0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2}, 8, {1}},
      {"two knuckles", {0, 0, 0, 0, 0.5, 0.5, 0.5, 1.5, 1.5, 1.5, 3, 3, 3, 3}, 10, {0.5, 1.5}},
      {"no interior knots", {0, 0, 0, 0, 1, 1, 1, 1}, 4, {}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    std::vector<TMVector> P;
    for (int I = 0; I < C.Points; ++I) P.push_back(MakeVector(I, std::sin(I), 0.5 * I * I / C.Points));
    // A run of as many knots as the order would let the curve jump; the two points meet instead.
    if (C.Knots.size() == 12) P[4] = P[3];
    TACISModel Model;
    TACISModelBody* Body = AddBSplineBody(Model, *Spline(4, C.Knots, P));
    TManifold& M = Body->Manifold();
    // Each cut adds one edge: no cut leaves a single edge, two cuts make three.
    ASSERT_EQ(M.Edges().Count(), static_cast<int>(C.Splits.size()) + 1);
    // The vertices: the ends and the curve at each split, measured by Cox-de Boor.
    std::vector<TMVector> Expected = {P.front()};
    for (double T : C.Splits) Expected.push_back(DeBoor(C.Knots, P, 4, T));
    Expected.push_back(P.back());
    ASSERT_EQ(M.Vertices().Count(), static_cast<int>(Expected.size()));
    for (int I = 0; I < M.Vertices().Count(); ++I)
      ExpectNear(M.Vertices().GetVertex(I)->Position(), Expected[static_cast<size_t>(I)], 1e-6, "vertex");
    // Each edge's curve follows the original between its ends.
    double From = C.Knots.front();
    for (int I = 0; I < M.Edges().Count(); ++I) {
      // The cast to a reference throws unless the body's manifold made an edge that carries a
      // curve.
      auto& E = dynamic_cast<TACISModelEdge&>(*M.Edges().GetEdge(I));
      ASSERT_NE(E.FCurve, nullptr);
      // A piece ends at the next split, and the last one at the final knot.
      const double To = I < static_cast<int>(C.Splits.size()) ? C.Splits[static_cast<size_t>(I)] : C.Knots.back();
      for (int S = 0; S <= 4; ++S) {
        const double F = S / 4.0;
        // The comparison goes by the fraction of the range covered, so the piece may have its own
        // parameters as long as it runs evenly along the original.
        ExpectNear(E.FCurve->Ft(E.MinT() + F * (E.MaxT() - E.MinT())), DeBoor(C.Knots, P, 4, From + F * (To - From)),
                   1e-6, "piece");
      }
      From = To;
    }
    const std::vector<TRecord> R = Records(Saved(Model));
    int Curves = 0;
    for (const TRecord& X : R) Curves += X.Type == "intcurve-curve";
    // Each piece gets its own curve record; a shared or missing one would change the count.
    EXPECT_EQ(Curves, M.Edges().Count());
  }
}

// An entity whose export answer is a manifold.
class TManifoldEntity : public TGeoPline {
public:
  // Keeps a function instead of a manifold, because each query hands a new one over to the query's
  // result.
  TManifoldEntity(std::function<std::unique_ptr<TManifold>()> AMake) : FMake(std::move(AMake)) {}
  void Query(TGeometryQuery& AQuery) override {
    // Adds nothing when a surface manifold is not among the formats asked for.
    if (!AQuery.Formats.Contains(gfSurfaceManifold)) return;
    AQuery.AddInstance(this, FMake(), GetName(), "", Color(), Selected());
  }
  std::function<std::unique_ptr<TManifold>()> FMake;
};

TEST_F(ACISWriterTest, ManifoldsThatTheFileCannotHoldAreLeftOutWithAConsoleLine) {
  // The process number in the name keeps test runs at the same time out of each other's folder.
  const fs::path Folder = fs::temp_directory_path() / ("hulvane_acis_writer_" + std::to_string(getpid()));
  fs::create_directories(Folder);
  auto Surf = Surface(4, 3, 4, 3, Net);
  struct Case {
    const char* Name;
    std::function<std::unique_ptr<TManifold>()> Make;
    bool Written;
  };
  const Case Cases[] = {
      {"plain edges and faces",
       [] {
         auto M = std::make_unique<TManifold>();
         // This triangle has edges and a face but no curves or surface on them, which is what the
         // validation refuses.
         LoopFace(*M, {M->AddVertex(MakeVector(0, 0, 0)), M->AddVertex(MakeVector(1, 0, 0)),
                       M->AddVertex(MakeVector(0, 1, 0))});
         return M;
       },
       false},
      {"a surface with its side curves",
       [&] {
         auto M = std::make_unique<TSurfaceManifold>();
         ConstructManifoldFromBSplineSurface(*Surf, *M);
         return std::unique_ptr<TManifold>(std::move(M));
       },
       true},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TGeometryInterface Document;
    auto Entity = std::make_unique<TManifoldEntity>(C.Make);
    Entity->SetName("Hull patch");
    Document.Add(std::move(Entity));
    // A plain line goes along with each manifold. It must be written even when the manifold is
    // refused, so the file holds 1 body then and 2 otherwise.
    auto Line = std::make_unique<TGeoPline>();
    Line->Polyline().Assign(*MakePolyline({MakeVector(0, 0, 0), MakeVector(0, 0, 1)}));
    Document.Add(std::move(Line));
    const std::string Name = (Folder / "out.sat").string();
    // Set up before the export so that the lines it prints are caught; an accepted manifold must
    // print none.
    TConsoleLines Console;
    ExportACIS(Name, Document, false);
    const std::vector<std::string> Expected =
        C.Written ? std::vector<std::string>{}
                  : std::vector<std::string>{"Export ACIS: Hull patch fails ACIS validation, check failed faces"};
    EXPECT_EQ(Console.Lines, Expected);
    TACISFile File;
    File.LoadFromFile(Name);
    ASSERT_EQ(File.BodyCount(), C.Written ? 2 : 1);
    if (C.Written) {
      // The manifold was added to the document first, so its body is number 0.
      ASSERT_EQ(File.GetBody(0)->Surfaces().size(), 1u);
      auto* Back = dynamic_cast<TBSplineSurface*>(File.GetBody(0)->Surfaces()[0]);
      ASSERT_NE(Back, nullptr);
      for (int I = 0; I < 4; ++I)
        for (int J = 0; J < 3; ++J) ExpectNear(Back->VectorAt(I, J), Surf->VectorAt(I, J), 1e-9, "net");
    }
  }
  fs::remove_all(Folder);
}

TEST_F(ACISWriterTest, OnlyTheSelectionIsWrittenWhenSomethingIsSelected) {
  const fs::path Folder = fs::temp_directory_path() / ("hulvane_acis_selection_" + std::to_string(getpid()));
  fs::create_directories(Folder);
  struct Case {
    bool SelectedOnly;
    bool SelectFirst;
    int Bodies;
  };
  // With nothing selected, asking for the selection alone still writes both lines. Without that
  // request the selection makes no difference.
  for (const Case C : {Case{true, true, 1}, Case{true, false, 2}, Case{false, true, 2}}) {
    TGeometryInterface Document;
    for (int K = 0; K < 2; ++K) {
      auto Line = std::make_unique<TGeoPline>();
      Line->Polyline().Assign(*MakePolyline({MakeVector(K, 0, 0), MakeVector(K, 1, 0)}));
      if (K == 0 && C.SelectFirst) Line->SetSelected(true);
      Document.Add(std::move(Line));
    }
    const std::string Name = (Folder / "out.sat").string();
    ExportACIS(Name, Document, C.SelectedOnly);
    TACISFile File;
    File.LoadFromFile(Name);
    EXPECT_EQ(File.BodyCount(), C.Bodies);
  }
  fs::remove_all(Folder);
}

// ---------------------------------------------------------------------------------------------
// Round trip through the reader

TEST_F(ACISWriterTest, WhatIsWrittenReadsBackWithTheSameNetsKnotsAndPoints) {
  TACISModel Model;
  const std::vector<TMVector> CP = {MakeVector(0, 0, 0), MakeVector(1, 2, 0.5), MakeVector(2.5, 2, 1),
                                    MakeVector(3, 0, 1), MakeVector(4, -1, 0), MakeVector(5, 0.25, -0.125)};
  auto Cubic = Spline(4, {0, 0, 0, 0, 0.3, 0.7, 1, 1, 1, 1}, CP);
  auto Quadratic = Spline(3, {0, 0, 0, 0.5, 1, 1, 1}, {CP[0], CP[1], CP[2], CP[3]});
  const std::vector<TMVector> Corners = {MakeVector(0, 0, 0), MakeVector(1, 0, 0), MakeVector(1, 1, 0.5)};
  auto Patch = Surface(5, 4, 4, 3, [](int I, int J) { return MakeVector(I * 0.5, J * 0.75, std::sin(I + 0.5 * J)); });
  auto Left = Surface(3, 3, 3, 3, Net);
  // Shifted by two columns, so its first column is Net(2, J), the last column of Left: the two
  // surfaces meet along a shared side.
  auto Right = Surface(3, 3, 3, 3, [](int I, int J) { return Net(I + 2, J); });
  TBSplineSurfaces List;
  // The list gets plain pointers; Left and Right keep the ownership and must live until the model
  // has been saved.
  List.Add(Left.get());
  List.Add(Right.get());
  TMesh Mesh(3, 2);
  for (int I = 0; I < 3; ++I)
    for (int J = 0; J < 2; ++J) Mesh.GetPoint(I, J)->Assign(MakeVector(I, J, 0.1 * I * J));

  // The order of these calls is the order of the bodies in the file, which the indices 0 to 5
  // below rely on.
  AddBSplineBody(Model, *Cubic);
  AddBSplineBody(Model, *Quadratic);
  AddPolylineBody(Model, *MakePolyline(Corners));
  AddSurfaceBody(Model, *Patch);
  AddSurfaceListBody(Model, List);
  AddMeshBody(Model, Mesh);

  TACISFile File;
  File.LoadFromLines(Lines(Saved(Model)));
  ASSERT_EQ(File.BodyCount(), 6);

  // A failed ASSERT leaves only the function it stands in, so here it ends the lambda and the test
  // goes on with the next check.
  auto SameCurve = [](const TBSpline& Back, const TBSpline& Source) {
    ASSERT_EQ(Back.Order(), Source.Order());
    ASSERT_EQ(Back.Count(), Source.Count());
    for (int I = 0; I < Source.Count(); ++I)
      ExpectNear(ControlPoint(Back, I), ControlPoint(Source, I), 1e-9, "control point");
    // A curve has as many knots as points plus order: 6 + 4 = 10 for the cubic.
    for (int I = 0; I < Source.Count() + Source.Order(); ++I) EXPECT_NEAR(Back.Knot(I), Source.Knot(I), 1e-9);
  };
  for (int K = 0; K < 2; ++K) {
    const TBSpline& Source = K == 0 ? *Cubic : *Quadratic;
    const auto& Curves = File.GetBody(K)->Curves();
    ASSERT_EQ(Curves.size(), 1u);
    auto* Back = dynamic_cast<TBSpline*>(Curves[0]);
    ASSERT_NE(Back, nullptr);
    SameCurve(*Back, Source);
  }
  // The polyline comes back as its straight pieces, end to end.
  const auto& Pieces = File.GetBody(2)->Curves();
  // Three points make two straight pieces, each starting where the one before it ended.
  ASSERT_EQ(Pieces.size(), 2u);
  for (size_t I = 0; I < 2; ++I) {
    ExpectNear(PointToVector(*Pieces[I]->GetPoint(0)), Corners[I], 1e-9, "piece start");
    ExpectNear(PointToVector(*Pieces[I]->GetPoint(1)), Corners[I + 1], 1e-9, "piece end");
  }
  auto SameSurface = [](const TMesh* BackMesh, const TBSplineSurface& Source) {
    auto* Back = dynamic_cast<const TBSplineSurface*>(BackMesh);
    ASSERT_NE(Back, nullptr);
    ASSERT_EQ(Back->NumU(), Source.NumU());
    ASSERT_EQ(Back->NumV(), Source.NumV());
    EXPECT_EQ(Back->OrderU(), Source.OrderU());
    EXPECT_EQ(Back->OrderV(), Source.OrderV());
    for (int I = 0; I < Source.NumU(); ++I)
      for (int J = 0; J < Source.NumV(); ++J) ExpectNear(Back->VectorAt(I, J), Source.VectorAt(I, J), 1e-9, "net");
    for (int I = 0; I < Source.NumU() + Source.OrderU(); ++I) EXPECT_NEAR(Back->KnotU(I), Source.KnotU(I), 1e-9);
    for (int J = 0; J < Source.NumV() + Source.OrderV(); ++J) EXPECT_NEAR(Back->KnotV(J), Source.KnotV(J), 1e-9);
  };
  ASSERT_EQ(File.GetBody(3)->Surfaces().size(), 1u);
  SameSurface(File.GetBody(3)->Surfaces()[0], *Patch);
  ASSERT_EQ(File.GetBody(4)->Surfaces().size(), 2u);
  SameSurface(File.GetBody(4)->Surfaces()[0], *Left);
  SameSurface(File.GetBody(4)->Surfaces()[1], *Right);
  // The mesh: one bilinear patch per cell, through the cell's corners.
  const auto& Cells = File.GetBody(5)->Surfaces();
  // A mesh of 3 x 2 points has two cells side by side in u, so C serves as the cell's first
  // column.
  ASSERT_EQ(Cells.size(), 2u);
  for (int C = 0; C < 2; ++C) {
    auto* Back = dynamic_cast<TBSplineSurface*>(Cells[static_cast<size_t>(C)]);
    ASSERT_NE(Back, nullptr);
    EXPECT_EQ(Back->OrderU(), 2);
    EXPECT_EQ(Back->OrderV(), 2);
    // Its corners are the cell's, in the order its loop runs.
    const std::vector<TMVector> Cell = {Mesh.VectorAt(C, 0), Mesh.VectorAt(C + 1, 0), Mesh.VectorAt(C + 1, 1),
                                        Mesh.VectorAt(C, 1)};
    const std::vector<TMVector> Got = {Back->VectorAt(0, 0), Back->VectorAt(1, 0), Back->VectorAt(1, 1),
                                       Back->VectorAt(0, 1)};
    // A patch may start at whichever corner its loop begins with, so the matching corner of the
    // cell is looked up first. Four means that none matched.
    size_t Shift = 0;
    while (Shift < 4 && !VectorsEqual(Got[0], Cell[Shift], 1e-9)) ++Shift;
    ASSERT_LT(Shift, 4u);
    // The second corner tells whether the patch runs round the cell in the listed order or against
    // it.
    const bool Forward = VectorsEqual(Got[1], Cell[(Shift + 1) % 4], 1e-9);
    // Against the order the index goes down from Shift; adding 4 keeps the unsigned value from
    // dropping below zero. With Shift = 1 and K = 3 it is (1 + 4 - 3) % 4 = 2.
    for (size_t K = 0; K < 4; ++K)
      ExpectNear(Got[K], Cell[Forward ? (Shift + K) % 4 : (Shift + 4 - K) % 4], 1e-9, "corner");
  }
}

TEST_F(ACISWriterTest, AFileThatCannotBeCreatedRaisesAndWritesNothing) {
  TACISModel Model;
  // The model has a body that could be written, so the exception can only be due to the path,
  // whose folder does not exist.
  AddPolylineBody(Model, *MakePolyline({MakeVector(0, 0, 0), MakeVector(1, 0, 0)}));
  EXPECT_THROW(Model.SaveToFile("/nonexistent-folder/x/out.sat"), EInOutError);
}

} // namespace acis_model_test
