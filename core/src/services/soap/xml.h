// The reader of SOAP request bodies: expat turns the text into a small tree of our own, which the
// services search by local name.
//
// A body comes from anyone who can reach the port, so the reader bounds what it builds: no
// document type declaration (refused from expat's doctype handler, before any declaration in it
// is read, so no entity is ever defined or expanded, and expat never loads an external one), at
// most kMaxXmlDepth elements inside one another, at most kMaxXmlNodes nodes in all, and no text
// longer than the largest request body the server reads. Past any of these the document is
// refused like malformed markup, with a description that says which bound it passed.
//
// Names are read with namespace processing: an element keeps its local name and its namespace
// URI; an attribute keeps its local name and the namespace of its prefix, none when it has no
// prefix. Prefixes themselves are dropped, since no rule looks at them. Adjacent character data
// (CDATA sections included) forms one text node, with every reference resolved; comments and
// processing instructions stay as nodes of their own, so that they can stand first in an element.
//
// The bytes are decoded as the byte-order mark and the XML declaration say: UTF-8 (also when
// nothing says), UTF-16 in either byte order, ISO-8859-1 or US-ASCII; the tree holds UTF-8. A
// declaration of any other encoding, one that contradicts the byte-order mark, and bytes that
// are not of the encoding (a lone surrogate in UTF-16 among them) are refused: each is a fatal
// error in XML.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "util/json_parse.h"
#include "util/result.h"

// The nesting that JSON bodies may reach; no SOAP request of these services comes near it.
inline constexpr size_t kMaxXmlDepth = kMaxJsonDepth;
// Elements, attributes, texts, comments and processing instructions together: a bulk request of
// a thousand journal entries holds some thirty thousand.
inline constexpr size_t kMaxXmlNodes = 200000;

struct XmlAttribute {
  std::string ns;  // empty for an attribute without a prefix
  std::string name;
  std::string value;
};

struct XmlNode {
  enum class Kind { element, text, other };  // other: a comment or processing instruction
  Kind kind = Kind::element;
  std::string ns;    // element: its namespace URI, empty when none
  std::string name;  // element: its local name
  std::string text;  // text: the character data
  std::vector<XmlAttribute> attributes;
  std::vector<XmlNode> children;

  bool is_element() const { return kind == Kind::element; }
  // The value of the attribute of this local name without a namespace, or nullptr.
  const std::string* plain_attribute(std::string_view local) const;
};

// The document's root element, or the reader's description of why the text is not a document it
// accepts (English, as expat's own descriptions are).
Result<XmlNode> read_xml(std::string_view text);

// The first element of local name `name` in document order, `node` itself included; nullptr when
// there is none. Namespaces and prefixes are ignored; the name compares byte for byte.
const XmlNode* find_element(const XmlNode& node, std::string_view name);

// The text that stands first in the element `find_element` finds, without white space at either
// end; empty when there is no such element or its first child is not text. Only that first
// element counts, even when a later one of the same name holds text.
std::string element_text(const XmlNode& node, std::string_view name);
