// Names, serial ids and invalidation notices of an entity list, checked against the plain
// definitions: a unique name is found by comparing the candidate with every name (letter case
// ignored) and incrementing it until none has it; a name look-up answers the first entity of
// the name in list order.
#include <gtest/gtest.h>

#include <random>

#include "foundation/PlatformServices.h"
#include "foundation/ZtWinTools.h"
#include "model/GeometryList.h"
#include "model/ModelFixtures.h"

using namespace hulvane;
using namespace hulvane::testing;

namespace {

// The cast is required: std::tolower is undefined for negative values, which a plain char can hold
// outside ASCII.
bool SameLetters(const std::string& A, const std::string& B) {
  if (A.size() != B.size()) return false;
  for (size_t I = 0; I < A.size(); ++I)
    if (std::tolower(static_cast<unsigned char>(A[I])) != std::tolower(static_cast<unsigned char>(B[I]))) return false;
  return true;
}

// The definition, one scan of every name per candidate.
std::string PlainUniqueName(const std::vector<std::string>& Names, std::string Candidate, int Except = -1) {
  // With n names, n + 1 different candidates cannot all be taken, so n + 1 passes suffice as long
  // as each increment gives a new name. For {"L5", "l6"} and candidate "L5", the first pass meets
  // L5, the second meets l6 and the third returns "L7". Except is an index to skip; -1 matches
  // none.
  for (size_t Restart = 0; Restart <= Names.size(); ++Restart) {
    bool Taken = false;
    for (size_t I = 0; I < Names.size() && !Taken; ++I)
      Taken = static_cast<int>(I) != Except && SameLetters(Names[I], Candidate);
    if (!Taken) return Candidate;
    Candidate = IncrementName(Candidate, false);
  }
  return Candidate;
}

int PlainIndexOf(const std::vector<std::string>& Names, const std::string& Name) {
  // An empty name answers -1 even when the list holds unnamed entities.
  if (Name.empty()) return -1;
  for (size_t I = 0; I < Names.size(); ++I)
    if (SameLetters(Names[I], Name)) return static_cast<int>(I);
  return -1;
}

std::vector<std::string> NamesOf(const TGeometryList& L) {
  std::vector<std::string> N;
  for (TGeometry* G : L) N.push_back(G->GetName());
  return N;
}

std::vector<std::string> Series(const std::string& Stem, int First, int Last) {
  std::vector<std::string> N;
  for (int I = First; I <= Last; ++I) N.push_back(Stem + std::to_string(I));
  return N;
}

// An entity that acts on other entities' invalidation.
class TListeningEntity : public TPointEntity {
public:
  bool ActsOnInvalidations() const override { return true; }
  // The base handler runs first so that deliveries are logged as for a plain entity. The
  // dynamic_cast answers null for a missing sender or one that is no entity. The name is copied on
  // arrival, so Heard stays readable after the sender is deleted.
  void HandleMessage(TGeoMessage& AMessage) override {
    TPointEntity::HandleMessage(AMessage);
    if (const auto* Sender = dynamic_cast<const TGeometry*>(AMessage.Sender);
        Sender != nullptr && AMessage.InheritsFrom(TGeoGeometryInvalidated::ClassInfo))
      Heard.push_back(Sender->GetName());
  }
  std::vector<std::string> Heard;
};

// Brings every entity up to date (the end of an update).
void Settle(TGeometryList& L) {
  // The calls must stay paired, since updates nest and only the outermost end announces.
  L.BeginUpdate({});
  L.EndUpdate(false);
}

// The delivery log and the platform messages outlive a single test, so each test starts by
// emptying them.
class GeometryNamesTest : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterTestEntityClasses();
    DeliveryLog().clear();
    HeadlessPlatformServices().Messages.clear();
  }
  // The name is set before the entity joins, so Add may change it to a free one; GetName on the
  // result tells which was given. The list owns the entity, and the returned pointer is good only
  // while the entity exists.
  static TGeometry* AddNamed(TGeometryList& L, const std::string& Name) {
    auto E = std::make_unique<TPointEntity>();
    E->AddPoint(0, 0, 0);
    E->AddPoint(1, 1, 1);
    E->SetName(Name);
    return L.Add(std::move(E));
  }
};

} // namespace

TEST_F(GeometryNamesTest, CopiesOfANameTakeTheNextFreeNumbersOfItsSeries) {
  struct TCase {
    const char* What;
    std::vector<std::string> Present;
    std::vector<std::string> Expected; // five more entities named L5
  };
  // In the gap case L5 and L6 are taken and L7 is free; the next copy passes L7, L8 and l9 to
  // reach L10, and the one after passes L11 to reach L12. L06 and L007 do not block L6 and L7,
  // because names are compared letter by letter and not by number.
  const std::vector<TCase> Cases = {
      {"a thousand in a row", Series("L", 1, 1000), Series("L", 1001, 1005)},
      {"the series ends at five", Series("L", 1, 5), Series("L", 6, 10)},
      {"a gap is filled first", {"L5", "L6", "L8", "l9", "L11"}, {"L7", "L10", "L12", "L13", "L14"}},
      {"leading zeros are other names", {"L5", "L06", "L007"}, {"L6", "L7", "L8", "L9", "L10"}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    TGeometryList L;
    for (const std::string& N : C.Present) AddNamed(L, N);
    std::vector<std::string> Given;
    for (int I = 0; I < 5; ++I) Given.push_back(AddNamed(L, "L5")->GetName());
    EXPECT_EQ(Given, C.Expected);
  }
}

TEST_F(GeometryNamesTest, UniqueNamesFollowTheDefinitionForEveryKindOfName) {
  TGeometryList L;
  std::vector<std::string> Model;
  // No two of these are equal when case is ignored, so the list keeps each unchanged and Model can
  // store it as written. Pairs such as Frame9 with frame10 and B099 with b100 make the search go
  // on past a carry.
  const std::vector<std::string> Present = {"Name",  "name1", "NAME2", "Frame9", "frame10", "Frame",
                                            "A0",    "a1",    "B099",  "b100",   "C",       "c1",
                                            "X99999999999999999", "x100000000000000000", "Y999999999999999999",
                                            "y1000000000000000000", "Z99999999999999999999"};
  for (const std::string& N : Present) {
    AddNamed(L, N);
    Model.push_back(N);
  }
  // The unnamed entity makes "" a taken name for the questions below, except when this entity,
  // index 17, is the one being renamed.
  AddNamed(L, "");
  Model.push_back("");
  const std::vector<std::string> Asked = {"",       "Name",  "NAME1", "Frame",   "frame9", "A",
                                          "A0",     "a00",   "B99",   "B099",    "c",      "C1",
                                          "D",      "x99999999999999999", "X99999999999999998",
                                          "Y999999999999999999", "Z99999999999999999999", "q7"};
  for (const std::string& N : Asked) EXPECT_EQ(L.UniqueName(N), PlainUniqueName(Model, N)) << "for \"" << N << "\"";
  // The entity being renamed does not count, an unnamed one included.
  for (int I = 0; I < L.Count(); ++I)
    for (const std::string& N : Asked)
      EXPECT_EQ(L.UniqueName(N, L.GetObject(I)), PlainUniqueName(Model, N, I)) << "for \"" << N << "\" except " << I;
}

TEST_F(GeometryNamesTest, NamesAndLookUpsFollowEveryChangeOfTheList) {
  // Adds, renames typed by the user, renames by script (which may repeat a name), restores by
  // undo (Assign), removals, reordering and re-adding, checked against the definition.
  const std::vector<std::string> Pool = {"L5",   "l5",    "L6",     "L05",  "L",     "l",     "Dup",
                                         "DUP1", "dup2",  "",       "Name", "name1", "Name2", "A9",
                                         "a10",  "Frame0", "frame", "X99999999999999999999"};
  TGeometryList L;
  std::vector<std::string> Model;
  // The fixed seed, and a modulo in Pick in place of a library distribution whose results may
  // differ between standard libraries, repeat the same steps on every run, so a reported step can
  // be reached again.
  std::mt19937 Random(115);
  auto Pick = [&](int N) { return static_cast<int>(Random() % static_cast<unsigned>(N)); };
  for (int Step = 0; Step < 2500; ++Step) {
    const std::string Name = Pool[Pick(static_cast<int>(Pool.size()))];
    // An empty list can only be added to: the other operations need an entity I, and Pick(0) would
    // divide by zero.
    const int Op = L.Count() == 0 ? 0 : Pick(8);
    const int I = L.Count() == 0 ? 0 : Pick(L.Count());
    switch (Op) {
      case 0:
      case 1:
        // Computed before the entity is added, since its own name must not count as taken.
        Model.push_back(Name.empty() ? Name : PlainUniqueName(Model, Name));
        AddNamed(L, Name);
        break;
      case 2:
        // Typing the name an entity already has leaves it alone, even if a script gave another
        // entity the same one; without this test the model would move it to the next number. The
        // test heeds letter case, so L5 typed as l5 does go through the search.
        if (Name != Model[I]) Model[I] = PlainUniqueName(Model, Name, I);
        L.GetObject(I)->SetUIName(Name);
        break;
      case 3:
        // The name is taken as given, so the list may now hold duplicates, and look-ups must
        // answer the first of them.
        Model[I] = Name;
        L.GetObject(I)->SetName(Name);
        break;
      case 4: {
        const int J = Pick(L.Count());
        Model[I] = Model[J];
        L.GetObject(I)->Assign(*L.GetObject(J)->Copy());
        break;
      }
      case 5:
        Model.erase(Model.begin() + I);
        L.Delete(I);
        break;
      case 6: {
        const int To = Pick(L.Count());
        const std::string Moved = Model[I];
        Model.erase(Model.begin() + I);
        // To is drawn while the entity still counts, so after the erase it can equal the model's
        // size. With three entities and To = 2, two names remain and the insert goes to the end.
        Model.insert(Model.begin() + To, Moved);
        L.MoveIndex(To, L.GetObject(I));
        break;
      }
      case 7: {
        const std::string Back = Model[I];
        Model.erase(Model.begin() + I);
        // The name is made unique again among the entities that stayed: if two were called L5, the
        // one taken out comes back with the next free number.
        Model.push_back(Back.empty() ? Back : PlainUniqueName(Model, Back));
        L.Add(L.Remove(L.GetObject(I)));
        break;
      }
    }
    ASSERT_EQ(NamesOf(L), Model) << "after step " << Step << " (operation " << Op << ")";
    if (Step % 25 != 0) continue;
    for (const std::string& N : Pool) {
      ASSERT_EQ(L.IndexOf(N), PlainIndexOf(Model, N)) << "\"" << N << "\" after step " << Step;
      // For a name not found this calls GetObject(-1), which has to answer the same as the failed
      // look-up.
      ASSERT_EQ(L.GetObjectByName(N), L.GetObject(PlainIndexOf(Model, N)));
      ASSERT_EQ(L.UniqueName(N), PlainUniqueName(Model, N)) << "\"" << N << "\" after step " << Step;
    }
  }
}

TEST_F(GeometryNamesTest, SerialIdsFindOnlyTheEntitiesStillInTheList) {
  TGeometryList L;
  TGeometry* A = AddNamed(L, "A");
  TGeometry* B = AddNamed(L, "B");
  const uint64_t IdA = A->SerialId(), IdB = B->SerialId();
  EXPECT_EQ(L.FindBySerialId(IdA), A);
  EXPECT_EQ(L.FindBySerialId(0), nullptr);
  // Remove hands the entity over instead of destroying it, so A stays a good pointer, and its id
  // is found again after the re-adding.
  std::unique_ptr<TGeometry> Taken = L.Remove(A);
  EXPECT_EQ(L.FindBySerialId(IdA), nullptr);
  EXPECT_FALSE(L.Contains(A));
  EXPECT_EQ(L.GetObjectByName("a"), nullptr);
  L.Add(std::move(Taken));
  EXPECT_EQ(L.FindBySerialId(IdA), A);
  L.Delete(B);
  EXPECT_EQ(L.FindBySerialId(IdB), nullptr);
  EXPECT_EQ(L.UniqueName("B"), "B");
  L.Clear();
  EXPECT_EQ(L.FindBySerialId(IdA), nullptr);
  EXPECT_EQ(L.UniqueName("A"), "A");
}

TEST_F(GeometryNamesTest, InvalidationsReachOnlyTheEntitiesThatActOnThem) {
  TRecordingList L;
  TGeometry* Plain = AddNamed(L, "Plain");
  static_cast<TPointEntity*>(Plain)->LogMessages = true;
  auto Listener = std::make_unique<TListeningEntity>();
  Listener->SetName("Listener");
  Listener->AddPoint(0, 0, 0);
  Listener->AddPoint(1, 0, 0);
  Listener->LogMessages = true;
  L.Add(std::move(Listener));
  TGeometry* Moved = AddNamed(L, "Moved");
  Settle(L);
  DeliveryLog().clear();
  L.Messages.clear();
  Moved->Invalidate();
  EXPECT_EQ(DeliveryLog(), (std::vector<std::string>{"Listener:TGeoGeometryInvalidated"}));
  EXPECT_EQ(L.Count("TGeoGeometryInvalidated"), 1);
  // Other messages still go round every entity.
  DeliveryLog().clear();
  L.DispatchMessage(std::make_unique<TGeoContoursChange>());
  // Plain and Listener have logging switched on and Moved does not, so three entities give two
  // lines.
  EXPECT_EQ(DeliveryLog().size(), 2u);
}

TEST_F(GeometryNamesTest, InsideAnUpdateEachInvalidatedEntityIsAnnouncedOnceAtTheOutermostEnd) {
  TRecordingList L;
  auto Listener = std::make_unique<TListeningEntity>();
  Listener->SetName("Listener");
  Listener->AddPoint(0, 0, 0);
  Listener->AddPoint(1, 0, 0);
  Listener->LogMessages = true;
  auto* Heard = static_cast<TListeningEntity*>(L.Add(std::move(Listener)));
  TGeometry* A = AddNamed(L, "A");
  TGeometry* B = AddNamed(L, "B");
  TGeometry* Gone = AddNamed(L, "Gone");
  Settle(L);
  DeliveryLog().clear();
  L.Messages.clear();
  L.BeginUpdate({});
  L.BeginUpdate({});
  // B goes first although A stands before it in the list, so the expected order tells invalidation
  // order from list order.
  B->Invalidate();
  A->Invalidate();
  A->Update(true);
  A->Invalidate();
  Gone->Invalidate();
  // The held invalidation must go with the entity, or the end of the update would touch a
  // destroyed object.
  L.Delete(Gone);
  L.EndUpdate(false);
  EXPECT_TRUE(DeliveryLog().empty());
  L.EndUpdate(false);
  // One each, in the order they were invalidated; the deleted one is not announced.
  EXPECT_EQ(Heard->Heard, (std::vector<std::string>{"B", "A"}));
  EXPECT_EQ(L.Count("TGeoGeometryInvalidated"), 2);
  EXPECT_FALSE(A->Invalidated());
  EXPECT_FALSE(B->Invalidated());
}

TEST_F(GeometryNamesTest, AnInvalidationNobodyHeardIsHeldAgainOnceSomeoneListens) {
  // A list without a listener, an open operation or a follower of its messages.
  TGeometryList L;
  TGeometry* A = AddNamed(L, "A");
  Settle(L);
  L.BeginUpdate({});
  A->Invalidate();
  L.EndUpdate(false);
  EXPECT_FALSE(A->Invalidated());
  // A listener that joins later hears A's next invalidation, held as any other.
  auto Listener = std::make_unique<TListeningEntity>();
  Listener->SetName("Listener");
  Listener->AddPoint(0, 0, 0);
  Listener->AddPoint(1, 0, 0);
  auto* Heard = static_cast<TListeningEntity*>(L.Add(std::move(Listener)));
  Settle(L);
  // Drops what was heard while joining and settling, so that only the next invalidation is
  // compared.
  Heard->Heard.clear();
  L.BeginUpdate({});
  A->Invalidate();
  L.EndUpdate(false);
  EXPECT_EQ(Heard->Heard, (std::vector<std::string>{"A"}));
  EXPECT_FALSE(A->Invalidated());
}
