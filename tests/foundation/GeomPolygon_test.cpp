// Polygon faces and their text line, face lists, link and line lists, modelling messages, and
// the cutting of triangles by a plane.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "foundation/Exception.h"
#include "foundation/Geom.h"
#include "foundation/InOutError.h"
#include "foundation/TestSupport.h"

namespace hulvane {
namespace {


void ExpectPoint(const TRPoint* P, double X, double Y, double Z, double Tolerance = Tol) {
  // A fatal assertion leaves just this helper, so a null point is not dereferenced below, but the
  // calling test carries on.
  ASSERT_NE(P, nullptr);
  EXPECT_NEAR(P->X, X, Tolerance);
  EXPECT_NEAR(P->Y, Y, Tolerance);
  EXPECT_NEAR(P->Z, Z, Tolerance);
}

// The name is fixed rather than unique, so each test removes its file once it has read it back.
std::filesystem::path TempFile(const char* Name) { return std::filesystem::temp_directory_path() / Name; }

// The counter-clockwise triangle seen from +Z.
std::unique_ptr<TPolygon> UnitTriangle() { return MakeTriangle(TMVector{0, 0, 0}, {1, 0, 0}, {0, 1, 0}); }
std::unique_ptr<TPolygon> UnitSquare() { return MakeQuad(TMVector{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}); }
// The corners lie on the X axis, so each can be told by its X. The face has no area, which makes
// it fit for tests of order but not of measures.
std::unique_ptr<TPolygon> ABC() { return MakeTriangle(TMVector{1, 0, 0}, {2, 0, 0}, {3, 0, 0}); }
std::unique_ptr<TPolygon> ABCD() { return MakeQuad(TMVector{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}); }

// The X coordinates of the corners, which the corner tests use as labels.
std::vector<double> CornerXs(const TPolygon& P) {
  std::vector<double> Result;
  // Each counted corner must exist, as it is dereferenced here. An empty face would not do: it
  // counts three corners while their pointers are null.
  for (int I = 0; I < P.Count(); ++I) Result.push_back(P.GetPoint(I)->X);
  return Result;
}

// ---------------------------------------------------------------------------------------------
// TPolygon

TEST(Polygon, EmptyFaceDefaults) {
  TPolygon P;
  // Count follows the polygon type and not the corners present, so a face without corners already
  // counts as a triangle.
  EXPECT_EQ(P.Count(), 3);
  EXPECT_EQ(P.P1(), nullptr);
  EXPECT_EQ(P.P4(), nullptr);
  EXPECT_EQ(P.N1(), nullptr);
  EXPECT_FALSE(P.VertexNormals());
  EXPECT_FALSE(P.HasFillColor());
  EXPECT_FALSE(P.HasEdgeColor());
  EXPECT_EQ(P.FillColor(), 0x1FFFFFFF);
  EXPECT_EQ(P.EdgeColor(), 0xFFFFFF);
  EXPECT_EQ(P.PolygonType(), ptTri);
  EXPECT_EQ(P.R, 0);
  EXPECT_EQ(P.Id, 0);
  EXPECT_FALSE(P.Selected);
  // Measuring a face without corners raises instead of reading missing corners.
  EXPECT_THROW(P.Area(), Exception);
  EXPECT_THROW(P.Normal(), Exception);
}

TEST(Polygon, FaceTextLine) {
  std::ostringstream Out;
  UnitTriangle()->WriteDataToFile(Out);
  EXPECT_EQ(Out.str(), "3 0.000 0.000 0.000 1.000 0.000 0.000 0.000 1.000 0.000\n");

  std::ostringstream Quad;
  MakeQuad(TMVector{-1.23456, 0, 0}, {1, 2, 3}, {4, 5, 6}, {7, 8, -0.0})->WriteDataToFile(Quad);
  // Coordinates are rounded to three decimals, -1.23456 to -1.235, and a negative zero is written
  // without its sign.
  EXPECT_EQ(Quad.str(), "4 -1.235 0.000 0.000 1.000 2.000 3.000 4.000 5.000 6.000 7.000 8.000 0.000\n");
}

TEST(Polygon, TextLineRoundTripKeepsCornersToThreeDecimals) {
  auto Q = MakeQuad(TMVector{0.12345, 1, 2}, {3, 4.0004, 5}, {6, 7, 8}, {9, 10, -11.5});
  // The fill colour and the corner normal are set to show that the text line does not carry them:
  // the face read back has neither.
  Q->SetFillColor(0xFF);
  TRPoint Nrm({0, 0, 1});
  Q->SetNormal(0, Nrm);
  std::stringstream S;
  Q->WriteDataToFile(S);
  // A second record follows in the same stream, so the first read has to stop exactly at the end
  // of its own record.
  UnitTriangle()->WriteDataToFile(S);

  TPolygon Read1, Read2;
  Read1.ReadDataFromFile(S);
  Read2.ReadDataFromFile(S);
  EXPECT_EQ(Read1.PolygonType(), ptQuad);
  // 0.12345 was written as 0.123 and 4.0004 as 4.000, so the corners read back differ from those
  // of Q.
  ExpectPoint(Read1.P1(), 0.123, 1, 2);
  ExpectPoint(Read1.P2(), 3, 4, 5);
  ExpectPoint(Read1.P4(), 9, 10, -11.5);
  EXPECT_FALSE(Read1.HasFillColor());
  EXPECT_EQ(Read1.N1(), nullptr);
  EXPECT_EQ(Read2.PolygonType(), ptTri);
  EXPECT_EQ(Read2.P4(), nullptr);
  ExpectPoint(Read2.P3(), 0, 1, 0);
}

TEST(Polygon, FaceRecordWithAWrongCountIsRejectedNamingTheLine) {
  struct Case {
    const char* Text;
    const char* Message;
  };
  const Case Cases[] = {
      {"5 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15\n",
       "TPolygon.ReadDataFromFile - Invalid polygon record \"5 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15\": the corner "
       "count must be 3 or 4"},
      {"x 1 2 3\n", "TPolygon.ReadDataFromFile - Invalid polygon record \"x 1 2 3\": the corner count must be 3 or 4"},
      {"3 0 0 0 1 a 0 0 1 0\n", "TPolygon.ReadDataFromFile - Invalid number \"a\" in line \"3 0 0 0 1 a 0 0 1 0\""},
      {"3 0 0 0 1 0\n", "TPolygon.ReadDataFromFile - Polygon record \"3 0 0 0 1 0\" is incomplete"},
      {"", "TPolygon.ReadDataFromFile - Polygon record is missing"},
  };
  for (const auto& C : Cases) {
    // The face starts as a filled quadrilateral, so that a read which fails halfway would show as
    // a changed type or a moved corner.
    auto Face = UnitSquare();
    std::istringstream In(C.Text);
    try {
      Face->ReadDataFromFile(In);
      // Reached when no error is raised. An exception of another type is not caught here and fails
      // the test by itself.
      ADD_FAILURE() << "no error for " << C.Text;
    } catch (const EReadError& E) {
      EXPECT_EQ(std::string(E.what()), C.Message);
    }
    EXPECT_EQ(Face->PolygonType(), ptQuad) << "the face stays as it was";
    ExpectPoint(Face->P3(), 1, 1, 0);
  }
}

TEST(Polygon, ReadingAcceptsCommasAndContinuesOnTheNextLine) {
  // The first record has three of its nine numbers on its own line and takes six from the next.
  // The word after them must be dropped up to the line end, or the second read would start on it.
  std::istringstream In("3 0,5 0 0\n1 0 0 0 1 0 extra\n4 0 0 0 1 0 0 1 1 0 0 1 0\n");
  TPolygon A, B;
  A.ReadDataFromFile(In);
  ExpectPoint(A.P1(), 0.5, 0, 0);
  ExpectPoint(A.P3(), 0, 1, 0);
  B.ReadDataFromFile(In);
  EXPECT_EQ(B.Count(), 4) << "the rest of the previous line was skipped";
}

TEST(Polygon, NormalAndPlaneOfACounterClockwiseTriangle) {
  const auto T = UnitTriangle();
  ExpectPoint(T->Normal().get(), 0, 0, 1);
  const TMPlane Plane = T->Plane();
  // For a triangle the plane normal points against Normal(), here -1 against 1, while for a
  // quadrilateral the two agree. Code that asks on which side of Plane() a point lies must allow
  // for this.
  EXPECT_NEAR(Plane.Normal.Z, -1, Tol);
  EXPECT_NEAR(Plane.Normal.X, 0, Tol);
  EXPECT_EQ(Plane.Offset, 0);

  const auto Q = UnitSquare();
  ExpectPoint(Q->Normal().get(), 0, 0, 1);
  EXPECT_NEAR(Q->Plane().Normal.Z, 1, Tol) << "a quadrilateral's plane normal agrees with Normal";

  const auto NV = T->NormalVector();
  // The vector starts at the mean of the corners: (0 + 1 + 0) / 3 in both X and Y.
  ExpectPoint(NV->Point(), 1.0 / 3, 1.0 / 3, 0);
  ExpectPoint(NV->Vector(), 0, 0, 1);
}

TEST(Polygon, DegenerateFaceHasZeroNormalAndPlane) {
  // With all corners in one place the edges have no length, and neither has their cross product.
  // Dividing by that length would give NaN, so zeros are expected instead.
  const auto P = MakeTriangle(TMVector{1, 1, 1}, {1, 1, 1}, {1, 1, 1});
  ExpectPoint(P->Normal().get(), 0, 0, 0);
  const TMPlane Plane = P->Plane();
  EXPECT_EQ(Plane.Normal.X, 0);
  EXPECT_EQ(Plane.Normal.Y, 0);
  EXPECT_EQ(Plane.Normal.Z, 0);
  EXPECT_EQ(Plane.Offset, 0);
}

TEST(Polygon, InsertAndDeleteCorners) {
  struct Case {
    int Index;
    std::vector<double> Expected;
  };
  // Inserting at 0 gives the same order as inserting at 3: in a closed ring, the place before the
  // first corner is also the place after the last one. The new point is then stored as the fourth
  // corner.
  const Case Inserts[] = {{0, {1, 2, 3, 9}}, {1, {1, 9, 2, 3}}, {2, {1, 2, 9, 3}}, {3, {1, 2, 3, 9}}};
  for (const auto& C : Inserts) {
    auto P = ABC();
    P->Insert(C.Index, {9, 0, 0});
    EXPECT_EQ(P->PolygonType(), ptQuad);
    EXPECT_EQ(CornerXs(*P), C.Expected) << "Insert " << C.Index;
  }
  // The corners after the deleted one move down a place, so it is the fourth that goes, whichever
  // index was given.
  const Case Deletes[] = {{0, {2, 3, 4}}, {1, {1, 3, 4}}, {2, {1, 2, 4}}, {3, {1, 2, 3}}};
  for (const auto& C : Deletes) {
    auto P = ABCD();
    P->Delete(C.Index);
    EXPECT_EQ(P->PolygonType(), ptTri);
    EXPECT_EQ(P->P4(), nullptr);
    EXPECT_EQ(CornerXs(*P), C.Expected) << "Delete " << C.Index;
  }
}

TEST(Polygon, InsertKeepsTheOtherValuesOfTheCornerItFills) {
  auto P = ABC();
  P->P2()->R = 5;
  P->Insert(1, {9, 8, 7});
  ExpectPoint(P->P2(), 9, 8, 7);
  // Insert passes the old second corner on to the third with its R, then overwrites just the
  // coordinates of the second. That is why 5 shows up in both.
  EXPECT_EQ(P->P2()->R, 5);
  EXPECT_EQ(P->P3()->R, 5);
}

TEST(Polygon, FailedInsertAndDeleteChangeNothing) {
  auto Quad = ABCD();
  EXPECT_EQ(MessageOf([&] { Quad->Insert(1, {9, 0, 0}); }),
            "TPolygon.Insert - Point can only be inserted into a polygon with 3 points");
  // Both conditions are broken here, a full face and a bad index, and the message names the index,
  // so the index is checked first. Delete(-1) on a triangle below shows the same order.
  EXPECT_EQ(MessageOf([&] { Quad->Insert(4, {9, 0, 0}); }),
            "TPolygon.Insert - Point index is outside range, expected [0, 3]");
  EXPECT_EQ(CornerXs(*Quad), (std::vector<double>{1, 2, 3, 4}));
  auto Tri = ABC();
  EXPECT_EQ(MessageOf([&] { Tri->Delete(1); }), "TPolygon.Delete - Point can only be deleted from a polygon with 4 points");
  EXPECT_EQ(MessageOf([&] { Tri->Delete(-1); }), "TPolygon.Delete - Point index is outside range, expected [0, 3]");
  EXPECT_EQ(CornerXs(*Tri), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(MessageOf([&] { Quad->Triangle(); }), "TPolygon.Triangle - Polygon is a Quadrilateral");
}

TEST(Polygon, PointIndexTriesCornersInOrder) {
  auto Q = MakeQuad(TMVector{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0});
  EXPECT_EQ(Q->PointIndex(*Q->P3()), 2);
  // Each coordinate is off by 5e-5, which still counts as the second corner.
  EXPECT_EQ(Q->PointIndex(TRPoint({1 + 5e-5, 5e-5, -5e-5})), 1);
  EXPECT_EQ(Q->PointIndex(TRPoint({0, 1, 0})), 3);
  EXPECT_EQ(Q->PointIndex(TRPoint({0.5, 0.5, 0})), -1);
  // The first two corners are 5e-5 apart, so the point looked up matches both. The lower index
  // wins although the second corner is the exact match.
  auto Close = MakeTriangle(TMVector{0, 0, 0}, {5e-5, 0, 0}, {1, 1, 0});
  EXPECT_EQ(Close->PointIndex(TRPoint({5e-5, 0, 0})), 0) << "P1 is tried first";
  auto T = UnitTriangle();
  EXPECT_EQ(T->PointIndex(TRPoint({0, 1, 0})), 2);
}

TEST(Polygon, VertexNormals) {
  auto Q = UnitSquare();
  TRPoint N({0, 0, 1});
  // A normal given for the fourth corner is dropped without an error, since a face keeps normals
  // for its first three corners.
  Q->AssignVertexNormal(*Q->P4(), N);
  EXPECT_EQ(Q->N1(), nullptr);
  EXPECT_EQ(Q->N3(), nullptr) << "the fourth corner has no normal";
  Q->AssignVertexNormal(TRPoint({1, 1, 0}), N);
  ExpectPoint(Q->N3(), 0, 0, 1);
  // N is a local variable, so the face has to hold a copy. Keeping its address would leave the
  // face pointing at a dead object.
  EXPECT_NE(Q->N3(), &N) << "the caller keeps its point";
  Q->SetNormal(0, N);
  Q->SetNormal(1, N);
  Q->SetNormal(3, N);
  // Three normals are enough even for a quadrilateral; the call for index 3 just above changed
  // nothing.
  EXPECT_TRUE(Q->VertexNormals());
  EXPECT_EQ(Q->GetNormal(3), nullptr);
  // A transform turns the normals along with the corners: a quarter turn about X takes +Z to -Y.
  Q->Transform(AxisRotationMatrix(XAxis, M_PI / 2));
  ExpectPoint(Q->N1(), 0, -1, 0);
}

TEST(Polygon, AssignBetweenTrianglesAndQuadrilaterals) {
  // A triangle into a quadrilateral: no fourth corner is left.
  auto Target = UnitSquare();
  auto Source = ABC();
  Source->P1()->Name = "kept out";
  Source->Selected = true;
  Source->SetEdgeColor(0xFF);
  Source->R = 3;
  Target->Assign(*Source);
  EXPECT_EQ(Target->PolygonType(), ptTri);
  EXPECT_EQ(Target->P4(), nullptr);
  EXPECT_EQ(CornerXs(*Target), (std::vector<double>{1, 2, 3}));
  EXPECT_TRUE(Target->Selected);
  EXPECT_TRUE(Target->HasEdgeColor());
  EXPECT_EQ(Target->EdgeColor(), 0xFF);
  EXPECT_EQ(Target->R, 0) << "working values are not copied";
  EXPECT_TRUE(Target->P1()->Name.empty());
  // The transform has to cope with the fourth corner being gone, and moves each of the others
  // once, from 1, 2, 3 to 2, 3, 4.
  Target->Transform(TranslationMatrix(1, 0, 0));
  EXPECT_EQ(CornerXs(*Target), (std::vector<double>{2, 3, 4}));

  // A quadrilateral into a triangle gets the fourth corner it needs.
  auto Tri = UnitTriangle();
  // The source is a temporary that is gone after this statement, so the corners checked below must
  // be copies of its points and not shared ones.
  Tri->Assign(*ABCD());
  EXPECT_EQ(Tri->PolygonType(), ptQuad);
  ASSERT_NE(Tri->P4(), nullptr);
  EXPECT_EQ(CornerXs(*Tri), (std::vector<double>{1, 2, 3, 4}));

  // Normals the source has are copied, those only the target has remain.
  auto WithNormals = UnitTriangle();
  WithNormals->SetNormal(2, TRPoint({1, 0, 0}));
  auto NormalSource = UnitTriangle();
  NormalSource->SetNormal(0, TRPoint({0, 1, 0}));
  WithNormals->Assign(*NormalSource);
  ExpectPoint(WithNormals->N1(), 0, 1, 0);
  ExpectPoint(WithNormals->N3(), 1, 0, 0);

  const auto C = NormalSource->Copy();
  ExpectPoint(C->N1(), 0, 1, 0);
  // A copy has corner objects of its own, so changing one face leaves the other alone.
  EXPECT_NE(C->P1(), NormalSource->P1());
}

TEST(Polygon, SetPointFillsAnEmptyFaceAndKeepsTheTypeInStep) {
  TPolygon P;
  P.SetPoint(0, MakePoint(0, 0, 0));
  P.SetPoint(1, MakePoint(1, 0, 0));
  P.SetPoint(2, MakePoint(1, 1, 0));
  EXPECT_EQ(P.PolygonType(), ptTri);
  P.SetPoint(3, MakePoint(0, 1, 0));
  EXPECT_EQ(P.PolygonType(), ptQuad);
  EXPECT_NEAR(P.Area(), 1, Tol);
  // An index above 3 is ignored without an error, and reading it back gives null.
  P.SetPoint(7, MakePoint(5, 5, 5));
  EXPECT_EQ(P.GetPoint(7), nullptr);
  // Setting the third corner turns the face back into a triangle and drops the fourth. To build a
  // quadrilateral, set corner 2 before corner 3.
  P.SetPoint(2, MakePoint(1, 1, 0));
  EXPECT_EQ(P.PolygonType(), ptTri);
  EXPECT_EQ(P.P4(), nullptr);
}

TEST(Polygon, CornersStayPutWhileTheFourthComesAndGoes) {
  // Callers hold corner pointers across these calls: the first three corners must remain the
  // same objects, and the fourth must exist exactly while the face is a quadrilateral.
  struct Step {
    const char* Name;
    std::function<void(TPolygon&)> Apply;
    std::vector<double> Xs;
  };
  // The steps run in turn on one face, so each expected list builds on the row before it: Insert
  // leaves 1, 9, 2, 3, Delete of the first corner then leaves 9, 2, 3. Adding or moving a row
  // changes what the later ones must expect.
  const Step Steps[] = {
      {"Insert", [](TPolygon& P) { P.Insert(1, {9, 0, 0}); }, {1, 9, 2, 3}},
      {"Delete", [](TPolygon& P) { P.Delete(0); }, {9, 2, 3}},
      {"Assign a quadrilateral", [](TPolygon& P) { P.Assign(*ABCD()); }, {1, 2, 3, 4}},
      {"Assign a triangle", [](TPolygon& P) { P.Assign(*ABC()); }, {1, 2, 3}},
      {"SetPoint 3", [](TPolygon& P) { P.SetPoint(3, MakePoint(7, 0, 0)); }, {1, 2, 3, 7}},
      {"Transform", [](TPolygon& P) { P.Transform(TranslationMatrix(1, 0, 0)); }, {2, 3, 4, 8}},
      {"SetPoint 2", [](TPolygon& P) { P.SetPoint(2, MakePoint(5, 0, 0)); }, {2, 3, 5}},
      {"FlipNormal", [](TPolygon& P) { P.FlipNormal(); }, {5, 3, 2}},
      {"SetPoint 0", [](TPolygon& P) { P.SetPoint(0, MakePoint(6, 0, 0)); }, {6, 3, 2}},
  };
  auto Face = ABC();
  // These addresses are taken once, before the first step, and compared after each one. A step
  // that replaced a corner object instead of its values would fail here even with the right
  // coordinates.
  const TRPoint* Corners[3] = {Face->P1(), Face->P2(), Face->P3()};
  for (const Step& S : Steps) {
    S.Apply(*Face);
    EXPECT_EQ(CornerXs(*Face), S.Xs) << S.Name;
    for (int I = 0; I < 3; ++I) EXPECT_EQ(Face->GetPoint(I), Corners[I]) << S.Name << ", corner " << I;
    EXPECT_EQ(Face->P4() != nullptr, S.Xs.size() == 4) << S.Name;
    EXPECT_EQ(Face->PolygonType(), S.Xs.size() == 4 ? ptQuad : ptTri) << S.Name;
  }
}

TEST(Polygon, ACornerThatComesBackStartsAsANewPoint) {
  // Each value set here differs from that of a new point, so anything left over from the old
  // corner is noticed by ExpectNew.
  auto Mark = [](TRPoint& P) {
    P.Name = "mark";
    P.Selected = true;
    P.R = 5;
    P.T = 6;
    P.N = 7;
  };
  auto ExpectNew = [](const TRPoint* P, const char* Where) {
    ASSERT_NE(P, nullptr) << Where;
    EXPECT_TRUE(P->Name.empty()) << Where;
    EXPECT_FALSE(P->Selected) << Where;
    // A new point starts with R at 1, unlike a face, whose R starts at 0.
    EXPECT_EQ(P->R, 1) << Where;
    EXPECT_EQ(P->T, 0) << Where;
    EXPECT_EQ(P->N, 0) << Where;
  };

  // A removed corner is gone: measuring raises; a later Assign gives a corner with the source's
  // values and nothing of the removed one.
  auto Face = ABC();
  Mark(*Face->P2());
  // Passing null removes this one corner. The other two remain, yet Area refuses the face with the
  // same message as if it had none.
  Face->SetPoint(1, nullptr);
  EXPECT_EQ(Face->P2(), nullptr);
  EXPECT_EQ(MessageOf([&] { Face->Area(); }), "TPolygon.Area - Polygon has no corners");
  Face->Assign(*UnitTriangle());
  ExpectNew(Face->P2(), "after Assign");
  ExpectPoint(Face->P2(), 1, 0, 0);

  // New gives every corner the state of a new point, at the origin.
  Mark(*Face->P1());
  Mark(*Face->P3());
  Face->New(ptTri);
  for (int I = 0; I < 3; ++I) {
    ExpectNew(Face->GetPoint(I), "after New");
    ExpectPoint(Face->GetPoint(I), 0, 0, 0);
  }

  // A corner set on a face takes the given point's name and selection with its values.
  auto Named = MakePoint(4, 5, 6);
  Mark(*Named);
  // The face takes over the point, so Named is empty afterwards and must not be used. Unlike
  // Assign, which leaves the name behind, SetPoint brings the name with it.
  Face->SetPoint(0, std::move(Named));
  ExpectPoint(Face->P1(), 4, 5, 6);
  EXPECT_EQ(Face->P1()->Name, "mark");
  EXPECT_TRUE(Face->P1()->Selected);
  EXPECT_EQ(Face->P1()->N, 7);
}

TEST(Polygon, Measures) {
  const auto T = MakeTriangle(TMVector{0, 0, 0}, {3, 0, 1}, {0, 6, 2});
  EXPECT_EQ(T->X(pMax), 3);
  EXPECT_EQ(T->X(pMin), 0);
  // The centre is the mean of the corners: (0 + 3 + 0) / 3 = 1 in X and (0 + 0 + 6) / 3 = 2 in Y.
  EXPECT_EQ(T->X(pCentre), 1);
  EXPECT_EQ(T->Y(pCentre), 2);
  EXPECT_EQ(T->Z(pMax), 2);
  const auto Q = MakeQuad(TMVector{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 8});
  EXPECT_EQ(Q->X(pCentre), 2);
  // One corner at 8 and three at 0 give 8 / 4 = 2, whereas the middle of the extents would be 4.
  EXPECT_EQ(Q->Z(pCentre), 2);
  EXPECT_TRUE(SameMaxMin(Q->MaxMin(), MakeMaxMin(0, 0, 0, 4, 4, 8)));
  ExpectPoint(Q->Centre().get(), 2, 2, 2);
  EXPECT_NEAR(UnitSquare()->Area(), 1, Tol);
  EXPECT_NEAR(UnitTriangle()->Area(), 0.5, Tol);
  // This box holds the corner (0, 4, 8) and no other, so one corner inside is enough. The next box
  // lies within the extents of the face but holds no corner, and the answer is false.
  EXPECT_TRUE(PolygonInMaxMin(*Q, MakeMaxMin(-1, 3, 7, 1, 5, 9)));
  EXPECT_FALSE(PolygonInMaxMin(*Q, MakeMaxMin(1, 1, 1, 2, 2, 2)));
}

TEST(Polygon, FlipNormalExchangesFirstAndThirdCornerValues) {
  auto T = UnitTriangle();
  T->SetNormal(0, TRPoint({1, 0, 0}));
  T->SetNormal(2, TRPoint({0, 0, 1}));
  TRPoint* First = T->P1();
  T->FlipNormal();
  ExpectPoint(T->Normal().get(), 0, 0, -1);
  EXPECT_EQ(T->P1(), First) << "values move, not objects";
  ExpectPoint(T->P1(), 0, 1, 0);
  // Vertex normals stay at their index: the corner values are exchanged, but N1 and N3 are neither
  // exchanged nor reversed.
  ExpectPoint(T->N1(), 1, 0, 0);
  ExpectPoint(T->N3(), 0, 0, 1);
}

// ---------------------------------------------------------------------------------------------
// Cutting triangles

TEST(SplitPolygonByPlane, Cases) {
  const TMPlane X1{{1, 0, 0}, 1}; // x = 1; front is x > 1
  // Both results are reused from call to call, so each split must also clear the side that
  // receives nothing. Otherwise the piece from the call before would still be there when null is
  // expected.
  std::unique_ptr<TPolygon> Front, Back;

  // One corner on the plane, the other two on opposite sides: two triangles.
  SplitPolygonByPlane(*MakeTriangle(TMVector{1, 5, 0}, {0, 0, 0}, {2, 0, 0}), X1, Front, Back);
  ASSERT_TRUE(Front && Back);
  EXPECT_EQ(Front->Count(), 3);
  EXPECT_EQ(Back->Count(), 3);
  EXPECT_NEAR(Front->Area() + Back->Area(), 5, Tol);
  EXPECT_NEAR(Front->X(pMin), 1, Tol);
  EXPECT_NEAR(Back->X(pMax), 1, Tol);

  // Wholly on one side: copies of the three corners on that side, nothing on the other.
  const auto Whole = MakeTriangle(TMVector{2, 0, 0}, {3, 0, 0}, {2, 1, 0});
  SplitPolygonByPlane(*Whole, X1, Front, Back);
  ASSERT_TRUE(Front);
  EXPECT_EQ(Back, nullptr);
  EXPECT_NE(Front->P1(), Whole->P1());
  EXPECT_EQ(CornerXs(*Front), (std::vector<double>{2, 3, 2}));

  // Two corners in front: a quadrilateral in front and a triangle behind.
  SplitPolygonByPlane(*MakeTriangle(TMVector{2, 0, 0}, {2, 2, 0}, {0, 1, 0}), X1, Front, Back);
  ASSERT_TRUE(Front && Back);
  EXPECT_EQ(Front->PolygonType(), ptQuad);
  EXPECT_EQ(Back->PolygonType(), ptTri);
  EXPECT_NEAR(Front->Area() + Back->Area(), 2, Tol);

  // An edge on the plane and the third corner behind: the front piece is only the edge.
  SplitPolygonByPlane(*MakeTriangle(TMVector{1, 0, 0}, {1, 1, 0}, {0, 0, 0}), X1, Front, Back);
  EXPECT_EQ(Front, nullptr);
  ASSERT_TRUE(Back);
  EXPECT_NEAR(Back->Area(), 0.5, Tol);
}

TEST(ClippedPolygonArea, KeepsThePartBelowThePlane) {
  const TMPlane Water{{0, 0, 1}, 0};
  // The triangle has base 2 and height 2, so area 2. Its sides cross the plane at X = 0.5 and X =
  // 1.5, which cuts off a tip of area 0.5 and leaves a quadrilateral of 1.5.
  const auto TwoBelow = ClippedPolygonArea(*MakeTriangle(TMVector{0, 0, -1}, {2, 0, -1}, {1, 0, 1}), Water);
  ASSERT_TRUE(TwoBelow);
  EXPECT_EQ(TwoBelow->PolygonType(), ptQuad);
  EXPECT_NEAR(TwoBelow->Area(), 1.5, Tol);
  EXPECT_NEAR(TwoBelow->Z(pMax), 0, Tol);

  // The same triangle upside down: now the tip of area 0.5 is the part that is kept.
  const auto OneBelow = ClippedPolygonArea(*MakeTriangle(TMVector{0, 0, 1}, {2, 0, 1}, {1, 0, -1}), Water);
  ASSERT_TRUE(OneBelow);
  EXPECT_EQ(OneBelow->PolygonType(), ptTri);
  EXPECT_NEAR(OneBelow->Area(), 0.5, Tol);

  EXPECT_EQ(ClippedPolygonArea(*MakeTriangle(TMVector{0, 0, 0}, {2, 0, 1}, {1, 0, 2}), Water), nullptr)
      << "one corner touching, two above";
  EXPECT_EQ(ClippedPolygonArea(*MakeTriangle(TMVector{0, 0, 1}, {2, 0, 1}, {1, 0, 2}), Water), nullptr);

  auto Below = MakeTriangle(TMVector{0, 0, -1}, {2, 0, -1}, {1, 0, -2});
  // The colour serves as a marker: it shows that the result takes over the attributes of the face
  // as well as its corners.
  Below->SetFillColor(0xFF);
  const auto Whole = ClippedPolygonArea(*Below, Water);
  ASSERT_TRUE(Whole);
  EXPECT_TRUE(Whole->HasFillColor()) << "a face wholly below is copied";
}

TEST(ToleranceSign, TreatsSmallValuesAsZero) {
  EXPECT_EQ(ToleranceSign(5e-5), 0);
  EXPECT_EQ(ToleranceSign(-9.9e-5), 0);
  // The limit itself no longer counts as zero: 1e-4 gives 1, while -9.9e-5 still gives 0.
  EXPECT_EQ(ToleranceSign(1e-4), 1);
  EXPECT_EQ(ToleranceSign(-2), -1);
}

// ---------------------------------------------------------------------------------------------
// Lists and messages

TEST(Polygons, ReferenceListNeverFreesItsFaces) {
  // These two pointers own the faces for the whole test. If the list freed them as well, they
  // would be deleted twice.
  auto A = UnitTriangle();
  auto B = UnitSquare();
  {
    TPolygons L;
    L.Add(A.get());
    L.Add(B.get());
    L.Insert(0, B.get());
    EXPECT_EQ(L.Count(), 3);
    // The list holds B, A, B at this point. Deleting by pointer takes out the first match alone,
    // which leaves A, B.
    L.Delete(B.get());
    EXPECT_EQ(L.First(), A.get());
    L.Transform(TranslationMatrix(0, 0, 1));
    // The list refers to the caller's own face, so the transform is visible through A.
    EXPECT_EQ(A->P1()->Z, 1);
    L.Remove(A.get());
    EXPECT_EQ(L.Count(), 1);
    EXPECT_EQ(MessageOf([&] { L.GetPolygon(1); }), "List index out of bounds (1)");
    L.Delete(0);
    EXPECT_THROW(L.Last(), EListError);
  }
  EXPECT_EQ(A->Count(), 3) << "still alive after the list is gone";
}

TEST(LinksList, SortsByFirstThenSecondNumber) {
  TLinksList L;
  L.Add(2, 1);
  L.Add(1, 5);
  L.Add(1, 2);
  L.Sort();
  // Fatal, because the lines below index into the list.
  ASSERT_EQ(L.Count(), 3);
  EXPECT_EQ(L[0]->N1, 1);
  EXPECT_EQ(L[0]->N2, 2);
  EXPECT_EQ(L[1]->N2, 5);
  EXPECT_EQ(L[2]->N1, 2);

  // A longer list with repeats and a reversed run ends ordered.
  TLinksList Many;
  // The first numbers repeat after 23 links while the second numbers fall: links 0 and 23 are (0,
  // 200) and (0, 177). Links with equal first numbers thus start in the wrong order, and a sort by
  // the first number alone would not pass.
  for (int I = 0; I < 200; ++I) Many.Add((I * 37) % 23, 200 - I);
  Many.Sort();
  for (int I = 1; I < Many.Count(); ++I) {
    const TLink &A = *Many[I - 1], &B = *Many[I];
    EXPECT_TRUE(A.N1 < B.N1 || (A.N1 == B.N1 && A.N2 <= B.N2)) << I;
  }
}

TEST(LinksList, NumbersAreNotCutTo16Bits) {
  TLinksList L;
  // Cut to 16 bits, 70000 would come back as 4464 and 65536 as 0.
  L.Add(70000, 5);
  L.Add(-1, 65536);
  EXPECT_EQ(L[0]->N1, 70000);
  EXPECT_EQ(L[1]->N2, 65536);
  // Swap exchanges the two numbers inside a link; the links keep their places in the list.
  L.Swap();
  EXPECT_EQ(L[0]->N2, 70000);
  EXPECT_EQ(L[0]->N1, 5);
}

TEST(LinksList, SaveToFile) {
  TLinksList L;
  L.Add(1, 20);
  L.Add(123456, 7);
  const auto Path = TempFile("hulvane_links_test.txt");
  L.SaveToFile(Path.string());
  // Each number is right-aligned in a column of ten characters, with one link to a line.
  EXPECT_EQ(ReadFile(Path), "         1        20\n    123456         7\n");
  std::filesystem::remove(Path);
  // A file that cannot be created must raise an error, so that the caller does not take the list
  // as saved.
  EXPECT_THROW(L.SaveToFile("/nonexistent-folder/links.txt"), EInOutError);
}

TEST(Lines, OwningListOfSegments) {
  TLines L;
  // An empty list has no extents, and reports them as unassigned rather than as a box at the
  // origin.
  EXPECT_TRUE(L.MaxMin().Unassigned());
  L.Add(0, 0, 0, 1, 2, 3);
  L.Add(TMVector{-1, 0, 0}, TMVector{0, 0, 5});
  L.Add(MakePoint(9, 9, 9), MakePoint(8, 8, 8));
  EXPECT_TRUE(SameMaxMin(L.MaxMin(), MakeMaxMin(-1, 0, 0, 9, 9, 9)));
  L.Delete(2);
  const auto C = L.Copy();
  ASSERT_EQ(C->Count(), 2);
  EXPECT_NE(C->First()->P1(), L.First()->P1());
  L.Add(*C);
  EXPECT_EQ(L.Count(), 4);
  // The number of lines to copy has to be settled before the first is added. A loop up to the
  // current count would chase its own additions and never end.
  L.Add(L);
  EXPECT_EQ(L.Count(), 8) << "adding a list to itself copies each line once";
  L.Tranform(TranslationMatrix(1, 0, 0));
  EXPECT_EQ(L.Last()->P2()->X, 1);
  // The copy was made before the transform and has its own points, so it stays at 0 while the line
  // in L moves to 1.
  EXPECT_EQ(C->Last()->P2()->X, 0);
  // Assign replaces the old content: eight lines become two.
  L.Assign(*C);
  EXPECT_EQ(L.Count(), 2);
  EXPECT_THROW(L.GetLine(2), EListError);
}

TEST(Lines, SaveToFile) {
  TLines L;
  L.Add(1, -2.5, 0, 0.125, 1e3, 3);
  const auto Path = TempFile("hulvane_lines_test.txt");
  L.SaveToFile(Path.string());
  // Numbers are 16 characters wide with eight decimals and a blank between them; a dash separates
  // the two ends of the segment.
  EXPECT_EQ(ReadFile(Path),
            "      1.00000000      -2.50000000       0.00000000 -       0.12500000    1000.00000000       3.00000000\n");
  std::filesystem::remove(Path);
}

TEST(InfoMessage, ExtentsCountOnlyWhenAssigned) {
  TInfoMessage M;
  M.Caption = "Curve contains duplicated point positions";
  // Set by hand to show that SetExtents clears the position flag, even when the extents it
  // receives are unassigned.
  M.FHasPosition = true;
  M.SetExtents(TMaxMin{});
  EXPECT_FALSE(M.HasExtents());
  EXPECT_FALSE(M.FHasPosition);
  M.SetExtents(MakeMaxMin(0, 0, 0, 1, 1, 1));
  EXPECT_TRUE(M.HasExtents());
  TRPoints Owner;
  M.SetReference(&Owner);
  EXPECT_TRUE(M.FHasReference);
  // Initialise drops the reference and the extents but leaves the caption, so a message can be
  // reused under the same text.
  M.Initialise();
  EXPECT_FALSE(M.FHasReference);
  EXPECT_EQ(M.FReference, nullptr);
  EXPECT_FALSE(M.HasExtents());
  EXPECT_EQ(M.Caption, "Curve contains duplicated point positions");

  std::string Received;
  // The graphic is passed by unique_ptr, so the handler owns it. This one does not keep it, and
  // the object is destroyed once the call is over.
  TTrackInfoEvent Handler = [&](const TInfoMessage& AMessage, std::unique_ptr<TObject> AGraphic) {
    Received = AMessage.Caption + (AGraphic ? " with graphic" : "");
  };
  Handler(M, std::make_unique<TRPoints>());
  EXPECT_EQ(Received, "Curve contains duplicated point positions with graphic");
}

} // namespace
} // namespace hulvane
