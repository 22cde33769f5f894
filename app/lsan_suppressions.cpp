// Sanitizer builds only.
//
// The leak checker's scan of dynamic thread-local storage crashes ("Tracer caught
// signal 11") on this toolchain once GL drivers and their libraries have been loaded with
// dlopen: the table it walks no longer has the layout it expects. So the program's
// thread-local storage is not scanned as a root. What then looks lost is memory that
// system libraries keep only through their thread-local storage (GLib's per-thread data,
// the dynamic loader's bookkeeping), and Debian's OpenXR loader keeps what it read of a
// runtime's manifest after the instance is gone, and OpenSSL (loaded with the HTTP client)
// keeps its per-thread state the same way, and so does SDL (its per-thread error text,
// set while the sound device is looked for): none of it is ours, and our own leaks are
// still reported.
extern "C" const char* __lsan_default_options() { return "use_tls=0"; }

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libopenxr_loader.so\n"
         "leak:libcrypto.so\n"
         "leak:libglib-2.0.so\n"
         "leak:libSDL2-2.0.so\n"
         "leak:add_to_global_resize\n"
         "leak:_dl_map_object_deps\n";
}
