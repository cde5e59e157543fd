#pragma once
// One import as all or nothing: the document's update begins when the import starts, and what the
// import added is taken out again when it fails, whether while reading or while the update ends.
// Ending the update is a step of its own (Commit), so that an entity whose update fails at the
// end reports its error through the import instead of out of a destructor.
#include <cstdint>
#include <string>
#include <unordered_set>

namespace hulvane {

class TGeometryList;

class TImportUpdate {
public:
  explicit TImportUpdate(TGeometryList& ADocument);
  // Without a Commit (the import failed): takes the added entities out and ends the update,
  // swallowing what that raises, as another error is already on its way.
  ~TImportUpdate();
  TImportUpdate(const TImportUpdate&) = delete;
  TImportUpdate& operator=(const TImportUpdate&) = delete;

  // The number of entities added since the import began.
  int AddedCount() const;
  // Ends the update. When that raises, the added entities are taken out and the error goes on.
  void Commit();
  // Commit, after raising "<AWhat> - the file holds nothing to import" (and taking nothing in)
  // when no entity was added; takes the added out again and raises the same when every one of them
  // is to be purged.
  void CommitSomething(const std::string& AWhat);

private:
  void TakeOutAdded() noexcept;
  // After the import's own update has ended: the entities that came in go again, in an update of
  // their own whose errors are not the import's.
  void TakeOutAddedInAnUpdate() noexcept;

  TGeometryList& FDocument;
  std::unordered_set<uint64_t> FBefore;
  bool FOpen = true;
};

} // namespace hulvane
