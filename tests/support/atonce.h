// Running the work of two workstations at the same moment, each on a thread
// of its own, for the tests of what two workstations must never share.
#pragma once

#include <barrier>
#include <exception>
#include <thread>

namespace tessivo::test {

// Runs `work(0)` and `work(1)` on two threads that start together, waits for
// both and rethrows the first failure.
template <class Work>
void runAtOnce(Work work) {
    std::exception_ptr failure[2];
    std::barrier start(2);
    auto run = [&](int which) {
        try {
            start.arrive_and_wait();
            work(which);
        } catch (...) {
            failure[which] = std::current_exception();
        }
    };
    std::thread first(run, 0), second(run, 1);
    first.join();
    second.join();
    for (auto& f : failure)
        if (f) std::rethrow_exception(f);
}

}  // namespace tessivo::test
