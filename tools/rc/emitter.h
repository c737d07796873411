#pragma once
// Writes a compiled ResourceTable as C++ source: the bitmap and icon files
// as byte arrays, everything else as initialisers, behind one function
//
//     const ovira::resources::ResourceTable& <symbol>();
//
// that builds the table on its first call. The program's entry in the
// session's program table carries it.

#include <string>
#include <string_view>

#include "platform/resources/resource_table.h"

namespace ovira::rc {

// Whether `symbol` can name the function: an identifier, optionally
// qualified by namespaces ("ovimon::resources").
[[nodiscard]] bool is_valid_symbol(std::string_view symbol);

// `source_name` only goes into the file's opening comment.
[[nodiscard]] std::string emit_table_source(const resources::ResourceTable& table,
                                            std::string_view symbol, std::string_view source_name);

}  // namespace ovira::rc
