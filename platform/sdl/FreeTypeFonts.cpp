/*
 * Measures text with FreeType and HarfBuzz, opened at run time, and leaves drawing to an SdlFonts
 * made on demand. Each font handle has an Entry that points to a Size; a Size is counted by the
 * entries using it, as their own face or as a fallback, and belongs to the one Face open for its
 * path. measure and inkRows split a line into runs by face, shape them with HarfBuzz and keep the
 * results in the entry. When the libraries cannot be opened, the entry holds an SdlFonts handle
 * instead and questions are passed on to it.
 */
#include "platform/sdl/FreeTypeFonts.h"

#include <dlfcn.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cstdio>
#include <mutex>

#include "engine/Log.h"
#include "platform/sdl/SdlFonts.h"

namespace platform {

namespace {

// FreeType and HarfBuzz, opened on the first font asked for (the game is not linked to them).
struct Libraries {
    // The pointer types come from the library headers, so calls are checked against the real
    // signatures while nothing refers to the functions at link time.
    decltype(&FT_Init_FreeType) initFreeType;
    decltype(&FT_Done_FreeType) doneFreeType;
    decltype(&FT_New_Face) newFace;
    decltype(&FT_Done_Face) doneFace;
    decltype(&FT_Set_Charmap) setCharmap;
    decltype(&FT_New_Size) newSize;
    decltype(&FT_Done_Size) doneSize;
    decltype(&FT_Activate_Size) activateSize;
    decltype(&FT_Set_Char_Size) setCharSize;
    decltype(&FT_Get_Char_Index) charIndex;
    decltype(&FT_Load_Glyph) loadGlyph;
    decltype(&FT_Render_Glyph) renderGlyph;
    decltype(&FT_MulFix) mulFix;
    decltype(&hb_ft_font_create) ftFontCreate;
    decltype(&hb_ft_font_set_load_flags) ftFontSetLoadFlags;
    decltype(&hb_font_destroy) fontDestroy;
    decltype(&hb_buffer_create) bufferCreate;
    decltype(&hb_buffer_destroy) bufferDestroy;
    decltype(&hb_buffer_clear_contents) bufferClear;
    decltype(&hb_buffer_set_direction) bufferSetDirection;
    decltype(&hb_buffer_set_script) bufferSetScript;
    decltype(&hb_buffer_guess_segment_properties) bufferGuess;
    decltype(&hb_buffer_add_utf8) bufferAddUtf8;
    decltype(&hb_shape) shape;
    decltype(&hb_buffer_get_glyph_infos) glyphInfos;
    decltype(&hb_buffer_get_glyph_positions) glyphPositions;
    FT_Library library = nullptr;
    bool open = false;
};

// T is deduced from the slot, so the symbol is cast to the type of the field it fills. False,
// after a log line naming the symbol, when it is missing.
template <class T>
bool load(void* handle, T& slot, const char* name) {
    slot = reinterpret_cast<T>(dlsym(handle, name));
    if (!slot) engine::log("fonts: %s lacks %s", "FreeType or HarfBuzz", name);
    return slot != nullptr;
}

// The outcome of the first call, failure included, holds for the whole process; threads arriving
// together wait for that one attempt. A non-null result means every function pointer is filled and
// FreeType is initialised.
const Libraries* libraries() {
    static Libraries lib;
    static std::once_flag once;
    std::call_once(once, [] {
        void* ft = dlopen(CREASE_FREETYPE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        // HarfBuzz is tried only after FreeType has opened, so a null `ft` is enough to tell which
        // name to log.
        void* hb = ft ? dlopen(CREASE_HARFBUZZ_LIBRARY, RTLD_NOW | RTLD_LOCAL) : nullptr;
        if (!ft || !hb) {
            engine::log("fonts: cannot load %s",
                        ft ? CREASE_HARFBUZZ_LIBRARY : CREASE_FREETYPE_LIBRARY);
            return;
        }
        Libraries& f = lib;
        // The chain stops at the first missing function, and FreeType is started only when all of
        // them were found.
        const bool ok =
            load(ft, f.initFreeType, "FT_Init_FreeType") &&
            load(ft, f.doneFreeType, "FT_Done_FreeType") && load(ft, f.newFace, "FT_New_Face") &&
            load(ft, f.doneFace, "FT_Done_Face") && load(ft, f.setCharmap, "FT_Set_Charmap") &&
            load(ft, f.newSize, "FT_New_Size") && load(ft, f.doneSize, "FT_Done_Size") &&
            load(ft, f.activateSize, "FT_Activate_Size") &&
            load(ft, f.setCharSize, "FT_Set_Char_Size") &&
            load(ft, f.charIndex, "FT_Get_Char_Index") && load(ft, f.loadGlyph, "FT_Load_Glyph") &&
            load(ft, f.renderGlyph, "FT_Render_Glyph") && load(ft, f.mulFix, "FT_MulFix") &&
            load(hb, f.ftFontCreate, "hb_ft_font_create") &&
            load(hb, f.ftFontSetLoadFlags, "hb_ft_font_set_load_flags") &&
            load(hb, f.fontDestroy, "hb_font_destroy") &&
            load(hb, f.bufferCreate, "hb_buffer_create") &&
            load(hb, f.bufferDestroy, "hb_buffer_destroy") &&
            load(hb, f.bufferClear, "hb_buffer_clear_contents") &&
            load(hb, f.bufferSetDirection, "hb_buffer_set_direction") &&
            load(hb, f.bufferSetScript, "hb_buffer_set_script") &&
            load(hb, f.bufferGuess, "hb_buffer_guess_segment_properties") &&
            load(hb, f.bufferAddUtf8, "hb_buffer_add_utf8") && load(hb, f.shape, "hb_shape") &&
            load(hb, f.glyphInfos, "hb_buffer_get_glyph_infos") &&
            load(hb, f.glyphPositions, "hb_buffer_get_glyph_positions");
        // The library stays for the process: faces may be opened again by any later backend.
        lib.open = ok && f.initFreeType(&f.library) == 0;
        if (!lib.open) engine::log("fonts: FreeType does not start");
    });
    return lib.open ? &lib : nullptr;
}

// 26.6 fixed point to whole pixels, as SDL_ttf rounds them.
int floor26(long v) {
    // Clearing the low six bits rounds down for negative values too: -65 becomes -128, then -2,
    // where plain division would give -1.
    return int((v & -64) / 64);
}
int ceil26(long v) {
    // Adding 63 carries any fraction into the next pixel: 65 gives 2, while an exact 64 stays 1.
    return floor26(v + 63);
}

// SDL_ttf's default hinting.
constexpr FT_Int32 kLoadFlags = FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL;

}  // namespace

// Filled in two stages: shape sets the box when it first meets the glyph, and glyph() adds the ink
// rows only when they are asked for.
struct FreeTypeFonts::Glyph {
    // The glyph's box as FreeType presets it at load (what SDL_ttf sizes lines by).
    int left = 0, top = 0, width = 0, rows = 0;
    // Its rendered coverage: the top of the picture, and its first and last rows of at least
    // half coverage (-1: none); `inkKnown` once rendered, `inkExact` when the picture is plain
    // coverage (not a colour bitmap).
    bool inkKnown = false, inkExact = false;
    // Rows count downwards from the top of the picture; inkTop is the height of that top above the
    // baseline.
    int inkTop = 0, inkFirst = -1, inkLast = -1;
};

// One open font file with its sizes by pixel size. The size pointers are owned: release or the
// destructor deletes them.
struct FreeTypeFonts::Face {
    FT_Face face = nullptr;
    std::map<int, Size*> sizes;
};

// One pixel size of a face, shared by all entries that need it. Its glyphs are keyed by glyph
// index in the face, not by character.
struct FreeTypeFonts::Size {
    Face* face = nullptr;
    int pixelSize = 0;
    int users = 0;  // entries that use it, as their face or a fallback
    FT_Size size = nullptr;
    hb_font_t* shaper = nullptr;
    // Whole pixels; descent is normally negative, as FreeType measures it upwards from the
    // baseline.
    int ascent = 0, descent = 0, lineSkip = 0;
    std::unordered_map<uint32_t, Glyph> glyphs;
};

// Holds the one HarfBuzz buffer, which the first shape call makes and later calls reuse.
struct FreeTypeFonts::Shaper {
    hb_buffer_t* buffer = nullptr;
};

FreeTypeFonts::FreeTypeFonts() : shaper_(std::make_unique<Shaper>()) {}

// Shapers go before their face because they use it without owning it. FreeType frees a face's
// remaining sizes together with the face, so they need no doneSize here.
FreeTypeFonts::~FreeTypeFonts() {
    // Nothing to give back (and nothing to open) when no font was asked for.
    if (faces_.empty() && !shaper_->buffer) return;
    const Libraries* lib = libraries();
    if (!lib) return;
    for (auto& f : faces_) {
        for (auto& s : f.second->sizes) {
            lib->fontDestroy(s.second->shaper);
            delete s.second;
        }
        lib->doneFace(f.second->face);
    }
    if (shaper_->buffer) lib->bufferDestroy(shaper_->buffer);
}

// The first call opens the libraries, so asking has that cost.
bool FreeTypeFonts::available() {
    return libraries() != nullptr;
}

FreeTypeFonts::Entry* FreeTypeFonts::find(uint32_t font) {
    return fonts_.find(font);
}

// Opens each path once for all its pixel sizes. A failure is not remembered, so the next request
// tries the file again.
FreeTypeFonts::Face* FreeTypeFonts::face(const std::string& path) {
    auto known = faces_.find(path);
    if (known != faces_.end()) return known->second.get();
    const Libraries* lib = libraries();
    FT_Face face = nullptr;
    if (!lib || lib->newFace(lib->library, path.c_str(), 0, &face) != 0 || !face) return nullptr;
    // The charmap SDL_ttf chooses: UCS-4 first, then the other Unicode ones.
    FT_CharMap found = nullptr;
    for (int i = 0; i < face->num_charmaps && !found; ++i) {
        const FT_CharMap c = face->charmaps[i];
        if (c->platform_id == 3 && c->encoding_id == 10) found = c;
    }
    // Runs only when the first search found nothing, so a face listing a 3/1 charmap before its
    // 3/10 one still gets 3/10.
    for (int i = 0; i < face->num_charmaps && !found; ++i) {
        const FT_CharMap c = face->charmaps[i];
        if ((c->platform_id == 3 && (c->encoding_id == 1 || c->encoding_id == 0)) ||
            (c->platform_id == 2 && c->encoding_id == 1) || c->platform_id == 0)
            found = c;
    }
    // Without a match the face keeps whatever charmap FreeType selected on opening it.
    if (found) lib->setCharmap(face, found);
    auto made = std::make_unique<Face>();
    made->face = face;
    return faces_.emplace(path, std::move(made)).first->second.get();
}

// Every non-null result carries one more user, which release must take away again; null adds none.
FreeTypeFonts::Size* FreeTypeFonts::sizeOf(const std::string& path, int pixelSize) {
    const Libraries* lib = libraries();
    Face* f = lib ? face(path) : nullptr;
    if (!f) return nullptr;
    auto known = f->sizes.find(pixelSize);
    if (known != f->sizes.end()) {
        ++known->second->users;
        return known->second;
    }
    FT_Size size = nullptr;
    // Faces holding only fixed bitmaps are refused. A separate FT_Size for each pixel size lets
    // several live on one face.
    if (!FT_IS_SCALABLE(f->face) || lib->newSize(f->face, &size) != 0) return nullptr;
    // SDL_ttf sizes fonts in points at 72 dpi, which makes a point one pixel.
    if (lib->activateSize(size) != 0 ||
        lib->setCharSize(f->face, 0, FT_F26Dot6(pixelSize) * 64, 0, 0) != 0) {
        lib->doneSize(size);
        return nullptr;
    }
    auto* s = new Size;
    s->face = f;
    s->pixelSize = pixelSize;
    s->users = 1;
    s->size = size;
    // The new size is active here, so this is its scale, from font units to 26.6 pixels. With 2048
    // units per em at 20 pixels, an ascender of 1000 becomes 625, which rounds up to 10 pixels.
    const FT_Fixed scale = f->face->size->metrics.y_scale;
    s->ascent = ceil26(lib->mulFix(f->face->ascender, scale));
    // Rounding up moves a negative descent towards zero: -250 in 26.6 becomes -3 pixels, not -4.
    s->descent = ceil26(lib->mulFix(f->face->descender, scale));
    s->lineSkip = ceil26(lib->mulFix(f->face->height, scale));
    // Made with this size active, the shaper takes its scale.
    s->shaper = lib->ftFontCreate(f->face, nullptr);
    // HarfBuzz must load glyphs with the flags shape uses, or its advances would not match the
    // hinted boxes.
    lib->ftFontSetLoadFlags(s->shaper, kLoadFlags);
    f->sizes[pixelSize] = s;
    return s;
}

// Gives 0 for a size that is not positive or a face that cannot be opened. A new entry starts with
// exactly one of `size` and `drawn` set, and the metric methods rely on that.
uint32_t FreeTypeFonts::openFont(const std::string& path, int pixelSize) {
    if (pixelSize <= 0) return 0;
    if (uint32_t open = fonts_.reuse(path, pixelSize)) return open;
    // Without FreeType or HarfBuzz, SdlFonts answers everything (it may still have them).
    Size* size = libraries() ? sizeOf(path, pixelSize) : nullptr;
    // SdlFonts is asked only when the libraries are absent; a face they fail to open gives 0
    // without a second attempt there.
    const uint32_t drawn = size ? 0 : libraries() ? 0 : drawing()->openFont(path, pixelSize);
    if (!size && !drawn) return 0;
    Entry entry;
    entry.path = path;
    entry.pixelSize = pixelSize;
    entry.size = size;
    entry.drawn = drawn;
    return fonts_.add(std::move(entry));
}

// The first path in the list that exists and opens wins; 0 when none does.
uint32_t FreeTypeFonts::openDefaultFont(int pixelSize) {
    for (const std::string& path : SdlFonts::defaultFacePaths()) {
        if (!fontFileExists(path)) continue;
        if (uint32_t font = openFont(path, pixelSize)) return font;
    }
    return 0;
}

void FreeTypeFonts::closeFont(uint32_t font) {
    // The callback runs only when the table gives up a handle, so an entry's sizes can stay open
    // after its last user has gone.
    fonts_.release(font, [this](Entry& gone) { release(gone); });
}

void FreeTypeFonts::release(Entry& gone) {
    const Libraries* lib = libraries();
    std::vector<Size*> sizes = gone.fallbacks;
    // The entry's own size was counted by sizeOf just like the fallbacks, so one loop gives them
    // all back. It is null for an entry that SdlFonts measures.
    sizes.push_back(gone.size);
    for (Size* s : sizes) {
        if (!s || !lib || --s->users > 0) continue;
        Face* f = s->face;
        // The map entry goes first, while the key can still be read from the size; the shaper goes
        // before the FreeType size and face it was made on.
        f->sizes.erase(s->pixelSize);
        lib->fontDestroy(s->shaper);
        lib->doneSize(s->size);
        delete s;
        if (f->sizes.empty()) {
            lib->doneFace(f->face);
            // A Size does not know its path, so the face is found by pointer. Erasing it deletes
            // `f` and invalidates the iterator, hence the break at once.
            for (auto it = faces_.begin(); it != faces_.end(); ++it)
                if (it->second.get() == f) {
                    faces_.erase(it);
                    break;
                }
        }
    }
    if (gone.drawn && drawing_) drawing_->closeFont(gone.drawn);
}

int FreeTypeFonts::ascent(uint32_t font) {
    Entry* entry = find(font);
    // An entry without a size got its `drawn` handle in openFont, which also made drawing_, so the
    // pointer is set here.
    return !entry ? 0 : entry->size ? entry->size->ascent : drawing_->ascent(entry->drawn);
}

int FreeTypeFonts::descent(uint32_t font) {
    Entry* entry = find(font);
    return !entry ? 0 : entry->size ? entry->size->descent : drawing_->descent(entry->drawn);
}

int FreeTypeFonts::lineSkip(uint32_t font) {
    Entry* entry = find(font);
    return !entry ? 0 : entry->size ? entry->size->lineSkip : drawing_->lineSkip(entry->drawn);
}

const std::vector<FreeTypeFonts::Size*>& FreeTypeFonts::fallbacksOf(Entry& entry) {
    if (!entry.fallbacksOpened) {
        // Set before the search, so that an entry with no usable fallback does not look through
        // the files again for each line.
        entry.fallbacksOpened = true;
        for (const std::string& path : SdlFonts::fallbackFacePaths()) {
            if (path == entry.path || !fontFileExists(path)) continue;
            if (Size* s = sizeOf(path, entry.pixelSize)) entry.fallbacks.push_back(s);
        }
    }
    return entry.fallbacks;
}

// Expects `size` to be the active size of its face, as shape leaves it, because the load uses
// whichever size is active. A failed load is remembered too, with inkExact false.
const FreeTypeFonts::Glyph& FreeTypeFonts::glyph(Size& size, uint32_t index, bool withInk) {
    Glyph& g = size.glyphs[index];
    const Libraries* lib = libraries();
    FT_Face face = size.face->face;
    if (!g.inkKnown && withInk) {
        // The picture SDL_ttf blends a glyph from: loaded for colour, rendered as coverage.
        g.inkKnown = true;
        if (lib->loadGlyph(face, index, kLoadFlags | FT_LOAD_COLOR) == 0) {
            FT_GlyphSlot slot = face->glyph;
            const bool rendered = slot->format == FT_GLYPH_FORMAT_BITMAP ||
                                  lib->renderGlyph(slot, FT_RENDER_MODE_NORMAL) == 0;
            g.inkExact = rendered && slot->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY;
            g.inkTop = slot->bitmap_top;
            for (unsigned r = 0; g.inkExact && r < slot->bitmap.rows; ++r) {
                // The pitch is signed and may exceed the width in bytes; the cast keeps the
                // product signed.
                const unsigned char* row = slot->bitmap.buffer + long(r) * slot->bitmap.pitch;
                if (std::any_of(row, row + slot->bitmap.width,
                                [](unsigned char c) { return c >= 128; })) {
                    // The first inked row is kept, while the last one moves down with each further
                    // match.
                    if (g.inkFirst < 0) g.inkFirst = int(r);
                    g.inkLast = int(r);
                }
            }
        }
    }
    return g;
}

// SDL_ttf's sizing of a line: HarfBuzz places the glyphs, and the line is the union of the
// glyphs' boxes at their whole-pixel positions and of the pen's end.
int FreeTypeFonts::shape(Size& size, const std::string& utf8, int* first, int* last, bool* inked) {
    const Libraries* lib = libraries();
    if (utf8.empty() || !lib) return 0;
    FT_Face face = size.face->face;
    // All sizes of a face share its active size and glyph slot, so another size may have been left
    // active since the last call.
    lib->activateSize(size.size);
    hb_buffer_t*& buffer = shaper_->buffer;
    if (!buffer) buffer = lib->bufferCreate();
    // Clearing also drops the direction and script, so they are set again for each run.
    lib->bufferClear(buffer);
    lib->bufferSetDirection(buffer, HB_DIRECTION_LTR);
    lib->bufferSetScript(buffer, HB_SCRIPT_UNKNOWN);
    // Guessing fills only what is still unset, which leaves the direction and script chosen above
    // alone.
    lib->bufferGuess(buffer);
    lib->bufferAddUtf8(buffer, utf8.c_str(), -1, 0, -1);
    hb_feature_t kerning;
    kerning.tag = HB_TAG('k', 'e', 'r', 'n');
    kerning.value = 1;
    kerning.start = HB_FEATURE_GLOBAL_START;
    kerning.end = HB_FEATURE_GLOBAL_END;
    lib->shape(size.shaper, buffer, &kerning, 1);
    unsigned count = 0;
    const hb_glyph_info_t* info = lib->glyphInfos(buffer, &count);
    const hb_glyph_position_t* pos = lib->glyphPositions(buffer, &count);
    // The pen stays in 26.6 and is rounded only to place a glyph, so fractions do not add up to an
    // error: advances of 10.5 pixels put glyphs at 0, 10 and 21.
    int x = 0;
    // Starting from zero keeps the pen's origin in the box: a glyph reaching 2 pixels left of it
    // widens the line, and one starting to its right does not narrow it.
    int minx = 0, maxx = 0, miny = 0;
    std::vector<int> baselines;  // each glyph's, before the line's top offset
    for (unsigned i = 0; i < count; ++i) {
        // After shaping, `codepoint` holds a glyph index in this face, no longer a character.
        auto known = size.glyphs.find(info[i].codepoint);
        if (known == size.glyphs.end()) {
            if (lib->loadGlyph(face, info[i].codepoint, kLoadFlags) != 0) return 0;
            FT_GlyphSlot slot = face->glyph;
            Glyph g;
            g.left = slot->bitmap_left;
            g.top = slot->bitmap_top;
            g.rows = int(slot->bitmap.rows);
            g.width = int(slot->bitmap.width);
            // A glyph with no preset box is sized from its metrics, rounded outwards: a bearing of
            // 70 and width of 200 in 26.6 span pixels 1 to 5, so the width is 4.
            if (g.left == 0 && g.top == 0 && g.rows == 0 && g.width == 0) {
                const FT_Glyph_Metrics& m = slot->metrics;
                const int x0 = floor26(m.horiBearingX), x1 = ceil26(m.horiBearingX + m.width);
                const int y1 = floor26(m.horiBearingY), y0 = y1 - ceil26(m.height);
                g.left = x0;
                g.top = y1;
                g.rows = y1 - y0;
                g.width = x1 - x0;
            }
            known = size.glyphs.emplace(info[i].codepoint, g).first;
        }
        const Glyph& g = known->second;
        const int posX = x + pos[i].x_offset;
        const int posY = size.ascent * 64 - pos[i].y_offset;
        x += pos[i].x_advance;
        const int bx = floor26(posX) + g.left;
        // Rows count down from the line's top: with the ascent at 15, a glyph top of 12 starts at
        // row 3, and one of 17 at row -2.
        const int by = floor26(posY) - g.top;
        minx = std::min(minx, bx);
        maxx = std::max(maxx, bx + g.width);
        miny = std::min(miny, by);
        if (first) baselines.push_back(floor26(posY));
    }
    // The pen's end counts as well, so a trailing space adds its advance.
    maxx = std::max(maxx, floor26(x));
    if (first) {
        // Rows in the line's picture: its top is the highest glyph box, or the ascent.
        const int ystart = miny < 0 ? -miny : 0;
        *first = *last = -1;
        *inked = true;
        // A second pass, because the top offset is known only once every box has been seen. With
        // an offset of 2, a baseline of 15 and inkTop 12, the picture starts at row 5.
        for (unsigned i = 0; i < baselines.size(); ++i) {
            const Glyph& g = glyph(size, info[i].codepoint, true);
            if (!g.inkExact) {
                *inked = false;
                // One glyph that is not plain coverage makes the rows unknown for the whole line;
                // the width still holds.
                return maxx - minx;
            }
            if (g.inkFirst < 0) continue;
            const int top = ystart + baselines[i] - g.inkTop;
            *first = *first < 0 ? top + g.inkFirst : std::min(*first, top + g.inkFirst);
            *last = std::max(*last, top + g.inkLast);
        }
    }
    return maxx - minx;
}

// Runs of a line, each in the first face that has its characters, as SdlFonts sets them.
std::vector<std::pair<FreeTypeFonts::Size*, std::string>> FreeTypeFonts::runsOf(
    Entry& entry, const std::string& utf8) {
    std::vector<std::pair<Size*, std::string>> runs;
    const bool onlyAscii = std::all_of(utf8.begin(), utf8.end(),
                                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    // Plain ASCII stays in the entry's own face, which also avoids opening the fallbacks for it.
    if (onlyAscii) {
        runs.emplace_back(entry.size, utf8);
        return runs;
    }
    // Callers come here only with entry.size set, which means the libraries are open.
    const Libraries* lib = libraries();
    const std::vector<Size*>& fallbacks = fallbacksOf(entry);
    for (size_t at = 0; at < utf8.size();) {
        size_t n = 1;
        const uint32_t cp = SdlFonts::decodeCharacter(utf8, at, n);
        Size* face = entry.size;
        // Glyph index 0 means the face lacks the character. If no fallback has it either, it stays
        // in the entry's own face.
        if (cp >= 0x80 && lib->charIndex(entry.size->face->face, cp) == 0) {
            for (Size* f : fallbacks)
                if (lib->charIndex(f->face->face, cp) != 0) {
                    face = f;
                    break;
                }
        }
        // A run ends only where the face changes, so neighbouring characters of one face are
        // shaped, and kerned, together.
        if (runs.empty() || runs.back().first != face) runs.emplace_back(face, std::string());
        runs.back().second.append(utf8, at, n);
        at += n;
    }
    return runs;
}

// Adds up the widths of the runs, each already rounded to whole pixels; 0 for an unknown handle or
// empty text.
int FreeTypeFonts::measure(uint32_t font, const std::string& utf8) {
    Entry* entry = find(font);
    if (!entry || utf8.empty()) return 0;
    // Line breaking measures the same words and lines again and again.
    const auto known = entry->widths.find(utf8);
    if (known != entry->widths.end()) return known->second;
    if (!entry->size) return drawing_->measure(entry->drawn, utf8);
    int w = 0;
    for (const auto& run : runsOf(*entry, utf8)) w += shape(*run.first, run.second);
    if (utf8.size() > KEPT_WIDTH_BYTES) return w;
    // A full cache is emptied whole, which bounds its memory without tracking the order of use.
    if (entry->widths.size() >= KEPT_WIDTHS) entry->widths.clear();
    entry->widths.emplace(utf8, w);
    return w;
}

bool FreeTypeFonts::inkRows(uint32_t font, const std::string& utf8, int& first, int& last) {
    Entry* entry = find(font);
    if (!entry || utf8.empty()) return false;
    if (!entry->size) return FontBackend::inkRows(font, utf8, first, last);
    // A fitted label asks again for the lines it tried at each size.
    const auto known = entry->inks.find(utf8);
    if (known != entry->inks.end()) {
        first = known->second.first, last = known->second.second;
        // Lines without ink are kept as -1 and so answered false without shaping them again.
        return first >= 0;
    }
    const auto runs = runsOf(*entry, utf8);
    // A line of several faces is set run by run (SdlFonts::renderRuns): that one is looked at.
    if (runs.size() != 1 || runs[0].first != entry->size)
        return FontBackend::inkRows(font, utf8, first, last);
    bool exact = false;
    // A line of no width is a clear picture.
    if (shape(*entry->size, utf8, &first, &last, &exact) <= 0)
        first = last = -1;
    else if (!exact)
        return FontBackend::inkRows(font, utf8, first, last);
    // Only rows worked out here are kept; the lines handed to FontBackend have returned already.
    if (utf8.size() <= KEPT_WIDTH_BYTES) {
        if (entry->inks.size() >= KEPT_WIDTHS) entry->inks.clear();
        entry->inks.emplace(utf8, std::make_pair(first, last));
    }
    return first >= 0;
}

// Lists fallback sizes and those of unused handles still kept open, so a path appears once for
// each of its sizes.
std::vector<std::pair<std::string, int>> FreeTypeFonts::openSizes() const {
    std::vector<std::pair<std::string, int>> open;
    for (const auto& f : faces_)
        for (const auto& s : f.second->sizes) open.emplace_back(f.first, s.first);
    return open;
}

// Does not return null: the object is kept even when init fails, so that failure is logged once.
SdlFonts* FreeTypeFonts::drawing() {
    if (!drawing_) {
        drawing_ = std::make_unique<SdlFonts>();
        if (!drawing_->init()) engine::log("fonts: no font can be drawn");
    }
    return drawing_.get();
}

bool FreeTypeFonts::renderLine(uint32_t font, const std::string& utf8, int outlinePixels,
                               engine::Image& out) {
    Entry* entry = find(font);
    if (!entry) return false;
    // The drawing handle is opened with the first line drawn, so a font that is only measured by
    // FreeType does not open there. It stays in the entry until release closes it; after a failure
    // it is 0 and the next call tries again.
    if (entry->drawn == 0) entry->drawn = drawing()->openFont(entry->path, entry->pixelSize);
    return entry->drawn != 0 && drawing_->renderLine(entry->drawn, utf8, outlinePixels, out);
}

}  // namespace platform
