// Unicode blocks (block_symbols.h), coloured with SGR (ECMA-48, and the
// 256-colour and 24-bit forms xterm's ctlseqs describe): each half a row
// of cells at a time, each row at its own place.
#pragma once
#include "platform/virtual_pc/frontends/terminal/encoders/block_symbols.h"
#include "platform/virtual_pc/frontends/terminal/encoders/picture_encoder.h"

namespace virtual_pc {

class block_encoder final : public picture_encoder {
public:
    block_encoder(const terminal_layout& layout, terminal_colours colours)
        : layout_(layout), blocks_(layout.cells.width, layout.cells.height, colours) {}
    rendered_part encode(int part, const screen_view& screen, const rgba_screen& pixels) override;

private:
    terminal_layout layout_;
    block_symbols blocks_;
};

}  // namespace virtual_pc
