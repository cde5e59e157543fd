/*
 * Declares a table whose cells lie where parameters and datasets cross. The model owns the
 * parameters, datasets and values, while its row list and categories point at the same objects
 * without owning them, so an item has to leave those lists before it is freed. Style rules pair a
 * test on hints with fonts, colours and buttons, and the items' virtual getters are where such
 * shared settings meet an item's own. Item changes reach the model through Changed and
 * ItemChanged, and the widget hears of them through the notices. Between BeginUpdate and the
 * outermost EndUpdate the rebuilding is put off.
 */
#pragma once
// The data side of the parameter grid: named parameters against datasets, a value for every pair,
// grouping into categories, the row list, sorting, batching of updates, the style rules with the
// cell buttons they give, and the grid's clipboard texts. Nothing here needs a display: the widget
// owns a model and is told through change notices when to repaint, to close its editor or to
// update its scroll bars.
#include "controls/ZtControls.h"
#include "foundation/Parameters.h"
#include "foundation/ZtColors.h"
#include "foundation/ZtWinTools.h"

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hulvane {

// Used at two levels: the grid has a format and so does each parameter, and both start at
// pfGeneral.
enum TZtParameterFormat : uint8_t { pfGeneral, pfNumeric, pfText, pfBoolean, pfEnumeration };
enum TZtParameterGridDataLayout : uint8_t { dlListParameters, dlListDatasets };
enum TZtParameterGridSortOrder : uint8_t { soIndex, soAlphaNumeric, soSortIndex };
// The position of a name is its bit number in TZtParameterGridOptions. A name inserted before the
// end would shift the later bits, and the literal 120 below would then select other options, so
// new names belong at the end.
enum TZtParameterGridOption : uint8_t {
  goEditing,
  goRenameParameters,
  goAddParameter,
  goColumnLines,
  goRowLines,
  goShowColumnHeaders,
  goShowRowHeaders,
  goShowCategories,
  goShowHiddenParameters,
  goAutoSizeFirstColumn,
  goAutoSizeColumns,
  goAlternateRowShading,
  goTrackMouse
};
using TZtParameterGridOptions = uint16_t; // bit n for the n-th option
// goEditing gives 1 and goTrackMouse, the thirteenth name, gives 1 << 12 = 4096. That is why the
// set needs 16 bits; three more options still fit.
constexpr TZtParameterGridOptions GridOption(TZtParameterGridOption O) {
  return static_cast<TZtParameterGridOptions>(1u << O);
}
// 120 = 8 + 16 + 32 + 64, the bits 3 to 6: goColumnLines, goRowLines, goShowColumnHeaders and
// goShowRowHeaders. Editing, renaming, adding and categories therefore start switched off.
constexpr TZtParameterGridOptions DefaultParameterGridOptions = 120; // column and row lines, headers

enum TZtParameterStyleRuleMatch : uint8_t { rmMatch, rmAny, rmNone, rmDisable };
// These are bit numbers too. Five effects use the low five bits of the one-byte set, which leaves
// room for three more.
enum TZtParameterStyleEffect : uint8_t { seFontStyle, seTextColor, seCellColor, seLeftButton, seRightButton };
using TZtParameterStyleEffects = uint8_t;
// seFontStyle gives 1, seCellColor 4 and seRightButton 16. The shift yields an unsigned int, so
// the cast back to the one-byte set is spelled out.
constexpr TZtParameterStyleEffects StyleEffect(TZtParameterStyleEffect E) {
  return static_cast<TZtParameterStyleEffects>(1u << E);
}
enum TZtParameterLeftButtonStyle : uint8_t { lbNone, lbImage };
enum TZtParameterRightButtonStyle : uint8_t { rbNone, rbComboBox, rbSpin, rbButton, rbImage };

// Names of the enumerations and sets as the rules' file writes them.
const TOrdinalTypeInfo& ParameterHintTypeInfo();
// The set has its own description beside that of its element type, because a set is written as
// bracketed text while a single hint is just a name.
const TOrdinalTypeInfo& ParameterHintsTypeInfo();
const TOrdinalTypeInfo& StyleRuleMatchTypeInfo();
const TOrdinalTypeInfo& StyleEffectsTypeInfo();
const TOrdinalTypeInfo& FontStylesTypeInfo();
const TOrdinalTypeInfo& LeftButtonStyleTypeInfo();
const TOrdinalTypeInfo& RightButtonStyleTypeInfo();

// Only references to the XML classes and pointers to the others are needed before their
// definitions, so declarations are enough and users of this header do not pull in the XML code.
class TSXMLReader;
class TSXMLTag;
class TSXMLWriter;
class TZtParameterGridModel;
class TZtParameter;
class TZtParameterValue;
class TZtParameterStyleRule;

// The size of the grid's button images; absent while the grid has no image list.
struct TZtButtonImages {
  int32_t Width = 16;
  int32_t Height = 16;
};

// ---- button descriptors ------------------------------------------------------------------------

class TZtParameterLeftButton {
public:
  virtual ~TZtParameterLeftButton() = default;
  // Virtual because the buttons of parameters and values work out their answer in an override
  // instead of handing back the field. Use StoredStyle and StoredImageIndex to see what was set on
  // this very button.
  virtual TZtParameterLeftButtonStyle Style() const { return FStyle; }
  virtual int32_t ImageIndex() const { return FImageIndex; }
  // Empty here, so a button without an owner can be changed freely. The derived classes override
  // it to bring the owning rule, parameter or value into play.
  virtual void Changed() {}
  virtual const TZtButtonImages* ImageList() const { return nullptr; }
  // Not virtual: the derived buttons share this setter and differ only in what their Changed does.
  void SetStyle(TZtParameterLeftButtonStyle Value);
  void SetImageIndex(int32_t Value);
  TZtParameterLeftButtonStyle StoredStyle() const { return FStyle; }
  int32_t StoredImageIndex() const { return FImageIndex; }
  // Copies style and image index without Changed.
  void Assign(const TZtParameterLeftButton& Source);
  int32_t Width() const;
  int32_t Height() const;
  // Stores both without Changed (reading a file enables no effect).
  void StoreRaw(TZtParameterLeftButtonStyle AStyle, int32_t AImageIndex) {
    FStyle = AStyle;
    FImageIndex = AImageIndex;
  }

protected:
  TZtParameterLeftButtonStyle FStyle = lbNone;
  // -1 lies before the first list position, 0, so a fresh button names no image.
  int32_t FImageIndex = -1;
};

class TZtParameterRightButton {
public:
  virtual ~TZtParameterRightButton() = default;
  // As with the left button, this may be a worked-out style, whereas StoredStyle is always the
  // plain field.
  virtual TZtParameterRightButtonStyle Style() const { return FStyle; }
  virtual int32_t ImageIndex() const { return FImageIndex; }
  virtual const TZtButtonImages* ImageList() const { return nullptr; }
  virtual void Changed() {}
  void SetStyle(TZtParameterRightButtonStyle Value);
  void SetImageIndex(int32_t Value);
  TZtParameterRightButtonStyle StoredStyle() const { return FStyle; }
  int32_t StoredImageIndex() const { return FImageIndex; }
  void Assign(const TZtParameterRightButton& Source);
  int32_t Width() const;
  int32_t Height() const;
  // Stores both without Changed (reading a file enables no effect).
  void StoreRaw(TZtParameterRightButtonStyle AStyle, int32_t AImageIndex) {
    FStyle = AStyle;
    FImageIndex = AImageIndex;
  }

protected:
  // The system's vertical scroll bar width, which the push, spin and list buttons take.
  virtual int32_t ButtonWidth() const { return 16; }
  TZtParameterRightButtonStyle FStyle = rbNone;
  int32_t FImageIndex = -1;
};

class TZtParameterLeftButtonR : public TZtParameterLeftButton {
public:
  // Only stores the pointer. It runs while the rule is still being constructed, so it must not
  // call into the rule.
  explicit TZtParameterLeftButtonR(TZtParameterStyleRule* ARule) : FRule(ARule) {}
  void Changed() override;
  const TZtButtonImages* ImageList() const override;

private:
  TZtParameterStyleRule* FRule;
};

class TZtParameterRightButtonR : public TZtParameterRightButton {
public:
  explicit TZtParameterRightButtonR(TZtParameterStyleRule* ARule) : FRule(ARule) {}
  const TZtButtonImages* ImageList() const override;
  void Changed() override;

protected:
  // Replaces the fixed 16 of the base class, which knows no grid to ask.
  int32_t ButtonWidth() const override;

private:
  TZtParameterStyleRule* FRule;
};

// Unlike the rule's buttons, those of parameters and values also override Style and ImageIndex, so
// what is shown can differ from what is stored here.
class TZtParameterLeftButtonP : public TZtParameterLeftButton {
public:
  explicit TZtParameterLeftButtonP(TZtParameter* AParameter) : FParameter(AParameter) {}
  TZtParameterLeftButtonStyle Style() const override;
  int32_t ImageIndex() const override;
  void Changed() override;
  const TZtButtonImages* ImageList() const override;

private:
  TZtParameter* FParameter;
};

class TZtParameterRightButtonP : public TZtParameterRightButton {
public:
  explicit TZtParameterRightButtonP(TZtParameter* AParameter) : FParameter(AParameter) {}
  TZtParameterRightButtonStyle Style() const override;
  int32_t ImageIndex() const override;
  const TZtButtonImages* ImageList() const override;
  void Changed() override;

protected:
  int32_t ButtonWidth() const override;

private:
  TZtParameter* FParameter;
};

// Keeps a bare pointer to the value that contains it. The two live and die together, so the
// pointer needs no care as long as the value is never copied or moved.
class TZtParameterLeftButtonV : public TZtParameterLeftButton {
public:
  explicit TZtParameterLeftButtonV(TZtParameterValue* AValue) : FValue(AValue) {}
  TZtParameterLeftButtonStyle Style() const override;
  int32_t ImageIndex() const override;
  void Changed() override;
  const TZtButtonImages* ImageList() const override;

private:
  TZtParameterValue* FValue;
};

class TZtParameterRightButtonV : public TZtParameterRightButton {
public:
  explicit TZtParameterRightButtonV(TZtParameterValue* AValue) : FValue(AValue) {}
  TZtParameterRightButtonStyle Style() const override;
  int32_t ImageIndex() const override;
  const TZtButtonImages* ImageList() const override;
  void Changed() override;

protected:
  int32_t ButtonWidth() const override;

private:
  TZtParameterValue* FValue;
};

// ---- style rules -------------------------------------------------------------------------------

class TZtParameterStyleRule {
public:
  explicit TZtParameterStyleRule(TZtParameterGridModel* AGrid);
  TZtParameterGridModel* Grid() const { return FGrid; }

  TParameterHints Hints() const { return FHints; }
  // This setter and those for the match condition and the enabled effects only store. They send no
  // repaint, so whoever changes a rule in use has to ask the grid for one.
  void SetHints(TParameterHints Value) { FHints = Value; }
  TZtParameterStyleRuleMatch MatchCondition() const { return FMatchCondition; }
  void SetMatchCondition(TZtParameterStyleRuleMatch Value) { FMatchCondition = Value; }
  TZtParameterStyleEffects EnabledEffects() const { return FEnabledEffects; }
  // Replaces the whole set, which makes it the way to switch an effect off; EnableEffect can only
  // add.
  void SetEnabledEffects(TZtParameterStyleEffects Value) { FEnabledEffects = Value; }
  // A changed value is stored and enables its effect.
  TFontStyles FontStyle() const { return FFontStyle; }
  void SetFontStyle(TFontStyles Value);
  TColor TextColor() const { return FTextColor; }
  // Setting the value already held is no change. A new rule holds clWindowText, so
  // SetTextColor(clWindowText) leaves seTextColor off, and a rule meant to force that colour needs
  // EnableEffect as well.
  void SetTextColor(TColor Value);
  TColor CellColor() const { return FCellColor; }
  void SetCellColor(TColor Value);
  TZtParameterLeftButtonR& LeftButton() { return FLeftButton; }
  const TZtParameterLeftButtonR& LeftButton() const { return FLeftButton; }
  // Goes through Assign, which bypasses Changed, so the effect bit is left to the caller:
  // EnableEffect(seLeftButton) sets it.
  void SetLeftButton(const TZtParameterLeftButton& Value) { FLeftButton.Assign(Value); }
  TZtParameterRightButtonR& RightButton() { return FRightButton; }
  const TZtParameterRightButtonR& RightButton() const { return FRightButton; }
  void SetRightButton(const TZtParameterRightButton& Value) { FRightButton.Assign(Value); }
  // Adds one bit and keeps the others: from 0, seTextColor gives 2, and seCellColor after it gives
  // 6. Repeating a call changes nothing.
  void EnableEffect(TZtParameterStyleEffect E) { FEnabledEffects |= StyleEffect(E); }
  // The hints as set text, for example "[phOverride]".
  std::string DisplayName() const;

  // Asked for one effect at a time, so the same rule can answer for the text colour and be passed
  // over for the cell colour.
  bool MatchRule(TParameterHints AHints, TZtParameterStyleEffect AEffect) const;
  // Copies the eight properties (the effects as they stand).
  void Assign(const TZtParameterStyleRule& Source);

  // Reads the content of a "TZtParameterStyleRule" element whose opening tag the reader has just
  // read (its current tag).
  void ReadFromXML(TSXMLReader& AReader);
  void WriteToXML(TSXMLWriter& AWriter) const;

private:
  TZtParameterGridModel* FGrid;
  TParameterHints FHints = 0;
  TZtParameterStyleRuleMatch FMatchCondition = rmMatch;
  // No effect is enabled at first, so a new rule influences nothing until a property is changed or
  // an effect is enabled.
  TZtParameterStyleEffects FEnabledEffects = 0;
  TFontStyles FFontStyle = 0;
  TColor FTextColor = clWindowText;
  TColor FCellColor = clWindow;
  // The buttons point back at the rule that contains them, so a rule must stay at one address for
  // its whole life. The list below sees to that by holding rules through unique_ptr.
  TZtParameterLeftButtonR FLeftButton{this};
  TZtParameterRightButtonR FRightButton{this};
};

class TZtParameterStyleRules {
public:
  explicit TZtParameterStyleRules(TZtParameterGridModel* AGrid) : FGrid(AGrid) {}
  TZtParameterGridModel* Grid() const { return FGrid; }
  int32_t Count() const { return static_cast<int32_t>(FList.size()); }
  TZtParameterStyleRule* GetItem(int32_t Index) const; // raises the list-index error
  TZtParameterStyleRule* Add();
  void Delete(int32_t Index);
  // Frees the rules, so pointers obtained earlier from GetItem, Add or MatchRule must not be used
  // afterwards.
  void Clear() { FList.clear(); }
  void Assign(const TZtParameterStyleRules& Source);

  // The first rule, in order, enabled for the effect and matching the hints; or nullptr.
  TZtParameterStyleRule* MatchRule(TParameterHints AHints, TZtParameterStyleEffect AEffect) const;

  // Nothing is written when there is no rule (an existing file is left as it is).
  void SaveToXML(const std::string& AFileName) const;
  void SaveToXML(std::ostream& AStream) const;
  void LoadFromXML(const std::string& AFileName);
  void LoadFromXML(std::istream& AStream);
  // Reads the element whose opening tag the reader has just read; the rules are added.
  void ReadFromXML(TSXMLReader& AReader);

private:
  void LoadFrom(TSXMLReader& AReader);
  void WriteTo(TSXMLWriter& AWriter) const;
  TZtParameterGridModel* FGrid;
  // The order is the priority, judged for each effect separately. If the first rule enables only
  // the text colour and the second both colours, and both match, the text colour comes from the
  // first and the cell colour from the second.
  std::vector<std::unique_ptr<TZtParameterStyleRule>> FList;
};

// ---- items -------------------------------------------------------------------------------------

class TZtParameterClass {
public:
  explicit TZtParameterClass(TZtParameterGridModel* AOwner) : FOwner(AOwner) {}
  virtual ~TZtParameterClass() = default;
  // Rows, categories and values refer to items by address, and buttons point back at their item. A
  // copy would be known to none of them and its buttons would still point at the source, so
  // copying is ruled out.
  TZtParameterClass(const TZtParameterClass&) = delete;
  TZtParameterClass& operator=(const TZtParameterClass&) = delete;

  virtual std::string Text() const { return {}; }
  // The colour and font getters are virtual so that painting code can ask any item the same way,
  // while each kind decides where its answer comes from.
  virtual TFontStyles FontStyle() const;
  virtual TColor TextColor() const;
  virtual TColor CellColor() const;
  // Gives the plain flag here. Parameters and values override it, so for them the answer need not
  // equal what SetHasCustomFontStyle stored.
  virtual bool HasCustomFontStyle() const { return FHasCustomFontStyle; }
  virtual bool HasCustomTextColor() const { return FHasCustomTextColor; }
  virtual bool HasCustomCellColor() const { return FHasCustomCellColor; }
  TZtParameterGridModel* Owner() const { return FOwner; }

protected:
  // The store helpers are protected, and a derived class publishes the setters it wants to offer.
  // Categories and the add-parameter items publish none for font or colours.
  void StoreFontStyle(TFontStyles Value);
  void StoreTextColor(TColor Value);
  void StoreCellColor(TColor Value);
  // Takes the flag by reference so that one helper serves all three custom flags.
  void StoreCustomFlag(bool& AFlag, bool Value);
  void Repaint() const;

  TFontStyles FFontStyle = 0;
  TColor FTextColor = clWindowText;
  TColor FCellColor = clWindow;
  bool FHasCustomFontStyle = false;
  bool FHasCustomTextColor = false;
  bool FHasCustomCellColor = false;
  // A plain pointer that does not keep the model alive; items belong to the model, not the other
  // way round.
  TZtParameterGridModel* FOwner;
};

// The common type of everything that can stand in the row list: parameters, datasets, categories
// and the add-parameter items. Sorting and row access therefore need only one pointer type.
class TZtParameterSortClass : public TZtParameterClass {
public:
  using TZtParameterClass::TZtParameterClass;
  const std::string& Name() const { return FName; }
  void SetName(const std::string& Value);
  int32_t Width() const { return FWidth; }
  void SetWidth(int32_t Value);
  const std::string& Category() const { return FCategory; }
  void SetCategory(const std::string& Value);
  int32_t SortIndex() const { return FSortIndex; }
  void SetSortIndex(int32_t Value);
  // Runs the grid's item-change handling.
  void Changed();

protected:
  // Lets the model write the name, width, category and sort index directly, without the change
  // handling of the public setters.
  friend class TZtParameterGridModel;
  std::string FName;
  int32_t FWidth = 80;
  // The category is kept by name and not as a pointer, so it stays meaningful when the category
  // objects are freed and built anew.
  std::string FCategory;
  int32_t FSortIndex = 0;
};

class TZtParameterDataset;

class TZtParameter : public TZtParameterSortClass {
public:
  explicit TZtParameter(TZtParameterGridModel* AOwner);
  // Has no public setter; the model, as a friend, looks after it. It is not the row number, which
  // also depends on sorting, grouping and hidden parameters.
  int32_t Index() const { return FIndex; }
  const std::string& Description() const { return FDescription; }
  // Only stores, unlike the setters defined elsewhere: no repaint and no change handling follows.
  void SetDescription(const std::string& Value) { FDescription = Value; }
  const std::string& Units() const { return FUnits; }
  void SetUnits(const std::string& Value);
  TZtParameterFormat Format() const { return FFormat; }
  void SetFormat(TZtParameterFormat Value);
  const TZtFloatFormat& FloatFormat() const { return FFloatFormat; }
  // Hands out the stored object itself, so changes made through this reference do not pass through
  // SetFloatFormat.
  TZtFloatFormat& FloatFormat() { return FFloatFormat; }
  void SetFloatFormat(const TZtFloatFormat& Value);
  TParameterHints Hints() const { return FHints; }
  void SetHints(TParameterHints Value);
  TZtParameterLeftButtonP& LeftButton() { return FLeftButton; }
  const TZtParameterLeftButtonP& LeftButton() const { return FLeftButton; }
  void SetLeftButton(const TZtParameterLeftButton& Value) { FLeftButton.Assign(Value); }
  TZtParameterRightButtonP& RightButton() { return FRightButton; }
  const TZtParameterRightButtonP& RightButton() const { return FRightButton; }
  void SetRightButton(const TZtParameterRightButton& Value) { FRightButton.Assign(Value); }
  int32_t Count() const;

  std::string Text() const override;
  TFontStyles FontStyle() const override;
  TColor TextColor() const override;
  TColor CellColor() const override;
  bool HasCustomFontStyle() const override;
  bool HasCustomTextColor() const override;
  bool HasCustomCellColor() const override;
  void SetFontStyle(TFontStyles Value) { StoreFontStyle(Value); }
  void SetTextColor(TColor Value) { StoreTextColor(Value); }
  void SetCellColor(TColor Value) { StoreCellColor(Value); }
  void SetHasCustomFontStyle(bool Value) { StoreCustomFlag(FHasCustomFontStyle, Value); }
  void SetHasCustomTextColor(bool Value) { StoreCustomFlag(FHasCustomTextColor, Value); }
  void SetHasCustomCellColor(bool Value) { StoreCustomFlag(FHasCustomCellColor, Value); }

  // The value in the dataset at that position; nullptr without a grid.
  TZtParameterValue* GetValue(int32_t Index);
  TZtParameterValue* GetValueByName(std::string_view ADataSetName);

private:
  friend class TZtParameterGridModel;
  int32_t FIndex = 0;
  std::string FDescription;
  std::string FUnits;
  // The index and pointer form a pair and start as "nothing" (-1 and nullptr). The value belongs
  // to the model, so the pair has to be dropped before that value is freed or the positions shift.
  int32_t FLastValueIndex = -1;
  TZtParameterValue* FLastValue = nullptr;
  TZtParameterFormat FFormat = pfGeneral;
  TZtFloatFormat FFloatFormat;
  TParameterHints FHints = 0;
  TZtParameterLeftButtonP FLeftButton{this};
  TZtParameterRightButtonP FRightButton{this};
};

class TZtParameterDataset : public TZtParameterSortClass {
public:
  using TZtParameterSortClass::TZtParameterSortClass;
  int32_t Index() const { return FIndex; }
  int32_t Count() const;
  std::string Text() const override { return FName; }
  void SetFontStyle(TFontStyles Value) { StoreFontStyle(Value); }
  void SetTextColor(TColor Value) { StoreTextColor(Value); }
  void SetCellColor(TColor Value) { StoreCellColor(Value); }
  void SetHasCustomFontStyle(bool Value) { StoreCustomFlag(FHasCustomFontStyle, Value); }
  void SetHasCustomTextColor(bool Value) { StoreCustomFlag(FHasCustomTextColor, Value); }
  void SetHasCustomCellColor(bool Value) { StoreCustomFlag(FHasCustomCellColor, Value); }

  // Here the index counts parameters, whereas the method of the same name in TZtParameter counts
  // datasets.
  TZtParameterValue* GetValue(int32_t Index);
  // These raise "... - Parameter <name> not found".
  TZtParameterValue* GetValueByParameter(TZtParameter* AParameter);
  TZtParameterValue* GetValueByName(std::string_view AParameterName);

private:
  friend class TZtParameterGridModel;
  int32_t FIndex = 0;
  // The same kind of pair as in TZtParameter, with the same duty to drop it when values go or
  // move.
  int32_t FLastValueIndex = -1;
  TZtParameterValue* FLastValue = nullptr;
};

class TZtParameterValue : public TZtParameterClass {
public:
  explicit TZtParameterValue(TZtParameterGridModel* AOwner);
  TZtParameter* Parameter() const { return FParameter; }
  TZtParameterDataset* Dataset() const { return FDataset; }
  const TParameterValue& Value() const { return FValue; }
  // Typed number text becomes a number (an integer only when exact), except in a text parameter;
  // other text in a numeric parameter becomes 0.
  void SetValue(const TParameterValue& AValue);
  std::string ValueAsString() const;
  // Typed text takes the same path as any other value: "7" ends as the integer 7 and "7.5" as a
  // floating number, while a text parameter keeps both as text. In a numeric parameter "abc" ends
  // as 0.
  void SetValueAsString(const std::string& AText) { SetValue(TParameterValue{AText}); }
  bool Undefined() const { return FUndefined; }
  // Sets the flag only. The stored value stays as it was and no repaint is asked for.
  void SetUndefined(bool Value) { FUndefined = Value; }
  // The value's own hints united with its parameter's.
  TParameterHints Hints() const;
  TParameterHints OwnHints() const { return FHints; }
  // Sets the value's own hints only. Writing back what Hints() returned would copy the parameter's
  // hints into the value, where they would stay after the parameter lost them; start from
  // OwnHints() instead.
  void SetHints(TParameterHints Value);
  TZtParameterLeftButtonV& LeftButton() { return FLeftButton; }
  const TZtParameterLeftButtonV& LeftButton() const { return FLeftButton; }
  void SetLeftButton(const TZtParameterLeftButton& Value) { FLeftButton.Assign(Value); }
  TZtParameterRightButtonV& RightButton() { return FRightButton; }
  const TZtParameterRightButtonV& RightButton() const { return FRightButton; }
  void SetRightButton(const TZtParameterRightButton& Value) { FRightButton.Assign(Value); }

  std::string Text() const override { return ValueAsString(); }
  TFontStyles FontStyle() const override;
  TColor TextColor() const override;
  TColor CellColor() const override;
  bool HasCustomFontStyle() const override;
  bool HasCustomTextColor() const override;
  bool HasCustomCellColor() const override;
  void SetFontStyle(TFontStyles Value) { StoreFontStyle(Value); }
  void SetTextColor(TColor Value) { StoreTextColor(Value); }
  void SetHasCustomFontStyle(bool Value) { StoreCustomFlag(FHasCustomFontStyle, Value); }
  void SetHasCustomTextColor(bool Value) { StoreCustomFlag(FHasCustomTextColor, Value); }
  void SetHasCustomCellColor(bool Value) { StoreCustomFlag(FHasCustomCellColor, Value); }

private:
  friend class TZtParameterGridModel;
  // Both links start as nullptr and have no public setter. The model fills them in, so a value
  // created on its own has neither parameter nor dataset.
  TZtParameter* FParameter = nullptr;
  TZtParameterDataset* FDataset = nullptr;
  // The inner int32_t makes the initial content an integer zero by type, not just some number
  // equal to zero.
  TParameterValue FValue{int32_t{0}};
  bool FUndefined = false;
  TParameterHints FHints = 0;
  TZtParameterLeftButtonV FLeftButton{this};
  TZtParameterRightButtonV FRightButton{this};
};

class TZtParameterCategory;

class TZtAddParameter : public TZtParameterSortClass {
public:
  // The category pointer is a plain link back. Where a category owns this item, it holds it
  // through unique_ptr, so there is no ownership in both directions.
  TZtAddParameter(TZtParameterGridModel* AOwner, TZtParameterCategory* ACategory)
      : TZtParameterSortClass(AOwner), FCategoryItem(ACategory) {}
  TZtParameterCategory* CategoryItem() const { return FCategoryItem; }

private:
  TZtParameterCategory* FCategoryItem;
};

class TZtParameterCategory : public TZtParameterSortClass {
public:
  explicit TZtParameterCategory(TZtParameterGridModel* AOwner);
  int32_t Count() const { return static_cast<int32_t>(FList.size()); }
  TZtParameterSortClass* GetItem(int32_t Index) const;
  bool Visible() const { return FVisible; }
  // A change rebuilds the row list and asks for scroll bars and a repaint.
  void SetVisible(bool Value);
  // Answers nullptr while the category holds no such item; the category keeps ownership.
  TZtAddParameter* AddParameter() const { return FAddParameter.get(); }
  void Sort();

  std::string Text() const override { return FName; }
  TFontStyles FontStyle() const override;
  TColor TextColor() const override;
  TColor CellColor() const override;

private:
  friend class TZtParameterGridModel;
  friend class TZtParameterCategories;
  // Borrowed pointers of the common base type, so that a category can group parameters as well as
  // datasets. Freeing a category frees none of them.
  std::vector<TZtParameterSortClass*> FList;
  bool FVisible = true;
  std::unique_ptr<TZtAddParameter> FAddParameter;
};

class TZtParameterCategories {
public:
  explicit TZtParameterCategories(TZtParameterGridModel* AOwner) : FOwner(AOwner) {}
  int32_t Count() const { return static_cast<int32_t>(FList.size()); }
  TZtParameterCategory* GetCategory(int32_t Index) const;
  TZtParameterCategory* GetCategoryByName(std::string_view AName) const;
  // The row list can hold pointers to categories and to their add-parameter items, so it must be
  // cleared or rebuilt before anyone reads it again.
  void ClearCategories(); // frees every category
  void PurgeCategories();
  void Sort();

private:
  friend class TZtParameterGridModel;
  TZtParameterGridModel* FOwner;
  std::vector<std::unique_ptr<TZtParameterCategory>> FList;
};

class TZtParameterRows {
public:
  explicit TZtParameterRows(TZtParameterGridModel* AOwner) : FOwner(AOwner) {}
  int32_t Count() const { return static_cast<int32_t>(FList.size()); }
  TZtParameterSortClass* GetRow(int32_t Index) const;
  // Makes no check for duplicates or nullptr: an item added twice takes two rows.
  void Add(TZtParameterSortClass* AItem) { FList.push_back(AItem); }
  // Drops the pointers only; the items live on in the model.
  void Clear() { FList.clear(); }
  void Sort();
  void Remove(const TZtParameterSortClass* AItem);

private:
  TZtParameterGridModel* FOwner;
  std::vector<TZtParameterSortClass*> FList;
};

struct TZtParameterGridSpinOptions {
  double Min = 0;
  double Max = 0;
  bool EnableDragging = false;
  int32_t PixelsPerIncrement = 1;
  double Increment = 1.0;
  bool WantIntermediateEvents = true;
};

// What the model asks of the widget that shows it. Unset notices are not sent.
struct TZtParameterGridNotices {
  // An empty std::function throws std::bad_function_call when called, so the model has to test
  // each notice before sending it.
  std::function<void()> Repaint;
  std::function<void()> EndEdit;          // close an open editor, discarding its text
  std::function<void()> UpdateScrollBars; // also places the vertical bar at TopRowIndex
  std::function<void()> AutoSize;         // the automatic column widths of the options
  std::function<void()> UpdateCellControls;
  std::function<void()> ClampScrollPosition; // after the rows were rebuilt by UpdateLayout
};

// ---- the grid's data ---------------------------------------------------------------------------

class TZtParameterGridModel {
public:
  TZtParameterGridModel();
  virtual ~TZtParameterGridModel();
  // Items, rules, rows and categories all hold a pointer to this very model, so a copy would be
  // full of parts that still report to the source.
  TZtParameterGridModel(const TZtParameterGridModel&) = delete;
  TZtParameterGridModel& operator=(const TZtParameterGridModel&) = delete;

  // The widget fills in its callbacks through this reference. Callbacks that capture the widget
  // must be reset, or the model destroyed, before the widget goes.
  TZtParameterGridNotices& Notices() { return FNotices; }

  // Properties of the widget that the colour chains and buttons read.
  TFontStyles FontStyle() const { return FFontStyle; }
  // This and the next setters for font colour, colour and button width only copy the widget's
  // state and send no notice.
  void SetFontStyle(TFontStyles Value) { FFontStyle = Value; }
  TColor FontColor() const { return FFontColor; }
  void SetFontColor(TColor Value) { FFontColor = Value; }
  TColor Color() const { return FColor; }
  void SetColor(TColor Value) { FColor = Value; }
  // Points into the model's own copy of the sizes, or is nullptr when there is no image list. Do
  // not keep it across SetButtonImages, which may remove that copy.
  const TZtButtonImages* ButtonImages() const { return FButtonImages ? &*FButtonImages : nullptr; }
  void SetButtonImages(const TZtButtonImages* Value);
  int32_t ButtonWidth() const { return FButtonWidth; }
  void SetButtonWidth(int32_t Value) { FButtonWidth = Value; }

  // Plain public members: assigning one of these colours or the text below sends no notice, so
  // call Repaint to make the change visible.
  TColor CategoryBarColor = clBtnFace;
  TColor ParameterColor = clBtnFace;
  TColor DatasetColor = clBtnFace;
  TColor GridLineColor = clHighlight;
  TColor FirstColumnGridLineColor = clBlack;
  TColor AlternateColor = clAqua;
  TColor TrackedColor;
  std::string AddParameterText = "Add Parameter...";

  TZtParameterGridOptions Options() const { return FOptions; }
  void SetOptions(TZtParameterGridOptions Value);
  // With the default set, goColumnLines gives 120 & 8 = 8, so true, and goEditing gives 120 & 1 =
  // 0, so false.
  bool HasOption(TZtParameterGridOption O) const { return (FOptions & GridOption(O)) != 0; }
  TZtParameterGridDataLayout DataLayout() const { return FDataLayout; }
  void SetDataLayout(TZtParameterGridDataLayout Value);
  // Reads a flag of its own, not the goShowCategories bit that HasOption reads.
  bool ShowCategories() const { return FShowCategories; }
  void SetShowCategories(bool Value);
  int32_t CategoryIndent() const { return FCategoryIndent; }
  void SetCategoryIndent(int32_t Value);
  TZtParameterGridSortOrder CategorySort() const { return FCategorySort; }
  void SetCategorySort(TZtParameterGridSortOrder Value);
  TZtParameterGridSortOrder RowSort() const { return FRowSort; }
  void SetRowSort(TZtParameterGridSortOrder Value);
  TZtParameterStyleRules& StyleRules() { return FStyleRules; }
  const TZtParameterStyleRules& StyleRules() const { return FStyleRules; }
  void SetStyleRules(const TZtParameterStyleRules& Value) { FStyleRules.Assign(Value); }
  TZtParameterFormat Format() const { return FFormat; }
  void SetFormat(TZtParameterFormat Value);
  const TZtFloatFormat& FloatFormat() const { return FFloatFormat; }
  TZtFloatFormat& FloatFormat() { return FFloatFormat; }
  void SetFloatFormat(const TZtFloatFormat& Value);
  const TZtParameterGridSpinOptions& SpinButtonOptions() const { return FSpinButtonOptions; }
  void SetSpinButtonOptions(const TZtParameterGridSpinOptions& Value) { FSpinButtonOptions = Value; }

  int32_t ParameterCount() const { return static_cast<int32_t>(FParameters.size()); }
  int32_t DatasetCount() const { return static_cast<int32_t>(FDataSets.size()); }
  TZtParameterCategories& Categories() { return FCategories; }
  const TZtParameterRows& Rows() const { return FRows; }
  TZtAddParameter* GridAddParameter() const { return FAddParameter.get(); }

  // Additions. A name already present (in any letter case) answers the existing parameter.
  TZtParameter* AddParameter(const std::string& AName, const std::string& ACategory,
                             TParameterHints AParameterHints);
  // Mind the second string: with three strings it is the unit, but in the overload with two
  // strings it is the category.
  TZtParameter* AddParameter(const std::string& AName, const std::string& AUnit,
                             const std::string& ACategory, TParameterHints AParameterHints);
  // The type of the fourth argument picks between this overload and the next. An enumerator such
  // as pfNumeric lands here, while a plain 2 means two decimal places, because an int does not
  // convert to the enumeration.
  TZtParameter* AddParameter(const std::string& AName, const std::string& AUnit,
                             const std::string& ACategory, TZtParameterFormat AFormat,
                             TParameterHints AParameterHints);
  TZtParameter* AddParameter(const std::string& AName, const std::string& AUnit,
                             const std::string& ACategory, int32_t ADecimalPlaces,
                             TParameterHints AParameterHints);
  TZtParameter* AddParameter(const std::string& AName, const std::string& AUnit,
                             const std::string& ACategory, TZtParameterFormat AFormat,
                             int32_t ADecimalPlaces, TParameterHints AParameterHints);
  void AddParameter(const IParameter& AParameter);
  void AddParameter(const IParameter& AParameter, const std::string& ADatasetName);
  void AddParameters(const IParameters& AParameters);
  void AddParameters(const IParameters& AParameters, const std::string& ADatasetName);
  TZtParameterDataset* AddDataSet(const std::string& AName);
  void DeleteParameter(int32_t Index);
  void DeleteParameter(std::string_view AParameterName);
  void DeleteDataSet(int32_t Index);
  void DeleteDataSet(std::string_view ADatasetName);
  void UpdateParameter(const IParameter& AParameter);
  void UpdateParameters(const IParameters& AParameters);
  void UpdateParameters(const IParameters& AParameters, const std::string& ADatasetName);

  // Takes item positions, parameter first, and not a row and column of the display, which change
  // with layout, sorting and grouping.
  TZtParameterValue* GetValue(int32_t AParameterIndex, int32_t ADataSetIndex);
  TZtParameter* GetParameter(int32_t Index);
  TZtParameterDataset* GetDataSet(int32_t Index);
  TZtParameter* GetParameterByName(std::string_view AName);
  TZtParameterDataset* GetDataSetByName(std::string_view AName);
  int32_t IndexOfParameterName(std::string_view AName) const;
  int32_t IndexOfDatasetName(std::string_view AName) const;
  int32_t IndexOfParameter(const TZtParameter* AParameter) const;
  int32_t IndexOfDataset(const TZtParameterDataset* ADataset) const;
  // Any index from 0 up counts as found; a negative one means absent.
  bool ContainsParameter(std::string_view AName) const { return IndexOfParameterName(AName) >= 0; }
  bool ContainsDataset(std::string_view AName) const { return IndexOfDatasetName(AName) >= 0; }
  void Clear();

  // Batches nest; the outermost EndUpdate rebuilds and restores the selection by name.
  void BeginUpdate();
  // After two BeginUpdate calls the first EndUpdate leaves the count at 1, so Updating() stays
  // true and only the second one rebuilds. Each BeginUpdate therefore needs its EndUpdate, on
  // error paths too. The selection is restored by name because the rebuild can move an item to
  // another row.
  void EndUpdate();
  bool Updating() const { return FUpdateCount > 0; }
  // While an edit is reported, item changes only repaint.
  bool EditUpdate() const { return FEditUpdate; }
  // A plain flag that does not nest, unlike the update batches: the first call with false ends the
  // state.
  void SetEditUpdate(bool Value) { FEditUpdate = Value; }

  int32_t SelectedRow() const { return FSelectedRow; }
  // Only stores the number, with no range check and no repaint; the same holds for the column.
  void SetSelectedRow(int32_t Value) { FSelectedRow = Value; }
  int32_t SelectedColumn() const { return FSelectedColumn; }
  void SetSelectedColumn(int32_t Value) { FSelectedColumn = Value; }
  int32_t TopRowIndex() const { return FTopRowIndex; }
  // Only stores the position. The scroll bar follows when the UpdateScrollBars notice is sent.
  void SetTopRowIndex(int32_t Value) { FTopRowIndex = Value; }
  // The parameter or dataset of the selected cell, or nullptr.
  TZtParameter* SelectedParameter();
  TZtParameterDataset* SelectedDataset();

  void ItemChanged();
  // Merely marks the layout as stale; the rebuilding is left to UpdateLayout, so many changes can
  // share one rebuild.
  void InvalidateLayout() { FLayoutInvalidated = true; }
  bool LayoutInvalidated() const { return FLayoutInvalidated; }
  void UpdateLayout();
  void BuildCategories();
  void BuildRows();
  // Counts the entries of the built row list. It can differ from ParameterCount, since hidden
  // parameters may have no row and categories may take some.
  int32_t RowCount() const { return FRows.Count(); }
  int32_t ColumnCount() const;
  TZtParameterSortClass* GetRowItem(int32_t Index) const { return FRows.GetRow(Index); }
  TZtParameterSortClass* GetColumnItem(int32_t Index);
  // Whether the parameter has a row (hidden ones only under goShowHiddenParameters).
  bool ParameterShown(const TZtParameter* AParameter) const;
  int CompareItems(const TZtParameterSortClass* A, const TZtParameterSortClass* B,
                   TZtParameterGridSortOrder AOrder) const;
  void Repaint() const;

  // The tab-separated text and the HTML table of the whole grid.
  std::string ClipboardText();
  std::string ClipboardHTML();
  void CopyToClipboard();

private:
  void FloatFormatChanged();
  // Needed because parameters and datasets hold a bare pointer and a position for a value: once
  // values are removed, the pointer may dangle and the position may mean another pair.
  void ForgetLastValues();
  // Has to happen before the item is freed, as both lists hold bare pointers that would otherwise
  // dangle.
  void RemoveFromRowsAndCategories(const TZtParameterSortClass* AItem);

  TZtParameterGridNotices FNotices;
  TFontStyles FFontStyle = 0;
  TColor FFontColor = clWindowText;
  TColor FColor = clWindow;
  // Held by value, so the structure passed to SetButtonImages need not outlive the call. An empty
  // optional stands for a grid without images.
  std::optional<TZtButtonImages> FButtonImages;
  int32_t FButtonWidth = 16;

  TZtParameterGridOptions FOptions = DefaultParameterGridOptions;
  TZtParameterGridDataLayout FDataLayout = dlListParameters;
  bool FShowCategories = false;
  int32_t FCategoryIndent = 5;
  TZtParameterGridSortOrder FCategorySort = soIndex;
  TZtParameterGridSortOrder FRowSort = soIndex;
  TZtParameterStyleRules FStyleRules{this};
  TZtParameterFormat FFormat = pfGeneral;
  TZtFloatFormat FFloatFormat;
  TZtParameterGridSpinOptions FSpinButtonOptions;

  // Members are destroyed in reverse order, so the rows and categories below go first, then the
  // values, then the datasets and parameters they point to; keep this order. Holding items through
  // unique_ptr also keeps their addresses fixed while the vectors grow.
  std::vector<std::unique_ptr<TZtParameter>> FParameters;
  std::vector<std::unique_ptr<TZtParameterDataset>> FDataSets;
  // One flat list for all pairs: 3 parameters and 2 datasets make 6 values, and a third dataset
  // adds 3 more.
  std::vector<std::unique_ptr<TZtParameterValue>> FValues;
  TZtParameterRows FRows{this};
  TZtParameterCategories FCategories{this};
  std::unique_ptr<TZtAddParameter> FAddParameter;

  // Row and column both start at -2, which is below every list position, so nothing is selected in
  // a new grid.
  int32_t FSelectedRow = -2;
  int32_t FSelectedColumn = -2;
  int32_t FTopRowIndex = 0;
  // The depth of nested batches; Updating() is true while it is above 0.
  int32_t FUpdateCount = 0;
  bool FEditUpdate = false;
  bool FLayoutInvalidated = false;
  bool FDestroying = false;
  std::string FBlockUpdateParameter;
  std::string FBlockUpdateDataset;
};

} // namespace hulvane
