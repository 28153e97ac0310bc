#pragma once

#include <cstdint>

namespace Platform {

/// An integer kept in memory only in an encoded form (xor with a key of its own), so a memory
/// editor searching for the shown value finds nothing. Reads and writes like an int.
class ObscuredInt {
public:
    ObscuredInt(int value = 0) : key(NextKey()) { Set(value); }
    ObscuredInt(const ObscuredInt& other) : key(NextKey()) { Set(other.Get()); }
    ObscuredInt& operator=(const ObscuredInt& other) {
        Set(other.Get());
        return *this;
    }
    ObscuredInt& operator=(int value) {
        Set(value);
        return *this;
    }
    operator int() const { return Get(); }
    ObscuredInt& operator+=(int amount) {
        Set(Get() + amount);
        return *this;
    }

private:
    // Keys come from a stream of their own, so making obscured values never shifts the game's
    // random numbers.
    static std::uint32_t NextKey() {
        static std::uint64_t state = 0x9E3779B97F4A7C15ull;
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return static_cast<std::uint32_t>(z ^ (z >> 31)) | 1u;
    }
    int Get() const { return static_cast<int>(encoded ^ key); }
    void Set(int value) { encoded = static_cast<std::uint32_t>(value) ^ key; }

    std::uint32_t key;
    std::uint32_t encoded = 0;
};

} // namespace Platform
