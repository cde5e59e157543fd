/*
 * Checks which entities of a list are offered as entries to choose from, with what text, and which
 * entry index is returned as the chosen one. Each test fills the fixture's list, sets a selection,
 * options, class or filter, and lets Enumerate rewrite the shared Items.
 */
#include "model/document/GeometryEnumeration.h"

#include <gtest/gtest.h>

#include "model/GeometryList.h"
#include "model/ModelFixtures.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;

class GeometryEnumerationTest : public ::testing::Test {
protected:
  void SetUp() override { RegisterTestEntityClasses(); }
  // Sets the name again after the list has taken the entity, so the test's name stands even if
  // adding altered it. P is empty after the move, hence the pointer from the list.
  TPointEntity* Add(std::unique_ptr<TPointEntity> P, const std::string& Name) {
    P->SetName(Name);
    P->AddPoint(0, 0, 0);
    auto* G = static_cast<TPointEntity*>(List.Add(std::move(P)));
    G->SetName(Name);
    return G;
  }
  static std::vector<std::string> Texts(const TGeometryEnumerationItems& Items) {
    std::vector<std::string> T;
    for (const auto& I : Items) T.push_back(I.Text);
    return T;
  }
  TGeometryList List;
  TGeometryEnumerationItems Items;
};

TEST_F(GeometryEnumerationTest, HiddenEntitiesOnlyWhenChosenOrAsked) {
  TPointEntity* A = Add(std::make_unique<TPointEntity>(), "A");
  TPointEntity* B = Add(std::make_unique<TPointEntity>(), "B");
  A->SetVisible(vmHide);
  B->SetVisible(vmHide);
  TGeometryEnumeration E(List);
  E.Selected = A;
  // A is hidden but chosen, so it is listed at index 0, while the equally hidden B waits for
  // eoInvisible.
  EXPECT_EQ(E.Enumerate(Items), 0);
  EXPECT_EQ(Texts(Items), (std::vector<std::string>{"A"}));
  EXPECT_EQ(Items[0].Object, A);
  E.Options.Include(eoInvisible);
  E.Enumerate(Items);
  EXPECT_EQ(Texts(Items), (std::vector<std::string>{"A", "B"}));
}

TEST_F(GeometryEnumerationTest, UnnamedChoiceNoneEntryAndClasses) {
  TPointEntity* Unnamed = Add(std::make_unique<TPointEntity>(), "");
  TPointEntity* Surface = Add(std::make_unique<TSurfaceEntity>(), "S");
  Add(std::make_unique<TPointEntity>(), "P");
  TGeometryEnumeration E(List, &SurfaceEntityClass);
  E.Options = TGeometryEnumerationOptions{eoUnnamed, eoNone};
  E.Selected = Unnamed;
  // The unnamed choice follows S and so has index 1; P is neither a surface nor chosen and is left
  // out.
  EXPECT_EQ(E.Enumerate(Items), 1);
  EXPECT_EQ(Texts(Items), (std::vector<std::string>{"S", "Unnamed " + PointEntityClass.EntityName(), "<none>"}));

  E.Selected = nullptr;
  EXPECT_EQ(E.Enumerate(Items), 1);
  E.Selected = Surface;
  EXPECT_EQ(E.Enumerate(Items), 0);
  EXPECT_EQ(Items.back().Object, nullptr);

  // A choice that does not qualify, without the options, shows no choice.
  TGeometryEnumeration Plain(List, &SurfaceEntityClass);
  Plain.Selected = Unnamed;
  EXPECT_EQ(Plain.Enumerate(Items), -1);
  // Returning false drops an entity; S was the one surface, so nothing remains.
  Plain.Filter = [](TGeometry& G) { return G.GetName() != "S"; };
  Plain.Selected = nullptr;
  Plain.Enumerate(Items);
  EXPECT_TRUE(Items.empty());
}

} // namespace
