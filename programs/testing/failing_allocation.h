// An allocation that fails on purpose. A test binary that links
// test_failing_allocation gets its own operator new and delete (plain
// malloc and free underneath), which can be told to throw std::bad_alloc at
// the next request of at least a given size (and at most a given size, to
// pick one buffer among larger ones), once, as a machine out of memory
// would. The nothrow forms give a null pointer instead.
//
//   testing_support::failing_allocation failure(64 * 1024);
//   ... run the program ...
//   EXPECT_TRUE(failure.happened());
#pragma once

#include <cstddef>
#include <cstdint>

namespace testing_support {

class failing_allocation {
public:
    explicit failing_allocation(std::size_t bytes, std::size_t at_most = SIZE_MAX);
    ~failing_allocation();  // disarms a failure that has not happened
    failing_allocation(const failing_allocation&) = delete;
    failing_allocation& operator=(const failing_allocation&) = delete;

    bool happened() const;
};

}  // namespace testing_support
