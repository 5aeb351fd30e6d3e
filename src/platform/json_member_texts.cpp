/*
 * Stores JSON object members as raw key and value text in one string buffer, with a sorted vector
 * of fixed-size entries giving each member's offset and lengths. Builder appends members in file
 * order; finish() sorts them, keeps the last member per key and removes dropped keys. Lookups then
 * binary-search the entries. Removals leave dead bytes in the buffer until forget() decides to
 * compact it.
 */
#include "platform/json_member_texts.h"

#include <algorithm>
#include <utility>

namespace zembo {

void JsonMemberTexts::Builder::append(std::string_view key, std::string_view value, bool flag, bool dropped) {
    Entry entry;
    // The offset is taken before appending, so the key's bytes start at it and the value's bytes
    // follow directly after.
    entry.at = static_cast<std::uint32_t>(text_.size());
    entry.keyBytes = static_cast<std::uint32_t>(key.size());
    entry.valueBytes = static_cast<std::uint32_t>(value.size());
    entry.flag = flag ? 1 : 0;
    entry.dropped = dropped ? 1 : 0;
    text_.append(key);
    text_.append(value);
    entries_.push_back(entry);
}

void JsonMemberTexts::Builder::add(std::string_view key, std::string_view value, bool flag) {
    append(key, value, flag, false);
}

// A drop is recorded as a member with an empty value and the dropped bit set. Its key bytes stay
// in the buffer until finish() compacts it.
void JsonMemberTexts::Builder::drop(std::string_view key) { append(key, {}, false, true); }

JsonMemberTexts JsonMemberTexts::Builder::finish() && {
    JsonMemberTexts built;
    built.text_ = std::move(text_);
    std::vector<Entry>& entries = built.entries_;
    entries = std::move(entries_);
    const auto keyLess = [&built](const Entry& a, const Entry& b) { return built.keyOf(a) < built.keyOf(b); };
    // True only when every key is strictly less than the next, which means no duplicates. In that
    // case sorting and deduplication are skipped.
    const auto strictlyAscending = [&] {
        return std::adjacent_find(entries.begin(), entries.end(),
                                  [&](const Entry& a, const Entry& b) { return !keyLess(a, b); }) == entries.end();
    };
    // A file the program wrote lists its keys once each, in this order.
    if (!strictlyAscending()) {
        // Stable: of the members of one key, the last one given stays last.
        std::stable_sort(entries.begin(), entries.end(), keyLess);
        std::size_t kept = 0;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            // Each entry is kept only when it is the last of its key's run. For example, add(a,1),
            // add(b,2), add(a,3) sorts stably to a=1, a=3, b=2 and keeps a=3 and b=2. With
            // add(a,1) then drop(a), the kept entry is the drop, which is erased below.
            if (i + 1 == entries.size() || keyLess(entries[i], entries[i + 1])) {
                entries[kept++] = entries[i];
            }
        }
        entries.resize(kept);
    }
    std::erase_if(entries, [](const Entry& entry) { return entry.dropped != 0; });
    std::size_t used = 0;
    for (const Entry& entry : entries) {
        used += entry.keyBytes + entry.valueBytes;
    }
    // Compacts only when duplicates or drops left bytes no member uses; unusedBytes_ is still zero
    // here.
    if (used < built.text_.size()) {
        built.compact();
    }
    built.entries_.shrink_to_fit();
    built.text_.shrink_to_fit();
    return built;
}

JsonMemberTexts::Member JsonMemberTexts::memberOf(const Entry& entry) const {
    return {keyOf(entry), std::string_view(text_.data() + entry.at + entry.keyBytes, entry.valueBytes),
            entry.flag != 0};
}

// Relies on entries_ being sorted by key, which finish() establishes and removals preserve.
std::vector<JsonMemberTexts::Entry>::const_iterator JsonMemberTexts::lowerBound(std::string_view key) const {
    return std::lower_bound(entries_.begin(), entries_.end(), key,
                            [this](const Entry& entry, std::string_view sought) { return keyOf(entry) < sought; });
}

std::optional<JsonMemberTexts::Member> JsonMemberTexts::find(std::string_view key) const {
    const auto it = lowerBound(key);
    if (it == entries_.end() || keyOf(*it) != key) {
        return std::nullopt;
    }
    return memberOf(*it);
}

bool JsonMemberTexts::erase(std::string_view key) {
    const auto it = lowerBound(key);
    if (it == entries_.end() || keyOf(*it) != key) {
        return false;
    }
    const std::size_t bytes = it->keyBytes + it->valueBytes;
    entries_.erase(it);
    forget(bytes);
    return true;
}

std::vector<std::string> JsonMemberTexts::eraseWithPrefix(std::string_view prefix) {
    // Every key starting with the prefix sorts at or after it and before any greater key without
    // it, so the matches form one run. An empty prefix matches every key and removes them all.
    const auto first = lowerBound(prefix);
    auto last = first;
    std::vector<std::string> keys;
    std::size_t bytes = 0;
    for (; last != entries_.end() && keyOf(*last).starts_with(prefix); ++last) {
        keys.emplace_back(keyOf(*last));
        bytes += last->keyBytes + last->valueBytes;
    }
    entries_.erase(first, last);
    forget(bytes);
    return keys;
}

std::size_t JsonMemberTexts::eraseIf(const std::function<bool(const Member&)>& picked) {
    std::size_t bytes = 0;
    // std::erase_if keeps the survivors in order, so entries_ stays sorted.
    const std::size_t removed = std::erase_if(entries_, [&](const Entry& entry) {
        if (!picked(memberOf(entry))) {
            return false;
        }
        bytes += entry.keyBytes + entry.valueBytes;
        return true;
    });
    forget(bytes);
    return removed;
}

void JsonMemberTexts::forget(std::size_t bytes) {
    unusedBytes_ += bytes;
    // For example, a 100-byte buffer is compacted once unused bytes reach 50. The zero check stops
    // a removal of nothing from rebuilding an empty buffer.
    if (unusedBytes_ > 0 && unusedBytes_ * 2 >= text_.size()) {
        compact();
    }
}

void JsonMemberTexts::compact() {
    std::size_t used = 0;
    for (const Entry& entry : entries_) {
        used += entry.keyBytes + entry.valueBytes;
    }
    std::string kept;
    kept.reserve(used);
    // Copies each member's bytes in entry order and points the entry at its new offset, so the
    // sort order is unchanged.
    for (Entry& entry : entries_) {
        const std::size_t at = kept.size();
        kept.append(text_, entry.at, entry.keyBytes + entry.valueBytes);
        entry.at = static_cast<std::uint32_t>(at);
    }
    text_ = std::move(kept);
    unusedBytes_ = 0;
}

}  // namespace zembo
