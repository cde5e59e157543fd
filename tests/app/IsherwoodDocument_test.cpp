// The windage analysis of a real document: the small ship described by named polylines in the
// batch tests' ".geo" file, read with the program's own registrations; the settings read from
// the file give the result table whose copied text is checked against the printed regression
// evaluated here with the outlines' areas, centroids and extents worked out by hand.
#include "../analysis/IsherwoodPrintedTables.h"
#include "analysis/GIsherwood.h"
#include "app/EntityRegistration.h"
#include "controls/ZtGrid.h"
#include "controls/ZtGridClipboard.h"
#include "entities/curves/GeoPline.h"
#include "foundation/Formatting.h"
#include "model/document/GeometryInterface.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace hulvane::testing {
namespace {

std::vector<std::vector<double>> PrintedRows(const char* AText) {
  std::vector<std::vector<double>> Rows;
  std::istringstream In(AText);
  std::string Line;
  while (std::getline(In, Line)) {
    std::istringstream Fields(Line);
    std::vector<double> Row;
    for (double V = 0; Fields >> V;) Row.push_back(V);
    Rows.push_back(Row); // the heading first
  }
  return Rows;
}

// Side 60 x 6 (centroid X 30) and deckhouse 15 x 6 from X 35 (centroid X 42.5): AL 450, ASS 90,
// C = 60 - 14625 / 450. The pentagonal section at X 40 is 10 wide: AT 80 + 20. L 60, B 10.
// One row per heading: heading, Cx, Cy, Cn.
std::vector<std::vector<double>> ExpectedRows(double M, double S) {
  const double AL = 450, ASS = 90, AT = 100, L = 60, B = 10, C = 60 - 14625.0 / 450;
  const auto Cx = PrintedRows(isherwood_test::PrintedCx), Cy = PrintedRows(isherwood_test::PrintedCy),
             Cn = PrintedRows(isherwood_test::PrintedCn);
  const double X[] = {1, 2 * AL / (L * L), 2 * AT / (B * B), L / B, S / L, C / L};
  std::vector<std::vector<double>> Rows;
  for (size_t R = 0; R < 19; ++R) {
    double Fx = Cx[R][7] * M, Fy = Cy[R][7] * ASS / AL, Fn = 0;
    for (size_t T = 0; T < 6; ++T) {
      Fx += Cx[R][T + 1] * X[T];
      Fy += Cy[R][T + 1] * X[T];
      Fn += Cn[R][T + 1] * X[T];
    }
    Rows.push_back({10.0 * R, Fx, Fy, Fn});
  }
  return Rows;
}

// The table's copied text: its header, then every cell with three decimals and within half the
// last shown digit of the value computed here.
void ExpectTable(const std::string& AText, const std::vector<std::vector<double>>& AExpected) {
  std::istringstream In(AText);
  std::string Line;
  std::getline(In, Line);
  EXPECT_EQ(Line, "Angle [degrees]\tCx\tCy\tCn\r");
  for (const std::vector<double>& Row : AExpected) {
    ASSERT_TRUE(std::getline(In, Line));
    if (!Line.empty() && Line.back() == '\r') Line.pop_back();
    std::istringstream Cells(Line);
    std::string Cell;
    for (const double Value : Row) {
      ASSERT_TRUE(std::getline(Cells, Cell, '\t')) << Line;
      const size_t Point = Cell.find('.');
      EXPECT_TRUE(Point != std::string::npos && Cell.size() == Point + 4) << Cell;
      EXPECT_NEAR(std::stod(Cell), Value, 0.0005 + 1e-9) << Line;
    }
  }
  EXPECT_FALSE(std::getline(In, Line));
}

TEST(IsherwoodDocument, TheSmallShipsOutlinesGiveTheRegressionsCoefficients) {
  const char* Documents = std::getenv("HULVANE_TEST_DOCUMENTS");
  if (Documents == nullptr) GTEST_SKIP() << "HULVANE_TEST_DOCUMENTS names the batch documents' folder";
  RegisterAllEntityClasses();
  TGeometryInterface Doc;
  Doc.LoadFromFile(std::string(Documents) + "/windage.geo");
  TGeoIsherwood* E = TGeoIsherwood::Find(Doc);
  ASSERT_NE(E, nullptr);
  ASSERT_EQ(E->Elements().Count(), 3);
  EXPECT_EQ(E->Elements().GetElement(1).ElementType(), atLateralSuperstructure);
  EXPECT_EQ(E->Masts(), 1);
  std::vector<std::string> Names;
  E->ListAreaPolylines(Names);
  EXPECT_TRUE(Names.empty()) << "the plan-view outline is neither lateral nor transverse";
  TZtGridBase Grid;
  E->CalculateCoefficients();
  FillIsherwoodGrid(*E, Grid);
  ExpectTable(GridClipboardTexts(Grid, true).Text, ExpectedRows(1, 0));
  // Two masts and the sheer line's 72 m as the perimeter.
  E->SetMasts(2);
  E->SetLateralPerimeterGeometry(static_cast<TGeoPline*>(Doc.GetObjectByName("Sheer")));
  EXPECT_NEAR(E->LateralPerimeter(), 72, 1e-9);
  E->CalculateCoefficients();
  FillIsherwoodGrid(*E, Grid);
  ExpectTable(GridClipboardTexts(Grid, true).Text, ExpectedRows(2, 72));
}

} // namespace
} // namespace hulvane::testing
