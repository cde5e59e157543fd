#pragma once
// The keeper of a ".geo" block whose tag no registered class knows: its lines are held as read
// and written back unchanged on the next save, so a document survives a program that lacks some
// entity kinds. It is registered with the class registry at start-up as the registry's class
// for unknown tags.
#include <ios>
#include <set>
#include <string>
#include <vector>

#include "model/Geometry.h"

namespace hulvane {

class TGeoUnknown : public TGeometry {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoUnknown", &TGeometry::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  const TGeometryClassDescriptor& GeometryClass() const override;

  // The tag of the block's header line.
  const std::string& Objectname() const { return FObjectname; }
  void SetObjectname(const std::string& Value) { FObjectname = Value; }
  // The block's lines after the header, untrimmed, without the closing empty line.
  const std::vector<std::string>& Lines() const { return FLines; }
  // A group block's member lines as read, up to and including its "[End Group]" line; empty for
  // any other block.
  const std::vector<std::string>& MemberLines() const { return FMemberLines; }

  // Warns on the console, then keeps every line up to the first empty one (consumed). A group
  // block that its member blocks and a matching "[End Group]" follow keeps those lines too (and
  // consumes the empty line after them), so that the members stay inside it and the document
  // goes on after it; without a matching "[End Group]" nothing after its own lines is taken.
  void Load(std::istream& F) override;
  // The header, the kept lines and the closing empty line; a group's member lines and an empty
  // line after them.
  void Save(std::ostream& F) override;
  void Assign(const TGeometry& AGeometry) override;
  bool RequiresPurge() override { return false; }
  // A TGUnknownFrame, when the user interface has installed its factory.
  IGeometryEditFrame* CreateEditFrame(void* AOwner) override;
  // The frame of the entity (the one its window shows), nullptr while there is none.
  IGeometryEditFrame* UnknownFrame() const { return FFrame; }

  // Reads the member lines of a group block up to its matching "[End Group]"; false, with the
  // stream put back, when the file has none. The file's reading calls it for a block of an
  // unknown kind that a stray "[End Group]" shows to carry members (GeoStrayGroupCarriers).
  bool LoadMemberLines(std::istream& F);
  // The value of the block's "Name=" line (the first one of its lines); empty when it has none.
  std::string BlockName() const;

private:

  std::vector<std::string> FLines;
  std::vector<std::string> FMemberLines;
  std::string FObjectname;
};

// The stream positions, just after their header lines, of the blocks of unknown kinds (no
// registered class, no group tag) that carry member blocks: each is the last such block at the
// outermost level before an "[End Group]" that no group opened. The stream is put back where it
// was; a stream that cannot tell its position has none.
std::set<std::streamoff> GeoStrayGroupCarriers(std::istream& F);

// The class of TGeoUnknown: data name " Unknown Data" (kind name "Unknown Data").
const TGeometryClassDescriptor& GeoUnknownClass();
// Registers TGeoUnknown and installs it as the registry's class for unknown tags; runs at
// start-up, again harmlessly.
void RegisterGeoUnknown();

} // namespace hulvane
