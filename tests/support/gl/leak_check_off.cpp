// Linked into test programs that open OpenGL contexts. Mesa's drivers are unloaded before
// the leak check runs, so their own allocations show up as leaks of unknown modules; those
// programs keep the address and undefined-behaviour checks but not the leak check.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
