// An X server of the test's own (Xvfb), on a display number it picks itself
// (-displayfd), so that tests in parallel never collide. Stopped when this
// goes.
#pragma once
#include <sys/types.h>

#include <string>

namespace plovent_test {

class virtual_x_server {
public:
    virtual_x_server(int width, int height);
    ~virtual_x_server();
    virtual_x_server(const virtual_x_server&) = delete;
    virtual_x_server& operator=(const virtual_x_server&) = delete;

    // ":N", or "" when Xvfb is not there or did not start.
    const std::string& display() const { return display_; }
    // Ends the server now, as a display that goes away under its clients.
    void stop();

private:
    pid_t pid_ = -1;
    std::string display_;
};

}  // namespace plovent_test
