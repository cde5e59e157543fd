// The minibar command-set file: the sets and their entries against a few known actions, and the
// list of set names.
#include <vector>

#include "FuzzSupport.h"
#include "controls/ZtActionSets.h"

using namespace hulvane;

namespace {

class TFuzzMinibarAction : public IZtListedAction {
public:
  explicit TFuzzMinibarAction(std::string AName) : FName(std::move(AName)) {}
  std::string Name() const override { return FName; }
  std::string Category() const override { return "Fuzz"; }
  bool ListHasImages() const override { return true; }
  std::string Caption() const override { return FName; }
  int32_t ImageIndex() const override { return 0; }
  std::string Hint() const override { return {}; }
  bool Checked() const override { return false; }
  bool Enabled() const override { return true; }
  bool Execute() override { return false; }
  void AddLink(TZtActionLink* Link) override { FLinks.Add(Link); }
  void RemoveLink(TZtActionLink* Link) override { FLinks.Remove(Link); }

private:
  std::string FName;
  TZtActionLinks FLinks;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string Text = fuzz::InputText(Data, Size);
  // The actions and the list of their addresses are declared outside the lambda, so they outlive
  // Sets even when a read throws and unwinds it.
  TFuzzMinibarAction Open("Open"), Save("Save");
  TZtActionListSource List{&Open, &Save};
  fuzz::Answer([&] {
    TZtMinibarActionSet Sets;
    Sets.AddActionList(&List);
    // Rebuilt before the load, so that Open and Save are in place when the entries are read.
    Sets.RebuildActions();
    std::istringstream In(Text);
    Sets.LoadFromStream(In);
    std::ostringstream Out;
    Sets.SaveToStream(Out);
    std::vector<std::string> Names;
    // The names are read from the input itself, not from Out, and through a new stream because the
    // load has already moved In forward. A load that throws skips this step.
    std::istringstream Again(Text);
    ReadActionSetNames(Names, Again);
  });
  return 0;
}
