/*
 * Answers the action interface from values fixed at construction, so a test can choose name,
 * category, image and caption; afterwards only the set of attached links changes.
 */
#pragma once
// Listed actions without a toolkit for the command-set tests.
#include <string>

#include "controls/ZtActionSets.h"

namespace hulvane {

class TFakeListedAction : public IZtListedAction {
public:
  // An empty ACaption falls back to the name, so "Open" without a caption returns "Open" for both.
  // The fallback reads FName because AName has already been moved from.
  TFakeListedAction(std::string AName, std::string ACategory, int32_t AImage = 0,
                    bool AListImages = true, std::string ACaption = {})
      : FName(std::move(AName)), FCategory(std::move(ACategory)),
        FCaption(ACaption.empty() ? FName : std::move(ACaption)), FImage(AImage),
        FListImages(AListImages) {}
  virtual ~TFakeListedAction() = default;
  std::string Name() const override { return FName; }
  std::string Category() const override { return FCategory; }
  bool ListHasImages() const override { return FListImages; }
  std::string Caption() const override { return FCaption; }
  int32_t ImageIndex() const override { return FImage; }
  std::string Hint() const override { return {}; }
  bool Checked() const override { return false; }
  bool Enabled() const override { return true; }
  bool Execute() override { return false; }
  // Links are only recorded: no method here notifies them.
  void AddLink(TZtActionLink* Link) override { FLinks.Add(Link); }
  void RemoveLink(TZtActionLink* Link) override { FLinks.Remove(Link); }

private:
  // FName must stay declared before FCaption: members initialise in declaration order, and the
  // caption may copy the name.
  std::string FName, FCategory, FCaption;
  int32_t FImage;
  bool FListImages;
  TZtActionLinks FLinks;
};

} // namespace hulvane
