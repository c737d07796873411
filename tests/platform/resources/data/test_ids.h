// Ids that the test script and the tests share, as a program's id header
// does. The resource compiler reads only the preprocessor lines of a
// header; the C++ below is for the tests.
#pragma once

#define IDM_EXIT 23
#define IDM_LOAD 11
#define IDM_CREATE 12
#define IDM_CONTENTS 3
#define IDM_ABOUT 5
#define IDM_AUTOLOAD 35
#define IDM_AUTOSAVE 36
#define IDC_LOGO_AREA 100
#define IDC_NOTICE 102
#define IDD_NUMBERED 300
#define IDS_TITLE 1

/* A directive inside a comment is no directive:
#define HIDDEN 1
*/

#ifdef RC_INVOKED
#define SCRIPT_ONLY 1
#endif

#ifndef RC_INVOKED
namespace test_ids {
// Quotes and a '#' the compiler must step over: '#', "#define NOT_SEEN 1".
inline constexpr char kHash = '#';
}  // namespace test_ids
#endif
