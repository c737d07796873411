#pragma once
// Where LoadBitmap, LoadIcon, LoadMenu and DialogBox find a program's
// resources: in the entry of the session's program table for the program.

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/resources/resource_table.h"

namespace win16 {

// The resources of the calling task's session's program `program`; null
// outside a session, or for a program without them.
[[nodiscard]] const ovira::resources::ResourceTable* program_resources(std::string_view program);

}  // namespace win16

namespace win16::gdi_objects {

// The bytes of the program's BITMAP resource `name` ("#12" for the integer
// id 12), as a BMP file holds them; empty when there is none.
[[nodiscard]] std::span<const uint8_t> find_bitmap_bytes(std::string_view program,
                                                         std::string_view name);

}  // namespace win16::gdi_objects
