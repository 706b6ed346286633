/*
 * Chooses the picture mode and the colour depth for a terminal. read_terminal_identity() gathers
 * the facts from the environment, and choose_terminal_output() turns them into a choice without
 * reading anything else, so the same identity and override give the same result. The override from
 * parse_terminal_pixels() replaces only the picture mode; colours are still decided from the
 * identity.
 */
#include "platform/virtual_pc/frontends/terminal_choice.h"

#include <chafa.h>
#include <curses.h>
#include <term.h>

#include <cstdlib>

namespace virtual_pc {

bool parse_terminal_pixels(std::string_view text, std::optional<terminal_pixels>& out)
{
    // Cleared first, so an unknown word also leaves no override behind, not an earlier one.
    out.reset();
    if (text.empty() || text == "auto") return true;
    if (text == "kitty") out = terminal_pixels::kitty;
    else if (text == "iterm" || text == "iterm2") out = terminal_pixels::iterm;
    else if (text == "sixels" || text == "sixel") out = terminal_pixels::sixels;
    else if (text == "symbols") out = terminal_pixels::symbols;
    else return false;
    return true;
}

terminal_choice choose_terminal_output(const terminal_identity& id, std::optional<terminal_pixels> forced)
{
    terminal_choice c;
    // The order matters when several are supported: kitty and sixels together give kitty.
    if (forced) c.pixels = *forced;
    else if (id.has_kitty) c.pixels = terminal_pixels::kitty;
    else if (id.has_iterm) c.pixels = terminal_pixels::iterm;
    else if (id.has_sixels) c.pixels = terminal_pixels::sixels;
    else c.pixels = terminal_pixels::symbols;

    // COLORTERM wins over terminfo's count. A count between 16 and 256, such as 88, falls to 16
    // colours, as does the unknown -1.
    if (id.colorterm == "truecolor" || id.colorterm == "24bit") c.colours = terminal_colours::truecolor;
    else if (id.term_colours >= 256) c.colours = terminal_colours::indexed_256;
    else c.colours = terminal_colours::indexed_16;
    return c;
}

terminal_identity read_terminal_identity()
{
    terminal_identity id;
    gchar** env = g_get_environ();
    ChafaTermInfo* info = chafa_term_db_detect(chafa_term_db_get_default(), env);
    g_strfreev(env);
    id.has_kitty = chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1);
    id.has_iterm = chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_ITERM2_IMAGE);
    id.has_sixels = chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_SIXELS);
    chafa_term_info_unref(info);

    if (const char* ct = std::getenv("COLORTERM")) id.colorterm = ct;
    // terminfo's colour count for TERM; no output is made (fd -1 would
    // query stdout's size, so the terminal is not consulted at all).
    int err = 0;
    if (const char* term = std::getenv("TERM"); term && setupterm(term, -1, &err) == OK) {
        id.term_colours = tigetnum(const_cast<char*>("colors"));
        // setupterm() allocated this entry; only the number is kept, so it is freed at once.
        del_curterm(cur_term);
    }
    return id;
}

const char* terminal_pixels_name(terminal_pixels p)
{
    switch (p) {
    case terminal_pixels::symbols: return "symbols";
    case terminal_pixels::sixels: return "sixels";
    case terminal_pixels::kitty: return "kitty";
    case terminal_pixels::iterm: return "iterm";
    }
    // Reached only by a value outside the enumerators, such as one made by a cast.
    return "?";
}

}  // namespace virtual_pc
