#pragma once

#include <algorithm>
#include <vector>

// The middle of a benchmark's timings (the upper one of an even count), 0 with none.
inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}
