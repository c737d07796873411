// The hourglass with nesting, seen as the session's cursor.

#include <vector>

#include "dialogs/helpers.h"
#include "tests/dialogs/helpers_fixture.h"

namespace dialogs_helpers_test {
namespace {

class WaitCursorTest : public HelpersTest {
  protected:
    // Runs the steps from the arrow, noting the session's cursor after each.
    std::vector<HCURSOR> cursors_after(const std::vector<void (*)()>& steps) {
        std::vector<HCURSOR> seen;
        run([&] {
            SetCursor(LoadCursor(0, IDC_ARROW));
            for (void (*step)() : steps) {
                step();
                seen.push_back(session_->cursor());
            }
        });
        return seen;
    }
    HCURSOR cursor(const char* name) {
        HCURSOR got = 0;
        run([&] { got = LoadCursor(0, name); });
        return got;
    }
};

TEST_F(WaitCursorTest, NestedWaitsEndAtTheOutermostEnd) {
    const HCURSOR arrow = cursor(IDC_ARROW);
    const HCURSOR wait = cursor(IDC_WAIT);
    ASSERT_NE(arrow, wait);
    const auto begin = dialogs::BeginWaitCursor;
    const auto end = dialogs::EndWaitCursor;
    const auto refresh = dialogs::RefreshWaitCursor;
    const auto arrow_again = [] { SetCursor(LoadCursor(0, IDC_ARROW)); };
    struct Case {
        std::vector<void (*)()> steps;
        std::vector<HCURSOR> cursors;
    };
    const Case cases[] = {
        {{begin, end}, {wait, arrow}},
        {{begin, begin, end, end}, {wait, wait, wait, arrow}},
        {{begin, begin, begin, end, end, end}, {wait, wait, wait, wait, wait, arrow}},
        // An end without a wait does nothing, and does not count ahead.
        {{end, begin, end}, {arrow, wait, arrow}},
        {{begin, end, end, arrow_again}, {wait, arrow, arrow, arrow}},
        // A dialog's closing sets the arrow mid-wait; refresh puts the
        // hourglass back, and does nothing without a wait.
        {{begin, arrow_again, refresh, end}, {wait, arrow, wait, arrow}},
        {{refresh}, {arrow}},
        {{begin, end, refresh}, {wait, arrow, arrow}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cursors_after(cases[i].steps), cases[i].cursors);
    }
}

TEST_F(WaitCursorTest, OutermostEndPutsBackTheCursorFromBefore) {
    const HCURSOR cross = cursor(IDC_CROSS);
    const HCURSOR wait = cursor(IDC_WAIT);
    std::vector<HCURSOR> seen;
    run([&] {
        SetCursor(LoadCursor(0, IDC_CROSS));
        dialogs::BeginWaitCursor();
        SetCursor(LoadCursor(0, IDC_IBEAM));  // changed during the wait
        dialogs::BeginWaitCursor();
        seen.push_back(session_->cursor());
        dialogs::EndWaitCursor();
        dialogs::EndWaitCursor();
        seen.push_back(session_->cursor());
    });
    EXPECT_EQ(seen, (std::vector<HCURSOR>{cursor(IDC_IBEAM), cross}));
    EXPECT_NE(cross, wait);
}

}  // namespace
}  // namespace dialogs_helpers_test
