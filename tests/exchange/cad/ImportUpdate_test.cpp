// The all-or-nothing bracket of every import: what a failed import added goes again, whether the
// reading failed or an entity failed as the update ended; the failure is an error of the import,
// never an abort out of a destructor.
#include "exchange/cad/ImportUpdate.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

#include "entities/curves/CurveEntities.h"
#include "entities/curves/GeoPline.h"
#include "foundation/Exception.h"
#include "model/document/GeometryInterface.h"

namespace hulvane {
namespace {

// A line whose update fails, as an entity the file described badly may when the import ends.
class TFailingLine : public TGeoPline {
protected:
  void DoUpdate() override { throw Exception("the line cannot be brought up to date"); }
};

class ImportUpdateTest : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterCurveEntityClasses();
    AddLine(Doc, "Kept", 1);
    Before = Saved();
  }
  static TGeometry* AddLine(TGeometryList& AList, const std::string& AName, double ALength, bool AFailing = false) {
    auto Line = AFailing ? std::make_unique<TFailingLine>() : std::make_unique<TGeoPline>();
    Line->SetName(AName);
    Line->Polyline().Add(TMVector{0, 0, 0});
    Line->Polyline().Add(TMVector{ALength, 0, 0});
    Line->Invalidate();
    return AList.Add(std::move(Line));
  }
  std::string Saved() {
    std::ostringstream S;
    Doc.WriteDataToFile(S);
    return S.str();
  }
  void ExpectAsBefore() {
    EXPECT_FALSE(Doc.Updating());
    EXPECT_EQ(Doc.Count(), 1);
    EXPECT_EQ(Saved(), Before);
  }

  TGeometryInterface Doc;
  std::string Before;
};

TEST_F(ImportUpdateTest, AnEntityFailingAsTheUpdateEndsIsTheImportsErrorAndNothingStays) {
  std::string Message;
  try {
    TImportUpdate Update(Doc);
    AddLine(Doc, "First", 2);
    AddLine(Doc, "Last", 3, true);
    EXPECT_EQ(Update.AddedCount(), 2);
    Update.Commit();
  } catch (const Exception& E) {
    Message = E.Message();
  }
  EXPECT_EQ(Message, "the line cannot be brought up to date");
  ExpectAsBefore();
}

TEST_F(ImportUpdateTest, AReadingThatFailsTakesOutWhatItAdded) {
  EXPECT_THROW(
      {
        TImportUpdate Update(Doc);
        AddLine(Doc, "First", 2);
        AddLine(Doc, "Second", 3);
        throw std::runtime_error("the file's last item is bad");
      },
      std::runtime_error);
  ExpectAsBefore();
}

TEST_F(ImportUpdateTest, NothingFoundIsAnErrorAndAnImportThatWorksStays) {
  try {
    TImportUpdate Update(Doc);
    Update.CommitSomething("Test import");
    ADD_FAILURE() << "no error";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "Test import - the file holds nothing to import");
  }
  ExpectAsBefore();
  {
    TImportUpdate Update(Doc);
    AddLine(Doc, "New", 2);
    Update.CommitSomething("Test import");
  }
  EXPECT_FALSE(Doc.Updating());
  ASSERT_EQ(Doc.Count(), 2);
  EXPECT_EQ(Doc.GetObject(1)->GetName(), "New");
}

} // namespace
} // namespace hulvane
