/*
 * Holds a vessel geometry in memory, reads it from and writes it to a line-based text format, and
 * draws it. Loading goes from LoadFromFile to LoadFromText, which passes a TReader to one read
 * method per block type; each consumes exactly the lines of its block by position. Blocks are
 * linked by name, so a representation must be read before the components that use it, and these
 * before their part. Saving builds the whole text in that same order. The file object owns
 * everything, while parts and components hold plain pointers into its lists.
 */
#include "exchange/ship/GFFile.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>

#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/ZtMaths.h"
#include "foundation/ZtWinTools.h"

namespace hulvane {

// An existing suffix is replaced, not doubled: "TANK.P" with side 1 is cut at the dot to "TANK"
// and becomes "TANK.S". Without a dot in the first 14 characters, 12 are kept: "FOREPEAKTANKUPPER"
// with side 0 gives "FOREPEAKTANK.C".
std::string GFSidedName(const std::string& AName, int ASide) {
  std::string Result = AName.substr(0, 14);
  const size_t Dot = Result.find('.');
  Result = Dot != std::string::npos ? Result.substr(0, Dot) : Result.substr(0, 12);
  if (ASide < 0) return Result + ".P";
  if (ASide > 0) return Result + ".S";
  return Result + ".C";
}

// The list exists from the start because Sections() dereferences it without a check.
TGFRepresentation::TGFRepresentation() : FSections(std::make_unique<TPolylineList>()) {}

// --- components

void TGFComponent::SetName(const std::string& Value) {
  FName = UpperCase(Value) == "HULL" ? Value : GFSidedName(Value, FSide);
}

void TGFComponent::SetSide(int Value) {
  // Values beyond the range are clamped, so 5 becomes 1. The side must be stored before SetName,
  // which builds the suffix from FSide.
  FSide = static_cast<int8_t>(std::clamp(Value, -1, 1));
  SetName(FName);
}

std::unique_ptr<TPolylineList> TGFComponent::PositionedSections() const {
  auto Result = std::make_unique<TPolylineList>();
  if (FRepresentation == nullptr) return Result;
  // Works on a copy, since several components may share one representation. Only side -1 is
  // mirrored; sides 0 and 1 are just shifted.
  Result->Assign(FRepresentation->Sections());
  const TMMatrix Move = TranslationMatrix(FShift);
  Result->Transform(FSide == -1 ? MatrixMultiply(Move, MirrorYMatrix) : Move);
  return Result;
}

void TGFComponent::Draw(IGraphics& View) {
  if (FRepresentation == nullptr) return;
  const std::unique_ptr<TPolylineList> Moved = std::make_unique<TPolylineList>();
  Moved->Assign(FRepresentation->Sections());
  Moved->Transform(TranslationMatrix(FShift));
  // Side 1 is drawn as it lies, side -1 only mirrored, and side 0 both ways. The mirroring changes
  // the copy in place, so the unmirrored drawing has to come first. With a shift of 2 in Y, a
  // point at Y 3 is drawn at 5 and its mirror image at -5.
  if (FSide != -1) Moved->Draw(View);
  if (FSide != 1) {
    Moved->Transform(MirrorYMatrix);
    Moved->Draw(View);
  }
}

TGFComponent* TGFComponents::Add(TGFComponent* AComponent) {
  FList.push_back(AComponent);
  return AComponent;
}

TGFComponent* TGFComponents::GetComponent(int Index) const {
  if (Index < 0 || Index >= Count()) throw Exception(Format("List index out of bounds (%d)", Index));
  return FList[static_cast<size_t>(Index)];
}

void TGFComponents::Delete(int Index) {
  // GetComponent checks the index before the erase, and the pointer is fetched while the entry
  // still exists. In the owning list the object is destroyed here, so a part that still lists it
  // must drop it beforehand.
  TGFComponent* Item = GetComponent(Index);
  FList.erase(FList.begin() + Index);
  if (FOwner) delete Item;
}

void TGFComponents::Remove(TGFComponent* AComponent) {
  // A component that is not in the list is left alone, even when the list is an owning one.
  const auto Found = std::find(FList.begin(), FList.end(), AComponent);
  if (Found != FList.end()) Delete(static_cast<int>(Found - FList.begin()));
}

void TGFComponents::Clear() {
  if (FOwner)
    for (TGFComponent* Item : FList) delete Item;
  FList.clear();
}

TGFComponent* TGFComponents::GetComponentByName(const std::string& AName) const {
  // Searched from the back because names may repeat between parts. WritePart puts a part's
  // components directly before the part, so the latest match is the one that belongs to the part
  // being read.
  for (auto It = FList.rbegin(); It != FList.rend(); ++It)
    if (SameText((*It)->Name(), AName)) return *It;
  return nullptr;
}

void TGFComponents::Draw(IGraphics& View) {
  for (TGFComponent* Item : FList) Item->Draw(View);
}

// --- representations and parts

TGFRepresentation* TGFRepresentations::Add(std::unique_ptr<TGFRepresentation> ARepresentation) {
  FList.push_back(std::move(ARepresentation));
  return FList.back().get();
}

TGFRepresentation* TGFRepresentations::GetRepresentation(int Index) const {
  if (Index < 0 || Index >= Count()) throw Exception(Format("List index out of bounds (%d)", Index));
  return FList[static_cast<size_t>(Index)].get();
}

void TGFRepresentations::Delete(int Index) {
  // Called only for its range check, which raises before the erase. Components that still point to
  // the representation must be given another one first.
  GetRepresentation(Index);
  FList.erase(FList.begin() + Index);
}

void TGFRepresentations::Remove(TGFRepresentation* ARepresentation) {
  for (int I = 0; I < Count(); ++I)
    if (FList[static_cast<size_t>(I)].get() == ARepresentation) return Delete(I);
}

TGFRepresentation* TGFRepresentations::GetRepresentationByName(const std::string& AName) const {
  for (const auto& Item : FList)
    if (SameText(Item->Name(), AName)) return Item.get();
  return nullptr;
}

void TGFRepresentations::Draw(IGraphics& View) {
  for (const auto& Item : FList) Item->Draw(View);
}

// The suffix reflects the first component at the moment of the call; components added later do not
// rename the part. A part without components counts as side 0 and gets ".C".
void TGFPart::SetName(const std::string& Value) { FName = Value == "HULL" ? Value : GFSidedName(Value, Side()); }

TGFComponent* TGFPart::AddComponent(const TPolylineList& Shape) {
  // The file must be known because it, not the part, owns the new representation and component.
  if (FGFFile == nullptr) throw Exception("TGFPart.AddComponent - the part belongs to no file");
  const TMaxMin Box = Shape.MaxMin();
  auto Representation = std::make_unique<TGFRepresentation>();
  Representation->Sections().Assign(Shape);
  int Side = 1;
  // Representations always lie on the starboard side; a port shape is placed mirrored.
  if (Shape.Count() > 0 && std::fabs(Box.MaxY) < std::fabs(Box.MinY)) {
    Representation->Sections().Transform(MirrorYMatrix);
    Side = -1;
  }
  // The count is taken before the representation is added, so the first one in a file becomes
  // "S1".
  Representation->SetName("S" + std::to_string(FGFFile->Representations().Count() + 1));
  auto* Component = new TGFComponent;
  Component->SetRepresentation(FGFFile->Representations().Add(std::move(Representation)));
  // SetSide would also run the name rule and turn the still empty name into ".S". The raw setter
  // leaves the component unnamed for the caller to name.
  Component->SetRawSide(Side);
  // The file's list owns the component; the part's list on the next line only refers to it.
  FGFFile->Components().Add(Component);
  FComponents.Add(Component);
  return Component;
}

TGFPart* TGFParts::Add(std::unique_ptr<TGFPart> APart) {
  FList.push_back(std::move(APart));
  return FList.back().get();
}

TGFPart* TGFParts::GetPart(int Index) const {
  if (Index < 0 || Index >= Count()) throw Exception(Format("List index out of bounds (%d)", Index));
  return FList[static_cast<size_t>(Index)].get();
}

void TGFParts::Delete(int Index) {
  GetPart(Index);
  FList.erase(FList.begin() + Index);
}

void TGFParts::Remove(TGFPart* APart) {
  for (int I = 0; I < Count(); ++I)
    if (FList[static_cast<size_t>(I)].get() == APart) return Delete(I);
}

TGFPart* TGFParts::GetPartByName(const std::string& AName) const {
  for (const auto& Item : FList)
    if (SameText(Item->Name(), AName)) return Item.get();
  return nullptr;
}

void TGFParts::Draw(IGraphics& View) {
  for (const auto& Item : FList) Item->Draw(View);
}

// --- the file

TGFFile::~TGFFile() { FParts.Clear(); }

TGFPart* TGFFile::AddPart() {
  TGFPart* Part = FParts.Add(std::make_unique<TGFPart>());
  // Without this link the part's AddComponent raises.
  Part->SetGFFile(this);
  return Part;
}

// The lines of the text with their numbers; reading past the last raises.
class TGFFile::TReader {
public:
  // Splits at line feeds and drops one carriage return before each, so both line ending styles
  // work. Blank lines are kept, which keeps positions and line numbers right, while a final line
  // break adds no extra line: "A\r\nB\r\n" gives two.
  explicit TReader(const std::string& AText) {
    size_t Start = 0;
    while (Start < AText.size()) {
      size_t End = AText.find('\n', Start);
      if (End == std::string::npos) End = AText.size();
      std::string Line = AText.substr(Start, End - Start);
      if (!Line.empty() && Line.back() == '\r') Line.pop_back();
      FLines.push_back(std::move(Line));
      Start = End + 1;
    }
  }
  bool Eof() const { return FIndex >= FLines.size(); }
  // FIndex already points past the line last returned, so it equals that line's number counted
  // from 1.
  int LineNumber() const { return static_cast<int>(FIndex); }
  const std::string& Next() {
    if (Eof()) throw EReadError(Format("GF file - the file ends inside a block (Line %d)", LineNumber() + 1));
    return FLines[FIndex++];
  }
  // Marked as not returning, so callers may use a looked-up pointer right after the null check
  // that calls it.
  [[noreturn]] void Fail(const std::string& AMessage) const {
    throw EReadError(AMessage + Format(" (Line %d)", LineNumber()));
  }
  double Number(const std::string& AText) const {
    double Value = 0;
    if (!TryTextToFloat(AText, Value)) Fail("Unable to convert string to number (" + AText + ")");
    return Value;
  }
  int Count(const std::string& AText) const {
    const double Value = Number(AText);
    // Checked before the cast, since converting a double outside the range of int is undefined.
    // The negated comparison also catches NaN, for which every ordering comparison is false.
    if (!(std::fabs(Value) < 2147483647.0)) Fail("GF file - a count is out of range (" + AText + ")");
    // Counts may be written as decimals: "12.0" gives 12, and a half goes to the even neighbour,
    // so 2.5 gives 2.
    return static_cast<int>(RoundHalfEven(Value));
  }
  int Integer(const std::string& AText) const {
    try {
      return StrToInt(Trim(AText));
    } catch (const Exception& E) {
      // Raises the conversion error again as an EReadError that carries the line number.
      Fail(E.Message());
    }
  }
  TMVector Vector(const std::string& AText) const {
    return {Number(GetCommaField(AText, 1)), Number(GetCommaField(AText, 2)), Number(GetCommaField(AText, 3))};
  }

private:
  std::vector<std::string> FLines;
  size_t FIndex = 0;
};

void TGFFile::LoadFromFile(const std::string& FileName) {
  // The file is opened and read in full before LoadFromText clears anything, so a file that cannot
  // be opened leaves the present contents alone.
  std::ifstream F(FileName, std::ios::binary);
  if (!F) throw EReadError("Cannot open file \"" + FileName + "\"");
  const std::string Text((std::istreambuf_iterator<char>(F)), std::istreambuf_iterator<char>());
  LoadFromText(Text);
}

void TGFFile::LoadFromText(const std::string& AText) {
  // Cleared from the users to the used: parts refer to components, and components to
  // representations. If a later block fails, the blocks read until then stay in the lists.
  FParts.Clear();
  FComponents.Clear();
  FRepresentations.Clear();
  TReader Reader(AText);
  // The first two lines are taken by position, so a title that reads "*" starts no block. A
  // shorter text leaves them empty.
  FTitle = Reader.Eof() ? "" : Reader.Next();
  FReference = Reader.Eof() ? "" : Reader.Next();
  while (!Reader.Eof()) {
    const std::string Line = Trim(Reader.Next());
    // The whole trimmed line is compared, so "*" does not match "**". Lines that fit no case are
    // passed over, among them the thickness line behind each representation and the closing
    // "****".
    if (Line == "*") ReadRepresentation(Reader);
    else if (Line == "**") ReadComponent(Reader);
    else if (Line == "***") ReadPart(Reader);
    else if (Line.starts_with("L:")) FLength = Reader.Number(Line.substr(2));
    else if (Line.starts_with("W:")) FWidth = Reader.Number(Line.substr(2));
    else if (Line.starts_with("P:") && Line.size() > 2) {
      // The cast to unsigned char is needed because toupper is undefined for negative values other
      // than EOF. Letters other than F and M leave the units as they are.
      const char Unit = static_cast<char>(std::toupper(static_cast<unsigned char>(Line[2])));
      if (Unit == 'F') FUnits = gfuFeet;
      else if (Unit == 'M') FUnits = gfuMetres;
    }
  }
}

void TGFFile::ReadRepresentation(TReader& AReader) {
  // Added to the file before its lines are read, unlike components and parts, which join their
  // lists only when complete.
  TGFRepresentation* Representation = FRepresentations.Add(std::make_unique<TGFRepresentation>());
  Representation->SetName(AReader.Next());
  const int Sections = AReader.Count(AReader.Next());
  for (int I = 0; I < Sections; ++I) {
    const std::string& Header = AReader.Next();
    // A header such as "12.500,8" means 8 points at X 12.5. Without a comma the whole line is the
    // X and the section has no points.
    const size_t Comma = Header.find(',');
    const double X = AReader.Number(Header.substr(0, Comma));
    const int Points = Comma == std::string::npos ? 0 : AReader.Count(Header.substr(Comma + 1));
    // Empty sections are not stored, so Sections().Count() can be lower than the count in the
    // file. No point lines are consumed for them.
    if (Points <= 0) continue;
    auto Section = std::make_unique<TPolyline>();
    for (int J = 0; J < Points; ++J) {
      const std::string& Line = AReader.Next();
      const size_t First = Line.find(',');
      const std::string YText = Line.substr(0, First);
      std::string ZText;
      if (First != std::string::npos) {
        // Text after a second comma is ignored: "3.2,1.5,9" gives Y 3.2 and Z 1.5. X comes from
        // the header and is the same for all points of the section.
        const size_t Second = Line.find(',', First + 1);
        ZText = Line.substr(First + 1, Second == std::string::npos ? std::string::npos : Second - First - 1);
      }
      Section->Add(X, AReader.Number(YText), AReader.Number(ZText));
    }
    Representation->Sections().Add(std::move(Section));
  }
}

void TGFFile::ReadComponent(TReader& AReader) {
  // Held by the smart pointer until the block is complete, so a failing line frees it; release()
  // then hands it to the owning list.
  auto Component = std::make_unique<TGFComponent>();
  // The raw setters keep the name just as it is written, because ReadPart looks components up by
  // the text of the file.
  Component->SetRawName(AReader.Next());
  Component->SetRawSide(std::clamp(AReader.Integer(AReader.Next()), -1, 1));
  Component->SetEffectiveNess(AReader.Number(AReader.Next()));
  Component->SetShift(AReader.Vector(AReader.Next()));
  const std::string Name = Trim(AReader.Next());
  TGFRepresentation* Representation = FRepresentations.GetRepresentationByName(Name);
  if (Representation == nullptr) AReader.Fail("TGFFile.ReadComponent - Representation " + Name + " not found");
  Component->SetRepresentation(Representation);
  FComponents.Add(Component.release());
}

void TGFFile::ReadPart(TReader& AReader) {
  auto Part = std::make_unique<TGFPart>();
  const std::string& Line = AReader.Next();
  const size_t Slash = Line.find('\\');
  // The line holds the name, a backslash and the description. Without a backslash, Slash is npos,
  // the whole line becomes the name and the description stays empty.
  Part->SetName(Trim(Line.substr(0, Slash)));
  if (Slash != std::string::npos) Part->SetDescription(Trim(Line.substr(Slash + 1)));
  Part->SetFluidName(Trim(AReader.Next()));
  Part->SetPartType(AReader.Integer(AReader.Next()));
  Part->SetSpecificGravity(AReader.Number(AReader.Next()));
  Part->SetReferencePoint(AReader.Vector(AReader.Next()));
  const int Components = AReader.Integer(AReader.Next());
  // A count of zero or less reads no names and gives a part without components.
  for (int I = 0; I < Components; ++I) {
    const std::string& Name = AReader.Next();
    TGFComponent* Component = FComponents.GetComponentByName(Name);
    if (Component == nullptr) AReader.Fail("TGFFile.ReadPart - Component " + Name + " not found");
    Part->Components().Add(Component);
  }
  Part->SetGFFile(this);
  FParts.Add(std::move(Part));
}

namespace {

void GFLine(std::string& AText, const std::string& ALine) {
  AText += ALine;
  AText += "\r\n";
}

// The comma separates fields in this format, so numbers need a point as decimal sign. Three places
// are kept: 1.02549 is written as 1.025.
std::string GFNumber(double AValue) { return FormatWithDecimalPoint("%0.3f", AValue); }

std::string GFVector(const TMVector& AValue) {
  return FormatWithDecimalPoint("%0.3f,%0.3f,%0.3f", AValue.X, AValue.Y, AValue.Z);
}

} // namespace

// Only metres and feet have a letter in the format; gfuMM writes no line.
void TGFFile::WriteUnits(std::string& AText) const {
  if (FUnits == gfuMetres) GFLine(AText, "P:M");
  else if (FUnits == gfuFeet) GFLine(AText, "P:F");
}

void TGFFile::WriteRepresentation(std::string& AText, const TGFRepresentation& ARepresentation) const {
  GFLine(AText, "*");
  GFLine(AText, ARepresentation.Name());
  const TPolylineList& Sections = ARepresentation.Sections();
  // Both this count and the point count in each section header must match the lines that follow,
  // because the reader finds the next section purely by counting.
  GFLine(AText, std::to_string(Sections.Count()));
  for (const auto& Section : Sections) {
    GFLine(AText, GFNumber(Section->X()) + "," + std::to_string(Section->Count()));
    for (int I = 0; I < Section->Count(); ++I) {
      const TRPoint* P = Section->GetPoint(I);
      GFLine(AText, GFNumber(P->Y) + "," + GFNumber(P->Z));
    }
  }
  const TGFShellThickness& T = ARepresentation.ShellThickness();
  GFLine(AText, FormatWithDecimalPoint("%0.1f,%0.1f,%0.1f", T.Bottom, T.Sides, T.Top));
}

void TGFFile::WriteComponent(std::string& AText, const TGFComponent& AComponent) const {
  // The five lines after the marker are read back by position in ReadComponent, so their order
  // must change in both places together. A component without a representation still writes an
  // empty line to hold the place.
  GFLine(AText, "**");
  GFLine(AText, AComponent.Name());
  GFLine(AText, std::to_string(AComponent.Side()));
  GFLine(AText, GFNumber(AComponent.EffectiveNess()));
  GFLine(AText, GFVector(AComponent.Shift()));
  GFLine(AText, AComponent.Representation() != nullptr ? AComponent.Representation()->Name() : "");
}

void TGFFile::WritePart(std::string& AText, const TGFPart& APart) const {
  // Components go out before their part because ReadPart accepts only names it has already met. A
  // component listed by two parts is written before each of them, and one that no part lists is
  // not written.
  for (int I = 0; I < APart.Components().Count(); ++I) WriteComponent(AText, *APart.Components().GetComponent(I));
  GFLine(AText, "***");
  GFLine(AText, APart.Name() + "\\" + APart.Description());
  GFLine(AText, APart.FluidName());
  GFLine(AText, std::to_string(APart.PartType()));
  GFLine(AText, GFNumber(APart.SpecificGravity()));
  GFLine(AText, GFVector(APart.ReferencePoint()));
  GFLine(AText, std::to_string(APart.Components().Count()));
  for (int I = 0; I < APart.Components().Count(); ++I) GFLine(AText, APart.Components().GetComponent(I)->Name());
}

std::string TGFFile::SaveToText() const {
  std::string Text;
  GFLine(Text, FTitle);
  GFLine(Text, FReference);
  WriteUnits(Text);
  if (FLength > 0) GFLine(Text, "L:" + GFNumber(FLength));
  if (FWidth > 0) GFLine(Text, "W:" + GFNumber(FWidth));
  WriteUnits(Text);
  // All representations come first, used or not, since a component's representation is looked up
  // as soon as the component is read.
  for (int I = 0; I < FRepresentations.Count(); ++I) WriteRepresentation(Text, *FRepresentations.GetRepresentation(I));
  for (int I = 0; I < FParts.Count(); ++I) WritePart(Text, *FParts.GetPart(I));
  GFLine(Text, "****");
  return Text;
}

void TGFFile::SaveToFile(const std::string& FileName) const {
  // Built before the file is opened, because opening truncates it; an exception while building the
  // text leaves the old file intact.
  const std::string Text = SaveToText();
  // Binary mode keeps the "\r\n" of GFLine as it is; text mode on Windows would turn it into
  // "\r\r\n".
  std::ofstream F(FileName, std::ios::binary | std::ios::trunc);
  if (!F) throw Exception("Cannot create file \"" + FileName + "\"");
  F << Text;
  // The stream buffers its output, so a full disk may show only at the flush. Left to the
  // destructor, such a failure would go unreported.
  if (!F.flush()) throw Exception("Cannot write file \"" + FileName + "\"");
}

} // namespace hulvane
