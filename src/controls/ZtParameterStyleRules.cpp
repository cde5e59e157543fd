// Style rules of the parameter grid, the cell button descriptors and the rules' XML file.
#include "controls/ZtParameterGridModel.h"

#include "foundation/Exception.h"
#include "foundation/InOutError.h"
#include "foundation/SXML.h"

#include <fstream>

namespace hulvane {

namespace {

// Names must be listed in the declaration order of the matching C++ enum, because the index found
// for a name is cast straight to that enum when rules are read back. The same strings are the
// spelling used in the XML, so renaming one makes older files miss it.
TOrdinalTypeInfo PsrEnum(std::string Name, std::vector<std::string> Names) {
  TOrdinalTypeInfo Info;
  Info.Kind = okEnumeration;
  Info.Name = std::move(Name);
  Info.Names = std::move(Names);
  return Info;
}

// Keeps a pointer to Element and not a copy, so Element must outlive the result. The callers below
// meet this by passing descriptors that are function-local statics.
TOrdinalTypeInfo PsrSet(std::string Name, const TOrdinalTypeInfo& Element) {
  TOrdinalTypeInfo Info;
  Info.Kind = okSet;
  Info.Name = std::move(Name);
  Info.ElementType = &Element;
  return Info;
}

} // namespace

const TOrdinalTypeInfo& ParameterHintTypeInfo() {
  static const TOrdinalTypeInfo Info = PsrEnum(
      "TParameterHint", {"phHidden", "phReset", "phOverride", "phHasExpression", "phSupportsExpressions",
                         "phSpin", "phEnumeration", "phGetValue", "phSetValue", "phReadOnly", "phChanged",
                         "phViolation", "phDisabled"});
  return Info;
}
// Calling ParameterHintTypeInfo() here builds the element descriptor first, whichever of the two
// functions is used first in the program.
const TOrdinalTypeInfo& ParameterHintsTypeInfo() {
  static const TOrdinalTypeInfo Info = PsrSet("TParameterHints", ParameterHintTypeInfo());
  return Info;
}
const TOrdinalTypeInfo& StyleRuleMatchTypeInfo() {
  static const TOrdinalTypeInfo Info =
      PsrEnum("TZtParameterStyleRuleMatch", {"rmMatch", "rmAny", "rmNone", "rmDisable"});
  return Info;
}
const TOrdinalTypeInfo& StyleEffectsTypeInfo() {
  // Static as well, since the set descriptor below points at it for the rest of the run.
  static const TOrdinalTypeInfo Element = PsrEnum(
      "TZtParameterStyleEffect", {"seFontStyle", "seTextColor", "seCellColor", "seLeftButton", "seRightButton"});
  static const TOrdinalTypeInfo Info = PsrSet("TZtParameterStyleEffects", Element);
  return Info;
}
const TOrdinalTypeInfo& FontStylesTypeInfo() {
  static const TOrdinalTypeInfo Element =
      PsrEnum("TFontStyle", {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"});
  static const TOrdinalTypeInfo Info = PsrSet("TFontStyles", Element);
  return Info;
}
const TOrdinalTypeInfo& LeftButtonStyleTypeInfo() {
  static const TOrdinalTypeInfo Info = PsrEnum("TZtParameterLeftButtonStyle", {"lbNone", "lbImage"});
  return Info;
}
const TOrdinalTypeInfo& RightButtonStyleTypeInfo() {
  static const TOrdinalTypeInfo Info = PsrEnum(
      "TZtParameterRightButtonStyle", {"rbNone", "rbComboBox", "rbSpin", "rbButton", "rbImage"});
  return Info;
}

// ---- descriptors -------------------------------------------------------------------------------

void TZtParameterLeftButton::SetStyle(TZtParameterLeftButtonStyle Value) {
  // An unchanged value stops here, so Changed() runs only on a real change. For a rule's button
  // that means no effect gets enabled, for a parameter's or value's button that no repaint is
  // asked for.
  if (FStyle == Value) return;
  FStyle = Value;
  Changed();
}

void TZtParameterLeftButton::SetImageIndex(int32_t Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  Changed();
}

// Copies the stored fields without calling Changed(). When a rule is copied, its button effects
// therefore come only from the copied effect set and are not switched on by the copy itself.
void TZtParameterLeftButton::Assign(const TZtParameterLeftButton& Source) {
  FStyle = Source.FStyle;
  FImageIndex = Source.FImageIndex;
}

// Zero means that no room is needed: the style must be lbImage, an image list must exist and the
// index must not be negative. With 16-pixel-wide images, lbImage and index 0 give 16, while index
// -1 gives 0.
int32_t TZtParameterLeftButton::Width() const {
  const TZtButtonImages* Images = ImageList();
  return Style() == lbImage && Images && ImageIndex() >= 0 ? Images->Width : 0;
}

int32_t TZtParameterLeftButton::Height() const {
  const TZtButtonImages* Images = ImageList();
  return Style() == lbImage && Images && ImageIndex() >= 0 ? Images->Height : 0;
}

void TZtParameterRightButton::SetStyle(TZtParameterRightButtonStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  Changed();
}

void TZtParameterRightButton::SetImageIndex(int32_t Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  Changed();
}

void TZtParameterRightButton::Assign(const TZtParameterRightButton& Source) {
  FStyle = Source.FStyle;
  FImageIndex = Source.FImageIndex;
}

// Only rbImage depends on the image list; the three drawn button kinds share the width given by
// ButtonWidth(). An rbNone or out-of-range style falls to the default and takes no space.
int32_t TZtParameterRightButton::Width() const {
  const TZtButtonImages* Images = ImageList();
  switch (Style()) {
  case rbImage: return Images && ImageIndex() >= 0 ? Images->Width : 0;
  case rbComboBox:
  case rbSpin:
  case rbButton: return ButtonWidth();
  default: return 0;
  }
}

// Only an image has a height of its own; combo box, spin and plain buttons report 0 here although
// their width is not 0.
int32_t TZtParameterRightButton::Height() const {
  const TZtButtonImages* Images = ImageList();
  return Style() == rbImage && Images && ImageIndex() >= 0 ? Images->Height : 0;
}

// Editing a rule's button switches on the matching effect, since MatchRule() passes over a rule
// whose effect is not enabled.
void TZtParameterLeftButtonR::Changed() { FRule->EnableEffect(seLeftButton); }
const TZtButtonImages* TZtParameterLeftButtonR::ImageList() const {
  return FRule->Grid() ? FRule->Grid()->ButtonImages() : nullptr;
}

void TZtParameterRightButtonR::Changed() { FRule->EnableEffect(seRightButton); }
const TZtButtonImages* TZtParameterRightButtonR::ImageList() const {
  return FRule->Grid() ? FRule->Grid()->ButtonImages() : nullptr;
}
// A rule may exist without a grid; it then falls back to a width of 16 and, through ImageList(),
// to no images.
int32_t TZtParameterRightButtonR::ButtonWidth() const {
  return FRule->Grid() ? FRule->Grid()->ButtonWidth() : 16;
}

namespace {

// Gives the first rule in list order that enables Effect and fits Hints, or null if there is no
// grid or no such rule. The buttons below use it for every lookup, so style and image index of one
// button come from the same rule.
const TZtParameterStyleRule* PsrRuleFor(const TZtParameterGridModel* Grid, TParameterHints Hints,
                                        TZtParameterStyleEffect Effect) {
  return Grid ? Grid->StyleRules().MatchRule(Hints, Effect) : nullptr;
}

} // namespace

// The parameter's own style wins, then the first matching rule, then lbNone. An own style of
// lbNone means "not set" and so cannot hide a button that a rule supplies.
TZtParameterLeftButtonStyle TZtParameterLeftButtonP::Style() const {
  if (FStyle != lbNone) return FStyle;
  if (const auto* R = PsrRuleFor(FParameter->Owner(), FParameter->Hints(), seLeftButton))
    return R->LeftButton().Style();
  return lbNone;
}

// Tests FStyle, not FImageIndex, so that the index comes from the same source as the style. With
// an own style of lbNone and index 3, and a matching rule with lbImage and index 7, the result is
// 7.
int32_t TZtParameterLeftButtonP::ImageIndex() const {
  if (FStyle != lbNone) return FImageIndex;
  if (const auto* R = PsrRuleFor(FParameter->Owner(), FParameter->Hints(), seLeftButton))
    return R->LeftButton().ImageIndex();
  return FImageIndex;
}

void TZtParameterLeftButtonP::Changed() {
  if (FParameter->Owner()) FParameter->Owner()->Repaint();
}
const TZtButtonImages* TZtParameterLeftButtonP::ImageList() const {
  return FParameter->Owner() ? FParameter->Owner()->ButtonImages() : nullptr;
}

TZtParameterRightButtonStyle TZtParameterRightButtonP::Style() const {
  // Enumeration parameters show a combo box whatever their own style or the rules say, so this
  // test has to stay first.
  if (FParameter->Format() == pfEnumeration) return rbComboBox;
  if (FStyle != rbNone) return FStyle;
  if (const auto* R = PsrRuleFor(FParameter->Owner(), FParameter->Hints(), seRightButton))
    return R->RightButton().Style();
  return rbNone;
}

// Has no test for pfEnumeration: the style is then rbComboBox, and the width and height use the
// index only for rbImage.
int32_t TZtParameterRightButtonP::ImageIndex() const {
  if (FStyle != rbNone) return FImageIndex;
  if (const auto* R = PsrRuleFor(FParameter->Owner(), FParameter->Hints(), seRightButton))
    return R->RightButton().ImageIndex();
  return FImageIndex;
}

const TZtButtonImages* TZtParameterRightButtonP::ImageList() const {
  return FParameter->Owner() ? FParameter->Owner()->ButtonImages() : nullptr;
}
void TZtParameterRightButtonP::Changed() {
  if (FParameter->Owner()) FParameter->Owner()->Repaint();
}
int32_t TZtParameterRightButtonP::ButtonWidth() const {
  return FParameter->Owner() ? FParameter->Owner()->ButtonWidth() : 16;
}

// Looks in three places: the value's own style, a rule matching the value's hints, then the
// parameter's button, which in turn consults the rules with the parameter's hints. A matching rule
// ends the search even if its style is lbNone, so such a rule hides the parameter's button for
// this value.
TZtParameterLeftButtonStyle TZtParameterLeftButtonV::Style() const {
  if (FStyle != lbNone) return FStyle;
  if (const auto* R = PsrRuleFor(FValue->Owner(), FValue->Hints(), seLeftButton)) return R->LeftButton().Style();
  return FValue->Parameter() ? FValue->Parameter()->LeftButton().Style() : lbNone;
}

// Follows the same three steps as Style(), so both answers describe the same button; change the
// order in both or in neither.
int32_t TZtParameterLeftButtonV::ImageIndex() const {
  if (FStyle != lbNone) return FImageIndex;
  if (const auto* R = PsrRuleFor(FValue->Owner(), FValue->Hints(), seLeftButton))
    return R->LeftButton().ImageIndex();
  return FValue->Parameter() ? FValue->Parameter()->LeftButton().ImageIndex() : FImageIndex;
}

void TZtParameterLeftButtonV::Changed() {
  if (FValue->Owner()) FValue->Owner()->Repaint();
}
const TZtButtonImages* TZtParameterLeftButtonV::ImageList() const {
  return FValue->Owner() ? FValue->Owner()->ButtonImages() : nullptr;
}

TZtParameterRightButtonStyle TZtParameterRightButtonV::Style() const {
  // The format belongs to the parameter, so a value without one skips this test and goes on with
  // its own style and the rules.
  if (FValue->Parameter() && FValue->Parameter()->Format() == pfEnumeration) return rbComboBox;
  if (FStyle != rbNone) return FStyle;
  if (const auto* R = PsrRuleFor(FValue->Owner(), FValue->Hints(), seRightButton))
    return R->RightButton().Style();
  return FValue->Parameter() ? FValue->Parameter()->RightButton().Style() : rbNone;
}

// The parameter's button is asked through ImageIndex() and not for its stored field, so a rule
// that matches the parameter also reaches its values.
int32_t TZtParameterRightButtonV::ImageIndex() const {
  if (FStyle != rbNone) return FImageIndex;
  if (const auto* R = PsrRuleFor(FValue->Owner(), FValue->Hints(), seRightButton))
    return R->RightButton().ImageIndex();
  return FValue->Parameter() ? FValue->Parameter()->RightButton().ImageIndex() : FImageIndex;
}

const TZtButtonImages* TZtParameterRightButtonV::ImageList() const {
  return FValue->Owner() ? FValue->Owner()->ButtonImages() : nullptr;
}
void TZtParameterRightButtonV::Changed() {
  if (FValue->Owner()) FValue->Owner()->Repaint();
}
int32_t TZtParameterRightButtonV::ButtonWidth() const {
  return FValue->Owner() ? FValue->Owner()->ButtonWidth() : 16;
}

// ---- rules -------------------------------------------------------------------------------------

TZtParameterStyleRule::TZtParameterStyleRule(TZtParameterGridModel* AGrid) : FGrid(AGrid) {}

// Storing a new value also enables its effect, which lets a caller set up a rule without touching
// the effect set. Setting the value already held does neither.
void TZtParameterStyleRule::SetFontStyle(TFontStyles Value) {
  if (FFontStyle == Value) return;
  FFontStyle = Value;
  EnableEffect(seFontStyle);
}

void TZtParameterStyleRule::SetTextColor(TColor Value) {
  if (FTextColor == Value) return;
  FTextColor = Value;
  EnableEffect(seTextColor);
}

void TZtParameterStyleRule::SetCellColor(TColor Value) {
  if (FCellColor == Value) return;
  FCellColor = Value;
  EnableEffect(seCellColor);
}

// The same text that WriteToXML() stores in the Hints attribute.
std::string TZtParameterStyleRule::DisplayName() const {
  return SetToString(ParameterHintsTypeInfo(), FHints, true);
}

// Take a rule with {phReadOnly, phChanged} and a cell with {phChanged, phSpin}: rmMatch fails
// because the sets differ, rmAny succeeds through phChanged, and rmNone fails for the same reason.
// With an empty FHints, rmAny can never match and rmNone matches every cell.
bool TZtParameterStyleRule::MatchRule(TParameterHints AHints, TZtParameterStyleEffect AEffect) const {
  if ((FEnabledEffects & StyleEffect(AEffect)) == 0) return false;
  switch (FMatchCondition) {
  case rmMatch: return AHints == FHints;
  case rmAny: return (AHints & FHints) != 0;
  case rmNone: return (AHints & FHints) == 0;
  // Covers rmDisable and also the out-of-range value that ReadFromXML() stores for an unknown
  // condition name.
  default: return false;
  }
}

// FGrid is left alone, so the copy keeps working for the grid it was created with. Fields are
// written directly because the setters would enable effects that the source has switched off.
void TZtParameterStyleRule::Assign(const TZtParameterStyleRule& Source) {
  FHints = Source.FHints;
  FMatchCondition = Source.FMatchCondition;
  FEnabledEffects = Source.FEnabledEffects;
  FFontStyle = Source.FFontStyle;
  FTextColor = Source.FTextColor;
  FCellColor = Source.FCellColor;
  FLeftButton.Assign(Source.FLeftButton);
  FRightButton.Assign(Source.FRightButton);
}

void TZtParameterStyleRule::WriteToXML(TSXMLWriter& AWriter) const {
  // The vector alternates attribute names and values, so entries must be added in pairs.
  AWriter.BeginTag("TZtParameterStyleRule",
                   std::vector<std::string>{"Hints", SetToString(ParameterHintsTypeInfo(), FHints, true),
                                            "MatchCondition",
                                            EnumerationToString(StyleRuleMatchTypeInfo(), FMatchCondition, false),
                                            "EnabledEffects", SetToString(StyleEffectsTypeInfo(), FEnabledEffects, true),
                                            "FontStyle", SetToString(FontStylesTypeInfo(), FFontStyle, true),
                                            "TextColor", ColorToString(FTextColor), "CellColor",
                                            ColorToString(FCellColor)});
  // Writes the stored values; the buttons go out as child tags, which is why the rule needs a
  // separate closing tag for the reader to stop at.
  AWriter.WriteTag("LeftButton",
                   std::vector<std::string>{"ImageIndex", std::to_string(FLeftButton.StoredImageIndex()), "Style",
                                            EnumerationToString(LeftButtonStyleTypeInfo(), FLeftButton.StoredStyle(), false)});
  AWriter.WriteTag("RightButton",
                   std::vector<std::string>{"ImageIndex", std::to_string(FRightButton.StoredImageIndex()), "Style",
                                            EnumerationToString(RightButtonStyleTypeInfo(), FRightButton.StoredStyle(), false)});
  AWriter.EndTag("TZtParameterStyleRule");
}

namespace {

// AImageIndex and AStyle are in-out: an attribute that is absent leaves the caller's value as it
// was, so callers fill both beforehand.
void PsrReadButton(const TSXMLTag& Tag, int32_t& AImageIndex, uint8_t& AStyle, const TOrdinalTypeInfo& Info) {
  if (const auto* A = Tag.GetAttribute("ImageIndex")) AImageIndex = StrToInt(A->Value());
  if (const auto* A = Tag.GetAttribute("Style")) {
    const int S = StringToEnumeration(Info, A->Value());
    // A name that matches nothing is stored out of range: it shows no button.
    AStyle = static_cast<uint8_t>(S < 0 ? 255 : S);
  }
}

} // namespace

// The reader must already stand on the rule's opening tag, and on return its closing tag has been
// consumed, so the caller's next ReadTag() gives the following sibling. Attributes go straight
// into the fields: through the setters, a TextColor read after EnabledEffects would switch on
// seTextColor even where the file leaves it off. Unknown attributes are skipped.
void TZtParameterStyleRule::ReadFromXML(TSXMLReader& AReader) {
  TSXMLTag& ATag = *AReader.Current();
  if (!ATag.NameIs("TZtParameterStyleRule"))
    throw Exception("TZtParameterStyleRule.ReadFromXML - Tag \"TZtParameterStyleRule\" expected but " +
                    ATag.Name() + " found");
  for (int I = 0; I < ATag.Count(); ++I) {
    const TSXMLAttribute* A = ATag.GetAttribute(I);
    const std::string& Name = A->Name();
    if (SameText(Name, "Hints"))
      FHints = static_cast<TParameterHints>(StringToSet(ParameterHintsTypeInfo(), A->Value()));
    else if (SameText(Name, "EnabledEffects"))
      FEnabledEffects = static_cast<TZtParameterStyleEffects>(StringToSet(StyleEffectsTypeInfo(), A->Value()));
    else if (SameText(Name, "FontStyle"))
      FFontStyle = static_cast<TFontStyles>(StringToSet(FontStylesTypeInfo(), A->Value()));
    else if (SameText(Name, "MatchCondition")) {
      const int M = StringToEnumeration(StyleRuleMatchTypeInfo(), A->Value());
      // 255 is no named condition, so a rule with an unknown name matches nothing instead of
      // falling back to rmMatch.
      FMatchCondition = static_cast<TZtParameterStyleRuleMatch>(M < 0 ? 255 : M);
    } else if (SameText(Name, "TextColor")) {
      // A text that does not parse as a colour keeps the colour the rule already has.
      if (auto C = StringToColor(A->Value())) FTextColor = *C;
    } else if (SameText(Name, "CellColor")) {
      if (auto C = StringToColor(A->Value())) FCellColor = *C;
    }
  }
  if (ATag.Close()) return; // a self-closing rule has no buttons
  // The buttons follow as child tags up to the rule's closing tag.
  while (TSXMLTag* Tag = AReader.ReadTag()) {
    // Standalone tags also report Close(), so both tests are needed to recognise the real closing
    // tag.
    if (Tag->Close() && !Tag->Standalone() && Tag->NameIs("TZtParameterStyleRule")) break;
    if (Tag->NameIs("LeftButton")) {
      // Starts from the stored pair so that a tag carrying only one of the two attributes changes
      // only that one.
      uint8_t Style = FLeftButton.StoredStyle();
      int32_t Image = FLeftButton.StoredImageIndex();
      PsrReadButton(*Tag, Image, Style, LeftButtonStyleTypeInfo());
      FLeftButton.StoreRaw(static_cast<TZtParameterLeftButtonStyle>(Style), Image);
    } else if (Tag->NameIs("RightButton")) {
      uint8_t Style = FRightButton.StoredStyle();
      int32_t Image = FRightButton.StoredImageIndex();
      PsrReadButton(*Tag, Image, Style, RightButtonStyleTypeInfo());
      FRightButton.StoreRaw(static_cast<TZtParameterRightButtonStyle>(Style), Image);
    }
  }
}

TZtParameterStyleRule* TZtParameterStyleRules::GetItem(int32_t Index) const {
  if (Index < 0 || Index >= Count())
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return FList[static_cast<size_t>(Index)].get();
}

// The list owns the rule and the returned pointer is only borrowed. Each rule is allocated
// separately, so its address stays valid while the vector grows, until the rule is deleted or the
// list is cleared.
TZtParameterStyleRule* TZtParameterStyleRules::Add() {
  FList.push_back(std::make_unique<TZtParameterStyleRule>(FGrid));
  return FList.back().get();
}

void TZtParameterStyleRules::Delete(int32_t Index) {
  // Called only for its range check, which throws before erase() could be given an invalid
  // position.
  GetItem(Index);
  FList.erase(FList.begin() + Index);
}

void TZtParameterStyleRules::Assign(const TZtParameterStyleRules& Source) {
  // Without this test, assigning a list to itself would clear the source before it is copied.
  if (&Source == this) return;
  FList.clear();
  // Add() creates each rule with this list's grid, and the copies keep the source order, which
  // decides which rule wins.
  for (const auto& R : Source.FList) Add()->Assign(*R);
}

// List order is priority: the first match wins. Each effect is looked up separately, so one rule
// may supply the text colour of a cell and a later one its button.
TZtParameterStyleRule* TZtParameterStyleRules::MatchRule(TParameterHints AHints,
                                                         TZtParameterStyleEffect AEffect) const {
  for (const auto& R : FList)
    if (R->MatchRule(AHints, AEffect)) return R.get();
  return nullptr;
}

void TZtParameterStyleRules::WriteTo(TSXMLWriter& AWriter) const {
  AWriter.BeginTag("TZtParameterStyleRules");
  for (const auto& R : FList) R->WriteToXML(AWriter);
  AWriter.EndTag("TZtParameterStyleRules");
  AWriter.Flush();
}

void TZtParameterStyleRules::SaveToXML(const std::string& AFileName) const {
  // Returns before the writer is created, so saving an empty list neither creates nor changes the
  // file.
  if (FList.empty()) return;
  TSXMLWriter Writer(AFileName);
  WriteTo(Writer);
}

void TZtParameterStyleRules::SaveToXML(std::ostream& AStream) const {
  if (FList.empty()) return;
  TSXMLWriter Writer(AStream);
  WriteTo(Writer);
}

// Reads to the end of the input and clears the list only on meeting an opening root tag, so input
// without one leaves the current rules in place. Loading replaces the rules and does not add to
// them; if several root elements occur, the last one remains.
void TZtParameterStyleRules::LoadFrom(TSXMLReader& AReader) {
  while (TSXMLTag* Tag = AReader.ReadTag()) {
    if (!Tag->Close() && Tag->NameIs("TZtParameterStyleRules")) {
      FList.clear();
      ReadFromXML(AReader);
    }
  }
}

void TZtParameterStyleRules::LoadFromXML(const std::string& AFileName) {
  TSXMLReader Reader(AFileName);
  LoadFrom(Reader);
}

void TZtParameterStyleRules::LoadFromXML(std::istream& AStream) {
  TSXMLReader Reader(AStream);
  LoadFrom(Reader);
}

// Expects the reader to stand on the root tag. It appends to the list without clearing it, which
// LoadFrom() has done beforehand.
void TZtParameterStyleRules::ReadFromXML(TSXMLReader& AReader) {
  TSXMLTag& ATag = *AReader.Current();
  if (!ATag.NameIs("TZtParameterStyleRules"))
    throw Exception("TZtParameterStyleRules.ReadFromXML - Tag \"TZtParameterStyleRules\" expected but " +
                    ATag.Name() + " found");
  if (ATag.Close()) return;
  while (TSXMLTag* Tag = AReader.ReadTag()) {
    if (Tag->Close() && !Tag->Standalone() && Tag->NameIs("TZtParameterStyleRules")) break;
    // Accepts opening and self-closing tags but not stray closing ones. The new rule then reads
    // its own children up to its closing tag, so this loop sees only what lies between rules.
    if (!Tag->Close() || Tag->Standalone()) {
      if (Tag->NameIs("TZtParameterStyleRule")) Add()->ReadFromXML(AReader);
    }
  }
}

} // namespace hulvane
