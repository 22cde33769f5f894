/*
 * Reads the argument list in one pass from left to right, stopping at the first error, and picks
 * the data and content folders from options, environment and fixed fallbacks. Fields set before an
 * error stay set, so the Options are complete only when no error comes back. When an option is
 * repeated, the last value wins.
 */
#include "app/options.h"
#include "platform/core/source_dir.h"

#include <charconv>
#include <cstdlib>

namespace fp::app {

namespace {
// The number must fill the whole string: "12" passes, while "12a", " 12", "+12" and the empty
// string fail, as does a value too large for T.
template <class T>
bool parseNumber(const std::string& s, T& out) {
  const char* b = s.data();
  const char* e = s.data() + s.size();
  auto [p, ec] = std::from_chars(b, e, out);
  return ec == std::errc() && p == e;
}
}  // namespace

// The defaults named here are plain text, so a changed default in Options must be changed here
// too.
std::string usageText() {
  return "usage: fluchtpunkt [options]\n"
         "  --scene NAME          start scene (default: main_menu, the course's menu)\n"
         "  --list-scenes         print the scenes and exit\n"
         "  --device MODE         xr, desktop, or touch (also called mobile: the same mode);\n"
         "                        default xr, desktop when no headset runtime is found\n"
         "  --lang en|de          language (else the stored preference)\n"
         "  --data-dir DIR        persistent data folder\n"
         "  --store URL           web text store base address (default http://127.0.0.1:8787/)\n"
         "  --headless            no window: render offscreen\n"
         "  --size WxH            window or offscreen size (default 1280x720)\n"
         "  --fixed-dt S          fixed frame time instead of the wall clock\n"
         "  --frames N            quit after N frames\n"
         "  --input-script FILE   play scripted input\n"
         "  --screenshot PATH     write the last frame as PNG on exit\n"
         "  --dump-state PATH     write the state as JSON on exit\n"
         "  --verbose             show the whole log on the console, not only warnings\n"
         "  --help                this text\n";
}

std::optional<OptionsError> parseOptions(const std::vector<std::string>& args, Options& o) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const int pos = static_cast<int>(i) + 1;
    // Takes the next argument and moves i past it, so the loop does not read it as an option. In
    // "--scene --headless" the scene counts as missing its value, but "-1" has a single dash and
    // is left to the option's own check.
    auto value = [&](std::string& v) -> std::optional<OptionsError> {
      if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0)
        return OptionsError{pos, "option " + a + " needs a value"};
      v = args[++i];
      return std::nullopt;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--list-scenes") {
      o.listScenes = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--verbose") {
      o.verbose = true;
    } else if (a == "--scene") {
      if (auto e = value(v)) return e;
      o.scene = v;
    } else if (a == "--device") {
      if (auto e = value(v)) return e;
      o.device = deviceTypeFromName(v);
      // The value sits one place after its option, hence pos + 1: in "--device foo" the option is
      // argument 1 and the error names argument 2.
      if (!o.device) return OptionsError{pos + 1, "unknown device '" + v + "' (xr, desktop, touch or mobile)"};
    } else if (a == "--lang") {
      if (auto e = value(v)) return e;
      o.language = languageFromCode(v);
      if (!o.language) return OptionsError{pos + 1, "unknown language '" + v + "' (en or de)"};
    } else if (a == "--data-dir") {
      if (auto e = value(v)) return e;
      o.dataDir = v;
    } else if (a == "--store") {
      if (auto e = value(v)) return e;
      if (v.rfind("http://", 0) != 0 && v.rfind("https://", 0) != 0)
        return OptionsError{pos + 1, "store address must start with http:// or https://"};
      if (v.back() != '/') v += '/';
      o.storeUrl = v;
    } else if (a == "--size") {
      if (auto e = value(v)) return e;
      const auto x = v.find('x');
      int w = 0, h = 0;
      // Splits at the first x, so 1280x720x2 fails because "720x2" is not wholly a number. The
      // fields are written only after both halves pass.
      if (x == std::string::npos || !parseNumber(v.substr(0, x), w) || !parseNumber(v.substr(x + 1), h) || w < 16 ||
          h < 16 || w > 16384 || h > 16384)
        return OptionsError{pos + 1, "size must be WxH, each 16..16384 (e.g. 1280x720)"};
      o.width = w;
      o.height = h;
    } else if (a == "--fixed-dt") {
      if (auto e = value(v)) return e;
      double d = 0;
      // Written as !(d > 0) so that NaN, which from_chars can read, is refused too; d <= 0 would
      // let it through.
      if (!parseNumber(v, d) || !(d > 0) || d > 1) return OptionsError{pos + 1, "fixed-dt must be seconds in (0, 1]"};
      o.fixedDt = d;
    } else if (a == "--frames") {
      if (auto e = value(v)) return e;
      long n = 0;
      // Zero is valid: the main loop then runs no frame.
      if (!parseNumber(v, n) || n < 0) return OptionsError{pos + 1, "frames must be a whole number >= 0"};
      o.frames = n;
    } else if (a == "--input-script") {
      if (auto e = value(v)) return e;
      o.inputScript = v;
    } else if (a == "--screenshot") {
      if (auto e = value(v)) return e;
      o.screenshot = v;
    } else if (a == "--dump-state") {
      if (auto e = value(v)) return e;
      o.dumpState = v;
    } else {
      return OptionsError{pos, "unknown option '" + a + "'"};
    }
  }
  return std::nullopt;
}

std::filesystem::path resolveDataDir(const Options& o) {
  if (o.dataDir) return *o.dataDir;
  // An empty variable counts as unset; otherwise the path would become relative to the current
  // folder.
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::filesystem::path(x) / "fluchtpunkt";
  if (const char* h = std::getenv("HOME"); h && *h) return std::filesystem::path(h) / ".local/share/fluchtpunkt";
  return std::filesystem::current_path() / ".fluchtpunkt";
}

std::filesystem::path resolveContentRoot() {
  // The variable's path is used as it stands, with no "content" added to it.
  if (const char* c = std::getenv("FLUCHTPUNKT_CONTENT"); c && *c) return c;
  return sourceDir() / "content";
}

}  // namespace fp::app
