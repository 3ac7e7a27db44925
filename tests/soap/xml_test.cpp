// The SOAP reader: names without their prefixes, the first-child rule of element_text, and every
// text it must refuse before building anything from it.
#include "soap/xml.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace {

std::string text_of(const std::string& xml, const char* name) {
  Result<XmlNode> doc = read_xml(xml);
  EXPECT_TRUE(doc) << doc.error() << "\n" << xml;
  return doc ? element_text(*doc, name) : "(refused)";
}

std::string nested(size_t depth) {
  std::string xml;
  for (size_t i = 0; i < depth; ++i) xml += "<a>";
  for (size_t i = 0; i < depth; ++i) xml += "</a>";
  return xml;
}

TEST(ReadXml, ElementTextByLocalNameWhateverThePrefix) {
  struct Case {
    std::string xml;
    const char* name;
    std::string text;
  } cases[] = {
      {"<e:Envelope xmlns:e='urn:e' xmlns:g='urn:g'><e:Body><g:Req><CompanyCode>1010</CompanyCode>"
       "</g:Req></e:Body></e:Envelope>",
       "CompanyCode", "1010"},
      {"<Req xmlns='urn:other'><x:CompanyCode xmlns:x='urn:x'>1010</x:CompanyCode></Req>",
       "CompanyCode", "1010"},
      {"<CompanyCode>  1010\n\t</CompanyCode>", "CompanyCode", "1010"},
      // Only a text that stands first counts.
      {"<R><CompanyCode><!-- c -->1010</CompanyCode></R>", "CompanyCode", ""},
      {"<R><CompanyCode><?pi x?>1010</CompanyCode></R>", "CompanyCode", ""},
      {"<R><CompanyCode><Inner>1010</Inner></CompanyCode></R>", "CompanyCode", ""},
      // The first element of the name decides, even when it is empty.
      {"<R><Plant/><Plant>1010</Plant></R>", "Plant", ""},
      {"<R><A><Plant>1710</Plant></A><Plant>1010</Plant></R>", "Plant", "1710"},
      {"<R><plant>1010</plant></R>", "Plant", ""},
      {"<R/>", "Plant", ""},
      // The root element itself is searched too.
      {"<Plant>1010</Plant>", "Plant", "1010"},
      // References resolved, CDATA joined to the text around it, a BOM before the document.
      {"<R><N>R&amp;D &#x20AC; &lt;x&gt;</N></R>", "N", "R&D € <x>"},
      {"<R><N>a<![CDATA[<b>&]]>c</N></R>", "N", "a<b>&c"},
      {"\xEF\xBB\xBF<?xml version='1.0' encoding='utf-8'?><R><N>x</N></R>", "N", "x"},
  };
  for (const Case& c : cases) EXPECT_EQ(text_of(c.xml, c.name), c.text) << c.xml;
}

// The text in UTF-16 with its byte-order mark; each byte of `ascii_or_latin1` is one code unit,
// and `units` are more code units put where the text holds a "#".
std::string utf16(std::string_view ascii_or_latin1, bool little_endian,
                  std::initializer_list<char16_t> units = {}) {
  std::string out = little_endian ? "\xFF\xFE" : "\xFE\xFF";
  auto add = [&](char16_t u) {
    const char low = static_cast<char>(u & 0xFF), high = static_cast<char>(u >> 8);
    out += little_endian ? low : high;
    out += little_endian ? high : low;
  };
  for (char c : ascii_or_latin1) {
    if (c != '#') {
      add(static_cast<unsigned char>(c));
      continue;
    }
    for (char16_t u : units) add(u);
  }
  return out;
}

// A client that declares its encoding is read by it; text is never kept with replacement
// characters, which would store "Citt\uFFFD" and acknowledge it.
TEST(ReadXml, DecodesTheEncodingTheDeclarationNames) {
  const std::string doc = "<?xml version='1.0' encoding='UTF-16'?><R><N>Citt\xE0</N></R>";
  struct Case {
    std::string xml;
    const char* text;  // nullptr: refused
  };
  const Case cases[] = {
      {utf16(doc, true), "Citt\u00e0"},
      {utf16(doc, false), "Citt\u00e0"},
      {"<?xml version='1.0' encoding='ISO-8859-1'?><R><N>Citt\xE0</N></R>", "Citt\u00e0"},
      {"<?xml version='1.0' encoding='utf-8'?><R><N>Citt\u00e0</N></R>", "Citt\u00e0"},
      {"<R><N>Citt\u00e0</N></R>", "Citt\u00e0"},
      {"<?xml version='1.0' encoding='UTF-8'?><R><N>Citt\xE0</N></R>", nullptr},
      {"<R><N>Citt\xE0</N></R>", nullptr},
      {"<?xml version='1.0' encoding='windows-1252'?><R><N>x</N></R>", nullptr},
      {"<?xml version='1.0' encoding='EBCDIC'?><R><N>x</N></R>", nullptr},
      // A surrogate pair is one character; a surrogate alone is no character at all.
      {utf16("<R><N>a#b</N></R>", true, {0xD83D, 0xDE00}), "a\U0001F600b"},
      {utf16("<R><N>a#b</N></R>", false, {0xD83D, 0xDE00}), "a\U0001F600b"},
      {utf16("<R><N>a#b</N></R>", true, {0xD800}), nullptr},
      {utf16("<R><N>a#b</N></R>", false, {0xD800}), nullptr},
      {utf16("<R><N>a#b</N></R>", true, {0xDE00}), nullptr},
      {utf16("<R><N>a#b</N></R>", true, {0xD83D, 0xD83D}), nullptr},
      {utf16("<R><N>a</N></R>#", true, {0xD83D}), nullptr},
      // The byte-order mark and the declaration must name the same encoding.
      {"\xEF\xBB\xBF<?xml version='1.0' encoding='UTF-8'?><R><N>Citt\u00e0</N></R>", "Citt\u00e0"},
      {"\xEF\xBB\xBF<?xml version='1.0' encoding='ISO-8859-1'?><R><N>Citt\u00e0</N></R>", nullptr},
      {"\xEF\xBB\xBF<?xml version='1.0' encoding='US-ASCII'?><R><N>x</N></R>", nullptr},
      {utf16("<?xml version='1.0' encoding='UTF-8'?><R><N>x</N></R>", true), nullptr},
      {utf16("<?xml version='1.0' encoding='UTF-16BE'?><R><N>x</N></R>", true), nullptr},
  };
  for (const Case& c : cases) {
    Result<XmlNode> r = read_xml(c.xml);
    if (c.text == nullptr) {
      EXPECT_FALSE(r) << c.xml;
      continue;
    }
    ASSERT_TRUE(r) << c.xml << ": " << r.error();
    EXPECT_EQ(element_text(*r, "N"), c.text) << c.xml;
  }
}

TEST(ReadXml, AttributesKeepTheirNamespace) {
  Result<XmlNode> doc =
      read_xml("<A xmlns:p='urn:p' currencyCode='EUR' p:unit='ST' p:currencyCode='USD'/>");
  ASSERT_TRUE(doc) << doc.error();
  ASSERT_NE(doc->plain_attribute("currencyCode"), nullptr);
  EXPECT_EQ(*doc->plain_attribute("currencyCode"), "EUR");
  EXPECT_EQ(doc->plain_attribute("unit"), nullptr);
  Result<XmlNode> prefixed_only = read_xml("<A xmlns:p='urn:p' p:currencyCode='USD'/>");
  ASSERT_TRUE(prefixed_only);
  EXPECT_EQ(prefixed_only->plain_attribute("currencyCode"), nullptr);
}

TEST(ReadXml, RefusesWhatIsNotAnAcceptableDocument) {
  const std::string laughs =
      "<?xml version='1.0'?><!DOCTYPE r [<!ENTITY a 'aaaaaaaaaa'><!ENTITY b '&a;&a;&a;&a;'>]>"
      "<r>&b;</r>";
  struct Case {
    std::string xml;
    std::string error;  // a part of the description
  } cases[] = {
      {"", "no element found"},
      {"   ", "no element found"},
      {"<a><b></a>", "mismatched tag"},
      {"<a>&undefined;</a>", "undefined entity"},
      {"<p:a/>", "unbound prefix"},
      {"<a/><b/>", "junk after document element"},
      {laughs, "document type declaration is not allowed"},
      {"<!DOCTYPE r SYSTEM 'file:///etc/passwd'><r/>", "document type declaration is not allowed"},
      {nested(kMaxXmlDepth + 1), "nested deeper than 64 levels"},
  };
  for (const Case& c : cases) {
    Result<XmlNode> doc = read_xml(c.xml);
    ASSERT_FALSE(doc) << c.xml;
    EXPECT_NE(doc.error().find(c.error), std::string::npos) << c.xml << ": " << doc.error();
  }
  EXPECT_TRUE(read_xml(nested(kMaxXmlDepth)));
}

TEST(ReadXml, BoundsTheNodesItBuilds) {
  std::string many = "<r>";
  for (size_t i = 0; i < kMaxXmlNodes; ++i) many += "<a/>";
  many += "</r>";
  Result<XmlNode> doc = read_xml(many);
  ASSERT_FALSE(doc);
  EXPECT_NE(doc.error().find("more than"), std::string::npos) << doc.error();
  // Attributes count as well, so that a few elements cannot carry millions of them.
  std::string attrs = "<r";
  for (size_t i = 0; i < kMaxXmlNodes; ++i) attrs += " a" + std::to_string(i) + "=''";
  attrs += "/>";
  EXPECT_FALSE(read_xml(attrs));
}

}  // namespace
