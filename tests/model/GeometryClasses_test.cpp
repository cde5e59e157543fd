/*
 * Checks how a TGeometryClasses registry finds the class of an entity and passes requests on to
 * the classes registered in it: naming, cloning, multi-selection, menus, script commands and macro
 * lines. Most tests fill a registry of their own with small stub classes, whose fixed answers and
 * counters show which class was asked and in what order. Registration order matters throughout,
 * since lookups and script commands stop at the first class that fits. Only the registration test
 * works on the global registry, which outlives it.
 */
#include "model/GeometryClasses.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "foundation/TestSupport.h"
#include "model/ModelFixtures.h"
#include "script/MacroFile.h"
#include "script/Parser.h"

using namespace hulvane;
using namespace hulvane::testing;

namespace {

// Classes of a registry of the test's own; each answers the class-level requests its way.
class TJoinableClass : public TGeometryClassOf<TPointEntity> {
public:
  // Mutable because the registry calls its classes through const methods; the count shows whether
  // a request got through.
  mutable int Created = 0;
  bool HasMultiSelectOperation(TGeometryList&) const override { return true; }
  bool CreateMultiSelectOperation(TOpenGLView*, TGeometryList&) const override {
    ++Created;
    return true;
  }
};

class TTaggedClass : public TGeometryClassOf<TSurfaceEntity> {
public:
  std::string DataClassName() const override { return "TBSplineSurface"; }
  void PopUpMenu(TGMenuItem& SubMenu, TGeometryList& GeoList) const override {
    SubMenu.Add(CreateGeoMenuItem("Surface item", &GeoList, nullptr));
  }
};

class TUnknownClass : public TGeometryClassOf<TGeometry> {
public:
  // The leading space stands where other tags have their T, so that dropping the first character
  // leaves the whole name.
  std::string DataClassName() const override { return " Unknown Data"; }
};

} // namespace

// The first character is dropped and a space is put where a small letter meets a capital. A run of
// capitals stays together, so TGeoCNCurve gives "Geo CNCurve". A single character or an empty tag
// comes back unchanged.
TEST(GeometryClasses, EntityNamesComeFromTheBlockTag) {
  EXPECT_EQ(EntityNameOf("TBSplineSurface"), "BSpline Surface");
  EXPECT_EQ(EntityNameOf(" Unknown Data"), "Unknown Data");
  EXPECT_EQ(EntityNameOf("TGeoCNCurve"), "Geo CNCurve");
  EXPECT_EQ(EntityNameOf("X"), "X");
  EXPECT_EQ(EntityNameOf(""), "");
  EXPECT_EQ(TUnknownClass().EntityName(), "Unknown Data");
  EXPECT_EQ(GeometryBaseClass().EntityName(), "");
  EXPECT_EQ(GeometryBaseClass().IconIndex(), 40);
}

TEST(GeometryClasses, LookupsTakeTheFirstHitInRegistrationOrder) {
  TGeometryClasses Registry;
  const TTaggedClass Tagged;
  const TPointEntityClass Points;
  const TUnknownClass Unknown;
  Registry.Add(&Tagged);
  Registry.Add(&Points);
  // Names are matched without regard to case.
  EXPECT_EQ(Registry.GetClassByName("tbsplinesurface"), &Tagged);
  EXPECT_EQ(Registry.GetClassByName("TNothing"), nullptr);
  // From here on a failed lookup by name, or by an index beyond the two registered classes, gives
  // this fallback instead of null. It is not a member of the registry, and FindClassReference
  // still answers null for an entity that no class fits.
  Registry.SetUnknownClass(&Unknown);
  EXPECT_EQ(Registry.GetClassByName("TNothing"), &Unknown);
  EXPECT_EQ(Registry.GetClass(5), &Unknown);
  TSurfaceEntity Surface;
  TPointEntity Point;
  // The surface entity is also a point entity: the earlier registration wins.
  EXPECT_EQ(Registry.FindClassReference(Surface)->GeometryClass(), &Tagged);
  EXPECT_EQ(Registry.FindClassReference(Point)->GeometryClass(), &Points);
  EXPECT_TRUE(Registry.Contains(&Points));
  EXPECT_FALSE(Registry.Contains(&Unknown));
  TGeometry Plain;
  EXPECT_EQ(Registry.FindClassReference(Plain), nullptr);
}

// Two conditions are tested one at a time: first a registered entity loses gsCopy, then an entity
// with gsCopy has no registered class. Either one alone is enough for Clone to return null.
TEST(GeometryClasses, CloneMakesAnUnownedCopyOnlyOfCopyableRegisteredEntities) {
  TGeometryClasses Registry;
  const TPointEntityClass Points;
  Registry.Add(&Points);
  TPointEntity E;
  E.SetName("A");
  E.AddPoint(1, 2, 3);
  std::unique_ptr<TGeometry> Copy = Registry.Clone(E);
  ASSERT_NE(Copy, nullptr);
  EXPECT_EQ(Copy->ClassName(), "TPointEntity");
  EXPECT_EQ(Copy->GetName(), "A");
  EXPECT_EQ(Copy->Owner(), nullptr);
  EXPECT_DOUBLE_EQ(Copy->GetPointObject(0)->Z, 3);
  E.FStyle.Exclude(gsCopy);
  EXPECT_EQ(Registry.Clone(E), nullptr);
  TGeometry Unregistered;
  Unregistered.SetStyle(TGeomStyles{gsCopy});
  EXPECT_EQ(Registry.Clone(Unregistered), nullptr);
}

// The stub class accepts any list, so the refusal with one entity selected comes from the registry
// itself, which must not pass the request on until a second one is selected.
TEST(GeometryClasses, MultiSelectOperationsNeedTwoSelectedEntities) {
  TGeometryClasses Registry;
  const TJoinableClass Joinable;
  Registry.Add(&Joinable);
  TRecordingList L;
  AddEntity(L, "A")->SetSelected(true);
  AddEntity(L, "B");
  EXPECT_FALSE(Registry.HasMultiSelectOperation(L));
  Registry.CreateMultiSelectOperation(nullptr, L);
  EXPECT_EQ(Joinable.Created, 0);
  L.GetObject(1)->SetSelected(true);
  EXPECT_TRUE(Registry.HasMultiSelectOperation(L));
  Registry.CreateMultiSelectOperation(nullptr, L);
  EXPECT_EQ(Joinable.Created, 1);
}

TEST(GeometryClasses, BaseClassOperationsRaiseOrAnswerNeutrally) {
  TRecordingList L;
  const TPointEntityClass Points;
  ExpectMessage("TGeometry.CreateEntity - Not implemented for TPointEntity", [&] { Points.CreateEntity(L); });
  ExpectMessage("TGeometry.CreateMultiSelectOperation - MultiSelect not available",
                [&] { Points.CreateMultiSelectOperation(nullptr, L); });
  EXPECT_FALSE(Points.HasMultiSelectOperation(L));
}

// Only the tagged class adds a menu item, so one item is expected from two classes, and it must
// carry the list it was made for.
TEST(GeometryClasses, PopupMenuAndQuerySelectionVisitEveryClass) {
  TGeometryClasses Registry;
  const TTaggedClass Tagged;
  const TPointEntityClass Points;
  Registry.Add(&Tagged);
  Registry.Add(&Points);
  TRecordingList L;
  TGMenuItem SubMenu;
  Registry.PopupMenu(SubMenu, L);
  ASSERT_EQ(SubMenu.Count(), 1);
  EXPECT_EQ(SubMenu.Items(0)->FList, &L);

  AddEntity(L, "A");
  auto Surface = std::make_unique<TSurfaceEntity>();
  Surface->AddPoint(0, 0, 0);
  Surface->AddPoint(1, 1, 0);
  L.Add(std::move(Surface));
  // Nothing is selected yet, so both counts are zero although the list holds an entity for each
  // class.
  Registry.QuerySelection(L);
  EXPECT_EQ(Registry.GetClassReference(0)->SelectionCount(), 0);
  EXPECT_EQ(Registry.GetClassReference(1)->SelectionCount(), 0);
  L.SelectAll();
  // Added after SelectAll, so it stays unselected and must not be counted.
  AddEntity(L, "C");
  Registry.QuerySelection(L);
  EXPECT_EQ(Registry.GetClassReference(0)->SelectionCount(), 1);
  // The selected surface is also a point entity; counting it under both classes would give 2 here.
  // It counts only for the first class that fits, leaving "A" for this one.
  EXPECT_EQ(Registry.GetClassReference(1)->SelectionCount(), 1);
}

TEST(GeometryClasses, ListWritesEveryClassOnTheConsole) {
  // Collects the console output, so it has to exist before List writes.
  TConsoleLines Console;
  TGeometryClasses Registry;
  const TTaggedClass Tagged;
  Registry.Add(&Tagged);
  Registry.List();
  EXPECT_EQ(Console.Lines, (std::vector<std::string>{"Currently Supported Entities:-",
                                                      " TSurfaceEntity Implementing TBSplineSurface"}));
}

TEST(GeometryClasses, RegistrationAddsAClassOnce) {
  const int Before = GeometryClasses().Count();
  RegisterTestEntityClasses();
  RegisterTestEntityClasses();
  // Other tests in the same process may have registered these classes already, so the count may
  // grow by anything from none to two, but the second call must add nothing.
  EXPECT_LE(GeometryClasses().Count(), Before + 2);
  EXPECT_TRUE(GeometryClasses().Contains(&PointEntityClass));
  TPointEntity E;
  ASSERT_NE(E.GeometryClassReference(), nullptr);
  EXPECT_EQ(E.GeometryClassReference()->GeometryClass(), &PointEntityClass);
}

namespace {

// Answers every script command with its own number, or only looks at it.
class TAnsweringClass : public TGeometryClassOf<TPointEntity> {
public:
  TAnsweringClass(int AAnswer, bool AAnswers) : Answer(AAnswer), Answers(AAnswers) {}
  mutable int Asked = 0;
  int Answer;
  bool Answers;
  void EvaluateClass(TCommand& ACommand, TGeometryList&) const override {
    ++Asked;
    // Returning a value marks the command as processed, and that ends the registry's search.
    if (Answers) ACommand.Return(static_cast<int32_t>(Answer));
  }
};

} // namespace

// Silent is asked but leaves the command open, so First is asked next; its answer means that
// Second never sees the command.
TEST(GeometryClasses, AScriptCommandIsEvaluatedByTheFirstClassThatProcessesIt) {
  TGeometryClasses Registry;
  const TAnsweringClass Silent(0, false), First(1, true), Second(2, true);
  Registry.Add(&Silent);
  Registry.Add(&First);
  Registry.Add(&Second);
  TRecordingList L;
  TCommandInstance Command("Hull.Count", nullptr);
  Registry.Evaluate(Command, L);
  EXPECT_TRUE(Command.Processed());
  EXPECT_EQ(Silent.Asked, 1);
  EXPECT_EQ(First.Asked, 1);
  EXPECT_EQ(Second.Asked, 0);
}

namespace {

// Reads any macro line it is offered, and declares the blocks it was given.
class TMacroReadingClass : public TGeometryClassOf<TPointEntity> {
public:
  explicit TMacroReadingClass(std::vector<std::string> ABlocks) : Blocks(std::move(ABlocks)) {}
  std::vector<std::string> Blocks;
  mutable std::vector<std::string> Read;
  std::vector<std::string> MacroBlocks() const override { return Blocks; }
  // Accepts whatever it is offered, so a line that goes unread was held back by the registry and
  // not refused here.
  bool ProcessMacroClass(TMacroFile& Macro, TGeometryList&) const override {
    Read.push_back(Macro.CurrentLine());
    return true;
  }
};

} // namespace

// The blocks a class declares are all the macro reader offers it, so that the list the command
// reference prints is complete: a block a class reads without declaring it is not read at all.
TEST(GeometryClasses, AMacroLineIsOfferedOnlyToTheClassThatDeclaresItsBlock) {
  TGeometryClasses Registry;
  const TMacroReadingClass Undeclared({}), Tanks({"TANK", "CMIRROR"});
  Registry.Add(&Undeclared);
  Registry.Add(&Tanks);
  TRecordingList L;
  const struct {
    const char* Line;
    bool Read;
  } Cases[] = {{"TANK Fore", true}, {"cmirror Aft", true}, {"BOX Tank", true}, {"VESSEL Fore", false}};
  for (const auto& Case : Cases) {
    const std::string File = ::testing::TempDir() + "macro_blocks.cmd";
    // The unnamed stream closes at the end of this statement, so the line is on disk before
    // LoadFromFile opens it. Each case overwrites the file of the one before.
    std::ofstream(File) << Case.Line << "\n";
    TMacroFile Macro;
    Macro.LoadFromFile(File);
    // Makes the file's line the current one, which ProcessMacro then matches and the class
    // records.
    Macro.ReadCommand();
    EXPECT_EQ(Registry.ProcessMacro(Macro, L), Case.Read) << Case.Line;
  }
  // This class was registered first and would have accepted every line, so its empty record proves
  // that it was never offered one.
  EXPECT_TRUE(Undeclared.Read.empty());
  EXPECT_EQ(Tanks.Read, (std::vector<std::string>{"TANK Fore", "cmirror Aft", "BOX Tank"}));
  EXPECT_EQ(Registry.MacroBlocks(), (std::vector<std::string>{"TANK", "CMIRROR"}));
}
