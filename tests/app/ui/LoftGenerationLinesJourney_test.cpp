// A user opens a hull the loft generator made, right-clicks the generator in the Entities tree,
// chooses "Extract Curves" from its object menu and saves. The lines saved are measured here, from
// the file alone: each family lies in its planes and the three families cross each other where a
// lines plan needs them to, within a thousandth of the length. Two documents: the yacht, and the
// small ship with generation sections every tenth of each end and waterlines and buttocks a
// quarter of a metre apart.
#include "app/ui/EntityForm.h"
#include "app/ui/MainForm.h"
#include "app/ui/SelectionForm.h"
#include "app/ui/ShellDriving.h"
#include "app/ui/ShellJourney.h"
#include "app/ui/Viewform.h"
#include "entities/curves/GeoBSpline.h"
#include "model/document/GeometryInterface.h"
#include "support/LineFamilies.h"
#include "support/WidgetScreens.h"

#include <QMenu>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace hulvane::testing {
namespace loft_generation_lines_journey {

// The journey on the document AFixture (of the batch documents); the families must hold at least
// the given numbers of lines.
void ExtractSaveAndMeasure(const std::string& AFixture, size_t ASections, size_t AButtocks, size_t AWaterlines) {
  TShellJourney Shell("hulvane_loft_generation_lines_journey");
  const std::filesystem::path File = Shell.Folder / AFixture;
  std::filesystem::copy_file(std::filesystem::path(HULVANE_TEST_DATA) / "batch/document" / AFixture, File);
  TModalAnswers Answers;
  TMainForm Main;
  TViewform* Form = StartShell(Main, File.string(), QSize(1260, 1000));
  ASSERT_NE(Form, nullptr);
  TGeometryList& Document = Form->Document();
  const int Before = Document.Count();
  ASSERT_NE(Document.GetObjectByName("CNLoftGeneration1"), nullptr);

  // The generator clicked in the Entities tree, then right-clicked: its object menu pops up.
  QTreeWidget* Tree = ShowEntitiesTree();
  ASSERT_NE(Tree, nullptr);
  QTreeWidgetItem* Item = FindEntityItem(Tree, "CNLoftGeneration1");
  ASSERT_NE(Item, nullptr);
  Tree->scrollToItem(Item);
  const QPoint At = Tree->visualItemRect(Item).center();
  ClickWidget(Tree->viewport(), At);
  QTest::qWait(150);
  ASSERT_TRUE(Document.GetObjectByName("CNLoftGeneration1")->Selected());
  RightClickWidget(Tree->viewport(), At);
  ASSERT_TRUE(QTest::qWaitFor([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }, 3000))
      << "no object menu";
  auto* Menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  QAction* Extract = nullptr;
  for (QAction* A : Menu->actions())
    if (A->text() == "Extract Curves") Extract = A;
  ASSERT_NE(Extract, nullptr) << "the generator's object menu has Extract Curves";
  const std::string Stem = std::filesystem::path(AFixture).stem().string();
  SaveScreen(Menu->grab().toImage(), "loft_generation_lines_" + Stem + "_01_object_menu");
  QTest::mouseClick(Menu, Qt::LeftButton, {}, Menu->actionGeometry(Extract).center());
  QTest::qWait(300);
  EXPECT_GT(Document.Count(), Before + 20) << "the lines are added to the document";
  SaveScreen(Main.grab().toImage(), "loft_generation_lines_" + Stem + "_02_extracted");

  // File ▸ Save As...
  const std::filesystem::path Saved = Shell.Folder / (Stem + "_lines.geo");
  SaveAsFromMenu(Main, Answers, Saved.string());
  ASSERT_TRUE(std::filesystem::exists(Saved));

  // The file's B-splines sorted into sections, buttocks and waterlines by the coordinate each
  // keeps, and sampled densely.
  TGeometryInterface Reopened;
  Reopened.LoadFromFile(Saved.string());
  // By family (the axis whose coordinate the line keeps), then by that coordinate.
  std::map<double, std::vector<std::unique_ptr<TPolyline>>> ByValue[3];
  double MinX = std::numeric_limits<double>::max(), MaxX = -MinX;
  int Lines = 0;
  // A piece of a line that runs along a flat keeps two coordinates (a waterline along the flat of
  // side keeps its Y as well as its Z) and lies in the planes of two families: it is filed with the
  // family whose line at its coordinate the other pieces already make.
  struct TPiece {
    std::unique_ptr<TPolyline> Line;
    std::vector<int> Axes;
  };
  std::vector<TPiece> Straight;
  const auto Key = [](const TPolyline& ALine, int AAxis) {
    return std::round(LineCoordinate(*ALine.GetPoint(0), AAxis) * 1e6) / 1e6;
  };
  for (int I = 0; I < Reopened.Count(); ++I) {
    auto* Spline = dynamic_cast<TGeoBSpline*>(Reopened.GetObject(I));
    if (Spline == nullptr) continue;
    TBSpline& Curve = Spline->BSpline();
    ASSERT_GE(Curve.Count(), 2);
    auto Line = std::make_unique<TPolyline>();
    TMaxMin Box;
    Box.Clear();
    const double T0 = Curve.MinT(), T1 = Curve.MaxT();
    for (int K = 0; K <= 2000; ++K) {
      const auto P = Curve.Ft(T0 + (T1 - T0) * K / 2000.0);
      Line->Add(P->X, P->Y, P->Z);
      Box.Add(*P);
    }
    MinX = std::min(MinX, Box.MinX);
    MaxX = std::max(MaxX, Box.MaxX);
    const double Extent[3]{Box.MaxX - Box.MinX, Box.MaxY - Box.MinY, Box.MaxZ - Box.MinZ};
    std::vector<int> Axes;
    for (int K = 0; K < 3; ++K)
      if (Extent[K] < 1e-9) Axes.push_back(K);
    ASSERT_FALSE(Axes.empty()) << Spline->GetName() << " lies in no plane of the three families";
    ++Lines;
    if (Axes.size() > 1) {
      Straight.push_back({std::move(Line), Axes});
      continue;
    }
    ByValue[Axes[0]][Key(*Line, Axes[0])].push_back(std::move(Line));
  }
  for (TPiece& Piece : Straight) {
    int Axis = Piece.Axes[0];
    for (int K : Piece.Axes)
      if (ByValue[K].count(Key(*Piece.Line, K)) > 0) {
        Axis = K;
        break;
      }
    ByValue[Axis][Key(*Piece.Line, Axis)].push_back(std::move(Piece.Line));
  }
  std::vector<TFamilyLine> Families[3];
  for (int A = 0; A < 3; ++A)
    for (auto& [Value, Polylines] : ByValue[A]) Families[A].push_back({Value, std::move(Polylines)});
  EXPECT_EQ(Lines, Document.Count() - Before);
  EXPECT_GE(Families[0].size(), ASections);
  EXPECT_GE(Families[1].size(), AButtocks);
  EXPECT_GE(Families[2].size(), AWaterlines);
  const double L = MaxX - MinX;
  ASSERT_GT(L, 50);
  std::string Where;
  EXPECT_LT(FamiliesCrossingMismatch(Families, &Where), 1e-3 * L) << Where;
}

TEST(LoftGenerationLinesJourney, TheGeneratedLinesExtractedFromTheObjectMenuCrossEachOtherWhereTheyShould) {
  if (!OnScreen()) GTEST_SKIP() << "the main window needs a screen with OpenGL";
  // The document's stations: sections every 5 from X 10 to 95, waterlines and buttocks every 1.
  ExtractSaveAndMeasure("yacht_loftgen.geo", 15, 5, 5);
}

TEST(LoftGenerationLinesJourney, FineLinesIntoAShipsSharpForefootCrossEachOtherWhereTheyShould) {
  if (!OnScreen()) GTEST_SKIP() << "the main window needs a screen with OpenGL";
  // Sections every 10 from X 10 to 80; waterlines and buttocks every quarter of a metre, so that
  // the forefoot holds several waterlines between two generation stations.
  ExtractSaveAndMeasure("loftgen_fine.geo", 8, 15, 20);
}

} // namespace loft_generation_lines_journey
} // namespace hulvane::testing
