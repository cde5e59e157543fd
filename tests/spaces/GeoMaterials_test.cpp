/*
 * Checks a library of materials that a document makes on first request and keeps as a single
 * hidden entity. Tests build a library either through a document or on its own with ResetDefaults,
 * change it, send it through a text block, an XML file, the defaults file or the clipboard, and
 * compare what comes out with what went in. Several tests touch process-wide state, namely the
 * design units, the defaults file and the edit hook, and put it back before they end, so early
 * exits between the change and the restore have to be avoided. The last test covers the splitting
 * and quoting of comma-separated fields.
 */
#include "spaces/GeoMaterials.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/PlatformServices.h"
#include "foundation/SXML.h"
#include "foundation/ZtMaths.h"
#include "model/GeometryClasses.h"
#include "model/GeometryFile.h"
#include "model/GeometryList.h"
#include "model/document/GeometryInterface.h"
#include "spaces/GeoDamageCase.h"
#include "spaces/SpaceTextFields.h"

namespace hulvane {
namespace geo_materials_test {

// The function-local static runs its initializer on the first call alone, so the classes are
// registered one time per process although a fixture is constructed for each test.
void RegisterOnce() {
  static const bool Done = [] {
    RegisterSpaceContentsClasses();
    return true;
  }();
  (void)Done;
}

// Returns the complete block as Save writes it, header line included; an empty string means Save
// wrote nothing.
std::string Saved(TGeometry& AEntity) {
  std::ostringstream Out;
  AEntity.Save(Out);
  return Out.str();
}

// Splits with ReadGeoLine, so line ends are dropped by the same reader the blocks are read with. A
// blank line is kept as an empty entry, which lets a test see the blank line that closes a block.
std::vector<std::string> Lines(const std::string& AText) {
  std::vector<std::string> Result;
  std::istringstream In(AText);
  std::string Line;
  while (ReadGeoLine(In, Line)) Result.push_back(Line);
  return Result;
}

class GeoMaterialsTest : public ::testing::Test {
protected:
  GeoMaterialsTest() { RegisterOnce(); }
};

TEST_F(GeoMaterialsTest, TheLibraryIsMadeOnceWithTheTenBuiltInsInOrder) {
  TGeometryList Doc;
  TGeoMaterials* Library = TGeoMaterials::Materials(Doc);
  ASSERT_NE(Library, nullptr);
  // Materials creates the library on the first call and adds it to the document; the unchanged
  // pointer here and the count of 1 below show that the second call found it instead of adding
  // another.
  EXPECT_EQ(TGeoMaterials::Materials(Doc), Library) << "the second ask finds the first library";
  EXPECT_EQ(Doc.Count(), 1);
  EXPECT_EQ(Library->GetName(), "Materials");
  EXPECT_TRUE(Library->Style().Contains(gsHiddenData));
  struct Row {
    const char* Name;
    TGeoMaterialType Type;
    double Density;
    TColor Color;
    const char* Description;
  };
  const Row Expected[] = {{"FW", mtFluid, 1000, 0xFF0000, "Fresh Water"},  {"SW", mtFluid, 1025, 0xF0CAA6, "Sea Water"},
                          {"LO", mtFluid, 830, 0x0000FF, "Lubricating Oil"}, {"DO", mtFluid, 880, 0x000080, "Diesel Oil"},
                          {"HFO", mtFluid, 920, 0x808080, "Heavy Fuel Oil"}, {"DW", mtFluid, 1000, 0x808080, "Diry Water"},
                          {"Steel", mtSolid, 7850, 0xF0CAA6, "Steel"},      {"Alu", mtSolid, 2700, 0xFF0000, "Aluminium"},
                          {"Wood", mtSolid, 520, 0x00FFFF, "Generic Wood"}, {"GRP", mtSolid, 2100, 0xF0FBFF, "Generic Composite"}};
  // This has to be an ASSERT, since the loop below indexes ten materials and would run past a
  // shorter library.
  ASSERT_EQ(Library->Count(), 10);
  for (int I = 0; I < 10; ++I) {
    const TGeoMaterialItem* M = Library->GetMaterial(I);
    SCOPED_TRACE(Expected[I].Name);
    EXPECT_EQ(M->Name(), Expected[I].Name);
    EXPECT_EQ(M->MaterialType(), Expected[I].Type);
    EXPECT_EQ(M->Density(), Expected[I].Density);
    EXPECT_EQ(M->Color(), Expected[I].Color);
    EXPECT_EQ(M->Description(), Expected[I].Description);
    // An item points back to the library that owns it.
    EXPECT_EQ(M->Materials(), Library);
  }
}

TEST_F(GeoMaterialsTest, LookUpsIgnoreCaseAndANewItemHasItsDefaults) {
  // A library needs no document. It starts empty, and ResetDefaults fills it with the ten
  // built-ins, so Steel, the seventh, sits at index 6.
  TGeoMaterials Library;
  Library.ResetDefaults();
  EXPECT_EQ(Library.IndexOf("steel"), 6);
  EXPECT_EQ(Library.GetMaterialByName("STEEL")->Name(), "Steel");
  EXPECT_EQ(Library.GetMaterialByName("Granite"), nullptr);
  EXPECT_TRUE(Library.Contains("hfo"));
  EXPECT_FALSE(Library.Contains(""));
  // This overload looks for the item itself rather than for its name, so an item outside the
  // library gives -1 below.
  EXPECT_EQ(Library.IndexOf(Library.GetMaterial(3)), 3);
  // A null owner makes an item that belongs to no library, which leaves the plain defaults
  // visible: Material1 as both name and description, solid, density 1000 and grey.
  TGeoMaterialItem Loose(nullptr);
  EXPECT_EQ(Library.IndexOf(&Loose), -1);
  EXPECT_EQ(Loose.Name(), "Material1");
  EXPECT_EQ(Loose.Description(), "Material1");
  EXPECT_EQ(Loose.MaterialType(), mtSolid);
  EXPECT_EQ(Loose.Density(), 1000);
  EXPECT_EQ(Loose.Color(), 0x808080);
  // Delete takes a name in any case or an index. One hit brings the ten built-ins down to 9.
  Library.Delete("sw");
  EXPECT_EQ(Library.Count(), 9);
  EXPECT_FALSE(Library.Contains("SW"));
  // An unknown name and an index past the end are both ignored, so the count stays at 9.
  Library.Delete("absent");
  Library.Delete(42);
  EXPECT_EQ(Library.Count(), 9);
}

TEST_F(GeoMaterialsTest, DisplayNamesPutTheNameFirstAndTheNumbersInParentheses) {
  TGeoMaterials Library;
  Library.ResetDefaults();
  const TGeoMaterialItem* SW = Library.GetMaterialByName("SW");
  // The units apply to the whole process. They are kept here and restored at the end, and the
  // checks between are EXPECTs so that a failure doesn't skip the restore.
  const TDesignUnits Units = DesignUnits();
  const TDesignMassUnits Mass = DesignMassUnits();
  SetDesignUnits(duMetres);
  SetDesignMassUnits(duTonnes);
  struct Case {
    TGeoMaterialEnumerations Options;
    const char* Expected;
  };
  // Sea water at 1025 kilograms is 1.025 tonnes per cubic metre, and its specific gravity is 1025
  // / 1000 = 1.025, so both numbers print alike in these units. The fluid and solid options add no
  // text, and a description stands without parentheses.
  const Case Cases[] = {
      {{meName, meSpecificGravity}, "SW (1.025)"},
      {{meName, meDensity}, "SW (1.025)"},
      {{meDescription}, "Sea Water"},
      {{meName, meFluid, meSolid}, "SW"},
      {{meName, meDensity, meSpecificGravity, meDescription}, "SW (1.025) (1.025) Sea Water"},
      {{meDensity}, "(1.025)"},
  };
  for (const Case& C : Cases) EXPECT_EQ(SW->DisplayName(C.Options), C.Expected);
  // In kilograms per cubic metre the density shows as such.
  SetDesignMassUnits(duKG);
  EXPECT_EQ(SW->DisplayName({meName, meDensity}), "SW (1025.000)");
  SetDesignUnits(Units);
  SetDesignMassUnits(Mass);
}

TEST_F(GeoMaterialsTest, EnumerateFiltersFluidsAndSolids) {
  TGeoMaterials Library;
  Library.ResetDefaults();
  TGeoMaterialList List;
  Library.Enumerate(List, {meName, meFluid});
  ASSERT_EQ(List.size(), 6u);
  const char* Fluids[] = {"FW", "SW", "LO", "DO", "HFO", "DW"};
  for (size_t I = 0; I < 6; ++I) {
    EXPECT_EQ(List[I].Text, Fluids[I]);
    EXPECT_EQ(List[I].Object, Library.GetMaterial(static_cast<int>(I)));
  }
  // The same list is filled again, and a size of 4 rather than 10 shows that Enumerate replaces
  // the earlier entries.
  Library.Enumerate(List, {meName, meSolid});
  ASSERT_EQ(List.size(), 4u);
  EXPECT_EQ(List[0].Text, "Steel");
  Library.Enumerate(List, {meName});
  EXPECT_EQ(List.size(), 10u) << "neither filter lists both kinds";
}

TEST_F(GeoMaterialsTest, TheBlockWritesColourNamesAndReadsBackEveryField) {
  TGeometryList Doc;
  TGeoMaterials* Library = TGeoMaterials::Materials(Doc);
  // The added material carries what is hard to write: quotes and a comma in the name, more than
  // three decimals in the density and a colour without a name.
  Library->Add("Odd \"stuff\", mixed", 1234.5678, mtFluid, "With, comma", 0x123456);
  const std::vector<std::string> L = Lines(Saved(*Library));
  // Fourteen lines are the header, the count, eleven materials and the closing blank line.
  ASSERT_GE(L.size(), 14u);
  EXPECT_EQ(L[0], "[TGeoMaterials]");
  EXPECT_EQ(L[1], "Count=11");
  EXPECT_EQ(L[2], "\"FW\",mtFluid,1000.000,clBlue,\"Fresh Water\"");
  EXPECT_EQ(L[3], "\"SW\",mtFluid,1025.000,clSkyBlue,\"Sea Water\"");
  EXPECT_EQ(L[11], "\"GRP\",mtSolid,2100.000,clCream,\"Generic Composite\"");
  // Quotes inside a field are doubled, 1234.5678 is rounded to three decimals as 1234.568, and a
  // colour without a name is written in hexadecimal after a dollar sign.
  EXPECT_EQ(L[12], "\"Odd \"\"stuff\"\", mixed\",mtFluid,1234.568,$00123456,\"With, comma\"");
  EXPECT_EQ(L[13], "");
  // Read back, header line skipped as the document reader does.
  TGeoMaterials Back;
  std::istringstream In(Saved(*Library));
  std::string Header;
  // Load expects the stream to stand at the Count line, so the header has to be consumed first.
  ReadGeoLine(In, Header);
  Back.Load(In);
  ASSERT_EQ(Back.Count(), 11);
  for (int I = 0; I < 11; ++I) {
    EXPECT_EQ(Back.GetMaterial(I)->Name(), Library->GetMaterial(I)->Name());
    EXPECT_EQ(Back.GetMaterial(I)->MaterialType(), Library->GetMaterial(I)->MaterialType());
    // Three decimals can move a density by at most 0.0005; for the added material 1234.5678 comes
    // back as 1234.568, a difference of 0.0002.
    EXPECT_NEAR(Back.GetMaterial(I)->Density(), Library->GetMaterial(I)->Density(), 5e-4);
    EXPECT_EQ(Back.GetMaterial(I)->Color(), Library->GetMaterial(I)->Color());
    EXPECT_EQ(Back.GetMaterial(I)->Description(), Library->GetMaterial(I)->Description());
  }
}

TEST_F(GeoMaterialsTest, BadBlocksFailTheLoadNamingTheLine) {
  struct Case {
    const char* Text;
    const char* Message;
  };
  // The texts begin at the Count line because Load is called directly. Each message is a fragment
  // that must occur somewhere in the exception's text.
  const Case Cases[] = {
      {"Count=1\r\n\"FW\",mtFluid,1000\r\n", "too few fields"},
      {"Count=1\r\n\"FW\",mtFluid,heavy,clBlue,\"x\"\r\n", "invalid density"},
      {"Count=x\r\n", "invalid material count"},
      {"Count=-3\r\n", "invalid material count"},
      {"Count=2\r\n\"FW\",mtFluid,1000,clBlue,\"x\"\r\n", "2 materials announced, 1 found"},
      {"Count=2000000000\r\n", "announced"},
      {"", "missing line"},
  };
  for (const Case& C : Cases) {
    // A new library per case keeps whatever a failed load has already added out of the next case.
    TGeoMaterials Library;
    std::istringstream In(C.Text);
    try {
      Library.Load(In);
      // ADD_FAILURE records the missing exception and lets the remaining cases run, where FAIL
      // would leave the test.
      ADD_FAILURE() << C.Text;
    } catch (const Exception& E) {
      EXPECT_NE(std::string(E.what()).find(C.Message), std::string::npos) << E.what();
    }
  }
  // Type texts: with or without the prefix in any case; an unknown one keeps a solid; a decimal
  // comma is read too.
  TGeoMaterials Library;
  // The density of B has an unquoted comma, so that row has six comma-separated parts instead of
  // five and still has to load as one material.
  std::istringstream In("Count=3\r\n\"A\",FLUID,1000,clBlue,\"a\"\r\n\"B\",mtfluid,2,5,$00ff00,\"b\"\r\n"
                        "\"C\",liquid,7,clRed,\"c\"\r\n");
  Library.Load(In);
  ASSERT_EQ(Library.Count(), 3);
  EXPECT_EQ(Library.GetMaterial(0)->MaterialType(), mtFluid);
  EXPECT_EQ(Library.GetMaterial(1)->MaterialType(), mtFluid);
  EXPECT_EQ(Library.GetMaterial(2)->MaterialType(), mtSolid);
}

TEST_F(GeoMaterialsTest, AnEmptiedLibraryWritesNoBlockAndIsPurged) {
  TGeometryList Doc;
  TGeoMaterials* Library = TGeoMaterials::Materials(Doc);
  EXPECT_FALSE(Library->RequiresPurge());
  // With no materials left the library asks to be purged, Save writes not even a header, and the
  // document below is written without a trace of it.
  Library->Clear();
  EXPECT_TRUE(Library->RequiresPurge());
  EXPECT_EQ(Saved(*Library), "");
  std::ostringstream Document;
  Doc.WriteDataToFile(Document);
  EXPECT_EQ(Document.str().find("TGeoMaterials"), std::string::npos);
}

TEST_F(GeoMaterialsTest, TheDocumentSavesAndReloadsItsLibrary) {
  TGeometryList Doc;
  // 1030 differs from the built-in 1025, so finding it after the reload proves that the value came
  // from the document and not from fresh defaults.
  TGeoMaterials::Materials(Doc)->GetMaterialByName("SW")->SetDensity(1030);
  std::ostringstream Document;
  Doc.WriteDataToFile(Document);
  TGeometryList Back;
  std::istringstream In(Document.str());
  Back.ReadDataFromFile(In);
  // Find returns null when there is no library. Materials would make one here and hide a failed
  // read.
  TGeoMaterials* Library = TGeoMaterials::Find(Back);
  ASSERT_NE(Library, nullptr);
  EXPECT_EQ(Library->Count(), 10);
  EXPECT_EQ(Library->GetMaterialByName("SW")->Density(), 1030);
}

TEST_F(GeoMaterialsTest, TheXmlFileRoundTripsAndLoadingAppends) {
  TGeoMaterials Library;
  Library.ResetDefaults();
  // The ampersand, angle brackets and quotes must be escaped in an attribute and come back
  // unchanged.
  Library.Add("Ice & <snow>", 917.25, mtSolid, "\"Frozen\" water", clWhite);
  const std::string File = ::testing::TempDir() + "materials_test.xml";
  Library.SaveToXML(File);
  std::ifstream Written(File);
  std::string First;
  std::getline(Written, First);
  // Searching backwards from position 0 can match only at the start, so this is a test for a
  // prefix.
  EXPECT_EQ(First.rfind("<?xml", 0), 0u) << "the declaration line comes first";
  std::stringstream Rest;
  // The stream has already passed the first line, so Rest holds what follows the declaration.
  Rest << Written.rdbuf();
  EXPECT_NE(Rest.str().find("<Materials Name=\"Materials\">"), std::string::npos) << Rest.str();
  EXPECT_NE(Rest.str().find("Name=\"FW\" Type=\"mtFluid\" Density=\"1000.000000\" Color=\"clBlue\" Description=\"Fresh Water\""),
            std::string::npos)
      << Rest.str();
  // The written file is well-formed XML for an independent reader.
  if (std::filesystem::exists("/usr/bin/xmllint")) {
    // The outside check runs only where the tool is installed; an exit status of 0 means that it
    // could parse the file.
    EXPECT_EQ(std::system(("/usr/bin/xmllint --noout '" + File + "'").c_str()), 0);
  }
  TGeoMaterials Back;
  Back.LoadFromXML(File);
  ASSERT_EQ(Back.Count(), 11);
  const TGeoMaterialItem* Ice = Back.GetMaterial(10);
  EXPECT_EQ(Ice->Name(), "Ice & <snow>");
  EXPECT_EQ(Ice->Description(), "\"Frozen\" water");
  EXPECT_DOUBLE_EQ(Ice->Density(), 917.25);
  EXPECT_EQ(Ice->Color(), clWhite);
  EXPECT_EQ(Ice->Materials(), &Back);
  // Loading doesn't clear the library first, so 11 materials plus the same 11 make 22.
  Back.LoadFromXML(File);
  EXPECT_EQ(Back.Count(), 22) << "a second load appends";
  // Absent attributes keep the item defaults.
  std::istringstream Partial("<?xml version=\"1.0\"?>\n<Materials Name=\"x\">\n<MaterialItem Name=\"Only\"/>\n</Materials>\n");
  TGeoMaterials Few;
  Few.LoadFromXML(Partial);
  ASSERT_EQ(Few.Count(), 1);
  EXPECT_EQ(Few.GetMaterial(0)->Name(), "Only");
  EXPECT_EQ(Few.GetMaterial(0)->Density(), 1000);
  // The name was read but the description was absent, so the description keeps the default it got
  // when the item was made.
  EXPECT_EQ(Few.GetMaterial(0)->Description(), "Material1");
  std::remove(File.c_str());
  EXPECT_THROW(Back.LoadFromXML(File), Exception) << "a missing file is an error for the direct load";
}

TEST_F(GeoMaterialsTest, DefaultsLoadDoublesTheListAndResetsWithoutAFile) {
  TGeoMaterials Library;
  Library.ResetDefaults();
  const std::string File = TGeoMaterials::DefaultsFileName();
  std::error_code Ignored;
  // A defaults file may already exist on the machine. Its content is kept in memory and written
  // back at the end, because the test deletes and rewrites that file.
  const bool HadFile = std::filesystem::exists(File, Ignored);
  std::string Kept;
  if (HadFile) {
    std::ifstream In(File);
    std::stringstream S;
    S << In.rdbuf();
    Kept = S.str();
  }
  std::filesystem::remove(File, Ignored);
  // Eleven materials before the load make the 10 afterwards meaningful: without a file
  // LoadDefaults replaces the list instead of adding to it.
  Library.Add("Extra");
  Library.LoadDefaults();
  EXPECT_EQ(Library.Count(), 10) << "without a file the built-ins come back";
  // The ten built-ins are saved, and two loads on top of the ten in memory give 10 + 10 + 10 = 30.
  Library.SaveDefaults();
  Library.LoadDefaults();
  Library.LoadDefaults();
  EXPECT_EQ(Library.Count(), 30) << "each load appends the saved ten";
  std::filesystem::remove(File, Ignored);
  if (HadFile) std::ofstream(File) << Kept;
}

TEST_F(GeoMaterialsTest, TheClipboardTableHasAHeadingAndOneLinePerMaterial) {
  const TDesignUnits Units = DesignUnits();
  const TDesignMassUnits Mass = DesignMassUnits();
  SetDesignUnits(duMetres);
  SetDesignMassUnits(duTonnes);
  TGeoMaterials Library;
  Library.ResetDefaults();
  Library.CopyToClipboard();
  const std::string Text = PlatformServices().ClipboardText();
  // The bytes C2 B3 are the superscript three in UTF-8. The heading names the units in force,
  // which is why they are set above.
  EXPECT_EQ(Text.rfind("Name\tType\tDensity [Tonnes/m\xC2\xB3]\tSpecific Gravity\tColour\tDescription\r\n", 0), 0u) << Text;
  // The line ends on both sides make the search match a whole row rather than part of one.
  EXPECT_NE(Text.find("\r\nSW\tFluid\t1.025\t1.025\tSky Blue\tSea Water\r\n"), std::string::npos) << Text;
  EXPECT_NE(Text.find("\r\nGRP\tSolid\t2.100\t2.100\tCream\tGeneric Composite"), std::string::npos);
  EXPECT_NE(Text.substr(Text.size() - 2), "\r\n") << "no line end after the last";
  // A known text is placed first, so that an empty library which wrote an empty string would be
  // noticed.
  PlatformServices().SetClipboardText("kept");
  TGeoMaterials Empty;
  Empty.CopyToClipboard();
  EXPECT_EQ(PlatformServices().ClipboardText(), "kept") << "an empty library copies nothing";
  SetDesignUnits(Units);
  SetDesignMassUnits(Mass);
}

TEST_F(GeoMaterialsTest, EditMaterialsMakesTheLibraryAndShowsItThroughTheWindowSeam) {
  TGeometryInterface Doc;
  TGeoMaterials* Shown = nullptr;
  // The hook is shared by the process and captures a local variable by reference, so it must be
  // cleared before this test returns.
  TGeoMaterials::EditHook() = [&Shown](TGeoMaterials& A) { Shown = &A; };
  Doc.Command("cmdEditMaterials");
  TGeoMaterials::EditHook() = nullptr;
  ASSERT_NE(TGeoMaterials::Find(Doc), nullptr);
  EXPECT_EQ(Shown, TGeoMaterials::Find(Doc));
  EXPECT_EQ(Shown->Count(), 10);
  // Headless the command still makes nothing twice and shows nothing.
  Doc.Command("cmdEditMaterials");
  int Libraries = 0;
  // A cast that succeeds adds 1, so the sum counts the libraries in the document.
  for (int I = 0; I < Doc.Count(); ++I) Libraries += dynamic_cast<TGeoMaterials*>(Doc.GetObject(I)) != nullptr;
  EXPECT_EQ(Libraries, 1);
}

TEST_F(GeoMaterialsTest, SettersReportOnlyRealChanges) {
  TGeoMaterials Library;
  TGeoMaterialItem* Item = Library.Add("A");
  // Update clears the mark that Add has set; without it the checks for unchanged values would
  // prove nothing. The values set next equal the defaults of a new item.
  Library.Update(true);
  ASSERT_FALSE(Library.Invalidated());
  Item->SetName("A");
  Item->SetDensity(1000);
  Item->SetColor(0x808080);
  EXPECT_FALSE(Library.Invalidated()) << "equal values change nothing";
  Item->SetDensity(999);
  EXPECT_TRUE(Library.Invalidated());
}

TEST(SpaceTextFields, QuotedFieldsSplitAtCommasOutsideQuotes) {
  struct Case {
    const char* Line;
    std::vector<std::string> Fields;
  };
  // Blanks around an unquoted field are trimmed and a doubled quote inside quotes stands for one.
  // An empty line has no fields while a lone comma separates two empty ones, and a quote that
  // isn't closed runs to the end of the line.
  const Case Cases[] = {
      {"\"a\",b,\"c d\"", {"a", "b", "c d"}},
      {"\"x,y\", 2 ,\"\"", {"x,y", "2", ""}},
      {"\"say \"\"hi\"\"\",1", {"say \"hi\"", "1"}},
      {"", {}},
      {",", {"", ""}},
      {"\"unclosed,1", {"unclosed,1"}},
  };
  for (const Case& C : Cases) EXPECT_EQ(SplitQuotedFields(C.Line), C.Fields) << C.Line;
  EXPECT_EQ(QuotedField("a\"b"), "\"a\"\"b\"");
  // Quoting and then splitting must give back the original text as a single field, commas and
  // quotes included.
  EXPECT_EQ(SplitQuotedFields(QuotedField("a \"q\", b")), std::vector<std::string>{"a \"q\", b"});
}

} // namespace geo_materials_test
} // namespace hulvane
