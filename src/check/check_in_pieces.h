// The check of a large regular tracking file in pieces, as quilmar reads
// it: pieces checked on threads of their own, their findings and state
// taken in file order where quilmar's join takes the piece's tally, and
// any other piece checked again in turn, so that the result is the
// one-pass check's.
#ifndef QUILMAR_CHECK_CHECK_IN_PIECES_H_
#define QUILMAR_CHECK_CHECK_IN_PIECES_H_

#include "check/check_state.h"

namespace quilmar {

/// Checks the records after the first, from where the reader stands, as the
/// one-pass check does, and leaves in run.readEnd where the reading ended.
/// A large regular file is checked in pieces on every processor, as quilmar
/// reads it (tallyLaterRecords), as run.pieces says, through the same join
/// (readInPieces): in file order, a piece is taken where quilmar's join
/// takes its tally and the piece's findings are what the one-pass check
/// finds there (piecePassesCheck); any other piece is checked in turn.
void checkLaterRecords(CheckRun& run);

}  // namespace quilmar

#endif  // QUILMAR_CHECK_CHECK_IN_PIECES_H_
