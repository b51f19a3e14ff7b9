// Inputs the fuzzers found, kept as ordinary cases.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RenderOptions.h"
#include "UsageError.h"

namespace zuv {
namespace {

struct UsageCase {
    std::vector<std::string> args;
    std::string message;
};

// An argument holding a line break used to split the error over two lines; every control
// character now shows as an escape inside the one line.
TEST(FuzzRegressionTest, UsageErrorsQuoteControlCharactersAsEscapes) {
    const UsageCase cases[] = {
        {{"still\n"}, "unknown command 'still\\n': expected still or frames"},
        {{"\r\x01\x01\x01\x01\x01"}, "unknown command '\\r\\x01\\x01\\x01\\x01\\x01': expected still or frames"},
        {{"still", "--size", "3\tx4"}, "bad --size '3\\tx4': expected WxH with positive numbers"},
        {{"still", "--bad\x7f"}, "unknown option '--bad\\x7f'"},
        {{"still", "--kr", "1e30\n"}, "bad --kr '1e30\\n': expected a real number"},
        {{"frames", "-o", "f\n%q.png"}, "bad -o 'f\\n%q.png': unsupported field '%q': use %d, %Nd or %0Nd"},
    };
    for (const UsageCase& c : cases) {
        try {
            static_cast<void>(RenderOptions::Parse(c.args));
            ADD_FAILURE() << "accepted: " << c.message;
        } catch (const UsageError& error) {
            EXPECT_EQ(error.what(), c.message);
        }
    }
}

}  // namespace
}  // namespace zuv
