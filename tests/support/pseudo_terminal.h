// Pseudo-terminals for tests: the slave side stands for the user's
// terminal, the master side sees what was written to it and types keys.
// Every test that needs one opens it here, in the settings a user's shell
// leaves.
#pragma once
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "program_run.h"

namespace plovent_test {

// A cooked terminal as a user's shell leaves it.
termios usual_terminal();

// Opens a pseudo-terminal in usual_terminal()'s settings, of the size given
// in cells (and in pixels, when the cell's size is given), both ends closed
// on exec. False when none can be had.
bool open_pseudo_terminal(int& master, int& slave, int columns = 80, int rows = 25, int cell_width = 0,
                          int cell_height = 0);

// A reader thread collects everything written to the terminal, so that a
// large write (a pixel image) never blocks on a full pseudo-terminal buffer.
struct pseudo_terminal {
    int master = -1, slave = -1;

    explicit pseudo_terminal(int columns = 80, int rows = 25)
    {
        open_pseudo_terminal(master, slave, columns, rows);
        reader_ = std::thread([this] { collect(); });
    }
    ~pseudo_terminal()
    {
        stop_ = true;
        reader_.join();
        if (master >= 0) ::close(master);
        if (slave >= 0) ::close(slave);
    }

    // What was written to the terminal since the last call: waits up to
    // timeout_ms for something to come, then until 30 ms pass with nothing.
    std::string drain(int timeout_ms = 300)
    {
        auto waited = std::chrono::milliseconds(0);
        std::size_t seen = size();
        while (seen == 0 && waited.count() < timeout_ms) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            waited += std::chrono::milliseconds(5);
            seen = size();
        }
        for (;;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            std::size_t now = size();
            if (now == seen) break;
            seen = now;
        }
        std::lock_guard<std::mutex> lock(mutex_);
        std::string out;
        out.swap(collected_);
        return out;
    }

    void type(const std::string& bytes) { (void)!::write(master, bytes.data(), bytes.size()); }

private:
    std::size_t size()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return collected_.size();
    }
    void collect()
    {
        while (!stop_) {
            pollfd p{master, POLLIN, 0};
            if (::poll(&p, 1, 10) <= 0) continue;
            char buf[65536];
            ssize_t n = ::read(master, buf, sizeof buf);
            if (n <= 0) continue;
            std::lock_guard<std::mutex> lock(mutex_);
            collected_.append(buf, static_cast<std::size_t>(n));
        }
    }

    std::thread reader_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::string collected_;
};


}  // namespace plovent_test
