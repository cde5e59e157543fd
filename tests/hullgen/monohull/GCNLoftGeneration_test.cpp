/*
 * Tests the document entity that owns a monohull generator: how it is created by command or by
 * picking curves, saved and read as a text block, edited, undone, drawn and measured. Many tests
 * load a ship form through the fixture, change the entity and look at what its generator then
 * holds. On that form a design draught of 2.5 generates a hull, while 7 lies above the deck and
 * fails. A failure does not escape from drawing or updating. The entity keeps its text and posts
 * it to the document's messages, and measuring the hull throws until a later change succeeds.
 */
#include "hullgen/monohull/GCNLoftGeneration.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>

#include "crossnet/entities/CNEntityFixtures.h"
#include "crossnet/entities/CNLoftGenerationHooks.h"
#include "crossnet/entities/GCNCurve.h"
#include "foundation/TestSupport.h"
#include "hydrostatics/ZtHydro.h"
#include "hydrostatics/representation/HullRepresentation.h"
#include "hullgen/monohull/GCNLoftGeneratorCreator.h"
#include "hullgen/monohull/LoftGenerationFixtures.h"
#include "kernel/TextBlocks.h"
#include "model/GeometryFile.h"
#include "model/document/GeometryInterface.h"
#include "model/document/UndoManager.h"
#include "script/Parser.h"
#include "support/RecordingGraphics.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;

class GCNLoftGenerationTest : public ::testing::Test {
protected:
  // The classes and the generation hooks have to be in place before a test loads a document or
  // runs a command. The fixture is constructed anew for each test, so these calls are repeated
  // within one process.
  GCNLoftGenerationTest() {
    RegisterGeometryClass(GeoCNLoftGenerationClass());
    RegisterGeometryClass(GeoCNCurveClass());
    InstallCNLoftGeneration();
  }
  // Runs while the document member still exists, so an operation left open by a test is finished
  // before its document goes.
  ~GCNLoftGenerationTest() override { EndOperation(); }

  // An operation that a test started waits for a window it does not have.
  void EndOperation() {
    // Can be called when there is no operation or when it has finished already, so a test may call
    // it itself and the destructor may call it again. Finishing comes before freeing the editors.
    if (auto* Op = Doc.OperationEditor(); Op != nullptr && !Op->FinishedWithMe()) Op->Finish();
    Doc.FreeEditors();
  }

  void LoadDocument(TGeometryInterface& ADoc, const std::string& AText) { LoftGenLoadDocument(ADoc, AText); }

  // Joins the saved text of the objects in document order, so two documents can be compared as one
  // string.
  std::string SaveDocument(TGeometryInterface& ADoc) {
    std::ostringstream S;
    for (int I = 0; I < ADoc.Count(); ++I) ADoc.GetObject(I)->Save(S);
    return S.str();
  }

  TGeoCNLoftGeneration* AddShipGenerator(TGeometryInterface& ADoc) { return LoftGenAddShipGenerator(ADoc); }

  // The caller passes the command in because it carries the outcome back: whether it was
  // processed, and its error text.
  void Run(TGeometryInterface& ADoc, const std::string& ALine, TCommandInstance& ACommand) {
    ACommand.Parse(ALine);
    ADoc.ExecuteCommand(ACommand);
  }

  // Declared before the document and therefore destroyed after it.
  TConsoleLines Console;
  TGeometryInterface Doc;
};

TEST_F(GCNLoftGenerationTest, IdentityOfTheClassAndTheEntity) {
  const TGeometryClassDescriptor& Class = GeoCNLoftGenerationClass();
  EXPECT_EQ("Crossnet Loft Generator", Class.EntityName());
  EXPECT_EQ("TCNMonohullGenerator", Class.DataClassName());
  EXPECT_EQ(83, Class.IconIndex());
  TGeoCNLoftGeneration Entity;
  // The entity has its numbered default name without being in a document.
  EXPECT_EQ("CNLoftGeneration1", Entity.GetName());
  // The entity hands out its own generator, not a copy, so changes made through either are seen by
  // both.
  EXPECT_EQ(&Entity.Generator(), Entity.GetData());
  EXPECT_TRUE(Entity.Style().Contains(gsHasSectionArea));
}

TEST_F(GCNLoftGenerationTest, TheCommandWithTwoCurvesMakesTheEntityAndWithOneStartsTheCreator) {
  CNEntityAddCurve(Doc, "Keel", {{0, 0, 0}, {50, 0, 0}, {100, 0, 0}});
  CNEntityAddCurve(Doc, "Sheer", {{0, 0, 10}, {50, 10, 10}, {100, 6, 10}});
  // With one curve selected the command cannot build a generator yet, so it opens the picking
  // operation instead.
  Doc.Select(Doc.GetObjectByName("Keel"));
  TCommandInstance One;
  Run(Doc, "cmdCreateTGeoCNLoftGeneration", One);
  EXPECT_TRUE(One.Processed());
  // The document still holds just the two curves; the operation has added nothing.
  EXPECT_EQ(2, Doc.Count());
  auto* Creator = dynamic_cast<TGeoCNLoftGeneratorCreator*>(Doc.OperationEditor());
  ASSERT_NE(nullptr, Creator);
  // The creator takes the selected curve over as its first pick.
  EXPECT_EQ(1, Creator->SelectedObjects().Count());
  EXPECT_EQ("Crossnet Loft Generator Creation", Creator->OperationName());
  // The waiting creator is closed first, so the second command starts without an operation in
  // progress.
  EndOperation();

  // Both are selected explicitly, so the result does not depend on what the ended operation left
  // selected.
  Doc.GetObjectByName("Keel")->SetSelected(true);
  Doc.GetObjectByName("Sheer")->SetSelected(true);
  TCommandInstance Two;
  Run(Doc, "cmdCreateTGeoCNLoftGeneration", Two);
  EXPECT_TRUE(Two.Processed());
  ASSERT_EQ(3, Doc.Count());
  // The new entity is appended behind the two curves, which puts it at index 2.
  auto* Entity = dynamic_cast<TGeoCNLoftGeneration*>(Doc.GetObject(2));
  ASSERT_NE(nullptr, Entity);
  EXPECT_TRUE(Entity->Selected());
  EXPECT_EQ("CNLoftGeneration1", Entity->GetName());
  ASSERT_EQ(2, Entity->GetChildCount());
  EXPECT_EQ(Doc.GetObjectByName("Keel"), Entity->GetChildren(0));
  TCNMonohullGenerator& G = Entity->Generator();
  // These are the sections the hull is generated at. They are a separate list from the section,
  // buttock and waterline cuts checked below.
  EXPECT_EQ(12, G.GenerationSectionIntersects().Count());
  // Whole units strictly inside the curves' box: X 1 .. 99, Y 1 .. 9, Z 1 .. 9.
  ASSERT_EQ(99, G.SectionIntersects().Count());
  // The box runs from X 0 to 100. Its end values are left out, so index 0 holds 1 and index 98
  // holds 99.
  EXPECT_DOUBLE_EQ(1, G.SectionIntersects().GetValue(0));
  EXPECT_DOUBLE_EQ(99, G.SectionIntersects().GetValue(98));
  EXPECT_EQ(9, G.ButtockIntersects().Count());
  EXPECT_EQ(9, G.WaterlineIntersects().Count());
}

TEST_F(GCNLoftGenerationTest, TheCreatorMakesTheGeneratorFromThreePicksInPickingOrder) {
  LoadDocument(Doc, LoftGenShipDocument());
  auto* Creator = CreateOperation<TGeoCNLoftGeneratorCreator>(&Doc);
  EXPECT_EQ("Create Crossnet Hull Generator", Creator->FrameTitle());
  EXPECT_EQ("Create Hull Generator", Creator->CreateCaption());
  Creator->AddGeometry("Stem");
  // Names are matched without regard to case; the reference checked below still reports the
  // curve's own spelling, Keel.
  Creator->AddGeometry("keel");
  // Two picks are too few for the creator, although the command accepts two selected curves.
  EXPECT_FALSE(Creator->CanCreate());
  // Asked too early, it returns null instead of throwing.
  EXPECT_EQ(nullptr, Creator->CreateEntity());
  Creator->AddGeometry("MidshipForward");
  ASSERT_TRUE(Creator->CanCreate());
  const int Before = Doc.Count();
  TGeoCNLoftGeneration* Entity = Creator->CreateEntity();
  ASSERT_NE(nullptr, Entity);
  EXPECT_EQ(Before + 1, Doc.Count());
  EXPECT_TRUE(Entity->Selected());
  // Creating the entity also finishes the operation, so no separate Finish is needed before the
  // editors are freed.
  EXPECT_TRUE(Creator->FinishedWithMe());
  TCNCurveReferences& Refs = Entity->Generator().Curves();
  ASSERT_EQ(3, Refs.Count());
  // The references keep the order of picking, not the order of the curves in the document.
  EXPECT_EQ("Stem", Refs.GetReference(0)->Name());
  EXPECT_EQ("Keel", Refs.GetReference(1)->Name());
  EXPECT_EQ("MidshipForward", Refs.GetReference(2)->Name());
  EXPECT_EQ(12, Entity->Generator().GenerationSectionIntersects().Count());
  // Frees the finished creator. Its pointer is not used after this, and a second creator can be
  // started.
  Doc.FreeEditors();

  // Only network curves can be picked.
  auto* Other = CreateOperation<TGeoCNLoftGeneratorCreator>(&Doc);
  // The generator just made is itself a document object, but not a curve.
  EXPECT_FALSE(Other->IsValidGeometry(Entity));
  EXPECT_TRUE(Other->IsValidGeometry(Doc.GetObjectByName("Deck")));
}

TEST_F(GCNLoftGenerationTest, TheBlockReadsTheDisplayKeysAndDefaultsTheMissingOnes) {
  TGeoCNLoftGeneration Entity;
  Entity.SetName("Gen");
  Entity.SetDrawSections(false);
  Entity.SetDrawButtockCurvature(true);
  const std::string Block = CNEntityBlock(Entity);
  // Searching for position 0 demands that the block begins with these lines, in this order.
  EXPECT_EQ(0u, Block.find("[TCNMonohullGenerator]\r\nName=Gen\r\nDraught=0.000\r\nNumCurves=0\r\n"));
  EXPECT_NE(std::string::npos, Block.find("DrawSections=FALSE\r\nDrawWaterlines=TRUE\r\nDrawButtocks=TRUE\r\n"
                                          "DrawButtockCurvature=TRUE\r\nDrawContourColors=TRUE\r\n\r\n"));
  TGeoCNLoftGeneration Back;
  // Load starts after the header line, so everything up to and including the first line feed is
  // cut off.
  std::istringstream In(Block.substr(Block.find('\n') + 1));
  Back.Load(In);
  EXPECT_EQ("Gen", Back.GetName());
  EXPECT_FALSE(Back.GetDrawSections());
  EXPECT_TRUE(Back.GetDrawButtockCurvature());
  // The curvature setting read from the block shows in the entity's state flags as well as in its
  // getter.
  EXPECT_TRUE(Back.State().Contains(gsCurveCurvature));

  // Without the "DrawSections" line the sections stay on, and the reading goes on to the end.
  std::string Without = Block.substr(Block.find('\n') + 1);
  // The key and its value take 18 characters, and the carriage return and line feed make 20. The
  // next key then starts exactly where this one stood.
  Without.erase(Without.find("DrawSections=FALSE\r\n"), 20);
  TGeoCNLoftGeneration Bare;
  std::istringstream BareIn(Without);
  Bare.Load(BareIn);
  // The saved entity had its sections off, so TRUE here can only be the default for a missing key.
  EXPECT_TRUE(Bare.GetDrawSections());
  // This key stands after the removed line, so reading it correctly shows that the reader did not
  // lose its place.
  EXPECT_TRUE(Bare.GetDrawButtockCurvature());
  EXPECT_TRUE(Bare.State().Contains(gsContours));
}

TEST_F(GCNLoftGenerationTest, DesignDraughtIsTheGeneratorsUntilTheRepresentationHasOne) {
  TGeoCNLoftGeneration Entity;
  // Set on the generator directly. The entity reports the value but does not count it as a design
  // draught of its own.
  Entity.Generator().SetDesignDraught(2.5);
  EXPECT_DOUBLE_EQ(2.5, Entity.GetDesignDraught());
  EXPECT_FALSE(Entity.GetHasDesignDraught());
  // Set through the entity, the value reaches the generator too, and from then on the entity has
  // its own draught.
  Entity.SetDesignDraught(3);
  EXPECT_DOUBLE_EQ(3, Entity.Generator().Draught());
  EXPECT_DOUBLE_EQ(3, Entity.GetDesignDraught());
  EXPECT_TRUE(Entity.GetHasDesignDraught());
}

TEST_F(GCNLoftGenerationTest, TargetsConstraintsAndSequencesFollowTheBlockAndOldReadersSkipThem) {
  TGeoCNLoftGeneration Entity;
  TCNMonohullGenerator& G = Entity.Generator();
  // Setting a target also switches on its constraint, which is why gcCp appears in the Constraints
  // line below without being included by hand.
  G.SetCp(0.62);
  G.SetLCB(47.5);
  // A constraint without a number: it is named in the Constraints line but has no target line.
  G.SetConstrainAtForwardFlatOfSide(true);
  G.SetBulbArea(1.25);
  G.SetSeparateLoftSequences(true);
  // One change in the forward sequence and a different one in the aft sequence, so a reader that
  // mixed up the two would be noticed.
  G.ForwardLoftSequence().Stage1().SetPlane(lpY);
  G.AftLoftSequence().Stage3().SetGenerateStage(false);
  const std::string Block = CNEntityBlock(Entity);
  // The new keys come after the last display key. Just the targets that were set are written, so
  // nothing stands between TargetLCB and TargetBulbArea.
  EXPECT_NE(std::string::npos,
            Block.find("DrawContourColors=TRUE\r\nConstraints=gcCp,gcLCB,gcFOSFwd,gcBulbArea\r\nTargetCp=0.62\r\n"
                       "TargetLCB=47.5\r\nTargetBulbArea=1.25\r\nSeparateLoftSequences=TRUE\r\n"
                       "ForwardStage1Plane=Buttocks\r\nForwardGenerateStage1Curves=TRUE\r\n"))
      << Block;
  // The empty line after this key ends the block.
  EXPECT_NE(std::string::npos, Block.find("AftGenerateStage3Curves=FALSE\r\n\r\n")) << Block;

  TGeoCNLoftGeneration Back;
  std::istringstream In(Block.substr(Block.find('\n') + 1));
  Back.Load(In);
  TCNMonohullGenerator& B = Back.Generator();
  EXPECT_EQ(G.Targets(), B.Targets());
  EXPECT_TRUE(B.SeparateLoftSequences());
  EXPECT_EQ(lpY, B.ForwardLoftSequence().Stage1().Plane());
  // The stages left untouched come back with their defaults: the second on lpX and, in the aft
  // sequence, the first on lpZ.
  EXPECT_EQ(lpX, B.ForwardLoftSequence().Stage2().Plane());
  EXPECT_TRUE(B.ForwardLoftSequence().Stage3().GenerateStage());
  EXPECT_FALSE(B.AftLoftSequence().Stage3().GenerateStage());
  EXPECT_EQ(lpZ, B.AftLoftSequence().Stage1().Plane());

  // A reader that knows only the display keys skips the new lines and still finds the next block.
  TGeometryInterface Other;
  CNEntityAddCurve(Other, "After", {{0, 0, 0}, {1, 1, 1}});
  // Two blocks in one text. The curve is found only if reading the first block stops at its own
  // end.
  LoadDocument(Doc, Block + CNEntityBlock(*Other.GetObject(0)));
  ASSERT_EQ(2, Doc.Count());
  EXPECT_EQ("After", Doc.GetObject(1)->GetName());
}

TEST_F(GCNLoftGenerationTest, AReopenedDocumentRegeneratesTheSameHull) {
  TGeoCNLoftGeneration* Entity = AddShipGenerator(Doc);
  TCNMonohullGenerator& G = Entity->Generator();
  G.SetDesignDraught(2.5);
  G.SetCp(0.62);
  G.SetConstrainAtForwardFlatOfSide(true);
  // The settings above went straight to the generator, past the entity, so the entity is told of
  // the change to have the hull made again.
  Entity->GeometryChange(true);
  // Stops here on failure, because two hulls that both failed would also compare as equal.
  ASSERT_EQ("", Entity->GenerationError());
  ASSERT_NE(nullptr, G.SectionAreaCurve());
  const std::string Saved = SaveDocument(Doc);

  TGeometryInterface Reopened;
  LoadDocument(Reopened, Saved);
  // No regeneration is asked for after loading. Whatever the generator holds here comes from
  // reading the document.
  auto* Back = dynamic_cast<TGeoCNLoftGeneration*>(Reopened.GetObjectByName("CNLoftGeneration1"));
  ASSERT_NE(nullptr, Back);
  ASSERT_EQ("", Back->GenerationError());
  TCNMonohullGenerator& B = Back->Generator();
  EXPECT_EQ(G.Targets(), B.Targets());
  ASSERT_EQ(G.SectionInfo().Count(), B.SectionInfo().Count());
  for (int I = 0; I < G.SectionInfo().Count(); ++I) {
    EXPECT_DOUBLE_EQ(G.SectionInfo().GetSection(I).FX, B.SectionInfo().GetSection(I).FX);
    // Station positions have to match exactly, while the areas come out of the generation and get
    // a small tolerance.
    EXPECT_NEAR(G.SectionInfo().GetSection(I).FSectionArea, B.SectionInfo().GetSection(I).FSectionArea, 1e-9);
  }
  EXPECT_DOUBLE_EQ(G.SectionAreaSummary().Volume, B.SectionAreaSummary().Volume);
  // Saving the reopened document gives the same text again, so nothing is lost or rewritten on the
  // way through.
  EXPECT_EQ(Saved, SaveDocument(Reopened));
}

TEST_F(GCNLoftGenerationTest, AGenerationErrorIsPostedOnceAndWhatExistsIsDrawn) {
  TGeoCNLoftGeneration* Entity = AddShipGenerator(Doc);
  // Above the deck there is no waterline and so no section area curve to generate sections to.
  Entity->SetDesignDraught(7);
  RecordingGraphics View;
  // Drawn twice, then invalidated and updated: four calls that could each post the failure, yet a
  // single message is expected below.
  EXPECT_NO_THROW(Entity->DrawEntity(View));
  EXPECT_NO_THROW(Entity->DrawEntity(View));
  Entity->Invalidate();
  EXPECT_NO_THROW(Entity->Update(false));
  const std::string Expected = "TCNMonohullGenerator.Generate - The waterplane at the design draught 7.000 does not "
                               "cut the form from its stern to its stem, so there is no section area curve to loft "
                               "the hull to";
  EXPECT_EQ(Expected, Entity->GenerationError());
  // Messages are kept per object, so the entity itself is the key.
  TObjectInfo* Info = Doc.InfoMessages().GetObjectByReference(Entity);
  ASSERT_NE(nullptr, Info);
  ASSERT_EQ(1, Info->Count());
  EXPECT_EQ(Expected, Info->GetItem(0)->Caption());
  // What a command or a batch run reports.
  try {
    Entity->RaiseGenerationError();
    // Reached only if the call returned normally, so a missing exception fails the test.
    ADD_FAILURE() << "no error raised";
  } catch (const Exception& E) {
    EXPECT_EQ(Expected, std::string(E.what()));
  }
  // The document-wide text puts the entity's name in front, which tells several generators apart.
  EXPECT_EQ("CNLoftGeneration1: " + Expected, CNLoftGenerationFailure(Doc));

  // A change that mends the hull clears the failure; a new failure is posted again.
  Entity->SetDesignDraught(2.5);
  // A successful generation empties both the entity's error and the document-wide text.
  EXPECT_EQ("", Entity->GenerationError());
  EXPECT_EQ("", CNLoftGenerationFailure(Doc));
  Entity->SetDesignDraught(7);
  Entity->Update(false);
  // The message from the first failure stays in the list. The second has the same text but is
  // posted again because a good generation lay between them.
  EXPECT_EQ(2, Doc.InfoMessages().GetObjectByReference(Entity)->Count());
}

// A form the hull cannot be lofted from fails its generation naming why: its curves making no
// network of faces, a curve with a ribbon that runs across no face of the network. Both once left
// an empty hull that measured a volume of nothing, with no message.
TEST_F(GCNLoftGenerationTest, AFormTheHullCannotBeLoftedFromFailsSayingWhy) {
  struct Case {
    const char* Form;
    std::function<TGeoCNLoftGeneration*(TGeometryInterface&)> Make;
    std::string Expected;
  };
  // The cases carry their own builder, so forms made in quite different ways go through the same
  // checks.
  const std::vector<Case> Cases = {
      {"two curves",
       [](TGeometryInterface& D) {
         // The keel lies at Z 0 and the sheer at Z 10, so the two curves do not meet and enclose
         // no face.
         TGeoCNCurve* Keel = CNEntityAddCurve(D, "Keel", {{0, 0, 0}, {50, 0, 0}, {100, 0, 0}});
         TGeoCNCurve* Sheer = CNEntityAddCurve(D, "Sheer", {{0, 0, 10}, {50, 10, 10}, {100, 6, 10}});
         return CreateCNLoftGeneration(D, {&Keel->CNCurve(), &Sheer->CNCurve()});
       },
       "TCNMonohullGenerator.Generate - The form's curves do not close into a network of faces, so no hull can be "
       "lofted from them"},
      {"a ribbon curve off the network",
       [](TGeometryInterface& D) {
         LoftGenLoadDocument(D, LoftGenShipDocument());
         TGeoCNCurve* Stray = CNEntityAddCurve(D, "Stray", {{30, 20, 3}, {45, 21, 3}, {60, 20, 3}});
         // The ribbon is what makes this curve matter to the lofting: with it, the curve has to
         // run across faces of the network.
         Stray->ChangeRibbonTangentType(rtcTangentialToCurve);
         std::vector<TCNCurve*> Curves;
         // Takes the curves in document order, including the stray one, which was added last.
         for (int I = 0; I < D.Count(); ++I)
           if (auto* C = dynamic_cast<TGeoCNCurve*>(D.GetObject(I))) Curves.push_back(&C->CNCurve());
         return CreateCNLoftGeneration(D, Curves);
       },
       "TCNMonohullGenerator.Generate - The curve Stray does not run across the faces of the form's network from "
       "one of its curves to another"},
  };
  for (const Case& C : Cases) {
    // A new document for each case keeps the entity's name at CNLoftGeneration1, on which the
    // expected text depends.
    TGeometryInterface D;
    TGeoCNLoftGeneration* Entity = C.Make(D);
    ASSERT_NE(nullptr, Entity) << C.Form;
    // A draught that works for the ship form, so the failure comes from the curves and not from
    // the waterplane.
    Entity->SetDesignDraught(2.5);
    Entity->Update(false);
    EXPECT_EQ(C.Expected, Entity->GenerationError()) << C.Form;
    EXPECT_EQ("CNLoftGeneration1: " + C.Expected, CNLoftGenerationFailure(D)) << C.Form;
    // Nothing half made is left behind for other code to measure.
    EXPECT_EQ(nullptr, Entity->Generator().SectionAreaCurve()) << C.Form;
  }
}

// The analyses that measure a hull at waterplanes of their own (hydrostatic tables, floating
// positions, cross curves, resistance estimates, section area curves) or cut it by planes reach it through its
// representation: a hull whose generation failed is measured by none of them (they tabulated a
// hull cut from its form curves, 572 m3 where the hull generated before held 1053), and it is cut
// by no plane; it still draws.
TEST_F(GCNLoftGenerationTest, AHullWhoseGenerationFailedIsNeitherMeasuredNorCutAtAnyWaterplane) {
  TGeoCNLoftGeneration* Entity = AddShipGenerator(Doc);
  Entity->SetDesignDraught(2.5);
  THullRepresentation* Rep = Entity->GetHullRepresentation();
  ASSERT_NE(nullptr, Rep);
  const TMPlane Station{{1, 0, 0}, 45};
  // The same calls are made on the good hull first. That shows they do answer, so the refusals
  // further down come from the failed generation and not from the arguments.
  const double Volume = Entity->EvaluateHydrostatics(WaterplaneAtDraught(2.5)).Volume;
  ASSERT_GT(Volume, 0);
  ASSERT_NE(nullptr, Rep->CalculationSections());
  ASSERT_GT(Rep->CalculationSections()->Count(), 0);
  ASSERT_NE(nullptr, Rep->GenerateIntersection(Station, {ioAsDefined}, false));

  // Above the deck the hull is not generated.
  Entity->SetDesignDraught(7);
  ASSERT_NE("", Entity->GenerationError());
  // Runs one measurement and expects the exact refusal. A call that returns is reported as a
  // failure under its label.
  const auto ExpectNotGenerated = [](const std::function<void()>& AMeasure, const char* AWhat) {
    try {
      AMeasure();
      ADD_FAILURE() << AWhat << " answered";
    } catch (const Exception& E) {
      EXPECT_EQ("CNLoftGeneration1 was not generated", std::string(E.what())) << AWhat;
    }
  };
  // Neither draught is the failing 7, and 2.5 gave a volume above. The refusal depends on the
  // state of the hull, not on the plane asked for.
  for (const double T : {2.5, 5.0}) {
    SCOPED_TRACE("T " + std::to_string(T));
    const TMPlane Plane = WaterplaneAtDraught(T);
    ExpectNotGenerated([&] { Entity->EvaluateHydrostatics(Plane); }, "the entity's hydrostatics");
    ExpectNotGenerated([&] { Entity->EvaluateSectionArea(Plane); }, "the entity's section areas");
    ExpectNotGenerated([&] { Rep->EvaluateHydrostatics(Plane); }, "the hydrostatics");
    ExpectNotGenerated([&] { Rep->EvaluateVolume(Plane); }, "the volume");
    ExpectNotGenerated([&] { Rep->EvaluateImmersionLimits(Plane); }, "the immersion limits");
  }
  // These two take no waterplane and have to refuse as well.
  ExpectNotGenerated([&] { Rep->Volume(); }, "the whole volume");
  ExpectNotGenerated([&] { Entity->GetCalculationSections(); }, "the section area curves' sections");
  // Either no list or an empty one will do, so callers should not rely on getting a list here.
  EXPECT_TRUE(Rep->CalculationSections() == nullptr || Rep->CalculationSections()->Count() == 0);
  // Unlike the measurements, cutting by a plane returns null and does not throw.
  EXPECT_EQ(nullptr, Rep->GenerateIntersection(Station, {ioAsDefined}, false));
  RecordingGraphics View;
  EXPECT_NO_THROW(Entity->DrawEntity(View));

  // Mended, it is the hull it was.
  Entity->SetDesignDraught(2.5);
  // A relative tolerance: the rebuilt hull has to agree with the first volume to one part in a
  // thousand million.
  EXPECT_NEAR(Volume, Entity->EvaluateHydrostatics(WaterplaneAtDraught(2.5)).Volume, 1e-9 * Volume);
}

TEST_F(GCNLoftGenerationTest, TheCommandReportsAGenerationErrorAsItsOwn) {
  LoadDocument(Doc, LoftGenShipDocument());
  // Without the stem the design waterline has no forward end and there is no section area curve.
  for (int I = 0; I < Doc.Count(); ++I) Doc.GetObject(I)->SetSelected(Doc.GetObject(I)->GetName() != "Stem");
  // Serves both as the old count and as the index at which a newly appended object will stand.
  const int Before = Doc.Count();
  TCommandInstance Command;
  Run(Doc, "cmdCreateTGeoCNLoftGeneration", Command);
  // The command counts as processed even though the generation failed; the failure is reported
  // separately as its error.
  EXPECT_TRUE(Command.Processed());
  ASSERT_TRUE(Command.HasError());
  // The test sets no draught, so the 3.000 in this text is what the command's own creation arrived
  // at.
  EXPECT_EQ("TCNMonohullGenerator.Generate - The waterplane at the design draught 3.000 does not cut the form from "
            "its stern to its stem, so there is no section area curve to loft the hull to",
            Command.ErrorMessage());
  // The entity stays, showing what was generated, with the failure among its messages.
  ASSERT_EQ(Before + 1, Doc.Count());
  TGeometry* Entity = Doc.GetObject(Before);
  ASSERT_NE(nullptr, Doc.InfoMessages().GetObjectByReference(Entity));
  // The failure goes to the command and to the messages, but is listed there just once.
  EXPECT_EQ(1, Doc.InfoMessages().GetObjectByReference(Entity)->Count());
}

TEST_F(GCNLoftGenerationTest, TheSectionAreaGraphDataFollowsTheGeneration) {
  TGeoCNLoftGeneration* Entity = AddShipGenerator(Doc);
  Entity->SetDesignDraught(2.5);
  const TSectionAreaGraphData Data = Entity->SectionAreaGraphData();
  const TCNMonohullGenerator& G = Entity->Generator();
  ASSERT_NE(nullptr, Data.Model);
  // The graph points at the generator's own curve and holds no copy, so the data should be used
  // before the hull is generated again.
  EXPECT_EQ(G.SectionAreaCurve(), Data.Model);
  const TCNMonohullGeneratorSectionsInfo& Info = G.SectionInfo();
  ASSERT_EQ(12, Info.Count());
  ASSERT_EQ(12u, Data.Nominal.size());
  ASSERT_EQ(12u, Data.Generated.size());
  // Both lists hold pairs of X and area in section order: one with the nominal area to aim for,
  // the other with the area the generated section has.
  for (int I = 0; I < Info.Count(); ++I) {
    EXPECT_DOUBLE_EQ(Info.GetSection(I).FX, Data.Nominal[I].first);
    EXPECT_DOUBLE_EQ(Info.GetSection(I).FNominalArea, Data.Nominal[I].second);
    EXPECT_DOUBLE_EQ(Info.GetSection(I).FX, Data.Generated[I].first);
    EXPECT_DOUBLE_EQ(Info.GetSection(I).FSectionArea, Data.Generated[I].second);
  }
  // This is a callable, so it is checked for being set before it is called.
  ASSERT_TRUE(Data.Calculated);
  // The hull's own section area, below the design draught, has stations along the hull.
  EXPECT_GT(Data.Calculated().Count(), 0);
}

TEST_F(GCNLoftGenerationTest, GenerationStationsInsertedBeforeAndAfterAGridRow) {
  // No curves are needed, because the rows of this list can be edited without a hull.
  auto* Entity = static_cast<TGeoCNLoftGeneration*>(Doc.Add(std::make_unique<TGeoCNLoftGeneration>()));
  TCNLoftIntersections& List = Entity->Generator().GenerationSectionIntersects();
  // Reads the list afresh at each call, so the comparison sees the state after the edit.
  const auto Values = [&List] { return List.Values(); };
  for (double V : {10.0, 20.0, 40.0}) List.Add(V);
  struct Case {
    int Row;
    bool After;
    std::vector<double> Expected;
  };
  // Between two rows the midpoint is taken: (10 + 20) / 2 = 15 and (20 + 40) / 2 = 30. At either
  // end there is no neighbour, so 1 is subtracted: 10 becomes 9, and 40 gives 39, which lands
  // before 40 although it was asked for after it.
  const Case Cases[] = {
      {2, true, {10, 20, 39, 40}},  // after the last row: the last less one
      {0, true, {10, 15, 20, 40}},  // after any other row: the midpoint with the next
      {0, false, {9, 10, 20, 40}},  // before the first row: the first less one
      {2, false, {10, 20, 30, 40}}, // before any other row: the midpoint with the previous
      {3, true, {10, 20, 40}},      // outside the list: nothing
      {-1, false, {10, 20, 40}}};
  for (const Case& C : Cases) {
    // The list is refilled for each case, so no case sees the insertion of the one before.
    List.Clear();
    for (double V : {10.0, 20.0, 40.0}) List.Add(V);
    Entity->InsertGenerationSection(C.Row, C.After);
    EXPECT_EQ(C.Expected, Values()) << C.Row << (C.After ? " after" : " before");
  }
  // The last case changed nothing, so this starts from 10, 20, 40 and removes the middle value.
  Entity->DeleteGenerationSection(1);
  EXPECT_EQ((std::vector<double>{10, 40}), Values());
  Entity->SetGenerationSection(1, 55);
  // Row 5 does not exist in a list of two, so the call is ignored.
  Entity->SetGenerationSection(5, 1);
  EXPECT_EQ((std::vector<double>{10, 55}), Values());
}

TEST_F(GCNLoftGenerationTest, TheTargetRowsShowTheGeneratorAndWriteItsProperties) {
  TGeoCNLoftGeneration* Entity = AddShipGenerator(Doc);
  Entity->SetDesignDraught(2.5);
  // A target is addressed by the name shown in its row, so the names listed below are also the
  // keys for editing.
  Entity->EditSectionAreaTarget("Cp", 0.62);
  // A yes or no row is edited through the same numeric call, with 1 for on.
  Entity->EditSectionAreaTarget("Constrain at Fwd Flat of Side", 1);
  const std::vector<TGeoCNLoftGeneration::TSectionAreaTarget> Rows = Entity->SectionAreaTargets();
  std::vector<std::string> Names;
  for (const auto& R : Rows) Names.push_back(R.Name);
  // The order matters as much as the names, since the checks below address the rows by index: 4 is
  // Cp, 7 the forward flat of side and 11 the bulb area.
  EXPECT_EQ((std::vector<std::string>{"DesignDraught", "Volume", "LCB", "Cb", "Cp", "Entrance Volume", "Entrance Cp",
                                      "Constrain at Fwd Flat of Side", "Run Volume", "Run Cp",
                                      "Constrain at Aft Flat of Side", "Bulb Area at FP", "Bulb Volume"}),
            Names);
  EXPECT_DOUBLE_EQ(2.5, Rows[0].Value);
  EXPECT_EQ("m", Rows[0].Units);
  EXPECT_EQ(3, Rows[0].Decimals);
  EXPECT_EQ("m\u00b3", Rows[1].Units);
  EXPECT_EQ("m\u00b2", Rows[11].Units);
  EXPECT_DOUBLE_EQ(0.62, Rows[4].Value);
  // Cp was set above and is shown bold, while LCB, which nobody set, is not.
  EXPECT_TRUE(Rows[4].Bold);
  EXPECT_TRUE(Rows[1].Bold);
  EXPECT_FALSE(Rows[2].Bold);
  EXPECT_TRUE(Rows[7].IsBoolean);
  EXPECT_TRUE(Rows[7].Checked);
  EXPECT_FALSE(Rows[10].Checked);
  EXPECT_EQ("Bulb", Rows[12].Category);
  // The edit went through to the generator's constraints and did not just change the row.
  EXPECT_TRUE(Entity->Generator().Constraints().Contains(gcFOSFwd));
  EXPECT_EQ("", Entity->GenerationError());
}

TEST_F(GCNLoftGenerationTest, UndoAndCopiesBringTheGeneratorsDefinitionBack) {
  TGeoCNLoftGeneration* Entity = AddShipGenerator(Doc);
  TCNMonohullGenerator& G = Entity->Generator();
  G.SetCp(0.6);
  G.SetSeparateLoftSequences(true);
  // Drops the undo steps from setting up the ship, so that the single Undo below takes back the
  // deleted curve.
  Doc.UndoManager()->Clear();
  Entity->DeleteCurve("Stem");
  ASSERT_EQ(10, G.Curves().Count());
  ASSERT_TRUE(Doc.CanUndo());
  Doc.Undo();
  // The entity is looked up again by name after the undo, and the earlier pointer and reference
  // are no longer used, since undo may have put another object in its place.
  auto* Back = dynamic_cast<TGeoCNLoftGeneration*>(Doc.GetObjectByName("CNLoftGeneration1"));
  ASSERT_NE(nullptr, Back);
  TCNMonohullGenerator& B = Back->Generator();
  ASSERT_EQ(11, B.Curves().Count());
  // The curve returns to its old place at index 3 and is not appended at the end.
  EXPECT_EQ("Stem", B.Curves().GetReference(3)->Name());
  // The name alone is not enough: the reference has to point to a curve again.
  EXPECT_NE(nullptr, B.Curves().GetCurve(3));
  EXPECT_EQ(12, B.GenerationSectionIntersects().Count());
  EXPECT_DOUBLE_EQ(0.6, B.Cp());
  EXPECT_TRUE(B.SeparateLoftSequences());

  // The copy belongs to the test and is not in the document, yet it carries the same curves and
  // targets.
  std::unique_ptr<TGeometry> Copy = Back->Copy();
  auto* Copied = dynamic_cast<TGeoCNLoftGeneration*>(Copy.get());
  ASSERT_NE(nullptr, Copied);
  EXPECT_EQ(11, Copied->Generator().Curves().Count());
  EXPECT_EQ(B.Targets(), Copied->Generator().Targets());
}

TEST_F(GCNLoftGenerationTest, ExtendedViewOptionsDrawTheGeneratorsIntermediateResults) {
  TGeoCNLoftGeneration* Entity = AddShipGenerator(Doc);
  Entity->SetDesignDraught(2.5);
  // Drawn before the options are set, to have a count to compare with.
  RecordingGraphics Plain;
  Entity->Draw(Plain);
  TCNMonohullGeneratorDebugDrawOptions Options;
  Options.Include(doGeneratedSections);
  Entity->SetExtendedViewOptions(Options);
  RecordingGraphics Extended;
  // The comparison below is strict, so more than 11 extra means at least twelve further items, one
  // for each generation section.
  Entity->Draw(Extended);
  // The twelve generation sections come on top of the lofted lines.
  EXPECT_GT(Extended.Items.size(), Plain.Items.size() + 11);
  RecordingGraphics Erased;
  // Erasing has to go through the same items as drawing, extended ones included, or parts of the
  // picture would stay behind.
  Entity->UnDraw(Erased);
  EXPECT_EQ(Extended.Items.size(), Erased.Items.size());
}

TEST_F(GCNLoftGenerationTest, DesignCurvesAreAddedAndRemovedByName) {
  CNEntityAddCurve(Doc, "Keel", {{0, 0, 0}, {50, 0, 0}, {100, 0, 0}});
  CNEntityAddCurve(Doc, "Sheer", {{0, 0, 10}, {50, 10, 10}, {100, 6, 10}});
  auto* Entity = static_cast<TGeoCNLoftGeneration*>(Doc.Add(std::make_unique<TGeoCNLoftGeneration>()));
  // The lower case name finds the curve Keel. The next call names the same curve and adds nothing,
  // and neither does the unknown name, so two children remain after four calls.
  Entity->AddCurve("keel");
  Entity->AddCurve("Keel");
  Entity->AddCurve("Nothing");
  Entity->AddCurve("Sheer");
  ASSERT_EQ(2, Entity->GetChildCount());
  // Deleting ignores case as well, and an unknown name is passed over without an error.
  Entity->DeleteCurve("KEEL");
  Entity->DeleteCurve("Nothing");
  ASSERT_EQ(1, Entity->GetChildCount());
  // The remaining curve moves up to index 0.
  EXPECT_EQ(Doc.GetObjectByName("Sheer"), Entity->GetChildren(0));
}

} // namespace
