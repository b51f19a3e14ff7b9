// The page's C interface to PageModel: one model per page, strings in as UTF-8 pointers, strings
// out as pointers into a buffer that stays valid until the next call. Kept this thin so that the
// page's script holds no rule of its own: see zuv.js for the one caller.
#include <emscripten/emscripten.h>

#include <cstdio>
#include <exception>
#include <string>

#include "PageModel.h"
#include "StoredControlTable.h"
#include "PatternState.h"

namespace {

zuv::web::PageModel& Model() {
    static zuv::web::PageModel model;
    return model;
}

zuv::web::BandRenderer& Bands() {
    static zuv::web::BandRenderer bands;
    return bands;
}

const char* Out(std::string text) {
    static std::string kept;
    kept = std::move(text);
    return kept.c_str();
}

std::string JsonText(const std::string& text) {
    std::string json = "\"";
    for (const unsigned char c : text) {
        if (c == '"' || c == '\\') {
            json += '\\';
            json += static_cast<char>(c);
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            json += escaped;
        } else {
            json += static_cast<char>(c);
        }
    }
    return json + "\"";
}

}  // namespace

extern "C" {

// The settings file's bytes as kept (exists 0: none kept yet). The page's startup and an import.
EMSCRIPTEN_KEEPALIVE void zuv_restore(const char* bytes, int length, int exists) {
    Model().Restore(exists ? std::optional<std::string>(std::string(bytes, static_cast<std::size_t>(length)))
                           : std::nullopt);
}

// The file's bytes to keep, their count in *length; on failure *length is -1 and the text is
// the reason.
EMSCRIPTEN_KEEPALIVE const char* zuv_settings_text(int* length) {
    try {
        static std::string file;
        file = Model().SettingsText();
        *length = static_cast<int>(file.size());
        return file.data();
    } catch (const std::exception& error) {
        *length = -1;
        return Out(error.what());
    }
}

// The panel as the page shows it, in JSON.
EMSCRIPTEN_KEEPALIVE const char* zuv_panel() {
    const zuv::web::PageModel& m = Model();
    // The multiplier edits by their rows' names, as the page's script knows them.
    std::string edits;
    for (const zuv::StoredControl& row : zuv::kStoredControls)
        if (row.multiplier != nullptr)
            edits += ",\"" + std::string(row.name) + "\":" + JsonText(m.EditText(std::string(row.name)));
    return Out("{\"variant\":" + JsonText(m.Variant()) + edits + ",\"size\":" + JsonText(m.SizeText()) + ",\"drift\":" +
               std::to_string(static_cast<int>(m.Drift())) + ",\"fullScreen\":" + (m.FullScreen() ? "true" : "false") +
               ",\"running\":" + (m.Running() ? "true" : "false") + ",\"width\":" + std::to_string(m.Width()) +
               ",\"height\":" + std::to_string(m.Height()) + ",\"error\":" + JsonText(m.LastError()) + "}");
}

// The animation's state after the last tick, for the page's tests.
EMSCRIPTEN_KEEPALIVE const char* zuv_state() {
    const zuv::PatternState& s = Model().State();
    char text[256];
    std::snprintf(
        text, sizeof text, "{\"ticks\":%lld,\"phase\":%.17g,\"mult\":%.17g,\"blue\":%d,\"green\":%d,\"red\":%d}",
        static_cast<long long>(Model().Ticks()), s.phase, s.mult, s.shares.blue, s.shares.green, s.shares.red);
    return Out(text);
}

EMSCRIPTEN_KEEPALIVE void zuv_set_variant(const char* text) { Model().SetVariant(text); }
EMSCRIPTEN_KEEPALIVE int zuv_set_edit(const char* edit, const char* text) { return Model().SetEditText(edit, text); }
EMSCRIPTEN_KEEPALIVE void zuv_choose_drift(int drift) { Model().ChooseDrift(static_cast<zuv::DriftColour>(drift & 3)); }
EMSCRIPTEN_KEEPALIVE void zuv_set_full_screen(int on) { Model().SetFullScreen(on != 0); }
EMSCRIPTEN_KEEPALIVE int zuv_resize(int steps) { return Model().Resize(steps); }
// The picture's size; 0 when it cannot be had (the old one stays). Drawn still when new and not running.
EMSCRIPTEN_KEEPALIVE int zuv_set_picture_size(int width, int height) {
    const bool same = Model().Width() == width && Model().Height() == height;
    if (!Model().SetPictureSize(width, height)) return 0;
    // The same size keeps its picture, and the error of what came before it (a refused size).
    if (!same && !Model().Running()) Model().DrawStill();
    return 1;
}
EMSCRIPTEN_KEEPALIVE int zuv_side() { return Model().Side(); }
// False, and still stopped, when a multiplier cannot load (the reason in the panel's error).
EMSCRIPTEN_KEEPALIVE int zuv_start() {
    try {
        Model().Start();
        return 1;
    } catch (const std::exception& error) {
        Model().SetError(error.what());
        return 0;
    }
}
EMSCRIPTEN_KEEPALIVE int zuv_stop() { return Model().Stop(); }
EMSCRIPTEN_KEEPALIVE void zuv_keep_drifted() { Model().KeepDrifted(); }
// render: 0 none, 1 rendered here, 2 left to the page's workers (zuv_frame_state).
EMSCRIPTEN_KEEPALIVE int zuv_tick(int render) {
    try {
        return Model().Tick(render != 0, render != 2);
    } catch (const std::exception&) {
        // A drift step that cannot load a share (a multiplier past 64 bits): the desktop shows
        // its error and goes on; so does the page, without a box every second.
        return 0;
    }
}
// The state of the last frame shown, for the workers: Phase, Mult, blue, green, red shares.
EMSCRIPTEN_KEEPALIVE const double* zuv_frame_state() {
    static double values[5];
    const zuv::PatternState& s = Model().FrameState();
    values[0] = s.phase;
    values[1] = s.mult;
    values[2] = s.shares.blue;
    values[3] = s.shares.green;
    values[4] = s.shares.red;
    return values;
}
// The last frame shown drawn here, when the workers could not.
EMSCRIPTEN_KEEPALIVE void zuv_draw_frame() { Model().DrawFrame(); }
EMSCRIPTEN_KEEPALIVE double zuv_drawn() { return static_cast<double>(Model().Drawn()); }

// In a worker: the part'th of `parts` of that frame as RGBA (zuv_part_rows says which rows),
// or null when it cannot be had (out of memory); the main thread then draws the frame itself.
EMSCRIPTEN_KEEPALIVE const unsigned char* zuv_render_part(int width, int height, int part, int parts, double phase,
                                                          double mult, int blue, int green, int red) {
    zuv::PatternState state;
    state.phase = phase;
    state.mult = mult;
    state.shares = {.blue = blue, .green = green, .red = red};
    try {
        return Bands().Render(width, height, part, parts, state).Data();
    } catch (const std::exception&) {
        return nullptr;
    }
}

// The last part's bands: the upper's first row and count, then the lower's.
EMSCRIPTEN_KEEPALIVE const int* zuv_part_rows() {
    static int rows[4];
    const zuv::web::FramePart& p = Bands().Part();
    rows[0] = p.upperTop;
    rows[1] = p.upperRows;
    rows[2] = p.lowerTop;
    rows[3] = p.lowerRows;
    return rows;
}

EMSCRIPTEN_KEEPALIVE const unsigned char* zuv_pixels() { return Model().Pixels(); }
EMSCRIPTEN_KEEPALIVE int zuv_width() { return Model().Width(); }
EMSCRIPTEN_KEEPALIVE int zuv_height() { return Model().Height(); }

}  // extern "C"
