// The grid report's style file (".lbs"): the style read from the text, then written again and
// turned into its style sheet and a small report, so that whatever a file holds gives a report.
#include <sstream>

#include "FuzzSupport.h"
#include "controls/ZtGridToHTML.h"

using namespace hulvane;

namespace {

class TFuzzReportTable : public IZtReportTable {
public:
  int32_t ColCount() const override { return 5; }
  int32_t RowCount() const override { return 3; }
  int32_t FixedColumns() const override { return 1; }
  int32_t FixedRows() const override { return 1; }
  std::string CellText(int32_t Col, int32_t Row) const override {
    return Col == Row ? std::string() : "a<b\r\n" + std::to_string(Col);
  }
  TZtAlignment CellAlignment(int32_t Col, int32_t) const override { return static_cast<TZtAlignment>(Col % 4); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string Text = fuzz::InputText(Data, Size);
  fuzz::Answer([&] {
    TZtGridToHTMLDocument Document;
    std::istringstream In(Text);
    Document.Style().LoadFromStream(In);
    std::ostringstream Out;
    Document.Style().SaveToStream(Out);
    TFuzzReportTable Table;
    (void)Document.HTMLText(Table, "Fuzz");
  });
  return 0;
}
