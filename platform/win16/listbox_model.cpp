// USER: the items of list boxes and combo boxes and the messages that
// change and read them; both kinds answer these alike.

#include <algorithm>
#include <cstring>

#include "platform/base/text.h"
#include "platform/win16/dialog_controls.h"

namespace win16::controls {

int ListModel::add(std::string text, bool sorted) {
    auto at = items.end();
    if (sorted) {
        at = std::find_if(items.begin(), items.end(), [&](const ListItem& item) {
            return base::icompare(item.text, text) > 0;
        });
    }
    const int index = static_cast<int>(at - items.begin());
    items.insert(at, ListItem{std::move(text), 0});
    if (selection >= index) {
        ++selection;
    }
    return index;
}

int ListModel::find(int start, std::string_view prefix) const {
    const int count = static_cast<int>(items.size());
    if (count == 0) {
        return -1;
    }
    const int from = start < 0 || start >= count ? 0 : start + 1;
    for (int n = 0; n < count; ++n) {
        const int i = (from + n) % count;
        const std::string& text = items[i].text;
        if (text.size() >= prefix.size() &&
            base::icompare(std::string_view(text).substr(0, prefix.size()), prefix) == 0) {
            return i;
        }
    }
    return -1;
}

std::optional<LRESULT> ListModel::handle(UINT message, WPARAM wparam, LPARAM lparam, bool sorted,
                                         const ListMessages& m) {
    constexpr LRESULT kErr = -1;
    const int count = static_cast<int>(items.size());
    const auto index = static_cast<int16_t>(wparam);
    const bool valid = index >= 0 && index < count;
    const char* text =
        message == m.add || message == m.insert || message == m.find || message == m.select_string
            ? LParamToPtr<const char>(lparam)
            : nullptr;
    if (message == m.add) {
        return add(text == nullptr ? "" : text, sorted);
    }
    if (message == m.insert) {
        if (index > count) {
            return kErr;
        }
        const int at = index < 0 ? count : index;
        items.insert(items.begin() + at, ListItem{text == nullptr ? "" : text, 0});
        if (selection >= at) {
            ++selection;
        }
        return at;
    }
    if (message == m.remove) {
        if (!valid) {
            return kErr;
        }
        items.erase(items.begin() + index);
        if (selection == index) {
            selection = -1;
        } else if (selection > index) {
            --selection;
        }
        top = std::min(top, std::max(0, count - 2));
        return count - 1;
    }
    if (message == m.reset) {
        items.clear();
        selection = -1;
        top = 0;
        return 0;
    }
    if (message == m.set_cursel) {
        selection = valid ? index : -1;
        return valid ? LRESULT{index} : kErr;
    }
    if (message == m.get_cursel) {
        return selection;
    }
    if (message == m.get_text) {
        char* buffer = LParamToPtr<char>(lparam);
        if (!valid || buffer == nullptr) {
            return kErr;
        }
        const std::string& t = items[index].text;
        std::memcpy(buffer, t.c_str(), t.size() + 1);
        return static_cast<LRESULT>(t.size());
    }
    if (message == m.get_text_len) {
        return valid ? static_cast<LRESULT>(items[index].text.size()) : kErr;
    }
    if (message == m.count) {
        return count;
    }
    if (message == m.find) {
        return find(index, text == nullptr ? "" : text);
    }
    if (message == m.select_string) {
        const int found = find(index, text == nullptr ? "" : text);
        if (found >= 0) {
            selection = found;
        }
        return found;
    }
    if (message == m.set_data) {
        if (!valid) {
            return kErr;
        }
        items[index].data = static_cast<DWORD>(lparam);
        return 0;
    }
    if (message == m.get_data) {
        return valid ? static_cast<LRESULT>(items[index].data) : kErr;
    }
    if (message == m.set_top) {
        if (!valid) {
            return kErr;
        }
        top = index;
        return 0;
    }
    if (message == m.get_top) {
        return top;
    }
    return std::nullopt;
}

}  // namespace win16::controls
