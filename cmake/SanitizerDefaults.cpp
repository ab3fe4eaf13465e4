// The sanitizers' defaults for a program that the program starts beside itself (the reader of
// first-generation files, the version check's download), built into it in the sanitized test
// build only. The reader inherits no environment, so these are all it gets; the download inherits
// the test's ASAN_OPTIONS and UBSAN_OPTIONS, which may add to them.
//
// - Reports go to files (log_path), which scripts/test-sanitizers reads after the tests: the
//   reader's standard error leads nowhere, and a test that expects the helper to fail may pass
//   whatever the helper printed.
// - A crash is left to the system (handle_segv and its kin off): the program is built to survive
//   a helper that crashes (libmdb, which the sanitizers do not see into, on a hostile file; a test
//   that kills the download with SIGSEGV), and the crash is what it must see.
// - Memory that cannot be had is answered as without the sanitizer (allocator_may_return_null):
//   libmdb gives up on a long value it cannot hold, Qt throws, and the helper's bound on its memory
//   is met as the program expects, not as a report. What was freed is held back from reuse (to
//   catch its use) up to 16 MB, not the default 256 MB: that would fill a helper's whole bound
//   (the download's is 96 MB) with freed memory, and its next allocation would fail where the
//   program's would not.

extern "C" const char* __asan_default_options() {
    return "log_path=" VELMORA_SANITIZER_LOG
           ":handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0"
           ":allocator_may_return_null=1:quarantine_size_mb=16";
}

extern "C" const char* __ubsan_default_options() { return "log_path=" VELMORA_SANITIZER_LOG ":print_stacktrace=1"; }
