/*
 * Runs a small iterator through its interface and checks the protocol that the base class builds
 * on DoFirst, DoNext and DoDone. First comes before the loop, Done turns true on the last vector,
 * and Current repeats the vector last returned.
 */
#include "foundation/MVectorIterator.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace hulvane {
namespace {

// A minimal concrete iterator over a fixed list; Next stays on the last vector.
class TListIterator : public TMVectorIterator {
public:
  explicit TListIterator(std::vector<TMVector> AList) : FList(std::move(AList)) {}

protected:
  TMVector DoFirst() override {
    FIndex = 0;
    return FList[0];
  }
  TMVector DoNext() override {
    if (FIndex + 1 < FList.size())
      ++FIndex;
    return FList[FIndex];
  }
  // Adding to the index avoids the unsigned wrap-around that size() - 1 would have on an empty
  // list.
  bool DoDone() override { return FIndex + 1 >= FList.size(); }

private:
  std::vector<TMVector> FList;
  size_t FIndex = 0;
};

TEST(MVectorIterator, KeepsTheVectorItLastReturned) {
  std::unique_ptr<TMVectorIterator> owner =
      std::make_unique<TListIterator>(std::vector<TMVector>{{1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
  IMVectorIterator* it = owner->QueryInterface<IMVectorIterator>();
  ASSERT_NE(it, nullptr);
  std::vector<double> seen{it->First().X};
  while (!it->Done())
    seen.push_back(it->Next().X);
  EXPECT_EQ(seen, (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(it->Current().X, 3);
  EXPECT_EQ(it->Next().X, 3); // stays at the last vector
  EXPECT_EQ(owner->ClassName(), "TMVectorIterator");
  EXPECT_TRUE(owner->InheritsFrom(TDummyInterfacedObject::ClassInfo));
}

} // namespace
} // namespace hulvane
