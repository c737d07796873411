#include "platform/win16/gdi_objects.h"

#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <tuple>

#include "platform/base/text.h"
#include "platform/gdi/classic_look.h"
#include "platform/session/session.h"

namespace win16::gdi_objects {
namespace {

// Handles are 0x0402, 0x0406, ... 0xFFFE: never 0, never a system colour
// index + 1 (which FillRect takes for a brush), and never the multiple of
// four that a window handle is.
constexpr HGDIOBJ kFirstHandle = 0x0402;
constexpr HGDIOBJ kHandleStep = 4;
constexpr size_t kSlots = (0xFFFE - kFirstHandle) / kHandleStep + 1;

constexpr int kStockCount = DEFAULT_GUI_FONT + 1;

LOGFONT stock_font(const char* face, int16_t height, int16_t weight, BYTE pitch_and_family) {
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfPitchAndFamily = pitch_and_family;
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return lf;
}

// A face name for a LOGFONT that names none, from its pitch and family.
std::string face_for(const LOGFONT& lf) {
    const std::string named(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
    if (!named.empty()) {
        return named;
    }
    if ((lf.lfPitchAndFamily & 0xF0) == FF_ROMAN) {
        return "Times New Roman";
    }
    if ((lf.lfPitchAndFamily & 0xF0) == FF_MODERN || (lf.lfPitchAndFamily & 0x03) == FIXED_PITCH) {
        return "Courier New";
    }
    return "Arial";
}

}  // namespace

std::string FontObject::face() const {
    return face_for(logfont);
}

const gdi::Font* FontObject::realized() const {
    // Rendering a face is slow, and programs ask for the same few fonts
    // again and again: each request is rendered once, failures included.
    // The fonts are the host's and never change, so that every session
    // shares them; the tasks of two sessions may ask at once.
    using Key = std::tuple<std::string, int, int, bool, bool, bool>;
    static std::mutex lock;
    static std::map<Key, std::optional<gdi::Font>> cache;
    gdi::FontRequest request;
    request.face = face_for(logfont);
    request.height = logfont.lfHeight;
    request.weight = logfont.lfWeight;
    request.italic = logfont.lfItalic != 0;
    request.underline = logfont.lfUnderline != 0;
    request.strike_out = logfont.lfStrikeOut != 0;
    const Key key{base::lower(request.face), request.height,    request.weight, request.italic,
                  request.underline,         request.strike_out};
    const std::lock_guard guard(lock);
    auto it = cache.find(key);
    if (it == cache.end()) {
        std::string error;
        it = cache.emplace(key, gdi::Font::create(request, error)).first;
    }
    return it->second ? &*it->second : nullptr;
}

ObjectTable& ObjectTable::current() {
    return session::Session::local_of_thread<ObjectTable>();
}

ObjectTable::ObjectTable() {
    const auto solid = [](COLORREF c) { return BrushObject{BS_SOLID, c, 0}; };
    stock_.assign(kStockCount, 0);
    stock_[WHITE_BRUSH] = add_stock(solid(RGB(255, 255, 255)));
    stock_[LTGRAY_BRUSH] = add_stock(solid(RGB(192, 192, 192)));
    stock_[GRAY_BRUSH] = add_stock(solid(RGB(128, 128, 128)));
    stock_[DKGRAY_BRUSH] = add_stock(solid(RGB(64, 64, 64)));
    stock_[BLACK_BRUSH] = add_stock(solid(RGB(0, 0, 0)));
    stock_[NULL_BRUSH] = add_stock(BrushObject{BS_NULL, 0, 0});
    stock_[WHITE_PEN] = add_stock(PenObject{PS_SOLID, 0, RGB(255, 255, 255)});
    stock_[BLACK_PEN] = add_stock(PenObject{PS_SOLID, 0, RGB(0, 0, 0)});
    stock_[NULL_PEN] = add_stock(PenObject{PS_NULL, 0, 0});
    // The raster faces of the time are drawn with the TrueType faces that
    // stand in for them, at the cell heights the raster faces had.
    const auto font = [](const char* face, int16_t height, int16_t weight, BYTE pitch) {
        return FontObject{stock_font(face, height, weight, pitch)};
    };
    stock_[OEM_FIXED_FONT] = add_stock(font("Courier", 12, FW_NORMAL, FIXED_PITCH | FF_MODERN));
    stock_[ANSI_FIXED_FONT] = add_stock(font("Courier", 13, FW_NORMAL, FIXED_PITCH | FF_MODERN));
    stock_[ANSI_VAR_FONT] =
        add_stock(font("MS Sans Serif", 13, FW_NORMAL, VARIABLE_PITCH | FF_SWISS));
    stock_[SYSTEM_FONT] = add_stock(font("System", 16, FW_BOLD, VARIABLE_PITCH | FF_SWISS));
    stock_[DEVICE_DEFAULT_FONT] = add_stock(font("System", 16, FW_BOLD, VARIABLE_PITCH | FF_SWISS));
    stock_[SYSTEM_FIXED_FONT] = add_stock(font("Fixedsys", 15, FW_BOLD, FIXED_PITCH | FF_MODERN));
    stock_[DEFAULT_GUI_FONT] =
        add_stock(font("MS Sans Serif", -11, FW_NORMAL, VARIABLE_PITCH | FF_SWISS));
    default_bitmap_ = add_stock(
        BitmapObject{std::make_shared<gdi::Surface>(1, 1, gdi::Depth::mono, gdi::kWhite)});
    for (int i = 0; i < gdi::classic::kSysColorCount; ++i) {
        sys_color_brushes_.push_back(add_stock(solid(gdi::classic::sys_color(i).colorref())));
    }
}

size_t ObjectTable::slot_of(HGDIOBJ handle) {
    if (handle < kFirstHandle || (handle - kFirstHandle) % kHandleStep != 0) {
        return kSlots;
    }
    return (handle - kFirstHandle) / kHandleStep;
}

HGDIOBJ ObjectTable::add(Object object) {
    // New handles are taken in order and freed ones reused only once all
    // have been handed out, so that a stale handle stays invalid long.
    size_t slot = entries_.size();
    if (slot == kSlots) {
        for (size_t tried = 0; tried < kSlots; ++tried) {
            const size_t candidate = (next_slot_ + tried) % kSlots;
            if (!entries_[candidate]) {
                slot = candidate;
                break;
            }
        }
        if (slot == kSlots) {
            return 0;
        }
        next_slot_ = (slot + 1) % kSlots;
        entries_[slot] = std::make_unique<Entry>(Entry{std::move(object)});
    } else {
        entries_.push_back(std::make_unique<Entry>(Entry{std::move(object)}));
    }
    return static_cast<HGDIOBJ>(kFirstHandle + slot * kHandleStep);
}

HGDIOBJ ObjectTable::add_stock(Object object) {
    const HGDIOBJ handle = add(std::move(object));
    entries_[slot_of(handle)]->stock = true;
    return handle;
}

void ObjectTable::remove(HGDIOBJ handle) {
    const size_t slot = slot_of(handle);
    if (slot < entries_.size()) {
        entries_[slot].reset();
    }
}

Object* ObjectTable::find(HGDIOBJ handle) {
    const size_t slot = slot_of(handle);
    if (slot >= entries_.size() || !entries_[slot]) {
        return nullptr;
    }
    return &entries_[slot]->object;
}

bool ObjectTable::is_stock(HGDIOBJ handle) const {
    const size_t slot = slot_of(handle);
    return slot < entries_.size() && entries_[slot] && entries_[slot]->stock;
}

HGDIOBJ ObjectTable::stock(int index) const {
    return index >= 0 && index < kStockCount ? stock_[static_cast<size_t>(index)] : 0;
}

HBRUSH ObjectTable::sys_color_brush(int index) const {
    return index >= 0 && index < gdi::classic::kSysColorCount
               ? sys_color_brushes_[static_cast<size_t>(index)]
               : 0;
}

void ObjectTable::retain(HGDIOBJ handle) {
    const size_t slot = slot_of(handle);
    if (slot < entries_.size() && entries_[slot]) {
        ++entries_[slot]->users;
    }
}

void ObjectTable::release(HGDIOBJ handle) {
    const size_t slot = slot_of(handle);
    if (slot < entries_.size() && entries_[slot] && entries_[slot]->users > 0) {
        --entries_[slot]->users;
    }
}

bool ObjectTable::in_use(HGDIOBJ handle) const {
    const size_t slot = slot_of(handle);
    return slot < entries_.size() && entries_[slot] && entries_[slot]->users > 0;
}

std::optional<gdi::Color> brush_color(HBRUSH brush) {
    if (brush >= 1 && brush <= gdi::classic::kSysColorCount) {
        return gdi::classic::sys_color(brush - 1);
    }
    const BrushObject* b = ObjectTable::current().find_as<BrushObject>(brush);
    if (b == nullptr || b->style == BS_NULL) {
        return std::nullopt;
    }
    return color_of(b->color);
}

}  // namespace win16::gdi_objects
