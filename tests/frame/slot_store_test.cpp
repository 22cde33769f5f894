/*
 * Checks that numbered save slots are kept as texts under "save_" keys in a preference store, and
 * that bad numbers or a lacking store are reported in the log. The store and the slots share one
 * log, so a test can compare a slot with its key and count messages. The name passed to each slot
 * call begins the message.
 */
#include "frame/slot_store.h"

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/core/prefs.h"

namespace fp {
namespace {

class Slots : public ::testing::Test {
 protected:
  void SetUp() override { log.setEcho(false); }
  // Members are built in this order, and each later one needs those before it.
  Log log;
  PreferenceStore prefs{":memory:", log};
  SlotStore slots{&prefs, log};
};

TEST_F(Slots, NineSlotsUnderTheirKeysAndAnEmptyTextIsAnEmptySlot) {
  for (int i : {0, 8}) {
    EXPECT_FALSE(slots.filled(i, "t")) << i;
    ASSERT_TRUE(slots.write(i, "scene " + std::to_string(i), "t")) << i;
    EXPECT_EQ(prefs.getString("save_" + std::to_string(i)), "scene " + std::to_string(i));
    EXPECT_EQ(slots.read(i, "t"), "scene " + std::to_string(i));
    EXPECT_TRUE(slots.filled(i, "t"));
    ASSERT_TRUE(slots.write(i, "", "t"));
    EXPECT_FALSE(slots.filled(i, "t"));
  }
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(Slots, NumbersOutsideTheRangeAreRefusedByNameWithoutTouchingTheStore) {
  for (int i : {-1, 9, 1000}) {
    log.clear();
    const std::string message = "Who: no save slot " + std::to_string(i) + " (slots are 0 to 8)";
    EXPECT_FALSE(slots.write(i, "x", "Who")) << i;
    EXPECT_EQ(log.count(message), 1u) << i;
    EXPECT_EQ(slots.read(i, "Who"), "");
    EXPECT_FALSE(slots.filled(i, "Who"));
    // write, read and filled each log the refusal once, giving three since the clear.
    EXPECT_EQ(log.count(message), 3u) << i;
    EXPECT_FALSE(prefs.hasKey("save_" + std::to_string(i)));
  }
}

TEST_F(Slots, WithoutAStoreSlotsReadEmptyAndWritesFailLoudly) {
  SlotStore none(nullptr, log);
  EXPECT_FALSE(none.write(3, "x", "Who"));
  EXPECT_TRUE(log.contains("Who: slot 3 could not be written; it keeps what it held"));
  EXPECT_EQ(none.read(3, "Who"), "");
}

}  // namespace
}  // namespace fp
