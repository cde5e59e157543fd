/*
 * Runs script lines and macro lines against entities and checks the value read, the value assigned
 * or the error recorded. The fixture's list holds one entity with fixed hydrostatics and section
 * areas and one plain point entity without them, so supported and refused requests can be
 * compared. Run evaluates a command, passes it to an entity and copies out what the entity stored
 * in it. Some tests build the command themselves, to see an alias result or to call the record
 * evaluators directly. Macro lines go through a temporary file instead, and their failures are
 * caught as messages naming that file and line.
 */
#include "model/ParseHydrostatics.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include "foundation/TestSupport.h"
#include "hydrostatics/SectionsSummary.h"
#include "hydrostatics/ZtHydro.h"
#include "model/ModelFixtures.h"
#include "script/MacroFile.h"
#include "script/Scripter.h"

using namespace hulvane;
using namespace hulvane::testing;

namespace {

// An entity with hydrostatics and section areas of fixed, recognisable values.
class THydroEntity : public TPointEntity {
public:
  static constexpr TClassDescriptor ClassInfo{"THydroEntity", &TPointEntity::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  // The two style flags announce what the entity can calculate. Without them a script line is
  // refused before the matching getter is asked, as the tests on Plain show.
  THydroEntity() {
    FStyle.Include(gsHasHydrostatics);
    FStyle.Include(gsHasSectionArea);
    // No two of these fields share a value, so a script member wired to the wrong field gives a
    // wrong number. X, Y and Z are the centre of buoyancy: LCB reads X, 4, and VCB reads Z, -0.25.
    Summary.Displacement = 12.5;
    Summary.X = 4;
    Summary.Y = 0.5;
    Summary.Z = -0.25;
    Summary.XPercent = 45;
    Summary.Lcf = 3.5;
    Summary.LcfPercent = 48;
    Summary.KMT = 2.25;
    Summary.TA = 0.75;
    for (int I = 0; I < 3; ++I) {
      TSectionSummary S;
      // Areas come to 1.5, 3 and 4.5, beams to 2, 3 and 4, and Z to 0, -0.1 and -0.2, so a reading
      // shows which index was used.
      S.Area = 1.5 * (I + 1);
      S.X = I;
      S.Y = 0;
      S.Z = -0.1 * I;
      S.Beam = 2 + I;
      Sections.Add(S);
    }
  }
  bool GetHasDesignDraught() const override { return true; }
  double GetDesignDraught() override { return Draught; }
  // Changes the draught alone. Summary keeps its fixed values, so a test can move the waterline
  // and still know what an accepted line must read.
  void SetDesignDraught(double Value) override { Draught = Value; }
  THydrostaticsSummary GetHydrostatics() override { return Summary; }
  TSectionsSummary GetSectionArea() override {
    TSectionsSummary Copy;
    Copy.Assign(Sections);
    return Copy;
  }

  THydrostaticsSummary Summary;
  TSectionsSummary Sections;
  double Draught = 1.2;
};

// What an entity made of a command line.
struct TEntityAnswer {
  bool Processed = false;
  std::string Error;
  // Stays vtUnAssigned, with Text empty and Number 0, when the command ends without a result.
  TVariableType Type = vtUnAssigned;
  std::string Text;
  // Filled for float and integer results only. For another type it stays 0, so a test expecting 0
  // must check Type as well.
  double Number = 0;
};

class EntityScriptTest : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterTestEntityClasses();
    // The lambda is called on the spot, so the list receives a unique_ptr and owns the entity.
    // Hull is a borrowed pointer, valid while the list keeps the entity, and the cast holds
    // because the lambda makes a THydroEntity.
    Hull = static_cast<THydroEntity*>(L.Add([] {
      auto E = std::make_unique<THydroEntity>();
      E->SetName("Hull");
      // From the keel at 0 to the top at 2: the design draught of 1.2 lies between.
      E->AddPoint(0, 0, 0);
      E->AddPoint(1, 1, 2);
      return E;
    }()));
    Plain = AddEntity(L, "Plain");
  }

  // Works in two stages. An error from the command's own evaluation marks the test as failed,
  // since the line itself was bad. An error set later by the entity is returned in the answer, so
  // callers can check refusals. The caller picks the entity; it is not looked up from the name in
  // the line.
  TEntityAnswer Run(TGeometry& Entity, const std::string& Line) {
    TCommandInstance Command(Line, &Parser);
    Command.Evaluate();
    EXPECT_FALSE(Command.HasError()) << Line << ": " << Command.ErrorMessage();
    Entity.Evaluate(Command);
    TEntityAnswer Answer;
    Answer.Processed = Command.Processed();
    if (Command.HasError()) Answer.Error = Command.ErrorMessage();
    if (const TVariable* R = Command.Result()) {
      Answer.Type = R->VarType();
      Answer.Text = R->AsString();
      if (R->VarType() == vtFloat || R->VarType() == vtInteger) Answer.Number = R->FloatValue();
    }
    return Answer;
  }

  // Commands take the parser's address, so it has to outlive them. As a fixture member it does,
  // because they are locals of the tests.
  TScriptParser Parser;
  TRecordingList L;
  THydroEntity* Hull = nullptr;
  TPointEntity* Plain = nullptr;
};

// A macro file whose current line is ALine.
class TOneLineMacro {
public:
  // The file name is fixed, so two instances alive at once would share one file. The tests keep
  // each instance in its own block for that reason.
  explicit TOneLineMacro(const std::string& ALine)
      : FPath(::testing::TempDir() + "entity_macro_line.mac") {
    // The unnamed stream closes at the end of this statement, so the line is on disk before
    // LoadFromFile opens the file.
    std::ofstream(FPath) << ALine << "\n";
    Macro.LoadFromFile(FPath);
    Macro.ReadCommand();
  }
  ~TOneLineMacro() { std::remove(FPath.c_str()); }
  // A copy would hold the same path, and both destructors would remove the one file.
  TOneLineMacro(const TOneLineMacro&) = delete;
  TOneLineMacro& operator=(const TOneLineMacro&) = delete;

  // The 1 is the line number: the file has a single line, and the constructor has already read it.
  std::string ErrorLine(const std::string& Message) const {
    return "Error: " + FPath + "(1): " + Message;
  }
  TMacroFile Macro;

private:
  std::string FPath;
};

} // namespace

TEST_F(EntityScriptTest, TheNameReadsQuotedAndTakesOnlyAString) {
  TEntityAnswer Read = Run(*Hull, "Hull.Name");
  EXPECT_EQ(Read.Type, vtString);
  // The script answer carries the quotes as part of its text, while GetName returns the bare name.
  EXPECT_EQ(Read.Text, "\"Hull\"");

  TEntityAnswer Renamed = Run(*Hull, "Hull.Name = \"Stern\"");
  EXPECT_TRUE(Renamed.Processed);
  EXPECT_EQ(Renamed.Error, "");
  EXPECT_EQ(Hull->GetName(), "Stern");

  // The line says Stern because the entity was renamed above. The integer is refused, not turned
  // into text, and the name stays as it was.
  TEntityAnswer Refused = Run(*Hull, "Stern.Name = 3");
  EXPECT_TRUE(Refused.Processed);
  EXPECT_EQ(Refused.Error, "Stern.Name - String value expected but Integer(TVariable) assigned");
  EXPECT_EQ(Hull->GetName(), "Stern");
}

TEST_F(EntityScriptTest, SelectedVisibleAndDesignDraughtReadAndAssign) {
  EXPECT_EQ(Run(*Hull, "Hull.Selected").Text, "FALSE");
  Run(*Hull, "Hull.Selected = True");
  EXPECT_TRUE(Hull->Selected());

  EXPECT_EQ(Run(*Hull, "Hull.Visible").Text, "TRUE");
  // Script sees the visibility as yes or no, and these three states all read as FALSE. Assigning
  // is narrower: True gives vmShow and False gives vmHide, so neither value leads to vmBoundsBox
  // or vmRender.
  for (TGeometryVisibility NotShown : {vmBoundsBox, vmRender, vmHide}) {
    Hull->FStyle.Include(gsRender);
    Hull->SetVisible(NotShown);
    EXPECT_EQ(Run(*Hull, "Hull.Visible").Text, "FALSE") << int(NotShown);
  }
  Run(*Hull, "Hull.Visible = True");
  EXPECT_EQ(Hull->Visible(), vmShow);
  Run(*Hull, "Hull.Visible = False");
  EXPECT_EQ(Hull->Visible(), vmHide);

  EXPECT_DOUBLE_EQ(Run(*Hull, "Hull.DesignDraught").Number, 1.2);
  Run(*Hull, "Hull.DesignDraught = 2");
  EXPECT_DOUBLE_EQ(Hull->Draught, 2.0) << "an integer is taken for a float";
  EXPECT_EQ(Run(*Plain, "Plain.DesignDraught").Error,
            "Entity does not presently support hydrostatic calculations");
}

TEST_F(EntityScriptTest, CapabilitiesTypeAndCopy) {
  EXPECT_EQ(Run(*Hull, "Hull.HasHydrostatics").Text, "TRUE");
  EXPECT_EQ(Run(*Plain, "Plain.HasSectionArea").Text, "FALSE");
  EXPECT_EQ(Run(*Plain, "Plain.Type").Text, "\"TPointEntity\"");
  EXPECT_EQ(Run(*Plain, "Plain.HasHydrostatics = True").Error,
            "Plain.HasHydrostatics is a readonly function, property or variable");

  // Built by hand because the result is an alias, which TEntityAnswer has no field for.
  TCommandInstance Copy("Plain.Copy", &Parser);
  Plain->Evaluate(Copy);
  ASSERT_NE(Copy.Result(), nullptr);
  // Hull, Plain and the new copy make three.
  ASSERT_EQ(L.Count(), 3);
  EXPECT_EQ(Copy.Result()->AliasValue(), MakeAlias(&L, L.Last()));
  EXPECT_NE(L.Last()->GetName(), "Plain");

  // This entity belongs to no list, so Copy still gives a result, but a null alias.
  TPointEntity Loose;
  Loose.SetName("Loose");
  TCommandInstance LooseCopy("Loose.Copy", &Parser);
  Loose.Evaluate(LooseCopy);
  ASSERT_NE(LooseCopy.Result(), nullptr);
  EXPECT_TRUE(LooseCopy.Result()->AliasValue().IsNull()) << "without a list nothing is added";

  EXPECT_FALSE(Run(*Plain, "Plain.Unknown").Processed);
}

TEST_F(EntityScriptTest, HydrostaticsValuesAreMembersOfTheEntity) {
  const struct {
    const char* Line;
    // LCB and VCB are short names for the X and Z of the centre of buoyancy, and TAft reads the
    // field TA.
    double Value;
  } Cases[] = {{"Hull.Hydrostatics.Displacement", 12.5}, {"Hull.Hydrostatics.LCB", 4},
               {"Hull.Hydrostatics.CentreOfBuoyancy.Z", -0.25}, {"Hull.Hydrostatics.VCB", -0.25},
               {"Hull.Hydrostatics.lcf", 3.5}, {"Hull.Hydrostatics.kmt", 2.25},
               {"Hull.Hydrostatics.TAft", 0.75}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Line);
    const TEntityAnswer A = Run(*Hull, C.Line);
    EXPECT_EQ(A.Error, "");
    EXPECT_EQ(A.Type, vtFloat);
    EXPECT_DOUBLE_EQ(A.Number, C.Value);
  }
  // Stopping at the centre gives the whole vector; one more component, such as Z, gives a float.
  const TEntityAnswer Centre = Run(*Hull, "Hull.Hydrostatics.CentreOfBuoyancy");
  EXPECT_EQ(Centre.Type, vtVector);

  EXPECT_EQ(Run(*Plain, "Plain.Hydrostatics.Displacement").Error,
            "Entity does not presently support hydrostatic calculations");
  // With the flag set, the request passes the capability check and reaches the base class's
  // GetHydrostatics, which fails with a message of its own.
  Plain->FStyle.Include(gsHasHydrostatics);
  EXPECT_EQ(Run(*Plain, "Plain.Hydrostatics.Displacement").Error,
            "TGeometry.GetHydrostatics - TPointEntity does not implement Hydrostatics Calculations")
      << "a calculation that fails is the command's error, not an exception";
  EXPECT_FALSE(Run(*Hull, "Hull.Hydrostatics").Processed) << "two components match no rule";
  EXPECT_FALSE(Run(*Hull, "Hull.Hydrostatics.GMT").Processed) << "not exposed";
  // The error starts at Hydrostatics, without the entity's name that the error for
  // Plain.HasHydrostatics carries.
  EXPECT_EQ(Run(*Hull, "Hull.Hydrostatics.Volume = 3").Error,
            "Hydrostatics.Volume is a readonly function, property or variable");
}

// Above the top and below the keel there is no waterplane: its values fail the line, naming the
// member; the volume and its centre above the top are the whole body's and read.
TEST_F(EntityScriptTest, WaterplaneValuesOutsideTheHullFailTheirLine) {
  // The hull's points span heights 0 to 2, so 3 is above it and -1 below. A draught of exactly 2
  // still counts as inside. Displacement reads at both outside draughts, but VCB is refused at -1,
  // where no part of the body is immersed.
  const struct {
    double Draught;
    const char* Line;
    bool Refused;
  } Cases[] = {{3, "Hull.Hydrostatics.lcf", true},         {3, "Hull.Hydrostatics.kmt", true},
               {3, "Hull.Hydrostatics.Displacement", false}, {3, "Hull.Hydrostatics.VCB", false},
               {-1, "Hull.Hydrostatics.VCB", true},          {-1, "Hull.Hydrostatics.Cb", true},
               {-1, "Hull.Hydrostatics.Displacement", false}, {2, "Hull.Hydrostatics.kmt", false}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::string(C.Line) + " at " + std::to_string(C.Draught));
    Hull->Draught = C.Draught;
    const TEntityAnswer A = Run(*Hull, C.Line);
    if (C.Refused) {
      // The message is checked in two parts, its ending here and its start below. Searching
      // backwards from position 0 can match only at the very start.
      EXPECT_NE(A.Error.find(": the design draught lies outside the hull"), std::string::npos) << A.Error;
      EXPECT_EQ(A.Error.rfind("Hull.Hydrostatics.", 0), 0u) << A.Error;
    } else {
      EXPECT_EQ(A.Error, "");
      EXPECT_EQ(A.Type, vtFloat);
    }
  }
}

TEST_F(EntityScriptTest, SectionAreasAreReadBySectionIndex) {
  EXPECT_EQ(Run(*Hull, "Hull.SectionArea.Count").Text, "3");
  // Indexes start at 0, so section 2 is the third one, with area 1.5 * 3 = 4.5.
  EXPECT_DOUBLE_EQ(Run(*Hull, "Hull.SectionArea.Sections[2].Area").Number, 4.5);
  EXPECT_DOUBLE_EQ(Run(*Hull, "Hull.SectionArea.Sections[1].Centroid.Z").Number, -0.1);
  EXPECT_DOUBLE_EQ(Run(*Hull, "Hull.SectionArea.Sections[0].Beam").Number, 2);
  EXPECT_EQ(Run(*Hull, "Hull.SectionArea.Sections[1].Centroid").Type, vtVector);
  // With three sections, index 3 is the first one out of range. The message leaves the brackets
  // empty and gives the allowed range instead.
  EXPECT_EQ(Run(*Hull, "Hull.SectionArea.Sections[3].Area").Error,
            "Hull.SectionArea.Sections[] - Parameter 1 is out of range [0, 2]");
  EXPECT_EQ(Run(*Hull, "Hull.SectionArea.Sections[1]").Error,
            "Individual section area elements are not exposed");
  EXPECT_EQ(Run(*Plain, "Plain.SectionArea.Count").Error,
            "Entity does not presently support section area calculations");

  // The indexed form on the record itself, as a holder of a section list answers it.
  TCommandInstance Direct("Areas[1].Area", &Parser);
  EvaluateSectionAreaSummaryValue(Direct, Hull->Sections);
  ASSERT_NE(Direct.Result(), nullptr);
  EXPECT_DOUBLE_EQ(Direct.Result()->FloatValue(), 3.0);
  TCommandInstance Whole("Areas[1]", &Parser);
  EvaluateSectionAreaSummaryValue(Whole, Hull->Sections);
  EXPECT_EQ(Whole.ErrorMessage(), "Individual section area elements are not exposed");
  // An empty list has no valid index, so even 0 is an error.
  TSectionsSummary Empty;
  TCommandInstance None("Areas[0].Area", &Parser);
  EvaluateSectionAreaSummaryValue(None, Empty);
  EXPECT_TRUE(None.HasError()) << "no section to read";
}

TEST_F(EntityScriptTest, PercentMembersReadTheirOwnFields) {
  // The percent sign belongs to the member name, so the command must accept it before evaluation
  // starts. The expected 48 and 45 differ from the plain fields' 3.5 and 4, so losing the sign
  // would show.
  TCommandInstance Lcf("H.lcf%", &Parser);
  ASSERT_FALSE(Lcf.HasError()) << Lcf.ErrorMessage();
  EvaluateHydrostaticsSummaryValue(Lcf, Hull->Summary);
  ASSERT_NE(Lcf.Result(), nullptr);
  EXPECT_DOUBLE_EQ(Lcf.Result()->FloatValue(), 48);
  TCommandInstance XPercent("H.CentreOfBuoyancy.X%", &Parser);
  EvaluateHydrostaticsSummaryValue(XPercent, Hull->Summary);
  ASSERT_NE(XPercent.Result(), nullptr);
  EXPECT_DOUBLE_EQ(XPercent.Result()->FloatValue(), 45);
}

TEST_F(EntityScriptTest, MacroLinesSetTheColourOrTheName) {
  {
    // The block ends this macro's life, which removes its file before the next block writes to the
    // same path.
    TOneLineMacro M("Plain.Color = clRed");
    EXPECT_TRUE(Plain->ProcessMacroObject(M.Macro));
    EXPECT_EQ(Plain->Color(), clRed);
  }
  {
    // The spaces around the value are dropped before the name is set.
    TOneLineMacro M("Plain.Name =  Transom ");
    EXPECT_TRUE(Plain->ProcessMacroObject(M.Macro));
    EXPECT_EQ(Plain->GetName(), "Transom");
  }
  {
    // This value makes the line fail as a colour description, and the failure leaves the name
    // unchanged.
    TOneLineMacro M("Transom.Name = Colorful");
    EXPECT_EQ(MessageOf([&] { Plain->ProcessMacroObject(M.Macro); }),
              M.ErrorLine("Colorful is not a valid color description does not have any associated funtions"));
    EXPECT_EQ(Plain->GetName(), "Transom");
  }
  {
    // The line sets neither colour nor name, so it fails with a message that holds the entity's
    // current name.
    TOneLineMacro M("Transom.Hide");
    EXPECT_EQ(MessageOf([&] { Plain->ProcessMacroObject(M.Macro); }),
              M.ErrorLine("Point Entity (Transom) does not have any associated funtions"));
  }
}
