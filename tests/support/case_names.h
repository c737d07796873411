#pragma once
// Names for the cases of parameterised tests, so that a test's name says
// what it tests (KeyNames.NamedKeyArrivesAsItsMessages/ESCAPE) rather than
// its index or a dump of its parameter's bytes.
//
//   INSTANTIATE_TEST_SUITE_P(Keys, KeyNames, ::testing::Values(...),
//                            ovira::test::named_by(&KeyCase::name));
//   INSTANTIATE_TEST_SUITE_P(Depths, BmpDepthTest, ::testing::Values(...),
//                            ovira::test::named([](const DepthCase& c) {
//                                return std::to_string(c.bits) + (c.top_down ? "TopDown" : "");
//                            }));

#include <cctype>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace ovira::test {

// A test name may hold only letters, digits and underscores: every run of
// other characters becomes one underscore; nothing left is "empty".
inline std::string case_name(std::string_view text) {
    std::string name;
    for (const char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            name += c;
        } else if (!name.empty() && name.back() != '_') {
            name += '_';
        }
    }
    while (!name.empty() && name.back() == '_') {
        name.pop_back();
    }
    return name.empty() ? "empty" : name;
}

// The case's name made by `describe` from its parameter.
template <class Describe>
auto named(Describe describe) {
    return [describe](const auto& info) { return case_name(describe(info.param)); };
}

// The case's name is one of its parameter's text members.
template <class Case, class Text>
auto named_by(Text Case::*member) {
    return [member](const ::testing::TestParamInfo<Case>& info) {
        return case_name(std::string_view(info.param.*member));
    };
}

}  // namespace ovira::test
