#pragma once
// Fills a drop-down or a list box with the entities an enumeration offers; each item carries its
// entity (a pointer in the item's user data) and the current choice becomes the control's item.
#include <QComboBox>
#include <QListWidget>
#include <QMenu>

#include <functional>

#include "model/GeometryMenu.h"
#include "model/document/GeometryEnumeration.h"

namespace hulvane {

// The returned index (-1 for none) is also the control's current index.
int EnumerateGeometry(const TGeometryEnumeration& AEnumeration, QComboBox& AComboBox);
int EnumerateGeometry(const TGeometryEnumeration& AEnumeration, QListWidget& AListBox);

// The shortcuts: a temporary enumeration of those classes with that choice and options.
int EnumerateGeometry(TGeometry* AGeometry, TGeometryList& AGeometryList, const TGeometryClassSetArray& AValidClasses,
                      TGeometryEnumerationOptions AOptions, QComboBox& AComboBox);
int EnumerateGeometry(TGeometry* AGeometry, TGeometryList& AGeometryList, const TGeometryClassSetArray& AValidClasses,
                      TGeometryEnumerationOptions AOptions, QListWidget& AListBox);

// The entity an item carries; nullptr for the no-entity entry or outside the items.
TGeometry* EnumeratedGeometry(const QComboBox& AComboBox, int AIndex);
TGeometry* EnumeratedGeometry(const QListWidget& AListBox, int AIndex);

// Refills the popup menu with the items a multi-selection operation offers (EnumerateAvailable
// fills the menu model it is given): "-" becomes a separator, every other item an action that
// clicks it. The actions keep the menu model alive until the menu is filled again.
void FillAvailableMenu(QMenu& AMenu, QObject* AContext, const std::function<void(TGMenuItem&)>& AEnumerate);

} // namespace hulvane
