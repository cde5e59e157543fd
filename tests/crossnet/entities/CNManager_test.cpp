/*
 * Checks the store of network nodes from outside: its text format, copying between stores, look-up
 * by name, deletion, the bounding box and the messages of its nodes. Most tests fill a source
 * store with the same rectangular network, pass it to a second store as text or through Assign,
 * and compare names, order and node identity there. Geometry such as patches is looked at after an
 * update, since loading or copying by itself is not taken to compute it.
 */
#include "crossnet/entities/CNManager.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "crossnet/entities/CNEntityFixtures.h"
#include "crossnet/entities/CNLofting.h"
#include "crossnet/entities/CNSurfaceCombination.h"
#include "crossnet/entities/CNSurfaceGroup.h"
#include "crossnet/network/CrossnetCurve.h"
#include "crossnet/surface/CNSurface.h"
#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "model/TrackInfo.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;

// A store holding the four sides of a rectangle (A1 to A4) and a surface S1 over them, in that
// order.
struct StoreNetwork : CNEntityNodeStore {
  TCNSurface* Rectangle() {
    // The third corner is raised to Z = 1, so the box of the network has an extent along all three
    // axes, which the box test relies on.
    const TMVector Corners[] = {{0, 0, 0}, {4, 0, 0}, {4, 3, 1}, {0, 3, 0}};
    std::vector<TCNCurve*> Sides;
    // The modulo closes the outline: A4 runs from corner 3 back to corner (3 + 1) % 4 = 0, so
    // neighbouring sides share an end point.
    for (int I = 0; I < 4; ++I) Sides.push_back(Curve("A" + std::to_string(I + 1), {Corners[I], Corners[(I + 1) % 4]}));
    return Surface("S1", {Sides[0], Sides[1], Sides[2], Sides[3]});
  }
  std::string Text() {
    std::ostringstream Out;
    Store.SaveToStream(Out);
    return Out.str();
  }
};

// The blocks of a store file, each with its closing empty line.
std::vector<std::string> StoreBlocks(const std::string& AText) {
  std::vector<std::string> Result;
  size_t Start = 0;
  // Moving on by End + 2 steps over both line feeds: "a\n\nb\n\n" gives "a\n\n" and "b\n\n". Text
  // after the last empty line is dropped.
  for (size_t End; (End = AText.find("\n\n", Start)) != std::string::npos; Start = End + 2)
    Result.push_back(AText.substr(Start, End + 2 - Start));
  return Result;
}

// Expects text with bare line feeds; a line end that already had its carriage return would get a
// second one.
std::string StoreWithCrLf(const std::string& AText) {
  std::string Result;
  for (char C : AText) {
    if (C == '\n') Result += '\r';
    Result += C;
  }
  return Result;
}

// The names come in list order, so comparing them checks the order of the nodes as well as their
// presence.
std::vector<std::string> StoreNames(TCNManager& AStore) {
  std::vector<std::string> Result;
  for (TCNNode* N : AStore.Nodes().Items()) Result.push_back(N->Name());
  return Result;
}

TEST(CNManagerTest, TheKnownKindsInTheirTestOrder) {
  const std::vector<std::string> Expected{"TCNCurve",        "TCNSurface",      "TCNLofting",
                                          "TCNSurfaceLoftFit", "TCNSurfaceGroup", "TCNSurfaceCombination"};
  // A lower bound, so further kinds may follow the six whose positions are fixed here.
  ASSERT_GE(TCNManager::NodeKinds().size(), Expected.size());
  for (size_t I = 0; I < Expected.size(); ++I) EXPECT_EQ(Expected[I], TCNManager::NodeKinds()[I].NodeClass->Name);
  EXPECT_NE(nullptr, TCNManager::FindNodeKind("TCNSurfaceGroup"));
  // Class names are matched with their letter case, unlike node names, which FindNode matches
  // without it.
  EXPECT_EQ(nullptr, TCNManager::FindNodeKind("tcnsurfacegroup"));
  EXPECT_EQ(nullptr, TCNManager::FindNodeKind("TCNNode"));
}

TEST(CNManagerTest, ASavedStoreLoadsBackInEitherBlockOrderAndWithEitherLineEnd) {
  StoreNetwork Source;
  Source.Rectangle();
  const std::string Saved = Source.Text();
  std::vector<std::string> Blocks = StoreBlocks(Saved);
  ASSERT_EQ(5u, Blocks.size());
  EXPECT_EQ(0u, Blocks[4].find("[TCNSurface]\nName=S1\n"));
  std::string SurfaceFirst = Blocks[4];
  // With the surface in front, its block names curves that have not been read yet, so the
  // references have to come right once the whole stream is in.
  for (int I = 0; I < 4; ++I) SurfaceFirst += Blocks[static_cast<size_t>(I)];

  struct Case {
    const char* Name;
    std::string Text;
  };
  for (const Case& C : {Case{"as saved", Saved}, Case{"surface first", SurfaceFirst},
                        Case{"CR LF line ends", StoreWithCrLf(Saved)}, Case{"CR LF, surface first", StoreWithCrLf(SurfaceFirst)}}) {
    SCOPED_TRACE(C.Name);
    StoreNetwork Target;
    std::istringstream In(C.Text);
    Target.Store.LoadFromStream(In);
    ASSERT_EQ(5, Target.Store.Nodes().Count());
    auto* S = dynamic_cast<TCNSurface*>(Target.Store.FindNode("S1"));
    ASSERT_NE(nullptr, S);
    EXPECT_EQ(&Target.Store, S->Manager());
    // Needed for the surface-first cases, where S1 was read before its curves; sorting puts a node
    // behind those it depends on.
    Target.Store.SortHierachy();
    EXPECT_EQ(S, Target.Store.Nodes().Last());
    Target.Store.Update();
    EXPECT_TRUE(S->Updated());
    ASSERT_EQ(4, S->Curves().Count());
    EXPECT_EQ(Target.Store.FindNode("A1"), S->Curves().GetCurve(0));
    EXPECT_EQ(1, S->Patches().Count());
    // Saved again, the file reads as it did (the order of the blocks being the store's).
    std::ostringstream Again;
    Target.Store.SaveToStream(Again);
    for (const std::string& Block : Blocks) EXPECT_NE(std::string::npos, Again.str().find(Block)) << Block;
  }
}

TEST(CNManagerTest, HeadersThatAreNotExactlyAKnownClassAreSkippedWithTheirLines) {
  StoreNetwork Source;
  auto* Curve = Source.Node<TCNCurve>("Kept");
  Curve->Add(0, 0, 0);
  Curve->Add(1, 0, 0);
  const std::string Block = Source.Text();
  // Everything below the header line, so the wrong headers that follow stand over perfectly
  // readable curve data and nothing but the header can cause the skipping.
  const std::string Body = Block.substr(Block.find('\n') + 1);
  std::string Text = "[TCNCurve] \n" + Body;
  Text += "[tcncurve]\n" + Body;
  Text += "[TCNSomethingElse]\nName=Other\nSurfaceCount=1\nKept\n\n";
  Text += " [TCNCurve]\n" + Body;
  // The good block comes last: the reader must pick up again after four skipped ones.
  Text += Block;
  for (const std::string& T : {Text, StoreWithCrLf(Text)}) {
    StoreNetwork Target;
    std::istringstream In(T);
    Target.Store.LoadFromStream(In);
    EXPECT_EQ(std::vector<std::string>{"Kept"}, StoreNames(Target.Store));
  }
}

TEST(CNManagerTest, LoadingReplacesTheContentAndFileErrorsPropagate) {
  StoreNetwork N;
  N.Rectangle();
  const std::filesystem::path File =
      std::filesystem::temp_directory_path() / ("hulvane_cnmanager_" + std::to_string(::getpid()) + ".txt");
  N.Store.SaveToFile(File.string());
  StoreNetwork Target;
  Target.Node<TCNCurve>("Old");
  Target.Store.LoadFromFile(File.string());
  EXPECT_EQ((std::vector<std::string>{"A1", "A2", "A3", "A4", "S1"}), StoreNames(Target.Store));
  std::filesystem::remove(File);
  EXPECT_THROW(Target.Store.LoadFromFile(File.string()), Exception);
  // A node's own reader raises through the store; the nodes read before it stay.
  std::istringstream Broken("[TCNSurfaceGroup]\nName=G\nSurfaceCount=2\nS1\n");
  // The group announces two surfaces, but the stream ends after the first name.
  EXPECT_THROW(Target.Store.LoadFromStream(Broken), Exception);
}

TEST(CNManagerTest, CopyingFromAnotherStore) {
  StoreNetwork Source;
  Source.Rectangle();
  auto* Group = Source.Node<TCNSurfaceGroup>("G");
  Group->Surfaces().Add("S1");
  Source.Node<TCNNode>("Plain");

  StoreNetwork Target;
  Target.Node<TCNCurve>("Old");
  Target.Store.TrackInfo(TInfoMessage{}, nullptr);
  // With true as the last argument just the curves are copied: S1, G and Plain stay behind. The
  // old curve and the message put in above must be gone too.
  Target.Store.Assign(Source.Store, auNoUpdate, true);
  EXPECT_EQ((std::vector<std::string>{"A1", "A2", "A3", "A4"}), StoreNames(Target.Store));
  EXPECT_EQ(0, Target.Store.Info().Count());
  for (TCNNode* N : Target.Store.Nodes().Items()) {
    EXPECT_EQ(&Target.Store, N->Manager());
    // Yields the node itself, and so a failure, if the target shares a node with the source
    // instead of holding its own copy.
    EXPECT_EQ(nullptr, Source.Store.Nodes().IndexOf(N) >= 0 ? N : nullptr);
  }

  Target.Store.Assign(Source.Store, auUpdateAll, false);
  // Plain is missing here as well; its class TCNNode is not among the known kinds.
  EXPECT_EQ((std::vector<std::string>{"A1", "A2", "A3", "A4", "S1", "G"}), StoreNames(Target.Store));
  auto* S = static_cast<TCNSurface*>(Target.Store.FindNode("S1"));
  EXPECT_TRUE(S->Updated());
  EXPECT_EQ(Target.Store.FindNode("A2"), S->Curves().GetCurve(1));
  auto* CopiedGroup = static_cast<TCNSurfaceGroup*>(Target.Store.FindNode("G"));
  EXPECT_EQ(1, CopiedGroup->Patches().Count());
  // The group holds its surface by name, so the copy finds the target's S1 and hands out that
  // surface's own patch.
  EXPECT_EQ(S->Patches().First(), CopiedGroup->Patches().First());

  Target.Store.Assign(Source.Store, auUpdateCurvesOnly, false);
  // Still six, not twelve: assigning a store replaces the content.
  EXPECT_EQ(6, Target.Store.Nodes().Count());
  EXPECT_FALSE(Target.Store.FindNode("S1")->Updated());
}

TEST(CNManagerTest, CopyingASetTakesAlongWhatItDependsOnCurvesFirst) {
  StoreNetwork Source;
  TCNSurface* Surface = Source.Rectangle();
  Source.Node<TCNCurve>("Unrelated")->Add(9, 9, 9);
  StoreNetwork Target;
  Target.Node<TCNCurve>("Kept");
  TCNNodeList Set{Surface};
  Target.Store.Assign(Set, auUpdateAll);
  // Assigning a list adds to the content, so Kept stays in front. The set named the surface alone;
  // its four sides are brought along ahead of it, and the unrelated curve is not.
  EXPECT_EQ((std::vector<std::string>{"Kept", "A1", "A2", "A3", "A4", "S1"}), StoreNames(Target.Store));
  auto* Copy = static_cast<TCNSurface*>(Target.Store.FindNode("S1"));
  ASSERT_NE(Surface, Copy);
  EXPECT_EQ(Target.Store.FindNode("A1"), Copy->Curves().GetCurve(0));
  EXPECT_EQ(1, Copy->Patches().Count());
}

TEST(CNManagerTest, FindingDeletingAndTheBox) {
  StoreNetwork N;
  EXPECT_TRUE(N.Store.Size().Unassigned());
  TMaxMin Cleared;
  Cleared.Clear();
  const TMaxMin Empty = N.Store.Size();
  EXPECT_EQ(Cleared.MaxX, Empty.MaxX);
  EXPECT_EQ(Cleared.MinZ, Empty.MinZ);

  N.Rectangle();
  auto* Lower = N.Node<TCNSurfaceGroup>("s2");
  N.Node<TCNNode>("Plain");
  EXPECT_EQ(Lower, N.Store.FindNode("S2"));
  EXPECT_EQ(N.Store.FindNode("A1"), N.Store.FindNode("a1"));
  EXPECT_EQ(nullptr, N.Store.FindNode("S3"));
  std::unique_ptr<TCNNodes> All = N.Store.GetAllNodes();
  // Four sides, S1, s2 and Plain.
  EXPECT_EQ(7, All->Count());

  const TMaxMin Box = N.Store.Size();
  EXPECT_DOUBLE_EQ(0, Box.MinX);
  EXPECT_DOUBLE_EQ(4, Box.MaxX);
  EXPECT_DOUBLE_EQ(3, Box.MaxY);
  EXPECT_DOUBLE_EQ(1, Box.MaxZ);

  N.Store.Delete(Lower);
  EXPECT_EQ(nullptr, N.Store.FindNode("S2"));
  N.Store.Delete(N.Store.Nodes().IndexOf(N.Store.FindNode("A4")));
  EXPECT_EQ(nullptr, N.Store.FindNode("A4"));
  // The surface let go of the deleted curve.
  EXPECT_EQ(3, static_cast<TCNSurface*>(N.Store.FindNode("S1"))->Curves().Count());
  EXPECT_THROW(N.Store.Delete(99), Exception);
  // The failed call removed nothing: seven nodes less the two deleted before it, one by pointer
  // and one by index.
  EXPECT_EQ(5, N.Store.Nodes().Count());
  // Other classes are saved as they are.
  EXPECT_NE(std::string::npos, N.Text().find("[TCNNode]\n\n"));
}

TEST(CNManagerTest, TheNodesMessagesGoToTheStore) {
  StoreNetwork N;
  auto* S = N.Node<TCNSurface>("Lonely");
  S->Update();
  // A surface without curves cannot be built, and its update leaves one message, filed under the
  // node that raised it.
  ASSERT_EQ(1, N.Store.Info().Count());
  EXPECT_NE(nullptr, N.Store.Info().GetObjectByReference(S));
  N.Store.ClearInfo(S);
  EXPECT_EQ(nullptr, N.Store.Info().GetObjectByReference(S));
}

} // namespace
