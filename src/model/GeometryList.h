#pragma once
// The ordered list that owns entities: the base of the document, the container of groups and the
// program-wide copy buffer. It names entities uniquely, runs nested updates that postpone
// recomputation and notification to the end of the outermost one, carries the messages between
// entities, the running operation and the document (and purges empty entities after a list
// change), and offers selection, visibility, copying, moving, transformation and the drawing
// passes.
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "model/TrackInfo.h"
#include "model/Geometry.h"
#include "model/GeometryNameIndex.h"
#include "model/SerialIdTable.h"

namespace hulvane {

class TContours;
class TFrames;
class TMacroFile;

using TGeoMessageEvent = std::function<void(TGeoMessage& AMessage)>;
using TGeoDrawEvent = std::function<void(IGraphics& View)>;
// Transforms the curve-network nodes of the selected entities that carry them (AList is the
// list whose selection it reads). The curve network installs it; without it those entities stay.
using TTransformTopologyHook = std::function<void(TGeometryList& AList, const TMMatrix& AMatrix)>;
void SetTransformTopologyHook(TTransformTopologyHook AHook);

class TGeometryEnumerator;

class TGeometryList : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeometryList", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TGeometryList();
  // Clears (freeing every entity) and frees the finished operations still queued.
  ~TGeometryList() override;
  TGeometryList(const TGeometryList&) = delete;
  TGeometryList& operator=(const TGeometryList&) = delete;

  // --- virtual operations the document overrides
  virtual void SetEditObject(TGeometry* Value);
  virtual void SetProjectOptions(TProjectOptions Value);
  virtual TContours* GetContours() const;
  // The contour stations when the list already holds them; never makes them (the base answers
  // GetContours: a list that makes none on demand).
  virtual TContours* FindContours() const;
  virtual TFrames* GetFrames() const;
  virtual void InsertEntity(TGeometry& AGeometry);
  virtual void RemoveEntity(TGeometry& AGeometry);
  // Takes the entity over; a named one is renamed to a unique name, an unnamed one stays
  // unnamed. Returns it (nullptr for nullptr).
  virtual TGeometry* Add(std::unique_ptr<TGeometry> AGeometry);
  virtual void Clear();
  virtual void BeginUpdate(TGeometryUpdateOptions Options);
  virtual void EndUpdate(bool SuppressRefresh);
  // The number in a macro line's text; raises through the macro file (naming its line) when it
  // is none.
  virtual double ProcessValue(const std::string& ComLine, TMacroFile& Macro);
  virtual double Evaluate(const std::string& AExpression);
  virtual void Select(TGeometry* AGeometry);
  virtual void SelectAll();
  virtual void SelectNone();
  virtual void SelectInvert();
  virtual void Redraw();
  // Only the highlighted entity changed: the view may draw it again over its kept picture.
  virtual void RedrawHighlight() { Redraw(); }
  virtual void ResizeAndRedraw();
  virtual void Render(TGeometry& Entity);
  virtual void Draw(TGeometry& Entity);
  virtual void Undraw(TGeometry& Entity);
  virtual void Draw(IGraphics& View);
  // What is drawn over the scene: the highlighted entity.
  void DrawOverlay(IGraphics& View);
  virtual void Undraw(IGraphics& View);
  virtual void PreviewDraw(IGraphics& View);
  virtual void HandleMessage(TGeoMessage& AMessage);
  virtual void PushUndo(TGeometry& AGeometry);
  virtual void Command(const std::string& S);

  // --- contents
  int Count() const { return static_cast<int>(FList.size()); }
  TGeometry* GetObject(int Index) const;
  // The first entity of that name in any letter case; nullptr for an empty text or none.
  TGeometry* GetObjectByName(const std::string& AName) const;
  // The entity of that serial id; nullptr for 0 or when it has left the list.
  TGeometry* FindBySerialId(uint64_t AId) const;
  // Starts bringing the id's entry into the cache, for a look-up soon after.
  void PrefetchSerialId(uint64_t AId) const { FIndex.PrefetchSerialId(AId); }
  // The selected entity when exactly one is selected.
  TGeometry* SelectObject() const;
  int NumSelected() const;
  int NumVisible() const;
  TMaxMin Size() const;
  TMaxMin SelectedSize() const;
  bool Updating() const { return FUpdateIndex > 0; }
  int UpdateDepth() const { return FUpdateIndex; }
  TContours* Contours() const { return GetContours(); }
  TFrames* Frames() const { return GetFrames(); }
  int IndexOf(const TGeometry* AGeometry) const;
  int IndexOf(const std::string& AName) const;
  // Compares addresses only: AGeometry may be an entity already freed.
  bool Contains(const TGeometry* AGeometry) const { return FIndex.Contains(AGeometry); }
  bool Contains(const std::string& AName) const { return IndexOf(AName) >= 0; }
  bool Contains(TGeometryClass AGeometryClass) const;
  bool Contains(const TGeometryClassSetArray& AValidClasses) const;
  TGeometry* FindFirstOfClass(TGeometryClass AGeometryClass) const;
  TGeometry* First() const { return GetObject(0); }
  TGeometry* Last() const { return GetObject(Count() - 1); }
  TGeometryEnumerator begin() const;
  TGeometryEnumerator end() const;

  // --- removing and ordering
  void Delete(int Index);
  void Delete(TGeometry* AGeometry);
  // Hands the entity back to the caller, without notification.
  std::unique_ptr<TGeometry> Remove(TGeometry* AGeometry);
  void MoveIndex(int NewIndex, TGeometry* AGeometry);
  // Deletes the selected entities.
  void ClearSelection();
  // The name itself when no entity has it (any letter case), else the first incremented form
  // no entity has; AExcept (an entity being renamed) does not count.
  std::string UniqueName(const std::string& AName, const TGeometry* AExcept = nullptr) const;
  // An entity of the list may have a new name: the name look-up follows it.
  void EntityRenamed(TGeometry& AGeometry) { FIndex.Rename(AGeometry); }
  // An entity of the list may have gained or lost the extent of its cached bounds: the purge
  // check follows it.
  void EntityExtentChanged(const TGeometry& AGeometry) { FIndex.ExtentChanged(AGeometry); }

  // --- copying and transforming
  void Assign(TGeometryList& AList, TGeomCopyMode ACopyMode, bool ClearFirst);
  void Transform(const TMMatrix& AMatrix, bool CopySelected);
  // Copies that came with the entities they refer to use those copies, never the originals. Each
  // pair is (serial id of the entity a copy's references would find, serial id of the copy that
  // stands for it); every entity from AFirst on (the copies) binds its references and moves them
  // over.
  using TCopiedEntities = std::vector<std::pair<uint64_t, uint64_t>>;
  void RebindCopiedReferences(const TCopiedEntities& ACopies, int AFirst);

  // --- messages and notification
  // Takes the message over: stamps it, delivers it (unless clearing) and frees it.
  void DispatchMessage(std::unique_ptr<TGeoMessage> AMessage);
  // Inside an update, holds the entity's invalidation back to the end of the outermost update, as
  // dispatching a TGeoGeometryInvalidated from it would, without making the message; false when
  // it must be dispatched (outside updates, while clearing, or not one of this list's entities).
  bool QueueInvalidated(const TGeometry& AGeometry);
  // One TGeoListChange or TGeoSelectionChange, outside updates.
  void NotifyChange();
  // Deletes the entities that have become empty.
  void Purge();
  bool ListChange() const { return FListChange; }
  void SetListChange() { FListChange = true; }
  // The entity was invalidated: the update at the end of the outermost update visits it (and,
  // while few are noted, only the entities noted).
  void NoteInvalidated(const TGeometry& AGeometry);
  bool Clearing() const { return FClearing; }
  // The place the entity being removed had, while RemoveEntity runs for it; -1 otherwise.
  int RemovingIndex() const { return FRemovingIndex; }

  // --- snapping, queries, rendering
  void Query(TGeometryQuery& AGeometryQuery, bool Selected);
  void SnapInfo(TGeometrySnapInfo& ASnapInfo);
  void Render(IGraphics& View);

  // --- selection and visibility
  void Select(const std::string& AName);
  void SelectClass(TGeometryClass AClass);
  void SelectClass(const std::string& AClassName);
  void SelectDataClass(const TClassDescriptor& AClass);
  void SelectDataClass(const std::string& AClassName);
  void ClearHighlightObject();
  void HideAll();
  void ShowAll();
  void RenderAll();
  void ShowSelected();
  void RenderSelected();
  void HideSelected();
  void HideUnselected();
  TMaxMin SelectedZoomExtents(IGraphics& View);

  // --- ".geo" files (GeometryFile.cpp)
  // Every entity's block, then the version line; the file replaces the target only once it is
  // complete. An entity that fails to save does not stop the others: its error is raised at the
  // end and the version line is left out.
  void SaveToFile(const std::string& AFileName);
  // Every entity's block in list order; the first entity error is raised after the last block.
  void WriteDataToFile(std::ostream& F);
  // The file's entities instead of the present ones; a failed load leaves the list as it was.
  void LoadFromFile(const std::string& AFileName);
  // The file's entities after the present ones, in one update; a failed import adds none.
  void ImportfromFile(const std::string& AFileName);
  // Reads blocks (and version lines) until the end of the text or a top-level "[End Group]".
  virtual void ReadDataFromFile(std::istream& F);

  // --- information messages
  void TrackInfo(const TInfoMessage& AInfoMessage, std::unique_ptr<TObject> AGraphic);
  void ClearInfo(const TObject* AObjectReference);
  TTrackInfo& InfoMessages() { return *FInfoMessages; }

  // --- finished operations: queued by Finish, freed when the application is idle
  void AddFinishedEditor(TGeometryFrameObject* Item);
  void FreeEditors();
  int FinishedEditorCount() const { return static_cast<int>(FEditors.size()); }

  // --- properties
  TGeometry* EditObject() const { return FEditObject; }
  TGeometry* HighlightObject() const { return FHighlightObject; }
  void SetHighlightObject(TGeometry* Value) { FHighlightObject = Value; }
  TGeometryFrameObject* OperationEditor() const { return FOperationEditor; }
  TProjectOptions ProjectOptions() const { return FProjectOptions; }
  double SnapDistance() const { return FSnapDistance; }
  void SetSnapDistance(double Value) { FSnapDistance = Value; }
  bool DrawingModel() const { return FDrawingModel; }
  void SetDrawingModel(bool Value) { FDrawingModel = Value; }
  TGeoMessageEvent OnMessage;
  TGeoDrawEvent OnDraw;

protected:
  // Updates the invalidated entities in list order, as a pass over every entity would; when few
  // were noted invalidated since the last pass, only those are visited.
  void UpdateAll();
  // Sends the invalidations held back during the update (and those they cause): to the
  // entities that act on them, the open operation and OnMessage; none is made while none of
  // those is there (a class that overrides HandleMessage hears invalidations only then).
  void SendHeldInvalidations();
  // Writes the blocks; the message of the first entity that failed, if any.
  std::optional<std::string> WriteEntities(std::ostream& F);
  // The copies named in the file or source list (first) and renamed on adding (the serial id):
  // their referrers among the copies move over from the entity that has that name now.
  void RebindRenamedCopies(const std::vector<std::pair<std::string, uint64_t>>& ARenamed, int AFirst);
  // Frees, without undo records or messages, the entities from Index on (a failed read).
  void DiscardEntitiesFrom(int Index);
  // The look-ups made again from the entities held (after the entity vector was swapped); the
  // next update visits every entity.
  void RebuildIndex();
  // The first entity in list order among those of AName, not counting the one of AExceptId.
  TGeometry* FirstOfName(const std::string& AName, uint64_t AExceptId) const;
  // Runs Call for every entity while a list-wide update is open, which ends editing and
  // refreshes once.
  template <typename F>
  void ForAllInUpdate(F&& Call);

  std::vector<std::unique_ptr<TGeometry>> FList;
  // Serial ids and names of FList's entities; the unique-name search files the renamed entity
  // away for a moment, hence mutable.
  mutable TGeometryNameIndex FIndex;
  int FUpdateIndex = 0;
  bool FListChange = false;
  TGeometry* FEditObject = nullptr;
  bool FPurging = false;
  bool FClearing = false;
  int FRemovingIndex = -1;
  // While a file is read: the entities whose names the list changed, with the name in the file.
  std::vector<std::pair<std::string, uint64_t>> FRenamedOnRead;
  bool FResizeAfterUpdate = false;
  // Entities invalidated inside the present update (serial ids, each once, in order): their
  // TGeoGeometryInvalidated goes out at the end of the outermost update.
  std::vector<uint64_t> FInvalidatedInUpdate;
  // The round FInvalidatedInUpdate is gathered in: a number no other round of any list has. An
  // entity held in it carries the number, so that it is held once without a table to look in.
  uint64_t FHeldRound;
  // The entities noted invalidated since the last UpdateAll, by address: compared with the
  // entities held, never followed, since one may have gone (and its address be taken again) since.
  // Unused while FUpdateEveryEntity, which a large number of them, or a new set of entities, sets.
  std::vector<const TGeometry*> FNotedInvalidated;
  bool FUpdateEveryEntity = true;
  TProjectOptions FProjectOptions;
  double FSnapDistance = 30.0;
  std::unique_ptr<TTrackInfo> FInfoMessages;
  std::vector<std::unique_ptr<TGeometryFrameObject>> FEditors;
  bool FDrawingModel = true;
  TGeometry* FHighlightObject = nullptr;
  TGeometryFrameObject* FOperationEditor = nullptr;
};

// Iterates a list; the count is read on every step, so entities appended while iterating are
// visited.
class TGeometryEnumerator {
public:
  TGeometryEnumerator(const TGeometryList* AList, int AIndex) : FGeometryList(AList), FIndex(AIndex) {}
  bool MoveNext() { return ++FIndex < FGeometryList->Count(); }
  TGeometry* Current() const { return FGeometryList->GetObject(FIndex); }
  // Range-for support: the end is reached when the index passes the count at that moment.
  TGeometry* operator*() const { return Current(); }
  TGeometryEnumerator& operator++() {
    ++FIndex;
    return *this;
  }
  bool operator!=(const TGeometryEnumerator&) const { return FIndex < FGeometryList->Count(); }

private:
  const TGeometryList* FGeometryList;
  int FIndex;
};

// Replaces AOld by ANew inside one update of AOld's list (editing finished, busy cursor shown);
// the old entity leaves first, so that the new one can take its name. Answers the new entity, or
// nullptr when AOld belongs to no list or the purge at the end of the update took the new entity
// away because it was empty.
TGeometry* ReplaceEntity(TGeometry& AOld, std::unique_ptr<TGeometry> ANew);

// The program-wide copy buffer, made and freed by the application shell; nullptr until then.
// Its entities never recompute their bounds and are never purged.
TGeometryList* GeometryClipboard();
void SetGeometryClipboard(TGeometryList* AList);

} // namespace hulvane
