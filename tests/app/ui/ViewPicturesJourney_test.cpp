// A user opens a plan of two coloured lines, looks down on it with Alt+W and writes pictures of
// the view from File ▸ Export: "Windows Metafile..." writes an SVG drawing at twice the view's
// size, "Windows Bitmap..." a BMP of the view's pixels. The test reads the SVG as plain XML and
// finds the lines where the plan puts them, and where the bitmap shows them; the bitmap matches
// the view's own picture pixel for pixel.
#include "app/ui/MainForm.h"
#include "app/ui/ShellDriving.h"
#include "app/ui/ShellJourney.h"
#include "app/ui/Viewform.h"
#include "entities/curves/GeoPline.h"
#include "foundation/ZtColors.h"
#include "model/document/GeometryInterface.h"
#include "support/WidgetScreens.h"
#include "view3d/ui/OpenGLViewWidget.h"

#include <QFile>
#include <QFileDialog>
#include <QTransform>
#include <QXmlStreamReader>

#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace hulvane::testing {
namespace view_pictures_journey {

// The plan: a red rectangle 10 long and 4 wide, and a blue diagonal across it.
void WritePlan(const std::string& APath) {
  TGeometryInterface Doc;
  auto Add = [&](const char* AName, TColor AColor, std::initializer_list<TMVector> APoints) {
    auto Line = std::make_unique<TGeoPline>();
    for (const TMVector& P : APoints) Line->Polyline().Add(P);
    Line->SetName(AName);
    Line->SetColor(AColor);
    Doc.Add(std::move(Line));
  };
  Add("Outline", clRed, {{0, 0, 0}, {10, 0, 0}, {10, 4, 0}, {0, 4, 0}, {0, 0, 0}});
  Add("Diagonal", clBlue, {{0, 0, 0}, {10, 4, 0}});
  Doc.SaveToFile(APath);
}

// What the SVG draws, read with a plain XML reader: its size and, per stroke colour, the
// vertices of every line, polyline, polygon and path, in the picture's own coordinates (each
// group's transform applied).
struct TSvgDrawing {
  QString Width, Height, ViewBox;
  std::map<QString, std::vector<QPointF>> Vertices;
  int Elements = 0;
};

std::vector<QPointF> PointList(const QString& AText) {
  std::vector<QPointF> Points;
  QString Numbers = AText;
  Numbers.replace(',', ' ');
  const QStringList Words = Numbers.split(' ', Qt::SkipEmptyParts);
  for (qsizetype I = 0; I + 1 < Words.size(); I += 2) Points.emplace_back(Words[I].toDouble(), Words[I + 1].toDouble());
  return Points;
}

// The points of a path made of M and L commands (the only ones straight lines need).
std::vector<QPointF> PathPoints(const QString& AData) {
  QString Text = AData;
  for (const QChar C : {QChar('M'), QChar('L'), QChar('m'), QChar('l')}) Text.replace(C, ' ');
  return PointList(Text);
}

QTransform TransformOf(const QString& AText) {
  if (!AText.startsWith("matrix(")) return {};
  const QStringList V = AText.mid(7, AText.size() - 8).split(',');
  if (V.size() != 6) return {};
  return QTransform(V[0].toDouble(), V[1].toDouble(), V[2].toDouble(), V[3].toDouble(), V[4].toDouble(), V[5].toDouble());
}

TSvgDrawing ReadSvg(const std::string& APath) {
  TSvgDrawing D;
  QFile F(QString::fromStdString(APath));
  if (!F.open(QIODevice::ReadOnly)) return D;
  QXmlStreamReader Xml(&F);
  struct TLevel {
    QTransform Transform;
    QString Stroke;
  };
  std::vector<TLevel> Stack{{}};
  while (!Xml.atEnd()) {
    const QXmlStreamReader::TokenType Token = Xml.readNext();
    if (Token == QXmlStreamReader::EndElement) {
      Stack.pop_back();
      continue;
    }
    if (Token != QXmlStreamReader::StartElement) continue;
    const QXmlStreamAttributes A = Xml.attributes();
    TLevel Level = Stack.back();
    if (A.hasAttribute("transform")) Level.Transform = TransformOf(A.value("transform").toString()) * Level.Transform;
    if (A.hasAttribute("stroke")) Level.Stroke = A.value("stroke").toString().toLower();
    Stack.push_back(Level);
    const QStringView Name = Xml.name();
    if (Name == u"svg") {
      D.Width = A.value("width").toString();
      D.Height = A.value("height").toString();
      D.ViewBox = A.value("viewBox").toString();
      continue;
    }
    std::vector<QPointF> Points;
    if (Name == u"polyline" || Name == u"polygon") Points = PointList(A.value("points").toString());
    else if (Name == u"line")
      Points = {QPointF(A.value("x1").toDouble(), A.value("y1").toDouble()),
                QPointF(A.value("x2").toDouble(), A.value("y2").toDouble())};
    else if (Name == u"path")
      Points = PathPoints(A.value("d").toString());
    else
      continue;
    ++D.Elements;
    for (const QPointF& P : Points) D.Vertices[Level.Stroke].push_back(Level.Transform.map(P));
  }
  EXPECT_FALSE(Xml.hasError()) << Xml.errorString().toStdString();
  return D;
}

// The vertex nearest to a point, and its distance.
double Nearest(const std::vector<QPointF>& APoints, QPointF AAt) {
  double Best = 1e300;
  for (const QPointF& P : APoints) Best = std::min(Best, std::hypot(P.x() - AAt.x(), P.y() - AAt.y()));
  return Best;
}

// Answers the save dialog with the path, noting the filters it offered.
TModalAnswers::TAnswer SaveAs(const std::string& APath, QStringList& AFilters) {
  return [APath, &AFilters](QWidget& ADialog) {
    if (auto* Dialog = qobject_cast<QFileDialog*>(&ADialog)) AFilters = Dialog->nameFilters();
    TypeFileName(APath)(ADialog);
  };
}

// Some pixel within two pixels of the point has the colour.
bool ColourAround(const QImage& AImage, QPointF AAt, QColor AColour) {
  return CountPixelsNear(AImage, QRect(int(std::lround(AAt.x())) - 2, int(std::lround(AAt.y())) - 2, 5, 5), AColour, 60) > 0;
}

TEST(ViewPicturesJourney, TheExportMenuWritesTheViewAsSvgAndBitmap) {
  if (!OnScreen()) GTEST_SKIP() << "the main window needs a screen with OpenGL";
  TShellJourney Shell("hulvane_view_pictures_journey");
  const std::filesystem::path& Folder = Shell.Folder;
  const std::string File = (Folder / "plan.geo").string();
  const std::string Svg = (Folder / "plan.svg").string();
  const std::string Bmp = (Folder / "plan.bmp").string();
  WritePlan(File);
  TMainForm Main;
  TViewform* Form = StartShell(Main, File);
  ASSERT_NE(Form, nullptr);
  ASSERT_EQ(Form->Document().Count(), 2);
  TOpenGLViewWidget& View = Form->View();
  View.setFocus();
  PressKey(Main, Qt::Key_W, Qt::AltModifier);
  ASSERT_NEAR(View.Camera().Direction().Z, -1.0, 1e-6) << "looking down on the plan";
  QTest::qWait(200);
  const int W = View.ClientWidth(), H = View.ClientHeight();
  ASSERT_GT(W, 100);
  ASSERT_GT(H, 100);

  // Each picture from its entry of File ▸ Export: the save dialog of its title and filter names
  // the file.
  const struct {
    const char* Caption;
    std::string Path;
    const char* Title;
    QString Filter;
  } Pictures[] = {{"Windows Metafile...", Svg, "Export Windows Metafile", "SVG picture (*.svg)"},
                  {"Windows Bitmap...", Bmp, "Export Windows Bitmap", "Windows Bitmap (*.bmp)"}};
  for (const auto& P : Pictures) {
    QStringList Filters;
    TModalAnswers Answers;
    Answers.Then(SaveAs(P.Path, Filters));
    ClickMenuPath(Main, {"File", "Export", P.Caption});
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(P.Path) && Answers.AllUsed(); }, 8000)) << P.Caption;
    QTest::qWait(300);
    ASSERT_EQ(Answers.Seen.size(), 1u) << P.Caption;
    EXPECT_EQ(Answers.Seen[0].Title, P.Title);
    EXPECT_EQ(Filters, QStringList{P.Filter});
    if (P.Path == Svg) SaveScreen(Answers.Seen[0].Image, "view_pictures_svg_dialog");
  }
  // The view's own picture just after the bitmap was written.
  const QImage ViewPicture = View.grabFramebuffer().copy(0, 0, W, H).convertToFormat(QImage::Format_RGB32);
  SaveScreen(Main.grab().toImage(), "view_pictures_main_window");

  // The bitmap is the view's client area as the view shows it.
  QImage Bitmap(QString::fromStdString(Bmp), "BMP");
  ASSERT_FALSE(Bitmap.isNull());
  EXPECT_EQ(Bitmap.size(), QSize(W, H));
  Bitmap = Bitmap.convertToFormat(QImage::Format_RGB32);
  SaveScreen(Bitmap, "view_pictures_bitmap");
  int Different = 0;
  for (int Y = 0; Y < std::min(H, Bitmap.height()); ++Y)
    for (int X = 0; X < std::min(W, Bitmap.width()); ++X)
      if (!ColorNear(Bitmap.pixelColor(X, Y), ViewPicture.pixelColor(X, Y), 2)) ++Different;
  EXPECT_EQ(Different, 0) << "pixels of the bitmap unlike the view's";

  // The SVG: twice the view's size, the rectangle's corners where a plan seen from above puts
  // them (x to the right, y up, one scale), the diagonal between two of them.
  TSvgDrawing Drawing = ReadSvg(Svg);
  // Its stated size is that many pixels at 96 an inch.
  ASSERT_TRUE(Drawing.Width.endsWith("mm") && Drawing.Height.endsWith("mm"));
  EXPECT_NEAR(Drawing.Width.chopped(2).toDouble() / 25.4 * 96, 2 * W, 0.01);
  EXPECT_NEAR(Drawing.Height.chopped(2).toDouble() / 25.4 * 96, 2 * H, 0.01);
  EXPECT_EQ(Drawing.ViewBox.toStdString(), "0 0 " + std::to_string(2 * W) + " " + std::to_string(2 * H));
  const std::vector<QPointF>& Red = Drawing.Vertices["#ff0000"];
  const std::vector<QPointF>& Blue = Drawing.Vertices["#0000ff"];
  ASSERT_GE(Red.size(), 4u) << Drawing.Elements << " drawing elements";
  ASSERT_GE(Blue.size(), 2u);
  double Left = 1e300, Right = -1e300, Top = 1e300, Bottom = -1e300;
  for (const QPointF& P : Red) {
    Left = std::min(Left, P.x());
    Right = std::max(Right, P.x());
    Top = std::min(Top, P.y());
    Bottom = std::max(Bottom, P.y());
  }
  const double Scale = (Right - Left) / 10;
  ASSERT_GT(Scale, 1);
  EXPECT_NEAR((Bottom - Top) / 4, Scale, 0.02 * Scale) << "one scale in x and y";
  EXPECT_GT(Left, 0);
  EXPECT_LT(Right, 2 * W);
  EXPECT_GT(Top, 0);
  EXPECT_LT(Bottom, 2 * H);
  // Model (x, y) at picture (Left + x Scale, Bottom − y Scale).
  auto At = [&](double X, double Y) { return QPointF(Left + X * Scale, Bottom - Y * Scale); };
  for (const auto& [X, Y] : std::vector<std::pair<double, double>>{{0, 0}, {10, 0}, {10, 4}, {0, 4}})
    EXPECT_LT(Nearest(Red, At(X, Y)), 1.5) << "corner " << X << ", " << Y;
  EXPECT_LT(Nearest(Blue, At(0, 0)), 1.5) << "the diagonal starts at the origin";
  EXPECT_LT(Nearest(Blue, At(10, 4)), 1.5) << "the diagonal ends at the far corner";
  // The view draws them at the same places, at half the picture's scale.
  for (const auto& [X, Y] : std::vector<std::pair<double, double>>{{5, 0}, {10, 2}, {5, 4}, {0, 2}})
    EXPECT_TRUE(ColourAround(Bitmap, At(X, Y) / 2, Qt::red)) << "outline at " << X << ", " << Y;
  EXPECT_TRUE(ColourAround(Bitmap, At(5, 2) / 2, Qt::blue)) << "the diagonal's middle";
}

} // namespace view_pictures_journey
} // namespace hulvane::testing
