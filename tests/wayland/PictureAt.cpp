// picture-at SCREEN.png PICTURE.png LEFT TOP: whether the screen shot shows the picture with
// its top-left corner at (LEFT, TOP), judged by its four corner blocks, which the settings
// panel in the middle never covers. Exit status 0 when every pixel of them matches, 1 when one
// does not (the first is named), 2 on bad arguments or an unreadable file.
// picture-at SCREEN.png PICTURE.png anywhere: the same, at the first place (by rows) the whole
// picture fits, whose LEFT TOP it prints; 1 when there is none.
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kBlock = 24;  // pixels a side: several arms of the spiral at the corners

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<png_byte> rgb;
    const png_byte* At(int x, int y) const { return &rgb[(static_cast<std::size_t>(y) * width + x) * 3]; }
};

bool Read(const char* path, Picture& picture) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path)) return false;
    image.format = PNG_FORMAT_RGB;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.rgb.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr) != 0;
}

bool Number(const char* text, int& value) {
    char* end = nullptr;
    const long parsed = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || parsed < 0 || parsed > 65535) return false;
    value = static_cast<int>(parsed);
    return true;
}

// Empty when the screen shows the picture's corner blocks at LEFT,TOP; else what differs.
std::string Mismatch(const Picture& screen, const Picture& picture, int left, int top) {
    char text[160];
    if (left + picture.width > screen.width || top + picture.height > screen.height) {
        std::snprintf(text, sizeof text, "a %dx%d picture at %d,%d does not fit the %dx%d screen", picture.width,
                      picture.height, left, top, screen.width, screen.height);
        return text;
    }
    const int block = std::min({kBlock, picture.width, picture.height});
    const int corners[][2] = {{0, 0},
                              {picture.width - block, 0},
                              {0, picture.height - block},
                              {picture.width - block, picture.height - block}};
    for (const auto& corner : corners) {
        for (int y = corner[1]; y < corner[1] + block; ++y) {
            for (int x = corner[0]; x < corner[0] + block; ++x) {
                const png_byte* expected = picture.At(x, y);
                const png_byte* shown = screen.At(left + x, top + y);
                if (!std::equal(expected, expected + 3, shown)) {
                    std::snprintf(text, sizeof text, "screen pixel %d,%d is %d,%d,%d, the picture's %d,%d is %d,%d,%d",
                                  left + x, top + y, shown[0], shown[1], shown[2], x, y, expected[0], expected[1],
                                  expected[2]);
                    return text;
                }
            }
        }
    }
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    Picture screen;
    Picture picture;
    int left = 0;
    int top = 0;
    const bool anywhere = argc == 4 && std::strcmp(argv[3], "anywhere") == 0;
    if (!anywhere && (argc != 5 || !Number(argv[3], left) || !Number(argv[4], top))) {
        std::fprintf(stderr, "usage: picture-at SCREEN.png PICTURE.png {LEFT TOP | anywhere}\n");
        return 2;
    }
    for (const auto& [path, into] : {std::pair{argv[1], &screen}, std::pair{argv[2], &picture}}) {
        if (!Read(path, *into)) {
            std::fprintf(stderr, "picture-at: cannot read %s\n", path);
            return 2;
        }
    }
    if (!anywhere) {
        const std::string mismatch = Mismatch(screen, picture, left, top);
        if (mismatch.empty()) return 0;
        std::printf("%s\n", mismatch.c_str());
        return 1;
    }
    for (top = 0; top + picture.height <= screen.height; ++top) {
        for (left = 0; left + picture.width <= screen.width; ++left) {
            if (Mismatch(screen, picture, left, top).empty()) {
                std::printf("%d %d\n", left, top);
                return 0;
            }
        }
    }
    std::printf("the screen shows the %dx%d picture nowhere\n", picture.width, picture.height);
    return 1;
}
