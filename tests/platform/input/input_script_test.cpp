/*
 * Checks parseInputScript from both sides: lines it must accept, with the command variant, time
 * and line number they yield, and lines it must refuse, with the reason and line number it
 * reports. Two parameterised suites feed it one table row at a time. The plain tests below them
 * use whole scripts to check error collection, ordering by time, decoded values, empty input and
 * carriage returns, and a last suite checks where a comment cuts a click's node name. Each test
 * parses its own text, so no state passes between them.
 */
#include "platform/input/input_script.h"

#include <gtest/gtest.h>

namespace fp {
namespace {

struct GoodLine {
  const char* text;
  // The numbers follow the order of the variant's alternatives: 0 is a key, 1 a mouse move, 2 a
  // mouse button, 3 a scroll, 4 a touch, 5 an XR pose, 6 an XR press, 7 a click, 8 a screenshot, 9
  // a dump, 10 a quit and 11 typed text. An alternative inserted in the middle shifts the later
  // ones, and their rows must change with it.
  size_t variant;  // index into ScriptCommand::Action
  double time;
};

class GoodLines : public ::testing::TestWithParam<GoodLine> {};

TEST_P(GoodLines, Parse) {
  const auto& c = GetParam();
  auto r = parseInputScript(c.text);
  // This has to be an ASSERT, because the lines below dereference r.script. The first error is
  // read only when the list has one.
  ASSERT_TRUE(r.ok()) << c.text << ": " << (r.errors.empty() ? "" : r.errors[0].message());
  ASSERT_EQ(r.script->commands.size(), 1u);
  EXPECT_EQ(r.script->commands[0].action.index(), c.variant) << c.text;
  EXPECT_DOUBLE_EQ(r.script->commands[0].time, c.time);
  EXPECT_EQ(r.script->commands[0].line, 1);
}

// Besides covering each variant, the rows fix how lenient the grammar is: keywords and key names
// in upper or lower case, poses with or without the pos and rot prefixes, spaces before and inside
// parentheses, and names or paths that contain spaces. The typed text ends in a backslash and the
// letter n, two characters, so that command is still one line.
INSTANTIATE_TEST_SUITE_P(
    Script, GoodLines,
    ::testing::Values(GoodLine{"at 0 key down W", 0, 0}, GoodLine{"at 1.5 key up space", 0, 1.5},
                      GoodLine{"at 2 key down Ü", 0, 2}, GoodLine{"at 2 key down F12", 0, 2},
                      GoodLine{"at 2 key down Left", 0, 2}, GoodLine{"AT 2 KEY DOWN ESCAPE", 0, 2},
                      GoodLine{"at 2 key down PageUp", 0, 2}, GoodLine{"at 2 key up pagedown", 0, 2},
                      GoodLine{"at 0.25 mouse move 10 20.5", 1, 0.25}, GoodLine{"at 1 mouse down right", 2, 1},
                      GoodLine{"at 1 mouse up middle", 2, 1}, GoodLine{"at 1 mouse scroll -1", 3, 1},
                      GoodLine{"at 3 touch down 0 100 200", 4, 3}, GoodLine{"at 3 touch move 1 1 2", 4, 3},
                      GoodLine{"at 3 touch up 1 1 2", 4, 3},
                      GoodLine{"at 4 xr head POS(0,1.6,0) ROT(0,90,0)", 5, 4},
                      GoodLine{"at 4 xr left (0, 1, 0.3) (10, 0, 0)", 5, 4},
                      GoodLine{"at 4 xr right pos(0,1,0.3) rot(0,0,0)", 5, 4},
                      GoodLine{"at 5 xr left press trigger", 6, 5}, GoodLine{"at 5 xr right release grip", 6, 5},
                      GoodLine{"at 5 xr right press thumbstick(0,1)", 6, 5},
                      GoodLine{"at 5 xr right press thumbstick (1, 0)", 6, 5},
                      GoodLine{"at 5 xr left press thumbstickClick", 6, 5}, GoodLine{"at 6 click Canvas/Ok Button", 7, 6},
                      GoodLine{"at 7 screenshot out/a b.png", 8, 7}, GoodLine{"at 8 dump state.json", 9, 8},
                      GoodLine{"at 9 quit", 10, 9}, GoodLine{"  at 9 quit   # done", 10, 9},
                      GoodLine{"at 10 type Hier liegt der Fluchtpunkt\\n", 11, 10}));

struct BadLine {
  const char* text;
  const char* reason;  // a part of the reported reason
};

class BadLines : public ::testing::TestWithParam<BadLine> {};

TEST_P(BadLines, ReportedWithLineNumber) {
  const auto& c = GetParam();
  // A comment, a blank line and a valid command come first, so the tested line is number 4. That
  // only holds if skipped lines are counted too.
  const std::string text = std::string("# header\n\nat 0 quit\n") + c.text + "\n";
  auto r = parseInputScript(text);
  ASSERT_FALSE(r.ok()) << c.text;
  // One bad line gives one error; a fault early in the line must not cause follow-up errors about
  // the rest of it.
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_EQ(r.errors[0].line, 4);
  EXPECT_NE(r.errors[0].reason.find(c.reason), std::string::npos) << r.errors[0].reason;
  // With a start position of 0, rfind can match only at the very beginning, so this is a prefix
  // test.
  EXPECT_EQ(r.errors[0].message().rfind("line 4: ", 0), 0u);
}

// The word nan has its own row because standard number parsing accepts it, and a NaN time has no
// place in an order by time. Other rows make sure that left-over words are refused and that a
// command followed only by spaces counts as having no argument.
INSTANTIATE_TEST_SUITE_P(
    Script, BadLines,
    ::testing::Values(BadLine{"key down W", "expected 'at T'"}, BadLine{"at x key down W", "bad time 'x'"},
                      BadLine{"at -1 quit", "negative"}, BadLine{"at nan quit", "bad time"},
                      BadLine{"at 1.2.3 quit", "bad time"}, BadLine{"at", "missing time"},
                      BadLine{"at 1", "missing command"}, BadLine{"at 1 jump", "unknown command 'jump'"},
                      BadLine{"at 1 key press W", "expected down or up"}, BadLine{"at 1 key down", "missing key name"},
                      BadLine{"at 1 key down Foo", "unknown key 'Foo'"}, BadLine{"at 1 key down W X", "unexpected 'X'"},
                      BadLine{"at 1 mouse move 10", "missing y"}, BadLine{"at 1 mouse move 10 y", "bad y 'y'"},
                      BadLine{"at 1 mouse down thumb", "unknown mouse button"},
                      BadLine{"at 1 mouse wiggle", "unknown mouse action"},
                      BadLine{"at 1 mouse scroll", "missing scroll amount"},
                      BadLine{"at 1 touch down 0 1", "missing y"}, BadLine{"at 1 touch down a 1 2", "bad touch id"},
                      BadLine{"at 1 touch tap 0 1 2", "unknown touch action"},
                      BadLine{"at 1 xr foot (0,0,0) (0,0,0)", "unknown xr device"},
                      BadLine{"at 1 xr head (0,0) (0,0,0)", "position needs 3 numbers"},
                      BadLine{"at 1 xr head (0,0,0)", "missing rotation"},
                      BadLine{"at 1 xr head (0,a,0) (0,0,0)", "bad position 'a'"},
                      BadLine{"at 1 xr head press trigger", "no controls"},
                      BadLine{"at 1 xr left press", "missing xr control"},
                      BadLine{"at 1 xr left press bumper", "unknown xr control 'bumper'"},
                      BadLine{"at 1 xr left press trigger(0,1)", "only thumbstick"},
                      BadLine{"at 1 xr left press thumbstick(0)", "needs 2 numbers"},
                      BadLine{"at 1 click", "missing node name"}, BadLine{"at 1 screenshot", "missing path"},
                      BadLine{"at 1 dump   ", "missing path"}, BadLine{"at 1 type  ", "missing text"}, BadLine{"at 1 quit now", "unexpected 'now'"}));

TEST(InputScript, EveryBadLineIsReported) {
  auto r = parseInputScript("at 1 quit\nat x quit\n# fine\nat 2 fly\nat 3 quit\n");
  ASSERT_FALSE(r.ok());
  ASSERT_EQ(r.errors.size(), 2u);
  EXPECT_EQ(r.errors[0].line, 2);
  EXPECT_EQ(r.errors[1].line, 4);
}

TEST(InputScript, SortedStablyByTime) {
  auto r = parseInputScript("at 2 key down A\nat 1 key down B\nat 2 key up A\nat 0 quit");
  ASSERT_TRUE(r.ok());
  const auto& cmds = r.script->commands;
  ASSERT_EQ(cmds.size(), 4u);
  EXPECT_EQ(cmds[0].line, 4);
  EXPECT_EQ(cmds[1].line, 2);
  EXPECT_EQ(cmds[2].line, 1);  // the two at 2 keep their order
  EXPECT_EQ(cmds[3].line, 3);
}

TEST(InputScript, Values) {
  // All times are 0, so the stable sort keeps the written order and c[0] to c[7] match the lines
  // from top to bottom.
  auto r = parseInputScript(
      "at 0 key down Ü\n"
      "at 0 key down w\n"
      "at 0 mouse move 12 34\n"
      "at 0 touch up 3 5 6\n"
      "at 0 xr left pos(1, 2, 3) rot(0, 90, 0)\n"
      "at 0 xr right press thumbstick(-1,0)\n"
      "at 0 xr right press thumbstick\n"
      "at 0 click  Menu Root/Help Button  \n");
  ASSERT_TRUE(r.ok());
  const auto& c = r.script->commands;
  // std::get throws on the wrong alternative, so each of these reads also checks the command's
  // type.
  auto k0 = std::get<script::KeyPress>(c[0].action);
  // A key without a Key constant is kept as a character, folded to lower case: the script says Ü
  // and the command holds ü.
  EXPECT_EQ(k0.key.character, U'ü');
  EXPECT_TRUE(k0.down);
  EXPECT_EQ(std::get<script::KeyPress>(c[1].action).key.key, Key::W);
  EXPECT_EQ(std::get<script::MouseMove>(c[2].action).position, Vec2(12, 34));
  auto t = std::get<script::Touch>(c[3].action);
  EXPECT_EQ(t.action, script::TouchAction::Up);
  EXPECT_EQ(t.id, 3);
  auto p = std::get<script::XrPose>(c[4].action);
  EXPECT_EQ(p.target, script::XrTarget::Left);
  EXPECT_EQ(p.position, Vec3(1, 2, 3));
  EXPECT_EQ(p.eulerDegrees, Vec3(0, 90, 0));
  auto s = std::get<script::XrPress>(c[5].action);
  EXPECT_EQ(s.hand, XrHand::Right);
  EXPECT_EQ(s.control, XrControl::Thumbstick);
  ASSERT_TRUE(s.stick);
  EXPECT_EQ(*s.stick, Vec2(-1, 0));
  // Without parentheses the stick stays unset, which is different from a stick at (0, 0).
  EXPECT_FALSE(std::get<script::XrPress>(c[6].action).stick);
  // Spaces around the name are trimmed, while those inside it and the slash are kept.
  EXPECT_EQ(std::get<script::Click>(c[7].action).node, "Menu Root/Help Button");
}

// A script without commands is valid, not an error. The last line holds a well-formed command
// behind a '#', which must not run.
TEST(InputScript, EmptyAndCommentOnly) {
  EXPECT_TRUE(parseInputScript("").ok());
  auto r = parseInputScript("# nothing\n\n   \n# at 1 quit\r\n");
  ASSERT_TRUE(r.ok());
  EXPECT_TRUE(r.script->commands.empty());
}

TEST(InputScript, WindowsLineEndings) {
  // If the carriage return stayed on the line, the key name would no longer be a plain A and the
  // first command would be refused.
  auto r = parseInputScript("at 1 key down A\r\nat 2 quit\r\n");
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.script->commands.size(), 2u);
}

}  // namespace
}  // namespace fp

namespace fp {
namespace {

struct CommentCase {
  const char* line;
  const char* node;  // the click's node name, or nullptr when the line is refused
};

class ClickComments : public ::testing::TestWithParam<CommentCase> {};

// A '#' in a node name stays; one after white space (a carriage return too) starts a comment,
// also when the name has a '#' of its own before it.
TEST_P(ClickComments, CutWhereACommentStarts) {
  auto r = parseInputScript(GetParam().line);
  // In these rows the comment swallows the whole name, so what remains is a click without a node,
  // which is an error.
  if (!GetParam().node) {
    EXPECT_FALSE(r.ok()) << GetParam().line;
    return;
  }
  ASSERT_TRUE(r.ok()) << GetParam().line;
  // Using at() makes an empty command list throw and fail the test instead of reading past the
  // end.
  EXPECT_EQ(std::get<script::Click>(r.script->commands.at(0).action).node, GetParam().node);
}

INSTANTIATE_TEST_SUITE_P(Lines, ClickComments,
                         ::testing::Values(CommentCase{"at 1 click A#B", "A#B"}, CommentCase{"at 1 click A #B", "A"},
                                           CommentCase{"at 1 click A\t# B", "A"}, CommentCase{"at 1 click A#B #c", "A#B"},
                                           CommentCase{"at 1 click\r#B", nullptr}, CommentCase{"at 1 click A\r#B", "A"},
                                           CommentCase{"at 1 click #B", nullptr}));

}  // namespace
}  // namespace fp
