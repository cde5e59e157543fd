#pragma once
// The desktop file (".dsk"): its records as bytes. Integers are 32-bit signed little-endian, a
// string is a 32-bit count of UTF-16 code units and the units as UTF-16LE (a count of 0 or less
// reads as the empty string), a boolean one byte. Every count and size read is checked against
// the bytes left, so a damaged file gives an error instead of a huge allocation.
//
// Sections: the desktop name; the floating tool windows by name; the floating site records; the
// panels block (entry count, byte size, then each entry's save name and its data with a length).
// The dock tree of a site or panel is the names of its clients and the host window's state bytes
// with their length, so that it delimits itself.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hulvane {

class TZtDskWriter {
public:
  void Integer(int32_t Value);
  void Boolean(bool Value);
  void String(std::string_view Text);
  void Bytes(std::span<const uint8_t> Data);
  // A length, then the bytes.
  void Blob(std::span<const uint8_t> Data);
  const std::vector<uint8_t>& Data() const { return FData; }

private:
  std::vector<uint8_t> FData;
};

// Errors read "Desktop file - <what> at byte <offset>".
class TZtDskReader {
public:
  explicit TZtDskReader(std::span<const uint8_t> AData) : FData(AData) {}
  int32_t Integer();
  bool Boolean();
  std::string String();
  std::vector<uint8_t> Bytes(int32_t Size);
  std::vector<uint8_t> Blob();
  // A count of items each at least MinItemBytes long: negative or more than the bytes left can
  // hold is an error naming What.
  int32_t Count(std::string_view What, int32_t MinItemBytes);
  size_t Left() const { return FData.size() - FPosition; }
  size_t Position() const { return FPosition; }

private:
  [[noreturn]] void Fail(std::string_view What) const;
  void Need(size_t Size, std::string_view What) const;

  std::span<const uint8_t> FData;
  size_t FPosition = 0;
};

// Window states and form styles as stored.
enum TZtDskWindowState : int32_t { dwsNormal = 0, dwsMinimized = 1, dwsMaximized = 2 };

// A form's place: FormStyle is stored for an ordinary form, never for a site form.
struct TZtDskFormGeometry {
  int32_t Left = 0, Top = 0, Width = 0, Height = 0;
  int32_t WindowState = dwsNormal;
  bool HasFormStyle = false;
  int32_t FormStyle = 0;
  bool Visible = false;
  bool operator==(const TZtDskFormGeometry&) const = default;
};
void WriteFormGeometry(TZtDskWriter& W, const TZtDskFormGeometry& G);
TZtDskFormGeometry ReadFormGeometry(TZtDskReader& R, bool WithFormStyle);

// The clients of a site or panel by name, and the host's arrangement of them.
struct TZtDskDockTree {
  std::vector<std::string> Clients;
  std::vector<uint8_t> State;
  bool operator==(const TZtDskDockTree&) const = default;
};
void WriteDockTree(TZtDskWriter& W, const TZtDskDockTree& Tree);
TZtDskDockTree ReadDockTree(TZtDskReader& R);

// Tab positions as stored: top 0, bottom 1, left 2, right 3.
enum TZtDskTabPosition : int32_t { dtpTop = 0, dtpBottom = 1, dtpLeft = 2, dtpRight = 3 };

// The pages of a tabbed site: the clients in page order and the active one. A site with pages
// stores exactly one active name (empty when no page is active) so that the reader, which reads
// one, stays in step; a site without pages stores none.
struct TZtDskPageSection {
  int32_t TabPosition = dtpTop;
  std::vector<std::string> Clients;
  std::string Active;
  bool operator==(const TZtDskPageSection&) const = default;
};
void WritePageSection(TZtDskWriter& W, const TZtDskPageSection& S);
TZtDskPageSection ReadPageSection(TZtDskReader& R);

enum TZtDskSiteKind : uint8_t { dskUnknownSite, dskConjoinedSite, dskTabbedSite };
// By the class name the stored name contains.
TZtDskSiteKind DockSiteKindOfName(std::string_view Name);

// A floating site: its name, place and a dock tree (conjoined) or a page section (tabbed).
struct TZtDskSiteRecord {
  std::string Name;
  TZtDskFormGeometry Geometry;
  TZtDskDockTree Tree;
  TZtDskPageSection Pages;
  bool operator==(const TZtDskSiteRecord&) const = default;
};
void WriteSiteRecord(TZtDskWriter& W, const TZtDskSiteRecord& Site);
// Raises "Desktop file - no site kind in the name <name>" for a name of neither kind.
TZtDskSiteRecord ReadSiteRecord(TZtDskReader& R);

// One entry of the panels block: the panel's save name (owner form, ".", panel) and its data.
struct TZtDskPanelEntry {
  std::string IdSaveName;
  std::vector<uint8_t> Data;
  bool operator==(const TZtDskPanelEntry&) const = default;
};

// The data of a panel holding dock clients: its size, visibility, dock tree and the pages of its
// clients that are tabbed sites.
struct TZtDskPanelData {
  int32_t Width = 0, Height = 0;
  bool Visible = false;
  TZtDskDockTree Tree;
  std::vector<std::pair<std::string, TZtDskPageSection>> TabbedSites;
  bool operator==(const TZtDskPanelData&) const = default;
};
std::vector<uint8_t> WritePanelData(const TZtDskPanelData& Data);
// Reads the size, visibility and tree; the tabbed sites are read one by one by the caller (the
// first one it cannot find ends the panel), see ReadPanelTabbedSites.
TZtDskPanelData ReadPanelData(TZtDskReader& R);
// The stored tabbed sites after the tree: their count, then each name and page section.
std::vector<std::pair<std::string, TZtDskPageSection>> ReadPanelTabbedSites(TZtDskReader& R);
// The data of a floating tool window's own panel: its window's place with the form style.
std::vector<uint8_t> WriteOwnContentData(const TZtDskFormGeometry& G);
// Reads a panel entry's data as the panel of that kind will, so that a damaged entry is found
// before the current layout is closed.
void CheckPanelEntryData(std::span<const uint8_t> Data, bool OwnContent);

struct TZtDesktopLayout {
  std::string DesktopName;
  std::vector<std::string> Floaters;
  std::vector<TZtDskSiteRecord> Sites;
  std::vector<TZtDskPanelEntry> Panels;
  bool operator==(const TZtDesktopLayout&) const = default;
};
std::vector<uint8_t> WriteDesktopLayout(const TZtDesktopLayout& Layout);
// The whole file, checked before anything is applied.
TZtDesktopLayout ReadDesktopLayout(std::span<const uint8_t> Data);
// The first string of a desktop file (its stored name).
std::string ReadDesktopName(std::span<const uint8_t> Data);

} // namespace hulvane
