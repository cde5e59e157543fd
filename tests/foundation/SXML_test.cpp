/*
 * Checks the XML text coding, the tag writer, the streaming tag reader and the attribute lists.
 * ReadAll and Written wrap reader and writer around string streams, so most tests compare plain
 * strings or lists of tags. The reader returns one tag at a time with the text that follows it,
 * and null at the end of the data. Attribute lists keep their values in encoded form, which is why
 * some expectations contain entities where a caller passed plain characters.
 */
#include "foundation/SXML.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

using namespace hulvane;

namespace {

// A copy of a tag's values that outlives the reader; the defaulted comparison lets a test compare
// whole documents at once.
struct ReadTag {
  std::string Name;
  bool Close;
  bool Standalone;
  std::string Text;
  std::vector<std::pair<std::string, std::string>> Attributes;
  bool operator==(const ReadTag&) const = default;
};

// Opening and closing tags become separate entries, so an element with content yields two and a
// standalone one yields one.
std::vector<ReadTag> ReadAll(const std::string& xml) {
  std::istringstream in(xml);
  TSXMLReader reader(in);
  std::vector<ReadTag> tags;
  while (TSXMLTag* tag = reader.ReadTag()) {
    ReadTag t{tag->Name(), tag->Close(), tag->Standalone(), tag->TextData(), {}};
    for (int i = 0; i < tag->Count(); ++i) t.Attributes.emplace_back(tag->GetAttribute(i)->Name(), tag->GetAttribute(i)->Value());
    tags.push_back(std::move(t));
  }
  return tags;
}

std::string Written(const std::function<void(TSXMLWriter&)>& write) {
  std::ostringstream out;
  {
    // The inner block destroys the writer before the stream is read, so output finished only on
    // destruction is included.
    TSXMLWriter writer(out);
    write(writer);
  }
  return out.str();
}

} // namespace

TEST(SXMLText, EncodesAndDecodesEntities) {
  EXPECT_EQ(EncodeXmlText("1 < 2 & \"x\" 'y' >"), "1 &lt; 2 &amp; &quot;x&quot; &apos;y&apos; &gt;");
  // An already encoded ampersand is not encoded twice; an encoded "<" gets its "&" encoded.
  EXPECT_EQ(EncodeXmlText("a &amp; b"), "a &amp; b");
  EXPECT_EQ(EncodeXmlText("&lt;"), "&amp;lt;");
  // Decoding works through nested encoding: "&amp;lt;" turns into "&lt;" and that into "<".
  EXPECT_EQ(DecodeXmlText("&amp;lt;"), "<");
  EXPECT_EQ(DecodeXmlText("1 &lt; 2 &amp; &quot;x&quot; &apos;y&apos; &gt;"), "1 < 2 & \"x\" 'y' >");
}

TEST(SXMLText, ReadsTheOldQuoteEntityWithoutSemicolon) {
  // Without a semicolon the entity ends right after its name, so the "hi" that follows stays as
  // text.
  EXPECT_EQ(DecodeXmlText("say &quothi&quot"), "say \"hi\"");
  EXPECT_EQ(DecodeXmlText("&quot;"), "\"");
  // Attribute lists encode their stored values once more; the quote survives the round trip.
  EXPECT_EQ(DecodeXmlText(EncodeXmlText(EncodeXmlText("a\"b'c<d"))), "a\"b'c<d");
}

TEST(SXMLWriter, WritesOneElementPerIndentedLineWithCrLf) {
  const std::string xml = Written([](TSXMLWriter& w) {
    w.BeginTag("ApplicationSettings");
    w.WriteTag("Setting", {"Name", "a", "Value", "1 < 2"});
    w.EndTag("ApplicationSettings");
  });
  EXPECT_EQ(xml,
            "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n"
            "<ApplicationSettings>\r\n"
            "  <Setting Name=\"a\" Value=\"1 &lt; 2\"/>\r\n"
            "</ApplicationSettings>\r\n");
}

TEST(SXMLWriter, WritesTagsAsReadAndNodeTrees) {
  const std::string xml = Written([](TSXMLWriter& w) {
    TSXMLNode root("Root");
    root.Attributes().Add("Count", int32_t(2));
    auto child = std::make_unique<TSXMLNode>("Item");
    child->SetTextData("x & y");
    // The third argument sets the number of decimals, which gives "1.250".
    child->Attributes().Add("Scale", 1.25, 3);
    root.Nodes().Add(std::move(child));
    auto empty = std::make_unique<TSXMLNode>("Empty");
    empty->Attributes().Add("On", true);
    // The list takes ownership and the moved-from pointer is null afterwards, so the returned raw
    // pointer is the way to reach the node.
    TSXMLNode* added = root.Nodes().Add(std::move(empty));
    EXPECT_EQ(added->Parent(), &root);
    TSXMLNode copy;
    // Assign copies the children and points them at their new parent, so the copy does not refer
    // back to root.
    copy.Assign(root);
    EXPECT_EQ(copy.Nodes().Last()->Parent(), &copy);
    w.WriteNode(copy);
  });
  EXPECT_EQ(xml,
            "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n"
            "<Root Count=\"2\">\r\n"
            "  <Item Scale=\"1.250\">x &amp; y</Item>\r\n"
            "  <Empty On=\"True\"/>\r\n"
            "</Root>\r\n");

  // Copying a document tag by tag reproduces it.
  std::istringstream in(xml);
  TSXMLReader reader(in);
  // The declaration is left out of the loop because the writer puts out its own. Item's closing
  // tag lands on its own line here, since opening and closing tags are written separately, whereas
  // WriteNode keeps text and closing tag together.
  const std::string copied = Written([&](TSXMLWriter& w) {
    while (TSXMLTag* tag = reader.ReadTag())
      if (!tag->NameIs("?xml")) w.WriteTag(*tag);
  });
  EXPECT_EQ(copied, "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n"
                    "<Root Count=\"2\">\r\n"
                    "  <Item Scale=\"1.250\">\r\n"
                    "  </Item>\r\n"
                    "  <Empty On=\"True\"/>\r\n"
                    "</Root>\r\n");
}

TEST(SXMLReader, SetsCloseAndStandaloneAndTrimmedText) {
  const auto tags = ReadAll("<?xml version=\"1.0\" ?>\r\n<A x=\"1\">  some text \r\n</A><B y=\"2\"/>");
  ASSERT_EQ(tags.size(), 4u);
  EXPECT_EQ(tags[0].Name, "?xml");
  EXPECT_EQ(tags[1], (ReadTag{"A", false, false, "some text", {{"x", "1"}}}));
  EXPECT_EQ(tags[2], (ReadTag{"A", true, false, "", {}}));
  // A standalone tag reports Close as well, so code looking for pure closing tags must test both
  // flags.
  EXPECT_EQ(tags[3], (ReadTag{"B", true, true, "", {{"y", "2"}}}));
}

TEST(SXMLReader, ReadsQuotedSpecialCharactersUnquotedValuesAndLineBreaks) {
  const auto tags = ReadAll(
      "<S v=\"a<b>/c=d\" u=7 w=x>t</S>"
      "<T\r\n a=\"1\"\r\n b=\"2\"/>"
      "<T a=\"1\" b=\"2\"/>"
      "<V text=\"first\r\nsecond\"/>"
      "<N\r\n/>");
  ASSERT_EQ(tags.size(), 6u);
  // Inside quotes the characters "<", ">", "/" and "=" belong to the value and do not end the tag.
  EXPECT_EQ(tags[0].Attributes, (std::vector<std::pair<std::string, std::string>>{{"v", "a<b>/c=d"}, {"u", "7"}, {"w", "x"}}));
  EXPECT_EQ(tags[0].Text, "t");
  EXPECT_EQ(tags[2], tags[3]);
  EXPECT_EQ(tags[4].Attributes[0].second, "first second");
  // A name directly followed by a line break reads without a trailing space.
  EXPECT_EQ(tags[5].Name, "N");
}

TEST(SXMLReader, DataEndingInsideATagOrTextGivesNoTag) {
  EXPECT_TRUE(ReadAll("").empty());
  EXPECT_TRUE(ReadAll("<A b=\"1").empty());
  // Text is complete only when the next "<" arrives, so the opening tag is lost along with its
  // unfinished text. Trailing text after a standalone tag does no harm.
  EXPECT_TRUE(ReadAll("<A>text without end").empty());
  EXPECT_EQ(ReadAll("<A/>trailing").size(), 1u);
}

TEST(SXMLReader, LargeDocumentReadsLikeASmallOne) {
  // Every offset of a tag against the 8,000-byte buffer boundary is crossed by shifting the
  // document with a prefix, so refills fall mid-name, mid-attribute-name, mid-value and mid-text.
  std::string body;
  for (int i = 0; i < 40; ++i)
    body += "  <Setting Name=\"name" + std::to_string(i) + "\" Value=\"value with spaces " + std::to_string(i) +
            "\"/>\r\n  <Text a=b>some text " + std::to_string(i) + "</Text>\r\n";
  const std::string small = "<Root>\r\n" + body + "</Root>\r\n";
  const auto expected = ReadAll(small);
  // Each round yields three tags, Setting, Text and the closing Text; Root adds two, which makes
  // 122.
  ASSERT_EQ(expected.size(), 40u * 3 + 2);
  const size_t bodySize = small.size();
  for (size_t shift = 0; shift < bodySize; shift += 7) {
    // The subtraction is unsigned, so the document has to stay shorter than the buffer. The
    // leading spaces must not change the result.
    const std::string padding(TSXMLReader::BufferSize - shift, ' ');
    const auto tags = ReadAll(padding + small);
    ASSERT_EQ(tags, expected) << "shift " << shift;
  }
  // Several buffers in a row.
  std::string large = "<Root>\r\n";
  for (int k = 0; k < 10; ++k) large += body;
  large += "</Root>\r\n";
  ASSERT_GT(large.size(), 3u * TSXMLReader::BufferSize);
  const auto tags = ReadAll(large);
  ASSERT_EQ(tags.size(), 400u * 3 + 2);
  // Position 0 is Root and each round takes three, so both sides address the Setting of round 39,
  // the left one in the tenth copy of the body.
  EXPECT_EQ(tags[1 + 3 * 399], expected[1 + 3 * 39]);
}

TEST(SXMLReader, SkipAndReadByName) {
  std::istringstream in("<A><B><B/><B>x</B></B><C/></A>");
  TSXMLReader reader(in);
  // The search passes over A and matches "B" without regard to case.
  ASSERT_TRUE(reader.ReadTag("b"));
  // Skip runs to the closing tag that belongs to the outer B; the nested B elements do not end it
  // early.
  reader.Current()->Skip();
  TSXMLTag* next = reader.ReadTag();
  ASSERT_TRUE(next);
  EXPECT_EQ(next->Name(), "C");
  EXPECT_EQ(reader.ReadTag("missing"), nullptr);
}

TEST(SXMLAttributes, StoreEncodedValuesAndLookUpWithoutCase) {
  TSXMLAttributes list;
  list.Add("Text", "a<b");
  list.Add("Number", 0.1);
  // The high byte is blue, so this value has the name clBlue. A colour without a name is stored as
  // "$" and eight hexadecimal digits.
  list.AddColor("Color", 0xFF0000);
  list.AddColor("Other", 0x123456);
  EXPECT_EQ(list.GetValue("text"), "a&lt;b");
  EXPECT_EQ(list.GetValue("number"), "0.1");
  EXPECT_EQ(list.GetValue("COLOR"), "clBlue");
  EXPECT_EQ(list.GetValue("Other"), "$00123456");
  EXPECT_EQ(list.GetValue("missing"), "");
  // Setting an unknown name adds nothing, so the count stays at four.
  list.SetValue("missing", "x");
  EXPECT_EQ(list.Count(), 4);
  list.SetValue("Text", "\"");
  EXPECT_EQ(list.GetValue("Text"), "&quot;");
  TSXMLAttributes copy;
  // Assign takes over the stored text as it is; encoding it again would turn "&quot;" into
  // "&amp;quot;".
  copy.Assign(list);
  EXPECT_EQ(copy.GetValue("Text"), "&quot;");
}

TEST(SXMLFiles, UnopenableFilesRaise) {
  EXPECT_THROW(TSXMLReader("/nonexistent-folder/x.xml"), std::exception);
  EXPECT_THROW(TSXMLWriter("/nonexistent-folder/x.xml"), std::exception);
}
