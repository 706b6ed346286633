/*
 * Each write is converted by to_host, then sent to the descriptor; its result is discarded, so
 * failures go unreported.
 */
#include "platform/virtual_pc/machine/host_text_file.h"

#include "native/whole_writes.h"

namespace virtual_pc {

std::string host_text_file::to_host(std::string_view dos_text, bool& pending_cr)
{
    std::string out;
    // The extra byte is for a CR held from the previous call.
    out.reserve(dos_text.size() + 1);
    for (char c : dos_text) {
        if (pending_cr) {
            pending_cr = false;
            // CR CR LF thus becomes CR LF.
            if (c != '\n') out += '\r';
        }
        if (c == '\r') pending_cr = true;
        else out += c;
    }
    return out;
}

void host_text_file::write(std::string_view dos_text)
{
    (void)native::write_whole(fd_, to_host(dos_text, pending_cr_));
}

void host_text_file::finish()
{
    if (pending_cr_) (void)native::write_whole(fd_, "\r");
    // A repeated finish() writes nothing more.
    pending_cr_ = false;
}

}  // namespace virtual_pc
