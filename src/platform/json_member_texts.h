#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zembo {

// Members of a JSON object kept as text rather than as values: every key
// (its UTF-8 bytes) and the JSON text of its value lie in one buffer, in
// the order of their keys' bytes, with twelve bytes of bookkeeping each.
// Many small members (a settings file of a hundred thousand keys the
// program never reads) then take hardly more room than their text, where
// a value each would take several times as much; a value is made from its
// text only when it is read. Each member carries one flag of its owner's.
// For objects of less than 1 GiB of text.
class JsonMemberTexts {
    struct Entry {
        std::uint32_t at = 0;  // where the key's bytes begin; its value's text follows them
        std::uint32_t keyBytes = 0;
        std::uint32_t valueBytes : 30 = 0;
        std::uint32_t flag : 1 = 0;
        std::uint32_t dropped : 1 = 0;  // only while building: the key has no member
    };

public:
    struct Member {
        std::string_view key;
        std::string_view value;
        bool flag = false;
    };

    // Takes members in any order, the way a file lists them: a later member
    // of a key takes the place of an earlier one, and a key dropped after
    // its members has none.
    class Builder {
    public:
        void add(std::string_view key, std::string_view value, bool flag);
        void drop(std::string_view key);
        JsonMemberTexts finish() &&;

    private:
        void append(std::string_view key, std::string_view value, bool flag, bool dropped);

        std::string text_;
        std::vector<Entry> entries_;
    };

    bool empty() const { return entries_.empty(); }
    std::size_t size() const { return entries_.size(); }
    // The member at an index, in the order of the keys' bytes.
    Member at(std::size_t index) const { return memberOf(entries_[index]); }
    std::optional<Member> find(std::string_view key) const;
    bool erase(std::string_view key);
    // Removes every member whose key starts with the prefix; their keys.
    std::vector<std::string> eraseWithPrefix(std::string_view prefix);
    // Removes every member the test picks; how many went.
    std::size_t eraseIf(const std::function<bool(const Member&)>& picked);

private:
    std::string_view keyOf(const Entry& entry) const { return {text_.data() + entry.at, entry.keyBytes}; }
    Member memberOf(const Entry& entry) const;
    std::vector<Entry>::const_iterator lowerBound(std::string_view key) const;
    // After removals: the buffer is made anew once less than half of it is used.
    void forget(std::size_t bytes);
    // Makes the buffer anew with only what the members use.
    void compact();

    std::string text_;
    std::vector<Entry> entries_;
    std::size_t unusedBytes_ = 0;
};

}  // namespace zembo
