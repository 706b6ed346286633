#include "child_run.h"

#include <csignal>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

#include "control/program.h"
#include "platform/virtual_pc/machine/address_space.h"
#include "platform/virtual_pc/machine/machine.h"
#include "platform/virtual_pc/machine/stream_keys.h"
#include "platform/virtual_pc/services/bios_clock.h"
#include "record_file.h"

namespace plovent_test {
namespace {

record_writer results;
bool keep_screens = true;

std::string screen_bytes(const virtual_pc::screen_view& s)
{
    std::string out;
    out.reserve(8 + s.video_memory.size() + s.dac.size());
    put_number(out, (std::uint64_t)s.tick, 8);
    out.append(reinterpret_cast<const char*>(s.video_memory.data()), s.video_memory.size());
    out.append(reinterpret_cast<const char*>(s.dac.data()), s.dac.size());
    if (s.text) out.append(reinterpret_cast<const char*>(s.text->data()), sizeof(*s.text));
    return out;
}

class recording_observer final : public virtual_pc::machine_observer {
public:
    void mode_switch(std::uint8_t from, std::uint8_t to, const virtual_pc::screen_view& screen) override
    {
        std::string bytes{(char)from, (char)to};
        results.add(record_tag::mode_switch, bytes + screen_bytes(screen));
    }
    void console_bytes(std::string_view bytes) override { results.add(record_tag::console, bytes); }
    void stream_bytes(int handle, std::string_view bytes) override
    {
        results.add(handle == 1 ? record_tag::standard_output : record_tag::standard_error, bytes);
    }
    void allocation(std::uint16_t paragraphs, std::uint16_t segment) override
    {
        std::string bytes;
        put_number(bytes, paragraphs, 2);
        put_number(bytes, segment, 2);
        results.add(record_tag::allocation, bytes);
    }
};

class recording_display final : public virtual_pc::display {
public:
    void present(const virtual_pc::screen_view& screen) override
    {
        if (keep_screens) results.add(record_tag::screen, screen_bytes(screen));
    }
};

// Keys and breaks at their ticks of the run.
class scheduled_keys final : public virtual_pc::key_source {
public:
    explicit scheduled_keys(std::vector<key_press> keys) : keys_(std::move(keys)) {}

    void poll(virtual_pc::key_sink& sink) override
    {
        std::int64_t now = virtual_pc::elapsed_ticks();
        while (next_ < keys_.size() && keys_[next_].tick <= now) {
            const key_press& k = keys_[next_++];
            switch (k.kind) {
            case key_press::key: sink.push_key(k.character, k.scan_code); break;
            case key_press::keyboard_break: sink.raise_break(); break;
            case key_press::interrupt_signal: ::raise(SIGINT); break;
            case key_press::terminate_signal: ::raise(SIGTERM); break;
            }
        }
    }
    bool exhausted() const override { return next_ == keys_.size(); }

private:
    std::vector<key_press> keys_;
    std::size_t next_ = 0;
};

int open_output(const std::string& path) { return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644); }

// Standard input as a pipe that holds the bytes and then ends. A writer
// child fills it so that more than a pipe's buffer can be given.
void give_standard_input(const std::string& bytes)
{
    int p[2];
    if (::pipe(p) != 0) _exit(120);
    pid_t writer = ::fork();
    if (writer == 0) {
        ::close(p[0]);
        std::size_t at = 0;
        while (at < bytes.size()) {
            ssize_t n = ::write(p[1], bytes.data() + at, bytes.size() - at);
            if (n <= 0) break;
            at += (std::size_t)n;
        }
        _exit(0);
    }
    ::close(p[1]);
    ::dup2(p[0], 0);
    ::close(p[0]);
}

}  // namespace

void run_child(const run_options& options, const run_paths& paths)
{
    keep_screens = options.keep_screens;
    static recording_observer observer;

    virtual_pc::machine_setup setup;
    setup.memory_kib = options.memory_kib;
    setup.clock = virtual_pc::clock_kind::virtual_ticks;
    setup.start_tick = options.start_tick;
    setup.initial_mode = options.initial_mode;
    setup.stdout_fd = open_output(paths.stdout_file);
    setup.stderr_fd = open_output(paths.stderr_file);
    setup.stdout_is_console = options.stdout_is_console;
    setup.stderr_is_console = options.stderr_is_console;
    setup.console_fd = open_output(paths.console_file);
    setup.console_is_terminal = true;
    setup.observer = &observer;
    setup.displays.push_back(std::make_unique<recording_display>());
    setup.key_sources.push_back(std::make_unique<scheduled_keys>(options.keys));
    if (options.standard_input) {
        give_standard_input(*options.standard_input);
        setup.key_sources.push_back(virtual_pc::make_stream_keys(0));
    }
    std::string results_path = paths.results;
    setup.exit = [results_path](std::uint8_t status) {
        std::string s;
        put_number(s, status, 1);
        results.add(record_tag::exit_status, s);
        std::string t;
        put_number(t, (std::uint64_t)virtual_pc::elapsed_ticks(), 8);
        results.add(record_tag::end_tick, t);
        auto memory = virtual_pc::address_space();
        results.add(record_tag::memory, std::string_view(reinterpret_cast<const char*>(memory.data()), memory.size()));
        _exit(results.write_to(results_path) ? 0 : 121);
    };
    results.add(record_tag::initial_mode, std::string(1, (char)options.initial_mode));

    static std::vector<std::string> arguments;
    arguments.push_back("PLOVENT");
    for (const std::string& a : options.args) arguments.push_back(a == picture_arg ? paths.picture : a);
    static std::vector<char*> argv;
    for (auto& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);

    if (options.customise) options.customise(setup);
    virtual_pc::start_machine(std::move(setup));
    program_main((int)arguments.size(), argv.data());
}

}  // namespace plovent_test
