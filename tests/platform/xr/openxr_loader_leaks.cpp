// Debian's OpenXR loader keeps what it read of a runtime's manifest after the instance is
// gone; that is the loader's, not ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libopenxr_loader.so\n"; }
