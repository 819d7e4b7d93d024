#pragma once

#include <algorithm>
#include <vector>

namespace kovara::bench {

// The median of a set of timings (the mean of the middle two for an even count);
// the benchmarks report medians so a stray slow run does not move the figure.
inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

}  // namespace kovara::bench
