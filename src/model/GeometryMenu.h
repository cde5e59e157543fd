#pragma once
// Object menus as a plain tree: entities and operations build their context menus from these
// items and the user interface renders the tree as a popup menu and calls Click on the chosen
// item. Each item remembers the entity list it acts on.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ObjectBase.h"

namespace hulvane {

class TGeometryList;

// Called with the clicked item as Sender.
using TNotifyEvent = std::function<void(TObject* Sender)>;

class TGMenuItem : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TGMenuItem", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TGMenuItem() = default;
  TGMenuItem(std::string ACaption, TGeometryList* AList, TNotifyEvent AOnClick);

  std::string Caption;
  TNotifyEvent OnClick;
  TGeometryList* FList = nullptr; // the list the item acts on; not owned
  bool Checked = false;
  bool Enabled = true;
  bool Visible = true;
  bool Default = false; // shown bold; a double click runs it
  int ImageIndex = -1;

  int Count() const { return static_cast<int>(FItems.size()); }
  // The child at the index, nullptr outside the range.
  TGMenuItem* Items(int Index) const;
  // Appends a child, which the item owns from then on; returns it.
  TGMenuItem* Add(std::unique_ptr<TGMenuItem> AItem);
  void Clear() { FItems.clear(); }
  // Runs OnClick when assigned and the item is enabled.
  void Click();

private:
  std::vector<std::unique_ptr<TGMenuItem>> FItems;
};

// An item with that caption, list and click handler.
std::unique_ptr<TGMenuItem> CreateGeoMenuItem(const std::string& Caption, TGeometryList* AList,
                                              TNotifyEvent OnClick);

} // namespace hulvane
