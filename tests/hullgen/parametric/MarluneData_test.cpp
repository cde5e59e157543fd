// The yacht-hull generator's texts: the positional data lines written and read back, the
// stand-alone file and its header, and the project file imported by position whatever its keys.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "foundation/InOutError.h"
#include "foundation/TestSupport.h"
#include "hullgen/parametric/Marlune.h"

namespace hulvane {
namespace {

// The nineteen parameters in the data lines' order.
std::vector<double> DataLineValues(const TMarlune& M) {
  return {M.Loa(),  M.Lwl(),     M.FwdOverhang(), M.BMax(),    M.Bwl(),     M.BTransom(),     M.Tc(),
          M.Cp(),   M.Cm(),      M.LCB(),         M.Cwp(),     M.Lcf(),     M.FreeBow(),      M.FreeMid(),
          M.FreeAft(), M.BowCurvature(), M.ForeFoot(), M.TransomAngle(), M.FlareAngle()};
}

// The final newline of a text adds no empty last element, because getline fails once nothing is
// left to read, so the size is the number of lines written. A carriage return would stay at the
// end of its line.
std::vector<std::string> Lines(const std::string& Text) {
  std::vector<std::string> Result;
  std::istringstream S(Text);
  for (std::string L; std::getline(S, L);)
    Result.push_back(L);
  return Result;
}

// Builds the name only and creates nothing, so a test can also use it for a file that must not
// exist.
std::string TempPath(const std::string& Name) {
  return (std::filesystem::temp_directory_path() / ("hulvane_marlune_" + Name)).string();
}

TEST(MarluneDataLines, DefaultsAreWrittenWithThreeDecimalsAndAPoint) {
  TMarlune M;
  std::ostringstream F;
  M.WriteDataToFile(F);
  const std::vector<std::string> L = Lines(F.str());
  const std::vector<std::string> Expected = {
      "Loa=12.000",      "Lwl=10.000",     "Ovh=0.900",         "BMax=3.250",         "Bwl=3.170",
      "BTransom=2.000",  "Tc=0.570",       "Cp=0.570",          "Cm=0.752",           "LCB=53.000",
      "Cwp=0.730",       "Lcf=55.000",     "FreeBow=1.500",     "FreeMid=1.350",      "FreeAft=1.300",
      "BowCurve=0.000",  "ForeFoot=0.200", "TransomAngle=30.000", "FlareAngle=0.000"};
  // Strictly more than 19, since the surface's own lines follow the parameters. As an ASSERT it
  // also stops the test before begin() + 19 below could run past the end.
  ASSERT_GT(L.size(), 19u);
  EXPECT_EQ(std::vector<std::string>(L.begin(), L.begin() + 19), Expected);
}

TEST(MarluneDataLines, ReadBackEqualToThreeDecimals) {
  const struct {
    const char* Name;
    bool Generate;
  } Cases[] = {{"defaults, not generated", false}, {"generated", true}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TMarlune M;
    // More decimals than the text keeps: 0.5812345 is written as 0.581 and comes back 0.0002345
    // off, within the 0.0005 that rounding to three decimals can cost.
    M.SetCp(0.5812345);
    M.SetFlareAngle(7.25);
    if (C.Generate)
      M.Update();
    // One stream serves both directions, as its read position still stands at the start after the
    // writing.
    std::stringstream F;
    M.WriteDataToFile(F);
    TMarlune R;
    R.ReadDataFromFile(F);
    const std::vector<double> A = DataLineValues(M), B = DataLineValues(R);
    for (size_t I = 0; I < A.size(); ++I)
      EXPECT_NEAR(B[I], A[I], 0.0005) << I;
    // Reading leaves the hull marked as not updated, even when a complete control net came with
    // the text.
    EXPECT_FALSE(R.Updated());
    if (C.Generate) {
      // The control net comes back as the surface wrote it, and the box with it.
      ASSERT_EQ(R.NumU(), 7);
      // Both counts are asserted before the loops so that VectorAt is not asked for points outside
      // the net.
      ASSERT_EQ(R.NumV(), 6);
      for (int I = 0; I < 7; ++I)
        for (int J = 0; J < 6; ++J) {
          EXPECT_NEAR(R.VectorAt(I, J).X, M.VectorAt(I, J).X, 1e-6);
          EXPECT_NEAR(R.VectorAt(I, J).Y, M.VectorAt(I, J).Y, 1e-6);
          EXPECT_NEAR(R.VectorAt(I, J).Z, M.VectorAt(I, J).Z, 1e-6);
        }
      // The qualified call names the base class's Size for the generated hull, the box that
      // belongs to the surface itself.
      EXPECT_NEAR(R.Size().MaxX, M.TBSplineSurface::Size().MaxX, 1e-6);
    }
  }
}

TEST(MarluneDataLines, ValuesAreReadByPositionWithEitherSeparator) {
  std::string Text;
  // The first value has a decimal comma and the second is padded with blanks; they must read as
  // 12.5 and 10.5. The keys made below are Key0 to Key18, so a lookup by name would find nothing.
  const char* Values[19] = {"12,5", " 10.5 ", "1", "3.5", "3.2", "2.1", "0.6", "0.55", "0.74", "52",
                            "0.7",  "50",     "1.6", "1.4", "1.2", "5", "0.3", "20", "3"};
  for (int I = 0; I < 19; ++I)
    Text += std::string("Key") + std::to_string(I) + "=" + Values[I] + "\n";
  // The surface's own lines as a generated hull writes them.
  TMarlune Generated;
  Generated.Update();
  std::ostringstream Written;
  Generated.WriteDataToFile(Written);
  const std::vector<std::string> All = Lines(Written.str());
  // Starts at 19 to leave out the generated hull's own parameter lines, whose places the values
  // above have taken.
  for (size_t I = 19; I < All.size(); ++I)
    Text += All[I] + "\n";
  std::istringstream F(Text);
  TMarlune M;
  M.ReadDataFromFile(F);
  const std::vector<double> Expected = {12.5, 10.5, 1, 3.5, 3.2, 2.1, 0.6, 0.55, 0.74, 52,
                                        0.7,  50,   1.6, 1.4, 1.2, 5, 0.3, 20, 3};
  // Compared without a tolerance: each text must give the same double as the literal in the
  // expected list.
  EXPECT_EQ(DataLineValues(M), Expected);
}

// Both cases fail at the third value. In the short file that line is missing and reads as empty
// text, hence the empty brackets in the message.
TEST(MarluneDataLines, AValueThatIsNoNumberStopsTheReadKeepingEarlierLines) {
  const struct {
    const char* Name;
    std::string Text;
    std::string Message;
  } Cases[] = {
      {"word", "Loa=14\nLwl=11\nOvh=abc\nBMax=4\n", "Unable to convert string to number (abc)"},
      {"short file", "Loa=14\nLwl=11\n", "Unable to convert string to number ()"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TMarlune M;
    std::istringstream F(C.Text);
    ExpectMessage(C.Message, [&] { M.ReadDataFromFile(F); });
    EXPECT_EQ(M.Loa(), 14);
    EXPECT_EQ(M.Lwl(), 11);
    // Still the default, as the failing line stores nothing. BMax=4 comes after the failure in the
    // first case, so BMax keeps its default 3.25 too.
    EXPECT_EQ(M.FwdOverhang(), 0.9);
    EXPECT_EQ(M.BMax(), 3.25);
  }
}

TEST(MarluneFile, SavedAndLoadedWithItsHeader) {
  const std::string Path = TempPath("saved.txt");
  TMarlune M;
  M.SetLwl(9.5);
  M.Update();
  M.SaveToFile(Path);
  {
    // The inner scope closes the stream before the file is loaded and removed.
    std::ifstream In(Path);
    std::string First;
    std::getline(In, First);
    EXPECT_EQ(First, "[TMarlune]");
  }
  TMarlune R;
  R.LoadFromFile(Path);
  // Exact, because 9.5 survives three decimals unchanged; Cp below gets the rounding tolerance
  // instead.
  EXPECT_EQ(R.Lwl(), 9.5);
  EXPECT_NEAR(R.Cp(), M.Cp(), 0.0005);
  std::filesystem::remove(Path);

  const std::string Other = TempPath("other.txt");
  {
    // Leaving the scope flushes and closes the file, so the load sees both lines.
    std::ofstream Out(Other);
    Out << "[TBSpline]\nLoa=1\n";
  }
  ExpectMessage("TMarlune.LoadFromFile - File does not contain a Marlune Hull", [&] { R.LoadFromFile(Other); });
  // The header is checked before any value is stored, so Loa=1 from the rejected file has not
  // replaced the 12 loaded earlier.
  EXPECT_EQ(R.Loa(), 12);
  std::filesystem::remove(Other);
  EXPECT_THROW(R.LoadFromFile(TempPath("missing.txt")), EInOutError);
}

TEST(MarluneProject, ImportedByPositionWhateverTheKeys) {
  // Each line holds a value of its own so that a wrong position shows.
  const struct {
    const char* Line;
    // A pointer to the getter ties each row to the parameter its position must reach. The order
    // differs from the data lines: the forward overhang is seventh here and third there, and its
    // line has neither key nor equals sign.
    double (TMarlune::*Get)() const;
    double Value;
  } Rows[19] = {
      {"Longueur hors tout=13.1", &TMarlune::Loa, 13.1},
      {"Lflot=10.2", &TMarlune::Lwl, 10.2},
      {"Bmaxx=3.4", &TMarlune::BMax, 3.4},
      {"Bwl = 3.05", &TMarlune::Bwl, 3.05},
      {"Transom=1.9", &TMarlune::BTransom, 1.9},
      {"Tiefgang=0.61", &TMarlune::Tc, 0.61},
      {"1.05", &TMarlune::FwdOverhang, 1.05},
      {"FB=1.62", &TMarlune::FreeBow, 1.62},
      {"FM=1.41", &TMarlune::FreeMid, 1.41},
      {"FA=1.21", &TMarlune::FreeAft, 1.21},
      {"Bug=4,5", &TMarlune::BowCurvature, 4.5},
      {"Fuss=0.27", &TMarlune::ForeFoot, 0.27},
      {"Spiegel=22", &TMarlune::TransomAngle, 22},
      {"Cp=0.561", &TMarlune::Cp, 0.561},
      {"Cm=0.741", &TMarlune::Cm, 0.741},
      {"Cwp=0.711", &TMarlune::Cwp, 0.711},
      {"Lcf=54.5", &TMarlune::Lcf, 54.5},
      {"Lcb=52.5", &TMarlune::LCB, 52.5},
      {"Flare=6", &TMarlune::FlareAngle, 6},
  };
  std::string Text;
  for (const auto& R : Rows)
    Text += std::string(R.Line) + "\r\n";
  // A twentieth line, which the import has to tolerate and leave unused.
  Text += "Extra=99\n";
  const std::string Path = TempPath("project.mlp");
  {
    // Binary mode keeps the line ends as composed above, so the import meets a carriage return
    // after each of the nineteen values on every platform.
    std::ofstream Out(Path, std::ios::binary);
    Out << Text;
  }
  TMarlune M;
  M.Update();
  int Invalidations = 0;
  // Set after Update so that the count covers the import alone: nineteen new values must raise one
  // notification, not one each.
  M.SetOnInvalidate([&](TMarlune*) { ++Invalidations; });
  M.LoadFromMarluneProject(Path);
  for (const auto& R : Rows)
    EXPECT_EQ((M.*R.Get)(), R.Value) << R.Line;
  EXPECT_FALSE(M.Updated());
  EXPECT_EQ(Invalidations, 1);
  std::filesystem::remove(Path);

  // The imported hull generates and meets what the project asked for.
  const double Vt = M.Lwl() * M.Tc() * M.Bwl() * M.Cp() * M.Cm();
  // The target was taken from the imported values before this call: 10.2 * 0.61 * 3.05 * 0.561 *
  // 0.741, about 7.889.
  M.Update();
  EXPECT_NEAR(M.CalculatedVolume(), Vt, 1e-4);
}

TEST(MarluneProject, ABadLineStopsTheImportKeepingEarlierLines) {
  TMarlune M;
  // The third line fails, so Loa and Lwl keep the new values, while BMax and the unread Bwl stay
  // at their defaults.
  std::istringstream F("Loa=13\nLwl=10.5\nBMax=wide\nBwl=3\n");
  ExpectMessage("Unable to convert string to number (wide)", [&] { M.ReadMarluneProject(F); });
  EXPECT_EQ(M.Loa(), 13);
  EXPECT_EQ(M.Lwl(), 10.5);
  EXPECT_EQ(M.BMax(), 3.25);
  EXPECT_EQ(M.Bwl(), 3.17);
  EXPECT_THROW(M.LoadFromMarluneProject(TempPath("absent.mlp")), EInOutError);
}

} // namespace
} // namespace hulvane
