#pragma once
// The small XML dialect of the program's own files: a pull reader that hands back one tag at a time
// (with the text that follows an opening tag), an indenting writer (one element per line, two
// spaces per level, CR LF line ends) and a node tree for building a document in memory.
// Not a validating parser: the reader's treatment of unusual input is fixed because stored files
// depend on it.
#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace hulvane {

// Replaces quote, apostrophe, "<", ">" and "&" by entities; an "&" that already starts "&amp;" is
// left alone so that encoded text is not encoded twice.
std::string EncodeXmlText(std::string_view text);
// Undoes EncodeXmlText; each entity is replaced repeatedly from the start until none is left.
// Accepts the quote entity with and without its semicolon (older files wrote "&quot").
std::string DecodeXmlText(std::string_view text);

class TSXMLTag;

class TSXMLAttribute {
public:
  TSXMLAttribute() = default;
  TSXMLAttribute(std::string name, std::string value) : FName(std::move(name)), FValue(std::move(value)) {}
  void Assign(const TSXMLAttribute& source);
  bool NameIs(std::string_view name) const;
  bool ValueIs(std::string_view value) const;
  const std::string& Name() const { return FName; }
  const std::string& Value() const { return FValue; }
  void SetName(std::string name) { FName = std::move(name); }
  void SetValue(std::string value) { FValue = std::move(value); }

private:
  std::string FName;
  std::string FValue;
};

// Attributes in insertion order; values are stored encoded.
class TSXMLAttributes {
public:
  void Add(std::string_view name, std::string_view text);
  void Add(std::string_view name, const char* text) { Add(name, std::string_view(text)); }
  void Add(std::string_view name, int32_t value);
  void Add(std::string_view name, double value);
  // Fixed decimals, "." as separator.
  void Add(std::string_view name, double value, int digits);
  void Add(std::string_view name, bool value);
  // The colour's identifier when it has one, else "$" and eight hexadecimal digits.
  void AddColor(std::string_view name, int32_t color);
  void Clear() { FList.clear(); }
  int Count() const { return static_cast<int>(FList.size()); }
  TSXMLAttribute* GetAttribute(int index) const;
  int IndexOf(std::string_view name) const;
  bool Contains(std::string_view name) const { return IndexOf(name) >= 0; }
  TSXMLAttribute* GetAttributeByName(std::string_view name) const;
  // The stored (encoded) value, or an empty text.
  std::string GetValue(std::string_view name) const;
  // Changes an existing attribute only.
  void SetValue(std::string_view name, std::string_view text);
  // From a tag as read: the file's values are encoded once more.
  void Assign(const TSXMLTag& tag);
  void Assign(const TSXMLAttributes& source);

private:
  void AddRaw(std::string_view name, std::string value);
  std::vector<std::unique_ptr<TSXMLAttribute>> FList;
};

class TSXMLReader;

// One tag as read. The reader refills the same object on every call.
class TSXMLTag {
public:
  explicit TSXMLTag(TSXMLReader* reader) : FReader(reader) {}
  const std::string& Name() const { return FName; }
  // A closing tag or a self-closing tag.
  bool Close() const { return FClose; }
  // A self-closing tag.
  bool Standalone() const { return FStandalone; }
  // The trimmed text after an opening tag, up to the next "<"; entities are not decoded.
  const std::string& TextData() const { return FTextData; }
  int Count() const { return static_cast<int>(FList.size()); }
  const TSXMLAttribute* GetAttribute(int index) const;
  const TSXMLAttribute* GetAttribute(std::string_view name) const;
  // The value exactly as written in the file, or an empty text.
  std::string GetValue(std::string_view name) const;
  bool Contains(std::string_view name) const { return GetAttribute(name) != nullptr; }
  bool NameIs(std::string_view name) const;
  // On an opening tag: reads on to its matching closing tag (or the end of the data).
  void Skip();

private:
  friend class TSXMLReader;
  void Reset();
  TSXMLReader* FReader;
  std::string FName;
  std::vector<TSXMLAttribute> FList;
  bool FClose = false;
  bool FStandalone = false;
  std::string FTextData;
};

class TSXMLReader {
public:
  static constexpr int BufferSize = 8000;
  // Opens the file; throws when it cannot be opened.
  explicit TSXMLReader(const std::string& fileName);
  // Reads from the stream's current position; the stream is not owned.
  explicit TSXMLReader(std::istream& stream);
  ~TSXMLReader();
  TSXMLReader(const TSXMLReader&) = delete;
  TSXMLReader& operator=(const TSXMLReader&) = delete;

  // The next tag, or nullptr at the end of the data. The same object is returned every time.
  TSXMLTag* ReadTag();
  // Reads until a tag whose name matches without regard to case; nullptr at the end.
  TSXMLTag* ReadTag(std::string_view name);
  TSXMLTag* Current() const { return FCurrent; }
  bool NoTags() const { return false; }
  const std::string& FileName() const { return FFileName; }

private:
  bool Refill();
  std::string FFileName;
  std::unique_ptr<TSXMLTag> FSXMLTag;
  TSXMLTag* FCurrent = nullptr;
  std::unique_ptr<std::ifstream> FFile;
  std::istream* FStream = nullptr;
  std::unique_ptr<char[]> FBuffer;
  int32_t FBufferIndex = 0;
  int32_t FBufferSize = 0;
};

class TSXMLNode;

class TSXMLWriter {
public:
  // Creates the file anew and writes the declaration line; throws when it cannot be created.
  explicit TSXMLWriter(const std::string& fileName);
  // Writes to a stream that the caller owns (the declaration line is written as for a file).
  explicit TSXMLWriter(std::ostream& stream);
  ~TSXMLWriter();
  TSXMLWriter(const TSXMLWriter&) = delete;
  TSXMLWriter& operator=(const TSXMLWriter&) = delete;

  // Pairs are attribute name, value, name, value...; values are encoded on the way out.
  using Pairs = std::initializer_list<std::string_view>;

  void WriteLnVerbose(std::string_view text);
  void WriteLnIndented(std::string_view text);
  void WriteTag(std::string_view name);
  void WriteTag(std::string_view name, Pairs pairs);
  void WriteTag(std::string_view name, const std::vector<std::string>& pairs);
  // The attribute text is written trimmed, as it stands.
  void WriteTagAttributeText(std::string_view name, std::string_view attributeText);
  void WriteTag(std::string_view name, const TSXMLAttributes& attributes);
  // Writes a tag as read: self-closing, closing (level down first) or opening (level up after).
  void WriteTag(const TSXMLTag& tag);
  void WriteTagText(std::string_view name, std::string_view text);
  void WriteTagText(std::string_view name, Pairs pairs, std::string_view text);
  void WriteTagTextAttributeText(std::string_view name, std::string_view attributeText, std::string_view text);
  void WriteTagText(std::string_view name, const TSXMLAttributes& attributes, std::string_view text);
  void BeginTag(std::string_view name);
  void BeginTag(std::string_view name, Pairs pairs);
  void BeginTag(std::string_view name, const std::vector<std::string>& pairs);
  void BeginTagAttributeText(std::string_view name, std::string_view attributeText);
  void BeginTag(std::string_view name, const TSXMLAttributes& attributes);
  void EndTag(std::string_view name);
  void WriteNode(const TSXMLNode& node);
  // Flushes and reports a failed write as an input/output error.
  void Flush();
  int Level() const { return FLevel; }

private:
  void Line(std::string_view indentation, std::string_view text);
  std::string Indentation() const;
  std::string FFileName;
  std::unique_ptr<std::ofstream> FFile;
  std::ostream* FStream = nullptr;
  int32_t FLevel = 0;
};

class TSXMLNodes {
public:
  explicit TSXMLNodes(TSXMLNode* owner) : FNode(owner) {}
  int Count() const { return static_cast<int>(FList.size()); }
  TSXMLNode* GetNode(int index) const;
  // Takes the node over and makes the owner node its parent.
  TSXMLNode* Add(std::unique_ptr<TSXMLNode> node);
  void Delete(int index);
  void Delete(TSXMLNode* node);
  void Clear() { FList.clear(); }
  TSXMLNode* First() const { return FList.empty() ? nullptr : FList.front().get(); }
  TSXMLNode* Last() const { return FList.empty() ? nullptr : FList.back().get(); }

private:
  TSXMLNode* FNode;
  std::vector<std::unique_ptr<TSXMLNode>> FList;
};

class TSXMLNode {
public:
  TSXMLNode() : FNodes(this) {}
  explicit TSXMLNode(std::string name) : FName(std::move(name)), FNodes(this) {}
  TSXMLNode(const TSXMLNode&) = delete;
  TSXMLNode& operator=(const TSXMLNode&) = delete;
  // Frees the children and attributes; name and text stay.
  void Clear();
  // Deep copy; the copy keeps its own parent.
  void Assign(const TSXMLNode& source);
  const std::string& Name() const { return FName; }
  void SetName(std::string name) { FName = std::move(name); }
  const std::string& TextData() const { return FTextData; }
  void SetTextData(std::string text) { FTextData = std::move(text); }
  TSXMLNode* Parent() const { return FParent; }
  TSXMLNodes& Nodes() { return FNodes; }
  const TSXMLNodes& Nodes() const { return FNodes; }
  TSXMLAttributes& Attributes() { return FAttributes; }
  const TSXMLAttributes& Attributes() const { return FAttributes; }

private:
  friend class TSXMLNodes;
  std::string FName;
  TSXMLNode* FParent = nullptr;
  TSXMLNodes FNodes;
  TSXMLAttributes FAttributes;
  std::string FTextData;
};

} // namespace hulvane
