// quilmar tracking-file output-file: the door usage report.
#include <signal.h>

#include <string>

#include "command_line.h"
#include "driver.h"

int main(int argc, char** argv) {
  // A reader that goes away (a pipe or FIFO as the report file or the
  // console) makes the write fail, to be reported like any other failed
  // write, instead of ending the process without a word.
  ::signal(SIGPIPE, SIG_IGN);
  const std::string commandTail = quilmar::joinArguments(argc, argv);
  return quilmar::runProgram(commandTail);
}
