// quilmar-view [--html] [--color=WHEN] [report-file]: a report in its
// colours, on a terminal or as a web page.
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "companion_options.h"
#include "platform/native_arguments.h"
#include "view/report_view.h"
#include "view/streams.h"
#include "view/view_command_line.h"

namespace {

using namespace quilmar;
using namespace quilmar::view;

constexpr std::size_t kBlockSize = 64 * 1024;

int failOutput(const std::string& reason) {
  writeStandardError(fileFailureText(kViewProgram, "standard output", reason));
  return kCompanionFailure;
}

int writeText(std::string_view text) {
  std::string reason;
  return writeStandardOutput(text, reason) ? kCompanionSuccess : failOutput(reason);
}

int showReport(const ViewRequest& request) {
  const bool fromStandardInput = request.file == "-";
  const std::string inputName = fromStandardInput ? "standard input" : request.file;
  std::string reason;
  InputStream input = standardInput();
  if (!fromStandardInput && !openInputStream(request.file, input, reason)) {
    writeStandardError(fileFailureText(kViewProgram, inputName, reason));
    return kCompanionFailure;
  }
  bool colour = !request.html &&
                useColour(request.colour, standardOutputIsTerminal(), std::getenv("NO_COLOR"));
  // A terminal that cannot take the escapes would show them as text: the
  // codes are dropped there, unless the colours are asked for always.
  if (colour && !turnOnTerminalEscapes()) colour = request.colour == ColourChoice::always;
  ReportView view = makeReportView(request.html, colour);
  std::vector<char> block(kBlockSize);
  std::string out;
  startReportView(view, out);
  int status = kCompanionSuccess;
  for (;;) {
    const long long got = readInputStream(input, block.data(), block.size(), reason);
    if (got < 0) {
      writeStandardError(fileFailureText(kViewProgram, inputName, reason));
      status = kCompanionFailure;
      // Give the terminal its own colours back; a page stays visibly cut.
      if (!request.html) {
        finishReportView(view, out);
        writeStandardOutput(out, reason);
      }
      break;
    }
    if (got == 0) {
      finishReportView(view, out);
    } else {
      viewBlock(view, {block.data(), static_cast<std::size_t>(got)}, out);
    }
    if (!writeStandardOutput(out, reason)) {
      status = failOutput(reason);
      break;
    }
    out.clear();
    if (got == 0) break;
  }
  closeInputStream(input);
  restoreStandardStreams();
  return status;
}

int viewMain(int argc, char** argv) {
  prepareStandardStreams();
  const ViewRequest request =
      parseViewCommandLine(splitCompanionArguments(commandArguments(argc, argv)));
  switch (request.action) {
    case ViewRequest::Action::help: return writeText(viewHelpText());
    case ViewRequest::Action::version: return writeText(versionText(kViewProgram, QUILMAR_VERSION));
    case ViewRequest::Action::usageError:
      writeStandardError(usageErrorText(kViewProgram, request.problem));
      return kCompanionUsageError;
    case ViewRequest::Action::view: break;
  }
  return showReport(request);
}

// Memory the language cannot get ends the view here, since an exception
// would need memory of its own; the console is put back first.
void outOfMemory() {
  restoreStandardStreams();
  endCompanionOutOfMemory(kViewProgram, kCompanionFailure);
}

}  // namespace

int main(int argc, char** argv) {
  std::set_new_handler(outOfMemory);
  try {
    return viewMain(argc, argv);
  } catch (const std::bad_alloc&) {
    writeStandardError("quilmar-view: Out of memory\n");
    return kCompanionFailure;
  }
}
