// The dot projection's cases, for the kernel tests natively and under node alike: dots anywhere in
// the cube under any turn and pulse, with length factors from 0 to 1 inclusive; any count, so the dots
// left over after the vectors count too. Large pulses make L * S * V wrap.
#pragma once

#include <cstdint>
#include <random>

struct DotProjectionCase {
    static constexpr int most = 61;
    int count;
    std::uint16_t dots[3 * most];
    std::int32_t turns[6];
    double lengths[most];
    std::int32_t pulse;

    const std::uint8_t* bytes() const { return reinterpret_cast<const std::uint8_t*>(dots); }
};

// Round `round` of a sequence drawn from `random`.
inline DotProjectionCase NextDotProjectionCase(std::mt19937& random, int round) {
    std::uniform_int_distribution<int> coordinate(0, 255), turn(-255, 255), pulse(0, 1000);
    DotProjectionCase c;
    c.count = static_cast<int>(random() % (DotProjectionCase::most + 1));
    for (std::uint16_t& d : c.dots)
        d = static_cast<std::uint16_t>(round % 5 == 0 ? 255 * (random() % 2) : coordinate(random));
    for (std::int32_t& t : c.turns) t = turn(random);
    for (double& l : c.lengths) l = round % 7 == 0 ? 1.0 : static_cast<double>(random() % 32768) * 3.0518509e-05;
    c.pulse = round % 3 == 0 ? 50 + static_cast<std::int32_t>(random() % 101) : pulse(random);
    return c;
}
