/*
 * Checks the IGES reader and writer mostly by round trip: entities are built in memory, saved to
 * fixed-column lines, examined column by column and loaded again. The global section, the entity
 * parameter lines and the string, date and status helpers are also tested on their own. The damage
 * cases start from a file that loads and replace one line at a time, so each error can be tied to
 * a single change. Every test runs with a fixed clock, installed before the test body and removed
 * after it, which keeps saved creation times predictable.
 */
#include "exchange/cad/IGESFile.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "foundation/TestSupport.h"

namespace {

using namespace hulvane;
namespace fs = std::filesystem;

TIGESDateTime FixedClock() { return {2024, 3, 7, 14, 5, 9}; }

class IGESFileTest : public ::testing::Test {
protected:
  void SetUp() override { SetIGESClock(FixedClock); }
  void TearDown() override { SetIGESClock(nullptr); }
};

// The error text of loading the lines, or "" when they load.
std::string LoadError(const std::vector<std::string>& ALines) {
  TIGESFile File;
  try {
    File.LoadFromLines(ALines);
  } catch (const Exception& E) {
    return E.Message();
  }
  return "";
}

// An entity with the given parameter values (the type first), ended.
std::unique_ptr<TIGESEntity> MakeEntity(int AType, std::initializer_list<double> AValues) {
  // The type is stored twice, as the entity's own field and as the first parameter value, which is
  // why later checks expect 110 or 106 at the head of GetParameters. EndParameters must follow the
  // last value, since it closes the record with the semicolon.
  auto E = std::make_unique<TIGESEntity>();
  E->EntityType = AType;
  E->AddIntegerParameter(AType);
  for (double V : AValues) E->AddFloatParameter(V);
  E->EndParameters();
  return E;
}

TEST_F(IGESFileTest, SavedRecordsAreEightyColumnsWithTheirSequenceAndTheCounts) {
  TIGESFile File;
  File.StartSection = {"Written by a test"};
  File.GlobalSection.Author = std::string(20, 'a');
  File.GlobalSection.Organisation = std::string(20, 'o');
  File.GlobalSection.SendingSystem = std::string(30, 's');
  File.Add(MakeEntity(110, {0, 0, 0, 1, 2, 3}));
  // Eight values of eight characters, the type and nine separators need at least 76 characters.
  // That exceeds the 64 data columns, so this entity takes two parameter lines while the first
  // takes one.
  File.Add(MakeEntity(106, {1234.567, 2234.567, 3234.567, 4234.567, 5234.567, 6234.567, 7234.567, 8234.567}));
  const std::vector<std::string> Lines = File.SaveToLines();
  const std::vector<std::string> G = File.GlobalSection.SectionData();
  ASSERT_EQ(G.size(), 3u) << ::testing::PrintToString(G);
  ASSERT_EQ(File.GetEntity(0)->Data.size(), 1u);
  ASSERT_EQ(File.GetEntity(1)->Data.size(), 2u);
  // One start line, three global, two directory lines for each of the two entities, three
  // parameter lines and one terminate line. The indexes used below follow from this: 0 is S, 1 to
  // 3 are G, 4 to 7 are D, 8 to 10 are P and 11 is T.
  ASSERT_EQ(Lines.size(), 1u + 3 + 4 + 3 + 1);
  for (size_t I = 0; I + 1 < Lines.size(); ++I) EXPECT_EQ(Lines[I].size(), 80u) << I << ": " << Lines[I];
  EXPECT_EQ(Lines.back(), "S      1G      3D      4P      3" + std::string(40, ' ') + "T      1");
  EXPECT_EQ(Lines[0].substr(72), "S      1");
  EXPECT_EQ(Lines[3].substr(72), "G      3");
  EXPECT_EQ(Lines[7].substr(72), "D      4");
  // Parameter lines: data in 1 to 64, the directory pointer in 65 to 72, then P and the sequence.
  EXPECT_EQ(Lines[8].substr(64), "       1P      1");
  EXPECT_EQ(Lines[10].substr(64), "       3P      3");
  // The search runs backwards from column index 63, so it yields at most 63, or npos when the data
  // columns are all blank. Only a blank line fails here.
  for (size_t I = 8; I < 11; ++I) EXPECT_EQ(Lines[I].find_last_not_of(' ', 63) < 64, true);
  EXPECT_EQ(Lines[10][Lines[10].find_last_not_of(' ', 63)], ';');
  // The second entity's parameters start on P line 2.
  EXPECT_EQ(Lines[6].substr(8, 8), "       2");
  EXPECT_EQ(Lines[7].substr(24, 8), "       2") << "its parameter line count";
  // Reading the lines back gives the same sections and entities.
  TIGESFile Back;
  Back.LoadFromLines(Lines);
  // The 17 characters of text come back with 55 blanks because start lines keep their padding up
  // to column 72.
  EXPECT_EQ(Back.StartSection, (std::vector<std::string>{"Written by a test" + std::string(55, ' ')}));
  EXPECT_EQ(Back.GlobalSection.Author, std::string(20, 'a'));
  EXPECT_EQ(Back.GlobalSection.Organisation, std::string(20, 'o'));
  EXPECT_EQ(Back.GlobalSection.SendingSystem, std::string(30, 's'));
  EXPECT_EQ(Back.GlobalSection.CreateDateTime, FixedClock());
  ASSERT_EQ(Back.Count(), 2);
  EXPECT_EQ(Back.GetEntity(1)->GetParameters(),
            (std::vector<double>{106, 1234.567, 2234.567, 3234.567, 4234.567, 5234.567, 6234.567, 7234.567, 8234.567}));
  // Directory pointers are one-based line numbers and each entity fills two lines, so index 1 sits
  // at pointer 3. Pointer 2 is the second line of the first entry and 5 lies past the end; both
  // give null.
  EXPECT_EQ(Back.GetEntityByPointer(3), Back.GetEntity(1));
  EXPECT_EQ(Back.GetEntityByPointer(2), nullptr);
  EXPECT_EQ(Back.GetEntityByPointer(5), nullptr);
  EXPECT_EQ(Back.CountEntities(110), 1);
}

TEST_F(IGESFileTest, ParameterLinesStayWithinSixtyFourColumns) {
  TIGESEntity E;
  E.AddIntegerParameter(126);
  // The fractions mostly have no short decimal form, so the values differ in printed length and
  // line breaks fall at varying places. The largest, about 39000.02, needs some 14 significant
  // digits to pass the 1e-9 tolerance below.
  for (int I = 0; I < 40; ++I) E.AddFloatParameter(1.0 / (I + 3) + I * 1000);
  E.EndParameters();
  for (const std::string& L : E.Data) EXPECT_LE(L.size(), 64u) << L;
  EXPECT_EQ(E.Data.back().back(), ';');
  const std::vector<double> Values = E.GetParameters();
  ASSERT_EQ(Values.size(), 41u);
  for (int I = 0; I < 40; ++I) EXPECT_NEAR(Values[size_t(I + 1)], 1.0 / (I + 3) + I * 1000, 1e-9);
}

TEST_F(IGESFileTest, GlobalSectionSeparatorsUnitsAndDates) {
  // The first two fields set the separators, and leaving both empty selects comma and semicolon.
  // In the third case the declared comma is itself the string's content, so the Hollerith count
  // has to be honoured before splitting. Each record also continues on a second line. Two-digit
  // years 99 and 01 become 1999 and 2001, while an eight-digit date carries its full year.
  const struct {
    std::vector<std::string> Lines;
    char Parameter, Record;
    TIGESUnits Units;
    TIGESDateTime Date;
  } Cases[] = {
      {{",,4HSEND,,,,32,38,6,308,15,,1.0,,,1,0.01,13H990501.123000,", "0.001,100.0,,,9,0;"},
       ',', ';', iuMetres, {1999, 5, 1, 12, 30, 0}},
      {{"1H;,1H/;4HSEND;;;;32;38;6;308;15;;1.0;12;;1;0.01;", "15H20181210.090000;0.001;100.0;;;9;0/"},
       ';', '/', iuCustom, {2018, 12, 10, 9, 0, 0}},
      {{"1H,,1H;,4HSEND,,,,32,38,6,308,15,,1.0,2,2HMM,1,0.01,13H010203.040506,", "0.001,100.0,,,9,0;"},
       ',', ';', iuMillimetres, {2001, 2, 3, 4, 5, 6}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Lines[0]);
    TIGESGlobalSection G;
    G.SetSectionData(C.Lines);
    EXPECT_EQ(G.ParameterSeparator, C.Parameter) << C.Lines[0];
    EXPECT_EQ(G.RecordSeparator, C.Record) << C.Lines[0];
    EXPECT_EQ(G.SendingSystem, "SEND");
    EXPECT_EQ(G.UnitsFlag, C.Units) << C.Lines[0];
    EXPECT_EQ(G.CreateDateTime, C.Date) << C.Lines[0];
    EXPECT_DOUBLE_EQ(G.MaximumCoordinateValue, 100);
    EXPECT_EQ(G.IGESFileVersion, 9);
  }
}

TEST_F(IGESFileTest, DatesStatusAndNumbers) {
  EXPECT_EQ(ParseIGESDateTime("13H990501.123000"), (TIGESDateTime{1999, 5, 1, 12, 30, 0}));
  EXPECT_EQ(ParseIGESDateTime("15H20181210.090000"), (TIGESDateTime{2018, 12, 10, 9, 0, 0}));
  // An impossible month, a string shorter than its count and a missing date all give the zero date
  // rather than an exception.
  EXPECT_TRUE(ParseIGESDateTime("13H991301.123000").IsZero()) << "month 13";
  EXPECT_TRUE(ParseIGESDateTime("13H990501").IsZero());
  EXPECT_TRUE(ParseIGESDateTime("1H.").IsZero());
  EXPECT_EQ(IGESDateTimeString({1999, 5, 1, 12, 30, 0}), "990501.123000");
  // D is accepted as an exponent letter, so 1.5D2 is 150, and a comma works as the decimal point.
  // Text that is no number yields 0.
  EXPECT_DOUBLE_EQ(IGESStrToFloat("1.5D2"), 150);
  EXPECT_DOUBLE_EQ(IGESStrToFloat("2,5"), 2.5);
  EXPECT_DOUBLE_EQ(IGESStrToFloat("3HABC"), 0);
  EXPECT_DOUBLE_EQ(IGESStrToFloat(""), 0);
  EXPECT_EQ(StatusToString({}), "");
  // Each member becomes two digits in order: 01 for true, 01 physically dependent, 02 definition,
  // 01 global defer. A default status is written as an empty string instead of zeros.
  EXPECT_EQ(StatusToString({true, TIGESEntityStatus::esPhysicallyDependent, TIGESEntityStatus::euDefinition,
                            TIGESEntityStatus::ehGlobalDefer}),
            "01010201");
  const TIGESEntityStatus S = StatusFromString("00010000");
  EXPECT_EQ(S.SubOrdinateEntity, TIGESEntityStatus::esPhysicallyDependent);
  EXPECT_EQ(S.Use, TIGESEntityStatus::euGeometry);
  EXPECT_EQ(StatusFromString("        "), TIGESEntityStatus{});
  EXPECT_EQ(ExtractHollerith("3HABC,rest"), "3HABC");
  EXPECT_EQ(HollerithValue("3HABC"), "ABC");
  EXPECT_EQ(MakeHollerith(""), "");
  // The count asks for nine characters but only three follow the H.
  EXPECT_EQ(MessageOf([] { ExtractHollerith("9HABC"); }), "IGES Format Error: Badly formatted Hollerith String (9HABC)");
  EXPECT_EQ(MessageOf([] { ExtractHollerith("12345HABC"); }),
            "IGES Format Error: Badly formatted Hollerith String (12345HABC)");
  EXPECT_EQ(IGESVersionName(9), "IGES Version 5.1 [NIST91?]");
  EXPECT_EQ(IGESVersionName(12), "Unknown IGES version flag (12)");
  EXPECT_EQ(IGESUnitsName(iuMillimetres), "MM");
}

// Counts, pointers and Hollerith strings that point outside the file are format errors naming
// the section and line, never an index fault.
TEST_F(IGESFileTest, DamagedFilesRaiseFormatErrors) {
  TIGESFile Good;
  Good.StartSection = {"x"};
  Good.Add(MakeEntity(110, {0, 0, 0, 1, 1, 1}));
  const std::vector<std::string> Lines = Good.SaveToLines();
  // Proves the untouched lines load, so an error in a case below comes from its replaced line.
  ASSERT_EQ(LoadError(Lines), "");
  const std::string Blank40(40, ' ');
  auto With = [&](size_t AIndex, const std::string& ALine) {
    std::vector<std::string> Changed = Lines;
    Changed[AIndex] = ALine;
    return Changed;
  };
  // The file ends with two directory lines, one parameter line and the terminate line, so the
  // entity's first directory line is fourth from the end.
  const size_t Last = Lines.size() - 1, Directory = Lines.size() - 4;
  const struct {
    std::vector<std::string> Lines;
    std::string Error;
  } Cases[] = {
      {{}, "IGES file is empty"},
      {{"no terminate"}, "Terminate section of IGES file not found"},
      {With(Last, "S      1G      2D      2P    999" + Blank40 + "T      1"),
       "IGES Format Error (Terminate Section): the section counts pass"},
      {With(Last, "S      1X      2D      2P      1" + Blank40 + "T      1"),
       "IGES Format Error (Terminate Section): \"Global\" Parameter not found("},
      {With(Last, "S      1G     -2D      2P      1" + Blank40 + "T      1"),
       "IGES Format Error (Terminate Section): \"Global\" Parameter cannot be converted to an integer"},
      {With(Directory, "     110      40" + Lines[Directory].substr(16)),
       "IGES Format Error (Directory Section): the parameter lines 40 to 40 lie outside"},
      {With(Directory, "     110 1 " + Lines[Directory].substr(11)), "IGES Format Error (Directory Section): field 2"},
      {With(1, "1H,,1H;,999HSHORT;" + std::string(54, ' ') + "G      1"),
       "IGES Format Error (Global Section): Product ID of Sending System is badly formatted"},
      {With(1, "4H,,,,;" + std::string(65, ' ') + "G      1"),
       "IGES Format Error (Global Section): IGES File Parameter Separator is made up of more than one character"},
  };
  // LoadError catches only the library's Exception, so a standard library index error would escape
  // it and fail the test.
  for (const auto& C : Cases) {
    const std::string Error = LoadError(C.Lines);
    // Matches the expected text as a prefix, leaving whatever detail follows it unchecked. An
    // empty error, meaning the file loaded, fails too.
    EXPECT_EQ(Error.rfind(C.Error, 0), 0u) << Error << "\nexpected: " << C.Error;
  }
}

TEST_F(IGESFileTest, AFileWithEmptyLinesAfterTheTerminateLineLoads) {
  TIGESFile Good;
  Good.Add(MakeEntity(110, {0, 0, 0, 1, 1, 1}));
  std::vector<std::string> Lines = Good.SaveToLines();
  Lines.push_back("");
  Lines.push_back("");
  const fs::path Name = fs::temp_directory_path() / ("hulvane_iges_" + std::to_string(getpid()) + ".igs");
  {
    // Binary mode keeps the explicit CRLF endings as written. The inner scope closes the stream,
    // so everything is on disk before loading, and the process id in the name keeps parallel runs
    // apart.
    std::ofstream F(Name, std::ios::binary);
    for (const std::string& L : Lines) F << L << "\r\n";
  }
  TIGESFile Back;
  Back.LoadFromFile(Name.string());
  // Removed before the assertions, because a failing ASSERT_EQ returns from the test at once.
  fs::remove(Name);
  ASSERT_EQ(Back.Count(), 1);
  EXPECT_EQ(Back.GetEntity(0)->GetParameters(), (std::vector<double>{110, 0, 0, 0, 1, 1, 1}));
}

} // namespace
