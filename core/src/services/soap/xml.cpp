// The tree is built on a stack of the elements that are open: each new node is appended to the
// children of the innermost one. A pointer on the stack stays valid because a parent gains no
// child while one of its children is open.
#include "soap/xml.h"

#include <expat.h>

#include <algorithm>
#include <optional>
#include <string>

#include "http/request.h"
#include "util/lang.h"
#include "util/text.h"

namespace {

// Expat joins a namespace URI and a local name with this; no XML text can hold the character.
constexpr char kNsSeparator = '\x01';

struct Builder {
  XML_Parser parser = nullptr;
  XmlNode root;
  bool have_root = false;
  std::vector<XmlNode*> open;
  size_t nodes = 0;
  bool utf8_mark = false;  // the text starts with the UTF-8 byte-order mark
  std::string refusal;     // set when a handler stopped the parser

  void stop(std::string why) {
    if (refusal.empty()) refusal = std::move(why);
    XML_StopParser(parser, XML_FALSE);
  }
  bool count_node() {
    if (++nodes <= kMaxXmlNodes) return true;
    stop(fill(same_text("more than {} elements, attributes and texts"),
              std::to_string(kMaxXmlNodes)));
    return false;
  }
  // Where a new child goes, or nullptr outside the root element (where only comments and
  // processing instructions can stand, and none is kept).
  XmlNode* parent() { return open.empty() ? nullptr : open.back(); }
};

// "uri<sep>local" or "local".
void split_name(const XML_Char* qualified, std::string& ns, std::string& local) {
  std::string_view q(qualified);
  size_t sep = q.rfind(kNsSeparator);
  if (sep == std::string_view::npos) {
    local = std::string(q);
    return;
  }
  ns = std::string(q.substr(0, sep));
  local = std::string(q.substr(sep + 1));
}

void XMLCALL on_start(void* data, const XML_Char* name, const XML_Char** atts) {
  auto* b = static_cast<Builder*>(data);
  if (b->open.size() >= kMaxXmlDepth) {
    b->stop(fill(same_text("elements nested deeper than {} levels"), std::to_string(kMaxXmlDepth)));
    return;
  }
  if (!b->count_node()) return;
  XmlNode node;
  split_name(name, node.ns, node.name);
  for (const XML_Char** a = atts; a[0] != nullptr; a += 2) {
    if (!b->count_node()) return;
    XmlAttribute attr;
    split_name(a[0], attr.ns, attr.name);
    attr.value = a[1];
    node.attributes.push_back(std::move(attr));
  }
  XmlNode* at = nullptr;
  if (XmlNode* p = b->parent()) {
    p->children.push_back(std::move(node));
    at = &p->children.back();
  } else {
    b->root = std::move(node);
    b->have_root = true;
    at = &b->root;
  }
  b->open.push_back(at);
}

void XMLCALL on_end(void* data, const XML_Char*) {
  auto* b = static_cast<Builder*>(data);
  if (!b->open.empty()) b->open.pop_back();
}

void XMLCALL on_text(void* data, const XML_Char* s, int len) {
  auto* b = static_cast<Builder*>(data);
  XmlNode* p = b->parent();
  if (p == nullptr) return;
  if (p->children.empty() || p->children.back().kind != XmlNode::Kind::text) {
    if (!b->count_node()) return;
    XmlNode text;
    text.kind = XmlNode::Kind::text;
    p->children.push_back(std::move(text));
  }
  p->children.back().text.append(s, static_cast<size_t>(len));
}

void add_other(Builder* b) {
  XmlNode* p = b->parent();
  if (p == nullptr || !b->count_node()) return;
  XmlNode other;
  other.kind = XmlNode::Kind::other;
  p->children.push_back(std::move(other));
}

void XMLCALL on_comment(void* data, const XML_Char*) { add_other(static_cast<Builder*>(data)); }

void XMLCALL on_instruction(void* data, const XML_Char*, const XML_Char*) {
  add_other(static_cast<Builder*>(data));
}

// Called at "<!DOCTYPE", before expat reads anything of the declaration's subsets.
void XMLCALL on_doctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
  static_cast<Builder*>(data)->stop(same_text("a document type declaration is not allowed"));
}

// Expat lets a declaration switch a text that began with the UTF-8 byte-order mark to another
// single-byte encoding, and would then read "è" as "Ã¨"; the two must agree. Between UTF-16 and
// the other encodings it refuses the contradiction itself.
void XMLCALL on_xml_decl(void* data, const XML_Char*, const XML_Char* encoding, int) {
  auto* b = static_cast<Builder*>(data);
  if (b->utf8_mark && encoding != nullptr && !ascii_iequal(encoding, "UTF-8"))
    b->stop(fill(same_text("the declaration names the encoding {}, the byte-order mark UTF-8"),
                 std::string(encoding)));
}

// Where the first unpaired surrogate of a UTF-16 text stands, in bytes, when the text is UTF-16
// as expat tells it (a byte-order mark, or a NUL beside its first character, which no other
// encoding has there). Expat joins a high surrogate to whatever unit follows it, so a lone one
// would be kept as another character.
std::optional<size_t> lone_surrogate(std::string_view text) {
  if (text.size() < 2) return std::nullopt;
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  bool big_endian = false;
  if (byte(0) == 0xFE && byte(1) == 0xFF) {
    big_endian = true;
  } else if (byte(0) == 0xFF && byte(1) == 0xFE) {
    big_endian = false;
  } else if (byte(0) == 0 || byte(1) == 0) {
    big_endian = byte(0) == 0;
  } else {
    return std::nullopt;
  }
  const auto unit = [&](size_t i) {
    return big_endian ? (byte(i) << 8 | byte(i + 1)) : (byte(i + 1) << 8 | byte(i));
  };
  for (size_t i = 0; i + 1 < text.size(); i += 2) {
    const int u = unit(i);
    if (u < 0xD800 || u > 0xDFFF) continue;
    const bool paired =
        u <= 0xDBFF && i + 3 < text.size() && unit(i + 2) >= 0xDC00 && unit(i + 2) <= 0xDFFF;
    if (!paired) return i;
    i += 2;
  }
  return std::nullopt;
}

// No external entity is ever loaded; with the doctype refused none can be declared either.
int XMLCALL refuse_external(XML_Parser, const XML_Char*, const XML_Char*, const XML_Char*,
                            const XML_Char*) {
  return XML_STATUS_ERROR;
}

struct ParserHolder {
  XML_Parser p;
  ~ParserHolder() { XML_ParserFree(p); }
};

}  // namespace

const std::string* XmlNode::plain_attribute(std::string_view local) const {
  for (const XmlAttribute& a : attributes)
    if (a.ns.empty() && a.name == local) return &a.value;
  return nullptr;
}

Result<XmlNode> read_xml(std::string_view text) {
  if (text.size() > kMaxBody)
    return Err(fill(same_text("document larger than {} bytes"), std::to_string(kMaxBody)));
  if (std::optional<size_t> at = lone_surrogate(text))
    return Err(fill(same_text("a lone surrogate in UTF-16 text at byte {}"), std::to_string(*at)));
  // No encoding is imposed: expat reads the byte-order mark and the declaration and decodes UTF-8,
  // UTF-16 and ISO-8859-1 (and US-ASCII) into UTF-8; any other encoding it names, and bytes that
  // are not of the encoding, are an error, so no text is ever kept with replacement characters.
  // What it lets through of either, a lone surrogate and a declaration that contradicts the
  // UTF-8 mark, is refused above and in on_xml_decl.
  ParserHolder holder{XML_ParserCreateNS(nullptr, kNsSeparator)};
  if (holder.p == nullptr) return Err(same_text("out of memory"));
  Builder b;
  b.parser = holder.p;
  b.utf8_mark = text.substr(0, 3) == "\xEF\xBB\xBF";
  XML_SetUserData(holder.p, &b);
  XML_SetXmlDeclHandler(holder.p, on_xml_decl);
  XML_SetElementHandler(holder.p, on_start, on_end);
  XML_SetCharacterDataHandler(holder.p, on_text);
  XML_SetCommentHandler(holder.p, on_comment);
  XML_SetProcessingInstructionHandler(holder.p, on_instruction);
  XML_SetStartDoctypeDeclHandler(holder.p, on_doctype);
  XML_SetExternalEntityRefHandler(holder.p, refuse_external);
  XML_SetParamEntityParsing(holder.p, XML_PARAM_ENTITY_PARSING_NEVER);

  // Expat takes the length as an int; a body of the server's size fits, but feed it in pieces
  // all the same so that the bound above can change on its own.
  constexpr size_t kChunk = 1 << 20;
  bool ok = true;
  do {
    size_t take = std::min(text.size(), kChunk);
    bool last = take == text.size();
    ok = XML_Parse(holder.p, text.data(), static_cast<int>(take), last ? XML_TRUE : XML_FALSE) ==
         XML_STATUS_OK;
    text.remove_prefix(take);
    if (last) break;
  } while (ok);
  if (!b.refusal.empty()) return Err(b.refusal);
  if (!ok) {
    XML_Error code = XML_GetErrorCode(holder.p);
    return Err(fill(same_text("{} at line {}, column {}"), XML_ErrorString(code),
                    std::to_string(XML_GetCurrentLineNumber(holder.p)),
                    std::to_string(XML_GetCurrentColumnNumber(holder.p))));
  }
  if (!b.have_root) return Err(same_text("no element found"));
  return std::move(b.root);
}

const XmlNode* find_element(const XmlNode& node, std::string_view name) {
  if (!node.is_element()) return nullptr;
  if (node.name == name) return &node;
  for (const XmlNode& child : node.children)
    if (const XmlNode* found = find_element(child, name)) return found;
  return nullptr;
}

std::string element_text(const XmlNode& node, std::string_view name) {
  const XmlNode* e = find_element(node, name);
  if (e == nullptr || e->children.empty() || e->children.front().kind != XmlNode::Kind::text)
    return {};
  return std::string(utf8_trim(e->children.front().text));
}
