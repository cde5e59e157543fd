#include "model/GeometryMenu.h"

namespace hulvane {

TGMenuItem::TGMenuItem(std::string ACaption, TGeometryList* AList, TNotifyEvent AOnClick)
    : Caption(std::move(ACaption)), OnClick(std::move(AOnClick)), FList(AList) {}

TGMenuItem* TGMenuItem::Items(int Index) const {
  return Index >= 0 && Index < Count() ? FItems[Index].get() : nullptr;
}

TGMenuItem* TGMenuItem::Add(std::unique_ptr<TGMenuItem> AItem) {
  if (!AItem) return nullptr;
  FItems.push_back(std::move(AItem));
  return FItems.back().get();
}

void TGMenuItem::Click() {
  if (!Enabled || !OnClick) return;
  // A handler may delete the entity whose menu holds this item: it runs from a copy, so nothing
  // of the item is used once it has returned.
  const TNotifyEvent Handler = OnClick;
  Handler(this);
}

std::unique_ptr<TGMenuItem> CreateGeoMenuItem(const std::string& Caption, TGeometryList* AList,
                                              TNotifyEvent OnClick) {
  return std::make_unique<TGMenuItem>(Caption, AList, std::move(OnClick));
}

} // namespace hulvane
