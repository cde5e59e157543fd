// The chart's series XML: a series list as a file or as the clipboard carries it, and a single series.
#include "FuzzSupport.h"
#include "controls/ZtGraph.h"
#include "foundation/SXML.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string Text = fuzz::InputText(Data, Size);
  TZtGraphModel Graph;
  fuzz::Answer([&] { Graph.AppendSeriesFromXml(Text); });
  fuzz::Answer([&] {
    std::istringstream In(Text);
    TSXMLReader Reader(In);
    if (Reader.ReadTag("SeriesList")) Graph.Series().ReadFromXML(Reader);
  });
  fuzz::Answer([&] {
    std::istringstream In(Text);
    TSXMLReader Reader(In);
    TZtSeries Series;
    if (Reader.ReadTag("Series")) Series.ReadFromXML(Reader);
    std::ostringstream Out;
    Series.WriteToText(Out);
    Graph.Series().Add(Series.Copy());
    Graph.AppendSeriesFromXml(Graph.SeriesXml());
  });
  return 0;
}
