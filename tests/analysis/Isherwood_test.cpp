// The wind drag coefficients against the printed regression evaluated here from hand-computed
// areas, centroids and extents of simple outlines; the windage settings entity, its polyline
// roles, its block and its result table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "IsherwoodPrintedTables.h"
#include "analysis/GIsherwood.h"
#include "analysis/Isherwood.h"
#include "controls/ZtGraph.h"
#include "controls/ZtGrid.h"
#include "controls/ZtGridClipboard.h"
#include "entities/curves/GeoPline.h"
#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "kernel/Curve.h"
#include "model/GeometryClasses.h"
#include "model/document/GeometryInterface.h"
#include "script/Parser.h"

namespace hulvane {
namespace isherwood_test {

// ---------------------------------------------------------------------------------------------
// The independent evaluation

struct TPrintedRow {
  std::vector<double> Terms; // after the heading, the standard error last
};

// One line of text gives one row, in the order of the lines, so row R can be looked up by index.
// The heading is read first and dropped, which puts the constant term at Terms[0]. The inner loop
// ends at the first field that does not parse as a number, so rows may differ in length.
std::vector<TPrintedRow> ParsePrinted(const char* AText) {
  std::vector<TPrintedRow> Rows;
  std::istringstream In(AText);
  std::string Line;
  while (std::getline(In, Line)) {
    std::istringstream Fields(Line);
    double Heading = 0;
    Fields >> Heading;
    TPrintedRow Row;
    for (double V = 0; Fields >> V;) Row.Terms.push_back(V);
    Rows.push_back(Row);
  }
  return Rows;
}

// What the regression asks for, worked out by hand for each outline set.
struct TShipFigures {
  // AL is the whole lateral area including the superstructure, and ASS is the superstructure's
  // share of it. C runs from the end with the greatest X back to the lateral centroid, so a
  // centroid at X 53 on a ship from 0 to 120 gives 67. S is the perimeter and M the number of
  // masts.
  double AL, AT, ASS, L, B, C, S, M;
};

// Heading is in degrees. The members stand in the order of the columns of the calculated table,
// which ExpectRows relies on.
struct TExpected {
  double Heading, Cx, Cy, Cn;
};

// Evaluates the printed rows without touching the calculation under test, so an error in its
// geometry or its stored table cannot cancel out here. L, B and AL are divisors and must not be
// zero.
std::vector<TExpected> Regression(const TShipFigures& F) {
  const auto Cx = ParsePrinted(PrintedCx), Cy = ParsePrinted(PrintedCy), Cn = ParsePrinted(PrintedCn);
  // For the box, AL 1000, AT 192, L 100, B 16, C 50 and S 150 give X1 = 0.2, X2 = 1.5, X3 = 6.25,
  // X4 = 1.5 and X5 = 0.5.
  const double X1 = 2 * F.AL / (F.L * F.L), X2 = 2 * F.AT / (F.B * F.B), X3 = F.L / F.B, X4 = F.S / F.L,
               X5 = F.C / F.L;
  std::vector<TExpected> Result;
  // Nineteen rows cover 0 to 180 degrees in steps of 10, so row 9 is the beam wind at 90.
  for (size_t R = 0; R < 19; ++R) {
    const auto& A = Cx[R].Terms;
    const auto& B = Cy[R].Terms;
    const auto& C = Cn[R].Terms;
    // The three sums share their first six terms and differ in the last: Cx adds the mast count,
    // Cy the superstructure's share of the lateral area, and Cn has no seventh term. The standard
    // error at the end of a printed row is left out of the sums.
    Result.push_back({10.0 * R, A[0] + A[1] * X1 + A[2] * X2 + A[3] * X3 + A[4] * X4 + A[5] * X5 + A[6] * F.M,
                      B[0] + B[1] * X1 + B[2] * X2 + B[3] * X3 + B[4] * X4 + B[5] * X5 + B[6] * F.ASS / F.AL,
                      C[0] + C[1] * X1 + C[2] * X2 + C[3] * X3 + C[4] * X4 + C[5] * X5});
  }
  return Result;
}

// ---------------------------------------------------------------------------------------------
// Outlines

// The points of an outline; a closed one repeats its first point at the end.
using TPoints = std::vector<TMVector>;

// Builds a closed outline from its corners, given once and without the repeat. At least one point
// is needed, because the closing point is read from the front of the list.
TPoints Outline(std::initializer_list<TMVector> APoints, bool AReversed = false) {
  TPoints Points(APoints);
  // The reversal has to come before the closing point is added. That way the outline ends on the
  // point it now starts with, and the two directions enclose the same area with opposite signs.
  if (AReversed) std::reverse(Points.begin(), Points.end());
  Points.push_back(Points.front());
  return Points;
}

// The polyline receives exactly the points given. It is closed only when the list itself ends on
// its first point, as those from Outline do.
std::unique_ptr<TPolyline> Make(const TPoints& APoints) {
  auto Line = std::make_unique<TPolyline>();
  for (const TMVector& P : APoints) Line->Add(P);
  return Line;
}

// A rectangle X0..X1 by Z0..Z1 in the plane Y.
TPoints Lateral(double Y, double X0, double X1, double Z0, double Z1, bool AReversed = false) {
  return Outline({{X0, Y, Z0}, {X1, Y, Z0}, {X1, Y, Z1}, {X0, Y, Z1}}, AReversed);
}

// A rectangle Y0..Y1 by Z0..Z1 in the plane X.
TPoints Transverse(double X, double Y0, double Y1, double Z0, double Z1, bool AReversed = false) {
  return Outline({{X, Y0, Z0}, {X, Y1, Z0}, {X, Y1, Z1}, {X, Y0, Z1}}, AReversed);
}

// An outline together with the role under which it is handed to the calculation. The role is
// stored, not derived from the plane, so a test can relabel an outline.
struct TOutline {
  TPoints Line;
  TIsherwoodAreaType Type;
};

// Outlines, Masts and Perimeter are what the calculation is given, and Figures holds the answers
// worked out by hand. Masts and Perimeter appear again there as M and S, so a case checked against
// Regression needs both places changed together.
struct TShipCase {
  const char* Name;
  std::vector<TOutline> Outlines;
  int Masts;
  double Perimeter;
  TShipFigures Figures;
};

// Three ships whose areas, centroids and extents are worked out by hand.
std::vector<TShipCase> ShipCases(bool AReversed) {
  // The order counts: tests below take the box as element 0 and the deckhouse ship as element 1.
  // The figures are the same for both directions of the outlines, because the direction must not
  // affect the result.
  std::vector<TShipCase> Cases;
  // A plain box: hull side 100 x 10 (centroid X 50), a 16 x 12 transverse section amidships.
  Cases.push_back({"box",
                   {{Lateral(0, 0, 100, 0, 10, AReversed), atLateral},
                    {Transverse(50, -8, 8, 0, 12, AReversed), atTransverse}},
                   2,
                   150,
                   {1000, 192, 0, 100, 16, 50, 150, 2}});
  // A hull side 120 x 8 (X 60) and a deckhouse 30 x 8 from X 10 (X 25); a 20 x 16 section.
  // AL 1200, MX 57600 + 6000, C = 120 - 53.
  Cases.push_back({"deckhouse",
                   {{Lateral(0, 0, 120, 0, 8, AReversed), atLateral},
                    {Lateral(0, 10, 40, 8, 16, AReversed), atLateralSuperstructure},
                    {Transverse(20, -10, 10, 0, 16, AReversed), atTransverse}},
                   0,
                   0,
                   {1200, 320, 240, 120, 20, 67, 0, 0}});
  // A triangular profile in the plane Y = 2: 80 long, 12 high at its after end (area 480, centroid
  // X 160 / 3); a triangular section 12 wide and 10 high at X 70 (area 60).
  Cases.push_back({"wedge",
                   {{Outline({{0, 2, 0}, {80, 2, 0}, {80, 2, 12}}, AReversed), atLateral},
                    {Outline({{70, -6, 0}, {70, 6, 0}, {70, 0, 10}}, AReversed), atTransverse}},
                   1,
                   95.5,
                   {480, 60, 0, 80, 12, 80 - 160.0 / 3, 95.5, 1}});
  return Cases;
}

// Compares the 19 rows column by column: heading, Cx, Cy, Cn. AName goes into the failure text so
// that the ship can be told from the message.
void ExpectRows(const TIsherwoodWindageCalculationCoefficients& ARows, const std::vector<TExpected>& AExpected,
                const std::string& AName) {
  for (size_t R = 0; R < 19; ++R) {
    // Headings are small multiples of ten, which a double holds exactly, so they are compared
    // without a tolerance. The coefficients are sums of rounded products and get 1e-9.
    EXPECT_EQ(ARows[R][0], AExpected[R].Heading) << AName << " row " << R;
    EXPECT_NEAR(ARows[R][1], AExpected[R].Cx, 1e-9) << AName << " Cx at " << AExpected[R].Heading;
    EXPECT_NEAR(ARows[R][2], AExpected[R].Cy, 1e-9) << AName << " Cy at " << AExpected[R].Heading;
    EXPECT_NEAR(ARows[R][3], AExpected[R].Cn, 1e-9) << AName << " Cn at " << AExpected[R].Heading;
  }
}

// Runs a fresh calculation from start to end, so no rows from an earlier ship can show through.
// The table is returned by value because the calculation is destroyed on return.
TIsherwoodWindageCalculationCoefficients Calculate(const TShipCase& ACase) {
  TIsherwoodWindageCalculation Calculation;
  Calculation.SetMastCount(ACase.Masts);
  Calculation.SetPerimeter(ACase.Perimeter);
  // The polyline made here is destroyed at the end of the statement, before Calculate runs. This
  // works only because AddArea keeps its own copy of the outline.
  for (const TOutline& O : ACase.Outlines) Calculation.AddArea(*Make(O.Line), O.Type);
  Calculation.Calculate();
  return Calculation.WindCoefficients();
}

// Going round an outline the other way flips the sign of its raw area. Running the ships in both
// directions shows that areas and centroids come out the same regardless.
TEST(IsherwoodCalculation, CoefficientsFollowThePrintedRegressionForEveryShipAndEitherDirection) {
  for (const bool Reversed : {false, true})
    for (const TShipCase& Case : ShipCases(Reversed)) {
      const auto Rows = Calculate(Case);
      const std::string Name = std::string(Case.Name) + (Reversed ? " reversed" : "");
      ExpectRows(Rows, Regression(Case.Figures), Name);
      // Head and following wind give no side force and no yawing moment.
      for (const size_t R : {size_t{0}, size_t{18}}) {
        // These must be exactly zero, not merely small: rows 0 and 18 are the headings 0 and 180.
        EXPECT_EQ(Rows[R][2], 0) << Name;
        EXPECT_EQ(Rows[R][3], 0) << Name;
      }
    }
}

// Changes one input at a time on the same box and looks at the difference from the bare run, so
// the other terms cancel and a single regression term is left.
TEST(IsherwoodCalculation, WithoutMastsAndPerimeterTheirTermsVanish) {
  TShipCase Case = ShipCases(false)[0];
  const auto Cx = ParsePrinted(PrintedCx), Cy = ParsePrinted(PrintedCy), Cn = ParsePrinted(PrintedCn);
  Case.Masts = 0;
  Case.Perimeter = 0;
  const auto Bare = Calculate(Case);
  Case.Masts = 3;
  const auto WithMasts = Calculate(Case);
  Case.Masts = 0;
  Case.Perimeter = 40;
  const auto WithPerimeter = Calculate(Case);
  for (size_t R = 0; R < 19; ++R) {
    // Three masts add three times the seventh Cx term. Cy and Cn have no mast term, so they must
    // match the bare run to the last bit.
    EXPECT_NEAR(WithMasts[R][1] - Bare[R][1], 3 * Cx[R].Terms[6], 1e-12) << R;
    EXPECT_EQ(WithMasts[R][2], Bare[R][2]) << R;
    EXPECT_EQ(WithMasts[R][3], Bare[R][3]) << R;
    // A perimeter of 40 on a length of 100 gives a ratio of 0.4, which multiplies the fifth term
    // of all three coefficients.
    EXPECT_NEAR(WithPerimeter[R][1] - Bare[R][1], Cx[R].Terms[4] * 0.4, 1e-12) << R;
    EXPECT_NEAR(WithPerimeter[R][2] - Bare[R][2], Cy[R].Terms[4] * 0.4, 1e-12) << R;
    EXPECT_NEAR(WithPerimeter[R][3] - Bare[R][3], Cn[R].Terms[4] * 0.4, 1e-12) << R;
  }
}

// Runs the same geometry twice with the deckhouse relabelled as plain lateral. Its 240 counts in
// the total of 1200 either way, so Cx and Cn stay identical.
TEST(IsherwoodCalculation, ASuperstructureCountsInTheLateralAreaAndInItsOwnShare) {
  TShipCase Case = ShipCases(false)[1];
  const auto AsSuperstructure = Calculate(Case);
  Case.Outlines[1].Type = atLateral;
  const auto AsLateral = Calculate(Case);
  const auto Cy = ParsePrinted(PrintedCy);
  for (size_t R = 0; R < 19; ++R) {
    EXPECT_EQ(AsSuperstructure[R][1], AsLateral[R][1]) << R;
    EXPECT_EQ(AsSuperstructure[R][3], AsLateral[R][3]) << R;
    // Only Cy has a term for the superstructure's share, here 240 / 1200 = 0.2. With the deckhouse
    // relabelled the share is zero, so the difference is 0.2 times that term.
    EXPECT_NEAR(AsSuperstructure[R][2] - AsLateral[R][2], Cy[R].Terms[6] * 240.0 / 1200, 1e-12) << R;
  }
}

TEST(IsherwoodCalculation, WithoutBreadthLengthOrLateralAreaTheRowsStayAsTheyWere) {
  struct TCase {
    const char* Name;
    std::vector<TOutline> Outlines;
  };
  // The divisors of the regression are breadth, length and lateral area, and these cases leave at
  // least one of them without a value. The last one removes the repeated end point, so the hull
  // side is no longer a closed outline.
  const TCase Cases[] = {
      {"lateral only", {{Lateral(0, 0, 100, 0, 10), atLateral}, {Lateral(0, 10, 30, 10, 14), atLateralSuperstructure}}},
      {"transverse only", {{Transverse(5, -4, 4, 0, 6), atTransverse}}},
      {"nothing", {}},
      {"an open lateral line", {{[] { TPoints L = Lateral(0, 0, 100, 0, 10); L.pop_back(); return L; }(), atLateral},
                                {Transverse(50, -8, 8, 0, 12), atTransverse}}},
  };
  for (const TCase& Case : Cases) {
    // The calculation is new, so rows left untouched are still all zero, including the heading
    // column. The settings entity behaves differently and fills in its headings even then.
    TIsherwoodWindageCalculation Calculation;
    Calculation.SetMastCount(1);
    Calculation.SetPerimeter(10);
    for (const TOutline& O : Case.Outlines) Calculation.AddArea(*Make(O.Line), O.Type);
    Calculation.Calculate();
    for (const auto& Row : Calculation.WindCoefficients())
      for (const double V : Row) EXPECT_EQ(V, 0) << Case.Name << ": headings too";
  }
}

TEST(IsherwoodCalculation, OutlinesOfOtherTypesAreIgnored) {
  TShipCase Case = ShipCases(false)[0];
  // The value 7 is none of the roles used here. Had this rectangle been counted, it would have
  // added an area of 14000 and stretched the length from 100 to 350, so a match with the box's
  // figures shows it was skipped.
  Case.Outlines.push_back({Lateral(0, -50, 300, 0, 40), static_cast<TIsherwoodAreaType>(7)});
  ExpectRows(Calculate(Case), Regression(Case.Figures), "with a stray outline");
}

// Compares the stored numbers directly, with no tolerance, so a mistyped digit is found even in
// the standard errors, which do not enter the coefficients.
TEST(IsherwoodCalculation, TheStoredTableIsThePrintedOne) {
  const auto Cx = ParsePrinted(PrintedCx), Cy = ParsePrinted(PrintedCy), Cn = ParsePrinted(PrintedCn);
  const auto& Table = IsherwoodRegression();
  for (size_t R = 0; R < 19; ++R) {
    for (size_t T = 0; T < 8; ++T) EXPECT_EQ(Table[R].A[T], Cx[R].Terms[T]) << R << "," << T;
    for (size_t T = 0; T < 8; ++T) EXPECT_EQ(Table[R].B[T], Cy[R].Terms[T]) << R << "," << T;
    // Cn has six terms and its standard error, seven values in all, where Cx and Cy have eight.
    for (size_t T = 0; T < 7; ++T) EXPECT_EQ(Table[R].C[T], Cn[R].Terms[T]) << R << "," << T;
  }
}

TEST(IsherwoodCalculation, AreasKeepACopyOfTheOutlineAndRaiseOutsideTheList) {
  TIsherwoodWindageCalculation Calculation;
  auto Line = Make(Lateral(0, 0, 10, 0, 2));
  Calculation.AddArea(*Line, atLateralSuperstructure);
  // Emptying the source after it was added shows that the stored area does not depend on it: the
  // 10 by 2 rectangle must still give 20 with its centroid at X 5.
  Line->Clear();
  ASSERT_EQ(Calculation.Areas().Count(), 1);
  EXPECT_EQ(Calculation.Areas().GetArea(0).AreaType(), atLateralSuperstructure);
  EXPECT_NEAR(Calculation.Areas().GetArea(0).AreaSummary().Area, 20, 1e-12);
  EXPECT_NEAR(Calculation.Areas().GetArea(0).AreaSummary().X, 5, 1e-12);
  // With one area in the list, index 1 is the first one past the end.
  EXPECT_THROW(Calculation.Areas().GetArea(1), Exception);
  Calculation.Areas().Clear();
  EXPECT_EQ(Calculation.Areas().Count(), 0);
}

// ---------------------------------------------------------------------------------------------
// The settings entity

class IsherwoodEntity : public ::testing::Test {
protected:
  // The current console procedure is saved before the next line replaces it with one that collects
  // lines in this fixture. The classes are registered again for each test, since the framework
  // builds a new fixture every time.
  IsherwoodEntity() : Previous(GlobalConsole->WritelnProc()) {
    GlobalConsole->SetWritelnProc([this](const std::string& S) { Lines.push_back(S); });
    RegisterGeometryClass(GeoPlineClass());
    RegisterGeometryClass(GeoIsherwoodClass());
  }
  // The installed procedure captures this fixture, so it must be taken out before the fixture is
  // gone. The members are destroyed after this body, so anything the document writes then goes to
  // the previous procedure.
  ~IsherwoodEntity() override { GlobalConsole->SetWritelnProc(Previous); }

  // The document takes ownership. The returned pointer only refers to the polyline and is valid as
  // long as the document holds it.
  TGeoPline* AddLine(const std::string& AName, const TPoints& APoints) {
    auto Line = std::make_unique<TGeoPline>();
    for (const TMVector& P : APoints) Line->Polyline().Add(P);
    Line->SetName(AName);
    return static_cast<TGeoPline*>(Doc.Add(std::move(Line)));
  }
  // Takes the points as they are and adds no closing point, which is what makes the line a
  // candidate for the perimeter.
  TGeoPline* AddOpen(const std::string& AName, std::initializer_list<TMVector> APoints) {
    return AddLine(AName, TPoints(APoints));
  }
  // The settings with their first element added while they are owned by the document but not
  // yet in it: the document purges settings without elements.
  TGeoIsherwood* AddEntity(const std::string& AFirst) {
    // AFirst must name a lateral or transverse polyline already in the document. Any other name is
    // silently skipped, and the settings would then enter the document empty.
    auto Entity = std::make_unique<TGeoIsherwood>();
    Entity->SetOwner(&Doc);
    Entity->AddElementByName(AFirst);
    return static_cast<TGeoIsherwood*>(Doc.Add(std::move(Entity)));
  }
  std::string Saved() {
    std::ostringstream F;
    Doc.WriteDataToFile(F);
    return F.str();
  }
  // The document reads from a file, so the text goes through a temporary one. Binary mode keeps
  // the \r\n line ends as written, and the inner block closes the stream so that the text is on
  // disk before reading starts.
  void Load(const std::string& AText) {
    const std::string Name = ::testing::TempDir() + "isherwood_entity_test.geo";
    {
      std::ofstream F(Name, std::ios::binary);
      F << AText;
    }
    // A failed read must reach the test, which checks the message, but the file has to go first.
    // Hence the removal on both paths and the rethrow.
    try {
      Doc.LoadFromFile(Name);
    } catch (...) {
      std::remove(Name.c_str());
      throw;
    }
    std::remove(Name.c_str());
  }
  // Looks the settings up anew. After a clear, load or purge, a pointer kept from before may no
  // longer be valid.
  TGeoIsherwood* Find() { return TGeoIsherwood::Find(Doc); }

  TGeometryInterface Doc;
  std::vector<std::string> Lines;
  TConsoleProcedure Previous;
};

TEST_F(IsherwoodEntity, PolylineRolesTestTheirPointsWithinTheTolerance) {
  struct TCase {
    const char* Name;
    TPoints Line;
    bool Lateral, Transverse, Perimeter;
  };
  // Point 2 is the far upper corner, not the repeated first point, so moving it leaves the outline
  // closed and tests the plane alone. The shifts of 0.00009 and 0.0002 lie on either side of the
  // tolerance.
  TPoints NearlyFlat = Lateral(1, 0, 10, 0, 2);
  NearlyFlat[2].Y += 0.00009;
  TPoints Warped = Lateral(1, 0, 10, 0, 2);
  Warped[2].Y += 0.0002;
  // An open line in a plane of constant Y can serve as a perimeter, and two points are enough. The
  // open line at constant X and the single point fit none of the roles.
  const TPoints Open{{0, 3, 0}, {50, 3, 4}};
  const TPoints OpenTransverse{{5, 0, 0}, {5, 3, 4}, {5, 6, 0}};
  const TPoints Single{{0, 3, 0}};
  const TCase Cases[] = {
      {"lateral", Lateral(1, 0, 10, 0, 2), true, false, false},
      {"within tolerance", NearlyFlat, true, false, false},
      {"beyond tolerance", Warped, false, false, false},
      {"transverse", Transverse(4, -1, 1, 0, 2), false, true, false},
      {"plan view", Outline({{0, 0, 1}, {10, 0, 1}, {10, 5, 1}}), false, false, false},
      {"open lateral", Open, false, false, true},
      {"open transverse", OpenTransverse, false, false, false},
      {"one point", Single, false, false, false},
  };
  int I = 0;
  for (const TCase& Case : Cases) {
    // The counter gives the lines different names, L0, L1 and so on, as they all stay in the same
    // document.
    TGeoPline* Line = AddLine("L" + std::to_string(I++), Case.Line);
    EXPECT_EQ(TGeoIsherwood::IsLateral(Line), Case.Lateral) << Case.Name;
    EXPECT_EQ(TGeoIsherwood::IsTransverse(Line), Case.Transverse) << Case.Name;
    EXPECT_EQ(TGeoIsherwood::IsLateralPerimeter(Line), Case.Perimeter) << Case.Name;
  }
  EXPECT_FALSE(TGeoIsherwood::IsLateral(nullptr));
}

TEST_F(IsherwoodEntity, ElementsTakeTheirRoleAndOnlyLateralOnesChangeType) {
  AddLine("Side", Lateral(0, 0, 100, 0, 10));
  AddLine("Section", Transverse(50, -8, 8, 0, 12));
  AddLine("Plan", Outline({{0, 0, 1}, {10, 0, 1}, {10, 5, 1}}));
  AddOpen("Sheer", {{0, 0, 10}, {100, 0, 12}});
  // Settings of the document, not yet in it (as the window has them before it closes).
  auto Owned = std::make_unique<TGeoIsherwood>();
  Owned->SetOwner(&Doc);
  TGeoIsherwood* E = Owned.get();
  std::vector<std::string> Names;
  E->ListAreaPolylines(Names);
  // The list holds closed outlines in a lateral or transverse plane. The plan view is closed but
  // horizontal and the sheer line is open, so both are missing.
  EXPECT_EQ(Names, (std::vector<std::string>{"Side", "Section"}));
  E->AddElementByName("Plan");
  E->AddElementByName("Sheer");
  E->AddElementByName("Nothing");
  EXPECT_EQ(E->Elements().Count(), 0) << "neither lateral nor transverse: not added";
  EXPECT_TRUE(Lines.empty()) << "and nothing reported";
  E->AddElementByName("Section");
  E->AddElementByName("Side");
  E->AddElementByName("Side");
  ASSERT_EQ(E->Elements().Count(), 2) << "an element is added once";
  TGeoIsherwoodElement& Section = E->Elements().GetElement(0);
  TGeoIsherwoodElement& Side = E->Elements().GetElement(1);
  EXPECT_EQ(Section.ElementTypeAsString(), "Transverse");
  EXPECT_EQ(Side.ElementTypeAsString(), "Lateral");
  // A transverse element ignores the new type. A lateral one can switch between the two lateral
  // types, and the text is matched without regard to case.
  Section.SetElementTypeAsString("Lateral Superstructure");
  EXPECT_EQ(Section.ElementType(), atTransverse);
  Side.SetElementTypeAsString("lateral superstructure");
  EXPECT_EQ(Side.ElementTypeAsString(), "Lateral Superstructure");
  Side.SetElementTypeAsString("Transverse");
  EXPECT_EQ(Side.ElementType(), atLateralSuperstructure) << "other texts change nothing";
  Side.SetElementTypeAsString("LATERAL");
  EXPECT_EQ(Side.ElementType(), atLateral);
  // Both outlines are elements by now, so none is left to offer. The vector still held two names
  // from the first call, which shows that the list is replaced and not appended to.
  E->ListAreaPolylines(Names);
  EXPECT_TRUE(Names.empty());
  EXPECT_NEAR(Side.Area().Area, 1000, 1e-9);
  EXPECT_NEAR(Side.Area().X, 50, 1e-9);
  // The extents cover all elements together: the smallest Y comes from the section and the largest
  // X from the hull side.
  EXPECT_EQ(E->Elements().Size().MinY, -8);
  EXPECT_EQ(E->Elements().Size().MaxX, 100);
  // Deleting outside the list does nothing and raises nothing, unlike GetArea on the calculation's
  // list.
  E->Elements().Delete(5);
  E->Elements().Delete(-1);
  EXPECT_EQ(E->Elements().Count(), 2);
  EXPECT_FALSE(E->Elements().Contains(nullptr));
}

TEST_F(IsherwoodEntity, ThePerimeterIsThePolylinesLengthWhileOneIsChosen) {
  AddLine("Side", Lateral(0, 0, 100, 0, 10));
  TGeoPline* Sheer = AddOpen("Sheer", {{0, 0, 10}, {30, 0, 50}, {100, 0, 50}});
  AddOpen("Deck", {{0, 1, 10}, {100, 1, 10}});
  TGeoIsherwood* E = AddEntity("Side");
  E->SetLateralPerimeter(120);
  EXPECT_EQ(E->LateralPerimeter(), 120);
  std::vector<std::pair<std::string, TGeoPline*>> Entries;
  E->ListPerimeterPolylines(Entries);
  // The two open lines come first and the entry for no polyline last. The closed hull side is not
  // offered as a perimeter.
  ASSERT_EQ(Entries.size(), 3u);
  EXPECT_EQ(Entries[0].first, "Sheer");
  EXPECT_EQ(Entries[0].second, Sheer);
  EXPECT_EQ(Entries[2].first, "<none>");
  EXPECT_EQ(Entries[2].second, nullptr);
  E->SetLateralPerimeterGeometry(Sheer);
  EXPECT_NEAR(E->LateralPerimeter(), 50 + 70, 1e-12) << "30-40-50 triangle then 70";
  E->SetLateralPerimeter(5);
  EXPECT_NEAR(E->LateralPerimeter(), 120, 1e-12) << "a typed value waits while a polyline is chosen";
  E->SetLateralPerimeterGeometry(nullptr);
  EXPECT_EQ(E->LateralPerimeter(), 120) << "the typed value comes back";
}

TEST_F(IsherwoodEntity, CoefficientsComeFromTheElementsPolylines) {
  AddLine("Side", Lateral(0, 0, 120, 0, 8, true));
  AddLine("House", Lateral(0, 10, 40, 8, 16));
  AddLine("Section", Transverse(20, -10, 10, 0, 16));
  TGeoIsherwood* E = AddEntity("Side");
  // Lateral outlines alone: no breadth, headings with zero coefficients.
  E->AddElementByName("House");
  // Rows are filled with their headings here although no coefficients can be calculated, unlike
  // the bare calculation, which leaves the headings at zero.
  E->CalculateCoefficients();
  for (int R = 0; R < 19; ++R) {
    EXPECT_EQ(E->WindageCoefficients()[R][0], 10.0 * R);
    for (int C = 1; C < 4; ++C) EXPECT_EQ(E->WindageCoefficients()[R][C], 0);
  }
  E->Elements().GetElement(1).SetElementTypeAsString("Lateral Superstructure");
  E->AddElementByName("Section");
  E->SetMasts(0);
  E->CalculateCoefficients();
  // The deckhouse ship again, this time built from named polylines with a reversed hull side. The
  // perimeter was never set, so S and with it the fifth term are zero.
  std::vector<TExpected> Expected = Regression({1200, 320, 240, 120, 20, 67, 0, 0});
  TIsherwoodWindageCalculationCoefficients Rows = E->WindageCoefficients();
  ExpectRows(Rows, Expected, "deckhouse ship");
  // The table's copy text shows them with three decimals.
  TZtGridBase Grid;
  FillIsherwoodGrid(*E, Grid);
  std::string Text = "Angle [degrees]\tCx\tCy\tCn";
  // Adding 0.0 turns a negative zero into a plain one, which would otherwise print as -0.000. Rows
  // are separated by \r\n, with none after the last.
  for (const TExpected& X : Expected)
    Text += Format("\r\n%0.3f\t%0.3f\t%0.3f\t%0.3f", X.Heading, X.Cx + 0.0, X.Cy + 0.0, X.Cn + 0.0);
  EXPECT_EQ(GridClipboardTexts(Grid, true).Text, Text);
  EXPECT_EQ(Grid.ColCount(), 4);
  // One header row and the 19 headings.
  EXPECT_EQ(Grid.RowCount(), 20);
  EXPECT_EQ(Grid.FixedColumns(), 1);
  // The chart: three series of 19 points.
  TZtGraphModel Chart;
  PlotIsherwood(*E, Chart);
  ASSERT_EQ(Chart.Series().Count(), 3);
  EXPECT_EQ(Chart.Series().GetSeries(1)->Name(), "Cy");
  EXPECT_EQ(Chart.Series().GetSeries(2)->Count(), 19);
  // Point 5 is the heading of 50 degrees, so it is compared with row 5 of the expected values.
  EXPECT_NEAR(Chart.Series().GetSeries(2)->GetPoint(5)->Y(), Expected[5].Cn, 1e-12);
  // An element whose polyline is gone takes no part: the section's loss leaves no breadth.
  Doc.Delete(Doc.GetObjectByName("Section"));
  ASSERT_EQ(E->Elements().Count(), 3);
  EXPECT_EQ(E->Elements().GetElement(2).Polyline(), nullptr);
  EXPECT_EQ(E->Elements().GetElement(2).Name(), "Section") << "the stored name stays";
  E->CalculateCoefficients();
  // This row held a real value after the previous calculation. Zero here shows that recalculating
  // clears old coefficients instead of leaving them in place.
  EXPECT_EQ(E->WindageCoefficients()[9][1], 0);
  EXPECT_EQ(E->WindageCoefficients()[9][0], 90);
}

TEST_F(IsherwoodEntity, SavingAndReadingKeepsElementsTypesMastsAndPerimeter) {
  AddLine("Side", Lateral(0, 0, 120, 0, 8));
  AddLine("House", Lateral(0, 10, 40, 8, 16));
  AddLine("Section", Transverse(20, -10, 10, 0, 16));
  AddOpen("Sheer", {{0, 0, 8}, {120, 0, 8}});
  TGeoIsherwood* E = AddEntity("Side");
  E->AddElementByName("House");
  E->AddElementByName("Section");
  E->Elements().GetElement(1).SetElementTypeAsString("Lateral Superstructure");
  E->SetMasts(3);
  E->SetLateralPerimeter(77.25);
  std::string Text = Saved();
  // The elements follow in list order as type, comma, name, and an empty line ends the block. With
  // no polyline chosen the geometry line keeps its key and has an empty value.
  EXPECT_NE(Text.find("[TIsherwood]\r\nMasts=3\r\nLateralPerimeter=77.250\r\nLateralPerimeterGeometry=\r\n"
                      "AreaCount=3\r\nLateral,Side\r\nLateral Superstructure,House\r\nTransverse,Section\r\n\r\n"),
            std::string::npos)
      << Text;
  // With a polyline chosen its length of 120 is written in place of the typed 77.25, and its name
  // goes in the next line.
  E->SetLateralPerimeterGeometry(static_cast<TGeoPline*>(Doc.GetObjectByName("Sheer")));
  Text = Saved();
  EXPECT_NE(Text.find("LateralPerimeter=120.000\r\nLateralPerimeterGeometry=Sheer\r\n"), std::string::npos) << Text;
  // Clearing ends the life of the polylines and of E, so what is checked below can only have come
  // from the text. References are stored as names and must lead to the newly read polylines.
  Doc.Clear();
  Load(Text);
  TGeoIsherwood* R = Find();
  ASSERT_NE(R, nullptr);
  EXPECT_EQ(R->Masts(), 3);
  ASSERT_NE(R->LateralPerimeterGeometry(), nullptr);
  EXPECT_EQ(R->LateralPerimeterGeometry()->GetName(), "Sheer");
  ASSERT_EQ(R->Elements().Count(), 3);
  EXPECT_EQ(R->Elements().GetElement(0).Name(), "Side");
  EXPECT_EQ(R->Elements().GetElement(1).ElementType(), atLateralSuperstructure);
  EXPECT_EQ(R->Elements().GetElement(2).ElementType(), atTransverse);
  EXPECT_NE(R->Elements().GetElement(2).Polyline(), nullptr);
  EXPECT_TRUE(R->Style().Contains(gsHiddenData));
}

TEST_F(IsherwoodEntity, BadBlocksAreRefused) {
  const std::string Head = "[TIsherwood]\r\n";
  struct TCase {
    const char* Name;
    std::string Block;
    const char* Message;
  };
  // Each block fails at a different line, and the message names the cause. For the count of
  // 2000000000 a single element line is present, so reading has to stop at element 2 and not run
  // on towards the stated count.
  const TCase Cases[] = {
      {"masts not an integer", "Masts=x\r\nLateralPerimeter=0\r\nLateralPerimeterGeometry=\r\nAreaCount=0\r\n",
       "'x' is not a valid integer value"},
      {"perimeter not a number", "Masts=1\r\nLateralPerimeter=abc\r\nLateralPerimeterGeometry=\r\nAreaCount=0\r\n",
       "Unable to convert string to number"},
      {"count not an integer", "Masts=1\r\nLateralPerimeter=0\r\nLateralPerimeterGeometry=\r\nAreaCount=2.5\r\n",
       "not a valid integer value"},
      {"count beyond the lines", "Masts=1\r\nLateralPerimeter=0\r\nLateralPerimeterGeometry=\r\nAreaCount=2000000000\r\nLateral,A\r\n",
       "element 2 of 2000000000 is missing"},
      {"negative count", "Masts=1\r\nLateralPerimeter=0\r\nLateralPerimeterGeometry=\r\nAreaCount=-3\r\n",
       "invalid element count"},
      {"cut short", "Masts=1\r\n", "missing line"},
  };
  for (const TCase& Case : Cases) {
    try {
      Load(Head + Case.Block + "\r\n");
      // Reached only if the read raised nothing. It records the failure and lets the loop go on to
      // the remaining blocks.
      ADD_FAILURE() << Case.Name << ": read";
    } catch (const std::exception& Error) {
      EXPECT_NE(std::string(Error.what()).find(Case.Message), std::string::npos) << Case.Name << ": " << Error.what();
    }
  }
}

TEST_F(IsherwoodEntity, TheBlockIsReadByPositionAndTypesAsStored) {
  AddLine("Section", Transverse(20, -10, 10, 0, 16));
  // The keys M, P and G are not the ones written on saving, so the values can only be found by
  // their position. The perimeter 1,5 uses a decimal comma and is read as 1.5.
  Load("[TPolyline]\r\nNumPoints=4\r\n0 0 0\r\n10 0 0\r\n10 0 5\r\n0 0 0\r\nName=Side\r\n\r\n"
       "[TIsherwood]\r\nM=2\r\nP=1,5\r\nG=\r\nAreaCount=3\r\nlateral superstructure,Section\r\nodd\r\nLATERAL,Side,b\r\n\r\n");
  TGeoIsherwood* E = Find();
  ASSERT_NE(E, nullptr);
  EXPECT_EQ(E->Masts(), 2);
  EXPECT_EQ(E->LateralPerimeter(), 1.5);
  ASSERT_EQ(E->Elements().Count(), 3);
  EXPECT_EQ(E->Elements().GetElement(0).ElementType(), atLateralSuperstructure) << "as stored, not re-derived";
  // A line without a comma gives an element with an empty name, and its unknown type text ends up
  // as transverse. In the last line only the first comma separates, so the rest, Side,b, is the
  // name.
  EXPECT_EQ(E->Elements().GetElement(1).ElementType(), atTransverse);
  EXPECT_EQ(E->Elements().GetElement(1).Name(), "");
  EXPECT_EQ(E->Elements().GetElement(2).Name(), "Side,b");
}

TEST_F(IsherwoodEntity, AnEntityWithoutElementsIsPurged) {
  AddLine("Side", Lateral(0, 0, 100, 0, 10));
  TGeoIsherwood* E = AddEntity("Side");
  Doc.Purge();
  EXPECT_NE(Find(), nullptr);
  // Removing the last element does not remove the settings at once; the next purge does. After
  // that E must not be used any more.
  E->Elements().Delete(0);
  Doc.Purge();
  EXPECT_EQ(Find(), nullptr);
}

TEST_F(IsherwoodEntity, TheCommandAddsTheEntityAndWritesTheTable) {
  AddLine("Side", Lateral(0, 0, 100, 0, 10));
  TCommandInstance Command("cmdIsherwood", nullptr);
  GeoIsherwoodClass().EvaluateClass(Command, Doc);
  EXPECT_TRUE(Command.Processed());
  EXPECT_EQ(Find(), nullptr) << "added without elements, and purged";
  ASSERT_EQ(Lines.size(), 22u);
  EXPECT_EQ(Lines[21], "Purging TGeoIsherwood");
  EXPECT_EQ(Lines[0], "Wind drag coefficients of 0 outlines:");
  EXPECT_EQ(Lines[1], "Angle [degrees]\tCx\tCy\tCn");
  EXPECT_EQ(Lines[11], "90.000\t0.000\t0.000\t0.000");
  // With settings in the document the command finds them.
  AddLine("Section", Transverse(50, -8, 8, 0, 12));
  TGeoIsherwood* E = AddEntity("Side");
  E->AddElementByName("Section");
  // Drops the output of the first command, so that the counts and indices below start from zero
  // again.
  Lines.clear();
  TCommandInstance Again("cmdIsherwood", nullptr);
  GeoIsherwoodClass().EvaluateClass(Again, Doc);
  EXPECT_EQ(Find(), E);
  // One line fewer than before, because settings with elements are not purged.
  ASSERT_EQ(Lines.size(), 21u);
  const std::vector<TExpected> Expected = Regression({1000, 192, 0, 100, 16, 50, 0, 0});
  EXPECT_EQ(Lines[0], "Wind drag coefficients of 2 outlines:");
  EXPECT_EQ(Lines[5], Format("%0.3f\t%0.3f\t%0.3f\t%0.3f", 30.0, Expected[3].Cx, Expected[3].Cy, Expected[3].Cn));
}

} // namespace isherwood_test
} // namespace hulvane
