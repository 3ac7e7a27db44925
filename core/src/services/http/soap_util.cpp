// The fault envelope is written as one text without a document tree: it has a fixed shape and
// one escaped field.
#include "http/soap_util.h"

#include "util/text.h"

namespace {

constexpr std::string_view kEnvelopeStart =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
    "<soap-env:Envelope xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\">";

}  // namespace

std::string soap_fault(std::string_view text, Lang lang, std::string_view code) {
  std::string out(kEnvelopeStart);
  out += "<soap-env:Body><soap-env:Fault><faultcode>soap-env:";
  out += code;
  out += "</faultcode><faultstring xml:lang=\"";
  out += lang_tag(lang);
  out += "\">";
  out += xml_escape(text);
  out += "</faultstring></soap-env:Fault></soap-env:Body></soap-env:Envelope>";
  return out;
}

std::string soap_reply(std::string_view body, std::string_view namespace_uri) {
  std::string out(kEnvelopeStart);
  out += "<soap-env:Header/><soap-env:Body>";
  constexpr std::string_view kPlaceholder = "{NS}";
  for (size_t at = body.find(kPlaceholder); at != std::string_view::npos;
       at = body.find(kPlaceholder)) {
    out += body.substr(0, at);
    out += namespace_uri;
    body.remove_prefix(at + kPlaceholder.size());
  }
  out += body;
  out += "</soap-env:Body></soap-env:Envelope>";
  return out;
}

std::string xml_escape(std::string_view text) {
  // A character no XML document may hold, from a client file written before such texts were
  // refused, is written as U+FFFD: the reply stays readable for every caller.
  std::string replaced;
  if (first_non_xml_char(text) != std::string_view::npos) {
    replaced = with_xml_chars(text);
    text = replaced;
  }
  // One pass gives the same text as the four replacements one after the other, since none of
  // the replacements brings in a character that a later one would replace again except "&",
  // which is replaced first.
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}
