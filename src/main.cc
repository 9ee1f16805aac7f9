// quilmar tracking-file output-file: the door usage report.
#include <cstdlib>
#include <string>

#include "command_line.h"
#include "driver.h"

int main(int argc, char** argv) {
  const std::string commandTail = quilmar::joinArguments(argc, argv);
  return quilmar::runProgram(commandTail);
}
