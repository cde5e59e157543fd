// The ".man" text file: what is written, what is read back, and how bad lines are refused.
#include "crossnet/network/Manifold.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "crossnet/network/ManifoldFixture.h"
#include "foundation/Exception.h"
#include "foundation/InOutError.h"
#include "foundation/TestSupport.h"

namespace hulvane::testing {
namespace {

// Checks the text form of a manifold through a real file, a stream and single commands. Saving
// writes vertices, edges and faces with numbers counted from one, while loading rebuilds only
// vertices and edges and leaves the fins unlinked. Real files go to the temporary folder under a
// name holding the process id, so that test processes running at once do not share them. Where
// input is refused, the tests also check what the manifold still holds.
std::filesystem::path ManifoldFilePath(const std::string& Name) {
  return std::filesystem::temp_directory_path() / ("hulvane_manifold_" + std::to_string(::getpid()) + "_" + Name);
}

// The name only labels the source in error messages; the text comes from the stream, so no such
// file has to exist.
void LoadManifoldText(TManifold& M, const std::string& Text) {
  std::istringstream In(Text);
  M.LoadFromStream(In, "test.man");
}

TEST(ManifoldFile, AQuadrilateralWithItsBoundaryReadsBackAsVerticesAndEdgesOnly) {
  TManifold M;
  TManifoldPolygon P =
      AddManifoldPolygonWithBoundary(M, {{0.1234567, -2, 3.5}, {1, 0, 0}, {1, 1, 1e-7}, {-0.0000004, 1, 0}});
  const auto Path = ManifoldFilePath("quad.man");
  M.SaveToFile(Path.string());
  // Six decimals are kept, so -0.0000004 becomes zero without a minus sign. A face line starts at
  // the second vertex of its list: 1 2 3 4 gives 2 3 4 1, and the boundary's reversed 4 3 2 1
  // gives 3 2 1 4.
  EXPECT_EQ("V 0.123457 -2.000000 3.500000\r\n"
            "V 1.000000 0.000000 0.000000\r\n"
            "V 1.000000 1.000000 0.000000\r\n"
            "V 0.000000 1.000000 0.000000\r\n"
            "E 1 2\r\n"
            "E 2 3\r\n"
            "E 3 4\r\n"
            "E 4 1\r\n"
            "F 2 3 4 1\r\n"
            "F 3 2 1 4\r\n",
            ReadFile(Path));

  TManifold Read;
  Read.AddVertex(9, 9, 9); // cleared first
  Read.LoadFromFile(Path.string());
  std::filesystem::remove(Path);
  ASSERT_EQ(4, Read.Vertices().Count());
  ASSERT_EQ(4, Read.Edges().Count());
  EXPECT_EQ(0, Read.Faces().Count());
  // The tolerance is half a unit of the last written decimal: 0.1234567 comes back as 0.123457,
  // which is 3e-7 off.
  for (int I = 0; I < 4; ++I)
    ExpectVector(M.Vertices().GetVertex(I)->Position(), Read.Vertices().GetVertex(I)->Position(), 5e-7);
  for (int I = 0; I < 4; ++I) {
    // Order and direction must survive: "E 4 1" returns as the edge at index 3, with Fin1 on
    // vertex 3 and Fin2 on vertex 0.
    const TEdge* Written = M.Edges().GetEdge(I);
    const TEdge* E = Read.Edges().GetEdge(I);
    EXPECT_EQ(Written->Fin1()->Vertex()->Index(), E->Fin1()->Vertex()->Index());
    EXPECT_EQ(Written->Fin2()->Vertex()->Index(), E->Fin2()->Vertex()->Index());
    for (const TFin* F : {E->Fin1(), E->Fin2()}) {
      EXPECT_EQ(nullptr, F->Next());
      EXPECT_EQ(nullptr, F->Last());
      EXPECT_EQ(nullptr, F->Face());
    }
  }
  (void)P;
}

TEST(ManifoldFile, CommandsReadVerticesAndEdgesAndIgnoreEverythingElse) {
  struct Case {
    const char* Line;
    int Vertices, Edges;
    // The position of the last vertex shows how numbers were read: a comma serves as decimal sign,
    // and a missing third coordinate becomes 0. It stays (1, 0, 0) where no vertex is added.
    TMVector Last;
  };
  // Each line is given to a manifold that already holds the vertices (0, 0, 0) and (1, 0, 0).
  const Case Cases[] = {
      {"v 1,5 2", 3, 0, {1.5, 2, 0}},
      {"V 1 2 3", 3, 0, {1, 2, 3}},
      {"V\t-1.5e2 \t 2   3", 3, 0, {-150, 2, 3}},
      {"e 1 2", 2, 1, {1, 0, 0}},
      {"E 2 1", 2, 1, {1, 0, 0}},
      {"E 1", 2, 0, {1, 0, 0}},
      {"E 1 2 3", 2, 0, {1, 0, 0}},
      {"F 1 2 1", 2, 0, {1, 0, 0}},
      {"V 1", 2, 0, {1, 0, 0}},
      {"V 1 2 3 4", 2, 0, {1, 0, 0}},
      {"VV 1 2 3", 2, 0, {1, 0, 0}},
      {"X 1 2", 2, 0, {1, 0, 0}},
      {"V", 2, 0, {1, 0, 0}},
      {"", 2, 0, {1, 0, 0}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Line);
    TManifold M;
    M.AddVertex(0, 0, 0);
    M.AddVertex(1, 0, 0);
    M.Command(C.Line);
    EXPECT_EQ(C.Vertices, M.Vertices().Count());
    EXPECT_EQ(C.Edges, M.Edges().Count());
    ExpectVector(C.Last, M.Vertices().Last()->Position());
  }
}

TEST(ManifoldFile, ABlankLineEndsReading) {
  for (const char* Blank : {"", "   ", " \t "}) {
    TManifold M;
    // If reading went on past the blank line, the counts would be 3 and 1 instead of 2 and 0.
    LoadManifoldText(M, std::string("V 0 0 0\r\nV 1 0 0\r\n") + Blank + "\r\nV 2 0 0\r\nE 1 2\r\n");
    EXPECT_EQ(2, M.Vertices().Count());
    EXPECT_EQ(0, M.Edges().Count());
  }
  TManifold M;
  LoadManifoldText(M, "V 0 0 0\nV 1 0 0\nE 1 2"); // no line end after the last line
  EXPECT_EQ(1, M.Edges().Count());
}

TEST(ManifoldFile, BadLinesRaiseNamingTheLineAndKeepWhatCameBefore) {
  struct Case {
    const char* Text;
    const char* Message;
    int Vertices, Edges;
  };
  // Line numbers count from one. 1e999 is well formed but beyond the range of a double, and
  // 99999999999 does not fit a 32-bit integer, so both are refused like malformed text.
  const Case Cases[] = {
      {"V 0 0 0\r\nV 1 x 2\r\n",
       "TManifold.LoadFromFile - test.man, line 2: Unable to convert string to number (x)", 1, 0},
      {"V 0 0 0\r\nV 1e999 0 0\r\n",
       "TManifold.LoadFromFile - test.man, line 2: Unable to convert string to number (1e999)", 1, 0},
      {"V 0 0 0\r\nV 1 0 0\r\nE 1 2\r\nE 1 7\r\n",
       "TManifold.LoadFromFile - test.man, line 4: TManifold.Command - Vertex 7 of the edge does not exist (2 vertices)",
       2, 1},
      {"E 0 1\r\n", "TManifold.LoadFromFile - test.man, line 1: TManifold.Command - Vertex 0 of the edge does not exist (0 vertices)",
       0, 0},
      {"V 0 0 0\r\nE 1 1.5\r\n", "TManifold.LoadFromFile - test.man, line 2: '1.5' is not a valid integer value", 1, 0},
      {"V 0 0 0\r\nE 1 99999999999\r\n",
       "TManifold.LoadFromFile - test.man, line 2: '99999999999' is not a valid integer value", 1, 0},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Text);
    TManifold M;
    try {
      LoadManifoldText(M, C.Text);
      ADD_FAILURE() << "no error";
    } catch (const EReadError& E) {
      EXPECT_EQ(C.Message, E.Message());
    }
    EXPECT_EQ(C.Vertices, M.Vertices().Count());
    EXPECT_EQ(C.Edges, M.Edges().Count());
  }
}

TEST(ManifoldFile, FilesThatCannotBeOpenedOrWrittenRaise) {
  TManifold M;
  M.AddVertex(1, 2, 3);
  const auto Missing = ManifoldFilePath("missing.man");
  // A file that cannot be opened loses nothing.
  EXPECT_THROW(M.LoadFromFile(Missing.string()), EInOutError);
  // Loading clears the manifold, but only once the file is open, so the vertex is still there.
  EXPECT_EQ(1, M.Vertices().Count());
  EXPECT_THROW(M.SaveToFile((ManifoldFilePath("no such folder") / "x.man").string()), EInOutError);
}

} // namespace
} // namespace hulvane::testing
