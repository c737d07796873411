#include "pc/live_view.h"

namespace pc {

void LiveView::tick() {
    const uint32_t now = console_.machine().clock().now_ms();
    WindowsSide* side = console_.windows();
    if (screen_ && side != nullptr && !side->shown()) {
        std::string error;
        if (screen_->refresh(side->session(), side->automation(), now, error)) {
            screen_error_.clear();
        } else if (!error.empty() && error != screen_error_) {
            screen_error_ = error;
            print_("screen: " + error);
        }
    }
    if (hit_rate_) {
        if (const auto line = hit_rate_->poll(now, read_cache_figures(console_.machine()))) {
            print_(*line);
        }
    }
}

}  // namespace pc
