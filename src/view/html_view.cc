/*
 * Builds the web page piece by piece: its start, then one segment after another, then the closing
 * tags. HtmlView is the only state carried between calls, so a colour run or a CR LF pair may be
 * spread over several segments. A code segment writes nothing itself; it only changes which span
 * the next written byte needs.
 */
#include "view/html_view.h"

#include "view/cp437.h"
#include "view/palette.h"

namespace quilmar::view {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// `index` must be 0 to 15, as it picks both the class's digit and the palette entry.
void appendStyleRule(char kind, unsigned index, std::string_view property,
                     std::string& out) {
  out += '.';
  out += kind;
  out += kHexDigits[index];
  out += " { ";
  out.append(property);
  out += ": ";
  out.append(kPalette[index].htmlColour);
  out += "; }\n";
}

void appendByte(HtmlView& view, unsigned char byte, std::string& out) {
  switch (byte) {
    case '&': out += "&amp;"; return;
    case '<': out += "&lt;"; return;
    case '>': out += "&gt;"; return;
    case '"': out += "&quot;"; return;
    case '\'': out += "&#39;"; return;
    case '\t': out += '\t'; return;
    case '\n': out += '\n'; return;
    // The line end is written at once, without waiting for the next byte; the flag then makes
    // renderHtmlSegment drop an LF that follows, even in a later segment.
    case '\r':
      out += '\n';
      view.afterCarriageReturn = true;
      return;
    default:
      if (byte >= 0x20 && byte < 0x7F)
        out += static_cast<char>(byte);
      else
        appendUtf8(cp437Glyph(byte), out);
  }
}

}  // namespace

std::string htmlPageStart() {
  std::string page =
      "<!DOCTYPE html>\n"
      "<html lang=\"en\">\n"
      "<head>\n"
      "<meta charset=\"utf-8\">\n"
      "<title>Door usage report</title>\n"
      "<style>\n";
  const std::string_view black = kPalette[kDefaultBackground].htmlColour;
  page.append("body { margin: 0; background-color: ").append(black).append("; }\n");
  page.append("pre { margin: 0; padding: 16px; font: 16px/1.5 monospace; color: ")
      .append(kPalette[kDefaultForeground].htmlColour)
      .append("; background-color: ")
      .append(black)
      .append("; }\n");
  for (unsigned i = 0; i < kPalette.size(); ++i) appendStyleRule('f', i, "color", page);
  for (unsigned i = 0; i < kPalette.size(); ++i)
    appendStyleRule('b', i, "background-color", page);
  // The parser drops one line end right after <pre>: this one, so that a
  // report that starts with an empty line keeps it.
  page.append(
      "</style>\n"
      "</head>\n"
      "<body>\n"
      "<pre>\n");
  return page;
}

void appendHtmlSpanStart(ColourCode code, std::string& out) {
  out.append("<span class=\"f");
  out += kHexDigits[code.foreground];
  out.append(" b");
  out += kHexDigits[code.background];
  out.append("\">");
}

void renderHtmlSegment(HtmlView& view, const ReportSegment& segment, std::string& out) {
  if (segment.code) {
    view.wanted = segment.code;
    return;
  }
  for (const char c : segment.text) {
    // The flag is read before it is cleared, so it covers one byte only: CR LF LF gives two line
    // ends. A code between CR and LF leaves it set, since code segments return above.
    const bool pairedLineFeed = view.afterCarriageReturn && c == '\n';
    view.afterCarriageReturn = false;
    // Skipping before the colour check keeps a dropped LF from opening a span.
    if (pairedLineFeed) continue;
    // Once set, `wanted` is never emptied here, so when the two differ it holds a value. Text
    // before the first code gets no span and takes the colours of the pre rule.
    if (view.wanted != view.shown) {
      if (view.shown) out += "</span>";
      appendHtmlSpanStart(*view.wanted, out);
      view.shown = view.wanted;
    }
    // The cast keeps bytes above 127 from turning negative where char is signed.
    appendByte(view, static_cast<unsigned char>(c), out);
  }
}

void finishHtmlView(HtmlView& view, std::string& out) {
  if (view.shown) out += "</span>";
  view.shown.reset();
  out += "</pre>\n</body>\n</html>\n";
}

}  // namespace quilmar::view
