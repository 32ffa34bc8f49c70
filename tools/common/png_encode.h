// PNG through libpng with every setting fixed and no time or text chunk, so that the same pixels
// give the same file on every run: shared by the icon generator and the capture's frames.
#pragma once

#include <png.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace pngfile {

// libpng reports a failure by a long jump out of its own call; none of the caller's objects lives
// past that jump.
[[noreturn]] inline void Failed(png_structp png, png_const_charp) { png_longjmp(png, 1); }
inline void Warned(png_structp, png_const_charp) {}

struct Settings {
    int colourType;  // PNG_COLOR_TYPE_GRAY, _RGB or _RGB_ALPHA: 1, 3 or 4 bytes a pixel
    int level;       // zlib's compression level
    int filters;     // PNG_FILTER_* flags, or -1 for libpng's own choice
};

// Writes `height` rows of `rowBytes` bytes each, 8 bits a channel, into an open file.
inline bool Encode(std::FILE* file, const std::uint8_t* bytes, int width, int height, std::size_t rowBytes,
                   const Settings& settings) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, Failed, Warned);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_compression_level(png, settings.level);
    if (settings.filters >= 0) png_set_filter(png, PNG_FILTER_TYPE_BASE, settings.filters);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, settings.colourType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) png_write_row(png, bytes + static_cast<std::size_t>(y) * rowBytes);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace pngfile
