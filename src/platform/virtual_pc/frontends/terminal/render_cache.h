// What a front end rendered for a screen (or a part of it), kept so that
// the same picture is sent again instead of being rendered again. A run
// shows few distinct pictures (twelve fast frames, twelve slow ones); the
// cache is bounded in entries and bytes (the values' size()) and drops the
// least recently used entry first.
#pragma once
#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>

namespace virtual_pc {

template <typename Value>
class render_cache {
public:
    render_cache(std::size_t max_entries, std::size_t max_bytes)
        : max_entries_(max_entries), max_bytes_(max_bytes) {}

    // The rendering kept for key, or null; a hit becomes the most recent.
    const Value* find(std::uint64_t key)
    {
        auto it = index_.find(key);
        if (it == index_.end()) return nullptr;
        order_.splice(order_.begin(), order_, it->second);
        return &it->second->second;
    }

    const Value& put(std::uint64_t key, Value rendering)
    {
        if (auto it = index_.find(key); it != index_.end()) {
            bytes_ -= it->second->second.size();
            order_.erase(it->second);
            index_.erase(it);
        }
        bytes_ += rendering.size();
        order_.emplace_front(key, std::move(rendering));
        index_[key] = order_.begin();
        while (order_.size() > 1 && (order_.size() > max_entries_ || bytes_ > max_bytes_)) {
            bytes_ -= order_.back().second.size();
            index_.erase(order_.back().first);
            order_.pop_back();
        }
        return order_.front().second;
    }

    void clear()
    {
        order_.clear();
        index_.clear();
        bytes_ = 0;
    }

    std::size_t size() const { return order_.size(); }
    std::size_t bytes() const { return bytes_; }

private:
    using entry = std::pair<std::uint64_t, Value>;
    std::size_t max_entries_, max_bytes_;
    std::size_t bytes_ = 0;
    std::list<entry> order_;
    std::unordered_map<std::uint64_t, typename std::list<entry>::iterator> index_;
};

}  // namespace virtual_pc
