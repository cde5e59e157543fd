#pragma once
// Collects information and warning messages about objects (problems found while generating
// geometry, for instance), grouped by the object each message is about, and lists them as lines
// for a list box or the console. Producers hand messages over without knowing the collector.
// Each message may carry a box, a point or a piece of geometry that shows the place in a view.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/InfoViews.h"
#include "foundation/Geom.h"
#include "foundation/InterfacedObject.h"
#include "view3d/contracts/Graphics.h"

namespace hulvane {

// One message with the geometry that shows it (owned).
class TObjectInfoItem {
public:
  TObjectInfoItem(const TInfoMessage& AMessage, std::unique_ptr<TObject> AGraphic);

  const std::string& Caption() const { return FMessage.Caption; }
  const std::string& Content() const { return FMessage.Content; }
  // The object the message is about, nullptr when it names none.
  const TObject* Reference() const { return FMessage.FHasReference ? FMessage.FReference : nullptr; }
  const TMaxMin& Extents() const { return FMessage.FExtents; }
  bool HasExtents() const { return FMessage.HasExtents(); }
  const TMVector& Position() const { return FMessage.FPosition; }
  bool HasPosition() const { return FMessage.FHasPosition; }
  const TInfoMessage& Message() const { return FMessage; }
  const TObject* Graphic() const { return FGraphic.get(); }

  // A curve (polyline or B-spline) or surface graphic draws itself; without a graphic the box's
  // twelve edges, else the view's star marker at the position; otherwise nothing.
  void Draw(IGraphics& View) const;

private:
  TInfoMessage FMessage;
  std::unique_ptr<TObject> FGraphic;
};

// The messages about one object.
class TObjectInfo {
public:
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& ACaption) { FCaption = ACaption; }
  const TObject* Reference() const { return FReference; }
  int Count() const { return static_cast<int>(FList.size()); }
  TObjectInfoItem* GetItem(int Index) const;

  // Appends a copy of the message with its graphic; the entry takes the message's reference and
  // object caption when it has none of its own yet.
  void Add(const TInfoMessage& AMessage, std::unique_ptr<TObject> AGraphic);
  void Clear() { FList.clear(); }
  // Its caption, then one line per message: a space and the message's caption.
  void PopulateListBox(std::vector<std::string>& ALines) const;
  void PopulateConsole() const;
  // What a tree node of this object shows.
  TInfoTreeEntry TreeEntry() const;
  void PopulateTreeView(IInfoTreeView& ATreeView, int AObjectNode) const;

private:
  std::string FCaption;
  const TObject* FReference = nullptr; // not owned
  std::vector<std::unique_ptr<TObjectInfoItem>> FList;
};

// Every object's messages, in the order the objects were first reported.
class TTrackInfo : public TDummyInterfacedObject, public ITrackInfo {
public:
  static constexpr TClassDescriptor ClassInfo{"TTrackInfo", &TDummyInterfacedObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  int Count() const { return static_cast<int>(FList.size()); }
  TObjectInfo* GetObject(int Index) const;
  // The first entry about the object, nullptr when there is none.
  TObjectInfo* GetObjectByReference(const TObject* AObject) const;

  // Files the message under the first entry with the same reference (messages without a
  // reference share the entry without one), or under a new entry appended for it. The entry
  // takes the graphic over.
  void TrackInfo(const TInfoMessage& AInfoMessage, std::unique_ptr<TObject> AGraphic) override;
  // Told of every message any collector files, as it is filed (a batch run writes it to its
  // console); empty by default.
  static std::function<void(const TInfoMessage&)>& OnAnyTrack();
  // Forgets the messages of one object (the first entry with that reference).
  void ClearInfo(const TObject* AObjectReference) override;
  void Clear() { FList.clear(); }
  // The lines a list box shows (replacing ALines) and the same lines on the console.
  void PopulateListBox(std::vector<std::string>& ALines) const;
  void PopulateConsole() const;
  void PopulateListBox(IInfoListBox& AListBox) const;
  // One node per object (kept where it already shows one), one child per message.
  void PopulateTreeView(IInfoTreeView& ATreeView) const;

private:
  std::vector<std::unique_ptr<TObjectInfo>> FList;
};

} // namespace hulvane
