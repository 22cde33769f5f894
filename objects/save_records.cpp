/*
 * Writes and reads the JSON text of save slots and of the per-object values inside them. Writer
 * appends to one string and remembers whether a number was not finite; finish then yields the text
 * or nothing. For reading, the text is parsed into a FloatJson tree, and Reader takes members from
 * it through checked getters, keeping the first failure with its path. A scene nests JSON in JSON:
 * each record holds its values as a string, which parseScene parses again into out.values, index
 * for index with scene.objects.
 */
#include "objects/save_records.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <map>

#include <nlohmann/json.hpp>

#include "course/types.h"

namespace fp {

namespace {

// JSON whose numbers are read straight into floats, so a float's text reads back as
// exactly that float (no detour through double and a second rounding).
using FloatJson = nlohmann::basic_json<std::map, std::vector, std::string, bool, std::int64_t, std::uint64_t, float>;

// ---------------------------------------------------------------- writing

class Writer {
 public:
  Writer(std::string& out, std::string* problem) : out_(out), problem_(problem) {}
  bool ok() const { return ok_; }
  void atRecord(long i) { record_ = i; }

  // raw and key append without escaping, so they suit fixed syntax and member names; text that may
  // hold quotes or control characters belongs in string().
  void raw(std::string_view s) { out_.append(s); }
  void key(std::string_view k) {
    out_.push_back('"');
    out_.append(k);
    out_.append("\":");
  }
  // JSON has no spelling for NaN or infinity. A 0 keeps the syntax whole while the writer is
  // marked as failed, and finish then withholds the text, so the 0 is not saved.
  void number(std::string_view field, float v) {
    if (!std::isfinite(v)) {
      fail(field);
      out_.push_back('0');
      return;
    }
    appendFloat(out_, v);
  }
  void boolean(bool b) { out_.append(b ? "true" : "false"); }
  void vec3(std::string_view field, const Vec3& v) { members(field, "xyz", {v.x, v.y, v.z}); }
  void quat(std::string_view field, const Quat& q) { members(field, "xyzw", {q.x, q.y, q.z, q.w}); }
  void color(std::string_view field, const Color& c) { members(field, "rgba", {c.r, c.g, c.b, c.a}); }
  void string(std::string_view s) {
    out_.push_back('"');
    for (char ch : s) {
      // Where char is signed, the bytes of a UTF-8 sequence are negative and would pass the test
      // for control characters below.
      const auto c = static_cast<unsigned char>(ch);
      switch (c) {
        case '"': out_.append("\\\""); break;
        case '\\': out_.append("\\\\"); break;
        case '\n': out_.append("\\n"); break;
        case '\r': out_.append("\\r"); break;
        case '\t': out_.append("\\t"); break;
        case '\b': out_.append("\\b"); break;
        case '\f': out_.append("\\f"); break;
        default:
          if (c < 0x20) {
            static constexpr char hex[] = "0123456789abcdef";
            out_.append("\\u00");
            out_.push_back(hex[c >> 4]);
            out_.push_back(hex[c & 15]);
          } else {
            out_.push_back(ch);
          }
      }
    }
    out_.push_back('"');
  }

 private:
  // {"x":..,"y":..}: one single-letter member per name, in order.
  void members(std::string_view field, std::string_view names, std::initializer_list<float> values) {
    out_.push_back('{');
    // Steps through names alongside values, so names must have at least as many letters as there
    // are numbers.
    size_t i = 0;
    for (float v : values) {
      if (i) out_.push_back(',');
      const char key[] = {'"', names[i++], '"', ':'};
      out_.append(key, sizeof key);
      number(field, v);
    }
    out_.push_back('}');
  }
  void fail(std::string_view field) {
    // Only the first failure is described. A bad position in record 3 reads "objects/3/position is
    // not a finite number".
    if (ok_ && problem_) {
      // Labels of scene records are made only now, when they are needed.
      *problem_ = record_ >= 0 ? "objects/" + std::to_string(record_) + "/" + std::string(field) : std::string(field);
      *problem_ += " is not a finite number";
    }
    ok_ = false;
  }
  std::string& out_;
  std::string* problem_;
  bool ok_ = true;
  long record_ = -1;  // the scene record being written, for problem labels
};

// Leaves the object open: the caller adds further members, each after a comma, and then the
// closing brace.
void writeBase(Writer& w, const ObjectsValues& v) {
  w.raw("{");
  w.key("color");
  w.color("color", v.color);
  w.raw(",");
  w.key("useGravity");
  w.boolean(v.useGravity);
  w.raw(",");
  w.key("isLocked");
  w.boolean(v.isLocked);
}

// Moves the text out of the caller's buffer, so it has to be the last step.
std::optional<std::string> finish(std::string& out, const Writer& w) {
  if (!w.ok()) return std::nullopt;
  return std::move(out);
}

// ---------------------------------------------------------------- reading

class Reader {
 public:
  explicit Reader(std::string* error) : error_(error) {}
  bool failed() const { return failed_; }

  // Keeps the first message, which names the original cause, and returns false so that a getter
  // can end with "return fail(...)".
  bool fail(const std::string& where, const std::string& why) {
    if (!failed_ && error_) *error_ = where.empty() ? why : where + ": " + why;
    failed_ = true;
    return false;
  }

  // The pointer refers into the parsed tree and is valid only as long as that tree. On nullptr the
  // failure is already recorded, so callers just return.
  const FloatJson* member(const FloatJson& obj, const char* name, const std::string& where) {
    if (!obj.is_object()) {
      fail(where, "not an object");
      return nullptr;
    }
    auto it = obj.find(name);
    if (it == obj.end()) {
      fail(where, std::string("missing \"") + name + "\"");
      return nullptr;
    }
    return &*it;
  }

  bool number(const FloatJson& obj, const char* name, const std::string& where, float& out) {
    const FloatJson* j = member(obj, name, where);
    if (!j) return false;
    if (!j->is_number()) return fail(where + "/" + name, "not a number");
    const float v = j->get<float>();
    if (!std::isfinite(v)) return fail(where + "/" + name, "not a finite number");
    out = v;
    return true;
  }

  bool boolean(const FloatJson& obj, const char* name, const std::string& where, bool& out) {
    const FloatJson* j = member(obj, name, where);
    if (!j) return false;
    if (!j->is_boolean()) return fail(where + "/" + name, "not true or false");
    out = j->get<bool>();
    return true;
  }

  bool vec3(const FloatJson& obj, const char* name, const std::string& where, Vec3& out) {
    const FloatJson* j = member(obj, name, where);
    if (!j) return false;
    const std::string at = where + "/" + name;
    return vec3Value(*j, at, out);
  }

  // Components are stored one by one, so a bad y leaves the new x in out. The callers therefore
  // drop the whole result on failure.
  bool vec3Value(const FloatJson& j, const std::string& at, Vec3& out) {
    if (!j.is_object()) return fail(at, "not a vector");
    return number(j, "x", at, out.x) && number(j, "y", at, out.y) && number(j, "z", at, out.z);
  }

  bool quat(const FloatJson& obj, const char* name, const std::string& where, Quat& out) {
    const FloatJson* j = member(obj, name, where);
    if (!j) return false;
    const std::string at = where + "/" + name;
    if (!j->is_object()) return fail(at, "not a rotation");
    Quat q;
    if (!(number(*j, "x", at, q.x) && number(*j, "y", at, q.y) && number(*j, "z", at, q.z) &&
          number(*j, "w", at, q.w)))
      return false;
    const float len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    // The components are finite here, but their squares can overflow: 1e20 squared exceeds the
    // float range and makes the length infinite. A length near zero gives no direction to
    // normalise.
    if (!(len > 1e-6f) || !std::isfinite(len)) return fail(at, "not a rotation (zero length)");
    // Stored rotations are unit length up to the printed digits; keep them exact when
    // they already are, so a rotation read back equals the one written.
    out = std::abs(len - 1) < 1e-4f ? q : q / len;
    return true;
  }

  bool color(const FloatJson& obj, const char* name, const std::string& where, Color& out) {
    const FloatJson* j = member(obj, name, where);
    if (!j) return false;
    const std::string at = where + "/" + name;
    if (!j->is_object()) return fail(at, "not a colour");
    return number(*j, "r", at, out.r) && number(*j, "g", at, out.g) && number(*j, "b", at, out.b) &&
           number(*j, "a", at, out.a);
  }

 private:
  std::string* error_;
  bool failed_ = false;
};

std::optional<FloatJson> parseText(std::string_view text, std::string* error) {
  try {
    return FloatJson::parse(text.begin(), text.end());
  } catch (const FloatJson::exception& e) {
    // Syntax errors and numbers beyond the float range (which would read as infinite).
    if (error) *error = std::string("not valid JSON (") + e.what() + ")";
  }
  return std::nullopt;
}

// Members it does not ask for are ignored, so a figure that is not a line ends with an empty point
// list even if its text carries linePositions.
bool readValues(Reader& r, const FloatJson& j, bool isLine, const std::string& where, LineValues& out) {
  if (!j.is_object()) return r.fail(where, "not an object");
  if (!(r.color(j, "color", where, out.color) && r.boolean(j, "useGravity", where, out.useGravity) &&
        r.boolean(j, "isLocked", where, out.isLocked)))
    return false;
  out.linePositions.clear();
  if (!isLine) return true;
  const FloatJson* list = r.member(j, "linePositions", where);
  if (!list) return false;
  if (!list->is_array()) return r.fail(where + "/linePositions", "not a list");
  out.linePositions.resize(list->size());
  for (size_t i = 0; i < list->size(); ++i)
    if (!r.vec3Value((*list)[i], where + "/linePositions/" + std::to_string(i), out.linePositions[i])) return false;
  return true;
}

}  // namespace

// ---------------------------------------------------------------- public

void appendFloat(std::string& out, float v) {
  char buf[32];
  // Without a precision, to_chars writes the shortest text that reads back as the same float,
  // which fits easily in 32 characters: 0.1f gives 0.1. v must be finite; Writer::number checks
  // that before calling.
  const auto res = std::to_chars(buf, buf + sizeof buf, v);
  const std::string_view s(buf, static_cast<size_t>(res.ptr - buf));
  out.append(s);
  // Whole numbers keep a decimal point ("1.0"), as floats are written everywhere.
  if (s.find_first_of(".e") == std::string_view::npos) out.append(".0");
}

std::optional<std::string> toJson(const ObjectsValues& v, std::string* problem) {
  std::string out;
  out.reserve(80);
  Writer w(out, problem);
  writeBase(w, v);
  w.raw("}");
  return finish(out, w);
}

std::optional<std::string> toJson(const LineValues& v, std::string* problem) {
  std::string out;
  out.reserve(100 + v.linePositions.size() * 40);
  Writer w(out, problem);
  writeBase(w, v);
  w.raw(",");
  w.key("linePositions");
  w.raw("[");
  for (size_t i = 0; i < v.linePositions.size(); ++i) {
    if (i) w.raw(",");
    w.vec3("linePositions", v.linePositions[i]);
  }
  w.raw("]}");
  return finish(out, w);
}

std::optional<std::string> toJson(const CameraValues& v, std::string* problem) {
  std::string out;
  Writer w(out, problem);
  writeBase(w, v);
  w.raw(",");
  w.key("isOrthographic");
  w.boolean(v.isOrthographic);
  w.raw(",");
  w.key("fieldOfView");
  w.number("fieldOfView", v.fieldOfView);
  w.raw(",");
  w.key("orthographicSize");
  w.number("orthographicSize", v.orthographicSize);
  w.raw("}");
  return finish(out, w);
}

std::optional<std::string> toJson(const MyScene& s, std::string* problem) {
  std::string out;
  size_t guess = 120;
  // Only a capacity hint. The nested text counts double because escaping puts a backslash before
  // each of its quotes.
  for (const auto& o : s.objects) guess += 260 + o.objectsValuesString.size() * 2;
  out.reserve(guess);
  Writer w(out, problem);
  w.raw("{");
  w.key("objects");
  w.raw("[");
  // Stops after the first record with a bad number, as finish will drop the text anyway.
  for (size_t i = 0; i < s.objects.size() && w.ok(); ++i) {
    const SceneObject& o = s.objects[i];
    if (i) w.raw(",");
    w.atRecord(static_cast<long>(i));
    char number[24];
    w.raw("{");
    w.key("geometryType");
    // The kind is saved as its number, so reordering GeometryType would change the meaning of
    // existing slots.
    auto r = std::to_chars(number, number + sizeof number, static_cast<int>(o.geometryType));
    w.raw(std::string_view(number, static_cast<size_t>(r.ptr - number)));
    w.raw(",");
    w.key("position");
    w.vec3("position", o.position);
    w.raw(",");
    w.key("scale");
    w.vec3("scale", o.scale);
    w.raw(",");
    w.key("rotation");
    w.quat("rotation", o.rotation);
    w.raw(",");
    w.key("objectInScene");
    w.raw("{\"id\":");
    r = std::to_chars(number, number + sizeof number, o.objectInSceneId);
    w.raw(std::string_view(number, static_cast<size_t>(r.ptr - number)));
    w.raw("}");
    w.raw(",");
    w.key("objectsValuesString");
    // The values are already JSON text, so their quotes are escaped here and parseScene needs a
    // second parse to get at them.
    w.string(o.objectsValuesString);
    w.raw("}");
  }
  // Without this reset, a bad PlayerPos would be reported as a field of the last record.
  w.atRecord(-1);
  w.raw("],");
  w.key("PlayerPos");
  w.vec3("PlayerPos", s.PlayerPos);
  w.raw(",");
  w.key("PlayerRotation");
  w.quat("PlayerRotation", s.PlayerRotation);
  w.raw("}");
  return finish(out, w);
}

// Looks at the pose and scale only; colour and line points are already text in the record, and
// toJson refuses those that are not finite.
std::optional<std::string> nonFiniteField(const SceneObject& o) {
  // A broken turn or scale spoils the world position too: name the cause first.
  if (!isFinite(o.rotation)) return std::string("rotation");
  if (!isFinite(o.scale)) return std::string("scale");
  if (!isFinite(o.position)) return std::string("position");
  return std::nullopt;
}

std::optional<LineValues> parseValues(std::string_view text, bool isLine, std::string* error) {
  auto j = parseText(text, error);
  if (!j) return std::nullopt;
  Reader r(error);
  LineValues v;
  // With an empty starting path, a string in place of the red value is reported as "/color/r: not
  // a number".
  if (!readValues(r, *j, isLine, "", v)) return std::nullopt;
  return v;
}

std::optional<ParsedScene> parseScene(std::string_view text, std::string* error) {
  if (text.empty()) {
    if (error) *error = "the slot is empty";
    return std::nullopt;
  }
  auto j = parseText(text, error);
  if (!j) return std::nullopt;
  Reader r(error);
  if (!j->is_object()) {
    r.fail("", "not a scene (expected an object)");
    return std::nullopt;
  }
  ParsedScene out;
  const FloatJson* list = r.member(*j, "objects", "");
  if (!list) return std::nullopt;
  if (!list->is_array()) {
    r.fail("objects", "not a list");
    return std::nullopt;
  }
  if (!r.vec3(*j, "PlayerPos", "", out.scene.PlayerPos) || !r.quat(*j, "PlayerRotation", "", out.scene.PlayerRotation))
    return std::nullopt;

  // Both lists get their full size first, so index i means the same record in each.
  out.scene.objects.resize(list->size());
  out.values.resize(list->size());
  for (size_t i = 0; i < list->size(); ++i) {
    const FloatJson& rec = (*list)[i];
    const std::string at = "objects/" + std::to_string(i);
    SceneObject& o = out.scene.objects[i];
    if (!rec.is_object()) {
      r.fail(at, "not an object");
      return std::nullopt;
    }
    const FloatJson* kind = r.member(rec, "geometryType", at);
    if (!kind) return std::nullopt;
    float kindNumber = -1;
    if (kind->is_number()) kindNumber = kind->get<float>();
    // The kind is checked as a float before the cast to int: 2.0 passes as 2, 2.5 differs from its
    // floor, -1 fails the lower bound and kGeometryTypeCount itself fails the upper one.
    if (!kind->is_number() || kindNumber != std::floor(kindNumber) || !(kindNumber >= 0) ||
        !(kindNumber < static_cast<float>(kGeometryTypeCount))) {
      r.fail(at + "/geometryType", "not a kind from 0 to " + std::to_string(kGeometryTypeCount - 1));
      return std::nullopt;
    }
    o.geometryType = static_cast<GeometryType>(static_cast<int>(kindNumber));
    if (!r.vec3(rec, "position", at, o.position) || !r.vec3(rec, "scale", at, o.scale) ||
        !r.quat(rec, "rotation", at, o.rotation))
      return std::nullopt;
    const FloatJson* valuesText = r.member(rec, "objectsValuesString", at);
    if (!valuesText) return std::nullopt;
    if (!valuesText->is_string()) {
      r.fail(at + "/objectsValuesString", "not a string");
      return std::nullopt;
    }
    o.objectsValuesString = valuesText->get<std::string>();
    // The parser's message is caught in a local string so that fail can put the record's path in
    // front; written straight to error, it would not say which record was bad.
    std::string inner;
    auto values = parseText(o.objectsValuesString, &inner);
    if (!values) {
      r.fail(at + "/objectsValuesString", inner);
      return std::nullopt;
    }
    // The record's kind, not the text, decides whether linePositions is required. One bad record
    // rejects the whole scene.
    if (!readValues(r, *values, o.geometryType == GeometryType::Line3D, at + "/objectsValuesString", out.values[i]))
      return std::nullopt;
  }
  return out;
}

}  // namespace fp
