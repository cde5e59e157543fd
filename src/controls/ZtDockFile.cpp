/*
 * Turns a desktop layout into one byte vector and back. The writer only appends and the reader
 * only moves forward, so each Read function must take its fields in exactly the order its Write
 * partner put them; no field carries a tag. Larger records are built from smaller ones, from form
 * geometry, dock trees and page sections up to the whole layout. Panel entries stay opaque blobs
 * here, which WritePanelData or WriteOwnContentData produce and CheckPanelEntryData can try out.
 * Damaged input ends in EReadError, before any half-read record is returned.
 */
#include "controls/ZtDockFile.h"

#include <sstream>

#include "controls/ZtDockPanel.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/ZtWinTools.h"

namespace hulvane {

namespace {

// The smallest stored string: its count.
constexpr int32_t DskMinStringBytes = 4;

} // namespace

void TZtDskWriter::Integer(int32_t Value) {
  const auto U = static_cast<uint32_t>(Value);
  // The lowest byte goes first whatever the byte order of the machine: 258 is stored as 2, 1, 0,
  // 0.
  for (int Shift = 0; Shift < 32; Shift += 8) FData.push_back(static_cast<uint8_t>(U >> Shift));
}

void TZtDskWriter::Boolean(bool Value) { FData.push_back(Value ? 1 : 0); }

void TZtDskWriter::String(std::string_view Text) {
  std::ostringstream Out;
  WriteStringToStream(Out, Text);
  const std::string Bytes = Out.str();
  FData.insert(FData.end(), Bytes.begin(), Bytes.end());
}

void TZtDskWriter::Bytes(std::span<const uint8_t> Data) {
  FData.insert(FData.end(), Data.begin(), Data.end());
}

void TZtDskWriter::Blob(std::span<const uint8_t> Data) {
  Integer(static_cast<int32_t>(Data.size()));
  Bytes(Data);
}

// The offset reported is wherever FPosition stands now, so a method that has already consumed a
// count moves back before it calls this.
void TZtDskReader::Fail(std::string_view What) const {
  throw EReadError(Format("Desktop file - %s at byte %d", What, static_cast<int64_t>(FPosition)));
}

void TZtDskReader::Need(size_t Size, std::string_view What) const {
  // Runs before the position moves, so a failed read leaves the reader where it was.
  if (Size > Left()) Fail(What);
}

int32_t TZtDskReader::Integer() {
  Need(4, "unexpected end of file");
  uint32_t U = 0;
  for (int k = 0; k < 4; ++k) U |= static_cast<uint32_t>(FData[FPosition + k]) << (8 * k);
  FPosition += 4;
  return static_cast<int32_t>(U);
}

bool TZtDskReader::Boolean() {
  Need(1, "unexpected end of file");
  return FData[FPosition++] != 0;
}

std::string TZtDskReader::String() {
  const size_t Start = FPosition;
  const int32_t Count = Integer();
  // The four bytes of the count stay consumed, so the next read starts right after it.
  if (Count <= 0) return {};
  // Multiplied in 64 bits, because a count above 1073741823 would overflow 32 bits when doubled.
  if (static_cast<uint64_t>(Count) * 2 > Left()) {
    FPosition = Start;
    Fail("string longer than the file");
  }
  // Starts at the count and not at the text, since ReadStringFromStream reads the count itself. A
  // string of 3 units therefore hands over 4 + 6 = 10 bytes.
  const auto* Begin = reinterpret_cast<const char*>(FData.data() + Start);
  std::istringstream In(std::string(Begin, 4 + static_cast<size_t>(Count) * 2));
  // Only the units are added here; Integer has already stepped over the count.
  FPosition += static_cast<size_t>(Count) * 2;
  return ReadStringFromStream(In);
}

std::vector<uint8_t> TZtDskReader::Bytes(int32_t Size) {
  // Tested before the cast to size_t, which would turn a negative size into a huge one and report
  // the wrong error.
  if (Size < 0) Fail("negative size");
  Need(static_cast<size_t>(Size), "size larger than the file");
  std::vector<uint8_t> Result(FData.begin() + static_cast<std::ptrdiff_t>(FPosition),
                              FData.begin() + static_cast<std::ptrdiff_t>(FPosition + Size));
  FPosition += static_cast<size_t>(Size);
  return Result;
}

// A length that does not fit is reported at the byte after it, because Integer has already
// consumed it.
std::vector<uint8_t> TZtDskReader::Blob() { return Bytes(Integer()); }

int32_t TZtDskReader::Count(std::string_view What, int32_t MinItemBytes) {
  const int32_t N = Integer();
  // Left is taken after the count itself. With 100 bytes left and items of at least 4 bytes, 25
  // passes and 26 fails. This bounds the loops and allocations of the callers, but longer items
  // can still run out later and fail in their own reads.
  if (N < 0 || static_cast<uint64_t>(N) * static_cast<uint64_t>(MinItemBytes) > Left()) {
    // Back to the start of the count, so that the error names its offset.
    FPosition -= 4;
    Fail(Format("bad count of %s (%d)", What, N));
  }
  return N;
}

// HasFormStyle itself is not stored, so the reader has to know from the context whether the field
// is there. The record takes 21 bytes without the form style and 25 with it.
void WriteFormGeometry(TZtDskWriter& W, const TZtDskFormGeometry& G) {
  W.Integer(G.Left);
  W.Integer(G.Top);
  W.Integer(G.Width);
  W.Integer(G.Height);
  W.Integer(G.WindowState);
  if (G.HasFormStyle) W.Integer(G.FormStyle);
  W.Boolean(G.Visible);
}

TZtDskFormGeometry ReadFormGeometry(TZtDskReader& R, bool WithFormStyle) {
  TZtDskFormGeometry G;
  G.Left = R.Integer();
  G.Top = R.Integer();
  G.Width = R.Integer();
  G.Height = R.Integer();
  G.WindowState = R.Integer();
  G.HasFormStyle = WithFormStyle;
  if (WithFormStyle) G.FormStyle = R.Integer();
  G.Visible = R.Boolean();
  return G;
}

void WriteDockTree(TZtDskWriter& W, const TZtDskDockTree& Tree) {
  W.Integer(static_cast<int32_t>(Tree.Clients.size()));
  for (const std::string& Name : Tree.Clients) W.String(Name);
  // The length in front of the state lets a reader continue behind it without understanding its
  // contents.
  W.Blob(Tree.State);
}

TZtDskDockTree ReadDockTree(TZtDskReader& R) {
  TZtDskDockTree Tree;
  const int32_t N = R.Count("dock clients", DskMinStringBytes);
  for (int32_t i = 0; i < N; ++i) Tree.Clients.push_back(R.String());
  Tree.State = R.Blob();
  return Tree;
}

void WritePageSection(TZtDskWriter& W, const TZtDskPageSection& S) {
  W.Integer(static_cast<int32_t>(S.Clients.size()));
  W.Integer(S.TabPosition);
  for (const std::string& Name : S.Clients) W.String(Name);
  // The condition must stay the same as the one in ReadPageSection, or everything after this
  // section is read out of step.
  if (!S.Clients.empty()) W.String(S.Active);
}

TZtDskPageSection ReadPageSection(TZtDskReader& R) {
  TZtDskPageSection S;
  const int32_t C = R.Count("pages", DskMinStringBytes);
  S.TabPosition = R.Integer();
  for (int32_t i = 0; i < C; ++i) S.Clients.push_back(R.String());
  if (C > 0) S.Active = R.String();
  return S;
}

// The kind is found by searching within the name, so a number after the class name does no harm.
// The tabbed class is looked for first and wins if a name holds both.
TZtDskSiteKind DockSiteKindOfName(std::string_view Name) {
  if (Name.find(TabbedDockSiteClassName) != std::string_view::npos) return dskTabbedSite;
  if (Name.find(ConjoinDockSiteClassName) != std::string_view::npos) return dskConjoinedSite;
  return dskUnknownSite;
}

void WriteSiteRecord(TZtDskWriter& W, const TZtDskSiteRecord& Site) {
  W.String(Site.Name);
  TZtDskFormGeometry G = Site.Geometry;
  G.HasFormStyle = false; // never stored for a site form
  WriteFormGeometry(W, G);
  // The kind is not stored on its own. Writer and reader both derive it from the name, so a
  // changed name also changes which layout follows.
  if (DockSiteKindOfName(Site.Name) == dskTabbedSite)
    WritePageSection(W, Site.Pages);
  else
    WriteDockTree(W, Site.Tree);
}

TZtDskSiteRecord ReadSiteRecord(TZtDskReader& R) {
  TZtDskSiteRecord Site;
  Site.Name = R.String();
  const TZtDskSiteKind Kind = DockSiteKindOfName(Site.Name);
  // Without a kind it is unknown whether pages or a tree follow, so nothing after this name could
  // be read.
  if (Kind == dskUnknownSite)
    throw EReadError("Desktop file - no site kind in the name " + Site.Name);
  Site.Geometry = ReadFormGeometry(R, false);
  if (Kind == dskTabbedSite)
    Site.Pages = ReadPageSection(R);
  else
    Site.Tree = ReadDockTree(R);
  return Site;
}

std::vector<uint8_t> WritePanelData(const TZtDskPanelData& Data) {
  TZtDskWriter W;
  W.Integer(Data.Width);
  W.Integer(Data.Height);
  W.Boolean(Data.Visible);
  WriteDockTree(W, Data.Tree);
  W.Integer(static_cast<int32_t>(Data.TabbedSites.size()));
  for (const auto& [Name, Pages] : Data.TabbedSites) {
    W.String(Name);
    WritePageSection(W, Pages);
  }
  return W.Data();
}

// Leaves the reader just behind the tree, where ReadPanelTabbedSites has to continue with the same
// reader.
TZtDskPanelData ReadPanelData(TZtDskReader& R) {
  TZtDskPanelData Data;
  Data.Width = R.Integer();
  Data.Height = R.Integer();
  Data.Visible = R.Boolean();
  Data.Tree = ReadDockTree(R);
  return Data;
}

std::vector<std::pair<std::string, TZtDskPageSection>> ReadPanelTabbedSites(TZtDskReader& R) {
  std::vector<std::pair<std::string, TZtDskPageSection>> Sites;
  // A name and a page section's two integers at least.
  const int32_t T = R.Count("tabbed sites", DskMinStringBytes + 8);
  for (int32_t i = 0; i < T; ++i) {
    // Read in a statement of its own, because C++ does not fix the order in which the arguments of
    // one call are evaluated and the name comes first in the data.
    std::string Name = R.String();
    Sites.emplace_back(std::move(Name), ReadPageSection(R));
  }
  return Sites;
}

std::vector<uint8_t> WriteOwnContentData(const TZtDskFormGeometry& G) {
  TZtDskWriter W;
  TZtDskFormGeometry Stored = G;
  // Set on a copy whatever the caller passed, since CheckPanelEntryData reads this kind of entry
  // with the form style.
  Stored.HasFormStyle = true;
  WriteFormGeometry(W, Stored);
  return W.Data();
}

// The values read are dropped; the call matters only for the exception it lets through. OwnContent
// must match the way the data was written, as the bytes do not say which kind they are. Bytes left
// over at the end are not reported.
void CheckPanelEntryData(std::span<const uint8_t> Data, bool OwnContent) {
  TZtDskReader R(Data);
  if (OwnContent) {
    ReadFormGeometry(R, true);
    return;
  }
  ReadPanelData(R);
  ReadPanelTabbedSites(R);
}

std::vector<uint8_t> WriteDesktopLayout(const TZtDesktopLayout& Layout) {
  TZtDskWriter W;
  W.String(Layout.DesktopName);
  W.Integer(static_cast<int32_t>(Layout.Floaters.size()));
  for (const std::string& Name : Layout.Floaters) W.String(Name);
  W.Integer(static_cast<int32_t>(Layout.Sites.size()));
  for (const TZtDskSiteRecord& Site : Layout.Sites) WriteSiteRecord(W, Site);
  // Each entry is built first so that the block's size can precede it.
  TZtDskWriter Entries;
  int32_t N = 0;
  for (const TZtDskPanelEntry& Entry : Layout.Panels) {
    // A panel without data is neither written nor counted, so N can be smaller than the number of
    // panels and the entry is absent when the layout is read back.
    if (Entry.Data.empty()) continue;
    Entries.String(Entry.IdSaveName);
    Entries.Blob(Entry.Data);
    ++N;
  }
  W.Integer(N);
  W.Blob(Entries.Data());
  return W.Data();
}

TZtDesktopLayout ReadDesktopLayout(std::span<const uint8_t> Data) {
  TZtDskReader R(Data);
  TZtDesktopLayout Layout;
  Layout.DesktopName = R.String();
  const int32_t N1 = R.Count("floating windows", DskMinStringBytes);
  for (int32_t i = 0; i < N1; ++i) Layout.Floaters.push_back(R.String());
  // A site record holds a name, five integers and a byte at least.
  const int32_t N2 = R.Count("floating sites", DskMinStringBytes + 21);
  for (int32_t i = 0; i < N2; ++i) Layout.Sites.push_back(ReadSiteRecord(R));
  // An entry holds a name and a length at least.
  const int32_t N3 = R.Count("panel entries", DskMinStringBytes + 4);
  const std::vector<uint8_t> Block = R.Blob();
  // The reader only views Block, so Block has to outlive it. Offsets in its errors count from the
  // start of the block, not of the file.
  TZtDskReader Entries(Block);
  // The count was checked against the rest of the file before the block's size was known; here it
  // is checked against the block. A block of 20 bytes can hold at most 2 entries of 8 bytes or
  // more.
  if (static_cast<uint64_t>(N3) * (DskMinStringBytes + 4) > Block.size())
    throw EReadError(Format("Desktop file - bad count of panel entries (%d)", N3));
  for (int32_t i = 0; i < N3; ++i) {
    TZtDskPanelEntry Entry;
    Entry.IdSaveName = Entries.String();
    Entry.Data = Entries.Blob();
    Layout.Panels.push_back(std::move(Entry));
  }
  return Layout;
}

// Stops after the name, so success says nothing about the rest of the data.
std::string ReadDesktopName(std::span<const uint8_t> Data) {
  TZtDskReader R(Data);
  return R.String();
}

} // namespace hulvane
