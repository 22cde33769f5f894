/*
 * Turns an argument list into checked settings or one message saying what is wrong. Each option
 * name leads to a small function in a table that parses the value, tests its range and writes it
 * into a local StoreOptions. The loop stops at the first problem, and the settings are copied into
 * the result only after the last check, so a caller gets options or an error, never half-read
 * settings. Options may come in any order, and a repeated one overwrites the earlier value.
 */
#include "server/store_options.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <map>

namespace fp::store {
namespace {

// Succeeds only when the whole string is one number that fits T: "80" passes, while "80x" stops
// before the end and "" or an overflowing value sets ec. For "80x" out already holds 80, so a
// caller must not use it after false.
template <typename T>
bool readNumber(const std::string& s, T& out) {
  const char* end = s.data() + s.size();
  const auto [p, ec] = std::from_chars(s.data(), end, out);
  return ec == std::errc() && p == end;
}

}  // namespace

std::string storeUsage() {
  return "usage: fluchtpunkt-store [options]\n"
         "  --port N             port to listen on (default 8787; 0: any free port)\n"
         "  --bind ADDR          address to listen on (default 127.0.0.1)\n"
         "  --db DATABASE        sqlite:PATH, a plain PATH, or postgresql://user@host:port/db\n"
         "                       (default sqlite:store.sqlite)\n"
         "  --token T            ask every request for the header X-Store-Token: T\n"
         "  --cert F --key F     serve HTTPS with this certificate and private key (PEM)\n"
         "  --max-body BYTES     largest text a save may carry (default 1048576)\n"
         "  --rate-limit N       requests per minute and client address (default 600; 0: no limit)\n"
         "  --read-timeout S     seconds to wait for a request's data (default 5)\n"
         "  --write-timeout S    seconds to wait while sending an answer (default 5)\n"
         "  --threads N          requests served at once (default 8)\n"
         "  --help               this text\n";
}

ParsedStoreOptions parseStoreOptions(const std::vector<std::string>& args) {
  StoreOptions o;
  ParsedStoreOptions out;
  const auto fail = [&](std::string why) {
    out.error = std::move(why);
    return out;
  };
  // from_chars also reads "inf" and "nan", and NaN would slip past both range comparisons, hence
  // isfinite. The target is written only after the checks: "0.5" is stored, "0" and "3601" are
  // refused.
  const auto seconds = [](const std::string& v, double& into) {
    double d = 0;
    if (!readNumber(v, d) || !std::isfinite(d) || d <= 0 || d > 3600) return false;
    into = d;
    return true;
  };
  // Most entries store the value before testing it: "--port 70000" leaves 70000 in o, which is
  // harmless only because a false result ends the parse and discards o.
  const std::map<std::string, std::function<bool(const std::string&)>> withValue = {
      {"--port", [&](const std::string& v) { return readNumber(v, o.port) && o.port >= 0 && o.port <= 65535; }},
      {"--bind", [&](const std::string& v) { return !(o.bind = v).empty(); }},
      {"--db", [&](const std::string& v) { return !(o.db = v).empty(); }},
      {"--token", [&](const std::string& v) { return !(o.token = v).empty(); }},
      {"--cert", [&](const std::string& v) { return !(o.certFile = v).empty(); }},
      {"--key", [&](const std::string& v) { return !(o.keyFile = v).empty(); }},
      {"--max-body", [&](const std::string& v) { return readNumber(v, o.maxTextBytes) && o.maxTextBytes > 0; }},
      {"--rate-limit", [&](const std::string& v) { return readNumber(v, o.rateLimitPerMinute) && o.rateLimitPerMinute >= 0; }},
      {"--read-timeout", [&](const std::string& v) { return seconds(v, o.readTimeoutSeconds); }},
      {"--write-timeout", [&](const std::string& v) { return seconds(v, o.writeTimeoutSeconds); }},
      {"--threads", [&](const std::string& v) { return readNumber(v, o.threads) && o.threads >= 1 && o.threads <= 256; }},
  };
  for (size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> value;
    // Only the first '=' splits, so a value may contain more of them. "--token=" yields an empty
    // value rather than none, so the next argument is not consumed and the entry refuses it.
    if (const size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
    }
    if (name == "--help" || name == "-h") {
      o.help = true;
      continue;
    }
    const auto it = withValue.find(name);
    if (it == withValue.end()) return fail("unknown option " + name);
    if (!value) {
      if (i + 1 >= args.size()) return fail(name + " needs a value");
      value = args[++i];
    }
    if (!it->second(*value)) return fail("bad value for " + name + ": '" + *value + "'");
  }
  if (o.certFile.empty() != o.keyFile.empty()) return fail("--cert and --key go together");
  out.options = o;
  return out;
}

}  // namespace fp::store
