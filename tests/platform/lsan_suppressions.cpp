// Leak reports this test binary ignores when built with LeakSanitizer: the
// D-Bus connection SDL opens keeps a buffer for the life of the process.
// Kept in step with tests/lsan.supp, which other binaries take through
// LSAN_OPTIONS=suppressions=tests/lsan.supp.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
