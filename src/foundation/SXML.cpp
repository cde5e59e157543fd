/*
 * Escapes and unescapes XML text, reads a document as a sequence of tags, writes one line by line
 * with indentation, and holds trees of nodes with attributes. The reader scans its stream through
 * a fixed buffer and fills one tag object that it reuses, so a caller must copy what it needs
 * before asking for the next tag. The writer formats each element as a string and sends it through
 * Line, while FLevel carries the nesting depth from one call to the next, so begin and end calls
 * must balance. Node lists own their children, and WriteNode walks such a tree recursively through
 * the same writer calls.
 */
#include "foundation/SXML.h"

#include <cstring>
#include <istream>
#include <ostream>

#include "foundation/Exception.h"
#include "foundation/InOutError.h"
#include "foundation/ZtWinTools.h"
#include "foundation/ZtColors.h"

namespace hulvane {

std::string EncodeXmlText(std::string_view text) {
  std::string result;
  result.reserve(text.size() + 16);
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    switch (c) {
      case '"': result += "&quot;"; break;
      case '\'': result += "&apos;"; break;
      case '<': result += "&lt;"; break;
      case '>': result += "&gt;"; break;
      case '&':
        // An ampersand that already starts "&amp;" is kept as it is, so repeated encoding settles:
        // "<" becomes "&lt;", then "&amp;lt;", and a third pass changes nothing. The substr start
        // is at most text.size(), so an ampersand at the very end does not throw.
        if (text.substr(i + 1, 4) == "amp;")
          result += '&';
        else
          result += "&amp;";
        break;
      default: result += c;
    }
  }
  return result;
}

namespace {

// Replaces the pattern until it no longer occurs, searching again from the start each time, so
// "&amp;lt;" becomes "<". Every replacement shortens the text, which bounds the loop.
void ReplaceRepeatedly(std::string& text, std::string_view pattern, std::string_view by) {
  size_t pos = text.find(pattern);
  while (pos != std::string::npos) {
    std::string next;
    next.reserve(text.size());
    next.append(text, 0, pos).append(by).append(text, pos + pattern.size(), std::string::npos);
    text.swap(next);
    pos = text.find(pattern);
  }
}

} // namespace

std::string DecodeXmlText(std::string_view text) {
  std::string result(text);
  if (result.find('&') == std::string::npos) return result;
  // The whole sequence repeats as well: attribute lists write their stored values encoded a second
  // time, and "&amp;quot;" must come back as a quote just as "&amp;lt;" comes back as "<".
  for (;;) {
    const size_t length = result.size();
    ReplaceRepeatedly(result, "&apos;", "'");
    ReplaceRepeatedly(result, "&quot;", "\"");
    // Accepts the entity without its semicolon. It must run after the full form, or "&quot;" would
    // leave a stray ";" behind the quote.
    ReplaceRepeatedly(result, "&quot", "\"");
    ReplaceRepeatedly(result, "&amp;", "&");
    ReplaceRepeatedly(result, "&lt;", "<");
    ReplaceRepeatedly(result, "&gt;", ">");
    // Each replacement shortens the text, so an unchanged length means a pass found nothing.
    // "&amp;quot;" becomes "&quot;" in the first pass, a quote in the second, and the third ends
    // the loop.
    if (result.size() == length) return result;
  }
}

// ---------------------------------------------------------------- attributes

void TSXMLAttribute::Assign(const TSXMLAttribute& source) {
  FName = source.FName;
  FValue = source.FValue;
}

bool TSXMLAttribute::NameIs(std::string_view name) const { return SameText(FName, name); }
bool TSXMLAttribute::ValueIs(std::string_view value) const { return SameText(FValue, value); }

// Stores the value exactly as given, without escaping. The number, Boolean and colour overloads
// come straight here, while the text overload encodes first.
void TSXMLAttributes::AddRaw(std::string_view name, std::string value) {
  FList.push_back(std::make_unique<TSXMLAttribute>(std::string(name), std::move(value)));
}

void TSXMLAttributes::Add(std::string_view name, std::string_view text) { AddRaw(name, EncodeXmlText(text)); }
void TSXMLAttributes::Add(std::string_view name, int32_t value) { AddRaw(name, std::to_string(value)); }
void TSXMLAttributes::Add(std::string_view name, double value) { AddRaw(name, FloatToStr(value)); }
// A negative digit count is treated as 0.
void TSXMLAttributes::Add(std::string_view name, double value, int digits) {
  AddRaw(name, FloatToStrFixed(value, digits < 0 ? 0 : digits));
}
void TSXMLAttributes::Add(std::string_view name, bool value) { AddRaw(name, value ? "True" : "False"); }
void TSXMLAttributes::AddColor(std::string_view name, int32_t color) { AddRaw(name, ColorToString(color)); }

TSXMLAttribute* TSXMLAttributes::GetAttribute(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return FList[static_cast<size_t>(index)].get();
}

int TSXMLAttributes::IndexOf(std::string_view name) const {
  for (size_t i = 0; i < FList.size(); ++i)
    if (FList[i]->NameIs(name)) return static_cast<int>(i);
  return -1;
}

// A missing name gives index -1, which GetAttribute turns into null.
TSXMLAttribute* TSXMLAttributes::GetAttributeByName(std::string_view name) const { return GetAttribute(IndexOf(name)); }

std::string TSXMLAttributes::GetValue(std::string_view name) const {
  const TSXMLAttribute* a = GetAttributeByName(name);
  return a ? a->Value() : std::string();
}

// Changes an existing attribute only; an unknown name is ignored rather than added. The text is
// encoded just as Add does it.
void TSXMLAttributes::SetValue(std::string_view name, std::string_view text) {
  if (TSXMLAttribute* a = GetAttributeByName(name)) a->SetValue(EncodeXmlText(text));
}

// Copies the tag's attributes so that they outlive the reader's next ReadTag. Values go through
// the text overload of Add and are therefore encoded on the way in.
void TSXMLAttributes::Assign(const TSXMLTag& tag) {
  Clear();
  for (int i = 0; i < tag.Count(); ++i) Add(tag.GetAttribute(i)->Name(), std::string_view(tag.GetAttribute(i)->Value()));
}

// Uses AddRaw, so copying from list to list adds no further level of encoding. The self-assignment
// check matters because Clear would empty the source first.
void TSXMLAttributes::Assign(const TSXMLAttributes& source) {
  if (&source == this) return;
  Clear();
  for (const auto& a : source.FList) AddRaw(a->Name(), a->Value());
}

// ---------------------------------------------------------------- tag

void TSXMLTag::Reset() {
  FName.clear();
  FList.clear();
  FClose = false;
  FStandalone = false;
  FTextData.clear();
}

const TSXMLAttribute* TSXMLTag::GetAttribute(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return &FList[static_cast<size_t>(index)];
}

const TSXMLAttribute* TSXMLTag::GetAttribute(std::string_view name) const {
  for (const auto& a : FList)
    if (a.NameIs(name)) return &a;
  return nullptr;
}

// An absent attribute and one with an empty value both give an empty string; GetAttribute tells
// them apart.
std::string TSXMLTag::GetValue(std::string_view name) const {
  const TSXMLAttribute* a = GetAttribute(name);
  return a ? a->Value() : std::string();
}

bool TSXMLTag::NameIs(std::string_view name) const { return SameText(FName, name); }

// Reads on to the end tag that matches this opening tag; a closing or standalone tag has nothing
// to skip. When this is the reader's own tag, it holds that end tag afterwards.
void TSXMLTag::Skip() {
  if (!FReader || FClose) return;
  // A copy is needed because ReadTag overwrites the reader's tag, which may be this one.
  const std::string name = FName;
  int depth = 1;
  while (depth > 0) {
    TSXMLTag* tag = FReader->ReadTag();
    if (!tag) return;
    // Only tags of the same name affect the depth, and standalone ones open nothing. After <a>,
    // the input <a><a/></a></a> takes the depth from 1 to 2, leaves it there, then to 1 and 0.
    if (tag->FName != name || (tag->FClose && tag->FStandalone)) continue;
    depth += tag->FClose ? -1 : 1;
  }
}

// ---------------------------------------------------------------- reader

TSXMLReader::TSXMLReader(const std::string& fileName)
    : FFileName(fileName), FSXMLTag(std::make_unique<TSXMLTag>(this)), FBuffer(new char[BufferSize]) {
  FFile = std::make_unique<std::ifstream>(fileName, std::ios::binary);
  if (!*FFile) throw Exception("Cannot open file \"" + fileName + "\"");
  FStream = FFile.get();
}

// The stream is borrowed and must outlive the reader.
TSXMLReader::TSXMLReader(std::istream& stream)
    : FSXMLTag(std::make_unique<TSXMLTag>(this)), FStream(&stream), FBuffer(new char[BufferSize]) {}

TSXMLReader::~TSXMLReader() = default;

// Loads the next block and rewinds the index. A short final read sets the stream's fail state but
// its bytes still count through gcount; the call after that returns false.
bool TSXMLReader::Refill() {
  FBufferIndex = 0;
  FBufferSize = 0;
  if (!FStream || !*FStream) return false;
  FStream->read(FBuffer.get(), BufferSize);
  FBufferSize = static_cast<int32_t>(FStream->gcount());
  return FBufferSize > 0;
}

// Runs a character-driven state machine and returns at the end of a closing or standalone tag, or,
// for an opening tag, at the next "<", so that the tag carries the text right after it. Returns
// null when the input ends first. Text after a closing tag is passed over in the Outside state. An
// XML declaration has no slash before its ">", so it comes back as an opening tag named "?xml".
TSXMLTag* TSXMLReader::ReadTag() {
  enum State { Outside = 0, InName = 1, InAttributes = 2, AfterEquals = 4, InQuotes = 5, InText = 6 };
  TSXMLTag& tag = *FSXMLTag;
  tag.Reset();
  FCurrent = nullptr;
  std::string pending;  // the text carried across refills and line breaks (T)
  std::string attributeName;
  int state = Outside;
  if (FBufferIndex >= FBufferSize && !Refill()) return nullptr;
  int32_t start = FBufferIndex;  // S
  const char* buffer = FBuffer.get();

  for (;;) {
    const int32_t i = FBufferIndex;
    const char c = buffer[i];
    auto segment = [&] { return std::string(buffer + start, buffer + (i > start ? i : start)); };
    auto collected = [&] { return pending + segment(); };
    bool done = false;

    if (c == '<' && state == Outside) {
      pending.clear();
      state = InName;
      start = i + 1;
    } else if (c == '<' && state == InText) {
      // The index stays on this "<", so the next call starts with it and enters InName. The text
      // is stored trimmed, with its entities as read.
      tag.FTextData = Trim(collected());
      done = true;
    } else if (c == '/' && state == InName) {
      // A slash directly after "<" marks an end tag, and one after a name marks <name/>. The
      // pending check covers a name cut by the end of the buffer, where start equals i although
      // characters were already read.
      if (start == i && pending.empty()) {
        tag.FClose = true;
        tag.FStandalone = false;
      } else {
        tag.FName = Trim(collected());
        pending.clear();
        tag.FClose = true;
        tag.FStandalone = true;
        state = InAttributes;
      }
      start = i + 1;
    } else if (c == '/' && state == InAttributes) {
      tag.FClose = true;
      tag.FStandalone = true;
    } else if (c == '>' && (state == InName || state == InAttributes || state == AfterEquals)) {
      if (state == InName) tag.FName = Trim(collected());
      // Completes an unquoted last value, as in <a b=1>.
      if (state == AfterEquals) tag.FList.emplace_back(attributeName, collected());
      pending.clear();
      // An opening tag is not finished yet; its text up to the next "<" still has to be collected.
      if (tag.FClose) {
        done = true;
      } else {
        state = InText;
        start = i + 1;
      }
    } else if (c == ' ' && (state == InName || state == InAttributes)) {
      if (state == InName) {
        tag.FName = Trim(collected());
        pending.clear();
        state = InAttributes;
      }
      start = i + 1;
    } else if (c == '=' && state == InAttributes) {
      attributeName = Trim(collected());
      pending.clear();
      state = AfterEquals;
      start = i + 1;
    } else if (c == '"' && state == AfterEquals) {
      start = i + 1;
      pending.clear();
      state = InQuotes;
    } else if (c == '"' && state == InQuotes) {
      tag.FList.emplace_back(attributeName, collected());
      pending.clear();
      start = i + 1;
      state = InAttributes;
    } else if (c == ' ' && state == AfterEquals) {
      tag.FList.emplace_back(attributeName, collected());
      pending.clear();
      state = InAttributes;
      start = i + 1;
    } else if ((c == '\n' || c == '\r') && state != Outside) {
      // A line break inside a name, value or text counts as one space.
      if (pending.empty() || pending.back() == ' ')
        pending += segment();
      else
        pending += ' ' + segment();
      start = i + 1;
    }

    if (done) {
      FCurrent = &tag;
      return FCurrent;
    }
    // Saves the unfinished piece before Refill overwrites the buffer, including the current
    // character. When that character was a delimiter that moved start to i + 1, there is nothing
    // to save.
    if (i == BufferSize - 1 || i == FBufferSize - 1) {
      // Text between tags is dropped, so a long run of it does not pile up in memory.
      if (start <= i && state != Outside) pending.append(buffer + start, buffer + i + 1);
      if (!Refill()) return nullptr;
      start = 0;
    } else {
      ++FBufferIndex;
    }
  }
}

// Consumes the tags before the match. End tags match by name as well, so the caller has to check
// Close().
TSXMLTag* TSXMLReader::ReadTag(std::string_view name) {
  for (;;) {
    TSXMLTag* tag = ReadTag();
    if (!tag || tag->NameIs(name)) return tag;
  }
}

// ---------------------------------------------------------------- writer

TSXMLWriter::TSXMLWriter(const std::string& fileName) : FFileName(fileName) {
  // Binary mode keeps the "\r\n" that Line writes from being translated on Windows.
  FFile = std::make_unique<std::ofstream>(fileName, std::ios::binary | std::ios::trunc);
  if (!*FFile) throw EInOutError("Cannot create file \"" + fileName + "\"");
  FStream = FFile.get();
  WriteLnVerbose("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>");
}

TSXMLWriter::TSXMLWriter(std::ostream& stream) : FStream(&stream) {
  WriteLnVerbose("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>");
}

TSXMLWriter::~TSXMLWriter() {
  if (FStream) FStream->flush();
}

// Reports errors that surface only when buffered data is written out; the destructor flushes
// without checking the result.
void TSXMLWriter::Flush() {
  FStream->flush();
  if (!*FStream) throw EInOutError("I/O error 101");
}

// Two spaces per level. A level of zero or below gives none, which also keeps a negative level
// from turning into a huge size_t.
std::string TSXMLWriter::Indentation() const { return std::string(FLevel > 0 ? 2 * static_cast<size_t>(FLevel) : 0, ' '); }

// Every line the writer produces passes through here, so a failed write raises at the call that
// caused it.
void TSXMLWriter::Line(std::string_view indentation, std::string_view text) {
  std::string line;
  line.reserve(indentation.size() + text.size() + 2);
  line.append(indentation).append(text).append("\r\n");
  FStream->write(line.data(), static_cast<std::streamsize>(line.size()));
  if (!*FStream) throw EInOutError("I/O error 101");
}

namespace {

// Expects a value that is already encoded; the 4 extra bytes are the space, the equals sign and
// two quotes.
std::string Attribute(std::string_view name, std::string_view value) {
  std::string s;
  s.reserve(name.size() + value.size() + 4);
  s.append(" ").append(name).append("=\"").append(value).append("\"");
  return s;
}

// Takes names and values alternately. A last name without a value gets an empty one: "a", "1", "b"
// gives a="1" b="".
template <class Range>
std::string PairsText(const Range& pairs) {
  std::string s;
  auto it = pairs.begin();
  while (it != pairs.end()) {
    std::string_view name = *it++;
    std::string_view value = it != pairs.end() ? std::string_view(*it++) : std::string_view();
    s += Attribute(name, EncodeXmlText(value));
  }
  return s;
}

// Encodes what the list holds once more, so "&lt;" goes out as "&amp;lt;"; DecodeXmlText resolves
// both levels.
std::string AttributesText(const TSXMLAttributes& attributes) {
  std::string s;
  for (int i = 0; i < attributes.Count(); ++i) {
    const TSXMLAttribute* a = attributes.GetAttribute(i);
    s += Attribute(a->Name(), EncodeXmlText(a->Value()));
  }
  return s;
}

// Writes the values without encoding, so an entity such as "&lt;" is not escaped again when a tag
// is passed from reader to writer.
std::string TagAttributesText(const TSXMLTag& tag) {
  std::string s;
  for (int i = 0; i < tag.Count(); ++i) s += Attribute(tag.GetAttribute(i)->Name(), tag.GetAttribute(i)->Value());
  return s;
}

std::string Join(std::initializer_list<std::string_view> parts) {
  std::string s;
  for (auto p : parts) s.append(p);
  return s;
}

} // namespace

void TSXMLWriter::WriteLnVerbose(std::string_view text) { Line({}, text); }
void TSXMLWriter::WriteLnIndented(std::string_view text) { Line(Indentation(), text); }
void TSXMLWriter::WriteTag(std::string_view name) { WriteLnIndented(Join({"<", name, "/>"})); }
void TSXMLWriter::WriteTag(std::string_view name, Pairs pairs) { WriteLnIndented(Join({"<", name, PairsText(pairs), "/>"})); }
void TSXMLWriter::WriteTag(std::string_view name, const std::vector<std::string>& pairs) {
  WriteLnIndented(Join({"<", name, PairsText(pairs), "/>"}));
}
// The attribute text is inserted as it stands apart from trimming, so the caller must supply it
// quoted and encoded.
void TSXMLWriter::WriteTagAttributeText(std::string_view name, std::string_view attributeText) {
  WriteLnIndented(Join({"<", name, " ", Trim(attributeText), "/>"}));
}
void TSXMLWriter::WriteTag(std::string_view name, const TSXMLAttributes& attributes) {
  WriteLnIndented(Join({"<", name, AttributesText(attributes), "/>"}));
}

// Chooses among standalone, end and opening form by the tag's flags and moves the level to match.
// Text data is not written, so a caller that passes tags along must write it separately.
void TSXMLWriter::WriteTag(const TSXMLTag& tag) {
  if (tag.Close() && tag.Standalone()) {
    WriteLnIndented(Join({"<", tag.Name(), TagAttributesText(tag), "/>"}));
  } else if (tag.Close()) {
    --FLevel;
    WriteLnIndented(Join({"</", tag.Name(), ">"}));
  } else {
    WriteLnIndented(Join({"<", tag.Name(), TagAttributesText(tag), ">"}));
    ++FLevel;
  }
}

// Keeps start tag, text and end tag on one line, so no indentation or line break gets into the
// text.
void TSXMLWriter::WriteTagText(std::string_view name, std::string_view text) {
  WriteLnIndented(Join({"<", name, ">", EncodeXmlText(text), "</", name, ">"}));
}
void TSXMLWriter::WriteTagText(std::string_view name, Pairs pairs, std::string_view text) {
  WriteLnIndented(Join({"<", name, PairsText(pairs), ">", EncodeXmlText(text), "</", name, ">"}));
}
void TSXMLWriter::WriteTagTextAttributeText(std::string_view name, std::string_view attributeText, std::string_view text) {
  WriteLnIndented(Join({"<", name, " ", Trim(attributeText), ">", EncodeXmlText(text), "</", name, ">"}));
}
void TSXMLWriter::WriteTagText(std::string_view name, const TSXMLAttributes& attributes, std::string_view text) {
  WriteLnIndented(Join({"<", name, AttributesText(attributes), ">", EncodeXmlText(text), "</", name, ">"}));
}

// The start tag is written at the current level and only what follows is indented deeper. Each
// BeginTag form needs one EndTag with the same name; the writer does not compare names.
void TSXMLWriter::BeginTag(std::string_view name) {
  WriteLnIndented(Join({"<", name, ">"}));
  ++FLevel;
}
void TSXMLWriter::BeginTag(std::string_view name, Pairs pairs) {
  WriteLnIndented(Join({"<", name, PairsText(pairs), ">"}));
  ++FLevel;
}
void TSXMLWriter::BeginTag(std::string_view name, const std::vector<std::string>& pairs) {
  WriteLnIndented(Join({"<", name, PairsText(pairs), ">"}));
  ++FLevel;
}
void TSXMLWriter::BeginTagAttributeText(std::string_view name, std::string_view attributeText) {
  WriteLnIndented(Join({"<", name, " ", Trim(attributeText), ">"}));
  ++FLevel;
}
void TSXMLWriter::BeginTag(std::string_view name, const TSXMLAttributes& attributes) {
  WriteLnIndented(Join({"<", name, AttributesText(attributes), ">"}));
  ++FLevel;
}

void TSXMLWriter::EndTag(std::string_view name) {
  // Lowered before writing, so that the end tag lines up with its start tag.
  --FLevel;
  WriteLnIndented(Join({"</", name, ">"}));
}

// Picks the shortest form that fits: nested lines for children, a single line for text alone, and
// a standalone tag for neither.
void TSXMLWriter::WriteNode(const TSXMLNode& node) {
  const bool hasChildren = node.Nodes().Count() > 0;
  if (hasChildren) {
    // A node with both children and text keeps its text as the element's leading content.
    BeginTag(node.Name(), node.Attributes());
    // Must precede the children, because ReadTag attaches to a tag only the text up to the next
    // "<". Its Trim also removes the indentation added here.
    if (!node.TextData().empty()) WriteLnIndented(EncodeXmlText(node.TextData()));
    for (int i = 0; i < node.Nodes().Count(); ++i) WriteNode(*node.Nodes().GetNode(i));
    EndTag(node.Name());
  } else if (!node.TextData().empty()) {
    WriteTagText(node.Name(), node.Attributes(), node.TextData());
  } else {
    WriteTag(node.Name(), node.Attributes());
  }
}

// ---------------------------------------------------------------- nodes

TSXMLNode* TSXMLNodes::GetNode(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return FList[static_cast<size_t>(index)].get();
}

// Takes ownership and links the node to the list's FNode as its parent. The returned pointer stays
// valid while the list grows, because only the owning pointers move; a null node is ignored and
// gives null.
TSXMLNode* TSXMLNodes::Add(std::unique_ptr<TSXMLNode> node) {
  if (!node) return nullptr;
  node->FParent = FNode;
  FList.push_back(std::move(node));
  return FList.back().get();
}

// Destroys the node together with its subtree, so pointers into it become invalid. An index out of
// range does nothing.
void TSXMLNodes::Delete(int index) {
  if (index < 0 || index >= Count()) return;
  FList.erase(FList.begin() + index);
}

// Compares addresses among the direct children only; a deeper descendant or a null pointer matches
// nothing.
void TSXMLNodes::Delete(TSXMLNode* node) {
  for (size_t i = 0; i < FList.size(); ++i)
    if (FList[i].get() == node) {
      FList.erase(FList.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
}

// Name and text data are kept.
void TSXMLNode::Clear() {
  FNodes.Clear();
  FAttributes.Clear();
}

// Makes a deep copy and leaves this node's own parent unchanged. The source must not lie below
// this node, since Clear destroys the children before anything is copied.
void TSXMLNode::Assign(const TSXMLNode& source) {
  if (&source == this) return;
  Clear();
  FName = source.FName;
  FTextData = source.FTextData;
  FAttributes.Assign(source.FAttributes);
  for (int i = 0; i < source.FNodes.Count(); ++i) {
    auto child = std::make_unique<TSXMLNode>();
    child->Assign(*source.FNodes.GetNode(i));
    // Add sets the copied child's parent to this side of the copy, not to the source's node.
    FNodes.Add(std::move(child));
  }
}

} // namespace hulvane
