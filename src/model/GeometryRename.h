#pragma once

#include <functional>
#include <string>

namespace hulvane {

class TGeometry;

// Renames an entity whose name is that of the data it wraps (a network node, whose name is what
// the entity reports and saves). The undo record is taken while the data still holds the old
// name, so that undoing the rename brings that name back; then ARenameData renames the data and
// the entity announces the rename as any other, without a second undo record. A rename to the
// present name, or one asked for while the entity is already being renamed, only passes the name
// on as before.
void RenameWithWrappedData(TGeometry& AGeometry, const std::string& AName,
                           const std::function<void()>& ARenameData);

} // namespace hulvane
