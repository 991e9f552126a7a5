#include "PngFile.h"

#include "output/OutputFile.h"

#include <png.h>

#include <cstdio>
#include <vector>

namespace {
// The caller reports the failure in its own words.
[[noreturn]] void QuietError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void QuietWarning(png_structp, png_const_charp) {}

// libpng reports errors by longjmp; this keeps every local that needs cleaning outside it.
bool EncodeRows(FILE* file, const std::vector<png_bytep>& rows, int side)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, QuietError, QuietWarning);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(side), static_cast<png_uint_32>(side), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, const_cast<png_bytepp>(rows.data()));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}
}  // namespace

Status WritePictureAsPng(const std::string& path, const uint8_t* picture, int side)
{
    std::vector<uint8_t> rgb(static_cast<size_t>(side) * side * 3);
    for (size_t pixel = 0; pixel < static_cast<size_t>(side) * side; ++pixel) {
        rgb[pixel * 3 + 0] = picture[pixel * 4 + 2];
        rgb[pixel * 3 + 1] = picture[pixel * 4 + 1];
        rgb[pixel * 3 + 2] = picture[pixel * 4 + 0];
    }
    std::vector<png_bytep> rows(static_cast<size_t>(side));
    for (int row = 0; row < side; ++row)
        rows[static_cast<size_t>(row)] = &rgb[static_cast<size_t>(row) * side * 3];

    OutputFile file;
    const Status opened = file.Open(path);
    if (!opened.ok())
        return opened;
    // A picture libpng could not encode is never put in place; the file removes what it has.
    if (!EncodeRows(file.stream(), rows, side))
        return Status::Failure("cannot write " + path);
    return file.Close();
}
