// The record loop: read a record, add it, test for the end, while the next
// record starts before a stop. Every reader of the records after the first
// runs this one loop: quilmar's one-pass reader and its piece reader
// (later_records.cc, piece_reader.cc), quilmar-check's check in turn and
// its check of a piece (check/check_run.cc), each in one pass and in the
// pieces of the join (piece_join.h). What a reader does at each step comes
// as its steps, a struct of a type and static functions:
//
//   Run                            what the steps work on
//   fieldsOf(Run&) -> FieldReader& the reader of the records
//   takePlainRun(Run&, stop) -> bool
//                                  the block step: takes the run of plain
//                                  lines from where the reader stands, each
//                                  read and added as the three steps below
//                                  would, up to the first record the reader
//                                  must see on its own; false when it took
//                                  none, having changed nothing
//   readRecord(Run&)               reads the next record
//   addRecord(Run&)                adds it: to the table, or to a piece's
//                                  tally
//   atEnd(Run&) -> bool            the end test after each record
//
// The loop stops between two records, so that it can be left at a piece's
// stop and entered again where it was left. The block step comes in there
// too: the end test after each record of its run but the last is false by
// construction (a byte follows the line), so the loop tests only after
// the last.
#ifndef QUILMAR_REPORT_RECORD_LOOP_H_
#define QUILMAR_REPORT_RECORD_LOOP_H_

#include <concepts>
#include <cstdint>

#include "textio/field_reader.h"

namespace quilmar {

template <typename Steps>
concept RecordSteps = requires(typename Steps::Run& run, uint64_t stop) {
  { Steps::fieldsOf(run) } -> std::same_as<FieldReader&>;
  { Steps::takePlainRun(run, stop) } -> std::same_as<bool>;
  Steps::readRecord(run);
  Steps::addRecord(run);
  { Steps::atEnd(run) } -> std::same_as<bool>;
};

/// Reads and adds records, the end test after each, while the next record
/// starts before `stop` (UINT64_MAX: to the end). True when the end test
/// found the end; false when the loop stopped at `stop`. A failure raised
/// by a step leaves the loop where it was raised. The reader and `stop`
/// are looked up at each turn rather than held: held, they take registers
/// that the plain-line path, in line here, needs (two instructions more a
/// record, as callgrind counts them).
template <RecordSteps Steps>
bool readRecordsBefore(typename Steps::Run& run, const uint64_t& stop) {
  while (consumedBytes(Steps::fieldsOf(run)) < stop) {
    if (!Steps::takePlainRun(run, stop)) {
      Steps::readRecord(run);
      Steps::addRecord(run);
    }
    if (Steps::atEnd(run)) return true;
  }
  return false;
}

}  // namespace quilmar

#endif  // QUILMAR_REPORT_RECORD_LOOP_H_
