#include "platform/json_member_texts.h"

#include <gtest/gtest.h>
#include <map>
#include <string>

namespace zembo {
namespace {

// Every member, in order, as key -> (value, flag).
std::map<std::string, std::pair<std::string, bool>> contents(const JsonMemberTexts& members) {
    std::map<std::string, std::pair<std::string, bool>> out;
    std::string previous;
    for (std::size_t i = 0; i < members.size(); ++i) {
        const JsonMemberTexts::Member member = members.at(i);
        EXPECT_TRUE(i == 0 || previous < member.key) << "out of order at " << member.key;
        previous = std::string(member.key);
        out[previous] = {std::string(member.value), member.flag};
    }
    return out;
}

// Members given out of order and more than once keep the last of each key,
// and stay whole however many of the others go and however often their
// buffer is made anew.
TEST(JsonMemberTextsTest, TheLastMemberOfEachKeyStaysWholeThroughRemovals) {
    JsonMemberTexts::Builder builder;
    std::map<std::string, std::pair<std::string, bool>> expected;
    for (int i = 999; i >= 0; --i) {
        const std::string key = "key." + std::to_string(i);
        builder.add(key, "\"first\"", false);
        builder.add(key, "[" + std::to_string(i) + "]", i % 2 == 0);
        expected[key] = {"[" + std::to_string(i) + "]", i % 2 == 0};
    }
    builder.drop("key.7");
    builder.add("dropped", "1", true);
    builder.drop("dropped");
    builder.drop("never");
    expected.erase("key.7");
    JsonMemberTexts members = std::move(builder).finish();
    EXPECT_EQ(contents(members), expected);
    ASSERT_TRUE(members.find("key.12"));
    EXPECT_EQ(members.find("key.12")->value, "[12]");
    EXPECT_FALSE(members.find("key.7"));
    EXPECT_FALSE(members.find("key."));

    // One by one, by prefix and by a test: most go, the rest keep their text.
    EXPECT_TRUE(members.erase("key.12"));
    EXPECT_FALSE(members.erase("key.12"));
    expected.erase("key.12");
    const std::vector<std::string> gone = members.eraseWithPrefix("key.1");
    EXPECT_EQ(gone.size(), 110u);  // key.1, key.10-19 but key.12, key.100-199
    for (const std::string& key : gone) {
        EXPECT_EQ(expected.erase(key), 1u) << key;
    }
    EXPECT_EQ(contents(members), expected);
    const std::size_t removed =
        members.eraseIf([](const JsonMemberTexts::Member& member) { return !member.key.ends_with("5"); });
    std::erase_if(expected, [](const auto& entry) { return !entry.first.ends_with("5"); });
    EXPECT_EQ(removed + expected.size(), 888u);
    EXPECT_EQ(contents(members), expected);
    members.eraseIf([](const JsonMemberTexts::Member&) { return true; });
    EXPECT_TRUE(members.empty());
}

}  // namespace
}  // namespace zembo
