#include "model/document/GeometryUndo.h"

#include <gtest/gtest.h>

#include "foundation/TestSupport.h"
#include "model/GeometryList.h"
#include "model/ModelFixtures.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;

// A list that records undo the way a document does: insertions, removals and changes of
// copyable entities leave records, and every update is one undo group.
class TUndoTestDocument : public TGeometryList {
public:
  void InsertEntity(TGeometry& AGeometry) override {
    TGeometryList::InsertEntity(AGeometry);
    if (AGeometry.Style().Contains(gsCopy)) Manager.Push(std::make_unique<TUndoCreateObjectGeometry>(AGeometry));
  }
  void RemoveEntity(TGeometry& AGeometry) override {
    TGeometryList::RemoveEntity(AGeometry);
    if (AGeometry.Style().Contains(gsCopy)) Manager.Push(std::make_unique<TUndoDestroyObjectGeometry>(AGeometry));
  }
  void PushUndo(TGeometry& AGeometry) override {
    Manager.Push(std::make_unique<TUndoModifyObjectGeometry>(AGeometry));
  }
  void BeginUpdate(TGeometryUpdateOptions Options) override {
    Manager.BeginUndo();
    TGeometryList::BeginUpdate(Options);
  }
  void EndUpdate(bool SuppressRefresh) override {
    TGeometryList::EndUpdate(SuppressRefresh);
    Manager.EndUndo();
  }

  std::vector<std::string> UndoLines() const {
    TUndoStrings S;
    Manager.UndoStackDefinition(S);
    return S;
  }
  std::vector<std::string> RedoLines() const {
    TUndoStrings S;
    Manager.RedoStackDefinition(S);
    return S;
  }
  std::vector<std::string> MapLines() const {
    TUndoStrings S;
    Manager.PRMStackDefinition(S);
    return S;
  }

  TUndoManager Manager;
};

// An entity whose class is called TGeoBox.
class TBoxLikeEntity : public TPointEntity {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoBox", &TPointEntity::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  const TGeometryClassDescriptor& GeometryClass() const override;
};

class TBoxLikeEntityClass : public TGeometryClassOf<TBoxLikeEntity> {
public:
  std::string DataClassName() const override { return "TBox"; }
};

const TBoxLikeEntityClass BoxLikeEntityClass;
const TGeometryClassDescriptor& TBoxLikeEntity::GeometryClass() const { return BoxLikeEntityClass; }

class GeometryUndoTest : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterGeometryClass(BoxLikeEntityClass);
    RegisterTestEntityClasses();
  }
};

} // namespace

TEST_F(GeometryUndoTest, RecordsNameTheClassAndTheEntity) {
  TUndoTestDocument D;
  auto Box = std::make_unique<TBoxLikeEntity>();
  Box->SetName("Box1");
  TGeometry* B = D.Add(std::move(Box));
  B->SetName("Hull");
  D.Delete(B);
  EXPECT_EQ(D.UndoLines(), (std::vector<std::string>{"Create TGeoBox.Box1", "Change TGeoBox.Box1", "Delete TGeoBox.Hull"}));
}

TEST_F(GeometryUndoTest, AnEntityNamedAfterItWasAddedIsNamedInItsRecords) {
  TUndoTestDocument D;
  TGeometry* B = D.Add(std::make_unique<TBoxLikeEntity>());
  B->SetName("Box1");
  EXPECT_EQ(D.UndoLines(), (std::vector<std::string>{"Create TGeoBox.Box1", "Change TGeoBox.Box1"}));
}

TEST_F(GeometryUndoTest, DeleteUndoRedoUndoKeepsOlderRecordsOnTheEntityThatStandsForTheDeletedOne) {
  TUndoTestDocument D;
  TPointEntity* E = AddEntity(D, "E");
  const TUndoObjectId P1 = E->SerialId();
  E->SetName("Moved"); // a change record made before the deletion
  D.Delete(E);
  EXPECT_EQ(D.UndoLines(), (std::vector<std::string>{"Create TPointEntity.E", "Change TPointEntity.E",
                                                      "Delete TPointEntity.Moved"}));

  // Undo: E comes back as a new entity, and the map says so.
  D.Manager.Undo();
  ASSERT_EQ(D.Count(), 1);
  const TUndoObjectId P2 = D.First()->SerialId();
  EXPECT_NE(P2, P1);
  EXPECT_EQ(D.First()->GetName(), "Moved");
  EXPECT_EQ(D.Manager.Map(P1), P2);
  EXPECT_EQ(D.MapLines(), std::vector<std::string>{UndoIdText(P1) + " -> " + UndoIdText(P2)});
  EXPECT_EQ(D.RedoLines(), std::vector<std::string>{"Create TPointEntity.Moved"});

  // Redo: the entity that stands for E goes again and so does the relocation.
  D.Manager.Redo();
  EXPECT_EQ(D.Count(), 0);
  EXPECT_TRUE(D.Manager.PointerRelocationMap().Empty());
  EXPECT_EQ(D.UndoLines().back(), "Delete TPointEntity.Moved");

  // Undo again: a third entity stands for E.
  D.Manager.Undo();
  ASSERT_EQ(D.Count(), 1);
  TGeometry* E3 = D.First();
  const TUndoObjectId P3 = E3->SerialId();
  EXPECT_EQ(D.Manager.Map(P1), P3);

  // The next edit is a group that carries the map first.
  E3->SetName("Stern");
  EXPECT_EQ(D.UndoLines(), (std::vector<std::string>{"Create TPointEntity.E", "Change TPointEntity.E", "UndoGroup(2)",
                                                      "   PRM " + UndoIdText(P1) + " -> " + UndoIdText(P3),
                                                      "   Change TPointEntity.Moved"}));
  EXPECT_TRUE(D.Manager.PointerRelocationMap().Empty());
  EXPECT_TRUE(D.RedoLines().empty());

  // Undoing it restores the name and the map, and the record made before the deletion reaches
  // the entity that stands for E now.
  D.Manager.Undo();
  EXPECT_EQ(E3->GetName(), "Moved");
  EXPECT_EQ(D.Manager.Map(P1), P3);
  D.Manager.Undo();
  ASSERT_EQ(D.Count(), 1);
  EXPECT_EQ(D.First(), E3);
  EXPECT_EQ(E3->GetName(), "E");
  // And the creation record deletes it.
  D.Manager.Undo();
  EXPECT_EQ(D.Count(), 0);
  EXPECT_FALSE(D.Manager.CanUndo());
}

TEST_F(GeometryUndoTest, AnUpdateIsOneStep) {
  TUndoTestDocument D;
  AddEntity(D, "A")->SetSelected(true);
  AddEntity(D, "B")->SetSelected(true);
  AddEntity(D, "C");
  D.ClearSelection();
  EXPECT_EQ(D.UndoLines().back(), "   Delete TPointEntity.A");
  EXPECT_TRUE(D.Manager.NextUndoIsGroup());
  D.Manager.Undo();
  std::vector<std::string> Names;
  for (TGeometry* G : D) Names.push_back(G->GetName());
  // The deleted entities go back to their places: the list is as it was before the deletion.
  EXPECT_EQ(Names, (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(D.MapLines().size(), 2u);
}

TEST_F(GeometryUndoTest, ARecordWhoseEntityIsGoneDoesNothing) {
  TUndoTestDocument D;
  TPointEntity* E = AddEntity(D, "E");
  E->SetName("Renamed");
  // Taken out of the list without a record: the change record finds nothing.
  std::unique_ptr<TGeometry> Gone = D.Remove(E);
  D.Manager.Undo();
  EXPECT_EQ(Gone->GetName(), "Renamed");
  EXPECT_EQ(D.Count(), 0);
  D.Manager.Redo();
  // The creation record finds nothing to delete either.
  D.Manager.Undo();
  D.Manager.Undo();
  EXPECT_EQ(D.Count(), 0);
  EXPECT_EQ(Gone->GetName(), "Renamed");

  // An entity that cannot be copied leaves a change record without a copy, which does nothing.
  TUndoTestDocument Plain;
  TPointEntity* P = AddEntity(Plain, "P");
  P->FStyle.Exclude(gsCopy);
  TUndoModifyObjectGeometry Record(*P);
  EXPECT_EQ(Record.Geometry(), nullptr);
  P->SetName("Q");
  Record.Execute();
  EXPECT_EQ(P->GetName(), "Q");
}

TEST_F(GeometryUndoTest, NameLookUpsFollowRenamesCopiesAndDeletionsThroughUndoAndRedo) {
  TUndoTestDocument D;
  TPointEntity* A = AddEntity(D, "A");
  A->AddPoint(0, 0, 0);
  A->AddPoint(1, 0, 0);
  AddEntity(D, "B")->AddPoint(0, 1, 0);
  A->SetUIName("Hull");
  EXPECT_EQ(D.GetObjectByName("hull"), A);
  D.Manager.Undo();
  EXPECT_EQ(A->GetName(), "A");
  EXPECT_EQ(D.GetObjectByName("HULL"), nullptr);
  EXPECT_EQ(D.GetObjectByName("a"), A);
  EXPECT_EQ(D.UniqueName("A"), "A1");
  D.Manager.Redo();
  EXPECT_EQ(D.GetObjectByName("Hull"), A);
  EXPECT_EQ(D.UniqueName("A"), "A");

  // Copies take the next free names, and undoing the copy frees them again.
  D.SelectAll();
  D.Transform(TranslationMatrix(0, 0, 1), true);
  std::vector<std::string> Names;
  for (TGeometry* G : D) Names.push_back(G->GetName());
  EXPECT_EQ(Names, (std::vector<std::string>{"Hull", "B", "Hull1", "B1"}));
  D.Manager.Undo();
  EXPECT_EQ(D.Count(), 2);
  EXPECT_EQ(D.GetObjectByName("Hull1"), nullptr);
  EXPECT_EQ(D.UniqueName("b"), "b1");
  D.Manager.Redo();
  ASSERT_NE(D.GetObjectByName("hull1"), nullptr);
  EXPECT_EQ(D.GetObjectByName("hull1")->Owner(), &D);

  // A deleted entity comes back as a new one, found by its name and its serial id.
  const uint64_t Was = A->SerialId();
  D.Delete(A);
  EXPECT_EQ(D.GetObjectByName("Hull"), nullptr);
  EXPECT_EQ(D.FindBySerialId(Was), nullptr);
  D.Manager.Undo();
  TGeometry* Back = D.GetObjectByName("Hull");
  ASSERT_NE(Back, nullptr);
  EXPECT_EQ(D.FindBySerialId(Back->SerialId()), Back);
  EXPECT_EQ(D.IndexOf("hull"), 0);
}
