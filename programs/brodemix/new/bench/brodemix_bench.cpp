// Benchmark of the match at the capacities: 100,000 segments against the
// 36,959 subunits of delta_z 0.1 with the default lengths. Reports the time
// of the search and, unless "--fast-only" is given, checks it against the
// plain double loop over the same input, segment by segment.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "brodemix/new/reconstitution.h"

namespace {

using clock_type = std::chrono::steady_clock;

double seconds_since(clock_type::time_point start) {
    return std::chrono::duration<double>(clock_type::now() - start).count();
}

struct arrays {
    std::vector<float> shifts, deviations;
    std::vector<int> accepted;
    explicit arrays(std::size_t n) : shifts(n, 0.0f), deviations(n, 0.0f), accepted(n, 0) {}
    brodemix::recon_arrays view(const std::vector<float>& angles) { return {angles, shifts, deviations, accepted}; }
};

}  // namespace

int main(int argc, char** argv) {
    const bool fast_only = argc > 1 && std::strcmp(argv[1], "--fast-only") == 0;
    constexpr float pixel_size = 4.0f, delta_z = 0.1f, max_deviation = 2.0f;
    constexpr float delta_phi_typed = -166.15f;  // exercises the +360 turn as well
    constexpr int image_length = 1024, segment_length = 100;
    const int segments = brodemix::segment_capacity;

    // Measured azimuths: mostly 0..360, some whole degrees (ties) and some
    // outside the turn, as real angle documents can hold.
    std::mt19937 random(2024);
    std::uniform_real_distribution<float> usual(0.0f, 360.0f), wide(-720.0f, 1080.0f);
    std::vector<float> angles(static_cast<std::size_t>(segments));
    for (std::size_t i = 0; i < angles.size(); ++i) {
        const float a = usual(random);
        angles[i] = i % 10 == 0 ? static_cast<float>(static_cast<int>(a)) : i % 10 == 1 ? wide(random) : a;
    }

    std::printf("segments %d, subunits %lld\n", segments,
                static_cast<long long>(brodemix::subunit_count(pixel_size, delta_z, image_length, segment_length)));

    arrays fast(angles.size());
    double best = 1e30;
    for (int run = 0; run < 5; ++run) {
        float delta_phi = delta_phi_typed;
        const auto start = clock_type::now();
        brodemix::reconwork(pixel_size, delta_phi, delta_z, image_length, segment_length, fast.view(angles),
                            max_deviation);
        best = std::min(best, seconds_since(start));
    }
    std::printf("fast match: %.4f s (best of 5)\n", best);
    if (fast_only) return 0;

    arrays plain(angles.size());
    float delta_phi = delta_phi_typed;
    const auto start = clock_type::now();
    brodemix::reconwork_plain(pixel_size, delta_phi, delta_z, image_length, segment_length, plain.view(angles),
                              max_deviation);
    std::printf("plain loop: %.2f s\n", seconds_since(start));

    int differing = 0;
    for (std::size_t i = 0; i < angles.size(); ++i)
        if (std::memcmp(&fast.shifts[i], &plain.shifts[i], sizeof(float)) != 0 ||
            std::memcmp(&fast.deviations[i], &plain.deviations[i], sizeof(float)) != 0 ||
            fast.accepted[i] != plain.accepted[i])
            ++differing;
    std::printf("segments differing from the plain loop: %d\n", differing);
    return differing == 0 ? 0 : 1;
}
