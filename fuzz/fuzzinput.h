#pragma once

// What every fuzz target shares: how it fails, and how it reads its input.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Each target names itself, for the line it prints when an invariant breaks.
extern const char kFuzzTarget[];

[[noreturn]] inline void Fail(const char* what) {
    std::fprintf(stderr, "%s: invariant broken: %s\n", kFuzzTarget, what);
    std::abort();
}

inline void Require(bool condition, const char* what) {
    if (!condition) {
        Fail(what);
    }
}

// The input's bytes as little-endian numbers; past its end, zeros.
class Reader {
  public:
    Reader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    bool AtEnd() const { return m_pos >= m_size; }
    std::uint8_t U8() { return m_pos < m_size ? m_data[m_pos++] : (m_pos++, 0); }
    std::uint16_t U16() {
        const unsigned lo = U8();
        return static_cast<std::uint16_t>(lo | (unsigned{U8()} << 8));
    }
    std::uint32_t U32() {
        const std::uint32_t lo = U16();
        return lo | (std::uint32_t{U16()} << 16);
    }
    std::uint64_t U64() {
        const std::uint64_t lo = U32();
        return lo | (std::uint64_t{U32()} << 32);
    }
    float F32() {
        const std::uint32_t bits = U32();
        float value = 0;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    double F64() {
        const std::uint64_t bits = U64();
        double value = 0;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

  private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};
