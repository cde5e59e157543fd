#pragma once
// The popup menu of a tool window that lists a document's entities: the selection and
// visibility items, and at its top the document's object menu for what is selected.
#include <functional>

class QMenu;
class QObject;

namespace hulvane {

class TGeometryList;

// Select All, Select None, Invert Selection, a separator, Show and Hide (the selection, or all
// when nothing is selected), each acting on the document ADocument gives at the time (nothing
// without one).
void AddSelectionItems(QMenu& APopup, QObject* AContext, std::function<TGeometryList*()> ADocument);

// Takes out the object menu inserted before, if any.
void RemoveObjectMenu(QMenu& APopup);

// Puts the document's object menu for its selection at the top of the popup, followed by a
// separator, in place of any inserted before; nothing when the document offers none.
void InsertObjectMenu(QMenu& APopup, TGeometryList* ADocument, QObject* AContext);

} // namespace hulvane
