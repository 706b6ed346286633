// The parent side of a run: a temporary folder for the picture and the
// child's files, the fork, a deadline, and reading the results back.
#include "harness.h"

#include <chrono>
#include <csignal>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "child_run.h"
#include "record_file.h"
#include "temp_folder.h"

namespace plovent_test {
namespace {

constexpr std::size_t video_bytes = 64000;

key_press make_press(key_press::kind_type kind, std::int64_t tick, std::uint8_t c, std::uint8_t scan)
{
    key_press k;
    k.kind = kind;
    k.tick = tick;
    k.character = c;
    k.scan_code = scan;
    return k;
}

screen_shot parse_screen(std::string_view bytes)
{
    screen_shot s;
    s.tick = (std::int64_t)get_number(bytes, 0, 8);
    s.video.assign(bytes.begin() + 8, bytes.begin() + 8 + video_bytes);
    for (std::size_t i = 0; i < virtual_pc::dac_bytes; ++i) s.dac[i] = (std::uint8_t)bytes[8 + video_bytes + i];
    std::size_t text_at = 8 + video_bytes + virtual_pc::dac_bytes;
    if (bytes.size() >= text_at + sizeof(virtual_pc::text_characters)) {
        s.text.emplace();
        std::memcpy(s.text->data(), bytes.data() + text_at, sizeof(virtual_pc::text_characters));
    }
    return s;
}

void take_records(run_result& r, const std::vector<record>& records)
{
    for (const record& rec : records) {
        std::string_view b = rec.bytes;
        switch (rec.tag) {
        case record_tag::exit_status: r.exit_status = (int)get_number(b, 0, 1); break;
        case record_tag::end_tick: r.end_tick = (std::int64_t)get_number(b, 0, 8); break;
        case record_tag::standard_output: r.standard_output.append(b); break;
        case record_tag::standard_error: r.standard_error.append(b); break;
        case record_tag::console: r.console.append(b); break;
        case record_tag::initial_mode: r.modes.push_back((std::uint8_t)b[0]); break;
        case record_tag::mode_switch: {
            mode_switch m;
            m.from = (std::uint8_t)b[0];
            m.to = (std::uint8_t)b[1];
            m.before = parse_screen(b.substr(2));
            r.modes.push_back(m.to);
            r.mode_switches.push_back(std::move(m));
            break;
        }
        case record_tag::screen: r.screens.push_back(parse_screen(b)); break;
        case record_tag::allocation:
            r.allocations.push_back({(std::uint16_t)get_number(b, 0, 2), (std::uint16_t)get_number(b, 2, 2)});
            break;
        case record_tag::memory: r.memory.assign(b.begin(), b.end()); break;
        }
    }
}

}  // namespace

key_press key(char character, std::int64_t at_tick) { return make_press(key_press::key, at_tick, (std::uint8_t)character, 0); }
key_press extended_key(std::uint8_t scan_code, std::int64_t at_tick) { return make_press(key_press::key, at_tick, 0, scan_code); }
key_press ctrl_break(std::int64_t at_tick) { return make_press(key_press::keyboard_break, at_tick, 0, 0); }
key_press interrupt(std::int64_t at_tick) { return make_press(key_press::interrupt_signal, at_tick, 0, 0); }
key_press terminate(std::int64_t at_tick) { return make_press(key_press::terminate_signal, at_tick, 0, 0); }

const screen_shot& run_result::last_picture() const
{
    for (auto it = mode_switches.rbegin(); it != mode_switches.rend(); ++it)
        if ((it->from & 0x7F) == 0x13) return it->before;
    throw std::logic_error("the run never left mode 13h");
}

std::string run_result::summary() const
{
    std::ostringstream s;
    s << "exit status " << exit_status;
    if (signal) s << ", died of signal " << signal;
    if (timed_out) s << ", timed out";
    s << "; stdout " << standard_output.size() << " bytes, stderr \"" << standard_error << "\", console "
      << console.size() << " bytes; " << screens.size() << " screens, end tick " << end_tick;
    return s.str();
}

run_result run_plovent(const run_options& options)
{
    temp_folder folder;
    run_paths paths;
    paths.picture = folder.file("PICTURE.RAW");
    paths.results = folder.file("results");
    paths.stdout_file = folder.file("stdout");
    paths.stderr_file = folder.file("stderr");
    paths.console_file = folder.file("console");
    if (options.picture) write_file(paths.picture, *options.picture);

    pid_t child = ::fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) run_child(options, paths);

    run_result r;
    r.picture_path = paths.picture;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.timeout_seconds);
    int status = 0;
    for (;;) {
        pid_t done = ::waitpid(child, &status, WNOHANG);
        if (done == child) break;
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            r.timed_out = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (WIFSIGNALED(status)) r.signal = WTERMSIG(status);

    take_records(r, read_records(paths.results));
    r.stdout_file = read_file(paths.stdout_file);
    r.stderr_file = read_file(paths.stderr_file);
    r.console_shown = read_file(paths.console_file);
    return r;
}

}  // namespace plovent_test
