#include "model/GeometryFile.h"
#include "model/GeometrySetTexts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "foundation/InOutError.h"
#include "foundation/PlatformServices.h"
#include "foundation/TestSupport.h"
#include "foundation/ZtWinTools.h"
#include "model/GUnknown.h"
#include "model/GeometryList.h"
#include "model/ModelFixtures.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;

// An entity of a known kind: one data line written as the kernel writes (LF only), the shared
// keys, and whatever other keys it was given. It can be told to fail while saving or loading.
class TKeyedEntity : public TGeometry {
public:
  static constexpr TClassDescriptor ClassInfo{"TKeyedEntity", &TGeometry::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  const TGeometryClassDescriptor& GeometryClass() const override;

  // It has no points and so no bounds: it must not be purged as empty.
  TKeyedEntity() { FStyle.Include(gsDoNotPurge); }

  void Save(std::ostream& F) override {
    WriteGeoLine(F, "[TKeyedEntity]");
    F << Data << '\n';
    if (Number) WriteGeoLine(F, Format("Number=%f", *Number));
    if (SaveFailure == 1) throw Exception("Keyed entity " + GetName() + " cannot be saved");
    if (SaveFailure == 2) throw 42; // not an exception object
    WriteGeometryKeys(F, *this);
    WriteGeoLine(F, "");
  }
  void Load(std::istream& F) override {
    ReadGeoLine(F, Data);
    if (Data == "FAIL") throw EReadError("Keyed entity: unreadable data line");
    ReadGeometryKeys(F, *this, [this](const TGeoKeyValue& K) { OtherKeys.push_back(K.Key + "|" + K.Value); });
  }

  std::string Data = "1 2 3";
  std::vector<std::string> OtherKeys;
  int SaveFailure = 0;
  std::optional<double> Number;
};

class TKeyedEntityClass : public TGeometryClassOf<TKeyedEntity> {
public:
  std::string DataClassName() const override { return "TKeyedEntity"; }
};

const TKeyedEntityClass KeyedEntityClass;
const TGeometryClassDescriptor& TKeyedEntity::GeometryClass() const { return KeyedEntityClass; }

class GeoFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterGeometryClass(KeyedEntityClass);
    HeadlessPlatformServices().Messages.clear();
    Folder = std::filesystem::temp_directory_path() /
             ("hulvane-geofile-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(Folder);
    std::filesystem::create_directories(Folder);
  }
  void TearDown() override { std::filesystem::remove_all(Folder); }

  std::string PathOf(const std::string& Name) const { return (Folder / Name).string(); }
  std::string WriteText(const std::string& Name, const std::string& Text) const {
    std::ofstream(PathOf(Name), std::ios::binary) << Text;
    return PathOf(Name);
  }
  static TKeyedEntity* AddKeyed(TGeometryList& L, const std::string& Name) {
    auto E = std::make_unique<TKeyedEntity>();
    E->SetName(Name);
    return static_cast<TKeyedEntity*>(L.Add(std::move(E)));
  }
  static std::vector<std::string> Names(const TGeometryList& L) {
    std::vector<std::string> N;
    for (TGeometry* G : L) N.push_back(G->GetName());
    return N;
  }
  // The files left in the folder.
  std::vector<std::string> FolderFiles() const {
    std::vector<std::string> Files;
    for (const auto& E : std::filesystem::directory_iterator(Folder)) Files.push_back(E.path().filename().string());
    std::sort(Files.begin(), Files.end());
    return Files;
  }
  static std::string VersionLine() { return "$HULVANEVERSION " + GetVersionInfoValue(2) + "\r\n"; }

  std::filesystem::path Folder;
};

// The program's version with one of its numbers changed.
std::string ProgramVersionWith(int Index, int Delta) {
  std::array<int32_t, 4> V = ParseVersion(GetVersionInfoValue(2));
  V[Index] += Delta;
  return Format("%d.%d.%d.%d", V[0], V[1], V[2], V[3]);
}

} // namespace

TEST_F(GeoFileTest, UnknownKindIsRegisteredAtStartUp) {
  EXPECT_EQ(GeometryClasses().UnknownClass(), &GeoUnknownClass());
  EXPECT_TRUE(GeometryClasses().Contains(&GeoUnknownClass()));
  EXPECT_EQ(GeometryClasses().GetClassByName("TNoSuchThing"), &GeoUnknownClass());
  TGeoUnknown Unknown;
  EXPECT_EQ(Unknown.EntityName(), "Unknown Data");
  EXPECT_EQ(Unknown.GetData(), nullptr);
  EXPECT_FALSE(Unknown.RequiresPurge());
  EXPECT_FALSE(Unknown.Style().Contains(gsCopy));
}

TEST_F(GeoFileTest, UnknownBlockIsKeptAndSavedBackLineForLine) {
  const std::string Block = "[TNoSuchThing]\r\n  Alpha = 1  \r\nBeta\r\n\tGamma=3\r\n\r\n";
  TConsoleLines Console;
  TGeometryList L;
  L.LoadFromFile(WriteText("in.geo", Block));
  ASSERT_EQ(L.Count(), 1);
  auto* Unknown = dynamic_cast<TGeoUnknown*>(L.First());
  ASSERT_NE(Unknown, nullptr);
  EXPECT_EQ(Unknown->Objectname(), "TNoSuchThing");
  EXPECT_EQ(Unknown->Lines(), (std::vector<std::string>{"  Alpha = 1  ", "Beta", "\tGamma=3"}));
  EXPECT_EQ(Console.Lines, (std::vector<std::string>{"Warning: Unknown Object loaded TNoSuchThing, object will be stored"}));

  L.SaveToFile(PathOf("out.geo"));
  EXPECT_EQ(ReadFile(PathOf("out.geo")), Block + VersionLine());
}

TEST_F(GeoFileTest, UnknownBlockEndsAtItsFirstEmptyLine) {
  TConsoleLines Console;
  TGeometryList L;
  L.LoadFromFile(WriteText("in.geo", "[TNoSuchThing]\r\nA\r\n\r\nB\r\nC\r\n[TKeyedEntity]\r\n7 8 9\r\nName=K\r\n\r\n"));
  ASSERT_EQ(L.Count(), 2);
  EXPECT_EQ(static_cast<TGeoUnknown*>(L.First())->Lines(), std::vector<std::string>{"A"});
  auto* K = dynamic_cast<TKeyedEntity*>(L.Last());
  ASSERT_NE(K, nullptr);
  EXPECT_EQ(K->Data, "7 8 9");
  EXPECT_EQ(K->GetName(), "K");
}

TEST_F(GeoFileTest, TagsFindTheirClassInAnyLetterCase) {
  TGeometryList L;
  L.LoadFromFile(WriteText("in.geo", "  [tkeyedENTITY]  \r\n4 5 6\r\n\r\n"));
  ASSERT_EQ(L.Count(), 1);
  EXPECT_NE(dynamic_cast<TKeyedEntity*>(L.First()), nullptr);
}

// An "[End Group]" that no group opened closes nothing: the blocks after it are read all the same.
TEST_F(GeoFileTest, TopLevelEndGroupClosesNothing) {
  TGeometryList L;
  L.LoadFromFile(WriteText("in.geo", "[TKeyedEntity]\r\n1\r\nName=A\r\n\r\n[end group]\r\n"
                                     "[TKeyedEntity]\r\n2\r\nName=B\r\n\r\n"));
  EXPECT_EQ(Names(L), (std::vector<std::string>{"A", "B"}));
}

// A block of a kind this program does not know that carries member blocks up to an "[End Group]"
// keeps them, and the blocks after it are read; the file saves back byte for byte. A closed group
// among the members ends with its own "[End Group]".
TEST_F(GeoFileTest, AnUnknownBlockWithMembersUpToEndGroupIsKeptWhole) {
  const std::string Text = "[TKeyedEntity]\r\n0\r\nName=Before\r\n\r\n"
                           "[TFutureGroup]\r\nName=Wall1\r\nKind=Future\r\n\r\n"
                           "[TKeyedEntity]\r\n1\r\nName=Member\r\n\r\n"
                           "[TClosedGroup]\r\nName=Inner\r\nNumParameters=0\r\n\r\n"
                           "[TKeyedEntity]\r\n2\r\nName=Deep\r\n\r\n[End Group]\r\n\r\n"
                           "[End Group]\r\n\r\n"
                           "[TKeyedEntity]\r\n3\r\nName=After\r\n\r\n";
  TConsoleLines Console;
  TGeometryList L;
  L.LoadFromFile(WriteText("in.geo", Text));
  ASSERT_EQ(L.Count(), 3);
  EXPECT_EQ(L.First()->GetName(), "Before");
  auto* Unknown = dynamic_cast<TGeoUnknown*>(L.GetObject(1));
  ASSERT_NE(Unknown, nullptr);
  EXPECT_EQ(Unknown->BlockName(), "Wall1");
  ASSERT_FALSE(Unknown->MemberLines().empty());
  EXPECT_EQ(Unknown->MemberLines().back(), "[End Group]");
  EXPECT_EQ(L.Last()->GetName(), "After");
  L.SaveToFile(PathOf("out.geo"));
  EXPECT_EQ(ReadFile(PathOf("out.geo")), Text + VersionLine());
}

// Inside a block's lines, a line that looks like a header or an "[End Group]" is the block's data:
// it neither opens nor closes a group, so the members an unknown block carries, and the file
// saved again, stay as they were (a file saved once was read differently the second time).
TEST_F(GeoFileTest, HeaderLikeLinesInsideABlockOpenAndCloseNoGroup) {
  const std::string Text = "[TFutureGroup]\r\nName=Wall1\r\n  [TClosedGroup]\r\n\r\n"
                           "[TKeyedEntity]\r\n1\r\nName=Member\r\n\r\n"
                           "[End Group]\r\n\r\n"
                           "[TKeyedEntity]\r\n3\r\nName=After\r\n\r\n";
  TConsoleLines Console;
  TGeometryList L;
  L.LoadFromFile(WriteText("in.geo", Text));
  ASSERT_EQ(L.Count(), 2);
  auto* Unknown = dynamic_cast<TGeoUnknown*>(L.First());
  ASSERT_NE(Unknown, nullptr);
  ASSERT_FALSE(Unknown->MemberLines().empty());
  EXPECT_EQ(Unknown->MemberLines().front(), "[TKeyedEntity]");
  EXPECT_EQ(L.Last()->GetName(), "After");
  L.SaveToFile(PathOf("out.geo"));
  EXPECT_EQ(ReadFile(PathOf("out.geo")), Text + VersionLine());
}

// An old group block that ends before its kind line (the second after its header) is no closed
// group: the "[End Group]" after it is a stray one that closes nothing, and the block after that
// keeps the members it carries when the file saved once is read again (they went to the document
// the second time; a fuzz finding).
TEST_F(GeoFileTest, AnOldGroupEndingBeforeItsKindLineOpensNoGroup) {
  const std::string Text = "[TGroup]\r\nName=G\r\n\r\n[End Group]\r\n"
                           "[TFutureGroup]\r\nName=Wall1\r\n\r\n"
                           "[TKeyedEntity]\r\n1\r\nName=Member\r\n\r\n[End Group]\r\n\r\n";
  TConsoleLines Console;
  TGeometryList L;
  L.LoadFromFile(WriteText("in.geo", Text));
  L.SaveToFile(PathOf("once.geo"));
  const std::string Once = ReadFile(PathOf("once.geo"));
  EXPECT_EQ(Once, "[TGroup]\r\nName=G\r\n\r\n[TFutureGroup]\r\nName=Wall1\r\n\r\n"
                  "[TKeyedEntity]\r\n1\r\nName=Member\r\n\r\n[End Group]\r\n\r\n" + VersionLine());
  TGeometryList Again;
  Again.LoadFromFile(PathOf("once.geo"));
  ASSERT_EQ(Again.Count(), 2);
  auto* Carrier = dynamic_cast<TGeoUnknown*>(Again.Last());
  ASSERT_NE(Carrier, nullptr);
  EXPECT_EQ(Carrier->BlockName(), "Wall1");
  EXPECT_FALSE(Carrier->MemberLines().empty());
  Again.SaveToFile(PathOf("twice.geo"));
  EXPECT_EQ(ReadFile(PathOf("twice.geo")), Once);
}

TEST_F(GeoFileTest, NewerVersionLineIsAnnouncedOncePerLineAndTheFileStillLoads) {
  struct Case {
    std::string Version;
    bool Newer;
  };
  const std::vector<Case> Cases = {
      {ProgramVersionWith(0, 1), true},   {ProgramVersionWith(1, 1), true},
      {ProgramVersionWith(3, 1), true},   {ProgramVersionWith(2, 1), false}, // the third is not compared
      {ProgramVersionWith(1, -1), false}, {GetVersionInfoValue(2), false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Version);
    HeadlessPlatformServices().Messages.clear();
    TGeometryList L;
    L.LoadFromFile(WriteText("in.geo", "[TKeyedEntity]\r\n1\r\n\r\n$HULVANEVERSION  " + C.Version + " \r\n"));
    EXPECT_EQ(L.Count(), 1);
    if (C.Newer)
      EXPECT_EQ(HeadlessPlatformServices().Messages,
                std::vector<std::string>{"This file was written using a more recent version of hulvane (" + C.Version + ")"});
    else
      EXPECT_TRUE(HeadlessPlatformServices().Messages.empty());
  }

  HeadlessPlatformServices().Messages.clear();
  TGeometryList Twice;
  const std::string Line = "$HULVANEVERSION " + ProgramVersionWith(0, 1) + "\r\n";
  Twice.LoadFromFile(WriteText("twice.geo", Line + "[TKeyedEntity]\r\n1\r\n\r\n" + Line));
  EXPECT_EQ(HeadlessPlatformServices().Messages.size(), 2u);
  EXPECT_EQ(Twice.Count(), 1);

  HeadlessPlatformServices().Messages.clear();
  TGeometryList None;
  None.LoadFromFile(WriteText("none.geo", "[TKeyedEntity]\r\n1\r\n\r\n"));
  EXPECT_TRUE(HeadlessPlatformServices().Messages.empty());
}

TEST_F(GeoFileTest, SavedFileHasBlocksInListOrderThenTheVersionLineWithCRLF) {
  TGeometryList L;
  TKeyedEntity* Hull = AddKeyed(L, "Hull");
  Hull->SetColor(0x0000FF);
  AddKeyed(L, "Deck")->SetVisible(vmHide);
  AddKeyed(L, "");
  L.SaveToFile(PathOf("out.geo"));
  EXPECT_EQ(ReadFile(PathOf("out.geo")), "[TKeyedEntity]\r\n1 2 3\r\nName=Hull\r\nColor=clRed\r\n\r\n"
                                         "[TKeyedEntity]\r\n1 2 3\r\nName=Deck\r\nVisible=vmHide\r\n\r\n"
                                         "[TKeyedEntity]\r\n1 2 3\r\n\r\n" +
                                             VersionLine());
}

TEST_F(GeoFileTest, SharedKeysRoundTripAndFollowTheReadingRules) {
  TGeometryList L;
  TKeyedEntity* E = AddKeyed(L, "Rumpf Ä–Ω");
  E->SetColor(0x123456);
  E->SetVisible(vmBoundsBox);
  L.SaveToFile(PathOf("utf8.geo"));
  TGeometryList Back;
  Back.LoadFromFile(PathOf("utf8.geo"));
  ASSERT_EQ(Back.Count(), 1);
  EXPECT_EQ(Back.First()->GetName(), "Rumpf Ä–Ω");
  EXPECT_TRUE(Back.First()->HasColor());
  EXPECT_EQ(Back.First()->Color(), 0x123456);
  EXPECT_EQ(Back.First()->Visible(), vmBoundsBox);

  // Keys in any case, blanks around key and value, LF line ends, unknown keys handed on, the
  // first line without a key ending the keys.
  const std::string Long(300, 'x');
  TGeometryList Rules;
  Rules.LoadFromFile(WriteText("rules.geo", "[TKeyedEntity]\n1\n  nAmE =  Stern  \ncolor=$00FF0000\nVISIBLE= VMHIDE\n"
                                            "DrawOutline=TRUE\nnot a key\nName=Ignored\n\n"
                                            "[TKeyedEntity]\n2\nName=" +
                                                Long + "\n"));
  ASSERT_EQ(Rules.Count(), 2);
  auto* R = static_cast<TKeyedEntity*>(Rules.First());
  EXPECT_EQ(R->GetName(), "Stern");
  EXPECT_EQ(R->Color(), 0xFF0000);
  EXPECT_EQ(R->Visible(), vmHide);
  EXPECT_EQ(R->OtherKeys, std::vector<std::string>{"DrawOutline|TRUE"});
  EXPECT_EQ(Rules.Last()->GetName(), std::string(255, 'x'));
}

TEST_F(GeoFileTest, KeyLinesAreSplitByTheReadingRules) {
  struct Case {
    std::string Line;
    bool IsKey;
    std::string Key, Value;
  };
  std::string Accented;
  for (int I = 0; I < 300; ++I) Accented += "é";
  const std::vector<Case> Cases = {
      {"Name=Hull", true, "Name", "Hull"},
      {"  Name  =  Two words  ", true, "Name", "Two words"},
      {"Expr=a=b", true, "Expr", "a=b"},
      {"Empty=", true, "Empty", ""},
      {"no key here", false, "", ""},
      {"", false, "", ""},
      {"  = value", false, "", ""},
      {"Long=" + Accented, true, "Long", Accented.substr(0, 2 * 255)}, // characters, not bytes
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Line);
    const std::optional<TGeoKeyValue> K = SplitGeoKeyLine(C.Line);
    ASSERT_EQ(K.has_value(), C.IsKey);
    if (!K) continue;
    EXPECT_EQ(K->Key, C.Key);
    EXPECT_EQ(K->Value, C.Value);
  }
  EXPECT_TRUE(SplitGeoKeyLine("NAME=x")->Is("Name"));
  EXPECT_EQ(TextToVisibility("vmrender"), vmRender);
  EXPECT_EQ(TextToVisibility("shown"), vmShow);
  EXPECT_EQ(VisibilityToText(vmShow), "vmShow");
  EXPECT_TRUE(GeoTextIsTrue(" true "));
  EXPECT_FALSE(GeoTextIsTrue("1"));
}

TEST_F(GeoFileTest, NameBreaksAreNotWrittenIntoTheBlock) {
  TGeometryList L;
  AddKeyed(L, "Two\r\nLines");
  AddKeyed(L, "After");
  L.SaveToFile(PathOf("out.geo"));
  TGeometryList Back;
  Back.LoadFromFile(PathOf("out.geo"));
  EXPECT_EQ(Names(Back), (std::vector<std::string>{"Two  Lines", "After"}));
}

TEST_F(GeoFileTest, BlocksOfTheSameNameLoadWithIncrementedNames) {
  TGeometryList L;
  L.LoadFromFile(WriteText("in.geo", "[TKeyedEntity]\r\n1\r\nName=Frame\r\n\r\n[TKeyedEntity]\r\n2\r\nName=Frame\r\n\r\n"));
  EXPECT_EQ(Names(L), (std::vector<std::string>{"Frame", "Frame1"}));
}

TEST_F(GeoFileTest, LoadingReplacesTheEntitiesInOneUpdate) {
  TRecordingList L;
  AddEntity(L, "Old");
  L.Messages.clear();
  L.LoadFromFile(WriteText("in.geo", "[TKeyedEntity]\r\n1\r\nName=Old\r\n\r\n[TKeyedEntity]\r\n2\r\nName=New\r\n\r\n"));
  // The old entity is gone before the new ones are named.
  EXPECT_EQ(Names(L), (std::vector<std::string>{"Old", "New"}));
  EXPECT_EQ(L.Count("TGeoListChange"), 1);
  EXPECT_FALSE(L.Updating());
  for (TGeometry* G : L) EXPECT_FALSE(G->Invalidated());
}

TEST_F(GeoFileTest, ImportAddsAfterThePresentEntities) {
  TGeometryList L;
  AddKeyed(L, "Hull");
  L.ImportfromFile(WriteText("in.geo", "[TKeyedEntity]\r\n1\r\nName=Hull\r\n\r\n[TKeyedEntity]\r\n2\r\nName=Deck\r\n\r\n"));
  EXPECT_EQ(Names(L), (std::vector<std::string>{"Hull", "Hull1", "Deck"}));
}

TEST_F(GeoFileTest, AFailedLoadOrImportLeavesTheListAsItWas) {
  const std::vector<std::pair<std::string, std::string>> BadFiles = {
      {"bad-block.geo", "[TKeyedEntity]\r\n1\r\nName=New\r\n\r\n[TKeyedEntity]\r\nFAIL\r\n\r\n"},
      {"bad-colour.geo", "[TKeyedEntity]\r\n1\r\nName=New\r\nColor=purplish\r\n\r\n"},
      {"bad-version.geo", "[TKeyedEntity]\r\n1\r\nName=New\r\n\r\n$HULVANEVERSION 10.x\r\n"},
  };
  for (const auto& [Name, Text] : BadFiles) {
    SCOPED_TRACE(Name);
    const std::string Path = WriteText(Name, Text);
    TRecordingList L;
    TPointEntity* A = AddEntity(L, "A");
    TPointEntity* B = AddEntity(L, "New");
    for (bool Import : {false, true}) {
      EXPECT_THROW(Import ? L.ImportfromFile(Path) : L.LoadFromFile(Path), Exception);
      ASSERT_EQ(L.Count(), 2);
      EXPECT_EQ(L.GetObject(0), A);
      EXPECT_EQ(L.GetObject(1), B);
      EXPECT_EQ(Names(L), (std::vector<std::string>{"A", "New"}));
      EXPECT_EQ(A->Owner(), &L);
      EXPECT_FALSE(L.Updating());
    }
  }
  // The reader's message gains the file and the number of the line it failed in, for a load and
  // an import alike (a last line without its end counts too).
  WriteText("bad-last.geo", "[TKeyedEntity]\n1\nColor=purplish");
  const struct {
    const char* File;
    const char* Message;
    int Line;
  } Located[] = {{"bad-colour.geo", "Invalid colour in line \"Color=purplish\"", 4},
                 {"bad-block.geo", "Keyed entity: unreadable data line", 6},
                 {"bad-last.geo", "Invalid colour in line \"Color=purplish\"", 3}};
  for (const auto& Case : Located)
    for (bool Import : {false, true}) {
      const std::string Expected = Format("%s (%s, line %d)", Case.Message, PathOf(Case.File), Case.Line);
      EXPECT_EQ(MessageOf([&] {
                  TGeometryList L;
                  Import ? L.ImportfromFile(PathOf(Case.File)) : L.LoadFromFile(PathOf(Case.File));
                }),
                Expected);
    }

  TGeometryList L;
  AddKeyed(L, "Kept");
  EXPECT_THROW(L.LoadFromFile(PathOf("missing.geo")), EInOutError);
  EXPECT_THROW(L.ImportfromFile(PathOf("")), EInOutError);
  EXPECT_EQ(Names(L), std::vector<std::string>{"Kept"});
}

TEST_F(GeoFileTest, AnEntityThatFailsToSaveDoesNotStopTheOthers) {
  TGeometryList L;
  AddKeyed(L, "A");
  AddKeyed(L, "B")->SaveFailure = 1;
  AddKeyed(L, "C")->SaveFailure = 1;
  AddKeyed(L, "D");
  ExpectMessage("Keyed entity B cannot be saved", [&] { L.SaveToFile(PathOf("out.geo")); });
  // All other blocks are there, no half block and no version line.
  EXPECT_EQ(ReadFile(PathOf("out.geo")), "[TKeyedEntity]\r\n1 2 3\r\nName=A\r\n\r\n[TKeyedEntity]\r\n1 2 3\r\nName=D\r\n\r\n");

  std::ostringstream Stream;
  ExpectMessage("Keyed entity B cannot be saved", [&] { L.WriteDataToFile(Stream); });
  // The blocks as the entities wrote them; saving to a file makes every line end in CR LF.
  EXPECT_EQ(Stream.str(), "[TKeyedEntity]\r\n1 2 3\nName=A\r\n\r\n[TKeyedEntity]\r\n1 2 3\nName=D\r\n\r\n");
}

TEST_F(GeoFileTest, AFailedWriteLeavesThePreviousFileIntact) {
  const std::string Target = WriteText("doc.geo", "previous contents");
  TGeometryList L;
  AddKeyed(L, "A");
  AddKeyed(L, "B")->SaveFailure = 2;
  EXPECT_THROW(L.SaveToFile(Target), int);
  EXPECT_EQ(ReadFile(Target), "previous contents");
  EXPECT_EQ(FolderFiles(), std::vector<std::string>{"doc.geo"});

  // A target that cannot be replaced (a folder) and one whose folder is missing.
  std::filesystem::create_directory(Folder / "sub.geo");
  TGeometryList Fine;
  AddKeyed(Fine, "A");
  EXPECT_THROW(Fine.SaveToFile(PathOf("sub.geo")), EInOutError);
  EXPECT_TRUE(std::filesystem::is_directory(Folder / "sub.geo"));
  EXPECT_THROW(Fine.SaveToFile(PathOf("nowhere/doc.geo")), EInOutError);
  EXPECT_EQ(FolderFiles(), (std::vector<std::string>{"doc.geo", "sub.geo"}));

  // A successful save replaces the file and keeps its permissions.
  std::filesystem::permissions(Target, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  Fine.SaveToFile(Target);
  EXPECT_EQ(ReadFile(Target), "[TKeyedEntity]\r\n1 2 3\r\nName=A\r\n\r\n" + VersionLine());
  EXPECT_EQ(std::filesystem::status(Target).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  EXPECT_EQ(FolderFiles(), (std::vector<std::string>{"doc.geo", "sub.geo"}));
}

// A file holding "INF" or "NAN" could not be read back: an entity with a number that is not
// finite is refused by name and the file on disk stays as it was, nothing written beside it.
TEST_F(GeoFileTest, ANumberThatIsNotFiniteIsRefusedAtSaveAndThePreviousFileKept) {
  for (const double Bad : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN()}) {
    const std::string Target = WriteText("doc.geo", "previous contents");
    TGeometryList L;
    AddKeyed(L, "A")->Number = 1.5;
    AddKeyed(L, "Keel")->Number = Bad;
    AddKeyed(L, "C");
    ExpectMessage("Keel holds a number that is not finite and cannot be saved", [&] { L.SaveToFile(Target); });
    EXPECT_EQ(ReadFile(Target), "previous contents");
    EXPECT_EQ(FolderFiles(), std::vector<std::string>{"doc.geo"});
  }
}

// A file made read-only is not replaced through the temporary file and the rename, which need
// only the folder's permission; its contents and mode stay, and nothing is left beside it.
// The temporary files that a save killed part-way left beside the document go at the next open or
// save of that document: those of processes that no longer run. Those of a running program, of
// another document or of another pattern stay.
TEST_F(GeoFileTest, TemporaryFilesOfAnInterruptedSaveGoAtTheNextOpenOrSave) {
  const pid_t Dead = ::fork();
  if (Dead == 0) ::_exit(0);
  ASSERT_GT(Dead, 0);
  ::waitpid(Dead, nullptr, 0);
  const std::string Stray = "doc.geo." + std::to_string(Dead) + "-1.tmp";
  const std::string Running = "doc.geo." + std::to_string(::getppid()) + "-1.tmp";
  const std::vector<std::string> Kept = {"doc.geo.12x-1.tmp", "doc.geo.tmp", "other.geo." + std::to_string(Dead) + "-1.tmp",
                                         Running};
  TGeometryList L;
  AddKeyed(L, "A");
  L.SaveToFile(PathOf("doc.geo"));
  for (const bool Open : {true, false}) {
    SCOPED_TRACE(Open ? "open" : "save");
    WriteText(Stray, "half a document");
    for (const std::string& K : Kept) WriteText(K, "not ours to remove");
    if (Open) {
      TGeometryList Back;
      Back.LoadFromFile(PathOf("doc.geo"));
    } else {
      L.SaveToFile(PathOf("doc.geo"));
    }
    std::vector<std::string> Expected = Kept;
    Expected.push_back("doc.geo");
    std::sort(Expected.begin(), Expected.end());
    EXPECT_EQ(FolderFiles(), Expected);
  }
}

TEST_F(GeoFileTest, AReadOnlyFileIsNotReplaced) {
  namespace fs = std::filesystem;
  const std::string Target = WriteText("doc.geo", "previous contents");
  const fs::perms ReadOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  fs::permissions(Target, ReadOnly);
  TGeometryList L;
  AddKeyed(L, "A");
  ExpectMessage(Target + " is read-only", [&] { L.SaveToFile(Target); });
  EXPECT_EQ(ReadFile(Target), "previous contents");
  EXPECT_EQ(fs::status(Target).permissions() & fs::perms::all, ReadOnly);
  EXPECT_EQ(FolderFiles(), std::vector<std::string>{"doc.geo"});
}

TEST_F(GeoFileTest, SavingShowsTheHourglassAndPutsTheCursorBack) {
  TGeometryList L;
  TKeyedEntity* E = AddKeyed(L, "A");
  E->SaveFailure = 2;
  PlatformServices().SetScreenCursor(TCursorShape::crDefault);
  EXPECT_THROW(L.SaveToFile(PathOf("out.geo")), int);
  EXPECT_EQ(PlatformServices().ScreenCursor(), TCursorShape::crDefault);
}

TEST_F(GeoFileTest, ThousandsOfBlocksOfOneNameLoadAsTheSeriesAndSaveSoByteForByte) {
  // Every block after the first takes the next number of the name's series, also when the file
  // names some of the series itself ("Dup2" comes after the second "Dup" has taken it).
  std::string Text;
  std::vector<std::string> Expected;
  for (int I = 0; I < 4000; ++I) Text += "[TKeyedEntity]\r\n" + std::to_string(I) + "\r\nName=Dup\r\n\r\n";
  Text += "[TKeyedEntity]\r\nx\r\nName=DUP2\r\n\r\n";
  Expected.push_back("Dup");
  for (int I = 1; I < 4000; ++I) Expected.push_back("Dup" + std::to_string(I));
  Expected.push_back("DUP4000");
  TGeometryList L;
  L.LoadFromFile(WriteText("in.geo", Text));
  ASSERT_EQ(Names(L), Expected);
  L.SaveToFile(PathOf("out.geo"));
  std::string Saved;
  for (size_t I = 0; I < Expected.size(); ++I)
    Saved += "[TKeyedEntity]\r\n" + (I + 1 < Expected.size() ? std::to_string(I) : std::string("x")) +
             "\r\nName=" + Expected[I] + "\r\n\r\n";
  std::ifstream F(PathOf("out.geo"), std::ios::binary);
  std::stringstream Bytes;
  Bytes << F.rdbuf();
  EXPECT_EQ(Bytes.str(), Saved + VersionLine());
  // Imported beside themselves, they go on with the series.
  L.ImportfromFile(PathOf("out.geo"));
  ASSERT_EQ(L.Count(), 8002);
  EXPECT_EQ(L.GetObject(4001)->GetName(), "Dup4001");
  EXPECT_EQ(L.Last()->GetName(), "DUP8001");
}
