// The chart's series text files: a single series and a whole series list.
#include "FuzzSupport.h"
#include "controls/ZtGraph.h"

using namespace hulvane;

// Both readers get the same text through streams of their own, but they share one graph, so the
// second works on whatever the first left in it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string Text = fuzz::InputText(Data, Size);
  TZtGraphModel Graph;
  Graph.Series().Add("Kept")->Add(1, 2);
  fuzz::Answer([&] {
    std::istringstream In(Text);
    Graph.Series().LoadFromText(In, "fuzz.txt");
  });
  fuzz::Answer([&] {
    std::istringstream In(Text);
    std::string First;
    // The first line is dropped, so the single series starts at the second line of the text the
    // list reader saw from its beginning.
    std::getline(In, First);
    TZtSeries& Series = *Graph.Series().GetSeries(0);
    Series.ReadFromText(In, "fuzz.txt");
    Series.SetSmoothed(true);
    if (Series.Count() > 0) {
      Series.Fx(0.5);
      Series.Fy(0.5);
      Series.F(0.5);
    }
  });
  // Whatever was read must lay out and map.
  fuzz::Answer([&] {
    class TFuzzMetrics : public ITextMetrics {
    public:
      // Widths count bytes at 7 each, so "12.5" is 28 wide and the layout depends on no font.
      int TextWidth(std::string_view T) const override { return static_cast<int>(T.size()) * 7; }
      int TextHeight(std::string_view) const override { return 14; }
    } Metrics;
    Graph.DrawGraph({0, 0, 300, 200}, Metrics, Metrics, 1);
    for (int i = 0; i < Graph.Series().Count(); ++i) Graph.SeriesPixels(*Graph.Series().GetSeries(i));
    Graph.Series().QueryNearest({100, 100});
  });
  return 0;
}
