#pragma once
// The product CD's Seeklogs on the default machine: a Seeklog of the demo
// disc, made from the disc image itself so that its sectors are the
// disc's, and one of a title the machine does not have, both in the
// product CD's tree; and C:\OVIRA95\seeklog.dir listing them.

#include <filesystem>
#include <string>

namespace pc {

inline constexpr char kDemoSeeklogTitle[] = "Planets Demo";
inline constexpr char kAtlasSeeklogTitle[] = "World Atlas (FMV)";
inline constexpr char kAtlasSeeklogName[] = "1A2B3C4.QVX";

// `demo_image` is read; the Seeklogs go into `product_tree`\OVIRA95\SEEKLOGS,
// seeklog.dir into `ovira_folder`.
bool make_product_seeklogs(const std::filesystem::path& demo_image,
                           const std::filesystem::path& product_tree,
                           const std::filesystem::path& ovira_folder, std::string& error);

}  // namespace pc
