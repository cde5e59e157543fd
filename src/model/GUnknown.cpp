#include "model/GUnknown.h"

#include <istream>
#include <ostream>

#include "foundation/Console.h"
#include "foundation/ZtWinTools.h"
#include "model/GeometryClasses.h"
#include "model/GeometryFile.h"

namespace hulvane {

namespace {

class TGeoUnknownClass : public TGeometryClassOf<TGeoUnknown> {
public:
  // The leading blank keeps the tag apart from every real block tag.
  std::string DataClassName() const override { return " Unknown Data"; }
};

// The tags of the group blocks that carry their members' blocks up to an "[End Group]" line: the
// closed group, and the old group unless its kind line (the second after the header) says open.
bool IsUnknownClosedGroup(const std::string& ATag, const std::vector<std::string>& ALines) {
  const std::string Tag = UpperCase(Trim(ATag));
  if (Tag == "TCLOSEDGROUP") return true;
  return Tag == "TGROUP" && ALines.size() >= 2 && UpperCase(ALines[1]).find("OPEN") == std::string::npos;
}

bool IsEndGroupLine(const std::string& ALine) { return UpperCase(Trim(ALine)) == "[END GROUP]"; }

// The tag of a header line; empty for any other line.
std::string HeaderTag(const std::string& ALine) {
  const std::string Text = Trim(ALine);
  if (Text.size() < 2 || Text.front() != '[' || Text.back() != ']') return {};
  return Text.substr(1, Text.size() - 2);
}

} // namespace

const TGeometryClassDescriptor& GeoUnknownClass() {
  static const TGeoUnknownClass UnknownClass;
  return UnknownClass;
}

void RegisterGeoUnknown() {
  RegisterGeometryClass(GeoUnknownClass());
  GeometryClasses().SetUnknownClass(&GeoUnknownClass());
}

const TGeometryClassDescriptor& TGeoUnknown::GeometryClass() const { return GeoUnknownClass(); }

void TGeoUnknown::Load(std::istream& F) {
  GlobalConsole->Writeln("Warning: Unknown Object loaded " + FObjectname + ", object will be stored");
  FLines.clear();
  FMemberLines.clear();
  std::string Line;
  while (ReadGeoLine(F, Line) && !Line.empty()) FLines.push_back(Line);
  if (IsUnknownClosedGroup(FObjectname, FLines)) LoadMemberLines(F);
}

bool TGeoUnknown::LoadMemberLines(std::istream& F) {
  const std::istream::pos_type Start = F.tellg();
  // Nested groups of these kinds end with their own "[End Group]"; an old group's kind is only
  // known two lines after its header.
  struct TNested {
    size_t Header;
    std::string Tag;
  };
  std::vector<TNested> Pending;
  int Depth = 0;
  auto DecidePending = [&] {
    for (auto It = Pending.begin(); It != Pending.end();) {
      // The member's own lines, up to the empty line that ends its block: an old group whose
      // block ends before its kind line is no closed group, as its own reading takes it.
      std::vector<std::string> Block;
      bool Ended = false;
      for (size_t K = It->Header + 1; K < FMemberLines.size() && !Ended; ++K) {
        Ended = FMemberLines[K].empty();
        if (!Ended) Block.push_back(FMemberLines[K]);
      }
      const bool Decided = UpperCase(Trim(It->Tag)) != "TGROUP" || Block.size() >= 2 || Ended;
      if (!Decided) {
        ++It;
        continue;
      }
      if (IsUnknownClosedGroup(It->Tag, Block)) ++Depth;
      It = Pending.erase(It);
    }
  };
  // A member block's own lines, up to its empty line, are data whatever they look like.
  bool InBlock = false;
  std::string Line;
  while (ReadGeoLine(F, Line)) {
    FMemberLines.push_back(Line);
    if (InBlock) {
      InBlock = !Line.empty();
      if (!Pending.empty()) DecidePending();
      continue;
    }
    if (IsEndGroupLine(Line)) {
      if (Depth == 0) {
        // The empty line that closes the group block.
        const std::istream::pos_type After = F.tellg();
        if (After != std::istream::pos_type(-1) && ReadGeoLine(F, Line) && !Line.empty()) {
          F.clear();
          F.seekg(After);
        }
        return true;
      }
      --Depth;
      continue;
    }
    if (const std::string Tag = HeaderTag(Line); !Tag.empty()) {
      Pending.push_back({FMemberLines.size() - 1, Tag});
      InBlock = true;
    }
    DecidePending();
  }
  // No matching "[End Group]": only the group's own lines are its block.
  FMemberLines.clear();
  if (Start == std::istream::pos_type(-1)) return false;
  F.clear();
  F.seekg(Start);
  return false;
}

std::string TGeoUnknown::BlockName() const {
  if (FLines.empty()) return {};
  const std::string First = Trim(FLines.front());
  if (UpperCase(First.substr(0, 5)) != "NAME=") return {};
  return Trim(First.substr(5));
}

std::set<std::streamoff> GeoStrayGroupCarriers(std::istream& F) {
  std::set<std::streamoff> Carriers;
  const std::istream::pos_type Start = F.tellg();
  if (Start == std::istream::pos_type(-1)) return Carriers;
  int Depth = 0;
  // An old group's kind is only known from the second line of its block.
  int OldGroupLine = -1;
  std::streamoff Candidate = -1;
  // Inside a block's lines (up to the empty line that ends them) a line that looks like a header
  // or an "[End Group]" is the block's data, as the block's reading takes it.
  bool InBlock = false;
  std::string Line;
  while (ReadGeoLine(F, Line)) {
    // A block that ends before that line is no closed group (as the block's reading takes it).
    if (OldGroupLine >= 0) {
      if (Line.empty()) {
        OldGroupLine = -1;
      } else if (++OldGroupLine == 2) {
        if (UpperCase(Line).find("OPEN") == std::string::npos) ++Depth;
        OldGroupLine = -1;
      }
    }
    if (InBlock) {
      InBlock = !Line.empty();
      continue;
    }
    if (IsEndGroupLine(Line)) {
      if (Depth > 0) {
        --Depth;
      } else if (Candidate >= 0) {
        Carriers.insert(Candidate);
        Candidate = -1;
      }
      continue;
    }
    const std::string Tag = UpperCase(Trim(HeaderTag(Line)));
    if (Tag.empty()) continue;
    InBlock = true;
    if (Tag == "TCLOSEDGROUP") {
      ++Depth;
    } else if (Tag == "TGROUP") {
      OldGroupLine = 0;
    } else if (const TGeometryClass Class = GeometryClasses().GetClassByName(Trim(HeaderTag(Line)));
               Depth == 0 && (Class == nullptr || Class == &GeoUnknownClass())) {
      const std::istream::pos_type After = F.tellg();
      if (After != std::istream::pos_type(-1)) Candidate = static_cast<std::streamoff>(After);
    }
  }
  F.clear();
  F.seekg(Start);
  return Carriers;
}

void TGeoUnknown::Save(std::ostream& F) {
  WriteGeoLine(F, "[" + FObjectname + "]");
  for (const std::string& Line : FLines) WriteGeoLine(F, Line);
  WriteGeoLine(F, "");
  if (FMemberLines.empty()) return;
  for (const std::string& Line : FMemberLines) WriteGeoLine(F, Line);
  WriteGeoLine(F, "");
}

void TGeoUnknown::Assign(const TGeometry& AGeometry) {
  TGeometry::Assign(AGeometry);
  if (const auto* Other = dynamic_cast<const TGeoUnknown*>(&AGeometry)) {
    FLines = Other->FLines;
    FMemberLines = Other->FMemberLines;
    FObjectname = Other->FObjectname;
  }
}

IGeometryEditFrame* TGeoUnknown::CreateEditFrame(void* AOwner) {
  return CreateRegisteredEditFrame("TGUnknownFrame", *this, AOwner);
}

} // namespace hulvane
