#include "view/terminal_view.h"

#include "view/cp437.h"
#include "view/palette.h"

namespace quilmar::view {

namespace {

// Plain bytes without line ends, in the wanted colour.
void putText(TerminalView& view, std::string_view text, std::string& out) {
  if (text.empty()) return;
  if (view.colour && view.wanted && view.wanted != view.shown) {
    appendTerminalEscape(*view.wanted, out);
    view.shown = view.wanted;
  }
  // Printable ASCII, tabs and a lone carriage return go as they are; every
  // other byte as the glyph the text screen shows for it, so that no byte of
  // a report (an escape in a door name, say) can act on the terminal, and
  // the letters and box drawing above 127 look as they do on the callers'
  // screens.
  std::size_t run = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if ((byte >= 0x20 && byte < 0x7F) || byte == '\t' || byte == '\r') continue;
    out.append(text.substr(run, i - run));
    appendUtf8(cp437Glyph(byte), out);
    run = i + 1;
  }
  out.append(text.substr(run));
}

void endLine(TerminalView& view, std::string& out) {
  if (view.shown) {
    out.append(kTerminalReset);
    view.shown.reset();
  }
  out += '\n';
}

}  // namespace

void appendTerminalEscape(ColourCode code, std::string& out) {
  out.append("\x1b[0;");
  out.append(kPalette[code.foreground].foregroundSgr);
  out += ';';
  out.append(kPalette[code.background].backgroundSgr);
  out += 'm';
}

void renderTerminalSegment(TerminalView& view, const ReportSegment& segment, std::string& out) {
  if (segment.code) {
    view.wanted = segment.code;
    return;
  }
  const std::string_view text = segment.text;
  std::size_t i = 0;
  while (i < text.size()) {
    if (view.heldCarriageReturn) {
      view.heldCarriageReturn = false;
      if (text[i] == '\n') {
        endLine(view, out);
        ++i;
        continue;
      }
      putText(view, "\r", out);
    }
    if (text[i] == '\r') {
      view.heldCarriageReturn = true;
      ++i;
    } else if (text[i] == '\n') {
      endLine(view, out);
      ++i;
    } else {
      std::size_t stop = text.find_first_of("\r\n", i);
      if (stop == std::string_view::npos) stop = text.size();
      putText(view, text.substr(i, stop - i), out);
      i = stop;
    }
  }
}

void finishTerminalView(TerminalView& view, std::string& out) {
  if (view.heldCarriageReturn) {
    view.heldCarriageReturn = false;
    putText(view, "\r", out);
  }
  if (view.shown) {
    out.append(kTerminalReset);
    view.shown.reset();
  }
}

}  // namespace quilmar::view
