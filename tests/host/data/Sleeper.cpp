// A program that never ends on its own within a test's time: it says so and sleeps for a minute.
// The subprocess helper's tests run it to see that a timeout kills it.
#include <chrono>
#include <cstdio>
#include <thread>

int main() {
    std::fputs("asleep", stdout); // no line end, which Windows would write as CR LF
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::minutes(1));
    return 0;
}
