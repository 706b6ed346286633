// Text bound for a host file or pipe: DOS ends a line with CR LF, the host
// with LF alone, so each CR LF pair becomes LF. A CR at the end of one write
// is held until the next byte shows whether an LF follows.
#pragma once
#include <string>
#include <string_view>

namespace virtual_pc {

class host_text_file {
public:
    explicit host_text_file(int fd = -1) : fd_(fd) {}
    int fd() const { return fd_; }

    void write(std::string_view dos_text);
    // Writes a CR still held back (at the end of the run).
    void finish();

    // The conversion alone, for a whole text: pending_cr carries a held CR
    // from one call to the next.
    static std::string to_host(std::string_view dos_text, bool& pending_cr);

private:
    int fd_;
    bool pending_cr_ = false;
};

}  // namespace virtual_pc
