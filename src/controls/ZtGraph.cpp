/*
 * Turns series of numeric points into a graph's layout, answers mouse queries, handles zoom, pan
 * and point dragging, and stores the series as text or XML. A changed point reports to its series,
 * the series to the list and the list to the graph, which hands the new data range to its axes and
 * asks for a repaint; an open update on the list holds this chain back. DrawGraph has to run
 * before pixels are converted, because it sets the chart rectangle and data window that
 * ClientPoint and GraphPoint read. Readers parse their whole input before they touch the model.
 */
#include "controls/ZtGraph.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <istream>
#include <ostream>
#include <sstream>

#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/InOutError.h"
#include "foundation/SXML.h"
#include "foundation/ZtMaths.h"
#include "foundation/ZtWinTools.h"

namespace hulvane {

namespace {

// More ticks than this on one axis cannot be told apart on any page.
constexpr double GraphMaxTicks = 5000;

const std::array<TColor, 8> GraphEightColors = {clRed, clBlue, clGreen, clFuchsia, clGray, clYellow, clWhite, clBlack};
const std::array<TColor, 16> GraphSixteenColors = {clBlack, clMaroon, clGreen,  clOlive, clNavy, clPurple,
                                                   clTeal,  clGray,   clSilver, clRed,   clLime, clYellow,
                                                   clBlue,  clFuchsia, clAqua,  clWhite};


// Pixels far outside any screen are held a billion pixels out: the layout adds tick marks and
// label offsets to them, which must not overflow an int at its limits.
TPoint GraphRoundPoint(double x, double y) {
  constexpr double Far = 1e9;
  const auto Held = [](double v) { return v < -Far ? -Far : v > Far ? Far : v; };
  return {RoundToInteger(static_cast<float>(Held(x))), RoundToInteger(static_cast<float>(Held(y)))};
}

// Everything a series text holds, read before the series is touched.
struct TGraphSeriesRecord {
  std::string Name;
  int32_t Tag = 0;
  TColor Color = clBlack;
  int32_t LineWidth = 0;
  TPointType PointType = ptNoMarker;
  std::vector<TZtGraphFloatPoint> Points;
};

// Hands out lines and counts them, so that Fail names the line read last. Whoever consumes a
// header line before the reader starts has to set LineNumber to 1, or the reported numbers are one
// short.
class TGraphLineReader {
public:
  TGraphLineReader(std::istream& in, std::string fileName) : In(in), FileName(std::move(fileName)) {}
  std::string Next() {
    std::string line;
    if (!std::getline(In, line)) Fail("unexpected end of file");
    ++LineNumber;
    // Files are written with CR LF and opened in binary, so getline leaves the CR at the end.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
  }
  [[noreturn]] void Fail(const std::string& problem) const {
    throw EReadError(Format("%s, line %d: %s", FileName.empty() ? std::string("(text)") : FileName,
                            LineNumber, problem));
  }
  std::istream& In;
  std::string FileName;
  int LineNumber = 0;
};

// The key before the sign is not checked: the order of the lines alone gives a value its meaning.
// Only the first sign splits, so a series named "a=b" comes back whole, and a line without one
// gives an empty text.
std::string GraphValueAfterEquals(const std::string& line) {
  const size_t p = line.find('=');
  return p == std::string::npos ? std::string() : line.substr(p + 1);
}

int32_t GraphReadInteger(TGraphLineReader& reader) {
  const std::string value = GraphValueAfterEquals(reader.Next());
  // A failed conversion is thrown again through Fail, which adds the file and line to the message.
  try {
    return StrToInt(value);
  } catch (const Exception& e) {
    reader.Fail(e.Message());
  }
}

bool GraphStrictNumber(const std::string& text, double& value) {
  // Refused before the converter sees it, so "1,5" makes the line fail whatever the converter
  // would do with a comma.
  if (text.find(',') != std::string::npos) return false;
  return TryTextToFloat(text, value);
}

// Expects the lines in the order in which TZtSeries::WriteToText puts them: name, tag, colour,
// line width, point type, number of points, then one line per point. Any change to one side has to
// be made on the other.
void GraphReadSeriesRecord(TGraphLineReader& reader, TGraphSeriesRecord& record) {
  record.Name = GraphValueAfterEquals(reader.Next());
  record.Tag = GraphReadInteger(reader);
  record.Color = GraphReadInteger(reader);
  record.LineWidth = GraphReadInteger(reader);
  const int32_t pointType = GraphReadInteger(reader);
  // Checked before the cast, since a value outside the enumeration would otherwise travel on into
  // the series.
  if (pointType < ptNoMarker || pointType > ptPlus) reader.Fail(Format("invalid point type %d", pointType));
  record.PointType = static_cast<TPointType>(pointType);
  const int32_t count = GraphReadInteger(reader);
  if (count < 0) reader.Fail(Format("invalid number of points %d", count));
  // The count is not used to reserve memory: a count larger than the file ends in the reader's
  // end-of-file error.
  for (int32_t i = 0; i < count; ++i) {
    std::istringstream line(reader.Next());
    std::string xs, ys, rest;
    double x = 0, y = 0;
    // The third extraction has to fail: "1 2" is a point, "1" and "1 2 3" are errors.
    if (!(line >> xs >> ys) || (line >> rest) || !GraphStrictNumber(xs, x) || !GraphStrictNumber(ys, y))
      reader.Fail("two numbers expected");
    record.Points.push_back({x, y});
  }
}

// Replaces the content of a series by a parsed record. If the list is not in an update yet, one is
// opened here, so that the many setters and added points cost one recalculation; if the caller has
// opened one, it stays open for the caller to end, because a single EndUpdate ends it for
// everybody. A series without a list has nobody to do the final work, so it updates itself.
void GraphApplyRecord(TZtSeries& series, const TGraphSeriesRecord& record) {
  TZtSeriesList* list = series.SeriesList();
  const bool wasUpdating = list && list->Updating();
  if (list && !wasUpdating) list->BeginUpdate();
  series.Clear();
  series.SetName(record.Name);
  series.SetTag(record.Tag);
  series.SetColor(record.Color);
  series.SetLineWidth(record.LineWidth);
  series.SetPointType(record.PointType);
  for (const TZtGraphFloatPoint& p : record.Points) series.Add(p.X, p.Y);
  if (list && !wasUpdating) list->EndUpdate();
  if (!list) {
    series.Update();
    series.Changed();
  }
}

// Reports no error on an empty stream: the empty text then fails the caller's comparison with the
// expected header.
std::string GraphFirstLine(std::istream& in) {
  std::string line;
  std::getline(in, line);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

void GraphWriteLine(std::ostream& out, const std::string& text) { out << text << "\r\n"; }

std::ofstream GraphCreateFile(const std::string& fileName) {
  // Binary mode keeps the explicit CR LF of GraphWriteLine from being translated a second time on
  // Windows.
  std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
  if (!out) throw EInOutError(Format("Cannot create file %s", fileName));
  return out;
}

std::ifstream GraphOpenFile(const std::string& fileName) {
  std::ifstream in(fileName, std::ios::binary);
  if (!in) throw EInOutError(Format("Cannot open file %s", fileName));
  return in;
}

// The attributes of a "Series" element read into a record; points follow.
struct TGraphXmlSeries {
  TGraphSeriesRecord Record;
  // Each flag tells an attribute that was given from one that was absent, so that an absent one
  // leaves the series' own value alone.
  bool HasName = false, HasTag = false, HasColor = false, HasWidth = false, HasMarker = false, HasLineType = false;
  TPenStyle LineType = psSolid;
};

int32_t GraphXmlInteger(const TSXMLTag& tag, std::string_view name) {
  try {
    return StrToInt(DecodeXmlText(tag.GetValue(name)));
  } catch (const Exception& e) {
    throw EReadError(Format("Series attribute %s: %s", std::string(name), e.Message()));
  }
}

// Reads from the current "Series" element to its closing tag.
TGraphXmlSeries GraphReadXmlSeries(TSXMLReader& xml, const TSXMLTag& start) {
  TGraphXmlSeries s;
  if (start.Contains("Name")) {
    s.HasName = true;
    s.Record.Name = DecodeXmlText(start.GetValue("Name"));
  }
  if (start.Contains("Tag")) {
    s.HasTag = true;
    s.Record.Tag = GraphXmlInteger(start, "Tag");
  }
  if (start.Contains("Color")) {
    const std::string text = DecodeXmlText(start.GetValue("Color"));
    const std::optional<TColor> color = StringToColor(text);
    if (!color) throw EReadError(Format("Series attribute Color: '%s' is not a colour", text));
    s.HasColor = true;
    s.Record.Color = *color;
  }
  if (start.Contains("LineWidth")) {
    s.HasWidth = true;
    s.Record.LineWidth = GraphXmlInteger(start, "LineWidth");
  }
  if (start.Contains("Marker")) {
    const int32_t marker = GraphXmlInteger(start, "Marker");
    if (marker < ptNoMarker || marker > ptPlus) throw EReadError(Format("Series attribute Marker: invalid value %d", marker));
    s.HasMarker = true;
    s.Record.PointType = static_cast<TPointType>(marker);
  }
  if (start.Contains("LineType")) {
    const int32_t lineType = GraphXmlInteger(start, "LineType");
    if (lineType < psSolid || lineType > psInsideFrame)
      throw EReadError(Format("Series attribute LineType: invalid value %d", lineType));
    s.HasLineType = true;
    s.LineType = static_cast<TPenStyle>(lineType);
  }
  // A self-closing element has no content and no closing tag. Reading on would swallow the tags of
  // the following series.
  if (start.Standalone()) return s;
  while (TSXMLTag* tag = xml.ReadTag()) {
    // The tests treat a tag that is both closing and standalone as an element and not as the end
    // of the series.
    if (tag->Close() && !tag->Standalone() && tag->Name() == "Series") break;
    if (tag->Name() != "DataPoint" || (tag->Close() && !tag->Standalone())) continue;
    // A data point that lacks X or Y is still added, with the default coordinates, so the number
    // of points matches the number of elements.
    TZtGraphFloatPoint p;
    if (tag->Contains("X") && tag->Contains("Y")) {
      try {
        p.X = TextToFloat(DecodeXmlText(tag->GetValue("X")));
        p.Y = TextToFloat(DecodeXmlText(tag->GetValue("Y")));
      } catch (const Exception& e) {
        throw EReadError("DataPoint: " + e.Message());
      }
    }
    s.Record.Points.push_back(p);
  }
  return s;
}

// Unlike GraphApplyRecord this does not clear the series: the points are added to those already
// there, and only attributes present in the element are set. The update of the list is handled in
// the same way, opened and ended here unless the caller already has one open.
void GraphApplyXmlSeries(TZtSeries& series, const TGraphXmlSeries& s) {
  TZtSeriesList* list = series.SeriesList();
  const bool wasUpdating = list && list->Updating();
  if (list && !wasUpdating) list->BeginUpdate();
  if (s.HasName) series.SetName(s.Record.Name);
  if (s.HasTag) series.SetTag(s.Record.Tag);
  if (s.HasColor) series.SetColor(s.Record.Color);
  if (s.HasWidth) series.SetLineWidth(s.Record.LineWidth);
  if (s.HasMarker) series.SetPointType(s.Record.PointType);
  if (s.HasLineType) series.SetLineType(s.LineType);
  for (const TZtGraphFloatPoint& p : s.Record.Points) series.Add(p.X, p.Y);
  if (list && !wasUpdating) list->EndUpdate();
  if (!list) series.Update();
}

// Reads the list from its current "SeriesList" element into separate series.
std::vector<TGraphXmlSeries> GraphReadXmlList(TSXMLReader& xml, const TSXMLTag& start) {
  std::vector<TGraphXmlSeries> result;
  if (start.Standalone()) return result;
  while (TSXMLTag* tag = xml.ReadTag()) {
    // The list's and the series' element names are compared without regard to case here, whereas
    // GraphReadXmlSeries wants its closing tag spelled exactly "Series".
    if (tag->Close() && !tag->Standalone() && SameText(tag->Name(), "SeriesList")) break;
    if (!SameText(tag->Name(), "Series") || (tag->Close() && !tag->Standalone())) continue;
    if (tag->Name() == "Series") {
      result.push_back(GraphReadXmlSeries(xml, *tag));
    } else {
      result.emplace_back(); // a series element in another case becomes a default series
    }
  }
  return result;
}

} // namespace

const std::string& PointTypeName(TPointType Type) {
  static const std::array<std::string, 7> names = {"None", "Circle", "Square", "Triangle", "Cross", "SmallCross", "Plus"};
  // The names stand in the order of the enumeration's values; a value beyond the table gives the
  // last name instead of reading past its end.
  return names[std::min<size_t>(Type, names.size() - 1)];
}

// ---- TZtDataPoint ----

TZtGraphModel* TZtDataPoint::Graph() const { return FSeries ? FSeries->Graph() : nullptr; }

void TZtDataPoint::SetX(double Value) {
  Fx = Value;
  Changed();
}

void TZtDataPoint::SetY(double Value) {
  Fy = Value;
  Changed();
}

// Passes itself along, so that the list can refresh the one series the point belongs to. A point
// not yet in a series tells nobody.
void TZtDataPoint::Changed() {
  if (FSeries) FSeries->Changed(this);
}

double TZtDataPoint::InterpolateY(const TZtDataPoint& Other, double AtX) const {
  // Points with the same X have no slope to divide by, so their mean stands in. Otherwise the line
  // is followed, also beyond its ends: from (0, 0) to (10, 20), X = 2.5 gives 5.
  if (Other.Fx == Fx) return (Fy + Other.Fy) / 2;
  return Fy + (AtX - Fx) / (Other.Fx - Fx) * (Other.Fy - Fy);
}

double TZtDataPoint::InterpolateX(const TZtDataPoint& Other, double AtY) const {
  if (Other.Fy == Fy) return (Fx + Other.Fx) / 2;
  return Fx + (AtY - Fy) / (Other.Fy - Fy) * (Other.Fx - Fx);
}

// ---- TZtSeries ----

TZtGraphModel* TZtSeries::Graph() const { return FSeriesList ? FSeriesList->Graph() : nullptr; }

// Doubles as the bounds check of this class: Delete, Fx, Fy and F call it for its exception alone,
// so that an empty series or a wrong index throws before the vector is touched.
TZtDataPoint* TZtSeries::GetPoint(int Index) const {
  if (Index < 0 || Index >= Count()) throw EListError(Format("List index out of bounds (%d)", Index));
  return FPoints[static_cast<size_t>(Index)].get();
}

TZtDataPoint* TZtSeries::Add() { return Add(std::make_unique<TZtDataPoint>()); }

TZtDataPoint* TZtSeries::Add(double X, double Y) { return Add(std::make_unique<TZtDataPoint>(X, Y)); }

TZtDataPoint* TZtSeries::Add(std::unique_ptr<TZtDataPoint> Point) {
  // The back pointer is set before the notification below, which needs it. The series owns the
  // point; the returned pointer is good until the point is deleted or the series is cleared.
  Point->FSeries = this;
  FPoints.push_back(std::move(Point));
  TZtDataPoint* added = FPoints.back().get();
  AfterPointsChanged();
  return added;
}

void TZtSeries::AfterPointsChanged() {
  // While the list is in an update the rectangle is left stale on purpose: EndUpdate refreshes
  // each series once, which spares a pass over all points for each point added.
  if (!FSeriesList || !FSeriesList->Updating()) RecalcDataRect();
  Changed();
}

void TZtSeries::Delete(int Index) {
  GetPoint(Index);
  FPoints.erase(FPoints.begin() + Index);
  AfterPointsChanged();
}

void TZtSeries::Remove(TZtDataPoint* Point) {
  for (size_t i = 0; i < FPoints.size(); ++i)
    if (FPoints[i].get() == Point) {
      Delete(static_cast<int>(i));
      return;
    }
}

void TZtSeries::Clear() {
  FPoints.clear();
  FDataRect = EmptyDataRect;
  Changed();
}

// Takes over name, colour and point type and appends copies of the source's points to those
// already here. The copies go straight into the vector instead of through Add, so that the
// sorting, the rectangle and the notification are done once at the end.
void TZtSeries::Assign(const TZtSeries& Source) {
  FName = Source.FName;
  FColor = Source.FColor;
  FPointType = Source.FPointType;
  for (const auto& p : Source.FPoints) {
    auto copy = std::make_unique<TZtDataPoint>(p->X(), p->Y());
    copy->FSeries = this;
    FPoints.push_back(std::move(copy));
  }
  Update();
  Changed();
}

std::unique_ptr<TZtSeries> TZtSeries::Copy() const {
  auto result = std::make_unique<TZtSeries>();
  result->Assign(*this);
  return result;
}

void TZtSeries::SetName(const std::string& Value) {
  if (FName == Value) return;
  FName = Value;
  Changed();
}
void TZtSeries::SetColor(TColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  Changed();
}
void TZtSeries::SetPointType(TPointType Value) {
  if (FPointType == Value) return;
  FPointType = Value;
  Changed();
}
void TZtSeries::SetLineType(TPenStyle Value) {
  if (FLineType == Value) return;
  FLineType = Value;
  Changed();
}
void TZtSeries::SetTag(int32_t Value) {
  if (FTag == Value) return;
  FTag = Value;
  Changed();
}
void TZtSeries::SetLineWidth(int32_t Value) {
  if (FLineWidth == Value) return;
  FLineWidth = Value;
  Changed();
}
void TZtSeries::SetSorted(bool Value) {
  if (FSorted == Value) return;
  FSorted = Value;
  Changed();
}
void TZtSeries::SetSmoothed(bool Value) {
  if (FSmoothed == Value) return;
  FSmoothed = Value;
  Changed();
}

// Brings the derived state in line with the points: their order, if the series is sorted, and the
// data rectangle. It notifies nobody, which lets the list call it from its own change handling
// without going round in circles.
void TZtSeries::Update() {
  if (FSorted) Sort();
  RecalcDataRect();
}

void TZtSeries::Changed(TZtDataPoint* Sender) {
  // Voids the control points that F keeps for one segment. Without this a moved point would still
  // be drawn on its old curve.
  FSegmentIndex = -1;
  if (FSeriesList) FSeriesList->Changed(Sender);
}

void TZtSeries::Changed() {
  FSegmentIndex = -1;
  if (FSeriesList) FSeriesList->Changed(this);
}

void TZtSeries::Sort() {
  // NaN sorts last, so that the order stays a strict weak one.
  std::stable_sort(FPoints.begin(), FPoints.end(), [](const auto& a, const auto& b) {
    if (std::isnan(a->X())) return false;
    if (std::isnan(b->X())) return true;
    return a->X() < b->X();
  });
  FSegmentIndex = -1;
}

// Rebuilds the bounds from the seed rectangle. Comparisons with NaN are false, so a NaN coordinate
// widens nothing, while the point's other coordinate still counts.
void TZtSeries::RecalcDataRect() {
  TDataRect r = SeedDataRect;
  for (const auto& p : FPoints) {
    if (r.MinX >= p->X()) r.MinX = p->X();
    if (r.MinY >= p->Y()) r.MinY = p->Y();
    if (r.MaxX <= p->X()) r.MaxX = p->X();
    if (r.MaxY <= p->Y()) r.MaxY = p->Y();
  }
  FDataRect = r;
}

// Finds Y at X by bisection and interpolates between the two neighbours, which needs the points in
// order of X. With X values 0, 1, 2, 3, 4 and 2.5 asked for, the first middle is 2 and lo moves
// there, the next is 3 and hi moves there, and the value lies halfway between those two points. An
// X outside the points gives 0; an empty series throws.
double TZtSeries::Fx(double X) const {
  GetPoint(0);
  int lo = 0, hi = Count() - 1;
  // Each round halves the interval; 64 rounds cover any list.
  for (int round = 0; round < 64; ++round) {
    const int mid = (lo + hi) / 2;
    const TZtDataPoint& m = *FPoints[static_cast<size_t>(mid)];
    if (X == m.X()) return m.Y();
    if (IsBetween(FPoints[static_cast<size_t>(lo)]->X(), m.X(), X))
      hi = mid;
    else if (IsBetween(m.X(), FPoints[static_cast<size_t>(hi)]->X(), X))
      lo = mid;
    else
      return 0;
    if (hi <= lo + 1) break;
  }
  if (hi == lo) return FPoints[static_cast<size_t>(lo)]->Y();
  return FPoints[static_cast<size_t>(lo)]->InterpolateY(*FPoints[static_cast<size_t>(hi)], X);
}

// The same search with the axes exchanged: it gives X at Y, and needs Y to run in one direction
// along the points to land on the right segment.
double TZtSeries::Fy(double Y) const {
  GetPoint(0);
  int lo = 0, hi = Count() - 1;
  for (int round = 0; round < 64; ++round) {
    const int mid = (lo + hi) / 2;
    const TZtDataPoint& m = *FPoints[static_cast<size_t>(mid)];
    if (Y == m.Y()) return m.X();
    if (IsBetween(FPoints[static_cast<size_t>(lo)]->Y(), m.Y(), Y))
      hi = mid;
    else if (IsBetween(m.Y(), FPoints[static_cast<size_t>(hi)]->Y(), Y))
      lo = mid;
    else
      return 0;
    if (hi <= lo + 1) break;
  }
  if (hi == lo) return FPoints[static_cast<size_t>(lo)]->X();
  return FPoints[static_cast<size_t>(lo)]->InterpolateX(*FPoints[static_cast<size_t>(hi)], Y);
}

// The point at parameter T of a smooth curve through the points, T running from 0 at the first to
// n - 1 at the last. The whole part picks the segment and the rest is the position within it: with
// four points, 2.25 is a quarter into the last segment, and 3 is held to that same segment with b
// = 1, its end. Each segment is a cubic Bezier curve.
TZtGraphFloatPoint TZtSeries::F(double T) {
  GetPoint(0);
  const int n = Count();
  if (n == 1) return {FPoints[0]->X(), FPoints[0]->Y()};
  int i = std::isfinite(T) ? static_cast<int>(std::clamp(T, 0.0, static_cast<double>(n - 2))) : 0;
  double b = T - i;
  // Written as a negation so that NaN is caught as well and becomes 0.
  if (!(b >= 0)) b = 0;
  if (b > 1) b = 1;
  auto pt = [&](int k) { return TZtGraphFloatPoint{FPoints[static_cast<size_t>(k)]->X(), FPoints[static_cast<size_t>(k)]->Y()}; };
  // The control points are worked out once per segment, since SeriesPixels asks for many values of
  // T in a row on each. Any change to the points has to reset FSegmentIndex.
  if (i != FSegmentIndex) {
    const TZtGraphFloatPoint p0 = pt(i), p3 = pt(i + 1);
    const double l = std::hypot(p3.X - p0.X, p3.Y - p0.Y);
    // A zero direction (coinciding neighbours) puts the control point on its end point.
    auto along = [&](TZtGraphFloatPoint from, TZtGraphFloatPoint a, TZtGraphFloatPoint c, double sign) {
      const double dx = c.X - a.X, dy = c.Y - a.Y, len = std::hypot(dx, dy);
      if (!(len > 0)) return from;
      return TZtGraphFloatPoint{from.X + sign * l / 3 * dx / len, from.Y + sign * l / 3 * dy / len};
    };
    TZtGraphFloatPoint p1 = p0, p2 = p3;
    if (n == 2) {
      // A straight segment: its control points at the thirds.
      p1 = {p0.X + (p3.X - p0.X) / 3, p0.Y + (p3.Y - p0.Y) / 3};
      p2 = {p0.X + 2 * (p3.X - p0.X) / 3, p0.Y + 2 * (p3.Y - p0.Y) / 3};
    } else {
      // An inner control point lies a third of the segment's length from its end, in the direction
      // of the line through that end's two neighbours. The adjoining segment uses the same
      // direction, so the curve passes the shared point without a kink.
      if (i > 0) p1 = along(p0, pt(i - 1), pt(i + 1), 1);
      if (i < n - 2) p2 = along(p3, pt(i), pt(i + 2), -1);
      // The first and last segments have no neighbour on the outside, so that control point is put
      // halfway to the other one, which must therefore be known already. With three or more points
      // the two cases cannot meet in one segment.
      if (i == 0) p1 = {(p0.X + p2.X) / 2, (p0.Y + p2.Y) / 2};
      if (i == n - 2) p2 = {(p1.X + p3.X) / 2, (p1.Y + p3.Y) / 2};
    }
    FP[0] = p0;
    FP[1] = p1;
    FP[2] = p2;
    FP[3] = p3;
    FSegmentIndex = i;
  }
  // The Bernstein weights add up to 1: b = 0.5 gives 0.125, 0.375, 0.375 and 0.125.
  const double a = 1 - b;
  const double c0 = a * a * a, c1 = 3 * b * a * a, c2 = 3 * b * b * a, c3 = b * b * b;
  return {c0 * FP[0].X + c1 * FP[1].X + c2 * FP[2].X + c3 * FP[3].X,
          c0 * FP[0].Y + c1 * FP[1].Y + c2 * FP[2].Y + c3 * FP[3].Y};
}

// Writes no header, so that the list can put many series one after another under its own.
// Coordinates keep six decimals, so finer digits do not survive a round trip through this format.
void TZtSeries::WriteToText(std::ostream& Out) const {
  GraphWriteLine(Out, "Name=" + FName);
  GraphWriteLine(Out, Format("Tag=%d", FTag));
  GraphWriteLine(Out, Format("Color=%d", FColor));
  GraphWriteLine(Out, Format("LineWidth=%d", FLineWidth));
  GraphWriteLine(Out, Format("PointType=%d", static_cast<int>(FPointType)));
  GraphWriteLine(Out, Format("NumPoints=%d", Count()));
  for (const auto& p : FPoints) GraphWriteLine(Out, FloatToStrFixed(p->X(), 6) + " " + FloatToStrFixed(p->Y(), 6));
}

void TZtSeries::ReadFromText(std::istream& In, const std::string& FileName) {
  TGraphLineReader reader(In, FileName);
  TGraphSeriesRecord record;
  GraphReadSeriesRecord(reader, record);
  GraphApplyRecord(*this, record);
}

void TZtSeries::SaveToFile(const std::string& FileName) const {
  std::ofstream out = GraphCreateFile(FileName);
  GraphWriteLine(out, "[" + ClassName() + "]");
  WriteToText(out);
  // Flushed before the test, since a full disk may show only when the buffered text is written
  // out.
  out.flush();
  if (!out) throw EInOutError(Format("Cannot write file %s", FileName));
}

void TZtSeries::LoadFromFile(const std::string& FileName) {
  std::ifstream in = GraphOpenFile(FileName);
  if (UpperCase(GraphFirstLine(in)) != UpperCase("[" + ClassName() + "]"))
    throw EReadError(Format("File %s does not contain a %s", FileName, ClassName()));
  TGraphLineReader reader(in, FileName);
  // The header was read outside the reader and has to be counted, or errors would name the line
  // before.
  reader.LineNumber = 1;
  TGraphSeriesRecord record;
  GraphReadSeriesRecord(reader, record);
  GraphApplyRecord(*this, record);
}

// Writes the series as one element with a tag per point. An empty name, a zero tag, a line width
// that is not positive, a missing marker and a solid line are left out, and the reader then keeps
// what the series has; the colour is written in each case. The pairs alternate name and value.
void TZtSeries::WriteToXML(TSXMLWriter& Xml) const {
  // The writer encodes the values on the way out.
  std::vector<std::string> pairs;
  auto add = [&](const char* name, std::string value) {
    pairs.emplace_back(name);
    pairs.push_back(std::move(value));
  };
  if (!FName.empty()) add("Name", FName);
  if (FTag != 0) add("Tag", Format("%d", FTag));
  add("Color", ColorToString(FColor));
  if (FLineWidth > 0) add("LineWidth", Format("%d", FLineWidth));
  if (FPointType != ptNoMarker) add("Marker", Format("%d", static_cast<int>(FPointType)));
  if (FLineType != psSolid) add("LineType", Format("%d", static_cast<int>(FLineType)));
  Xml.BeginTag("Series", pairs);
  for (const auto& p : FPoints) Xml.WriteTag("DataPoint", {"X", FloatToStr(p->X()), "Y", FloatToStr(p->Y())});
  Xml.EndTag("Series");
}

// The reader has to stand on the opening "Series" tag already. On any other tag the call returns
// without reading on and without an error, and the series stays as it was.
void TZtSeries::ReadFromXML(TSXMLReader& Xml) {
  TSXMLTag* tag = Xml.Current();
  if (!tag || tag->Close() || tag->Name() != "Series") return;
  GraphApplyXmlSeries(*this, GraphReadXmlSeries(Xml, *tag));
}

void TZtSeries::SaveToXMLFile(const std::string& FileName) const {
  TSXMLWriter xml(FileName);
  WriteToXML(xml);
  xml.Flush();
}

void TZtSeries::LoadFromXMLFile(const std::string& FileName) {
  TSXMLReader xml(FileName);
  if (xml.ReadTag("Series")) ReadFromXML(xml);
}

// ---- TZtSeriesList ----

TZtSeriesList::~TZtSeriesList() {
  // Cut first, so that no series can report to a list that is being destroyed.
  for (auto& s : FList) s->FSeriesList = nullptr;
}

TZtSeries* TZtSeriesList::GetSeries(int Index) const {
  if (Index < 0 || Index >= Count()) throw EListError(Format("List index out of bounds (%d)", Index));
  return FList[static_cast<size_t>(Index)].get();
}

// Names are not kept unique by Add, so the first match in list order wins, compared without regard
// to case.
TZtSeries* TZtSeriesList::GetSeriesByName(std::string_view Name) const {
  for (const auto& s : FList)
    if (SameText(s->Name(), Name)) return s.get();
  return nullptr;
}

TZtSeries* TZtSeriesList::Add(const std::string& Name) {
  auto series = std::make_unique<TZtSeries>();
  // Set on the field and not through SetName: the series has no list yet, and the Add below sends
  // the one notification needed.
  series->FName = Name;
  return Add(std::move(series));
}

TZtSeries* TZtSeriesList::Add(std::unique_ptr<TZtSeries> Series) {
  Series->FSeriesList = this;
  FList.push_back(std::move(Series));
  TZtSeries* added = FList.back().get();
  // In an update both steps wait for EndUpdate, which does them for the whole list.
  if (!FUpdating) {
    added->Update();
    RecalcDataRect();
  }
  Changed();
  return added;
}

void TZtSeriesList::AfterListChanged() {
  if (!FUpdating) RecalcDataRect();
  Changed();
}

void TZtSeriesList::Delete(int Index) {
  // Called for its bounds check: a wrong index throws before anything is erased. The erase frees
  // the series, so pointers to it end here.
  GetSeries(Index);
  FList[static_cast<size_t>(Index)]->FSeriesList = nullptr;
  FList.erase(FList.begin() + Index);
  AfterListChanged();
}

void TZtSeriesList::Delete(std::string_view Name) {
  for (size_t i = 0; i < FList.size(); ++i)
    if (SameText(FList[i]->Name(), Name)) {
      Delete(static_cast<int>(i));
      return;
    }
}

void TZtSeriesList::Remove(TZtSeries* Series) {
  for (size_t i = 0; i < FList.size(); ++i)
    if (FList[i].get() == Series) {
      Delete(static_cast<int>(i));
      return;
    }
}

void TZtSeriesList::Clear() {
  for (auto& s : FList) s->FSeriesList = nullptr;
  FList.clear();
  FDataRect = EmptyDataRect;
  Changed();
}

// Updates are a flag and not a count: the first call ends the update however often it was begun,
// and a further call does nothing. That is why the helpers that may run inside an update look at
// Updating first.
void TZtSeriesList::EndUpdate() {
  if (!FUpdating) return;
  // Cleared before the rest, because Changed returns at once while the flag is set and the graph
  // would not hear of the new data.
  FUpdating = false;
  for (auto& s : FList) s->Update();
  RecalcDataRect();
  Changed();
}

void TZtSeriesList::RecalcDataRect() {
  TDataRect r = SeedDataRect;
  for (const auto& s : FList) {
    const TDataRect& d = s->DataRect();
    r.MinX = std::min(r.MinX, d.MinX);
    r.MinY = std::min(r.MinY, d.MinY);
    r.MaxX = std::max(r.MaxX, d.MaxX);
    r.MaxY = std::max(r.MaxY, d.MaxY);
  }
  FDataRect = r;
}

// A moved point refreshes its own series alone, which may also change the point's index if the
// series is sorted. The list's rectangle comes after that, and the graph last, since it reads that
// rectangle for its axes.
void TZtSeriesList::Changed(TZtDataPoint* Sender) {
  if (FUpdating) return;
  if (Sender && Sender->Series()) Sender->Series()->Update();
  RecalcDataRect();
  if (FGraph) FGraph->Changed(true);
}

void TZtSeriesList::Changed(TZtSeries*) { Changed(); }

void TZtSeriesList::Changed() {
  if (FUpdating) return;
  RecalcDataRect();
  if (FGraph) FGraph->Changed(true);
}

// Looks for the place on any series' line nearest to the mouse, measured in pixels. For each pair
// of neighbouring points the mouse is projected onto the line between them: with ends at (0, 0)
// and (100, 0) and the mouse at (30, 40), f is 0.3 and the squared distance 1600. Series with one
// point have no line and are passed over. The straight connections are used, also for a smoothed
// series, and on equal distances the earlier one stays.
TSeriesQueryResult TZtSeriesList::QueryNearest(TPoint Mouse) const {
  TSeriesQueryResult result;
  if (!FGraph) return result;
  for (const auto& s : FList) {
    for (int k = 1; k < s->Count(); ++k) {
      const TZtDataPoint& pa = *s->GetPoint(k - 1);
      const TZtDataPoint& pb = *s->GetPoint(k);
      const TPoint a = FGraph->ClientPoint(pa.X(), pa.Y());
      const TPoint b = FGraph->ClientPoint(pb.X(), pb.Y());
      const double dx = b.X - a.X, dy = b.Y - a.Y;
      double f = 0;
      // Two points on the same pixel have no direction to project on; f stays 0 and the first of
      // them is measured.
      if (std::abs(dy) > 1e-4 || std::abs(dx) > 1e-4) {
        // The foot of the mouse on the line through a and b.
        const double t = ((Mouse.X - a.X) * dx + (Mouse.Y - a.Y) * dy) / (dx * dx + dy * dy);
        const double fx = a.X + t * dx, fy = a.Y + t * dy;
        // Divides by whichever extent is not zero, then keeps the result between the two end
        // points.
        f = std::abs(dy) > 1e-4 ? (fy - a.Y) / dy : (fx - a.X) / dx;
        f = std::clamp(f, 0.0, 1.0);
      }
      const TPoint p = GraphRoundPoint((1 - f) * a.X + f * b.X, (1 - f) * a.Y + f * b.Y);
      const double ddx = p.X - Mouse.X, ddy = p.Y - Mouse.Y;
      const double sqr = ddx * ddx + ddy * ddy;
      if (sqr < result.SqrDistance) {
        result.SqrDistance = sqr;
        result.ClientPoint = p;
        // The same fraction serves in data units because the mapping to pixels is linear on both
        // axes.
        result.SeriesPoint = {(1 - f) * pa.X() + f * pb.X(), (1 - f) * pa.Y() + f * pb.Y()};
        result.Name = s->Name();
      }
    }
  }
  return result;
}

void TZtSeriesList::WriteToText(std::ostream& Out) const {
  // A list without a graph writes the base name, and LoadFromText builds its expected header by
  // the same rule, so the two have to change together.
  GraphWriteLine(Out, "[" + (FGraph ? FGraph->ClassName() : std::string("TZtGraph")) + "]");
  GraphWriteLine(Out, Format("NumSeries=%d", Count()));
  for (const auto& s : FList) s->WriteToText(Out);
}

void TZtSeriesList::SaveToFile(const std::string& FileName) const {
  std::ofstream out = GraphCreateFile(FileName);
  WriteToText(out);
  out.flush();
  if (!out) throw EInOutError(Format("Cannot write file %s", FileName));
}

void TZtSeriesList::LoadFromFile(const std::string& FileName) {
  std::ifstream in = GraphOpenFile(FileName);
  LoadFromText(in, FileName);
}

// Accepts two kinds of text. A graph's text replaces the list; the text of a single series adds
// one series to those already there. The records are read completely before the update begins, so
// an error in the middle leaves the list unchanged.
void TZtSeriesList::LoadFromText(std::istream& In, const std::string& FileName) {
  const std::string className = FGraph ? FGraph->ClassName() : std::string("TZtGraph");
  const std::string first = UpperCase(GraphFirstLine(In));
  TGraphLineReader reader(In, FileName);
  reader.LineNumber = 1;
  std::vector<TGraphSeriesRecord> records;
  bool replace = false;
  if (first == UpperCase("[" + className + "]")) {
    replace = true;
    const int32_t count = GraphReadInteger(reader);
    if (count < 0) reader.Fail(Format("invalid number of series %d", count));
    for (int32_t i = 0; i < count; ++i) GraphReadSeriesRecord(reader, records.emplace_back());
  } else if (first == "[TZTSERIES]") {
    GraphReadSeriesRecord(reader, records.emplace_back());
  } else {
    throw EReadError(Format("File %s does not contain a %s", FileName, className));
  }
  BeginUpdate();
  if (replace) Clear();
  // GraphApplyRecord finds the update open and leaves it so; the whole load ends in one
  // notification.
  for (const TGraphSeriesRecord& record : records) GraphApplyRecord(*Add(std::string()), record);
  EndUpdate();
}

void TZtSeriesList::WriteToXML(TSXMLWriter& Xml) const {
  Xml.BeginTag("SeriesList");
  for (const auto& s : FList) s->WriteToXML(Xml);
  Xml.EndTag("SeriesList");
}

void TZtSeriesList::ReadFromXML(TSXMLReader& Xml) {
  TSXMLTag* tag = Xml.Current();
  if (!tag || tag->Close() || !SameText(tag->Name(), "SeriesList")) return;
  const std::vector<TGraphXmlSeries> read = GraphReadXmlList(Xml, *tag);
  BeginUpdate();
  // The update has to end on an exception too. A list left in it would keep back each later change
  // from the graph.
  try {
    Clear();
    for (const TGraphXmlSeries& s : read) GraphApplyXmlSeries(*Add(std::make_unique<TZtSeries>()), s);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TZtSeriesList::SaveToXMLFile(const std::string& FileName) const {
  TSXMLWriter xml(FileName);
  WriteToXML(xml);
  xml.Flush();
}

void TZtSeriesList::LoadFromXMLFile(const std::string& FileName) {
  TSXMLReader xml(FileName);
  if (xml.ReadTag("SeriesList")) ReadFromXML(xml);
}

// ---- TZtAxis ----

double TZtAxis::AutoGapOf(double Range) { return NiceNumber(true, NiceNumber(false, Range) / 9); }

// The lower limit: the set value, or for an automatic one the multiple of the gap at or below the
// data. With a gap of 2 and data from 3.1, floor(1.55) = 1 gives 2. Data that is practically one
// value gets a limit about one unit below it, so that the axis still has a length, and the tight
// mode takes the data's own limit.
double TZtAxis::Min() const {
  if (!FAutoMin) return FMin;
  double g = 0;
  double v = 0;
  if (std::abs(FDataMin - FDataMax) < 1e-4) {
    g = AutoGapOf(2);
    v = std::floor((FDataMin - 1) / g);
  } else if (FTickMode == tmTight) {
    return FDataMin;
  } else {
    g = AutoGapOf(FDataMax - FDataMin);
    if (g > 0) v = std::floor(FDataMin / g);
  }
  return g > 0 ? g * v : 0;
}

double TZtAxis::Max() const {
  if (!FAutoMax) return FMax;
  double g = 0;
  double v = 0;
  if (std::abs(FDataMin - FDataMax) < 1e-4) {
    g = AutoGapOf(2);
    v = std::floor((FDataMax + 1) / g);
  } else if (FTickMode == tmTight) {
    return FDataMax;
  } else {
    // Rounded up here, so that the largest value still lies inside: a gap of 2 and data up to 7.3
    // give ceil(3.65) = 4 and a limit of 8.
    g = AutoGapOf(FDataMax - FDataMin);
    if (g > 0) v = std::ceil(FDataMax / g);
  }
  return g > 0 ? g * v : 0;
}

// Derived from the limits in force, manual ones included. Min and Max use AutoGapOf and not this
// method, otherwise the three would call each other without end. With equal limits the stored gap
// is all there is.
double TZtAxis::Gap() const {
  if (!FAutoGap) return FGap;
  const double range = Max() - Min();
  if (range != 0) return AutoGapOf(range);
  return FGap;
}

// The gap used for drawing. A manual gap that would give more than 5000 steps is replaced by the
// automatic one: a range of 100 with a gap of 0.01 means 10000 steps. Gap itself still answers
// with the value that was set.
double TZtAxis::TickGap() const {
  const double gap = Gap();
  const double range = std::abs(Max() - Min());
  if (gap > 0 && std::isfinite(gap) && range / gap <= GraphMaxTicks) return gap;
  if (!FAutoGap && std::isfinite(range)) return AutoGapOf(range);
  return gap;
}

void TZtAxis::SetMin(double Value) {
  FMin = Value;
  // A set limit switches the automatic one off. SetAutoMin brings it back without losing FMin, and
  // the other limit and the gap work in the same way.
  FAutoMin = false;
  Changed();
}
void TZtAxis::SetMax(double Value) {
  FMax = Value;
  FAutoMax = false;
  Changed();
}
void TZtAxis::SetGap(double Value) {
  FGap = Value;
  FAutoGap = false;
  Changed();
}
void TZtAxis::SetAutoMin(bool Value) {
  FAutoMin = Value;
  Changed();
}
void TZtAxis::SetAutoMax(bool Value) {
  FAutoMax = Value;
  Changed();
}
void TZtAxis::SetAutoGap(bool Value) {
  FAutoGap = Value;
  Changed();
}
void TZtAxis::SetTickMode(TTickMode Value) {
  FTickMode = Value;
  Changed();
}
void TZtAxis::SetTitle(const std::string& Value) {
  FTitle = Value;
  Changed();
}
void TZtAxis::SetGridLines(bool Value) {
  FGridLines = Value;
  Changed();
}
// Sets both limits without a notification. Zooming and panning change two axes at once and ask for
// one repaint themselves.
void TZtAxis::SetManualLimitsQuietly(double Min, double Max) {
  FAutoMin = false;
  FAutoMax = false;
  FMin = Min;
  FMax = Max;
}
void TZtAxis::Changed() {
  // False because the data is the same: the axes keep their data range and only a repaint is
  // wanted.
  if (FGraph) FGraph->Changed(false);
}

// ---- TZtGraphModel ----

TZtGraphModel::TZtGraphModel()
    : FSeriesList(std::make_unique<TZtSeriesList>()), FXAxis(this, "X-Axis"), FYAxis(this, "Y-Axis") {
  FSeriesList->SetGraph(this);
}

// Cut before the members go, so that the list cannot call back into a graph that is half
// destroyed.
TZtGraphModel::~TZtGraphModel() { FSeriesList->SetGraph(nullptr); }

void TZtGraphModel::Invalidate() {
  if (OnInvalidate) OnInvalidate();
}

// The axes learn the data's range here and nowhere else in this code, so the list has to refresh
// its rectangle before it calls with true.
void TZtGraphModel::Changed(bool DataChanged) {
  if (DataChanged) {
    const TDataRect& r = FSeriesList->DataRect();
    FXAxis.SetDataRange(r.MinX, r.MaxX);
    FYAxis.SetDataRange(r.MinY, r.MaxY);
  }
  Invalidate();
}

void TZtGraphModel::SetTitle(const std::string& Value) {
  FTitle = Value;
  Invalidate();
}
void TZtGraphModel::SetColor(TColor Value) {
  FColor = Value;
  Invalidate();
}
void TZtGraphModel::SetChartColor(TColor Value) {
  FChartColor = Value;
  Invalidate();
}
void TZtGraphModel::SetGridLinesColor(TColor Value) {
  FGridLinesColor = Value;
  Invalidate();
}
void TZtGraphModel::SetGridLinesStyle(TPenStyle Value) {
  FGridLinesStyle = Value;
  Invalidate();
}
void TZtGraphModel::SetShowChartBorder(bool Value) {
  FShowChartBorder = Value;
  Invalidate();
}
void TZtGraphModel::SetShowLegend(bool Value) {
  FShowLegend = Value;
  Invalidate();
}

// Maps data to pixels through the window and rectangle of the last DrawGraph. With X from 0 to 10
// on a chart from 50 to 250, 2.5 lands on 100. Rows grow downwards, so the height is taken as top
// minus bottom, a negative number: with Y from 0 to 10 between rows 20 and 220, 10 lands on 20.
TPoint TZtGraphModel::ClientPoint(double X, double Y) const {
  const TDataRect& w = FDataWindow;
  const TRect& c = FChartRect;
  const double sx = w.MaxX - w.MinX, sy = w.MaxY - w.MinY;
  // An empty range maps everything onto the chart's left (bottom) edge.
  const double px = sx != 0 ? (X - w.MinX) / sx * (c.Right - c.Left) + c.Left : c.Left;
  const double py = sy != 0 ? (Y - w.MinY) / sy * (c.Top - c.Bottom) + c.Bottom : c.Bottom;
  return GraphRoundPoint(px, py);
}

// The reverse of ClientPoint, used for zooming and for dragging points. A chart without width or
// height answers with the lower limit instead of dividing by zero.
TZtGraphFloatPoint TZtGraphModel::GraphPoint(int X, int Y) const {
  const TDataRect& w = FDataWindow;
  const TRect& c = FChartRect;
  const double cw = c.Right - c.Left, ch = c.Top - c.Bottom;
  return {cw != 0 ? w.MinX + (X - c.Left) / cw * (w.MaxX - w.MinX) : w.MinX,
          ch != 0 ? w.MinY + (Y - c.Bottom) / ch * (w.MaxY - w.MinY) : w.MinY};
}

namespace {

// Tick indices i0 .. i1 of the multiples of a gap inside a range; a single tick at 0 for no gap.
bool GraphTickRange(double minimum, double maximum, double gap, int64_t& first, int64_t& last) {
  // The negated test also takes in a NaN gap.
  if (!(gap > 0)) {
    first = last = 0;
    return true;
  }
  const double a = minimum / gap, b = maximum / gap;
  // Refused when the quotients are not finite, too large for dependable whole-number steps in a
  // double, or too many. The axis is then drawn without ticks.
  if (!std::isfinite(a) || !std::isfinite(b) || std::abs(a) > 1e15 || std::abs(b) > 1e15 || b - a > GraphMaxTicks + 2)
    return false;
  // Truncation goes towards zero, so it may leave the range on either side of it, and the next
  // test puts that right. With a gap of 1, a minimum of 3.5 gives 3 and is raised to 4, while -3.5
  // gives -3, which is already inside. A maximum of -3.5 gives -3 and is lowered to -4.
  first = static_cast<int64_t>(std::trunc(a));
  if (static_cast<double>(first) * gap < minimum) ++first;
  last = static_cast<int64_t>(std::trunc(b));
  if (static_cast<double>(last) * gap > maximum) --last;
  return true;
}

} // namespace

// Works out where each part of the graph goes and draws nothing itself. It starts from the full
// bounds and takes off the legend, the titles and the tick labels in turn; what is left is the
// chart. The chart rectangle, data window and scale are also kept in the model, because the mouse
// methods work with the picture laid out last.
TZtGraphLayout TZtGraphModel::DrawGraph(const TRect& Bounds, const ITextMetrics& Font, const ITextMetrics& TitleFont,
                                        int IntegerScale) {
  TZtGraphLayout layout;
  const int s = IntegerScale;
  layout.Bounds = Bounds;
  layout.Scale = s;
  FIntegerScale = s;
  TRect c = Bounds;
  // Set now as well, so that the early returns below leave the full bounds behind and not the
  // rectangle of an earlier layout.
  FChartRect = c;
  layout.ChartRect = c;
  if (FSeriesList->Count() == 0) return layout;
  const TDataRect w{FXAxis.Min(), FYAxis.Min(), FXAxis.Max(), FYAxis.Max()};
  FDataWindow = w;
  layout.DataWindow = w;
  // One empty (or reversed) range cannot be mapped: only the background, as for two.
  if (!(w.MaxX > w.MinX) || !(w.MaxY > w.MinY)) return layout;
  layout.DrawChart = true;

  const int h = Font.TextHeight("Hg");
  if (FShowLegend) {
    int widest = 0;
    for (int i = 0; i < FSeriesList->Count(); ++i) widest = std::max(widest, Font.TextWidth(FSeriesList->GetSeries(i)->Name()));
    const int d = h / 4, n = FSeriesList->Count();
    // A text height of 16 gives a spacing of 4. With a widest name of 60 the strip is 60 + 16 + 32
    // = 108 wide, and three entries need 48 + 16 = 64 in height. The box starts one text height
    // inside the strip, which keeps it apart from the chart.
    const int lw = widest + 4 * d + 2 * h, lh = n * h + (n + 1) * d;
    layout.ShowLegend = true;
    layout.LegendBox.Left = Bounds.Right - lw + h;
    layout.LegendBox.Right = Bounds.Right - d;
    layout.LegendBox.Top = (Bounds.Top + Bounds.Bottom - lh) / 2;
    layout.LegendBox.Bottom = layout.LegendBox.Top + lh;
    for (int i = 0; i < n; ++i) {
      const TZtSeries& series = *FSeriesList->GetSeries(i);
      TZtGraphLegendEntry e;
      e.Swatch.Left = layout.LegendBox.Left + d;
      e.Swatch.Top = layout.LegendBox.Top + i * h + (i + 1) * d;
      e.Swatch.Right = e.Swatch.Left + h;
      e.Swatch.Bottom = e.Swatch.Top + h;
      e.TextAt = {e.Swatch.Right + d, e.Swatch.Top};
      e.Name = series.Name();
      e.Color = series.Color();
      layout.Legend.push_back(e);
    }
    c.Right = Bounds.Right - lw;
  }

  const int ht = TitleFont.TextHeight("Hg");
  const std::string title = Trim(FTitle);
  if (!title.empty()) {
    layout.ShowTitle = true;
    layout.TitleAt = {(Bounds.Left + Bounds.Right - TitleFont.TextWidth(FTitle)) / 2, Bounds.Top + ht / 2};
  }
  // The space at the top is taken with or without a title. On the right the legend's strip
  // replaces the plain margin.
  c.Top += 2 * ht;
  if (!FShowLegend) c.Right -= 2 * ht;
  if (!Trim(FXAxis.Title()).empty()) {
    layout.ShowXTitle = true;
    c.Bottom = Bounds.Bottom - 2 * h;
  }
  if (!Trim(FYAxis.Title()).empty()) {
    layout.ShowYTitle = true;
    c.Left = Bounds.Left + 2 * h;
  }
  layout.XTitleAt = {(c.Left + c.Right - Font.TextWidth(FXAxis.Title())) / 2, Bounds.Bottom - (3 * h) / 2};
  // The start lies half the text's width below the chart's middle, which centres a text that runs
  // upwards.
  layout.YTitleAt = {Bounds.Left + Font.TextHeight(FYAxis.Title()) / 2,
                     (Font.TextWidth(FYAxis.Title()) + c.Top + c.Bottom) / 2};

  const double gx = FXAxis.TickGap(), gy = FYAxis.TickGap();
  // Empty ranges to begin with: a refused axis leaves them so, and the flags keep its loops from
  // running.
  int64_t i0 = 0, i1 = -1, j0 = 0, j1 = -1;
  const bool xTicks = GraphTickRange(w.MinX, w.MaxX, gx, i0, i1);
  const bool yTicks = GraphTickRange(w.MinY, w.MaxY, gy, j0, j1);
  const int cw = Font.TextWidth("H"), th = Font.TextHeight("Hg");
  int lw = 0;
  // The widest Y label decides the left margin, so the labels are measured with the very text that
  // is drawn later, before the chart's rectangle is final.
  if (yTicks)
    for (int64_t j = j0; j <= j1; ++j) lw = std::max(lw, Font.TextWidth(FloatToStr(static_cast<double>(j) * gy)));
  c.Left += lw + cw;
  c.Bottom -= th + cw;
  // Has to be stored before the ticks are placed, since ClientPoint reads the member and not the
  // local.
  FChartRect = c;
  layout.ChartRect = c;
  layout.ClipRect = {c.Left - 4 * s, c.Top - 4 * s, c.Right + 4 * s, c.Bottom + 4 * s};
  // The axes cross at zero, or at the lower limit when that is above zero.
  layout.CrossY = w.MinY > 0 ? w.MinY : 0;
  layout.CrossX = w.MinX > 0 ? w.MinX : 0;
  if (xTicks)
    for (int64_t i = i0; i <= i1; ++i) {
      TZtGraphTick t;
      t.Value = static_cast<double>(i) * gx;
      t.Pixel = ClientPoint(t.Value, layout.CrossY);
      // Marks cross the axis line unevenly, with the longer part on the side of the labels: a
      // letter width of 8 gives 4 pixels inwards and 6 outwards.
      t.MarkFrom = {t.Pixel.X, t.Pixel.Y - (2 * cw) / 4};
      t.MarkTo = {t.Pixel.X, t.Pixel.Y + (3 * cw) / 4};
      t.Label = FloatToStr(t.Value);
      t.LabelAt = {t.Pixel.X - Font.TextWidth(t.Label) / 2, t.Pixel.Y + cw};
      layout.XTicks.push_back(t);
    }
  if (yTicks)
    for (int64_t j = j0; j <= j1; ++j) {
      TZtGraphTick t;
      t.Value = static_cast<double>(j) * gy;
      t.Pixel = ClientPoint(layout.CrossX, t.Value);
      t.MarkFrom = {t.Pixel.X + (2 * cw) / 4, t.Pixel.Y};
      t.MarkTo = {t.Pixel.X - (3 * cw) / 4, t.Pixel.Y};
      t.Label = FloatToStr(t.Value);
      t.LabelAt = {t.Pixel.X - Font.TextWidth(t.Label) - cw, t.Pixel.Y - th / 2};
      layout.YTicks.push_back(t);
    }
  return layout;
}

std::vector<TPoint> TZtGraphModel::SeriesPixels(TZtSeries& Series) const {
  std::vector<TPoint> result;
  // A smoothed series is drawn as 20 short lines per point. With three points there are 60 steps:
  // step 30 gives T = 1, the middle point, and step 60 gives T = 2, the last one. The series is
  // not const because F keeps its control points in it.
  if (Series.DrawsSmoothed()) {
    const int n = Series.Count();
    const TZtGraphFloatPoint p0 = Series.F(0);
    result.push_back(ClientPoint(p0.X, p0.Y));
    for (int k = 1; k <= 20 * n; ++k) {
      const TZtGraphFloatPoint p = Series.F(static_cast<double>(n - 1) * k / (20.0 * n));
      result.push_back(ClientPoint(p.X, p.Y));
    }
  } else {
    for (int i = 0; i < Series.Count(); ++i) result.push_back(ClientPoint(Series.GetPoint(i)->X(), Series.GetPoint(i)->Y()));
  }
  return result;
}

// Gives out colours by position in the list, so the same order gives the same colours. Up to eight
// series use the short table, more use the long one, and those after the sixteenth keep the colour
// they have.
void TZtGraphModel::RandomiseColors() {
  TZtSeriesList& list = *FSeriesList;
  list.BeginUpdate();
  try {
    const int n = list.Count();
    if (n <= 8) {
      for (int i = 0; i < n; ++i) list.GetSeries(i)->SetColor(GraphEightColors[static_cast<size_t>(i)]);
    } else {
      for (int i = 0; i < std::min(n, 16); ++i) list.GetSeries(i)->SetColor(GraphSixteenColors[static_cast<size_t>(i)]);
    }
  } catch (...) {
    list.EndUpdate();
    throw;
  }
  list.EndUpdate();
}

TZtGraphQueryLabel TZtGraphModel::QueryLabel(TPoint P, const TSeriesQueryResult& Result, const ITextMetrics& Font,
                                             const TRect& ClientRect) const {
  TZtGraphQueryLabel label;
  label.Text = Result.Name.empty()
                   ? Format("X:%0.3f; Y:%0.3f", Result.SeriesPoint.X, Result.SeriesPoint.Y)
                   : Format("X:%0.3f; Y:%0.3f; Series:%s", Result.SeriesPoint.X, Result.SeriesPoint.Y, Result.Name);
  const int w = Font.TextWidth(label.Text), h = Font.TextHeight(label.Text);
  // Beside the mouse, 10 pixels to the right and raised by 10. With the mouse at (100, 50) and a
  // text of 80 x 16 the box covers 110 to 190 and 32 to 48. If that passes the right edge it moves
  // to the left and below: 10 to 90 and 52 to 68.
  TRect box{P.X + 10, P.Y - h / 2 - 10, P.X + 10 + w, P.Y - h / 2 - 10 + h};
  if (box.Right > ClientRect.Right) {
    label.Flipped = true;
    box.Right = P.X - 10;
    box.Bottom = P.Y + h / 2 + 10;
    box.Left = P.X - w - 10;
    box.Top = box.Bottom - h;
    label.LeaderTo = {box.Right, (box.Top + box.Bottom) / 2};
  } else {
    label.LeaderTo = {box.Left, (box.Top + box.Bottom) / 2};
  }
  label.TextAt = {box.Left, box.Top};
  label.Box = {box.Left - 2, box.Top - 2, box.Right + 2, box.Bottom + 2};
  return label;
}

// Both mouse positions are measured in the window saved when the drag began and not in the current
// one, so that steps do not add up and returning to the press point restores the view. With 0 to
// 10 across 200 pixels, a move of 40 to the right shifts the limits to -2 and 8, and the data
// follows the mouse.
void TZtGraphModel::PanStep(TPoint Press, TPoint Current) {
  const TDataRect& w0 = FInitialInteractionWindow;
  const TRect& c = FChartRect;
  const double cw = c.Right - c.Left, ch = c.Top - c.Bottom;
  if (cw == 0 || ch == 0) return;
  const double xp = w0.MinX + (Press.X - c.Left) / cw * (w0.MaxX - w0.MinX);
  const double xn = w0.MinX + (Current.X - c.Left) / cw * (w0.MaxX - w0.MinX);
  const double yp = w0.MinY + (Press.Y - c.Bottom) / ch * (w0.MaxY - w0.MinY);
  const double yn = w0.MinY + (Current.Y - c.Bottom) / ch * (w0.MaxY - w0.MinY);
  FXAxis.SetManualLimitsQuietly(w0.MinX + xp - xn, w0.MaxX + xp - xn);
  FYAxis.SetManualLimitsQuietly(w0.MinY + yp - yn, w0.MaxY + yp - yn);
  Invalidate();
}

bool TZtGraphModel::ZoomToBand(TRect Band) {
  // The band may have been drawn in any direction, so its corners are put in order first.
  if (Band.Left > Band.Right) std::swap(Band.Left, Band.Right);
  if (Band.Top > Band.Bottom) std::swap(Band.Top, Band.Bottom);
  // A band of 10 pixels or less either way counts as no zoom and changes nothing; 11 is enough.
  if (Band.Right - Band.Left <= 10 || Band.Bottom - Band.Top <= 10) return false;
  // The lower limits come from the bottom left corner, because rows grow downwards while Y grows
  // upwards.
  const TZtGraphFloatPoint lo = GraphPoint(Band.Left, Band.Bottom);
  const TZtGraphFloatPoint hi = GraphPoint(Band.Right, Band.Top);
  FXAxis.SetManualLimitsQuietly(lo.X, hi.X);
  FYAxis.SetManualLimitsQuietly(lo.Y, hi.Y);
  Invalidate();
  return true;
}

// Uses the same test as PickPoint, less than 5 pixels away and inside the chart, so that what is
// shown under the mouse matches what a press would pick.
bool TZtGraphModel::PointAtMouse(int X, int Y) const {
  for (int i = 0; i < FSeriesList->Count(); ++i) {
    const TZtSeries& s = *FSeriesList->GetSeries(i);
    for (int k = 0; k < s.Count(); ++k) {
      const TPoint p = ClientPoint(s.GetPoint(k)->X(), s.GetPoint(k)->Y());
      if (PointInRect(p, FChartRect) && ScreenPointDistance(p, {X, Y}) < 5) return true;
    }
  }
  return false;
}

bool TZtGraphModel::PickPoint(TPoint Press) {
  for (int i = 0; i < FSeriesList->Count(); ++i) {
    TZtSeries& s = *FSeriesList->GetSeries(i);
    for (int k = 0; k < s.Count(); ++k) {
      const TPoint p = ClientPoint(s.GetPoint(k)->X(), s.GetPoint(k)->Y());
      if (PointInRect(p, FChartRect) && ScreenPointDistance(p, Press) < 5) {
        FModifySeries = &s;
        FModifyPointIndex = k;
        FModifyInitialGraphPoint = {s.GetPoint(k)->X(), s.GetPoint(k)->Y()};
        // Left open until EndModify. While it is, the list neither sorts nor passes changes on, so
        // the stored index stays with the picked point and the axes do not rescale under the
        // mouse.
        FSeriesList->BeginUpdate();
        return true;
      }
    }
  }
  FModifySeries = nullptr;
  FModifyPointIndex = -1;
  return false;
}

// Moves the picked point along one axis, the one with the longer way from the press; a tie counts
// as vertical. The other coordinate goes back to its value at the press, so a drag that changes
// direction leaves no remainder behind. A move of 8 across and 3 down changes X alone.
TZtGraphDragDirection TZtGraphModel::DragPoint(TPoint Press, TPoint Current) {
  const TZtGraphFloatPoint g = GraphPoint(Current.X, Current.Y);
  const bool horizontal = std::abs(Current.Y - Press.Y) < std::abs(Current.X - Press.X);
  if (FModifySeries && FModifyPointIndex >= 0 && FModifyPointIndex < FModifySeries->Count()) {
    TZtDataPoint& p = *FModifySeries->GetPoint(FModifyPointIndex);
    if (horizontal) {
      p.SetX(g.X);
      p.SetY(FModifyInitialGraphPoint.Y);
    } else {
      p.SetX(FModifyInitialGraphPoint.X);
      p.SetY(g.Y);
    }
  }
  // Asked for here because the open update keeps the point's own notification from reaching the
  // graph.
  Invalidate();
  return horizontal ? gddHorizontal : gddVertical;
}

// Forgets the pick before the update ends, since EndUpdate may sort the series and the index would
// then mean another point.
void TZtGraphModel::EndModify() {
  FModifySeries = nullptr;
  FModifyPointIndex = -1;
  FSeriesList->EndUpdate();
}

void TZtGraphModel::DefaultAxesSetting() {
  for (TZtAxis* axis : {&FXAxis, &FYAxis}) {
    axis->SetAutoMin(true);
    axis->SetAutoMax(true);
    axis->SetAutoGap(true);
  }
}

std::string TZtGraphModel::ClipboardText() const {
  std::string text;
  for (int i = 0; i < FSeriesList->Count(); ++i) {
    const TZtSeries& s = *FSeriesList->GetSeries(i);
    text += s.Name() + "\r\n";
    for (int k = 0; k < s.Count(); ++k) text += Format("%g\t%g\r\n", s.GetPoint(k)->X(), s.GetPoint(k)->Y());
    text += "\r\n\r\n";
  }
  return text;
}

std::string TZtGraphModel::SeriesXml() const {
  std::ostringstream out;
  {
    TSXMLWriter xml(out);
    FSeriesList->WriteToXML(xml);
    xml.Flush();
  }
  return out.str();
}

// Reads into a separate list first, so an error in the text is thrown before the graph's list is
// touched, and a text without a series list adds nothing. That list owns what it read, so the
// series are added as copies and bring along what TZtSeries::Assign takes over.
void TZtGraphModel::AppendSeriesFromXml(const std::string& Text) {
  std::istringstream in(Text);
  TSXMLReader xml(in);
  TZtSeriesList read;
  if (xml.ReadTag("SeriesList")) read.ReadFromXML(xml);
  FSeriesList->BeginUpdate();
  for (int i = 0; i < read.Count(); ++i) FSeriesList->Add(read.GetSeries(i)->Copy());
  FSeriesList->EndUpdate();
}

// Centres the graph on the page at nine tenths of its width, or of its height if it would be too
// tall, and keeps the proportions. A graph of 500 x 500 on a page of 1000 x 800 first gets 900 x
// 900, which is over 720, so it becomes 720 x 720 at (140, 40) with a scale of 2. Sizes that are
// not positive give no placement.
std::optional<TZtGraphPrintPlacement> GraphPagePlacement(int PageWidth, int PageHeight, int Width, int Height) {
  if (PageWidth <= 0 || PageHeight <= 0 || Width <= 0 || Height <= 0) return std::nullopt;
  const double pw = PageWidth, ph = PageHeight;
  int w = static_cast<int>(RoundHalfEven(0.9 * pw));
  int h = static_cast<int>(RoundHalfEven(0.9 * pw / Width * Height));
  if (h > 0.9 * ph) {
    h = static_cast<int>(RoundHalfEven(0.9 * ph));
    w = static_cast<int>(RoundHalfEven(0.9 * ph / Height * Width));
  }
  TZtGraphPrintPlacement placement;
  placement.Rect = {(PageWidth - w) / 2, (PageHeight - h) / 2, (PageWidth + w) / 2, (PageHeight + h) / 2};
  placement.Scale = std::max(1, static_cast<int>(RoundHalfEven(pw / Width)));
  return placement;
}

std::optional<TZtGraphPrintPlacement> GraphMarginPlacement(const TRect& Margins, int Width, int Height) {
  if (Margins.Width() <= 0 || Margins.Height() <= 0 || Width <= 0 || Height <= 0) return std::nullopt;
  int w = Margins.Width();
  // Multiplied in 64 bits, since the product of two printer sizes may not fit an int.
  int h = static_cast<int>(static_cast<int64_t>(w) * Height / Width);
  // Too tall at full width, so the height decides instead: 400 x 300 in margins of 600 x 300 would
  // need 450 rows and becomes 400 x 300, moved in by 100 on the left.
  if (Margins.Height() < h) {
    h = Margins.Height();
    w = static_cast<int>(static_cast<int64_t>(h) * Width / Height);
  }
  TZtGraphPrintPlacement placement;
  placement.Rect = {Margins.Left + (Margins.Width() - w) / 2, Margins.Top + (Margins.Height() - h) / 2,
                    Margins.Left + (Margins.Width() + w) / 2, Margins.Top + (Margins.Height() + h) / 2};
  // Taken from the width of the margins and not from the fitted width, and held to at least 1 for
  // a graph larger than its space.
  placement.Scale = std::max(1, static_cast<int>(RoundHalfEven(static_cast<double>(Margins.Width()) / Width)));
  return placement;
}

} // namespace hulvane
