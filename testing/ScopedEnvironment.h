// An environment variable set (or removed, for a null value) for as long as the object lives, then put
// back as it was: the tests of one program share its process, so a setting one test needs must not
// reach the others.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace testing_fixtures {

class ScopedEnvironment {
public:
    ScopedEnvironment(const char *name, const char *value) : name_(name)
    {
        if (const char *old = std::getenv(name))
            old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnvironment()
    {
        if (old_)
            ::setenv(name_.c_str(), old_->c_str(), 1);
        else
            ::unsetenv(name_.c_str());
    }
    ScopedEnvironment(const ScopedEnvironment &) = delete;
    ScopedEnvironment &operator=(const ScopedEnvironment &) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

} // namespace testing_fixtures
