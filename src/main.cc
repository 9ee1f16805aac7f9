// quilmar tracking-file output-file: the door usage report.
#include "driver.h"
#include "platform/native_process.h"

int main(int argc, char** argv) {
  quilmar::prepareProcess();
  return quilmar::runProgram(quilmar::commandTail(argc, argv));
}
