#include "platform/win16/gdi_resources.h"

#include "platform/session/session.h"

namespace win16 {

const ovira::resources::ResourceTable* program_resources(std::string_view program) {
    const session::Session* s = session::Session::current();
    return s == nullptr ? nullptr : s->resources_of(program);
}

}  // namespace win16

namespace win16::gdi_objects {

std::span<const uint8_t> find_bitmap_bytes(std::string_view program, std::string_view name) {
    const ovira::resources::ResourceTable* table = program_resources(program);
    if (table == nullptr) {
        return {};
    }
    const ovira::resources::BitmapResource* bitmap = table->find_bitmap(name);
    return bitmap == nullptr ? std::span<const uint8_t>() : std::span<const uint8_t>(bitmap->bytes);
}

}  // namespace win16::gdi_objects
