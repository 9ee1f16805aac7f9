// The program's main thread, told apart from the threads that read pieces
// of a file, for what runs on whichever thread an allocation fails on:
// each program's new handler (std::set_new_handler, in its main) ends the
// program when memory runs out on the main thread, and leaves a piece
// thread the language's std::bad_alloc, which gives its piece up.
#ifndef QUILMAR_TEXTIO_MAIN_THREAD_H_
#define QUILMAR_TEXTIO_MAIN_THREAD_H_

namespace quilmar {

/// Notes the calling thread as the main thread: once, at the start of
/// main, before any other thread is made.
void noteMainThread();

/// Whether the calling thread is the one noteMainThread noted; false on
/// every thread while none is noted (the tests, the fuzzers).
bool onMainThread();

}  // namespace quilmar

#endif  // QUILMAR_TEXTIO_MAIN_THREAD_H_
